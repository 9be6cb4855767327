// Automatic choice of the node ordering (ordering option -1): three candidates, the weighted
// multiple minimum degree (option 10), the multilevel nested dissection (3) and the
// incomplete nested dissection followed by the weighted minimum degree around its separators
// (40), judged by the operation count of the factorisation from the column counts of each
// candidate's elimination tree; the one of fewest operations stands in PERM (in the postorder
// of its tree; a tie goes to the later candidate). The ordering-quality table is printed when
// the report is on. The plain choice works in the caller's integer work array alone; the
// choice in threads gives the first and third candidates areas of their own.
#pragma once
#include <string>
#include <string_view>

#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Error flags of the choice: the integer work array is too short for the graph (-80), the
// minimum-degree segments (-90), the nested dissection (-100) or the tree counts (-110).
inline constexpr Int4 kChoiceShortForGraph = -80;
inline constexpr Int4 kChoiceShortForSegments = -90;
inline constexpr Int4 kChoiceShortForDissection = -100;
inline constexpr Int4 kChoiceShortForCounts = -110;

// Whether the candidates are formed side by side on the ordering's threads (each from its own
// words, the winner chosen as the plain choice chooses it: the same outcome); false: one after
// the other on the caller.
inline bool orderingCandidatesInThreads = true;

// The nine words of the nested-dissection option record the renumbering passes.
void fillDissectionOptions(Int4* OPTIONS);

// Runs the choice for LISTS with NEQ equations in IW (IWLEN words): PERM receives the winner,
// NODSEP is used for the separators of candidate 2 and cleared at the end, ORDER becomes 10, 3
// or 40. REPORT prints the table on UNIT. Returns 0 or one of the flags above (PERM, NODSEP
// and ORDER then untouched). A nested dissection that fails drops candidates 2 and 3.
Int4 automaticOrderingChoice(const ElementNodeLists& lists, Int4 NEQ, Int IWLEN, Int4* IW,
                             Int4* PERM, Int4* NODSEP, Int& ORDER, bool report, int unit);

// One row of the ordering-quality table: five blanks, the 46-character NAME, ":" and the two
// counts (3P,E14.5).
std::string qualityRow(std::string_view name, double factor, double subst);
// The table's heading line.
std::string qualityHeading();

}  // namespace pelmox
