// Filing an element's dense block of load vectors (one column per load case of the superelement,
// one row per element freedom, on a matrix-data file) as a rectangular supermatrix of MAXSUB
// partitions both ways, recorded with the element: ALLP81 records it as the element load matrix
// (entry word 7), the second load matrix of the transition solids or the initial-strain matrix
// (slots of the element's MPLCD block), ALLP80 as the element load matrix only. A matrix that
// the target held before is released. All matrices of one shape have the same partitions, so
// ADDP81 can later add one into another block for block.
#pragma once
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Word WORD of control-data array ARRAY in place in its page, where the page is in memory and
// ICDR00 would print nothing (no control-data trace); null otherwise.
inline const Int* controlWordInPlace(Int ARRAY, Int WORD) {
  return safe.IPSWCD() <= 0 ? controlWordsInPage(ARRAY, WORD, 1, false) : nullptr;
}

// Word WORD of control-data array ARRAY: read in place (controlWordInPlace) where it can be,
// else through ICDR00 (the caller then looks at IERR as after ICDR00).
inline Int controlWordAtHand(Int ARRAY, Int WORD) {
  if (const Int* at = controlWordInPlace(ARRAY, WORD)) return *at;
  return ICDR00(ARRAY, WORD);
}

// Writes the NBGLOB x NLC block at IPMDSR of file IFMDSR as a new supermatrix (MDI in array 41,
// MA in array 42, blocks on IFILE); IPMDI its MDI pointer. IERR 0, -1 data handling, -2 the
// sizes or the write failed.
void writeLoadBlock(Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE, Int& IPMDI, Int& IERR);
// As writeLoadBlock for the NBGLOB x NLC block BLOCK held in memory (column-major, leading
// dimension NBGLOB): the same description, addresses and words.
void storeLoadBlock(Int NBGLOB, Int NLC, const Real* BLOCK, Int IFILE, Int& IPMDI, Int& IERR);

// Records the block as matrix IOP of basic element IELTBA: 1 the element load matrix (array 11
// word 14(IELTBA-1)+7), 2 the transition solids' second load matrix (array 12 word
// b+m1+3m2+7), 3 the initial-strain matrix (word b+m1+3m2+6); b = entry word 13, m1, m2 words
// b+1, b+2. IERR 0, -1 data handling, -2 the block could not be written, -3 IOP not 1 to 3
// (nothing created).
void ALLP81(Int IELTBA, Int IOP, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE,
            Int& IERR);
// As ALLP81 with IOP 1.
void ALLP80(Int IELTBA, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE, Int& IERR);

}  // namespace pelmox
