/*
 * Runs posted jobs one at a time on a single thread. One mutex guards the queue, the counters and
 * the stop flag; Post adds a job, Run takes it out and counts it when finished, and Drain waits on
 * that count. The frame lock is a separate atomic flag that only decides whether
 * AwaitIfFrameLocked drains.
 */
#include "engine/assets/LoadWorker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace eng {
namespace {

class Worker {
public:
    // Jobs still queued are run, not dropped: Run returns only once the queue is empty, and the
    // join waits for that.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            // The thread starts with the first job. It cannot see the queue before the job is in
            // it, because Run needs the mutex held here.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            queue_.push_back(std::move(job));
            ++posted_;
        }
        wake_.notify_all();
    }

    void Drain() {
        std::unique_lock lock(mutex_);
        // Jobs posted during the wait do not prolong it: with 5 posted and 3 finished, it returns
        // after two more.
        const std::size_t target = posted_;
        idle_.wait(lock, [&] { return finished_ >= target; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to do
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            // The job runs without the lock, so that Post does not block for the length of a file
            // read.
            lock.unlock();
            try {
                job();
            } catch (const std::exception& e) {
                Log::Error("Resources", Str("a background load failed: ", e.what()));
            }
            lock.lock();
            // A job that threw a std::exception counts as finished too; otherwise Drain would wait
            // for it forever.
            ++finished_;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t posted_ = 0, finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

std::atomic<bool> isFrameLocked{false};

}  // namespace

void LoadWorker::Post(std::function<void()> job) { TheWorker().Post(std::move(job)); }

void LoadWorker::Drain() { TheWorker().Drain(); }

void LoadWorker::SetFrameLocked(bool isLocked) { isFrameLocked.store(isLocked, std::memory_order_relaxed); }

bool LoadWorker::IsFrameLocked() { return isFrameLocked.load(std::memory_order_relaxed); }

void LoadWorker::AwaitIfFrameLocked() {
    if (IsFrameLocked()) Drain();
}

}  // namespace eng
