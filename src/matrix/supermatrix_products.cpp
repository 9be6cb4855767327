// Supermatrix product. The general case runs in panels: K x K blocks of C stay in the work
// area for the whole summation over the inner partition index, each block of A is read once
// per column panel and summation index, each block of B once per row panel and summation index,
// and each block of C is read (accumulating codes) and written at most once. Terms that the
// types make zero (off-diagonal blocks of diagonal-like operands) are skipped before any read;
// zero blocks are never read or multiplied. A block of a symmetric operand below its block
// diagonal is read as its stored mirror and used transposed. Diagonal blocks of a symmetric C
// are formed by the symmetric kernels, a diagonal-vector C by the diagonal-only kernel.
// In the storage-split mode "MATRIX" the alternative entry MULT24 hands the product back, so
// that the product is always computed.
#include "matrix/supermatrix_products.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/extended_work_area.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

bool diagonalLike(Int type) { return type == 2 || type == 3; }

// Whether partition P of matrix X (rows, or its columns when COLS) equals partition Q of Y.
bool samePartition(const MdiCopy& x, bool xCols, const MdiCopy& y, bool yCols) {
  const Int nx = xCols ? x.blockColumns() : x.NRP();
  const Int ny = yCols ? y.blockColumns() : y.NRP();
  if (nx != ny) return false;
  for (Int p = 1; p <= nx + 1; ++p) {
    const Int sx = xCols ? x.colStart(p) : x.rowStart(p);
    const Int sy = yCols ? y.colStart(p) : y.rowStart(p);
    if (sx != sy) return false;
  }
  return true;
}

void writeChck20Error(Int flag, std::string_view text) {
  const std::string t(text);
  writeIW("(' ERROR FROM CHCK20, IERR=',I8,/,'       ',A)", {flag, t});
}

void writeMult20Error(std::string_view text) {
  const std::string t(text);
  writeIW("(/,1X,'** ERROR FROM MULT20 **')");
  writeIW("(7X,A)", {t});
}

}  // namespace

void CHCK20(const Int* MDIA, const Int* MDIB, const Int* MDIC, Int IOP, Int IW, Int& RESULT) {
  const MdiCopy A{MDIA}, B{MDIB}, C{MDIC};
  const Int tA = A.type(), tB = B.type(), tC = C.type();
  if (tA < 0 || tA > 5 || tB < 0 || tB > 5 || tC < 2 || tC > 5) {
    RESULT = -1;
    return writeChck20Error(RESULT, "Illegal Matrix type.");
  }
  const auto sameMa = [&](const MdiCopy& x) {
    return x.type() >= 2 && x.IAMA() == C.IAMA() && x.IPMA() == C.IPMA();
  };
  if (sameMa(A) || sameMa(B)) {
    RESULT = -2;
    return writeChck20Error(RESULT, "Output Matrix owerwriting Input Matrix.");
  }
  if (tA == 0 || tB == 0) {
    RESULT = 1;
    return;
  }
  if (tA == 1) {
    RESULT = 2;
    return;
  }
  if (tB == 1) {
    RESULT = 3;
    return;
  }
  const Int d = std::abs(IOP) % 10;
  if (d < 1 || d > 4) {
    RESULT = -4;
    return writeChck20Error(RESULT, "Illegal operation code.");
  }
  const bool ta = d == 2 || d == 4, tb = d == 3 || d == 4;
  // Rows of C = rows of op(A), columns of C = columns of op(B), columns of op(A) = rows of op(B).
  const bool ok = samePartition(C, false, A, ta) && samePartition(C, true, B, !tb) &&
                  samePartition(A, !ta, B, tb);
  if (!ok) {
    RESULT = -3;
    return writeChck20Error(RESULT, "Incompatibility in size or partitioning of matrices.");
  }
  RESULT = 0;
}

