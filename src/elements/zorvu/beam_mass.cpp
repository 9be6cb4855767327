// Consistent and lumped mass of the 2-node beam with hydrodynamic added mass (see the header).
// The consistent added mass integrates the linear intensities exactly: two Gauss points for the
// axial shape functions, four for the cubic transverse ones (NUMCON words 47, 53 to 56).
#include "elements/zorvu/beam_mass.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "control/line_helpers.hpp"

namespace pelmox {

namespace {

// Builds the beam mass either as a full matrix or as a diagonal. The matrix is formed in local
// axes, given its added mass there, carried to the eccentric nodes and only then turned to global
// axes, all in the array EM. The diagonal takes half the beam mass per node directly in global
// axes, and its added mass is turned to those axes before being added. The added-mass routines
// accumulate, so the structural mass must be in place first, and they overwrite the work words at
// the tail of HYD.
Int addedMassPoints(const Real* HYD) {
  const Real np = HYD[3];
  // NaN, infinity and values below 0.5 count as no points, so none of them reaches the integer
  // conversion. A word of 2.6 gives 3 points, hence 2 subelements.
  if (!std::isfinite(np) || np < 0.5) return 0;
  return nearestInt(np);
}

// Entering trace of the added-mass routines NAME: the line at 3, the parameters at 4, the
// intensities and relative coordinates at 5.
void traceAddedMassEntry(std::string_view name, const Real* Q, const Real* R, Real BL, Int NSE,
                         Int ID, Int IW, Int IPSW) {
  if (IPSW >= 3) zorvu::traceLine(IW, "ENTRING SUBROUTINE " + std::string(name));
  if (IPSW >= 4) {
    const Real v[] = {BL, static_cast<Real>(NSE), static_cast<Real>(ID), static_cast<Real>(IW),
                      static_cast<Real>(IPSW)};
    zorvu::traceReals(IW, "     BL, NSE, ID, IW, IPSW:", v);
  }
  if (IPSW >= 5) {
    zorvu::traceReals(IW, "     INTENSITIES:", {Q, static_cast<std::size_t>(3 * (NSE + 1))});
    zorvu::traceReals(IW, "     REL. COORD.:", {R, static_cast<std::size_t>(NSE + 1)});
  }
}

}  // namespace

void BELS35(Real* EM, Real L, Real RHO, Real A, Real ITOR, Int IEL, Int IPRUNIT, Int IPRINT) {
  if (IPRINT >= 3) {
    zorvu::traceInt(IPRUNIT, "ENTERING BELS35 FOR ELEMENT", IEL);
    const Real v[] = {ITOR, A, RHO, L};
    zorvu::traceReals(IPRUNIT, "     ITOR, AREA, RO, L:", v);
  }
  for (int k = 0; k < 144; ++k) EM[k] = 0.0;
  auto a = [EM](int i, int j) -> Real& { return EM[(j - 1) * 12 + (i - 1)]; };
  const Real m = RHO * A * L;
  // The area cancels to leave RHO * L * ITOR / 3; the test keeps a zero area from dividing zero by
  // zero, and such a beam gets no torsional mass.
  const Real tor = A != 0.0 ? RHO * A * L * ITOR / (3.0 * A) : 0.0;
  a(1, 1) = a(7, 7) = m / 3.0;
  a(1, 7) = m / 6.0;
  a(4, 4) = a(10, 10) = tor;
  a(4, 10) = tor / 2.0;
  a(2, 2) = a(3, 3) = a(8, 8) = a(9, 9) = 13.0 * m / 35.0;
  a(2, 8) = a(3, 9) = 9.0 * m / 70.0;
  a(2, 6) = a(9, 11) = 11.0 * m * L / 210.0;
  a(3, 5) = a(8, 12) = -11.0 * m * L / 210.0;
  a(2, 12) = a(5, 9) = -13.0 * m * L / 420.0;
  a(3, 11) = a(6, 8) = 13.0 * m * L / 420.0;
  a(5, 5) = a(6, 6) = a(11, 11) = a(12, 12) = m * L * L / 105.0;
  a(5, 11) = a(6, 12) = -m * L * L / 140.0;
  // Only the upper triangle has been set so far, so a term added above must have its row number
  // below its column number or it is overwritten here.
  for (int j = 1; j <= 12; ++j)
    for (int i = j + 1; i <= 12; ++i) a(i, j) = a(j, i);
  if (IPRINT >= 3) {
    zorvu::traceLine(IPRUNIT, "   LOCAL ELEMENT MASS MATRIX (BEFORE TRANSFORMATION):");
    PRM630(EM, 12, 12, IPRUNIT);
  }
  if (IPRINT >= 2) zorvu::traceInt(IPRUNIT, "LEAVING BELS35 FOR ELEMENT", IEL);
}

void BHYC35(Real* EM, const Real* Q, Real* QW, const Real* R, const Real* T, Real BL, Int NSE,
            Int ID, Int IW, Int IPSW) {
  if (NSE < 1) return;
  traceAddedMassEntry("BHYC35", Q, R, BL, NSE, ID, IW, IPSW);
  if (IPSW >= 5) {
    PRM630(EM, 12, 12, IW);
    PRM630(T, 3, 3, IW);
  }
  for (Int k = 0; k < 3 * (NSE + 1); ++k) QW[k] = Q[k];
  auto a = [EM](int i, int j) -> Real& { return EM[(j - 1) * 12 + (i - 1)]; };
  const Real g2 = numcon.word(47);
  const Real p4[4] = {-numcon.word(53), -numcon.word(54), numcon.word(54), numcon.word(53)};
  const Real w4[4] = {numcon.word(55), numcon.word(56), numcon.word(56), numcon.word(55)};
  for (Int k = 0; k < NSE; ++k) {
    const Real s1 = BL * R[k], s2 = BL * R[k + 1];
    const Real d = s2 - s1, c = 0.5 * (s1 + s2), h = 0.5 * d;
    // Coincident points hold no mass and would divide by zero in q. Skipping them lets two points
    // at one place describe a jump in intensity.
    if (d == 0.0) continue;
    auto q = [&](int comp, Real s) {  // linear intensity of component comp (0..2) at s
      const Real qa = QW[3 * k + comp], qb = QW[3 * (k + 1) + comp];
      return qa + (qb - qa) * (s - s1) / d;
    };
    // Intensity times two linear shape functions is a cubic, which two points of weight 1
    // integrate exactly. A uniform intensity of 6 over a whole beam of length 10 adds 20 to both
    // diagonal terms and 10 to the coupling.
    for (Real p : {-g2, g2}) {
      const Real s = c + h * p, xi = s / BL, wq = h * q(0, s);
      a(1, 1) += wq * (1.0 - xi) * (1.0 - xi);
      a(1, 7) += wq * xi * (1.0 - xi);
      a(7, 1) += wq * xi * (1.0 - xi);
      a(7, 7) += wq * xi * xi;
    }
    const int fy[4] = {2, 6, 8, 12}, fz[4] = {3, 5, 9, 11};
    for (int g = 0; g < 4; ++g) {
      // The integrand here reaches degree 7, the limit of a four-point rule. xi runs over the
      // whole beam, not the subelement, because the shape functions belong to the beam ends.
      const Real s = c + h * p4[g], xi = s / BL, w = h * w4[g];
      const Real H[4] = {1.0 - 3.0 * xi * xi + 2.0 * xi * xi * xi, BL * xi * (1.0 - xi) * (1.0 - xi),
                         3.0 * xi * xi - 2.0 * xi * xi * xi, -BL * xi * xi * (1.0 - xi)};
      // A positive rotation about y is minus the slope of z, so the two rotational functions
      // change sign in the x-z plane.
      const Real G[4] = {H[0], -H[1], H[2], -H[3]};
      const Real wy = w * q(1, s), wz = w * q(2, s);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          a(fy[i], fy[j]) += wy * H[i] * H[j];
          a(fz[i], fz[j]) += wz * G[i] * G[j];
        }
    }
  }
  if (IPSW >= 3) zorvu::traceLine(IW, "LEAVING SUBROUTINE BHYC35");
  if (IPSW >= 5) PRM630(EM, 12, 12, IW);
}

