// What pelmox says on the terminal around a run: the answers to --help and --version, the
// refusal of an argument it does not know (before any file is opened), and the one line on
// standard error that names the print file and its error when a run ends with status 1 or 2.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmox {

// Whether ARG is an argument of the command line that the program knows: "/NAME" or
// "/NAME=VALUE" with NAME (any letter case, a unique abbreviation, "NO" before a negatable one)
// among the program's arguments.
bool argumentIsKnown(std::string_view arg);

// The text of --help: the usage line, the arguments and where the run's files go.
std::string usageText();
// The text of --version: program, version, release date and BUILD (the build's identity).
std::string versionText(std::string_view build);

// The answer to the process arguments ARGS (argv[1..]) before the run: the exit status when the
// program ends at once (0 after --help or --version, written to OUT; 1 after an argument it
// does not know, the reason written to ERR), none when the run goes ahead.
std::optional<int> commandLineAnswer(const std::vector<std::string>& args, std::string_view build,
                                     std::string& out, std::string& err);

// The reason of a failed run as its print file PRINT_TEXT states it: the first line that
// reports an error (" *** ... ERROR ..." or "Error"), else the first " *** " line with words,
// trimmed; empty when the print file says none.
std::string printedReason(std::string_view printText);
// The line for standard error after a run that ended with STATUS 1 or 2, naming PRINT_FILE
// (empty when none was opened) and REASON; empty for status 0.
std::string runEndLine(int status, std::string_view printFile, std::string_view reason);

}  // namespace pelmox