void MULT20(const Int* MDIA, const Int* MDIB, const Int* MDIC, Int NEXT, Real* SLOTA, Real* SLOTB,
            Real* SLOTC, Int LBLK, Int K, Int IW, Int IOP, Int& IERR) {
  IERR = 0;
  if (NEXT + 8 * K * K + 8 * K + 8 > safe.NIWORK()) {
    IERR = -5;
    writeMult20Error("Common IWORK must be increased ");
    return;
  }
  const MdiCopy A{MDIA}, B{MDIB}, C{MDIC};
  const Int tA = A.type(), tB = B.type(), tC = C.type();
  const bool accumulate = std::abs(IOP) > 10;
  const Int sign = IOP < 0 ? -1 : 1;
  const Int d = std::abs(IOP) % 10;
  const bool transA = d == 2 || d == 4, transB = d == 3 || d == 4;
  const Int D = tC == 5 ? C.NCP() : C.NRP();
  const Int Q = transA ? A.NRP() : A.blockColumns();
  Int* aDesc = &iwork(NEXT);
  Int* cDesc = &iwork(NEXT + 8 * K);
  auto aSlot = [&](Int s) { return aDesc + 8 * s; };
  auto cSlot = [&](Int s) { return cDesc + 8 * s; };

  for (Int E = 1; E <= D; E += K) {
    const Int F = std::min(E + K - 1, D);
    const Int rowFirst = diagonalLike(tC) ? E : 1;
    const Int rowLast = diagonalLike(tC) ? F : (tC == 4 ? F : C.NRP());
    for (Int u0 = rowFirst; u0 <= rowLast; u0 += K) {
      const Int M = std::min(u0 + K - 1, rowLast);
      Int kFirst = 1, kLast = Q;
      if (diagonalLike(tA)) kFirst = std::max(kFirst, u0), kLast = std::min(kLast, M);
      if (diagonalLike(tB)) kFirst = std::max(kFirst, E), kLast = std::min(kLast, F);
      if (kFirst > kLast) continue;
      for (Int k = kFirst; k <= kLast; ++k) {
        for (Int R = E; R <= F; ++R) {
          Int bStatus = -10, bRows = 0, bCols = 0, bDiag = 0;
          for (Int u = u0; u <= M; ++u) {
            Int* as = aSlot(u - u0);
            const Int cIndex = K * (R - E) + (u - u0);
            Int* cs = cSlot(cIndex);
            Real* aBuf = SLOTA + (u - u0) * LBLK;
            Real* cBuf = SLOTC + cIndex * LBLK;
            if (R == E) {
              as[0] = 0;
              as[4] = -10;
            }
            if (k == kFirst) cs[0] = 0;
            bool term = !((diagonalLike(tB) && k != R) || (diagonalLike(tA) && k != u));
            if (term && ((diagonalLike(tC) && R != u) || (tC == 4 && R < u))) continue;
            if (term && bStatus == -10) {
              Int id = 0;
              if (transB)
                GETS20(R, k, MDIB, bRows, bCols, std::span<Real>(SLOTB, LBLK), bDiag, bStatus, id);
              else
                GETS20(k, R, MDIB, bRows, bCols, std::span<Real>(SLOTB, LBLK), bDiag, bStatus, id);
              if (bStatus < 0) {
                IERR = bStatus;
                return writeMult20Error("ERROR RETURN FROM GETS20");
              }
            }
            if (term && bStatus == 1) term = false;
            if (term && as[0] == 0) {
              Int id = 0, status = 0;
              if (transA)
                GETS20(k, u, MDIA, as[1], as[2], std::span<Real>(aBuf, LBLK), as[3], status, id);
              else
                GETS20(u, k, MDIA, as[1], as[2], std::span<Real>(aBuf, LBLK), as[3], status, id);
              as[0] = 1;
              as[4] = status;
              if (status < 0) {
                IERR = status;
                return writeMult20Error("ERROR RETURN FROM GETS20");
              }
            }
            if (term && as[4] == 1) term = false;
            if (term) {
              const bool first = cs[0] == 0 && !accumulate;
              if (cs[0] == 0) {
                if (accumulate) {
                  Int id = 0, status = 0;
                  GETS20(u, R, MDIC, cs[1], cs[2], std::span<Real>(cBuf, LBLK), cs[3], status, id);
                  if (status < 0) {
                    IERR = status;
                    return writeMult20Error("ERROR RETURN FROM GETS20");
                  }
                  if (status == 1) {
                    cs[3] = tC == 2 ? 1 : 0;
                    cs[1] = C.rows(u);
                    cs[2] = tC == 2 ? 1 : (tC == 5 ? C.cols(R) : C.rows(R));
                    std::fill_n(cBuf, cs[1] * cs[2], 0.0);
                  }
                  if (cs[3] == 1) cs[2] = 1;
                } else {
                  cs[3] = tC == 2 ? 1 : 0;
                }
              }
              // The block product.
              const bool aVec = as[3] == 1, bVec = bDiag == 1, cVec = cs[3] == 1;
              const bool useAT = transA != (as[4] == 2);
              const bool useBT = transB != (bStatus == 2);
              const Int ar = as[1], ac = as[2];
              const Int MC = aVec ? ar : (useAT ? ac : ar);
              const Int L = aVec ? ar : (useAT ? ar : ac);
              const Int NC = bVec ? bRows : (useBT ? bRows : bCols);
              const Int e = 1 + (useAT ? 1 : 0) + (useBT ? 2 : 0);
              Int code = (first ? e : 10 + e) * sign;
              Int flag = 0;
              if (!aVec && !bVec && !cVec) {
                if (tC == 4 && u == R) code += 20 * sign;
                MULT10(aBuf, SLOTB, cBuf, L, MC, NC, code, flag);
              } else if (aVec || bVec) {
                const Int i1 = aVec && bVec ? 3 : (aVec ? 2 : 1);
                MULD11(aBuf, SLOTB, cBuf, MC, NC, i1, cVec ? 2 : 1, code, flag);
              } else {
                MDIA11(aBuf, SLOTB, cBuf, L, MC, code, flag);
              }
              if (flag != 0) {
                IERR = flag;
                return writeMult20Error("ERROR RETURN FROM SUBMAT MULTIPLICATION");
              }
              cs[0] = 1;
              cs[1] = MC;
              cs[2] = cVec ? 1 : NC;
            }
            if (k == kLast && cs[0] == 1) {
              Int id = 0, status = 0;
              PUTS20(u, R, MDIC, cs[1], cs[2], std::span<const Real>(cBuf, LBLK), 0, status, id);
              if (status < 0) {
                IERR = status;
                return writeMult20Error("ERROR RETURN FROM PUTS20");
              }
              cs[0] = 0;
            }
          }
        }
      }
    }
  }
}

