// The retracking records of a split run: see the header.
#include "retracking/retracking_pool_records.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/task_lists.hpp"
#include "parallel/task_pool.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/retracking_driver.hpp"

namespace pelmox {
namespace {

constexpr Int kWorkArray = 9;  // control-data array that holds the records while they are built

// The records CPRR91 holds for the pool, in the order it made them: the list each goes to and
// its words.
struct HeldRecords {
  bool holding = false;
  std::vector<std::pair<std::string, std::vector<Int>>> puts;
};
HeldRecords held;

void errorLines(Int IERR, const char* reason) {
  writeMessage(" *** ERROR RETURN FROM CPRR91 ***");
  writeMessage("     ERROR FLAG=" + intField(IERR, 4));
  if (reason != nullptr) writeMessage(std::string("     ") + reason);
}

// The first record of the reduction list whose word 4 is |E| - 1; null when none is.
const Int* reductionRecord(const std::vector<Int>& reduction, Int nw, Int E) {
  for (std::size_t at = 0; at + static_cast<std::size_t>(nw) <= reduction.size(); at += nw)
    if (reduction[at + 3] == std::abs(E) - 1) return &reduction[at];
  return nullptr;
}

}  // namespace

std::vector<Int> retrackingRecords(Int ITNS, Int IPL, Int IST, Int N,
                                   const std::vector<Int>& reduction) {
  constexpr Int NW = kPoolWords;
  const Int S = ITNS > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (ITNS - 1) + mpcdWord::IPMPLC) : 0;
  const Int P = S > 0 ? ICDR00(kMplcdArray, S + 32) : 0;
  const Int P49 = S > 0 ? ICDR00(kMplcdArray, S + 48) : 0;
  std::vector<Int> r(static_cast<std::size_t>(N * NW), 0);
  auto w = [&](Int m, Int k) -> Int& { return r[static_cast<std::size_t>((m - 1) * NW + k - 1)]; };
  auto entry = [&](Int IA, Int m) { return ICDR00(IA, P + m - 1); };
  for (Int m = 1; m <= N; ++m) {
    if (m == 1) {
      const Int* red = reductionRecord(reduction, NW, ITNS);
      w(1, 1) = ICDR00(39, IST) >= 1 ? 3 : 0;
      w(1, 2) = ITNS;
      w(1, 3) = 1;
      w(1, 5) = red ? red[6] : 0;
      w(1, 9) = entry(33, 1);
      w(1, 10) = entry(34, 1);
      w(1, 12) = red ? red[2] : 0;
      w(1, 13) = red ? red[1] : 0;
      w(1, 14) = 1;
      w(1, 17) = red ? red[9] : 0;
      w(1, 18) = red ? red[10] : 0;
      w(1, 26) = IPL;
      continue;
    }
    const Int E = entry(32, m), parent = entry(35, m);
    w(m, 2) = E;
    w(m, 3) = m;
    // The position among the parent's children: an entry for several identical subelements
    // counts as many.
    Int position = 1;
    const bool hasParent = parent >= 1 && parent <= N;
    if (hasParent) {
      for (Int k = std::max<Int>(1, entry(34, parent)); k < m; ++k) {
        const Int count = entry(33, k);
        position += count < 0 ? -count : 1;
      }
      w(m, 6) = entry(32, parent);
      w(m, 7) = parent;
      if (parent < m) w(m, 8) = w(parent, 5);
    }
    w(m, 4) = position;
    w(m, 9) = entry(33, m);
    w(m, 10) = entry(34, m);
    if (E < 0) {
      w(m, 5) = w(m, 8);
    } else {
      const Int* red = reductionRecord(reduction, NW, E);
      const Int v = red ? red[6] : 0;
      w(m, 5) = v == 0 && w(m, 9) < 0 ? w(m, 8) : v;
    }
    if (E == 0 && hasParent && parent < m) {
      for (Int k : {12, 13, 14, 19}) w(m, k) = w(parent, k);
    } else if (E > 0) {
      const Int at = P49 + 4 * (m - 1);
      w(m, 19) = ICDR00(49, at);
      w(m, 12) = ICDR00(49, at + 1);
      w(m, 13) = ICDR00(49, at + 2);
      w(m, 14) = ICDR00(49, at + 3);
    }
  }
  // Second pass: an entry without superelement is marked in word 14; an entry of several
  // identical subelements takes the hierarchy words of the first later record below it.
  for (Int m = 1; m <= N; ++m) {
    if (w(m, 2) == 0) w(m, 14) = -w(m, 14);
    if (w(m, 2) >= 0) continue;
    for (Int j = m + 1; j <= N; ++j) {
      if (w(j, 6) != w(m, 2)) continue;
      for (Int k : {12, 13, 14}) w(m, k) = w(j, k);
      w(m, 19) = 0;
      break;
    }
  }
  // Third pass: the records of one parent with negative word 2 form a chain through word 11
  // that ends at the parent.
  for (Int m = 1; m <= N; ++m) {
    if (w(m, 2) >= 0 || w(m, 11) != 0) continue;
    w(m, 11) = w(m, 7);
    Int previous = m;
    for (Int j = m + 1; j <= N; ++j) {
      if (w(j, 2) >= 0 || w(j, 7) != w(m, 7)) continue;
      w(j, 11) = previous;
      previous = j;
    }
  }
  return r;
}

namespace {

void trace(Int IFR, Int ITNS, Int IPL, Int NOREAC, Int IPMPAI, Int NAR, Int IERR) {
  writeMessage("ENTERING CPRR91 with input parameters:");
  const std::array<std::pair<const char*, Int>, 7> values{
      {{"IFR   :", IFR}, {"ITNS  :", ITNS}, {"IPL   :", IPL}, {"NOREAC:", NOREAC},
       {"IPMPAI:", IPMPAI}, {"NAR   :", NAR}, {"IERR  :", IERR}}};
  for (const auto& [label, v] : values) writeMessage(std::string(label) + intField(v, 8));
}

}  // namespace

