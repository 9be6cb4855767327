// Block layer of the save files (see the header).
#include "superelement/save_file_blocks.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/save_file_open.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "platform/io_status.hpp"
#include "control/line_helpers.hpp"

namespace pelmox {

namespace {

constexpr Int kReadOnlyStatus = 6;

Int scratchWord = 0;

// Save files written since their last commit: stepping back commits only those, so that a
// reader stepping back over blocks it has only read pays no commit.
std::array<bool, 26> uncommitted{};

// The blocks read ahead while a SaveFileReadAhead lives: HELD words of file ISFILE from word
// START on. The area keeps its size from one piece and one scan to the next: a scan then reads
// every piece into memory it has touched before (a fresh page costs a fault), and nothing
// clears it before the file's words go in.
struct ReadAhead {
  bool on = false;
  Int file = 0, start = 0, held = 0;
  std::vector<Int> words;
};
ReadAhead readAhead;
constexpr Int kReadAheadWords = 131072;  // 1 MiB a piece

// Drops what was read ahead of ISFILE (of every file for 0).
void dropReadAhead(Int ISFILE) {
  if (ISFILE == 0 || readAhead.file == ISFILE) {
    readAhead.file = 0;
    readAhead.held = 0;
  }
}

// Block NWSR words at IPOS of the direct file ISFILE (unit INDU) into BUF from the piece read
// ahead, reading the piece first when the block is not in it; the words moved, or IINP00's
// status when the piece could not be read.
Int readAheadBlock(Int ISFILE, Int indu, Int nwsr, Int* BUF, Int ipos) {
  if (readAhead.file != ISFILE || ipos < readAhead.start || ipos + nwsr > readAhead.start + readAhead.held) {
    const Int piece = std::max(kReadAheadWords / nwsr, Int{1}) * nwsr;
    if (static_cast<Int>(readAhead.words.size()) < piece) readAhead.words.resize(static_cast<std::size_t>(piece));
    const Int got = IINP00(indu, piece, readAhead.words.data(), ipos, indu);
    if (got <= 0) {
      dropReadAhead(0);
      return got;
    }
    readAhead.file = ISFILE;
    readAhead.start = ipos;
    readAhead.held = got;
  }
  const Int from = ipos - readAhead.start;
  const Int n = std::min(nwsr, readAhead.held - from);
  std::copy_n(readAhead.words.data() + from, n, BUF);
  return n;
}

bool validFile(Int ISFILE) { return ISFILE >= 1 && ISFILE <= storageControl.NSF(); }
Int& slot(Int ISFILE, Int W) { return saveFileSlotWord(ISFILE, W); }
bool sequential(Int ISFILE) { return slot(ISFILE, kSlotIPOS) < 0; }

// The error lines of a failing block operation: three blank lines, the error return, the flag
// and the routine's entry line.
void errorLines(std::string_view routine, Int flag, std::string_view entry) {
  dhsBlankLines(3);
  dhsPrint(" *** ERROR RETURN FROM " + std::string(routine) + " ***");
  dhsPrint("     ERROR FLAG =" + dhsInt(flag, 6));
  if (!entry.empty()) dhsPrint(entry);
}
std::string entryLine(std::string_view routine, Int ISFILE) {
  return "     ENTERING " + std::string(routine) + " : ISFILE=" + dhsInt(ISFILE, 4);
}
void fail(std::string_view routine, Int flag, Int ISFILE) {
  safe.IERR() = flag;
  errorLines(routine, flag, entryLine(routine, ISFILE));
}
// A trace line, built only when the save-file print switch asks for it.
template <class Line>
void trace(Int level, Line line) {
  if (safe.IPSWSA() >= level) dhsPrint(line());
}

void raiseHighWater(Int ISFILE, Int words) {
  Int& mark = slot(ISFILE, kSlotHighWater);
  mark = std::max(mark, words);
}

// Status and organisation codes of the open; 0 for a text outside the lists.
Int statusCode(const std::string& s) {
  if (s == "NEW") return 1;
  if (s == "OLD" || s == "RESTART") return 2;
  if (s == "UNKNOWN") return 3;
  if (s == "SCRATCH") return 5;
  if (s == "READ") return kReadOnlyStatus;
  return 0;
}
Int organisationCode(const std::string& s) {
  if (s == "TAPE" || s == "SEQUENTIAL") return 1;
  if (s == "DISK" || s == "DIRECT") return 2;
  if (s == "ANY") return 3;
  return 0;
}

// Organisation of an existing file opened with "ANY": sequential when it starts with the
// 4-byte frame of a record of NWSR words, else direct.
Int organisationOfFile(const std::string& name, Int NWSR) {
  std::ifstream in(name, std::ios::binary);
  unsigned char frame[4] = {};
  if (!in.read(reinterpret_cast<char*>(frame), 4)) return 2;
  const std::uint64_t length = std::uint64_t(frame[0]) | std::uint64_t(frame[1]) << 8 |
                               std::uint64_t(frame[2]) << 16 | std::uint64_t(frame[3]) << 24;
  return length == std::uint64_t(NWSR) * 8 ? 1 : 2;
}

// The lines of a block that did not fit: what of the record is lost.
void fullFileLines(Int kind) {
  dhsPrint("     SAVE FILE IS TOO SMALL");
  SaveFileBuffers& b = saveFileBuffers;
  if (kind == kDataBlock)
    dhsPrint("     " + dhsInt(b.word(b.bufferStart(b.IPOBUF) + 1) - 2, 6) +
             " DATA BLOCKS HAVE BEEN SAVED FOR THE PRESENT RECORD");
  else if (kind == kControlBlock)
    dhsPrint("     THE LAST DATA BLOCK OF THE PREVIOUS SAVED RECORD HAVE ALSO BEEN DESTROYED");
  else
    dhsPrint("     THE ONE OR TWO LAST DATA BLOCKS OF THE PRESENT RECORD HAVE BEEN DESTROYED");
}

// After a full file: the block's data count cleared, two blocks back, IERR -1.
void recoverFromFullFile(Int buffer) {
  SaveFileBuffers& b = saveFileBuffers;
  fullFileLines(b.word(b.bufferStart(buffer)));
  b.NDWR(buffer) = 0;
  safe.IERR() = 0;
  TPMB04(b.ISFILE);
  safe.IERR() = 0;
  TPMB04(b.ISFILE);
  safe.IERR() = -1;
}

// Prepares buffer B as data block NDBR and makes it the buffer being filled.
void prepareDataBlock(Int B) {
  SaveFileBuffers& b = saveFileBuffers;
  const Int s = b.bufferStart(B);
  b.word(s) = kDataBlock;
  b.word(s + 1) = b.NDBR;
  b.word(s + 2) = 0;
  b.IPOBUF = B;
  b.IPPBUF = s + kBlockHeaderWords;
}

// Writes buffer B of the buffer state; a full file is recovered from as the writer's callers
// expect. False on failure (IERR negative).
bool writeBuffer(Int B) {
  SaveFileBuffers& b = saveFileBuffers;
  ICHK04(b.ISFILE);
  if (safe.IERR() < 0) return false;
  PRSB04(1);
  TPWT04(b.ISFILE, &b.word(b.bufferStart(B)));
  if (safe.IERR() == -5) {
    recoverFromFullFile(B);
    return false;
  }
  if (safe.IERR() < 0) {
    safe.IERR() = -1;
    return false;
  }
  ICHK04(b.ISFILE);
  if (safe.IERR() < 0) {
    safe.IERR() = -1;
    return false;
  }
  return true;
}

}  // namespace

Int& SaveFileBuffers::word(Int K) {
  if (K < 1 || K > static_cast<Int>(words.size())) {
    scratchWord = 0;
    return scratchWord;
  }
  return words[static_cast<std::size_t>(K - 1)];
}

void resetSaveFileBuffers() {
  saveFileBuffers = SaveFileBuffers{};
  uncommitted.fill(false);
  readAhead = ReadAhead{};
}

SaveFileReadAhead::SaveFileReadAhead() {
  dropReadAhead(0);
  readAhead.on = true;
}
SaveFileReadAhead::~SaveFileReadAhead() {
  readAhead.on = false;
  dropReadAhead(0);
}

Int unitsPerFileWord() { return dhsParameters.NSPI <= 1 ? 1 : 2; }

Int textWord(std::string_view text) {
  char c[8];
  std::memset(c, ' ', 8);
  std::memcpy(c, text.data(), std::min<std::size_t>(8, text.size()));
  Int w = 0;
  std::memcpy(&w, c, 8);
  return w;
}

std::string wordText(Int word) {
  char c[8];
  std::memcpy(c, &word, 8);
  for (char& ch : c)
    if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '?';
  return std::string(c, 8);
}

// ---------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------

void SAOP04(Int ISF, Int NWSR, Int IUNIT, std::string_view NAME, std::string_view STATUS,
            std::string_view ORG) {
  if (safe.IERR() < 0) return;
  dropReadAhead(ISF);
  const std::string status(trimmedRight(STATUS)), org(trimmedRight(ORG)), name(trimmedRight(NAME));
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM SAOP04 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 6));
  };
  if (!validFile(ISF)) {
    dhsPrint("     *** FILE NUMBER IS WRONG" + dhsInt(ISF, 6) + " MAXIMUM" +
             dhsInt(storageControl.NSF(), 6));
    return failure(-2);
  }
  Int& counter = storageControl.nextFree();
  if (counter < 0) {
    dhsPrint("     *** ERROR IN FILE CONTROL AREA.");
    return failure(-4);
  }
  if (counter == 0) {
    if (!clearCDPagePool()) {
      dhsPrint("     *** ERROR IN FILE CONTROL AREA.");
      return failure(-4);
    }
    counter = 1;
  }
  if (slot(ISF, kSlotHighWater) != 0) {
    dhsPrint("     *** FILE IS OPEN, ISF:" + dhsInt(ISF, 6));
    return failure(-8);
  }
  if (IUNIT == 0) return;
  const Int code = statusCode(status);
  Int iorg = organisationCode(org);
  // A text outside the lists would open the file in a way nobody asked for.
  if (code == 0 || iorg == 0 || NWSR < 1) {
    dhsPrint("     *** STATUS OR ORGANISATION IS WRONG: " + status + " " + org + " BLOCKSIZE" +
             dhsInt(NWSR, 8));
    return failure(-2);
  }
  const bool any = iorg == 3;
  if (any) iorg = code == 2 || code == kReadOnlyStatus ? organisationOfFile(name, NWSR) : 2;
  auto nameLines = [&] {
    dhsPrint("     SAVE-FILE" + dhsInt(ISF, 5) + " NAME   " + name);
    dhsPrint(std::string(17, ' ') + " STATUS " + status + " ORG " + org);
  };
  if (code == 1 && DAOP00(name, 1) != 0) {
    nameLines();
    return failure(-405);
  }
  const Int indu = saveFileUnitIndex(ISF);
  Int mxphys = 0, istat = code;
  const Int r = ICAT00(indu, NWSR, mxphys, IUNIT, name, istat, iorg);
  if (r < 0) {
    dhsPrint("     *** ERROR OPENING SAVE-FILE. ISF:" + dhsInt(ISF, 6) + " STATUS:" + dhsInt(r, 6));
    nameLines();
    return failure(-1);
  }
  const bool tape = mxphys == kSequentialFileWords;
  slot(ISF, kSlotNWSR) = NWSR;
  slot(ISF, kSlotMaxLength) = code == kReadOnlyStatus ? -mxphys : mxphys;
  slot(ISF, kSlotUnitIndex) = indu;
  slot(ISF, kSlotIPOS) = tape || (any && iorg == 1) ? -1 : 0;
  if (safe.IPSWSA() >= 0) {
    std::string line = "     SAVE-FILE" + dhsInt(ISF, 5) + " OPENED ON UNIT" + dhsInt(IUNIT, 5) +
                       " WITH INDEX" + dhsInt(indu, 5);
    if (tape)
      line += " ON MAGNETIC TAPE WITH BLOCKSIZE=" + dhsInt(NWSR, 8) + " WORDS";
    else
      line += " MAX LENGTH=" + dhsInt(mxphys, 12) + " WORDS AND BLOCKSIZE=" + dhsInt(NWSR, 8) +
              " WORDS";
    dhsPrint(line);
  }
  nameLines();
  if (tape)
    ITPS00(indu);
  else
    IRST00(indu);
}

