// Stresses and load vectors of the flat triangular shell (declared in flat_triangle_shell.hpp):
// FTRS32, FTRS33, FTRS34. Each hands its membrane part to CSTA (IELVRS 0) or DFTA and builds its
// bending part on the triangular plate kernels.
#include <algorithm>
#include <cmath>
#include <string>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/triangle_plate_bending.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// One-based shell places of the kernels' freedoms. The same lists gather values from DELTA and
// scatter loads into F, hence the - 1 at each use: the third CSTA value is place 7, u of node 2.
constexpr int kCstaPlaces[6] = {1, 2, 7, 8, 13, 14};
constexpr int kDftaPlaces[9] = {1, 2, 6, 7, 8, 12, 13, 14, 18};
constexpr int kBendingPlaces[9] = {3, 4, 5, 9, 10, 11, 15, 16, 17};

// Splits a two-surface array S (18: per node surface 1 then surface 2) into the node means M
// (3 x 3) and the bending parts D (3 x 4, column 4 their mean).
void splitSurfaces(const Real* S, Real* M, Real* D) {
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) {
      // Each node holds six values, surface 1 first. With s1 = 3 and s2 = 1 the mean is 2 and the
      // bending part 1; surface 2 is then mean minus bending part.
      const Real s1 = S[6 * k + c], s2 = S[6 * k + 3 + c];
      M[c + 3 * k] = numcon.half() * (s1 + s2);
      D[c + 3 * k] = s1 - M[c + 3 * k];
    }
  for (int c = 0; c < 3; ++c) D[c + 9] = (D[c] + D[c + 3] + D[c + 6]) * numcon.third();
}

// The map T from the nine bending freedoms to the nine deflection amplitudes.
void deflectionMap(const Real* HC, const Real* HH, Real* T) {
  std::fill(T, T + 81, 0.0);
  // Columns 0, 3 and 6 belong to w of the three nodes, so the first three amplitudes are the nodal
  // deflections themselves.
  T[0 + 9 * 0] = T[1 + 9 * 3] = T[2 + 9 * 6] = 1.0;
  for (int j = 0; j < 9; ++j)
    for (int a = 0; a < 3; ++a) {
      T[3 + a + 9 * j] = HC[a + 3 * j];
      T[6 + a + 9 * j] = HH[a + 3 * j];
    }
}

// The seven-point surface rule of the loads: (L1, L2, weight), weights summing to 1/2.
struct SurfacePoint {
  // The third area coordinate is not stored; it is 1 - l1 - l2.
  Real l1, l2, w;
};
constexpr Real kFifteenth = 1.0 / 15.0;
// Centroid, mid-sides and corners: 0.225 + 3/15 + 3 * 0.025 = 0.5. Since the weights sum to one
// half, users multiply by XL2 * YL3, twice the area, and not by the area. The rule is exact up to
// cubic polynomials.
constexpr SurfacePoint kSurfaceRule[7] = {{1.0 / 3, 1.0 / 3, 0.225},    {0.5, 0.0, kFifteenth},
                                          {0.5, 0.5, kFifteenth},       {0.0, 0.5, kFifteenth},
                                          {0.0, 0.0, 0.025},            {1.0, 0.0, 0.025},
                                          {0.0, 1.0, 0.025}};

}  // namespace

