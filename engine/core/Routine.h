#pragma once
// Resumable routines as C++20 coroutines. A routine runs on a host component, starts at once
// (up to its first wait), and ends with its host: when the host is destroyed or its object
// deactivated, the routine's frame is destroyed with it and never resumed.
//
//   eng::Routine GameCtrl::LoopCreateMonster() {
//       while (enemyCount < maxEnemyCount) {
//           co_await eng::WaitGame(0.5f);   // game seconds: stops while paused
//           ...
//       }
//   }
//   spawnRoutine = StartRoutine(LoopCreateMonster());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

// Anything a routine can wait for: a resource request, a scene load.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const = 0;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                        // clock value for the timed waits
    long frame = 0;                          // the frame the wait began in
    std::function<bool()> condition;         // Until
    std::uint64_t child = 0;                 // Child: the nested routine's id
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, nullptr); }

    // Awaiting a routine runs it nested, on the same host, and resumes when it has finished.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Identifies one started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (scaled; never ends while the time scale is 0).
detail::WaitAwaiter WaitGame(float seconds);
// Waits `seconds` of real time (runs on through pauses).
detail::WaitAwaiter WaitReal(float seconds);
// Resumes in the next frame, after the updates.
detail::WaitAwaiter NextFrame();
// Resumes at the end of this frame, after drawing.
detail::WaitAwaiter EndOfFrame();
// Resumes once the operation is done (checked every frame).
detail::WaitAwaiter Until(std::shared_ptr<const AsyncOperation> operation);
// Resumes once the predicate holds (checked every frame).
detail::WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace eng