void SACL04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  trace(4, [&] { return std::string(entryLine("SACL04", ISFILE)); });
  if (ISFILE < 0 || ISFILE > storageControl.NSF()) return fail("SACL04", -402, ISFILE);
  const Int first = ISFILE == 0 ? 1 : ISFILE, last = ISFILE == 0 ? storageControl.NSF() : ISFILE;
  dropReadAhead(ISFILE);
  for (Int f = first; f <= last; ++f) {
    if (slot(f, kSlotMaxLength) == 0) {
      if (ISFILE != 0) {
        safe.IERR() = 409;
        if (safe.IPSWSA() >= 0) dhsPrint("     *** SAVE-FILE" + dhsInt(ISFILE, 4) + " IS NOT OPEN");
      }
      continue;
    }
    // Every open file is closed, sequential or direct, whatever its position: a file left open
    // would refuse the next opening of its number.
    const Int indu = slot(f, kSlotUnitIndex);
    if (indu > 0) {
      if (!sequential(f) && slot(f, kSlotMaxLength) > 0) {
        if (IFLU00(indu, slot(f, kSlotHighWater)) < 0) return fail("SACL04", -405, f);
      }
      const Int s = ICLS00(indu, slot(f, kSlotHighWater));
      if (s < 0) return fail("SACL04", s, f);
    }
    slot(f, kSlotNWSR) = 0;
    slot(f, kSlotMaxLength) = 0;
    slot(f, kSlotHighWater) = 0;
    slot(f, kSlotUnitIndex) = 0;
    slot(f, kSlotIPOS) = 0;
  }
}

