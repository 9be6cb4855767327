// AXLQ34, AXLS34, AXCS34, AXQQ34 (see the header).
#include "elements/zorvu/ring_temperature_loads.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "elements/axisymmetric_control.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/ring_model.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;

constexpr Real kTwoPi = 2.0 * std::numbers::pi;

void errorLines(Int IW, const std::string& name, Int flag, Int ISE) {
  traceLine(IW, " *** ERROR RETURN FROM " + name + "  ***");
  traceInt(IW, "IERR =", flag);
  traceInt(IW, " LEAVING " + name + " FOR ELEMENT", ISE);
  traceInt(IW, "HARMONIC NO.", axma.NFH);
}

void initialStrainForces(const std::string& name, Int nnod, Int NP, Real* PTL, const Real* R,
                         const Real* Z, const Real* D, const Real* EPS0I, Int NIPA, Int NIPC,
                         Int ISE, Int IW, Int IPSW, Int& IERR) {
  // The factor 2 pi and the F values below hold for harmonic 0 alone, so another harmonic leaves
  // before IERR is cleared; a caller that tests IERR has to set it beforehand.
  if (axma.NFH != 0) {
    traceLine(IW, " *** ERROR RETURN FROM " + name + "  ***");
    traceLine(IW, " ONLY AXISYMETRIC TEMPERATURE FIELDS ARE ALLOWED");
    return;
  }
  IERR = 0;
  const Int N = 3 * nnod;
  if (IPSW > 1) {
    traceInt(IW, " ENTERING " + name + " FOR ELEMENT", ISE);
    traceInt(IW, " HARMONIC NO.", axma.NFH);
    PRMT30(D, 6, 6, " D  ", IW);
    PRMT30(EPS0I, 6, nnod, "EPS0", IW);
    traceInt(IW, " NIPA =", NIPA);
    // NIPC is traced but takes no part in the sum, since the factor 2 pi covers the way round the
    // circle.
    traceInt(IW, " NIPC =", NIPC);
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines(IW, name, flag, ISE);
  };
  // The rule of the cross-section.
  Real A[9] = {}, B[9] = {}, W[9] = {};
  // The loop count can differ from NIPA: ringTriangleRule turns NIPA 1 into 3 points.
  Int npts = NIPA;
  if (nnod == 4 || nnod == 8) {
    if (NIPA != 4 && NIPA != 9) return fail(-2);
    GAUQ30(NIPA, A, B, W);
  } else if (nnod == 3) {
    // The stiffness's rule, so that a free expansion stays free of stress.
    if (!ringTriangleRule(NIPA, A, B, W, npts)) return fail(-2);
  } else {
    if (NIPA != 3 && NIPA != 4) return fail(-2);
    TRAX30(NIPA, A, B, W);
  }
  // The strains that form the force: mid-side columns replaced by their corners' means.
  std::array<Real, 48> eps{};
  // EPS0I is const here, so the mid-side means go into a copy. They are formed as in the stress
  // routine, which keeps load and stress on the same initial strains.
  for (Int k = 0; k < 6 * nnod; ++k) eps[static_cast<std::size_t>(k)] = EPS0I[k];
  const int corners = nnod == 6 ? 3 : 4;
  if (nnod == 6 || nnod == 8)
    for (int m = 0; m < corners; ++m)
      for (int c = 0; c < 6; ++c)
        eps[static_cast<std::size_t>(6 * (corners + m) + c)] =
            0.5 * (EPS0I[6 * m + c] + EPS0I[6 * ((m + 1) % corners) + c]);
  // cos 0 and sin 0 supply the 1 and the 0, and the last two factors vanish because they carry the
  // harmonic number as a multiplier.
  const Real F[4] = {axma.LD == 1 ? 1.0 : 0.0, axma.LD == 1 ? 0.0 : 1.0, 0.0, 0.0};
  Real R0 = 0;
  // corners is 4 for the 3-node ring too, hence its separate count.
  for (int i = 0; i < (nnod == 3 ? 3 : corners); ++i) R0 += R[i];
  R0 /= nnod == 3 ? 3 : corners;
  if ((nnod == 3 || nnod == 4) && !(R0 > 0)) return fail(-3);
  RingShape cs;
  Real det = 0;
  if (nnod == 3 && !ringTriangleDerivatives(R, Z, det, cs.DHRZ)) return fail(-1);
  // PTL is cleared after the checks on rule, mean radius and area, so those failures leave it
  // untouched, whereas a failure inside the loop leaves a partial sum.
  std::fill(PTL, PTL + N, 0.0);
  std::array<Real, 6 * 24> Bm{};
  for (Int ip = 1; ip <= npts; ++ip) {
    RingShape s = cs;
    Real weight = W[ip - 1] * kTwoPi;
    Real e0[6] = {};
    if (nnod == 3) {
      s.H[0] = A[ip - 1], s.H[1] = B[ip - 1], s.H[2] = 1 - A[ip - 1] - B[ip - 1];
      s.r = s.H[0] * R[0] + s.H[1] * R[1] + s.H[2] * R[2];
      if (!(s.r > 0)) return fail(-3);
      // det is twice the signed area and the weights sum to 1/2, so the points share out 2 pi r
      // dA; fabs admits either node order. For R = 1, 2, 1 and Z = 0, 0, 1 with NIPA 1, the
      // magnitude of det is 1, the radii are 7/6, 5/3, 7/6, and the weights sum to 4 pi / 3, which
      // is 2 pi times the mean radius 4/3 times the area 1/2.
      weight *= std::fabs(det) * s.r;
      for (int c = 0; c < 6; ++c) e0[c] = (eps[c] + eps[6 + c] + eps[12 + c]) / 3.0;
    } else {
      Int e = 0;
      ringShapeAt(nnod, NP, R, Z, ip, A, B, s, e);
      if (e < 0) return fail(-1);
      if (!(s.r > 0)) return fail(-3);
      // fabs matters for the isoparametric 6-node ring, whose shape routine lets a negative DETJ
      // through.
      weight *= s.r * std::fabs(s.DETJ);
      for (int i = 0; i < nnod; ++i)
        for (int c = 0; c < 6; ++c) e0[c] += s.H[i] * eps[static_cast<std::size_t>(6 * i + c)];
    }
    ringB(nnod, s, R0, F, Bm.data());
    Real sigma[6] = {};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) sigma[i] += D[i + 6 * j] * e0[j];
    for (Int k = 0; k < N; ++k) {
      Real v = 0;
      for (int i = 0; i < 6; ++i) v += Bm[static_cast<std::size_t>(6 * k + i)] * sigma[i];
      PTL[k] += v * weight;
    }
  }
  if (IPSW > 1) {
    traceInt(IW, " THE FORCE VECTOR (PTL  ) DUE TO INITIAL STRAIN  FOR", ISE);
    PRMT30(PTL, N, 1, "PTL ", IW);
  }
}

}  // namespace

