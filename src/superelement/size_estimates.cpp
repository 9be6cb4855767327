// PRSE50: the six blocks ss, si, ii, sr, ir, rr summed over their submatrices that the status
// table marks as filled or filled-in.
#include "superelement/size_estimates.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "results/matrix_legend.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/supermatrix_allocation.hpp"

namespace pelmox {

namespace {

// Two blanks, the name in six and the text in 32 characters.
std::string legendEntry(Int slot) {
  auto [name, text] = superelementLegend(slot - 100);
  if (slot == 101) name = "T";
  return "  " + padded(name, 6) + padded(text, 32);
}

const char* kindText(Int kind) {
  switch (kind) {
    case 2: return "  M     Mass matrices              ";
    case 3: return "  C     Damping matrices           ";
    default: return "  K     Stiffness matrices         ";
  }
}

}  // namespace

void PRSE50(Int IELT, Int KIND, Int* RESULT, Int& IERR) {
  IERR = 0;
  // All four words stay zero on every error return, because the totals go into RESULT at the very
  // end and not block by block.
  for (int k = 0; k < 4; ++k) RESULT[k] = 0;
  const bool trace = safe.IPSW05() > 1;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING PRSE50" + seField(IELT, 8) + seField(KIND, 8) +
                          seField(IERR, 8), clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("PRSE50", IERR);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-4);
  // The copy at ip3 must end inside IWORK. With NIWORK 1000 and NMPAR 50 the last start accepted
  // is 951; a start of 953 is reported as an overflow by 2 words.
  if (ip3 + safe.NMPAR() > safe.NIWORK() + 1) {
    fail(-1);
    seLine("     COMMON IWORK OVERFLOWED BY", ip3 + safe.NMPAR() - safe.NIWORK() - 1);
    return;
  }
  const Int base = KIND == 2 ? 119 : KIND == 3 ? 129 : 104;
  const Int count[3] = {iworkWord(ip3 + mparWord::NPKS - 1), iworkWord(ip3 + mparWord::NPKI - 1),
                        iworkWord(ip3 + mparWord::NPKR - 1)};
  const Int npk = count[0] + count[1] + count[2];
  const auto starts = partitionStarts(ip2, ip3, npk);
  // There is one start for each partition plus an end mark, so that size() can subtract
  // neighbours; with a shorter list it would read past the vector.
  if (static_cast<Int>(starts.size()) != npk + 1) return fail(-4);
  const bool haveStatus = iworkWord(ip2 + mplcdSlot::STATUS - 1) > 0;
  // The table holds the upper triangle packed by columns, so i <= j is required: submatrix (2, 3)
  // is word 3 + 2 = 5. Without a table each submatrix counts as filled, which gives the full
  // estimate.
  auto status = [&](Int i, Int j) {
    return haveStatus ? RCDW51(mplcdSlot::STATUS, j * (j - 1) / 2 + i, ip2) : Int{1};
  };
  auto size = [&](Int p) { return starts[p] - starts[p - 1]; };
  const Int first[3] = {1, 1 + count[0], 1 + count[0] + count[1]};
  Int total = 0, totalKopt = 0, internalColumn = 0;
  for (Int c = 0, block = 1; c < 3; ++c) {
    // The block number steps in the loop header, so a class without partitions still uses up its
    // numbers. For KIND 1 the slots run ss 105, si 106, ii 107, sr 108, ir 109, rr 110, hence the
    // test for 109 below.
    for (Int r = 0; r <= c; ++r, ++block) {
      if (count[r] < 1 || count[c] < 1) continue;
      Int words = 0, filled = 0;
      for (Int j = first[c]; j < first[c] + count[c]; ++j)
        for (Int i = first[r]; i < first[r] + count[r] && (r != c || i <= j); ++i) {
          const Int s = status(i, j);
          // Diagonal submatrices count as full squares and off-diagonal ones once: two filled
          // partitions of 3 and 2 freedoms in one class give 9 + 6 + 4 = 19 words.
          if (s != 0) words += size(i) * size(j);
          if (s == 1) filled += size(i) * size(j);
        }
      if (safe.IERR() < 0) return fail(-4);
      const Int slot = base + block;
      const bool kir = KIND == 1 && slot == 109;
      total += words;
      // A Kir block of 300 words with 200 of them filled adds 300 to total but 200 to totalKopt;
      // the other blocks add the same number to both.
      totalKopt += kir ? filled : words;
      if (c == 1) internalColumn += words;
      if (safe.IPSW05() >= 0 && words > 0) {
        std::string line = "     Supermatrix" + seField(slot, 4) + legendEntry(slot) +
                           " Estimated size," + seField(words, 12);
        line += kir && safe.IPSW05() > 0 ? " variables, kopt=2" + seField(filled, 12)
                                         : std::string(" variables.");
        writeMessage(line);
      }
    }
  }
  if (total != 0 && safe.IPSW05() >= 0) {
    std::string line = "     Superelement" + seField(IELT, 6) + kindText(KIND) +
                       " Estimated size," + seField(total, 12);
    line += safe.IPSW05() < 1 ? std::string(" variables.")
                              : " variables, kopt=2" + seField(totalKopt, 12);
    writeMessage(line);
  }
  RESULT[0] = total;
  RESULT[1] = totalKopt;
  RESULT[2] = internalColumn;
  RESULT[3] = iworkWord(ip3 + mparWord::NIF - 1);
  if (trace) seTraceLeave("0LEAVING   PRSE50", clock);
}

}  // namespace pelmox
