// The threads of the solver's orderings (see the header).
#include "solver/ordering/ordering_threads.hpp"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "deps/blas_lapack.hpp"

namespace pelmox {

int orderingThreads() {
  const int set = orderingThreadCount;
  return std::max(1, set > 0 ? set : openblas_get_num_threads());
}

void runOnThreads(int count, const std::function<void()>& work) {
  std::vector<std::thread> helpers;
  for (int k = 1; k < count; ++k) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads: those started and the caller do the work
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
}

}  // namespace pelmox
