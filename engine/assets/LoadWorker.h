#pragma once
// The one background thread that reads and decodes files for asynchronous loads. Jobs run in
// the order posted; a job touches only what it was given, and the main thread picks up its
// result by polling (nothing is called back on this thread).

#include <functional>

namespace eng {

class LoadWorker {
public:
    static void Post(std::function<void()> job);
    // Blocks until every job posted so far has run (tests; quitting).
    static void Drain();

    // Frame-locked loading, for runs whose clocks advance only on command (automation): a load
    // then finishes in the same frame count on every machine, however busy. Pollers call
    // AwaitIfFrameLocked before looking at a job, and the scene loader counts its slices in
    // items instead of milliseconds.
    static void SetFrameLocked(bool isLocked);
    static bool IsFrameLocked();
    static void AwaitIfFrameLocked();
};

}  // namespace eng
