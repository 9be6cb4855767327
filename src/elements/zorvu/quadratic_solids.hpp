// The quadratic isoparametric tetrahedron ITET (ELTYP 31, 10 nodes) and prism IPRI (ELTYP 30,
// 15 nodes): stiffness and mass in the packed node-block form of the 20-node hexahedron (blocks
// (i, j), j >= i, row of blocks by row of blocks, each 3x3 block whole, column by column). D
// is 6x6 in the order (xx, yy, zz, xy, yz, zx). Jacobians through JACI31, so a mirrored node
// numbering integrates like its mirror image.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Stiffness EK (495) of the tetrahedron with the 5-point rule (INT must be 5). IERR 0; -1 for
// another INT or a Jacobian failure (EK then the sums of the earlier points).
void ITET31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* D, Int IEL, Int INT,
            Int IW, Int IPSW, Int& IERR);
// Mass with the INT-point rule (1, 4, 5 or 11): LUMP 1 the diagonal EMD (30) by diagonal scaling,
// otherwise the consistent EM (495); EM is cleared before EMD, so both may be one array. IERR 0;
// -1 illegal INT or a Jacobian failure.
void ITET35(Real* EM, Real* EMD, const Real* X, const Real* Y, const Real* Z, Real RO, Int INT,
            Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR);
// Stiffness EK (1080) of the prism with INTT (3, 4, 7) triangle by INTZE (2, 3, 4) Gauss points.
// IERR 0, or -1 for an illegal rule or a Jacobian failure.
void IPRI31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* D, Int IEL,
            Int INTT, Int INTZE, Int IW, Int IPSW, Int& IERR);
// Mass with the 7-point triangle by INT (3, 4) Gauss points; LUMP as ITET35 (EMD 45, EM 1080).
void IPRI35(Real* EM, Real* EMD, const Real* X, const Real* Y, const Real* Z, Real RO, Int INT,
            Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR);

namespace zorvu {
constexpr int kMaxSolidNodes = 20;
// One integration point of a solid: natural derivatives and shape functions of every node (the
// first nodes of the element), its weight.
struct SolidPoint {
  Real dn[3][kMaxSolidNodes];
  Real N[kMaxSolidNodes];
  Real w;
};
// The points of the INT-point tetrahedron rule (1, 4, 5, 11); empty for any other count.
std::vector<SolidPoint> tetrahedronRule(Int INT);
// The INTT-point triangle rule (3, 4, 7) times the INTZE-point Gauss rule (2..4) in zeta, the
// triangle points outermost; empty for an illegal count.
std::vector<SolidPoint> prismRule(Int INTT, Int INTZE, Int IW);
}  // namespace zorvu

}  // namespace pelmox
