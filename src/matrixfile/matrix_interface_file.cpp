// The matrix interface file of a superelement: see the header.
#include "matrixfile/matrix_interface_file.hpp"

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/file_names.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "results/direct_records.hpp"
#include "results/record_layer_state.hpp"
#include "results/status_texts.hpp"
#include "shell/text_packing.hpp"
#include "platform/units.hpp"
#include "results/record_access.hpp"
#include "results/results_files.hpp"
#include "results/superelement_references.hpp"
#include "results/whole_file_copy.hpp"
#include "retracking/identification_records.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Runs the write and read cycles of a superelement's matrix file. MINI68 opens a working Keldat
// file and selects it as input and output of the record layer; callers then exchange records with
// it, and MFIN68 copies it out where the form is sequential and closes it. A writer may move the
// output to unit 3 early through beginStraightRecords, which MFIN68 learns from the shared
// matrixInterfaceFileState. A cycle that fails is ended by abandonMatrixInterfaceFile. DATE68
// serves read cycles by joining the file's DATE records to the stored ones.
constexpr Int kFilesArray = 58, kFileWord = 29;
constexpr Int kRecordDirectoryArray = 57, kDateDirectoryWord = 7;
constexpr Int kDateBufferWords = 410;
constexpr Int4 kSequentialUnit = 3;
// Statuses of the record layer after a failed write of a formatted or an unformatted file.
constexpr Int kFormattedWriteError = -7316, kUnformattedWriteError = -7317;

// The view points into fnames.matrixKind, so a caller that keeps it, as MINI68 and MFIN68 do in
// kind, relies on that setting staying unchanged meanwhile.
std::string_view form() { return trimmedRight(fnames.matrixKind); }
bool sequentialForm() { return form() == "FORMATTED" || form() == "UNFORMATTED"; }
bool sequentialOpen() { return inquireUnit(kSequentialUnit).open; }
bool isNew(std::string_view CSTAT) { return trimmedRight(CSTAT) == "NEW"; }

// A box of the open or close: a PSTA88 report of CALLER with the failing routine and status.
void box(std::string_view caller, std::string_view routine, std::string_view line1, std::string_view line2,
         Int status, std::size_t width, const std::vector<std::string>& labels = {},
         const std::vector<Int>& values = {}) {
  const std::array<std::string, 2> names = {std::string(caller), std::string(routine)};
  std::vector<std::string> l;
  for (const auto& s : labels) l.push_back(padded(s, width));
  PSTA88(names, padded(line1, width), padded(line2, width), l, values.data(),
         static_cast<Int>(values.size()), status);
}

// The name report: a blank line and the name on the maintenance file, a new page, three blank
// lines and the same line on the print file.
void announce(const std::string& full) {
  const std::string line = "     Matrix file name: " + std::string(trimmedRight(full));
  writeMessageBlanks(1);
  writeMessage(line);
  CHGPAG(0);
  CHGLIN(3);
  WRLINE(std::string_view(padded(line, 132)));
}

// The name goes to FILNAM in a field of 90 blanks; callers trim the trailing blanks before they
// store or print it.
std::string fullName(const std::string& name, std::string_view extension) {
  std::string full(90, ' ');
  FILNAM(fnames.matrixPrefix, name, extension, full);
  return full;
}

// Closes the working file when it is open.
void closeWorkingFile() {
  if (!matrixInterfaceFileState.workingFileOpen) return;
  MACL02(kMatrixInterfaceFile);
  matrixInterfaceFileState.workingFileOpen = false;
}

// Opens the working file as NAME (blank for a scratch file) with CSTAT; false on failure.
bool openWorkingFile(const std::string& name, std::string_view CSTAT) {
  std::string path(trimmedRight(name)), status(padded(trimmedRight(CSTAT), 8));
  Int nws = 1;
  MAOP02(kMatrixInterfaceFile, nws, kMatrixInterfaceFileUnit, path, status);
  // The two tests differ on purpose of the status: a positive IERR makes the open count as failed,
  // yet the file is still marked open, so that closeWorkingFile will close it.
  const bool ok = safe.IERR() == 0 && trimmedRight(status) != "ERROR";
  matrixInterfaceFileState.workingFileOpen = safe.IERR() >= 0 && trimmedRight(status) != "ERROR";
  return ok;
}

