// Load-sum records of a split run's task pool: see the header.
#include "parallel/load_sum_records.hpp"

#include <array>
#include <bit>
#include <string>

#include "control/line_helpers.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/task_pool.hpp"
#include "platform/units.hpp"

namespace pelmox {

// Stores the load sums of result cases as pool records. LSUM00 runs LSUM01 inside
// sharedPoolChange; LSUM01 lays out the sections when K is 1, then LSUM72 writes the record at the
// place the header names. Case 1 must therefore come before the others.
void LSUM72(Int K, Int I1, Int I2, Int I3, const Real* SUMS, Int& IERR) {
  IERR = 0;
  Int status = 0;
  const Int unit = namedInteger("PARCOM+IUPRINT", &status);
  if (status != 0) {
    writeLine(7, "*** ERROR Return from LSUM72 ***");
    writeLine(7, "    IERR  = " + intField(status, 6));
    IERR = -1;
    return;
  }
  (void)unit;
  std::array<Int, kPoolWords> head{};
  WRPO01("R", 1, 1, head.data());
  std::array<Int, kPoolWords> r{};
  // The bits of each real are kept unchanged in an integer word, so a reader has to cast them
  // back.
  for (int k = 0; k < 6; ++k) r[std::size_t(k)] = std::bit_cast<Int>(SUMS[k]);
  r[9] = std::bit_cast<Int>(static_cast<Real>(I1));
  r[10] = std::bit_cast<Int>(static_cast<Real>(I2));
  r[11] = std::bit_cast<Int>(static_cast<Real>(I3));
  WRPO01("W", head[kHeadLoadSums - 1] + K - 1, 1, r.data());
}

void LSUM01(Int N, Int K, Int I1, Int I2, Int I3, const Real* SUMS, Int& IERR) {
  IERR = 0;
  if (K == 1) {
    // Both headers, each from its own last record L.
    for (Int h = 1; h <= 2; ++h) {
      std::array<Int, kPoolWords> head{};
      WRPO01("R", h, 1, head.data());
      const Int L = head[kHeadNrec - 1];
      // With L = 40 and N = 3, load sums take records 41 to 43 and GRF 44 to 46; the section
      // behind runs from 47 to 46, which marks it empty, and the last record becomes 47.
      head[kHeadLoadSums - 1] = L + 1;
      head[kHeadGrfFirst - 1] = L + N + 1;
      head[kHeadGrfLast - 1] = L + 2 * N;
      head[kHeadIprs - 1] = L + 2 * N + 1;
      head[kHeadIpre - 1] = L + 2 * N;
      head[kHeadNrec - 1] = L + 2 * N + 1;
      WRPO01("W", h, 1, head.data());
    }
  }
  LSUM72(K, I1, I2, I3, SUMS, IERR);
  if (IERR < 0)
    writeLine(static_cast<int>(namedInteger("PARCOM+IUPRINT")),
              " *** ERROR Return from LSUM01 ***  ISTAT  = " + intField(IERR, 6));
}

void LSUM00(Int NRES, Int IRES, Int ID1, Int ICPLX, Int ID2, const Real* RLSUM, Int& IERR) {
  IERR = 0;
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  // LSUM01's status goes back through the lambda, and what sharedPoolChange returns becomes IERR.
  IERR = sharedPoolChange([&] {
    Int e = 0;
    LSUM01(NRES, IRES, ID1, ICPLX, ID2, RLSUM, e);
    return e;
  });
}

}  // namespace pelmox
