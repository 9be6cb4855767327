// Start of a run as the main program sees it: the program identification, the opening of the
// print and maintenance files and the opening of the input file followed by the pool set-up.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Program identification: name "PELMOX", title, version "8.4-01", implementation update,
// remark, release date "20-NOV-2008"; each text blank-padded or cut to its string's length.
void VR3301(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& releaseDate);
// Opens the print file "PELMOX.LIS" on unit 6 and the maintenance file "FOR007" on unit 7
// (an existing file is kept as name + ".bak"); STATUS 0. A file that does not open shows the
// error box "Error opening <name>" and stops the program with status 1.
void OP3301(Int& STATUS);
// Opens "PELMOX.INP" on unit 5 for reading and sets up the task pool; STATUS 0, or -2 when
// the pool set-up fails. A missing input file writes " *** Error opening PELMOX.INP" on the
// print and maintenance units and stops the program with status 1.
void IP3301(Int& STATUS);

}  // namespace pelmox
