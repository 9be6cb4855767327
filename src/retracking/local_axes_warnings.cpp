// PLOC78 (see the header). The marks are read in portions of at most NIWORK words into IWORK,
// so that a superelement of any size is listed as one table.
#include "retracking/local_axes_warnings.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Prints the table of elements whose stress axes were replaced, on the print file and on IW
// together. Word IPLOCE of array 83 tells whether there is anything to list, and the words after
// it hold one mark an element, so the element loop must have set them before. The introduction is
// printed once; the title, explanation and column lines are then also handed to TABHDG as the
// table's heading, which is taken away again after the last row.
constexpr Int kMarkArray = 83;

// Fills short lines and cuts long ones: anything beyond column 132 is lost.
std::string padded(std::string s) {
  s.resize(132, ' ');
  return s;
}

}  // namespace

void PLOC78(Int IELT, Int IPLOCE, Int& IERR) {
  const Int trace = safe.IPSW08();
  IERR = 0;
  auto end = [] { writeMessageBlanks(2); };
  // The error return also closes with the two blank lines, so the output on IW ends the same way
  // on each path.
  auto fail = [&] {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM PLOC78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 8) + "   IPLOCE =" + intField(IPLOCE, 8));
    end();
  };
  if (trace >= 4) {
    writeMessage(" ENTERING PLOC78");
    writeMessage("     IELT =" + intField(IELT, 8) + "   IPLOCE =" + intField(IPLOCE, 8));
  }
  // This one word spares an unmarked superelement the search through its element marks.
  const Int any = ICDR00(kMarkArray, IPLOCE);
  if (safe.IERR() < 0) return fail();
  if (any < 1) {
    if (trace >= 4) writeMessage(" LEAVING PLOC78");
    return end();
  }
  const Int ipmplc = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail();
  const Int p76 = readMplcdSlot(ipmplc, 76);
  const Int NEL = elementEntryWord(IELT, 1);
  if (safe.IERR() < 0) return fail();

  // The page on the print file; each line with its blank lines also on IW after an eject.
  writeMessage("1");
  auto line = [](const std::string& text) {
    WRLINE(std::string_view(padded(text)));
    writeMessage(text);
  };
  auto blanks = [](Int4 n) {
    CHGLIN(n);
    writeMessageBlanks(n);
  };
  const std::string title =
      "      ELEMENTS WITH LOCAL STRESS COORDINATE SYSTEM WHICH IS OTHER THAN DEFAULT OR DEFINED IN LOCS COMMAND";
  const std::array<std::string, 6> explanation = {
      "         \"x-axis\" means that SIGX is in the direction of the projection of the superelement x-axis on ",
      "         the element plane. ",
      "         \"y-axis\" means that SIGX is in the direction of the projection of the superelement y-axis on ",
      "         the element plane. ",
      "         \"yes\" under \"All stress points\" means that all stress points of the element have ",
      "         the same stress coordinate system. "};
  const std::string rule = std::string(6, ' ') + std::string(100, '*');
  const std::string columns = "      Element no.    Coord. syst.   All stress points ";
  // The empty heading goes in before the page change, so that the introduction does not start
  // under the lines of another table.
  TABHDG({}, 0);
  CHGPAG(0);
  blanks(1);
  for (const char* l :
       {" *** WARNING *** ",
        " The superelement X-axis (Z-axis for KORMIN) - or the vector specified by LOCS command - could not be used ",
        " to define stress coordinate systems for the elements listed below.  This is because the vector is ",
        " perpendicular or nearly perpendicular to the element plane.  The program has defined another direction as ",
        " local X-direction for stresses."})
    line(l);
  blanks(1);
  line(" For a further description of the local stress coordinate systems, see the LOCS command in PELMOX Users ");
  line(" Manual. ");
  blanks(3);
  line(title);
  blanks(1);
  for (const std::string& l : explanation) line(l);
  line(rule);
  blanks(1);
  line(columns);
  blanks(1);
  std::array<std::string, 13> heading;
  heading[0] = padded("");
  heading[1] = padded(title);
  heading[2] = padded("");
  for (std::size_t k = 0; k < 6; ++k) heading[3 + k] = padded(explanation[k]);
  heading[9] = padded(rule);
  heading[10] = padded("");
  heading[11] = padded(columns);
  heading[12] = padded("");
  TABHDG(heading, 13);

  // Indexed by mark - 1: odd marks mean the y-axis, even ones the x-axis; 1 and 2 print yes, 3 and
  // 4 print no. Mark 3 thus gives "y-axis" and "no".
  static const char* const texts[4] = {"                        y-axis            yes ",
                                       "                        x-axis            yes ",
                                       "                        y-axis            no ",
                                       "                        x-axis            no "};
  // At least 1, because a step of 0 would keep the loop below from advancing. With 250 elements
  // and 100 words the reads take 100, 100 and 50 marks.
  const Int portion = std::max<Int>(safe.NIWORK(), 1);
  Int* marks = IWORK();
  for (Int first = 1; first <= NEL; first += portion) {
    const Int n = std::min(portion, NEL - first + 1);
    // Element 1 has its mark at IPLOCE + 1, after the summary word: with IPLOCE 500, the portion
    // starting at element 101 is read from word 601.
    Int at = IPLOCE + first;
    NCDR01(kMarkArray, at, n, marks);
    if (safe.IERR() < 0) return fail();
    for (Int k = 0; k < n; ++k) {
      const Int mark = marks[k];
      // Skips unmarked elements and also keeps the index into texts within 0 to 3.
      if (mark < 1 || mark > 4) continue;
      const Int ise = first + k;
      // Without a table of user numbers (p76 not positive) the internal number is printed.
      const Int user = p76 > 0 ? ICDR00(76, p76 + ise - 1) : ise;
      if (safe.IERR() < 0) return fail();
      std::string text = texts[mark - 1];
      // The number takes the place of eight of the leading blanks, so the columns to its right do
      // not move.
      text.replace(5, 8, intField(user, 8));
      line(text);
    }
  }
  TABHDG({}, 0);
  if (trace >= 4) writeMessage(" LEAVING PLOC78");
  end();
}

}  // namespace pelmox
