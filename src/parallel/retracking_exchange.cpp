// Retracking task exchange of a split run: see the header.
#include "parallel/retracking_exchange.hpp"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/process_presence.hpp"
#include "parallel/reaction_sum_shares.hpp"
#include "parallel/reduction_exchange.hpp"
#include "platform/process_control.hpp"
#include "parallel/task_pool.hpp"
#include "parallel/task_lists.hpp"
#include "parallel/task_schedulers.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

using Record = std::array<Int, kPoolWords>;

constexpr Int kHandedOut = -3, kDone = 3, kHeld = -10;

Record record(Int R) { return poolRecord(R); }
void store(Int R, Record& r) { storePoolRecord(R, r); }

// The bounds of the retracking section, from header record 1.
struct Section {
  Int first = 0, last = -1;
  bool holds(Int r) const { return r >= first && r <= last && r >= 1; }
};
Section section(const Record& head) { return {head[kHeadIprs - 1], head[kHeadIpre - 1]}; }

// The records of the group of record W: the word 9 records from Iprs + word 10 - 1, clipped to
// the section (a damaged count or start cannot lead outside it).
std::pair<Int, Int> groupRange(const Section& s, const Record& w) {
  const Int from = std::max(s.first, s.first + w[9] - 1);
  const Int to = std::min(s.last, from + std::max<Int>(0, w[8]) - 1);
  return {from, to};
}

// Hands the group of the chosen record R (record W) out with it: the partner record, or the
// group's following records of the same data set.
void markGroup(const Section& s, const Record& w, const std::array<Int, 2>& ID, Int time) {
  auto handOut = [&](Int r) {
    Record g = record(r);
    g[0] = kHandedOut;
    g[23] = time;
    g[14] = ID[0];
    g[15] = ID[1];
    g[16] = w[16];
    g[17] = w[17];
    store(r, g);
  };
  if (w[11] == 1 && w[1] > 0) {
    const Int partner = s.first + w[9] - 1;
    if (s.holds(partner)) handOut(partner);
    return;
  }
  const auto [from, to] = groupRange(s, w);
  for (Int r = from; r <= to; ++r) {
    const Record g = record(r);
    if (g[1] < 0 && g[4] == w[4] && g[7] == w[4]) handOut(r);
  }
}

// The changes of a report of task ITASK, on the pool in memory.
void reportTask(Int ITASK) {
  const Int iprint = namedInteger("PARCOM+IPRINT");
  if (iprint > 0)
    writeLine(static_cast<int>(namedInteger("PARCOM+IUPRINT")),
              "     UPPR72: IRID =" + intField(namedInteger("PARCOM+IRID"), 8));
  const Record head = record(1);
  const Section s = section(head);
  const Int at = s.first + ITASK - 1;
  if (ITASK < 1 || !s.holds(at)) return;
  const Int time = poolTime(head);
  Record w = record(at);
  if (w[0] != kHandedOut) return;
  w[0] = kDone;
  w[24] = time;
  store(at, w);
  if (w[11] == 1 && w[1] > 0) {
    const Int partner = s.first + w[9] - 1;
    if (s.holds(partner)) {
      Record p = record(partner);
      p[0] = kDone;
      p[24] = time;
      store(partner, p);
    }
  } else {
    const auto [from, to] = groupRange(s, w);
    for (Int r = from; r <= to; ++r) {
      Record g = record(r);
      if (g[1] >= 0 || g[0] != kHandedOut || g[4] != w[4]) continue;
      g[0] = kDone;
      g[24] = time;
      store(r, g);
      const Int lead = s.first + g[9] - 1;
      if (s.holds(lead) && shpool.word(lead, 1) == kHeld) shpool.word(lead, 1) = 0;
    }
  }
  // Every record held for this task may now be handed out.
  for (Int r = s.first; s.holds(r); ++r)
    if (shpool.word(r, 1) == kHeld && shpool.word(r, 7) == ITASK) shpool.word(r, 1) = 0;
}

}  // namespace

