// Householder method driver: see the header. C is transformed in place once (its square root or
// Cholesky factor, marked by JPAR(6) = ±2); B is scaled in place (diagonal C) or copied and
// reduced by SUBE25 (symmetric C). The packed A and the tridiagonal matrix outlive the call; X
// and L, the package results of HEIG25, are released once they are supermatrices.
#include "solution/eigen/householder_driver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/householder_package_matrices.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/householder_tridiagonalisation.hpp"
#include "solution/eigen/standard_form_reduction.hpp"
#include "solution/eigen/subspace_iteration.hpp"

namespace pelmox {
namespace {

void errorHead(const char* name, Int flag, bool stars) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name + (stars ? " ***" : ""));
  writeMessage("     ERROR FLAG =" + intField(flag, 6));
}

std::string real(Real x) { return realField("(1PE16.8)", x); }

// Makes every block entry of the supermatrix (IA, IP) that ALSM03 left reserved (negative) a
// block with data. False on a failure of the data handling system.
bool markPresent(Int IA, Int IP) {
  std::vector<Int> w;
  if (!readMdi(IA, IP, w)) return false;
  const MdiCopy m{w.data()};
  const Int count = storedBlockCount(m.type(), m.NRP(), m.NCP());
  std::vector<Int> ma(static_cast<std::size_t>(count));
  // The first two words of the block address list are not block entries and are skipped.
  Int at = m.IPMA() + 2;
  NCDR01(m.IAMA(), at, count, ma.data());
  if (safe.IERR() < 0) return false;
  // Zero blocks stay zero, and only the sign of reserved entries changes.
  for (Int& e : ma) e = std::abs(e);
  at = m.IPMA() + 2;
  NCDW01(m.IAMA(), at, count, ma.data());
  return safe.IERR() >= 0;
}

}  // namespace

