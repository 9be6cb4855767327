// Stiffness of the 2-node beam with shear deformation, shear centre and eccentric nodes (see the
// header). The local matrix is set from its upper triangle and mirrored, and every later step
// is a congruence, so the returned matrix is exactly symmetric.
#include "elements/zorvu/beam_stiffness.hpp"

#include <cmath>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace zorvu {

// Forms the beam stiffness in one array EK by steps that must keep their order: the local matrix,
// torsion referred from the shear centre to the beam axis, the rigid links to the nodes, then the
// rotation to global axes. The shear centre and node offsets are local quantities, so they act
// before that rotation, and each is passed over when negligible. The length is tested first
// because the local terms divide by powers of L.
Real shearParameter(Real factor, Real E, Real I, Real G, Real A, Real L) {
  // A zero factor means no shear deformation and returns before the division, so G or A may then
  // be zero.
  if (factor == 0.0) return 0.0;
  return factor * 12.0 * E * I / (G * A * L * L);
}

void referTorsionToAxis(Real* EK, Real YS, Real ZS) {
  auto a = [EK](int i, int j) -> Real& { return EK[(j - 1) * 12 + (i - 1)]; };
  // Rows 4 and 10 change while only rows 2, 3, 8 and 9 are read, so no copy is needed; the column
  // pass then works on the updated rows. With a(2,2) = 100, a(4,4) = 50, no coupling and ZS = 0.2,
  // a(4,2) becomes -20 and a(4,4) ends at 54.
  for (int c = 1; c <= 12; ++c) {
    a(4, c) = a(4, c) - ZS * a(2, c) + YS * a(3, c);
    a(10, c) = a(10, c) - ZS * a(8, c) + YS * a(9, c);
  }
  for (int r = 1; r <= 12; ++r) {
    a(r, 4) = a(r, 4) - ZS * a(r, 2) + YS * a(r, 3);
    a(r, 10) = a(r, 10) - ZS * a(r, 8) + YS * a(r, 9);
  }
}

bool offsetsCount(const Real* ECC, Real L) {
  Real s = 0.0;
  // Absolute values keep offsets of opposite sign from cancelling.
  for (int k = 0; k < 6; ++k) s += std::fabs(ECC[k]);
  return s > numcon.word(32) * L;
}

}  // namespace zorvu

void BELS31(Real* EK, Real L, const Real* SECT, const Real* SHFAC, const Real* SHCEN, Int IEL,
            Int IPRUNIT, Int IPRINT) {
  const Real E = SECT[0], G = SECT[1], A = SECT[2], IY = SECT[3], IZ = SECT[4], IT = SECT[5];
  const Real py = zorvu::shearParameter(SHFAC[0], E, IY, G, A, L);
  const Real pz = zorvu::shearParameter(SHFAC[1], E, IZ, G, A, L);
  if (IPRINT >= 2) {
    zorvu::traceInt(IPRUNIT, "ENTERING BELS31 FOR ELEMENT", IEL);
    const Real v[] = {L, E, G, A, IY, IZ, IT, SHCEN[0], SHCEN[1], py, pz};
    zorvu::traceReals(IPRUNIT, "     L, E, G, A, IY, IZ, IT, YSHEAR, ZSHEAR, ALFAY, ALFAZ:", v);
  }
  for (int k = 0; k < 144; ++k) EK[k] = 0.0;
  auto a = [EK](int i, int j) -> Real& { return EK[(j - 1) * 12 + (i - 1)]; };
  const Real L2 = L * L, L3 = L2 * L;
  a(1, 1) = a(7, 7) = E * A / L;
  a(1, 7) = -E * A / L;
  a(4, 4) = a(10, 10) = G * IT / L;
  a(4, 10) = -G * IT / L;
  const Real by = 1.0 + py, bz = 1.0 + pz;
  // IY governs y displacement with rotation about z, and IZ governs z displacement with rotation
  // about y; exchanging them swaps the bending planes.
  a(2, 2) = a(8, 8) = 12.0 * E * IY / (L3 * by);
  a(2, 8) = -12.0 * E * IY / (L3 * by);
  a(2, 6) = a(2, 12) = 6.0 * E * IY / (L2 * by);
  a(6, 8) = a(8, 12) = -6.0 * E * IY / (L2 * by);
  // With py = 1 the near-end factor of E * IY / L falls from 4 to 2.5 and the far-end factor from
  // 2 to 0.5; above py = 2 the far-end term turns negative.
  a(6, 6) = a(12, 12) = (4.0 + py) * E * IY / (L * by);
  a(6, 12) = (2.0 - py) * E * IY / (L * by);
  a(3, 3) = a(9, 9) = 12.0 * E * IZ / (L3 * bz);
  a(3, 9) = -12.0 * E * IZ / (L3 * bz);
  a(3, 5) = a(3, 11) = -6.0 * E * IZ / (L2 * bz);
  a(5, 9) = a(9, 11) = 6.0 * E * IZ / (L2 * bz);
  a(5, 5) = a(11, 11) = (4.0 + pz) * E * IZ / (L * bz);
  a(5, 11) = (2.0 - pz) * E * IZ / (L * bz);
  for (int j = 1; j <= 12; ++j)
    for (int i = j + 1; i <= 12; ++i) a(i, j) = a(j, i);
  // The mirroring must come first, since the transformation reads whole rows. sqrt(A) serves as a
  // length on the scale of the section.
  if (std::fabs(SHCEN[0]) + std::fabs(SHCEN[1]) > numcon.word(32) * std::sqrt(A))
    zorvu::referTorsionToAxis(EK, SHCEN[0], SHCEN[1]);
  if (IPRINT >= 3) {
    zorvu::traceLine(IPRUNIT, "     LOCAL ELEMENT STIFFNESS MATRIX :");
    PRM630(EK, 12, 12, IPRUNIT);
  }
  if (IPRINT >= 2) zorvu::traceInt(IPRUNIT, "LEAVING BELS31 FOR ELEMENT", IEL);
}