void PIPR72(const std::array<Int, 2>& ID, std::array<Int, kRetrackResultWords>& RESULT,
            std::array<Int, 3>& DIRS, Int& ISTAT) {
  ISTAT = 0;
  RESULT.fill(0);
  const Int iprint = namedInteger("PARCOM+IPRINT");
  if (iprint > 0) DUMP85("POOL", 3, "Retracking POOL at entry PIPR72");
  const Record head = record(1);
  const Section s = section(head);
  const Int time = poolTime(head);
  const Int ipsel = head[kHeadIpsel - 1], iphis = head[kHeadIphis - 1];
  if (head[kHeadRestart - 1] == kRetrackPreparing) {
    // A restarted run's retracking is being prepared anew: its tasks wait for it.
    RESULT[16] = RESULT[17] = DIRS[1] = DIRS[2] = -2;
    return;
  }
  // The candidates: waiting records whose predecessor is done and whose type and data sets are
  // not in the hands of another process.
  std::vector<Int> records, types, repeats, works, nodes, dirs;
  bool held = false;
  for (Int k = s.first; s.holds(k); ++k) {
    const Record w = record(k);
    if (w[0] == kHeld) held = true;
    if (w[0] != 0) continue;
    const Int before = s.first + w[6] - 1;
    if (w[6] >= 1 && (!s.holds(before) || shpool.word(before, 1) != kDone)) continue;
    Int group = 1;
    bool busy = false;
    for (Int j = s.first; s.holds(j); ++j) {
      if (j == k) continue;
      const Record o = record(j);
      if (o[12] == w[12]) ++group;
      if (o[0] == kHandedOut &&
          (o[12] == w[12] || o[4] == w[4] || o[7] == w[4] || o[4] == w[7]))
        busy = true;
    }
    if (busy) continue;
    records.push_back(k);
    types.push_back(w[12]);
    repeats.push_back(group);
    works.push_back(0);
    nodes.push_back(0);
    dirs.push_back(0);
  }
  Int outcome = 0;
  if (records.empty()) {
    outcome = held ? -2 : -1;
  } else {
    for (Int r = ipsel; r >= 1 && r < iphis; ++r) {
      const Record t = record(r);
      for (std::size_t c = 0; c < records.size(); ++c) {
        if (types[c] == t[1]) works[c] = t[23];
        if (shpool.word(records[c], 5) == t[6]) {
          nodes[c] = t[10];
          dirs[c] = t[9];
        }
      }
    }
    ProcessSlots slots = processSlots(head, ID);
    Int chosen = -1, ntask = static_cast<Int>(records.size());
    std::vector<Int> index(records.size());
    std::array<Int, kProcessSlots> copy{};
    SCHR72(chosen, slots.slot, ntask, slots.speeds, slots.hist, records, types, index, copy,
           repeats, works, nodes, ID);
    slots.write();
    if (!s.holds(chosen) || ntask < 1) {
      outcome = -2;
    } else {
      Record w = record(chosen);
      w[16] = dirs[std::size_t(ntask - 1)];
      w[17] = nodes[std::size_t(ntask - 1)];
      std::copy(w.begin(), w.end(), RESULT.begin());
      RESULT[28] = head[kHeadTopValue - 1];
      w[0] = kHandedOut;
      w[14] = ID[0];
      w[15] = ID[1];
      w[23] = time;
      store(chosen, w);
      markGroup(s, w, ID, time);
      for (Int r = ipsel; r >= 1 && r < iphis; ++r) {
        if (shpool.word(r, 7) != w[7]) continue;
        DIRS[1] = shpool.word(r, 10);
        DIRS[2] = shpool.word(r, 11);
        break;
      }
      const Record first = record(s.first);
      RESULT[19] = first[1];
      RESULT[20] = first[4];
      RESULT[21] = first[16];
      RESULT[22] = first[17];
    }
  }
  if (outcome != 0) {
    RESULT[16] = RESULT[17] = outcome;
    DIRS[1] = DIRS[2] = outcome;
  }
  if (iprint > 0) DUMP85("POOL", 3, "Retracking POOL after PIPR72");
}

