// Load interpolation INLO80: the NT times at the top of /WORK/ (words L + 1 .. L + NT, L =
// NWORK - NT), re-read at every call; a single column is copied in chunks of L words, an
// interpolated load is formed in row chunks of L/3 words (column i, column i + 1, result).
#include "solution/dynamic/load_interpolation.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox {

void INLO80(Real T, Int IPR, Int MDI, const Int* IDT, const Int* IDR, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM INLO80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     T =" + realField("(1P,E23.15)", T) + "   IPR =" + intField(IPR, 8) +
                 "   NT =" + intField(IDT[2], 8) + "   NROW =" + intField(IDR[2], 10));
  };
  IERR = 0;
  const Int NT = IDT[2], NROW = IDR[2];
  const Int L = safe.NWORK() - NT;
  if (L < 1) return fail(-6);
  if (NT < 1) return fail(-8);
  Real* work = WORK();
  const Real* times = work + L;
  Int at = IDT[1];
  MARD02(IDT[0], at, NT, work + L);
  if (dhsFailed()) return fail(-1);
  auto time = [&](Int i) { return times[i - 1]; };
  for (Int i = 1; i < NT; ++i)
    if (!(time(i + 1) > time(i))) return fail(-8);

  // The target: a one-column vector of NROW rows whose data lie from MA word 3 on.
  std::vector<Int> w;
  if (!readMdi(MDI, IPR, w) || w.size() < 8) return fail(-1);
  const MdiCopy m{w.data()};
  if (m.type() != 5 || m.rowStart(m.NRP() + 1) - 1 != NROW || m.colStart(m.NCP() + 1) != 2)
    return fail(-1);
  const Int file = ICDR00(m.IAMA(), m.IPMA());
  Int target = ICDR00(m.IAMA(), m.IPMA() + 2);
  if (dhsFailed() || target == 0) return fail(-1);
  if (target < 0) {  // a reserved zero area: it holds data from now on
    target = -target;
    Int ip = m.IPMA() + 2;
    SCDW00(m.IAMA(), ip, target);
    if (dhsFailed()) return fail(-1);
  }

  // The column to copy (k > 0), or the interval [t_i, t_i+1] to interpolate in.
  constexpr Real eps = 0x1p-52;
  Int k = 0, i = 0;
  if (NT == 1 || std::fabs(T - time(1)) <= eps) {
    k = 1;
  } else if (T < time(1)) {
    i = 1;
  } else if (T > time(NT)) {
    i = NT - 1;
  } else {
    for (Int j = 1; j < NT && k == 0 && i == 0; ++j) {
      if (T < time(j + 1))
        i = j;
      else if (std::fabs(T - time(j + 1)) <= eps)
        k = j + 1;
    }
    if (k == 0 && i == 0) return fail(-8);
  }

  const Int columns = IDR[1];
  if (k > 0) {
    for (Int first = 0; first < NROW; first += L) {
      const Int n = std::min(L, NROW - first);
      Int from = columns + (k - 1) * NROW + first, to = target + first;
      MARD02(IDR[0], from, n, work);
      MAWT02(file, to, n, work);
      if (dhsFailed()) return fail(-4);
    }
    return;
  }
  const Int chunk = L / 3;
  if (chunk < 1) return fail(-6);
  const Real ti = time(i), tj = time(i + 1), span = tj - ti;
  for (Int first = 0; first < NROW; first += chunk) {
    const Int n = std::min(chunk, NROW - first);
    Int from1 = columns + (i - 1) * NROW + first, from2 = from1 + NROW, to = target + first;
    Real* c1 = work;
    Real* c2 = work + n;
    Real* r = work + 2 * n;
    MARD02(IDR[0], from1, n, c1);
    MARD02(IDR[0], from2, n, c2);
    if (dhsFailed()) return fail(-4);
    for (Int q = 0; q < n; ++q) r[q] = ((c2[q] - c1[q]) * T + c1[q] * tj - c2[q] * ti) / span;
    MAWT02(file, to, n, r);
    if (dhsFailed()) return fail(-4);
  }
}

}  // namespace pelmox