void CPRR91(Int IFR, Int ITNS, Int IPL, Int NOREAC, Int IPMPAI, Int NAR, Int IFPUT, Int& IERR) {
  IERR = 0;
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  if (safe.IPSW07() > 0) trace(IFR, ITNS, IPL, NOREAC, IPMPAI, NAR, IERR);
  if (safe.IERR() < 0) {
    IERR = -1;
    errorLines(IERR, nullptr);
  }
  Int IST = 0, N = 0, st = 0;
  LOST71(ITNS, IPL, IPMPAI, NAR, IST, N, st);
  const Int NW = namedInteger("MAILBX1+NWIREC");
  if (NW != kPoolWords || N < 1 || N * NW > safe.NIWORK()) {
    IERR = -2;
    errorLines(IERR, NW != kPoolWords ? "Pool records are not of 26 words"
                     : N < 1          ? "No retracking records to build"
                                      : "Common Work is too small");
    return;
  }
  const Int B = IACD03(kWorkArray, N * NW);
  std::array<Int, kPoolWords> head{};
  Int len = 0;
  LIST00("GET", "HEADER", len, head.data(), st);
  std::string list = "RETRACKING+NEW";
  Int flag = -1;
  // The section as the pool will hold it once the held records are stored.
  Int sectionSpan = head[kHeadIpre - 1] - head[kHeadIprs - 1];
  for (const auto& [kind, words] : held.puts)
    if (kind == "RETRACKING+NEW") sectionSpan = static_cast<Int>(words.size()) / NW - 1;
  if (sectionSpan < 2) {
    std::vector<Int> reduction(static_cast<std::size_t>(safe.NIWORK()), 0);
    LIST00("GET", "REDUCTION", len, reduction.data(), st);
    reduction.resize(static_cast<std::size_t>(std::clamp<Int>(len, 0, safe.NIWORK())));
    const std::vector<Int> records = retrackingRecords(ITNS, IPL, IST, N, reduction);
    for (Int m = 1; m <= N; ++m) {
      Int at = B + (m - 1) * NW;
      NCDW01(kWorkArray, at, NW, &records[static_cast<std::size_t>((m - 1) * NW)]);
      if (safe.IERR() < 0) {
        IERR = -2;
        errorLines(IERR, nullptr);
        return;
      }
    }
  } else {
    // The list of an earlier request: its states are set anew for this one. Only the N records
    // of this subtree are taken, the space array 9 holds for them.
    list = "RETRACKING    ";
    std::vector<Int> stored(static_cast<std::size_t>(safe.NIWORK()), 0);
    LIST00("GET", list, len, stored.data(), st);
    // The list as the held records will leave it: each is written from the section's first
    // record on, and a new section is as long as its records.
    for (const auto& [kind, words] : held.puts) {
      std::copy_n(words.begin(), std::min(words.size(), stored.size()), stored.begin());
      if (kind == "RETRACKING+NEW") len = static_cast<Int>(words.size());
    }
    if (len > safe.NIWORK()) {
      IERR = -2;
      errorLines(IERR, "Common Work is too small");
      RECD03(kWorkArray, B, N * NW);
      return;
    }
    Int at = B;
    NCDW01(kWorkArray, at, std::min(len, N * NW), stored.data());
    flag = 0;
  }
  const Int onEntry = IERR;
  PRET71(ITNS, NW, N, kWorkArray, B, IPL, IPMPAI, NAR, flag, IERR);
  const bool marked = IERR == 0;
  if (marked) IERR = onEntry;
  std::vector<Int> records(static_cast<std::size_t>(N * NW), 0);
  Int at = B;
  NCDR01(kWorkArray, at, N * NW, records.data());
  if (safe.IPSW07() > 0) {
    writeMessage("     DUMP FROM CPRR91:");
    writeMessage("The retracking pool contains");
    writeMessage("the following" + intField(N, 5) + " records:");
    for (Int m = 1; m <= N; ++m) {
      std::string line;
      for (Int k = 1; k <= 16; ++k)
        line += intField(records[static_cast<std::size_t>((m - 1) * NW + k - 1)], 5);
      writeMessage(line);
    }
  }
  if (marked && IFPUT == 0) {
    records[24] = NOREAC;
    Int words = N * NW;
    if (held.holding) {
      held.puts.emplace_back(list, records);
      st = 0;
    } else {
      LIST00("PUT", list, words, records.data(), st);
    }
    if (st != 0) {
      // A pool that did not take the records would leave the other processes without their
      // retracking: the request fails here instead.
      IERR = -2;
      errorLines(IERR, "The retracking records could not be stored in the pool");
    }
  }
  RECD03(kWorkArray, B, N * NW);
  if (safe.IPSW07() > 1) {
    trace(IFR, ITNS, IPL, NOREAC, IPMPAI, NAR, IERR);
    TIMR00(clock, cpu, channel, 1);
    writeMessage("LEAVING CPRR91");
  }
}

void holdRetrackingRecords() { held.holding = true; }

void putHeldRetrackingRecords(Int& IERR) {
  IERR = 0;
  for (auto& [list, records] : held.puts) {
    Int words = static_cast<Int>(records.size()), st = 0;
    LIST00("PUT", list, words, records.data(), st);
    if (st != 0) {
      IERR = -2;
      errorLines(IERR, "The retracking records could not be stored in the pool");
      break;
    }
  }
  dropHeldRetrackingRecords();
}

void dropHeldRetrackingRecords() { held = HeldRecords{}; }

}  // namespace pelmox
