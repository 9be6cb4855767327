// Transfer records from a source matrix's rows to the combined description MDIB of a
// superelement matrix kind (GECD50): four words each (row within the source partition, run
// length, target partition, row within the target partition), grouped by source partition with
// a pointer list, in the free space of a scratch control-data array; and their sorting by
// target partition for one source partition (KBSU50).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the records of one source matrix. IFLAG 0: source rows are subelement G's output
// groups (MOGC); IFLAG > 0: the first IFLAG positions of MIOGC. NRPS1 the source NRP+1 and
// ISTART its row starts; NPK1 MDIB's NRP+1 and IMSTART its row starts; NREC out the record
// count; IPTR (NRPS1 words) out the first record of each source partition, last = NREC+1;
// IAREC the records' array; MPLCD the IWORK position of the element type's MPLCD work copy.
// IERR 0; -1 a group's first freedom outside MDIB; -2 the groups cover more source partitions.
void GECD50(Int IFLAG, Int G, Int NRPS1, const Int* ISTART, Int NPK1, const Int* IMSTART,
            Int& NREC, Int* IPTR, Int IAREC, Int MPLCD, Int& IERR);

// Sorts the NSI records MSI (4·NSI words) by target partition into OUT: the distinct targets
// ascending (IPKB), then per target its count and record numbers (MSEC). IPSEC = targets + 1,
// IPCD the first position after the sections. IERR 0.
void KBSU50(Int NSI, const Int* MSI, Int* OUT, Int& IPSEC, Int& IPCD, Int& IERR);

// First word of the transfer records in array 2 as the last GECD50 wrote them.
Int transferRecordsStart();

}  // namespace pelmox