// The file numbers arrive by value, so whatever SRES73 does to its arguments, the caller's
// variables keep their values.
Int select(Int in, std::string_view cin, Int out, std::string_view cout) {
  Int st = 0;
  SRES73(in, cin, out, cout, safe.IPSW06(), st);
  return st;
}

// The directory entries (IDGR) of the working file's data groups, in the directory's order: the
// order in which the whole-file copy goes through them.
std::vector<Int> workingFileGroups() {
  std::vector<Int> groups;
  for (Int k = 1; k <= recordLayer.directoryCount; ++k) {
    const Int IDGR = idgrOf(k);
    // Word 6 of a directory entry is compared with the matrix-data file number, so groups of other
    // files are left out, as are entries with a blank name. What is kept is the entry position
    // IDGR and not the running number k; entryOf leads back from it to the name.
    if (!blankText(recordLayer.name(k)) && recordLayer.word(IDGR, 6) == kMatrixInterfaceFile) groups.push_back(IDGR);
  }
  return groups;
}

// Whether GROUPS are the working file's last data groups, in their order, each still without
// records, of single-precision records with three references (type code 103), with a table that
// holds its limits, and read with the third reference fastest and then the second: the copy
// would then give their records last, in the order of their second and third references.
bool straightGroupsLast(std::span<const StraightGroup> GROUPS) {
  const std::vector<Int> groups = workingFileGroups();
  if (GROUPS.empty() || groups.size() < GROUPS.size()) return false;
  // The size test above keeps this subtraction from wrapping below zero. With 9 groups in the
  // working file and 2 in GROUPS, first is 7 and the entries at 7 and 8 are compared, the last
  // two.
  const std::size_t first = groups.size() - GROUPS.size();
  for (std::size_t g = 0; g < GROUPS.size(); ++g) {
    const Int IDGR = groups[first + g];
    auto W = [&](Int n) { return recordLayer.word(IDGR, n); };
    const std::array<Int, 3>& limits = GROUPS[g].limits;
    // The table must hold at least the announced limits, and a limit below 1 is refused because
    // references count from 1.
    const bool fits = W(4) >= limits[0] && W(15) >= limits[1] && W(16) >= limits[2] &&
                      std::ranges::min(limits) >= 1;
    if (!sameName(recordLayer.name(entryOf(IDGR)), GROUPS[g].name) || W(3) != 0 || W(13) != 0 || W(14) != 0 ||
        W(7) != 103 || !fits || W(9) == 2 || W(9) == 3)
      return false;
  }
  return true;
}

// The record with which the whole-file copy ends a sequential file ("IEND" 1.0); its status,
// a failure reported as the copy's.
Int closeCopiedContent() {
  std::array<Real4, 4> rec = {1.0f, 0.0f, 0.0f, 0.0f};
  Int nrec = 4, st = 0;
  PRES73_R("IEND", 4, rec.data(), nrec, st);
  if (st < 0) printLayerErrorReturn("MRES73", st);
  return st;
}

}  // namespace

void resetMatrixInterfaceFileState() { matrixInterfaceFileState = MatrixInterfaceFileState{}; }

// The number is written into 8 places and its leading blanks dropped: 12 has its first digit at
// position 6 and gives "M12". The bound of 7 keeps substr within the field even if no non-blank
// character were found.
std::string matrixFileName(Int SELTYP) {
  const std::string f = intField(SELTYP, 8);
  const std::size_t first = std::min<std::size_t>(f.find_first_not_of(' '), 7);
  return "M" + f.substr(first);
}

