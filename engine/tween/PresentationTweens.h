#pragma once
// Tween shortcuts for what the player sees besides transforms: materials, UI graphics (images
// and texts), canvas groups, fill amounts, text typing and camera field of view. Each makes the
// component (or, for a material, the object that owns it) the tween's target, so the tween
// ends silently once that is destroyed.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"

namespace eng {

class Camera;
class CanvasGroup;
class Graphic;
class Image;
class Material;
class Object;
class Text;

// A material's main colour ("_Color"), or only its alpha. `owner` is the object whose
// destruction ends the tween (the renderer or its object); the tween keeps the material alive.
Tween DoColor(std::shared_ptr<Material> material, const glm::vec4& end, float duration, Object* owner);
Tween DoFade(std::shared_ptr<Material> material, float endAlpha, float duration, Object* owner);

Tween DoColor(Graphic* graphic, const glm::vec4& end, float duration);
Tween DoFade(Graphic* graphic, float endAlpha, float duration);
Tween DoFade(CanvasGroup* group, float endAlpha, float duration);
Tween DoFillAmount(Image* image, float end, float duration);
// Types `fullText` into the text, a character (code point) at a time.
Tween DoText(Text* text, std::string fullText, float duration);
Tween DoFieldOfView(Camera* camera, float end, float duration);

}  // namespace eng
