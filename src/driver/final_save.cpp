// Final save of the working files: when the SAVE command asks for permanent working files
// ("cat.save"), the end-of-file marks of the control-data arrays go to save file 2 when the
// control data live in memory, then the administration block of the data handling system
// (FSAV04) with /ISELTY/, so that a later run restarts from the working files.
#include "driver/final_save.hpp"

#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/format_engine.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/superelement_save.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {

constexpr Int kSaveFile = 2;
constexpr Int kEntriesPerRecord = 16;

}  // namespace

void SCMD92(Int ISF, const Int* LIST, Int NLIST, Int NFURTHER, Int ISEL, Int& IERR) {
  IERR = 0;
  const Int mark[2] = {0, ISEL};
  std::vector<Int> mask;
  auto flush = [&]() {
    if (mask.empty()) return true;
    Int f = 0;
    SAVE04(ISF, mark, static_cast<Int>(mask.size()), mask.data(), f);
    mask.clear();
    return f >= 0 && safe.IERR() >= 0;
  };
  auto failure = [&]() {
    IERR = -1;
    writeMessageBlanks(4);
    writeMessage(" *** ERROR RETURN FROM SCMD92 ***");
  };
  const Int total = NLIST + (NFURTHER > 0 ? NFURTHER : 0);
  for (Int k = 1; k <= total; ++k) {
    const bool further = k > NLIST;
    Int file = LIST[k - 1], endMark = 0;
    if (file == 0) return failure();
    if (file < 0) {
      // A pair of negative numbers: minus the file, minus its mark, used as they stand.
      if (k == total) return failure();
      endMark = -LIST[k];
      file = -file;
      ++k;
    } else {
      endMark = IFNW03(file, further ? 1 : 4);
      if (safe.IERR() < 0) return failure();
    }
    if (further) {
      const Int p = MDPR02(file);
      if (safe.IERR() < 0) return failure();
      endMark = p > 0 ? endMark / p : endMark;
    }
    if (endMark <= 0) continue;
    mask.insert(mask.end(), {further ? Int(12) : Int(11), ISEL, k, file, 1, endMark});
    if (static_cast<Int>(mask.size()) == 6 * kEntriesPerRecord && !flush()) return failure();
  }
  if (!flush()) return failure();
}

void FSAV91(Int KSAV, const std::array<Int, 3>& TRIPLE, Int& IERR) {
  IERR = 0;
  const bool traced = safe.IPSW09() > 0;
  if (traced) {
    writeMessageBlanks(3);
    writeMessage(" ENTERING FSAV91");
  }
  StepTimer timer;
  timer.start();
  safe.IERR() = 0;
  Int ISEL = 2;
  auto failure = [&](Int flag, std::string_view line) {
    IERR = flag;
    writeMessage(line);
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM FSAV91 ***");
    writeMessage("     ERROR FLAG= " + intField(flag, 4));
  };
  Int catSave = 0, e = 0;
  CARP80("SAVE", 0, 2, catSave, e);
  if (e < 0) return failure(-8, " *** NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS");
  if (catSave == 0) return;
  if (KSAV > 0) {
    // A superelement's final save runs once: its vector's word 2 goes from requested (negative)
    // to completed (1).
    if (TRIPLE[2] < 2) return;
    Int ip = TRIPLE[1] + 1;
    const Int requested = ICDR00(TRIPLE[0], ip);
    if (safe.IERR() < 0) return failure(-8, " *** NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS");
    if (requested >= 0) return;
    SCDW00(TRIPLE[0], ip, 1);
    if (safe.IERR() < 0) return failure(-8, " *** NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS");
    ISEL = KSAV;
  }
  if (storageControl.NCDF() < 2) {
    std::vector<Int> list{8};
    for (Int f = 10; f <= safe.NCDA(); ++f) list.push_back(f);
    Int f = 0;
    SCMD92(kSaveFile, list.data(), static_cast<Int>(list.size()), 0, ISEL, f);
    if (f < 0 || safe.IERR() < 0)
      return failure(-1, " *** NEGATIVE ERROR FLAG RECEIVED FROM SAVE92");
  }
  const Int words[3] = {iselty.NIAS, iselty.NWIAS, iselty.IAIAS};
  FSAV04(kSaveFile, ISEL, words, 3);
  if (safe.IERR() < 0) return failure(-2, " *** NEGATIVE ERROR FLAG RECEIVED FROM SAVE04");
  timer.stop();
  writeMessage("");
  writeMessage(" WORKING FILES SAVED     " + std::string(20, ' ') +
               "   CPU TIME:" + realField("(F9.3)", timer.cpu) +
               "   CLOCK TIME:" + realField("(F9.3)", timer.clock) +
               "   CHANNEL TIME:" + realField("(F9.3)", timer.channel));
  if (traced) {
    writeMessage("");
    writeMessage(" LEAVING FSAV91");
  }
}

}  // namespace pelmox
