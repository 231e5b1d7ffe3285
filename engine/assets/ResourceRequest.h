#pragma once
// The handle of one asynchronous load. A routine can wait for it: co_await eng::Until(request).

#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace eng {

template <typename T>
class ResourceRequest final : public AsyncOperation {
public:
    explicit ResourceRequest(std::string path) : path_(std::move(path)) {}

    bool isDone() const override { return isDone_; }
    float progress() const override { return isDone_ ? 1.f : 0.f; }
    // The loaded asset once done; nullptr when there was none.
    const std::shared_ptr<T>& asset() const { return asset_; }
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    std::string path_;
    std::shared_ptr<T> asset_;
    bool isDone_ = false;
};

}  // namespace eng
