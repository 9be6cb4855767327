// Command-line and argument-file parser: reads "/NAME=value" arguments from the command text
// and from the applying sections of the argument file into the argument store, matching
// abbreviated names against the 34 known arguments and their negated forms, and answers the
// queries of the rest of the program by (possibly abbreviated) name.
#include "shell/argument_parser.hpp"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <ranges>

#include "shell/c_text.hpp"

namespace pelmox {
namespace {

using namespace std::string_view_literals;

// A command line runs through ParseCmdLine, ParseArgs, SetArg, SetKnownArg and StoreArg, each step
// narrowing raw text towards a checked value in the shared argumentStore. The argument file is
// read afterwards through the same path, but with replacing switched off, so values from the
// command line win. Problems are posted as one pending message, and flushing it prints and counts
// it; ParseArgs derives its result from that count. The queries search only what has been stored,
// by exact or shortened name, and report through a status.
constexpr std::array headerValues = {"NONE"sv, "SHORT"sv};
constexpr std::array statusValues = {"OLD"sv, "NEW"sv};
constexpr std::array interfaceValues = {"LINE"sv, "WINDOWS"sv, "PICK"sv};
constexpr std::array deviceValues = {
    "3279"sv,          "APOLLO"sv,        "CDC-721"sv,         "DUMMY"sv,         "EGA"sv,
    "SVGA-600x800"sv,  "SVGA-1024x768"sv, "TDV-2200"sv,        "TPAZ-MONO"sv,     "TPAZ-COLOUR"sv,
    "TX4014-15-16-54"sv, "TX4105"sv,      "TX4107-09-13-15"sv, "VT125"sv,         "VT240"sv,
    "VT340"sv,         "VGA"sv,           "WESTWARD-3219"sv,   "WESTWARD-3220"sv, "X-WINDOW"sv};
constexpr std::array onOffValues = {"ON"sv, "OFF"sv};
constexpr std::array plotColourValues = {"ON"sv, "OFF"sv, "GREYSCALE"sv};
constexpr std::array plotFormatValues = {"CGM-BINARY"sv, "HPGL-2"sv,        "HPGL-7470"sv,
                                         "HPGL-7550"sv,  "LN03-PLUS"sv,     "POSTSCRIPT"sv,
                                         "TORVA-NEUTRAL"sv, "WINDOWS-PRINTER"sv};
constexpr std::array pageSizeValues = {"A0"sv, "A1"sv, "A2"sv, "A3"sv, "A4"sv, "A5"sv};
constexpr std::array orientationValues = {"PORTRAIT"sv, "LANDSCAPE"sv};
// The order is the report level itself: NONE 0 is silent, ERROR 1 prints problems, ALL 2 also
// prints each stored value. More generally, the first entry of a value list is what negation
// selects, so /NOARGINFO means NONE.
constexpr std::array argInfoValues = {"NONE"sv, "ERROR"sv, "ALL"sv};
constexpr std::array formFeedValues = {"ASCII"sv, "FORTRAN"sv};

// Each row gives the name, 1 when /NO is allowed, the kind, and the keyword values. Positions
// count: row 0 is set directly by ParseCmdLine, and row 20 is argInfoPosition. Inserting a row in
// between means adjusting that constant, and a new length also has to go into knownCount.
const std::array<KnownArgument, 34> knownArguments = {{
    {"EXECUTABLE", 0, argFileName, {}},
    {"HEADER", 1, argKeyword, headerValues},
    {"PREFIX", 0, argFileName, {}},
    {"NAME", 0, argFileName, {}},
    {"STATUS", 0, argKeyword, statusValues},
    {"ARGFILE", 1, argFileName, {}},
    {"INTERFACE", 0, argKeyword, interfaceValues},
    {"COMPANY-NAME", 1, argText, {}},
    {"DISPLAY-DEVICE", 0, argKeyword, deviceValues},
    {"DISPLAY-COLOUR", 0, argKeyword, onOffValues},
    {"PLOT-COLOUR", 0, argKeyword, plotColourValues},
    {"PLOT-FORMAT", 0, argKeyword, plotFormatValues},
    {"PLOT-PAGE-SIZE", 0, argKeyword, pageSizeValues},
    {"PLOT-ORIENTATION", 0, argKeyword, orientationValues},
    {"READ-SUPERELEMENT", 1, argInteger, {}},
    {"WRITE-SUPERELEMENT", 1, argInteger, {}},
    {"COMMAND-FILE", 1, argFileName, {}},
    {"FORCED-EXIT", 1, argSwitch, {}},
    {"MENUFILE", 1, argFileName, {}},
    {"HELPFILE", 1, argFileName, {}},
    {"ARGINFO", 1, argKeyword, argInfoValues},
    {"STRUCTURE-TYPE", 0, argText, {}},
    {"EYEDIR-X", 0, argReal, {}},
    {"EYEDIR-Y", 0, argReal, {}},
    {"EYEDIR-Z", 0, argReal, {}},
    {"PROGRAM", 1, argText, {}},
    {"VERSION", 1, argText, {}},
    {"MODE", 1, argText, {}},
    {"PARENT-NETADDR", 0, argInteger, {}},
    {"PARENT-NODE", 0, argText, {}},
    {"NETDEBUG", 1, argSwitch, {}},
    {"WINDOW-SIZE", 0, argInteger, {}},
    {"PRINT-FORMFEED", 0, argKeyword, formFeedValues},
    {"INPUT-FILE", 1, argFileName, {}},
}};

constexpr int knownCount = 34;
constexpr int argInfoPosition = 20;  // "ARGINFO"

// The lookup list: the 34 names in table order, then "NO" and each negatable name; with the
// table position of every list position. Built on first use.
struct NameList {
  std::vector<std::string> names;
  // Runs parallel to names and leads a negated name back to its table row: NOHEADER stands at list
  // position 34 and maps to row 1, NOARGFILE at 35 maps to row 5.
  std::vector<int> tablePosition;
};

const NameList& knownNameList() {
  static const NameList list = [] {
    NameList made;
    for (int k = 0; k < knownCount; ++k) {
      made.names.emplace_back(knownArguments[k].name);
      made.tablePosition.push_back(k);
    }
    // The negated names must follow all the plain ones, because SetArg recognises a negation just
    // by a list position of 34 or more.
    for (int k = 0; k < knownCount; ++k) {
      if (knownArguments[k].negatable != 1) continue;
      made.names.push_back("NO" + std::string(knownArguments[k].name));
      made.tablePosition.push_back(k);
    }
    return made;
  }();
  return list;
}

// Writes TEXT to standard output at once.
void writeOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Makes TEXT the pending message; one still pending is reported first.
void postMessage(std::string text) {
  // There is room for one message only. Flushing the old one first means it is still printed and
  // counted instead of being overwritten.
  if (!argumentStore.message.empty()) FlushArgMessage();
  argumentStore.message = std::move(text);
}

// Position of the stored argument NAME (may be abbreviated): >= 0 found, -1 ambiguous,
// -2 not stored.
int lookupStored(std::string_view name) {
  // The abbreviation is matched against the stored names, not the table, so ARG can be clear when
  // ARGFILE is stored without ARGINFO, and ambiguous once both are there.
  return KeyLookup(argumentStore.arguments | std::views::transform(&StoredArgument::name), name);
}

// Position of the stored argument of exactly NAME (letter case aside), or -1.
int findStoredExactly(std::string_view name) {
  const auto& arguments = argumentStore.arguments;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    // Storing needs the full name: with an abbreviated match, setting a free name could overwrite
    // another argument that merely begins the same way.
    if (StrEqualNoCase(arguments[k].name, name)) return int(k);
  }
  return -1;
}

// Closes a file when it goes out of scope.
struct FileCloser {
  // std::unique_ptr does not call its deleter for a null pointer, so a failed fopen closes
  // nothing.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Sets the replace flag back to 1 when the argument file has been read, however it ends.
struct ReplaceRestorer {
  // Being a destructor, it also runs when an exception such as std::bad_alloc leaves ReadArgFile.
  // Otherwise later calls of StoreArg would silently keep old values.
  ~ReplaceRestorer() { argumentStore.replace = 1; }
};

}  // namespace

std::span<const KnownArgument> KnownArgTable() { return knownArguments; }

void resetArguments() {
  argumentStore.arguments.clear();
  // Room for the maximum is reserved at once; StoreArg refuses to go beyond it, so adding
  // arguments after a reset does not move the stored ones.
  argumentStore.arguments.reserve(maxArguments);
  argumentStore.replace = 1;
  argumentStore.reportLevel = 1;
  argumentStore.message.clear();
  argumentStore.problemTally = 0;
  argumentStore.commandLine.clear();
}

// Returns 1 when a message was pending, else 0. The problem is counted even at report level 0, so
// silence on the screen does not change the counts that ParseArgs returns.
int FlushArgMessage() {
  if (argumentStore.message.empty()) return 0;
  if (argumentStore.reportLevel > 0) writeOut("Cmd.Line: " + argumentStore.message);
  argumentStore.message.clear();
  ++argumentStore.problemTally;
  return 1;
}

// Adds the argument or replaces the one of the same name, and returns its position, or -2 when the
// store is full. Message and tally are left to the caller to flush.
int StoreArg(std::string_view name, Int4 kind, Int4 integer, double real,
             const std::optional<std::string>& text) {
  auto& arguments = argumentStore.arguments;
  int place = findStoredExactly(name);
  if (place < 0) {
    if (arguments.size() >= maxArguments) {
      postMessage("Too many command line arguments. Max " + std::to_string(maxArguments) +
                  " allowed.\n");
      return -2;
    }
    arguments.push_back(StoredArgument{std::string(name), kind, integer, real, text});
    place = int(arguments.size()) - 1;
  } else {
    // While the argument file is read an existing argument is left alone and its position returned
    // as if stored: after /NAME=A on the command line, NAME=B in the file leaves A.
    if (argumentStore.replace != 1) return place;
    StoredArgument& stored = arguments[place];
    stored.kind = kind;
    stored.integer = integer;
    stored.real = real;
    stored.text = text;
  }
  if (argumentStore.reportLevel > 1) {
    writeOut("     /" + arguments[place].name + " = " +
             (text ? *text + "\n" : std::string("(Not specified)\n")));
  }
  return place;
}

// Checks the value against the argument's kind, turns it into integer, real and text, and only
// then stores it, so a refused value leaves the store as it was. Returns the position in the
// store, -1 when refused, -2 when the store is full.
int SetKnownArg(int position, int negated, const std::optional<std::string>& value) {
  if (position < 0 || position >= knownCount) {
    postMessage("SetKnownArg called with illegal index: " + std::to_string(position) + "\n");
    return -1;
  }
  const KnownArgument& known = knownArguments[position];
  const std::string name(known.name);
  // Guards direct callers. Through SetArg a name such as NOSTATUS is not in the lookup list at all
  // and is stored as a free text argument.
  if (negated && known.negatable != 1) {
    postMessage("Negation (/NO" + name + ") of /" + name + " is not allowed.\n");
    return -1;
  }
  Int4 integer = 0;
  double real = 0.0;
  std::optional<std::string> text;
  switch (known.kind) {
    case argSwitch:
      // The form alone decides: /NETDEBUG stores ON and 1, /NONETDEBUG stores OFF and 0.
      text = negated ? "OFF" : "ON";
      integer = negated ? 0 : 1;
      break;
    case argKeyword:
      if (negated) {
        // The integer stays 0, which is also the position of the first value, so /NOHEADER stores
        // the same as /HEADER=NONE.
        text = std::string(known.values.front());
        break;
      }
      if (!value) {
        postMessage("/" + name + " must have a value.\n");
        return -1;
      } else {
        const int found = KeyLookup(known.values, *value);
        if (found == -1) return -1;  // ambiguous keyword value: ignored without a message
        if (found >= 0) {
          // The full keyword from the list is stored, not the text as typed, with its position as
          // the integer: HEADER=SHORT gives 1.
          text = std::string(known.values[found]);
          integer = found;
        } else {
          // A value outside the list is not refused: it is kept as typed, and the integer -1 marks
          // it as unlisted.
          text = *value;
          integer = -1;
        }
      }
      break;
    case argFileName:
    case argText:
      // No text is stored for a negated argument or one given without a value. That is how
      // /NOARGFILE makes ReadArgFile return without opening anything.
      if (!negated) text = value;
      break;
    case argInteger:
      // A negated integer argument is stored as 0 without text: ArgInt then answers 0 with status
      // 0, while ArgText reports status 1.
      if (negated) break;
      if (!value) {
        postMessage("/" + name + " must have an integer value.\n");
        return -1;
      } else {
        int read = 0;
        if (!TextToInt(*value, read)) {
          postMessage("/" + name + "(=" + *value + ") must have an integer value.\n");
          return -1;
        }
        integer = read;
        text = value;
      }
      break;
    case argReal:
      if (negated) break;
      if (!value) {
        postMessage("/" + name + " must have a numerical value.\n");
        return -1;
      } else {
        double read = 0.0;
        if (!TextToReal(*value, read)) {
          postMessage("/" + name + "(=" + *value + ") must have a numerical value.\n");
          return -1;
        }
        real = read;
        text = value;
      }
      break;
    default:
      postMessage("Illegal argument type for: /" + name + "\n");
      return -1;
  }
  const int place = StoreArg(name, known.kind, integer, real, text);
  // The report level follows the value that is in the store (a value refused while the
  // argument file is read leaves the command line's level in force).
  if (position == argInfoPosition && place >= 0) {
    argumentStore.reportLevel = argumentStore.arguments[place].integer;
  }
  return place;
}

// Finds the name among the plain and negated names. A known one goes on to SetKnownArg, an
// ambiguous one is dropped with a message, and an unknown one is stored as text under the name
// given, so other parts of the program can query it.
int SetArg(std::string_view name, const std::optional<std::string>& value) {
  const NameList& list = knownNameList();
  const int found = KeyLookup(list.names, name);
  if (found == -1) {
    postMessage("Ambiguous match: /" + std::string(name) + " has been ignored.\n");
    return -1;
  }
  if (found >= 0) {
    return SetKnownArg(list.tablePosition[found], found >= knownCount ? 1 : 0, value);
  }
  const int place = StoreArg(name, argText, 0, 0.0, value);
  return place >= 0 ? place : -1;
}

// Returns the number of problems met, 0 when there were none, or -1 for blank text. A message
// still pending from before is discarded at the start, so callers flush first if it matters.
int ParseArgs(std::string_view input) {
  const std::string_view text = upToNul(input);
  argumentStore.message.clear();
  if (StrIsBlank(text)) return -1;
  // The tally keeps running over all calls, so the result is the difference from this starting
  // value.
  const long tallyAtStart = argumentStore.problemTally;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (true) {
    while (i < n && isWhite(text[i])) ++i;
    if (i >= n) break;
    if (text[i] == '-' && i + 1 < n && (text[i + 1] == 'L' || text[i + 1] == 'l')) {
      // Short form of /INTERFACE=LINE; it must stand by itself.
      const std::size_t length = StrNEqualNoCase(text.substr(i, 5), "-LINE", 5) ? 5 : 2;
      // The short form must end at white space or the end of the text. For -LX the length is 2 and
      // the X causes the message; for -LINE/NAME=A the whole run up to the next blank is skipped,
      // /NAME=A included.
      const std::size_t after = i + length;
      if (after < n && !isWhite(text[after])) {
        postMessage(std::string(text.substr(i, length)) + " must stand by itself.\n");
      } else {
        SetArg("INTERFACE", std::string("LINE"));
      }
      while (i < n && !isWhite(text[i])) ++i;
    } else if (text[i] == '/') {
      ++i;
      const std::size_t nameStart = i;
      while (i < n && !isWhite(text[i]) && text[i] != '=' && text[i] != '/') ++i;
      // The name is empty when a blank, an equals sign, another slash or the end follows the
      // slash. After "/=X" the loop goes on at the equals sign, so "=X" is reported as a second
      // problem.
      if (i == nameStart) {
        postMessage("Missing command line argument after / \n");
      } else {
        const std::string_view name = text.substr(nameStart, i - nameStart);
        while (i < n && isWhite(text[i])) ++i;
        // Stays without a value when no equals sign follows, which differs from an empty quoted
        // value. Blanks around the sign are allowed: "/NAME = A" reads as "/NAME=A".
        std::optional<std::string> value;
        if (i < n && text[i] == '=') {
          ++i;
          while (i < n && isWhite(text[i])) ++i;
          // Quotes of either sort let a value hold blanks and slashes, and the closing one must be
          // the same character. Without a closing quote the rest of the text is the value.
          if (i < n && (text[i] == '\'' || text[i] == '"')) {
            const char quote = text[i];
            const std::size_t valueStart = i + 1;
            const std::size_t close = text.find(quote, valueStart);
            if (close == std::string_view::npos) {
              value = std::string(text.substr(valueStart));
              i = n;
            } else {
              value = std::string(text.substr(valueStart, close - valueStart));
              i = close + 1;
            }
          } else {
            // An unquoted value ends at a blank or a slash: /PREFIX=a/b gives PREFIX the value a
            // and then starts an argument named b.
            const std::size_t valueStart = i;
            while (i < n && !isWhite(text[i]) && text[i] != '/') ++i;
            if (i == valueStart) {
              postMessage("Missing value after /" + std::string(name) + "= \n");
              // Parsing stops here and the remaining text is not read: in "/NAME= /STATUS=NEW" the
              // status is never set. The flush must come before the return, since a message is
              // counted only when flushed.
              FlushArgMessage();
              return int(argumentStore.problemTally - tallyAtStart);
            }
            value = std::string(text.substr(valueStart, i - valueStart));
          }
        }
        SetArg(name, value);
      }
    } else {
      // The token holds at least one character, because neither a blank nor a slash can stand
      // here, so the loop always moves forward.
      const std::size_t tokenStart = i;
      while (i < n && !isWhite(text[i]) && text[i] != '/') ++i;
      postMessage("Missing / before command line argument: " +
                  std::string(text.substr(tokenStart, i - tokenStart)) + "\n");
    }
    // Flushing after each argument prints its message before the next is handled and brings the
    // tally up to date.
    FlushArgMessage();
  }
  return int(argumentStore.problemTally - tallyAtStart);
}

// Needs the command line parsed first, since the file's name is taken from the stored ARGFILE.
// Returns -1 when there is no name or the file cannot be opened, else the number of problems in
// the lines that applied.
int ReadArgFile(std::string_view programName) {
  const int place = findStoredExactly("ARGFILE");
  if (place < 0 || !argumentStore.arguments[place].text) return -1;
  const std::string fileName = *argumentStore.arguments[place].text;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "r"));
  if (!file) {
    if (argumentStore.reportLevel > 1) writeOut("Arg. file : " + fileName + " not found\n");
    return -1;
  }
  if (argumentStore.reportLevel > 1) writeOut("Reading arg. file: " + fileName + "\n");

  // Set up before the flag is cleared, so every way out from here on restores it.
  ReplaceRestorer restorer;
  argumentStore.replace = 0;
  bool applying = false;  // lines before the first section heading are ignored
  int problems = 0;
  // Lines of at most 255 characters; the rest of a longer line is read as a further line.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, file.get()) != nullptr) {
    std::string_view line(buffer, std::strlen(buffer));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    while (!line.empty() && isWhite(line.front())) line.remove_prefix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::string_view section = line.substr(1);
      const std::size_t close = section.find(']');
      if (close != std::string_view::npos) section = section.substr(0, close);
      // A section applies when its heading is the program's name or the common heading, in any
      // letter case. Each heading decides afresh, so an applying section ends at the next heading
      // that does not match.
      applying = StrEqualNoCase(section, programName) || StrEqualNoCase(section, "TORVA");
      continue;
    }
    if (!applying) continue;
    // The leading slash is optional in the file: NAME=A becomes /NAME=A. Further arguments on the
    // same line still need theirs.
    const std::string arguments = line.front() == '/' ? std::string(line) : "/" + std::string(line);
    const int found = ParseArgs(arguments);
    if (found > 0) {
      problems += found;
      if (argumentStore.reportLevel > 0) {
        writeOut("Cmd.Line: Cannot interpret: " + std::string(line) + "\n");
      }
    }
  }
  return problems;
}

