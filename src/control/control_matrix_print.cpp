// Print of an integer control matrix in blocks of nine columns on the message unit.
#include "control/control_matrix_print.hpp"

#include <algorithm>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "control/line_helpers.hpp"
#include "platform/units.hpp"

namespace pelmox {

// Writes the header first, then one block per nine columns, each with a line of column numbers and
// one line per row. The title is cut to eight characters and right-aligned, and the unit is read
// from the shared parameters once per call.
void PRIM80(const Int* IA, Int NR, Int NC, std::string_view NAME, Int NUMBER) {
  const int unit = static_cast<int>(safe.IW());
  const std::string_view title = NAME.substr(0, std::min<std::size_t>(NAME.size(), 8));
  std::string line = "    MATRIX: ";
  line += std::string(8 - title.size(), ' ');
  line += title;
  line += "        NUMBER:";
  line += intField(NUMBER, 12);
  writeLine(unit, "");
  writeLine(unit, line);
  if (NC < 1) return;
  // Rounds up: 20 columns give 28 / 9 = 3 blocks, holding columns 1-9, 10-18 and 19-20.
  const Int blocks = (NC + 8) / 9;
  for (Int k = 1; k <= blocks; ++k) {
    const Int first = 9 * k - 8, last = std::min(9 * k, NC);
    writeLine(unit, " ");
    line.assign(9, ' ');
    for (Int j = first; j <= last; ++j) line += intField(j, 13);
    writeLine(unit, line);
    writeLine(unit, "");
    for (Int i = 1; i <= NR; ++i) {
      line = intField(i, 6);
      line += "   ";
      for (Int j = first; j <= last; ++j) line += intField(IA[(i - 1) + (j - 1) * NR], 13);
      writeLine(unit, line);
    }
  }
}

}  // namespace pelmox
