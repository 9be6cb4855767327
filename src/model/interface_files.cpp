// Input interface files of a superelement hierarchy (FLES80, RTOP09, MINT80, RPCH80). The
// hierarchy list MSUP is built in memory during the walk and written to array 52 at its end,
// where it is then allocated.
#include "model/interface_files.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/file_names.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "control/superelement_table_print.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/load_replacement.hpp"
#include "model/datagen_prints.hpp"
#include "model/interface_file_reading.hpp"
#include "model/record_checks.hpp"
#include "model/stored_records.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// One pair of units serves the whole walk, so process() has to close both before the next type is
// opened. Unit 4 takes either the T-file or the stiffness-matrix file, never both at once.
constexpr Int kTUnit = 4;
constexpr Int kLUnit = 2;
// Stored as NCHILD of an entry whose files were not read. This keeps it apart from a type that was
// read and has no subelements, which gets 0; being negative, it also makes repeated() look for no
// children.
constexpr Int kNotRead = -9999;

// One MSUP entry.
struct MsupEntry {
  // The fields stand in the order in which finish() writes them to array 52. The parent is an
  // entry number counted from 1, not an index: entry 1 is msup_[0], and 0 means that there is no
  // parent.
  Int parent = 0, styp = 0, nchild = 0, level = 0, ielt = 0;
};

// The CMAS data words 2..13 (word k at [k]); zeros when the command was not given.
bool cmasWords(std::array<Real, 14>& words) {
  words.fill(0.0);
  std::array<Real, 64> values{};
  Int found = 0, ierr = 0;
  CARD80("CMAS", 0, static_cast<Int>(values.size()), values, found, ierr);
  if (ierr != 0) return false;
  // CARD80 returns the values without word 1, so values[0] is word 2 and word 7, used as IRTOP, is
  // values[5]. Words beyond those found keep the zero set above.
  for (Int k = 2; k <= 13 && k - 2 < found; ++k)
    words[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k - 2)];
  return true;
}

// The two blanks bring FORMATTED to the length of UNFORMATTED, 11 characters, so a form compares
// equal whether or not its trailing blanks have been trimmed.
bool formattedForm(std::string_view form) { return padded(form, 11) == "FORMATTED  "; }

// Letter T and type 12 give T12. A name holds at most 8 characters, so the letter and seven digits
// just fit.
std::string typeName(char letter, Int n) {
  std::string name = std::string(1, letter) + std::to_string(n);
  if (name.size() > 8) name.resize(8);
  return name;
}

// Writes the message and changes nothing else: the caller marks the MSUP entry and closes the
// units. FLAG is printed as it is passed and is not stored in IERR.
void openWarning(std::string_view what, Int n, std::string_view file, Int status, Int flag) {
  writeMessage(" *** WARNING FROM FLES80");
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     THE " + std::string(what) + " OF SUPERELEMENT TYPE =" + intField(n, 6) +
               " COULD NOT BE OPENED");
  writeMessage("     FILENAME  =" + std::string(trimmedRight(file)));
  writeMessage("     STATUS FROM OPENFM =" + intField(status, 8));
}

// Walk of one call of FLES80.
class HierarchyWalk {
 public:
  HierarchyWalk(Int n, std::string_view def, Int irest, Int ipmadi, Int& ierr)
      : N(n), DEF(def), IREST(irest), IPMADI(ipmadi), IERR(ierr) {}
  void run();

 private:
  Int N;
  std::string DEF;
  Int IREST, IPMADI;
  // A reference to the caller's variable, so a code set in any step is already the result of
  // FLES80 when the walk stops.
  Int& IERR;
  // Grows while run() steps through it. Entries are addressed by index for this reason, since
  // push_back may move the storage and leave a reference or iterator invalid.
  std::vector<MsupEntry> msup_;
  Int irtop_ = 0;
  // When set, process() stops at the first GELMNT2 record and appends no children, so only the
  // type asked for is walked.
  bool split_ = false;
  // Set when a T-file or stiffness-matrix file exists but cannot be opened; finish() then leaves
  // out the print of MSUP.
  bool openFailed_ = false;
  // Set when FECH80 rejects the records of a type. The walk goes on, so that the remaining files
  // are checked in the same run, and finish() turns it into -3.
  bool checkFailed_ = false;
  std::string mext_;
  std::string lookedFor_;  // the T-file of the type in hand, as its name was composed

