// Opening of the save files at the start of the data handling system: reserved blocks for
// save files opened later by name, or nameless scratch units.
#include "datahandling/save_file_open.hpp"

#include <algorithm>
#include <string>

#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

// With 19-word blocks, NMDF = 3 and ISFILE = 2 give 19 * 4 + 1 = 77, so slot words 1 to 19 lie at
// pool words 78 to 96.
Int saveFileUnitIndex(Int ISFILE) {
  return kBlockSpacing * (storageControl.NMDF() + ISFILE - 1) + 1;
}

Int& saveFileSlotWord(Int ISFILE, Int W) { return cdPagePool.word(saveFileUnitIndex(ISFILE) + W); }

namespace {

// Only prints and calls the hook, which returns; the caller sets IERR and must itself leave the
// routine afterwards.
void errorLines(Int flag) {
  dhsBlankLines(3);
  dhsPrint(" *** ERROR RETURN FROM SAOP00 ***");
  dhsPrint("     ERROR FLAG =" + dhsInt(flag, 4));
  ERTR00();
}

}  // namespace

void SAOP00(Int NSF, Int* MNWSR, const Int* MSFU) {
  if (safe.IERR() < 0) return;
  // Stored ahead of the checks, so NSF keeps the new value even when the call ends with IERR -4.
  storageControl.NSF() = NSF;
  Int counter = storageControl.nextFree();
  if (counter < 0) {
    safe.IERR() = -4;
    dhsPrint("     *** ERROR IN FILE CONTROL AREA.");
    errorLines(-4);
    return;
  }
  // Slot word 19 of the last save file: NMDF = 3 and NSF = 2 give 19 * 5 + 1 = 96. A negative NSF
  // counts as 0 here, and the loop below then does nothing.
  const Int lastWord = kBlockSpacing * (storageControl.NMDF() + std::max<Int>(NSF, 0)) + 1;
  if (!ensureCDPagePool() || lastWord > storageControl.LENGT()) {
    safe.IERR() = -4;
    dhsPrint("     *** ERROR IN FILE CONTROL AREA.");
    errorLines(-4);
    return;
  }
  if (counter == 0) {
    clearCDPagePool();
    counter = 1;
  }
  for (Int i = 1; i <= NSF; ++i) {
    const Int indu = saveFileUnitIndex(i);
    const Int unit = MSFU ? MSFU[i - 1] : 0;
    const Int size = MNWSR ? MNWSR[i - 1] : 0;
    // A reserved block gets just these three words; unit index 0 tells it apart from an opened
    // one, whose index is at least 1.
    if (unit == 0) {
      saveFileSlotWord(i, kSlotNWSR) = size;
      saveFileSlotWord(i, kSlotMaxLength) = 0;
      saveFileSlotWord(i, kSlotUnitIndex) = 0;
      if (safe.IPSWSA() >= 0) {
        dhsPrint("     SAVE-FILE" + dhsInt(i, 5) + " RESERVED IO PACKET WITH INDEX" +
                 dhsInt(counter, 5));
      }
      counter += kBlockSpacing;
      continue;
    }
    // A nameless scratch unit in this file's block: sequential for a negative unit number.
    Int iu = unit, mxphys = 0;
    // The next-free field points at this file's block only during ISCR00. It is put back before
    // the result is tested, so a failed open leaves it counting the blocks handled before this
    // file.
    storageControl.nextFree() = indu;
    const Int r = ISCR00(iu, size, mxphys);
    storageControl.nextFree() = counter;
    if (r != 0) {
      safe.IERR() = -1;
      errorLines(-1);
      return;
    }
    saveFileSlotWord(i, kSlotNWSR) = size;
    saveFileSlotWord(i, kSlotMaxLength) = mxphys;
    saveFileSlotWord(i, kSlotUnitIndex) = indu;
    saveFileSlotWord(i, kSlotIPOS) = mxphys == kSequentialFileWords ? -1 : 0;
    if (safe.IPSWSA() >= 0) {
      std::string line = "     SAVE-FILE" + dhsInt(i, 5) + " OPENED ON UNIT" +
                         dhsInt(unit < 0 ? -unit : unit, 5) + " WITH INDEX" + dhsInt(indu, 5);
      if (mxphys == kSequentialFileWords)
        line += " ON MAGNETIC TAPE WITH BLOCKSIZE=" + dhsInt(size, 8) + " WORDS";
      else
        line += " MAX LENGTH=" + dhsInt(mxphys, 12) + " WORDS AND BLOCKSIZE=" + dhsInt(size, 8) +
                " WORDS";
      dhsPrint(line);
    }
    counter += kBlockSpacing;
    if (mxphys == kSequentialFileWords) ITPS00(indu);
    else IRST00(indu);
  }
  storageControl.nextFree() = counter;
}

Int ITPC00(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u < 1 || u + kUnitCounter > cdPagePool.length()) return 0;
  Int& counter = cdPagePool.word(u + kUnitCounter);
  // A negative counter is left as it stands, whereas ITPS00 overwrites it with 0 whatever its
  // sign.
  if (counter >= 0) counter = 0;
  const Int position = cdPagePool.word(u + kUnitPosition);
  return position < 0 ? -position : position;
}

// The result is 0 for an index outside the pool too, so it does not tell the caller whether
// anything was cleared.
Int ITPS00(Int INDU) {
  const Int u = INDU < 0 ? -INDU : INDU;
  if (u >= 1 && u + kUnitCounter <= cdPagePool.length()) cdPagePool.word(u + kUnitCounter) = 0;
  return 0;
}

}  // namespace pelmox
