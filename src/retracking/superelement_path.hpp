// The path of a superelement through the hierarchy, from the "HIERARCH" records that a
// superelement's control data keep as a list on a matrix-data file (each entry a word count G
// and G words: identifier, superelement type, index, a returnable mark, two further words, the
// identifiers of the subelements). HIEP78 indexes the list; HIEX78 walks a path of subelement
// positions from the top record (identifier 1) and returns the type and index reached.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Index HIEP (NARR words) of the list of superelement IELTS: NHIER pairs (identifier, address
// of the entry's count word) on file IFH; a stored record whose first word repeats its count
// (the NFIELD of a T-file's HIERARCH record) has its entry from that word on. IERR 0 (an empty list gives NHIER 0); -1 a read
// failed or an entry is empty or runs past the list; -4 more records than HIEP holds.
void HIEP78(Int IELTS, Int NARR, Int* HIEP, Int& NHIER, Int& IFH, Int& IERR);

// Follows PATH(1..NWPATH) (subelement positions) from the top record through the NHELP words
// of HIEP on file IFH: ISETYP and INDSEL of the record reached. IERR 0; -1 a read failed; -3 a
// record on the path is not indexed or a position lies outside its subelements; -4 the record
// reached is not indexed (or HIEP is empty); -5 its word 5 is not 1.
void HIEX78(Int NWPATH, const Int* PATH, Int NHELP, const Int* HIEP, Int IFH, Int& INDSEL,
            Int& ISETYP, Int& IERR);

}  // namespace pelmox
