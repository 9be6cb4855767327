// Structure data of the multifrontal solver QFX: the solver tells the host's
// answer loop which data code it wants next (410 elements, 400 nodes, 700
// specified, 300 retained, 333 constraints), takes the integer data of each,
// tells a receiving host the sizes of what is coming, and returns ten
// statistics integers. Every array gets its room from the first call of its
// code; data beyond that room is refused, never written past the end.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// Next data code (descriptor word 2 of 0) or the item wanted of the current
// code in N; IERR 1 when the structure phase is complete or the configuration
// is not 1001-1020.
void QFX_WHAT2SEND(PslDescriptor& IDES, const Int* IPTR, Int& N, PslControl& INST, Int& IERR);
// Sizes of what the host is about to receive; IERR 1 outside 1001-1020.
void QFX_WHAT2RECV(PslDescriptor& IDES, const Int* IPTR, Int& N, PslControl& INST, Int& IERR);
// Integer data of codes 100, 610, 410, 400, 700 and 300 (1001-1010). IERR -4
// memory, -5 npc already there, -6 data beyond the room of the first call or
// outside the arrays.
void QFX_SendIdata(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, const Int* IPRM,
                   PslControl& INST, Int& IERR);
// Code 100: ten statistics integers into IA3 (N3 of them at least; -3 when N3
// is below 10).
void QFX_RecvIdata(PslDescriptor& IDES, Int N1, Int* IA1, Int N2, Int* IA2, Int N3, Int* IA3,
                   PslControl& INST, Int& IERR);

}  // namespace pelmox
