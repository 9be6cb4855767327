// Supermatrix eigenvalue solution of a superelement GSEI80: reads the superelement's eigenvalue
// command, decides which of the stiffness, its triangularised form and the mass (geometrical
// stiffness in a buckling analysis) goes to the solver in which role, copies what later steps
// still need, fills the parameter block, runs the solver (Householder, subspace iteration, block
// Lanczos, Lanczos through ARPACK or the in-core solution), turns the result into the eigenvalues
// of K x = lambda M x with mass-normalised vectors of unique sign (the Eigen solution set), and
// releases the matrices the solution consumed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Solves the eigenproblem of the superelement whose command block starts at word IPCA of array
// IACA (56 for the structure) by method IOPT (1 EIGH, 2 EIGS, 3 EIGL, 4 EIGC) on K = IPK,
// U = IPU, M = IPM (MDI positions in array 41; 0 absent, set to 0 when released here). NGF the
// generalised freedoms. IPFI, IPOM, NOM the Eigen solution set. IERR is the factorisation error
// record (21 words): word 1 the flag (0; below -1000 a factorisation failure; -1 data handling;
// -2 a called routine; -3..-7 field reads and copies; -8 no mass; -9 no eigenvalue; -85 no
// stiffness; -86 the IU option needs the missing stiffness; -87 a shift without stiffness; -89
// small diagonal mass), word 2 the matrix code a failure concerns.
void GSEI80(Int& IPK, Int& IPU, Int& IPM, Int IOPT, Int IACA, Int IPCA, Int NGF, Int& IPFI,
            Int& IPOM, Int& NOM, Int* IERR);

}  // namespace pelmox
