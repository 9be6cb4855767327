// Stresses of the 10-node tetrahedron and the 15-node prism (see the header). Everything is
// evaluated at the stress point itself; fixed-size storage only, no state between calls.
#include "elements/zorvu/quadratic_solid_stresses.hpp"

#include <algorithm>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solids.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"

namespace pelmox {

namespace {

// isoparametricPointStress takes the derivatives as rows of 20, so this constant has to equal 20
// for the dn arrays below to be passed to it. The tetrahedron fills the first 10 places of a row
// and the prism the first 15.
constexpr int kMax = zorvu::kMaxSolidNodes;

// The node coordinates, one line per node (number, x, y, z).
void nodeLines(Int IW, const Real* XG, const Real* YG, const Real* ZG, int n) {
  zorvu::traceLine(IW, "NODAL POINT COORDINATES:");
  for (int k = 0; k < n; ++k) {
    const Real v[] = {static_cast<Real>(k + 1), XG[k], YG[k], ZG[k]};
    zorvu::traceReals(IW, "", v);
  }
}

// The inputs of a quadratic solid's stress kernel as its entry trace shows them.
struct KernelInputs {
  int nodes;
  const Real *V, *EPSOI, *SIGOI, *XG, *YG, *ZG, *D;
  Int IPO, IEL, IW, IPSW;
};

// The IPO tests repeat those of isoparametricPointStress, so an initial field is printed exactly
// when the stress loop would use it. IPO 1 prints the strains, 2 both, 3 and above the stresses, 0
// neither. Keep the two places in step, since an array that IPO switches off is not read here
// either.
void inputLines(const KernelInputs& k) {
  zorvu::traceLine(k.IW, "NODAL DISPLACEMENTS V:");
  PRM630(k.V, 3, k.nodes, k.IW);
  if (k.IPO == 1 || k.IPO == 2) {
    zorvu::traceLine(k.IW, "INITIAL STRAIN EPSOI IN THE NODES:");
    PRM630(k.EPSOI, 6, k.nodes, k.IW);
  }
  if (k.IPO >= 2) {
    zorvu::traceLine(k.IW, "INITIAL STRESS SIGOI IN THE NODES:");
    PRM630(k.SIGOI, 6, k.nodes, k.IW);
  }
  nodeLines(k.IW, k.XG, k.YG, k.ZG, k.nodes);
  zorvu::traceLine(k.IW, "ELASTICITY MATRIX (D):");
  PRM630(k.D, 6, 6, k.IW);
}

void switchLines(const KernelInputs& k) {
  zorvu::traceInt(k.IW, "INITIAL SWITCH (IPO)=", k.IPO);
  zorvu::traceInt(k.IW, "ELEMENT NUMBER (IEL)=", k.IEL);
  zorvu::traceInt(k.IW, "WRITE UNIT (IW)=", k.IW);
  zorvu::traceInt(k.IW, "PRINT SWITCH (IPSW)=", k.IPSW);
}

// The stress matrix of NP points under the HEAD lines and the points' coordinates.
void resultLines(Int IW, std::span<const char* const> head, const Real* SIG, const Real* XGP,
                 const Real* YGP, const Real* ZGP, Int NP) {
  for (const char* h : head) zorvu::traceLine(IW, h);
  // A refused call can come here with a count of 0; the headings are then written without a
  // matrix, and the coordinate loop below runs zero times.
  if (NP > 0) PRM630(SIG, 6, NP, IW);
  zorvu::traceLine(IW, "STRESS POINT COORDINATES:");
  for (Int p = 0; p < NP; ++p) {
    const Real v[] = {static_cast<Real>(p + 1), XGP[p], YGP[p], ZGP[p]};
    zorvu::traceReals(IW, "", v);
  }
}

}  // namespace

// L receives 4 * NSTRP words, at most 20, and stays untouched when the answer is false. The
// coordinates of a point sum to one: for four points a + 3b = 0.585410196625 + 0.414589803375 = 1.
// The large coordinate of point p stands at position p.
bool tetrahedronStressPoints(Int NSTRP, Real* L) {
  const Real a = 0.585410196625, b = 0.138196601125;
  switch (NSTRP) {
    case 1:
      std::fill(L, L + 4, 0.25);
      return true;
    case 4:
      for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c) L[4 * p + c] = p == c ? a : b;
      return true;
    case 5:
      std::fill(L, L + 4, 0.25);
      // The centroid fills words 0..3, so the other four points start at word 4. Point p = 3 ends
      // at word 4 + 12 + 3 = 19, the last of the 20, and its coordinates sum to 0.5 + 3/6 = 1.
      for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c) L[4 + 4 * p + c] = p == c ? 0.5 : 1.0 / 6;
      return true;
    default:
      return false;
  }
}

