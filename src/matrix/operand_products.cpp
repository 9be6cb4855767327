// Products with in-core operands and with a block-row range. MULV21 walks the stored blocks of
// A once in storage order and lets dgemm work on B and C in place through their leading
// dimensions; a block of a symmetric A also contributes its mirror. MUPA21 builds a window onto
// L's block rows with PART21 (control data only), multiplies with MULT21 and gives the window's
// control data back.
#include "matrix/operand_products.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

// C(rows R0.., all NC columns) += op(blk) B(rows S0..), op(blk) M x L.
void addBlockProduct(const Real* blk, Int blkRows, bool trans, Int m, Int l, const Real* B, Int ldb,
                     Int r0, Int s0, Int nc, Real* C, Int ldc) {
  // dgemm takes 32-bit integers, hence the narrowing. The leading dimension of blk is its row
  // count as it lies in core, which for a transposed block is l, not m.
  const int mm = static_cast<int>(m), nn = static_cast<int>(nc), kk = static_cast<int>(l);
  const int lda = static_cast<int>(blkRows), ib = static_cast<int>(ldb), ic = static_cast<int>(ldc);
  const double one = 1.0;
  // The factor one on C makes this an addition, so C must hold its start value before the first
  // block. Only the first row is offset, since the leading dimensions carry each column on: with
  // r0 = 4 and ldc = 10, column 2 of the target starts at C[13].
  dgemm_(trans ? "T" : "N", "N", &mm, &nn, &kk, &one, blk, &lda, B + (s0 - 1), &ib, &one,
         C + (r0 - 1), &ic, 1, 1);
}

}  // namespace

