// Reading an element's load records of one kind where FILI80 keeps them: the load routines take
// each record in place among the words FILI80 holds while the element loop runs (keptRecords),
// and have FILI80 copy it into their own buffer only where it is not held so.
#pragma once
#include <algorithm>
#include <array>
#include <cstring>

#include "datahandling/safe_parameters.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/fixed_word_moves.hpp"
#include "platform/types.hpp"

namespace pelmox::elements {

// Record I of an element's kind from RUN, where keptRecords holds it (asked, when ASK, for the
// records from I on where I lies past RUN): its place in RUN, with FILI80's outputs ILT1, ILT2
// and NLISE for it; -1 where FILI80 must read it, after which keptRunSpent says so to RUN.
[[gnu::always_inline]] inline int keptRunRecord(KeptRecordRun& RUN, bool ASK, Int I, Int ISE, Int IGROUP,
                                                Int IPLCOP, Int IPLOAD, Int NOUT, Int IPSW, Int& ILT1,
                                                Int& ILT2, Int& NLISE) {
  if (ASK && I >= RUN.first + RUN.count) keptRecords(ISE, IGROUP, I, IPLCOP, IPLOAD, NOUT, IPSW, RUN);
  // FILI80 delivers nothing from its kept words while IERR of SAFE is negative.
  if (I < RUN.first || I >= RUN.first + RUN.count || safe.IERR() < 0) return -1;
  const auto k = static_cast<std::size_t>(I - RUN.first);
  ILT1 = RUN.columns[k];
  ILT2 = 0;
  NLISE = RUN.NLISE;
  return static_cast<int>(k);
}

// FILI80 has read record I itself, maybe other words in place of those kept: RUN serves again
// only once asked anew for the records after it.
inline void keptRunSpent(KeptRecordRun& RUN, Int I) {
  RUN.first = I + 1;
  RUN.count = 0;
}

// An element's records of one kind, one at a time, as FILI80 delivers them (ILISE 1, 2, ...) with
// a buffer of NOUT words: in place among the words FILI80 keeps where keptRecords hands them
// back, else read by FILI80 into the reader's buffer, whose first CLEAR words (those the routine
// reads and prints) are cleared before, so that words past the record read as 0. A record in
// place that is shorter than the words the routine reads is copied into the cleared buffer first
// (with).
template <int CLEAR, Int NOUT>
struct KeptRecordReader {
  static_assert(CLEAR <= NOUT);
  Int ISE, IGROUP, IPLCOP, IPLOAD, IPSW;
  const Real* words = nullptr;  // the record's words
  Int readable = 0;             // of which the first READABLE may be read
  KeptRecordRun run;
  std::array<Real, NOUT> buffer;  // written before it is read

  KeptRecordReader(Int ise, Int group, Int iplcop, Int ipload, Int ipsw)
      : ISE(ise), IGROUP(group), IPLCOP(iplcop), IPLOAD(ipload), IPSW(ipsw) {}

  // Record I: ILT1, ILT2, NLISE and E as FILI80 gives them.
  void fetch(Int I, Int& ILT1, Int& ILT2, Int& NLISE, Int& E) {
    if (const int k = keptRunRecord(run, true, I, ISE, IGROUP, IPLCOP, IPLOAD, NOUT, IPSW, ILT1, ILT2, NLISE);
        k >= 0) {
      E = 0;
      words = run.words[static_cast<std::size_t>(k)];
      readable = run.lengths[static_cast<std::size_t>(k)];
      return;
    }
    clearWordsInPairs<CLEAR>(buffer.data());
    FILI80(ISE, IGROUP, I, IPLCOP, IPLOAD, NOUT, ILT1, ILT2, NLISE, buffer.data(), IPSW, E);
    keptRunSpent(run, I);
    words = buffer.data();
    readable = CLEAR;
  }
  // The record's words, the first N (up to CLEAR) readable.
  const Real* with(Int N) {
    if (readable < N) {
      clearWordsInPairs<CLEAR>(buffer.data());
      std::copy_n(words, readable, buffer.data());
      words = buffer.data();
      readable = CLEAR;
    }
    return words;
  }
};

}  // namespace pelmox::elements