  // Positive values are warnings with which the walk continues, and they must not hide a negative
  // error. A later warning replaces an earlier one: if types 5 and 7 are both missing, IERR ends
  // as 7.
  void setPositive(Int v) {
    if (IERR >= 0) IERR = v;
  }
  void notRead(std::size_t cur, bool exists, Int n);
  bool process(std::size_t cur);  // false: IERR negative, stop
  void repeated(std::size_t cur, std::size_t a);
  bool withinItself(std::size_t cur) const;
  bool finish();
};

// Closes the entry of a type that is not read. EXISTS true means that nothing need be reported
// here, either because the type is in the database or because the caller has already written its
// own message.
void HierarchyWalk::notRead(std::size_t cur, bool exists, Int n) {
  msup_[cur].nchild = kNotRead;
  msup_[cur].level = 0;
  msup_[cur].ielt = 0;
  if (exists) return;
  setPositive(n);
  writeMessage(" *** WARNING FROM FLES80");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  const std::string line = " *** WARNING SUPERELEMENT TYPE" + intField(n, 6) + " IS NOT FOUND.";
  writeBoth(line);
  // Which file was looked for, and where: a user's misspelt name or wrong folder shows at once.
  std::error_code ec;
  // The overload with an error code reports a failure in ec instead of throwing a filesystem
  // error; the name is then printed as it was composed.
  const std::filesystem::path file = std::filesystem::absolute(lookedFor_, ec);
  writeBoth("     No model file " + lookedFor_ + " was found (looked for " +
            (ec ? lookedFor_ : file.string()) + ").");
}

