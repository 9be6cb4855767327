// Start of a run as the main program sees it: the program identification, the opening of the
// print and maintenance files and the opening of the input file followed by the pool set-up.
#pragma once
#include <string>

#include "platform/types.hpp"
#include "retracking/program_identification.hpp"

namespace pelmox {

// Opens the print file "PELMOX.LIS" on unit 6 and the maintenance file "FOR007" on unit 7
// (an existing file is kept as name + ".bak"); a split-super run opens "<computer>_<index>"
// with ".LIS" and ".MNT" in the work directory. STATUS 0, or -1 when the print file of a
// split-super run does not open; any other file that does not open shows the error box
// "Error opening <name>" and stops the program with status 1.
void OP3301(Int& STATUS);
// Opens "PELMOX.INP" on unit 5 for reading (a split-super run: its temporary input file in the
// administration directory) and sets up the pool (POOL85); STATUS 0, or -2 when the pool
// set-up fails, which is reported on units 6 and 7 and recorded in the run outcome. A missing
// input file writes " *** Error opening PELMOX.INP" on the print and maintenance units and
// stops the program with status 1.
void IP3301(Int& STATUS);

}  // namespace pelmox