// Membrane and bending stresses are found separately at the four points and combined only when
// both kernels have succeeded, so SIGMA stays zero on an error.
void FTRS32(Real* SIGMA, const Real* DELTA, Int& IPO, const Real* EPSOI, const Real* SIGOI, Real TH,
            const Real* E, Real XL2, Real XL3, Real YL3, Int IELVRS, Int ID, Int IWR, Int IPSW,
            Int& IERR) {
  if (IPSW >= 1) traceLine(IWR, "ENTERING SUBROUTINE FTRS32");
  if (IPSW >= 2) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ID   = ", ID);
    traceReals(IWR, "TH   = ", {&TH, 1});
    traceReals(IWR, "XL2  = ", {&XL2, 1});
    traceReals(IWR, "XL3  = ", {&XL3, 1});
    traceReals(IWR, "YL3  = ", {&YL3, 1});
    traceInt(IWR, "IPO  = ", IPO);
    traceInt(IWR, "IWR  = ", IWR);
    traceReals(IWR, "EPSOI = ", {EPSOI, 18});
    traceReals(IWR, "SIGOI = ", {SIGOI, 18});
    traceReals(IWR, "DELTA = ", {DELTA, 18});
    traceReals(IWR, "  E  = ", {E, 9});
  }
  auto leave = [&] {
    if (IPSW >= 1) traceLine(IWR, "LEAVING SUBROUTINE FTRS32");
    if (IPSW >= 3) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceInt(IWR, "  ID = ", ID);
      traceReals(IWR, "SIGMA = ", {SIGMA, 24});
      traceInt(IWR, "IERR  = ", IERR);
    }
  };
  std::fill(SIGMA, SIGMA + 24, 0.0);
  Real DT[9], Me[9] = {}, De[12] = {}, Ms[9] = {}, Ds[12] = {}, Sm[12] = {}, Sb[12] = {};
  const Real cube = TH * TH * TH * numcon.sixth() * numcon.half();
  for (int k = 0; k < 9; ++k) DT[k] = E[k] * cube;
  IERR = 0;
  // IPO is a reference, so the reset to 0 also changes the caller's variable. The calculation goes
  // on without initial values, and a later kernel failure replaces the warning with -1.
  if (IPO < 0 || IPO > 3) {
    IERR = 1;
    traceLine(IWR, " **  WARNING FROM FTRS32 **");
    traceInt(IWR, " ERROR FLAG = ", IERR);
    traceInt(IWR, "ELEMENT ID = ", ID);
    IPO = 0;
  }
  // Parts that are not requested keep their zero initialisation, and the kernels receive zeros for
  // them.
  if (IPO == 1 || IPO == 2) splitSurfaces(EPSOI, Me, De);
  if (IPO == 2 || IPO == 3) splitSurfaces(SIGOI, Ms, Ds);
  const Real X[3] = {0.0, XL2, XL3}, Y[3] = {0.0, 0.0, YL3};
  Int flag = 0;
  if (IELVRS == 0) {
    Real v[6], s[3];
    for (int k = 0; k < 6; ++k) v[k] = DELTA[kCstaPlaces[k] - 1];
    CSTA32(s, v, IPO, Me, Ms, E, X, Y, ID, IWR, IPSW, flag);
    // The constant-strain membrane yields one stress state, which is repeated at the three nodes
    // and the centroid to match the layout DFTA32 fills.
    for (int p = 0; p < 4; ++p)
      for (int r = 0; r < 3; ++r) Sm[r + 3 * p] = s[r];
  } else {
    Real v[9];
    for (int k = 0; k < 9; ++k) v[k] = DELTA[kDftaPlaces[k] - 1];
    DFTA32(Sm, v, IPO, Me, Ms, E, X, Y, IELVRS, ID, IWR, IPSW, flag);
  }
  // The bending kernel is skipped once the membrane has failed, so that its flag cannot hide the
  // failure.
  if (flag >= 0) {
    Real b[9];
    for (int k = 0; k < 9; ++k) b[k] = DELTA[kBendingPlaces[k] - 1];
    TRSS30(Sb, b, IPO, De, Ds, TH, DT, XL2, XL3, YL3, ID, IWR, IPSW, flag);
  }
  if (flag < 0) {
    IERR = -1;
    traceLine(IWR, " ** ERROR FROM FTRS32 **");
    traceInt(IWR, " ERROR FLAG = ", IERR);
    traceInt(IWR, "ELEMENT ID = ", ID);
    return leave();
  }
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 3; ++r) {
      // Bending enters surface 1 with plus and surface 2 with minus, the same sign convention as
      // in splitSurfaces. Membrane 10 and bending 4 give 14 and 6.
      SIGMA[6 * p + r] = Sm[r + 3 * p] + Sb[r + 3 * p];
      SIGMA[6 * p + 3 + r] = Sm[r + 3 * p] - Sb[r + 3 * p];
    }
  leave();
}

