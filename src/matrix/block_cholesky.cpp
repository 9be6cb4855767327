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
#include <string_view>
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
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kChol20Heading = "(/,1X,'ERROR RETURN FROM CHOL20')";

// The failure report of the block loop: "ERROR RETURN FROM CHOL20" and its label line.
void chol20Label(Int label) {
  writeIW(kChol20Heading);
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
  Int K = 0;
  const Int iwords = std::max(nrp + 9, NEXT - 1);
  const Int layout = superblockLayout(std::abs(NWSI02(MDI[1])), iwords, kChol20Heading, LBUF, K);
  if (layout != 0) {
    IERR[0] = layout;
    return;
  }
  SuperblockBuffers sb(WORK, LBUF, K, NEXT, nrp);
  auto fail = [&](Int label) {
    IERR[0] = -1;
    chol20Label(label);
  };

  Real rcmin = 1.0;
  for (Int JS = 1; JS <= nrp; JS += K) {
    const Int JE = std::min(JS + K - 1, nrp);
    for (Int IS = 1; IS <= JE; IS += K) {
      const Int IE = std::min(IS + K - 1, JE);
      // Address table of the pair and the first source row.
      bool any = false;
      Int kmin = IE + 1;
      for (Int j = JS; j <= JE; ++j)
        if (!sb.readTableColumn(A.IAMA(), A.IPMA() + 2 + j * (j - 1) / 2, 1, std::min(IE, j), j,
                                IS, JS, kmin, any))
          return fail(9075);
      if (!any) continue;
      if (IS == JS)
        for (Int j = JS; j <= JE; ++j)
          if (sb.entry(j, j, IS, JS) == 0) {
            writeIW("(/,/,1X,'DIAGONAL BLOCK',I6,2X,'IS A ZERO BLOCK WITHOUT STORAGE')", {j});
            IERR[0] = -1002;
            IERR[2] = j;
            IERR[3] = 1;
            writeIW(kChol20Heading);
            return;
          }
      sb.clearTable();

      for (Int k = kmin; k <= IE; ++k) {
        sb.clearRow();
        for (Int i = std::max(IS, k); i <= IE; ++i) {
          sb.clearSource();
          for (Int j = std::max(JS, i); j <= JE; ++j) {
            if (sb.entry(i, j, IS, JS) == 0) continue;
            const Int tb = sb.tableBuffer(i, j, IS, JS);
            Real* c = sb.buffer(tb);
            Int* cd = sb.descriptor(tb);
            if (!sb.loadTarget(tb, i, j, MDI)) return fail(9075);
            // The source U(k, i).
            const Real* a = nullptr;
            Int ar = 0, ac = 0;
            if (k < JS) {
              const Int status = sb.loadOnce(0, k, i, MDI);
              if (status < 0) return fail(9070);
              if (status == 1) continue;
              a = sb.buffer(0);
              ar = sb.descriptor(0)[1];
              ac = sb.descriptor(0)[2];
            } else {
              const Int ta = sb.tableBuffer(k, i, IS, JS);
              if (sb.descriptor(ta)[0] == 0) continue;
              a = sb.buffer(ta);
              ar = sb.descriptor(ta)[1];
              ac = sb.descriptor(ta)[2];
            }

            if (k < i) {
              if (i == j) {
                symmetricUpdate(a, ar, c, ac);
                continue;
              }
              const Real* b = nullptr;
              if (k < IS) {
                const Int rb = j - JS + 1;
                const Int status = sb.loadOnce(rb, k, j, MDI);
                if (status < 0) return fail(9065);
                if (status == 1) continue;
                b = sb.buffer(rb);
              } else {
                const Int tbb = sb.tableBuffer(k, j, IS, JS);
                if (sb.descriptor(tbb)[0] == 0) continue;
                b = sb.buffer(tbb);
              }
              Int flag = 0;
              MULT10(a, b, c, ar, ac, cd[2], -12, flag);
              if (flag != 0) return fail(9010);
            } else if (i < j) {
              Int flag = 0;
              SUBS12(a, c, ac, cd[2], 1, flag);
              if (flag < 0) return fail(9010);
              Int status = 0, id = 0;
              PUTS20(i, j, MDI, cd[1], cd[2], sb.span(tb), 0, status, id);
              if (status < 0) return fail(9080);
            } else {
              Real rc = EPS;
              Int flag = 0;
              const Int n = cd[1];
              CHOL12(c, n, rc, flag);
              if (flag == 0) {
                rcmin = std::min(rcmin, rc);
                Int status = 0, id = 0;
                PUTS20(j, j, MDI, n, n, sb.span(tb), 0, status, id);
                if (status < 0) return fail(9098);
                continue;
              }
              writeIW("(/,/,1X,'DIAGONAL BLOCK',I6,2X,'AFTER ATTEMPTED',' FACTORIZATION:',/,/)",
                      {j});
              PRMA05(c, n, n, j);
              Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
              GETS20(j, j, MDI, rows, cols, sb.span(tb), idiag, status, id);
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
              writeIW(kChol20Heading);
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
  if (IPA <= 0 || !validArray(IARA)) return refuse(-1, 0);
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
    // The diagnosis of an ill-conditioned block reads its approximate zero vector from WORK.
    if (IERR[0] == -1003) {
      const std::vector<Real>& z = lastZeroVector();
      const Int n = std::min<Int>(static_cast<Int>(z.size()), safe.NWORK());
      std::copy(z.begin(), z.begin() + n, WORK());
    }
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
