// Stresses of the quadratic isoparametric tetrahedron ITET (ELTYP 31, 10 nodes) and prism IPRI
// (ELTYP 30, 15 nodes) at their stress points: D'(B V - eps0) + sig0 evaluated at each point
// itself, with the points' global coordinates. D is 6x6 in the order (xx, yy, zz, xy, yz, zx);
// stresses, initial strains and initial stresses in the order (xx, yy, zz, xy, xz, yz).
// Initial strains vary linearly along each edge: the kernels take the midside columns as the
// mean of their corners on a copy, the caller's columns stay as they are.
#pragma once
#include <array>
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Stresses SIG (6 x NSTRP) and coordinates XGP, YGP, ZGP of the tetrahedron at its NSTRP (1, 4
// or 5) stress points from the displacements V (30); IPO 0 none, 1 initial strains EPSOI (6x10),
// 2 both, 3 and above initial stresses SIGOI (6x10) only. IERR 0; -1 an illegal NSTRP (error
// lines on IW, nothing computed) or JACI31's flag (later points zero).
void ITET32(Real* SIG, Real* XGP, Real* YGP, Real* ZGP, const Real* V, Int IPO,
            const Real* EPSOI, const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG,
            const Real* D, Int NSTRP, Int IEL, Int IW, Int IPSW, Int& IERR);
// The same for the prism at NSTRP (1, 3, 4, 7) triangle points on NSTRPZ (1..3) Gauss levels,
// the triangle points fastest: SIG (6 x 21, all cleared), V (45), EPSOI and SIGOI (6x15). IERR 0;
// -1 an illegal NSTRP or NSTRPZ (coordinates not written) or JACI31's flag.
void IPRI32(Real* SIG, Real* XGP, Real* YGP, Real* ZGP, const Real* V, Int IPO,
            const Real* EPSOI, const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG,
            const Real* D, Int NSTRP, Int NSTRPZ, Int IEL, Int IW, Int IPSW, Int& IERR);
// X, Y, Z: the point (RL1, RL2, RL3, ZE) of the 15-node prism with nodes XG, YG, ZG (15 each);
// traces on IW from IPSW 3.
void XYZ15(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
           Real RL2, Real RL3, Real ZE, Int IEL, Int IW, Int IPSW);

// Volume coordinates of the NSTRP (1, 4 or 5) stress points of a 10-node tetrahedron, four a
// point, in point order; false for another NSTRP.
bool tetrahedronStressPoints(Int NSTRP, Real* L);
// Area coordinates of the NSTRP (1, 3, 4 or 7) stress points in the prism's triangle, three a
// point, in point order; false for another NSTRP.
bool prismTriangleStressPoints(Int NSTRP, Real* L);

namespace zorvu {
// The midside nodes of the quadratic solids with the two corners of their edge (1-based).
inline constexpr std::array<std::array<int, 3>, 12> kHexMidsides = {
    {{2, 1, 3}, {4, 3, 5}, {6, 5, 7}, {8, 7, 1}, {9, 1, 13}, {10, 3, 15}, {11, 5, 17},
     {12, 7, 19}, {14, 13, 15}, {16, 15, 17}, {18, 17, 19}, {20, 19, 13}}};
inline constexpr std::array<std::array<int, 3>, 9> kPrismMidsides = {
    {{2, 1, 3}, {4, 3, 5}, {6, 1, 5}, {7, 1, 10}, {8, 3, 12}, {9, 5, 14}, {11, 10, 12},
     {13, 12, 14}, {15, 14, 10}}};
inline constexpr std::array<std::array<int, 3>, 6> kTetMidsides = {
    {{2, 1, 3}, {4, 3, 5}, {6, 1, 5}, {7, 1, 10}, {8, 3, 10}, {9, 5, 10}}};

// OUT (6 x NODES) := EPSOI with each midside column of PAIRS (midside, corner, corner; 1-based)
// the mean of its two corner columns.
void edgeLinearStrains(const Real* EPSOI, Real* OUT, int nodes,
                       std::span<const std::array<int, 3>> pairs);
// SIG (6) at one point of an isoparametric solid of NODES nodes: natural derivatives DN (3 rows
// of kMaxSolidNodes), inverse Jacobian JACI, shape functions N; D' (order xx, yy, zz, xy, xz,
// yz), V (3 per node), IPO as ITET32, EPS0 already edge-linear, SIG0.
void isoparametricPointStress(Real* SIG, int nodes, const Real (*dn)[20], const Real* JACI,
                              const Real* N, const Real* DP, const Real* V, Int IPO,
                              const Real* EPS0, const Real* SIG0);
}  // namespace zorvu

}  // namespace pelmox