void BECC30(Real* EK, const Real* ECC) {
  auto m = [EK](int i, int j) -> Real& { return EK[(j - 1) * 12 + (i - 1)]; };
  for (int k : {0, 6}) {
    const Real a = ECC[k / 2], b = ECC[k / 2 + 1], c = ECC[k / 2 + 2];
    if (a == 0.0 && b == 0.0 && c == 0.0) continue;
    // Only rotation rows change and only translation rows are read, so this works in place. With b
    // = 0.5 and an axial term of 100 at end 1, a(6,1) gains 50, and the column pass then adds 25
    // to a(6,6).
    for (int j = 1; j <= 12; ++j) {
      m(k + 4, j) += c * m(k + 2, j) - b * m(k + 3, j);
      m(k + 5, j) += -c * m(k + 1, j) + a * m(k + 3, j);
      m(k + 6, j) += b * m(k + 1, j) - a * m(k + 2, j);
    }
    for (int i = 1; i <= 12; ++i) {
      m(i, k + 4) += c * m(i, k + 2) - b * m(i, k + 3);
      m(i, k + 5) += -c * m(i, k + 1) + a * m(i, k + 3);
      m(i, k + 6) += b * m(i, k + 1) - a * m(i, k + 2);
    }
  }
}

void BEAS31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* SECT,
            const Real* SHFAC, const Real* SHCEN, const Real* ECC, Int IEL, Int IPRUNIT, Int IPRINT,
            Int& IERR) {
  IERR = 0;
  if (IPRINT >= 2) {
    zorvu::traceInt(IPRUNIT, "ENTERING BEAS31 FOR ELEMENT", IEL);
    zorvu::traceReals(IPRUNIT, "     XN1, YN1, ZN1, XN2, YN2, ZN2:", {ECC, 6});
  }
  if (zorvu::lineTooShort(X, Y, Z)) {
    IERR = -1;
    zorvu::elementErrorReport(IPRUNIT, "BEAS31", IERR, IEL);
  } else {
    const Real L = zorvu::lineLength(X, Y, Z);
    BELS31(EK, L, SECT, SHFAC, SHCEN, IEL, IPRUNIT, IPRINT);
    if (zorvu::offsetsCount(ECC, L)) BECC30(EK, ECC);
    Real T[9];
    BAXS30(T, X, Y, Z);
    TRBL30(EK, T, 12);
    if (IPRINT >= 4) {
      zorvu::traceLine(IPRUNIT, "  GLOBAL STIFFNESS MATRIX (ECCENTRIC NODES AND RIGID ENDS)  :");
      PRM630(EK, 12, 12, IPRUNIT);
    }
  }
  if (IPRINT >= 2) zorvu::traceInt(IPRUNIT, "LEAVING BEAS31 FOR ELEMENT", IEL);
}

}  // namespace pelmox