// Returns the problems of command line and argument file together, or -99 when memory runs out. A
// count that is negative or larger than the list is cut to what is there.
int ParseCmdLine(std::string_view programName, int count, const std::vector<std::string>& texts) {
  const std::size_t used =
      count <= 0 ? 0 : (std::size_t(count) < texts.size() ? std::size_t(count) : texts.size());
  std::string whole;
  std::string joined;
  try {
    whole = " ";
    for (std::size_t k = 0; k < used; ++k) {
      whole += ' ';
      whole += upToNul(texts[k]);
    }
    // Starts at 1 because the first text is the program itself, which belongs in the copy of the
    // command line but must not be parsed. The added blanks keep the texts apart, and "/NAME="
    // followed by "A" still reads as one argument.
    for (std::size_t k = 1; k < used; ++k) {
      joined += ' ';
      joined += upToNul(texts[k]);
      joined += ' ';
    }
  } catch (const std::bad_alloc&) {
    writeOut("OUT OF MEMORY\n");
    return -99;
  }
  try {
    argumentStore.commandLine = std::move(whole);
    if (used >= 1) {
      // Row 0 is EXECUTABLE. The flush has to come before ParseArgs, which clears a pending
      // message without counting it.
      SetKnownArg(0, 0, std::string(upToNul(texts[0])));
      FlushArgMessage();
    }
    int problems = ParseArgs(joined);
    // -1 only says that no arguments were given, which is not an error.
    if (problems < 0) problems = 0;
    if (problems > 0 && argumentStore.reportLevel > 0) {
      writeOut(problems == 1
                   ? std::string("Cmd.Line: 1 error in parsing of command line arguments.\n")
                   : "Cmd.Line: " + std::to_string(problems) +
                         " errors in parsing of command line arguments.\n");
    }
    // An empty program name skips the argument file. The summary above has already been printed by
    // now, so the file's problems appear only in the returned count.
    if (!programName.empty()) {
      const int fileProblems = ReadArgFile(programName);
      if (fileProblems > 0) problems += fileProblems;
    }
    return problems;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

// An ambiguous abbreviation answers 0, the same as an argument that is not stored.
int ArgGiven(std::string_view name) { return lookupStored(name) >= 0 ? 1 : 0; }

// Status 0 comes with a text, 1 means not stored or stored without a text, 2 an ambiguous name,
// -99 no memory.
std::optional<std::string> ArgText(std::string_view name, int& status) {
  const int place = lookupStored(name);
  if (place < 0) {
    status = place == -1 ? 2 : 1;
    return std::nullopt;
  }
  try {
    const std::optional<std::string>& text = argumentStore.arguments[place].text;
    status = text ? 0 : 1;
    return text;
  } catch (const std::bad_alloc&) {
    status = -99;
    return std::nullopt;
  }
}

int ArgInt(std::string_view name, int& status) {
  const int place = lookupStored(name);
  if (place < 0) {
    status = place == -1 ? 2 : 1;
    return 0;
  }
  const StoredArgument& stored = argumentStore.arguments[place];
  if (stored.kind == argInteger) {
    status = 0;
    return stored.integer;
  }
  // Arguments of other kinds are read from their text, so a text value of 12 answers 12. For a
  // keyword this is not its list position: STATUS=NEW gives status -1.
  if (!stored.text) {
    status = 1;
    return 0;
  }
  int value = 0;
  if (!TextToInt(*stored.text, value)) {
    status = -1;
    return 0;
  }
  status = 0;
  return value;
}

// Takes the name as it stands, without abbreviation or a check against the table, and flushes at
// once so that a full store is reported. No text is stored, so ArgText answers status 1 for it.
int SetIntArg(std::string_view name, int value) {
  try {
    const int place = StoreArg(name, argInteger, value, 0.0, std::nullopt);
    FlushArgMessage();
    return place;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

std::string CommandLineCopy() { return argumentStore.commandLine; }

void GETARS(std::string_view name, std::string& value, Int4& status) {
  try {
    int found = 0;
    const std::optional<std::string> text = ArgText(TrimCopy(name), found);
    status = found;
    // The name is trimmed before the lookup, and a result of 1 from PadCopy replaces the lookup's
    // status with -4.
    if (PadCopy(text ? std::string_view(*text) : std::string_view(), value) == 1) status = -4;
  } catch (const std::bad_alloc&) {
    // Blanks the caller's string at its present length, which fits the room it already has.
    value.assign(value.size(), ' ');
    status = -99;
  }
}

void GETARI(std::string_view name, Int4& value, Int4& status) {
  try {
    int found = 0;
    value = ArgInt(TrimCopy(name), found);
    status = found;
  } catch (const std::bad_alloc&) {
    value = 0;
    status = -99;
  }
}

void GETCML(std::string& text) { PadCopy(argumentStore.commandLine, text); }

}  // namespace pelmox
