// The team of a substitution sweep with several right-hand sides. With one vector BLAS runs on
// one thread and a team shares the large matrix-vector products (OneVectorBlasThreads); with
// several, BLAS's own threads would each take a share of every front's dgemm, whose narrow
// 64-column blocks pay the hand-over to them at every call, and whose split by thread count
// may round the last bits otherwise. Every kernel of both sweeps, in memory and out of memory,
// shares its products on a team, so BLAS runs on one thread instead and a team of BLAS's thread
// count shares the large products in pieces whose elements each equal one call's. Sweeps wholly
// in memory also give the team's threads independent subtrees of the assembly tree to solve.
#pragma once
#include <memory>
#include <optional>

#include "solver/factorisation/front_team.hpp"

namespace pelmox {

class SeveralVectorTeam {
 public:
  // A team and BLAS on one thread when NRHS > 1 and BLAS has more than one thread; else
  // nothing changes.
  explicit SeveralVectorTeam(Int NRHS);
  ~SeveralVectorTeam();
  SeveralVectorTeam(const SeveralVectorTeam&) = delete;
  SeveralVectorTeam& operator=(const SeveralVectorTeam&) = delete;
  // The team, or null.
  QfxFrontTeam* team() const { return team_.get(); }

 private:
  std::unique_ptr<QfxFrontTeam> team_;  // made before BLAS is set to one thread
  std::optional<OneBlasThread> one_;
};

}  // namespace pelmox
