// Printed reaction tables of the retracking: the result-case label that starts their lines,
// the column count of a result supermatrix, and the table of one matrix element's reactions.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// The first 16 columns of a reaction-table line: ICASE (1X,I7), or ICASE and INDEX (1X,I7,I5),
// then for a complex case " REAL"/" IMAG" (" RE"/" IM" with an index), blank-padded.
std::string reactionCaseLabel(Int ICASE, Int INDEX, Int ICPLX);
// The label of the next result case (RESC78 from IRES, ICPLX); a case past the records is
// labelled by its column number COLUMN.
std::string nextReactionCaseLabel(Int& IRES, Int& ICPLX, Int COLUMN);
// Number of columns of the supermatrix whose MDI lies at word IP of array IA (its last column
// start less one; the row starts when the columns are partitioned like the rows).
Int supermatrixColumns(Int IA, Int IP);

// Prints " REACTION FORCES IN MATRIX ELEMENT." for matrix element ISE of IELT: per result case
// its label, ISE and rows 1..6 of column j of IPMDIM (array 41); IPMDIF appears in the trace
// only. IERR 0, -2 a transfer failed (the table ends, the headings stay).
void PRGM78(Int IELT, Int ISE, Int IPMDIM, Int IPMDIF, Int NRH, Int& IERR);

}  // namespace pelmox
