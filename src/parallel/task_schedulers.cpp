// Task schedulers of a split run: see the header.
#include "parallel/task_schedulers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "control/line_helpers.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

// A slot whose speed is not above ten times the smallest normalised double holds no process.
bool hasSpeed(Real s) { return std::abs(s) > 10.0 * std::numeric_limits<Real>::min(); }

// W / S rounded to the nearest whole number, halves away from zero.
Int timeOf(Int W, Real S) { return static_cast<Int>(std::llround(static_cast<Real>(W) / S)); }

// One labelled line of the scheduler's trace: LABEL and the N words of W.
void trace(Int unit, std::string_view label, std::span<const Int> w) {
  std::string line(label);
  for (Int v : w) line += intField(v, 8);
  writeLine(static_cast<int>(unit), line);
}

// The list schedule: candidates INDEX(NTASK) .. INDEX(1), each given to the slot among 1..SLOTS
// that would finish its work first (counting the work WORK each holds, the last of equal ones),
// until the calling slot IPROC is such a slot. Gives that candidate's position in INDEX
// (counted from 0), or -1.
Int callerPosition(Int ntask, std::span<const Int> INDEX, std::span<const Int> IFLOPS, Int slots,
                   std::span<const Real> SPEED, std::span<Int> WORK, Int IPROC) {
  // Because INDEX is sorted ascending, walking from its end tries the largest key first. With
  // speeds 1 and 2, no held work and works 10 then 4, slot 2 takes the 10 (5 against 10) and slot
  // 1 the 4 (4 against 5 + 2), so a caller in slot 1 gets the second candidate.
  for (Int p = ntask - 1; p >= 0; --p) {
    const Int W = IFLOPS[std::size_t(INDEX[std::size_t(p)] - 1)];
    Int best = 0, time = 0;
    for (Int k = 1; k <= slots; ++k) {
      const Real s = SPEED[std::size_t(k - 1)];
      if (!hasSpeed(s)) continue;
      const Int t = timeOf(W, s) + WORK[std::size_t(k - 1)];
      // best == 0 admits the first usable slot whatever its time, since the initial time of 0 is
      // no real bound.
      if (best == 0 || t <= time) {
        best = k;
        time = t;
      }
    }
    // No slot has a usable speed, so no later candidate could be placed either.
    if (best == 0) return -1;
    const Real own = SPEED[std::size_t(IPROC - 1)];
    // The caller is compared with the minimum time rather than with best: on a tie best may be a
    // later slot, yet the caller still takes the candidate.
    if (hasSpeed(own) && timeOf(W, own) + WORK[std::size_t(IPROC - 1)] == time) return p;
    // The slot given this candidate carries its time into the following rounds. WORK is therefore
    // used up by the call and has to be refilled from HIST before another one.
    WORK[std::size_t(best - 1)] += timeOf(W, SPEED[std::size_t(best - 1)]);
  }
  return -1;
}

}  // namespace

// Keys 5, 3, 3 under INDEX 1, 2, 3 give 2, 1, 3 after the first pass and 2, 3, 1 after the second.
// Both comparisons are strict, so equal keys cause no swap by themselves.
void SORT85(std::span<Int> INDEX, std::span<const Int> KEY, Int N) {
  const Int n = std::min<Int>(N, static_cast<Int>(INDEX.size()));
  // The sign of an INDEX entry is ignored for the lookup but travels with the entry when it is
  // swapped. An entry that points outside KEY counts as key 0.
  auto key = [&](Int i) {
    const Int k = std::abs(INDEX[std::size_t(i)]);
    return k >= 1 && k <= static_cast<Int>(KEY.size()) ? KEY[std::size_t(k - 1)] : 0;
  };
  for (Int i = 0; i + 1 < n; ++i) {
    Int best = i + 1;
    for (Int j = i + 2; j < n; ++j)
      if (key(j) < key(best)) best = j;
    if (key(best) < key(i)) std::swap(INDEX[std::size_t(i)], INDEX[std::size_t(best)]);
  }
}

