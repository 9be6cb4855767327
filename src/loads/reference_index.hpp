// Reference index and direct index of a superelement's interface records. The reference index
// (control-data array 63, first word in MPLCD word 63) holds fifteen triplets, one per reference
// type (63, first word of the type's entries, their words), then the entries, three words each:
// the record's reference number, the address of its data word 1, its record type. The property
// lookup scans a type's entries in order, so the first match wins. The direct index (array 64,
// MPLCD word 64) holds per internal element the address of data word 1 of its last MTRSOL,
// MTRMEL or MTRSEL record, 0 when none.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the reference index of superelement IELT and stores its first word in MPLCD word 63.
// IERR 0; 1 the MGMASS group (type 86) is missing from an older MLADI; -1 data handling; -2 a
// group with a bad record.
void CREF80(Int IELT, Int& IERR);
// Appends an entry (reference number, address of data word 1, ISTORE) for every record of type
// ITYPE of the MLADI at word IP of array IA to array IAOUT from word IPOUT (which moves on by 3
// an entry). Traces from IPRINT 5. IERR 0; -1 data handling; -3 a count below 1; -4 a reference
// number below 1; -5 a record reaching past its group.
void IPNO80(Int IA, Int IP, Int ITYPE, Int ISTORE, Int IAOUT, Int& IPOUT, Int IPRINT, Int& IERR);
// Builds the direct index of superelement IELT (none when it has no subelements) and stores its
// first word in MPLCD word 64. IERR 0; -1 data handling; -3 a record naming an element outside
// 1..NSE, with a count below 1 or reaching past its group.
void DREF80(Int IELT, Int& IERR);

}  // namespace pelmox