// From the mode switch on, C is first touched after all argument and space checks have passed, so
// a call refused there leaves C as it was. An error inside the block loop leaves C with the sums
// made so far.
void MULV21(Int IARA, Int IPA, const Real* B, Int NRB, Int NCB, Real* C, Int NRC, Int NCC, Int IOP,
            Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() > 0;
  const Int zero = 0;
  auto argumentLine = [&]() {
    writeIW("(1X,'IARA,IPA,IARB,IPB,IARC,IPC,IOP=',I4,I8,I4,I8,I4,I8,I4)",
            {IARA, IPA, zero, zero, zero, zero, IOP});
  };
  // Prints the current IERR, which therefore has to be set before the call. The dump runs with the
  // flag of /SAFE/ cleared and restored afterwards, so that the dump's own outcome does not
  // replace the state the caller sees.
  auto report = [&](std::string_view step, bool dump) {
    const std::string text(step);
    writeIW("(/,1X,'** ERROR IN MULV21, IERR=',I4,/)", {IERR});
    writeIW("(7X,A)", {text});
    if (!dump) return argumentLine();
    writeIW("(/,1X,'** ERROR DUMP FROM MULV21 **',/)");
    argumentLine();
    const Int saved = safe.IERR();
    safe.IERR() = 0;
    DMCD03(IARA, IPA, 2);
    safe.IERR() = saved;
  };
  if (trace) {
    writeIW("(/,1X,' Entering MULV21 ')");
    argumentLine();
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (safe.IPSW02() >= 2) {
    writeIW("(/,1X,' The matrix A ')");
    PRSM05(IARA, IPA, safe.IPSW02() == 2 ? 1 : 3);
    if (safe.IERR() < 0) {
      IERR = -1;
      return report("Error from KELDAT DHS ", false);
    }
  }
  Int mode = 0;
  // MULT24 gets zeros for the addresses of B and C, which lie in core and have none. Its result 10
  // means that the product is still to be done here; with any other value the call ends and
  // returns that value.
  if (SPLT00("GET", "MATRIX", mode)) {
    MULT24(IARA, IPA, 0, 0, 0, 0, IOP, IERR);
    if (IERR != 10) return;
    IERR = 0;
  }
  if (!validArray(IARA) || IPA < 1) {
    IERR = -1;
    return report("Error from KELDAT DHS ", false);
  }
  // The description is copied to the start of IWORK, and next becomes the first free word behind
  // it, from which the space test below counts.
  Int pos = 1, next = 0;
  if (!copyMdi(IARA, IPA, pos, next)) {
    IERR = -1;
    return report("Error from KELDAT DHS ", false);
  }
  Int* mdi = &iwork(pos);
  const MdiCopy A{mdi};
  const Int it = A.type();
  if (it < 3 || it > 5 || !mdiConsistent(A)) {
    IERR = -1;
    return report("Error from MULT20 ", true);
  }
  // Accepts 1, 2, 11 and 12 only: 10 fails on its last digit 0, 13 on its last digit 3, and 21 on
  // the upper limit. The last digit chooses A or its transpose, the tens digit whether C is kept.
  const Int aop = std::abs(IOP);
  if (IOP < 1 || (aop % 10 != 1 && aop % 10 != 2) || aop > 12) {
    IERR = -4;
    return report("Error from MULT20 ", true);
  }
  const bool transA = aop % 10 == 2;
  // The boundary behind the last partition, less one, is the order: row boundaries 1, 4, 8 give 7
  // rows. Types 3 and 4 are square, so their column count is taken from the rows.
  const Int rowsA = A.rowStart(A.NRP() + 1) - 1;
  const Int colsA = it == 5 ? A.colStart(A.NCP() + 1) - 1 : rowsA;
  // op(A) is rows x cols: B must have its columns as rows, C its rows, and both as many columns.
  const Int opRows = transA ? colsA : rowsA, opCols = transA ? rowsA : colsA;
  if (NRB != opCols || NRC != opRows || NCB != NCC || NCB < 1) {
    IERR = -3;
    return report("Error from MULT20 ", true);
  }
  // Word 2 of the copy in IWORK is set to the file of the MA; the block length below and GETS20
  // work from this copy. A failure has to be caught before the number is used as a file.
  mdi[1] = maFile(A);
  if (dhsFailed()) {
    IERR = -1;
    return report("Error from KELDAT DHS ", false);
  }
  const Int lblk = blockLength(std::abs(NWSI02(mdi[1])));
  // The loop below holds one block at a time, so K serves only as a test of the work areas: at
  // least one must fit in WORK, and 24 + 8 K words must fit in IWORK behind the description.
  const Int K = superblockWidth(safe.NWORK(), lblk);
  if (K < 1) {
    IERR = -6;
    return report("Common WORK must be increased ", true);
  }
  if (next + 24 + 8 * K > safe.NIWORK()) {
    IERR = -5;
    return report("Common IWORK must be increased ", true);
  }
  // Codes 1 and 2 start from zero because every block product adds to C; 11 and 12 add to what the
  // caller left there.
  if (aop < 10) ZERO10(C, NRC, NCC);
  Real* slot = WORK() + lblk;
  const std::span<Real> buffer(slot, static_cast<std::size_t>(lblk));
  Int flag = 0;
  // Returning true goes on to the next block, false ends the walk. A block with status 1 adds
  // nothing and is passed over; status 2 says that the slot holds the block transposed.
  forEachStoredBlock(it, A.NRP(), A.NCP(), [&](Int m, Int l) {
    Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
    GETS20(m, l, mdi, rows, cols, buffer, idiag, status, id);
    if (status < 0) {
      flag = status;
      writeIW("(/,1X,'** ERROR FROM MULT20 **')");
      writeIW("(7X,'ERROR RETURN FROM GETS20')");
      return false;
    }
    if (status == 1) return true;
    const bool readTransposed = status == 2;
    // Block (m, l) spans rows of row partition m and columns of column partition l.
    const Int r0 = A.rowStart(m), c0 = A.colStart(l);
    // Two transposes cancel: a block held transposed while A' is wanted goes to dgemm as it lies,
    // and just one of the two conditions asks for "T".
    const bool useT = transA != readTransposed;
    // For a block on rows 4..7 and columns 1..3, A adds block times B(1..3) to C(4..7), while A'
    // adds the transposed block times B(4..7) to C(1..3). Row ranges and sizes therefore change
    // places between the branches.
    if (!transA)
      addBlockProduct(slot, rows, useT, A.rows(m), A.cols(l), B, NRB, r0, c0, NCB, C, NRC);
    else
      addBlockProduct(slot, rows, useT, A.cols(l), A.rows(m), B, NRB, c0, r0, NCB, C, NRC);
    // Only one triangle of blocks is visited, so an off-diagonal block also stands for its mirror,
    // with the transpose flag turned over and the row ranges exchanged. A diagonal block is
    // excluded, as it would be added twice.
    if (it == kSymmetric && m != l) {
      // The mirror block (l, m) = blockᵀ.
      if (!transA)
        addBlockProduct(slot, rows, !useT, A.rows(l), A.rows(m), B, NRB, c0, r0, NCB, C, NRC);
      else
        addBlockProduct(slot, rows, !useT, A.rows(m), A.rows(l), B, NRB, r0, c0, NCB, C, NRC);
    }
    return true;
  });
  if (flag != 0) {
    IERR = flag;
    return report("Error from MULT20 ", true);
  }
  if (trace) {
    writeIW("(/,1X,' Leaving  MULV21 ')");
    TIMR00(timer[0], timer[1], timer[2], 3);
  }
}

void MUPA21(Int IARA, Int IPA, Int IARL, Int IPL, Int IARB, Int IPB, Int IPART, Int IARMCD,
            Int& INZ, Int& IRES) {
  IRES = 0;
  INZ = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() >= 1;
  if (trace) {
    writeIW("(/,/,/,' ENTERING MUPA21')");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  auto finish = [&]() {
    if (trace) {
      writeIW("(/,/,/,' LEAVING MUPA21 , IRES =',I2)", {IRES});
      TIMR00(timer[0], timer[1], timer[2], 3);
    }
    if (IRES < 0) {
      writeIW("(' *** ERROR RETURN FROM MUPA21 ***')");
      writeIW("(/,5X,'ERROR FLAG =',I3)", {IRES});
      if (IRES == -1)
        writeIW(
            "(/,5X,'IARA =',I4,'  IPA =',I6,'  IARL =',I4,'  IPL =',I6,'  IARB =',I6,"
            "'  IPB =',I8,'  IARMCD =',I6,'  IPART =',I4)",
            {IARA, IPA, IARL, IPL, IARB, IPB, IARMCD, IPART});
    }
  };
  if (!validArray(IARA) || !validArray(IARL) || !validArray(IARB) || !validArray(IARMCD) ||
      IPA < 1 || IPL < 1 || IPB < 1) {
    IRES = -1;
    return finish();
  }
  Int posA = 1, posL = 0, next = 0;
  if (!copyMdi(IARA, IPA, posA, next)) {
    IRES = -2;
    return finish();
  }
  // L's description goes directly behind A's, so that both can be compared below.
  posL = next;
  if (!copyMdi(IARL, IPL, posL, next)) {
    IRES = -2;
    return finish();
  }
  // Tested only after both descriptions were read, so a bad pointer is reported even when there is
  // nothing to multiply.
  if (IPART == 0) return finish();
  const Int j0 = std::abs(IPART);
  Int nrp = 0, ncp = 0;
  {
    // With 3 column partitions in A and 5 block rows in L, |IPART| may be 1 to 3, since 3 + 3 - 1
    // = 5 is the last block row.
    const MdiCopy a{&iwork(posA)}, l{&iwork(posL)};
    // The range must be a band of whole block rows of a rectangular L.
    if (a.type() != kRectangular || l.type() != kRectangular || !mdiConsistent(l) || a.NCP() < 1 ||
        j0 + a.NCP() - 1 > l.NRP()) {
      IRES = -1;
      return finish();
    }
    // Kept as plain values, so that nothing below needs the descriptions in IWORK.
    nrp = a.NCP();
    ncp = l.NCP();
  }
  Int ipr = 0, flag = 0;
  PART21(IARA, IPA, IARL, IPL, IARMCD, ipr, IARMCD, j0, flag);
  if (flag != 0) {
    IRES = flag == -1 ? -1 : -2;
    return finish();
  }
  // A window of 2 x 3 blocks takes 14 words of MDI and 8 of MA (two leading words and six
  // entries). They are given back below as one run of 22 words from ipr.
  const Int mdiWords = nrp + ncp + 9, maWords = nrp * ncp + 2;
  // Whether the range holds a block with data.
  const Int ipma = ICDR00(IARMCD, ipr + 4);
  std::vector<Int> entries(static_cast<std::size_t>(nrp * ncp));
  Int ip = ipma + 2;
  if (safe.IERR() >= 0) NCDR01(IARMCD, ip, nrp * ncp, entries.data());
  if (safe.IERR() < 0) {
    IRES = -2;
    return finish();
  }
  // Only a positive entry counts as data: entries 0, -120, 0 give INZ 0 and the product is
  // skipped.
  INZ = std::any_of(entries.begin(), entries.end(), [](Int e) { return e > 0; }) ? 1 : 0;
  if (INZ == 1) {
    Int result = 0;
    MULT21(IARA, IPA, IARMCD, ipr, IARB, IPB, IPART > 0 ? 1 : -1, result);
    if (result < 0) IRES = -3;
  }
  // The window is released after a failed product too, but not while a data handling error is
  // pending. A failed release replaces the flag -3 by -2.
  const Int saved = safe.IERR();
  if (saved >= 0) {
    RECD03(IARMCD, ipr, mdiWords + maWords);
    if (safe.IERR() < 0) IRES = -2;
  }
  finish();
}

}  // namespace pelmox