// Works in a fixed order: name and cycle state, working file, sequential file where the form has
// one, selection of the working file both ways, then IDENT and DATE. Errors leave through fail or
// boxed, which set IERR; apart from a failed open of unit 3 they leave open files to the caller's
// abandon or to the next MINI68.
void MINI68(Int IELT, std::string_view CSTAT, Int& IERR) {
  if (safe.IPSW06() >= 2) writeMessage(" ENTERING MINI68");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MINI68");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  };
  auto boxed = [&](std::string_view routine, std::string_view l1, std::string_view l2, Int status,
                   const std::vector<std::string>& labels = {}, const std::vector<Int>& values = {}) {
    box("MINI68", routine, l1, l2, status, 90, labels, values);
    fail(-3);
  };
  Int ip = kFileWord;
  SCDW00(kFilesArray, ip, kMatrixInterfaceFile);
  Int file = kMatrixInterfaceFile;
  // Word numbers count from 1, hence the -1 in the reads. When FIAS00 gives no positive position,
  // type and level stay 0 and the name becomes "M0".
  const Int at = FIAS00(IELT);
  const Int SELTYP = at > 0 ? ICDR00(iselty.IAIAS, at + iasWord::SELTYP - 1) : 0;
  const Int LEVEL = at > 0 ? ICDR00(iselty.IAIAS, at + iasWord::LEVEL - 1) : 0;
  if (safe.IERR() < 0) return fail(-1);
  const std::string name = matrixFileName(SELTYP);
  const std::string_view kind = form();
  const bool newFile = isNew(CSTAT);
  // The name is set again further down only for a "NEW" cycle, so abandoning a read cycle closes
  // its files but removes none.
  matrixInterfaceFileState.cycleName.clear();
  matrixInterfaceFileState.cycleStatus = newFile ? "NEW" : "OLD";
  matrixInterfaceFileState.straight = false;
  matrixInterfaceFileState.straightCopyStatus = 0;
  // A working file left open by an earlier cycle has to go first, because the same file number and
  // unit are opened again below.
  closeWorkingFile();
  const Int prec = 1;
  MDPR00(1, &file, &prec);
  // In this form the named file is itself the working file and CSTAT decides how it is opened. The
  // other forms work on a scratch file, whatever CSTAT says, and use the name for unit 3.
  if (kind == "KELDAT") {
    if (safe.IERR() != 0) {
      return boxed("MDPR00", "NOT POSSIBLE TO SET 'MIF' FILE TO SINGLE PRECISION", fullName(name, ".ZUN"), -3);
    }
    const std::string key = "STIFFNESS-MATRIX+ZUN";
    FILIDT("PUT-IDENT", key, fnames.matrixPrefix, name);
    const std::string full = fullName(name, ".ZUN");
    announce(full);
    matrixInterfaceFileState.lastName = std::string(trimmedRight(full));
    if (newFile) matrixInterfaceFileState.cycleName = matrixInterfaceFileState.lastName;
    FILIDT("PUT-IDENT", key, fnames.matrixPrefix, name);
    FILIDT("PUT-MD-FILE-02", key, fnames.matrixPrefix, name);
    if (!openWorkingFile(full, CSTAT)) {
      // The negative status is cleared before the box is printed, so the failure travels on as
      // IERR -3 and later tests of safe.IERR() do not take it for a data handling error.
      if (safe.IERR() < 0) safe.IERR() = 0;
      return boxed("MAOP02", "NOT POSSIBLE TO OPEN 'MATRIX INTERFACE FILE'", full, -3);
    }
  } else if (!openWorkingFile("", "SCRATCH")) {
    return fail(-1);
  }
  Int none = 0;
  if (newFile) {
    // A write cycle first selects file 5 as output alone, with input number 0 and a blank form.
    // Both directions are selected only further down, once the sequential file is dealt with.
    if (select(none, "", file, "KELDAT") != 0)
      return boxed("SRES73", "NOT ABLE TO CLEAR THE KELDAT SCRATCH 'ZUN' FILE",
                   "FOR USE AS TEMPORARY 'MATRIX INTERFACE FILE'.", -3);
  }
  if (sequentialForm()) {
    // If unit 3 is already open it is used as it stands: nothing is named or announced, and
    // cycleName stays empty.
    if (!sequentialOpen()) {
      const std::string_view ext = kind == "FORMATTED" ? ".ZUF" : ".ZUU";
      const std::string key = "STIFFNESS-MATRIX+" + std::string(ext.substr(1));
      FILIDT("PUT-IDENT", key, fnames.matrixPrefix, name);
      const std::string full = fullName(name, ext);
      announce(full);
      FILIDT("PUT-IDENT", key, fnames.matrixPrefix, name);
      Int4 status = 0;
      OPNRED(kSequentialUnit, fnames.matrixPrefix, name, ext, trimmedRight(CSTAT), kind, status);
      if (status != 0) {
        CHGLIN(1);
        WRLINE(std::string_view(" *** ERROR ***     Error opening interface file."));
        writeMessageBlanks(1);
        writeMessage(" *** ERROR in MINI68 ***");
        writeMessage("     Error opening " + padded(kind, 11) + " Fortran interface file.");
        writeMessage("     Status value =" + intField(status, 8));
        // The scratch file was opened before unit 3 was tried, so it is closed here and nothing of
        // the cycle stays open.
        closeWorkingFile();
        return fail(-2);
      }
      matrixInterfaceFileState.lastName = std::string(trimmedRight(full));
      if (newFile) matrixInterfaceFileState.cycleName = matrixInterfaceFileState.lastName;
    }
    // A sequential file cannot be searched by record name, so an old one is copied whole into the
    // scratch file before anything is looked up. Unit 3 stays open until MFIN68 or the abandon
    // closes it.
    if (!newFile) {
      Int in = kSequentialUnit;
      if (select(in, kind, file, "KELDAT") != 0)
        return boxed("SRES73", "NOT ABLE TO SET SEQUENTIAL 'MATRIX INTERFACE FILE' TO",
                     "BE INPUT AND KELDAT SCRATCH FILE TO BE OUTPUT.", -3);
      Int st = 0;
      MRES73(0, st);
      // The copy of a sequential file ends at its end (7301) or at the end of its superelement.
      if (st != 0 && st != 7301 && st != 7302)
        return boxed("MRES73", "NOT ABLE TO MOVE CONTENT OF SEQUENTIAL 'MATRIX INTERFACE",
                     "FILE' TO SCRATCH DIRECT ACCESS FILE.", st);
    }
  }
  // From here on reading and writing both go to file 5, whatever the form, so the code that
  // follows and the callers need not know which kind of file lies behind it. It must come after
  // the copy, which had unit 3 as input.
  Int in = file, out = file;
  if (const Int st = select(in, "KELDAT", out, "KELDAT"); st != 0)
    return boxed("SRES73", "NOT ABLE TO SET 'KELDAT' SCRATCH FILE TO BE", "BOTH INPUT AND OUTPUT FILE.", st);
  if (newFile) {
    // Level and type are stored as single-precision numbers, which hold whole numbers exactly up
    // to 16777216.
    std::array<Real4, 5> ident = {5.0f, static_cast<Real4>(LEVEL), static_cast<Real4>(SELTYP), 0.0f, 0.0f};
    Int nrec = 200, st = 0;
    PRES73("IDENT", 5, ident.data(), nrec, st);
    if (st != 0)
      return boxed("PRES73", "NOT POSSIBLE TO WRITE 'IDENT' RECORD FOR 'MORVAT'",
                   "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                   {"SUPERELEMENT LEVEL:", "SUPERELEMENT TYPE:", "SUPERELEMENT MODEL DIMENSION:"},
                   {LEVEL, SELTYP, 0});
    WDAT74(st);
    if (st != 0) return fail(-2);
  } else {
    Int st = 0;
    // A Keldat file opened from disk needs its pointer tables fetched before DATE68 can look up
    // the DATE group. For the sequential forms the copy has just written the working file through
    // the record layer.
    if (kind == "KELDAT") {
      Int isel = 0;
      CSEL73(isel, st);
      if (st != 0)
        return boxed("CSEL73", "NOT ABLE TO FETCH POINTER TABLES FOR FIRST 'SUPERELEMENT' ON",
                     "'ZUN' 'MATRIX INTERFACE FILE'.", st);
    }
    Int f = 0;
    DATE68(IELT, f);
    // The detailed negative code of DATE68 is on the maintenance file already; the caller gets the
    // common -2.
    if (f < 0) return fail(-2);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW06() >= 2) writeMessage(" LEAVING MINI68");
}