// Writes the upper triangle of the supermatrix row by row, each row from its diagonal. For a
// symmetric matrix this is the lower triangle by columns, the order in which the packed matrix is
// read later. IPA returns the position of the new description.
void REST25(Int IARS, Int IPS, Int IARA, Int& IPA, Int IFILE, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW02();
  Real timer[3] = {0.0, 0.0, 0.0};
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("REST25", flag, true);
    for (const auto& l : lines) writeMessage(l);
  };
  if (ipsw >= 1) {
    writeMessage(" ENTERING REST25");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  std::vector<Int> sw;
  if (!readMdi(IARS, IPS, sw) || sw.size() < 8) return fail(-1, {"     INPUT MDI IN  D H S -ERROR"});
  const MdiCopy s{sw.data()};
  const Int nrp = s.NRP();
  // The last partition bound is read only if the description is long enough to contain it.
  // Otherwise n = 0 leads to the error below.
  const Int n = nrp >= 1 && static_cast<Int>(sw.size()) >= 8 + nrp ? s.rowStart(nrp + 1) - 1 : 0;
  if (s.type() != kSymmetric || nrp < 1 || n < 1)
    return fail(-2, {"     INPUT MATRIX HAS WRONG TYPE              =" + intField(s.type(), 8),
                     "                  OR  WRONG NO. OF PARTITIONS =" + intField(nrp, 8),
                     "                  OR  WRONG DIMENSION         =" + intField(n, 8)});
  if (ipsw >= 2) PRSM05(IARS, IPS, ipsw >= 3 ? 3 : 1);
  Int f = 0;
  // The largest partition bounds both sides of any block, so f * f words hold every block.
  for (Int p = 1; p <= nrp; ++p) f = std::max(f, s.rows(p));
  const Int nwork = safe.NWORK();
  // At least one full row of n words must fit behind the block buffer, or perPass would be zero
  // and the row loop would not advance.
  if (nwork - f * f <= n)
    return fail(-2, {"     LIMITS OF COMMON /WORK/ EXCEEDED", "        NWORK            =" + intField(nwork, 10),
                     "        MAX SUBMATRIX    =" + intField(f * f, 10),
                     "        MATRIX DIMENSION =" + intField(n, 10)});
  Int file = IFILE;
  const Int adr = IAMD03(file, n * (n + 1) / 2);
  if (safe.IERR() < 0 || adr < 1) return fail(-4, {});
  IPA = writeHmdi(IARA, kPackageSymmetric, file, adr, n, -1);
  if (IPA < 1) return fail(-4, {});
  // The first word of the address list names the file that holds the blocks.
  const Int sfile = ICDR00(s.IAMA(), s.IPMA());
  if (safe.IERR() < 0) return fail(-4, {});
  Real* block = WORK();
  Real* rows = block + f * f;
  const Int perPass = (nwork - f * f) / n;
  Int out = adr;
  for (Int i = 1; i <= nrp; ++i) {
    const Int ni = s.rows(i), r0 = s.rowStart(i);
    for (Int first = 0; first < ni; first += perPass) {
      const Int count = std::min(perPass, ni - first);
      // Offsets of the rows of the pass in the row buffer.
      std::vector<Int> at(static_cast<std::size_t>(count) + 1, 0);
      // Rows get shorter towards the end, so each has its own offset. With n = 5 and a pass over
      // rows 3 to 5, the offsets are 0, 3 and 5, and the total is 6.
      for (Int r = 0; r < count; ++r) at[r + 1] = at[r] + (n - (r0 + first + r) + 1);
      // Only blocks on and right of the diagonal are needed. When a partition takes several
      // passes, its blocks are read again in each one.
      for (Int k = i; k <= nrp; ++k) {
        const Int nk = s.rows(k), c0 = s.rowStart(k);
        Int flag = 0;
        const Int pos = INDX29(i, k, nrp, nrp, kSymmetric, 1, flag);
        const Int e = flag == 0 ? ICDR00(s.IAMA(), s.IPMA() + 1 + pos) : 0;
        if (flag != 0 || safe.IERR() < 0) return fail(-4, {});
        // An entry that is not positive has no data to read, so zeros stand in for the block and
        // the packed rows have no gaps.
        if (e > 0) {
          Int where = e;
          MARD02(sfile, where, ni * nk, block);
          if (safe.IERR() < 0) return fail(-4, {});
        } else {
          ZERO10(block, ni, nk);
        }
        for (Int r = 0; r < count; ++r) {
          const Int lr = first + r, row = r0 + lr;
          // In the diagonal block each row starts at its own diagonal element, and in later blocks
          // at the first column.
          const Int from = k == i ? lr : 0;
          // The target is the distance of the global column from the row's diagonal. Row 3 and
          // column 5 give word 2 of that row.
          Real* dst = rows + at[r] + (c0 + from - row);
          // Blocks are stored by columns, so walking along a row steps ni words.
          for (Int c = from; c < nk; ++c) *dst++ = block[lr + c * ni];
        }
      }
      // The passes are written one behind the other. The write itself moves the position on, so
      // nothing else may change it inside the loops.
      MAWT02(file, out, at[count], rows);
      if (safe.IERR() < 0) return fail(-4, {});
    }
  }
  if (ipsw >= 2) PRHM25(IARA, IPA, ipsw >= 3 ? 3 : 1);
  if (ipsw >= 1) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeMessage(" LEAVING REST25");
  }
}

