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
// Ties the mean drilling rotation of a FTAS element to the rotation of its membrane: adds
// G·TH·A·g·g' to the 18 x 18 EK of FTRS31 (local frame, element freedom order), g·q =
// (dv/dx - du/dy)/2 of the linear u, v minus the mean of the three rz; G is CT(3,3). Rigid motions
// and every linear membrane field with rz at its rotation stay free of it; without it the three
// drilling rotations turning together carry only the membrane's 1e-12 penalty. False (EK
// unchanged) when the corners do not run anticlockwise.
bool tieTriangleDrillingToMembrane(Real* EK, const Real* X, const Real* Y, const Real* CT, Real TH);
// EM := consistent (LUMP <= 0) or diagonal (LUMP >= 1) mass of RHO TH A. IERR 0; -1 when a
// kernel fails (both membranes refuse clockwise corners); -2 when XL2 YL3 <= 0.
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

// SIGMA (24): (sx, sy, txy) on surface 1 then surface 2 at nodes 1, 2, 3 and the centroid from
// the local displacements DELTA (18); the two-surface initial strains EPSOI and stresses SIGOI
// (18 each) split into membrane means and bending halves. IPO 0 none, 1 strains, 2 both,
// 3 stresses; another IPO warns (IERR 1) and becomes 0. IERR -1 when a part fails (SIGMA zero).
void FTRS32(Real* SIGMA, const Real* DELTA, Int& IPO, const Real* EPSOI, const Real* SIGOI, Real TH,
            const Real* E, Real XL2, Real XL3, Real YL3, Int IELVRS, Int ID, Int IWR, Int IPSW,
            Int& IERR);
// F (18) := the load of a line load on side ISIDE (IOP 1), a pressure (IOP -1 and below), a
// surface traction on surface ISIDE (IOP -2; 1 bottom, 2 middle, 3 top) or constant loads
// (IOP 0), intensities P (9). IERR 0, -1 a kernel failed, -2 ISIDE not 1 to 3 or a side shorter
// than the machine precision (F zero after an error).
void FTRS33(Real* F, Real XL2, Real XL3, Real YL3, Real TH, const Real* P, Int ISIDE, Int IOP,
            Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);
// F (18) := the load of the two-surface initial strains E0 (18): the membrane's initial-strain
// load of their means and the bending stiffness times the free deformation of their curvature.
// IERR 0; 1 a twist part neglected (warning per node); -1 the bending kernel failed; -2 zero area.
void FTRS34(Real* F, const Real* E, Real XL2, Real XL3, Real YL3, const Real* E0, Real TH, Int IELVRS,
            Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
