// GORF78 and GORF79. GORF78 takes the positions of the tree from the last to the first, so
// that a subelement's sums have received those of its own subelements before they are
// carried to its parent. The parent's block is read once for the run of positions that share
// it and written back after every carried block; the top's parent is a pseudo block of zeros
// with the load pointer in word 2, which makes ILRF78 print the total sums.
#include "retracking/reaction_sum_gathering.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "parallel/retracking_exchange.hpp"
#include "parallel/task_pool.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/reaction_sums.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

constexpr Int kTreeCount = 33, kFirstChild = 34, kParent = 35, kPositions = 39;

// Multiplicity of a tree position from its array-33 word: -k stands for k subelements.
Int multiplicity(Int word) { return word < 0 ? -word : 1; }

}  // namespace

void GORF78(Int IFILE, Int IELTS, Int IPL, Int IPMARS, Int& NPOS, Int& IERR) {
  IERR = 0;
  const Int nmacd = safe.NMACD() > 0 ? safe.NMACD() : 16;
  auto arguments = [&] {
    return intField(IFILE, 8) + "," + intField(IELTS, 8) + "," + intField(IPL, 8) + "," +
           intField(IPMARS, 8) + "," + intField(NPOS, 8) + "," + intField(IERR, 8);
  };
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  const bool trace = safe.IPSW07() > 1;
  if (trace) {
    writeMessage("0ENTERING GORF78(" + arguments() + ")");
    TIMR00(clock, cpu, channel, 0);
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage("");
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM GORF78 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
    writeMessage("     IFILE =" + intField(IFILE, 8) + " IELTS =" + intField(IELTS, 8) +
                 " IPL =" + intField(IPL, 8) + " IPMARS =" + intField(IPMARS, 8) +
                 " NPOS =" + intField(NPOS, 8) + " IERR =" + intField(IERR, 8));
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int E = mplcdStart(IELTS);
  const Int base = E > 0 ? readMplcdSlot(E, 33) : 0;
  NPOS = E > 0 ? readMplcdSlot(E, 34) : 0;
  if (safe.IERR() < 0 || E < 1) return fail(-1);

  std::vector<Int> A(static_cast<std::size_t>(nmacd), 0), B(A.size(), 0);
  Int previousParent = 0, parentAt = 0;
  auto readBlock = [&](Int at, std::vector<Int>& block) {
    Int ip = at;
    NCDR01(retrackArray::MACD, ip, nmacd, block.data());
    return safe.IERR() >= 0;
  };
  auto writeBlock = [&](Int at, std::vector<Int>& block) {
    Int ip = at;
    NCDW01(retrackArray::MACD, ip, nmacd, block.data());
    return safe.IERR() >= 0;
  };
  for (Int p = NPOS; p >= 1; --p) {
    Int a = ICDR00(kPositions, IPMARS + p - 1);
    if (safe.IERR() < 0) return fail(-1);
    if (a <= 0) continue;
    Int m = 0, blocks = 1;
    if (p == 1) {
      std::fill(A.begin(), A.end(), 0);
      A[1] = IPL;
      previousParent = 0;
    } else {
      const Int q = ICDR00(kParent, base + p - 1);
      const Int first = ICDR00(kFirstChild, base + q - 1);
      m = 1;
      for (Int s = first; s < p; ++s) m += multiplicity(ICDR00(kTreeCount, base + s - 1));
      blocks = multiplicity(ICDR00(kTreeCount, base + p - 1));
      if (safe.IERR() < 0) return fail(-1);
      if (q != previousParent) {
        parentAt = ICDR00(kPositions, IPMARS + q - 1);
        if (safe.IERR() < 0) return fail(-1);
        if (parentAt < 1) return fail(-4);
        if (!readBlock(parentAt, A)) return fail(-1);
        previousParent = q;
      }
    }
    for (Int k = 0; k < blocks; ++k, a += nmacd) {
      if (!readBlock(a, B)) return fail(-1);
      Int f = 0;
      if (gorf78Carry) gorf78Carry(IFILE, m, A.data(), B.data(), f);
      else ILRF78(IFILE, m, A.data(), B.data(), f);
      if (f < 0) return fail(-3);
      ++m;
      if (!writeBlock(a, B)) return fail(-2);
      if (p > 1 && !writeBlock(parentAt, A)) return fail(-2);
    }
  }
  if (trace) {
    TIMR00(clock, cpu, channel, 3);
    writeMessage("0LEAVING GORF78");
  }
}

void GORF79(Int IELTS, Int IHREF, const Int* MACD, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR Return from GORF79 ***    IERR  = " + intField(IERR, 6));
  };
  if (MACD[15] >= -10) return;
  Int mode = 0;
  if (!SPLT00("GET", "SPLIT", mode)) return;
  // Word 15 of the slot-13 block: 0 adds the sums as they are.
  const Int E = mplcdStart(IELTS);
  const Int p13 = E > 0 ? readMplcdSlot(E, 13) : 0;
  const Int word15 = p13 > 0 ? ICDR00(13, p13 + 14) : 0;
  if (safe.IERR() < 0 || E < 1) return fail(-1);
  if (MACD[7] < 1) return fail(-3);
  std::vector<Int> mdi;
  if (!readMdi(41, MACD[7], mdi) || mdi.size() < 8) return fail(-1);
  const MdiCopy sums{mdi.data()};
  const Int columns = sums.colStart(sums.NCP() + 1) - 1;

  // The sums of every column, turned to the top level, are formed first; the pool then takes
  // them with the task's mark in one change, so that a run ended on the way leaves neither.
  std::vector<Real> work(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()), 0.0);
  std::vector<ReactionSumReport> reports;
  Int f = 0, IRES = 0, ICPLX = 0;
  for (Int c = 1; c <= columns; ++c) {
    Int ICASE = 0, KIND = 0, INDEX = 0;
    Real VALUE = 0.0;
    RESC78(IRES, ICPLX, ICASE, KIND, INDEX, VALUE, f);
    if (f < 0) return fail(-2);
    Real S[6] = {};
    ReactionSumReport report;
    TRAM82(S, 41, MACD[7], 1, c, 6, 1, work, -1, f);
    if (f < 0) return fail(-2);
    AGRF78(word15 == 0 ? -1 : 0, S, report.sums.data(), f);
    if (f < 0) return fail(-2);
    report.INDEX = INDEX;
    report.ICPLX = ICPLX;
    report.ICASE = ICASE;
    reports.push_back(report);
  }
  const Int added = addReactionSums(IELTS, IHREF, reports);
  if (added < 0) return fail(-1);
  if (added == 1) {
    // The task's record, as the pool holds it, for the message.
    std::array<Int, kPoolWords> header{}, task{};
    WRPO01("R", 1, 1, header.data());
    const Int first = header[5], last = header[6];
    bool found = false;
    for (Int r = std::max<Int>(first, 1); r <= last && !found; ++r) {
      WRPO01("R", r, 1, task.data());
      found = task[18] == IHREF;
    }
    if (!found && first >= 1) WRPO01("R", first, 1, task.data());
    writeMessage("");
    writeMessage("     Reaction forces have already been added.IELT:" + intField(task[1], 8) +
                 " IHREF:" + intField(task[18], 8));
  }
}

}  // namespace pelmox
