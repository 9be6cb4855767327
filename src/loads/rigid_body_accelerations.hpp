// Rigid-body acceleration fields (BRIGAC records: a translational acceleration of a reference
// point and a rotational acceleration about it) turned into loads: RIGA80 evaluates a record at
// a point with the sign reversed (mass times the result is the inertia load), CRIG80 counts the
// span-load words a group needs per 2-node beam, and BRIG80 writes one BELOAD1-layout span-load
// record per record of a group for one beam, in 4-byte reals.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// ACCR = -(a + w × r, w) at point XYZ for the record fields CARD (1..20; r = XYZ - fields 5-7,
// a fields 9-11, w fields 12-14); ACCI likewise from fields 15-20 when the nearest integer to
// field 3 is not 0 (else untouched).
void RIGA80(const Real* XYZ, const Real* CARD, Real* ACCR, Real* ACCI);

// NWRIG = 17 per real and 25 per complex record of the BRIGAC group IADGRO (file, address,
// words). IERR 0, -1 data handling, -3 a bad record (count or load case below 1, a complex flag
// other than 0 or 1).
void CRIG80(const Int* IADGRO, Int& NWRIG, Int& IERR);

// Writes for beam ISE (ends XYZ(1..3) and XYZ(4..6), density RO, area A) one span-load record
// per record of group IADGRO at the 4-byte address IADBEL(2) of file IADBEL(1), which moves on
// past them. IERR 0, -1, -3 a bad record (count outside 1..20, load case outside 1..NR, complex
// flag other than 0 or 1); the address then stays where it was.
void BRIG80(Int ISE, Int NR, const Real* XYZ, Real RO, Real A, const Int* IADGRO, Int* IADBEL,
            Int& IERR);

}  // namespace pelmox