void AXLQ34(Real* PTL, const Real* R, const Real* Z, const Real* D, const Real* EPS0I, Int NIPA,
            Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR) {
  initialStrainForces("AXLQ34", 4, 3, PTL, R, Z, D, EPS0I, NIPA, NIPC, ISE, IW, IPSW, IERR);
}
void AXLS34(Real* PTL, Int NP, const Real* R, const Real* Z, const Real* D, const Real* EPS0I,
            Int NIPA, Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR) {
  initialStrainForces("AXLS34", 6, NP, PTL, R, Z, D, EPS0I, NIPA, NIPC, ISE, IW, IPSW, IERR);
}
void AXCS34(Real* PTL, const Real* R, const Real* Z, const Real* D, const Real* EPS0I, Int NIPA,
            Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR) {
  initialStrainForces("AXCS34", 3, 3, PTL, R, Z, D, EPS0I, NIPA, NIPC, ISE, IW, IPSW, IERR);
}
void AXQQ34(Real* PTL, const Real* R, const Real* Z, const Real* D, const Real* EPS0I, Int NIPA,
            Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR) {
  initialStrainForces("AXQQ34", 8, 3, PTL, R, Z, D, EPS0I, NIPA, NIPC, ISE, IW, IPSW, IERR);
}

}  // namespace pelmox