// Works in two stages: under schedule-list mode a candidate tied to the caller's node wins
// outright, without looking at speeds or held work; otherwise callerPosition simulates the
// assignment and the result is filtered through the list.
void SCHD85(Int& CHOSEN, Int IPROC, Int NTASK, std::span<const Real> SPEED, std::span<Int> HIST,
            std::span<const Int> ISELTY, std::span<const Int> IFLOPS, std::span<const Int> KEY,
            std::span<Int> INDEX, std::span<Int> WORK, const std::array<Int, 2>& ID) {
  // Set before any return, so every path that takes nothing reports -1.
  CHOSEN = -1;
  // The count is cut to the shortest array, which keeps every candidate number from 1 to ntask
  // valid in all of them.
  const Int ntask = std::min<Int>({NTASK, Int(ISELTY.size()), Int(IFLOPS.size()), Int(KEY.size()),
                                   Int(INDEX.size())});
  if (ntask <= 0) return;
  const Int iprint = namedInteger("PARCOM+IPRINT"), unit = namedInteger("PARCOM+IUPRINT"),
            sched = namedInteger("PARCOM+SCHED");
  const Int slots = std::min<Int>({kProcessSlots, Int(SPEED.size()), Int(HIST.size()),
                                   Int(WORK.size())});
  // Guards the accesses by IPROC. A caller outside the slots skips the list schedule, but can
  // still get a task through its node in the schedule list.
  const bool callerKnown = IPROC >= 1 && IPROC <= slots;
  // The asking slot counts as idle. This has to come before HIST is copied to WORK, or its
  // previous task would still weigh against it.
  if (callerKnown) HIST[std::size_t(IPROC - 1)] = 0;
  if (iprint > 0) {
    trace(unit, "IPROC  :", std::array<Int, 1>{IPROC});
    trace(unit, "NTASK  :", std::array<Int, 1>{ntask});
    trace(unit, "HIST   :", HIST.first(std::size_t(slots)));
    std::string speeds = "SPEED  :";
    for (Int k = 0; k < slots; ++k) speeds += realField("(F8.2)", SPEED[std::size_t(k)]);
    writeLine(static_cast<int>(unit), speeds);
    trace(unit, "ISELTY :", ISELTY.first(std::size_t(ntask)));
    trace(unit, "IFLOPS :", IFLOPS.first(std::size_t(ntask)));
    trace(unit, "IFLOPS :", KEY.first(std::size_t(ntask)));
  }
  for (Int i = 0; i < ntask; ++i) INDEX[std::size_t(i)] = i + 1;
  // The simulation adds to this copy, so the other slots' entries in HIST stay unchanged.
  for (Int k = 0; k < slots; ++k) WORK[std::size_t(k)] = HIST[std::size_t(k)];
  SORT85(INDEX, KEY, ntask);
  auto take = [&](Int c) {
    CHOSEN = ISELTY[std::size_t(c - 1)];
    if (callerKnown) HIST[std::size_t(IPROC - 1)] = timeOf(IFLOPS[std::size_t(c - 1)], SPEED[std::size_t(IPROC - 1)]);
  };
  // The schedule list: the first candidate assigned to the caller's node is taken.
  if (sched == 2) {
    // Candidate priority decides, not the order of the list entries: all entries are searched for
    // one candidate before the next is looked at.
    for (Int p = ntask - 1; p >= 0; --p) {
      const Int c = INDEX[std::size_t(p)];
      for (Int e = 1; e <= kScheduleEntries; ++e) {
        if (steering.schedule(e, 1) == ISELTY[std::size_t(c - 1)] && steering.schedule(e, 2) == ID[0]) {
          take(c);
          return;
        }
      }
    }
  }
  // Runs only after the pass above found no candidate for the caller's node, so a nonzero node
  // found here is a different one. An entry with node 0 reserves nothing.
  auto assignedElsewhere = [&](Int c) {
    for (Int e = 1; e <= kScheduleEntries; ++e)
      if (steering.schedule(e, 1) == ISELTY[std::size_t(c - 1)] && steering.schedule(e, 2) != 0)
        return true;
    return false;
  };
  const Int p = callerKnown ? callerPosition(ntask, INDEX, IFLOPS, slots, SPEED, WORK, IPROC) : -1;
  // The schedule list keeps its candidates for their nodes: the next free one is taken.
  for (Int q = p; q >= 0; --q) {
    // Past position p, lower-priority candidates are taken without repeating the finish-time test.
    // Unless sched is 2, the first round already takes p.
    const Int d = INDEX[std::size_t(q)];
    if (sched == 2 && assignedElsewhere(d)) continue;
    take(d);
    return;
  }
  writeLine(static_cast<int>(unit), " *** No tasks have been scheduled ***");
}

