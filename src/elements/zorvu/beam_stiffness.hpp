// Stiffness of the 2-node beam BEAS: axial, torsional and bending stiffness in two planes with
// shear deformation, a shear centre off the beam axis, and nodes tied to the beam ends by rigid
// links. BELS31 forms the local 12x12 matrix, BECC30 carries a local beam matrix from the beam
// ends to eccentric nodes, BEAS31 returns the global matrix. Freedoms: per node translations
// x, y, z then rotations x, y, z; matrices by columns, both triangles.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Global stiffness EK (12x12) of the beam with ends and guiding point X, Y, Z (3 each), section
// SECT (E, G, A, IY, IZ, IT), shear factors SHFAC (2), shear centre SHCEN (2) and node offsets
// ECC (XN1..ZN2, local axes). IERR 0, or -1 when the length fails the test of NUMCON word 33
// (error report on IPRUNIT whatever IPRINT; EK left as it came). Traces from IPRINT 2.
void BEAS31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* SECT,
            const Real* SHFAC, const Real* SHCEN, const Real* ECC, Int IEL, Int IPRUNIT, Int IPRINT,
            Int& IERR);
// Local stiffness EK (12x12) of a beam of length L with shear deformation and the torsion
// freedoms referred from the shear centre to the beam axis. Traces from IPRINT 2.
void BELS31(Real* EK, Real L, const Real* SECT, const Real* SHFAC, const Real* SHCEN, Int IEL,
            Int IPRUNIT, Int IPRINT);
// EK (local 12x12) := E^T EK E, E the rigid links u_end = u_node + theta x (end - node), with
// ECC the node positions relative to the ends.
void BECC30(Real* EK, const Real* ECC);

namespace zorvu {
// Shear parameter phi = factor * 12 E I / (G A L^2).
Real shearParameter(Real factor, Real E, Real I, Real G, Real A, Real L);
// Refers the torsion freedoms 4 and 10 of a local 12x12 matrix from the shear centre (YS, ZS)
// to the beam axis: S^T EK S, rows first, then columns.
void referTorsionToAxis(Real* EK, Real YS, Real ZS);
// Whether the six offsets sum (absolutely) above 1e-5 (NUMCON word 32) times L.
bool offsetsCount(const Real* ECC, Real L);
}  // namespace zorvu

}  // namespace pelmox