void BEAS35(Real* EM, Real* HYD, const Real* X, const Real* Y, const Real* Z, Real A, Real ITOR,
            Real RHO, const Real* ECC, Int MSW, Int IEL, Int IPRUNIT, Int IPRINT) {
  if (zorvu::lineTooShort(X, Y, Z)) {
    for (int k = 0; k < 144; ++k) EM[k] = 0.0;
    return;
  }
  const Real L = zorvu::lineLength(X, Y, Z);
  BELS35(EM, L, RHO, A, ITOR, IEL, IPRUNIT, IPRINT);
  // Rows and columns 1 and 7 are cleared while the matrix is still local and before the added mass
  // goes in, so axial added mass survives.
  if (MSW == 1)
    for (int k = 0; k < 12; ++k)
      for (int f : {0, 6}) EM[k * 12 + f] = EM[f * 12 + k] = 0.0;
  Real T[9];
  BAXS30(T, X, Y, Z);
  const Int NP = addedMassPoints(HYD);
  // With NP = 3 the relative points start at HYD[4], the intensities at HYD[7] and the work copy
  // at HYD[16], so HYD must hold 25 words.
  if (NP > 0) BHYC35(EM, HYD + 4 + NP, HYD + 4 + 4 * NP, HYD + 4, T, L, NP - 1, IEL, IPRUNIT, IPRINT);
  if (zorvu::offsetsCount(ECC, L)) BECC30(EM, ECC);
  TRBL30(EM, T, 12);
  if (IPRINT >= 4) {
    zorvu::traceInt(IPRUNIT, "GLOBAL MASS MATRIX FOR ELEMENT NO", IEL);
    PRM630(EM, 12, 12, IPRUNIT);
  }
}

