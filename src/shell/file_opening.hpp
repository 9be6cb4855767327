// Opening, naming and closing of the program's sequential files: names composed from a
// prefix, a name and an extension; the opening modes OLD, READ, APPEND, NEW, PRINT, SCRATCH
// and UNKNOWN, with one ".bak" generation kept of a file about to be replaced; a record
// length written into the form text ("UNFORMATTED=512"); the run's input and print units;
// rename with replacement, existence test and unit close.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

struct UnitOpen;

// The run's input and print units, stored and fetched by UNITST.
struct UnitStore {
  Int4 input = 5;  // unit of the input file
  Int4 print = 6;  // unit of the print file
};
inline UnitStore unitStore;
// Returns the unit store to the input unit 5 and the print unit 6.
void resetUnitStore();

// Longest file name that OPNFIL, DAOPEN and RENFIL accept, and that INQFIL composes.
inline constexpr std::size_t kMaxFileName = 255;
inline constexpr std::size_t kMaxInquiryName = 90;

// Trimmed PREFIX + NAME + EXTENSION, without separators and without truncation.
std::string composedFileName(std::string_view prefix, std::string_view name,
                             std::string_view extension);

// RESULT = trimmed PREFIX + NAME + EXTENSION, truncated to RESULT's length, blank-padded.
void FILNAM(std::string_view prefix, std::string_view name, std::string_view extension,
            std::string& result);

// Opens the file PREFIX+NAME+EXTENSION on UNIT by MODE (OLD, READ, APPEND, NEW, PRINT,
// SCRATCH, UNKNOWN; NEW and PRINT first move an existing file to its name + ".bak") and FORM
// ("FORMATTED", "UNFORMATTED", "IEEE-UNFORMATTED", optionally "=nnnn" record length).
// STATUS 0 or the opening's status; an unknown mode or form gives ios::kKeywordValueError,
// a blank or over-long name ios::kFileNameError.
void OPNFIL(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, std::string_view form,
            Int4& status);
// Names FILE in REQUEST, an opening other than SCRATCH (OPNFIL, DAOPEN); with status NEW an
// existing FILE first becomes FILE + ".bak". False (STATUS ios::kFileNameError, REQUEST
// unchanged) for a blank or over-long name.
bool nameOpening(UnitOpen& request, const std::string& file, Int4& status);
// As OPNFIL, with the mode cut to 10 characters.
void OPNOLD(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, std::string_view form,
            Int4& status);
// As OPNFIL, the mode "OLD" becoming "READ" (read-only).
void OPNRED(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, std::string_view form,
            Int4& status);

// EXISTS = whether the file PREFIX+NAME+EXTENSION exists; false for a blank name or one of
// more than 90 characters. ROLE is not used.
void INQFIL(std::string_view role, std::string_view prefix, std::string_view name,
            std::string_view extension, bool& exists);

// Renames the file OLD_NAME to NEW_NAME, replacing a file of that name. STATUS 0 done,
// 1 no file OLD_NAME (nothing changed), -1 rename failed, -2 a name over 255 characters.
void RENFIL(std::string_view oldName, std::string_view newName, Int4& status);
// Renames OLD_NAME to NEW_NAME (null-terminated), replacing an existing NEW_NAME:
// 1 when OLD_NAME does not exist, 0 done, -1 failed.
int RenameReplace(const char* oldName, const char* newName);

// OPERATION 1 stores INPUT and PRINT as the run's units, 2 returns them; others do nothing.
void UNITST(Int4 operation, Int4& input, Int4& print);

// Closes UNIT; STATUS the close status (a unit that is not open is no error).
void CLOSUN(Int4 unit, Int4& status);
void CLOSU2(Int4 unit, Int4& status);
void CLOSU3(Int4 unit, Int4& status);
void CLOSU4(Int4 unit, Int4& status);
void CLOSU5(Int4 unit, Int4& status);

// Hook called after a file is opened or named; does nothing.
void FILIDT(std::string_view operation, std::string_view role, std::string_view prefix,
            std::string_view name);
// Hook called inside the result recovery loop; does nothing.
void RTHOOK();

}  // namespace pelmox