// Orders eigenvalues and eigenvector columns in place on their files, ascending for IOP >= 0 and
// descending otherwise. MM limits the pairs kept, with 0 meaning all that have both a value and a
// column, and returns the number kept.
void SORT25(Int IARX, Int IPX, Int IARL, Int IPL, Real* A, Int MAXA, Int* IA, Int MAXIA, Int& MM,
            Int IOP, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW02();
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("SORT25", flag, true);
    for (const auto& l : lines) writeMessage(l);
  };
  if (ipsw >= 1) writeMessage(" ENTERING SORT25");
  Hmdi x, l;
  if (!readHmdi(IARX, IPX, x) || !readHmdi(IARL, IPL, l))
    return fail(-1, {"     MDI OF MATRIX (MATRICES) NOT FOUND  IARX=" + intField(IARX, 4) + " IPX=" +
                     intField(IPX, 8) + " IARL=" + intField(IARL, 4) + " IPL=" + intField(IPL, 8)});
  if (x.type() != kPackageRectangular) return fail(-2, {"     WRONG MATRIX TYPE:" + intField(x.type(), 6)});
  if (l.type() != kPackageVector) return fail(-2, {"     WRONG MATRIX TYPE:" + intField(l.type(), 6)});
  const Int nl = l.rows(), nx = x.rows();
  Int K = std::min(x.cols(), nl);
  auto sizes = [&] {
    fail(-3, {"     INCONSISTENCY AMONG INPUT ARGUMENTS", " CHECK WITH SPECIFICATIONS",
              "     K=" + intField(K, 8) + " MM=" + intField(MM, 8) + " MAXA=" + intField(MAXA, 10) +
                  " MAXIA=" + intField(MAXIA, 10) + " NROW(X)=" + intField(nx, 8) + " NROW(L)=" +
                  intField(nl, 8)});
  };
  if (K <= 0 || MM < 0) return sizes();
  if (MM > 0) K = std::min(K, MM);
  if (K > 1) {
    // A serves first as the list of nl eigenvalues and later as two column buffers of nx words, so
    // it must be large enough for either use.
    if (MAXIA < nl || MAXA < 2 * nx || MAXA < nl) return sizes();
    for (Int i = 0; i < nl; ++i) IA[i] = i + 1;
    Int at = l.address();
    MARD02(l.file(), at, nl, A);
    if (safe.IERR() < 0) return fail(-5, {"     DHS-ERROR"});
    // A selection sort that settles only the first K places. IA takes part in every swap, so IA(j)
    // names the old column that belongs at place j.
    for (Int j = 0; j < std::min(K, nl - 1); ++j) {
      Int best = j;
      for (Int i = j + 1; i < nl; ++i)
        if (IOP >= 0 ? A[i] < A[best] : A[i] > A[best]) best = i;
      std::swap(A[j], A[best]);
      std::swap(IA[j], IA[best]);
    }
    bool identity = true;
    // Looking at the first K places is enough: if each still holds its own number, no swap took
    // place and the files are already in order.
    for (Int i = 0; i < K && identity; ++i) identity = IA[i] == i + 1;
    if (!identity) {
      at = l.address();
      // The values must reach the file before the columns move, because A is reused as column
      // buffers from here on.
      MAWT02(l.file(), at, nl, A);
      if (safe.IERR() < 0) return fail(-5, {"     DHS-ERROR"});
      // New column j is old column IA(j): follow each cycle with two column buffers.
      const Int cols = std::min(x.cols(), nl);
      std::vector<char> done(static_cast<std::size_t>(cols), 0);
      Real *keep = A, *move = A + nx;
      auto column = [&](Int j) { return x.address() + (j - 1) * nx; };
      // Columns already placed by an earlier cycle, and those that stay where they are, need no
      // transfer.
      for (Int j = 1; j <= cols; ++j) {
        if (done[j - 1] != 0 || IA[j - 1] == j) continue;
        Int pos = column(j);
        MARD02(x.file(), pos, nx, keep);
        // With IA = 3, 1, 2 the cycle from column 1 saves it, moves 3 into 1 and 2 into 3, then
        // writes the saved column into 2.
        Int cur = j, steps = 0;
        for (;;) {
          done[cur - 1] = 1;
          const Int src = IA[cur - 1];
          // A source outside the stored columns, or a cycle longer than their number, means that
          // IA is no permutation of them. The step count also keeps the loop finite.
          if (src < 1 || src > cols || ++steps > cols)
            return fail(-4, {" SORT ERROR - CANNOT FIND COLUMN NO." + intField(cur, 8)});
          pos = column(cur);
          // The cycle closes at its starting column, whose old content was overwritten first and
          // now comes from the saved copy.
          if (src == j) {
            MAWT02(x.file(), pos, nx, keep);
            break;
          }
          Int from = column(src);
          MARD02(x.file(), from, nx, move);
          MAWT02(x.file(), pos, nx, move);
          // Leaves only the inner loop; the test behind it reports the failure.
          if (safe.IERR() < 0) break;
          cur = src;
        }
        if (safe.IERR() < 0) return fail(-5, {"     DHS-ERROR"});
      }
    }
  }
  // The kept pairs only.
  auto shrink = [&](Int ia, Int ip, Int word, Int value) {
    // Word numbers count from 1, so word 7 lies at ip + 6.
    Int at = ip + word - 1;
    NCDW01(ia, at, 1, &value);
  };
  // Only the counts in the descriptions change: the columns of X and the rows of L. No data moves.
  if (x.cols() > K) shrink(IARX, IPX, 7, K);
  if (nl > K) shrink(IARL, IPL, 6, K);
  if (safe.IERR() < 0) return fail(-5, {"     DHS-ERROR"});
  MM = K;
  if (ipsw >= 1) writeMessage(" LEAVING SORT25");
}

