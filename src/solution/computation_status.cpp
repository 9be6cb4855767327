// Prints around the top-level solutions (see the header).
#include "solution/computation_status.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "model/stored_records.hpp"

namespace pelmox {

namespace {

// Describes one printed step. The values member caps the words shown, so a step with 2 values
// prints at most two even when its triple holds more.
struct StatusStep {
  const char* title;
  std::vector<const char*> headers;
  Int values;
};

// Row order is significant: row i supplies the text for the triple at MCTR[3*i], so the vacant
// rows must stay to keep the later steps in place. The row count must agree with the limit of 13
// in PMCT80.
const StatusStep kSteps[13] = {
    {"     Saving:", {"         seq.save  cat.save"}, 2},
    {"     Static solution:", {"              1   IRTOP = 1       3         4         5"}, 5},
    {"     Eigenvalue solution:",
     {"        Household  Subspace   Lanczos Core sol.    ARPACK"}, 5},
    {"     Forced respons solution:",
     {"        modal sup   direct  modal sup   direct",
      "         freq.dom  freq.dom  time dom  time dom"}, 4},
    {"     vacant:", {"              1         2         3         4         5"}, 5},
    {"     vacant:", {"              1         2         3         4         5"}, 5},
    {"     vacant:", {"              1         2         3         4         5"}, 5},
    {"     Retracking:", {"              1         2         3         4"}, 4},
    {"     Pile interaction:", {"         matr.out  displ.in"}, 2},
    {"     Non-linear calculation, pos 28 to 30:",
     {"              1         2         3         4         5"}, 5},
    {"     Non-linear calculation, pos 31 to 33:",
     {"              1         2         3         4         5"}, 5},
    {"     Stress stiffening:", {"          1.iter.   2.iter."}, 2},
    {"     Linear buckling:", {"          1.iter.   2.iter."}, 2},
};

}  // namespace

// Walks the triples in order and stops at the first error, so steps already printed stay in the
// output and the error lines follow them. MCTR must hold at least the words of the triples
// visited.
void PMCT80(const Int* MCTR, Int NWMCTR, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING PMCT80");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     NWMCTR =" + intField(NWMCTR, 3));
  }
  writeMessageBlanks(2);
  writeMessage(" MCTR  status of computation for structure");
  writeMessage("       (neg. = requested, pos. = completed)");
  // Integer division drops an incomplete last triple, and the limit keeps the index inside kSteps:
  // NWMCTR = 10 gives 3 triples, 50 gives 13, and 2 or less gives none.
  const Int triples = std::min<Int>(NWMCTR / 3, 13);
  for (Int i = 0; i < triples && IERR == 0; ++i) {
    // The triple holds the array number, the start position and the word count, in the order
    // readControlWords takes them.
    const Int* t = MCTR + 3 * i;
    // A count below 1 marks an absent step, which is passed over without an error.
    if (t[2] < 1) continue;
    if (t[2] >= 15) {
      IERR = -4;
      break;
    }
    std::vector<Int> words(static_cast<std::size_t>(t[2]));
    // Reading comes before the title is written, so a failed step leaves no heading without
    // values.
    if (!readControlWords(t[0], t[1], t[2], words.data())) {
      IERR = -1;
      break;
    }
    const StatusStep& step = kSteps[i];
    writeMessage(step.title);
    for (const char* h : step.headers) writeMessage(h);
    // Only the words read are shown, at most the step's number of values.
    std::string line = "     ";
    for (Int k = 0; k < std::min<Int>(step.values, t[2]); ++k)
      line += intField(words[static_cast<std::size_t>(k)], 10);
    writeMessage(line);
  }
  if (IERR < 0) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM PMCT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     NWMCTR =" + intField(NWMCTR, 3));
  }
  if (safe.IPSW08() > 3) {
    writeMessage(" LEAVING PMCT80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void PRLT91(Int IELT) {
  const Int N = elementEntryWord(IELT, 1);
  // A negative IERR already standing in the shared parameters suppresses the whole print, just as
  // a negative N does.
  if (safe.IERR() >= 0 && N >= 0) {
    const Int e = mplcdStart(IELT);
    const Int p29 = readMplcdSlot(e, 29), p30 = readMplcdSlot(e, 30), p102 = readMplcdSlot(e, 102);
    const Int ipmpar = readMplcdSlot(e, 13);
    // ILT is the eighth word counted from ipmpar: a start of 101 reads position 108. Without a
    // positive start it stays 0, and MPRP is then not printed.
    const Int ILT = ipmpar > 0 ? ICDR00(13, ipmpar + 7) : 0;
    writeMessageBlanks(1);
    writeMessage("     ILT=" + intField(ILT, 5));
    auto printArray = [](Int ia, Int ip, Int n, const char* name) {
      // Arrays longer than NIWORK are printed only up to that length. A zero or negative length,
      // or a failed read, prints nothing.
      const Int m = std::min<Int>(n, safe.NIWORK());
      std::vector<Int> w(static_cast<std::size_t>(std::max<Int>(m, 0)));
      if (m > 0 && readControlWords(ia, ip, m, w.data())) PRIM80(w.data(), 1, m, name, ia);
    };
    if (p30 > 0) printArray(30, p30, N, "MLTT");
    if (p29 > 0) printArray(29, p29, ILT, "MPRP");
    if (p102 > 0) {
      writeMessageBlanks(1);
      writeMessage("     THE L-MATRIX:");
      PRSM05(41, p102, 3);
    }
  }
  // The reset also runs when nothing was printed, so a negative IERR present on entry does not
  // survive the call.
  safe.IERR() = 0;
}

}  // namespace pelmox
