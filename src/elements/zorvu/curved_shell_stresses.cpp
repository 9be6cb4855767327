// Curved-shell stresses at a point (see the header). Both shapes share one implementation; the
// strain-displacement matrix, the local axes and the error block are those of the stiffness.
#include "elements/zorvu/curved_shell_stresses.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "matrix/incore_lu.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxNodes = 8;

struct Point {
  bool triangle;
  Int nnod;
  const char* name;
  Real s1, s2, ze;
  bool linear;  // the triangle's linear thickness functions
  bool shapePassed = false;  // the nodes passed the shape check in an earlier call: not checked again
  bool formOnly = false;     // the point's data and axes formed, its stresses left to the caller
};

// The in-plane strain transformation inverted into AINV; false when singular.
bool invertTransformation(const Real* ATR, Real* AINV) {
  Real copy[9];
  for (int k = 0; k < 9; ++k) copy[k] = ATR[k];
  Int flag = 0;
  INVM12(copy, AINV, 3, 0.00001, flag);
  return flag >= 0;
}

void stresses(const Point& pt, Real* SIG, Real* TAX, const Real* V, Int IPO, const Real* EPSOI,
              const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
              Int ISTAX, Int IEL, Int ILAY, const Real* EL, const Real* ELI, Real ANISTR,
              Int ILOAD, Int ISTPT, Int ICALC, const Real* T, CurvedShellStressPoint& P,
              Int ICODIR, Int IWR, Int IPSW, Int& IERR) {
  const std::string_view name = pt.name;
  const Int nnod = pt.nnod, nd = 5 * nnod;
  const bool isotropic = ANISTR <= -1.0;
  IERR = 0;
  if (IPSW > 1) {
    writeUnitLine(IWR, " ENTERING " + std::string(name) + " FOR ELEMENT" + intField(IEL, 8) + ",LAYER NO." +
                           intField(ILAY, 4));
    writeUnitLine(IWR, " LOADCASE" + intField(ILOAD, 6) + " STRESSPOINT" + intField(ISTPT, 4) +
                           " WITH AREA COORDINATES :  " + (pt.triangle ? "L1=" : "XI=") +
                           realField("(1PE12.4)", pt.s1) + (pt.triangle ? " L2=" : " ET=") +
                           realField("(1PE12.4)", pt.s2) + " ZE=" + realField("(1PE12.4)", pt.ze));
  }
  auto finish = [&] {
    if (IERR != 0) {
      curvedShellErrorBlock(IWR, name, IERR, IEL, ILAY);
      writeUnitLine(IWR, " LEAVING " + std::string(name) + " FOR ELEMENT" + intField(IEL, 8) + ", LAYER NO." +
                             intField(ILAY, 4));
    } else if (IPSW > 1) {
      PRMN30(SIG, 1, 5, pt.triangle ? 1 : IEL);
      writeUnitLine(IWR, " LEAVING " + std::string(name) + " FOR ELEMENT" + intField(IEL, 8) + ", LAYER NO." +
                             intField(ILAY, 4));
    }
  };
  Real AINV[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const bool compute = ICALC < 1 || ILOAD < 2 || !P.filled;
  if (compute) {
    if (!pt.shapePassed && curvedShellBadShape(pt.triangle, XG, YG, ZG, IWR, IERR)) return finish();
    Real d1[kMaxNodes], d2[kMaxNodes];
    if (pt.triangle) {
      SH6T30(d1, d2, P.NL, pt.s1, pt.s2);
      if (pt.linear) SH6P30(pt.s1, pt.s2, P.NL);
    } else {
      SH8Q30(d1, d2, P.NL, pt.s1, pt.s2, kQuadNodeXi.data(), kQuadNodeEt.data());
    }
    Real J[9], G[9], detj = 0.0;
    Int e = 0;
    JACO30(J, G, detj, d1, d2, P.NL, XG, YG, ZG, TH, T, pt.ze, IEL, nnod, IWR, IPSW, e);
    if (e < 0) {
      IERR = e;
      return finish();
    }
    Real axes[9];
    curvedShellPointAxes(J, ICODIR, axes, IERR);
    if (ICALC < 0) {
      for (int k = 0; k < 9; ++k) TAX[k] = axes[k];
      return finish();
    }
    if (isotropic) {
      const Real E = EL[1], nu = EL[2], f = E / (1.0 - nu * nu);
      for (Real& d : P.D) d = 0.0;
      P.D[0] = P.D[6] = f;
      P.D[1] = P.D[5] = nu * f;
      P.D[12] = (1.0 - nu) * f * 0.5;
      P.D[18] = P.D[24] = P.D[12] / 1.2;
    } else {
      DINT30(P.D, P.DELTA, P.ATR, EL, ELI, axes, IWR, IPSW, e);
      if (e < 0) {
        IERR = e;
        return finish();
      }
      if (!invertTransformation(P.ATR, AINV)) {
        IERR = -6;
        return finish();
      }
    }
    Real B0[5 * 5 * kMaxNodes], B1[5 * 5 * kMaxNodes];
    curvedShellStrainMatrix(nnod, d1, d2, P.NL, G, axes, T, TH, B0, B1);
    for (Int q = 0; q < 5 * nd; ++q) P.A1[q] = B0[q] + pt.ze * B1[q];
    const Real dz = axes[6] * G[6] + axes[7] * G[7] + axes[8] * G[8];
    for (Int k = 0; k < nnod; ++k)
      for (int c = 0; c < 3; ++c) {
        P.WSH[3 * k + c] = P.NL[k] * dz * axes[c];
        P.WSH[3 * nnod + 3 * k + c] = P.NL[k] * dz * axes[3 + c];
      }
    for (int k = 0; k < 9; ++k) P.TAX[k] = axes[k], P.RTR[k] = (k % 4 == 0) ? 1.0 : 0.0;
    if (ISTAX < 1) {
      JACO30(J, G, detj, d1, d2, P.NL, XG, YG, ZG, TH, T, 0.0, IEL, nnod, IWR, IPSW, e);
      if (e < 0) {
        IERR = e;
        return finish();
      }
      curvedShellPointAxes(J, ICODIR, P.TAX, IERR);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          P.RTR[i + 3 * j] = axes[3 * i] * P.TAX[3 * j] + axes[3 * i + 1] * P.TAX[3 * j + 1] +
                             axes[3 * i + 2] * P.TAX[3 * j + 2];
    }
    P.filled = true;
  } else if (!isotropic && !invertTransformation(P.ATR, AINV)) {
    IERR = -6;
    return finish();
  }
  for (int k = 0; k < 9; ++k) TAX[k] = P.TAX[k];
  if (pt.formOnly) return finish();
  // The five strains are summed side by side, each over the freedoms in their order: five
  // independent chains of additions instead of one after the other.
  Real eps[5] = {0.0, 0.0, 0.0, 0.0, 0.0}, sig[5];
  for (Int f = 0; f < nd; ++f) {
    const Real* a = P.A1 + 5 * f;
    const Real v = V[f];
    eps[0] += a[0] * v, eps[1] += a[1] * v, eps[2] += a[2] * v, eps[3] += a[3] * v, eps[4] += a[4] * v;
  }
  for (int r = 0; r < 5; ++r) {
    sig[r] = 0.0;
    for (int s = 0; s < 5; ++s) sig[r] += P.D[r + 5 * s] * eps[s];
  }
  for (int r = 0; r < 5; ++r) SIG[r] = sig[r];
  if (ISTAX < 1) {
    const Real S[9] = {sig[0], sig[2], sig[3], sig[2], sig[1], sig[4], sig[3], sig[4], 0.0};
    Real C[9];
    Int f = 0;
    MCON11(P.RTR, S, C, 3, 3, f);
    if (f < 0) {
      IERR = -6;
      return finish();
    }
    SIG[0] = C[0], SIG[1] = C[4], SIG[2] = C[3], SIG[3] = C[6], SIG[4] = C[7];
  }
  if (IPO >= 1) {
    const Real c = std::cos(P.DELTA), s = std::sin(P.DELTA);
    // Nodal values of an initial state interpolated to the point.
    auto atPoint = [&](const Real* X, Real* out) {
      for (int i = 0; i < 5; ++i) {
        out[i] = 0.0;
        for (Int k = 0; k < nnod; ++k)
          out[i] += P.NL[k] * (X[i + 5 * k] + pt.ze * X[i + 5 * (nnod + k)]);
      }
    };
    // The transverse shear pair of the material axes turned back to the element's: the
    // inverse of DINT30's turn, as AINV is for the in-plane strains and ATR^T for the stresses.
    auto turnShear = [&](Real* x) {
      const Real a = c * x[3] - s * x[4], b = s * x[3] + c * x[4];
      x[3] = a, x[4] = b;
    };
    Real s0[5] = {}, e0[5] = {};
    if (IPO >= 2) {
      atPoint(SIGOI, s0);
      if (!isotropic) {
        const Real a[3] = {s0[0], s0[1], s0[2]};
        for (int i = 0; i < 3; ++i)
          s0[i] = P.ATR[3 * i] * a[0] + P.ATR[3 * i + 1] * a[1] + P.ATR[3 * i + 2] * a[2];
        turnShear(s0);
      }
    }
    if (IPO <= 2) {
      atPoint(EPSOI, e0);
      if (!isotropic) {
        const Real a[3] = {e0[0], e0[1], e0[2]};
        for (int i = 0; i < 3; ++i)
          e0[i] = AINV[i] * a[0] + AINV[i + 3] * a[1] + AINV[i + 6] * a[2];
        turnShear(e0);
      }
      for (int r = 0; r < 5; ++r)
        for (int q = 0; q < 5; ++q) s0[r] -= P.D[r + 5 * q] * e0[q];
    }
    for (int r = 0; r < 5; ++r) SIG[r] += s0[r];
  }
  finish();
}

}  // namespace

