// Writers of the nodal result records of the results interface file: one record per node and
// result case, keyed by (result case IRES, node INOD). VDVA74 writes displacements, velocities
// and accelerations ("RVNODDIS", "RVNODVEL", "RVNODACC") in double precision; VREA74 writes the
// reaction forces at a node's constrained freedoms ("RVNODREA") in single precision. A complex
// result case arrives in two calls, real parts first: either the real half waits in the
// writer's buffer for the imaginary half (IOP 0), or it is written with zero imaginary parts
// and then fetched back and completed (IOP 1, when the halves fall into different column
// blocks of the caller; the direct-access results file must then be current for input too).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stores ND values of node INOD, result case IRES as the record chosen by IARB (0 displacements,
// 2 velocities, 4 accelerations) with the node's transformation flag ITRANS. ICPLX 0 a real
// case, negative the real and positive the imaginary parts of a complex one; IOP 0 or 1 as
// above. IERR 0; -3 more than 20 words or an unknown IARB; -2 a record routine failed, or the
// imaginary half does not belong to the waiting real half (nothing written); -1 the data
// handling system failed.
void VDVA74(Int IRES, Int INOD, Int ICPLX, Int ND, Int IARB, Int ITRANS, const Real* VALUES,
            Int IOP, Int& IERR);

// Stores the ND reaction forces of node INOD, result case IRES with the reference numbers
// IRREA, IRBOC of its description records and its transformation flag ITRANS; ICPLX and IOP as
// for VDVA74. IERR as for VDVA74 (-3 only for more than 20 words).
void VREA74(Int IRES, Int INOD, Int ICPLX, Int ND, Int IRREA, Int IRBOC, Int ITRANS,
            const Real* VALUES, Int IOP, Int& IERR);

// Empties both writers' buffers and forgets any waiting real half.
void resetNodalResultWriters();

}  // namespace pelmox
