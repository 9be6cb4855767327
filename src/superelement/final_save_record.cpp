// Final save of the data handling system's state (see the header).
#include "superelement/final_save_record.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/save_file_open.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/clock.hpp"
#include "shell/system_information.hpp"
#include "superelement/save_file_blocks.hpp"

namespace pelmox {

namespace {

// Builds the administration record in IWORK, writes it to a save file as one block and can later
// rewrite that block's last word. FSAV04 drives the save: STOC04 fills the record, the caller's
// words go directly behind it, and FSTO04 flushes the working files, writes the block and puts the
// end mark after it. FSTO04 leaves the block's place in saveCompletion, where markSaveCompletion
// looks for it, so a mark needs a position recorded beforehand. Failures travel through IERR, and
// each step starts only while it is not negative.
Int scratchMark = 0;

// Four characters of TEXT from FIRST on, blank-padded to a word of eight.
Int fourCharacters(const std::string& text, std::size_t first) {
  // The length is tested first because substr throws when its start lies beyond the end of the
  // text.
  return textWord(first < text.size() ? text.substr(first, 4) : std::string());
}

// Slots run through the three kinds of file without a gap: with 2 matrix-data files and 1 save
// file, the first control-data file is slot 4.
Int fileSlots() { return storageControl.NMDF() + storageControl.NSF() + storageControl.NCDF(); }

}  // namespace

void resetSaveCompletion() { saveCompletion = SaveCompletion{}; }

Int saveOpenMark() { return textWord("SAVEOPEN"); }
Int saveDoneMark() { return textWord("SAVEDONE"); }

void markSaveCompletion(bool DONE) {
  if (safe.IERR() < 0 || !saveCompletion.marking || saveCompletion.lastBlockPosition < 0) return;
  const Int isf = saveCompletion.lastBlockFile;
  const Int nwsr = isf >= 1 && isf <= storageControl.NSF() ? saveFileSlotWord(isf, kSlotNWSR) : 0;
  if (nwsr < 1 || saveFileSlotWord(isf, kSlotIPOS) < 0) return;
  Int& ipos = saveFileSlotWord(isf, kSlotIPOS);
  // The position on entry is put back whether the marking succeeds or fails, so that later
  // transfers on this file go on where they would have.
  const Int here = ipos;
  std::vector<Int> block(static_cast<std::size_t>(nwsr), 0);
  // TPRD04 and TPWT04 work at the slot's position. It is set to the recorded block for the read
  // and set again before the write, because the read moves it.
  ipos = saveCompletion.lastBlockPosition;
  TPRD04(isf, block.data());
  ICHK04(isf);
  // Word 4 holds the record length stored by FSTO04. It must be below the block length, or the
  // last word would belong to the record and the mark would overwrite data.
  const bool administration = safe.IERR() >= 0 && block[0] == kAdministrationBlock &&
                              block[1] == textWord("CATF") && block[3] < nwsr;
  if (administration) {
    block[static_cast<std::size_t>(nwsr - 1)] = DONE ? saveDoneMark() : saveOpenMark();
    ipos = saveCompletion.lastBlockPosition;
    TPWT04(isf, block.data());
    ICHK04(isf);
  }
  // (Not committed: a run killed after the mark leaves it in the file all the same; the words it
  // stands for were committed by the final save's flush.)
  ipos = here;
  if (safe.IERR() < 0 || !administration) {
    safe.IERR() = -1;
    dhsPrint("     THE ADMINISTRATION BLOCK AT WORD" + dhsInt(saveCompletion.lastBlockPosition, 12) +
             " OF SAVE FILE" + dhsInt(isf, 4) + " CANNOT BE MARKED " + (DONE ? "DONE." : "OPEN."));
    dhsPrint(" *** ERROR RETURN FROM FSAV04 ***  ");
  }
}

Int& fileControlMark(Int S) {
  const Int w = kBlockSpacing * S + 1;
  if (S < 1 || S > fileSlots() || w > cdPagePool.length()) {
    // The reference must point somewhere even for a slot outside the area. The scratch word is
    // zeroed on each such call, so a value a caller stored through an earlier reference is not
    // read back.
    scratchMark = 0;
    return scratchMark;
  }
  return cdPagePool.word(w);
}

Int& controlArrayLength(Int IA) {
  // The directory takes four words an array, and the length is the first of them: array 1 has it
  // at IFCDAT + 5, array 2 at IFCDAT + 9.
  const Int w = controlData.IFCDAT + 4 * IA + 1;
  if (IA < 1 || IA > safe.NCDA() || controlData.IFCDAT < kBlockSpacing || w > cdPagePool.length()) {
    scratchMark = 0;
    return scratchMark;
  }
  return cdPagePool.word(w);
}

void RUNI04(std::array<Int, 15>& ID) {
  const Int blank = textWord("");
  ID.fill(blank);
  std::string account(12, ' '), user(20, ' ');
  GETACC(account);
  GETUSR(user);
  // Each pass moves four characters of both names: k = 1 puts characters 5 to 8 of the account in
  // word 5 and those of the user in word 11. Of the 20 characters of the user name the first 12
  // are kept.
  for (std::size_t k = 0; k < 3; ++k) {
    ID[3 + k] = fourCharacters(account, 4 * k);
    ID[9 + k] = fourCharacters(user, 4 * k);
  }
  ID[6] = textWord(" TOR");
  ID[7] = textWord("VA");
  const LocalDateTime now = clock().localNow();
  ID[12] = now.year;
  ID[13] = now.month;
  ID[14] = now.day;
}

void STOC04(Int ISFILE, Int ID, Int IPOS, Int& NW) {
  // A caller that sees a failure also sees length zero, since NW is set again only once the record
  // is complete.
  NW = 0;
  if (safe.IERR() < 0) return;
  const Int nmdf = storageControl.NMDF(), nsf = storageControl.NSF(), ncdf = storageControl.NCDF(),
            ncda = safe.NCDA();
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 6));
    dhsPrint(" *** ERROR RETURN FROM STOC04 ***");
  };
  // The last word the record will occupy. With IPOS 1, 4 files and 50 control-data arrays, the 27
  // head words and 54 lengths need 81 words, and 54 + 1 + 26 gives 81.
  const Int need = nmdf + nsf + ncdf + ncda + IPOS + 26;
  if (safe.NIWORK() < need) {
    dhsPrint("     COMMON/IWORK/ TOO SMALL. NIWORK REQUIRED:" + dhsInt(need, 10) +
             ", DEFINED:" + dhsInt(safe.NIWORK(), 10));
    return failure(-2);
  }
  if (nsf < 1 || ISFILE < 1 || ISFILE > nsf) {
    dhsPrint("     NO SAVEFILE ASSIGNED,SAVING CANNOT BE PERFORMED");
    return failure(-1);
  }
  Int* r = IWORK() + (IPOS - 1);
  std::array<Int, 15> id{};
  RUNI04(id);
  r[0] = kAdministrationBlock;
  r[1] = textWord("CATF");
  r[2] = ID;
  r[3] = 0;
  std::copy(id.begin(), id.end(), r + 4);
  r[19] = safe.NMARS();
  r[20] = safe.lastElementNumber();
  r[21] = kBlockSpacing;
  r[22] = controlData.entryLength;
  r[23] = nmdf;
  r[24] = nsf;
  r[25] = ncdf;
  r[26] = ncda;
  Int w = kAdministrationHead;
  for (Int s = 1; s <= nmdf + nsf + ncdf; ++s) r[w++] = fileControlMark(s);
  for (Int ia = 1; ia <= ncda; ++ia) r[w++] = controlArrayLength(ia);
  NW = w;
  // This length covers the record without the caller's words. FSTO04 replaces it in the block it
  // writes by the full length.
  r[3] = NW - 1;
}

