// Block Cholesky factorisation of a symmetric supermatrix. The blocks of the upper triangle are
// processed in pairs of row and column superblocks of K block rows and columns: the K x K
// target blocks of a pair stay in core while every earlier block row streams its source blocks
// through one source buffer and one row of K buffers, so that each target block is read and
// written once. Diagonal updates are symmetric rank-k updates (dsyrk), off-diagonal ones
// products, the blocks right of a diagonal block are solved with its in-core factor (dtrsm for
// several columns) and every diagonal block is factorised with the in-core Cholesky with
// condition estimate. A diagonal block without storage (MA entry 0) cannot be factorised and is
// reported as not positive definite instead of being skipped, and partitions larger than
// MAXSUB, whose blocks would not fit a buffer, are refused before any block is read.
// In the storage-split mode "MATRIX" the alternative entry CHOL24 hands the factorisation
// back, so that the matrix is always factorised.
#include "matrix/block_cholesky.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/extended_work_area.hpp"
#include "matrix/incore_cholesky.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/work_arrays.hpp"

namespace pelmox {

namespace {

bool dhsFailed() { return safe.IERR() < 0 || safe.IERR() == 2906; }

// The failure report of the block loop: "ERROR RETURN FROM CHOL20" and its label line.
void chol20Label(Int label) {
  writeIW("(/,1X,'ERROR RETURN FROM CHOL20')");
  writeIW("(1X,'RETURN FROM LABEL ',I4,' IN CHOL20')", {label});
}

// C (N x N) := C - At A for the R x N block A (lower triangle by dsyrk, mirrored upward).
void symmetricUpdate(const Real* a, Int r, Real* c, Int n) {
  const int nn = static_cast<int>(n), kk = static_cast<int>(r);
  const Real minus = -1.0, one = 1.0;
  dsyrk_("L", "T", &nn, &kk, &minus, a, &kk, &one, c, &nn, 1, 1);
  for (Int j = 1; j < n; ++j)
    for (Int i = 0; i < j; ++i) c[i + j * n] = c[j + i * n];
}

}  // namespace

void CHOL24(Int IARA, Int IPA, Real EPS, Int* IERR) { IERR[0] = 10; }

void CHOL20(const Int* MDI, Int NEXT, Real* WORK, Real EPS, Int& LBUF, Int* IERR) {
  const MdiCopy A{MDI};
  const Int nrp = A.NRP();
  LBUF = blockLength(std::abs(NWSI02(MDI[1])));
  const Int nwork = safe.NWORK();
  const Int K = superblockWidth(nwork, LBUF);
  if (K < 1 || (K * K + K + 1) * LBUF > nwork) {
    IERR[0] = -6;
    writeIW("(/,1X,'ERROR RETURN FROM CHOL20')");
    writeIW("(7X,'Common WORK must be increased ')");
    return;
  }
  if (safe.NIWORK() < nrp + 9 + K * K + 8 * (K * K + K + 1) ||
      safe.NIWORK() < NEXT - 1 + K * K + 8 * (K * K + K + 1)) {
    IERR[0] = -5;
    writeIW("(/,1X,'ERROR RETURN FROM CHOL20')");
    writeIW("(7X,'Common IWORK must be increased ')");
    return;
  }
  Int* table = &iwork(NEXT);                // MA entries of the pair's blocks
  Int* descriptors = &iwork(NEXT + K * K);  // 8 words per buffer
  auto buffer = [&](Int b) { return WORK + b * LBUF; };
  auto desc = [&](Int b) { return descriptors + 8 * b; };
  auto span = [&](Int b) { return std::span<Real>(buffer(b), static_cast<std::size_t>(LBUF)); };
  auto entry = [&](Int i, Int j, Int IS, Int JS) -> Int& { return table[(j - JS) * K + (i - IS)]; };
  auto fail = [&](Int label) {
    IERR[0] = -1;
    chol20Label(label);
  };

  Real rcmin = 1.0;
  std::vector<Int> column(static_cast<std::size_t>(nrp));
  for (Int JS = 1; JS <= nrp; JS += K) {
    const Int JE = std::min(JS + K - 1, nrp);
    for (Int IS = 1; IS <= JE; IS += K) {
      const Int IE = std::min(IS + K - 1, JE);
      // Address table of the pair and the first source row.
      bool any = false;
      Int kmin = IE + 1;
      for (Int j = JS; j <= JE; ++j) {
        const Int last = std::min(IE, j);
        Int ip = A.IPMA() + 2 + j * (j - 1) / 2;
        NCDR01(A.IAMA(), ip, last, column.data());
        if (dhsFailed()) return fail(9075);
        for (Int r = 1; r <= last; ++r)
          if (column[r - 1] != 0) kmin = std::min(kmin, r);
        for (Int i = IS; i < IS + K; ++i) {
          const Int e = i <= last ? column[i - 1] : 0;
          entry(i, j, IS, JS) = e;
          any = any || e != 0;
        }
      }
      if (!any) continue;
      if (IS == JS)
        for (Int j = JS; j <= JE; ++j)
          if (entry(j, j, IS, JS) == 0) {
            writeIW("(/,/,1X,'DIAGONAL BLOCK',I6,2X,'IS A ZERO BLOCK WITHOUT STORAGE')", {j});
            IERR[0] = -1002;
            IERR[2] = j;
            IERR[3] = 1;
            writeIW("(/,1X,'ERROR RETURN FROM CHOL20')");
            return;
          }
      for (Int b = K + 1; b <= K * K + K; ++b) desc(b)[0] = 0;

      for (Int k = kmin; k <= IE; ++k) {
        for (Int b = 1; b <= K; ++b) desc(b)[0] = 0;
        for (Int i = std::max(IS, k); i <= IE; ++i) {
          desc(0)[0] = 0;
          for (Int j = std::max(JS, i); j <= JE; ++j) {
            if (entry(i, j, IS, JS) == 0) continue;
            const Int tb = K * (i - IS + 1) + (j - JS + 1);
            Real* c = buffer(tb);
            Int* cd = desc(tb);
            if (cd[0] == 0) {
              Int idiag = 0, status = 0, id = 0;
              GETS20(i, j, MDI, cd[1], cd[2], span(tb), idiag, status, id);
              if (status < 0) return fail(9075);
              if (status == 1) {
                cd[1] = A.rows(i);
                cd[2] = A.rows(j);
                std::fill_n(c, cd[1] * cd[2], 0.0);
              }
              cd[3] = 0;
              cd[0] = 1;
            }
            // The source U(k, i).
            const Real* a = nullptr;
            Int ar = 0, ac = 0;
            if (k < JS) {
              Int* d0 = desc(0);
              if (d0[0] == 0) {
                Int idiag = 0, id = 0;
                GETS20(k, i, MDI, d0[1], d0[2], span(0), idiag, d0[3], id);
                if (d0[3] < 0) return fail(9070);
                d0[0] = 1;
              }
              if (d0[3] == 1) continue;
              a = buffer(0);
              ar = d0[1];
              ac = d0[2];
            } else {
              const Int ta = K * (k - IS + 1) + (i - JS + 1);
              if (desc(ta)[0] == 0) continue;
              a = buffer(ta);
              ar = desc(ta)[1];
              ac = desc(ta)[2];
            }

            if (k < i) {
              if (i == j) {
                symmetricUpdate(a, ar, c, ac);
                continue;
              }
              const Real* b = nullptr;
              if (k < IS) {
                const Int rb = j - JS + 1;
                Int* d = desc(rb);
                if (d[0] == 0) {
                  Int idiag = 0, id = 0;
                  GETS20(k, j, MDI, d[1], d[2], span(rb), idiag, d[3], id);
                  if (d[3] < 0) return fail(9065);
                  d[0] = 1;
                }
                if (d[3] == 1) continue;
                b = buffer(rb);
              } else {
                const Int tbb = K * (k - IS + 1) + (j - JS + 1);
                if (desc(tbb)[0] == 0) continue;
                b = buffer(tbb);
              }
              Int flag = 0;
              MULT10(a, b, c, ar, ac, cd[2], -12, flag);
              if (flag != 0) return fail(9010);
            } else if (i < j) {
              Int flag = 0;
              SUBS12(a, c, ac, cd[2], 1, flag);
              if (flag < 0) return fail(9010);
              Int status = 0, id = 0;
              PUTS20(i, j, MDI, cd[1], cd[2], span(tb), 0, status, id);
              if (status < 0) return fail(9080);
            } else {
              Real rc = EPS;
              Int flag = 0;
              const Int n = cd[1];
              CHOL12(c, n, rc, flag);
              if (flag == 0) {
                rcmin = std::min(rcmin, rc);
                Int status = 0, id = 0;
                PUTS20(j, j, MDI, n, n, span(tb), 0, status, id);
                if (status < 0) return fail(9098);
                continue;
              }
              writeIW("(/,/,1X,'DIAGONAL BLOCK',I6,2X,'AFTER ATTEMPTED',' FACTORIZATION:',/,/)",
                      {j});
              PRMA05(c, n, n, j);
              Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
              GETS20(j, j, MDI, rows, cols, span(tb), idiag, status, id);
              if (status == 1) std::fill_n(c, n * n, 0.0);
              writeIW("(/,/,1X,'DIAGONAL BLOCK',I6,2X,'BEFORE ATTEMPTED',' FACTORIZATION:',/,/)",
                      {j});
              PRMA05(c, n, n, j);
              if (std::abs(flag) < 1001) {
                IERR[0] = -1002;
                IERR[3] = -flag;
              } else {
                IERR[0] = flag;
                IERR[3] = 0;
              }
              writeIW("(/,1X,'ERROR RETURN FROM CHOL20')");
              IERR[2] = j;
              return;
            }
          }
        }
      }
    }
  }
  writeIW("(/,1X,'SMALLEST RECIPROCAL CONDITION NUMBER ',E14.4)", {rcmin});
  const Real root = std::sqrt(EPS);
  if (root > rcmin)
    writeIW(
        "(1X,'WARNING CONDITION NUMBER IS LESS THAN ',E14.4,/,' THE COMPUTED SOLUTION MAY "
        "BE NUMERICALLY INACCURATE.')",
        {root});
}

void CHOL22(Int IARA, Int IPA, Real EPS, Int* IERR) {
  IERR[0] = 0;
  static Real timer[3] = {0, 0, 0};
  const Int ipsw02 = safe.IPSW02();
  auto argumentLine = [&]() { writeIW("(1X,' IARA,IPA,EPS=',I4,I8,E12.4)", {IARA, IPA, EPS}); };
  if (ipsw02 > 0) {
    writeIW("(/,1X,' Entering CHOL22 ')");
    argumentLine();
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (ipsw02 >= 2) {
    writeIW("(/,1X,' The matrix before factorization ')");
    PRSM05(IARA, IPA, ipsw02 == 2 ? 1 : 3);
    if (safe.IERR() < 0) {
      writeIW("(/,1X,'ERROR Return from CHOL22, label 9050')");
      IERR[0] = -5;
      return;
    }
  }
  Int mode = 0;
  if (SPLT00("GET", "MATRIX", mode)) {
    CHOL24(IARA, IPA, EPS, IERR);
    if (IERR[0] != 10) return;
    IERR[0] = 0;
  }

  auto refuse = [&](Int flag, Int type) {
    writeIW("(/,1X,'ERROR return from CHOL22')");
    if (flag == -1)
      writeIW("('      Input parameters out of range, or error in MDI')");
    else
      writeIW("('      Matrix A is of wrong type, IT=',I4)", {type});
    IERR[0] = flag;
    argumentLine();
    writeIW("(/,1X,' Leaving  CHOL22 ')");
  };
  Int pos = 1, next = 0;
  if (IPA <= 0 || IARA < 1 || IARA > safe.NCDA()) return refuse(-1, 0);
  MDIR29(IARA, IPA, pos, next);
  if (dhsFailed()) return refuse(-1, 0);
  Int* mdi = &iwork(pos);
  const MdiCopy A{mdi};
  if (A.type() != 4) return refuse(-2, A.type());
  if (!mdiConsistent(A)) return refuse(-1, 0);
  mdi[1] = maFile(A);
  if (dhsFailed()) return refuse(-1, 0);
  if (safe.NIWORK() < next) {
    writeIW("(/,1X,'ERROR Return from CHOL22, label 9070')");
    writeIW("(5X,'Integer working area to small.')");
    IERR[0] = -7;
    return;
  }

  const Int nrp = A.NRP();
  Int lbuf = blockLength(std::abs(NWSI02(mdi[1])));
  Int largest = 0;
  for (Int p = 1; p <= nrp; ++p) largest = std::max(largest, A.rows(p));
  WorkAreaLease lease(safe.NWORK() / lbuf < nrp * nrp);
  if (lease.words() < 3 * lbuf || largest > safe.MAXSUB()) {
    writeIW("(/,1X,'ERROR Return from CHOL22, label 9080')");
    writeIW("(5X,'Submatrix size too large for working area. LBUF=',I8)", {lbuf});
    IERR[0] = -8;
    return;
  }
  CHOL20(mdi, next, lease.data(), EPS, lbuf, IERR);
  if (IERR[0] != 0) {
    writeIW("(/,1X,'ERROR Return from CHOL22, label 9090')");
    return;
  }
  if (ipsw02 > 0) {
    writeIW("(/,1X,' Leaving  CHOL22 ')");
    TIMR00(timer[0], timer[1], timer[2], 3);
  }
  if (ipsw02 >= 3) {
    writeIW("(/,1X,' The matrix after factorization ')");
    PRSM05(IARA, IPA, 3);
  }
}

}  // namespace pelmox
