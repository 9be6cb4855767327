// SECB33 and EDGI30 (see the header). The Gauss tables are filled from NUMCON on every call:
// abscissae from the negative end, 1 point 0 (word 2) with weight 2 (word 4); 2 points +-word
// 47 with weight word 48 (SECB33) or word 3 (EDGI30); 3 points -word 49, word 50, +word 49 with
// words 51, 52, 51; 4 points -word 53, -word 54, +word 54, +word 53 with words 55, 56, 56, 55.
#include "elements/zorvu/line_integration.hpp"

#include <array>
#include <cmath>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

// Integrates along lines of an element with Gauss rules of one to four points whose numbers come
// from numcon. Both integrators get the rule, evaluate shape functions and their derivatives at
// each point, build the tangent vector from them, and add products weighted by the tangent's
// length. A bad argument ends the call with IERR -1 and trace lines. SECB33 clears its output
// before that check, EDGI30 after it and just one column.
void errorLines(Int unit, std::string_view name, Int IERR, const std::string& what) {
  zorvu::traceLine(unit, "");
  zorvu::traceLine(unit, " *** ERROR RETURN FROM " + std::string(name));
  zorvu::traceLine(unit, "     ERROR FLAG =" + zorvu::formatLine("(I5)", {{FmtItem(IERR)}}));
  zorvu::traceLine(unit, what);
}

std::string threeNodes(const Int* NODES, const char* fmt) {
  const FmtItem items[] = {FmtItem(NODES[0]), FmtItem(NODES[1]), FmtItem(NODES[2])};
  return zorvu::formatLine(fmt, items);
}

}  // namespace

namespace zorvu {

// Entries past the N-th stay zero, because shorter brace lists zero-fill the arrays. Callers loop
// to their own point count, so they refuse counts outside 1 to 4 first; a larger one would index
// past the four entries.
GaussRule gaussRule(Int N, Int twoPointWeight) {
  const NUMCON& c = numcon;
  GaussRule r;
  switch (N) {
    case 1: r.xi = {c.word(2)}; r.w = {c.word(4)}; break;
    case 2:
      r.xi = {-c.word(47), c.word(47)};
      r.w = {c.word(twoPointWeight), c.word(twoPointWeight)};
      break;
    case 3:
      r.xi = {-c.word(49), c.word(50), c.word(49)};
      r.w = {c.word(51), c.word(52), c.word(51)};
      break;
    default:
      r.xi = {-c.word(53), -c.word(54), c.word(54), c.word(53)};
      r.w = {c.word(55), c.word(56), c.word(56), c.word(55)};
      break;
  }
  return r;
}

void quadraticLineShapes(Real xi, Real* N, Real* dN) {
  N[0] = 0.5 * xi * (xi - 1.0), N[1] = 1.0 - xi * xi, N[2] = 0.5 * xi * (xi + 1.0);
  dN[0] = xi - 0.5, dN[1] = -2.0 * xi, dN[2] = xi + 0.5;
}

}  // namespace zorvu

void SECB33(Real* FE, const Real* S, const Real* XG, const Real* YG, const Real* ZG, Int NINT,
            const Int* NODES, Int IW, Int IPRINT, Int& IERR) {
  IERR = 0;
  for (int i = 0; i < 9; ++i) FE[i] = 0.0;
  if (NINT < 1 || NINT > 4) {
    IERR = -1;
    errorLines(IW, "SECB33", IERR,
               "     NUMBER OF GAUSS POINTS =" + zorvu::formatLine("(I5)", {{FmtItem(NINT)}}) +
                   " IS NOT 1 TO 4");
    return;
  }
  if (IPRINT > 1) {
    for (int i = 0; i < 3; ++i) zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, " ENTERING SECB33 FOR NODES  " + threeNodes(NODES, "(3I5)"));
    auto values = [&](const char* label, const Real* v) {
      for (int k = 0; k < 3; ++k) {
        const std::string text = std::string(label) + std::to_string(k + 1) + "  = ";
        const FmtItem items[] = {FmtItem(text), FmtItem(v[k])};
        zorvu::traceLine(IW, zorvu::formatLine("(A,1P,E12.5)", items));
      }
    };
    values("     XG", XG);
    values("     YG", YG);
    values("     ZG", ZG);
    values("     SX", S);
    values("     SY", S + 3);
    values("     SZ", S + 6);
  }
  // A quadratic load times quadratic shape functions is of degree four on a straight, evenly
  // spaced line, which three points integrate exactly; one point puts the entire load on the
  // middle node.
  const zorvu::GaussRule rule = zorvu::gaussRule(NINT, 48);
  for (Int i = 0; i < NINT; ++i) {
    const Real xi = rule.xi[static_cast<std::size_t>(i)];
    Real N[3], dN[3];
    zorvu::quadraticLineShapes(xi, N, dN);
    Real t[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      t[0] += XG[k] * dN[k];
      t[1] += YG[k] * dN[k];
      t[2] += ZG[k] * dN[k];
    }
    // The tangent's length converts d(xi) to arc length. For nodes at x = 0, 1, 2 it is 1 at any
    // xi, and a uniform intensity 3 gives nodal forces 1, 4, 1 with two or more points, together
    // 6.
    const Real J = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const Real wj = rule.w[static_cast<std::size_t>(i)] * J;
    for (int d = 0; d < 3; ++d) {
      const Real q = N[0] * S[3 * d] + N[1] * S[3 * d + 1] + N[2] * S[3 * d + 2];
      for (int j = 0; j < 3; ++j) FE[3 * j + d] += wj * N[j] * q;
    }
  }
  if (IPRINT >= 3) {
    PRMN30(FE, 1, 9, 1);
    for (int i = 0; i < 3; ++i) zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, " LEAVING SECB33 FOR NODES   " + threeNodes(NODES, "(3I6)"));
  }
}

