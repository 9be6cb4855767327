// Quelmo print module: page accounting, headings and print lines of the print file. Every
// line is built in a buffer on the stack and handed to the unit layer as one record, so that
// WRLINE, called for every line of every table of a run, allocates nothing of its own.
#include "shell/print_module.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/units.hpp"
#include "shell/windup.hpp"
#include "shell/argument_parser.hpp"
#include "shell/dates_and_clocks.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Longest text part of a print record: column 1 is always the blank.
constexpr int kMaxPrintText = kMaxLineWidth - 1;

bool isOdd(Int4 value) { return (value & 1) != 0; }

// Fails with USEERR when the module has not been initialised (print unit 0).
void requireUnit(std::string_view routine) {
  if (pageState.printUnit == 0) {
    USEERR(routine, "IMPERMISSIBLE FORTRAN UNIT NO.", pageState.printUnit);
  }
}

// Writes one record as it is.
void writeRecord(std::string_view record) { writeLine(pageState.printUnit, record); }

// Writes one print record: a blank followed by the first N characters of TEXT (N <= 131).
void writePrintRecord(const char* text, std::size_t n) {
  char record[kMaxLineWidth];
  record[0] = ' ';
  if (n > 0) std::memcpy(record + 1, text, n);
  writeRecord(std::string_view(record, n + 1));
}

// Number of characters of a stored heading line that go into its print record.
std::size_t headingPrintWidth() {
  return static_cast<std::size_t>(std::clamp<Int4>(pageState.lineWidth, 0, kMaxPrintText));
}

// Puts TEXT into LINE from the 1-based position FIRST on (the line is kHeadingWidth long).
void putText(char* line, int first, std::string_view text) {
  const int start = first - 1;
  if (start < 0 || start >= kHeadingWidth) return;
  const std::size_t n = std::min<std::size_t>(text.size(), kHeadingWidth - start);
  std::memcpy(line + start, text.data(), n);
}

// Writes VALUE right-justified in 6 positions and a blank into positions W-6 to W of LINE;
// a number of more than 6 characters shows as asterisks.
void putPageNumber(char* line, Int4 value) {
  char field[16];
  int n = std::snprintf(field, sizeof field, "%6d ", static_cast<int>(value));
  if (n != 7) std::memcpy(field, "****** ", 8);
  putText(line, pageState.lineWidth - 6, std::string_view(field, 7));
}

// Copies the first COUNT texts (blank when TEXT holds fewer) into the stored lines LINES of
// WIDTH characters, each from position FIRST and at most LIMIT characters; a text whose
// trimmed length exceeds LIMIT is reported by ROUTINE with MESSAGE.
void storeHeadingLines(char* lines, int width, std::span<const std::string> text, Int4 count,
                       int first, int limit, std::string_view routine,
                       std::string_view message) {
  for (Int4 i = 0; i < count; ++i) {
    std::string_view line =
        static_cast<std::size_t>(i) < text.size() ? std::string_view(text[i]) : std::string_view();
    const int length = LENTRM(line);
    if (length > limit) USEERR(routine, message, length);
    const std::size_t n =
        std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(limit, 0)));
    std::memcpy(lines + static_cast<std::size_t>(i) * width + (first - 1), line.data(), n);
  }
}

// Changes one heading count to N, keeping the heading size below the page length.
void changeHeadingCount(Int4& count, Int4 N, std::string_view routine) {
  const Int size = static_cast<Int>(pageState.headingSize) - count + N;
  if (size >= pageState.NLPAGE) USEERR(routine, "PAGE SIZE LESS THAN HEADING SIZE", size);
  pageState.headingSize = static_cast<Int4>(size);
  count = N;
}

// What the heading routines share: blanks the stored lines STORE, refuses more than their
// number (TOO_MANY), moves COUNT to N and stores the N texts from position FIRST, at most
// LIMIT characters each (TOO_LONG). Fails with USEERR of ROUTINE.
template <std::size_t Lines, std::size_t Width>
void setHeading(char (&store)[Lines][Width], Int4& count, std::span<const std::string> text,
                Int4 N, int first, int limit, std::string_view routine, std::string_view tooMany,
                std::string_view tooLong) {
  std::memset(store, ' ', sizeof store);
  if (N > static_cast<Int4>(Lines) || N < 0) USEERR(routine, tooMany, N);
  changeHeadingCount(count, N, routine);
  storeHeadingLines(&store[0][0], static_cast<int>(Width), text, N, first, limit, routine, tooLong);
}

// Writes one stored heading line and counts it on the page.
void writeHeadingLine(const char* line) {
  writePrintRecord(line, headingPrintWidth());
  ++pageState.currentLine;
}

