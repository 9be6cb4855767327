// LBUC80 and SSCA81 (see the header). Both check the length of KCTR before they read a triple:
// a short record must not send them past its end. SSCA81 keeps the displacements (slot 104)
// and slot 226 while a static solution follows in the second pass, like RDRESREF (162): that
// solution's retracking reads them.
#include "superelement/buckling_passes.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

constexpr Int kMctrWords = 39;
constexpr Int kStatusArray = 59;     // MCTR, and its second-pass copy from word 40
constexpr Int kKctrArray = 60;       // KCTR and KCTR2
constexpr Int kNewSegmentArray = 62; // segments that KCTR2 adds to KCTR
constexpr Int kMaxKctrWords = 33;

// Words 40-78 of array 59 over words 1-39, then the release of the first pass's retrack
// matrices (entry 1 of the retrack list, when there is one). False on a data-handling failure.
bool restoreSecondPass() {
  std::array<Int, kMctrWords> copy{};
  Int ip = kMctrWords + 1;
  NCDR01(kStatusArray, ip, kMctrWords, copy.data());
  if (safe.IERR() < 0) return false;
  ip = 1;
  NCDW01(kStatusArray, ip, kMctrWords, copy.data());
  if (safe.IERR() < 0) return false;
  if (secondPassRetrackRelease) {
    secondPassRetrackRelease(1);
  } else if (safe.NMARS() > 0) {
    RMAR03(1);
  }
  return safe.IERR() >= 0;
}

void traceArray(std::string_view heading, const Int* W, Int N) {
  if (W != nullptr && N > 0) seIntegerRows(heading, W, N, 6);
}

// The entry and error lines of both routines.
struct PassTrace {
  std::string_view name;
  Int IELT, ICALL;
  const Int* KCTR;
  Int NWKCTR;
  const Int* MCTR = nullptr;
  Int NWMCTR = 0;

  void inputs(Int IERR) const {
    writeMessage(" WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + " ICALL =" + intField(ICALL, 3) + " IERR =" +
                 intField(IERR, 3));
    traceArray(" KCTR: ", KCTR, NWKCTR);
    traceArray(" MCTR: ", MCTR, NWMCTR);
  }
  void enter(Int IERR) const {
    if (safe.IPSW08() <= 2) return;
    writeMessage(" ENTERING " + std::string(name));
    inputs(IERR);
  }
  void leave() const {
    if (safe.IPSW08() > 2) writeMessage(" LEAVING  " + std::string(name));
  }
  void error(Int IERR) const {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + std::string(name));
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage(" LEAVING  " + std::string(name));
    inputs(IERR);
  }
};

// Sets status word K of the segment named by TRIPLE to -1 when the segment has at least K
// words. False when it is shorter (the caller's -3) or the write fails (IERR of /SAFE/).
bool requestWord(const Int* triple, Int k) {
  if (triple[0] < 1 || triple[2] < k) return false;
  Int ip = triple[1] + k - 1;
  SCDW00(triple[0], ip, -1);
  return true;
}

// Releases supermatrix PTR (a positive MDI pointer) and reports a failure as "Release of
// matrix no." with NUMBER and WHERE; the data handling system's flag is cleared after one.
bool releaseMatrix(Int ptr, Int number, std::string_view where) {
  RESM03(41, ptr);
  if (safe.IERR() == 0) return true;
  writeMessage("     Release of matrix no." + intField(number, 9) + std::string(where));
  safe.IERR() = 0;
  return false;
}

}  // namespace

bool stressStiffeningKeepsSlot(Int SLOT, bool STATIC_FOLLOWS) {
  if (SLOT <= 103 || SLOT == 127 || SLOT == 170 || (SLOT >= 220 && SLOT <= 225)) return true;
  return STATIC_FOLLOWS && (SLOT == 104 || SLOT == 162 || SLOT == 226);
}

void LBUC80(Int IELT, Int ICALL, Int* KCTR, Int& IERR) {
  PassTrace trace{"LBUC80", IELT, ICALL, KCTR, 0};
  trace.enter(IERR);
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    trace.error(IERR);
  };
  if (ICALL == 1) {
    if (!restoreSecondPass()) return fail(-1);
    return trace.leave();
  }
  if (ICALL != 2) return fail(-1);
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  trace.NWKCTR = std::clamp<Int>(r.par(31), 0, kMaxKctrWords);
  if (r.word(mpcdWord::NSE) < 0) return trace.leave();
  const Int NIGRD = r.par(3);
  if (NIGRD == 0) {
    const Int noRequest = ICDR00(56, 208);
    if (safe.IERR() < 0) return fail(-1);
    if (noRequest > 0) return trace.leave();
  }
  // Triples 2 to 4 end at word 12.
  if (r.par(31) < 12) return fail(-3);
  if (!requestWord(KCTR + 3, 7)) return fail(safe.IERR() < 0 ? -1 : -3);
  if (!requestWord(KCTR + 6, 10)) return fail(safe.IERR() < 0 ? -1 : -3);
  if (NIGRD > 0 && !requestWord(KCTR + 9, 7)) return fail(safe.IERR() < 0 ? -1 : -3);
  if (safe.IERR() < 0) return fail(-1);
  trace.leave();
}

