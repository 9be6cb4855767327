// Tests of the command-line and argument-file parser: the known arguments and their negated
// forms, abbreviations, messages, the store's limits and precedence, the argument file's
// sections, the queries, the text helpers, and robustness against any command text.
#include "shell/argument_parser.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/temporary_folder.hpp"
#include "shell/c_text.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// The stored argument of exactly NAME, or nullptr.
const StoredArgument* stored(std::string_view name) {
  // The match is exact and case-sensitive, unlike the abbreviating queries, so a test sees the
  // full name under which a value was stored. The pointer refers into the shared store; look it up
  // again after a reset or another parse.
  for (const StoredArgument& argument : argumentStore.arguments) {
    if (argument.name == name) return &argument;
  }
  return nullptr;
}

// PREFIX followed by PATH in single quotes: an unquoted value would end at the first "/".
std::string quoted(const std::string& prefix, const std::string& path) {
  // The path itself must hold no single quote, because that would end the quoted value early.
  return prefix + "'" + path + "'";
}

// Expected output of one problem MESSAGE in a command text.
std::string oneProblem(const std::string& message) {
  // MESSAGE has to bring its own line end. The closing line is the singular form used for exactly
  // one problem; tests with several problems spell out the plural line themselves.
  return "Cmd.Line: " + message + "Cmd.Line: 1 error in parsing of command line arguments.\n";
}

// The parser keeps its results in the global argumentStore, so each test clears it on both sides:
// before, to be independent of earlier tests, and after, to leave nothing behind for later ones.
class ArgParserTest : public ::testing::Test {
 protected:
  void SetUp() override { resetArguments(); }
  void TearDown() override { resetArguments(); }

  // Parses COMMAND as the command string of program PELMOX; returns what was printed.
  static std::string parse(const std::string& command) {
    ::testing::internal::CaptureStdout();
    // The list mimics an argument vector: entry 0 is the executable name and entry 1 the whole
    // command string, hence the count 2. Entry 0 is why EXECUTABLE is already stored ahead of
    // anything in COMMAND.
    ParseCmdLine("PELMOX", 2, {"PELMOX", command});
    return ::testing::internal::GetCapturedStdout();
  }
};