void FSTO04(Int ISFILE, Int IPOS, Int NW) {
  if (safe.IERR() < 0) return;
  auto failure = [&](Int flag, std::initializer_list<std::string_view> lines) {
    safe.IERR() = flag;
    for (std::string_view l : lines) dhsPrint(l);
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 6));
    dhsPrint(" *** ERROR RETURN FROM FSTO04 ***");
  };
  // Step 1: everything the record describes is on the files before it is written.
  for (Int f = 1; f <= storageControl.NMDF(); ++f) {
    // The record holds high-water marks of these files. Were it written before the flush, a
    // failure in between would leave a record describing data that are not on the files.
    FLSH02(f);
    if (safe.IERR() < 0)
      return failure(-5, {"     DATA BUFFERS NOT CORRECTLY TRANSFERRED TO FILE."});
  }
  if (storageControl.NCDF() > 0) {
    FLSC01();
    if (safe.IERR() < 0)
      return failure(-5, {"     DATA BUFFERS NOT CORRECTLY TRANSFERRED TO FILE."});
  }
  // Step 2.
  const Int nwsr =
      ISFILE >= 1 && ISFILE <= storageControl.NSF() ? saveFileSlotWord(ISFILE, kSlotNWSR) : 0;
  if (NW > nwsr) {
    return failure(-1, {"     BLOCK-LENGTH ON SAVEFILE NO.=" + dhsInt(ISFILE, 4) + "  IS TO SMALL.",
                        "     BLOCKLENGTH MUST BE GREATER THAN  " + dhsInt(NW, 8)});
  }
  if (IPOS + NW - 1 > safe.NIWORK())
    return failure(-2, {"     DATA ARE WRITTEN OUTSIDE DEFINED COMMON AREA."});
  // Steps 3 and 4: the record as one block, the rest of the block zero.
  std::vector<Int> block(static_cast<std::size_t>(nwsr), 0);
  const Int* r = IWORK() + (IPOS - 1);
  std::copy(r, r + NW, block.begin());
  block[3] = NW;
  // A marking run's save stays open until its whole close marks it done.
  const Int at = saveFileSlotWord(ISFILE, kSlotIPOS);
  // The mark needs a free last word. A record that fills the block exactly is written without one.
  if (saveCompletion.marking && NW < nwsr) block[static_cast<std::size_t>(nwsr - 1)] = saveOpenMark();
  TPWT04(ISFILE, block.data());
  ICHK04(ISFILE);
  if (safe.IERR() < 0) return failure(-3, {" TPWT04 DID NOT SUCCEED IN WRITING ON SAVEADMFILE "});
  // The place is noted once the block is written and before the dummy blocks, so it stays known
  // when only those fail.
  if (at >= 0) {
    saveCompletion.lastBlockFile = ISFILE;
    saveCompletion.lastBlockPosition = at;
  }
  // Steps 5 and 6: the end mark, then back before it.
  std::fill(block.begin(), block.end(), 0);
  // Two zero blocks follow the record as the end mark. Stepping back over both lets the next save
  // on this file overwrite them and stand directly behind this record.
  TPWT04(ISFILE, block.data());
  TPWT04(ISFILE, block.data());
  ICHK04(ISFILE);
  if (safe.IERR() < 0)
    return failure(-4, {"     DATA ARE SAVED AND RESTART IS POSSIBLE. ",
                        "   ERROR WHEN WRITING DUMMY BLOCKS ON SAVEADMFILE.    "});
  TPMB04(ISFILE);
  TPMB04(ISFILE);
  FLSS04(ISFILE);
  if (safe.IERR() < 0)
    return failure(-4, {"     DATA ARE SAVED AND RESTART IS POSSIBLE. ",
                        "   ERROR WHEN WRITING DUMMY BLOCKS ON SAVEADMFILE.    "});
  if (safe.IPSWSA() >= 1) {
    dhsPrint("     " + std::string(50, '*'));
    dhsPrint("     SAVING OF RESTART DATA FROM COMMON IS PERFORMED   ");
    dhsPrint("");
  }
}