// Handles the first occurrence of a type: RTOP09 decides whether to read, ALMD81 stores the
// records, FECH80 checks them, MINT80 registers the superelement, and its subelements are appended
// to msup_. True also covers a type that was skipped with a warning.
bool HierarchyWalk::process(std::size_t cur) {
  const Int n = msup_[cur].styp;
  const std::string tname = typeName('T', n), mname = typeName('M', n), lname = typeName('L', n);
  const std::string ext(trimmedRight(fnames.tFileExtension));
  const std::string tform(trimmedRight(fnames.inputKind));
  const std::string mprefix = fnames.matrixPrefix;
  const std::string mform(trimmedRight(fnames.matrixKind));
  const std::string lprefix = isBlankText(fnames.loadPrefix) ? DEF : fnames.loadPrefix;
  std::string lform(trimmedRight(fnames.loadKind));

  bool texist = false, mexist = false, lexist = false;
  lookedFor_ = composedFileName(DEF, tname, ext);
  INQFIL("FEM-FILES", DEF, tname, ext, texist);
  // The stiffness-matrix file is looked for only when there is no T-file, so mexist stays false
  // whenever texist is true.
  if (!texist) INQFIL("FEM-FILES", mprefix, mname, mext_, mexist);
  INQFIL("WAVE-LOADS", lprefix, lname, ext, lexist);
  // A load file without a T-file counts only when loads are being replaced, because the
  // superelement it belongs to must then already be stored.
  if (!texist && irtop_ != 2) lexist = false;
  const bool exfem = texist || mexist || lexist;

  bool exists = false, readit = false;
  Int ielt = 0, flag = 0;
  // EXFEM has to be final before this call: RTOP09 may drop the type's table entries or discard
  // its loads on the strength of it, before any file has been opened.
  RTOP09(irtop_, IREST, n, exfem, exists, readit, ielt, flag);
  if (flag < 0) {
    IERR = -1;
    return false;
  }
  // Only the loads are renewed for a type already stored. It keeps the IELT found by RTOP09, and
  // the checks of FECH80 and the registration in MINT80 are passed over below.
  const bool newloa = irtop_ == 2 && exfem && exists;
  if (!readit) {
    notRead(cur, exists, n);
    return true;
  }

  // The T-file, else the stiffness-matrix file, on unit 4.
  Int iut = 0, iul = 0;
  std::string formT = tform, formL = lform;
  std::string names[2];
  Int4 status = 0;
  // True when the stiffness-matrix file stands in for the T-file; no load file is opened beside
  // it. With neither file, as when loads alone are replaced, it stays false and iut stays 0.
  bool matrixFile = false;
  if (texist || mexist) {
    matrixFile = !texist;
    const std::string& prefix = texist ? DEF : mprefix;
    const std::string& name = texist ? tname : mname;
    const std::string& extension = texist ? ext : mext_;
    formT = texist ? tform : mform;
    names[0] = composedFileName(prefix, name, extension);
    OPNOLD(static_cast<Int4>(kTUnit), prefix, name, extension, "OLD", formT, status);
    FILIDT("PUT-IDENT", texist ? "FEM-FILES" : "STIFFNESS-MATRIX+" + extension.substr(1), prefix,
           name);
    if (status != 0) {
      openWarning("INTERFACE FILE", n, names[0], status, IERR);
      openFailed_ = true;
      notRead(cur, exists, n);
      return true;
    }
    iut = kTUnit;
  }
  // Closes just the units whose numbers have been set, and these are set only after a successful
  // opening. Every return from here to the end of the method has to call it, or a unit stays open
  // for the next type.
  auto closeUnits = [&]() {
    Int4 st = 0;
    if (iut > 0) CLOSU2(static_cast<Int4>(iut), st);
    if (iul > 0) CLOSU2(static_cast<Int4>(iul), st);
  };
  // The load file on unit 2, its form probed on its first card.
  if (!matrixFile && lexist) {
    names[1] = composedFileName(lprefix, lname, ext);
    OPNOLD(static_cast<Int4>(kLUnit), lprefix, lname, ext, "OLD", lform, status);
    FILIDT("PUT-IDENT", "WAVE-LOADS", lprefix, lname);
    if (status != 0) {
      openWarning("LOAD INTERFACE FILE", n, names[1], status, IERR);
      closeUnits();
      notRead(cur, exists, n);
      return true;
    }
    iul = kLUnit;
    std::string cardName;
    Real numbers[4];
    int st = readInterfaceCard(kLUnit, formattedForm(lform), cardName, numbers);
    if (st > 0) {
      writeMessage("    The load file is not " + padded(lform, 12));
      // The form is fixed when a file is opened, so the other form can be tried only after closing
      // and opening again. lform is a local copy; the setting in fnames stays as given for the
      // next type.
      lform = formattedForm(lform) ? "UNFORMATTED" : "FORMATTED";
      writeMessage("    Trying " + padded(lform, 12) + " instead.");
      Int4 cst = 0;
      CLOSU2(static_cast<Int4>(kLUnit), cst);
      OPNOLD(static_cast<Int4>(kLUnit), lprefix, lname, ext, "OLD", lform, status);
      // A failed second opening puts its own status in place of the read status, so both failures
      // are handled by the branch below.
      st = status != 0 ? status : readInterfaceCard(kLUnit, formattedForm(lform), cardName, numbers);
    }
    if (st > 0) {
      // After a failed second opening unit 2 holds no file, and clearing iul keeps closeUnits()
      // away from it.
      iul = status != 0 ? 0 : iul;
      closeUnits();
      setPositive(2);
      writeBoth("     Failed to read the load file");
      openWarning("INTERFACE FILE", n, names[1], st, 2);
      // True is passed whatever RTOP09 found, so that IERR is not replaced by the type number and
      // no message says that the file is missing.
      notRead(cur, true, n);
      return true;
    }
    // The probe card is the load file's first record: the reader starts again from it.
    rewindUnit(static_cast<int>(kLUnit));
    formL = lform;
  }

  // The names of the files read.
  writeMessage(" ");
  for (const std::string& name : names) {
    if (name.empty()) continue;
    WRLINE("    " + name);
    writeMessage("    " + name);
  }

  Int isetyp = 0, level = 0, ip57 = 0, ifin = 0;
  ALMD81(iut, formT, iul, formL, newloa, ielt, isetyp, level, ip57, ifin, flag);
  if (flag < 0) {
    closeUnits();
    IERR = -1;
    return false;
  }
  // Catches a file under the wrong name: a T12 whose IDENT record says 13 ends the walk with -4.
  // The test comes before MINT80, so the type is not registered.
  if (isetyp != n) {
    closeUnits();
    CHGLIN(1);
    writeMessage("");
    writeBoth(" *** Error in Input Interface File name ");
    writeBoth("     The superelement type number in the Input File name =" + intField(n, 7));
    writeBoth("     is different from the type no. on the IDENT record  =" + intField(isetyp, 7));
    IERR = -4;
    return false;
  }
  if (!newloa) {
    FECH80(ip57, flag);
    if (flag < 0) {
      checkFailed_ = true;
      // MINT80 returns at once, without registering anything, while this status is negative. It is
      // cleared so that the walk can go on, and checkFailed_ remembers the failure.
      safe.IERR() = 0;
    }
  }
  CHGLIN(1);
  if (!newloa) {
    MINT80(isetyp, level, ip57, IPMADI, ielt, IREST, flag);
    if (flag < 0) {
      closeUnits();
      IERR = -1;
      return false;
    }
  }
  // The subelements of the GELMNT2 records.
  Int entry[3] = {};
  // MLADI has three words per group: group 1 starts at ip57, group 2 at ip57 + 3, and so on. The
  // three words are all that RecordWalker needs to find the records.
  if (!readControlWords(kMladiArray, ip57 + 3 * (grp::GELMNT2 - 1), 3, entry)) {
    closeUnits();
    IERR = -1;
    return false;
  }
  RecordWalker walker(GroupEntry{entry[0], entry[1], entry[2]});
  Int count = 0, nchild = 0;
  std::vector<Real> data;
  while (walker.next(count, data, 3)) {
    ++nchild;
    if (split_) break;
    // The parent is stored counting from 1, hence cur + 1. Appending at the end puts the children
    // behind all entries already waiting, which makes the walk breadth first.
    msup_.push_back(MsupEntry{static_cast<Int>(cur) + 1, nearestInt(data[2]), 0, 0, 0});
  }
  if (walker.failed()) {
    closeUnits();
    IERR = -1;
    return false;
  }
  msup_[cur].nchild = nchild;
  msup_[cur].level = level;
  msup_[cur].ielt = ielt;
  closeUnits();
  return true;
}

