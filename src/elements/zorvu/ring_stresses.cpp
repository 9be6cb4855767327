// Ring stresses per harmonic (see the header). One routine runs the four types: the point's
// shape, radius and initial strain are formed once, then B, its strain and D times it at each
// angle with the point factors of that angle.
#include "elements/zorvu/ring_stresses.hpp"

#include <array>
#include <string>

#include "elements/axisymmetric_control.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/ring_model.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// "TEXT1" IEL "TEXT2" NFH on one line.
void elementHarmonicLine(Int IW, std::string_view text, Int IEL) {
  const std::string a(text), b(" HARMONIC NO.");
  const FmtItem items[] = {FmtItem(a), FmtItem(IEL), FmtItem(b), FmtItem(axma.NFH)};
  traceLine(IW, zorvu::formatLine("(A,I8,A,I5)", items));
}

// The tables are column-major with fixed strides: component k of point p at angle a sits at SIG[k
// + 6 * (p + 4 * a)], so the stride over points stays 4 even when NSTPA is smaller.
void stresses(Int nnod, const char* name, Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP,
              const Real* V, Real* EPS0I, const Real* R, const Real* Z, const Real* D,
              Int NSTPA, Int NP, Int IEL, Int IW, Int IPSW, Int& IERR) {
  const std::string routine(name);
  const Int N = 3 * nnod, nstpc = axma.NSTPC;
  const std::string leaving = " LEAVING " + routine + " FOR ELEMENT NO.";
  IERR = 0;
  if (IPSW >= 2) {
    traceLine(IW, "");
    elementHarmonicLine(IW, " ENTERING " + routine + " FOR ELEMENT NO.", IEL);
    traceReals(IW, " NODAL DISPLACEMENTS, V, FOR HARMONIC NO.", {V, static_cast<std::size_t>(N)});
    traceReals(IW, " INITIAL NODAL STRAIN, EPS0I, FOR HARMONIC NO.",
               {EPS0I, static_cast<std::size_t>(6 * nnod)});
    traceLine(IW, " NODAL COORDINATES:");
    for (Int i = 0; i < nnod; ++i) {
      const Real rz[2] = {R[i], Z[i]};
      traceReals(IW, "          ", rz);
    }
    traceLine(IW, " ELASTICITY MATRIX");
    PRMT30(D, 6, 6, " D  ", IW);
    traceInt(IW, " NUMBER OF STRESS POINTS IN THE CROSS SECTION (NSTPA)=", NSTPA);
    traceInt(IW, " NUMBER OF STRESS POINTS IN THETA DIRECTION(NSTPC)=", nstpc);
    traceInt(IW, " LD =", axma.LD);
    traceInt(IW, " NFH=", axma.NFH);
    traceInt(IW, " ELEMENT NUMBER(IEL)=", IEL);
    traceInt(IW, " WRITE UNIT NUMBER(IW)=", IW);
    traceInt(IW, " PRINT SWITCH (IPSW)=", IPSW);
  }
  // Writes the LEAVING line itself, because an early return skips the trace at the end of the
  // routine. An empty reason leaves its line out.
  auto fail = [&](Int flag, std::string_view why) {
    IERR = flag;
    traceLine(IW, " ***ERROR RETURN FROM " + routine);
    traceInt(IW, " ERROR FLAG =", flag);
    if (!why.empty()) traceLine(IW, why);
    elementHarmonicLine(IW, leaving, IEL);
  };
  // Must stay ahead of the clearing loop and the angle table: a ninth angle would run past SIG and
  // theta[8], and a fifth point would spill into the next angle's entries.
  if (NSTPA < 1 || NSTPA > 4 || nstpc < 1 || nstpc > 8)
    return fail(-2, " NUMBER OF STRESS POINTS OUTSIDE THE ROOM OF SIG(6,4,8)");
  // Clearing first means SIG leaves with this harmonic's stresses alone, so a caller that
  // superposes harmonics has to sum them in another array. Points beyond NSTPA keep what they
  // held.
  for (Int a = 0; a < nstpc; ++a)
    for (Int p = 0; p < NSTPA; ++p)
      for (Int k = 0; k < 6; ++k) SIG[k + 6 * (p + 4 * a)] = 0.0;

  // Mid-side initial strains from their corners.
  if (nnod == 6 || nnod == 8) {
    // Corner m and the next one round feed mid-side column corners + m: with 6 nodes, m = 2
    // averages columns 2 and 0 into column 5. The caller's array changes here, after the trace has
    // printed it and before the geometry checks, so a later return with -1 or -3 still leaves it
    // altered.
    const Int corners = nnod / 2;
    for (Int m = 0; m < corners; ++m) {
      const Int i = m, j = (m + 1) % corners;
      for (Int k = 0; k < 6; ++k)
        EPS0I[k + 6 * (corners + m)] = 0.5 * (EPS0I[k + 6 * i] + EPS0I[k + 6 * j]);
    }
  }
  // Nine entries are needed although at most four points are visited, since GAUQ30 fills its 3x3
  // rule for an NSTPA other than 4. W goes unused because stresses are sampled, not integrated.
  Real A[9] = {}, B9[9] = {}, W[9] = {};
  if (nnod == 4 || nnod == 8) GAUQ30(NSTPA, A, B9, W);
  if (nnod == 6) TRAX30(NSTPA, A, B9, W);
  const Int corners = nnod == 6 ? 3 : (nnod == 8 ? 4 : nnod);
  Real R0 = 0;
  for (Int i = 0; i < corners; ++i) R0 += R[i];
  R0 /= static_cast<Real>(corners);
  // Written as !(R0 > 0) so that a NaN radius fails as well. The 6- and 8-node rings rely on the
  // test at the points further down.
  if ((nnod == 3 || nnod == 4) && !(R0 > 0)) return fail(-3, " MEAN RADIUS R0 IS NOT POSITIVE");
  RingShape cs;
  // The linear triangle has constant derivatives, so one centroid shape is built here and copied
  // for each p; its NSTPA points therefore carry equal stresses at a given angle.
  if (nnod == 3) {
    Real det = 0;
    if (!ringTriangleDerivatives(R, Z, det, cs.DHRZ)) return fail(-1, " ELEMENT HAS NO AREA");
    cs.r = R0, cs.z = (Z[0] + Z[1] + Z[2]) / 3.0;
    cs.H[0] = cs.H[1] = cs.H[2] = 1.0 / 3.0;  // the centroid
  }
  const Real twoPi = 2.0 * numcon.pi();
  Real theta[8];
  for (Int a = 0; a < nstpc; ++a) theta[a] = static_cast<Real>(a) * twoPi / static_cast<Real>(nstpc);
  std::array<Real, 6 * 24> B{};
  for (Int p = 1; p <= NSTPA; ++p) {
    RingShape s = cs;
    Real eps0[6] = {};
    if (nnod == 3) {
      for (Int k = 0; k < 6; ++k) eps0[k] = (EPS0I[k] + EPS0I[k + 6] + EPS0I[k + 12]) / 3.0;
    } else {
      Int e = 0;
      ringShapeAt(nnod, NP, R, Z, p, A, B9, s, e);
      // A bad point ends the routine midway: SIG then holds the stresses of the points before p
      // and zeros for the rest.
      if (e < 0) return fail(-1, "");
      if (!(s.r > 0)) return fail(-3, " RADIUS AT A STRESS POINT IS NOT POSITIVE");
      for (Int i = 0; i < nnod; ++i)
        for (Int k = 0; k < 6; ++k) eps0[k] += s.H[i] * EPS0I[k + 6 * i];
    }
    for (Int a = 1; a <= nstpc; ++a) {
      // Point and angle count from 1 here, the storage from 0: p = 2, a = 3 gives at = 9, hence
      // stresses from SIG[54] on.
      const Int at = (p - 1) + 4 * (a - 1);
      RSTP[at] = s.r, ZSTP[at] = s.z, THSTP[at] = theta[a - 1];
      Real F[4];
      HFAC30(a, theta, axma.NFH, axma.LD, F);
      ringB(nnod, s, R0, F, B.data());
      Real eps[6];
      for (Int k = 0; k < 6; ++k) {
        Real v = 0;
        for (Int j = 0; j < N; ++j) v += B[k + 6 * j] * V[j];
        eps[k] = v - eps0[k];
      }
      Real* sig = SIG + 6 * at;
      for (Int k = 0; k < 6; ++k) {
        Real v = 0;
        for (Int m = 0; m < 6; ++m) v += D[k + 6 * m] * eps[m];
        sig[k] += v;
      }
    }
  }
  if (IPSW >= 2) {
    traceLine(IW, " GLOBAL COORDINATES OF INTEGRATION POINTS");
    for (Int a = 0; a < nstpc; ++a)
      for (Int p = 0; p < NSTPA; ++p) {
        const Real v[3] = {RSTP[p + 4 * a], ZSTP[p + 4 * a], THSTP[p + 4 * a]};
        traceReals(IW, "          ", v);
      }
    traceInt(IW, " STRESS MATRIX  SIG(6,NSTPA,NSTPC) FOR HARMONIC NO.", axma.NFH);
    for (Int a = 0; a < nstpc; ++a) {
      traceInt(IW, " STRESS POINT IN THETA DIRECTION", a + 1);
      PRMT30(SIG + 24 * a, 6, NSTPA, " SIG", IW);
    }
    elementHarmonicLine(IW, leaving, IEL);
  }
}

}  // namespace

void AXLQ32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int IEL, Int IW, Int IPSW,
            Int& IERR) {
  stresses(4, "AXLQ32", SIG, RSTP, ZSTP, THSTP, V, EPS0I, R, Z, D, NSTPA, 6, IEL, IW, IPSW, IERR);
}
void AXLS32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int NP, Int IEL, Int IW,
            Int IPSW, Int& IERR) {
  stresses(6, "AXLS32", SIG, RSTP, ZSTP, THSTP, V, EPS0I, R, Z, D, NSTPA, NP, IEL, IW, IPSW, IERR);
}
// The 3-node path does not call ringShapeAt, so the NP of 6 passed on is not read.
void AXCS32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int IEL, Int IW, Int IPSW,
            Int& IERR) {
  stresses(3, "AXCS32", SIG, RSTP, ZSTP, THSTP, V, EPS0I, R, Z, D, NSTPA, 6, IEL, IW, IPSW, IERR);
}
void AXQQ32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int IEL, Int IW, Int IPSW,
            Int& IERR) {
  stresses(8, "AXQQ32", SIG, RSTP, ZSTP, THSTP, V, EPS0I, R, Z, D, NSTPA, 6, IEL, IW, IPSW, IERR);
}

}  // namespace pelmox