void SSCA81(Int IELT, Int ICALL, Int NWMCTR, Int* MCTR, Int NWKCTR, Int* KCTR, Int& IERR) {
  const Int nkctr = std::clamp<Int>(NWKCTR, 0, kMaxKctrWords);
  const Int nmctr = std::clamp<Int>(NWMCTR, 0, kMctrWords);
  PassTrace trace{"SSCA81", IELT, ICALL, KCTR, nkctr, MCTR, nmctr};
  trace.enter(IERR);
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    trace.error(IERR);
  };
  if (ICALL == 4) {
    if (!restoreSecondPass()) return fail(-1);
    return trace.leave();
  }
  if (ICALL != 2) return fail(-1);
  // 1. The structure's first-iteration word: not positive in the first pass.
  if (nmctr < 36 || MCTR[35] < 1 || MCTR[33] < 1) return trace.leave();
  const Int structureWord = ICDR00(MCTR[33], MCTR[34]);
  if (safe.IERR() < 0) return fail(-1);
  if (structureWord < 1) return trace.leave();
  // 2. A transformed superelement shares its parent's matrices.
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  if (r.word(mpcdWord::NSE) < 0) return trace.leave();
  // 3. The superelement's own stress-stiffening word becomes done.
  if (nkctr < 30 || KCTR[29] < 1 || KCTR[27] < 1) return fail(-3);
  Int applied = ICDR00(KCTR[27], KCTR[28]);
  if (safe.IERR() < 0) return fail(-1);
  if (applied < 0) {
    applied = -applied;
    Int ip = KCTR[28];
    SCDW00(KCTR[27], ip, applied);
    if (safe.IERR() < 0) return fail(-1);
  }
  // 4. The requests of KCTR2 into KCTR.
  const Int kctr2At = r.par(23);
  std::vector<Int> kctr2(static_cast<std::size_t>(nkctr), 0);
  if (kctr2At > 0 && nkctr > 0) {
    Int ip = kctr2At;
    NCDR01(kKctrArray, ip, nkctr, kctr2.data());
    if (safe.IERR() < 0) return fail(-1);
  }
  for (Int s = 0; s < nkctr / 3; ++s) {
    const Int* t2 = kctr2.data() + 3 * s;
    Int* t = KCTR + 3 * s;
    if (t2[2] < 1) continue;
    if (t2[2] > 14) return fail(-5);
    if (t[2] == 0) {
      const Int first = IACD03(kNewSegmentArray, t2[2]);
      if (safe.IERR() < 0) return fail(-1);
      const std::vector<Int> zeros(static_cast<std::size_t>(t2[2]), 0);
      Int ip = first;
      NCDW01(kNewSegmentArray, ip, t2[2], zeros.data());
      if (safe.IERR() < 0) return fail(-1);
      t[0] = kNewSegmentArray, t[1] = first, t[2] = t2[2];
    } else if (t[2] != t2[2]) {
      return fail(-5);
    }
    StatusSegment requests, segment;
    if (!requests.read(t2) || !segment.read(t)) return fail(-1);
    for (Int k = 1; k <= t[2]; ++k)
      if (requests(k) < 0) segment(k) = requests(k);
    if (!segment.write()) return fail(-1);
  }
  {
    Int ip = r.slot(60);
    if (ip < 1) return fail(-1);
    NCDW01(kKctrArray, ip, nkctr, KCTR);
    if (safe.IERR() < 0) return fail(-1);
  }
  // 5. Nothing more when the pre-stress was not applied.
  if (applied == 0) return trace.leave();
  stepStatusLine("- STRESS STIFFENING ACCOUNTED FOR");
  writeMessageBlanks(1);
  writeMessage(" STRESS STIFFENING ACCOUNTED FOR");
  // 6. The reduced matrices of the first pass.
  if (safe.IPSW08() <= 1) writeMessageBlanks(1);
  for (Int w = mpcdWord::IPMDIK; w <= mpcdWord::IPMDIG; ++w) {
    const Int ptr = r.word(w);
    if (ptr > 0) releaseMatrix(ptr, w, " in MPCD failed.");
    if (ptr != 0 && !r.writeWord(w, 0)) return fail(-1);
  }
  if (safe.IPSW08() > 2) {
    writeMessage(" MATRICES WITH POINTERS IN MPCD AND MPLCD ARE RELEASED");
    seIntegerRows(" MPCD: ", r.mpcd.data(), static_cast<Int>(r.mpcd.size()), 8);
  }
  // 7. The superelement's own matrices, except those a later step still reads.
  const bool staticFollows = nmctr >= 6 && MCTR[5] > 0;
  const Int last = static_cast<Int>(r.mplcd.size());
  for (Int slot = 103; slot <= last; ++slot) {
    const Int ptr = r.slot(slot);
    if (ptr < 1 || stressStiffeningKeepsSlot(slot, staticFollows)) continue;
    if (releaseMatrix(ptr, slot, " in MPLCD failed."))
      writeMessage("     MATRIX" + intField(slot, 4) + " IN MPLCD HAS BEEN RELEASED BY SSCA81");
    r.setSlot(slot, 0);
  }
  if (!r.writeSlots()) return fail(-1);
  if (safe.IPSW08() > 2)
    seIntegerRows(" MPLCD:", r.mplcd.data(), static_cast<Int>(r.mplcd.size()), 8);
  trace.leave();
}

}  // namespace pelmox