// The rules below 2 choose directly and ignore speeds; the others sort by work and go through
// callerPosition. NTASK is both input and result, so the bounded local ntask is used throughout.
void SCHR72(Int& CHOSEN, Int IPROC, Int& NTASK, std::span<const Real> SPEED, std::span<Int> HIST,
            std::span<const Int> RECORDS, std::span<const Int> ISELTY, std::span<Int> INDEX,
            std::span<Int> WORK, std::span<const Int> REPEATED, std::span<Int> IFLOPS,
            std::span<const Int> NODES, const std::array<Int, 2>& ID) {
  CHOSEN = -1;
  const Int ntask = std::min<Int>({NTASK, Int(RECORDS.size()), Int(ISELTY.size()),
                                   Int(INDEX.size()), Int(REPEATED.size()), Int(IFLOPS.size()),
                                   Int(NODES.size())});
  if (ntask <= 0) {
    // A negative count is handed back as it came; a zero count, or one cut to zero by an empty
    // array, gives 0.
    NTASK = ntask < 0 ? ntask : 0;
    return;
  }
  const Int iprint = namedInteger("PARCOM+IPRINT"), unit = namedInteger("PARCOM+IUPRINT"),
            algo = namedInteger("PARCOM+ALGO");
  // At least one and at most 32 slots take part, then no more than the arrays hold: a setting of 0
  // acts as 1, and 64 as 32.
  const Int slots = std::min<Int>({std::clamp<Int>(namedInteger("PARCOM+NPROC"), 1, kProcessSlots),
                                   Int(SPEED.size()), Int(HIST.size()), Int(WORK.size())});
  const bool callerKnown = IPROC >= 1 && IPROC <= slots;
  if (callerKnown) HIST[std::size_t(IPROC - 1)] = 0;
  auto first = [](std::span<const Int> w, Int n) { return w.first(std::size_t(n)); };
  if (iprint > 0) {
    trace(unit, " ALGORITHM:", std::array<Int, 1>{algo});
    trace(unit, " PROCESS  :", std::array<Int, 1>{IPROC});
    trace(unit, " NODE:", std::array<Int, 1>{ID[0]});
    trace(unit, " NTASK in:", std::array<Int, 1>{ntask});
    trace(unit, "IUNIQ  :", first(RECORDS, ntask));
    trace(unit, " ISELTY   :", first(ISELTY, ntask));
    trace(unit, " IFLOPS   :", first(IFLOPS, ntask));
    std::string speeds = " SPEED    :";
    for (Int k = 0; k < slots; ++k) speeds += realField("(F8.2)", SPEED[std::size_t(k)]);
    writeLine(static_cast<int>(unit), speeds);
    trace(unit, " HISTORY  :", first(HIST, slots));
    trace(unit, " REPEATED :", first(REPEATED, ntask));
    trace(unit, " DISK NODE:", first(NODES, ntask));
    trace(unit, " Retr Rec :", first(RECORDS, ntask));
  }
  for (Int i = 0; i < ntask; ++i) INDEX[std::size_t(i)] = i + 1;
  for (Int k = 0; k < slots; ++k) WORK[std::size_t(k)] = HIST[std::size_t(k)];
  // c counts from 1 in the caller's arrays, not in the sorted INDEX, so NTASK can be used directly
  // to look up the chosen candidate.
  auto take = [&](Int c) {
    NTASK = c;
    CHOSEN = RECORDS[std::size_t(c - 1)];
    // Rules 0 and 1 reach this without a speed test. A slot without speed would mean dividing by
    // zero or nearly so; its HIST entry stays at the 0 set above.
    if (callerKnown && hasSpeed(SPEED[std::size_t(IPROC - 1)]))
      HIST[std::size_t(IPROC - 1)] = timeOf(IFLOPS[std::size_t(c - 1)], SPEED[std::size_t(IPROC - 1)]);
  };
  auto onOwnNode = [&](Int c) { return NODES[std::size_t(c - 1)] == ID[0]; };
  if (algo <= 0) return take(1);
  if (algo == 1) {
    for (Int c = 1; c <= ntask; ++c)
      if (onOwnNode(c)) return take(c);
    // No candidate has its data on this node, so the first one is taken instead.
    return take(1);
  }
  // Must precede the sort, because order, simulated finish times and the time stored in HIST all
  // use the weighted work. Work 100 with count 3 becomes 300; a count below 1 leaves the work as
  // it is.
  if (algo >= 4)
    for (Int c = 0; c < ntask; ++c) IFLOPS[std::size_t(c)] *= std::max<Int>(1, REPEATED[std::size_t(c)]);
  // Work itself is the key here, so the largest tasks end up last and are tried first.
  SORT85(INDEX, IFLOPS, ntask);
  if (algo == 3 || algo == 5) {
    // Candidates on the caller's node are tried first (from the end), in their sorted order.
    Int placed = 0;
    // Own candidates gather at the tail, where callerPosition starts. With INDEX 1, 2, 3, 4 and 1
    // and 3 on this node, the swaps give 1, 2, 4, 3 and then 4, 2, 1, 3, so the order tried is 3,
    // 1, 2, 4. The candidates of other nodes can thus lose their sorted order.
    for (Int p = ntask - 1; p >= 0; --p) {
      if (!onOwnNode(INDEX[std::size_t(p)])) continue;
      std::swap(INDEX[std::size_t(p)], INDEX[std::size_t(ntask - 1 - placed)]);
      ++placed;
    }
  }
  const Int p = callerKnown ? callerPosition(ntask, INDEX, IFLOPS, slots, SPEED, WORK, IPROC) : -1;
  // p is a place in the reordered INDEX and must be turned back into a candidate number before it
  // is taken.
  if (p >= 0) return take(INDEX[std::size_t(p)]);
  writeLine(static_cast<int>(unit), " *** No tasks have been scheduled ***");
  // Tells a failed schedule apart from an empty candidate list, which returns 0; CHOSEN is still
  // -1.
  NTASK = -1;
}

}  // namespace pelmox
