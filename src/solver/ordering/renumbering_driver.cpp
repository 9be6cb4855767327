// Entry of the renumbering (see the header). The work array lives for one call and the
// context arrays are dropped on every exit, also before the stop of option 1007. Before any
// method indexes the element-node lists they are checked against the counts of INFO, since
// every ordering walks them without bounds checks of its own.
#include "solver/ordering/renumbering_driver.hpp"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "shell/orderly_stop.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox {

namespace {

bool fitsInt4(Int v) { return v >= 0 && v <= std::numeric_limits<Int4>::max(); }

// Whether the pointer array X (entries 1..count+1) starts at 1, never decreases and ends
// within a list of LENGTH entries, and every list entry it spans lies in 1..TOP.
bool listsWithin(const IntRef& X, Int count, const IntRef& list, Int length, Int top) {
  if (X(1) != 1) return false;
  for (Int k = 1; k <= count; ++k)
    if (X(k + 1) < X(k)) return false;
  if (X(count + 1) - 1 > length) return false;
  for (Int k = 1; k < X(count + 1); ++k)
    if (list(k) < 1 || list(k) > top) return false;
  return true;
}

// Whether the eight context arrays hold what the counts say and the lists point within them.
bool contextFitsCounts(const std::array<IntRef, 8>& a, Int NELEM, Int NNODE, Int NELNOD) {
  const Int need[8] = {NELEM + 1, NNODE + 1, NNODE + 1, 0, NNODE, NELNOD, NELNOD, NNODE};
  for (int k = 0; k < 8; ++k)
    if (need[k] > 0 && (a[k].empty() || a[k].size < need[k])) return false;
  if (!listsWithin(a[XELNOD], NELEM, a[ELNOD], NELNOD, NNODE)) return false;
  if (!listsWithin(a[XNODEL], NNODE, a[NODEL], NELNOD, NELEM)) return false;
  for (Int i = 1; i <= NNODE; ++i)
    if (a[XNODES](i + 1) < a[XNODES](i)) return false;
  return true;
}

void printLines(Int unit, const std::vector<std::string>& lines) {
  if (unit <= 0) return;
  for (const auto& l : lines) writeLine(int(unit), l);
}

}  // namespace

void resetRenumberingReport() { renumberingReport = RenumberingReport{}; }

void QFXRNM(QfxDataContext& DATA, QfxWords<100>& INFO, Int4& STATUS) {
  const Int level = INFO(49), unit = INFO(50);
  if (level >= 3) renumberingReport.on = true;
  if (level == 0) renumberingReport.on = false;

  if (INFO(1) < 0) {
    INFO(1) = -2;
    STATUS = kRenumberingNotCleared;
    QFX_MESSAGE(30, "QFXRNM", 0, 0, 0, unit, STATUS);
    return;
  }
  const Int NELEM = INFO(5), NNODE = INFO(6), NELNOD = INFO(7), NEQ = INFO(8);
  const Int IWLEN = INFO(37);
  INFO(1) = 2;
  STATUS = 0;

  std::vector<Int4> IW;
  if (!qfxAllocate<Int4>(IW, IWLEN)) {
    STATUS = kRenumberingNoWork;
    return;
  }
  std::array<IntRef, 8> a;
  QFX_ASSOCIATE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  auto release = [&] {
    QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
    IW = std::vector<Int4>();
  };

  if (NNODE < 1 || NEQ < 1) {
    INFO(1) = 1;
    printLines(unit, emptyProblemWarning(NNODE, NEQ));
    release();
    return;
  }
  if (!fitsInt4(NELEM) || !fitsInt4(NNODE) || !fitsInt4(NELNOD) || !fitsInt4(NEQ + 1) ||
      !contextFitsCounts(a, NELEM, NNODE, NELNOD)) {
    STATUS = kRenumberingInconsistent;
    QFX_MESSAGE(23, "QFXRNM", 0, 0, 0, unit, STATUS);
    release();
    return;
  }

  RenumberingRequest r;
  r.NELEM = Int4(NELEM);
  r.NNODE = Int4(NNODE);
  r.NELNOD = Int4(NELNOD);
  r.NEQ = Int4(NEQ);
  r.INFO19 = INFO(19);
  r.NSEPN = INFO(42);
  r.XELNOD = a[XELNOD].data;
  r.XNODEL = a[XNODEL].data;
  r.XNODES = a[XNODES].data;
  r.PERM = a[PERM].data;
  r.ELNOD = a[ELNOD].data;
  r.NODEL = a[NODEL].data;
  r.NODSEP = a[NODSEP].data;
  r.IW = IW.data();
  r.IWLEN = IWLEN > 0 ? IWLEN : 0;
  r.report = renumberingReport.on;
  r.unit = int(unit);
  Int ORDER = INFO(35);
  const RenumberingOutcome outcome = renumberByOption(r, ORDER);
  INFO(35) = ORDER;
  STATUS = outcome.flag;

  if (!outcome.callee.empty())
    QFX_ERROR_RETURN(level, outcome.calleeFlag, "QFXRNM", outcome.callee, unit);
  printLines(unit, outcome.lines);
  release();
  if (outcome.stop) {
    if (unit > 0) flushUnit(int(unit));
    PGSTOP(1);
  }
}

}  // namespace pelmox
