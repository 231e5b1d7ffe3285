/*
 * Drives a progress bar either by setting its fill directly or by a tween from 0 to 1 that
 * rewrites the percentage on each update. A new timed run first stops the one before it. runSerial
 * lets a finished run see whether its own callback has started another, in which case it leaves
 * the bar and m_tweener alone.
 */
#include "game/ui/CommonProgressCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENG_REGISTER_COMPONENT(CommonProgressCtrl)
    .Field("sliderValue", &CommonProgressCtrl::sliderValue)
    .Field("valueLable", &CommonProgressCtrl::valueLable)
    .Field("msgLable", &CommonProgressCtrl::msgLable);

void CommonProgressCtrl::ShowProgress(float value, const std::string& msg) {
    if (!sliderValue) {
        eng::Log::Error("UI", "CommonProgressCtrl: sliderValue is not set; point it at the fill image in UI/CommonProgress");
        return;
    }
    sliderValue->SetFillAmount(value);
    if (msgLable) msgLable->SetText(msg);
    ShowPercent();
}

void CommonProgressCtrl::ShowProgress(float time, std::function<void()> callBack, const std::string& msg) {
    // Done before the check, so the old run ends even when a new one cannot start. It also hides
    // the bar, which is why it is activated again below.
    StopProgress();
    if (!sliderValue) {
        eng::Log::Error("UI", "CommonProgressCtrl: sliderValue is not set; point it at the fill image in UI/CommonProgress");
        return;
    }
    gameObject()->SetActive(true);
    if (msgLable) msgLable->SetText(msg);
    sliderValue->SetFillAmount(0.f);
    ShowPercent();  // not the last run's "100%" for a frame

    // If run 4 completes and its callback starts run 5, runSerial is 5 while run 4 still holds 4,
    // so run 4 does not hide the bar.
    const std::uint64_t serial = ++runSerial;
    // Game time: a paused game holds the bar where it is.
    m_tweener = eng::DoFillAmount(sliderValue.Get(), 1.f, time)
                    .OnUpdate([this] { ShowPercent(); })
                    .OnComplete([this, serial, callBack = std::move(callBack)] {
                        if (sliderValue && sliderValue->fillAmount >= 1.f && callBack) callBack();
                        // A callback that starts the next run keeps its bar on screen.
                        if (serial == runSerial) {
                            m_tweener = eng::Tween();
                            gameObject()->SetActive(false);
                        }
                    });
}

void CommonProgressCtrl::StopProgress() {
    gameObject()->SetActive(false);
    m_tweener.Kill();  // without completing: its callback never runs
    m_tweener = eng::Tween();
}

// Clamped first, so 1.2 reads "100%" and -0.1 reads "0%". The added margin is too small to round
// up: 0.995 still reads "99%".
std::string CommonProgressCtrl::PercentText(float fill) {
    // A hair over: 0.29 is stored as 0.2899999 and must still read "29%".
    const int percent = static_cast<int>(std::floor(std::clamp(fill, 0.f, 1.f) * 100.f + 1e-3f));
    return std::to_string(percent) + "%";
}

void CommonProgressCtrl::ShowPercent() {
    if (valueLable && sliderValue) valueLable->SetText(PercentText(sliderValue->fillAmount));
}
