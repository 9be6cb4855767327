// Retracking control array MPMARS (control-data array 38): one entry of NMPMAR (8) words per
// top-level solution that is to be carried down the hierarchy: the structure's element type,
// its L*-matrix, its retracking data, the number of vectors, the result identification, the
// calculation type, the load control array and the array of result numbers. An entry's first
// word position is its handle; releasing an entry moves the later ones down.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Registers the solution of structure IELTS with L*-matrix IPL, identification ID1 (0..99),
// calculation type ID2 and load array IPLOAD: IP38 the entry's first word. An entry with the
// same IELTS, ID1, ID2 and IPL is kept (IERR 0, no new entry); one with another IPL is released
// and the new one appended (IERR 1). IERR -1 data-handling failure, -2 IELTS below 1, -3 ID1
// outside 0..99 (nothing changed); 1 also when NMPMAR is below 8.
void MPMA70(Int IELTS, Int IPL, Int ID1, Int ID2, Int IPLOAD, Int& IP38, Int& IERR);
// Completes the entry at IP38 with its number of vectors NLR (word 4), taken from the solution
// matrix that the structure's retracking data name, and prints the entry with the code table
// on unit IW. IERR -1 data-handling failure, -2 no solution matrix, -3 NMPMAR above 8, -4 the
// retracking data belong to another element type.
void MPNR70(Int IP38, Int& IERR);

}  // namespace pelmox