GoneRetrackingHolder goneRetrackingHolder() {
  GoneRetrackingHolder g;
  const Record head = record(1);
  if (head[kHeadRestart - 1] == kRetrackPreparing) {
    g.gone = g.preparation = !preparationHeld();
    return g;
  }
  const Section s = section(head);
  for (Int r = s.first; s.holds(r); ++r) {
    if (shpool.word(r, 1) != kHandedOut) continue;
    Int slot = 0;
    PSLT85(shpool.word(r, 15), shpool.word(r, 16), "S", slot);
    if (slot < 1 || slot > kProcessSlots || slotPresent(slot)) continue;
    g.gone = true;
    g.node = shpool.word(r, 15);
    g.process = shpool.word(r, 16);
    g.task = r - s.first + 1;
    return g;
  }
  return g;
}

std::vector<std::array<Real, 6>> pooledLoadSums() {
  const Record head = record(1);
  std::vector<std::array<Real, 6>> sums;
  const Int first = head[kHeadLoadSums - 1], end = head[kHeadGrfFirst - 1];
  for (Int r = first; first >= 1 && r < end && r <= kPoolRecords; ++r) {
    std::array<Real, 6> six{};
    for (Int k = 1; k <= 6; ++k) six[std::size_t(k - 1)] = std::bit_cast<Real>(shpool.word(r, k));
    sums.push_back(six);
  }
  return sums;
}

bool retrackingTasksInHand() {
  const Section s = section(record(1));
  for (Int r = s.first; s.holds(r); ++r)
    if (shpool.word(r, 1) == kHandedOut) return true;
  return false;
}

void endRetrackingPreparation(Int& ISTAT) {
  ISTAT = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  ISTAT = sharedPoolChange([&] {
    Record head = record(1);
    if (head[kHeadRestart - 1] == kRetrackPreparing) {
      head[kHeadRestart - 1] = 0;
      store(1, head);
    }
    return Int(0);
  });
  // The file says the preparation is over (or could not be told): the mark goes either way.
  dropPreparation();
}

void remarkRetrackingList(const std::function<Int(std::vector<Int>&)>& mark, Int& IERR) {
  IERR = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  IERR = sharedPoolChange([&] {
    std::vector<Int> list(static_cast<std::size_t>(kPoolRecords * kPoolWords), 0);
    Int len = 0;
    LIST01("GET", "RETRACKING", len, list.data());
    list.resize(static_cast<std::size_t>(std::max<Int>(len, 0)));
    std::vector<Int> before(list);
    const Int e = mark(list);
    if (e != 0) return e;
    if (list.size() != before.size()) return Int(-1);
    // A task handed out keeps its state: its process reports it, which releases what waits
    // for it.
    for (std::size_t at = 0; at < list.size(); at += kPoolWords)
      if (before[at] == kHandedOut) list[at] = kHandedOut;
    LIST01("PUT", "RETRACKING", len, list.data());
    return Int(0);
  });
}

void GETR00(const std::array<Int, 2>& ID, std::array<Int, kRetrackResultWords>& RESULT,
            std::array<Int, 3>& DIRS, Int& ISTAT) {
  ISTAT = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  ISTAT = unlessStarterEnded(sharedPoolChange([&] {
    Int e = 0;
    PIPR72(ID, RESULT, DIRS, e);
    if (e != 0) return e;
    if (!startingProcessGone() && RESULT[16] != -1 && RESULT[16] != -2) return e;
    // Nothing handed out (or this process ends, its starter gone): a task in the hands of a
    // process that is gone would never be reported, and the tasks waiting for it never handed
    // out.
    const GoneRetrackingHolder g = goneRetrackingHolder();
    if (!g.gone) return e;
    const int unit = static_cast<int>(namedInteger("PARCOM+IUPRINT"));
    writeLine(unit, " *** ERROR RETURN FROM GETR00 *** ");
    if (g.preparation)
      writeLine(unit, "     THE PROCESS PREPARING THE RETRACKING OF THE RESTARTED RUN HAS ENDED");
    else
      writeLine(unit, "     PROCESS" + intField(g.process, 3) + " OF NODE" + intField(g.node, 3) +
                          " HAS ENDED WITHOUT REPORTING RETRACKING TASK" + intField(g.task, 5));
    writeLine(unit, "     THE SPLIT RUN CAN BE RESTARTED WITH  REST    0        1.");
    return kRetrackHolderGone;
  }));
}

