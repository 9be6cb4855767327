// The work of the renumbering beneath its entry: the choice of the ordering method by the
// ordering option, the node graph, weights and separator numbers where a method needs them,
// the work segments carved from the one integer work array, the permutation file and the
// connectivity dump. The entry (state checks, the error trace and messages of the call layer,
// the allocation of the work array and the data context) reports what this returns.
#pragma once
#include <string>
#include <vector>

#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Error flags of the renumbering (beside the automatic choice's -80 .. -110).
inline constexpr Int4 kRenumberingWorkShort = -20;       // IW shorter than the method takes
inline constexpr Int4 kRenumberingLabelAboveOne = -30;   // labelled path: NODSEP above 1
inline constexpr Int4 kRenumberingProfileFailed = -50;   // MA56RD returned a flag
inline constexpr Int4 kRenumberingDissectionFailed = -60;  // the nested dissection failed
inline constexpr Int4 kRenumberingPermutationFile = -70;  // permutation file wrong

// What the renumbering works on: the counts and INFO(19), the number of labelled nodes, the
// context arrays (1-based, 4-byte), the integer work array, and the report switch and unit.
struct RenumberingRequest {
  Int4 NELEM = 0, NNODE = 0, NELNOD = 0, NEQ = 0;
  Int INFO19 = 0;
  Int NSEPN = 0;
  Int4 *XELNOD = nullptr, *XNODEL = nullptr, *XNODES = nullptr, *PERM = nullptr,
       *ELNOD = nullptr, *NODEL = nullptr, *NODSEP = nullptr;
  Int4* IW = nullptr;
  Int IWLEN = 0;
  bool report = false;  // the ordering-quality table of the automatic choice
  int unit = 0;         // print unit
};

// What came of it: the driver's error flag; for a failed callee (MA56RD, INPERM) or the dump
// (OUTELN) its name and flag for the error trace; the lines to print after the trace; and for
// option 1007 the request to stop the program once they are printed.
struct RenumberingOutcome {
  Int4 flag = 0;
  std::string callee;
  Int4 calleeFlag = 0;
  std::vector<std::string> lines;
  bool stop = false;
};

// Renumbers by ORDER (INFO(35)): PERM receives the order; NODSEP is cleared after a nested
// dissection and kept on the labelled path; ORDER is rewritten by the automatic choice (10, 3
// or 40) and by the labelled path (1).
RenumberingOutcome renumberByOption(const RenumberingRequest& r, Int& ORDER);

// The empty-problem warning: two empty lines, "** Warning from QFXRNM", the node and equation
// counts (I2, "**" when wider), two empty lines.
std::vector<std::string> emptyProblemWarning(Int NNODE, Int NEQ);

}  // namespace pelmox
