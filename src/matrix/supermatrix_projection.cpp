// Projection MCON26: T = IPI · IPFI2 (rectangular), then IPFI1' · T. A diagonal result keeps
// the diagonal of the full rectangular product: it is read back MAXSUB rows at a time as a
// square block through /WORK/ and written into the diagonal vector.
#include "matrix/supermatrix_projection.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41, kMa = 42;

// Order (rows) of the supermatrix at IP of array 41; 0 when its description cannot be read.
Int rowsOf(Int ip) {
  std::vector<Int> w;
  if (!readMdi(kMdi, ip, w) || w.size() < 8) return 0;
  const MdiCopy m{w.data()};
  return m.rowStart(m.NRP() + 1) - 1;
}

// The diagonal of the square supermatrix FULL into the diagonal vector DIAG; false on failure.
bool keepDiagonal(Int full, Int diag) {
  const Int n = rowsOf(full), maxsub = safe.MAXSUB();
  if (n < 1 || rowsOf(diag) != n) return false;
  const Int need = 2 * maxsub * maxsub + maxsub;
  if (safe.NWORK() < need) {
    writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
    return false;
  }
  Real* base = WORK();
  const std::span<Real> scratch(base, static_cast<std::size_t>(maxsub * maxsub));
  Real* block = base + maxsub * maxsub;
  Real* values = block + maxsub * maxsub;
  for (Int r = 1; r <= n; r += maxsub) {
    const Int b = std::min(maxsub, n - r + 1);
    Int f = 0;
    TRAM82(block, kMdi, full, r, r, b, b, scratch, -1, f);
    if (f < 0 || dhsFailed()) return false;
    for (Int i = 0; i < b; ++i) values[i] = block[i + i * b];
    TRAM82(values, kMdi, diag, r, 1, b, 1, scratch, 1, f);
    if (f < 0 || dhsFailed()) return false;
  }
  return true;
}

}  // namespace

void MCON26(Int& IPO, Int IPFI1, Int IPI, Int IPFI2, Int ITYPE, Int IFILE, Int& IERR) {
  const bool trace = safe.IPSW02() >= 1;
  auto inputs = [&] {
    writeMessage(" IPFI1 =" + intField(IPFI1, 10));
    writeMessage(" IPI =" + intField(IPI, 10));
    writeMessage(" IPFI2 =" + intField(IPFI2, 10));
    writeMessage(" IFILE =" + intField(IFILE, 10));
  };
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MCON26");
    if (safe.IPSW02() >= 2) inputs();
  }
  IERR = 0;
  IPO = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    IPO = 0;
    writeMessage(" *** ERROR RETURN FROM MCON26");
    writeMessage("     ERROR FLAG=" + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    inputs();
  };
  if (ITYPE != 2 && ITYPE != 5) return fail(-3);
  // A rectangular matrix shaped for OP(A, B), with space on IFILE; 0 on failure.
  auto establish = [&](Int a, Int b, Int type, Int op) -> Int {
    const Int c = MPAR03(kMdi, a, kMdi, b, kMdi, kMa, type, op);
    if (c < 1 || dhsFailed()) return 0;
    Int file = IFILE;
    ALSM03(kMdi, c, file);
    return dhsFailed() ? 0 : c;
  };
  auto release = [](Int ip) {
    if (ip > 0) RESM03(kMdi, ip);
  };
  const Int t = establish(IPI, IPFI2, 5, 1);
  if (t == 0) return fail(-1);
  Int f = 0;
  MULT21(kMdi, IPI, kMdi, IPFI2, kMdi, t, 1, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  const Int full = establish(IPFI1, t, 5, 2);
  if (full == 0) return fail(-1);
  MULT21(kMdi, IPFI1, kMdi, t, kMdi, full, 2, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  release(t);
  if (ITYPE == 5) {
    IPO = full;
  } else {
    const Int diag = establish(IPFI1, IPFI1, 2, 2);
    if (diag == 0) return fail(-1);
    if (!keepDiagonal(full, diag)) return fail(-2);
    release(full);
    IPO = diag;
  }
  if (dhsFailed()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING  SUBROUTINE MCON26");
    if (safe.IPSW02() >= 2) writeMessage(" IPO =" + intField(IPO, 10));
  }
}

}  // namespace pelmox