void quadrilateral8Functions(Real* N, Real* DNXI, Real* DNET, const Real* XIN, const Real* ETAN,
                             Real XI, Real ETA) {
  for (int k = 0; k < 8; ++k) {
    const Real a = XIN[k], b = ETAN[k];
    // The node kind is read from exact zeros, so a mid-side coordinate must be exactly 0. At the
    // corner itself fx = fy = 2 and g = 1, giving 1; at its neighbouring mid-side g = 0.
    if (a != 0.0 && b != 0.0) {  // corner
      const Real fx = 1.0 + XI * a, fy = 1.0 + ETA * b, g = XI * a + ETA * b - 1.0;
      N[k] = 0.25 * fx * fy * g;
      DNXI[k] = 0.25 * a * fy * (g + fx);
      DNET[k] = 0.25 * b * fx * (g + fy);
    } else if (a == 0.0) {  // mid-side of an edge eta = b
      const Real fy = 1.0 + ETA * b;
      N[k] = 0.5 * (1.0 - XI * XI) * fy;
      DNXI[k] = -XI * fy;
      DNET[k] = 0.5 * (1.0 - XI * XI) * b;
    } else {  // mid-side of an edge xi = a
      const Real fx = 1.0 + XI * a;
      N[k] = 0.5 * fx * (1.0 - ETA * ETA);
      DNXI[k] = 0.5 * a * (1.0 - ETA * ETA);
      DNET[k] = -ETA * fx;
    }
  }
}

void EDGI30(Real* FE, const Real* X, const Real* Y, const Real* Z, const Real* ETAN,
            const Real* XIN, const Int* NODES, Int IOPT, Int K, Int NGETA, Int NGXI, Int& IERR) {
  IERR = 0;
  const bool alongXi = IOPT < 0;
  const Int n = alongXi ? NGXI : NGETA;
  const Int nodes = IOPT < 0 ? -IOPT : IOPT;
  bool bad = n < 1 || n > 4 || K < 1 || K > 6 || (nodes != 2 && nodes != 3);
  for (Int a = 0; a < nodes && !bad; ++a) bad = NODES[a] < 1 || NODES[a] > 8;
  if (bad) {
    IERR = -1;
    const FmtItem items[] = {FmtItem(IOPT), FmtItem(K), FmtItem(NGETA), FmtItem(NGXI)};
    errorLines(safe.IW(), "EDGI30", IERR,
               zorvu::formatLine("('     IOPT =',I5,'  K =',I5,'  NGETA =',I5,'  NGXI =',I5)", items));
    return;
  }
  // Each line owns 24 words, so K = 3 starts at FE + 48 and separate calls can fill the six
  // columns of one array.
  Real* M = FE + 24 * (K - 1);
  for (int i = 0; i < 24; ++i) M[i] = 0.0;
  const zorvu::GaussRule rule = zorvu::gaussRule(n, 3);
  for (Int i = 0; i < n; ++i) {
    const Real s = rule.xi[static_cast<std::size_t>(i)];
    // A negative IOPT goes with K 1 to 3 (eta 1, 0, -1) and a positive one with K 4 to 6 (xi 1, 0,
    // -1).
    const Real xi = alongXi ? s : static_cast<Real>(5 - K);
    const Real eta = alongXi ? static_cast<Real>(2 - K) : s;
    Real N[8], dxi[8], deta[8];
    quadrilateral8Functions(N, dxi, deta, XIN, ETAN, xi, eta);
    const Real* dN = alongXi ? dxi : deta;
    Real t[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 8; ++k) {
      t[0] += X[k] * dN[k];
      t[1] += Y[k] * dN[k];
      t[2] += Z[k] * dN[k];
    }
    const Real J = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) *
                   rule.w[static_cast<std::size_t>(i)];
    if (nodes == 2) {
      const Real* run = alongXi ? XIN : ETAN;
      // An end at natural coordinate -1 gets 0.5(1 - s), which is 1 at s = -1. The eight face
      // functions are all kept, since on a centre line nodes outside NODES have non-zero
      // functions; words 16 to 23 of the column stay zero.
      const Real L1 = 0.5 * (1.0 + s * run[NODES[0] - 1]);
      const Real L2 = 0.5 * (1.0 + s * run[NODES[1] - 1]);
      for (int k = 0; k < 8; ++k) {
        M[k] += N[k] * L1 * J;
        M[8 + k] += N[k] * L2 * J;
      }
    } else {
      // On an edge the face functions of its three nodes are the line's own quadratic functions.
      // The 3 x 3 product goes into the top rows of 8-row columns, the other rows staying zero.
      const Real L[3] = {N[NODES[0] - 1], N[NODES[1] - 1], N[NODES[2] - 1]};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) M[a + 8 * b] += L[a] * L[b] * J;
    }
  }
}

}  // namespace pelmox