void SCTS32(Real* SIG, Real* TAX, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI,
            const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ISTAX, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ILOAD, Int ISTPT,
            Int ICALC, Real L1, Real L2, Real ZE, const Real* T, CurvedShellStressPoint& P,
            Int ICODIR, Int LIN, Int IWR, Int IPSW, Int& IERR) {
  const Point pt{true, 6, "SCTS32", L1, L2, ZE, LIN == 1};
  stresses(pt, SIG, TAX, V, IPO, EPSOI, SIGOI, XG, YG, ZG, TH, ISTAX, IEL, ILAY, EL, ELI, ANISTR,
           ILOAD, ISTPT, ICALC, T, P, ICODIR, IWR, IPSW, IERR);
}

void SCQS32(Real* SIG, Real* TAX, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI,
            const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ISTAX, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ILOAD, Int ISTPT,
            Int ICALC, Real XI, Real ET, Real ZE, const Real* T, CurvedShellStressPoint& P,
            Int ICODIR, Int IWR, Int IPSW, Int& IERR) {
  const Point pt{false, 8, "SCQS32", XI, ET, ZE, false};
  stresses(pt, SIG, TAX, V, IPO, EPSOI, SIGOI, XG, YG, ZG, TH, ISTAX, IEL, ILAY, EL, ELI, ANISTR,
           ILOAD, ISTPT, ICALC, T, P, ICODIR, IWR, IPSW, IERR);
}

