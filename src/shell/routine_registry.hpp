// Routine registry and version query: routines are kept under names so that one part of the
// program can find and call a routine that another part registered. Names registered with the
// case flag 1 are also found through their upper-case form (first 95 characters). Version
// routines are registered as "VERSION_" and a count, and can be asked by name for one field of
// their identification (program name, title, version, update, remark, release date).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// A routine without arguments, such as the main program.
using PlainRoutine = void (*)();
// A version routine: fills the six blank-padded fields (each string's size is its declared
// length) with the program name, title, version, implementation update, remark, release date.
using VersionRoutine = void (*)(std::string& programName, std::string& title,
                                std::string& version, std::string& update, std::string& remark,
                                std::string& releaseDate);
// A registered address; std::monostate is the empty address.
using RoutinePointer = std::variant<std::monostate, PlainRoutine, VersionRoutine>;

// One registered name.
struct RoutineEntry {
  std::string name;        // the name as first registered
  Int4 caseFlag = 0;       // 1: also matched by upper-case form, 0: exact letters only
  RoutinePointer address;  // the routine
};

// Widths of the identification fields of the version query.
inline constexpr std::size_t versionFieldWidths[6] = {20, 255, 20, 20, 100, 20};

// The registry with the version-routine count, the query status cell and the identification
// buffers of the version query.
struct RoutineRegistry {
  std::vector<RoutineEntry> entries;  // in order of registration; never shortened
  Int4 versionCount = 0;              // number of version routines registered so far
  Int4 queryStatus = 0;               // 0 after a version routine was called, 1 otherwise
  std::string fields[6] = {std::string(20, ' '), std::string(255, ' '), std::string(20, ' '),
                           std::string(20, ' '), std::string(100, ' '), std::string(20, ' ')};
                                      // program name, title, version, update, remark, date
};
inline RoutineRegistry routineRegistry;

// Empties the registry and sets the count and query status to 0 (tests, a fresh run).
void resetRoutineRegistry();

// Finds the entry of NAME: the first with exactly the same letters, or with the case flag 1
// and the same upper-case first 95 characters; nullptr when none. Valid until the next
// registration.
RoutineEntry* RoutineFind(std::string_view name);
// Registers ADDRESS under NAME with CASEFLAG, replacing the address and flag of an entry that
// RoutineFind finds; 0 success, 1 empty name, -99 no memory (nothing added).
int RoutineRegister(RoutinePointer address, std::string_view name, Int4 caseFlag);
// The address registered under NAME; the empty address when the name is not registered.
RoutinePointer RoutineAddress(std::string_view name);
// The field selected by KEY of the version routine registered under NAME, without trailing
// blanks; none when no routine is registered under the name.
std::optional<std::string> VersionText(std::string_view name, std::string_view key);

// Registers ROUTINE under the blank-padded NAME (trailing blanks cut, case flag 1).
// STATUS: 0 success, 1 empty name, -99 no memory.
void REGRTN(RoutinePointer routine, std::string_view name, Int4& status);
void REGRTN(RoutinePointer routine, std::string_view name, Int& status);
// Looks up the blank-padded NAME. STATUS: 0 found, 1 not registered, -99 no memory; ADDRESS is
// the registered address, or empty when not found.
void FNDRTN(std::string_view name, RoutinePointer& address, Int4& status);
void FNDRTN(std::string_view name, RoutinePointer& address, Int& status);
// Registers a version routine under "VERSION_" and the count; the count grows only when the
// registration succeeds.
void REGVRS(VersionRoutine routine);
// Copies into VALUE (blank-padded or cut to its size) the field chosen by the first character
// of KEY ("P", "S", "V", "I", "R", "D") of the version routine registered under NAME; blank when
// it is not registered; "Error in GETVRS" for any other key.
void GETVRS(std::string_view name, std::string_view key, std::string& value);
// Calls the version routine of NAME with the six fields (query status 0), or blanks all six
// (query status 1) when none is registered; fields keep their sizes.
void CALVRS(std::string_view name, std::string& programName, std::string& title,
            std::string& version, std::string& update, std::string& remark,
            std::string& releaseDate);
// Calls the version routine at ADDRESS with the six fields and sets the query status to 0;
// an address that holds no version routine calls nothing and sets it to 1.
void CALRTN(const RoutinePointer& address, std::string& programName, std::string& title,
            std::string& version, std::string& update, std::string& remark,
            std::string& releaseDate);
// Mode 1 copies the query status into VALUE, mode 2 sets it from VALUE; other modes do nothing.
void VRSSTA(Int4 mode, Int4& value);

}  // namespace pelmox
