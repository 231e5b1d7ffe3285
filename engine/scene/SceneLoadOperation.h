#pragma once
// The handle of an asynchronous scene load (Scenes::LoadAsync). A loading bar reads progress;
// a routine waits with co_await eng::Until(operation).
//
//   0 .. 0.1   reading the scene file (on the loading thread)
//   0.1 .. 0.5 loading the resources it names, a few per frame
//   0.5 .. 0.9 building its root objects, a few per frame, invisible until the switch
//   0.9        built; waits here while allowSceneActivation is false
//   1          switched (after the frame): the old scene is gone, the new one awake; isDone
//
// A scene that is missing or unreadable ends at once, switching nothing: isDone, and error()
// says why.

#include <string>

#include "engine/core/Routine.h"

namespace eng {

class SceneLoadOperation final : public AsyncOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    bool isDone() const override { return isDone_; }
    float progress() const override { return progress_; }   // 0..1, never goes down
    const std::string& sceneName() const { return sceneName_; }
    // Why the load ended without a switch; empty while it runs and once it has switched.
    const std::string& error() const { return error_; }

    // While false, the built scene waits at 0.9 and the old one stays.
    bool allowSceneActivation = true;

private:
    friend class SceneLoader;
    friend class Scenes;
    void Advance(float progress) {
        if (progress > progress_) progress_ = progress;
    }
    void Finish() {
        progress_ = 1.f;
        isDone_ = true;
    }
    void Fail(std::string error) {
        error_ = std::move(error);
        isDone_ = true;
    }

    std::string sceneName_;
    std::string error_;
    float progress_ = 0.f;
    bool isDone_ = false;
};

}  // namespace eng
