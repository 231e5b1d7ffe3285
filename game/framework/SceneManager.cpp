#include "game/framework/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/EventManager.h"
#include "game/framework/MonoManager.h"

void SceneManager::LoadScene(const std::string& path, eng::Listener<> callBack) {
    eng::Scenes::Load(path);
    if (callBack) callBack();
}

void SceneManager::LoadSceneAsyn(const std::string& name, eng::Listener<> callBack,
                                 eng::Listener<const std::string&> failed) {
    if (!callBack) {
        eng::Log::Warning("SceneManager",
                          eng::Str("LoadSceneAsyn('", name, "') without a callback: nobody hears when it switches"));
    }
    MonoManager::GetInstance().StartRoutine(ReallyLoadSceneAsyn(name, std::move(callBack), std::move(failed)));
}

eng::Routine SceneManager::ReallyLoadSceneAsyn(std::string name, eng::Listener<> callBack,
                                               eng::Listener<const std::string&> failed) {
    std::shared_ptr<eng::SceneLoadOperation> operation = eng::Scenes::LoadAsync(name);
    operation->allowSceneActivation = false;

    // Real time: a paused game must not hold the loading screen.
    // A failed load has nothing to switch to: a caller that hears failures is not called back
    // for it; one that does not is, as before, so it never waits for ever.
    const bool hearsFailure = static_cast<bool>(failed);
    CommonManager::GetInstance().StartTimer(kLeastLoadingTime, eng::Listener<>::Of(this, [operation, callBack, hearsFailure] {
                                                operation->allowSceneActivation = true;
                                                if (callBack && (operation->error().empty() || !hearsFailure)) callBack();
                                            }));

    while (!operation->isDone()) {
        EventManager::GetInstance().TriggerEvent<float>(PathData::Event_LoadScene, operation->progress());
        co_await eng::NextFrame();
    }
    // The scene loader has logged why; the caller decides what a missing scene means.
    if (!operation->error().empty() && failed) failed(operation->error());
}
