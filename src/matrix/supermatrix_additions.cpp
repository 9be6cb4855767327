// Supermatrix addition and scaling. ADDM21 makes one pass over C's stored blocks; for each it
// reads A's part and op(B)'s part (a diagonal vector, a unity diagonal, a full block, possibly
// the stored mirror of a symmetric block used transposed), combines them with the in-core
// block operations and writes the result, or marks the block zero (keeping its space) when
// both parts are zero. A block without space, and one whose entry is -1 (never given space),
// gets new space for a non-zero result. SCAL21 walks the MA in stored order and scales every
// block that holds data in place.
#include "matrix/supermatrix_additions.hpp"

#include <algorithm>
#include <cstdlib>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

// One operand's contribution to a block of C.
struct BlockTerm {
  // Zero covers a zero operand, an off-diagonal block of a diagonal operand and a block whose MA
  // entry is 0 or negative, so ADDM21 has to test only the kind.
  enum Kind { Zero, Vector, Full } kind = Zero;
  Int rows = 0, cols = 0;   // stored dimensions (a vector: its length in both)
  bool transposed = false;  // the stored data is the transpose of the block needed
  // The value 0 is free to mean unity because describeTerm returns a Zero part for every stored
  // block whose MA entry is not positive.
  Int entry = 0;            // address on the file (0 for the unity diagonal)
  Int words() const { return kind == Zero ? 0 : (kind == Vector ? rows : rows * cols); }
  Int usedRows() const { return transposed ? cols : rows; }
  Int usedCols() const { return transposed ? rows : cols; }
};

// Describes the part of operand X (type TX) for C's block (I, J), X used transposed when OPT.
// FLAG -3 on a failure of the data handling system.
BlockTerm describeTerm(const MdiCopy& X, Int tX, Int I, Int J, bool opT, Int cRows, Int& flag) {
  BlockTerm part;
  if (tX == 0) return part;
  if (tX == 1) {
    if (I != J) return part;
    // A unity matrix has no partitions of its own, so the vector takes its length from C's block
    // row.
    part.kind = BlockTerm::Vector;
    part.rows = part.cols = cRows;
    return part;
  }
  // Block (I, J) of X' is the transpose of block (J, I) of X, so the indices are swapped here and
  // the data is marked transposed below.
  Int p = opT ? J : I, q = opT ? I : J;
  Int pos = 0;
  if (tX == 2 || tX == 3) {
    if (I != J) return part;
    pos = I;
    part.rows = part.cols = X.rows(I);
    part.kind = tX == 2 ? BlockTerm::Vector : BlockTerm::Full;
    part.transposed = tX == 3 && opT;
  } else if (tX == 4) {
    // Only blocks with row <= column are stored, column after column. For (I, J) = (3, 2) without
    // OPT, lo = 2 and hi = 3 give pos = 2 + 3 * 2 / 2 = 5, the stored block (2, 3), which has to
    // be used transposed. With OPT the swap gives p = 2 and q = 3, and the block is again
    // transposed, as B'(3, 2) is the transpose of B(2, 3).
    const Int lo = std::min(p, q), hi = std::max(p, q);
    pos = lo + hi * (hi - 1) / 2;
    part.rows = X.rows(lo);
    part.cols = X.rows(hi);
    part.kind = BlockTerm::Full;
    part.transposed = (p > q) != opT;
  } else {
    pos = p + X.NRP() * (q - 1);
    part.rows = X.rows(p);
    part.cols = X.cols(q);
    part.kind = BlockTerm::Full;
    part.transposed = opT;
  }
  part.entry = maEntry(X, pos);
  if (dhsFailed()) {
    flag = -3;
    return BlockTerm{};
  }
  if (part.entry <= 0) return BlockTerm{};
  return part;
}

// Reads the data of PART into DEST (ones for the unity diagonal). False on a failure.
bool loadTerm(const BlockTerm& part, Int file, Real* dest) {
  if (part.kind == BlockTerm::Zero) return true;
  if (part.entry == 0) {
    std::fill_n(dest, part.rows, 1.0);
    return true;
  }
  Int ipt = part.entry;
  MARD02(file, ipt, part.words(), dest);
  return !dhsFailed();
}