namespace {

// The point of layer arguments A at (S1, S2, ZE), and the kernel at it with the rest of A: its flag.
Point pointOf(const CurvedShellLayerArgs& A, Real S1, Real S2, Real ZE) {
  return A.triangle ? Point{true, 6, "SCTS32", S1, S2, ZE, A.LIN == 1, A.shapePassed}
                    : Point{false, 8, "SCQS32", S1, S2, ZE, false, A.shapePassed};
}
Int stressesOf(const Point& pt, const CurvedShellLayerArgs& A, Real* SIG, Real* TAX, Int ISTPT, Int ICALC,
               CurvedShellStressPoint& P) {
  Int IERR = 0;
  stresses(pt, SIG, TAX, A.V, A.IPO, A.EPSOI, A.SIGOI, A.XG, A.YG, A.ZG, A.TH, A.ISTAX, A.IEL, A.ILAY, A.EL, A.ELI,
           A.ANISTR, A.ILOAD, ISTPT, ICALC, A.T, P, A.ICODIR, A.IWR, A.IPSW, IERR);
  return IERR;
}

}  // namespace

Int curvedShellStressAt(const CurvedShellLayerArgs& A, Real* SIG, Real* TAX, Int ISTPT, Int ICALC,
                        Real S1, Real S2, Real ZE, CurvedShellStressPoint& P) {
  return stressesOf(pointOf(A, S1, S2, ZE), A, SIG, TAX, ISTPT, ICALC, P);
}