namespace {

// Words of the MDI of a one-block matrix: 9 for type 4, 11 for type 5.
constexpr Int kOneBlockMdiWords = 11;

// The first kOneBlockMdiWords words at word IP of array IA into W (those behind a shorter MDI
// are the array's next words, or 0): from the page that holds them, or read as readMdi reads.
// False where the MDI cannot be read or is longer.
bool readOneBlockMdi(Int IA, Int IP, Int* W) {
  if (const Int* at = controlWordsInPage(IA, IP, kOneBlockMdiWords, false)) {
    std::copy(at, at + kOneBlockMdiWords, W);
    return true;
  }
  static thread_local std::vector<Int> mdi;
  if (!readMdi(IA, IP, mdi) || static_cast<Int>(mdi.size()) > kOneBlockMdiWords) return false;
  std::fill(std::copy(mdi.begin(), mdi.end(), W), W + kOneBlockMdiWords, Int{0});
  return true;
}

// The matrix-data file (MA word 1) and the first block entry (MA word 3) of the MDI copy.
void oneBlockMa(const MdiCopy& mdi, Int& file, Int& entry) {
  if (const Int* at = controlWordsInPage(mdi.IAMA(), mdi.IPMA(), 3, false)) {
    file = at[0];
    entry = at[2];
    return;
  }
  file = maFile(mdi);
  entry = maEntry(mdi, 1);
}

}  // namespace

