// The three-node flat shell FTRS (type 25, IELVRS 0: the constant-strain membrane and an
// artificial drilling stiffness) and FTAS (type 59, IELVRS not 0: the drilling membrane DFTA)
// in its local frame: node 1 at the origin, node 2 on the positive x axis, node 3 above it. Six
// freedoms per node (u, v, w, rx, ry, rz); the bending part is the triangular plate of
// triangle_plate_bending. Matrices 18 x 18, column-major, both triangles filled.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK := bending + membrane stiffness; with IELVRS 0 or a hundreds digit of 3 or more the rz
// block k, -k/2 (k = SINGK times the smallest rotational bending diagonal) is stored on freedoms
// 6, 12, 18. IERR 0; 1 for the membrane's shape warning; -1 when a kernel fails (report printed).
void FTRS31(const Real* X, const Real* Y, Real TH, const Real* CT, Real SINGK, Real* EK, Int IELVRS,
            Int ID, Int IPSW, Int IWR, Int& IERR);
// EM := consistent (LUMP <= 0) or diagonal (LUMP >= 1) mass of RHO TH A. IERR 0; -1 when a
// kernel fails (the CSTA membrane refuses clockwise corners); -2 when XL2 YL3 <= 0.
void FTRS35(Real* EM, Real XL2, Real XL3, Real YL3, Real TH, Int IELVRS, Int ID, Real RHO, Int LUMP,
            Int IWR, Int IPSW, Int& IERR);
// EKT += the geometric stiffness of the membrane forces SM (Nx, Ny, Nxy per unit length) on the
// three translations of each node. IERR 0; -1 when X(2) or Y(3) is not positive (EKT untouched).
void FTRS36(const Real* X, const Real* Y, const Real* SM, Real* EKT, Int IPSW, Int IWR, Int& IERR);
// EK (NT x NT) gets the membrane EKM (NM x NM, NM/NENOD freedoms a node: u, v and maybe rz) and
// the bending EKB (NB x NB, w, rx, ry a node) of NENOD six-freedom nodes; nothing else of EK is
// written. IERR 0; -1 for a count or order below 1; -2 when NT < NB + NM (EK untouched).
void SMER30(Int NENOD, Int NB, const Real* EKB, Int NM, const Real* EKM, Int NT, Real* EK, Int IWR,
            Int IPSW, Int& IERR);

}  // namespace pelmox