// Runs each known argument twice, as "/NAME=value" and as "/NONAME", starting from an empty store
// each time.
TEST_F(ArgParserTest, EveryKnownArgumentAndItsNegation) {
  // One row holds what both forms must leave in the store. For arguments with a fixed value list,
  // the given value may be abbreviated: "x-w" is stored as "X-WINDOW" with the integer 19 of that
  // entry.
  struct Case {
    const char* name;
    Int4 kind;
    const char* value;       // given value (nullptr: none)
    const char* text;        // stored text (nullptr: none)
    Int4 integer;
    bool negatable;
    const char* negatedText;  // stored for "NO" and the name (nullptr: none)
    Int4 negatedInteger;
  };
  // The rows stand in the order of KnownArgTable, since the loop compares names position by
  // position. A new known argument needs its row at the same position here. FORCED-EXIT shows that
  // a switch discards the value given to it: "ignored" becomes "ON" with integer 1.
  const Case cases[] = {
      {"EXECUTABLE", 3, "x.exe", "x.exe", 0, false, nullptr, 0},
      {"HEADER", 2, "S", "SHORT", 1, true, "NONE", 0},
      {"PREFIX", 3, "pre", "pre", 0, false, nullptr, 0},
      {"NAME", 3, "job", "job", 0, false, nullptr, 0},
      {"STATUS", 2, "n", "NEW", 1, false, nullptr, 0},
      {"ARGFILE", 3, "no-such-file.arg", "no-such-file.arg", 0, true, nullptr, 0},
      {"INTERFACE", 2, "w", "WINDOWS", 1, false, nullptr, 0},
      {"COMPANY-NAME", 4, "Acme", "Acme", 0, true, nullptr, 0},
      {"DISPLAY-DEVICE", 2, "x-w", "X-WINDOW", 19, false, nullptr, 0},
      {"DISPLAY-COLOUR", 2, "of", "OFF", 1, false, nullptr, 0},
      {"PLOT-COLOUR", 2, "g", "GREYSCALE", 2, false, nullptr, 0},
      {"PLOT-FORMAT", 2, "w", "WINDOWS-PRINTER", 7, false, nullptr, 0},
      {"PLOT-PAGE-SIZE", 2, "a4", "A4", 4, false, nullptr, 0},
      {"PLOT-ORIENTATION", 2, "l", "LANDSCAPE", 1, false, nullptr, 0},
      {"READ-SUPERELEMENT", 5, "7", "7", 7, true, nullptr, 0},
      {"WRITE-SUPERELEMENT", 5, "-3", "-3", -3, true, nullptr, 0},
      {"COMMAND-FILE", 3, "c.txt", "c.txt", 0, true, nullptr, 0},
      {"FORCED-EXIT", 1, "ignored", "ON", 1, true, "OFF", 0},
      {"MENUFILE", 3, "m.mnu", "m.mnu", 0, true, nullptr, 0},
      {"HELPFILE", 3, "h.hlp", "h.hlp", 0, true, nullptr, 0},
      {"ARGINFO", 2, "e", "ERROR", 1, true, "NONE", 0},
      {"STRUCTURE-TYPE", 4, "frame", "frame", 0, false, nullptr, 0},
      {"EYEDIR-X", 6, "0.5", "0.5", 0, false, nullptr, 0},
      {"EYEDIR-Y", 6, "-1", "-1", 0, false, nullptr, 0},
      {"EYEDIR-Z", 6, "2d0", "2d0", 0, false, nullptr, 0},
      {"PROGRAM", 4, "prog", "prog", 0, true, nullptr, 0},
      {"VERSION", 4, "1.0", "1.0", 0, true, nullptr, 0},
      {"MODE", 4, "batch", "batch", 0, true, nullptr, 0},
      {"PARENT-NETADDR", 5, "42", "42", 42, false, nullptr, 0},
      {"PARENT-NODE", 4, "node1", "node1", 0, false, nullptr, 0},
      {"NETDEBUG", 1, nullptr, "ON", 1, true, "OFF", 0},
      {"WINDOW-SIZE", 5, "800", "800", 800, false, nullptr, 0},
      {"PRINT-FORMFEED", 2, "a", "ASCII", 0, false, nullptr, 0},
      {"INPUT-FILE", 3, "in.inp", "in.inp", 0, true, nullptr, 0},
  };
  // Must be fatal: the loop below indexes KnownArgTable with the row numbers of the cases.
  ASSERT_EQ(KnownArgTable().size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    EXPECT_EQ(KnownArgTable()[k].name, c.name) << "table position " << k;

    resetArguments();
    // Without a value the "=" is left out too, because "/NAME=" with nothing after it is reported
    // as a missing value.
    const std::string given =
        std::string("/") + c.name + (c.value ? std::string("=") + c.value : std::string());
    // Empty output also holds for the ARGFILE row, whose file does not exist: a missing file is
    // not reported at the default report level.
    EXPECT_EQ(parse(given), "") << given;
    const StoredArgument* argument = stored(c.name);
    ASSERT_NE(argument, nullptr) << given;
    EXPECT_EQ(argument->kind, c.kind) << given;
    // The optional keeps "no text stored" apart from an empty text, which /NAME='' can produce.
    EXPECT_EQ(argument->text, c.text ? std::optional<std::string>(c.text) : std::nullopt) << given;
    EXPECT_EQ(argument->integer, c.integer) << given;
    // The expected number comes from the same converter, TextToReal, so exact equality is right
    // and the D exponent of "2d0" needs no special handling here.
    if (c.kind == argReal) {
      double expected = 0.0;
      ASSERT_EQ(TextToReal(c.value, expected), 1);
      EXPECT_EQ(argument->real, expected) << given;
    }

    // Without this reset the positive form would still be stored, and the check that a refused
    // negation leaves the plain name absent would fail.
    resetArguments();
    const std::string negated = std::string("/NO") + c.name;
    EXPECT_EQ(parse(negated), "") << negated;
    // A negatable name is stored under its plain name with the "off" content, such as HEADER with
    // "NONE" and 0. In the other branch, EXECUTABLE is exempt from the absence check because
    // parse() stores it from the list's first entry.
    if (c.negatable) {
      argument = stored(c.name);
      ASSERT_NE(argument, nullptr) << negated;
      EXPECT_EQ(argument->text,
                c.negatedText ? std::optional<std::string>(c.negatedText) : std::nullopt)
          << negated;
      EXPECT_EQ(argument->integer, c.negatedInteger) << negated;
      EXPECT_EQ(argument->real, 0.0) << negated;
    } else {
      // Not in the name list: an argument of its own, stored as text without a value.
      EXPECT_EQ(c.name == std::string("EXECUTABLE") ? nullptr : stored(c.name), nullptr)
          << negated;
      argument = stored("NO" + std::string(c.name));
      ASSERT_NE(argument, nullptr) << negated;
      EXPECT_EQ(argument->kind, argText) << negated;
      EXPECT_EQ(argument->text, std::nullopt) << negated;
    }
  }
}

