// Reaction tables: labels of the result cases and the table of a matrix element's reactions,
// one line per result case with its six components in the superelement's coordinates.
#include "retracking/reaction_tables.hpp"

#include <array>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// ICASE 12, INDEX 3 and ICPLX -1 give 1 + 7 + 5 + 3 = 16 characters, exactly the field. That is
// why the suffix is shortened to two letters beside an index; " REAL" would need 18.
std::string reactionCaseLabel(Int ICASE, Int INDEX, Int ICPLX) {
  std::string label = " " + intField(ICASE, 7);
  if (INDEX > 0) label += intField(INDEX, 5);
  if (ICPLX == -1) label += INDEX > 0 ? " RE" : " REAL";
  if (ICPLX == 1) label += INDEX > 0 ? " IM" : " IMAG";
  return padded(label, 16);
}

std::string nextReactionCaseLabel(Int& IRES, Int& ICPLX, Int COLUMN) {
  Int icase = 0, kind = 0, index = 0, flag = 0;
  Real value = 0.0;
  // IRES and ICPLX carry the position from one call to the next. A caller starts them at 0 and
  // passes the same pair for columns 1, 2, 3 in order, or labels and columns no longer match.
  RESC78(IRES, ICPLX, icase, kind, index, value, flag);
  if (flag != 0) {
    // Clearing ICPLX as well keeps a real or imaginary mark from an earlier case off a line
    // labelled by its column number.
    icase = COLUMN;
    index = 0;
    ICPLX = 0;
  }
  return reactionCaseLabel(icase, index, ICPLX);
}

Int supermatrixColumns(Int IA, Int IP) {
  // The row starts begin at offset 7 and number nrp + 1; the column starts follow. With nrp = 1,
  // ncp = 2 and column starts 1, 41, 61, offset 1 + 2 + 8 = 11 holds 61, giving 60 columns. A
  // negative ncp means there are no separate column starts, so the last row start serves.
  const Int nrp = ICDR00(IA, IP + 5), ncp = ICDR00(IA, IP + 6);
  if (ncp < 0) return ICDR00(IA, IP + nrp + 7) - 1;
  return ICDR00(IA, IP + nrp + ncp + 8) - 1;
}

void PRGM78(Int IELT, Int ISE, Int IPMDIM, Int IPMDIF, Int NRH, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() >= 3, args = safe.IPSW07() >= 4;
  if (trace) writeMessage(" ENTERING PRGM78");
  if (args) {
    writeMessage("     IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 8) + " IPMDIM =" +
                 intField(IPMDIM, 8) + " IPMDIF =" + intField(IPMDIF, 8) + " NRH =" + intField(NRH, 6));
  }
  const std::vector<std::string> heading = {
      "",
      " REACTION FORCES IN MATRIX ELEMENT.",
      " THE FORCES ARE REFERRED TO THE COORDINATE SYSTEM OF THE ACTUAL SUPERELEMENT.",
      " ****************************************************************************",
      "",
      " LOADCASE (INDEX) ELEMENT       X             Y             Z            RX            RY"
      "            RZ"};
  TABHDG(heading, static_cast<Int4>(heading.size()));
  CHGPAG(0);
  Int ires = 0, icplx = 0;
  // Transfer buffer for one submatrix of the largest size, kept for all the cases.
  std::vector<Real> buffer(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  for (Int j = 1; j <= NRH; ++j) {
    // The case position moves on with j, so the label belongs to the column read below. The 16
    // label columns and 6 for ISE precede six values of 14.
    std::string line = nextReactionCaseLabel(ires, icplx, j) + intField(ISE, 6);
    std::array<Real, 6> values{};
    Int flag = 0;
    TRAM82(values.data(), 41, IPMDIM, 1, j, 6, 1, buffer, -1, flag);
    if (flag < 0) {
      IERR = -2;
      writeMessage("*** ERROR RETURN FROM PRGM78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 8) + " IPMDIM =" +
                   intField(IPMDIM, 8) + " IPMDIF =" + intField(IPMDIF, 8));
      return;
    }
    for (Real v : values) line += realField("(1P,E14.4)", v);
    WRLINE(std::string_view(line));
  }
  // The empty heading ends the table, so that later pages do not repeat these titles.
  TABHDG(std::span<const std::string>(), 0);
  if (trace) writeMessage(" LEAVING  PRGM78");
  if (args) writeMessage("     IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