bool prismTriangleStressPoints(Int NSTRP, Real* L) {
  const Real third = 1.0 / 3;
  const Real a = 0.05971587178976982, b = 0.4701420641051151, c = 0.7974269853530873,
             d = 0.10128650732345634;
  auto put = [&](std::initializer_list<Real> v) { std::copy(v.begin(), v.end(), L); };
  switch (NSTRP) {
    case 1:
      put({third, third, third});
      return true;
    case 3:
      // With three points the stresses are taken at the middles of the triangle's sides, where one
      // area coordinate is zero and the other two are one half.
      put({0.5, 0.5, 0.0, 0.0, 0.5, 0.5, 0.5, 0.0, 0.5});
      return true;
    case 4:
      put({third, third, third, 0.6, 0.2, 0.2, 0.2, 0.6, 0.2, 0.2, 0.2, 0.6});
      return true;
    case 7:
      // The order is the centroid, the three points with a at positions 1, 2, 3, then the three
      // with c. Each triple sums to one, as a + 2b and c + 2d are both 1. Results are stored in
      // this order, so changing it renumbers the prism's stress points.
      put({third, third, third, a, b, b, b, a, b, b, b, a, c, d, d, d, c, d, d, d, c});
      return true;
    default:
      return false;
  }
}

namespace zorvu {

// Corner columns are copied as they are and midside columns are overwritten. The means are read
// from EPSOI and not from OUT, so the order of the pairs does not matter. For the pair {2, 1, 3},
// words 6..11 of OUT become the mean of words 0..5 and 12..17 of EPSOI.
void edgeLinearStrains(const Real* EPSOI, Real* OUT, int nodes,
                       std::span<const std::array<int, 3>> pairs) {
  std::copy(EPSOI, EPSOI + 6 * nodes, OUT);
  for (const auto& p : pairs)
    for (int r = 0; r < 6; ++r)
      OUT[r + 6 * (p[0] - 1)] = 0.5 * (EPSOI[r + 6 * (p[1] - 1)] + EPSOI[r + 6 * (p[2] - 1)]);
}

void isoparametricPointStress(Real* SIG, int nodes, const Real (*dn)[20], const Real* JACI,
                              const Real* N, const Real* DP, const Real* V, Int IPO,
                              const Real* EPS0, const Real* SIG0) {
  // Strains in the order xx, yy, zz, xy, xz, yz.
  Real eps[6] = {};
  for (int n = 0; n < nodes; ++n) {
    // JACI is stored by columns, so entries 0, 3, 6 form its first row and turn the three natural
    // derivatives of node n into its x derivative; the next two lines use the second and third
    // rows.
    const Real x = JACI[0] * dn[0][n] + JACI[3] * dn[1][n] + JACI[6] * dn[2][n];
    const Real y = JACI[1] * dn[0][n] + JACI[4] * dn[1][n] + JACI[7] * dn[2][n];
    const Real z = JACI[2] * dn[0][n] + JACI[5] * dn[1][n] + JACI[8] * dn[2][n];
    const Real u = V[3 * n], v = V[3 * n + 1], w = V[3 * n + 2];
    eps[0] += x * u;
    eps[1] += y * v;
    eps[2] += z * w;
    // The shear strains are the full sums of both displacement gradients, not halved. The order
    // xy, xz, yz must match that of DP, because the product below pairs eps[q] with column q.
    eps[3] += y * u + x * v;
    eps[4] += z * u + x * w;
    eps[5] += z * v + y * w;
  }
  Real s0[6] = {}, e0[6] = {};
  // The initial fields are given at the nodes and interpolated to the point with N. For an IPO
  // that leaves one out, its sum stays zero and its array is not read.
  if (IPO >= 2)
    for (int n = 0; n < nodes; ++n)
      for (int r = 0; r < 6; ++r) s0[r] += N[n] * SIG0[r + 6 * n];
  if (IPO == 1 || IPO == 2)
    for (int n = 0; n < nodes; ++n)
      for (int r = 0; r < 6; ++r) e0[r] += N[n] * EPS0[r + 6 * n];
  for (int r = 0; r < 6; ++r) {
    Real s = 0.0;
    for (int q = 0; q < 6; ++q) s += DP[r + 6 * q] * (eps[q] - e0[q]);
    // The initial strain is taken off before the multiplication by D' and the initial stress is
    // added after it. With IPO 1, s0 is still zero, so the addition changes nothing; with IPO 3,
    // e0 is zero and the full strain is multiplied.
    SIG[r] = s + (IPO >= 1 ? s0[r] : 0.0);
  }
}

}  // namespace zorvu

