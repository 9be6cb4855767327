// The team of a substitution sweep with several right-hand sides (see the header).
#include "solver/substitution/substitution_team.hpp"

#include "deps/blas_lapack.hpp"

namespace pelmox {

SeveralVectorTeam::SeveralVectorTeam(bool when, Int NRHS) {
  if (!when || NRHS < 2) return;
  const int threads = openblas_get_num_threads();
  if (threads < 2) return;
  team_ = std::make_unique<QfxFrontTeam>(threads);
  one_.emplace(true);
  blasThreads_ = threads;
}

SeveralVectorTeam::~SeveralVectorTeam() = default;

SeveralVectorTeam::BlasThreadsBack::BlasThreadsBack(const SeveralVectorTeam& owner)
    : threads_(owner.blasThreads_) {
  if (threads_ > 1) openblas_set_num_threads(threads_);
}

SeveralVectorTeam::BlasThreadsBack::~BlasThreadsBack() {
  if (threads_ > 1) openblas_set_num_threads(1);
}

}  // namespace pelmox
