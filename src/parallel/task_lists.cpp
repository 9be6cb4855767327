// Block access to the sections of a split run's task pool: see the header.
#include "parallel/task_lists.hpp"

#include <array>
#include <string>

#include "parallel/named_variables.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/reaction_sum_shares.hpp"
#include "parallel/task_pool.hpp"

namespace pelmox {

void LIST01(std::string_view OP, std::string_view KIND, Int& LEN, Int* BUF) {
  std::array<Int, kPoolWords> head{};
  WRPO01("R", 1, 1, head.data());
  const std::string kind(KIND);
  const bool header = kind.rfind("HEADER", 0) == 0;
  const bool reduction = kind.rfind("REDUCTION", 0) == 0;
  const bool retracking = kind.rfind("RETRACKING", 0) == 0;
  // Any other KIND keeps this empty range.
  Int first = 0, last = -1;
  if (reduction) {
    first = head[kHeadIpsel - 1];
    // The task records end just before record Iphis, whereas Ipre below is itself the last
    // retracking record.
    last = head[kHeadIphis - 1] - 1;
  } else if (retracking) {
    first = head[kHeadIprs - 1];
    last = head[kHeadIpre - 1];
  }
  if (OP == "GET") {
    if (header) {
      WRPO01("R", 1, 1, BUF);
      LEN = kPoolWords;
    } else if (reduction || retracking) {
      // An empty section gives LEN 0 and leaves BUF untouched.
      const Int n = last >= first ? last - first + 1 : 0;
      if (n > 0) WRPO01("R", first, n, BUF);
      LEN = kPoolWords * n;
    }
  } else if (OP == "PUT" && (reduction || retracking)) {
    // Words beyond the last whole record are dropped: LEN 60 writes 2 records.
    const Int n = LEN / kPoolWords;
    if (n > 0) WRPO01("W", first, n, BUF);
  }
  if (kind == "RETRACKING+NEW" && OP == "PUT") {
    const Int n = LEN / kPoolWords;
    const Int grf = n > 0 ? BUF[24] : 0;  // word 25 of the block's first record
    Int grfFirst = 0, grfLast = 0;
    for (Int h = 1; h <= 2; ++h) {
      std::array<Int, kPoolWords> w{};
      WRPO01("R", h, 1, w.data());
      // Each header record counts from its own Iprs, since record 2 holds file positions. With
      // Iprs 500, 40 records and grf 3, Ipre becomes 539, the GRF records 540 to 542 and Nrec 542.
      w[kHeadIpre - 1] = w[kHeadIprs - 1] + n - 1;
      if (w[kHeadGrfFirst - 1] <= 0) {
        w[kHeadGrfFirst - 1] = w[kHeadIpre - 1] + 1;
        w[kHeadGrfLast - 1] = w[kHeadIpre - 1] + grf;
        w[kHeadNrec - 1] = w[kHeadIpre - 1] + grf;
      } else {
        w[kHeadNrec - 1] = w[kHeadIpre - 1];
      }
      // The clearing below works on pool records, so it needs the bounds of header record 1.
      if (h == 1) {
        grfFirst = w[kHeadGrfFirst - 1];
        grfLast = w[kHeadGrfLast - 1];
      }
      WRPO01("W", h, 1, w.data());
    }
    std::array<Int, kPoolWords> zero{};
    // GRF records that already had a place are cleared too; with grf 0 a new range is empty.
    for (Int r = grfFirst; r >= 1 && r <= grfLast; ++r) WRPO01("W", r, 1, zero.data());
  }
}

void LIST00(std::string_view OP, std::string_view KIND, Int& LEN, Int* BUF, Int& IERR) {
  IERR = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  // A "GET" reads the pool in memory without reloading the administration file.
  if (OP != "PUT") return LIST01(OP, KIND, LEN, BUF);
  IERR = sharedPoolChange([&] {
    // A new retracking section starts without reaction-sum shares: any kept beside the file
    // belong to an earlier retracking.
    if (KIND.substr(0, 14) == "RETRACKING+NEW") dropReactionShares();
    LIST01(OP, KIND, LEN, BUF);
    return Int(0);
  });
}

}  // namespace pelmox