// Writes the warning block that precedes a text of LENGTH characters (wider than W).
void writeTruncationWarning(std::size_t length) {
  CHGPAG(5);
  pageState.currentLine += 5;
  writeRecord("");
  writeRecord("");
  writeRecord("");
  writeRecord("  ***WARNING*** FROM PRINT MODULE. ");
  char record[96];
  char lengthField[8];
  if (length > 9999) {
    std::memcpy(lengthField, "****", 5);
  } else {
    std::snprintf(lengthField, sizeof lengthField, "%4d", static_cast<int>(length));
  }
  char widthField[16];
  int n = std::snprintf(widthField, sizeof widthField, "%4d", static_cast<int>(pageState.lineWidth));
  if (n != 4) std::memcpy(widthField, "****", 5);
  n = std::snprintf(record, sizeof record, " NEXT LINE HAS %s CHARACTERS - TRUNCATED TO%s",
                    lengthField, widthField);
  writeRecord(std::string_view(record, static_cast<std::size_t>(n)));
}

// Steps 1 to 3 and 5 of WRLINE: everything but the blanking of the caller's text.
void writeTextLine(std::string_view text) {
  requireUnit("WRLINE");
  PAGESTATE& s = pageState;
  if (text.size() > static_cast<std::size_t>(std::max<Int4>(s.lineWidth, 0))) {
    writeTruncationWarning(text.size());
  }
  if (s.currentLine >= s.NLPAGE) CHGPAG(0);
  ++s.currentLine;
  const std::size_t n = std::min<std::size_t>(text.size(), headingPrintWidth());
  writePrintRecord(text.data(), n);
  for (Int4 i = 1; i < s.lineFeeds; ++i) {
    ++s.currentLine;
    writeRecord(" ");
  }
}

// Fills TEXT with blanks, resized to LENGTH characters.
void fillText(std::string& text, std::size_t length, std::string_view value) {
  text.assign(length, ' ');
  text.replace(0, std::min(value.size(), length), value.substr(0, std::min(value.size(), length)));
}

}  // namespace

PAGESTATE::PAGESTATE() {
  std::memset(mainHeading, ' ', sizeof mainHeading);
  std::memset(subHeading, ' ', sizeof subHeading);
  std::memset(tableHeading, ' ', sizeof tableHeading);
}

void resetPrintModule() { pageState = PAGESTATE(); }

void INIDEF() {
  pageState = PAGESTATE();
  pageState.printUnit = 6;

  Int4 lines = 0;
  Int4 status = 1;
  GETARI("PRINT-PAGESIZE", lines, status);
  if (status == 0) pageState.NLPAGE = lines > 0 ? lines : kUnlimitedPage;

  std::string formFeed(80, ' ');
  status = 1;
  GETARS("PRINT-FORMFEED", formFeed, status);
  if (status == 0) {
    TXTEDT(formFeed, "Upper");
    const std::string_view value(formFeed.data(), static_cast<std::size_t>(LENTRM(formFeed)));
    if (value == "FORTRAN") {
      pageState.pageMark = '1';
    } else if (value == "ASCII") {
      pageState.pageMark = kFormFeed;
    }
  }
  pageState.blankAfterWrite = -1;
}

void INIPAG(Int4 NL, Int4 NC, Int4 NLF, Int4 IBLANK) {
  requireUnit("INIPAG");
  PAGESTATE& s = pageState;
  if (s.headingSize >= NL) USEERR("INIPAG", "PAGE SIZE LESS THAN HEADING SIZE", s.headingSize);
  s.NLPAGE = NL;
  if (NC > kMaxLineWidth) USEERR("INIPAG", "TOO MANY CHARACTERS PER LINE", NC);
  // The main heading puts its fixed fields at both ends of the line and its text in between:
  // a line narrower than that has no room for them.
  if (NC < kMinLineWidth) USEERR("INIPAG", "TOO FEW CHARACTERS PER LINE", NC);
  s.lineWidth = NC;
  if (NLF <= 0 || static_cast<Int>(NLF) > static_cast<Int>(NL) - s.headingSize - 1) {
    USEERR("INIPAG", "IMPERMISSIBLE NO. OF LINFEEDS", NLF);
  }
  s.lineFeeds = NLF;
  s.blankAfterWrite = IBLANK;
}

void INIUNI(Int4 IUNIT) {
  requireUnit("INIUNI");
  if (IUNIT <= 0 || IUNIT >= 100) USEERR("INIUNI", "IMPERMISSIBLE FORTRAN UNIT NO.", IUNIT);
  pageState.printUnit = IUNIT;
  watchPrintUnit(IUNIT);
}

void MAIHDG(std::span<const std::string> text, Int4 N, Int4 IFLAG) {
  requireUnit("MAIHDG");
  PAGESTATE& s = pageState;
  const int W = s.lineWidth;
  setHeading(s.mainHeading, s.mainCount, text, N, 36, W - 50, "MAIHDG",
             "TOO MANY LINES IN MAIN HEADING", "MAIN HEADING LINE TOO LONG");
  if (N > 0) {
    putText(s.mainHeading[0], W - 11, "PAGE: ");
    putText(s.mainHeading[0], 1, "DATE: ");
    putText(s.mainHeading[0], 19, "TIME: ");
  }
  if (isOdd(IFLAG)) s.pageNumber = 0;
}

