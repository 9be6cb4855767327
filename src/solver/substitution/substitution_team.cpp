// The team of a substitution sweep with several right-hand sides (see the header).
#include "solver/substitution/substitution_team.hpp"

#include "deps/blas_lapack.hpp"

namespace pelmox {

SeveralVectorTeam::SeveralVectorTeam(Int NRHS) {
  if (NRHS < 2) return;
  const int threads = openblas_get_num_threads();
  if (threads < 2) return;
  team_ = std::make_unique<QfxFrontTeam>(threads);
  one_.emplace(true);
}

SeveralVectorTeam::~SeveralVectorTeam() = default;

}  // namespace pelmox