// ---------------------------------------------------------------------------------------
// Block transfers and positioning
// ---------------------------------------------------------------------------------------

void TPWT04(Int ISFILE, const Int* BUF) {
  if (safe.IERR() < 0) return;
  trace(4, [&] { return std::string(entryLine("TPWT04", ISFILE)); });
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0 || slot(ISFILE, kSlotNWSR) < 1)
    return fail("TPWT04", -1, ISFILE);
  const Int nwsr = slot(ISFILE, kSlotNWSR), maxLength = slot(ISFILE, kSlotMaxLength);
  const Int indu = slot(ISFILE, kSlotUnitIndex);
  const bool seq = sequential(ISFILE);
  // The room check: the block must end within the maximum length (never on a read-only file).
  const Int at = seq ? ITPC00(indu) - 1 : slot(ISFILE, kSlotIPOS);
  if (maxLength - nwsr - at < 0) {
    const Int mark = slot(ISFILE, kSlotHighWater);
    safe.IERR() = -5;
    errorLines("TPWT04", -5, entryLine("TPWT04", ISFILE));
    dhsPrint("     SAVE FILE NO." + dhsInt(ISFILE, 4) + "   ON UNIT NO." + dhsInt(indu, 6) +
             "  IS TOO SMALL ( ASSIGNED WITH" + dhsInt(maxLength, 12) + "  WORDS)");
    dhsPrint("     " + dhsInt(mark / nwsr, 10) + "  BLOCKS (" + dhsInt(mark, 12) +
             "  WORDS ) HAVE BEEN STORED ON THE FILE");
    return;
  }
  dropReadAhead(ISFILE);
  Int r = 0;
  if (seq) {
    r = ITPO00(indu, const_cast<Int*>(BUF));
    if (r >= 0) raiseHighWater(ISFILE, ITPC00(indu) - 1);
  } else {
    Int& ipos = slot(ISFILE, kSlotIPOS);
    r = IOUT00(indu, nwsr, const_cast<Int*>(BUF), ipos, indu);
    if (r >= 0) {
      ipos += r;
      raiseHighWater(ISFILE, ipos);
    }
  }
  if (r < 0) return fail("TPWT04", r, ISFILE);
  uncommitted[static_cast<std::size_t>(ISFILE)] = true;
  trace(4, [&] {
    return std::string("     LEAVING TPWT04 : ISTAT=" + dhsInt(r, 8) +
                       " IPOS=" + dhsInt(slot(ISFILE, kSlotIPOS), 12));
  });
}

