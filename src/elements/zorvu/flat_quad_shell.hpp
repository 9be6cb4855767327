// The flat quadrilateral shell FQUS/FQAS in its local plane (node 1 at the origin, node 2 on the
// x axis, anticlockwise): the quadrilateral plate bending with or without shear superposed on the
// LQUA membrane (IELVRS 0) or the drilling membrane DFQA (IELVRS not 0), six freedoms per node
// (u, v, w, rx, ry, rz).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Ties the mean drilling rotation of a FQUS or FQAS element to the rotation of its membrane:
// adds G·TH·A·g·g' to the 24 x 24 EK of FQUS31 (local axes, element freedom order),
// g·q = (dv/dx - du/dy)/2 of the bilinear u, v at the centre minus the mean of the four rz.
// G is CT(3,3). Rigid motions stay free of strain energy; without the tie the drilling
// rotations of facets meeting at an angle are free to part the facets' bending slopes (FQUS),
// and the four drilling rotations of FQAS turn together against the membrane's 1e-12 penalty.
// False (EK unchanged) when the centre Jacobian is not positive.
bool tieDrillingToMembrane(Real* EK, const Real* X, const Real* Y, const Real* CT, Real TH);

// Holds the three drilling rotations of a FQUS element that the tie leaves free (their
// differences, orthogonal to the mean; FQUS's membrane has no drilling freedom and the
// artificial SINGK block alone gave them 1e-11 to 1e-15 of the largest eigenvalue): adds
// 1e-6 G·TH·A (I - 1 1'/4) to the rz terms of EK, the energy 1e-6 G·TH·A·sum (rz_i - mean rz)^2.
// A rigid motion or a constant strain state (one rotation at every node) stays free of it, and
// nothing else couples to it. False (EK unchanged) for an area (corners anticlockwise) not above 0.
bool holdRelativeDrilling(Real* EK, const Real* X, const Real* Y, const Real* CT, Real TH);

// EK (24 x 24): the stiffness from the plane elasticity CT per unit thickness; the rz freedoms
// get SINGK times the smallest bending rotation diagonal (k on the diagonal, -k/3 between them)
// for IELVRS 0 or a hundreds digit of 3 or more. A1 (8 x 4, LQUA) or ADQ (3 x 12, DFQA) as the
// membrane writes them. IERR 0, -1 after a failing kernel, -2 for an area below the smallest
// normalised number (error printed).
void FQUS31(Int ISHEAR, const Real* X, const Real* Y, Real TH, const Real* CT, Real SINGK, Real* EK,
            Int IELVRS, Int ID, Int IPSW, Int IWR, Int& IERR, Real* A1, Real* ADQ);
// EM (24 x 24): the consistent (LUMP <= 0) or diagonal (LUMP >= 1) mass of density RHO, the
// membrane's from A1 (LQUA, IELVRS 0) or ADQ (DFQA), the bending part from the deflection terms
// (4 x 4 Gauss points); the diagonal bending terms scaled so that w carries the element mass.
// IERR 0, -1 after a failing kernel, -2 for an area not above 0 (error printed).
void FQUS35(Real* EM, const Real* A1, const Real* ADQ, const Real* X, const Real* Y, Int ISHEAR,
            Real RNY, Real TH, Int IELVRS, Int ID, Real RHO, Int LUMP, Int IWR, Int IPSW, Int& IERR);
// EKT += the geometric stiffness of the membrane forces SM (Nx, Ny, Nxy per unit length) on the
// u, v and w freedoms (the same 4 x 4 block each, 2 x 2 Gauss points). IERR 0, or -1 (EKT
// untouched, error printed) when the Jacobian is not positive at a point.
void FQUS36(const Real* X, const Real* Y, const Real* SM, Real* EKT, Int IPSW, Int IWR, Int& IERR);

}  // namespace pelmox
