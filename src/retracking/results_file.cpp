// Results file of a retracked tree: opening (RINI74), storing a tree's results (RFIL74) and
// finishing (RFIN74). Records always go onto a Keldat file first: the results file itself for
// the form "KELDAT", else a working scratch file that RFIL74 copies to the sequential unit with
// the toolkit's whole-file copy and then empties. A sequential file that cannot be opened or
// closed is a failure of the store, never passed over as stored.
#include "retracking/results_file.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/file_names.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/superelement_references.hpp"
#include "results/whole_file_copy.hpp"
#include "retracking/equilibrium_check.hpp"
#include "retracking/hierarchy_records.hpp"
#include "retracking/identification_records.hpp"
#include "retracking/result_type.hpp"
#include "retracking/superelement_index.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr Int kResultsFile = 6, kResultsUnit = 15, kFileWord = 24, kFilesArray = 58;
constexpr Int4 kSequentialUnit = 3;

std::string_view resultsForm() { return trimmedRight(fnames.resultsKind); }
bool sequentialForm() { return resultsForm() == "FORMATTED" || resultsForm() == "UNFORMATTED"; }
std::string_view sequentialExtension() { return resultsForm() == "FORMATTED" ? ".ZUF" : ".ZUU"; }
bool sequentialOpen() { return inquireUnit(kSequentialUnit).open; }

Int resultsFileNumber() { return ICDR00(kFilesArray, kFileWord); }

// A number as an 8-digit field without its leading blanks (at least one character kept).
std::string digits(Int n) {
  const std::string f = intField(n, 8);
  const std::size_t first = std::min<std::size_t>(f.find_first_not_of(' '), 7);
  return f.substr(first);
}

// The user superelement number of IELT from IAS; an element not held keeps the previous one.
Int superelementNumber(Int IELT) {
  const Int at = FIAS00(IELT);
  if (at > 0) resultsFileState.superelementNumber = ICDR00(iselty.IAIAS, at + iasWord::SELTYP - 1);
  return resultsFileState.superelementNumber;
}

void setSinglePrecision(Int file) {
  const Int prec = 1;
  MDPR00(1, &file, &prec);
}

// Opens matrix-data file 6 on unit 15 as NAME (prefix and extension added) with CSTAT.
void openResultsMatrixFile(const std::string& name, std::string_view extension, std::string_view cstat) {
  std::string full(90, ' ');
  FILNAM(fnames.resultsPrefix, name, extension, full);
  std::string path(trimmedRight(full)), status(cstat);
  resultsFileState.lastName = path;
  Int nws = 1;
  MAOP02(kResultsFile, nws, kResultsUnit, path, status);
}

// A scratch Keldat file 6 (the working file of a sequential form, or IOPT -1).
void openScratchFile(const std::string& name) {
  Int ip = kFileWord;
  SCDW00(kFilesArray, ip, kResultsFile);
  setSinglePrecision(kResultsFile);
  openResultsMatrixFile(name, ".ZUN", "SCRATCH");
}

// The "     Results file name: " line on the maintenance file and on a new page of the print.
void announceFile(const std::string& full) {
  const std::string line = "     Results file name: " + std::string(trimmedRight(full));
  writeMessageBlanks(1);
  writeMessage(line);
  CHGPAG(0);
  CHGLIN(3);
  WRLINE(std::string_view(line));
}

std::string fullName(const std::string& name, std::string_view extension) {
  std::string full(90, ' ');
  FILNAM(fnames.resultsPrefix, name, extension, full);
  return full;
}

// Opens the sequential file NAME on unit 3 with status NEW; the open status.
Int4 openSequentialFile(const std::string& name) {
  const std::string_view ext = sequentialExtension();
  const std::string key = "RESULT-FILE+" + std::string(ext.substr(1));
  FILIDT("PUT-MD-FILE-02", key, fnames.resultsPrefix, name);
  const std::string full = fullName(name, ext);
  announceFile(full);
  FILIDT("PUT-IDENT", key, fnames.resultsPrefix, name);
  // A file this run has made already (the structure's file is written again once the tree
  // below it is retracked) is replaced outright: backing it up would put this run's first
  // version in place of the previous run's file that ".bak" keeps.
  const std::string made(trimmedRight(full));
  if (resultsFileState.madeThisRun.count(made) != 0) std::remove(made.c_str());
  Int4 status = 0;
  OPNRED(kSequentialUnit, fnames.resultsPrefix, name, ext, "NEW", resultsForm(), status);
  if (status == 0) {
    resultsFileState.lastName = made;
    resultsFileState.madeThisRun.insert(made);
  }
  return status;
}

