#pragma once
// A pooled toast ("UI/Toast"): a canvas group on the root and the message on its first child.
// It fades in while rising from 30 % to 37.5 % of the screen height above the middle, holds
// for 1.5 s, fades out and goes back to the pool. Everything runs on real time, so a toast
// shown while the game is paused plays to its end.
//   UIManager::GetInstance().ShowToast("暂时无广告");

#include <string>

#include "engine/core/Component.h"

class ToastCtrl : public eng::Component {
public:
    void ShowToast(const std::string& msg);

private:
    void FadeOut();
    // The backing hugs the message: a short word gets a small pill, a long line a wide one.
    void FitBacking();
    // The canvas's height in layout units: the screen's height as the toast's parent measures it.
    float ScreenHeightInLayoutUnits() const;
};