// RES(diagonal, stride INC over N values) += S * the diagonal of PART held at DATA.
void addDiagonal(const BlockTerm& part, const Real* data, Real s, Real* res, Int n, Int inc) {
  const int nn = static_cast<int>(n), ir = static_cast<int>(inc);
  // Blocks lie column by column, so the diagonal of a full block is rows + 1 values apart: in a 3
  // x 3 block it is at offsets 0, 4 and 8.
  const int ip = part.kind == BlockTerm::Vector ? 1 : static_cast<int>(part.rows + 1);
  daxpy_(&nn, &s, data, &ip, res, &ir);
}

}  // namespace

// The three MDIs are copied into IWORK, operands that are zero are passed on to ZERO21 or TRAM21,
// and the partition counts are compared before the block loop starts. The sizes of the single
// blocks are compared only inside the loop, so a misfit found there, like any later failure,
// leaves the blocks handled before it already changed in C.
void ADDM21(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC, Int IOP, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() >= 1;
  if (trace) traceEntering("ADDM21", timer);
  auto leave = [&]() {
    if (trace) traceLeaving("ADDM21", timer);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeErrorHeader("ADDM21", flag);
  };
  auto incompatible = [&]() {
    fail(-2);
    writeIW("(/,'     INCOMPATIBLE MATRIX PARTITIONS OR SIZES')");
  };

  const Int aop = std::abs(IOP);
  if (!validArray(IARA) || !validArray(IARB) || !validArray(IARC) || IPA < 1 || IPB < 1 ||
      IPC < 1 || aop < 1 || aop > 2) {
    fail(-1);
    writeIW(
        "(/,'     IARA =',I4,'  IPA =',I6,'  IARB =',I4,'  IPB =',I6,'  IARC =',I4,"
        "'  IPC =',I6,'  IOP =',I3)",
        {IARA, IPA, IARB, IPB, IARC, IPC, IOP});
    return leave();
  }
  if (safe.IPSW02() >= 2) {
    const Int option = safe.IPSW02() == 2 ? 1 : 3;
    writeIW("(/,/,/,/,/,'     MATRIX',' A :')");
    PRSM05(IARA, IPA, option);
    writeIW("(/,/,/,/,/,'     MATRIX',' B :')");
    PRSM05(IARB, IPB, option);
    writeIW("(/,/,/,/,/,'     MATRIX',' C :')");
    PRSM05(IARC, IPC, 1);
  }

  Int pos[3] = {}, next = 0;
  if (!copyOperandMdis({{IARA, IPA}, {IARB, IPB}, {IARC, IPC}}, pos, next)) {
    fail(-3);
    return leave();
  }
  const MdiCopy A{&iwork(pos[0])}, B{&iwork(pos[1])}, C{&iwork(pos[2])};
  const Int tA = A.type(), tB = B.type(), tC = C.type();
  // The result needs an MA to take its blocks, which zero and unity matrices do not have.
  if (tC < 2 || tC > 5) {
    fail(-2);
    writeIW("(/,'     MATRIX C OF WRONG TYPE')");
    return leave();
  }
  if (tA < 0 || tA > 5 || tB < 0 || tB > 5) {
    fail(-2);
    return leave();
  }

  // Zero operands.
  if (tA == 0 || tB == 0) {
    // With A zero the result is +-op(B), so IOP goes on to TRAM21 unchanged; with B zero it is A
    // itself, whatever IOP says, so 1 is passed. Any failure of these routines is reported as -3.
    Int flag = 0;
    if (tA == 0 && tB == 0)
      ZERO21(IARC, IPC, flag);
    else if (tA == 0)
      TRAM21(IARB, IPB, IARC, IPC, IOP, flag);
    else
      TRAM21(IARA, IPA, IARC, IPC, 1, flag);
    if (flag < 0) fail(-3);
    if (IERR >= 0 && safe.IPSW02() >= 3) PRSM05(IARC, IPC, 2);
    return leave();
  }

  const Int nrpC = C.NRP(), ncpC = tC == 5 ? C.NCP() : C.NRP();
  // A unity operand fits every C at this point. NCP is -1 for types 2 to 4, hence NRP serves as
  // their column count.
  if (tA >= 2) {
    const Int r = A.NRP(), c = tA == 5 ? A.NCP() : A.NRP();
    if (r != nrpC || c != ncpC) {
      incompatible();
      return leave();
    }
  }
  if (tB >= 2) {
    const Int r = B.NRP(), c = tB == 5 ? B.NCP() : B.NRP();
    if ((aop == 1 ? r : c) != nrpC || (aop == 1 ? c : r) != ncpC) {
      incompatible();
      return leave();
    }
  }
  if (tC == 4 && (tA == 3 || tA == 5 || tB == 3 || tB == 5) && trace) {
    writeIW("(/,/,/,' *** WARNING FROM ADDM21 ***')");
    writeIW("(/,'     ERROR FLAG =',I3)", {Int{1}});
  }
  // The three-word MDI of a unity matrix names no MA, so no file may be looked up for it; loadTerm
  // does not use the file in that case.
  const Int fileA = tA >= 2 ? maFile(A) : 0;
  const Int fileB = tB >= 2 ? maFile(B) : 0;
  const Int fileC = maFile(C);
  if (dhsFailed()) {
    fail(-3);
    return leave();
  }
  const Real s = IOP > 0 ? 1.0 : -1.0;
  Real* work = WORK();
  const Int nwork = safe.NWORK();

  // The counter k is the position in C's MA. It must advance for every block visited, zero ones
  // included, or all later entries would be taken from the wrong block.
  Int k = 0;
  Int flag = 0;
  forEachStoredBlock(tC, nrpC, ncpC, [&](Int I, Int J) {
    ++k;
    const Int E = maEntry(C, k);
    // The comma expression sets the flag and returns false, which ends the pass; true goes on to
    // the next block.
    if (dhsFailed()) return (flag = -3), false;
    const bool vecC = tC == 2;
    const Int cr = C.rows(I);
    const Int cc = vecC ? cr : (tC == 5 ? C.cols(J) : C.rows(J));
    BlockTerm a = describeTerm(A, tA, I, J, false, cr, flag);
    BlockTerm b = describeTerm(B, tB, I, J, aop == 2, cr, flag);
    if (flag != 0) return false;
    // Equal partition counts do not make equal partition sizes, so each part is measured against
    // C's block. A diagonal vector also needs that block to be square.
    for (const BlockTerm* p : {&a, &b}) {
      if (p->kind == BlockTerm::Zero) continue;
      const bool fits = p->kind == BlockTerm::Vector ? (p->rows == cr && cr == cc)
                                                : (p->usedRows() == cr && p->usedCols() == cc);
      if (!fits) return (flag = -2), false;
    }
    if (a.kind == BlockTerm::Zero && b.kind == BlockTerm::Zero) {
      // The sign marks the block as zero while the address survives: 501 becomes -501, and a later
      // non-zero result goes back to 501. Entries that are already 0 or negative stay as they are.
      if (E > 0) setMaEntry(C, k, -E);
      if (dhsFailed()) return (flag = -3), false;
      return true;
    }

    // A's part from WORK(1), B's behind it, the result behind both when it cannot be formed
    // in place.
    const Int resultWords = vecC ? cr : cr * cc;
    // A full part that already has the shape and orientation of the result can take the sum in its
    // own buffer, which saves resultWords of WORK. B's buffer serves only when A adds nothing.
    const bool inPlaceA = !vecC && a.kind == BlockTerm::Full && !a.transposed;
    const bool inPlaceB = !vecC && a.kind == BlockTerm::Zero && b.kind == BlockTerm::Full && !b.transposed;
    const Int need = a.words() + b.words() + (inPlaceA || inPlaceB ? 0 : resultWords);
    // Twice the larger part is demanded even when less would do. With a 100 x 100 block in A and
    // nothing in B, need is 10000, but NWORK must be 20000, and the message names the larger
    // figure.
    if (need > nwork || 2 * std::max(a.words(), b.words()) > nwork) {
      fail(-2);
      writeIW("(/,'     MAX. SUBMATRIX SIZE EXCEEDED. NECESSARY NWORK =',I6)",
              {std::max(need, 2 * std::max(a.words(), b.words()))});
      flag = -2;
      return false;
    }
    Real* dataA = work;
    Real* dataB = work + a.words();
    if (!loadTerm(a, fileA, dataA) || !loadTerm(b, fileB, dataB)) return (flag = -3), false;

    Real* res = nullptr;
    Int e = 0;
    if (vecC) {
      // A vector block keeps only the diagonal, so of a full operand block just the diagonal
      // values are added.
      res = work + a.words() + b.words();
      std::fill_n(res, cr, 0.0);
      if (a.kind != BlockTerm::Zero) addDiagonal(a, dataA, 1.0, res, cr, 1);
      if (b.kind != BlockTerm::Zero) addDiagonal(b, dataB, s, res, cr, 1);
    } else if (inPlaceB) {
      res = dataB;
      if (s != 1.0) SCAL10(res, resultWords, 1, s);
    } else {
      if (inPlaceA) {
        res = dataA;
      } else {
        res = work + a.words() + b.words();
        // A full part of A gets here only when it is transposed, as inPlaceA took the other case.
        // Nothing clears res beforehand, so this call has to set every value of it.
        if (a.kind == BlockTerm::Full) {
          ADDM10(dataA, res, a.rows, a.cols, cr, cc, 1, 1, 1, 1, a.rows, a.cols, 10, e);
        } else {
          std::fill_n(res, resultWords, 0.0);
          if (a.kind == BlockTerm::Vector) addDiagonal(a, dataA, 1.0, res, cr, cr + 1);
        }
      }
      if (b.kind == BlockTerm::Full) {
        // The code follows the orientation of the stored data, not IOP alone. For IOP -2 a
        // rectangular B gives -11, while a symmetric B at I < J is stored as needed and gives -1.
        const Int code = (b.transposed ? 11 : 1) * (IOP > 0 ? 1 : -1);
        ADDM10(dataB, res, b.rows, b.cols, cr, cc, 1, 1, 1, 1, b.rows, b.cols, code, e);
      } else if (b.kind == BlockTerm::Vector) {
        addDiagonal(b, dataB, s, res, cr, cr + 1);
      }
    }
    if (e != 0) return (flag = -3), false;

    Int address = E;
    // Other negative entries hold the address of kept space, which is used again below. A new
    // address is entered only after the allocation has succeeded.
    if (E == 0 || E == -1) {
      Int file = fileC;
      address = IAMD03(file, resultWords);
      if (!dhsFailed()) setMaEntry(C, k, address);
    } else if (E < 0) {
      address = -E;
      setMaEntry(C, k, address);
    }
    if (dhsFailed()) return (flag = -3), false;
    MAWT02(fileC, address, resultWords, res);
    if (dhsFailed()) return (flag = -3), false;
    return true;
  });
  if (flag != 0) {
    // A negative IERR means that the loop has already reported the short WORK, so the message
    // about partitions must not follow it.
    if (IERR == 0) {
      if (flag == -2)
        incompatible();
      else
        fail(flag);
    }
    return leave();
  }
  if (safe.IPSW02() >= 3) PRSM05(IARC, IPC, 2);
  IERR = 0;
  leave();
}

