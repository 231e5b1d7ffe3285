#pragma once
// Every singleton registers a way to forget its instance when it is created, so that a test
// that starts a fresh world can start from fresh managers too. The game never calls this.

#include <functional>
#include <vector>

class SingletonResets {
public:
    static void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

    // Forgets every singleton created so far, the newest first.
    static void ResetAllForTests() {
        std::vector<std::function<void()>> resets;
        resets.swap(Resets());
        for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
    }

private:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};