void TPRD04(Int ISFILE, Int* BUF) {
  if (safe.IERR() < 0) return;
  trace(4, [&] { return std::string(entryLine("TPRD04", ISFILE)); });
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0 || slot(ISFILE, kSlotNWSR) < 1)
    return fail("TPRD04", -1, ISFILE);
  const Int nwsr = slot(ISFILE, kSlotNWSR), indu = slot(ISFILE, kSlotUnitIndex);
  Int r = 0;
  if (sequential(ISFILE)) {
    r = ITPI00(indu, BUF);
    // The end of a sequential file is its physical end, as for a direct file.
    if (r == -ios::kEndOfFile || r == ios::kEndOfFile || r == -ios::kEndOfFileDuringRead) r = -3;
  } else {
    Int& ipos = slot(ISFILE, kSlotIPOS);
    r = readAhead.on ? readAheadBlock(ISFILE, indu, nwsr, BUF, ipos) : IINP00(indu, nwsr, BUF, ipos, indu);
    if (r > 0 && r < nwsr) {
      // A block cut short is a damaged file, not its end.
      safe.IERR() = -1;
      errorLines("TPRD04", -1, entryLine("TPRD04", ISFILE));
      dhsPrint("     SAVE-FILE" + dhsInt(ISFILE, 4) + " ENDS INSIDE THE BLOCK AT WORD" +
               dhsInt(ipos, 12) + ":" + dhsInt(r, 8) + " OF" + dhsInt(nwsr, 8) + " WORDS");
      return;
    }
    if (r > 0) ipos += r;
  }
  if (r == -3) {
    safe.IERR() = -3;
    trace(4, [&] { return std::string("     TPRD04 : END OF SAVE-FILE" + dhsInt(ISFILE, 4)); });
    return;
  }
  if (r < 0) return fail("TPRD04", r, ISFILE);
  trace(4, [&] {
    return std::string("     LEAVING TPRD04 : ISTAT=" + dhsInt(r, 8) +
                       " IPOS=" + dhsInt(slot(ISFILE, kSlotIPOS), 12));
  });
}

