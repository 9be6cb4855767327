// Bordering of supermatrices by reference: see the header. The result's MA lists, block column
// by block column, the entries of the parts in the order the block walk of its type visits
// them, so that every routine reading the result finds the parts' submatrices.
#include "matrix/bordered_supermatrix.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox {

// With IOP = 0, A (IPMD1), the coupling (IPMD2) and C (IPMD3) become one type-4 matrix with the
// coupling right of A and above C. Otherwise the type-5 matrix C is set below A and IPMD2 is not
// read. Only the MA entries are copied, so the result shares the submatrices with its parts.
void CMMD80(Int IPMD1, Int IPMD2, Int IPMD3, Int& IPMD4, Int IWADR, Int IOP, Int& IERR) {
  constexpr Int kMdi = 41, kMa = 42;
  if (safe.IPSW08() > 2) {
    writeMessage(" ENTERING CMMD80");
    if (safe.IPSW08() > 3)
      writeMessage(" IPMD1,IPMD2,IPMD3,IWADR,IOP =" + intField(IPMD1, 9) + intField(IPMD2, 9) +
                   intField(IPMD3, 9) + intField(IWADR, 9) + intField(IOP, 3));
  }
  IERR = 0;
  IPMD4 = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CMMD80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage(" IPMD1,IPMD2,IPMD3,IWADR,IOP =" + intField(IPMD1, 9) + intField(IPMD2, 9) +
                 intField(IPMD3, 9) + intField(IWADR, 9) + intField(IOP, 3));
  };
  // The view from m() points into w, so w must not be resized while the view is in use.
  struct Part {
    std::vector<Int> w, ma;
    MdiCopy m() const { return MdiCopy{w.data()}; }
  };
  // A false return covers both a failed read and an unsuitable description; the callers tell them
  // apart by safe.IERR(), giving -1 or -2.
  auto load = [&](Int ip, Part& p) {
    if (!readMdi(kMdi, ip, p.w) || p.w.size() < 8) return false;
    const MdiCopy m = p.m();
    if (m.type() < 2 || m.type() > 5) return false;
    const Int n = storedBlockCount(m.type(), m.NRP(), m.NCP());
    // Two leading words come before the block entries, the first being the file number; this is
    // why entry indices below start at 2.
    p.ma.assign(static_cast<std::size_t>(n + 2), 0);
    Int at = m.IPMA();
    NCDR01(m.IAMA(), at, n + 2, p.ma.data());
    return safe.IERR() >= 0;
  };
  Part a, b, c;
  if (!load(IPMD1, a)) return fail(safe.IERR() < 0 ? -1 : -2);
  if (a.m().type() != (IOP == 0 ? 4 : 5)) return fail(-2);
  if (!load(IPMD3, c)) return fail(safe.IERR() < 0 ? -1 : -2);
  if (IOP == 0 && !load(IPMD2, b)) return fail(safe.IERR() < 0 ? -1 : -2);
  // The result has a single file word, so parts from different files cannot be joined.
  if (a.ma[0] != c.ma[0] || (IOP == 0 && b.ma[0] != a.ma[0])) return fail(-3);
  if (c.m().type() != a.m().type()) return fail(-2);
  const MdiCopy ma = a.m(), mc = c.m();
  const Int nra = ma.NRP(), nrc = mc.NRP();
  if (IOP == 0) {
    // The coupling must have A's row partitions and C's column partitions.
    const MdiCopy mb = b.m();
    if (mb.type() != 5 || mb.NRP() != nra || mb.NCP() != nrc) return fail(-2);
    for (Int p = 1; p <= nra + 1; ++p)
      if (mb.rowStart(p) != ma.rowStart(p)) return fail(-2);
    for (Int p = 1; p <= nrc + 1; ++p)
      if (mb.colStart(p) != mc.rowStart(p)) return fail(-2);
  } else {
    if (mc.NCP() != ma.NCP()) return fail(-2);
    for (Int p = 1; p <= ma.NCP() + 1; ++p)
      if (mc.colStart(p) != ma.colStart(p)) return fail(-2);
  }
  // The description: rows of A, then those of C shifted behind them.
  const Int type = IOP == 0 ? 4 : 5, nrp = nra + nrc, ncp = IOP == 0 ? -1 : ma.NCP();
  // Word 5, the position of the MA, is still 0 here and is filled in once that space is reserved.
  std::vector<Int> mdi = {0, a.ma[0], type, kMa, 0, nrp, ncp};
  const Int shift = ma.rowStart(nra + 1) - 1;
  // The end mark of A is left out because the first shifted start of C equals it. Starts 1, 4, 7
  // for A and 1, 3, 6 for C give a shift of 6 and the joint list 1, 4, 7, 9, 12.
  for (Int p = 1; p <= nra; ++p) mdi.push_back(ma.rowStart(p));
  for (Int p = 1; p <= nrc + 1; ++p) mdi.push_back(mc.rowStart(p) + shift);
  if (IOP != 0)
    for (Int p = 1; p <= ncp + 1; ++p) mdi.push_back(ma.colStart(p));
  std::vector<Int> entries = {a.ma[0], 0};
  if (IOP == 0) {
    // Type 4 lists the upper triangle by block columns, so A's entries stay in front unchanged.
    // With two block rows in each part, three entries of A are followed by B(1,1), B(2,1), C(1,1),
    // then B(1,2), B(2,2), C(1,2), C(2,2): ten in all.
    entries.insert(entries.end(), a.ma.begin() + 2, a.ma.end());
    Int cAt = 2;
    for (Int j = 1; j <= nrc; ++j) {
      for (Int i = 1; i <= nra; ++i) entries.push_back(b.ma[static_cast<std::size_t>(2 + (j - 1) * nra + i - 1)]);
      for (Int i = 1; i <= j; ++i) entries.push_back(c.ma[static_cast<std::size_t>(cAt++)]);
    }
  } else {
    // A full block column of the result is A's column followed by C's, so the two lists must be
    // interleaved column by column.
    for (Int j = 1; j <= ncp; ++j) {
      for (Int i = 1; i <= nra; ++i) entries.push_back(a.ma[static_cast<std::size_t>(2 + (j - 1) * nra + i - 1)]);
      for (Int i = 1; i <= nrc; ++i) entries.push_back(c.ma[static_cast<std::size_t>(2 + (j - 1) * nrc + i - 1)]);
    }
  }
  const Int ipma = IACD03(kMa, static_cast<Int>(entries.size()));
  mdi[4] = ipma;
  const Int ipmdi = IACD03(kMdi, static_cast<Int>(mdi.size()));
  if (safe.IERR() < 0) return fail(-1);
  Int at = ipma;
  NCDW01(kMa, at, static_cast<Int>(entries.size()), entries.data());
  at = ipmdi;
  NCDW01(kMdi, at, static_cast<Int>(mdi.size()), mdi.data());
  if (safe.IERR() < 0) return fail(-1);
  // Set only after both writes succeeded; on every failure the caller gets 0.
  IPMD4 = ipmdi;
  if (safe.IPSW08() > 1) {
    writeMessage(" LEAVING CMMD80");
    if (safe.IPSW08() > 2) writeMessage(" IPMD4 =" + intField(IPMD4, 9));
  }
}

}  // namespace pelmox
