// Speed benchmark and estimates table of a split run: see the header.
#include "parallel/speed_estimate.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "deps/blas_lapack.hpp"
#include "parallel/task_pool.hpp"
#include "shell/dates_and_clocks.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

// Column-major storage with kBenchmarkLeading words from one column to the next;
// fillBenchmarkMatrix sets the first kBenchmarkOrder of them in each column.
constexpr std::size_t kBenchmarkWords = std::size_t(kBenchmarkLeading * kBenchmarkOrder);
// The benchmark's three arrays, part of the program's data.
std::array<Real, kBenchmarkWords> benchA, benchB, benchC;

// Processor seconds of C := C + op(A)·B, op A itself or its transpose (TRANS "N" or "T").
Real4 productSeconds(const char* trans) {
  const int n = static_cast<int>(kBenchmarkOrder), ld = static_cast<int>(kBenchmarkLeading);
  const double one = 1.0;
  Int4 before = 0, after = 0;
  // CPUHUN counts in hundredths of a second, so a product that ends within one tick measures as 0;
  // SPED85 has to allow for that.
  CPUHUN(before);
  // The factor one before C makes the product add to benchC, so the second call of SPED85 starts
  // from the sums of the first. The closing 1, 1 are the lengths of the two character arguments.
  dgemm_(trans, "N", &n, &n, &n, &one, benchA.data(), &ld, benchB.data(), &ld, &one,
         benchC.data(), &ld, 1, 1);
  CPUHUN(after);
  return static_cast<Real4>(after) / 100.0f - static_cast<Real4>(before) / 100.0f;
}

// Days, hours, minutes and seconds of T seconds into columns 54-65 (FIRST 54) or 68-79 (68).
void writeTime(std::string& line, int first, Real4 T) {
  // Each unit is cut off, not rounded, and the rest is passed down: 93784 s gives 1 day, rest 7384
  // s, 2 hours, rest 184 s, 3 minutes, 4 seconds. T must be finite for the integer conversions.
  const Int4 d = static_cast<Int4>(T / 86400.0f);
  const Int4 h = static_cast<Int4>((T - 86400.0f * Real4(d)) / 3600.0f);
  const Real4 R = T - 86400.0f * Real4(d) - 3600.0f * Real4(h);
  const Int4 m = static_cast<Int4>(R / 60.0f);
  const Int4 s = static_cast<Int4>(R - 60.0f * Real4(m));
  FMTINT(line, first, first + 2, d);
  FMTINT(line, first + 4, first + 5, h);
  FMTINT(line, first + 7, first + 8, m);
  FMTINT(line, first + 10, first + 11, s);
}

}  // namespace

void fillBenchmarkMatrix(std::span<Real> M) {
  // The sequence restarts at each call, so the three matrices hold equal values and every
  // benchmark run works on the same numbers.
  Int a = 1325;
  for (Int j = 0; j < kBenchmarkOrder; ++j) {
    for (Int i = 0; i < kBenchmarkOrder; ++i) {
      // The first step gives 1325 * 3125 = 4140625, modulo 65536 = 11857. The sequence also
      // advances for elements that do not fit in M, so a short span gets the same values at the
      // same places.
      a = (a * 3125) % 65536;
      const std::size_t at = std::size_t(j * kBenchmarkLeading + i);
      // The factor is 1/16384, which maps 0..65535 to -2 up to just below 2: 11857 becomes
      // -20911/16384, about -1.276.
      if (at < M.size()) M[at] = static_cast<Real4>(a - 32768) * 0.00006103515625f;
    }
  }
}

void SPED85(Real4& SPEED) {
  fillBenchmarkMatrix(benchA);
  fillBenchmarkMatrix(benchB);
  fillBenchmarkMatrix(benchC);
  const Real4 t1 = productSeconds("N");
  const Real4 t2 = productSeconds("T");
  const Real4 t = t1 + t2;
  // This comes to 4 / t: 0.02 s for both products gives 200. A time of 0 gives infinity, which
  // PEST85 handles.
  SPEED = t == 0.0f ? std::numeric_limits<Real4>::infinity() : 4000000.0f / (t * 1000000.0f);
}