bool curvedShellStressesTogether(const CurvedShellLayerArgs& A, Int COUNT, const Real* V,
                                 const CurvedShellStressPoint& P, Real* SIG) {
  if (COUNT < 1 || COUNT > kCurvedShellCasesTogether || !P.filled || A.IPSW > 1 || A.IPO >= 1 || A.ISTAX < 1)
    return false;
  // The later call of an anisotropic material inverts the transformation again, and fails where
  // that fails: so does this one, for all its cases.
  if (A.ANISTR > -1.0) {
    Real AINV[9];
    if (!invertTransformation(P.ATR, AINV)) return false;
  }
  // The four lanes in two pairs, each pair a vector register of the build's instruction set,
  // every sum in a register of its own.
  using Pair = Real __attribute__((vector_size(16)));
  static_assert(2 * sizeof(Pair) == kCurvedShellCasesTogether * sizeof(Real));
  // stresses' sums, lane by lane: each strain from zero over the freedoms in their order, then
  // each stress from zero over the strains in theirs.
  const Int nd = 5 * (A.triangle ? 6 : 8);
  Pair e0l{}, e0h{}, e1l{}, e1h{}, e2l{}, e2h{}, e3l{}, e3h{}, e4l{}, e4h{};
  for (Int f = 0; f < nd; ++f) {
    const Real* a = P.A1 + 5 * f;
    Pair vl, vh;
    std::memcpy(&vl, V + 4 * f, sizeof vl);
    std::memcpy(&vh, V + 4 * f + 2, sizeof vh);
    e0l += a[0] * vl, e0h += a[0] * vh, e1l += a[1] * vl, e1h += a[1] * vh, e2l += a[2] * vl, e2h += a[2] * vh;
    e3l += a[3] * vl, e3h += a[3] * vh, e4l += a[4] * vl, e4h += a[4] * vh;
  }
  for (int r = 0; r < 5; ++r) {
    const Real* d = P.D + r;
    Pair sl{}, sh{};
    sl += d[0] * e0l, sh += d[0] * e0h, sl += d[5] * e1l, sh += d[5] * e1h, sl += d[10] * e2l, sh += d[10] * e2h;
    sl += d[15] * e3l, sh += d[15] * e3h, sl += d[20] * e4l, sh += d[20] * e4h;
    const Real sig[4] = {sl[0], sl[1], sh[0], sh[1]};
    for (Int c = 0; c < COUNT; ++c) SIG[5 * c + r] = sig[c];
  }
  return true;
}

Int curvedShellPointFormed(const CurvedShellLayerArgs& A, Real* TAX, Int ISTPT, Real S1, Real S2, Real ZE,
                           CurvedShellStressPoint& P) {
  if (A.IPSW > 1 || A.ILOAD > 1) return -7;
  Point pt = pointOf(A, S1, S2, ZE);
  pt.formOnly = true;
  return stressesOf(pt, A, nullptr, TAX, ISTPT, 1, P);
}

}  // namespace pelmox
