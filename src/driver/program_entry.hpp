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
#include "shell/run_defaults.hpp"

namespace pelmox {

// Sets UNITS, MACHCN and RUNDEF back to their values before start-up.
void resetProgramEntryState();

// Registers the wind-up actions of the floors above the shell (the closing of the results
// interface files), so that a fatal stop leaves their files readable.
void registerWindUpActions();
// Registers the actions of the floors below that data generation calls upward: the loading of
// a superelement that another process of a split run generated (PCAD85), and the retrack
// store's services that the load routines use.
void registerDataGenerationActions();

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
