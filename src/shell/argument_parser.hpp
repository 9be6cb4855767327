// Command-line and argument-file parser: turns the command string and the applying sections of
// an optional argument file into a store of at most 100 named arguments, which the rest of the
// program queries by (possibly abbreviated) name. 34 arguments are known with their kinds and
// keyword values; any other argument is kept as text under the name written. Problems are
// printed as "Cmd.Line: " lines on standard output, counted and otherwise ignored.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Kinds of argument.
inline constexpr Int4 argSwitch = 1;    // "ON" / "OFF"
inline constexpr Int4 argKeyword = 2;   // one of a list of keyword values
inline constexpr Int4 argFileName = 3;  // text naming a file (behaves as argText)
inline constexpr Int4 argText = 4;      // free text; every argument outside the table
inline constexpr Int4 argInteger = 5;   // 32-bit integer with its text
inline constexpr Int4 argReal = 6;      // real with its text

// One known argument.
struct KnownArgument {
  std::string_view name;                    // full name
  Int4 negatable;                           // 1 when "NO" and the name is accepted
  Int4 kind;                                // argSwitch .. argReal
  std::span<const std::string_view> values;  // keyword values (empty for other kinds)
};

// The 34 known arguments in table order.
std::span<const KnownArgument> KnownArgTable();

// Most arguments the store holds.
inline constexpr std::size_t maxArguments = 100;

// One stored argument.
struct StoredArgument {
  std::string name;                 // the table's full name, or the name as written
  Int4 kind = argText;              // argSwitch .. argReal
  Int4 integer = 0;                 // integer value (keyword position, switch 1/0, ...)
  double real = 0.0;                // real value of kind argReal
  std::optional<std::string> text;  // text value; none when there is no text
};

// The argument store and the parser's state.
struct ArgumentStore {
  std::vector<StoredArgument> arguments;  // in order of first appearance, at most maxArguments
  int replace = 1;                        // 1: a later value replaces; 0: the first one stays
  Int4 reportLevel = 1;                   // 0 silent, 1 problems, 2 also stored values
  std::string message;                    // message of the pending problem ("" when none)
  long problemTally = 0;                  // problems reported since the last reset
  std::string commandLine;                // the whole command line
};
inline ArgumentStore argumentStore;

// Clears the argument store and sets the parser back to its start state.
void resetArguments();

// Stores "EXECUTABLE" as TEXTS[0], reads TEXTS[1..COUNT-1] as one command text and then the
// argument file, if any, for PROGRAMNAME. Returns the number of problems, or -99 (no memory).
int ParseCmdLine(std::string_view programName, int count, const std::vector<std::string>& texts);

// 1 when the argument NAME (may be abbreviated) is stored, 0 when not or ambiguous, -99 no memory.
int ArgGiven(std::string_view name);
// Text value of argument NAME. STATUS: 0 found with a text, 1 not found or no text,
// 2 ambiguous name, -99 no memory; none unless STATUS is 0.
std::optional<std::string> ArgText(std::string_view name, int& status);
// Integer value of argument NAME (kind argInteger: the stored integer, else its text read as
// an integer). STATUS: 0 found, 1 not found or no text, 2 ambiguous, -1 not an integer,
// -99 no memory; the result is 0 unless STATUS is 0.
int ArgInt(std::string_view name, int& status);
// Stores NAME as an integer argument with VALUE and no text (a stored value is replaced only
// while the replace flag is 1). Returns its place (0-based), or -2 when the store is full.
int SetIntArg(std::string_view name, int value);
// Copy of the whole command line.
std::string CommandLineCopy();

// Text of the blank-padded argument NAME into VALUE (value.size() is the field's declared
// length), blank-padded. STATUS as ArgText, or -4 when the text was cut to the field.
void GETARS(std::string_view name, std::string& value, Int4& status);
// Integer of the blank-padded argument NAME; STATUS as ArgInt; VALUE is 0 unless STATUS is 0.
void GETARI(std::string_view name, Int4& value, Int4& status);
// The whole command line into TEXT (text.size() is the declared length), padded or cut.
void GETCML(std::string& text);

// Stores argument NAME (may be abbreviated) with VALUE: a known argument through
// SetKnownArg, another as text. Returns the place, or -1 when nothing was stored.
int SetArg(std::string_view name, const std::optional<std::string>& value);
// Stores known argument POSITION (0-based table position), negated when NEGATED is 1, with
// VALUE. Returns the place, or -1 after a problem (message pending) or an ambiguous keyword.
int SetKnownArg(int position, int negated, const std::optional<std::string>& value);
// Puts one argument into the store (replacing only while the replace flag is 1). Returns its
// place, or -2 when the store is full (message pending).
int StoreArg(std::string_view name, Int4 kind, Int4 integer, double real,
             const std::optional<std::string>& text);
// Reads one command text; returns the number of problems reported, -1 for a blank text.
int ParseArgs(std::string_view text);
// Reads the applying sections of the argument file named by "ARGFILE"; returns the number of
// problems reported, or -1 when no file was read.
int ReadArgFile(std::string_view programName);
// Prints a pending message as "Cmd.Line: " line (report level above 0) and counts it;
// returns 1 when there was one, else 0.
int FlushArgMessage();

}  // namespace pelmox
