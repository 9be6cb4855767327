// Geometric stiffness of shells and beams from the stresses their stress routines have just
// computed, in the retracking element loop: each routine forms the element's matrix in global
// axes through the element library's kernel and either adds it to the element's stiffness (stress
// stiffening, IFILE below 1; once per stiffness matrix) or stores its negative as the element's
// geometric-stiffness matrix on matrix-data file IFILE (buckling).
//
// Flags of the family: 0; -1 data handling while reading the superelement's control or node
// data; -2 GELM word 2 is not ISE (before any node is read) or a node beyond the node table;
// -3 a called routine failed (thickness, reference fetch, kernel, axes, expansion,
// transformation, ADSK80, ALKG83); -4 an integration record of the wrong kind, or a missing
// reference or a record of the wrong type; -5 an integration rule outside its table.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The stiffness of element entry E (MPCD word 6) gets A (N x N, symmetric) once: a stiffness
// already marked as stiffened (word 11) is left as it is. 0, or the flag of ADSK80 / -1.
Int stiffen(Int E, const Real* A, Int N);
// The element geometric stiffness EKG (N x N) of entry E: added to its stiffness when IFILE is
// below 1 (stress stiffening), else negated in place and stored on IFILE as the element's
// buckling matrix (MPCD word 12, ALKG83). 0, or a negative flag.
Int applyGeometricStiffness(Int E, Int IFILE, Real* EKG, Int N);

// 8-node curved shells (SCQS, MCQS, LCQS): T (NNOD, 3, 3) the nodal axes of the stress routine
// (T(n, 3(c-1)+a) component c of axis a of node n), SIG (9, 4·NZE) the stress tensors of the
// 2 x 2 x NZE points in the points' own axes, in-plane points outermost.
void SSQU79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* T, const Real* SIG,
            Int IFILE, Int& IERR);
// 6-node curved shells (SCTS, MCTS, LCTS): as SSQU79 with the triangle rule's points.
void SSCT79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* T, const Real* SIG,
            Int IFILE, Int& IERR);
// Flat triangular shells (FTRS, FTAS): SIG the membrane forces Nx, Ny, Nxy in element axes.
void SSFT79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* SIG, Int IFILE,
            Int& IERR);
// Flat quadrilateral shells (FQUS, FQAS): as SSFT79, with the reference check of GELM word 17.
void SSFQ79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* SIG, Int IFILE,
            Int& IERR);
// SECB beams: SIG (9, 8) the tensors that SSSE78 hands on.
void SSSE79(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* SIG, Int IFILE,
            Int& IERR);

}  // namespace pelmox
