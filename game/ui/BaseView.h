#pragma once
// What every screen shares. When the view is created it finds its buttons and toggles by the
// names of their objects (active ones only) and routes their clicks and value changes into
// OnClick and OnValueChanged; several controls may share a name. It also offers the standard
// dialog animations, which run on real time so they play while the game is paused:
//
//   void OnShow() override { NormalShowAction(blackBg.Get(), view.Get()); }
//   void OnClick(eng::GameObject* btn) override {
//       BaseView::OnClick(btn);                                   // the "Click" sound
//       if (btn->name == "closeBtn") UIManager::GetInstance().HideView(gameObject()->name);
//   }
//   void OnHide() override { BaseView::OnHide(); NormalHideAction(blackBg.Get(), view.Get()); }

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Image;
class Toggle;
}  // namespace eng

class BaseView : public eng::Component {
public:
    // Controls by the name of their object; a button and a toggle may sit on one object.
    std::map<std::string, std::vector<eng::Ref<eng::Component>>> controlDic;

    void Awake() override;
    void OnDestroy() override;   // a view that overrides it calls this one too

    virtual void OnShow() {}
    // Returns the game to the state it had before the view paused it.
    virtual void OnHide();
    // Plays "Click"; views call this first, then dispatch on the button's name.
    virtual void OnClick(eng::GameObject* btn);
    virtual void OnValueChanged(const std::string& toggleName, bool value);
    // The captions' language changed while the view is open: the texts the view writes itself
    // are written again (those of the template follow by themselves, through CaptionKey).
    virtual void OnLanguageChanged() {}

    // The opening: the background fades in to 0.3 while the dialog's scale shakes for 1 s;
    // touches are blocked until the shake ends.
    void NormalShowAction(eng::Image* bg, eng::GameObject* view);
    // The closing: the background fades out, the dialog shrinks to nothing in 0.25 s with
    // touches blocked, then the view's object is destroyed.
    void NormalHideAction(eng::Image* bg, eng::GameObject* view);

    // The first control of type T among those named `controlName`, or nullptr.
    template <typename T>
    T* GetControl(const std::string& controlName) const {
        auto it = controlDic.find(controlName);
        if (it == controlDic.end()) return nullptr;
        for (const eng::Ref<eng::Component>& control : it->second) {
            if (T* t = dynamic_cast<T*>(control.Get())) return t;
        }
        return nullptr;
    }

protected:
    // The wiring step for one kind of control (buttons, toggles).
    template <typename T>
    void FindChildrenControl();

private:
    void LanguageChanged() { OnLanguageChanged(); }
    void Wire(eng::Button* button);
    void Wire(eng::Toggle* toggle);
};
