// Program entry and start-up sequence: the entry routine that registers the main routines,
// builds the command string and starts the window layer; the main program AppMain with its
// fixed order of start-up steps; the parallel set-up CA3301 and the program defaults DF3301
// with the records they fill (unit list, machine constants, run defaults).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// `UNITS`: U(1) run log, U(2) load and data files, U(3), U(4) T-files, U(5) input, U(6) print,
// U(7) maintenance.
struct UNITS_t {
  std::array<Int, 7> U{1, 2, 3, 4, 5, 6, 7};
  Int& operator()(int i) { return U.at(std::size_t(i - 1)); }
};
inline UNITS_t UNITS;

// `MACHCN`: epsilon, smallest positive normalised double, 50 epsilon, the tolerance 1.0e-4.
struct MACHCN_t {
  std::array<Real, 4> value{};
};
inline MACHCN_t MACHCN;

// `RUNDEF`: the run defaults set at start-up and read by the analysis subsystems.
struct RUNDEF_t {
  Int programKind = 1;                      // 1 in this program
  Int pageLength = 60;                      // from which the print page is derived
  std::string femExtension = std::string(10, ' ');
  std::string resultsExtension = std::string(10, ' ');
  std::array<std::string, 2> formNames{std::string(12, ' '), std::string(12, ' ')};
  std::array<std::string, 3> prefix{std::string(72, ' '), std::string(72, ' '),
                                    std::string(72, ' ')};  // 1 reserve, 2 results, 3 T-files
  std::array<std::string, 3> form{std::string(72, ' '), std::string(72, ' '),
                                  std::string(72, ' ')};
};
inline RUNDEF_t RUNDEF;

// Sets UNITS, MACHCN and RUNDEF back to their values before start-up.
void resetProgramEntryState();

// The entry: registers the routines, builds "/NOHEADER /NAME=PELMOX" followed directly by
// COMMAND_LINE, starts the window layer and runs AppMain; ends through PGSTOP with the exit
// status (0, or 1 when PREVIOUS_INSTANCE is not 0 or the window layer cannot start).
[[noreturn]] void ProgramEntry(Int instance, Int previousInstance,
                               const std::optional<std::string>& commandLine, int showMode);
// Registers the program identification routine as a version routine and AppMain by name.
void RG3301();
// The whole run: steering data, defaults, identification, files, banner, input, analysis,
// close.
void AppMain();
// Initialises the named-variable steering data and publishes the run kind under
// "PARCOM+IPAR1"; STATUS 0, or negative (-7010 when the start-up record cannot be read).
void CA3301(Int& STATUS);
// Program defaults: units, numeric constants, machine constants, print page, run defaults.
void DF3301();

// The user's command line as one text, rebuilt from the process arguments: arguments joined
// by blanks, a value holding a blank or a "/" put in double quotes; none without arguments.
std::optional<std::string> commandLineFromArguments(int argc, const char* const* argv);

}  // namespace pelmox
