// Restart from a save file (see the header).
#include "superelement/save_file_restart.hpp"

#include <algorithm>
#include <array>

#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/save_file_open.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/large_memory.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/superelement_load.hpp"
#include "superelement/save_file_blocks.hpp"

namespace pelmox {

void resetRestartReading() { restartReading = RestartReading{}; }

namespace {

constexpr Int kMaxRecordsInError = 1000;

std::string errorFlagLine(Int flag) { return "     ERROR FLAG =" + dhsInt(flag, 6); }

std::string markText(Int m1, Int m2) { return dhsInt(m1, 10) + dhsInt(m2, 10); }

// ---------------------------------------------------------------------------------------
// The administration block
// ---------------------------------------------------------------------------------------

// FADD04's refusal: its lines on IW, kept for the print file.
void refuse(Int flag, std::initializer_list<std::string> reason) {
  safe.IERR() = flag;
  std::vector<std::string>& lines = restartReading.refusal;
  lines = {" *** ERROR RETURN FROM FADD04 ***", errorFlagLine(flag)};
  for (const std::string& l : reason) lines.push_back("     " + l);
  dhsBlankLines(3);
  for (const std::string& l : lines) dhsPrint(l);
}

// The value line of a run identification: four characters of each of words 5..16 in four
// groups, the date of words 17..19 and the identifier.
std::string identificationLine(const Int* w, Int ID) {
  std::string line(10, ' ');
  for (int group = 0; group < 4; ++group) {
    for (int k = 0; k < 3; ++k) line += wordText(w[4 + 3 * group + k]).substr(0, 4);
    line += "   ";
  }
  auto digits = [](Int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
      s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s.size() > static_cast<std::size_t>(width)
               ? std::string(static_cast<std::size_t>(width), '*')
               : s;
  };
  line += digits(w[16], 4) + "-" + digits(w[17], 2) + "-" + digits(w[18], 2);
  line += dhsInt(ID, 10);
  return line;
}

// Takes the administration block W of BLOCK words apart. False after a refusal.
bool takeApart(const Int* w, Int nwsr, Int& ID, Int& lastWord) {
  const Int n = w[3];
  // The block must be one this program wrote: its mark, a length within the block and
  // sections that fit in it.
  if (w[1] != textWord("CATF") || n < kAdministrationHead || n > nwsr) {
    refuse(-7, {"DAMAGED ADMINISTRATION BLOCK ON SAVE ADMINISTRATION FILE: MARK " + wordText(w[1]) +
                    ", LENGTH" + dhsInt(n, 12) + " IN A BLOCK OF" + dhsInt(nwsr, 8) + " WORDS",
                "RESTART INHIBITED"});
    return false;
  }
  const Int n1 = w[23], n2 = w[24], n3 = w[25], n4 = w[26];
  if (n2 < 1) {
    refuse(-4, {"NO SAVEFILE IN PREVIOUS RUN IS IMPOSSIBLE"});
    return false;
  }
  // A data handling system of another layout would put its marks into the wrong files.
  const Int nmdf = storageControl.NMDF(), nsf = storageControl.NSF(), ncdf = storageControl.NCDF(),
            ncda = safe.NCDA();
  if (n1 != nmdf || n2 != nsf || n3 != ncdf || n4 != ncda ||
      kAdministrationHead + n1 + n2 + n3 + n4 > n) {
    refuse(-6, {"THE SAVING RUN HAD ANOTHER DATA HANDLING SYSTEM: NMDF, NSF, NCDF, NCDA =" +
                    dhsInt(n1, 6) + dhsInt(n2, 6) + dhsInt(n3, 6) + dhsInt(n4, 6),
                "THIS RUN HAS" + dhsInt(nmdf, 6) + dhsInt(nsf, 6) + dhsInt(ncdf, 6) +
                    dhsInt(ncda, 6) + ". RESTART INHIBITED"});
    return false;
  }
  ID = w[2];
  lastWord = n;
  // The identification of the saving run.
  if (restartReading.administrationBlocks++ == 0) {
    dhsPrint("     " + std::string(85, '*'));
    dhsPrint("     RESTART PERFORMED");
    dhsPrint("");
    dhsPrint("     DATA FETCHED FROM THE FOLLOWING RUN :");
    std::string heads(100, ' ');
    auto put = [&](std::size_t column, std::string_view text) {
      heads.replace(column - 1, text.size(), text);
    };
    put(11, "ACCOUNT NO.");
    put(26, "PROJECT NO.");
    put(41, "PROG.NAME");
    put(56, "RUNID");
    put(73, "DATE");
    put(88, "ID");
    dhsPrint(heads.substr(0, heads.find_last_not_of(' ') + 1));
  }
  dhsPrint(identificationLine(w, ID));
  safe.NMARS() = w[19];
  safe.lastElementNumber() = w[20];
  // The marks: never below what the opening found on the files, so that no word in use is
  // handed out again.
  Int at = kAdministrationHead;
  std::vector<Int>& saved = restartReading.savedMarks;
  saved.resize(static_cast<std::size_t>(n1 + n2 + n3), 0);
  for (Int s = 1; s <= n1 + n2 + n3; ++s, ++at) {
    saved[static_cast<std::size_t>(s - 1)] = std::max(saved[static_cast<std::size_t>(s - 1)], w[at]);
    const bool saveFile = s > n1 && s <= n1 + n2;
    if (saveFile && saveFileSlotWord(s - n1, kSlotMaxLength) == 0) continue;
    Int& mark = fileControlMark(s);
    mark = std::max(mark, w[at]);
  }
  restartReading.lastBlockMark = n < nwsr ? w[nwsr - 1] : 0;
  for (Int ia = 1; ia <= n4; ++ia, ++at) {
    Int& length = controlArrayLength(ia);
    length = std::max(length, w[at]);
  }
  // The caller's words: /ISELTY/.
  const Int callers = n - at;
  if (callers > 0 && safe.IPSWSA() >= 0) {
    for (Int k = 0; k < callers; k += 10) {
      std::string line = "     ISELTY";
      for (Int j = k; j < std::min(callers, k + 10); ++j) line += dhsInt(w[at + j], 8);
      dhsPrint(line);
    }
  }
  if (callers >= 3) {
    iselty.NIAS = w[at];
    iselty.IAIAS = w[at + 2];
    if (w[at + 1] != iselty.NWIAS)
      dhsPrint("     ERROR IN UPDATE OF ISELTY(2):" + dhsInt(iselty.NWIAS, 6) +
               dhsInt(w[at + 1], 6));
  }
  return true;
}

// Whether the saving run finished its save and every working file holds the words the
// administration blocks of save file ISFILE give it: refused (-7) otherwise, naming the file.
// The last block found becomes the one that this run marks.
bool savedFilesHold(Int ISFILE) {
  const std::string saveName = unitFileName(saveFileSlotWord(ISFILE, kSlotUnitIndex));
  if (restartReading.lastBlockMark == saveOpenMark()) {
    refuse(-7, {"THE RUN THAT SAVED THE WORKING FILES DID NOT FINISH ITS SAVE: THE LAST",
                "ADMINISTRATION BLOCK OF " + saveName + " IS STILL OPEN (THE RUN ENDED BEFORE IT",
                "CLOSED THE FILES). RESTART INHIBITED"});
    return false;
  }
  const Int nmdf = storageControl.NMDF(), nsf = storageControl.NSF();
  const std::vector<Int>& saved = restartReading.savedMarks;
  for (Int s = 1; s <= static_cast<Int>(saved.size()); ++s) {
    if (s > nmdf && s <= nmdf + nsf) continue;  // the save files are read block by block
    const Int unit = kBlockSpacing * (s - 1) + 1;
    const Int held = unitFileWords(unit);
    const Int needed = saved[static_cast<std::size_t>(s - 1)];
    if (held < 0 || held >= needed) continue;
    refuse(-7, {"THE WORKING FILE " + unitFileName(unit) + " IS CUT SHORT: IT HOLDS" +
                    dhsInt(held, 20) + " WORDS,",
                "THE SAVING RUN LEFT" + dhsInt(needed, 20) + " WORDS ON IT (" + saveName +
                    "). RESTART INHIBITED"});
    return false;
  }
  saveCompletion.lastBlockFile = ISFILE;
  saveCompletion.lastBlockPosition = restartReading.lastBlockPosition;
  return true;
}

// ---------------------------------------------------------------------------------------
// ADDF04's pieces
// ---------------------------------------------------------------------------------------

bool matches(const Int* marks, Int n, Int m1, Int m2) {
  for (Int k = 0; k < n; ++k) {
    const Int p1 = marks[2 * k], p2 = marks[2 * k + 1];
    if ((p1 == 0 || p1 == m1) && (p2 == 0 || p2 == m2)) return true;
  }
  return false;
}

void markLines(const char* title, const Int* marks, Int n) {
  std::string line = title;
  for (Int k = 0; k < 2 * n; ++k) {
    line += dhsInt(marks[k], 10);
    if ((k + 1) % 10 == 0) {
      dhsPrint(line);
      line = std::string(8, ' ');
    }
  }
  if (line.find_first_not_of(' ') != std::string::npos) dhsPrint(line);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// LCON04
// ---------------------------------------------------------------------------------------

void LCON04(Int& ICON, Int* MARK) {
  if (safe.IERR() < 0) return;
  SaveFileBuffers& b = saveFileBuffers;
  auto warning = [&](Int fault) {
    dhsPrint(" *** WARNING FROM LCON04 ***");
    dhsPrint(errorFlagLine(fault));
  };
  if (ICON > 2 || b.words.empty()) {
    safe.IERR() = -1;
    dhsPrint(" *** ERROR RETURN FROM LCON04 ***");
    dhsPrint(errorFlagLine(-1));
    return;
  }
  Int fault = 0, dummies = 0;
  bool inHand = ICON == 2;
  bool passData = ICON > 0;
  for (;;) {
    if (!inHand) {
      TPRD04(b.ISFILE, &b.word(b.IPBUF1));
      ICHK04(b.ISFILE);
      b.slot = 1;
      b.IPDATA = 0;
      if (safe.IERR() <= -3) {
        warning(-1);
        dhsPrint("     ERROR INTERPRETED AS END OF SAVE FILE");
        safe.IERR() = 0;
        ICON = -1;
        return;
      }
      if (safe.IERR() < 0) {
        safe.IERR() = -1;
        dhsPrint(" *** ERROR RETURN FROM LCON04 ***");
        dhsPrint(errorFlagLine(-1));
        return;
      }
    }
    inHand = false;
    const Int s = b.bufferStart(b.slot);
    const Int kind = b.word(s);
    if (kind == kDummyBlock) {
      if (++dummies == 2) {
        ICON = 1;
        return;
      }
      continue;
    }
    if (kind == kDataBlock) {
      dummies = 0;
      if (b.word(s + 2) < 1 || passData) continue;
      fault = -2;
      warning(fault);
      continue;
    }
    if (kind == kAdministrationBlock) {
      dummies = 0;
      continue;
    }
    if (kind != kControlBlock) {
      fault = -3;
      warning(fault);
      continue;
    }
    dummies = 0;
    MARK[0] = b.word(s + 1);
    MARK[1] = b.word(s + 2);
    const Int nmask = b.word(s + 3);
    iworkWord(2) = nmask;
    if (nmask < 1 || nmask > 100 || nmask > b.NWSR - 4) {
      fault = -4;
      warning(fault);
      passData = true;
      continue;
    }
    for (Int k = 1; k <= nmask; ++k) iworkWord(2 + k) = b.word(s + 3 + k);
    ICON = fault;
    b.expectedBlock = 1;
    b.IPDATA = 0;
    if (safe.IPSWSA() > 2)
      dhsPrint("     LEAVING LCON04 : ICON =" + dhsInt(ICON, 3) +
               " MARK =" + markText(MARK[0], MARK[1]));
    return;
  }
}

// ---------------------------------------------------------------------------------------
// LOAD04
// ---------------------------------------------------------------------------------------

void LOAD04(Int NW, Int IF, Int IP, Int* ARR, Int ISTYP) {
  if (safe.IERR() < 0) return;
  SaveFileBuffers& b = saveFileBuffers;
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM LOAD04 ***");
    dhsPrint(errorFlagLine(flag));
    dhsPrint("     ENTERING LOAD04 : NW=" + dhsInt(NW, 10) + " IF=" + dhsInt(IF, 6) +
             " IP=" + dhsInt(IP, 12) + " ISTYP=" + dhsInt(ISTYP, 3));
    PRSB04(-1, true);
  };
  if (NW <= 0) return;
  if (ISTYP > 2 || b.words.empty()) return failure(-3);
  const Int type = ISTYP < 0 ? 0 : ISTYP;
  // Matrix values are gathered as 4-byte units, two to a word, as they are stored (no value is
  // converted on the way), in an area kept from earlier loads (its pages are touched already).
  // Values that fill whole file words of a file of buffered transfers are written in pieces of
  // whole file blocks (2 MiB), each as soon as it is gathered, while its words are still in the
  // processor's cache: on the machines measured this halved the time of one transfer of the
  // whole, and writing the pieces behind the reading (on a writer thread) was slower again.
  // Other values are gathered whole and written in one transfer.
  Int p = 1, wanted = NW;
  Int ip = IP;
  Int* to = ARR;
  LargeReals gathered;
  Int pieceWords = 0;  // words of a piece (0: the values are written at once)
  Int room = NW;       // words that go to TO before the gathered words are written
  Int unitsDone = 0;   // 4-byte units written so far
  if (type == 2) {
    p = std::max<Int>(1, MDPR02(IF)) * unitsPerFileWord();
    if (safe.IERR() < 0) return failure(-1);
    wanted = (p * NW + 1) / 2;
    const Int sector = NWSI02(IF);
    if (safe.IERR() < 0) return failure(-1);
    if (wanted > 2 * safe.MAXSUB() * safe.MAXSUB() && sector < 0) return failure(-2);
    const Int nwr = std::max<Int>(1, storageControl.NWR());
    constexpr Int kPieceWords = 262144;
    if (sector >= 0 && p % 2 == 0 && unitsPerFileWord() == 2 && wanted > 2 * kPieceWords && nwr <= kPieceWords) {
      pieceWords = kPieceWords / nwr * nwr;
      // The first piece ends at a file block's end: every later one starts at a block's start.
      room = pieceWords - (p / 2 * (IP - 1)) % nwr;
    } else {
      room = wanted;
    }
    bool zero = false;
    gathered.reset(takeReals(static_cast<std::size_t>(pieceWords > 0 ? pieceWords : wanted), zero));
    if (!gathered) return failure(-1);
    to = reinterpret_cast<Int*>(gathered.get());
  }
  // Writes the words gathered in the area: the last piece takes the units left.
  auto writeGathered = [&](bool last) {
    Int* words = reinterpret_cast<Int*>(gathered.get());
    const Int units = last ? p * NW - unitsDone : 2 * (to - words);
    Int ipt = p * (IP - 1) + 1 + unitsDone;
    MAWS02(IF, ipt, units, words);
    if (safe.IERR() < 0) return false;
    unitsDone += units;
    to = words;
    room = pieceWords;
    return true;
  };
  // Runs of full data blocks of a sequential file are read at once, straight to where their
  // words go; a run that is not such (a damaged or short block) is read block by block, which
  // judges it as always.
  bool inBulk = type != 1;
  while (wanted > 0) {
    if (room == 0 && !writeGathered(false)) return failure(-1);
    const Int s = b.bufferStart(b.slot);
    const Int end = s + kBlockHeaderWords + b.word(s + 2);
    const Int available = b.IPDATA > 0 ? std::max<Int>(0, end - b.IPDATA) : 0;
    const Int c = std::min({available, wanted, room});
    if (c > 0) {
      Int* from = &b.word(b.IPDATA);
      if (type == 1) {
        NCDW01(IF, ip, c, from);
        if (safe.IERR() < 0) return failure(-1);
      } else {
        std::copy(from, from + c, to);
        to += c;
      }
      b.IPDATA += c;
      wanted -= c;
      room -= c;
    }
    if (wanted == 0 || room == 0) continue;
    const Int other = b.slot == 1 ? 2 : 1;
    const Int perBlock = b.NWSR - kBlockHeaderWords;
    if (inBulk && perBlock > 0 && std::min(wanted, room) / perBlock >= 2) {
      const Int run = std::min(wanted, room) / perBlock;
      const Int t = b.bufferStart(other);
      if (readFullDataBlocks(b.ISFILE, run, b.expectedBlock, to, &b.word(t))) {
        ICHK04(b.ISFILE);
        if (safe.IERR() < 0) return failure(-1);
        // The last block of the run is the block in hand, all its words taken.
        b.slot = other;
        b.IPDATA = t + kBlockHeaderWords + perBlock;
        b.expectedBlock += run;
        to += run * perBlock;
        wanted -= run * perBlock;
        room -= run * perBlock;
        continue;
      }
      inBulk = false;
    }
    // The next block of the record, into the other buffer.
    TPRD04(b.ISFILE, &b.word(b.bufferStart(other)));
    ICHK04(b.ISFILE);
    if (safe.IERR() == -3) return failure(-3);
    if (safe.IERR() < 0) return failure(-1);
    b.slot = other;
    const Int t = b.bufferStart(other);
    b.IPDATA = t + kBlockHeaderWords;
    if (b.word(t) != kDataBlock) return failure(-3);
    if (b.word(t + 1) != b.expectedBlock) return failure(-4);
    // A data count outside the block is damage.
    if (b.word(t + 2) < 0 || b.word(t + 2) > b.NWSR - kBlockHeaderWords) return failure(-3);
    ++b.expectedBlock;
  }
  if (type == 2 && !writeGathered(true)) return failure(-1);
}

// ---------------------------------------------------------------------------------------
// TPME04
// ---------------------------------------------------------------------------------------

void TPME04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  SADM04(ISFILE);
  Int ICON = 0;
  Int mark[2] = {0, 0};
  while (safe.IERR() >= 0) {
    LCON04(ICON, mark);
    if (ICON == 1 || ICON == -1) break;
    ICON = 1;
  }
  const Int flag = safe.IERR();
  if (flag < 0) {
    dhsPrint("     *** ERROR from TPME04 ***");
    dhsPrint("      Error return from LCON04, IERR=" + dhsInt(flag, 6));
    safe.IERR() = -1;
    return;
  }
  // At the end mark the next record replaces its second dummy block; at the physical end it
  // follows what is there.
  if (ICON == 1) TPMB04(ISFILE);
}

// ---------------------------------------------------------------------------------------
// ADDF04
// ---------------------------------------------------------------------------------------

void ADDF04(Int IFLAG, Int NPMARK, const Int* MPMARK, Int NNMARK, const Int* MNMARK, Int IARR,
            Int IFILE, Int IAF, Int IAFREE, Int& IPFREE, Int& NFREE, Int& IERR) {
  IERR = 0;
  if (safe.IERR() < 0) {
    IERR = safe.IERR();
    return;
  }
  const Int ldstop = NFREE;
  const Int isf = IFLAG < 0 ? -IFLAG : IFLAG;
  const Int mode = IFLAG > 0 ? 1 : (ldstop >= 0 ? -3 : -4);
  const Int fileOffset = (IFILE < 0 ? -IFILE : IFILE) + (mode == -3 ? 4 : 0);
  const Int directory = IAFREE < 0 ? -IAFREE : IAFREE;
  auto entryLines = [&] {
    dhsPrint("     ENTERING ADDF04 : IFLAG=" + dhsInt(IFLAG, 4) + " IARR=" + dhsInt(IARR, 4) +
             " IFILE=" + dhsInt(IFILE, 4) + " IAF=" + dhsInt(IAF, 4) + " IAFREE=" +
             dhsInt(IAFREE, 4) + " NPMARK=" + dhsInt(NPMARK, 6) + " NNMARK=" + dhsInt(NNMARK, 6));
    dhsPrint("       -LDSTOP" + dhsInt(ldstop, 10));
    markLines(" MPMARK=", MPMARK, std::max<Int>(NPMARK, 0));
    markLines(" MNMARK=", MNMARK, std::max<Int>(NNMARK, 0));
  };
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    IERR = flag;
    dhsPrint(" *** ERROR RETURN FROM ADDF04 ***");
    dhsPrint(errorFlagLine(flag));
    entryLines();
  };
  if (safe.IPSWSA() > 0) entryLines();
  NFREE = 0;
  Int loaded = 0, ignored = 0, inError = 0, warningFlag = 0;
  if (isf < 1 || isf > storageControl.NSF() || NPMARK < 1 || NNMARK < 0 || IAFREE == 0 ||
      directory > safe.NCDA() || IARR > safe.NCDA() || IARR == directory ||
      fileOffset > storageControl.NMDF())
    return failure(-2);
  if (IAFREE > 0) {
    IPFREE = IACD03(directory, 0);
    if (safe.IERR() < 0) return failure(-1);
  }
  Int position = IPFREE;
  SADM04(isf);
  TPRW04(isf);
  Int ICON = 0;
  Int mark[2] = {0, 0};
  LCON04(ICON, mark);
  if (safe.IERR() < 0) return failure(-1);
  for (;;) {
    if (ICON > 0 || ICON == -1) break;
    if (ICON < 0) {
      dhsPrint(" *** WARNING FROM ADDF04 ***");
      dhsPrint(errorFlagLine(1));
      dhsPrint("     ERROR WHEN PROCESSING RECORD WITH ID. MARK" + markText(mark[0], mark[1]));
      warningFlag = 1;
    }
    if (!matches(MPMARK, NPMARK, mark[0], mark[1]) || matches(MNMARK, NNMARK, mark[0], mark[1])) {
      if (safe.IPSWSA() > 1)
        dhsPrint("     SAVE RECORD WITH ID. MARK" + markText(mark[0], mark[1]) + " IGNORED");
      ++ignored;
      ICON = 1;
      LCON04(ICON, mark);
      if (safe.IERR() < 0) return failure(-1);
      continue;
    }
    if (safe.IPSWSA() > 1)
      dhsPrint("     SAVE RECORD WITH ID. MARK" + markText(mark[0], mark[1]) + " ACCEPTED");
    // The record; NEXT is how LCON04 goes on after one in error (1 skip, 2 look at the block
    // in hand), 0 when the record loaded without fault.
    Int next = 0;
    auto loaderFlag = [&](Int flag, Int skipAt, Int lookAt) {
      // A loader's flag: -1 ends the load; the listed ones put the record in error.
      if (flag >= 0) return true;
      if (flag == -1) return false;
      next = flag == lookAt ? 2 : (flag <= skipAt ? 1 : 2);
      safe.IERR() = 0;
      return true;
    };
    if (mark[0] != 0) {
      LTYP04(mark[0], IAF, fileOffset, mode);
      const Int f = safe.IERR();
      if (f < -7) return failure(-1);
      if (!loaderFlag(f, -3, -2)) return failure(-1);
    } else {
      const Int nmask = iworkWord(2);
      std::vector<Int> mask(static_cast<std::size_t>(nmask));
      for (Int k = 0; k < nmask; ++k) mask[static_cast<std::size_t>(k)] = iworkWord(3 + k);
      for (Int k = 0; next == 0 && nmask - k >= 5;) {
        Int* item = mask.data() + k;
        const Int type = item[0];
        const Int words = type < 11 ? 5 : 6;
        if (nmask - k < words) break;
        if (type == 111) {
          LCMD09(item[3], 1, item[4], item[5], mode);
          if (!loaderFlag(safe.IERR(), -2, -3)) return failure(-1);
        } else if (type == 13) {
          LMAC04(mode);
          if (!loaderFlag(safe.IERR(), -2, -3)) return failure(-1);
        } else if (type < 11) {
          Int ia = 0, ip = 0;
          LSPM04(ia, ip, fileOffset);
          if (!loaderFlag(safe.IERR(), -3, -2)) return failure(-1);
          if (next == 0) {
            item[3] = ia;
            item[4] = ip;
            NCDW01(directory, position, 5, item);
            if (safe.IERR() < 0) return failure(-1);
          }
        } else {
          Int first = 0;
          LOAD04(1, 0, 0, &first, 0);
          if (!loaderFlag(safe.IERR(), -2, -3)) return failure(-1);
          if (next == 0 && first != type) next = 2;
          if (next != 0) break;
          const Int kind = type - 10;
          Int target = item[3], at = item[4];
          const Int n = item[5];
          if (kind == 1) {
            if (IARR > 0) {
              at = IACD03(IARR, n);
              target = IARR;
              if (safe.IERR() < 0) return failure(-1);
            }
            if (target == directory) return failure(-2);
          } else {
            if (mode == -3 || mode == -4) {
              dhsPrint("     *** ERROR IN CODE ADDF04, SAVE FILE CONTAINS MD DATA");
              dhsPrint("     IDATYP=" + dhsInt(type, 6) + " IFIL=" + dhsInt(IFILE, 6) +
                       " IFLAG=" + dhsInt(mode, 4));
              return failure(-1);
            }
            if (IFILE > 0) {
              target = fileOffset;
              at = IAMD03(target, n);
              if (safe.IERR() < 0) return failure(-1);
            }
          }
          LOAD04(n, target, at, nullptr, kind);
          if (!loaderFlag(safe.IERR(), -2, -3)) return failure(-1);
          if (next != 0) break;
          item[3] = target;
          item[4] = at;
          NCDW01(directory, position, 6, item);
          if (safe.IERR() < 0) return failure(-1);
          if (safe.IPSWSA() > 2)
            dhsPrint("     LOADED FREE CD OR MD WITH MASK=" + markText(item[0], item[3]));
        }
        k += words;
      }
    }
    if (next == 0) {
      if (safe.IPSWSA() > 1)
        dhsPrint("     SAVE RECORD WITH ID. MARK" + markText(mark[0], mark[1]) + " LOADED");
      ++loaded;
      ICON = 0;
    } else {
      dhsPrint(" *** WARNING FROM ADDF04 ***");
      dhsPrint(errorFlagLine(2));
      dhsPrint("     ERROR WHEN PROCESSING RECORD WITH ID. MARK" + markText(mark[0], mark[1]));
      warningFlag = 2;
      if (++inError > kMaxRecordsInError) return failure(-6);
      ICON = next;
    }
    LCON04(ICON, mark);
    if (safe.IERR() < 0) return failure(-1);
  }
  NFREE = position - IPFREE;
  if (IAFREE > 0 && NFREE > 0) {
    const Int claimed = IACD03(directory, NFREE);
    if (safe.IERR() < 0 || claimed != IPFREE) return failure(-1);
  }
  // At the end mark the file is left before its second dummy block, for records appended.
  if (ICON == 1) TPMB04(isf);
  if (safe.IERR() < 0) return failure(-1);
  safe.IERR() = warningFlag;
  IERR = warningFlag;
  if (safe.IPSWSA() > 0) {
    dhsPrint("     FINISHED LOADING OF FILE" + dhsInt(isf, 4));
    dhsPrint("     NO. OF RECORDS LOADED   :" + dhsInt(loaded, 8));
    dhsPrint("     NO. OF RECORDS IGNORED  :" + dhsInt(ignored, 8));
    dhsPrint("     NO. OF RECORDS IN ERROR :" + dhsInt(inError, 8));
    dhsPrint("     LEAVING ADDF04 : IPFREE=" + dhsInt(IPFREE, 10) + " NFREE=" + dhsInt(NFREE, 10));
  }
}