void ITET32(Real* SIG, Real* XGP, Real* YGP, Real* ZGP, const Real* V, Int IPO,
            const Real* EPSOI, const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG,
            const Real* D, Int NSTRP, Int IEL, Int IW, Int IPSW, Int& IERR) {
  constexpr int kNodes = 10;
  IERR = 0;
  // SIG has room for NSTRP columns only, so the count is checked before clearing. Counts 2 and 3
  // pass this range test and are cleared, but are refused further down. Clearing first is what
  // leaves zeros in the columns after a failed point.
  if (NSTRP >= 1 && NSTRP <= 5) std::fill(SIG, SIG + 6 * NSTRP, 0.0);
  const KernelInputs in{kNodes, V, EPSOI, SIGOI, XG, YG, ZG, D, IPO, IEL, IW, IPSW};
  // The inputs are written once per traced or refused call: on entry from IPSW 2, otherwise only
  // by the refusal of NSTRP.
  auto inputs = [&] {
    inputLines(in);
    zorvu::traceInt(IW, "NUMBER OF STRESS POINTS IN THE TETRAEDRON (NSTRP)= ", NSTRP);
    zorvu::traceLine(IW, "LEGAL VALUES ARE 1,4 OR 5.");
    switchLines(in);
  };
  static constexpr const char* kHead[] = {
      "THE STRESS MATRIX (SIG(6,NSTRP)). (SIG(1)=SIGXX, SIG(2)=SIGYY,",
      "SIG(3)=SIGZZ, SIG(4)=TAUXY, SIG(5)=TAUXZ, SIG(6)=TAUYZ.):"};
  auto exitTrace = [&](Int np) {
    resultLines(IW, kHead, SIG, XGP, YGP, ZGP, np);
    zorvu::traceInt(IW, "LEAVING ITET32 FOR ELEMENT NO:", IEL);
  };
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "ENTERING ITET32 FOR ELEMENT NO:", IEL);
    inputs();
  }
  Real L[20];
  if (!tetrahedronStressPoints(NSTRP, L)) {
    IERR = -1;
    for (int k = 0; k < 3; ++k) zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, "*** ERROR RETURN FROM ITET32 ***");
    zorvu::traceInt(IW, "ERROR FLAG =", IERR);
    zorvu::traceLine(IW, "THE VALUE OF NSTRP IS:" + std::to_string(NSTRP) +
                             " WHILE IT SHOULD HAVE BEEN 1,4 OR 5");
    if (IPSW < 2) {
      inputs();
      zorvu::traceInt(IW, "LEAVING ITET32 FOR ELEMENT NO:", IEL);
    } else {
      exitTrace(std::clamp<Int>(NSTRP, 0, 5));
    }
    return;
  }
  Real dp[36];
  // The caller's D has its shear terms in the order xy, yz, zx, while the strains here run xy, xz,
  // yz. D is constant over the element, so one reordering before the loop serves all points.
  zorvu::exchangeShearRows(D, dp);
  Real eps0[6 * kNodes] = {};
  // The strains are made linear along the edges on this local copy, once for all points. For other
  // values of IPO the copy stays zero and EPSOI is not read.
  if (IPO == 1 || IPO == 2) zorvu::edgeLinearStrains(EPSOI, eps0, kNodes, zorvu::kTetMidsides);
  for (Int p = 0; p < NSTRP; ++p) {
    const Real* l = L + 4 * p;
    Real dn[3][kMax] = {}, N[kMax] = {}, jac[9], jaci[9], detj = 0.0;
    DSTE30(dn[0], dn[1], dn[2], l[0], l[1], l[2], l[3]);
    // The coordinates come before the Jacobian, so they are already written for a point whose
    // Jacobian fails. That is why the error trace below may show p + 1 points: the last has its
    // coordinates and a zero stress column.
    XYZ10(XGP[p], YGP[p], ZGP[p], XG, YG, ZG, l[0], l[1], l[2], l[3], IEL, IW, IPSW);
    JACI31(jac, jaci, detj, dn[0], dn[1], dn[2], XG, YG, ZG, IEL, kNodes, IW, IPSW, IERR);
    if (IERR < 0) {
      zorvu::traceLine(IW, "*** ERROR RETURN FROM ITET32 ***");
      if (IPSW >= 2) {
        exitTrace(p + 1);
      } else {
        zorvu::traceInt(IW, "LEAVING ITET32 FOR ELEMENT NO:", IEL);
      }
      return;
    }
    SHTE30(N, l[0], l[1], l[2], l[3]);
    // Point p owns words 6p..6p+5 of SIG. The strains passed are the edge-linear copy, but the
    // initial stresses are the caller's own columns, midside values included.
    zorvu::isoparametricPointStress(SIG + 6 * p, kNodes, dn, jaci, N, dp, V, IPO, eps0, SIGOI);
  }
  if (IPSW >= 2) exitTrace(NSTRP);
}