void HierarchyWalk::repeated(std::size_t cur, std::size_t a) {
  const std::size_t last = msup_.size();
  if (msup_[a].nchild > 0) {
    for (std::size_t k = cur; k < last; ++k)
      if (msup_[k].parent == static_cast<Int>(a) + 1)
        msup_.push_back(MsupEntry{static_cast<Int>(cur) + 1, msup_[k].styp, 0, 0, 0});
  }
  msup_[cur].nchild = msup_[a].nchild;
  msup_[cur].level = msup_[a].level;
  msup_[cur].ielt = msup_[a].ielt;
  // The signs are turned only after the values have been copied to cur. As run() finds the nearest
  // earlier entry, of three entries of one type the first two end negative and the last keeps its
  // positive values. A zero stays zero.
  msup_[a].level = -std::abs(msup_[a].level);
  msup_[a].ielt = -std::abs(msup_[a].ielt);
}

// Whether the type of entry CUR is that of one of the entries above it (its parent, the
// parent's parent, ...): a superelement that holds itself, whose walk would never end.
bool HierarchyWalk::withinItself(std::size_t cur) const {
  // Parents count from 1, so p - 1 is the index, and the 0 of the first entry ends the loop. With
  // type 5 holding 7 and 7 holding 5, the third entry climbs to 7, then to 5, and gives true.
  for (Int p = msup_[cur].parent; p > 0; p = msup_[static_cast<std::size_t>(p - 1)].parent)
    if (msup_[static_cast<std::size_t>(p - 1)].styp == msup_[cur].styp) return true;
  return false;
}

