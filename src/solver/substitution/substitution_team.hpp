// The team of a substitution sweep with several right-hand sides. With one vector BLAS runs on
// one thread and a team shares the large matrix-vector products (OneVectorBlasThreads); with
// several, BLAS's own threads would each take a share of every front's dgemm, whose narrow
// 64-column blocks pay the hand-over to them at every call. Where a sweep's fronts all go
// through the kernels that share their products on a team (the forward sweep's work front, the
// backward sweep into an array), BLAS runs on one thread instead and a team of BLAS's thread
// count shares the large products in pieces whose elements each equal one call's.
#pragma once
#include <memory>
#include <optional>

#include "solver/factorisation/front_team.hpp"

namespace pelmox {

class SeveralVectorTeam {
 public:
  // A team and BLAS on one thread when WHEN, NRHS > 1 and BLAS has more than one thread;
  // else nothing changes.
  SeveralVectorTeam(bool when, Int NRHS);
  ~SeveralVectorTeam();
  SeveralVectorTeam(const SeveralVectorTeam&) = delete;
  SeveralVectorTeam& operator=(const SeveralVectorTeam&) = delete;
  // The team, or null.
  QfxFrontTeam* team() const { return team_.get(); }

  // While it lives, BLAS has the team's thread count back (for a step whose kernel does not
  // share its products on the team); nothing without a team.
  class BlasThreadsBack {
   public:
    explicit BlasThreadsBack(const SeveralVectorTeam& owner);
    ~BlasThreadsBack();
    BlasThreadsBack(const BlasThreadsBack&) = delete;
    BlasThreadsBack& operator=(const BlasThreadsBack&) = delete;

   private:
    int threads_ = 0;
  };

 private:
  std::unique_ptr<QfxFrontTeam> team_;  // made before BLAS is set to one thread
  std::optional<OneBlasThread> one_;
  int blasThreads_ = 0;  // BLAS's thread count before, with a team
};

}  // namespace pelmox
