// Stiffness and mass of the 3-node solid-section beam SECB (element type 22), integrated over the
// body of its geometry kernels (solid_section_beam_geometry.hpp). Three strains carry stress: the
// axial strain and the two transverse shear strains in the local axes of each point, with shear
// moduli set at every station from the St. Venant torsion constant of the solid rectangle.
// Freedoms node by node: translations X, Y, Z and rotations X, Y, Z in global axes (18 in all);
// matrices are 18 x 18, column-major, in full storage. No routine keeps anything between calls.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Point kernels of SECB31: add the point's strain energy WT-weighted to the node blocks on and
// above the block diagonal of EK (rotations about the nodal axes). CBT .. CHZV are the point
// arrays (3 x 3 x 3 each) of secbPointArrays, the C-arrays scaled by the moduli row by row.
// SECBGG samples eta = XI(2), zeta = XI(3); SECBGA integrates zeta, SECBAG eta, SECBAA both
// in closed form over the section.
void SECBGG(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV, const Real* XI);
void SECBGA(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV, const Real* XI);
void SECBAG(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV, const Real* XI);
void SECBAA(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV);

// Stiffness EK of element IEL: nodes XG(3,3), aid points XGAID(3,3), angles ALFA(3) in degrees,
// heights TH(2,3) (THY, THZ per node), eccentricities REX(2,3), modulus E, Poisson's ratio NY;
// NXI (1..4) Gauss points along the beam, NETA and NZETA (1 or 2) across the section. IERR 0;
// -1 an order outside those sets; -3 a height not positive or a geometry kernel failed (error
// lines on IOUT at any print level; EK then not to be used).
void SECB31(Real* EK, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH, const Real* REX, Real E,
            Real NY, Int IEL, Int IOUT, Int IPRINT, Int& IERR, Int NXI, Int NETA, Int NZETA);
// Consistent mass EM of element IEL with density RO and NXI, NETA, NZETA (1..4) Gauss points;
// IMAS 1 also gives the lumped diagonal EMD(18) (element mass kept on the translations, the
// rotations a thousandth), otherwise EMD zero. LAMB(27) receives the nodal axes. IERR 0; -1 an
// order outside 1..4; -3 a height not positive or a geometry kernel failed.
void SECB35(Real* EM, Real* EMD, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH,
            const Real* REX, Real* LAMB, Int IEL, Int NXI, Int NETA, Int NZETA, Int IMAS, Real RO, Int IOUT,
            Int IPRINT, Int& IERR);

namespace zorvu {
// Torsion factor kt of the station with heights TY, TZ (both positive) and the moduli
// CMAT(2,2), CMAT(3,3) (E in CMAT(1,1); CMAT 3 x 3, the rest zero) that give the section the
// torsional stiffness G kt A B^3.
Real secbStationModuli(Real TY, Real TZ, Real E, Real NY, Real* CMAT);
// The station XI: shape functions N, dN, and the moduli CMAT of the interpolated heights of
// TH(2,3); false (CMAT not set) when a height there is not positive.
bool secbStation(Real XI, const Real* TH, Real E, Real NY, Real* N, Real* dN, Real* CMAT);
// The point arrays BT, BTV, HEV, HZV (3 x 3 x 3 each) of one point: local axes T (rows),
// inverse Jacobian AJI, shape functions N and dN, nodal axes LAMB.
void secbPointArrays(const Real* T, const Real* AJI, const Real* N, const Real* dN, const Real* LAMB, Real* BT,
                     Real* BTV, Real* HEV, Real* HZV);
// Strain columns B(3,18) at offsets a_k = REX(1,k) + ETA TH(1,k)/2, b_k = REX(2,k) + ZETA
// TH(2,k)/2 from the point arrays (the strain-displacement matrix, rotations about nodal axes).
void secbStrainColumns(const Real* REX, const Real* TH, Real ETA, Real ZETA, const Real* BT, const Real* BTV,
                       const Real* HEV, const Real* HZV, Real* B);
// Turns the rotations of the node blocks on and above the block diagonal of the 18 x 18 matrix
// A from the nodal axes LAMB to global axes (blocks below are not read nor written).
void secbRotationsToGlobal(Real* A, const Real* LAMB, Int& IERR);
}  // namespace zorvu

}  // namespace pelmox
