// Consistent load vectors of the quadratic isoparametric solids: the 20-node hexahedron IHEX,
// the 15-node prism IPRI and the 10-node tetrahedron ITET. The XX33 routines give body
// (inertia) loads from nodal accelerations, surface loads from nodal tractions or pressures on
// coded faces, and line loads along edges (and centre lines of quadrilateral faces) for NR load
// cases at once; the NTNxx face kernels integrate the products of the face functions (times
// the unit normal for pressures). The XX34 routines give the loads of initial strains
// (int B^T D' eps0 dV) for one load case, the XXL34 ones for NR cases from one operator; they
// read the callers' initial strains and never change them.
// Load vectors hold three forces per node in node order; intensities are stored nodewise.
// Initial strains are in the order (xx, yy, zz, xy, xz, yz), D in (xx, yy, zz, xy, yz, zx).
// Refusals give a negative IERR and the error lines on IW before any table is read.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// FE (60 x NR) of the hexahedron. IOPT 1 inertia -M·GI (INTXI, INTET, INTZE 3 or 4); 2
// tractions, 3 pressures (pushing into the element) on the faces coded in IGEO (six digits 0/1,
// face JS the digit of 10^(6-JS); orders 2..4); 4 line loads on line IGEO (1..12 edges, 13..24
// centre lines; INTXI points 1..4). IERR 0; -1 illegal option, order or line; -2 a face code
// with a digit other than 0/1; or the flag of IHEX35/NTN20.
void IHEX33(Real* FE, const Real* XG, const Real* YG, const Real* ZG, const Real* GI,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTXI, Int INTET, Int INTZE, Int IEL,
            Int IW, Int IPSW, Int& IERR);
// Page JS (1..6) of RNTN (8x8x6, IOPT 2) or RNTCN (3x8x8x6, IOPT 3) of the hexahedron's face
// with the rules XIP/WTXI, ETP/WTET, ZEP/WTZE (4 words each) and the face table IER (6x8).
// IERR 0; -1 JS outside 1..6; or JACI31's flag.
void NTN20(Real* RNTN, Real* RNTCN, const Real* XG, const Real* YG, const Real* ZG, Int IOPT,
           Int JS, Int INTXI, Int INTET, Int INTZE, const Real* XIP, const Real* ETP,
           const Real* ZEP, const Real* WTXI, const Real* WTET, const Real* WTZE, const Int* IER,
           Int IEL, Int IW, Int IPSW, Int& IERR);

// FE (45 x NR) of the prism. IOPT 1 inertia (INTZE 3 or 4, INTT 7); 2, 3 faces coded in IGEO
// (five digits; INTXI, INTZE 1..4 on the side faces, INTT 1, 3, 4, 7 on the triangles); 4 line
// IGEO (1..9 edges, 10..15 centre lines; INTXI 1..4). IERR 0; -1 illegal option, rule or line;
// -2 a face code digit other than 0/1; or the flag of IPRI35/NTN15.
void IPRI33(Real* FE, const Real* XG, const Real* YG, const Real* ZG, const Real* GI,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTZE, Int INTXI, Int INTT, Int IEL,
            Int IW, Int IPSW, Int& IERR);
// Page JS (1..5) of RNTN (8x8x5) or RNTCN (3x8x8x5) of the prism's face: in-plane Gauss rule
// XIP/WTXI, zeta rule ZEP/WTZE, triangle rule RL1P..RL3P/WK (7 words each), face table IER
// (5x8). IERR 0; -1 JS outside 1..5; or JACI31's flag.
void NTN15(Real* RNTN, Real* RNTCN, const Real* XG, const Real* YG, const Real* ZG, Int IOPT,
           Int JS, Int INTXI, Int INTZE, Int INTT, const Real* XIP, const Real* ZEP,
           const Real* RL1P, const Real* RL2P, const Real* RL3P, const Real* WTXI,
           const Real* WTZE, const Real* WK, const Int* IER, Int IEL, Int IW, Int IPSW,
           Int& IERR);

// FE (30 x NR) of the tetrahedron. IOPT 1 inertia (INTV 5); 2 tractions, 3 pressures acting
// along the outward normal, on the faces coded in IGEO (four digits; INTT 1, 3, 4, 7); 4 line
// loads on edge IGEO (1..6; INTT 2..4 points). IERR 0; -1 illegal input; -2 a face code digit
// other than 0/1; or the flag of ITET35/NTN10.
void ITET33(Real* FE, const Real* XG, const Real* YG, const Real* ZG, const Real* GI,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTV, Int INTT, Int IEL, Int IW,
            Int IPSW, Int& IERR);
// Page JS (1..4) of RNTN (6x6x4) or RNTCN (18x6x4) of the tetrahedron's face with the INTT
// triangle points L1, L2, L3, WK and the face table IER (4x6). IERR 0; -1 JS outside 1..4; or
// JACI31's flag.
void NTN10(Real* RNTN, Real* RNTCN, const Real* XG, const Real* YG, const Real* ZG, Int IOPT,
           Int JS, Int INTT, const Real* L1, const Real* L2, const Real* L3, const Real* WK,
           const Int* IER, Int IEL, Int IW, Int IPSW, Int& IERR);

// FEPS0 (60) of the initial strains EPS0I (6x20; its midside columns taken as their corner
// means, the caller's left as they are)
// with INTXI x INTET x INTZE (2..4) points. IERR 0; -1 an illegal order; or JACI31's flag.
void IHEX34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int INTXI, Int INTET, Int INTZE, Int IEL, Int IW, Int IPSW,
            Int& IERR);
// The same for NR load cases: FEPS0 (60 x NR), EPS0I (6x20xNR), one operator for all.
void IHXL34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int NR, Int INTXI, Int INTET, Int INTZE, Int IEL, Int IW, Int IPSW,
            Int& IERR);
// FEPS0 (45) of the prism's initial strains EPS0I (90) with the 7-point triangle by INTZE
// (2..4) points. IERR 0; -1 an illegal INTZE; or JACI31's flag.
void IPRI34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int INTZE, Int IEL, Int IW, Int IPSW, Int& IERR);
// The same for NR load cases: FEPSO (45 x NR), EPS0I (90 x NR).
void IPRL34(Real* FEPSO, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int NR, Int INTZE, Int IEL, Int IW, Int IPSW, Int& IERR);
// FEPS0 (30) of the tetrahedron's initial strains EPS0I (60) with the INT-point rule (1, 4,
// 5). IERR 0; -1 an illegal INT; or JACI31's flag.
void ITET34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int INT, Int IEL, Int IW, Int IPSW, Int& IERR);
// The same for NR load cases: FEPS0 (30 x NR), EPS0I (60 x NR).
void ITEL34(Real* FEPS0, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPS0I, Int NR, Int INT, Int IEL, Int IW, Int IPSW, Int& IERR);

}  // namespace pelmox
