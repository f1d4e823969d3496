// The rasteriser's workers: every item of a call is handed out exactly once, in bands no longer
// than the grain when threads share it; a call from inside a band and calls from two threads at
// once still finish.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/ui/RasterWorkers.h"

namespace sling {
namespace {

/// Restores the default thread count when a test ends.
struct ThreadsGuard {
    ~ThreadsGuard() { RasterWorkers::SetThreads(0); }
};

/// How often each item of 0..count was handed out, and whether every band kept to its grain.
struct Coverage {
    std::vector<std::atomic<int>> hits;
    std::atomic<bool> bandsFit{true};
    explicit Coverage(int count) : hits(static_cast<size_t>(count)) {}
};

void CheckOnce(const Coverage& c, const char* what) {
    for (size_t i = 0; i < c.hits.size(); ++i) ASSERT_EQ(c.hits[i].load(), 1) << what << ": item " << i;
    EXPECT_TRUE(c.bandsFit.load()) << what;
}

TEST(RasterWorkers, HandsOutEveryItemOnceInBandsOfTheGrain) {
    ThreadsGuard guard;
    struct Case {
        int threads, count, grain;
    };
    const Case cases[] = {
        {1, 1000, 7},  // the caller alone, in one range
        {2, 1000, 7},   {8, 1000, 7},
        {8, 1000, 1},   {8, 5, 8},  // no more than one band: one range on the caller
        {8, 9, 8},                  // two bands, the second of one item
        {4, 1, 1},      {8, 0, 4},  // nothing to do
        {8, 100000, 3},             // many bands, so that workers really share them
    };
    for (const Case& c : cases) {
        RasterWorkers::SetThreads(c.threads);
        Coverage cov(c.count);
        std::atomic<int> calls{0};
        RasterWorkers::For(c.count, c.grain, [&](int first, int last) {
            ++calls;
            const int most = c.threads > 1 ? c.grain : c.count;
            if (first < 0 || last > c.count || last - first < 1 || last - first > most) cov.bandsFit = false;
            for (int i = first; i < last; ++i) ++cov.hits[static_cast<size_t>(i)];
        });
        std::string what = std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " items";
        CheckOnce(cov, what.c_str());
        const bool shared = c.threads > 1 && c.count > c.grain;
        EXPECT_EQ(calls.load(), shared ? (c.count + c.grain - 1) / c.grain : (c.count > 0 ? 1 : 0))
            << what << ": bands when shared, one range on the caller alone";
    }
    RasterWorkers::SetThreads(99);
    EXPECT_EQ(RasterWorkers::Threads(), RasterWorkers::kMaxThreads) << "clamped";
    RasterWorkers::SetThreads(0);
    EXPECT_GE(RasterWorkers::Threads(), 1);
}

TEST(RasterWorkers, ACallFromInsideABandOrFromAnotherThreadStillFinishes) {
    ThreadsGuard guard;
    RasterWorkers::SetThreads(4);
    // Each band of the outer call makes a call of its own.
    constexpr int kOuter = 16, kInner = 64;
    Coverage inner(kOuter * kInner);
    RasterWorkers::For(kOuter, 1, [&](int first, int last) {
        for (int o = first; o < last; ++o)
            RasterWorkers::For(kInner, 4, [&](int a, int b) {
                for (int i = a; i < b; ++i) ++inner.hits[static_cast<size_t>(o * kInner + i)];
            });
    });
    CheckOnce(inner, "nested");

    // Two threads calling at once: one gets the workers, the other runs alone; both finish.
    constexpr int kCount = 50000;
    Coverage a(kCount), b(kCount);
    auto run = [](Coverage& c) {
        for (int round = 0; round < 20; ++round)
            RasterWorkers::For(kCount / 20, 16, [&](int first, int last) {
                for (int i = first; i < last; ++i) ++c.hits[static_cast<size_t>(round * (kCount / 20) + i)];
            });
    };
    std::thread other([&] { run(b); });
    run(a);
    other.join();
    CheckOnce(a, "this thread");
    CheckOnce(b, "the other thread");
}

}  // namespace
}  // namespace sling