// Each row parses one command and looks at one argument; a command that concerns two arguments,
// such as "/P-F=ASCII", therefore appears in two rows.
TEST_F(ArgParserTest, AbbreviationsValuesAndMessages) {
  struct Case {
    const char* command;
    const char* name;  // argument to look at
    bool present;
    const char* text;  // expected text when present (nullptr: none)
    Int4 integer;
    // Compared with the complete output, so an empty string demands silence and an additional
    // message fails the row.
    std::string output;  // everything printed
  };
  // Names are matched part by part between hyphens. "PR-F" fits only PRINT-FORMFEED, while "P-F"
  // fits PLOT-FORMAT as well and is dropped. A name that fits no known argument, such as
  // PRINT-PAGESIZE, is kept as an argument of its own with plain text. An unknown list value is
  // stored with integer -1, whereas an ambiguous one stores nothing.
  const Case cases[] = {
      {"/PR-F=FORTRAN", "PRINT-FORMFEED", true, "FORTRAN", 1, ""},
      {"/PRINT-FORMFEED=F", "PRINT-FORMFEED", true, "FORTRAN", 1, ""},
      {"/pr-f=fortran", "PRINT-FORMFEED", true, "FORTRAN", 1, ""},
      {"/P-F=ASCII", "PRINT-FORMFEED", false, nullptr, 0,
       oneProblem("Ambiguous match: /P-F has been ignored.\n")},
      {"/P-F=ASCII", "PLOT-FORMAT", false, nullptr, 0,
       oneProblem("Ambiguous match: /P-F has been ignored.\n")},
      {"/N=1", "NAME", false, nullptr, 0, oneProblem("Ambiguous match: /N has been ignored.\n")},
      {"/PRINT=ASCII", "PRINT-FORMFEED", true, "ASCII", 0, ""},
      {"/PRINT-PAGESIZE=72", "PRINT-PAGESIZE", true, "72", 0, ""},
      {"/READ-SUPERELEMENT=12.5", "READ-SUPERELEMENT", false, nullptr, 0,
       oneProblem("/READ-SUPERELEMENT(=12.5) must have an integer value.\n")},
      {"/READ-SUPERELEMENT=1.2D1", "READ-SUPERELEMENT", true, "1.2D1", 12, ""},
      {"/WINDOW-SIZE", "WINDOW-SIZE", false, nullptr, 0,
       oneProblem("/WINDOW-SIZE must have an integer value.\n")},
      {"/EYEDIR-X=abc", "EYEDIR-X", false, nullptr, 0,
       oneProblem("/EYEDIR-X(=abc) must have a numerical value.\n")},
      {"/EYEDIR-X", "EYEDIR-X", false, nullptr, 0,
       oneProblem("/EYEDIR-X must have a numerical value.\n")},
      {"/STATUS", "STATUS", false, nullptr, 0, oneProblem("/STATUS must have a value.\n")},
      {"/PLOT-FORMAT=HPGL-7", "PLOT-FORMAT", false, nullptr, 0, ""},  // ambiguous value: silent
      {"/PLOT-FORMAT=hpgl-7470", "PLOT-FORMAT", true, "HPGL-7470", 2, ""},
      {"/PLOT-FORMAT=XYZ", "PLOT-FORMAT", true, "XYZ", -1, ""},
      {"/NOHEADER", "HEADER", true, "NONE", 0, ""},
      {"/NOHEADER /HEADER=SHORT", "HEADER", true, "SHORT", 1, ""},
      {"/NOSTATUS", "NOSTATUS", true, nullptr, 0, ""},
      {"/FORCED-EXIT=NO", "FORCED-EXIT", true, "ON", 1, ""},
      {"-LINE", "INTERFACE", true, "LINE", 0, ""},
      {"-l", "INTERFACE", true, "LINE", 0, ""},
      {"-line\t/NAME=x", "INTERFACE", true, "LINE", 0, ""},
      {"-LINEAR", "INTERFACE", false, nullptr, 0, oneProblem("-LINE must stand by itself.\n")},
      {"-lx", "INTERFACE", false, nullptr, 0, oneProblem("-l must stand by itself.\n")},
      {"-LIN", "INTERFACE", false, nullptr, 0, oneProblem("-L must stand by itself.\n")},
      {"/NAME='a b/c'", "NAME", true, "a b/c", 0, ""},
      {"/NAME = \"x y\"", "NAME", true, "x y", 0, ""},
      {"/NAME=''", "NAME", true, "", 0, ""},
      // Runs to the end of the joined text, which ends in a blank.
      {"/NAME='open to the end", "NAME", true, "open to the end ", 0, ""},
      {"/NAME=a/b", "NAME", true, "a", 0, ""},
      {"/NAME=a/b", "b", true, nullptr, 0, ""},
      {"/X/Y=2", "Y", true, "2", 0, ""},
      {"/NAME=A /NAME=B", "NAME", true, "B", 0, ""},
      {"/NAME=", "NAME", false, nullptr, 0, oneProblem("Missing value after /NAME= \n")},
      {"/NAME= /STATUS=OLD", "STATUS", false, nullptr, 0,
       oneProblem("Missing value after /NAME= \n")},
      {"/ /STATUS=OLD", "STATUS", true, "OLD", 0,
       oneProblem("Missing command line argument after / \n")},
      {"abc /STATUS=NEW", "STATUS", true, "NEW", 1,
       oneProblem("Missing / before command line argument: abc\n")},
      {"abc def", "abc", false, nullptr, 0,
       "Cmd.Line: Missing / before command line argument: abc\n"
       "Cmd.Line: Missing / before command line argument: def\n"
       "Cmd.Line: 2 errors in parsing of command line arguments.\n"},
      {"/ARGINFO=NONE /P-F=X abc", "ARGINFO", true, "NONE", 0, ""},  // level 0: silent
  };
  for (const Case& c : cases) {
    // Rows must not see each other's arguments; a value left by one row would make a later
    // "absent" row fail. The reset also undoes a report level set by /ARGINFO.
    resetArguments();
    EXPECT_EQ(parse(c.command), c.output) << c.command;
    const StoredArgument* argument = stored(c.name);
    // For absent arguments the row's text and integer are only placeholders; the printed output
    // has already been checked above.
    if (!c.present) {
      EXPECT_EQ(argument, nullptr) << c.command << " / " << c.name;
      continue;
    }
    // Fatal, because the following lines read through the pointer.
    ASSERT_NE(argument, nullptr) << c.command << " / " << c.name;
    EXPECT_EQ(argument->text, c.text ? std::optional<std::string>(c.text) : std::nullopt)
        << c.command;
    EXPECT_EQ(argument->integer, c.integer) << c.command;
  }
}