// Cuts the packed eigenvector matrix X into supermatrix FI and the eigenvalue list L into diagonal
// supermatrix OM. FI takes its row partitions from B, so that it can later be combined with
// factors partitioned like B. IPFI and IPOM return the new descriptions.
void RRST25(Int IARX, Int IPX, Int IARB, Int IPB, Int IARFI, Int& IPFI, Int IAMAFI, Int IFFI,
            Int IARL, Int IPL, Int IAROM, Int& IPOM, Int IAMAOM, Int IFOM, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW02();
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("RRST25", flag, true);
    for (const auto& l : lines) writeMessage(l);
  };
  std::vector<Int> bw;
  Hmdi x, l;
  if (!readMdi(IARB, IPB, bw) || bw.size() < 8 || !readHmdi(IARX, IPX, x) || !readHmdi(IARL, IPL, l))
    return fail(-1, {"     INPUT MDI IN  D H S -ERROR"});
  const MdiCopy b{bw.data()};
  if (b.type() < 2 || x.type() != kPackageRectangular || l.type() != kPackageVector)
    return fail(-2, {"     INPUT MATRICES OF WRONG TYPE"});
  const Int nrp = b.NRP(), rows = x.rows(), cols = x.cols();
  if (rows < 1 || cols < 1 || nrp < 1 || b.rowStart(nrp + 1) - 1 != rows || l.rows() != cols)
    return fail(-2, {"     DIMENSIONS OF INPUT MATRICES ARE EQUAL TO ZERO", "     OR ARE NOT COMPATIBLE"});
  // Rounded up: 25 columns with MAXSUB = 10 give 3 column partitions.
  const Int maxsub = safe.MAXSUB(), ncp = (cols - 1) / maxsub + 1;
  if (static_cast<Int>(bw.size()) + nrp + ncp + 9 > safe.NIWORK())
    return fail(-2, {"     LIMITS OF COMMON /IWORK/ EXCEEDED"});
  Int h = 0;
  for (Int p = 1; p <= nrp; ++p) h = std::max(h, b.rows(p));
  const Int nwork = safe.NWORK();
  // Behind the block buffer there must be room for one whole column of X, or per below would be
  // zero and its loop would not end.
  if (nwork - h * maxsub < rows)
    return fail(-2, {"     LIMITS OF COMMON /WORK/ EXCEEDED", "        NWORK            =" + intField(nwork, 10),
                     "        MAX SUBMATRIX    =" + intField(h * maxsub, 10),
                     "        MATRIX DIMENSION =" + intField(rows, 10)});
  // FI: B's row partitions, columns in MAXSUB.
  const Int mdiWords = nrp + ncp + 9;
  IPFI = IACD03(IARFI, mdiWords);
  const Int ipma = safe.IERR() >= 0 ? IACD03(IAMAFI, nrp * ncp + 2) : 0;
  if (safe.IERR() < 0) return fail(-4, {});
  std::vector<Int> mdi(static_cast<std::size_t>(mdiWords));
  fillMdiHead(mdi.data(), kRectangular, IAMAFI, ipma, nrp, ncp);
  for (Int p = 1; p <= nrp + 1; ++p) mdi[6 + p] = b.rowStart(p);
  // The last bound is cut to one past the last column. For 25 columns in tens the bounds are 1,
  // 11, 21 and 26.
  for (Int p = 1; p <= ncp + 1; ++p) mdi[7 + nrp + p] = std::min(1 + (p - 1) * maxsub, cols + 1);
  // Every block is requested with -1, since eigenvectors are stored as full blocks. The two
  // leading words are not blocks and start at zero.
  std::vector<Int> ma(static_cast<std::size_t>(nrp * ncp + 2), -1);
  ma[0] = ma[1] = 0;
  Int at = IPFI;
  NCDW01(IARFI, at, mdiWords, mdi.data());
  at = ipma;
  NCDW01(IAMAFI, at, nrp * ncp + 2, ma.data());
  Int ffile = IFFI;
  // Space must be assigned before the entries can be marked as present, and the descriptions are
  // read again only after both steps.
  if (safe.IERR() >= 0) ALSM03(IARFI, IPFI, ffile);
  if (safe.IERR() < 0 || !markPresent(IARFI, IPFI)) return fail(-4, {});
  IPOM = MCDE03(kDiagonalVector, cols, cols, maxsub, maxsub, IAROM, IAMAOM);
  Int ofile = IFOM;
  if (safe.IERR() >= 0 && IPOM > 0) ALSM03(IAROM, IPOM, ofile);
  if (safe.IERR() < 0 || IPOM < 1 || !markPresent(IAROM, IPOM)) return fail(-4, {});
  std::vector<Int> fw, ow;
  if (!readMdi(IARFI, IPFI, fw) || !readMdi(IAROM, IPOM, ow)) return fail(-4, {});
  const MdiCopy fi{fw.data()}, om{ow.data()};
  // Block numbers count from 1 behind the two leading words, so block 1 is at IPMA + 2.
  auto entry = [&](const MdiCopy& m, Int k) { return ICDR00(m.IAMA(), m.IPMA() + 1 + k); };
  Real* buffer = WORK();
  // The first h * maxsub words hold one cut block, and the rest holds whole columns of X.
  Real* group = buffer + h * maxsub;
  // Eigenvalues: each partition of OM from its offset in L.
  for (Int p = 1; p <= ncp; ++p) {
    Int from = l.address() + om.rowStart(p) - 1;
    MARD02(l.file(), from, om.rows(p), buffer);
    Int to = entry(om, p);
    MAWT02(ofile, to, om.rows(p), buffer);
    if (safe.IERR() < 0) return fail(-4, {});
  }
  // Eigenvectors: groups of columns cut along B's row partitions.
  const Int per = std::min(maxsub, (nwork - h * maxsub) / rows);
  Int xpos = x.address();
  for (Int p = 1; p <= ncp; ++p) {
    const Int width = fi.cols(p);
    for (Int done = 0; done < width;) {
      const Int g = std::min(per, width - done);
      // The columns are read strictly in file order. The read moves xpos on, and it is not reset
      // between partitions.
      MARD02(x.file(), xpos, g * rows, group);
      if (safe.IERR() < 0) return fail(-4, {});
      for (Int m = 1; m <= nrp; ++m) {
        const Int r = fi.rows(m), r0 = fi.rowStart(m) - 1;
        // Takes rows r0+1 to r0+r out of each full column and packs them without gaps, giving an r
        // x g piece stored by columns.
        for (Int c = 0; c < g; ++c) std::copy_n(group + c * rows + r0, r, buffer + c * r);
        // Blocks are numbered down the columns of the block grid. Inside a block, the columns
        // written by earlier groups are skipped: with r = 10 and done = 20, the piece starts 200
        // words in.
        Int to = entry(fi, (p - 1) * nrp + m) + r * done;
        MAWT02(ffile, to, r * g, buffer);
        if (safe.IERR() < 0) return fail(-4, {});
      }
      done += g;
    }
  }
  if (ipsw >= 3) {
    PRSM05(IARFI, IPFI, 3);
    PRSM05(IAROM, IPOM, 3);
    if (safe.IERR() < 0) return fail(-4, {});
  }
}