// The MDI is read in three steps, each checked before the next, because its length depends on the
// type and the partition counts. Only block values are rewritten; MA entries stay as they are, so
// scaling by 0 stores zeros and does not mark blocks as zero.
void SCAL21(Int IAMDIA, Int IPMDIA, Real S, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() >= 1;
  if (trace) {
    writeIW("(/,1X,'ENTERING SCAL21')");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (safe.IPSW02() >= 2) {
    writeIW("(1X,'INPUT ARGUMENTS : IAMDIA=',I4,' IPMDIA=',I8,' S=',1P,E14.6)",
            {IAMDIA, IPMDIA, S});
    PRSM05(IAMDIA, IPMDIA, 1);
  }
  if (safe.IPSW02() >= 3) {
    writeIW("(1X,'PRINTOUT OF MD OF MATRIX A :')");
    PRSM05(IAMDIA, IPMDIA, 2);
  }
  auto leave = [&]() {
    if (IERR < 0) {
      writeIW("(/,1X,'*** ERROR RETURN FROM SCAL21 ***',/,1X,'ERROR FLAG =',I3)", {IERR});
      writeIW("(1X,'IAMDIA =',I4,'  IPMDIA =',I8,'  S =',1P,E14.6)", {IAMDIA, IPMDIA, S});
      // After -1 the address pair itself may be bad, so the matrix is printed only for the other
      // flags.
      if (IERR < -1 && !dhsFailed()) PRSM05(IAMDIA, IPMDIA, 1);
    }
    if (trace) {
      writeIW("(1X,'LEAVING SCAL21')");
      TIMR00(timer[0], timer[1], timer[2], 3);
    }
    if (IERR == 0 && safe.IPSW02() >= 3) PRSM05(IAMDIA, IPMDIA, 3);
  };

  if (!validArray(IAMDIA) || IPMDIA < 1 || safe.NIWORK() < 7) {
    IERR = IPMDIA < 1 || !validArray(IAMDIA) ? -1 : -3;
    return leave();
  }
  Int* mdi = IWORK();
  Int ip = IPMDIA;
  NCDR01(IAMDIA, ip, 3, mdi);  // a zero or unity matrix has only three words
  if (dhsFailed()) {
    IERR = -1;
    return leave();
  }
  const Int type = mdi[2];
  if (type == 0) return leave();
  if (type < 2 || type > 5) {
    IERR = -2;
    return leave();
  }
  NCDR01(IAMDIA, ip, 4, mdi + 3);
  if (dhsFailed()) {
    IERR = -1;
    return leave();
  }
  const Int nrp = mdi[5], ncp = mdi[6];
  if (!validArray(mdi[3]) || mdi[4] < 1 || nrp < 1 || (type == 5 ? ncp < 1 : ncp != -1)) {
    IERR = -2;
    return leave();
  }
  // Seven head words are followed by NRP + 1 row starts and, for type 5, NCP + 1 column starts: 3
  // by 2 partitions take 7 + 4 + 3 = 14 words. The length is compared with NIWORK before the rest
  // is read into IWORK.
  const Int length = type == 5 ? nrp + ncp + 9 : nrp + 8;
  if (length > safe.NIWORK()) {
    IERR = -3;
    return leave();
  }
  NCDR01(IAMDIA, ip, length - 7, mdi + 7);
  if (dhsFailed()) {
    IERR = -1;
    return leave();
  }
  const MdiCopy A{mdi};
  // Partition starts that do not rise would give block lengths of zero or less in the loop.
  for (Int p = 1; p <= nrp; ++p)
    if (A.rows(p) < 1) IERR = -2;
  if (type == 5)
    for (Int p = 1; p <= ncp; ++p)
      if (A.cols(p) < 1) IERR = -2;
  if (IERR != 0) return leave();
  const Int file = maFile(A);
  if (dhsFailed()) {
    IERR = -1;
    return leave();
  }
  Real* work = WORK();
  MaWalker walker(A.IAMA(), A.IPMA(), storedBlockCount(type, nrp, ncp));
  forEachStoredBlock(type, nrp, A.blockColumns(), [&](Int m, Int l) {
    Int entry = 0;
    // The walker must step before the test for a zero block, so that entries and block indices
    // stay paired.
    if (!walker.next(entry)) return (IERR = -1), false;
    if (entry <= 0) return true;
    const Int words = A.blockWords(m, l);
    if (words > safe.NWORK()) return (IERR = -3), false;
    Int ipt = entry;
    MARD02(file, ipt, words, work);
    if (!dhsFailed()) SCAL10(work, words, 1, S);
    // The write must go to the address that was read, so ipt is set from the entry again rather
    // than trusted after MARD02.
    ipt = entry;
    if (!dhsFailed()) MAWT02(file, ipt, words, work);
    if (dhsFailed()) return (IERR = -1), false;
    return true;
  });
  leave();
}

}  // namespace pelmox
