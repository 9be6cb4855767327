// Replacement of loads and the static retracking control (see the header).
#include "loads/load_replacement.hpp"

#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/beam_load_records.hpp"
#include "loads/load_records.hpp"
#include "loads/retrack_store_actions.hpp"
#include "model/stored_records.hpp"

namespace pelmox {

namespace {

// Shared by the entry trace and the argument error, so both print the three arguments in one
// layout.
std::string argumentLine(Int IELT, Int IP11, Int IP12) {
  return "     IELT =" + intField(IELT, 5) + " IP11 =" + intField(IP11, 5) + " IP12 =" +
         intField(IP12, 5);
}

}  // namespace

// Each stage runs only while IERR is 0, so the first failure skips the remaining stages and falls
// through to the error block; loads discarded before it stay discarded.
void NRHS03(Int IELT, Int IP11, Int IP12, Int& IERR) {
  IERR = 0;
  if (safe.IPSWSA() > 0) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING NRHS03");
    writeMessage(argumentLine(IELT, IP11, IP12));
  }
  if (IELT <= 0 || IP11 <= 0 || IP12 <= 0) {
    IERR = -2;
    writeMessageBlanks(1);
    writeMessage("     INPUT ARGUMENT IN ERROR");
    writeMessage(argumentLine(IELT, IP11, IP12));
  }
  // The subelements of IELT.
  const Int NSE = IERR == 0 ? ICDR00(11, IP11) : 0;
  const Int p14 = IERR == 0 ? ICDR00(12, IP12 + 13) : 0;
  // Stays empty when either the count or the list's start is not positive, so both loops over subs
  // then do nothing.
  std::vector<Int> subs(static_cast<std::size_t>(NSE > 0 && p14 > 0 ? NSE : 0));
  if (IERR == 0 && !readControlWords(14, p14, static_cast<Int>(subs.size()), subs.data()))
    IERR = -1;
  // Both the call's own flag and the pending data handling error are checked; either one ends the
  // discarding with -1.
  auto release = [&](Int element) {
    Int f = 0;
    RELD03(element, 1, f);
    if (f < 0 || safe.IERR() < 0) IERR = -1;
  };
  // Trans-elements of IELT (and, in a split run, the copies of its subelements).
  Int splitMode = 0;
  const bool split = SPLT00("GET", "SPLIT", splitMode);
  for (Int k = 1; IERR == 0 && k <= iselty.NIAS; ++k) {
    Int entry[5] = {0, 0, 0, 0, 0};
    // Entries are numbered from 1 and lie NWIAS words apart: with NWIAS 6, entry 3 starts at word
    // 13.
    const Int at = iselty.NWIAS * (k - 1) + 1;
    if (!readControlWords(iselty.IAIAS, at, 5, entry)) {
      IERR = -1;
      break;
    }
    // A trans-element names its superelement by the negated number in word 4.
    bool belongs = entry[3] == -IELT;
    if (split && entry[0] < 0) {
      for (Int s : subs)
        if (s == entry[1]) belongs = true;
      // Word 5 is marked before the release, also for an entry that already matched by word 4.
      if (belongs) storeWord(iselty.IAIAS, at + 4, -2);
    }
    if (!belongs) continue;
    release(entry[1]);
    // Array 11 holds 14 words an element, and word 13 locates its words in array 12: element 3 is
    // looked up at 14 * 2 + 13 = 41.
    const Int e = entry[1] > 0 ? ICDR00(11, 14 * (entry[1] - 1) + 13) : 0;
    if (e > 0) {
      storeWord(12, e + 5, -1);
      storeWord(12, e + 7, 0);
    }
    if (safe.IERR() < 0) IERR = -1;
  }
  // Basic subelements, then IELT itself.
  for (Int s : subs) {
    if (IERR != 0) break;
    // A nonzero first entry word means the subelement is not basic, and its loads are left alone.
    if (s > 0 && ICDR00(11, 14 * (s - 1) + 1) == 0) release(s);
  }
  if (IERR == 0) release(IELT);
  // The computation-control mark: word W+1 of the array named by KCTR words 16 and 17.
  if (IERR == 0) {
    const Int p60 = ICDR00(12, IP12 + 59);
    Int mark[2] = {0, 0};
    // An absent mark is passed over without error; a failed read is caught by the check that
    // follows.
    if (p60 > 0 && readControlWords(60, p60 + 15, 2, mark) && mark[0] > 0 && mark[1] > 0)
      storeWord(mark[0], mark[1] + 1, -2);
    if (safe.IERR() < 0) IERR = -1;
  }
  // The recorded retrack-matrix sets, the last first, at most as many as there were.
  const Int initial = safe.NMARS();
  // NMARS is read afresh each pass, while the initial count bounds the passes even if a call
  // leaves NMARS unchanged.
  for (Int done = 0; IERR == 0 && done < initial && safe.NMARS() > 0; ++done) {
    // The missing service is an error only when there is a set to remove.
    if (retrackStoreActions().RMAR03 == nullptr) {
      IERR = -1;
      break;
    }
    Int f = 0;
    retrackStoreActions().RMAR03(safe.NMARS(), f);
    if (f < 0 || safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) loadErrorBlock("NRHS03", IERR);
  if (safe.IPSWSA() > 0) {
    writeMessageBlanks(1);
    writeMessage(" LEAVING  NRHS03");
  }
}

// The steps depend on each other: INST71 prepares, LOST71 then yields the word ILOC, and that word
// receives the address of the stored record.
void RETS71(Int IELTS, Int IPL, Int* MACD, Int& IERR) {
  IERR = 0;
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  if (safe.IPSW07() >= 2) {
    writeMessage(" ENTERING RETS71");
    TIMR00(clock, cpu, channel, 0);
  }
  const RetrackStoreActions& store = retrackStoreActions();
  Int f = 0;
  // An unregistered service counts as a failed call.
  if (store.INST71 == nullptr) f = -1;
  else store.INST71(IELTS, f);
  if (f < 0) IERR = -2;
  Int ILOC = 0, NLOC = 0;
  if (IERR == 0) {
    f = 0;
    if (store.LOST71 == nullptr) f = -1;
    else store.LOST71(IELTS, IPL, 0, 0, ILOC, NLOC, f);
    if (f < 0 || ILOC < 1) IERR = -3;
  }
  const Int n = safe.NMACD();
  if (IERR == 0) {
    // This changes the caller's array, and only once the entry has been found.
    MACD[0] = IELTS;
    const Int at = IACD03(40, n);
    // A separate variable is passed to the write, so the record's start remains in at for the
    // pointer stored in array 39.
    Int ip = at;
    if (safe.IERR() >= 0) NCDW01(40, ip, n, MACD);
    storeWord(39, ILOC, at);
    if (safe.IERR() < 0) IERR = -4;
  }
  if (IERR == 0 && safe.IPSW07() >= 3) {
    f = 0;
    if (store.WRAL70 == nullptr) f = -1;
    else store.WRAL70(IELTS, IPL, 2, f);
    // The record is already stored here, so -4 from a failed trace does not mean it is absent.
    if (f < 0) IERR = -4;
  }
  if (IERR < 0) {
    loadErrorBlock("RETS71", IERR);
    writeMessage("      IELTS:" + intField(IELTS, 8) + "  IPL:" + intField(IPL, 8));
    std::string line = "      MACD :";
    for (Int k = 0; k < n; ++k) line += intField(MACD[k], 8);
    writeMessage(line);
  }
  if (safe.IPSW09() >= 2) {
    if (safe.IPSW07() >= 2) TIMR00(clock, cpu, channel, 3);
    writeMessage(" LEAVING RETS71");
  }
}

}  // namespace pelmox