// Reads all the records into memory first, because the new space must be reserved for old and new
// words together and their total is known only then. The stored data are joined next and the text
// lines printed last. IELT without a directory block still gets its lines printed.
void DATE68(Int IELT, Int& IERR) {
  const bool trace = safe.IPSW06() > 3;
  if (trace) writeMessage(" ENTERING DATE68");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM DATE68");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 6));
  };
  auto leave = [&] {
    if (trace) writeMessage(" LEAVING DATE68");
  };
  const Int block = IPCD80(IELT, kRecordDirectoryArray);
  if (safe.IERR() < 0) return fail(-1);
  Int count = 0, nref = 0, st = 0;
  std::array<Int, 3> extents{};
  GNRC73("DATE", count, extents.data(), nref, st);
  if (st < 0) return fail(st);
  // A positive status or an empty group is no error: the routine leaves with IERR 0 and the stored
  // DATE data stay as they are.
  if (st != 0 || count < 1) return leave();
  SFIR73("DATE", 0, st);
  if (st < 0) return fail(st);
  // The records, each as the record layer delivers it (a record longer than the buffer is cut
  // to the buffer: nothing is read beyond it).
  std::vector<std::vector<Real4>> records;
  Int total = 0;
  for (Int k = 0; k < count; ++k) {
    std::vector<Real4> rec(kDateBufferWords);
    std::string name = "DATE";
    Int nwg = 0, maxw = kDateBufferWords;
    GREC73(name, nwg, rec.data(), maxw, st);
    if (st < 0) return fail(st);
    // Besides 0 only status 7304 lets a record through. Another positive status ends the reading,
    // and the records collected so far are still stored and printed.
    if (st != 0 && st != 7304) break;
    // The count is held within the buffer: a reported length of 500 with 410 places gives 410, and
    // a negative one gives 0. Empty records are skipped, so each record kept has the first word
    // that is changed when it is stored.
    const Int words = std::clamp<Int>(std::min(nwg, maxw), 0, kDateBufferWords);
    if (words < 1) continue;
    rec.resize(std::size_t(words));
    total += words;
    records.push_back(std::move(rec));
  }
  if (total == 0) return leave();
  // Old and new words together in new single-precision space; the old words first.
  std::array<Int, 3> stored{};
  if (block > 0) {
    // Words 7 to 9 of the block hold file number, start address and word count. Positions count
    // from 1, so a block starting at 100 has them at 106 to 108.
    Int ip = block + kDateDirectoryWord - 1;
    NCDR01(kRecordDirectoryArray, ip, 3, stored.data());
    if (safe.IERR() < 0) return fail(-1);
    if (trace && safe.IPSW06() > 7)
      writeMessage("     DATE DATA:" + intField(stored[0], 8) + intField(stored[1], 10) + intField(stored[2], 8));
    // When nothing is stored yet, the file comes from word 43 of control-data array 58 instead of
    // the directory.
    Int file = stored[2] > 0 ? stored[0] : ICDR00(kFilesArray, 43);
    const Int old = std::max<Int>(stored[2], 0);
    const Int address = safe.IERR() < 0 ? 0 : IAMS03(file, old + total);
    if (safe.IERR() > 0) safe.IERR() = 0;
    if (safe.IERR() < 0) return fail(-1);
    Int to = address;
    std::vector<Real4> piece;
    // The old words move in pieces of at most NWORK: 250 words with room for 100 go as 100, 100
    // and 50. The lower bound of 1 keeps the loop moving if NWORK is 0. Only left is counted here;
    // the loop relies on MARS02 and MAWS02 to advance from and to, so no step of its own may be
    // added.
    for (Int from = stored[1], left = old; left > 0;) {
      const Int n = std::min<Int>(left, std::max<Int>(safe.NWORK(), 1));
      piece.resize(std::size_t(n));
      MARS02(stored[0], from, n, piece.data());
      if (safe.IERR() >= 0) MAWS02(file, to, n, piece.data());
      if (safe.IERR() < 0) return fail(-1);
      left -= n;
    }
    // The old space may be given up only now, since the loop above was still reading from it.
    if (old > 0) REMS03(stored[0], stored[1], old);
    if (safe.IERR() > 0) safe.IERR() = 0;
    for (auto& rec : records) {
      // The first word is lowered by one in a copy, so 3.0 is stored as 2.0, while the record in
      // memory keeps its value for the printing below.
      std::vector<Real4> kept = rec;
      kept[0] -= 1.0f;
      MAWS02(file, to, static_cast<Int>(kept.size()), kept.data());
      if (safe.IERR() < 0) return fail(-1);
    }
    // The start is taken from address, because to has moved on with the writes. With 20 old words
    // and 90 new ones the count becomes 110.
    const Int words[3] = {file, address, old + total};
    Int ip2 = block + kDateDirectoryWord - 1;
    NCDW01(kRecordDirectoryArray, ip2, 3, words);
    if (safe.IERR() < 0) return fail(-1);
  }
  // The text lines: word 4 of a record counts them, packed from word 6 on.
  for (const auto& rec : records) {
    WRLINE(std::string_view(std::string(72, ' ')));
    writeMessageBlanks(1);
    // A record of fewer than four words has no line count and prints no text, only the blank line
    // that precedes each record.
    const Int lines = rec.size() > 3 ? nearest(rec[3]) : 0;
    std::size_t at = 5;
    for (Int l = 0; l < lines && at < rec.size(); ++l) {
      std::array<Int4, kPackedTextWords> words{};
      // Near the end of a record fewer words may be left than a packed line can take. Only those
      // are copied, four bytes each, and the rest of the buffer stays zero, so nothing is read
      // past the record.
      std::memcpy(words.data(), rec.data() + at, std::min<std::size_t>(kPackedTextWords, rec.size() - at) * 4);
      std::string text(72, ' ');
      Int nchar = 0, nword = 0;
      TXPK73(text, nchar, words.data(), nword, 2);
      // An unpacking that used no words would leave at where it is and repeat the same line, so it
      // ends the record, as does a line without characters.
      if (nword < 1 || nchar == 0) break;
      WRLINE(std::string_view(text));
      writeMessage(trimmedRight(text).empty() ? std::string_view(" ") : trimmedRight(text));
      at += std::size_t(nword);
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  leave();
}

// Tests everything that can rule the straight way out before it changes anything. Only then does
// it make unit 3 the output and copy the content. On each later refusal the working file is
// selected both ways again, so the caller can go on writing to it as if nothing had been tried.
bool beginStraightRecords(std::span<const StraightGroup> GROUPS) {
  MatrixInterfaceFileState& state = matrixInterfaceFileState;
  const Int file = kMatrixInterfaceFile;
  if (state.straight || state.cycleStatus != "NEW" || !state.workingFileOpen || !sequentialForm() ||
      !sequentialOpen() || outputForm() != "KELDAT" || outputFile() != file || inputForm() != "KELDAT" ||
      inputFile() != file)
    return false;
  // The traces of the record layer and of the transfers would show the other way of writing.
  if (recordLayer.printSwitch > 0 || safe.IPSWMD() != 0 || safe.IPSWCD() != 0) return false;
  if (!straightGroupsLast(GROUPS)) return false;
  auto workingFileBoth = [&] {
    Int in = file, out = file;
    select(in, "KELDAT", out, "KELDAT");
  };
  Int in = file, out = kSequentialUnit;
  // A refused selection leaves straightCopyStatus at 0, since nothing has been copied yet: MFIN68
  // then makes its ordinary copy at the close.
  if (select(in, "KELDAT", out, form()) != 0) {
    workingFileBoth();
    return false;
  }
  Int st = 0;
  MRES73(0, st);
  if (st != 0 && st != kEndOfSuperelement) {
    // Unit 3 may now hold part of the content, so a second copy would go behind it. The kept
    // status makes MFIN68 report the failure and skip its own copy.
    state.straightCopyStatus = st;
    workingFileBoth();
    return false;
  }
  // The copy ends the file with its closing record: the straight records take its place (a
  // sequential write makes its record the last), and MFIN68 closes the content again behind
  // them.
  if (backspaceUnit(kSequentialUnit) != 0) {
    state.straightCopyStatus = form() == "FORMATTED" ? kFormattedWriteError : kUnformattedWriteError;
    workingFileBoth();
    return false;
  }
  // The output stays on unit 3 when this returns true, and the flag tells MFIN68 that only the
  // closing records are still to be written.
  state.straight = true;
  return true;
}

Int writeStraightDefinition(std::string_view NAME, const std::array<Int, 3>& EXTENTS) {
  // The type code comes from word 7 of the group's entry, so the definition agrees with the table
  // that beginStraightRecords checked. A name the working file does not have gives the negative of
  // kNoPointerTable, and nothing is written.
  for (const Int IDGR : workingFileGroups()) {
    if (!sameName(recordLayer.name(entryOf(IDGR)), NAME)) continue;
    Int st = 0;
    PTAB73(NAME, EXTENTS.data(), recordLayer.word(IDGR, 7), st);
    return st;
  }
  return -kNoPointerTable;
}

// The statuses of the closing calls are not looked at, because the cycle has failed already and
// the rest must still be cleaned up. Closing comes before the removal, since some systems refuse
// to delete an open file.
void abandonMatrixInterfaceFile() {
  matrixInterfaceFileState.straight = false;
  matrixInterfaceFileState.straightCopyStatus = 0;
  matrixInterfaceFileState.cycleStatus.clear();
  closeWorkingFile();
  Int st = 0;
  RSEL73(st);
  std::string& name = matrixInterfaceFileState.cycleName;
  if (sequentialForm() && sequentialOpen()) {
    Int4 status = 0;
    CLOSU3(kSequentialUnit, status);
  }
  // Nothing was being written under a name, so there is no file to remove and no message to print.
  if (name.empty()) return;
  const bool removed = std::remove(name.c_str()) == 0;
  const std::vector<std::string> lines = {
      " *** ERROR *** The matrix interface file " + name + " is incomplete.",
      removed ? "     The incomplete file has been removed." : "     The file could not be removed."};
  CHGLIN(1);
  writeMessageBlanks(1);
  for (const auto& l : lines) {
    WRLINE(std::string_view(l));
    writeMessage(l);
  }
  // With the name gone, a second call neither tries to remove the file again nor repeats the
  // message.
  name.clear();
}

// Ends the cycle by form: a Keldat file is closed in place, while a sequential one opened "NEW"
// gets the rest of its content first. Some failures only set IERR, so that the files are still
// closed; those reported by a box return at once and leave the closing to the abandon.
void MFIN68(std::string_view CSTAT, Int& IERR) {
  if (safe.IPSW06() >= 2) writeMessage(" ENTERING MFIN68");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MFIN68");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  };
  auto boxed = [&](std::string_view routine, std::string_view l1, std::string_view l2, Int status) {
    box("MFIN68", routine, l1, l2, status, 60);
    fail(-2);
  };
  const Int file = kMatrixInterfaceFile;
  const std::string_view kind = form();
  // A box of this close reports without closing again.
  matrixInterfaceFileState.closing = true;
  matrixInterfaceFileState.cycleStatus.clear();
  // Where the straight records of the cycle went: behind the content copied when they began,
  // or nowhere, the copy having failed.
  const bool straight = std::exchange(matrixInterfaceFileState.straight, false);
  const Int copyStatus = std::exchange(matrixInterfaceFileState.straightCopyStatus, 0);
  // The destructor resets closing on every way out, also on the early returns after a box, so no
  // return needs to do it itself.
  struct ClosingDone {
    ~ClosingDone() { matrixInterfaceFileState.closing = false; }
  } closingDone;
  if (kind == "KELDAT") {
    Int st = 0;
    // RSEL73 runs only if PSEL73 did not fail, but the file is closed in either case and the error
    // is carried in IERR.
    PSEL73(1, st);
    if (st >= 0) RSEL73(st);
    if (st < 0) IERR = -2;
    closeWorkingFile();
    // MINI68 had made the matrix file the identified one; the restart file takes that place again.
    FILIDT("PUT-IDENT", "PELMOX-RESTART-DA2", "", "");
    FILIDT("PUT-MD-FILE-02", "PELMOX-RESTART-DA2", "", "");
  } else if (sequentialForm() && sequentialOpen()) {
    Int st = 0;
    // This goes by the CSTAT passed in, which therefore has to match the one given to MINI68.
    // After a read cycle nothing is written and the files are only closed.
    if (isNew(CSTAT)) {
      Int in = file, out = kSequentialUnit;
      // Selection and copy are needed only when nothing went straight. After straight records unit
      // 3 is the output already and lacks just its closing record; after a failed early copy the
      // kept status, which is neither 0 nor kEndOfSuperelement, leads directly to the box.
      if (!straight && copyStatus == 0 && select(in, "KELDAT", out, kind) != 0) {
        IERR = -2;
      } else {
        if (straight) st = closeCopiedContent();
        else if (copyStatus != 0) st = copyStatus;
        else MRES73(0, st);
        if (st != 0 && st != kEndOfSuperelement)
          return boxed("MRES73", "NOT ABLE TO MOVE CONTENT OF SCRATCH DIRECT ACCESS FILE",
                       "TO SEQUENTIAL 'MATRIX INTERFACE FILE'.", st);
        // This "IEND" with 2.0 ends the whole structure and must follow the one with 1.0 that ends
        // the superelement's content.
        std::array<Real4, 4> end = {2.0f, 0.0f, 0.0f, 0.0f};
        Int nrec = 4;
        PRES73("IEND", 4, end.data(), nrec, st);
        if (st != 0)
          return boxed("PRES73", "NOT POSSIBLE TO WRITE 'IEND' RECORD FOR 'STRUCTURE'",
                       "WHEN CLOSING MATRIX INTERFACE FILE.", st);
      }
    }
    Int in = file, out = file;
    // The record layer is turned back to the working file before unit 3 is closed, so that it no
    // longer has a closed unit as its output.
    if (select(in, "KELDAT", out, "KELDAT") != 0)
      return boxed("SRES73", "NOT ABLE TO SET 'KELDAT' FILE TO BE BOTH",
                   "INPUT AND OUTPUT SCRATCH FILE IN PELMOX.", -2);
    RSEL73(st);
    if (st >= 0) DSEL73(st);
    if (st < 0) IERR = -2;
    closeWorkingFile();
    Int4 status = 0;
    CLOSU3(kSequentialUnit, status);
    if (status != 0) {
      const std::string line = " *** ERROR RETURN *** Error status from Fortran I/O";
      CHGLIN(1);
      WRLINE(std::string_view(line));
      writeMessageBlanks(1);
      writeMessage(line);
      writeMessage("     STATUS VALUE =" + intField(status, 8));
      // This code is positive, which is why the test below names it beside the negative ones. It
      // replaces an earlier -2, and a data handling error replaces it in turn with -1.
      IERR = 7416;
    }
  }
  if (safe.IERR() < 0) IERR = -1;
  if (IERR < 0 || IERR == 7416) return fail(IERR);
  if (safe.IPSW06() >= 2) writeMessage(" LEAVING MFIN68");
}

}  // namespace pelmox
