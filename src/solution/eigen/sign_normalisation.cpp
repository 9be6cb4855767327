// Sign normalisation of eigenvectors: see the header. A chunk is written back only when its
// column is reversed; the chunks before the deciding one hold nothing above EPS but are negated
// too, so that the whole column changes sign.
#include "solution/eigen/sign_normalisation.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox {

// Checks the description and the room in /WORK/ first, then handles each column in two phases. A
// search reads chunks from the top until one component exceeds EPS and fixes the sign; a reversal
// then negates the chunks and writes them back. Both phases share the front of /WORK/, which holds
// one chunk at a time, so a chunk must be written before the next is read.
void SGNQ81(Int IPMDI, Real EPS, Int IOPT, Int& NCHG, Int& IERR) {
  constexpr Int kMdi = 41;
  const bool trace = safe.IPSW08() >= 2, detail = safe.IPSW08() >= 3;
  auto inputs = [&] {
    writeMessage(" IPMDI =" + intField(IPMDI, 10));
    writeMessage(" EPS =" + realField("(1P,E14.6)", EPS));
    writeMessage(" IOPT =" + intField(IOPT, 6));
  };
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE SGNQ81");
    if (detail) inputs();
  }
  IERR = 0;
  NCHG = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM SGNQ81");
    writeMessage("     ERROR FLAG=" + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS:");
    inputs();
  };
  std::vector<Int> w;
  if (!readMdi(kMdi, IPMDI, w) || w.size() < 8 || safe.IERR() < 0) return fail(-1);
  const MdiCopy m{w.data()};
  if (m.type() < 2 || m.type() > 5) return fail(-1);
  const Int n = m.rowStart(m.NRP() + 1) - 1;
  // Type 2 is taken as a single column without reading column boundaries; the other accepted types
  // take the count from the last boundary.
  const Int columns = m.type() == 2 ? 1 : m.colStart(m.blockColumns() + 1) - 1;
  const Int chunk = std::min(n, kSignChunkRows);
  const Int chunks = n <= 0 ? 0 : (n + kSignChunkRows - 1) / kSignChunkRows;
  const Int bufferWords = safe.NWORK() - chunk;
  // What remains behind the chunk must hold a full MAXSUB x MAXSUB submatrix for TRAM82; too
  // little room also gives -2.
  if (bufferWords < safe.MAXSUB() * safe.MAXSUB()) return fail(-2);
  Real* values = WORK();
  const std::span<Real> buffer(values + chunk, static_cast<std::size_t>(bufferWords));

  // The last chunk is shorter: n = 40000 gives 3 chunks of 18000, 18000 and 4000 rows.
  auto rowsOf = [&](Int c) { return std::min(kSignChunkRows, n - (c - 1) * kSignChunkRows); };
  auto move = [&](Int column, Int c, Int iop) {
    Int f = 0;
    TRAM82(values, kMdi, IPMDI, (c - 1) * kSignChunkRows + 1, column, rowsOf(c), 1, buffer, iop,
           f);
    return f >= 0 && safe.IERR() >= 0;
  };
  auto negateBack = [&](Int column, Int c) {
    for (Int i = 0; i < rowsOf(c); ++i) values[i] = -values[i];
    return move(column, c, 1);
  };

  for (Int j = 1; j <= columns; ++j) {
    Int decided = 0;
    bool reverse = false;
    for (Int c = 1; c <= chunks && decided == 0; ++c) {
      if (!move(j, c, -1)) return fail(-2);
      for (Int i = 0; i < rowsOf(c); ++i) {
        const Real x = values[i];
        // A column with no component above EPS leaves the search undecided and is not changed.
        if (std::abs(x) > EPS) {
          decided = c;
          reverse = (IOPT >= 0 && x < 0.0) || (IOPT < 0 && x > 0.0);
          break;
        }
      }
    }
    if (!reverse) continue;
    // The deciding chunk is still in /WORK/ from the search, so it is negated first, without
    // another read.
    if (!negateBack(j, decided)) return fail(-3);
    for (Int c = 1; c <= chunks; ++c) {
      if (c == decided) continue;
      if (!move(j, c, -1)) return fail(-2);
      if (!negateBack(j, c)) return fail(-3);
    }
    ++NCHG;
  }
  if (trace) {
    writeMessage(" LEAVING  SUBROUTINE SGNQ81");
    if (detail) {
      writeMessage(" WITH OUTPUT PARAMETERS:");
      writeMessage(" NCHG =" + intField(NCHG, 8));
    }
  }
}

}  // namespace pelmox
