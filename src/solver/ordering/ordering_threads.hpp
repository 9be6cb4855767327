// The threads of the solver's orderings: how many they take (the run's BLAS thread count unless
// set) and a team that runs one piece of work on the caller and on the threads it can have.
// An ordering made on threads gives the words the same ordering gives on one.
#pragma once
#include <functional>

namespace pelmox {

// Threads of the solver's orderings; 0 (the default) follows the run's BLAS thread count.
inline int orderingThreadCount = 0;
// The threads the solver's orderings use: orderingThreadCount, or the BLAS thread count.
int orderingThreads();
// Runs WORK on the caller and on up to COUNT-1 threads more, as many as the system gives, and
// waits for them all. WORK takes its tasks from a list it shares, so that fewer threads only
// take longer.
void runOnThreads(int count, const std::function<void()>& work);

}  // namespace pelmox
