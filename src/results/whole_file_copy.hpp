// Whole-file copy of the interface-file toolkit: every data group of the current input file
// (direct access, formatted or unformatted) is copied record by record to the current output
// file, converting between the forms. Records too long for the copy's buffers go across in
// chunks of 1024 words; double-precision data groups stay double precision.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Copies the current input file to the current output file (both set with SRES73). IOPT units
// digit 1: every data group but HIERARCH and HSUPTRAN, 2: only those two, other: all; IOPT 10
// or more keeps the output's pointer tables in memory. A sequential output starts with
// "IRECSIZE" (unformatted) and ends with "IEND" 1.0. ISTAT 0 after a complete copy to a
// sequential file, 7301/7302 after a sequential input copied to a direct-access file, 7308 when
// both sides are the same file, otherwise the first failing status of a reader or writer.
void MRES73(Int IOPT, Int& ISTAT);

}  // namespace pelmox