void XYZ15(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
           Real RL2, Real RL3, Real ZE, Int IEL, Int IW, Int IPSW) {
  Real N[15];
  SHPR30(N, RL1, RL2, RL3, ZE);
  X = Y = Z = 0.0;
  for (int k = 0; k < 15; ++k) X += N[k] * XG[k], Y += N[k] * YG[k], Z += N[k] * ZG[k];
  // The trace starts one level above that of IPRI32, which hands its own IPSW down; at level 2 the
  // kernel's trace is not broken up by a block for each point.
  if (IPSW >= 3) {
    zorvu::traceInt(IW, "ENTERING XYZ15 FOR ELEMENT NO:", IEL);
    nodeLines(IW, XG, YG, ZG, 15);
    const Real l[] = {RL1, RL2, RL3};
    zorvu::traceReals(IW, "TRIANGULAR AREA COORDINATES: RL1=, RL2=, RL3=", l);
    const Real z[] = {ZE};
    zorvu::traceReals(IW, "ZETA COORDINATE: ZE=", z);
    zorvu::traceInt(IW, "IEL=", IEL);
    zorvu::traceInt(IW, "IW=", IW);
    zorvu::traceInt(IW, "IPSW=", IPSW);
    const Real g[] = {X, Y, Z};
    zorvu::traceReals(IW, "THE GLOBAL COORDINATES IN THE POINT:  X=, Y=, Z=", g);
    zorvu::traceInt(IW, "LEAVING XYZ15 FOR ELEMENT NO:", IEL);
  }
}