void errorReturn(std::string_view routine, Int IERR) {
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
}

// A sequential results file that is not whole: closed and removed, so that no cut file passes
// for results, and said with the file's name and REASON on the print file, the maintenance
// file and the run log.
void abandonSequentialFile(const std::string& reason) {
  Int4 status = 0;
  CLOSU3(kSequentialUnit, status);
  const std::string& name = resultsFileState.lastName;
  const bool removed = !name.empty() && std::remove(name.c_str()) == 0;
  const std::vector<std::string> lines = {
      " *** ERROR *** The results file " + name + " is incomplete:", "     " + reason,
      removed ? "     The incomplete file has been removed." : "     The file could not be removed."};
  CHGLIN(1);
  writeMessageBlanks(1);
  for (const auto& l : lines) {
    WRLINE(std::string_view(l));
    writeMessage(l);
    CMSG00(l);
  }
}

// The reason of a failed write of the sequential file: the system's text of its error.
std::string writeFailure() {
  const int error = lastUnitWriteError();
  return "it could not be written: " + std::string(error != 0 ? std::strerror(error) : "error during write") + ".";
}

// Selects IN (Keldat) as input and OUT of form COUT as output of the record layer.
Int select(Int in, Int out, std::string_view cout) {
  Int st = 0;
  SRES73(in, "KELDAT", out, cout, safe.IPSW09(), st);
  return st;
}

}  // namespace

void resetResultsFileState() { resultsFileState = ResultsFileState{}; }

void RINI74(Int IELTS, Int IOPT, Int& IERR) {
  if (safe.IPSW09() > 1) writeMessage(" ENTERING RINI74");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("RINI74", IERR);
  };
  Int ifile = resultsFileNumber();
  Int value = 0, e = 0;
  GETP80(1, value, e);
  if (e != 0) return fail(-2);
  std::string t1, t2;
  PARVAR("GET", "PARCOM+IPAR1", t1, t2, value, e);
  if (e < 0) return fail(-2);
  const Int level = elementEntryWord(IELTS, mpcdWord::NLEVEL);
  const std::string name = "R" + digits(superelementNumber(IELTS));
  const std::string_view form = resultsForm();
  if (IOPT == -1) {
    openScratchFile(name);
    ifile = kResultsFile;
  } else if (form == "KELDAT") {
    ifile = kResultsFile;
    Int ip = kFileWord;
    SCDW00(kFilesArray, ip, kResultsFile);
    setSinglePrecision(kResultsFile);
    const std::string key = "RESULT-FILE+ZUN";
    FILIDT("PUT-IDENT", key, fnames.resultsPrefix, name);
    announceFile(fullName(name, ".ZUN"));
    FILIDT("PUT-MD-FILE-02", key, fnames.resultsPrefix, name);
    openResultsMatrixFile(name, ".ZUN", IOPT == 1 ? "OLD" : "NEW");
  } else if (storageControl.NMDF() > 5) {
    openScratchFile(name);
    ifile = kResultsFile;
  }
  if (safe.IERR() < 0) return fail(-1);
  Int none = 0, st = 0;
  SRES73(none, "", ifile, "KELDAT", safe.IPSW09(), st);
  st = select(ifile, ifile, "KELDAT");
  if (st < 0) return fail(-2);
  if (IOPT == 0) {
    if (sequentialForm() && !sequentialOpen()) {
      const Int4 status = openSequentialFile(name);
      if (status != 0) {
        CHGLIN(1);
        WRLINE(std::string_view(" *** ERROR ***"));
        WRLINE(std::string_view("     Error opening result file."));
        CHGLIN(1);
        writeMessageBlanks(1);
        writeMessage(" *** ERROR in RINI74 ***");
        writeMessage("     Error opening " + padded(form, 11) + " Fortran result file.");
        writeMessage("     Status value =" + intField(status, 8));
        return fail(-3);
      }
    }
    // The opening records.
    Int nwhier = 0;
    FIHR74(IELTS, nwhier, e);
    if (e < 0) return fail(-2);
    if (nwhier > 0) {
      IIFS74(IELTS, e);
      if (e < 0) return fail(-2);
      NEHR74(IELTS, e);
      if (e < 0) return fail(-2);
    } else {
      if (level > 1) {
        IIFS74(IELTS, e);
        if (e < 0) return fail(-2);
      }
      HIER74(IELTS, e);
      if (e < 0) return fail(-2);
      if (level == 1) WDAT74(e);
    }
    // Hand the file over.
    if (form == "KELDAT") {
      PSEL73(1, st);
      if (st < 0) return fail(-2);
      RSEL73(st);
      if (st < 0) return fail(-2);
    } else if (sequentialForm()) {
      st = select(ifile, kSequentialUnit, form);
      if (st >= 0) MRES73(0, st);
      if (st >= 0) st = select(ifile, ifile, "KELDAT");
      if (st >= 0) RSEL73(st);
      if (st >= 0) DSEL73(st);
      if (st < 0) return fail(-2);
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW09() >= 2) writeMessage(" LEAVING RINI74");
}

