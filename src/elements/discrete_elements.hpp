// Discrete elements of a first-level superelement: axial springs and dampers between two nodes
// (AXIS 16, AXDA 17), springs and dampers to ground (GSPR 18, GDAM 19), point masses (GMAS 11)
// and the two-node mass, damper and spring/shim (GLMA 12, GLDA 13, GLSH 40). Each builds one
// small dense symmetric matrix over the freedoms of its nodes (node order), turns it as its
// reference record asks, and stores it as the basic element's stiffness (ALLK83), mass
// (ALLM83) or damping (ALLD83); the masses also give inertia load vectors (LGMA80). Errors
// print the error-return lines on IW and, where the user can mend the input, lines on the
// print file naming the element.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The full N x N matrix A (column-major, both triangles) from the packed lower triangle P
// (column 1 rows 1..N, column 2 rows 2..N, ...: N(N+1)/2 values).
void expandPackedMatrix(const Real* P, Int N, Real* A);

// Axial spring (stiffness) and damper (damping) between GELM nodes 1 and 2 of equal freedom
// counts 2, 3 or 6. IERR 0; -1 data handling; -2 lookup, kernel (coincident nodes) or store;
// -3 different or unsupported freedom counts; -4 a coordinate record outside the group or of
// another node; -5 property record missing or of another type; -6 GELM(2) is not ISE.
void AXIS80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR);
void AXDA80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR);

// Ground spring (stiffness) and damper (damping) at GELM node 1 from MGSPRNG / MGDAMP, turned
// by a BNTRCOS record (GELM 20) and, for a negative freedom count, by the node's transformation.
// IERR 0; -1; -2 lookup, transformation or store; -3 too many transformed groups for IWORK;
// -4 the record's freedom count is not the node's, or the record is short; -5 11 or more
// freedoms; -6 record of another type; -7 a transformation at a node of neither 3 nor 6.
void GSPR80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR);
void GDAM80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR);

// Point mass at GELM node 1 from MGMASS, turned (GELM 20) and moved from its eccentric mass
// point (GECCEN, GELM 19): the mass when LCTR(2) < 0, the inertia loads when LCTR(4) < 0.
// IERR 0; -1; -2 lookup, TECC80, store or LGMA80; -5 11 or more freedoms; -8 a user error
// (record missing or of another type, transformation or eccentricity at an unfit node, freedom
// count not the node's), said on the print file.
void GMAS80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);

// Two-node mass (GLMA), damper (GLDA) and spring/shim (GLSH) from MGLMASS / MGLDAMP / MSHGLSP,
// turned by one BNTRCOS record for both nodes (GELM 20 > 0) or one per node (GELM 20 < 0,
// GELM 21 and 22). IERR 0; -1; -2 lookup, product, store or LGMA80; -3 the record's freedom
// counts are not the nodes'; -4 more than 12 freedoms, or a short record; -5 a record of another
// type; -6 a transformation at a node of neither 3 nor 6 freedoms.
void SHIM80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);

}  // namespace pelmox
