// Entry of the renumbering of a superelement's solver nodes in the symbolic phase: the state
// checks, the integer work array sized by the symbolic analysis, the context arrays taken on
// entry and dropped on every exit, the empty-problem warning, and the report of what the
// option dispatch beneath it returns (error trace, message lines, the stop of option 1007).
#pragma once
#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Error flags of the entry itself (the dispatch adds its own).
inline constexpr Int4 kRenumberingNoWork = -1;          // IW could not be allocated
inline constexpr Int4 kRenumberingNotCleared = -10;     // INFO(1) negative on entry
inline constexpr Int4 kRenumberingInconsistent = -40;   // context arrays disagree with INFO

// The ordering-quality report switch, kept from call to call: a print level of 3 or more
// switches it on, 0 off, any other leaves it.
struct RenumberingReport {
  bool on = false;
};
inline RenumberingReport renumberingReport;
// Switches the report off (the state before the first call).
void resetRenumberingReport();

// Renumbers the solver nodes of the superelement in DATA by the ordering option INFO(35):
// PERM (and NODSEP) of the context, INFO(1) (2 at work, 1 for an empty problem, -2 when an
// earlier error was not cleared) and INFO(35) are written. STATUS 0 on success, -1 no work
// array, -10 earlier error, -40 context arrays shorter than or inconsistent with the counts,
// else the dispatch's flag. Option 1007 ends the program through the orderly stop.
void QFXRNM(QfxDataContext& DATA, QfxWords<100>& INFO, Int4& STATUS);

}  // namespace pelmox
