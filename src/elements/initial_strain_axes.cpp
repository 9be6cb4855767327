// TVIN86 and its strain transformation (see the header). With A = T' the engineering strain
// vector turns with the rows of A: normal rows A(i, j)^2 and the mixed products, shear rows
// twice the products of two axes for the normal strains and their cross sums for the shears.
#include "elements/initial_strain_axes.hpp"

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/incore_block_operations.hpp"

namespace pelmox {

void strainTransformation(const Real* T, Real* Q) {
  // A(i, j) = T(j, i); T column-major: T(j, i) = T[(i - 1) * 3 + (j - 1)].
  auto A = [&](int i, int j) { return T[(i - 1) * 3 + (j - 1)]; };
  auto q = [&](int i, int j) -> Real& { return Q[(j - 1) * 6 + (i - 1)]; };
  // The shear rows and columns pair the axes (1, 2), (2, 3), (1, 3).
  const int pa[3] = {1, 2, 1}, pb[3] = {2, 3, 3};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) q(i, j) = A(i, j) * A(i, j);
    for (int s = 0; s < 3; ++s) q(i, 4 + s) = A(i, pa[s]) * A(i, pb[s]);
  }
  for (int r = 0; r < 3; ++r) {
    const int a = pa[r], b = pb[r];
    for (int j = 1; j <= 3; ++j) q(4 + r, j) = 2.0 * A(a, j) * A(b, j);
    for (int s = 0; s < 3; ++s)
      q(4 + r, 4 + s) = A(a, pa[s]) * A(b, pb[s]) + A(a, pb[s]) * A(b, pa[s]);
  }
}

void TVIN86(Real* STR, Int NP, const Real* T, Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW > 5) {
    writeUnitLine(IWR, " ENTERING SUBROUTINE TVIN86");
    writeUnitLine(IWR, "     STR AND T : ");
    PRM630(STR, 6, NP, IWR);
    PRM630(T, 3, 3, IWR);
  }
  if (NP < 1) return;
  Real Q[36];
  strainTransformation(T, Q);
  MCMA11(STR, Q, 6, NP, 6, 1, 1, IERR);
  if (IERR < 0) {
    IERR = -1;
    writeUnitLine(IWR, " *** ERROR RETURN FROM TVIN86");
    writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
    writeUnitLine(IWR, "     WITH INPUT PARAMETERS:");
    writeUnitLine(IWR, "     NP =" + intField(NP, 6) + "   IPSW =" + intField(IPSW, 4));
    return;
  }
  if (IPSW > 5) {
    writeUnitLine(IWR, "     STR : ");
    PRM630(STR, 6, NP, IWR);
    writeUnitLine(IWR, " LEAVING SUBROUTINE TVIN86");
  }
}

}  // namespace pelmox
