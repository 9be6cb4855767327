// The matrix interface file of a superelement: "M" with its type number and ".ZUN" (a Keldat
// file), ".ZUF" (formatted) or ".ZUU" (unformatted) as the matrix file settings choose. All
// records go through one working Keldat matrix-data file (file 5 on unit 14, its number in word
// 29 of control-data array 58): the file itself for the form "KELDAT", otherwise a scratch file
// that MFIN68 copies out to the sequential file on unit 3 and ends with "IEND". MINI68 opens a
// write ("NEW") or read ("OLD") cycle, MFIN68 ends it; between cycles the working file is closed.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// What the open and close keep between calls.
struct MatrixInterfaceFileState {
  bool workingFileOpen = false;  // matrix-data file 5 is open for a cycle
  std::string lastName;          // full name of the last matrix interface file named
  std::string cycleName;         // the file a "NEW" cycle is writing (empty otherwise)
  std::string cycleStatus;       // "NEW" or "OLD" while a cycle is open, else empty
  bool closing = false;          // MFIN68 is ending the cycle
};
inline MatrixInterfaceFileState matrixInterfaceFileState;
// Forgets the kept state.
void resetMatrixInterfaceFileState();

// Matrix-data file and unit of the working Keldat file.
inline constexpr Int kMatrixInterfaceFile = 5;
inline constexpr Int kMatrixInterfaceFileUnit = 14;

// The file name of superelement type SELTYP without prefix and extension ("M12").
std::string matrixFileName(Int SELTYP);

// Opens the matrix interface file of internal element IELT with CSTAT "NEW" (writes IDENT and
// DATE) or "OLD" (reads the file into the working file). IERR 0, -1 data handling, -2 a
// sequential file not opened or DATE not written/read, -3 a reported failure (box printed).
void MINI68(Int IELT, std::string_view CSTAT, Int& IERR);
// Copies the DATE records of the file opened "OLD" behind the DATE data stored with superelement
// IELT (record directory words 7 to 9) and prints their text lines. IERR 0, -1 data handling,
// or a negative status of the record layer.
void DATE68(Int IELT, Int& IERR);
// Ends the cycle opened with CSTAT: a "NEW" sequential file receives the working file's
// content and "IEND"; the working file is closed (a Keldat file stays on disk). IERR 0, -1, -2
// or 7416 when the sequential file cannot be closed.
void MFIN68(std::string_view CSTAT, Int& IERR);

// Ends a cycle that failed: the working file and unit 3 are closed; the file of a write cycle is
// removed, with lines that say so on the print and maintenance files, so that no partial file
// passes for the matrices asked for.
void abandonMatrixInterfaceFile();

}  // namespace pelmox
