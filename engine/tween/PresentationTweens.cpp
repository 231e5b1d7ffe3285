/*
 * Builds tweens that read and write one visual property each. Every shortcut checks its pointer,
 * hands Tweens a getter and setter (typing needs only a setter) and returns the handle. The
 * lambdas hold components as raw pointers, so the SetTarget call is what keeps them from running
 * after the component is destroyed; a new shortcut needs it too.
 */
#include "engine/tween/PresentationTweens.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

// On null the callers return an empty Tween with id 0, so chained calls such as SetEase or
// OnComplete do nothing, and OnComplete is never called.
bool Check(const void* target, const char* shortcut) {
    if (target) return true;
    Log::Error("Tween", Str(shortcut, ": nothing to tween; pass a live component"));
    return false;
}

}  // namespace

// The getter's shared_ptr owns the material and the setter only borrows it, so the getter must
// live as long as the setter may run. With a null owner the tween gets no target.
Tween DoColor(std::shared_ptr<Material> material, const glm::vec4& end, float duration, Object* owner) {
    if (!Check(material.get(), "DoColor")) return {};
    Material* m = material.get();
    Tween t = Tweens::To([material] { return material->color(); },
                         [m](const glm::vec4& c) { m->SetColor(c); }, end, duration);
    return owner ? t.SetTarget(owner) : t;
}

Tween DoFade(std::shared_ptr<Material> material, float endAlpha, float duration, Object* owner) {
    if (!Check(material.get(), "DoFade")) return {};
    Material* m = material.get();
    Tween t = Tweens::To([material] { return material->color().a; },
                         [m](const float& a) {
                             // The colour is read afresh on every write, so red, green and blue
                             // changed by other code during the fade are kept; only alpha is
                             // replaced.
                             glm::vec4 c = m->color();
                             c.a = a;
                             m->SetColor(c);
                         },
                         endAlpha, duration);
    return owner ? t.SetTarget(owner) : t;
}

Tween DoColor(Graphic* graphic, const glm::vec4& end, float duration) {
    if (!Check(graphic, "DoColor")) return {};
    return Tweens::To([graphic] { return graphic->color; }, [graphic](const glm::vec4& c) { graphic->SetColor(c); },
                      end, duration)
        .SetTarget(graphic);
}

Tween DoFade(Graphic* graphic, float endAlpha, float duration) {
    if (!Check(graphic, "DoFade")) return {};
    return Tweens::To([graphic] { return graphic->color.a; }, [graphic](const float& a) { graphic->SetAlpha(a); },
                      endAlpha, duration)
        .SetTarget(graphic);
}

Tween DoFade(CanvasGroup* group, float endAlpha, float duration) {
    if (!Check(group, "DoFade")) return {};
    return Tweens::To([group] { return group->alpha; }, [group](const float& a) { group->SetAlpha(a); }, endAlpha,
                      duration)
        .SetTarget(group);
}

Tween DoFillAmount(Image* image, float end, float duration) {
    if (!Check(image, "DoFillAmount")) return {};
    return Tweens::To([image] { return image->fillAmount; }, [image](const float& v) { image->fillAmount = v; }, end,
                      duration)
        .SetTarget(image);
}

// There is no getter because typing does not start from the text shown before. Each write passes
// the whole string to show, not just the added character.
Tween DoText(Text* text, std::string fullText, float duration) {
    if (!Check(text, "DoText")) return {};
    return Tweens::Typing([text](const std::string& shown) { text->SetText(shown); }, std::move(fullText), duration)
        .SetTarget(text);
}

Tween DoFieldOfView(Camera* camera, float end, float duration) {
    if (!Check(camera, "DoFieldOfView")) return {};
    return Tweens::To([camera] { return camera->fieldOfView; }, [camera](const float& v) { camera->fieldOfView = v; },
                      end, duration)
        .SetTarget(camera);
}

}  // namespace eng
