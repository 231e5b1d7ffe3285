#pragma once
// A pooled floating tip ("UI/Tip"): a message with an optional icon beside it, popped up at a
// point of the screen. Damage numbers pop and rise (ShowTips); rewards such as experience
// grow in place (ScaleActionTips). Both run on real time and return the tip to the pool.
//   UIManager::GetInstance().ShowCommonTips("-12", screenPoint, yellow, PathData::Img_Reduce);

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class CanvasGroup;
class Image;
class Text;
}  // namespace eng

class CommonTipCtrl : public eng::Component {
public:
    eng::Ref<eng::Text> msg;        // the child "msg"
    eng::Ref<eng::Image> icon;      // the child "icon"
    eng::Ref<eng::CanvasGroup> cg;  // on the root

    void Awake() override;
    // Also when reused from the pool: fully visible at its natural size.
    void OnEnable() override;

    // At screen point `pos`: pops from 0.4 to 1.1 while rising 60 units in 0.5 s, then fades
    // out in 0.5 s. `isAuto` types the message in over 0.2 s instead of setting it at once.
    void ShowTips(const std::string& msg, glm::vec2 pos, glm::vec4 color, const std::string& icon, bool isAuto);
    // At screen point `pos`: fades in over 0.5 s while growing from 0.1 to 1 over 1 s, and is
    // gone 1.5 s after it appeared, without fading out.
    void ScaleActionTips(const std::string& msg, glm::vec2 pos, glm::vec4 color, const std::string& icon,
                         bool isAuto);

private:
    void SetContent(const std::string& text, glm::vec4 color, const std::string& iconPath, bool isAuto);
    // Keeps the icon just left of the message, whatever the message's width.
    void PlaceIcon(const std::string& text);
    void BackToPool();
};