void TPMB04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  trace(4, [&] { return std::string(entryLine("TPMB04", ISFILE)); });
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0) return fail("TPMB04", -1, ISFILE);
  const Int indu = slot(ISFILE, kSlotUnitIndex), nwsr = slot(ISFILE, kSlotNWSR);
  if (sequential(ISFILE)) {
    if (ITPC00(indu) <= 1) return fail("TPMB04", -1, ISFILE);
    const Int r = ITPB00(indu);
    if (r < 0) return fail("TPMB04", r, ISFILE);
  } else {
    Int& ipos = slot(ISFILE, kSlotIPOS);
    // There is no block before the first one.
    if (ipos < nwsr) return fail("TPMB04", -1, ISFILE);
    ipos -= nwsr;
    bool& written = uncommitted[static_cast<std::size_t>(ISFILE)];
    if (slot(ISFILE, kSlotMaxLength) > 0 && written) {
      if (IFLU00(indu, slot(ISFILE, kSlotHighWater)) < 0) return fail("TPMB04", -1, ISFILE);
      written = false;
    }
  }
  trace(4, [&] {
    return std::string("     LEAVING TPMB04 : ISTAT=" + dhsInt(0, 8) +
                       " IPOS=" + dhsInt(slot(ISFILE, kSlotIPOS), 12) +
                       " MRC=" + dhsInt(slot(ISFILE, kSlotHighWater), 12));
  });
}

