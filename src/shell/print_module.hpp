// Quelmo print module: the layout of the print file. It counts the lines of the current page,
// starts new pages with a page-mark record and up to three heading blocks (main, sub and
// table heading), numbers pages and sub-pages, stamps date and time into the main heading
// and writes every text line through WRLINE as one record: a blank and at most 131
// characters. Misuse (a call before INIDEF, a heading that does not fit, a bad setting) is
// fatal: USEERR reports it on standard output and stops the program with status 1.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kMainHeadingLines = 5;      // main heading lines stored
inline constexpr int kSubHeadingLines = 5;       // sub heading lines stored
inline constexpr int kTableHeadingLines = 15;    // table heading lines stored
inline constexpr int kHeadingWidth = 132;        // characters of a stored main or sub line
inline constexpr int kTableHeadingWidth = 1310;  // characters of a stored table line
inline constexpr int kMaxLineWidth = 132;        // widest print line (characters per line)
inline constexpr int kMinLineWidth = 50;         // narrowest line that holds the main heading
inline constexpr Int4 kUnlimitedPage = 100000;   // lines per page that never run out
inline constexpr char kFormFeed = '\f';          // default page mark (ASCII form feed)

// The page state of the print module, one for the whole program. A print unit of 0 means
// that INIDEF has not run yet; the default record is that state.
struct PAGESTATE {
  char mainHeading[kMainHeadingLines][kHeadingWidth];     // stored main heading lines
  char subHeading[kSubHeadingLines][kHeadingWidth];       // stored sub heading lines
  char tableHeading[kTableHeadingLines][kTableHeadingWidth];  // stored table heading lines
  Int4 blankAfterWrite = -1;       // odd: WRLINE blanks the caller's text after writing it
  Int4 printUnit = 0;              // unit of the print file; 0: not initialised
  Int4 NLPAGE = 60;                // lines per page
  Int4 lineWidth = kMaxLineWidth;  // characters per line (W)
  Int4 lineFeeds = 1;              // records written per WRLINE call
  Int4 currentLine = kUnlimitedPage;  // lines used on the current page, headings included
  Int4 pageNumber = 0;             // number of the current page
  Int4 subPageNumber = 0;          // number of the current sub-page
  Int4 mainCount = 0;              // main heading lines in use, 0 to 5
  Int4 subCount = 0;               // sub heading lines in use, 0 to 5
  Int4 tableCount = 0;             // table heading lines in use, 0 to 15
  Int4 headingSize = 0;            // main + sub + table heading counts
  char pageMark = kFormFeed;       // the one-character record that starts every page

  PAGESTATE();  // all heading lines blank, not initialised
};
inline PAGESTATE pageState;

// Returns the page state to the uninitialised record (tests; INIDEF must follow).
void resetPrintModule();

// Sets every field to its default (print unit 6, 60 lines or "PRINT-PAGESIZE", 132
// characters, page mark from "PRINT-FORMFEED"). Must be the first call of the module.
void INIDEF();
// Sets NL lines per page, NC characters per line, NLF records per line and the
// blank-after-write flag IBLANK. Fatal when the page cannot hold the headings, NC is not
// 50 to 132, or NLF does not fit the page.
void INIPAG(Int4 NL, Int4 NC, Int4 NLF, Int4 IBLANK);
// Sets the print unit IUNIT (1 to 99; fatal otherwise).
void INIUNI(Int4 IUNIT);

// Sets the main heading to the first N lines of TEXT (N 0 to 5; lines beyond TEXT are
// blank); an odd IFLAG restarts the page numbering. Fatal for too many or too long lines or
// a heading that no longer fits the page. Takes effect at the next page change.
void MAIHDG(std::span<const std::string> text, Int4 N, Int4 IFLAG);
// Sets the sub heading (N 0 to 5) as MAIHDG; an odd IFLAG restarts the sub-page numbering.
void SUBHDG(std::span<const std::string> text, Int4 N, Int4 IFLAG);
// Sets the table heading to the first N lines of TEXT (N 0 to 15), each at most W long.
void TABHDG(std::span<const std::string> text, Int4 N);

// Starts a new page unless N more lines still fit on this one; N = 0 always starts one.
void CHGPAG(Int4 N);
// N > 0: writes N empty print lines; N < 0: moves down so that the next line written is
// line -N of the page (a new page when it is passed already); fatal when -N lies beyond the
// page or within the headings. N = 0 does nothing.
void CHGLIN(Int4 N);

// Writes TEXT as one print line (a blank and at most min(W, 131) characters), after a
// warning block when TEXT is longer than W; starts a new page when this one is full. Blanks
// TEXT afterwards when the blank-after-write flag is odd.
void WRLINE(std::string& text);
// The same for a text that the module may not change: it is never blanked.
void WRLINE(std::string_view text);

// The current line: lines used on the current page, headings included.
Int4 GETLIN();

// Fills the module's version record; each text is made its declared length (12, 100, 11,
// 11, 100, 11 characters), blank-padded.
void VRSQLM(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& date);

// Reports a misuse of the module by ROUTINE on standard output (MESSAGE and VALUE), then
// winds up, writes the walk-back and stops the program with status 1 (throws ProgramStop).
[[noreturn]] void USEERR(std::string_view routine, std::string_view message, Int value);

}  // namespace pelmox
