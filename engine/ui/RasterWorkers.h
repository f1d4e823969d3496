// A few worker threads that the UI's rasteriser spreads the rows of a large picture over. A
// full-screen picture takes a hundred milliseconds or more on one core; split into bands of rows
// over the cores it is shaded in a fraction of that, and the screen that shows it opens sooner.
//
// Work is handed out in bands of `grain` items that threads take in turn, so rows that cost more
// than others (a tree here, plain sky there) still spread evenly. The calling thread takes bands
// too, and the call returns once every band is done. One call runs at a time: a call made while
// another is running (from a band's body, or from a second thread) runs on its own thread alone,
// so nothing waits on itself. The body runs on several threads at once: it must only write what
// its own band owns.
#pragma once

#include <functional>

namespace sling::RasterWorkers {

/// The most threads a call uses, the caller's included.
constexpr int kMaxThreads = 8;

/// Runs body(first, last) over ranges [first, last) that together cover 0..count once. Shared
/// between threads, the ranges are bands `grain` long (the last may be shorter); a count of
/// `grain` or less, one thread, or a call while another runs is one range 0..count on the
/// calling thread.
void For(int count, int grain, const std::function<void(int first, int last)>& body);

/// The threads a call may use, the caller's included (1: the caller alone).
int Threads();
/// Sets the threads for later calls, 1..kMaxThreads; 0 goes back to the default, the
/// processor's cores up to kMaxThreads. Workers are started when a call first needs them.
void SetThreads(int threads);

}  // namespace sling::RasterWorkers
