// Stiffness and mass of the axisymmetric ring elements AXCS, AXLQ, AXLS and AXQQ for the
// current harmonic (NFH, LD of /AXMA/). Matrices are column-major of order 3 x node count,
// freedoms node by node u_r, u_z, u_theta, overwritten completely. The factor of the
// circumferential integral is carried by the integrated factors: 2 pi at harmonic 0, pi above.
//
// Lumped mass: the AXLQ, AXLS and AXQQ diagonals are scaled to the mass of the complete ring,
// 2 pi integral of rho r dA, in each direction at every harmonic, while stiffness and consistent
// mass carry pi above harmonic 0; eigenfrequencies from these lumped matrices at n >= 1 thus
// come out sqrt(2) low. The matrices are kept as they are; a caller that wants frequencies
// scales. AXCS lumps with the harmonic's factors.
//
// A radius not above zero at an integration point, or a mean radius R0 not above zero where the
// hoop strain divides by it, gives IERR -3 before anything divides; an integration count that
// the rule cannot hold gives -2. Error lines go to IWR whatever IPSW; traces from IPSW 2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK(12,12) of AXLQ. IERR 0; -1 a Jacobian not above 1e-10; -2 NIPA outside 1..9; -3 radius.
void AXLQ31(Real* EK, Int NE, const Real* D, const Real* R, const Real* Z, Int NIPA, Int IWR,
            Int IPSW, Int& IERR);
// EK(18,18) of AXLS (NP 3 straight sides, else isoparametric). IERR 0; -1 Jacobian; -2 a count
// that TRIN30 rejects; -3 radius.
void AXLS31(Real* EK, Int NE, Int NP, const Real* D, const Real* R, const Real* Z, Int NIPA,
            Int IWR, Int IPSW, Int& IERR);
// EK(9,9) of AXCS, B^T D B R0 A. IERR 0; -1 a slender or degenerate triangle (longest side
// squared at least 25 times the area; EK zero, "IS IN ERROR" printed); -2 NIPA outside 1..4;
// -3 R0 not above zero.
void AXCS31(Real* EK, Int NE, const Real* D, const Real* R, const Real* Z, Int NIPA, Int IWR,
            Int IPSW, Int& IERR);
// EK(24,24) of AXQQ. IERR 0; -1 Jacobian (the determinant block printed); -2 NIPA outside
// 1..9; -3 radius.
void AXQQ31(Real* EK, Int NE, const Real* D, const Real* R, const Real* Z, Int NIPA, Int IWR,
            Int IPSW, Int& IERR);

// EM(12,12) of AXLQ: consistent (LUMP other than 1) or lumped to the ring mass (LUMP 1).
// IERR 0; -1 Jacobian; -2 NIPA outside 1..9.
void AXLQ35(Real* EM, const Real* R, const Real* Z, Real RHO, Int NIPA, Int LUMP, Int IWR,
            Int IPSW, Int& IERR);
// EM(18,18) of AXLS; lumped: corners 1e-4 of the ring mass at most, mid-sides the rest.
// IERR 0; -1 Jacobian; -2 a count that TRIN30 rejects.
void AXLS35(Real* EM, Int NP, const Real* R, const Real* Z, Real RHO, Int NIPA, Int LUMP,
            Int IWR, Int IPSW, Int& IERR);
// EM(9,9) of AXCS in closed form (exact integrals of H_i H_j r); lumped a third of
// f rho A R0 a node. IERR 0.
void AXCS35(Real* EM, const Real* R, const Real* Z, Real RHO, Int LUMP, Int IWR, Int IPSW,
            Int& IERR);
// EM(24,24) of AXQQ; lumped as AXLS35 with corners 1..4 and mid-sides 5..8. IERR 0; -1
// Jacobian; -2 NIPA outside 1..9.
void AXQQ35(Real* EM, const Real* R, const Real* Z, Real RHO, Int NIPA, Int LUMP, Int IWR,
            Int IPSW, Int& IERR);

}  // namespace pelmox