// In-plane loads are collected in the membrane array and scattered at the end. Normal loads take
// one of two routes: line and constant loads are integrated into g and carried over by T, while
// pressures and tractions go directly into F.
void FTRS33(Real* F, Real XL2, Real XL3, Real YL3, Real TH, const Real* P, Int ISIDE, Int IOP,
            Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 7) traceLine(IWR, "ENTERING SUBROUTINE FTRS33");
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ID    = ", ID);
    traceReals(IWR, "TH    = ", {&TH, 1});
    traceReals(IWR, "XL2   = ", {&XL2, 1});
    traceReals(IWR, "XL3   = ", {&XL3, 1});
    traceReals(IWR, "YL3   = ", {&YL3, 1});
    traceInt(IWR, "IOP   = ", IOP);
    for (int k = 0; k < 9; ++k) traceReals(IWR, "P(" + std::to_string(k + 1) + ")  = ", {P + k, 1});
    traceInt(IWR, "ISIDE = ", ISIDE);
  }
  auto leave = [&] {
    if (IPSW >= 7) traceLine(IWR, "LEAVING SUBROUTINE FTRS33");
    if (IPSW >= 9) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceInt(IWR, "   ID =", ID);
      traceReals(IWR, " F(I) =", {F, 18});
      traceInt(IWR, " IERR =", IERR);
    }
  };
  // Clearing F again matters because the surface loop and the scatter write into it piecemeal.
  auto fail = [&](Int flag) {
    IERR = flag;
    std::fill(F, F + 18, 0.0);
    traceLine(IWR, " ****  E R R O R FROM FTRS33 ****");
    traceInt(IWR, " EL.ID = ", ID);
    traceInt(IWR, "ERROR FLAG = ", IERR);
    leave();
  };
  IERR = 0;
  std::fill(F, F + 18, 0.0);
  const Real tolz = DMCH00(4);
  const Real X[3] = {0.0, XL2, XL3}, Y[3] = {0.0, 0.0, YL3};
  Real HC[27], HH[27], T[81], g[9] = {}, anp[9], membrane[9] = {};
  Int flag = 0;
  TRPH30(XL2, XL3, YL3, HC, HH, IPSW, IWR, flag);
  if (flag < 0) return fail(-1);
  deflectionMap(HC, HH, T);
  bool inPlane = false;
  // The membrane's load into MEMBRANE: CSTA (6 values) or DFTA (9).
  auto membraneLoad = [&](Real px, Real py, Int i, Int j, Int kind) -> Int {
    Int e = 0;
    if (IELVRS == 0) {
      CSTA33(membrane, X, Y, px, py, i, j, kind, ID, IWR, IPSW);
    } else {
      const Real PX[3] = {px, px, px}, PY[3] = {py, py, py};
      DFTA33(membrane, X, Y, PX, PY, TH, i, j, IOP == 1 ? 1 : 0, IELVRS, ID, IWR, IPSW, e);
    }
    // Tells the end of the routine to scatter the membrane array, and the line load that an
    // in-plane part exists.
    inPlane = true;
    return e;
  };
  if (IOP == 1) {
    if (ISIDE < 1 || ISIDE > 3) return fail(-2);
    // Side ISIDE lies opposite node ISIDE: side 1 joins nodes 2 and 3.
    const Int pairs[3][2] = {{2, 3}, {1, 3}, {1, 2}};
    const Int I = pairs[ISIDE - 1][0], J = pairs[ISIDE - 1][1];
    if (std::fabs(P[0]) >= tolz || std::fabs(P[1]) >= tolz)
      if (membraneLoad(P[0], P[1], I, J, -1) < 0) return fail(-1);
    // Without an in-plane part the loop runs even for zero normal intensities, so a side of no
    // length is still reported.
    if (!inPlane || std::fabs(P[2]) + std::fabs(P[3]) >= 2.0 * tolz) {
      const Real Ls = ISIDE == 1 ? std::hypot(XL3 - XL2, YL3) : ISIDE == 2 ? std::hypot(XL3, YL3) : XL2;
      // Weddle's rule on six equal intervals. The weights sum to 20, and 20 * 0.05 = 1, so a
      // constant intensity integrates to exactly q times Ls.
      const Real weights[7] = {1, 5, 1, 6, 1, 5, 1};
      for (int k = 0; k <= 6; ++k) {
        const Real t = k / 6.0;
        Real L1 = 0, L2 = 0, q = 0;
        // The coordinate of the opposite node stays zero and t runs from 0 at the side's second
        // node to 1 at its first.
        if (ISIDE == 1) L1 = 0, L2 = t;
        if (ISIDE == 2) L1 = t, L2 = 0;
        if (ISIDE == 3) L1 = t, L2 = 1 - t;
        const Real L3 = 1 - L1 - L2;
        // P(3) acts at the first node of the pair and P(4) at the second. On side 1 with 4 and 2,
        // k = 3 gives t = 0.5 and q = 3.
        if (ISIDE == 1) q = P[2] * L2 + P[3] * L3;
        if (ISIDE == 2) q = P[2] * L1 + P[3] * L3;
        if (ISIDE == 3) q = P[2] * L1 + P[3] * L2;
        TRPS30(L1, L2, anp, ID, IWR, IPSW, flag);
        if (flag < 0) return fail(-1);
        for (int a = 0; a < 9; ++a) g[a] += weights[k] * 0.05 * Ls * q * anp[a];
        // Ls is the same at every point, so one test is enough; the negated form also catches NaN.
        if (k == 0 && !(Ls >= tolz)) return fail(-2);
      }
    }
  } else if (IOP == 0) {
    if (std::fabs(P[0]) >= tolz || std::fabs(P[1]) >= tolz) {
      if (IELVRS == 0)
        membraneLoad(P[0], P[1], 1, 2, 1);
      else
        membraneLoad(P[0] / TH, P[1] / TH, 1, 2, 0);
    }
    if (std::fabs(P[2]) >= tolz)
      for (const auto& p : kSurfaceRule) {
        TRPS30(p.l1, p.l2, anp, ID, IWR, IPSW, flag);
        if (flag < 0) return fail(-1);
        // The factor TH turns P(3), a load per volume, into a load per area before the surface
        // integration.
        for (int a = 0; a < 9; ++a) g[a] += p.w * XL2 * YL3 * P[2] * TH * anp[a];
      }
  } else {
    // Pressure (IOP -1 and below -2) or traction (-2): closed form over the surface rule.
    const bool traction = IOP == -2;
    if (traction && (ISIDE < 1 || ISIDE > 3)) return fail(-2);
    Real fu[3] = {}, fv[3] = {};
    for (const auto& p : kSurfaceRule) {
      const Real L[3] = {p.l1, p.l2, 1 - p.l1 - p.l2};
      const Real s = p.w * XL2 * YL3;
      Real px = 0, py = 0, pz = 0;
      for (int k = 0; k < 3; ++k) {
        // Tractions come as three components per node, pressures as one value per node; both vary
        // linearly between the nodes.
        if (traction) {
          px += P[3 * k] * L[k], py += P[3 * k + 1] * L[k], pz += P[3 * k + 2] * L[k];
        } else {
          pz += P[k] * L[k];
        }
      }
      for (int i = 0; i < 3; ++i) {
        // The normal load is shared out by the linear area coordinates, not by the plate's
        // deflection functions. With XL2 = 2, YL3 = 3 and a uniform pressure of 1, each node gets
        // 1, a third of the area.
        F[6 * i + 2] += s * pz * L[i];
        fu[i] += s * px * L[i];
        fv[i] += s * py * L[i];
      }
    }
    if (traction) {
      // Height of the loaded surface as a fraction of TH: -1/2, 0 or 1/2. The in-plane forces
      // acting there give nodal moments about the middle surface: on top with TH = 0.2 the arm is
      // 0.1, so fu = 10 adds ry = 1. The middle surface gives none.
      const Real zeta = (ISIDE - 2) * numcon.half();
      for (int i = 0; i < 3; ++i) {
        F[6 * i + 3] = -fv[i] * zeta * TH;
        F[6 * i + 4] = fu[i] * zeta * TH;
      }
      if (IELVRS == 0) {
        // For CSTA the integrated nodal forces already are the membrane load; DFTA33 instead forms
        // its own from the nodal tractions.
        for (int i = 0; i < 3; ++i) membrane[2 * i] = fu[i], membrane[2 * i + 1] = fv[i];
        inPlane = true;
      } else {
        const Real PX[3] = {P[0], P[3], P[6]}, PY[3] = {P[1], P[4], P[7]};
        Int e = 0;
        DFTA33(membrane, X, Y, PX, PY, TH, 1, 2, -2, IELVRS, ID, IWR, IPSW, e);
        inPlane = true;
      }
    }
  }
  if (inPlane) {
    if (IELVRS == 0)
      for (int k = 0; k < 6; ++k) F[kCstaPlaces[k] - 1] = membrane[k];
    else
      for (int k = 0; k < 9; ++k) F[kDftaPlaces[k] - 1] = membrane[k];
  }
  // Negative IOP has already stored its w loads in F and left g zero, so running this step there
  // would wipe them out. For the line and constant loads rx and ry stay zero.
  if (IOP >= 0) {
    // fb = T^T g; only the translations are used.
    for (int n = 0; n < 3; ++n) {
      Real s = 0;
      for (int a = 0; a < 9; ++a) s += T[a + 9 * (3 * n)] * g[a];
      F[6 * n + 2] = s;
    }
  }
  leave();
}

