// The results interface file of a retracked superelement tree: RINI74 names, creates or reopens
// it and writes its opening records, RFIL74 stores the results of a tree on it (a Keldat file
// keeps them under a superelement reference; a formatted or unformatted file receives a copy of
// the working Keldat file, which is then emptied), RFIN74 ends a sequential file with "IEND"
// and closes it. The Keldat or working file is matrix-data file 6 on unit 15 (its number kept
// in word 24 of array 58), the sequential file unit 3. All three keep their names and numbers
// in static storage (ResultsFileState) between calls.
#pragma once
#include <set>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// What the three routines keep between calls.
struct ResultsFileState {
  Int superelementNumber = 0;  // user number of the last element named (kept when not found)
  std::string lastName;        // full name of the last file opened
  // Full names of the sequential files this run has made: a second opening of one of them
  // replaces it without a backup, so that its ".bak" keeps the previous run's file.
  std::set<std::string> madeThisRun;
};
inline ResultsFileState resultsFileState;
// Forgets the kept number, name and the files made.
void resetResultsFileState();

// At the end of a run that met an error: a sequential results file still open (its store
// never finished) is closed and removed, with the lines that say so on the print file, the
// maintenance file and the run log.
void abandonUnfinishedResultsFile();

// Opens the results file of the tree whose top is IELTS. IOPT -1 a scratch Keldat file only;
// 0 create it (and for a sequential form the sequential file) and write the opening records;
// 1 reopen an existing Keldat file (or create the working file of a sequential form). IERR 0,
// -1 data handling, -2 a called routine failed, -3 the sequential file did not open.
void RINI74(Int IELTS, Int IOPT, Int& IERR);

// Stores the results of IELTS written since RINI74 on the results file named after IELT
// (branch IPMPA). IOPT -1 discards them; any other value stores them and is handed to RFIN74.
// IERR 0, -1 data handling, -2 record layer, copy, finishing or a new sequential file that did
// not open (the working file is then emptied), -3 result type or PAC list, -11 parameter
// check, -12 actual-element number.
void RFIL74(Int IELTS, Int IELT, Int IPMPA, Int IOPT, Int& IERR);

// Finishes the results file: a sequential one gets "IEND" (2.0, 0, 0, 0) and is closed; IOPT
// -1 also closes matrix-data file 6. IERR 0, -1 data handling, -2 selection, end record or a
// failed close of the sequential file (matrix-data file 6 then stays open).
void RFIN74(Int IOPT, Int& IERR);

// The path of the sequential results file of the tree whose top is superelement type TYPE
// ("R<type>" with the results prefix and the form's extension); FORMATTED says which form;
// empty for a Keldat results file.
std::string sequentialResultsFilePath(Int TYPE, bool& formatted);

}  // namespace pelmox