// Writes MSUP, allocates it, prints it and has RPCH80 judge it. The start is asked for before
// writing and compared with the start the allocation returns; a difference means that the list is
// not where it was written, and gives -2.
bool HierarchyWalk::finish() {
  const Int ipmsup = IACD03(kMsupArray, 0);
  if (safe.IERR() < 0) {
    IERR = -10;
    return false;
  }
  // The first entry has no parent, so this word carries the number of entries instead. It must
  // wait until the walk is over, because withinItself() relies on the 0 to stop.
  msup_[0].parent = static_cast<Int>(msup_.size());
  std::vector<Int> words;
  for (const MsupEntry& e : msup_)
    words.insert(words.end(), {e.parent, e.styp, e.nchild, e.level, e.ielt});
  const Int nwmsup = static_cast<Int>(words.size());
  // A copy is passed because NCDW01 takes the position by reference, while ipmsup is still needed
  // for the comparison, the print and RPCH80.
  Int ip = ipmsup;
  NCDW01(kMsupArray, ip, nwmsup, words.data());
  const Int first = IACD03(kMsupArray, nwmsup);
  if (safe.IERR() < 0) {
    IERR = -10;
    return false;
  }
  if (first != ipmsup) {
    IERR = -2;
    return false;
  }
  if (!openFailed_) {
    writeMessage("1");
    writeMessage(" SUPER ELEMENT CONTROL ARRAY FROM FLES80 (MSUP):");
    writeMessage(std::string(46, '*'));
    writeMessage("              PARENT    STYP      NCHILD    LEVEL     IELT");
    PRII81(kMsupArray, ipmsup, nwmsup, 5);
  }
  Int flag = 0;
  // RPCH80 reads the list back from array 52, so it can be called only after the write and the
  // allocation above.
  RPCH80(IPMADI, ipmsup, nwmsup, flag);
  if (flag < 0 || checkFailed_) {
    IERR = -3;
    return false;
  }
  return true;
}

// Starts with type N as the single entry and works through msup_ while process() and repeated()
// append to it; the walk ends when no entry is left. A negative IERR returns before finish(), so
// array 52 is then not written, while a positive one lets the walk run on.
void HierarchyWalk::run() {
  Int mode = 0;
  split_ = SPLT00("GET", "SPLIT", mode);
  if (IACD03(kMsupArray, 0) < 1 || safe.IERR() < 0) {
    IERR = -10;
    return;
  }
  msup_.push_back(MsupEntry{0, N, 0, 0, 0});
  std::array<Real, 14> cmas{};
  if (!cmasWords(cmas)) {
    IERR = -1;
    return;
  }
  irtop_ = nearestInt(cmas[7]);
  mext_ = formattedForm(trimmedRight(fnames.matrixKind)) ? ".ZUF" : ".ZUU";
  const std::vector<std::string> heading = {padded(" ", 132), padded(" INPUT INTERFACE FILES : ", 132),
                                            padded(" ", 132), padded(" ", 132)};
  TABHDG(heading, 4);
  CHGPAG(0);
  for (std::size_t cur = 0; cur < msup_.size(); ++cur) {
    std::size_t found = cur;
    // Searches backwards, so that the nearest earlier entry of the same type is found, the one
    // whose LEVEL and IELT have not yet been made negative. For the first entry the loop does not
    // run.
    for (std::size_t j = cur; j-- > 0;)
      if (msup_[j].styp == msup_[cur].styp) {
        found = j;
        break;
      }
    if (found != cur) {
      // Must come before repeated(), which would append the same subelements again and again for a
      // type that holds itself. An ancestor is always an earlier entry, so the test is needed only
      // when the type has been met before.
      if (withinItself(cur)) {
        writeMessage("");
        writeBoth(" *** ERROR *** Superelement type" + intField(msup_[cur].styp, 7) +
                  " is a subelement of itself: its GELMNT2 records, or those of its subelements, name it.");
        IERR = -5;
        return;
      }
      repeated(cur, found);
      continue;
    }
    if (!process(cur)) return;
  }
  finish();
}

}  // namespace