void RFIL74(Int IELTS, Int IELT, Int IPMPA, Int IOPT, Int& IERR) {
  if (safe.IPSW09() > 1) writeMessage(" ENTERING RFIL74");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("RFIL74", IERR);
  };
  Int value = 0, e = 0;
  GETP80(1, value, e);
  if (e != 0) return fail(-11);
  const Int ifile = resultsFileNumber();
  // The load pointers of the retrack sets of IELTS with a wanted result type.
  std::vector<Int> loads;
  for (Int k = 1; k <= safe.NMARS(); ++k) {
    Int ip = safe.NMPMAR() * (k - 1) + 1;
    Int w[6] = {};
    NCDR01(retrackArray::MPMARS, ip, 6, w);
    if (safe.IERR() < 0) return fail(-1);
    if (safe.IPSW09() > 1)
      writeMessage("   * RFIL74 IMARS=" + intField(k, 5) + " IELTT=" + intField(w[0], 5) +
                   " IPLT=" + intField(w[1], 8));
    if (w[0] != IELTS) continue;
    Int icorr = 0;
    RTYP78(w[4], w[5], icorr, e);
    if (e < 0) return fail(-3);
    if (icorr != -1) loads.push_back(w[1]);
  }
  const Int level = elementEntryWord(IELTS, mpcdWord::NLEVEL);
  if (safe.IERR() < 0) return fail(-1);
  for (Int ipl : loads) {
    Int ipmpac = 0;
    MPAC78(IELTS, ipl, IPMPA, ipmpac, e);
    if (e < 0) return fail(-3);
  }
  Int imars = 1;
  if (!loads.empty()) {
    Int ipmar = 0, r1 = 0, ioff = 0;
    MARP70(IELTS, loads.back(), ipmar, r1, e);
    if (e != 0) return fail(-2);
    MARI70(IPMPA, r1, imars, ioff, e);
    if (e < 0) return fail(-2);
  }
  // The actual-element number.
  Int actual = imars, mode = 0;
  if (SPLT00("GET", "SPLIT", mode)) {
    std::string t1, t2;
    PARVAR("GET", "PARCOM+TASK", t1, t2, actual, e);
    if (e < 0) return fail(-12);
  } else {
    Int nehr[4] = {};
    HREF74(IELTS, imars, nehr, e);
    if (e < 0 && e != -3) return fail(-12);
    if (e == 0 && nehr[0] > 0) actual = nehr[0];
  }
  const Int number = superelementNumber(IELT);
  std::string name = "R" + digits(number);
  if (!(IELTS == IELT && level > 1)) name += "H" + digits(actual);
  const std::string_view form = resultsForm();
  Int st = 0;
  if (IOPT == -1) {
    if (form != "KELDAT" && ifile == kResultsFile) {
      ESEL73(ifile, st);
    } else {
      DSEL73(st);
    }
    if (st < 0) return fail(-2);
  } else if (sequentialForm()) {
    if (actual > 1) {
      RFIN74(IOPT, e);
      if (e < 0) return fail(-2);
    }
    if (actual > 0 && level > 1) {
      const Int4 status = openSequentialFile(name);
      if (status != 0) {
        // The results cannot be stored: say so, forget them, and fail the store.
        const std::string line =
            " *** ERROR RETURN *** EXECUTION TERMINATED BECAUSE OF ERROR WHEN WRITING TO RESULTS FILE.";
        CHGLIN(1);
        WRLINE(std::string_view(line));
        writeMessageBlanks(1);
        writeMessage(line);
        writeMessage("     STATUS VALUE =" + intField(status, 8));
        ESEL73(ifile, st);
        return fail(-2);
      }
    }
    st = select(ifile, kSequentialUnit, form);
    if (st < 0) return fail(-2);
    MRES73(IELTS == IELT && level > 1 ? 0 : 1, st);
    if (st < 0) {
      if (sequentialOpen()) abandonSequentialFile(writeFailure());
      return fail(-2);
    }
    RFIN74(IOPT, e);
    if (e < 0) return fail(-2);
    st = select(ifile, ifile, "KELDAT");
    if (st >= 0) ESEL73(ifile, st);
    if (st < 0) return fail(-2);
  } else if (form == "KELDAT") {
    PSEL73(actual, st);
    if (st >= 0) RSEL73(st);
    if (st < 0) return fail(-2);
  }
  if (IOPT != -1 && (sequentialForm() || form == "KELDAT")) {
    const std::string first =
        "SUPERELEMENT TYPE: " + intField(number, 5) + " ACTUAL ELEMENT:" + intField(actual, 6);
    const std::string second = "HAS BEEN STORED ON RESULT FILE";
    CHGLIN(3);
    WRLINE(std::string_view(first));
    WRLINE(std::string_view(second));
    writeMessageBlanks(1);
    writeMessage(first);
    writeMessage(second);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW09() >= 2) writeMessage(" LEAVING RFIL74");
}

