// Geometric (stress-stiffening) matrix of the 2-node beam BEAS for linear buckling and stress
// stiffening: a linearly varying axial force with the shear deformation and shear centre of the
// stiffness, carried to eccentric nodes and global axes like the stiffness.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Global geometric stiffness EKG (12x12) from X, Y, Z (ends and guiding point), section EP
// (E, G, A, IY, IZ, IT), shear factors CA, shear centre XS, node offsets ECC and the end forces
// S (S(1) the axial force at end 1, S(2) the one at end 2 with its sign reversed; tension
// positive). A beam failing the length test gets a zero matrix.
void BEAS36(Real* EKG, const Real* X, const Real* Y, const Real* Z, const Real* EP,
            const Real* CA, const Real* XS, const Real* ECC, const Real* S, Int IEL, Int IPRUNIT,
            Int IPRINT);
// Local geometric stiffness EKG (12x12) of a beam of length L.
void BELS36(Real* EKG, Real S1, Real S2, Real L, const Real* EP, const Real* CA, const Real* XS);

}  // namespace pelmox