void FLES80(Int N, std::string_view DEF, Int MODE, Int IREST, Int IPMADI, Int& IERR) {
  // Has to be cleared before the walk, because setPositive() stores a warning only while the value
  // is not negative.
  IERR = 0;
  if (safe.IPSW08() > 2) {
    writeMessage("ENTERING FLES80");
    if (safe.IPSW08() > 3)
      writeMessage("     N =" + intField(N, 8) + " MODE =" + intField(MODE, 3) + " IREST =" +
                   intField(IREST, 3) + " IPMADI =" + intField(IPMADI, 8));
  }
  HierarchyWalk walk(N, padded(DEF, 75), IREST, IPMADI, IERR);
  walk.run();
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM FLES80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     N =" + intField(N, 8) + " DEF = " + std::string(trimmedRight(DEF)) +
                 " MODE =" + intField(MODE, 3) + " IREST =" + intField(IREST, 3) + " IPMADI =" +
                 intField(IPMADI, 8));
  }
  if (safe.IPSW08() > 2) {
    writeMessage("LEAVING FLES80");
    if (safe.IPSW08() > 3) writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void RTOP09(Int IRTOP, Int IREST, Int ISELTY, bool EXFEM, bool& EXISTS, bool& READIT,
            Int& IELT, Int& IERR) {
  IERR = 0;
  EXISTS = false;
  READIT = false;
  IELT = 0;
  const Int oldAl = safe.IPSWAL();
  if (safe.IPSWSA() > 0)
    writeMessage("ENTERING RTOP09, IRTOP,IREST,ISELTY,EXFEM =" + intField(IRTOP, 4) +
                 intField(IREST, 4) + intField(ISELTY, 8) + (EXFEM ? " T" : " F"));
  if (safe.IPSWSA() > 1 && oldAl <= 0) safe.IPSWAL() = 1;
  auto failed = [&]() {
    IERR = -1;
    writeMessage("ERROR DETECTED IN KELDAT DHS");
    writeMessage(" *** ERROR RETURN FROM RTOP09");
    writeMessage("     IERR =" + intField(IERR, 4));
  };
  // IAS has five words per entry, the type first and its IELT second, so entry 3 starts at word
  // 11. The first match ends the search.
  for (Int k = 1; k <= iselty.NIAS; ++k) {
    const Int w = 5 * (k - 1) + 1;
    const Int type = ICDR00(iselty.IAIAS, w);
    if (safe.IERR() < 0) return failed();
    if (type == ISELTY) {
      EXISTS = true;
      IELT = ICDR00(iselty.IAIAS, w + 1);
      break;
    }
  }
  if (safe.IERR() < 0) return failed();
  const std::string number = intField(ISELTY, 8);
  auto say = [&](const std::string& line) {
    writeMessage(line);
    WRLINE(line);
    CHGLIN(1);
  };
  // From here the cases are taken in order: no file, a new type, a known type outside a restart,
  // and only then IRTOP. A known type is therefore read again only in a restart, with IRTOP 1 or
  // 2.
  if (!EXFEM) {
    say(EXISTS ? " SUPERELEMENT NUMBER" + number + " HAS BEEN TAKEN FROM" + " SAVE-FILE."
               : " SUPERELEMENT NUMBER" + number + " HAS NOT" +
                     " BEEN FOUND ON SAVE FILE OR ON INTERFACE FILE.");
  } else if (!EXISTS) {
    READIT = true;
  } else if (IREST == 0) {
    say("    Superelement type" + number + " is already included in " + "the database.");
  } else if (IRTOP == 0) {
    say(" SUPERELEMENT NUMBER" + number + " HAS BEEN LOADED DURING" +
        " RESTART. THE INTERFACE FILE WILL NOT BE READ.");
  } else if (IRTOP == 1) {
    READIT = true;
    say(" SUPERELEMENT NUMBER" + number + " WILL BE" +
        " REPLACED AND GIVEN A NEW INTERNAL REFERENCE NUMBER.");
  } else if (IRTOP == 2) {
    READIT = true;
    say(" THE LOADS OF SUPERELEMENT" + number + " WILL BE REPLACED.");
  }
  if (EXISTS && READIT && IRTOP == 1) {
    // Every entry of this type leaves the table; the later entries move up.
    std::vector<Int> ias(static_cast<std::size_t>(5 * iselty.NIAS));
    if (!ias.empty() && !readControlWords(iselty.IAIAS, 1, 5 * iselty.NIAS, ias.data()))
      return failed();
    std::vector<Int> kept;
    // The absolute value also removes entries stored with a negative type, which the search above
    // does not match.
    for (std::size_t k = 0; k + 4 < ias.size(); k += 5)
      if (std::abs(ias[k]) != ISELTY) kept.insert(kept.end(), ias.begin() + static_cast<long>(k), ias.begin() + static_cast<long>(k) + 5);
    Int ip = 1;
    if (!kept.empty()) NCDW01(iselty.IAIAS, ip, static_cast<Int>(kept.size()), kept.data());
    if (safe.IERR() < 0) return failed();
    // NIAS alone tells how long the table is, so words left behind its new end no longer count.
    // Removing one of three entries leaves 10 words and NIAS 2, and MINT80 then writes the next
    // entry from word 11.
    iselty.NIAS = static_cast<Int>(kept.size()) / 5;
  } else if (EXISTS && READIT && IRTOP == 2) {
    // MPCD has 14 words per IELT, so IELT 3 starts at word 29. Word 13, here mpcd[12], is the
    // MPLCD position stored by MINT80.
    Int mpcd[14] = {};
    if (!readControlWords(kMpcdArray, 14 * (IELT - 1) + 1, 14, mpcd)) return failed();
    Int flag = 0;
    NRHS03(IELT, 14 * (IELT - 1) + 1, mpcd[12], flag);
    if (flag < 0) return failed();
  }
  if (safe.IPSWSA() > 1) safe.IPSWAL() = oldAl;
  if (safe.IPSWSA() > 0)
    writeMessage("LEAVING  RTOP09, EXISTS,READIT,IELT,IERR  =" + std::string(EXISTS ? " T" : " F") +
                 (READIT ? " T" : " F") + intField(IELT, 8) + intField(IERR, 4));
}

void MINT80(Int ISETYP, Int LEVEL, Int IP57, Int IPMADI, Int& IELT, Int IREST, Int& IERR) {
  IERR = 0;
  if (safe.IERR() < 0) return;
  auto failed = [&]() {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM MINT80 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  };
  // The number comes from a running counter and not from the table length, so a type replaced
  // under IRTOP 1 gets a new one although its old entry is gone.
  IELT = ++safe.lastElementNumber();
  if (ISETYP < 1) return failed();
  // IAS entry.
  Int ip = 5 * iselty.NIAS + 1;
  // The loop relies on SCDW00 moving ip on by one word per call. NIAS is raised only after the
  // status test below, so a failed write adds no entry.
  for (Int w : {ISETYP, IELT, LEVEL, Int(0), Int(0)}) SCDW00(iselty.IAIAS, ip, w);
  if (safe.IERR() < 0) return failed();
  ++iselty.NIAS;
  // MPAR.
  std::array<Int, 36> mpar{};
  mpar[4] = ISETYP;
  mpar[31] = kMladiWords;
  const Int ipmpar = IACD03(kMparArray, 36);
  ip = ipmpar;
  NCDW01(kMparArray, ip, 36, mpar.data());
  // MPLCD.
  std::vector<Int> mplcd(kMplcdWords, 0);
  // Index 12 is word 13. PSUP80 reads words 13 and 57 back to find MPAR and MLADI, so these places
  // must agree in both. MPAR is allocated first because its position is stored here, as that of
  // MPLCD is stored in MPCD below.
  mplcd[12] = ipmpar;
  mplcd[55] = IPMADI;
  mplcd[56] = IP57;
  mplcd[57] = 1;
  const Int ipmplc = IACD03(kMplcdArray, kMplcdWords);
  ip = ipmplc;
  NCDW01(kMplcdArray, ip, kMplcdWords, mplcd.data());
  // MPCD.
  std::array<Int, 14> mpcd{};
  mpcd[1] = LEVEL;
  mpcd[12] = ipmplc;
  mpcd[13] = kMplcdWords;
  ip = 14 * (IELT - 1) + 1;
  NCDW01(kMpcdArray, ip, 14, mpcd.data());
  if (safe.IERR() < 0) return failed();
  if (safe.IPSW08() >= 3) {
    writeMessage(" MPCD FOR SUPERELEMENT NO. :" + intField(ISETYP, 8));
    writeMessage(std::string(27, '*'));
    PRII81(kMpcdArray, 14 * (IELT - 1) + 1, 14, 10);
    writeMessage(" MPLCD FOR SUPERELEMENT NO. :" + intField(ISETYP, 8));
    writeMessage(std::string(28, '*'));
    PRII81(kMplcdArray, ipmplc, kMplcdWords, 10);
    Int flag = 0;
    PIAS05(flag);
  }
  (void)IREST;
}

// First finds out whether the commands ask for an analysis that forbids repeated types, and
// returns with IERR 0 if none does. Only then is MSUP read and compared.
void RPCH80(Int IPMADI, Int IPMSUP, Int NWMSUP, Int& IERR) {
  IERR = 0;
  auto failed = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM RPCH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  };
  std::array<Real, 14> cmas{};
  if (!cmasWords(cmas)) return failed(-1);
  const Int stif = nearestInt(cmas[6]), lbuck = nearestInt(cmas[8]);
  std::array<Real, 64> values{};
  Int found = 0, flag = 0;
  CARD80("INRF", 0, static_cast<Int>(values.size()), values, found, flag);
  // The flag -4 is let through, and the number of values found then decides whether inertia relief
  // counts as asked for.
  if (flag != 0 && flag != -4) return failed(-1);
  const bool inertiaRelief = found > 0;
  if (stif <= 1 && lbuck <= 0 && !inertiaRelief) return;
  if (NWMSUP > safe.NIWORK()) {
    writeMessage("     NWMSUP =" + intField(NWMSUP, 9) + " NIWORK =" + intField(safe.NIWORK(), 7));
    return;
  }
  std::vector<Int> msup(static_cast<std::size_t>(std::max<Int>(NWMSUP, 0)));
  if (!readControlWords(kMsupArray, IPMSUP, NWMSUP, msup.data())) return failed(-1);
  bool any = false;
  // Compares word 2, the type, of each entry with that of every later one. A type that occurs
  // three times gives three messages, one for each pair.
  for (std::size_t i = 0; i + 4 < msup.size(); i += 5)
    for (std::size_t j = i + 5; j + 4 < msup.size(); j += 5)
      if (msup[i + 1] == msup[j + 1]) {
        any = true;
        writeBoth("     Superelement" + intField(msup[i + 1], 9) + " is repeated.");
      }
  if (!any) return;
  writeBoth(" *** Input error *** ");
  // One reason is printed even if several apply: inertia relief goes before linear buckling, and
  // stress stiffening is what remains.
  if (inertiaRelief) writeBoth("     Repeated superelements are not allowed for inertia relief.");
  else if (lbuck > 0) writeBoth("     Repeated superelements are not allowed for linear buckling.");
  else writeBoth("     Repeated superelements are not allowed for stress stiffening.");
  failed(-3);
  (void)IPMADI;
}

}  // namespace pelmox
