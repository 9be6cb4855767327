// The identification path of a retracked superelement: the subelement positions (arrays 36 and
// 37) that lead from the top superelement down to it. REID75 resolves the element the path
// reaches and its index; STRN74 multiplies the transformations of the subelements met on the
// way and writes the product as the "RSUPTRAN" record of the current output file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Follows path IPMPAI (0: none) below IELTS: IELT the element reached, INDEX its index (IMAR78;
// 1 without a path), IDS(1..NWR) the path entries that were followed (entries met at an element
// that shares another's data are dropped). IPSW the trace level. IERR 0, -1 data handling, -2
// IMAR78 failed, -4 path longer than NWRMAX, -5 an element entry whose word 1 is 0.
void REID75(Int IELTS, Int IPMPAI, Int NWRMAX, Int& IELT, Int& INDEX, Int& NWR, Int* IDS, Int IPSW,
            Int& IERR);

// Writes "RSUPTRAN" (18.0, 1.0, the 4x4 product T(n)...T(1) column by column) for path IPMPAI
// below IELTS; the identity without a path. IERR 0, -1 data handling, -4 path longer than
// NIWORK, -5 an element entry whose word 1 is 0, -6 the product failed, -7 the record refused.
void STRN74(Int IELTS, Int IPMPAI, Int& IERR);

}  // namespace pelmox
