// ADDB80: both MA areas are read once; for every stored block (i, j), i <= j, whose block of B
// has data, B's block is read into /WORK/ and either scaled into a new (or reserved zero) block
// of A or added (daxpy) to A's block read behind it; A's MA goes back at the end.
#include "solution/dynamic/effective_matrix_update.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox {

// Adds a multiple of one symmetric block matrix to another in place, visiting the upper triangle
// column by column. Arguments, types, partitions and work space are checked before any block is
// touched, so the codes -2 to -5 leave A unchanged. Blocks are then written one at a time, while
// addresses of newly filled blocks are collected in memory and stored only after the loop.
void ADDB80(Int MDIA, Int IPMDIA, Int MDIB, Int IPMDIB, Real ALFA, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM ADDB80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     MDIA, IPMDIA, MDIB, IPMDIB =" + intField(MDIA, 6) + intField(IPMDIA, 10) +
                 intField(MDIB, 6) + intField(IPMDIB, 10));
  };
  IERR = 0;
  if (MDIA < 1 || IPMDIA < 1 || MDIB < 1 || IPMDIB < 1) return fail(-2);
  std::vector<Int> wa, wb;
  if (!readMdi(MDIA, IPMDIA, wa) || !readMdi(MDIB, IPMDIB, wb) || wa.size() < 8 ||
      wb.size() < 8)
    return fail(-1);
  const MdiCopy a{wa.data()}, b{wb.data()};
  if (a.type() != 4 || b.type() != 4) return fail(-3);
  const Int nrp = a.NRP();
  if (b.NRP() != nrp) return fail(-4);
  for (Int p = 1; p <= nrp + 1; ++p)
    if (a.rowStart(p) != b.rowStart(p)) return fail(-4);
  const Int blocks = nrp * (nrp + 1) / 2;
  if (safe.NIWORK() < nrp + 12 + 2 * blocks) return fail(-5);
  Int maxRows = 0;
  for (Int p = 1; p <= nrp; ++p) maxRows = std::max(maxRows, a.rows(p));
  // Two full blocks must fit at once, B's and A's. With at most 100 rows in a partition that is
  // 20000 reals.
  if (safe.NWORK() < 2 * maxRows * maxRows) {
    writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
    return fail(-5);
  }
  std::vector<Int> maA(static_cast<std::size_t>(blocks + 2)), maB(maA.size());
  Int ip = a.IPMA();
  NCDR01(a.IAMA(), ip, blocks + 2, maA.data());
  ip = b.IPMA();
  NCDR01(b.IAMA(), ip, blocks + 2, maB.data());
  if (dhsFailed()) return fail(-1);
  Int fileA = maA[0];
  const Int fileB = maB[0];
  Real* wb0 = WORK();
  bool changed = false;
  for (Int j = 1; j <= nrp; ++j) {
    for (Int i = 1; i <= j; ++i) {
      // Word 0 holds the file and the block addresses begin at word 2: block (1,1) gives k = 2,
      // and block (2,3) gives 1 + 3 + 2 = 6.
      const std::size_t k = static_cast<std::size_t>(1 + j * (j - 1) / 2 + i);
      if (maB[k] <= 0) continue;
      const Int n = a.rows(i) * a.rows(j);
      const int nn = static_cast<int>(n), one = 1;
      Int at = maB[k];
      MARD02(fileB, at, n, wb0);
      if (dhsFailed()) return fail(-1);
      if (maA[k] <= 0) {
        // Zero means no space yet, so it is allocated; a negative entry is space already reserved,
        // -5001 standing for address 5001.
        const Int address = maA[k] == 0 ? IAMD03(fileA, n) : -maA[k];
        if (dhsFailed() || address <= 0) return fail(-1);
        // A's block is zero here, so ALFA·B is the whole result and nothing needs to be read from
        // A.
        dscal_(&nn, &ALFA, wb0, &one);
        at = address;
        MAWT02(fileA, at, n, wb0);
        maA[k] = address;
        changed = true;
      } else {
        Real* wa0 = wb0 + n;
        at = maA[k];
        MARD02(fileA, at, n, wa0);
        if (dhsFailed()) return fail(-1);
        daxpy_(&nn, &ALFA, wb0, &one, wa0, &one);
        // The address is set again so that the write starts at the block, whatever the read left
        // in the variable.
        at = maA[k];
        MAWT02(fileA, at, n, wa0);
      }
      if (dhsFailed()) return fail(-1);
    }
  }
  // Blocks updated in place keep their addresses, so the area is written back only when a zero
  // block was filled.
  if (changed) {
    ip = a.IPMA();
    NCDW01(a.IAMA(), ip, blocks + 2, maA.data());
    if (dhsFailed()) return fail(-1);
  }
}

}  // namespace pelmox
