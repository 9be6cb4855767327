// Attaching saved working files of other processes (see the header).
#include "superelement/saved_working_files.hpp"

#include <string>

#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/split_task_list.hpp"
#include "shell/file_opening.hpp"

namespace pelmox {

namespace {

// At most five saved files: the file letters "E" to "I".
constexpr Int kMaxAttached = 5;

void errorLines(const char* routine, const char* label) {
  dhsPrint(std::string(" *** ERROR RETURN FROM ") + routine + "   ***");
  dhsPrint(std::string("     Error from label ") + label + "     ");
}

}  // namespace

// Translates IELT into the superelement type through the /ISELTY/ pairs, then looks that type up
// in the split task list. IGROUP and INAME stay -1 when it is not listed, which the caller takes
// as nothing to attach.
void ILDS09(Int IELT, Int& ISELTY, Int& ISECPY, Int& IGROUP, Int& INAME, bool& OWN) {
  IGROUP = -1;
  INAME = -1;
  OWN = false;
  ISELTY = IELT;
  const Int held = safe.IERR();
  for (Int k = 1; k <= iselty.NIAS; ++k) {
    const Int at = (k - 1) * iselty.NWIAS + 1;
    const Int s = ICDR00(iselty.IAIAS, at), el = ICDR00(iselty.IAIAS, at + 1);
    if (safe.IERR() < 0) {
      dhsPrint(" *** ERROR FROM ILDS09 ***   IERR=" + dhsInt(-1, 6));
      // A failed read is printed but not returned as a flag: the earlier IERR is put back and the
      // caller sees the same result as for a type that is not listed.
      safe.IERR() = held;
      ISECPY = ISELTY;
      return;
    }
    if (el == IELT) {
      ISELTY = s;
      break;
    }
  }
  ISECPY = ISELTY;
  const SplitTaskList& t = splitTaskList;
  // SUBS holds three words per task: type, name and group. The smaller of NSUB and the stored
  // triples is taken, so the loop cannot read past the end of the vector.
  const Int n = std::min<Int>(t.NSUB, static_cast<Int>(t.SUBS.size()) / 3);
  for (Int k = 0; k < n; ++k) {
    if (t.SUBS[static_cast<std::size_t>(3 * k)] != ISELTY) continue;
    IGROUP = t.SUBS[static_cast<std::size_t>(3 * k + 2)];
    INAME = t.SUBS[static_cast<std::size_t>(3 * k + 1)];
    break;
  }
}

// Attaches files 1 to NLIST of superelement S from the directory that IGROUP and INAME select.
// Failures come back through IERR, and the IERR of /SAFE/ is put back to its value on entry.
void LRMS09(Int S, Int IGROUP, Int INAME, Int NLIST, Int* LIST, Int& IERR) {
  IERR = 0;
  auto failure = [&] {
    IERR = -1;
    errorLines("LRMS09", "7012");
  };
  // IGROUP and INAME count from 1 and index WRKDIR below, so they must be checked before the
  // directory is read.
  if (NLIST > kMaxAttached || IGROUP < 1 || IGROUP > kWorkDirNodes || INAME < 1 ||
      INAME > kWorkDirs)
    return failure();
  const std::string number = std::to_string(S);
  const std::string directory(
      steering.WRKDIR[static_cast<std::size_t>(IGROUP - 1)][static_cast<std::size_t>(INAME - 1)].trimmed());
  const Int held = safe.IERR();
  for (Int i = 1; i <= NLIST; ++i) {
    const std::string letter = GCFN06(i);
    if (safe.IERR() < 0 || letter == " ") {
      safe.IERR() = held;
      return failure();
    }
    std::string full(72, ' ');
    FILNAM(directory, letter + number, ".DHS", full);
    if (safe.IPSW08() > 0) dhsPrint("     Filnam concatinated in LRMS09:" + full);
    // Saved file i becomes matrix-data file i + 4, so five files take the numbers 5 to 9. The
    // third, for instance, is file 7 and is opened with -17 as third argument.
    LIST[i - 1] = i + 4;
    Int nws = 1;
    std::string name = full.substr(0, full.find_last_not_of(' ') + 1);
    std::string status = "READ";
    MAOP02(i + 4, nws, -(i + 14), name, status);
    if (safe.IERR() < 0) {
      dhsPrint("     FILE " + full.substr(0, full.find_last_not_of(' ') + 1) + " CANNOT BE ATTACHED");
      safe.IERR() = held;
      return failure();
    }
  }
  // File 7 is attached only when at least three files are asked for, so its precision is set only
  // then.
  if (NLIST > 2) {
    const Int files[1] = {7}, precision[1] = {1};
    MDPR00(1, files, precision);
    if (safe.IERR() < 0) {
      safe.IERR() = held;
      return failure();
    }
  }
}

// NLIST is the number of files wanted on entry and of files attached on return. It becomes 0, with
// IERR 0, outside a split run, for element 0 and for a superelement without an entry in the task
// list.
void LRMD09(Int IELT, Int& NLIST, Int* LIST, Int& IERR) {
  IERR = 0;
  Int mode = 0;
  if (!SPLT00("GET", "SPLIT", mode)) {
    NLIST = 0;
    return;
  }
  IERR = 0;
  if (IELT < 0) {
    IERR = -1;
    errorLines("LRMD09", "7010");
    return;
  }
  if (safe.IPSW08() > 0) {
    dhsPrint("     Dump of direct input to LRMD09 ");
    dhsPrint("     IELT     = " + dhsInt(IELT, 8));
    dhsPrint("     NLIST    = " + dhsInt(NLIST, 8));
  }
  const Int held = safe.IERR();
  // Entries count from 1: with NMPCD 20, element 3 has its first word at 41. Element 0 has no
  // entry and is treated as empty.
  const Int word1 = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + 1) : 0;
  if (safe.IERR() < 0) {
    safe.IERR() = held;
    IERR = -1;
    errorLines("LRMD09", "7010");
    return;
  }
  if (word1 == 0) {
    NLIST = 0;
    return;
  }
  // A negative first word names another element whose files serve this one: -7 leads to the files
  // of element 7.
  const Int owner = word1 < 0 ? -word1 : IELT;
  Int S = 0, copy = 0, group = -1, name = -1;
  bool own = false;
  ILDS09(owner, S, copy, group, name, own);
  // A superelement that no other process reduced is this process's own: nothing to attach.
  if (own || group < 0 || name < 0) {
    if (own) {
      dhsPrint("     IELT is existing within this LDS");
      dhsPrint("     IELT  = " + dhsInt(owner, 8));
    }
    NLIST = 0;
    return;
  }
  Int f = 0;
  LRMS09(S, group, name, NLIST, LIST, f);
  if (f != 0) {
    IERR = -1;
    NLIST = 0;
    errorLines("LRMD09", "7010");
  }
}

// Asks the list form for one file. The list starts as zero, so IFILE is 0 when nothing was
// attached, even on the error return that leaves NLIST at 1.
void LRMD09(Int IELT, Int& NLIST, Int& IFILE, Int& IERR) {
  NLIST = 1;
  Int list[1] = {0};
  LRMD09(IELT, NLIST, list, IERR);
  IFILE = NLIST > 0 ? list[0] : 0;
}

void registerWorkingFileAttach() {
  // LRMD09 has two forms, and the cast picks the one that matches the WorkingFileAttach type.
  setWorkingFileAttach(static_cast<WorkingFileAttach>(&LRMD09));
}

}  // namespace pelmox