void IPRI32(Real* SIG, Real* XGP, Real* YGP, Real* ZGP, const Real* V, Int IPO,
            const Real* EPSOI, const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG,
            const Real* D, Int NSTRP, Int NSTRPZ, Int IEL, Int IW, Int IPSW, Int& IERR) {
  constexpr int kNodes = 15, kMaxPoints = 21;
  IERR = 0;
  const KernelInputs in{kNodes, V, EPSOI, SIGOI, XG, YG, ZG, D, IPO, IEL, IW, IPSW};
  auto inputs = [&] {
    inputLines(in);
    zorvu::traceInt(IW, "NUMBER OF STRESS POINTS IN THE TRIANGLE PLANE (NSTRP)", NSTRP);
    zorvu::traceLine(IW, ", LEGAL VALUES ARE 1,3,4 OR 7.");
    zorvu::traceInt(IW, "(NSTRPZ)=", NSTRPZ);
    zorvu::traceLine(IW, ", LEGAL VALUES ARE 1,2 OR 3.");
    switchLines(in);
  };
  static constexpr const char* kHead[] = {
      "THE STRESS MATRIX (SIG(6,NSTRP*NSTRPZ)). (SIG(1)=SIGXX, SIG(2)=SIGYY, SIG(3)=SIGZZ",
      "SIG(4)=TAUXY, SIG(5)=TAUXZ, SIG(6)=TAUYZ.):"};
  // The trace shows at most the 21 points the arrays hold, whatever the counts asked for.
  auto exitTrace = [&](Int np) {
    resultLines(IW, kHead, SIG, XGP, YGP, ZGP, std::clamp<Int>(np, 0, kMaxPoints));
    zorvu::traceInt(IW, "LEAVING IPRI32 FOR ELEMENT NO:", IEL);
  };
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "ENTERING IPRI32 FOR ELEMENT NO.", IEL);
    inputs();
  }
  // All 21 columns are cleared whatever the counts, and before they are checked, so SIG must hold
  // 126 words even for a single point.
  std::fill(SIG, SIG + 6 * kMaxPoints, 0.0);
  Real L[21], zeta[3] = {}, w[3];
  auto refuse = [&](std::string_view name, Int value, std::string_view legal) {
    IERR = -1;
    zorvu::traceLine(IW, "*** ERROR RETURN FROM IPRI32 ***");
    zorvu::traceInt(IW, "ERROR FLAG =", IERR);
    zorvu::traceLine(IW, "THE VALUE OF " + std::string(name) + " IS:" + std::to_string(value) +
                             ", WHILE IT SHOULD HAVE");
    zorvu::traceLine(IW, "BEEN " + std::string(legal));
    if (IPSW < 2) {
      inputs();
      zorvu::traceInt(IW, "LEAVING IPRI32 FOR ELEMENT NO:", IEL);
    } else {
      // Each count is clamped before the product is formed, so two negative counts give 0 and not
      // a positive number; 9 by 2 gives 7 * 2 = 14.
      exitTrace(std::clamp<Int>(NSTRP, 0, 7) * std::clamp<Int>(NSTRPZ, 0, 3));
    }
  };
  // NSTRP is tested first, so when both counts are illegal only NSTRP is reported. Both tests must
  // stay ahead of the Gauss rule, since zeta and w hold three words.
  if (!prismTriangleStressPoints(NSTRP, L)) return refuse("NSTRP", NSTRP, "1,3,4 OR 7");
  if (NSTRPZ < 1 || NSTRPZ > 3) return refuse("NSTRPZ", NSTRPZ, "1,2 OR 3");
  zorvu::hexGaussRule(NSTRPZ, zeta, w);
  Real dp[36];
  zorvu::exchangeShearRows(D, dp);
  Real eps0[6 * kNodes] = {};
  if (IPO == 1 || IPO == 2) zorvu::edgeLinearStrains(EPSOI, eps0, kNodes, zorvu::kPrismMidsides);
  for (Int k = 0; k < NSTRPZ; ++k)
    for (Int i = 0; i < NSTRP; ++i) {
      // Triangle points run fastest: with NSTRP 4, the second point on the second level is p = 1 +
      // 4 = 5 and its stresses start at word 30. The loops visit p in rising order, so after a
      // failure the points done are the first p without gaps.
      const Int p = i + NSTRP * k;
      const Real *l = L + 3 * i, ze = zeta[k];
      Real dn[3][kMax] = {}, N[kMax] = {}, jac[9], jaci[9], detj = 0.0;
      DSPR30(dn[0], dn[1], dn[2], l[0], l[1], l[2], ze);
      XYZ15(XGP[p], YGP[p], ZGP[p], XG, YG, ZG, l[0], l[1], l[2], ze, IEL, IW, IPSW);
      JACI31(jac, jaci, detj, dn[0], dn[1], dn[2], XG, YG, ZG, IEL, kNodes, IW, IPSW, IERR);
      if (IERR < 0) {
        zorvu::traceLine(IW, "*** ERROR RETURN FROM IPRI32 ***");
        if (IPSW >= 2) {
          exitTrace(p + 1);
        } else {
          zorvu::traceInt(IW, "LEAVING IPRI32 FOR ELEMENT NO:", IEL);
        }
        return;
      }
      SHPR30(N, l[0], l[1], l[2], ze);
      zorvu::isoparametricPointStress(SIG + 6 * p, kNodes, dn, jaci, N, dp, V, IPO, eps0, SIGOI);
    }
  if (IPSW >= 2) exitTrace(NSTRP * NSTRPZ);
}

}  // namespace pelmox
