/*
 * Loads, opens and closes views by name. A name moves from loadingViews, while its template loads,
 * to viewDic once the view is open, and leaves there in HideView; the queries at the end look at
 * both sets. The constructor collects the scene objects the rest depends on, and the methods that
 * use them check them first.
 */
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/ResManager.h"
#include "game/ui/PadCtrl.h"

// Canvas and event system are found by object name and kept across scene changes, so views opened
// later still have their parent.
UIManager::UIManager() {
    if (eng::GameObject* go = eng::GameObject::Find("Canvas")) {
        canvas = go->GetComponent<eng::RectTransform>();
        eng::DontDestroyOnLoad(go);
    }
    if (!canvas) eng::Log::Error("UI", "no object named \"Canvas\" with a RectTransform: views and widgets have nowhere to go");
    // A game controller works the screens from the canvas.
    if (canvas && !canvas->gameObject()->GetComponent<PadCtrl>()) canvas->gameObject()->AddComponent<PadCtrl>();
    if (eng::GameObject* go = eng::GameObject::Find("EventSystem")) {
        EventSystem = go;
        eng::DontDestroyOnLoad(go);
    } else {
        eng::Log::Error("UI", "no object named \"EventSystem\": touches cannot be blocked");
    }
    mainCamera = eng::Camera::main();
}

// A refused call drops its `arrive` too: the callback of a second request for the same name never
// runs.
void UIManager::ShowViewAs(const std::string& name, std::function<BaseView*(BaseView*)> arrive) {
    if (IsViewOpenOrLoading(name)) return;
    // Noted before the load starts, so the callback's erase comes after it even if the load
    // finishes at once.
    loadingViews.insert(name);
    ResManager::GetInstance().LoadAsync<eng::GameObject>(
        std::string("View/") + name, [this, name, arrive = std::move(arrive)](eng::GameObject* go) {
            // Erased before any return below, so a name whose load failed can be asked for again.
            loadingViews.erase(name);
            if (!go) return;  // the loader has said why
            // Views close themselves with their object's name, which therefore has to equal the
            // key in viewDic.
            go->name = name;
            eng::Transform* transform = go->transform();
            if (canvas) transform->SetParent(canvas.Get(), false);
            transform->SetLocalPosition(glm::vec3(0.f));
            transform->SetLocalScale(glm::vec3(1.f));
            if (auto* rect = go->GetComponent<eng::RectTransform>()) {
                rect->SetOffsetMin(glm::vec2(0.f));
                rect->SetOffsetMax(glm::vec2(0.f));
            }
            BaseView* view = arrive(go->GetComponent<BaseView>());
            if (!view) {
                eng::Log::Error("UI", "View/" + name + " has no view component of the asked type; it is removed");
                eng::Destroy(go);
                return;
            }
            // Open before its show, so that a view may close itself from OnShow.
            viewDic[name] = view;
            view->OnShow();
        });
}

void UIManager::HideView(const std::string& name) {
    auto it = viewDic.find(name);
    if (it == viewDic.end()) {
        eng::Log::Warning("UI", "面板不存在" + name);
        return;
    }
    // OnHide may open or close other views, so a copy of the Ref is used and the entry is erased
    // by name, not through the iterator. Until then the name still counts as open.
    eng::Ref<BaseView> view = it->second;
    if (view) view->OnHide();
    viewDic.erase(name);
}

bool UIManager::IsViewOpenOrLoading(const std::string& name) const {
    return viewDic.contains(name) || loadingViews.contains(name);
}

// Also true when nothing at all is open or loading.
bool UIManager::IsOnlyViewOpen(const std::string& name) const {
    const auto isOther = [&name](const std::string& open) { return open != name; };
    return std::none_of(loadingViews.begin(), loadingViews.end(), isOther) &&
           std::none_of(viewDic.begin(), viewDic.end(), [&](const auto& entry) { return isOther(entry.first); });
}

void UIManager::IsKeepAllInput(bool isKeep) {
    if (!EventSystem) return;
    if (auto* system = EventSystem->GetComponent<eng::EventSystem>()) system->SetEnabled(!isKeep);
}

glm::vec3 UIManager::WorldToScreen(const glm::vec3& worldPoint) {
    // Looked up again only when the held camera is gone, and the new one is kept for later calls.
    if (!mainCamera) mainCamera = eng::Camera::main();
    if (!mainCamera) return glm::vec3(-1.f, -1.f, -1.f);  // nothing sees it: off every screen
    return mainCamera->WorldToScreenPoint(worldPoint);
}
