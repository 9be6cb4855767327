// Asynchronous transfers of the matrix-data files: a read or write of a file kept for direct
// transfers is started straight between the caller's array and the file in whole sectors and
// checked later. The file layer completes every transfer at once and counts its words; the
// start-and-check protocol keeps a pending count per transfer record (the file's control
// block, or a spare record for each further transfer when LMASY is set) that ICHK02 collects.
// Buffered files are served by the matrix-data transfers instead.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Starts reading NW items of matrix-data file IFILE from item IPT into ARR (which needs room
// for NW items only); IPT becomes the item after the sectors read. Returns the counter index
// INDT of the record used (0 for a buffered file or NW 0), or -1 (buffered read failed),
// -2 (bad argument or address not at a sector start), -3 (beyond the written data), -4
// (transfer failed), -6 (check of an earlier transfer failed).
Int IARD02(Int IFILE, Int& IPT, Int NW, void* ARR);
// Starts writing NW items of ARR to file IFILE from item IPT (the last sector is filled with
// zeros on the file, the array is read for its NW items only). Results as IARD02, and -7
// when the write would pass the size limit (nothing is written). MRC grows to the last item
// written once the write has succeeded.
Int IAWT02(Int IFILE, Int& IPT, Int NW, const void* ARR);
// Collects every transfer started on file IFILE and releases its spare records; IERR -1 when
// a count differs from the transfer's length or the check fails.
void ICHK02(Int IFILE);
// Releases transfer record INDX: returns its pending words (cleared), or -1 for a broken
// chain. A file control block stays where it is; a spare record is unlinked and freed.
Int IARL02(Int INDX);

}  // namespace pelmox