void SUBHDG(std::span<const std::string> text, Int4 N, Int4 IFLAG) {
  requireUnit("SUBHDG");
  PAGESTATE& s = pageState;
  const int W = s.lineWidth;
  setHeading(s.subHeading, s.subCount, text, N, 36, W - 54, "SUBHDG",
             "TOO MANY LINES IN SUB HEADING", "SUB HEADING LINE IS TOO LONG");
  if (N > 0) putText(s.subHeading[N - 1], W - 15, "SUB PAGE: ");
  if (isOdd(IFLAG)) s.subPageNumber = 0;
}

void TABHDG(std::span<const std::string> text, Int4 N) {
  requireUnit("TABHDG");
  PAGESTATE& s = pageState;
  setHeading(s.tableHeading, s.tableCount, text, N, 1,
             std::min<int>(s.lineWidth, kTableHeadingWidth), "TABHDG",
             "TOO MANY LINES IN TABLE HEADING", "TABLE HEADING LINE TOO LONG");
}

void CHGPAG(Int4 N) {
  requireUnit("CHGPAG");
  PAGESTATE& s = pageState;
  if (N != 0 && static_cast<Int>(s.currentLine) + static_cast<Int>(N) * s.lineFeeds < s.NLPAGE) {
    return;
  }
  s.currentLine = 0;
  writeRecord(std::string_view(&s.pageMark, 1));

  if (s.mainCount > 0) {
    ++s.pageNumber;
    std::string date(11, ' ');
    std::string time(8, ' ');
    DATTXT(date);
    TIMTXT(time);
    putText(s.mainHeading[0], 7, std::string_view(date).substr(0, 11));
    putText(s.mainHeading[0], 25, std::string_view(time).substr(0, 8));
    putPageNumber(s.mainHeading[0], s.pageNumber);
    for (Int4 i = 0; i < s.mainCount; ++i) writeHeadingLine(s.mainHeading[i]);
  }
  if (s.subCount > 0) {
    ++s.subPageNumber;
    putPageNumber(s.subHeading[s.subCount - 1], s.subPageNumber);
    for (Int4 i = 0; i < s.subCount; ++i) writeHeadingLine(s.subHeading[i]);
  }
  for (Int4 i = 0; i < s.tableCount; ++i) writeHeadingLine(s.tableHeading[i]);
}

void CHGLIN(Int4 N) {
  requireUnit("CHGLIN");
  PAGESTATE& s = pageState;
  if (N > 0) {
    for (Int4 i = 0; i < N; ++i) {
      if (s.currentLine >= s.NLPAGE) CHGPAG(0);
      ++s.currentLine;
      writeRecord(" ");
    }
  } else if (N < 0) {
    const Int target = -static_cast<Int>(N);
    if (target > s.NLPAGE) USEERR("CHGLIN", "LINE NUMBER EXCEEDS NLPAGE", target);
    if (s.headingSize >= target) USEERR("CHGLIN", "LINE NUMBER WITHIN HEADING", target);
    if (s.currentLine >= target) CHGPAG(0);
    while (s.currentLine <= target - 2) {
      ++s.currentLine;
      writeRecord(" ");
    }
  }
}

void WRLINE(std::string& text) {
  writeTextLine(text);
  if (isOdd(pageState.blankAfterWrite)) std::fill(text.begin(), text.end(), ' ');
}

void WRLINE(std::string_view text) { writeTextLine(text); }

Int4 GETLIN() { return pageState.currentLine; }

void VRSQLM(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& date) {
  fillText(name, 12, "QUELMO");
  fillText(title, 100, "TORVA low-level print module");
  fillText(version, 11, "5.3-04");
  fillText(update, 11, " ");
  fillText(remark, 100, " ");
  fillText(date, 11, "20-NOV-2008");
}

void USEERR(std::string_view routine, std::string_view message, Int value) {
  char name[7] = "      ";
  std::memcpy(name, routine.data(), std::min<std::size_t>(routine.size(), 6));
  std::string lines;
  lines.reserve(160 + message.size());
  lines += "***** ILLEGAL USE OF \"QUELMO\" MODULE *****\n";
  lines += "      SUBROUTINE: ";
  lines += name;
  lines += "\n     ";
  lines += message;
  lines += ' ';
  lines += std::to_string(value);
  lines += '\n';
  std::fputs(lines.c_str(), stdout);
  std::fflush(stdout);
  WINDUP();
  WALK();
  PGSTOP(1);
}

}  // namespace pelmox
