#pragma once
// Opens and closes the screens by name and holds what all UI code shares: the canvas every view
// and widget hangs under, the camera that projects world points onto the screen, and the event
// system that can be switched off to block every touch.
//
//   UIManager::GetInstance().ShowView<MapView>(PathData::View_MapView,
//       [](MapView* view) { view->UpdatePlayerPos(); });   // before OnShow
//   UIManager::GetInstance().HideView(PathData::View_MapView);
//
// A view is the template "View/" + name; its root object takes the name, and it is the key
// among the open views. Views load asynchronously: a name asked for again while its first
// load is on the way is refused like an open one, so a double tap never opens two.

#include <functional>
#include <map>
#include <set>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "game/framework/BaseManager.h"
#include "game/ui/BaseView.h"

namespace eng {
class Camera;
}
class CommonProgressCtrl;

class UIManager : public BaseManager<UIManager> {
public:
    UIManager();

    std::map<std::string, eng::Ref<BaseView>> viewDic;   // the open views by name
    eng::Ref<eng::RectTransform> canvas;                 // the scene object "Canvas"
    eng::Ref<eng::Camera> mainCamera;                    // projects world points to the screen
    eng::Ref<eng::GameObject> EventSystem;               // the scene object "EventSystem"
    eng::Ref<CommonProgressCtrl> progress;               // the shared progress bar, once used
    int owedBuffLevel = 0;   // the level whose cards a death cancelled; 0 when none is owed

    template <typename T>
    void ShowView(const std::string& name, std::function<void(T*)> callBack = nullptr) {
        ShowViewAs(name, [callBack](BaseView* view) -> BaseView* {
            T* typed = dynamic_cast<T*>(view);
            if (typed && callBack) callBack(typed);
            return typed;
        });
    }
    void HideView(const std::string& name);
    template <typename T>
    T* GetView(const std::string& name) const {
        auto it = viewDic.find(name);
        return it == viewDic.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
    }
    // True while a view of that name is open or on its way.
    bool IsViewOpenOrLoading(const std::string& name) const;
    // True when no view but `name` is open or on its way.
    bool IsOnlyViewOpen(const std::string& name) const;

    // Blocks (true) or restores (false) every touch of every view.
    void IsKeepAllInput(bool isKeep);

    // A world point on the screen, in pixels, through mainCamera (falls back to the scene's
    // main camera when the held one is gone).
    glm::vec3 WorldToScreen(const glm::vec3& worldPoint);

    // ---- feedback widgets (positions in screen pixels; a glm::vec3 is a world point)
    void ShowToast(const std::string& msg);
    void ShowHurtEffect();
    void ShowCommonTips(const std::string& msg, glm::vec2 pos, glm::vec4 color, const std::string& icon,
                        eng::GameObject* parent = nullptr);
    void ShowCommonTips(const std::string& msg, glm::vec3 pos, glm::vec4 color, const std::string& icon,
                        eng::GameObject* parent = nullptr);
    void ShowScaleTips(const std::string& msg, glm::vec2 pos, glm::vec4 color, const std::string& icon);
    void ShowScaleTips(const std::string& msg, glm::vec3 pos, glm::vec4 color, const std::string& icon);
    void ShowProgress(float value, const std::string& msg);
    CommonProgressCtrl* ShowProgress(float time, std::function<void()> callBack, const std::string& msg);
    // The defeat screen stands alone: a card view still up is closed first (its cards owed).
    void ShowResultView(bool isWin);
    void ShowMoveProp(glm::vec2 pos, glm::vec2 targetPos, const std::string& imgPath, int nums,
                      std::function<void()> callBack);
    void ShowMoveProp(glm::vec3 pos, glm::vec2 targetPos, const std::string& imgPath, int nums,
                      std::function<void()> callBack);

private:
    // `arrive` hands the instance to the caller's typed callback and returns the view as T, or
    // nullptr when the template's root carries no such view.
    void ShowViewAs(const std::string& name, std::function<BaseView*(BaseView*)> arrive);

    std::set<std::string> loadingViews;
    eng::Ref<eng::GameObject> hitEffect;   // the hurt flash made when the canvas has none
};
