// Merge of subelement matrices into a superelement: MERK52 adds the reduced symmetric matrices
// (stiffness, consistent mass, damping, geometric stiffness) of all subelements of an element
// type into its six class blocks of that kind, through the combined description MDIB, the
// transfer records of each subelement's rows and one held source and one held target submatrix.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Merges kind KIND (1 stiffness, 2 mass, 3 damping, 4 geometric stiffness) of all subelements
// of IELT. IERR 0; 600+KIND a subelement lacks the matrix; -(600+KIND) nothing merged; -1 MDIB,
// -2 transformation, -3 records, -4 IWORK, -5 source, -6 target, -7/-8 adding, -9 write-back
// of the addresses, -10 attaching files, flag-10 a data-handling failure.
void MERK52(Int IELT, Int KIND, Int& IERR);

// Merges the diagonal (lumped) mass (KIND 2) or damping (3) of all subelements of IELT into its
// three diagonal blocks (ss, ii, rr). IERR as MERK52; 600+KIND also for a subelement matrix that
// is not diagonal.
void MERD52(Int IELT, Int KIND, Int& IERR);

// The nine-character kind name of KIND ("STIFFNESS", "MASS", "DAMPING", "GEOMETRIC").
const char* mergeKindName(Int KIND);

}  // namespace pelmox
