// Supermatrix copy, conversion and unit matrix. TRAM21 walks B's stored blocks and fills each
// block that has storage from the matching block of A, converting on the way (a diagonal
// vector onto the diagonal of a square block, a square block onto its diagonal, a symmetric
// block below the diagonal from its stored mirror); the conversions run in place in WORK, and
// only a transposition takes a second block's space. An address entry -1 (a block never given
// space) is treated as a block without storage: writing it at word 1 of the file would
// overwrite other data. COPY21 keeps its copy of the work areas in memory, which no file
// space shortage can make fail.
#include "matrix/supermatrix_copy.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

// Shared by the two refusals in TRAM21: a different number of partitions, and blocks whose rows or
// columns differ although the partition counts agree.
void incompatible() { writeIW("(/,'     INCOMPATIBLE MATRIX PARTITIONS OR SIZES')"); }

// Spreads the vector V (N values, at the start of V) in place onto the diagonal of an N x N
// block, multiplied by S; all other values become 0.
void spreadInPlace(Real* v, Int n, Real s) {
  // Runs from the last value down because column m starts at m·n, at or behind v[m], so values not
  // yet moved stay intact. With n = 3, c goes to index 8, then b to 4, then a to 0; an ascending
  // loop would clear b and c first.
  for (Int m = n - 1; m >= 0; --m) {
    const Real value = v[m];
    Real* col = v + m * n;
    for (Int i = 0; i < n; ++i) col[i] = 0.0;
    col[m] = s * value;
  }
}

// Gathers the diagonal of the N x N block at B, multiplied by S, in place into B(1..N).
void diagonalInPlace(Real* b, Int n, Real s) {
  // Ascending order is needed here: the source index m·(n+1) is never below the target m, so no
  // diagonal value is overwritten before it is read. With n = 3 the sources are 0, 4 and 8.
  for (Int m = 0; m < n; ++m) b[m] = s * b[m * (n + 1)];
}

}  // namespace

