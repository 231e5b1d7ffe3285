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
};

}  // namespace eng