void TPRW04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  trace(4, [&] { return std::string(entryLine("TPRW04", ISFILE)); });
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0) return fail("TPRW04", -1, ISFILE);
  if (sequential(ISFILE)) {
    const Int r = ITPR00(slot(ISFILE, kSlotUnitIndex));
    if (r < 0) return fail("TPRW04", -1, ISFILE);
  } else {
    slot(ISFILE, kSlotIPOS) = 0;
  }
}

void TPES04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  trace(4, [&] { return std::string(entryLine("TPES04", ISFILE)); });
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0) return fail("TPES04", -1, ISFILE);
  TPRW04(ISFILE);
  if (safe.IERR() < 0) return fail("TPES04", -1, ISFILE);
  slot(ISFILE, kSlotHighWater) = 0;
}

void ICHK04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0) {
    safe.IERR() = -1;
    dhsPrint(" *** ERROR RETURN FROM ICHK04 ***");
    dhsPrint("     ISTAT =" + dhsInt(-1, 6) + " ISFILE =" + dhsInt(ISFILE, 4));
    return;
  }
  const Int indu = slot(ISFILE, kSlotUnitIndex);
  if (sequential(ISFILE)) {
    raiseHighWater(ISFILE, ITPC00(indu) - 1);
  } else {
    const Int r = ICHK00(indu, indu);
    if (r < 0) {
      safe.IERR() = r;
      dhsPrint(" *** ERROR RETURN FROM ICHK04 ***");
      dhsPrint("     ISTAT =" + dhsInt(r, 6) + " ISFILE =" + dhsInt(ISFILE, 4));
      return;
    }
    raiseHighWater(ISFILE, slot(ISFILE, kSlotIPOS));
  }
}

void FLSS04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  trace(1, [&] { return std::string(entryLine("FLSS04", ISFILE)); });
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0) return fail("FLSS04", -1, ISFILE);
  ++transferStatistics.calls[6];
  // A file with nothing written since its last commit is on disk already.
  bool& written = uncommitted[static_cast<std::size_t>(ISFILE)];
  if (!written) return;
  if (IFLU00(slot(ISFILE, kSlotUnitIndex), slot(ISFILE, kSlotHighWater)) < 0)
    return fail("FLSS04", -1, ISFILE);
  written = false;
}

bool readFullDataBlocks(Int ISFILE, Int COUNT, Int FIRST, Int* DATA, Int* LASTHEAD) {
  if (safe.IERR() < 0 || COUNT < 1 || safe.IPSWSA() >= 4) return false;
  if (!validFile(ISFILE) || slot(ISFILE, kSlotUnitIndex) <= 0 || !sequential(ISFILE)) return false;
  const Int nwsr = slot(ISFILE, kSlotNWSR), indu = slot(ISFILE, kSlotUnitIndex);
  const Int per = nwsr - kBlockHeaderWords;
  if (per < 1) return false;
  std::vector<Int> heads(static_cast<std::size_t>(COUNT * kBlockHeaderWords));
  if (peekSequentialRecords(indu, COUNT, kBlockHeaderWords, heads.data(), DATA) != 0) return false;
  for (Int k = 0; k < COUNT; ++k) {
    const Int* h = heads.data() + k * kBlockHeaderWords;
    if (h[0] != kDataBlock || h[1] != FIRST + k || h[2] != per) return false;
  }
  if (skipSequentialRecords(indu, COUNT) != 0) return false;
  std::copy_n(heads.data() + (COUNT - 1) * kBlockHeaderWords, kBlockHeaderWords, LASTHEAD);
  return true;
}

// ---------------------------------------------------------------------------------------
// The writer's buffers
// ---------------------------------------------------------------------------------------

