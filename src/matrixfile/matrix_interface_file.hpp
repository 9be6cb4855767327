// The matrix interface file of a superelement: "M" with its type number and ".ZUN" (a Keldat
// file), ".ZUF" (formatted) or ".ZUU" (unformatted) as the matrix file settings choose. All
// records go through one working Keldat matrix-data file (file 5 on unit 14, its number in word
// 29 of control-data array 58): the file itself for the form "KELDAT", otherwise a scratch file
// that MFIN68 copies out to the sequential file on unit 3 and ends with "IEND". MINI68 opens a
// write ("NEW") or read ("OLD") cycle, MFIN68 ends it; between cycles the working file is closed.
// A writer whose last data groups hold the bulk of a sequential file's records may have them go
// to unit 3 straight (beginStraightRecords): the working file's content is copied out first, and
// the records follow in the order in which the copy would have read them from the working file,
// so that the file's bytes are the same.
#pragma once
#include <array>
#include <span>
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
  bool straight = false;         // records go straight to unit 3 behind the copied content
  Int straightCopyStatus = 0;    // a failed copy of the working file, that MFIN68 reports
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

// A data group whose records a writer sends straight to the sequential file: its name and the
// largest reference values its records may carry.
struct StraightGroup {
  std::string name;
  std::array<Int, 3> limits{};
};

// In a "NEW" cycle of a sequential file: when GROUPS (in the order they will be written) are the
// working file's last data groups, still without records, with three references, tables that
// hold LIMITS and reading in reference order (the third fastest, then the second), copies the
// working file's content to unit 3 as MFIN68 would and makes unit 3 the output, so that the
// records written next follow the copied ones straight, each group's definition record first
// (writeStraightDefinition). Their order must be the copy's: group by group, by rising second
// and then third reference. False when the cycle, the print switches or the groups do not allow
// it, or when the copy failed (MFIN68 reports that failure); the working file stays the output.
bool beginStraightRecords(std::span<const StraightGroup> GROUPS);
// The definition record of straight group NAME ahead of its first record, as the copy writes
// it: the type code of its table and EXTENTS, the largest reference values of its records.
// The status of PTAB73.
Int writeStraightDefinition(std::string_view NAME, const std::array<Int, 3>& EXTENTS);

// Ends a cycle that failed: the working file and unit 3 are closed; the file of a write cycle is
// removed, with lines that say so on the print and maintenance files, so that no partial file
// passes for the matrices asked for.
void abandonMatrixInterfaceFile();

}  // namespace pelmox
