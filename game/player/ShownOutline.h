#pragma once
// Outlines the game keeps on for as long as a condition holds (a hunter's danger, the blows'
// target, the creature's body among its rampage legs), unlike the food highlight, which
// MaterialUtils switches on and off. The food highlight also switches the camera's effect off
// and empties it as it comes and goes; an outline kept here is put back every frame it is kept.
//
//   ShownOutline::Keep(enemy->gameObject(), kRed, 4.f);   // each frame the condition holds
//   ShownOutline::Hide(enemy->gameObject());              // once it no longer does

#include <glm/vec4.hpp>

namespace eng {
class GameObject;
class Outline;
}  // namespace eng

class ShownOutline {
public:
    // The object's outline (made on first use) in this colour and width, drawn by the camera's
    // effect, which is switched on if it was off. Returns the outline; null without an object.
    static eng::Outline* Keep(eng::GameObject* go, const glm::vec4& color, float width);
    // The object's outline, if any, off.
    static void Hide(eng::GameObject* go);
};