void abandonUnfinishedResultsFile() {
  if (sequentialForm() && sequentialOpen())
    abandonSequentialFile("the run ended with an error before its results were stored.");
}

void RFIN74(Int IOPT, Int& IERR) {
  if (safe.IPSW09() > 1) writeMessage(" ENTERING RFIN74");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("RFIN74", IERR);
  };
  const std::string_view form = resultsForm();
  if (!sequentialOpen()) {
    if (form == "KELDAT") DMPA03(kResultsFile);
    if (IOPT == -1) MACL02(kResultsFile);
  } else if (sequentialForm()) {
    Int st = select(resultsFileNumber(), kSequentialUnit, form);
    if (st < 0) return fail(-2);
    Real4 end[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    Int nrec = 4;
    PRES73("IEND", 4, end, nrec, st);
    if (st < 0) {
      abandonSequentialFile(writeFailure());
      return fail(-2);
    }
    Int4 status = 0;
    CLOSU3(kSequentialUnit, status);
    if (status != 0) {
      // The file is incomplete: the store failed.
      const std::string line = " *** ERROR RETURN *** Error status from Fortran I/O";
      CHGLIN(1);
      WRLINE(std::string_view(line));
      writeMessageBlanks(1);
      writeMessage(line);
      writeMessage("     STATUS VALUE =" + intField(status, 8));
      abandonSequentialFile(writeFailure());
      return fail(-2);
    }
    if (IOPT == -1) MACL02(kResultsFile);
  } else if (IOPT == -1) {
    MACL02(kResultsFile);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW09() >= 2) writeMessage(" LEAVING RFIN74");
}

std::string sequentialResultsFilePath(Int TYPE, bool& formatted) {
  formatted = resultsForm() == "FORMATTED";
  if (!sequentialForm()) return {};
  return std::string(trimmedRight(fullName("R" + digits(TYPE), sequentialExtension())));
}

}  // namespace pelmox
