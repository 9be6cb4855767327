// Stiffness of the contact element: see the header.
#include "elements/zorvu/contact_element_stiffness.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {
namespace {

constexpr int kFace = 8, kOrder = 48, kHalf = 24;
// The serendipity functions are formed in their own order (corners 1, 3, 5, 7 from (-1, -1)
// counter-clockwise, the midsides between them). A face of the element starts one node earlier:
// its node 1 is the middle of the side eta = -1, node 2 the corner (1, -1), and so on round to
// the corner (-1, -1) as node 8, so element node k takes the function of node k + 1.
constexpr Real kXi[kFace] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr Real kEta[kFace] = {-1, -1, -1, 0, 1, 1, 1, 0};
constexpr int canonical(int k) { return (k + 1) % kFace; }

using Vec = std::array<Real, 3>;
Real norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec cross(const Vec& a, const Vec& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

void pointLine(Int IWR, const char* what, Real g, Int NEL, Int p) {
  zorvu::traceLine(IWR, std::string(what) + realField("(1PE12.5)", g) + " Element" + intField(NEL, 5) + " Point" +
                            intField(p, 2));
}

}  // namespace

void JAS830(Int NEL, const Real* XG, const Real* YG, const Real* ZG, const Real* DNXI, const Real* DNET, Real* XJ,
            Int IWR, Int IPSW) {
  const Real* x[3] = {XG, YG, ZG};
  for (int c = 0; c < 3; ++c) {
    Real a = 0.0, b = 0.0;
    for (int k = 0; k < kFace; ++k) a += DNXI[k] * x[c][k], b += DNET[k] * x[c][k];
    XJ[0 + 2 * c] = a;
    XJ[1 + 2 * c] = b;
  }
  if (IPSW > 2) {
    zorvu::traceLine(IWR, " JAS830 FOR ELEMENT" + intField(NEL, 8));
    zorvu::traceReals(IWR, "     XJ =", std::span<const Real>(XJ, 6));
  }
}

void CTCQ31(Real* EK, Int NEL, Int NGP, Int ISTICK, Real ST1, Real ST2, Real* TH, const Real* XG, const Real* YG,
            const Real* ZG, Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW > 1) {
    zorvu::traceLine(IWR, " ENTERING CTCQ31 FOR ELEMENT " + intField(NEL, 8));
    zorvu::traceLine(IWR, "   ISTICK = " + intField(ISTICK, 5));
    zorvu::traceReals(IWR, "     XG =", std::span<const Real>(XG, 16));
    zorvu::traceReals(IWR, "     YG =", std::span<const Real>(YG, 16));
    zorvu::traceReals(IWR, "     ZG =", std::span<const Real>(ZG, 16));
    zorvu::traceReals(IWR, "     TH =", std::span<const Real>(TH, 16));
    zorvu::traceLine(IWR, "     ST1 =" + realField("(1PE13.5)", ST1) + " ST2 =" + realField("(1PE13.5)", ST2));
  }
  // The rule exists for 2, 3 and 4 points; any other count would integrate with no rule.
  if (NGP < 2 || NGP > 4) {
    IERR = -1;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM CTCQ31");
    zorvu::traceLine(IWR, "     NUMBER OF INTEGRATION POINTS" + intField(NGP, 5) + " IS NOT 2, 3 OR 4. ELEMENT" +
                              intField(NEL, 8));
    return;
  }
  // The contact surface: each facing pair divided in the ratio of the two thicknesses.
  Real px[kFace], py[kFace], pz[kFace];
  std::array<Vec, kFace> D{};
  for (int k = 0; k < kFace; ++k) {
    const Real t = TH[k] + TH[k + 8];
    const Real a = t > 0 ? TH[k + 8] / t : 0.5, b = t > 0 ? TH[k] / t : 0.5;
    px[k] = a * XG[k] + b * XG[k + 8];
    py[k] = a * YG[k] + b * YG[k + 8];
    pz[k] = a * ZG[k] + b * ZG[k + 8];
    D[std::size_t(k)] = {XG[k + 8] - XG[k], YG[k + 8] - YG[k], ZG[k + 8] - ZG[k]};
    TH[k] = 0.5 * t;
  }
  // Spring stiffness per area from the chords between the first three nodes of the surface.
  const Vec s1 = {px[1] - px[0], py[1] - py[0], pz[1] - pz[0]}, s2 = {px[2] - px[1], py[2] - py[1], pz[2] - pz[1]};
  const Real kappa = ST1 * ST2 * (norm(s1) + norm(s2)) / 2.0;
  std::array<Real, kHalf * kHalf> K{};
  std::array<Real, 4> gx{}, gw{};
  GAUS30(gx, gw, NGP);
  Int p = 0;
  for (Int i = 0; i < NGP; ++i)
    for (Int j = 0; j < NGP; ++j) {
      ++p;
      Real Nc[kFace], dxic[kFace], detac[kFace], N[kFace], dxi[kFace], deta[kFace];
      SH8Q30(dxic, detac, Nc, gx[std::size_t(i)], gx[std::size_t(j)], kXi, kEta);
      for (int k = 0; k < kFace; ++k) N[k] = Nc[canonical(k)], dxi[k] = dxic[canonical(k)], deta[k] = detac[canonical(k)];
      Vec d{};
      Real t = 0.0;
      for (int k = 0; k < kFace; ++k) {
        for (int c = 0; c < 3; ++c) d[std::size_t(c)] += N[k] * D[std::size_t(k)][std::size_t(c)];
        t += N[k] * TH[k];
      }
      Real XJ[6];
      JAS830(NEL, px, py, pz, dxi, deta, XJ, IWR, IPSW);
      const Vec a1 = {XJ[0], XJ[2], XJ[4]}, a2 = {XJ[1], XJ[3], XJ[5]};
      Vec n = cross(a1, a2);
      const Real dA = norm(n);
      if (!(dA > 0.0)) continue;  // a point where the surface folds holds no spring
      for (Real& v : n) v /= dA;
      const Real l1 = norm(a1);
      const Vec t1 = {a1[0] / l1, a1[1] / l1, a1[2] / l1}, t2 = cross(n, t1);
      const Real g = d[0] * n[0] + d[1] * n[1] + d[2] * n[2] - t;
      if (g > 0) pointLine(IWR, "    Initial Gap     ", g, NEL, p);
      if (g < 0) pointLine(IWR, "    Initial Contact ", g, NEL, p);
      if (g > 0) continue;
      const Real f = kappa * dA * gw[std::size_t(i)] * gw[std::size_t(j)];
      Real S[3][3];
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
          S[a][b] = n[std::size_t(a)] * n[std::size_t(b)];
          if (ISTICK == 2)
            S[a][b] += t1[std::size_t(a)] * t1[std::size_t(b)] + t2[std::size_t(a)] * t2[std::size_t(b)];
        }
      for (int k = 0; k < kFace; ++k)
        for (int l = 0; l < kFace; ++l) {
          const Real nn = N[k] * N[l] * f;
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) K[std::size_t((3 * k + a) + kHalf * (3 * l + b))] += nn * S[a][b];
        }
    }
  // EK = [K, -K; -K, K].
  for (int c = 0; c < kOrder; ++c)
    for (int r = 0; r < kOrder; ++r) {
      const Real v = K[std::size_t((r % kHalf) + kHalf * (c % kHalf))];
      EK[r + kOrder * c] = (r < kHalf) == (c < kHalf) ? v : -v;
    }
  if (IPSW > 1) {
    zorvu::traceLine(IWR, " LEAVING CTCQ31 FOR ELEMENT " + intField(NEL, 8));
    zorvu::traceReals(IWR, "     EK =", std::span<const Real>(EK, kOrder * kOrder));
  }
}

}  // namespace pelmox