// Sets B to A (|IOP| = 1) or to A transposed (|IOP| = 2), negated when IOP < 0. B must already be
// established; its pattern decides which blocks are filled, and no space is allocated. IERR is -1
// for bad arguments, -2 for unsuitable types, partitions or work space, -3 for a data handling
// failure, and 1 for a warning with the copy still done.
void TRAM21(Int IARA, Int IPA, Int IARB, Int IPB, Int IOP, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() > 0;
  if (trace) traceEntering("TRAM21", timer);
  auto leave = [&]() {
    if (IERR >= 0 && safe.IPSW02() > 2) {
      writeIW("(/,' B :')");
      PRSM05(IARB, IPB, 2);
    }
    if (trace) traceLeaving("TRAM21", timer);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeErrorHeader("TRAM21", flag);
  };

  const Int aop = std::abs(IOP);
  if (!validArray(IARA) || !validArray(IARB) || IPA < 1 || IPB < 1 || aop < 1 || aop > 2) {
    fail(-1);
    writeIW("(/,'     IARA =',I4,'  IPA =',I6,'  IARB =',I4,'  IPB =',I6,'  IOP =',I3)",
            {IARA, IPA, IARB, IPB, IOP});
    return leave();
  }
  if (safe.IPSW02() >= 2) {
    writeIW("(/,' A :')");
    PRSM05(IARA, IPA, 1);
    writeIW("(/,' B :')");
    PRSM05(IARB, IPB, 1);
  }

  Int pos[2] = {}, next = 0;
  if (!copyOperandMdis({{IARA, IPA}, {IARB, IPB}}, pos, next)) {
    fail(-3);
    return leave();
  }
  // A and B are views into IWORK, so both copies must stay untouched there until the block walk
  // has ended.
  const MdiCopy A{&iwork(pos[0])};
  const MdiCopy B{&iwork(pos[1])};
  const Int tA = A.type(), tB = B.type();
  if (tB < 2 || tB > 5) {
    fail(-2);
    writeIW("(/,'     MATRIX B OF WRONG TYPE')");
    return leave();
  }
  // Types 0 and 1 are accepted for A although they carry no partitions; the partition comparison
  // below therefore starts at type 2.
  if (tA < 0 || tA > 5) {
    fail(-2);
    return leave();
  }
  const Int nrpB = B.NRP(), ncpB = tB == 5 ? B.NCP() : B.NRP();
  if (tA >= 2) {
    const Int nrpA = A.NRP(), ncpA = tA == 5 ? A.NCP() : A.NRP();
    // Transposed, the counts are compared crosswise: an A of 2 x 3 partitions fits a B of 3 x 2.
    const bool match = aop == 1 ? (nrpA == nrpB && ncpA == ncpB) : (nrpB == ncpA && ncpB == nrpA);
    if (!match) {
      fail(-2);
      incompatible();
      Int stored = 0, reserved = 0;
      PSMS05(IARA, IPA, 3, stored, reserved);
      PSMS05(IARB, IPB, 3, stored, reserved);
      return leave();
    }
  }
  if (tB == 4 && (tA == 3 || tA == 5)) {
    // Nothing checks that A is symmetric. B stores only blocks with M <= L, so of each
    // off-diagonal pair in a rectangular A just one block is looked up. The flag stays 1 unless a
    // later failure replaces it.
    IERR = 1;
    if (trace) {
      writeIW("(/,/,/,' *** WARNING FROM TRAM21 ***')");
      writeIW("(/,'     ERROR FLAG =',I3)", {IERR});
    }
  }
  const Int fileB = maFile(B);
  const Int fileA = tA >= 2 ? maFile(A) : 0;
  if (dhsFailed()) {
    fail(-3);
    return leave();
  }
  const Real s = IOP > 0 ? 1.0 : -1.0;
  Real* work = WORK();
  const Int nwork = safe.NWORK();

  Int k = 0;  // MA entry of B
  Int flag = 0;
  forEachStoredBlock(tB, nrpB, ncpB, [&](Int I, Int J) {
    // Counted before any early return, because k must stay equal to the block's entry number in
    // B's MA even when blocks are skipped.
    ++k;
    const Int E = maEntry(B, k);
    // The comma expression records the flag and returns false, which ends the walk; the error is
    // reported once after it.
    if (dhsFailed()) return (flag = -3), false;
    if (E == 0 || E == -1) return true;  // no storage

    // A's block for B's block (I, J) and whether it is used transposed.
    bool zero = tA == 0 || (tA >= 1 && tA <= 3 && I != J);
    Int entryA = 0;
    if (!zero && tA >= 2) {
      Int iflag = 0;
      // For a rectangular A, order 2 counts B's grid row by row, which equals A's own count by
      // columns. With B of 2 x 3 partitions, block (2,1) gives 3 + 1 = 4, and A's block (1,2) in a
      // 3 x 2 grid is also entry 4.
      const Int pos = INDX29(I, J, nrpB, ncpB, tA, aop, iflag);
      if (iflag != 0) return (flag = -2), false;
      entryA = maEntry(A, pos);
      if (dhsFailed()) return (flag = -3), false;
      if (entryA <= 0) zero = true;
    }
    if (zero) {
      // A zero block is recorded by sign alone: entry 501 becomes -501, which keeps the space but
      // reads as zero. No values are written, and an entry already negative stays as it is.
      if (E > 0) setMaEntry(B, k, -E);
      if (dhsFailed()) return (flag = -3), false;
      return true;
    }

    const bool vecA = tA == 1 || tA == 2;
    const bool vecB = tB == 2;
    Int ra = 0, ca = 0;  // A's stored block
    bool transposed = false;
    if (tA == 1) {
      // A unity matrix has no partitions of its own, so its block size comes from B.
      ra = ca = B.rows(I);
    } else if (tA == 2 || tA == 3) {
      ra = ca = A.rows(I);
      transposed = tA == 3 && aop == 2;
    } else if (tA == 4) {
      // Only the upper block is stored. For block (3,1) the stored block (1,3) is read, with
      // rows(1) x rows(3) values, and then transposed.
      const Int p = std::min(I, J), q = std::max(I, J);
      ra = A.rows(p);
      ca = A.rows(q);
      transposed = I > J;
    } else {
      const Int p = aop == 1 ? I : J, q = aop == 1 ? J : I;
      ra = A.rows(p);
      ca = A.cols(q);
      transposed = aop == 2;
    }
    // The shape after any transposition is what must match B's block; a vector on either side also
    // requires that block to be square.
    const Int ru = transposed ? ca : ra, cu = transposed ? ra : ca;
    const Int rb = B.rows(I);
    const Int cb = tB == 5 ? B.cols(J) : B.rows(J);
    if (ru != rb || cu != cb || ((vecA || vecB) && rb != cb)) {
      incompatible();
      return (flag = -2), false;
    }
    const Int nwA = vecA ? ra : ra * ca;
    const Int nwB = vecB ? rb : rb * cb;
    const Int larger = std::max(nwA, nwB);
    // In-place conversion needs room for the larger of the two forms. |IOP| = 2 asks for twice
    // that for every block, even where nothing is transposed; with |IOP| = 1 the mirror of a
    // symmetric block needs it too. A 10 x 20 mirror block needs 2·200 = 400 words.
    Int need = larger * aop;
    const bool moveTransposed = transposed && !vecA && !vecB;
    if (moveTransposed) need = std::max(need, 2 * larger);
    if (need > nwork) {
      writeIW("(/,'     MAX. SUBMATRIX SIZE EXCEEDED. NECESSARY NWORK=',I10)", {need});
      return (flag = -2), false;
    }

    if (tA == 1) {
      // Unity is turned into a vector of ones, so the diagonal vector branches below serve it as
      // well.
      std::fill_n(work, ra, 1.0);
    } else {
      Int ipt = entryA;
      MARD02(fileA, ipt, nwA, work);
      if (dhsFailed()) return (flag = -3), false;
    }
    Real* out = work;
    if (vecA && vecB) {
      SCAL10(work, nwA, 1, s);
    } else if (vecA) {
      spreadInPlace(work, rb, s);
    } else if (vecB) {
      diagonalInPlace(work, rb, s);
    } else if (moveTransposed) {
      Int e = 0;
      // The transposed block is built directly behind the one read, hence the two-block demand on
      // WORK.
      ADDM10(work, work + nwA, ra, ca, ca, ra, 1, 1, 1, 1, ra, ca, 10, e);
      if (e != 0) return (flag = -2), false;
      out = work + nwA;
      if (s != 1.0) SCAL10(out, nwB, 1, s);
    } else if (s != 1.0) {
      SCAL10(work, nwA, 1, s);
    }
    Int ipt = E > 0 ? E : -E;
    MAWT02(fileB, ipt, nwB, out);
    // The entry turns positive only after the values have been written, so a failed write leaves
    // the block reading as zero.
    if (!dhsFailed() && E < 0) setMaEntry(B, k, -E);
    if (dhsFailed()) return (flag = -3), false;
    return true;
  });
  // Blocks handled before the failure keep their new values and entries; B is not rolled back.
  if (flag != 0) {
    fail(flag);
    return leave();
  }
  leave();
}

