// The load sums of a superelement kept in memory while its element loop runs: every element
// adds its load vectors to the same few sums, so they are read from their file once, added to
// in place, and written back once when the loop ends (or earlier, when something else is about
// to read or write them). The additions are the ones made through the file, in the same order,
// so the written sums are the same words.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Words AT .. AT+NW-1 of the sums area (FILE, ADDRESS, WORDS: MGLADI triplet 2), to be read
// and added to in place; the first request reads the whole area. Null where they are not kept:
// keeping off, transfers traced or counted (IPSWMD or IPSWCD set), IERR of /SAFE/ negative, an
// area that is not plausible, or words outside it (the kept area is written back first then).
// Null also when the first read failed (IERR set). The caller then reads and writes through
// MARD02 and MAWT02, which find the same words on the file.
Real* keptLoadSums(Int file, Int address, Int words, Int at, Int nw);

// Whether keptLoadSums can keep sums now (a keep scope open, IERR of /SAFE/ not negative,
// transfers neither traced nor counted): a caller reads the words it would pass only then.
bool loadSumsKeepable();

// Writes the kept sums back to their file and stops keeping them (keeping stays on). A flag
// already negative is kept as it was and does not stop the write: the sums on the file are
// those of every element summed before the failure, as when each element wrote its own. False
// when the write failed.
bool writeBackLoadSums();

// Keeps the sums for the life of the object; at its end they are written back, or dropped
// while an exception unwinds the stack (the run is stopping).
struct LoadSumsKeepScope {
  LoadSumsKeepScope();
  ~LoadSumsKeepScope();
  LoadSumsKeepScope(const LoadSumsKeepScope&) = delete;
  LoadSumsKeepScope& operator=(const LoadSumsKeepScope&) = delete;
};

}  // namespace pelmox
