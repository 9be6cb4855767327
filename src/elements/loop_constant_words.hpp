// Control words that no element routine changes while the element loop runs (a superelement's
// entry, its MPLCD slots, the heads of its load tables), read once per loop: the load drivers
// and their load sums ask for the same few words for every element. The element loop's lookup
// caches turn the kept words on and off with themselves; with them off every call reads.
#pragma once
#include "datahandling/safe_parameters.hpp"
#include "platform/types.hpp"

namespace pelmox {

// ICDR00(IA, IP), kept while the element loop's caches are on where the read succeeded and wrote
// nothing (control-data trace off); every other call goes to ICDR00.
Int loopConstantWord(Int IA, Int IP);

// Empties the kept words and turns keeping on (ON true) or off.
void resetLoopConstantWords(bool on);

// While keeping is on, a count above 0 that every reset raises: words a caller derives from kept
// words and keeps beside them hold while the count is the same. 0 while keeping is off.
Int loopConstantGeneration();

// A caller's set of WORDS of one superelement, read through loopConstantWord and kept with the
// generation they were read in: every element of a loop asks for the same superelement's.
template <class Words>
class LoopKeptWords {
 public:
  // The words of superelement IELT into W: the kept ones where they serve (keeping on, no
  // control-data trace asked, whose lines every read prints, no error pending, which every read
  // would meet), else READ(W), kept when it succeeded cleanly. False when READ failed.
  template <class Read>
  bool get(Int IELT, Words& W, Read read) {
    const Int generation = loopConstantGeneration();
    const bool loop = generation > 0 && safe.IPSWCD() <= 0 && safe.IERR() >= 0;
    if (loop && generation_ == generation && ielt_ == IELT) {
      W = words_;
      return true;
    }
    if (!read(W)) return false;
    if (loop && safe.IERR() == 0) generation_ = generation, ielt_ = IELT, words_ = W;
    return true;
  }

 private:
  Int generation_ = 0, ielt_ = 0;
  Words words_{};
};

}  // namespace pelmox
