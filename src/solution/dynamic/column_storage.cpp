// ORNOS and RENOS: see the header. The MDI is the rectangular one of the matrix library with
// status 1000 in word 1; MA word k + 2 (k = (j - 1)·NRP + i) holds the block (i, j) at the
// area's first word + (j - 1)·NROW + row start of i - 1.
#include "solution/dynamic/column_storage.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"

namespace pelmox {

namespace {

void errorLines(const char* name, Int flag, Int ip) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     IPMDI =" + intField(ip, 10));
}

}  // namespace

void ORNOS(Int MDIA, Int IPMDIA, Int NCOL, Int MDIV, Int MAV, Int IFILE, Int IZERO, Int& IPMDIV,
           Int& IERR) {
  IERR = 0;
  IPMDIV = 0;
  // Returns void, so "return fail(...)" reports the flag and leaves ORNOS in one step; IPMDIV is
  // still 0 then.
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("ORNOS", flag, IPMDIA);
  };
  std::vector<Int> w;
  if (!readMdi(MDIA, IPMDIA, w) || w.size() < 8 || NCOL < 1) return fail(-1);
  const MdiCopy t{w.data()};
  // The row start behind the last partition gives the row count: starts 1, 4, 6 mean two
  // partitions and nrow = 5.
  const Int nrp = t.NRP(), nrow = t.rowStart(nrp + 1) - 1;
  if (safe.NIWORK() < nrp + nrp + NCOL + 9) return fail(-3);
  Int file = IFILE;
  const Int area = IAMD03(file, nrow * NCOL);
  if (dhsFailed() || area <= 0) return fail(-1);
  if (IZERO == 1) {
    Int at = area;
    MDAC02(file, at, nrow * NCOL, 0.0);
  }
  // Seven leading words, nrp + 1 row starts and NCOL + 1 column starts make nrp + NCOL + 9; the
  // vector mdi below must keep that length.
  const Int ipmdi = IACD03(MDIV, nrp + NCOL + 9);
  const Int ipma = IACD03(MAV, NCOL * nrp + 2);
  if (dhsFailed()) return fail(-1);
  std::vector<Int> mdi{kColumnContiguousStatus, 0, 5, MAV, ipma, nrp, NCOL};
  for (Int p = 1; p <= nrp + 1; ++p) mdi.push_back(t.rowStart(p));
  // Column starts 1, 2, 3, ... make each partition one column wide, which RENOS checks.
  for (Int j = 1; j <= NCOL + 1; ++j) mdi.push_back(j);
  // File number and a zero, then the block addresses with the row partition running fastest. With
  // area 101, row starts 1, 4, 6 and NCOL 2 they are 101, 104, 106, 109.
  std::vector<Int> ma{file, 0};
  for (Int j = 1; j <= NCOL; ++j)
    for (Int i = 1; i <= nrp; ++i) ma.push_back(area + (j - 1) * nrow + t.rowStart(i) - 1);
  Int ip = ipma;
  NCDW01(MAV, ip, static_cast<Int>(ma.size()), ma.data());
  ip = ipmdi;
  NCDW01(MDIV, ip, static_cast<Int>(mdi.size()), mdi.data());
  if (dhsFailed()) return fail(-1);
  // Set last, so that a caller gets a non-zero IPMDIV only for a completely written description.
  IPMDIV = ipmdi;
}

void RENOS(Int MDIV, Int IPMDIV, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("RENOS", flag, IPMDIV);
  };
  std::vector<Int> w;
  if (!readMdi(MDIV, IPMDIV, w) || w.size() < 3) return fail(-1);
  if (w[0] < kColumnContiguousStatus) {
    RESM03(MDIV, IPMDIV);
    if (dhsFailed()) return fail(-1);
    return;
  }
  const MdiCopy m{w.data()};
  if (m.type() != 5) return fail(-2);
  const Int nrp = m.NRP(), ncol = m.NCP(), nrow = m.rowStart(nrp + 1) - 1;
  if (safe.NIWORK() < nrp + nrp + ncol + 9) return fail(-3);
  // The MA area is read before it is released, because the file and the address of the data stand
  // only there.
  std::vector<Int> ma(static_cast<std::size_t>(nrp * ncol + 2));
  Int ip = m.IPMA();
  NCDR01(m.IAMA(), ip, static_cast<Int>(ma.size()), ma.data());
  if (dhsFailed()) return fail(-1);
  RECD03(MDIV, IPMDIV, nrp + ncol + 9);
  RECD03(m.IAMA(), m.IPMA(), nrp * ncol + 2);
  // Block (1, 1) begins the data area, so its address, MA word 3, serves as the start of the whole
  // range.
  const Int file = ma[0], area = ma[2];
  REMD03(file, area, nrow * ncol);
  if (dhsFailed()) return fail(-1);
  // Works on the copies w and ma, as the areas themselves are already gone; after -4 the matrix
  // must not be released again.
  for (Int j = 1; j <= ncol; ++j) {
    if (m.colStart(j) != j) return fail(-4);
    for (Int i = 1; i <= nrp; ++i)
      if (ma[static_cast<std::size_t>(1 + (j - 1) * nrp + i)] !=
          area + (j - 1) * nrow + m.rowStart(i) - 1)
        return fail(-4);
  }
}

}  // namespace pelmox