// Membrane and bending loads fill separate places of F. When the plate kernel fails, F keeps the
// membrane load already stored.
void FTRS34(Real* F, const Real* E, Real XL2, Real XL3, Real YL3, const Real* E0, Real TH, Int IELVRS,
            Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 7) traceLine(IWR, "ENTERING SUBROUTINE FTRS34");
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ELEMENT ID =", ID);
    const Real xs[2] = {XL2, XL3};
    traceReals(IWR, "XL2, XL3   =", xs);
    traceReals(IWR, "     YL3   =", {&YL3, 1});
    traceReals(IWR, "      TH   =", {&TH, 1});
    traceInt(IWR, "     IWR   =", IWR);
    traceInt(IWR, "    IPSW   =", IPSW);
    PRMT30(E, 3, 3, "E", IWR);
    PRMT30(E0, 18, 1, "E0", IWR);
  }
  auto leave = [&] {
    if (IPSW >= 9) {
      traceLine(IWR, "LEAVING SUBROUTINE FTRS34");
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceInt(IWR, "ELEMENT ID = ", ID);
      PRMT30(F, 18, 1, "F", IWR);
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, "****     ERROR RETURN FROM FTRS34    ****");
    traceInt(IWR, "ERROR FLAG = ", IERR);
    traceInt(IWR, "ELEMENT ID = ", ID);
    leave();
  };
  const Real tolz = DMCH00(4);
  IERR = 0;
  std::fill(F, F + 18, 0.0);
  // Absolute value, so orientation does not matter here; a zero or NaN area stops before any
  // kernel is called.
  if (!(numcon.half() * std::fabs(XL2 * YL3) > 0.0)) return fail(-2);
  Real M[9], D[12];
  splitSurfaces(E0, M, D);
  Real mean[3];
  for (int c = 0; c < 3; ++c) mean[c] = (M[c] + M[c + 3] + M[c + 6]) * numcon.third();
  const Real X[3] = {0.0, XL2, XL3}, Y[3] = {0.0, 0.0, YL3};
  if (std::fabs(mean[0]) > tolz || std::fabs(mean[1]) > tolz || std::fabs(mean[2]) > tolz) {
    if (IELVRS == 0) {
      Real f[6];
      // CSTA34 gets the single element mean, DFTA34 the means of each node.
      CSTA34(f, E, X, Y, mean, TH);
      for (int k = 0; k < 6; ++k) F[kCstaPlaces[k] - 1] = f[k];
    } else {
      Real f[9];
      DFTA34(f, E, X, Y, M, TH, IELVRS, ID, IWR, IPSW);
      for (int k = 0; k < 9; ++k) F[kDftaPlaces[k] - 1] = f[k];
    }
  }
  bool bending = false;
  // The surfaces are compared directly; equal strains on both mean no curvature, and the plate
  // stiffness need not be formed.
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) bending = bending || std::fabs(E0[6 * k + c] - E0[6 * k + 3 + c]) > tolz;
  if (bending) {
    for (int k = 0; k < 3; ++k)
      if (std::fabs(D[2 + 3 * k]) > tolz) {
        IERR = 1;
        traceLine(IWR, "****           WARNING FROM FTRS34           ****");
        traceLine(IWR, "ILLEGAL CURVATURE OF TWIST DETECTED AND NEGLECTED");
        traceInt(IWR, "ERROR FLAG = ", IERR);
        traceInt(IWR, "ELEMENT ID = ", ID);
      }
    Real DT[9], EKB[81];
    for (int k = 0; k < 9; ++k) DT[k] = E[k] * TH * TH * TH / 12.0;
    Int flag = 0;
    TRPL31(XL2, XL3, YL3, DT, EKB, IPSW, IWR, flag);
    if (flag < 0) return fail(-1);
    auto d = [&](int c, int k) { return D[(c - 1) + 3 * (k - 1)]; };
    // Curvature is 2 D / TH, so its mean over two nodes times a length is (D + D) * length / TH.
    // Twist being left out, rx does not change along side 1-2, where y is constant.
    const Real rx1 = -d(2, 1) * YL3 / TH, rx2 = rx1;
    const Real ry1 = d(1, 1) * XL2 / TH, ry2 = -d(1, 2) * XL2 / TH;
    const Real rx3 = rx1 + (d(2, 2) + d(2, 3)) * YL3 / TH;
    const Real ry3 = ry2 - (d(1, 2) + d(1, 3)) * (XL3 - XL2) / TH;
    // Deflections follow from the trapezoidal rule with slopes dw/dx = -ry and dw/dy = rx,
    // starting from w = 0 at node 1. With D = 0.001 in x at all nodes, TH = 0.1, XL2 = 2 and XL3 =
    // 1: ry1 = 0.02, ry2 = -0.02, w2 = 0, ry3 = 0 and w3 = -0.01, the sag of a curvature of 0.02
    // at mid-span.
    const Real w2 = -(ry1 + ry2) * XL2 / 2;
    const Real w3 = w2 + (rx2 + rx3) * YL3 / 2 - (ry2 + ry3) * (XL3 - XL2) / 2;
    // Ordered w, rx, ry per node to match EKB and kBendingPlaces.
    const Real u0[9] = {0.0, rx1, ry1, w2, rx2, ry2, w3, rx3, ry3};
    for (int i = 0; i < 9; ++i) {
      Real s = 0;
      for (int j = 0; j < 9; ++j) s += EKB[i + 9 * j] * u0[j];
      F[kBendingPlaces[i] - 1] = s;
    }
  }
  leave();
}

}  // namespace pelmox
