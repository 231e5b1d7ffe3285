#pragma once
// The settings, opened from the HUD over the paused world: music, sound and shake switches, the
// frame rate (30 or 60 per second, one of two toggles in a group) and the language (中文 or
// English, the same way; every open screen switches at once) read from and stored in the saved
// game, a way back to the start screen, and a hidden credit: the
// little marks "logoBtn_1" .. "logoBtn_4" around the dialog, tapped in turn, reveal one another
// and finally the studio's logo, and the back button then carries the studio's credit. Beside
// the dialog stands what each button of a game controller does.
//   UIManager::GetInstance().ShowView<SetView>(PathData::View_SetView);

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
class Toggle;
}  // namespace eng

class SetView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;
    eng::Ref<eng::Toggle> musicToggle;
    eng::Ref<eng::Toggle> soundToggle;
    eng::Ref<eng::Toggle> shakeToggle;
    eng::Ref<eng::Toggle> fps30Toggle;   // the frame rate's two choices; the one on is the saved rate
    eng::Ref<eng::Toggle> fps60Toggle;
    eng::Ref<eng::Toggle> langZhToggle;  // the captions' language: 中文 or English, one of two
    eng::Ref<eng::Toggle> langEnToggle;

    static constexpr const char* kPadMapName = "padMap";   // the controller's mapping, beside the dialog

    void OnEnable() override;

    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnValueChanged(const std::string& toggleName, bool value) override;
    void OnHide() override;
    void OnLanguageChanged() override;

private:
    // A child of the view's own root object by name, or nullptr.
    eng::GameObject* Part(const char* name) const;
    void ShowPart(const char* name) const;
    void ShowCredit() const;
    void ShowPadMapping();
    void BackToStart();
};