void FSAV04(Int ISFILE, Int ID, const Int* WORDS, Int N) {
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() > 0) {
    dhsBlankLines(2);
    dhsPrint("     ENTERING FSAV04");
  }
  const Int IPOS = 1;
  Int NW = 0;
  Int flag = 0;
  STOC04(ISFILE, ID, IPOS, NW);
  if (safe.IERR() < 0) {
    flag = -1;
  } else {
    const Int n = std::max<Int>(N, 0);
    // The room is checked before the copy, as STOC04 has tested only its own part. A record of 81
    // words with 10 caller's words ends at word 91.
    if (IPOS + NW + n - 1 > safe.NIWORK()) {
      flag = -2;
      dhsPrint("     DATA ARE WRITTEN OUTSIDE DEFINED COMMON AREA.");
    } else {
      std::copy(WORDS, WORDS + n, IWORK() + (IPOS + NW - 1));
      FSTO04(ISFILE, IPOS, NW + n);
      // Every failure of FSTO04 becomes -2 here, even its -4, after which the data are saved. The
      // lines it printed tell the cases apart.
      if (safe.IERR() < 0) flag = -2;
    }
  }
  if (flag < 0) {
    safe.IERR() = flag;
    dhsBlankLines(3);
    dhsPrint("     ERROR RETURN FROM A SUBROUTINE");
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 6));
    dhsPrint(" *** ERROR RETURN FROM FSAV04 ***  ");
  }
  if (safe.IPSWSA() > 0) dhsPrint(" LEAVING FSAV04   ");
}

}  // namespace pelmox