void SADM04(Int ISFILE) {
  if (safe.IERR() < 0) return;
  trace(3, [&] { return std::string(entryLine("SADM04", ISFILE)); });
  SaveFileBuffers& b = saveFileBuffers;
  const Int nwsr = validFile(ISFILE) ? slot(ISFILE, kSlotNWSR) : -1;
  if (nwsr < kBlockHeaderWords + 1) return fail("SADM04", -2, ISFILE);
  const Int maxsub = safe.MAXSUB();
  const Int need = 2 * nwsr + 1 + 2 * maxsub * maxsub;
  if (safe.NWORK() < need) return fail("SADM04", -3, ISFILE);
  if (safe.NIWORK() <= 110) return fail("SADM04", -4, ISFILE);
  b = SaveFileBuffers{};
  b.ISFILE = ISFILE;
  b.NWSR = nwsr;
  b.IPBUF1 = 1;
  b.IPBUF2 = nwsr + 1;
  b.IPAID = 2 * nwsr + 1;
  b.IPOBUF = 1;
  b.NDBR = 0;
  b.IPPBUF = 4;
  b.words.assign(static_cast<std::size_t>(need), 0);
}

void SCON04(const Int* MARK, Int NMASK, const Int* MASK) {
  if (safe.IERR() < 0) return;
  SaveFileBuffers& b = saveFileBuffers;
  trace(3, [&] {
    return std::string("     ENTERING SCON04 : MARK=" + dhsInt(MARK[0], 10) + dhsInt(MARK[1], 10) +
                       " NMASK=" + dhsInt(NMASK, 5));
  });
  // The control block holds its four header words and the mask.
  if (NMASK < 1 || NMASK > 100 || NMASK > b.NWSR - 4) {
    safe.IERR() = -2;
    errorLines("SCON04", -2,
               "     ENTERING SCON04 : NMASK=" + dhsInt(NMASK, 6) + " NWSR=" + dhsInt(b.NWSR, 6));
    return;
  }
  const Int s = b.IPBUF1;
  b.word(s) = kControlBlock;
  b.word(s + 1) = MARK[0];
  b.word(s + 2) = MARK[1];
  b.word(s + 3) = NMASK;
  for (Int k = 0; k < NMASK; ++k) b.word(s + 4 + k) = MASK[k];
  b.IPOBUF = 1;
  CLOS04();
  if (safe.IERR() < 0) {
    safe.IERR() = -1;
    return;
  }
  b.NDBR = 1;
  prepareDataBlock(1);
}

void CLOS04() {
  if (safe.IERR() < 0) return;
  SaveFileBuffers& b = saveFileBuffers;
  trace(3, [&] {
    return std::string("     ENTERING CLOS04 : IPOBUF=" + dhsInt(b.IPOBUF, 3) +
                       " NDBR=" + dhsInt(b.NDBR, 6));
  });
  ICHK04(b.ISFILE);
  if (safe.IERR() < 0) {
    safe.IERR() = -1;
    return;
  }
  const Int s = b.bufferStart(b.IPOBUF);
  const Int kind = b.word(s);
  if (!(kind == kDataBlock && b.word(s + 2) <= 0)) {
    if (!writeBuffer(b.IPOBUF)) {
      safe.IERR() = -1;
      errorLines("CLOS04", -1, "");
      PRSB04(-1, true);
      return;
    }
    if (kind == kDataBlock) ++b.NDBR;
  }
  prepareDataBlock(1);
}

void SDUM04() {
  if (safe.IERR() < 0) return;
  trace(3, [&] { return std::string("     ENTERING SDUM04"); });
  CLOS04();
  if (safe.IERR() < 0) return;
  SaveFileBuffers& b = saveFileBuffers;
  b.word(b.IPBUF1) = kDummyBlock;
  b.word(b.IPBUF1 + 1) = 0;
  b.word(b.IPBUF1 + 2) = 0;
  b.IPOBUF = 1;
  CLOS04();
}

void PRSB04(Int CODE, bool ALWAYS) {
  if (!ALWAYS && safe.IPSWSA() < 4) return;
  SaveFileBuffers& b = saveFileBuffers;
  dhsPrint(dhsInt(CODE, 3) + " ISFILE:" + dhsInt(b.ISFILE, 3) + " NWSR:" + dhsInt(b.NWSR, 6) +
           " NWBLKH:" + dhsInt(b.NWBLKH, 3) + " IPAID:" + dhsInt(b.IPAID, 7) + " NDBR:" +
           dhsInt(b.NDBR, 6) + " IPOBUF:" + dhsInt(b.IPOBUF, 2) + " IPPBUF:" + dhsInt(b.IPPBUF, 7) +
           " IPBUF1:" + dhsInt(b.IPBUF1, 6) + " NDWR1:" + dhsInt(b.NDWR(1), 6) +
           " IPBUF2:" + dhsInt(b.IPBUF2, 6) + " NDWR2:" + dhsInt(b.NDWR(2), 6));
}