// "/name=B" is matched without regard to case and overwrites the value of NAME, so no second entry
// appears and the order of the store is unchanged.
TEST_F(ArgParserTest, LaterOccurrenceReplacesInPlace) {
  parse("/NAME=A /STATUS=OLD /name=B");
  // The size is asserted first, so that reading position 1 stays within the store.
  ASSERT_EQ(argumentStore.arguments.size(), 3u);  // EXECUTABLE, NAME, STATUS
  EXPECT_EQ(argumentStore.arguments[1].name, "NAME");
  EXPECT_EQ(argumentStore.arguments[1].text, std::optional<std::string>("B"));
}

// Overfills the store with distinct names. EXECUTABLE takes one of the 100 places, so A1 to A99
// fit and A100 to A1000 are refused, which is 1000 - 99 = 901 messages.
TEST_F(ArgParserTest, StoreHoldsAtMost100Arguments) {
  std::string command;
  for (int k = 1; k <= 1000; ++k) command += " /A" + std::to_string(k) + "=" + std::to_string(k);
  // Placed after the overflow on purpose: replacing a stored argument needs no free place and must
  // still work when the store is full.
  command += " /A5=replaced";
  const std::string output = parse(command);
  ASSERT_EQ(argumentStore.arguments.size(), maxArguments);
  EXPECT_NE(stored("A99"), nullptr);  // EXECUTABLE and A1 to A99
  EXPECT_EQ(stored("A100"), nullptr);
  EXPECT_EQ(stored("A5")->text, std::optional<std::string>("replaced"));
  const std::string tooMany = "Cmd.Line: Too many command line arguments. Max 100 allowed.\n";
  std::size_t lines = 0;
  // Counts the occurrences of the message. Moving on by one character is enough, as the text
  // cannot overlap itself.
  for (std::size_t at = output.find(tooMany); at != std::string::npos;
       at = output.find(tooMany, at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 901u);
  // The closing line counts every refused argument, not just the first one.
  EXPECT_NE(output.find("Cmd.Line: 901 errors in parsing of command line arguments.\n"),
            std::string::npos);
  int status = 0;
  // A50 to A59 are stored as well and begin with "A5"; the exact name has to win over them instead
  // of giving the ambiguous status 2.
  EXPECT_EQ(ArgText("A5", status), std::optional<std::string>("replaced"));
  EXPECT_EQ(status, 0);
}

TEST_F(ArgParserTest, SetIntArgRespectsTheFullStore) {
  // No command is parsed here, so there is no EXECUTABLE entry and I0 to I99 fill all 100 places,
  // with I7 at position 7.
  for (std::size_t k = 0; k < maxArguments; ++k) SetIntArg("I" + std::to_string(k), int(k));
  ::testing::internal::CaptureStdout();
  // A new name is refused with -2 and a message. The next call updates an existing entry, returns
  // its position 7 and prints nothing.
  EXPECT_EQ(SetIntArg("HWND", 1), -2);
  EXPECT_EQ(SetIntArg("I7", 70), 7);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Cmd.Line: Too many command line arguments. Max 100 allowed.\n");
  // Starts at a value the query does not return here, so the 0 below proves that the status was
  // written.
  int status = -5;
  EXPECT_EQ(ArgInt("I7", status), 70);
  EXPECT_EQ(status, 0);
}

// Queries resolve abbreviations against what is stored, not against the table of known arguments.
// With PRINT-FORMFEED and PRINT-PAGESIZE both stored, "PRINT" is ambiguous, although
// "/PRINT=ASCII" on a command line is not.
TEST_F(ArgParserTest, QueriesByAbbreviatedName) {
  parse("/PRINT-FORMFEED=FORTRAN /PRINT-PAGESIZE=72 /READ-SUPERELEMENT=5 /NAME=abc "
        "/NOWRITE-SUPERELEMENT /MENUFILE=''");
  // Gives an argument that has an integer but no text, to tell the two kinds of query apart.
  SetIntArg("HWND", 77);

  // Status 0 means a text was found, 1 that there is none, 2 that the name is ambiguous. Status 1
  // covers an unknown name as well as a stored argument without text, such as HWND or the negated
  // WRITE-SUPERELEMENT. The empty text of MENUFILE counts as found.
  struct TextCase {
    const char* name;
    std::optional<std::string> text;
    int status;
  };
  const TextCase textCases[] = {
      {"PRINT", std::nullopt, 2},         {"PRINT-FORMFEED", "FORTRAN", 0},
      {"pr-f", "FORTRAN", 0},             {"PRINT-P", "72", 0},
      {"HWND", std::nullopt, 1},          {"MISSING", std::nullopt, 1},
      {"", std::nullopt, 1},              {"WRITE-SUPERELEMENT", std::nullopt, 1},
      {"NAME", "abc", 0},                 {"MENU", "", 0},
      {"READ-SUPERELEMENT", "5", 0},
  };
  for (const TextCase& c : textCases) {
    int status = -7;
    EXPECT_EQ(ArgText(c.name, status), c.text) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }

  // Status -1 marks a text that is not an integer, and the value is then 0. PRINT-FORMFEED belongs
  // here even though its entry carries the integer 1 for FORTRAN. PRINT-PAGESIZE, stored as the
  // plain text "72", does give 72. The negated WRITE-SUPERELEMENT gives 0 with status 0, unlike in
  // the text query.
  struct IntCase {
    const char* name;
    int value;
    int status;
  };
  const IntCase intCases[] = {
      {"PRINT-PAGESIZE", 72, 0}, {"PRINT", 0, 2},         {"NAME", 0, -1},
      {"HWND", 77, 0},           {"READ-SUP", 5, 0},      {"WRITE-SUPERELEMENT", 0, 0},
      {"MISSING", 0, 1},         {"PRINT-FORMFEED", 0, -1},
  };
  for (const IntCase& c : intCases) {
    int status = -7;
    EXPECT_EQ(ArgInt(c.name, status), c.value) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }

  // An ambiguous name counts as not given, hence 0 for "PRINT". "H" gives 1 because HWND is stored
  // and HEADER is not; "E" finds EXECUTABLE.
  const std::pair<const char*, int> givenCases[] = {
      {"PRINT", 0}, {"PRINT-F", 1}, {"H", 1}, {"HWND", 1}, {"E", 1}, {"HEADER", 0}, {"", 0}};
  for (const auto& [name, given] : givenCases) EXPECT_EQ(ArgGiven(name), given) << name;
}

// Covers the query forms that work on fixed-width fields: trailing blanks of the name are ignored,
// and the value is padded or cut to the width of the caller's field.
TEST_F(ArgParserTest, BlankPaddedQueries) {
  parse("/PRINT-FORMFEED=FORTRAN /PRINT-PAGESIZE=72");
  struct Case {
    const char* name;
    std::size_t width;
    const char* value;
    Int4 status;
  };
  const Case cases[] = {
      {"PRINT-FORMFEED    ", 10, "FORTRAN   ", 0},
      {"PRINT-FORMFEED", 7, "FORTRAN", 0},
      {"PRINT-FORMFEED", 4, "FORT", -4},
      {"MISSING  ", 5, "     ", 1},
      {"PRINT", 5, "     ", 2},
      {"          ", 3, "   ", 1},
  };
  for (const Case& c : cases) {
    // The field's length is the width passed to GETARS. The "#" filling reveals any position that
    // was not overwritten, also when the argument is missing and the field must come back blank.
    std::string value(c.width, '#');
    Int4 status = -7;
    GETARS(c.name, value, status);
    EXPECT_EQ(value, c.value) << "'" << c.name << "' width " << c.width;
    EXPECT_EQ(status, c.status) << "'" << c.name << "' width " << c.width;
  }
  Int4 value = -1;
  Int4 status = -1;
  GETARI("PRINT-PAGESIZE      ", value, status);
  EXPECT_EQ(value, 72);
  EXPECT_EQ(status, 0);
  // VALUE still holds 72 from the call before, so the 0 below shows that a failed query overwrites
  // it.
  GETARI("PRINT-FORMFEED", value, status);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(status, -1);
}

// The copy starts with two blanks and the program name, 16 characters in all. The field of 6
// therefore cuts it to "  PELM", and the field of 20 gets four blanks at its end.
TEST_F(ArgParserTest, WholeCommandLine) {
  parse("/NAME=X");
  EXPECT_EQ(CommandLineCopy(), "  PELMOX /NAME=X");
  std::string shortField(6, '#');
  GETCML(shortField);
  EXPECT_EQ(shortField, "  PELM");
  std::string longField(20, '#');
  GETCML(longField);
  EXPECT_EQ(longField, "  PELMOX /NAME=X    ");
}

// Feeds the parser very long texts, unfinished quotes, lone steering characters and random
// mixtures. What is checked is that each call returns and that the store keeps to its limit; the
// stored values do not matter.
TEST_F(ArgParserTest, AnyCommandTextIsReadSafely) {
  std::vector<std::string> texts = {
      std::string(1000000, 'x'),
      "/" + std::string(200000, 'N') + "=" + std::string(200000, 'v'),
      "/NAME='" + std::string(100000, ' '),
      "'", "\"", "/=", "=", "-", "-L", "----", "/", "//////", "/NAME=\"", "/NAME='",
      std::string("/NAME=ok\0/STATUS=OLD", 20),
      std::string("\0\0\0", 3),
  };
  // Random texts made of the characters that steer the parser.
  std::mt19937 random(20240301);
  // The null character is appended separately because the literal is taken with its explicit
  // length of 18, which ends at the tab.
  const std::string alphabet = std::string(" /=-'\"LlNAMEHxy0.\t", 18) + std::string(1, '\0');
  // The seed is fixed and std::mt19937 is fully specified by the standard, so a failing text comes
  // up again in the next run. Lengths run from 0 to 199.
  for (int k = 0; k < 3000; ++k) {
    std::string text(random() % 200, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  ::testing::internal::CaptureStdout();
  for (const std::string& text : texts) {
    resetArguments();
    ParseCmdLine("PELMOX", 2, {"PELMOX", text});
    ASSERT_LE(argumentStore.arguments.size(), maxArguments);
  }
  // Counts beyond the list and negative counts are bounded by the list.
  resetArguments();
  // The list has two entries, so a count of 7 reads just these and stores NAME=A. There is no
  // reset before the next call: with count -3 nothing may be read, otherwise the check below would
  // find "B".
  EXPECT_EQ(ParseCmdLine("", 7, {"PELMOX", "/NAME=A"}), 0);
  EXPECT_EQ(ParseCmdLine("", -3, {"PELMOX", "/NAME=B"}), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(stored("NAME")->text, std::optional<std::string>("A"));

  // A text ends at its first null character.
  resetArguments();
  ::testing::internal::CaptureStdout();
  // The explicit length 20 keeps the characters behind the null in the string; without it the
  // literal would end there and the case would test nothing.
  ParseCmdLine("PELMOX", 2, {"PELMOX", std::string("/NAME=ok\0/STATUS=OLD", 20)});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(stored("NAME")->text, std::optional<std::string>("ok"));
  EXPECT_EQ(stored("STATUS"), nullptr);
}

// Argument files, each test in a fresh folder.
class ArgFileTest : public ArgParserTest {
 protected:
  // Writes CONTENT to the file NAME in the folder and returns its path.
  std::string write(const std::string& name, const std::string& content) {
    // GoogleTest builds a new fixture object for each test, so the folder member is new each time
    // and equal file names cannot collide.
    const fs::path path = folder / name;
    // Binary mode keeps the line ends exactly as written, which the "\r\n" case relies on. The
    // unnamed stream closes at the end of the statement, so the file is complete before the parser
    // opens it.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  testing::TemporaryFolder folder{"pelmox-argfile-"};
};

TEST_F(ArgFileTest, OnlyApplyingSectionsAndOnlyNewArguments) {
  // Each section carries an argument whose presence or absence shows whether the section was
  // applied. "[pelmox]" also shows that headings are compared without regard to case.
  const std::string path = write("pelmox.arg",
                                 "/HELPFILE=before-any-section\n"
                                 "[OTHER]\n"
                                 "/STATUS=OLD\n"
                                 "[pelmox]\n"
                                 "NAME=FROMFILE\n"
                                 "   /COMPANY-NAME='Acme Ltd'\n"
                                 "\n"
                                 "\tPRINT-FORMFEED=FORTRAN\r\n"
                                 "[PELMOX2]\n"
                                 "/PREFIX=wrong\n"
                                 "[Torva]\n"
                                 "/HEADER=SHORT\n"
                                 "/MENUFILE=m1\n"
                                 "/MENUFILE=m2\n"
                                 "[PELMOX\n"
                                 "/PLOT-COLOUR=ON\n");
  // HEADER and NAME are given here and again in applying sections of the file, to see which value
  // stays. Nothing may be printed, not even for lines whose argument is already stored.
  EXPECT_EQ(parse(quoted("/NOHEADER /NAME=PELMOX /ARGFILE=", path)), "");
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: not stored
  };
  const Case cases[] = {
      {"HELPFILE", std::nullopt},            // before the first section
      {"STATUS", std::nullopt},              // section of another program
      {"NAME", "PELMOX"},                    // the command line wins
      {"COMPANY-NAME", "Acme Ltd"},          // leading blanks skipped, "/" put in front
      {"PRINT-FORMFEED", "FORTRAN"},         // tab skipped, line end with return
      {"PREFIX", std::nullopt},              // "[PELMOX2]" is another section
      {"HEADER", "NONE"},                    // "TORVA" applies; the command line wins
      {"MENUFILE", "m1"},                    // the first value in the file stays
      {"PLOT-COLOUR", "ON"},                 // heading without "]" runs to the line end
  };
  for (const Case& c : cases) {
    const StoredArgument* argument = stored(c.name);
    if (!c.text) {
      EXPECT_EQ(argument, nullptr) << c.name;
    } else {
      ASSERT_NE(argument, nullptr) << c.name;
      EXPECT_EQ(argument->text, c.text) << c.name;
    }
  }
  // File values did not displace earlier ones, as "m1" shows, so replacing has to be switched on
  // again once the file has been read.
  EXPECT_EQ(argumentStore.replace, 1);
  // After the file, a later value replaces again.
  ParseArgs("/MENUFILE=m3");
  ASSERT_NE(stored("MENUFILE"), nullptr);
  EXPECT_EQ(stored("MENUFILE")->text, std::optional<std::string>("m3"));
}

// A bad line is reported twice, by the reason and by the line as written, without the "/" that was
// put in front of STATUS. The closing error count of a command line does not appear, and reading
// goes on, so the NAME line after them is still stored.
TEST_F(ArgFileTest, ProblemsOfALineAreReported) {
  const std::string path = write("a.arg", "[PELMOX]\nSTATUS\n/P-F=X\n/NAME=ok\n");
  EXPECT_EQ(parse(quoted("/ARGFILE=", path)),
            "Cmd.Line: /STATUS must have a value.\n"
            "Cmd.Line: Cannot interpret: STATUS\n"
            "Cmd.Line: Ambiguous match: /P-F has been ignored.\n"
            "Cmd.Line: Cannot interpret: /P-F=X\n");
  ASSERT_NE(stored("NAME"), nullptr);
  EXPECT_EQ(stored("NAME")->text, std::optional<std::string>("ok"));
}

TEST_F(ArgFileTest, LongLinesAreReadOnAsFurtherLines) {
  // 14 + 286 = 300 characters: the first 255 form one line, the other 45 the next one.
  const std::string path =
      write("long.arg", "[PELMOX]\n/COMPANY-NAME=" + std::string(286, 'x') + "\n");
  EXPECT_EQ(parse(quoted("/ARGFILE=", path)), "");
  ASSERT_NE(stored("COMPANY-NAME"), nullptr);
  // The first piece has 255 characters, 14 of them "/COMPANY-NAME=", which leaves 255 - 14 = 241
  // for the value.
  EXPECT_EQ(stored("COMPANY-NAME")->text, std::optional<std::string>(std::string(241, 'x')));
  // The remaining 45 characters are taken as a line of their own; with "/" put in front they form
  // the name of an unknown argument.
  const StoredArgument* rest = stored(std::string(45, 'x'));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->kind, argText);
}

TEST_F(ArgFileTest, ReportLevelAllListsWhatIsStored) {
  const std::string path = write("all.arg", "[PELMOX]\n/NAME=X\n/MENUFILE\n");
  // The list starts with ARGFILE: neither EXECUTABLE nor ARGINFO itself is shown. An argument
  // without a value is listed as "(Not specified)".
  EXPECT_EQ(parse(quoted("/ARGINFO=ALL /ARGFILE=", path)),
            "     /ARGFILE = " + path + "\n"
            "Reading arg. file: " + path + "\n"
            "     /NAME = X\n"
            "     /MENUFILE = (Not specified)\n");
  const std::string missing = (folder / "missing.arg").string();
  resetArguments();
  EXPECT_EQ(parse(quoted("/ARGINFO=ALL /ARGFILE=", missing)),
            "     /ARGFILE = " + missing + "\nArg. file : " + missing + " not found\n");
  // Returns to the default report level, at which the same missing file gives no message.
  resetArguments();
  EXPECT_EQ(parse(quoted("/ARGFILE=", missing)), "");  // report level 1: silent
}

// ARGINFO is already stored by the command line, so the file's value is dropped like any other
// repeated argument, and the level in force must not change either. The faulty STATUS line would
// print something if it did.
TEST_F(ArgFileTest, ReportLevelOfTheCommandLineStaysWhenTheFileDisagrees) {
  const std::string path = write("level.arg", "[PELMOX]\n/ARGINFO=ALL\n/NAME=X\nSTATUS\n");
  EXPECT_EQ(parse(quoted("/ARGINFO=NONE /ARGFILE=", path)), "");
  EXPECT_EQ(argumentStore.reportLevel, 0);
  EXPECT_EQ(stored("ARGINFO")->text, std::optional<std::string>("NONE"));
}

TEST_F(ArgFileTest, NegatedArgfileReadsNothing) {
  const std::string path = write("n.arg", "[PELMOX]\n/NAME=X\n");
  // /NOARGFILE comes later and replaces the stored path by "no value", so the file is not opened
  // although it exists.
  parse(quoted("/ARGFILE=", path) + " /NOARGFILE");
  EXPECT_EQ(stored("NAME"), nullptr);
  // Calling the reader directly gives -1 when no file name is stored.
  EXPECT_EQ(ReadArgFile("PELMOX"), -1);
}

// The result is -1 for the full name in any case of letters, the length of the candidate for an
// abbreviation, and 0 for no match. Each part between hyphens may be shortened: "P-P-S" fits
// PLOT-PAGE-SIZE and gives 14. A later part may even be empty, as in "P--S", but not the first
// one. EXIT has to be written in full.
TEST(ArgTextHelpers, KeyMatch) {
  struct Case {
    const char* candidate;
    const char* given;
    int expected;
  };
  const Case cases[] = {
      {"PRINT-FORMFEED", "PR-F", 14},  {"PLOT-FORMAT", "P-F", 11},
      {"PRINT-FORMFEED", "P-F", 14},   {"PRINT-FORMFEED", "-F", 0},
      {"PRINT-FORMFEED", "print-", 14}, {"PRINT-FORMFEED", "PRINT-FORMFEED", -1},
      {"NAME", "name", -1},            {"NAME", "NAMES", 0},
      {"NAME", "", 0},                 {"", "A", 0},
      {"EXIT", "EX", 0},               {"EXIT", "exit", -1},
      {"A B-C", "A-C", 0},             {"PLOT-PAGE-SIZE", "P-P-S", 14},
      {"PLOT-PAGE-SIZE", "P--S", 14},  {"X-WINDOW", "X-W", 8},
      {"HPGL-7470", "HPGL-74", 9},     {"PLOT-FORMAT", "P-F-X", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyMatch(c.candidate, c.given), c.expected)
        << "'" << c.given << "' against '" << c.candidate << "'";
  }
}

// Returns the position of the match, -1 if several entries fit and -2 if none does. One exact
// match beats abbreviations, so "MODE" finds itself beside MODEL while "mod" is ambiguous. Since
// case is ignored, "A" matches both "A" and "a" exactly and is ambiguous too.
TEST(ArgTextHelpers, KeyLookup) {
  using List = std::vector<std::string_view>;
  struct Case {
    List list;
    const char* given;
    int expected;
  };
  const Case cases[] = {
      {{"MODE", "MODEL"}, "MODE", 0},
      {{"MODEL", "MODE"}, "mod", -1},
      {{"MODEL", "MODE"}, "MODEL", 0},
      {{"A", "B", "a"}, "A", -1},  // two exact matches
      {{"ALPHA", "BETA"}, "B", 1},
      {{"ALPHA", "BETA"}, "C", -2},
      {{}, "C", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLookup(c.list, c.given), c.expected) << c.given;
}

// Both converters take the whole text: trailing blanks are allowed, a leading blank or other
// leftover characters are not.
TEST(ArgTextHelpers, NumbersFromText) {
  struct Case {
    const char* text;
    int isReal;
    double real;
    int isInt;
    int integer;
  };
  // An integer may be written as a real if its value is whole, so "1.2D1" gives 12. The largest
  // int and its negative are refused, and so is the largest double; the values next to the int
  // limits, 2147483646 and -2147483646, are accepted. Hexadecimal, "nan" and "inf" are refused,
  // although the C library's strtod reads them.
  const Case cases[] = {
      {"12", 1, 12.0, 1, 12},
      {"12  ", 1, 12.0, 1, 12},
      {" 12", 0, 0, 0, 0},
      {"1.2D1", 1, 12.0, 1, 12},
      {"1.2d1", 1, 12.0, 1, 12},
      {"12.5", 1, 12.5, 0, 0},
      {"+5", 1, 5.0, 1, 5},
      {"5.", 1, 5.0, 1, 5},
      {".5", 1, 0.5, 0, 0},
      {"-0.25E+1", 1, -2.5, 0, 0},
      {"2147483646", 1, 2147483646.0, 1, 2147483646},
      {"2147483647", 1, 2147483647.0, 0, 0},
      {"-2147483646", 1, -2147483646.0, 1, -2147483646},
      {"-2147483647", 1, -2147483647.0, 0, 0},
      {"1e308", 1, 1e308, 0, 0},
      {"1.7976931348623157e308", 0, 0, 0, 0},
      {"1e400", 0, 0, 0, 0},
      {"0x1A", 0, 0, 0, 0},
      {"-nan", 0, 0, 0, 0},
      {"+inf", 0, 0, 0, 0},
      {"nan", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"   ", 0, 0, 0, 0},
      {".", 0, 0, 0, 0},
      {"-", 0, 0, 0, 0},
      {"1e", 0, 0, 0, 0},
      {"1.0dd5", 0, 0, 0, 0},
      {"12abc", 0, 0, 0, 0},
      {"1 2", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double real = -99.0;
    EXPECT_EQ(TextToReal(c.text, real), c.isReal) << "'" << c.text << "'";
    // After a refusal only the return value is tested; what REAL then holds is left open here.
    if (c.isReal) {
      EXPECT_EQ(real, c.real) << "'" << c.text << "'";
    }
    int integer = -99;
    EXPECT_EQ(TextToInt(c.text, integer), c.isInt) << "'" << c.text << "'";
    // On refusal the integer must keep its former content, here -99.
    EXPECT_EQ(integer, c.isInt ? c.integer : -99) << "'" << c.text << "'";
  }
}

TEST(ArgTextHelpers, TrimAndPad) {
  // Only trailing blanks go, and an all-blank text keeps one of them; an empty text stays empty.
  const std::pair<const char*, const char*> trims[] = {
      {"abc   ", "abc"}, {"   ", " "}, {"", ""}, {" a b ", " a b"}, {"x", "x"}};
  for (const auto& [text, expected] : trims) EXPECT_EQ(TrimCopy(text), expected) << text;
  struct Case {
    const char* text;
    std::size_t width;
    const char* field;
    int cut;
  };
  // The flag is 1 only when characters were lost, so a field of width 0 reports a cut for "ab".
  const Case cases[] = {
      {"abc", 5, "abc  ", 0}, {"abcdef", 3, "abc", 1}, {"", 2, "  ", 0}, {"ab", 0, "", 1}};
  for (const Case& c : cases) {
    std::string field(c.width, '#');
    EXPECT_EQ(PadCopy(c.text, field), c.cut) << c.text << " width " << c.width;
    EXPECT_EQ(field, c.field) << c.text << " width " << c.width;
  }
  // The limit is 2, so the differing third letters are not looked at. In the next two calls the
  // limit lies beyond the texts: equal texts still match, but a text that ends earlier than the
  // other does not.
  EXPECT_EQ(StrNEqualNoCase("abc", "ABD", 2), 1);
  EXPECT_EQ(StrNEqualNoCase("ab", "AB", 5), 1);
  EXPECT_EQ(StrNEqualNoCase("ab", "ABC", 5), 0);
  // Tabs and line ends count as blank too, not just spaces.
  EXPECT_EQ(StrIsBlank(" \t\r\n"), 1);
  EXPECT_EQ(StrIsBlank(" x "), 0);
}

}  // namespace
}  // namespace pelmox
