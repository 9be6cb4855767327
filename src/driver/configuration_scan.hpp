// Parallel configuration scan: SCAN85 reads the nodes, processors, speeds, directories, the
// top-level superelement types and the explicit type assignments of a split or matrix run from
// the pre-scanned input cards into the named-variable store and the schedule list.
#pragma once
#include <span>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Scans NCARD cards of CARDS up to the first "Z" card. INAME (72 characters) receives the INAM
// text, NTOP (capacity in) the number of top-level types of an ITOP card and ITOP its nine
// fields; IPRINT above 0 echoes the cards. IERR 0, or -1 (no PARA), -2 .. -9 (a store or
// assignment failed), -10 (no "Z" card), -11 (a PPAR card whose process count is not a whole
// number from 1 to 32 or whose speed is not a number from 0 to 1E6: its lines name the value,
// on the print file too), reported on "PARCOM+IUPRINT".
void SCAN85(Int NCARD, std::span<const std::string> CARDS, std::string& INAME, Int& NTOP,
            std::span<Int> ITOP, Int& IERR, Int IPRINT);

}  // namespace pelmox
