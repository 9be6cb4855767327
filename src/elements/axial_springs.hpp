// Axial springs AXIS and dampers AXDA between two nodes: the stiffness or damping matrix
// c/L^2 [d d^T, -d d^T; -d d^T, d d^T] over three (x, y, z) or two (x, y) freedoms per node.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Each: K out (6x6 or 4x4), X, Y, Z (node 1, node 2), the coefficient (CONAX or DAMP), ISE, the
// print unit IW, the print switch IPSW; IERR 0, or -1 for a length not above 1.0E-6 times the
// sum of the absolute coordinates (error block whatever IPSW; K not set).
void AXIS88(Real* K, const Real* X, const Real* Y, const Real* Z, Real CONAX, Int ISE, Int IW,
            Int IPSW, Int& IERR);
void AXIS89(Real* K, const Real* X, const Real* Y, const Real* Z, Real CONAX, Int ISE, Int IW,
            Int IPSW, Int& IERR);
void AXDA88(Real* K, const Real* X, const Real* Y, const Real* Z, Real DAMP, Int ISE, Int IW,
            Int IPSW, Int& IERR);
void AXDA89(Real* K, const Real* X, const Real* Y, const Real* Z, Real DAMP, Int ISE, Int IW,
            Int IPSW, Int& IERR);

}  // namespace pelmox