void UPPR72(Int ITASK, Int& ISTAT) {
  ISTAT = 0;
  reportTask(ITASK);
  Int e = 0;
  SAVS85("DUMP", e);  // a failed rewrite is not passed on
  if (namedInteger("PARCOM+IPRINT") > 0) DUMP85("POOL", 3, "Retracking POOL after UPDATE:");
}

void PUTR00(Int ITASK, Int& ISTAT) {
  ISTAT = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  keepPrintsOfReportedTask();
  // The shared change rewrites the administration file; its status is not passed on.
  sharedPoolChange([&] {
    reportTask(ITASK);
    return Int(0);
  });
  if (namedInteger("PARCOM+IPRINT") > 0) DUMP85("POOL", 3, "Retracking POOL after UPDATE:");
}

void MARK01(Int IELT, Int ISEL) {
  const Section s = section(record(1));
  for (Int r = s.first; s.holds(r) && r < s.last; ++r) {
    if (shpool.word(r, 19) != ISEL) continue;
    shpool.word(r, 23) = 10;
    return;
  }
  if (s.holds(s.first) && shpool.word(s.first, 2) == IELT) shpool.word(s.first, 23) = 10;
}

void MARK00(Int IELT, Int ISEL, Int /*IUNIT*/, Int& ISTAT) {
  ISTAT = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  sharedPoolChange([&] {
    MARK01(IELT, ISEL);
    return Int(0);
  });
}

Int addReactionSums(Int IELT, Int ISEL, const std::vector<ReactionSumReport>& REPORTS) {
  if (namedInteger("PARCOM+IPAR1") == 5) return 0;
  return sharedPoolChange([&] {
    const Section s = section(record(1));
    Int task = 0;
    for (Int r = s.first; s.holds(r) && task == 0; ++r)
      if (shpool.word(r, 19) == ISEL) task = r;
    if (task == 0 && s.holds(s.first) && shpool.word(s.first, 2) == IELT) task = s.first;
    // Already marked: the sums are in the pool (the change that marked it added them).
    if (task != 0 && shpool.word(task, 23) == 10) return Int(1);
    // The task's own share goes beside the file first, for the tables printed at the end; a
    // share that cannot be kept leaves them the pool's sums (see reaction_sum_shares.hpp).
    if (task != 0) keepReactionShare(task - s.first + 1, REPORTS);
    MARK01(IELT, ISEL);
    if (reactionSumsAfterMark) reactionSumsAfterMark();
    for (std::size_t k = 0; k < REPORTS.size(); ++k) {
      const ReactionSumReport& r = REPORTS[k];
      RSUM01(Int(k) + 1, r.INDEX, r.ICPLX, r.ICASE, r.sums.data());
    }
    return Int(0);
  });
}

void RSUM01(Int K, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS) {
  const Record head = record(1);
  const Int r = head[kHeadGrfFirst - 1] + K - 1;
  if (K < 1 || r < 1 || r > head[kHeadGrfLast - 1]) return;
  Record w = record(r);
  for (int k = 0; k < 6; ++k)
    w[std::size_t(k)] = std::bit_cast<Int>(std::bit_cast<Real>(w[std::size_t(k)]) + SUMS[k]);
  w[9] = std::bit_cast<Int>(static_cast<Real>(INDEX));
  w[10] = std::bit_cast<Int>(static_cast<Real>(ICPLX));
  w[11] = std::bit_cast<Int>(static_cast<Real>(ICASE));
  store(r, w);
}

void RSUM00(Int K, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS, Int& ISTAT) {
  ISTAT = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  sharedPoolChange([&] {
    RSUM01(K, INDEX, ICPLX, ICASE, SUMS);
    return Int(0);
  });
}

}  // namespace pelmox
