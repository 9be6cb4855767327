// Line integrals of the element library for element line loads, with the Gauss-Legendre rules
// of 1 to 4 points taken from NUMCON: SECB33 integrates a quadratically varying line load along
// a curved 3-node line into consistent nodal forces, EDGI30 integrates products of an 8-node
// quadrilateral face's shape functions with the functions of one of its six lines (four edges,
// two centre lines). A point count outside 1..4 is refused (the tables hold no more).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

namespace zorvu {
// A Gauss-Legendre rule: abscissae from the negative end, weights beside them.
struct GaussRule {
  std::array<Real, 4> xi{}, w{};
};
// The N-point rule (N in 1..4, the 4-point rule for any other N) from NUMCON; TWOPOINTWEIGHT is
// the NUMCON word of the 2-point weight (48 or 3, both 1.0).
GaussRule gaussRule(Int N, Int twoPointWeight);
// The quadratic shape functions N(1..3) of a 3-node line (node 1 at xi -1, node 2 at 0, node 3
// at +1) and their xi-derivatives dN(1..3) at XI.
void quadraticLineShapes(Real xi, Real* N, Real* dN);
}  // namespace zorvu

// FE (3 x 3, column-major: component x/y/z, line node 1..3) = the consistent nodal forces of the
// intensities S (SX(1..3), SY(1..3), SZ(1..3) at the line nodes) along the 3-node line XG, YG,
// ZG (node 2 the middle one) with the NINT-point rule; NODES label the trace lines. IERR 0, or
// -1 for NINT outside 1..4 (FE zero, the error lines on IW).
void SECB33(Real* FE, const Real* S, const Real* XG, const Real* YG, const Real* ZG, Int NINT,
            const Int* NODES, Int IW, Int IPRINT, Int& IERR);

// Column K (24 words, cleared first) of FE: the integrals along line K of the 8-node face X, Y,
// Z (natural coordinates ETAN, XIN of its nodes): |IOPT| 2 a 2-node line through face nodes
// NODES(1..2): M(k,1..2) = int N_k L_a; |IOPT| 3 an edge of nodes NODES(1..3): M(a,b) = int L_a
// L_b; M(8,3) column-major in the column. IOPT < 0: eta = 2 - K, xi runs (NGXI points); else xi
// = 5 - K, eta runs (NGETA points). IERR 0; -1 a point count outside 1..4, K outside 1..6 or
// |IOPT| not 2 or 3 (the column untouched, the error lines on IW).
void EDGI30(Real* FE, const Real* X, const Real* Y, const Real* Z, const Real* ETAN,
            const Real* XIN, const Int* NODES, Int IOPT, Int K, Int NGETA, Int NGXI, Int& IERR);

// Shape functions N(1..8) of the 8-node serendipity quadrilateral with nodes at natural
// coordinates (XIN, ETAN) (corners at +-1, mid-sides with one coordinate 0), and their
// derivatives DNXI, DNET with respect to xi and eta, at (XI, ETA).
void quadrilateral8Functions(Real* N, Real* DNXI, Real* DNET, const Real* XIN, const Real* ETAN,
                             Real XI, Real ETA);

}  // namespace pelmox
