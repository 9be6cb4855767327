// The common work arrays WORK (reals) and IWORK (integers) of NWORK and NIWORK words of
// /SAFE/. The library's routines use them from word 1 as scratch and keep nothing in them
// between calls unless a routine says so. They take their size when IDHS00 sets NWORK or
// NIWORK (at start-up), so that a routine lowering a limit before their first use still has the
// words above it, and grow, never shrink, when a use finds a larger limit; a routine that needs
// a given number of words checks it against NWORK or NIWORK and refuses the call when it does
// not fit. Their pages are touched only where a routine writes them (they start zero).
#pragma once
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "platform/large_memory.hpp"
#include "platform/types.hpp"

namespace pelmox {

struct WorkArrays {
  ZeroedWords<Real> WORK;   // element 0 is WORK(1)
  ZeroedWords<Int> IWORK;   // element 0 is IWORK(1)
};
inline WorkArrays workArrays;

// Gives both work arrays back (tests; the next use obtains them afresh).
void resetWorkArrays();
// Makes both arrays at least NWORK and NIWORK words long now (IDHS00 when it sets a limit).
void sizeWorkArrays();
// WORK(1) of an array of at least NWORK words (at least one word).
Real* WORK();
// IWORK(1) of an array of at least NIWORK words (at least one word).
Int* IWORK();
// Word K (1..NIWORK) of IWORK; the caller keeps K in range.
inline Int& iwork(Int K) { return IWORK()[K - 1]; }
// iworkWord where IWORK may first have to grow to NIWORK words, or K lies outside it.
Int& iworkWordGrowing(Int K);
// Bounds-checked word K of IWORK as obtained (not limited to NIWORK, so that copies kept above
// a lowered NIWORK stay reachable): outside the array a scratch word that reads 0 and whose
// writes are lost. Inline for the usual case, a word of an array that holds NIWORK words.
inline Int& iworkWord(Int K) {
  ZeroedWords<Int>& w = workArrays.IWORK;
  const Int n = static_cast<Int>(w.size());
  if (K >= 1 && K <= n && n >= safe.NIWORK()) return w[static_cast<std::size_t>(K - 1)];
  return iworkWordGrowing(K);
}

}  // namespace pelmox