// Turns an established matrix of type 2 to 5 into the unity matrix, using the storage it has.
// Diagonal blocks are written, and off-diagonal ones are marked as zero through the sign of their
// entry. On failure, blocks already handled stay changed.
void UNIT21(Int IARA, Int IPA, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() > 0;
  if (trace) traceEntering("UNIT21", timer);
  auto leave = [&]() {
    if (trace) traceLeaving("UNIT21", timer);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeErrorHeader("UNIT21", flag);
  };
  if (!validArray(IARA) || IPA < 1) {
    fail(-1);
    writeIW("(/,'     IARA =',I4,'  IPA =',I6)", {IARA, IPA});
    return leave();
  }
  if (safe.IPSW02() > 1) PRSM05(IARA, IPA, 1);
  Int pos = 1, next = 0;
  MDIR29(IARA, IPA, pos, next);
  if (dhsFailed()) {
    fail(-3);
    return leave();
  }
  const MdiCopy A{&iwork(pos)};
  const Int type = A.type();
  if (type < 2 || type > 5) {
    fail(-2);
    writeIW("(/,'     MATRIX OF WRONG TYPE')");
    return leave();
  }
  const Int file = maFile(A);
  if (dhsFailed()) {
    fail(-3);
    return leave();
  }
  Real* work = WORK();
  Int k = 0;
  Int flag = 0;
  forEachStoredBlock(type, A.NRP(), A.blockColumns(), [&](Int I, Int J) {
    ++k;
    const Int E = maEntry(A, k);
    if (dhsFailed()) return (flag = -3), false;
    if (I != J) {
      if (E > 0) setMaEntry(A, k, -E);
      if (dhsFailed()) return (flag = -3), false;
      return true;
    }
    // Ones cannot be represented without storage, so a missing diagonal block is an error here,
    // whereas TRAM21 skips such blocks.
    if (E == 0 || E == -1) {
      writeIW("(/,'     ADDRESS OF SUBMATRIX NO.',I5,' ON THE DIAGONAL',' IS EQUAL TO ZERO')", {J});
      return (flag = -2), false;
    }
    const Int n = A.rows(J);
    Int nw = n;
    if (type == 2) {
      std::fill_n(work, n, 1.0);
    } else {
      // Only type 5 has separate column partitions, so only there can a diagonal block differ in
      // rows and columns.
      if (type == 5 && A.cols(J) != n) {
        writeIW("(/,'     DIAGONAL SUBMATRIX NO.',I5,' IS NOT SQUARE')", {J});
        return (flag = -2), false;
      }
      nw = n * n;
      if (nw > safe.NWORK()) return (flag = -2), false;
      std::fill_n(work, nw, 0.0);
      for (Int m = 0; m < n; ++m) work[m * (n + 1)] = 1.0;
    }
    Int ipt = E > 0 ? E : -E;
    MAWT02(file, ipt, nw, work);
    if (!dhsFailed() && E < 0) setMaEntry(A, k, -E);
    if (dhsFailed()) return (flag = -3), false;
    return true;
  });
  if (flag != 0) fail(flag);
  leave();
}

