// The retrack table of a structure, built breadth first from its subelement lists (INST71 with
// SCAM70 and ADRW70), conversions between rows and paths of child positions (IACE70, TRPO70),
// MAI indices of rows (CPMA71) and the selection of a split run's retracking records (PRET71).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the retrack table of ITNS unless its slot 33 is positive. IERR -1 flag set on entry,
// -2 no subelements, -3 SCAM70 failed or the tree is deeper than a table can be, -4 print
// failed, -5 data handling (also a reservation that does not start where the rows lie).
void INST71(Int ITNS, Int& IERR);
// Appends the child rows of the row at absolute position IROW (IBASE the position before row
// 1, IPOS the next free position, moved on). NSUB, ITYPE the row's count and element; ICACHE
// the element whose list was read last. IERR -2 ITYPE 0, -3 no control data.
void SCAM70(Int IBASE, Int IROW, Int& IPOS, Int NSUB, Int ITYPE, Int& ICACHE, Int& IERR);
// Writes the row (MAET, MNSA, MPC, MPM) at IPOS of arrays 32 to 35; IPOS advances by 1.
void ADRW70(Int& IPOS, Int MAET, Int MNSA, Int MPC, Int MPM);
// Child positions IACT from row 1 down to relative row IROW; MAXACT in: room, out: count. IOP 1
// makes trans-element rows transparent. IERR 1 IROW a trans-element under IOP 1, -1 data
// handling, -2 more than MAXACT positions or a corrupt table.
void IACE70(Int ITNS, Int IOP, Int IROW, Int& MAXACT, Int* IACT, Int& IERR);
// Relative row IROW reached from row 1 by the N positions IACT (inverse of IACE70). IERR 0, or
// -2 when a step leaves the table.
void TRPO70(Int ITNS, Int IOP, Int N, const Int* IACT, Int& IROW, Int& IERR);
// Creates MAI index IEL for relative row IROW of ITNS; NEL 1. IERR -1 on failure.
void CPMA71(Int ITNS, Int IROW, Int& IEL, Int& NEL, Int& IERR);
// Sets the states of the NREC records of LREC words at IP0 of array IA for the NACT MAI indices
// from IPMPAI in the column of (ITNS, IPL); IOPT odd resets first. IERR -1 path too long, -2
// IMAR70 failed.
void PRET71(Int ITNS, Int LREC, Int NREC, Int IA, Int IP0, Int IPL, Int IPMPAI, Int NACT, Int IOPT,
            Int& IERR);

}  // namespace pelmox
