// Start of a run: identification, print and maintenance files, input file and pool set-up.
// A split-super run (run kinds 2 and 5) names its print and maintenance files after the
// computer and the process index in the work directory and reads its input from the
// temporary input file in the administration directory.
#include "driver/run_start.hpp"

#include "datahandling/timers_and_run_log.hpp"
#include "control/line_helpers.hpp"
#include "driver/input_prescan.hpp"
#include "driver/run_outcome.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/system_information.hpp"
#include "shell/text_utilities.hpp"
#include "shell/window_layer.hpp"

namespace pelmox {
namespace {

// Shows "Error opening <full name>" in an error box and stops the program with status 1.
[[noreturn]] void openFailure(std::string_view prefix, std::string_view name,
                              std::string_view extension) {
  std::string fullName(80, ' ');
  FILNAM(prefix, name, extension, fullName);
  KexMessageBox(boxError, "Error opening " + std::string(trimmedRight(fullName)));
  PGSTOP(1);
}

Int parcom(std::string_view name) {
  std::string t1, t2;
  Int value = 0, status = 0;
  PARVAR("GET", name, t1, t2, value, status);
  return value;
}

std::string directoryValue(std::string_view name) {
  std::string t1, text(72, ' ');
  Int zero = 0, status = 0;
  PARVAR("GET", name, t1, text, zero, status);
  return text;
}

}  // namespace

void OP3301(Int& STATUS) {
  STATUS = 0;
  const Int kind = parcom("PARCOM+IPAR1");
  const bool splitSuper = kind == 2 || kind == 5;
  Int4 status = 0;
  if (!splitSuper) {
    NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
    OPNFIL(6, "", "PELMOX", ".LIS", "PRINT", "FORMATTED", status);
    if (status != 0) openFailure("", "PELMOX", ".LIS");
    OPNFIL(7, "", "FOR007", "", "PRINT", "FORMATTED", status);
    if (status != 0) openFailure("", "FOR007", "");
    return;
  }
  const std::string prefix = directoryValue("WRKDIR");
  std::string computer(52, ' ');
  GETCMP(computer);
  std::string index(12, ' ');
  Int4 count = 0;
  INTTXT(static_cast<Int4>(parcom("PARCOM+IPRCI")), "LEFT", index, 12, count);
  std::string name = std::string(trimmedRight(computer)) + "_" + std::string(trimmedRight(index));
  if (name.size() > 18) name.resize(18);
  NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
  OPNFIL(6, prefix, name, ".LIS", "PRINT", "FORMATTED", status);
  if (status != 0) {
    ABRT00(1, "ERROR WHEN OPENING UNIT 6");
    STATUS = -1;
    writeLine(6, " ERROR WHEN OPENING UNIT 6");
    writeLine(7, " ERROR WHEN OPENING UNIT 6");
    return;
  }
  OPNFIL(7, prefix, name, ".MNT", "PRINT", "FORMATTED", status);
  if (status != 0) openFailure(prefix, name, ".MNT");
}

void IP3301(Int& STATUS) {
  STATUS = 0;
  const std::string admdir = directoryValue("ADMDIR1");
  Int kind = parcom("PARCOM+IPAR1");
  SPLT00("PUT", "", kind);
  Int mode = 0;
  const bool splitSuper = SPLT00("GET", "SPLIT+SUPER", mode);
  Int4 status = 0;
  if (!splitSuper) {
    OPNFIL(5, "", "PELMOX", ".INP", "READ", "FORMATTED", status);
    if (status != 0) {
      const std::string line = " *** Error opening PELMOX.INP";
      writeLine(6, line);
      writeLine(7, line);
      PGSTOP(1);
    }
  } else if (kind == 2) {
    // A worker that this program started (or a launcher, with the others) reads the run's own
    // input in the run's folder.
    OPNFIL(5, "", "PELMOX", ".INP", "READ", "FORMATTED", status);
    if (status != 0) openFailure("", "PELMOX", ".INP");
  } else {
    std::string name(72, ' ');
    Int flag = 0;
    MTMP00("MAPID", name, flag);
    OPNFIL(5, admdir, name, "", "READ", "FORMATTED", status);
    if (status != 0) openFailure(admdir, name, "");
  }
  Int poolStatus = 0;
  POOL85(poolStatus);
  if (poolStatus == 0) return;
  if (splitSuper) {
    ABRT00(1, "ERROR FROM ACCESSING POOL");
    OPNFIL(6, "", "FOR006", "", "PRINT", "FORMATTED", status);
    OPNFIL(7, "", "FOR007", "", "PRINT", "FORMATTED", status);
  }
  STATUS = -2;
  writeLine(7, "");
  writeLine(7, " *** ERROR RETURN FROM POOL85");
  writeLine(7, "     ERROR FLAG =" + intField(poolStatus, 5));
  writeLine(6, "");
  writeLine(6, "  *** ERROR detected. The run is terminated.");
  writeLine(6, "");
  for (const std::string& l : finalErrorBox()) writeLine(6, l);
  writeLine(7, "");
  writeLine(7, " *** ERROR RETURN FROM IP3301");
  writeLine(7, "     ERROR FLAG =" + intField(STATUS, 5));
  runOutcome.reportedError = true;
}

}  // namespace pelmox
