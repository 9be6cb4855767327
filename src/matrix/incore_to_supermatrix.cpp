// Writing an in-core matrix as a new supermatrix: the MDI is built from the caller's partition
// boundaries and written in one piece, then every block gets its own space on the file (also a
// block of zeros, so that later additions find space) and the MA is written last with all
// addresses. Partitions are checked before anything is reserved: boundaries that do not rise
// from 1 would make the block copies read outside the caller's array.
#include "matrix/incore_to_supermatrix.hpp"

#include <algorithm>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/matrix_messages.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kFlagLine = "(/,'     ERROR FLAG =',I3)";

// Whether the N + 1 boundaries in P rise strictly from 1.
bool risingFromOne(const Int* p, Int n) {
  if (n < 1 || p[0] != 1) return false;
  for (Int k = 1; k <= n; ++k)
    if (p[k] <= p[k - 1]) return false;
  return true;
}

void reportMrit82(Int flag) {
  writeIW("(/,/,/,' *** ERROR RETURN FROM MRIT82 ***')");
  writeIW(kFlagLine, {flag});
}

}  // namespace

namespace {

// Writes the blocks of A as MAMA82 describes, the row boundaries RP (NRP + 1 of them) and, for
// type 5, the column boundaries CP (NCP + 1) given; false when the data handling system fails.
bool writeBlocks(Int ITYP, Int IFILE, Int IAMA, Int IP42, const Int* rp, Int nrp, const Int* cp,
                 Int ncp, const Real* A, Int* IWK, Real* WSUB) {
  const Int ld = rp[nrp] - 1;  // rows of the full matrix
  const Int blockColumns = ITYP == 5 ? ncp : (ITYP == 4 ? nrp : 1);
  const Int nblk = ITYP == 5 ? nrp * ncp : (ITYP == 4 ? nrp * (nrp + 1) / 2 : nrp);
  Real* staging = WSUB + nblk + 2;
  Int total = 0;
  Int entry = 2;   // IWK index of the next MA entry (0-based)
  Int offset = 0;  // next value of A for types 2 and 3
  for (Int i = 1; i <= blockColumns; ++i) {
    const Int lastRow = ITYP == 4 ? i : nrp;
    for (Int j = 1; j <= lastRow; ++j) {
      const Int rows = rp[j] - rp[j - 1];
      const Real* data = nullptr;
      Int nw = 0;
      if (ITYP == 2 || ITYP == 3) {
        nw = ITYP == 2 ? rows : rows * rows;
        data = A + offset;
        offset += nw;
      } else {
        const Int cols = cp[i] - cp[i - 1];
        nw = rows * cols;
        for (Int c = 0; c < cols; ++c)
          std::copy_n(A + (rp[j - 1] - 1) + (cp[i - 1] - 1 + c) * ld, rows, staging + c * rows);
        data = staging;
      }
      Int file = IFILE;
      Int address = IAMD03(file, nw);
      if (safe.IERR() < 0) return false;
      IWK[entry++] = address;
      MAWT02(file, address, nw, data);
      if (safe.IERR() < 0) return false;
      total += nw;
    }
  }
  IWK[0] = IFILE;
  IWK[1] = 0;
  Int maPos = IP42;
  NCDW01(IAMA, maPos, nblk + 2, IWK);
  if (safe.IERR() < 0) return false;
  IWK[0] = total;
  return true;
}

void reportMama82(Int& IERR) {
  IERR = -1;
  writeIW("(/,/,/,' *** ERROR RETURN FROM MAMA82 ***')");
  writeIW(kFlagLine, {IERR});
}

}  // namespace

void MAMA82(Int ITYP, Int IFILE, Int IAMDI, Int IAMA, Int IP41, Int IP42, const Real* A, Int* IWK,
            Real* WSUB, Int& IERR) {
  IERR = 0;
  if (safe.IERR() < 0) return reportMama82(IERR);
  const Int nrp = ICDR00(IAMDI, IP41 + 5);
  const Int ncp = ITYP == 5 ? ICDR00(IAMDI, IP41 + 6) : nrp;
  if (safe.IERR() < 0 || nrp < 1 || ncp < 1) return reportMama82(IERR);
  std::vector<Int> bounds(static_cast<std::size_t>(nrp + 1 + (ITYP == 5 ? ncp + 1 : 0)));
  Int pos = IP41 + 7;
  NCDR01(IAMDI, pos, static_cast<Int>(bounds.size()), bounds.data());
  if (safe.IERR() < 0) return reportMama82(IERR);
  const Int* rp = bounds.data();
  const Int* cp = ITYP == 5 ? bounds.data() + nrp + 1 : rp;
  if (!writeBlocks(ITYP, IFILE, IAMA, IP42, rp, nrp, cp, ncp, A, IWK, WSUB)) reportMama82(IERR);
}

void MRIT82(Int ITYP, Int NRP, Int& NCP, const Int* IPART, Int IFILE, Int IAMDI, Int IAMA,
            Int& IP41, Int& IP42, const Real* A, Int* IWK, Real* WSUB, Int IPRINT, Int& IERR) {
  IERR = 0;
  if (ITYP != 5) NCP = -1;
  const bool partitionsGood = ITYP >= 2 && ITYP <= 5 && risingFromOne(IPART, NRP) &&
                              (ITYP != 5 || risingFromOne(IPART + NRP + 1, NCP));
  if (!partitionsGood) {
    IERR = -1;
    reportMrit82(IERR);
    return;
  }
  const Int mdiLength = ITYP == 5 ? NRP + NCP + 9 : NRP + 8;
  const Int nblk = ITYP == 5 ? NRP * NCP : (ITYP == 4 ? NRP * (NRP + 1) / 2 : NRP);
  IP41 = IACD03(IAMDI, mdiLength);
  IP42 = IACD03(IAMA, nblk + 2);
  if (safe.IERR() < 0) {
    IERR = -2;
    reportMrit82(IERR);
    return;
  }
  const Int head[7] = {0, 0, ITYP, IAMA, IP42, NRP, NCP};
  std::copy_n(head, 7, IWK);
  std::copy_n(IPART, mdiLength - 7, IWK + 7);
  Int pos = IP41;
  NCDW01(IAMDI, pos, mdiLength, IWK);
  // The boundaries just written are at hand: the blocks are written from them, as MAMA82
  // would after reading them back.
  Int flag = 0;
  if (safe.IERR() < 0) {
    flag = -1;
  } else {
    const Int ncp = ITYP == 5 ? NCP : NRP;
    const Int* cp = ITYP == 5 ? IPART + NRP + 1 : IPART;
    if (!writeBlocks(ITYP, IFILE, IAMA, IP42, IPART, NRP, cp, ncp, A, IWK, WSUB)) reportMama82(flag);
  }
  if (flag != 0 || safe.IERR() < 0) {
    IERR = -2;
    reportMrit82(IERR);
    return;
  }
  if (IPRINT >= 2) {
    writeIW("(' MDI,MA  ALLOCATED AND STORED - POINTERS ARE IP41=',I8,',IP42=',I8)", {IP41, IP42});
    writeIW("(1X,I10,' WORDS OF MATRIX DATA WRITTEN TO FILE',I4)", {IWK[0], IFILE});
  }
}

}  // namespace pelmox
