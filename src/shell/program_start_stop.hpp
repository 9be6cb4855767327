// Uniform start and end of the program: PGMBEG records the module name, opens the module's
// log and input files when the run asks for them, prints the program banner and publishes
// the installation name; PGMEND closes what PGMBEG opened. The banner is a framed block of
// large letters, the program's title and a table of run facts in one of the layouts "NONE",
// "SHORT", "SHORT/SMALL", "NARROW", "NARROW/SMALL", "LONG" and "WIDE"; the job header is the
// same facts as four lines of 72 characters for the header record of output files. Also the
// batch-mode test and the utility module's version record.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kBannerLines = 70;      // lines of the banner page
inline constexpr int kBannerWidth = 131;     // characters of a banner line
inline constexpr int kBigTextRows = 7;       // rows of the large-letter font
inline constexpr int kJobHeaderLines = 4;    // lines JOBHDR fills
inline constexpr int kJobHeaderWidth = 72;   // characters of a job-header line

// The batch-mode answer, asked once and then kept.
struct BatchModeFlag {
  bool known = false;  // whether "RUN-MODE" has been read
  bool batch = false;  // "RUN-MODE" is "BATCH"
};
inline BatchModeFlag batchModeFlag;
// Forgets the batch-mode answer, so that the next RUNMOD reads "RUN-MODE" again.
void resetBatchModeFlag();

// Starts the module: stores PROGRAM as the module name, opens the log file ("OUTNAME") on
// the print unit and the input file ("INPNAME") on the input unit, prints the banner in
// LAYOUT on the print unit and puts the installation name as the named value
// "INSTALLATION". START_OK becomes true. A file that does not open shows an error box and
// stops the program with status 1 (ProgramStop).
void PGMBEG(std::string_view program, std::string_view title, std::string_view version,
            std::string_view update, std::string_view remark, std::string_view releaseDate,
            std::string_view layout, bool& startOk);
// Ends the module: closes the print unit, and the input unit when "INPFILE" is not blank.
void PGMEND(std::string_view program);

// Prints the banner of the identification texts on UNIT in the layout LAYOUT (see above;
// any other keyword is "LONG" in batch mode, else "SHORT"; "NONE" prints nothing). On the
// print unit every line goes through BNRLIN and a blank line follows.
void BANNER(Int4 unit, std::string_view program, std::string_view title,
            std::string_view version, std::string_view update, std::string_view remark,
            std::string_view releaseDate, std::string_view layout);

// Blanks the first N_LINES of LINES and, when there are at least 4 of at least 72
// characters, fills four lines with the date and time, program and version, computer and
// installation, user and account, in upper case. N_LINES comes back unchanged.
void JOBHDR(std::string_view program, std::string_view version, std::string_view releaseDate,
            Int4& nLines, std::span<std::string> lines);

// True when the argument "RUN-MODE" is "BATCH" (any letter case); asked once, then kept.
bool RUNMOD();

// Opens the module's log file on UNIT as "OUTNAME" says: blank, MODULE + ".MLG"; "NOOPEN",
// nothing; else that file. Failure: error boxes and a stop with status 1.
void OPNLOG(std::string_view module, Int4 unit);
// Opens the input file named by "INPNAME" on UNIT (read-only); blank: nothing. Failure:
// error boxes and a stop with status 1.
void OPNINP(std::string_view module, Int4 unit);
// Opens a formatted print file PREFIX+NAME+EXTENSION on UNIT; STATUS "NEW" becomes "PRINT"
// (an existing file is kept as name + ".bak"). IOSTAT 0 or the opening's status.
void OPNPRT(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view status, Int4& iostat);

// Draws TEXT (trailing blanks cut) in large letters of FILL into the 7 rows of BLOCK, each
// made BLOCK_WIDTH blanks first; letters two columns apart, characters outside the font
// skipped, lower case drawn as upper case, a letter that would pass BLOCK_WIDTH not drawn
// (nor any after it). WIDTH_USED = columns from the first to the last letter drawn.
void BIGTXT(std::string_view text, char fill, std::array<std::string, kBigTextRows>& block,
            Int4& widthUsed, Int4 blockWidth);
// Writes the first LENGTH characters of TEXT (at least one) as one record on the print unit
// when SWITCH is 0; otherwise does nothing.
void BNRLIN(Int4 switchValue, std::string_view text, Int4 length);

// Fills the utility module's version record ("DOMRAK", "Utility module", "8.2-02", blank,
// blank, "20-NOV-2008"), each text blank-padded or cut to its length.
void VRSDOM(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& releaseDate);

}  // namespace pelmox
