// Result definition records of a superelement's results file: which components the element
// nodal force ("RDELNFOR"), element force ("RDFORCES"), nodal result ("RDNODRES") and stress
// ("RDSTRESS") records hold, the default stress points of each element type ("RDIELCOR"), the
// reference ranges of the curved shells' stress-point records and each element's ICOREF.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// NDIM = 118 + 18G + 18F and IBASE(1..6) = (101, 104, 119, 119+3G, 119+18G, 119+18G+3F), G and
// F the material (type 1) and layer (type 13) references of IELT. IERR 0 or -1.
void INCI74(Int IELT, Int& NDIM, Int* IBASE, Int& IERR);
// Writes each element's ICOREF into array 81 (MPLCD slot 81): its element type without GELSTRP
// records, else NDIM + the block of its type + its record's entry; NDIM rises by one block
// per type present. IERR 0, -1 data handling, -3 a GELREF1 record past its group, -4 a
// GELSTRP reference not in the reference list.
void ICOR74(Int IELT, Int& NDIM, Int& IERR);
// The two "RDELNFOR" records (references 1 and 2). IERR 0, -2 a record refused.
void DNFO74(Int IELT, Int& IERR);
// The "RDFORCES" records of the element types present. IERR 0, -1, -2.
void DFOR74(Int IELT, Int& IERR);
// The "RDNODRES" records of the freedom counts of the input groups (6 also with modal load
// factors); the first argument is not used. A group of 0 freedoms is skipped. IERR 0, -1, -2,
// -3 a group of more than 6 freedoms or fewer than 0.
void DNOD74(Int IELTS, Int IELT, Int& IERR);
// The "RDSTRESS" records of the element types present. IERR 0, -1, -2.
void DSTR74(Int IELT, Int& IERR);
// The default "RDIELCOR" records of the element types present (types 30 and 31 through their
// stress-point routines). IERR 0, -1, -2.
void DIEL74(Int IELT, Int& IERR);

}  // namespace pelmox