// Runs the whole solution: C to its root or factor, B to standard form, packing, HEIG25, then
// sorting, conversion and back-substitution of the results. JPAR is both input and output, since
// positions of new matrices and the state of C are written back. IERR needs 21 words, because the
// details of a failed factorisation are copied into it.
void GENE25(Int* JPAR, Real* CONST, Int* IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  auto cn = [&](Int k) -> Real& { return CONST[k - 1]; };
  IERR[0] = 0;
  const Int print = jp(36);
  const Int mode = print >= 3 ? 3 : 1;
  // Taken before JPAR(6) is changed below, so it keeps telling whether the caller supplied the
  // factor.
  const bool givenFactor = std::abs(jp(6)) == 2;
  Real timer[3] = {0.0, 0.0, 0.0};
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR[0] = flag;
    writeMessage(" *** ERROR RETURN FROM GENE25 ***");
    writeMessage("     ERROR FLAG=" + intField(flag, 6));
    for (const auto& l : lines) writeMessage(l);
  };
  auto stepFail = [&](const char* name) {
    fail(-5, {std::string("     ERROR RETURN FROM ") + name});
  };
  auto dhsFail = [&] { fail(-1, {"     DHS-ERROR"}); };
  if (print >= 1) {
    writeMessage(" ENTERING GENE25");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (print >= 2) {
    writeMessage("     I N P U T  A R G U M E N T S");
    writeMessage("     JPAR(1) =" + intField(jp(1), 6) + "  JPAR(24)=" + intField(jp(24), 6) +
                 "  JPAR(25)=" + intField(jp(25), 6) + "  JPAR(29)=" + intField(jp(29), 6) +
                 "  JPAR(30)=" + intField(jp(30), 6));
    writeMessage("     CONST(1..5) =" + real(cn(1)) + real(cn(2)) + real(cn(3)) + real(cn(4)) + real(cn(5)));
  }
  // A restart uses the packed matrix and the tridiagonal matrix of an earlier run. The reduction
  // of B and the packing are skipped.
  const bool restart = jp(1) == 1;
  const Int nwork = safe.NWORK(), maxsub = safe.MAXSUB();
  if (restart) {
    if (print >= 2) {
      writeMessage("     R E S T A R T   R U N");
      writeMessage("     HOUSEHOLDER TRANSFORMATION DETAILS");
      PRHM25(jp(15), jp(16), mode);
      writeMessage("     INPUT TRI-DIAGONAL MATRIX");
      PRHM25(jp(18), jp(19), mode);
      if (safe.IERR() < 0) return dhsFail();
    }
    Hmdi a, t;
    if (!readHmdi(jp(15), jp(16), a) || !readHmdi(jp(18), jp(19), t)) return dhsFail();
    const Int n = a.rows();
    // Both stored matrices must have the expected types and the same order before they are used
    // again.
    if (a.type() != kPackageSymmetric || n < 1 || t.type() != kPackageTridiagonal || t.rows() != n ||
        nwork < 11 * n)
      return fail(-2, {"     INCONSISTENCY AMONG INPUT ARGUMENTS", "     MDIA(3)=" + intField(t.type(), 6),
                       "     N=" + intField(n, 8) + "  NWORK=" + intField(nwork, 10)});
  }
  // B and C: their descriptions and partitions.
  std::vector<Int> bw, cw;
  if (!readMdi(jp(2), jp(3), bw) || !readMdi(jp(4), jp(5), cw) || bw.size() < 8 || cw.size() < 3)
    return fail(-1, {"     MDI/MA NOT FOUND FOR B AND C MATRICES", "     IARB=" + intField(jp(2), 6) +
                     "  IPB=" + intField(jp(3), 8) + "  IARC=" + intField(jp(4), 6) + "  IPC=" +
                     intField(jp(5), 8) + "  JPAR(6)=" + intField(jp(6), 4)});
  if (!restart && print >= 2) {
    writeMessage("     INPUT MATRIX");
    writeMessage(" B: ");
    PRSM05(jp(2), jp(3), mode);
    writeMessage("     INPUT MATRIX");
    writeMessage(givenFactor ? " U: " : " C: ");
    PRSM05(jp(4), jp(5), mode);
    if (safe.IERR() < 0) return dhsFail();
  }
  const MdiCopy b{bw.data()}, c{cw.data()};
  const Int nrp = b.NRP();
  const Int n = nrp >= 1 && static_cast<Int>(bw.size()) >= 8 + nrp ? b.rowStart(nrp + 1) - 1 : 0;
  const Int Q = c.type();
  auto inconsistent = [&](Int type) {
    fail(-2, {"     INCONSISTENCY AMONG INPUT ARGUMENTS", "     MDIA(3)=" + intField(type, 6),
              "     NRP=" + intField(nrp, 6) + "  NUMRP=" + intField(Q >= 2 ? c.NRP() : 0, 6) + "  N=" +
                  intField(n, 8) + "  NWORK=" + intField(nwork, 10)});
  };
  if (b.type() != kSymmetric || nrp < 1 || n < 1) return inconsistent(b.type());
  if (nwork < 11 * n)
    return fail(-2, {"     THE PROBLEM IS TOO BIG TO SOLVE WITH THE HOUSEHOLDER METHOD",
                     "     LIMITS OF COMMON /WORK/ EXCEEDED"});
  if (nwork < 5 * maxsub * maxsub) return fail(-2, {"     LIMITS OF COMMON /WORK/ EXCEEDED"});
  if (Q != kUnityMatrix && Q != kDiagonalVector && Q != kSymmetric)
    return fail(-4, {"     C-MATRIX CANNOT BE TRIANGULARIZED BY CHOL22", "     POSSIBLE WAY OUT: INTERCHANGE B AND C",
                     "     MDIA(3)=" + intField(Q, 6)});
  if (Q != kUnityMatrix) {
    if (2 * (nrp + 1) > safe.NIWORK()) return fail(-2, {"     LIMITS OF COMMON /IWORK/ EXCEEDED"});
    // The steps below combine blocks of B and C directly, so equal counts are not enough: every
    // partition bound must agree. A unity matrix has no such bounds and skips the test.
    bool same = static_cast<Int>(cw.size()) >= 8 + nrp && c.NRP() == nrp;
    for (Int p = 1; same && p <= nrp + 1; ++p) same = c.rowStart(p) == b.rowStart(p);
    if (!same) return inconsistent(Q);
  }
  // The sign of JPAR(6) is carried over, and only its size becomes 2.
  const Int sign = jp(6) < 0 ? -1 : 1;
  Int f = 0, scratch = 0;
  // C into its square root or factor, once.
  if (Q == kDiagonalVector && !givenFactor) {
    SQRT28(jp(4), jp(5), f);
    if (f < 0) return stepFail("SQRT28");
    // Recorded at once, because C now holds its square root on the file. A later call with the
    // same JPAR must not take the root again.
    jp(6) = 2 * sign;
  } else if (Q == kSymmetric && !givenFactor) {
    std::array<Int, 21> rec{};
    CHOL22(jp(4), jp(5), cn(5), rec.data());
    if (rec[0] < -1000) {
      fail(rec[0], {"     C-MATRIX CANNOT BE TRIANGULARIZED BY CHOL22", "     POSSIBLE WAY OUT: INTERCHANGE B AND C"});
      for (std::size_t k = 2; k < 21; ++k) IERR[k] = rec[k];  // IERR(2) is the caller's location
      IERR[0] = rec[0];
      return;
    }
    if (rec[0] < 0) return stepFail("CHOL22");
    jp(6) = 2 * sign;
  }
  if (!restart) {
    // For a unity C, B is already in standard form and is packed as it stands.
    Int ips = jp(3);
    if (Q == kDiagonalVector) {
      // Mode 0 scales B in place, so after this step the file no longer holds the original B.
      SUBD25(jp(4), jp(5), jp(2), jp(3), 0, cn(2), f);
      if (f == -3) return fail(-10, {"     A DIAGONAL ELEMENT OF C IS TOO SMALL"});
      if (f < 0) return stepFail("SUBD25");
    } else if (Q == kSymmetric) {
      // The reduction overwrites its matrix, so it works on a scratch copy and B keeps its values.
      COPY21(jp(2), jp(3), jp(21), scratch, jp(22), jp(23), -2, 4, 0, f);
      if (f < 0) return stepFail("COPY21");
      SUBE25(jp(4), jp(5), jp(21), scratch, 0, f);
      if (f < 0) return stepFail("SUBE25");
      ips = scratch;
    }
    // The packed matrix is built from the scratch copy for a symmetric C, and from B itself
    // otherwise.
    REST25(Q == kSymmetric ? jp(21) : jp(2), ips, jp(15), jp(16), jp(17), f);
    if (f < 0) return stepFail("REST25");
  }
  HEIG25(JPAR, CONST, WORK(), nwork, WORK(), nwork / 2, f);
  auto releaseScratch = [&] {
    if (scratch > 0) RESM03(jp(21), scratch);
  };
  // A positive flag is passed on as a warning. No result matrices are built, but the scratch copy
  // is still released.
  if (f > 0) {
    releaseScratch();
    IERR[0] = 1;
    writeMessage(" *** WARNING FROM GENE25 ***");
    writeMessage("     ERROR FLAG=" + intField(1, 6));
    return;
  }
  if (f < 0) return stepFail("HEIG25");
  Hmdi lv;
  if (!readHmdi(jp(21), jp(34), lv)) return dhsFail();
  if (lv.type() != kPackageVector) return fail(-3, {"     WRONG MATRIX TYPE ON SCRATCH FILE", "     MDIA(3)=" + intField(lv.type(), 6)});
  // A nonzero JPAR(25) asks for eigenvalues only, so no eigenvector description is read.
  if (jp(25) != 0) {
    const Int nv = lv.rows();
    Real* w = WORK();
    Int at = lv.address();
    MARD02(lv.file(), at, nv, w);
    if (safe.IERR() < 0) return dhsFail();
    // Zero leaves the order as delivered; otherwise the sign chooses the direction.
    if (jp(29) != 0) {
      SORT15(w, nullptr, nv, 1, nwork, jp(29) > 0 ? 1 : -1, f);
      if (f < 0) return stepFail("SORT15");
    }
    std::vector<Real> values(w, w + nv);
    jp(12) = MCDE03(kDiagonalVector, nv, nv, maxsub, maxsub, jp(11), jp(13));
    Int file = jp(14);
    if (safe.IERR() >= 0 && jp(12) > 0) ALSM03(jp(11), jp(12), file);
    if (safe.IERR() < 0 || jp(12) < 1) return dhsFail();
    std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
    TRAM82(values.data(), jp(11), jp(12), 1, 1, nv, 1, wsub, 1, f);
    if (f < 0) return stepFail("TRAM82");
    // Zero marks that there are no eigenvectors, which the print at the end tests.
    jp(8) = 0;
  } else {
    Hmdi xv;
    if (!readHmdi(jp(21), jp(35), xv)) return dhsFail();
    if (xv.type() != kPackageRectangular)
      return fail(-3, {"     WRONG MATRIX TYPE ON SCRATCH FILE", "     MDIA(3)=" + intField(xv.type(), 6)});
    // JPAR(26) is passed to SORT25 as the length of IWORK, so it must not exceed the real length.
    if (jp(26) > safe.NIWORK()) return fail(-2, {"     LIMITS OF COMMON /IWORK/ EXCEEDED"});
    if (jp(29) != 0) {
      // Zero on entry keeps every pair, so the sort only changes their order.
      Int mm = 0;
      SORT25(jp(21), jp(35), jp(21), jp(34), WORK(), nwork, IWORK(), jp(26), mm, jp(29) > 0 ? 2 : -2, f);
      if (f < 0) return stepFail("SORT25");
    }
    // Sorting has to come first: the supermatrices are cut from the package files as they stand
    // now.
    RRST25(jp(21), jp(35), jp(2), jp(3), jp(7), jp(8), jp(9), jp(10), jp(21), jp(34), jp(11), jp(12),
           jp(13), jp(14), f);
    if (f < 0) return stepFail("RRST25");
    // The vectors still belong to the standard form. C holds its root or factor by now, and
    // applying its inverse leads back to the original problem; a unity C needs nothing.
    if (Q == kDiagonalVector) {
      SUBD25(jp(4), jp(5), jp(7), jp(8), 1, cn(2), f);
      if (f == -3) return fail(-10, {"     A DIAGONAL ELEMENT OF C IS TOO SMALL"});
      if (f < 0) return stepFail("SUBD25");
    } else if (Q == kSymmetric) {
      SUBS22(jp(4), jp(5), jp(7), jp(8), -1, f);
      if (f < 0) return stepFail("SUBS22");
    }
    // The description is read afresh, because the sort may have changed its column count. The data
    // space is given back only after the supermatrix holds the vectors.
    if (!readHmdi(jp(21), jp(35), xv)) return dhsFail();
    REMD03(xv.file(), xv.address(), xv.rows() * xv.cols());
  }
  if (!readHmdi(jp(21), jp(34), lv)) return dhsFail();
  REMD03(lv.file(), lv.address(), lv.rows());
  // The scratch copy is needed up to HEIG25 only. For a diagonal or unity C, and in a restart
  // without a symmetric reduction, scratch is 0 and nothing happens.
  releaseScratch();
  if (safe.IERR() < 0) return dhsFail();
  if (print >= 2) {
    writeMessage("     R E S U L T S");
    writeMessage("     JPAR(25)=" + intField(jp(25), 6) + "  JPAR(26)=" + intField(jp(26), 6) +
                 "  JPAR(30)=" + intField(jp(30), 6));
    writeMessage("     CONST(9..11) =" + real(cn(9)) + real(cn(10)) + real(cn(11)));
    // The factor is printed only if this call computed it; a supplied one was already printed with
    // the input of a first run.
    if (print >= 3 && !givenFactor) {
      writeMessage("     CHOLESKY FACTOR (U) OF C");
      PRSM05(jp(4), jp(5), 1);
      writeMessage("     HOUSEHOLDER TRANSFORMATION DETAILS");
      PRHM25(jp(15), jp(16), 1);
    }
    writeMessage("     TRI-DIAGONAL MATRIX");
    PRHM25(jp(18), jp(19), 3);
  }
  if (print >= 1) {
    writeMessage("     EIGENVALUES");
    PRSM05(jp(11), jp(12), 3);
    // Skipped for a run with eigenvalues only, where JPAR(8) was set to 0.
    if (jp(8) > 0) {
      writeMessage("     EIGENVECTORS");
      PRSM05(jp(7), jp(8), 3);
    }
  }
  if (safe.IERR() < 0) return dhsFail();
  if (print >= 2) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeMessage(" LEAVING GENE25");
  }
}

}  // namespace pelmox