void STOR04(Int NW, Int IF, Int IP, const Int* ARR, Int ISTYP) {
  if (safe.IERR() < 0) return;
  SaveFileBuffers& b = saveFileBuffers;
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    errorLines("STOR04", flag,
               "     ENTERING STOR04 : NW=" + dhsInt(NW, 10) + " IF=" + dhsInt(IF, 6) +
                   " IP=" + dhsInt(IP, 12) + " ISTYP=" + dhsInt(ISTYP, 3));
    PRSB04(-1, true);
  };
  if (ISTYP > 3) return failure(-2);
  if (NW <= 0) return;
  if (b.words.empty()) return failure(-1);
  // Appends N words to the blocks, from SOURCE or (FROMCD) from control-data array IF at IPCD;
  // full blocks are written as they fill. False on a failure.
  auto append = [&](Int n, const Int* source, bool fromCd, Int& ipcd) {
    while (n > 0) {
      const Int start = b.bufferStart(b.IPOBUF);
      const Int room = start + b.NWSR - b.IPPBUF;
      if (room <= 0) return false;
      const Int c = std::min(n, room);
      Int* to = &b.word(b.IPPBUF);
      if (fromCd) {
        NCDR01(IF, ipcd, c, to);
        if (safe.IERR() < 0) return false;
      } else {
        std::copy(source, source + c, to);
        source += c;
      }
      b.NDWR(b.IPOBUF) += c;
      b.IPPBUF += c;
      n -= c;
      if (b.IPPBUF == start + b.NWSR) {
        if (!writeBuffer(b.IPOBUF)) return false;
        ++b.NDBR;
        prepareDataBlock(b.IPOBUF == 1 ? 2 : 1);
      }
    }
    return true;
  };
  Int ip = IP;
  const Int type = ISTYP < 0 ? 0 : ISTYP;
  if (type == 1) {
    if (!append(NW, nullptr, true, ip)) return failure(-1);
  } else if (type == 3) {
    if (NW > 2 * safe.MAXSUB() * safe.MAXSUB()) return failure(-2);
    if (!append(NW, &b.word(b.IPAID), false, ip)) return failure(-1);
  } else if (type == 0) {
    if (!append(NW, ARR, false, ip)) return failure(-1);
  } else {
    // Matrix data come as 4-byte units through the file's value transfer, staged two to a
    // word: a value of precision p takes p units. A long stretch goes in pieces of an even
    // number of units, so that the words are those of one transfer of the whole.
    const Int p = unitsPerValue(IF);
    if (safe.IERR() < 0) return failure(-1);
    if ((p * NW + 1) / 2 > safe.MAXSUB() * safe.MAXSUB() * 2 && NWSI02(IF) < 0) return failure(-2);
    static std::vector<Int> staged;
    constexpr Int kPieceUnits = 131072;  // 512 KiB a piece
    const Int piece = std::max<Int>(2, kPieceUnits / p / 2 * 2);
    for (Int done = 0; done < NW;) {
      const Int n = std::min(piece, NW - done);
      const Int units = p * n, words = (units + 1) / 2;
      if (static_cast<Int>(staged.size()) < words) staged.resize(static_cast<std::size_t>(words));
      staged[static_cast<std::size_t>(words - 1)] = 0;  // an odd last unit leaves half a word 0
      Int ipt = p * (IP - 1 + done) + 1;
      MARS02(IF, ipt, units, staged.data());
      if (safe.IERR() < 0) return failure(-1);
      if (!append(words, staged.data(), false, ip)) return failure(-1);
      done += n;
    }
  }
}

Int unitsPerValue(Int IF) { return std::max<Int>(1, MDPR02(IF)) * unitsPerFileWord(); }

}  // namespace pelmox
