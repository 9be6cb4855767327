// Geometric stiffness of the 2-node beam (see the header): upper triangle from the closed forms
// with shear parameters, mirrored, then the congruences of the stiffness.
#include "elements/zorvu/beam_geometric_stiffness.hpp"

#include <cmath>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

// The geometric stiffness is built in local axes from the end forces, then carried to the nodes
// and turned to global axes. BEAS36 tests the length first, because BELS36 divides by L, then
// calls BELS36, BECC30 and TRBL30 in that order; the offsets act on the local matrix, so they must
// come before the rotation. EKG is the one matrix the steps work on in place.
void BELS36(Real* EKG, Real S1, Real S2, Real L, const Real* EP, const Real* CA, const Real* XS) {
  const Real E = EP[0], G = EP[1], A = EP[2], IY = EP[3], IZ = EP[4];
  const Real py = zorvu::shearParameter(CA[0], E, IY, G, A, L);
  const Real pz = zorvu::shearParameter(CA[1], E, IZ, G, A, L);
  const Real cy = 1.0 / (120.0 * L * (1.0 + py) * (1.0 + py));
  const Real cz = 1.0 / (120.0 * L * (1.0 + pz) * (1.0 + pz));
  for (int k = 0; k < 144; ++k) EKG[k] = 0.0;
  auto a = [EKG](int i, int j) -> Real& { return EKG[(j - 1) * 12 + (i - 1)]; };
  const Real L2 = L * L;
  // S2 carries a reversed sign, so a uniform tension N is S1 = N, S2 = -N and S1 - S2 = 2N.
  // Without shear this gives 72 * 2N / (120 L) = 1.2 N / L, and a(6, 6) gives 2 N L / 15.
  a(2, 2) = a(8, 8) = cy * (72.0 + 120.0 * py + 60.0 * py * py) * (S1 - S2);
  a(2, 8) = -a(2, 2);
  a(2, 6) = -cy * L * (12.0 * S2 + (16.0 * py + 10.0 * py * py) * (S1 + S2));
  a(6, 8) = -a(2, 6);
  a(2, 12) = cy * L * (12.0 * S1 + (16.0 * py + 10.0 * py * py) * (S1 + S2));
  a(8, 12) = -a(2, 12);
  a(6, 6) = cy * L2 * (S1 * (12.0 + 14.0 * py + 5.0 * py * py) - S2 * (4.0 + 6.0 * py + 5.0 * py * py));
  a(12, 12) = cy * L2 * (S1 * (4.0 + 6.0 * py + 5.0 * py * py) - S2 * (12.0 + 14.0 * py + 5.0 * py * py));
  a(6, 12) = cy * L2 * (2.0 + 10.0 * py + 5.0 * py * py) * (S2 - S1);
  a(3, 3) = a(9, 9) = cz * (72.0 + 120.0 * pz + 60.0 * pz * pz) * (S1 - S2);
  a(3, 9) = -a(3, 3);
  a(3, 5) = cz * L * (12.0 * S2 + (16.0 * pz + 10.0 * pz * pz) * (S1 + S2));
  a(5, 9) = -a(3, 5);
  a(3, 11) = -cz * L * (12.0 * S1 + (16.0 * pz + 10.0 * pz * pz) * (S1 + S2));
  a(9, 11) = -a(3, 11);
  a(5, 5) = cz * L2 * (S1 * (12.0 + 14.0 * pz + 5.0 * pz * pz) - S2 * (4.0 + 6.0 * pz + 5.0 * pz * pz));
  a(11, 11) = cz * L2 * (S1 * (4.0 + 6.0 * pz + 5.0 * pz * pz) - S2 * (12.0 + 14.0 * pz + 5.0 * pz * pz));
  a(5, 11) = cz * L2 * (2.0 + 10.0 * pz + 5.0 * pz * pz) * (S2 - S1);
  // The closed forms fill the upper triangle, and TRBL30 reads its diagonal blocks from the lower
  // one, so the mirror is needed before the rotation.
  for (int j = 1; j <= 12; ++j)
    for (int i = j + 1; i <= 12; ++i) a(i, j) = a(j, i);
  // The shear-centre offset is compared with the square root of the area, a length, so the test
  // does not depend on the unit chosen.
  if (std::fabs(XS[0]) + std::fabs(XS[1]) > numcon.word(32) * std::sqrt(A))
    zorvu::referTorsionToAxis(EKG, XS[0], XS[1]);
}

void BEAS36(Real* EKG, const Real* X, const Real* Y, const Real* Z, const Real* EP,
            const Real* CA, const Real* XS, const Real* ECC, const Real* S, Int IEL, Int IPRUNIT,
            Int IPRINT) {
  if (IPRINT >= 2) {
    zorvu::traceInt(IPRUNIT, "ENTERING BEAS36 FOR ELEMENT", IEL);
    zorvu::traceReals(IPRUNIT, "     XN1..ZN2:", {ECC, 6});
    const Real v[] = {CA[0], CA[1], XS[0], XS[1], S[0], S[1]};
    zorvu::traceReals(IPRUNIT, "     CA(1), CA(2), XS(1), XS(2), S(1), S(2):", v);
    const Real c[] = {X[0], X[1], X[2], Y[0], Y[1], Y[2], Z[0], Z[1], Z[2]};
    zorvu::traceReals(IPRUNIT, "     X(1)..Z(3):", c);
    PRRM30(EP, 1, 6, " EP ", IEL);
  }
  if (zorvu::lineTooShort(X, Y, Z)) {
    // A beam that is too short returns zeros without an error code; the caller gets no other sign
    // of it.
    for (int k = 0; k < 144; ++k) EKG[k] = 0.0;
  } else {
    const Real L = zorvu::lineLength(X, Y, Z);
    BELS36(EKG, S[0], S[1], L, EP, CA, XS);
    if (zorvu::offsetsCount(ECC, L)) BECC30(EKG, ECC);
    Real T[9];
    BAXS30(T, X, Y, Z);
    TRBL30(EKG, T, 12);
    if (IPRINT >= 4) {
      zorvu::traceLine(IPRUNIT, "  GLOBAL STIFFNESS MATRIX (ECCENTRIC NODES AND RIGID ENDS)  :");
      PRRM30(EKG, 12, 12, " EKG", IEL);
    }
  }
  if (IPRINT >= 2) zorvu::traceInt(IPRUNIT, "LEAVING BEAS36 FOR ELEMENT", IEL);
}

}  // namespace pelmox
