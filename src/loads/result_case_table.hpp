// Result-case reference table of a superelement and the walk through it: ALRF80 reserves NLRES
// records of 49 words on the file of MDFI word 39 and registers them (kind 105) in array 41 at
// MPLCD word 162 (table 1) or 163 (table 2); RESL78 returns the records one by one, with the
// imaginary part of a complex result case as an extra step.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reserves table IOPT (1 or 2) of NLRES records of IELT: NWAREC 49, IFMREF its file, IPMREF its
// first word. IERR 0, -1 data handling, -3 a table number other than 1 or 2.
void ALRF80(Int IELT, Int IOPT, Int NLRES, Int& NWAREC, Int& IFMREF, Int& IPMREF, Int& IERR);

// Next step of the walk through the table IADRES (file, address, record length, records):
// IRES records read so far, ICPLX 0 real, -1 the imaginary part is still to come, 1 this is the
// imaginary part (callers start with IRES 0 and ICPLX 0). ICASE the result case, ICODE 2 or 7
// with INDEX and VALUE from the record's last such triple (else 0). IERR 0, -1, -3 the table is
// exhausted or not of 49-word records.
void RESL78(const Int* IADRES, Int& IRES, Int& ICPLX, Int& ICASE, Int& ICODE, Int& INDEX,
            Real& VALUE, Int& IERR);

}  // namespace pelmox