Int multiplySingleBlocks(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC,
                         std::vector<Real>& OUT, std::vector<Int>& MDIC) {
  if (safe.IPSW02() > 0) return 0;
  Int mode = 0;
  if (SPLT00("GET", "MATRIX", mode)) return 0;
  Int w[3][kOneBlockMdiWords];
  if (!readOneBlockMdi(IARA, IPA, w[0]) || !readOneBlockMdi(IARB, IPB, w[1]) ||
      !readOneBlockMdi(IARC, IPC, w[2]))
    return 0;
  const MdiCopy A{w[0]}, B{w[1]}, C{w[2]};
  const auto oneBlock = [](const MdiCopy& x) {
    return x.NRP() == 1 && ((x.type() == 4 && x.NCP() == -1) || (x.type() == 5 && x.NCP() == 1));
  };
  if (!oneBlock(A) || !oneBlock(B) || !oneBlock(C) || B.type() != 5 || C.type() != 5) return 0;
  const Int ar = A.rows(1), ac = A.type() == 4 ? ar : A.cols(1);
  if (ar < 1 || ac != B.rows(1) || C.rows(1) != ar || C.cols(1) != B.cols(1) || B.cols(1) < 1)
    return 0;
  const auto sameMa = [&](const MdiCopy& x) { return x.IAMA() == C.IAMA() && x.IPMA() == C.IPMA(); };
  if (sameMa(A) || sameMa(B) || !mdiConsistent(C)) return 0;
  MDIC.assign(w[2], w[2] + kOneBlockMdiWords);
  // The block entries: both operand blocks stored, C's address one that MULT21's clearing and
  // write would keep (ZERO21 turns an address 1 into "no space yet").
  Int files[3] = {}, entries[3] = {};
  for (int m = 0; m < 3; ++m) oneBlockMa(MdiCopy{w[m]}, files[m], entries[m]);
  if (dhsFailed() || entries[0] <= 0 || entries[1] <= 0 || entries[2] == 1) return 0;
  Int sector = 1;
  for (Int f : files) sector = std::max(sector, std::abs(NWSI02(f)));
  const Int lblk = blockLength(sector);
  const Int K = lblk > safe.NWORK() ? 0 : superblockWidth(safe.NWORK(), lblk);
  const Int next = 1 + (A.type() == 4 ? 9 : 11) + 2 * kOneBlockMdiWords;
  if (dhsFailed() || K < 1 || next + 8 * K * K + 8 * K + 8 > safe.NIWORK()) return 0;
  for (int m = 0; m < 3; ++m) w[m][1] = files[m];
  // The slots of MULT20: B's block, then A's, then the first of C's.
  Real* slotB = WORK();
  Real* slotA = slotB + lblk;
  Real* slotC = slotB + (1 + K) * lblk;
  const auto slot = [&](Real* s) { return std::span<Real>(s, static_cast<std::size_t>(lblk)); };
  Int bRows = 0, bCols = 0, aRows = 0, aCols = 0, diag = 0, status = 0, id = 0;
  GETS20(1, 1, w[1], bRows, bCols, slot(slotB), diag, status, id);
  if (status != 0) return status < 0 ? status : -1;
  GETS20(1, 1, w[0], aRows, aCols, slot(slotA), diag, status, id);
  if (status != 0) return status < 0 ? status : -1;
  Int flag = 0;
  MULT10(slotA, slotB, slotC, aCols, aRows, bCols, 1, flag);
  if (flag != 0) return flag < 0 ? flag : -1;
  PUTS20(1, 1, w[2], aRows, bCols, std::span<const Real>(slotC, static_cast<std::size_t>(lblk)), 0,
         status, id);
  if (status < 0) return status;
  OUT.assign(slotC, slotC + aRows * bCols);
  return 1;
}

void MULT24(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC, Int IOP, Int& IERR) {
  IERR = 10;
}