void BHYD35(Real* EMD, const Real* Q, Real* QW, const Real* R, const Real* X, const Real* Y,
            const Real* Z, Real BL, Int NSE, Int ID, Int IW, Int IPSW) {
  if (NSE < 1) return;
  traceAddedMassEntry("BHYD35", Q, R, BL, NSE, ID, IW, IPSW);
  if (IPSW >= 5) {
    zorvu::traceReals(IW, "     EMD:", {EMD, 12});
    zorvu::traceReals(IW, "     X:", {X, 3});
    zorvu::traceReals(IW, "     Y:", {Y, 3});
    zorvu::traceReals(IW, "     Z:", {Z, 3});
  }
  Real T[9];
  BAXS30(T, X, Y, Z);
  const Real eps = DMCH00(4);
  for (Int k = 0; k < 3 * (NSE + 1); ++k) QW[k] = Q[k];
  Real m[2][3] = {{0, 0, 0}, {0, 0, 0}};
  for (Int k = 0; k < NSE; ++k) {
    const Real s1 = BL * R[k], s2 = BL * R[k + 1], d = s2 - s1;
    for (int i = 0; i < 3; ++i) {
      const Real a = QW[3 * k + i], b = QW[3 * (k + 1) + i];
      const Real M = (a + b) * d / 2.0;
      // The negated test skips a NaN as well as a mass below eps.
      if (!(std::fabs(M) >= eps)) continue;
      // S is the first moment about end 1 divided by BL, the share of end 2; end 1 takes the rest,
      // so the total is kept. For BL = 10, a stretch from 2 to 6 and intensity 3, M = 12 and S =
      // 4.8, leaving 7.2 at end 1.
      const Real S = ((2.0 * s1 + s2) * a + (s1 + 2.0 * s2) * b) * d / (6.0 * BL);
      m[1][i] += S;
      m[0][i] += M - S;
    }
  }
  // Only the diagonal of the rotated mass is kept, each local component weighted by its squared
  // direction cosine. The rotations receive no added mass.
  for (int n = 0; n < 2; ++n)
    for (int j = 0; j < 3; ++j)
      EMD[6 * n + j] += T[3 * j] * T[3 * j] * m[n][0] + T[3 * j + 1] * T[3 * j + 1] * m[n][1] +
                        T[3 * j + 2] * T[3 * j + 2] * m[n][2];
  if (IPSW >= 3) zorvu::traceLine(IW, "LEAVING SUBROUTINE BHYD35");
  if (IPSW >= 5) zorvu::traceReals(IW, "     EMD:", {EMD, 12});
}

void BELU35(Real* EMD, Real* HYD, const Real* X, const Real* Y, const Real* Z, Real A, Real RHO,
            Real ROTFAC, Int IEL, Int IPRUNIT, Int IPRINT) {
  for (int k = 0; k < 12; ++k) EMD[k] = 0.0;
  if (zorvu::lineTooShort(X, Y, Z)) return;
  const Real L = zorvu::lineLength(X, Y, Z);
  const Real m = A * RHO * L;
  // The three directions at a node carry equal values, so this diagonal is the same in local and
  // global axes and needs no rotation.
  for (int k : {0, 1, 2, 6, 7, 8}) EMD[k] = m / 2.0;
  for (int k : {3, 4, 5, 9, 10, 11}) EMD[k] = ROTFAC * m * L * L / 2.0;
  const Int NP = addedMassPoints(HYD);
  if (NP > 0) BHYD35(EMD, HYD + 4 + NP, HYD + 4 + 4 * NP, HYD + 4, X, Y, Z, L, NP - 1, IEL, IPRUNIT, IPRINT);
  if (IPRINT >= 4) {
    zorvu::traceInt(IPRUNIT, "DIAG. TERMS OF LUMPED MASS MATRIX FOR ELEMENT NO", IEL);
    zorvu::traceReals(IPRUNIT, " ", {EMD, 12});
  }
}

}  // namespace pelmox
