// Stresses and geometric stiffness of the 3-node solid-section beam SECB (element type 22):
// SECB32 samples the axial and transverse shear stresses at four section points of the two
// stress points xi = -+1/sqrt(3) and reduces them to seven stress values and six section
// resultants; SECB36 integrates (gradient)^T sigma (gradient) of the three displacement
// components over the body from the stress tensors at the eight Gauss points, SECBKG adding one
// point. Freedoms node by node: translations X, Y, Z and rotations X, Y, Z in global axes.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stresses of element IEL for NLC (1..10) load cases: DISG(18,NLC) the global nodal
// displacements (read only), XC, YC, ZC the node coordinates, XGAID, ALFA, TH, REX, E, NY as for
// the stiffness. SIG(20,7) row 2(L-1)+s: SIGXM, SIGBY, SIGBZ, TAUBXY, TAUTXY, TAUBXZ, TAUTXZ of
// case L at stress point s; MOM(20,6) the resultants of the row (the section of node s);
// PSIG(3,4,2) the sampled stresses of the first case. IERR 0; -1 NLC outside 1..10 (nothing
// written); -3 a station height not positive or a geometry kernel failed.
void SECB32(const Real* DISG, const Real* XC, const Real* YC, const Real* ZC, const Real* XGAID, const Real* ALFA,
            Int IEL, Int NLC, Real E, const Real* TH, const Real* REX, Real NY, Real* SIG, Real* MOM, Real* PSIG,
            Int IOUT, Int IPRINT, Int& IERR);
// Adds WT sum_r (S g_a)(r) g_b(r) of one point to the node blocks on and above the block diagonal
// of EKG (rotations about the nodal axes): the gradient columns g of the point arrays GRT(9,3,3),
// GRV1..3, GRE1, GRE3, GRZ1, GRZ2 (9,3 each), their stress-weighted twins (SGRT stored (3,9,3)),
// the offsets of REX and TH at eta = XI(2), zeta = XI(3).
void SECBKG(Real* EKG, Real WT, const Real* REX, const Real* TH, const Real* SGRT, const Real* GRT, const Real* GRV1,
            const Real* GRV2, const Real* GRV3, const Real* GRE1, const Real* GRE3, const Real* GRZ1, const Real* GRZ2,
            const Real* SGRV1, const Real* SGRE1, const Real* SGRZ1, const Real* SGRV2, const Real* SGRZ2,
            const Real* SGRV3, const Real* SGRE3, const Real* XI);
// Geometric stiffness EKG(18,18) of element IEL from the stress tensors SIG(9,8) at the 2 x 2 x 2
// Gauss points (xi slowest, zeta fastest; each in the local axes of its point); the node blocks
// on and above the block diagonal are filled, those below are zero. IERR 0; -3 a geometry
// kernel failed (EKG then not to be used).
void SECB36(Real* EKG, const Real* SIG, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH,
            const Real* REX, Int IEL, Int IOUT, Int IPRINT, Int& IERR);

}  // namespace pelmox
