// Geometry kernels of the quadratic isoparametric solids: the 20-node hexahedron IHEX, the
// 15-node prism IPRI and the 10-node tetrahedron ITET. For one point in natural coordinates
// they give the shape functions or their natural derivatives in closed form; JACI31 turns the
// derivatives and the node coordinates into the Jacobian, its inverse and |det J|. No state,
// no allocation; the shape-function kernels never fail and print nothing.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// SHP(20): the serendipity functions of the 20-node hexahedron at (XI, ET, ZE).
void SHHX30(Real* SHP, Real XI, Real ET, Real ZE);
// DNXI, DNET, DNZE (20 each): their derivatives with respect to XI, ET and ZE.
void DSHX30(Real* DNXI, Real* DNET, Real* DNZE, Real XI, Real ET, Real ZE);
// SHP(15): the functions of the 15-node prism at area coordinates RL1..RL3 and height ZE.
void SHPR30(Real* SHP, Real RL1, Real RL2, Real RL3, Real ZE);
// Derivatives of the 15 prism functions with respect to RL1, RL2 (RL3 dependent) and ZE.
void DSPR30(Real* DNXI, Real* DNET, Real* DNZE, Real RL1, Real RL2, Real RL3, Real ZE);
// SHP(10): the functions of the 10-node tetrahedron at volume coordinates RL1..RL4.
void SHTE30(Real* SHP, Real RL1, Real RL2, Real RL3, Real RL4);
// X, Y, Z: the point of volume coordinates RL1..RL4 of the 10-node tetrahedron with nodes XG,
// YG, ZG (10 each); traces on IW from IPSW 3.
void XYZ10(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
           Real RL2, Real RL3, Real RL4, Int IEL, Int IW, Int IPSW);
// Derivatives of the 10 tetrahedron functions with respect to RL1, RL2, RL3 (RL4 dependent).
void DSTE30(Real* DNXI, Real* DNET, Real* DNZE, Real RL1, Real RL2, Real RL3, Real RL4);
// Jacobian XJAC(i,j) = d(coordinate j)/d(natural i) of MEK nodes, its inverse XJACI and DETJ =
// |det|. On |det| <= 100 eps: IERR := -1, DETJ the signed value, XJACI untouched, the error
// lines on IW whatever IPSW. IERR is otherwise left as it came.
void JACI31(Real* XJAC, Real* XJACI, Real& DETJ, const Real* DNXI, const Real* DNET,
            const Real* DNZE, const Real* XG, const Real* YG, const Real* ZG, Int IEL, Int MEK,
            Int IW, Int IPSW, Int& IERR);

namespace zorvu {
// Natural coordinates (xi, eta, zeta) of node K (1..20) of the 20-node hexahedron.
std::array<Real, 3> hex20NodeCoordinates(Int K);
// The determinant of the 3 x 3 matrix J (column-major) by its first row's cofactors.
Real cofactorDeterminant(const Real* J);
// JI := the adjugate of J divided by DET (the inverse of J when DET is its determinant).
void adjugateInverse(const Real* J, Real DET, Real* JI);
}  // namespace zorvu

}  // namespace pelmox