void PEST85(Real4 SPEED, Int& IERR) {
  const std::vector<std::string> sub = {"", "   REDUCTION AND RETRACKING ESTIMATES",
                                        "   ==================================",
                                        "       valid for the block solver", ""};
  SUBHDG(sub, 5, 0);
  std::vector<std::string> table = {
      std::string(55, ' ') + "Time estimates on a" + std::string(5, ' '),
      "                       DISK-    REDUCT.  RETRACK.    XXXXX MFLOP/s computer of ",
      "  SUPER EL.   STATUS   ESTIM.   ESTIM.   GFLOP       REDUCTION     RETRACKING* ",
      "  TYPE                   MB     GFLOPS   ESTIMATE*   DDD:HH:MM:SS  DDD:HH:MM:SS",
      "  ---------   -------- -------- -------- ----------  ------------  ------------"};
  // Position 53 is where XXXXX starts in that heading line; a speed of 999 or more, infinity
  // included, leaves the X's standing.
  if (SPEED < 999.0f) table[1].replace(53, 5, realField("(G5.1)", SPEED));
  TABHDG(table, 5);
  std::array<Int, kPoolWords> head{};
  WRPO01("R", 1, 1, head.data());
  // Header record 1 bounds the task records; the second word is one past the last of them.
  const Int first = head[kHeadIpsel - 1], last = head[kHeadIphis - 1] - 1;
  if (first >= 1 && last >= first) CHGPAG(0);
  Real4 memory = 0.0f, reduction = 0.0f, retracking = 0.0f, time = 0.0f;
  // T seconds of W MFLOP at SPEED; 0 on an infinitely fast computer.
  auto seconds = [&](Real4 gflop) {
    // The argument is in GFLOP and SPEED in MFLOP/s, hence the 1000: 2.5 GFLOP at 200 MFLOP/s take
    // 12.5 s.
    return std::isinf(SPEED) ? 0.0f : 1000.0f * gflop / SPEED;
  };
  for (Int r = std::max<Int>(first, 1); r <= last; ++r) {
    std::array<Int, kPoolWords> w{};
    WRPO01("R", r, 1, w.data());
    std::string line(79, ' ');
    // Words 5 and 24 count thousandths of a GFLOP: 2500 prints as 2.500.
    const Real4 gRed = static_cast<Real4>(w[4]) / 1000.0f, gRet = static_cast<Real4>(w[23]) / 1000.0f;
    FMTINT(line, 3, 11, static_cast<Int4>(w[1]));
    FMTINT(line, 15, 22, static_cast<Int4>(w[0]));
    FMTINT(line, 24, 30, static_cast<Int4>(w[5]));
    FMTREA(line, 32, 40, "F", 3, gRed);
    FMTREA(line, 42, 51, "F", 3, gRet);
    writeTime(line, 54, seconds(gRed));
    writeTime(line, 68, seconds(gRet));
    WRLINE(std::string_view(line));
    memory += static_cast<Real4>(w[5]);
    reduction += gRed;
    retracking += gRet;
    // Adds the uncut seconds, so the total can exceed the sum of the printed rows: two rows of 1.6
    // s print 1 each, but 3 in total.
    time += seconds(gRed);
  }
  std::string total(79, ' ');
  total.replace(2, 5, "TOTAL");
  FMTREA(total, 24, 30, "F", 3, memory);
  FMTREA(total, 32, 40, "F", 3, reduction);
  FMTREA(total, 42, 51, "F", 3, retracking);
  // Only the reduction time is totalled; columns 68-79 stay blank.
  writeTime(total, 54, time);
  WRLINE(std::string_view(total));
  CHGLIN(1);
  WRLINE(" * Retracking estimates per Result case");
  CHGLIN(1);
  WRLINE(" STATUS codes:  0 : Superelement to be reduced ");
  WRLINE("               -1 : Computation is started ");
  WRLINE("                2 : Superelement is reduced");
  WRLINE("          -9, -10 : Superelement not to be reduced now");
  SUBHDG({}, 0, 0);
  TABHDG({}, 0);
  IERR = 0;
}

}  // namespace pelmox
