#include "engine/ui/RasterWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sling::RasterWorkers {
namespace {

int DefaultThreads() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMaxThreads);
}

/// The workers and the one job they share. A job is published under the mutex; workers take its
/// bands through an atomic counter and report back under the mutex, and the caller clears the job
/// only once no worker is inside it, so a band's body never outlives the call that owns it.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    void Run(int count, int grain, const std::function<void(int, int)>& body) {
        bool idle = false;
        const int threads = threads_.load();
        if (threads <= 1 || count <= grain || !running_.compare_exchange_strong(idle, true)) {
            body(0, count);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (static_cast<int>(workers_.size()) < threads - 1)
                workers_.emplace_back([this] { WorkerLoop(); });
            body_ = &body;
            count_ = count;
            grain_ = grain;
            next_.store(0);
            wanted_ = threads - 1;
            ++job_;
        }
        wake_.notify_all();
        TakeBands();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [this] { return inside_ == 0; });
            body_ = nullptr;  // a worker waking late finds no job
        }
        running_.store(false);
    }

    std::atomic<int> threads_{DefaultThreads()};

private:
    void TakeBands() {
        for (;;) {
            int first = next_.fetch_add(grain_);
            if (first >= count_) return;
            (*body_)(first, std::min(count_, first + grain_));
        }
    }

    void WorkerLoop() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // Only as many workers as the job wants join it (fewer threads were asked for since
            // the pool grew).
            wake_.wait(lock, [&] { return stop_ || (body_ && job_ != seen && wanted_ > 0); });
            if (stop_) return;
            seen = job_;
            --wanted_;
            ++inside_;
            lock.unlock();
            TakeBands();
            lock.lock();
            if (--inside_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    std::atomic<bool> running_{false};
    bool stop_ = false;
    // The job, fixed while it runs.
    const std::function<void(int, int)>* body_ = nullptr;
    int count_ = 0, grain_ = 1;
    uint64_t job_ = 0;
    int wanted_ = 0;  ///< workers still to join the job
    int inside_ = 0;  ///< workers inside the job
    std::atomic<int> next_{0};
};

Pool& Shared() {
    static Pool pool;
    return pool;
}

}  // namespace

void For(int count, int grain, const std::function<void(int first, int last)>& body) {
    if (count <= 0) return;
    Shared().Run(count, std::max(grain, 1), body);
}

int Threads() {
    return Shared().threads_.load();
}

void SetThreads(int threads) {
    Shared().threads_.store(threads <= 0 ? DefaultThreads() : std::clamp(threads, 1, kMaxThreads));
}

}  // namespace sling::RasterWorkers
