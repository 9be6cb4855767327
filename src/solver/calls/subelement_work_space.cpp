// QFXRET and QFXFIX.
#include "solver/calls/subelement_work_space.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/constraints/element_force_product.hpp"

namespace pelmox {

namespace {
// A unit of zero or less silences every message, error reports included; IERR is then the one sign
// of a failure.
void solverLine(const std::string& text) {
  const Int4 unit = qfxState.context.unit;
  if (unit > 0) writeLine(int(unit), text);
}
// Pads on the left to width w: 42 at width 5 becomes three blanks and "42". A number wider than w
// is kept whole, so it shifts the line instead of losing digits.
std::string field(Int v, int w) {
  std::string s = std::to_string(v);
  return s.size() >= std::size_t(w) ? s : std::string(std::size_t(w) - s.size(), ' ') + s;
}
void errorReturn(const char* name, Int flag, Int ISUB) {
  solverLine(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  solverLine("     ERROR FLAG =" + field(flag, 5));
  solverLine("     SUBELEMENT" + field(ISUB, 8));
}
}  // namespace

void QFXRET(Int IELT, Int ISUB, Int NCOL, Int& IERR) {
  IERR = 0;
  if (qfxState.context.level > 6)
    solverLine("1ENTERING QFXRET" + field(IELT, 8) + field(ISUB, 8) + field(IERR, 8));
  const Int N = std::max<Int>(qfxElementFreedoms, 0), C = std::abs(NCOL);
  const Int np = N * (N + 1) / 2;
  // One block holds the packed triangle and, behind it, the values: with N = 3 and C = 2, np is 6
  // and need is 6 + 12 + 1 = 19. The reservation reports failure by turning need negative.
  Int need = np + 2 * N * C + 1;
  QFX_RESERVE_ELMAT(need);
  if (need < 0) {
    IERR = -4;
    return solverLine(" QFXRet Insufficient memory for ELMAT   ");
  }
  need = 2 * N + 1;
  QFX_RESERVE_IWORK(need);
  if (need < 0) {
    IERR = -4;
    return solverLine(" QFXRet Insufficient memory for IWORK   ");
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("QFXRET", flag, ISUB);
  };
  // Without the element's freedom count the host's list has no room.
  if (N < 1) return fail(-5);
  Int4* iwork = qfxWork.IWORK.data.data();
  for (Int i = 0; i < N; ++i) iwork[i] = Int4(i + 1);
  // The host's store takes 8-byte indices: its freedom list arrives in a list of N entries
  // and is kept in IWORK from N+1 as the solver's 4-byte equation numbers.
  std::vector<Int> index(static_cast<std::size_t>(N), 0);
  Int sub = ISUB, pos[2] = {1, 1}, nc = C, st = 0;
  callQFXE72(IELT, 4, 1, &sub, pos, index.data(), qfxWork.ELMAT.data.data() + np, nc, st);
  if (st < 0) return fail(st);
  const Int n = pos[1] - pos[0];
  // The product is tested rather than nc alone, so fewer freedoms leave room for more columns:
  // with N = 3 and C = 2 the 12 places accept n = 2, nc = 6 but not n = 3, nc = 5.
  if (n < 0 || n > N || nc < 0 || n * nc > 2 * N * C) return fail(-5);
  for (Int i = 0; i < n; ++i) iwork[N + i] = Int4(index[std::size_t(i)]);
}

void QFXFIX(Int IELT, Int ISUB, Int NCQ, Int NCOL, Int& IERR) {
  IERR = 0;
  if (qfxState.context.level >= 4)
    solverLine("1ENTERING QFXFIX" + field(IELT, 8) + field(ISUB, 8) + field(IERR, 8));
  const Int N = std::max<Int>(qfxElementFreedoms, 0), C = std::abs(NCOL);
  // LOCDA holds the packed matrix, then u, then f. With N = 3, C = 2 and NCQ = 4, u starts at
  // offset 6, f at offset 12 (t = 13 counted from one) and the length is 24. f gets the larger
  // column count because it receives the loads first and the reactions later.
  const Int np = N * (N + 1) / 2, t = np + N * C + 1, nl = std::max(C, NCQ);
  std::vector<Real> locda;
  std::vector<Int> locia;
  try {
    locda.assign(static_cast<std::size_t>(np + N * C + N * nl), 0.0);
  } catch (const std::bad_alloc&) {
    IERR = -4;
    return solverLine(" QFXFix Insufficient memory for LOCDA   ");
  }
  try {
    locia.assign(static_cast<std::size_t>(2 * N), 0);
  } catch (const std::bad_alloc&) {
    IERR = -4;
    return solverLine(" QFXFix Insufficient memory for LOCIA   ");
  }
  for (Int i = 0; i < N; ++i) locia[i] = i + 1;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("QFXFIX", flag, ISUB);
  };
  // Without the element's freedom count no fetch fits the work arrays.
  if (N < 1) return fail(-5);
  Int sub = ISUB, st = 0;
  Int pos[2] = {1, 1};
  Int* index = locia.data() + N;
  Real* u = locda.data() + np;
  Real* f = locda.data() + t - 1;
  // Prescribed values of the subelement's freedoms: its displacements.
  Int nc = 0;
  callQFXE58(IELT, -1, 1, &sub, pos, index, u, nc, st);
  if (st < 0) return fail(st);
  const Int n = pos[1] - pos[0];
  if (n < 0 || n > N || nc < 0 || nc > C) return fail(-5);
  callQFXE72(IELT, 6, 1, &sub, pos, index, u, nc, st);
  if (st < 0) return fail(st);
  callQFXE72(IELT, 5, 1, &sub, pos, index, u, nc, st);
  if (st < 0) return fail(st);
  Int nv = 0;
  callQFXE58(IELT, 1, 1, &sub, pos, index, locda.data(), nv, st);
  if (st < 0) return fail(st);
  // Matrix and displacements must agree on n, which is the row count of the product below.
  if (pos[1] - pos[0] != n) return fail(-5);
  Int nf = 0;
  callQFXE58(IELT, 0, 1, &sub, pos, index, f, nf, st);
  if (st < 0) return fail(st);
  if (nf < 0 || nf > nl) return fail(-5);
  // Loads beyond those delivered are zero.
  if (nf < nc) std::fill(f + n * nf, f + n * nc, 0.0);
  std::vector<Int4> rows(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) rows[i] = static_cast<Int4>(i + 1);
  Int e = 0;
  // f goes in as the loads and comes out as K·u − F, so it has to be fetched and padded with zeros
  // first. The row list 1..n maps each matrix row to itself. A negative flag is reported as -5,
  // not passed on.
  QFXMLT(n, nc, n, rows.data(), f, locda.data(), u, e);
  if (e < 0) return fail(-5);
  callQFXE72(IELT, -2, 1, &sub, pos, index, f, nc, st);
  if (st < 0) return fail(st);
}

}  // namespace pelmox
