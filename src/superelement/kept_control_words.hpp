// Control-data words kept in memory through one fetch sequence of the solver hand-over (from
// the open of a superelement to its close): the topology arrays of the open superelement and
// the element entries of its subelement types do not change within it, so each page of them
// is read once instead of once per subelement.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Starts keeping words; drops whatever was kept before.
void beginKeptControlWords();
// Stops keeping words and drops them.
void endKeptControlWords();
// Whether words are being kept.
bool keepingControlWords();
// Word IP of control-data array IA. While keeping, the word comes from its kept page, read
// whole (NCDR01) the first time a word of it is asked for; otherwise, and for a word beyond the
// array's written length, it is read on its own (ICDR00). Failures set IERR as the reads do.
Int keptControlWord(Int IA, Int IP);
// Words IP..IP+N-1 of array IA, read as keptControlWord reads them: a pointer into a kept page
// when they lie in one, else SCRATCH (N words) filled. Null after a failed read.
const Int* keptControlWords(Int IA, Int IP, Int N, Int* SCRATCH);
// Records that word IP of array IA was written with VALUE, so that a kept page stays true.
void noteControlWordWritten(Int IA, Int IP, Int VALUE);

}  // namespace pelmox
