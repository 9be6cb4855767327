// ARPACK's matrix-vector products on the run's cores. ARPACK's steps run on one BLAS thread
// (arpackOnOneBlasThread), so that the modes never depend on the thread count; its longest
// steps are products of the n x j Lanczos basis with a vector (dgemv: "T" for the
// orthogonalisation coefficients, "N" for the update and for the restart's new basis), each of
// which reads the whole basis. While an ArpackSharedProducts lives, the unit-stride dgemv calls
// made on its thread go to a team of the run's BLAS thread count (sharedScaledMatrixVector):
// each thread takes pieces of the rows of Y ("N") or of its columns ("T"), every piece but the
// last a multiple of kQfxProductPiece, so that each element of Y takes the kernel path and the
// order of operations of the one call on one thread. The words are those of one thread.
#pragma once
#include <optional>

#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

// False: ARPACK's products stay on its thread alone. Tests and benchmarks turn it off to compare.
inline bool arpackSharedProducts = true;

// While it lives, BLAS runs on one thread when WHEN (as OneBlasThread), and with more than one
// BLAS thread and arpackSharedProducts this thread's dgemv calls are shared by a team. Made
// within another one (whose team is this thread's), it leaves that one's arrangement as it is.
class ArpackSharedProducts {
 public:
  explicit ArpackSharedProducts(bool WHEN);
  ~ArpackSharedProducts();
  ArpackSharedProducts(const ArpackSharedProducts&) = delete;
  ArpackSharedProducts& operator=(const ArpackSharedProducts&) = delete;

 private:
  std::optional<OneVectorBlasThreads> shared_;  // the team and one BLAS thread
  std::optional<OneBlasThread> alone_;          // one BLAS thread without a team
  QfxFrontTeam* previous_ = nullptr;            // the thread's team before this one
};

// The team that shares this thread's dgemv calls, or null; set and cleared by
// ArpackSharedProducts, and by tests.
QfxFrontTeam*& dgemvTeamOfThisThread();

}  // namespace pelmox