// Creates B with A's partitions and type |ITYP|, then lets TRAM21 fill it, negated when ITYP < 0.
// The order is fixed: MDI and MA get their places, the MA marks the blocks wanting space, ALSM03
// runs on it, and then the values are copied. IPB returns the first word of B's MDI. IOP > 0
// preserves WORK and IWORK, and IERR -4 reports lack of space.
void COPY21(Int IARA, Int IPA, Int IARB, Int& IPB, Int IAMAB, Int IFILB, Int IOP, Int ITYP,
            Int IASAVE, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() > 0;
  if (trace) traceEntering("COPY21", timer);
  auto leave = [&]() {
    if (trace) traceLeaving("COPY21", timer);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeErrorHeader("COPY21", flag);
  };
  // Leaves through leave, since the work areas have not been saved yet; later exits use finish,
  // which restores them.
  if (ITYP == 0) {
    fail(-2);
    return leave();
  }

  // The work areas are kept in memory while the copy uses them: the parts that it can reach
  // (the descriptions of A and B in IWORK, two of the largest blocks in WORK), or the whole
  // areas when traces print matrices through them.
  std::vector<Real> savedWork;
  std::vector<Int> savedIwork;
  const bool keepAreas = IOP > 0;
  if (keepAreas) {
    Int workWords = std::max<Int>(safe.NWORK(), 1), iworkWords = std::max<Int>(safe.NIWORK(), 1);
    std::vector<Int> mdi;
    // The MDI is read into a separate vector so that IWORK is still unchanged when it is saved.
    // Requiring 8 words rules out types without partition starts, whose MDIs have 3 or 7.
    if (safe.IPSW02() <= 0 && validArray(IARA) && IPA >= 1 && readMdi(IARA, IPA, mdi) && mdi.size() >= 8) {
      const MdiCopy a{mdi.data()};
      Int largest = 0;
      for (Int p = 1; p <= a.NRP(); ++p) largest = std::max(largest, a.rows(p));
      for (Int p = 1; a.type() == 5 && p <= a.NCP(); ++p) largest = std::max(largest, a.cols(p));
      const Int mdiWords = a.NRP() + std::max<Int>(a.NCP(), a.NRP()) + 9;
      // Two square blocks of the largest partition bound what TRAM21 needs: a largest partition of
      // 10 saves 2·100 + 64 = 264 words.
      workWords = std::min(workWords, 2 * largest * largest + 64);
      iworkWords = std::min(iworkWords, 4 * mdiWords + 64);
    }
    const Real* w = WORK();
    savedWork.assign(w, w + workWords);
    const Int* iw = IWORK();
    savedIwork.assign(iw, iw + iworkWords);
  }
  auto restore = [&]() {
    if (!keepAreas) return;
    std::copy(savedWork.begin(), savedWork.end(), WORK());
    std::copy(savedIwork.begin(), savedIwork.end(), IWORK());
  };
  auto finish = [&]() {
    restore();
    leave();
  };

  const Int aop = std::abs(IOP);
  const Int typeB = std::abs(ITYP);
  if (!validArray(IARA) || !validArray(IARB) || !validArray(IAMAB) || IPA < 1 || aop < 1 ||
      aop > 3 || typeB > 5) {
    fail(-1);
    writeIW(
        "(/,'     IARA =',I4,'  IPA =',I6,'  IARB =',I4,'  IFILB =',I4,'  IOP =',I3,"
        "'  ITYP =',I3)",
        {IARA, IPA, IARB, IFILB, IOP, ITYP});
    return finish();
  }
  Int posA = 1, next = 0;
  MDIR29(IARA, IPA, posA, next);
  if (dhsFailed()) {
    fail(-3);
    return finish();
  }
  const MdiCopy A{&iwork(posA)};
  const Int tA = A.type();
  if (tA < 2 || tA > 5) {
    fail(-2);
    return finish();
  }
  // In ascending type order each pattern contains the one before, from diagonal vector to
  // rectangular, so B may be of the same or a wider type but never a narrower one.
  if (tA > typeB) {
    fail(-2);
    writeIW("(/,'     MATRIX B OF WRONG TYPE')");
    return finish();
  }

  // B's MDI behind A's copy.
  const Int nrp = A.NRP();
  const bool colsFromA = typeB == 5 && tA == 5;
  const Int ncp = typeB == 5 ? (colsFromA ? A.NCP() : nrp) : -1;
  // Seven head words plus the partition starts: 2 row and 3 column partitions take 7 + 3 + 4 = 14
  // words. Below type 5 the column starts are absent.
  const Int mdiWords = typeB == 5 ? nrp + ncp + 9 : nrp + 8;
  if (next + mdiWords - 1 > safe.NIWORK()) {
    fail(-3);
    return finish();
  }
  Int* mdiB = &iwork(next);
  fillMdiHead(mdiB, typeB, IAMAB, 0, nrp, ncp);  // IPMA follows once MA has its place
  for (Int p = 1; p <= nrp + 1; ++p) mdiB[7 + p - 1] = A.rowStart(p);
  if (typeB == 5)
    for (Int p = 1; p <= ncp + 1; ++p)
      mdiB[7 + nrp + 1 + p - 1] = colsFromA ? A.colStart(p) : A.rowStart(p);
  const Int blocks = storedBlockCount(typeB, nrp, ncp);
  auto noSpace = [&]() {
    fail(-4);
    writeIW("(/,'     SUFFICIENT AREA CANNOT BE ALLOCATED FOR MCD OR MD')");
  };
  IPB = IACD03(IARB, mdiWords);
  const Int ipma = safe.IERR() < 0 ? 0 : IACD03(IAMAB, blocks + 2);
  if (safe.IERR() < 0) {
    // IACD03 signals lack of space with -3 but ALSM03 below with -4; both are reported as -4, and
    // other failures as -3.
    if (safe.IERR() == -3)
      noSpace();
    else
      fail(-3);
    return finish();
  }
  mdiB[4] = ipma;
  Int ip = IPB;
  NCDW01(IARB, ip, mdiWords, mdiB);

  // Which blocks of B get storage.
  std::vector<Int> ma(static_cast<std::size_t>(blocks + 2), 0);
  Int k = 0;
  const Int nrpA = A.NRP(), ncpA = tA == 5 ? A.NCP() : A.NRP();
  forEachStoredBlock(typeB, nrp, typeB == 5 ? ncp : nrp, [&](Int I, Int J) {
    ++k;
    // |IOP| = 1 stores every block of B's pattern, 2 those whose entry in A is not 0, and 3 only
    // those with a positive entry. An entry -501 in A thus gets space with 2 but not with 3.
    bool store = aop == 1;
    if (!store) {
      Int entry = 0;
      if (tA >= 4 || I == J) {
        Int iflag = 0;
        const Int pos = INDX29(I, J, nrpA, ncpA, tA, 1, iflag);
        if (iflag == 0) entry = maEntry(A, pos);
      }
      store = aop == 2 ? entry != 0 : entry > 0;
    }
    // Offset k + 1 skips the two head words of the MA. The -1 marks a block to be given space and
    // must be in the control data before ALSM03 is called.
    ma[static_cast<std::size_t>(k + 1)] = store ? -1 : 0;
    return !dhsFailed();
  });
  ip = ipma;
  if (!dhsFailed()) NCDW01(IAMAB, ip, blocks + 2, ma.data());
  if (dhsFailed()) {
    fail(-3);
    return finish();
  }
  const Int headA = ICDR00(A.IAMA(), A.IPMA() + 1);
  Int file = IFILB;
  ALSM03(IARB, IPB, file);
  if (safe.IERR() < 0) {
    if (safe.IERR() == -4)
      noSpace();
    else
      fail(-3);
    return finish();
  }
  ip = ipma;
  SCDW00(IAMAB, ip, file);
  SCDW00(IAMAB, ip, headA);
  if (dhsFailed()) {
    fail(-3);
    return finish();
  }
  Int flag = 0;
  // TRAM21 copies both MDIs to the start of IWORK again, so A and mdiB must not be relied on after
  // this call. Blocks stored for B but zero in A end up with negative entries.
  TRAM21(IARA, IPA, IARB, IPB, ITYP > 0 ? 1 : -1, flag);
  // Only negative flags count: the warning 1 for a block diagonal A going to a symmetric B is
  // dropped, and IERR returns 0.
  if (flag < 0) {
    fail(-3);
    return finish();
  }
  IERR = 0;
  finish();
}

}  // namespace pelmox