void MULT21(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC, Int IOP, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() > 0;
  auto argumentLine = [&]() {
    writeIW("(1X,'IARA,IPA,IARB,IPB,IARC,IPC,IOP=',I4,I8,I4,I8,I4,I8,I4)",
            {IARA, IPA, IARB, IPB, IARC, IPC, IOP});
  };
  auto report = [&](std::string_view step, bool dump) {
    const std::string text(step);
    writeIW("(/,1X,'** ERROR IN MULT21, IERR=',I4,/)", {IERR});
    writeIW("(7X,A)", {text});
    if (!dump) return argumentLine();
    writeIW("(/,1X,'** ERROR DUMP FROM MULT21 **',/)");
    argumentLine();
    const Int saved = safe.IERR();
    safe.IERR() = 0;
    DMCD03(IARA, IPA, 2);
    DMCD03(IARB, IPB, 2);
    DMCD03(IARC, IPC, 2);
    safe.IERR() = saved;
  };
  auto leave = [&]() {
    if (trace) {
      writeIW("(/,1X,' Leaving  MULT21 ')");
      TIMR00(timer[0], timer[1], timer[2], 3);
    }
    if (safe.IPSW02() >= 3) {
      writeIW("(/,1X,' The matrix C ')");
      PRSM05(IARC, IPC, 2);
    }
  };

  if (trace) {
    writeIW("(/,1X,' Entering MULT21 ')");
    argumentLine();
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (safe.IPSW02() >= 2) {
    const Int option = safe.IPSW02() == 2 ? 1 : 3;
    writeIW("(/,1X,' The matrix A ')");
    PRSM05(IARA, IPA, option);
    writeIW("(/,1X,' The matrix B ')");
    PRSM05(IARB, IPB, option);
    writeIW("(/,1X,' The matrix C ')");
    PRSM05(IARC, IPC, option);
    if (safe.IERR() < 0) {
      IERR = -1;
      return report("Error from KELDAT DHS ", false);
    }
  }

  Int mode = 0;
  if (SPLT00("GET", "MATRIX", mode)) {
    MULT24(IARA, IPA, IARB, IPB, IARC, IPC, IOP, IERR);
    if (IERR != 10) return;
    IERR = 0;
  }

  Int pos[3] = {}, next = 0;
  if (!copyOperandMdis({{IARA, IPA}, {IARB, IPB}, {IARC, IPC}}, pos, next)) {
    IERR = -1;
    return report("Error from KELDAT DHS ", false);
  }
  Int* mdiA = &iwork(pos[0]);
  Int* mdiB = &iwork(pos[1]);
  Int* mdiC = &iwork(pos[2]);
  Int check = 0;
  CHCK20(mdiA, mdiB, mdiC, IOP, safe.IW(), check);
  if (check < 0) {
    IERR = check;
    return report("Error from CHCK20", true);
  }
  // The copies' words, for their return after ZERO21 (mult21KeepOperandCopies).
  static thread_local std::vector<Int> keptCopies;
  const bool keep = mult21KeepOperandCopies && check == 0;
  if (keep) keptCopies.assign(&iwork(1), &iwork(1) + (next - 1));
  const Int aop = std::abs(IOP);
  if (aop < 10) {
    Int flag = 0;
    ZERO21(IARC, IPC, flag);
    if (flag != 0) {
      IERR = flag;
      return report("Error return from ZERO21", true);
    }
  }
  const Int sign = IOP < 0 ? -1 : 1;
  if (check == 1) {
    IERR = 1;
    return leave();
  }
  if (check == 2 || check == 3) {
    // One operand is the unity matrix: a copy or a sum of the other.
    const bool aUnity = check == 2;
    const Int other = aUnity ? IARB : IARA, otherP = aUnity ? IPB : IPA;
    bool transposeOther = false;
    if (aUnity) {
      transposeOther = aop <= 10 ? (aop + 1) / 2 == 2 : (aop - 9) / 2 == 2;
    } else {
      transposeOther = aop == 2 || aop == 4 || aop == 12 || aop == 14;
    }
    const Int code = (transposeOther ? 2 : 1) * sign;
    Int flag = 0;
    if (aop <= 10) {
      TRAM21(other, otherP, IARC, IPC, aUnity ? sign * ((aop + 1) / 2) : code, flag);
      if (flag < 0) {
        IERR = flag;
        return report("Error from TRAM21", true);
      }
    } else {
      ADDM21(IARC, IPC, other, otherP, IARC, IPC, aUnity ? sign * ((aop - 9) / 2) : code, flag);
      if (flag < 0) {
        IERR = flag;
        return report("Error from ADDM21", true);
      }
    }
    return leave();
  }

  // The general product. ZERO21 used IWORK from its first word: the copies are put back, or
  // made again.
  if (keep) {
    std::copy(keptCopies.begin(), keptCopies.end(), &iwork(1));
  } else if (!copyOperandMdis({{IARA, IPA}, {IARB, IPB}, {IARC, IPC}}, pos, next)) {
    IERR = -1;
    return report("Error from KELDAT DHS ", false);
  }
  mdiA = &iwork(pos[0]);
  mdiB = &iwork(pos[1]);
  mdiC = &iwork(pos[2]);
  const MdiCopy A{mdiA}, B{mdiB}, C{mdiC};
  mdiA[1] = maFile(A);
  mdiB[1] = maFile(B);
  mdiC[1] = maFile(C);
  if (dhsFailed()) {
    IERR = -1;
    return report("Error from KELDAT DHS ", false);
  }
  Int sector = 1;
  for (Int f : {mdiA[1], mdiB[1], mdiC[1]}) sector = std::max(sector, std::abs(NWSI02(f)));
  const Int lblk = blockLength(sector);
  const Int tC = C.type();
  const Int cBlocks = tC == 4 ? C.NRP() * C.NRP() : (tC == 5 ? C.NRP() * C.NCP() : 0);
  WorkAreaLease lease(cBlocks > safe.NWORK() / lblk);
  const Int nw = lease.words();
  const Int K = superblockWidth(nw, lblk);
  if (K < 1) {
    IERR = -6;
    return report("Common WORK must be increased ", true);
  }
  if (next + 8 * K * K + 8 * K + 8 > safe.NIWORK()) {
    IERR = -5;
    return report("Common IWORK must be increased ", true);
  }
  Real* work = lease.data();
  Int flag = 0;
  MULT20(mdiA, mdiB, mdiC, next, work + lblk, work, work + (1 + K) * lblk, lblk, K, safe.IW(), IOP,
         flag);
  if (flag != 0) {
    IERR = flag;
    return report("Error from MULT20 ", true);
  }
  leave();
}

}  // namespace pelmox
