#pragma once
// The shared progress bar ("UI/CommonProgress"): a caption, a fill and a percentage. A timed
// run fills over game time (it stops while the game is paused) and calls back only if it
// fills; a run replaced by another, or stopped, never calls back.
//   CommonProgressCtrl* bar = UIManager::GetInstance().ShowProgress(3.f, [this] { Eat(); }, "吞噬中");
//   bar->StopProgress();   // the prey got away

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class CommonProgressCtrl : public eng::Component {
public:
    eng::Ref<eng::Image> sliderValue;  // its fill amount is the progress, 0..1
    eng::Ref<eng::Text> valueLable;    // "37%"
    eng::Ref<eng::Text> msgLable;      // the caption
    eng::Tween m_tweener;              // the running fill, or none

    // Shows `value` (0..1) with its caption; a hidden bar stays hidden.
    void ShowProgress(float value, const std::string& msg);
    // Shows the bar and fills it over `time` seconds of game time; `callBack` (may be empty)
    // runs when it is full.
    void ShowProgress(float time, std::function<void()> callBack, const std::string& msg);
    // Hides the bar; the running fill ends without calling back.
    void StopProgress();

    // The percentage shown for a fill: whole percent, rounded down.
    static std::string PercentText(float fill);

private:
    void ShowPercent();
    std::uint64_t runSerial = 0;   // which timed run is the current one
};