// ---------------------------------------------------------------------------------------
// FADD04
// ---------------------------------------------------------------------------------------

void FADD04(Int ISFILE, Int& ID, Int& IPOS, Int& NLEFT) {
  if (safe.IERR() < 0) return;
  restartReading = RestartReading{};
  if (safe.IPSWSA() > 0) dhsPrint("     ENTERING FADD04");
  const Int nwsr =
      ISFILE >= 1 && ISFILE <= storageControl.NSF() ? saveFileSlotWord(ISFILE, kSlotNWSR) : 0;
  if (nwsr < kAdministrationHead || IPOS < 0 || IPOS + nwsr > safe.NIWORK()) {
    refuse(-2, {"NO SAVE ADMINISTRATION FILE" + dhsInt(ISFILE, 4) + " WITH BLOCKS OF AT LEAST" +
                    dhsInt(kAdministrationHead, 4) + " WORDS BEHIND IWORK(" + dhsInt(IPOS, 8) + ")",
                "RESTART INHIBITED"});
    return;
  }
  // The scan reads the file block after block: it is read a piece of many blocks at a time.
  const SaveFileReadAhead ahead;
  TPRW04(ISFILE);
  Int* block = IWORK() + IPOS;
  Int dummies = 0, lastWord = 0;
  bool found = false, lastWasDummy = false;
  for (;;) {
    const Int position = saveFileSlotWord(ISFILE, kSlotIPOS);
    TPRD04(ISFILE, block);
    ICHK04(ISFILE);
    if (safe.IERR() == -3) {
      if (safe.IPSWSA() > 0) dhsPrint("     FADD04 END OF FILE ENCOUNTERED.");
      safe.IERR() = 0;
      break;
    }
    if (safe.IERR() < 0) {
      const Int f = safe.IERR();
      // A file of whole blocks that cannot be read, or one whose last block is cut short.
      const std::string name = unitFileName(saveFileSlotWord(ISFILE, kSlotUnitIndex));
      const Int held = unitFileWords(saveFileSlotWord(ISFILE, kSlotUnitIndex));
      const std::string what =
          held >= 0 && held % nwsr != 0
              ? name + " IS CUT SHORT: ITS" + dhsInt(held, 20) + " WORDS END INSIDE A BLOCK OF" + dhsInt(nwsr, 6)
              : name + " CANNOT BE READ AT WORD" + dhsInt(position, 20);
      refuse(-1, {"UNSUCCESFUL ATTEMPT TO READ FROM SAVEADMFILE (STATUS" + dhsInt(f, 6) + ")", what,
                  "RESTART INHIBITED"});
      return;
    }
    const Int kind = block[0];
    // The block's first three words, for the trace and the unrecognised block's line.
    auto words = [&] {
      return dhsInt(block[0], 10) + " " + wordText(block[1]).substr(0, 4) + dhsInt(block[2], 12);
    };
    lastWasDummy = kind == kDummyBlock;
    if (kind == kDummyBlock) {
      if (safe.IPSWSA() > 0) dhsPrint("     FADD04 DUMMY BLOCK FOUND:" + words());
      if (++dummies == 2) break;
    } else if (kind == kControlBlock || kind == kDataBlock) {
      if (safe.IPSWSA() > 0)
        dhsPrint(std::string("     FADD04 ") + (kind == 1 ? "CONTROL" : "DATA") +
                 " BLOCK FOUND:" + words());
      dummies = 0;
    } else if (kind == kAdministrationBlock) {
      if (safe.IPSWSA() > 0) dhsPrint("     FADD04 ADMINISTRATION BLOCK FOUND:" + words());
      dummies = 0;
      if (!takeApart(block, nwsr, ID, lastWord)) return;
      restartReading.lastBlockPosition = position;
      found = true;
    } else {
      dhsPrint("     FADD04 UNRECOGNIZED BLOCK ENCOUNTERED:" + words());
    }
  }
  if (!found) {
    refuse(-3, {"END OF FILE ENCOUNTERED ON SAVE ADMINISTRATION FILE.NECESSARY DATA NOT FOUND",
                "RESTART INHIBITED"});
    return;
  }
  if (restartLengthChecks && !savedFilesHold(ISFILE)) return;
  NLEFT = lastWord - 1;
  ++IPOS;
  if (storageControl.NCDF() < 2) {
    // The control data live in memory: the saved records bring them back where they were.
    TPRW04(ISFILE);
    const Int positive[2] = {0, ID}, negative[2] = {textWord("CATF"), ID};
    Int IPFREE = 1, NFREE = 0, f = 0;
    ADDF04(ISFILE, 1, positive, 1, negative, -1, -1, -1, -9, IPFREE, NFREE, f);
    if (f < 0) {
      safe.IERR() = 0;
      refuse(-5, {"NO SAVEFILE IN PREVIOUS RUN IS IMPOSSIBLE"});
      return;
    }
    safe.IERR() = 0;
  } else if (lastWasDummy) {
    // The control data lie in their files, which the opening checked against the pages they
    // hold; the next administration block replaces the second dummy block of the end mark.
    TPMB04(ISFILE);
    if (safe.IERR() < 0) {
      refuse(-1, {"UNSUCCESFUL ATTEMPT TO READ FROM SAVEADMFILE", "RESTART INHIBITED"});
      return;
    }
  }
  if (safe.IPSWSA() > 0) dhsPrint("     LEAVING FADD04");
}

}  // namespace pelmox
