// Transfers between caller arrays and supermatrices: TRAM82 walks the submatrices a block
// touches column partition by column partition, reading each whole submatrix once into the
// caller's one-submatrix work array and, on writes, writing it back once; GETS20 and PUTS20
// move one whole submatrix through the start-and-check transfers of the data handling system.
#include "matrix/supermatrix_transfers.hpp"

#include "matrix/submatrix_read_cache.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/asynchronous_transfers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"

namespace pelmox {

namespace {

// First partition p (1..count) whose range ends after ROW: start(p+1) > ROW; count + 1 when
// there is none. START(p) gives the partition starts.
template <class Start>
Int partitionOf(Int row, Int count, Start start) {
  Int lo = 1, hi = count + 1;
  while (lo < hi) {
    const Int mid = lo + (hi - lo) / 2;
    if (start(mid + 1) > row) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// The part of partition P (start S..E-1) covered by FIRST..FIRST+COUNT-1: offset inside the
// partition (1-based) and length.
void coveredPart(Int s, Int e, Int first, Int count, Int& offset, Int& length) {
  const Int lo = std::max(s, first);
  const Int hi = std::min(e, first + count);
  offset = lo - s + 1;
  length = hi - lo;
}

}  // namespace

const Real* SubmatrixReadCache::values(Int file, Int address, Int words) {
  const auto key = std::make_pair(file, address);
  if (auto it = index_.find(key); it != index_.end() && it->second.second == words)
    return arena_.get() + it->second.first;
  // Past the limit the cache starts again in the same area; an area is never zero-filled, the
  // reads fill it.
  if (used_ + words > size_) {
    index_.clear();
    used_ = 0;
    if (words > size_) arena_.reset();
  }
  if (!arena_) {
    size_ = std::max(words, limit_);
    bool zero = false;
    arena_.reset(takeReals(static_cast<std::size_t>(size_), zero));
    if (!arena_) {
      size_ = 0;
      safe.IERR() = -1;
      return nullptr;
    }
  }
  Real* to = arena_.get() + used_;
  Int ipt = address;
  MARD02(file, ipt, words, to);
  if (safe.IERR() < 0) return nullptr;
  index_[key] = {used_, words};
  used_ += words;
  return to;
}

const std::vector<Int>* SubmatrixReadCache::descriptor(Int IA, Int IP, Int& file) const {
  const auto it = descriptors_.find({IA, IP});
  if (it == descriptors_.end()) return nullptr;
  file = it->second.second;
  return &it->second.first;
}

void SubmatrixReadCache::keepDescriptor(Int IA, Int IP, const std::vector<Int>& words, Int file) {
  descriptors_[{IA, IP}] = {words, file};
}

namespace {

void transferBlock(Real* A, Int MDIB, Int IPMDIB, Int IROW, Int ICOL, Int NROW, Int NCOL,
                   std::span<Real> WSUB, Int IOP, Int& IERR, SubmatrixReadCache* cache) {
  IERR = 0;
  auto argumentLine = [&]() {
    writeIW("(1X,'MDIB=',I4,' IPMDIB=',I10,' IROW=',I10,' ICOL=',I10,' NROW=',I10,' NCOL=',I10,"
            "' IOP=',I3)",
            {MDIB, IPMDIB, IROW, ICOL, NROW, NCOL, IOP});
  };
  const bool tracing = safe.IPSW08() > 3;
  if (tracing) {
    writeIW("(1X,'ENTERING TRAM82 WITH')");
    argumentLine();
  }
  const bool writing = IOP == 1 || IOP == 2;
  auto fail = [&](Int flag) {
    // A failure of the data handling system leaves its flag in IERR of /SAFE/; the dump is
    // attempted with the flag held at 0.
    if (flag == -3 || flag == -5) {
      const Int held = safe.IERR();
      safe.IERR() = 0;
      DMCD03(MDIB, IPMDIB, 2);
      safe.IERR() = held;
    }
    IERR = flag;
    writeIW("(' *** ERROR RETURN FROM TRAM82 ***')");
    writeIW("(1X,'ERROR FLAG =',I6)", {flag});
    argumentLine();
  };
  if (!validArray(MDIB) || IPMDIB < 1 || IROW < 1 || NROW < 1 || !(IOP == -1 || writing))
    return fail(-2);

  // The MDI copy is kept between calls so that the many small transfers of element and load
  // routines take no allocation each (the library runs in one thread).
  // A reader through a cache checks each descriptor once.
  static std::vector<Int> words;
  Int cachedFile = 0;
  const std::vector<Int>* kept = cache != nullptr ? cache->descriptor(MDIB, IPMDIB, cachedFile) : nullptr;
  if (kept == nullptr && !readMdi(MDIB, IPMDIB, words)) return fail(safe.IERR() < 0 ? -1 : -3);
  const MdiCopy mdi{kept != nullptr ? kept->data() : words.data()};
  const Int it = mdi.type();
  if (kept == nullptr && (it < 2 || it > 5 || !mdiConsistent(mdi))) return fail(-3);
  if (it == 2) {
    ICOL = IROW;
    NCOL = 1;
  } else if (ICOL < 1 || NCOL < 1) {
    return fail(-2);
  }
  const Int file = kept != nullptr ? cachedFile : ICDR00(mdi.IAMA(), mdi.IPMA());
  if (safe.IERR() < 0) return fail(-1);
  if (cache != nullptr && kept == nullptr) cache->keepDescriptor(MDIB, IPMDIB, words, file);
  if (safe.IPSW08() > 4) DMCD03(MDIB, IPMDIB, 2);
  if (safe.IPSW08() > 5 && writing) {
    writeIW("(1X,'MATRIX A :')");
    PRMA05(A, NROW, it == 2 ? 1 : NCOL, 0);
  }

  // Partitions the block touches.
  const Int nrp = mdi.NRP();
  const Int nColParts = it == 5 ? mdi.NCP() : nrp;
  const Int lastRow = mdi.rowStart(nrp + 1) - 1;
  const Int lastCol = mdi.colStart(nColParts + 1) - 1;
  if (IROW > lastRow || NROW > lastRow - IROW + 1) return fail(-5);
  if (it != 2 && (ICOL > lastCol || NCOL > lastCol - ICOL + 1)) return fail(-5);
  auto rowStart = [&](Int p) { return mdi.rowStart(p); };
  auto colStart = [&](Int p) { return mdi.colStart(p); };
  const Int IR1 = partitionOf(IROW, nrp, rowStart);
  const Int IR2 = partitionOf(IROW + NROW - 1, nrp, rowStart);
  const Int IC1 = it == 2 ? IR1 : partitionOf(ICOL, nColParts, colStart);
  const Int IC2 = it == 2 ? IR2 : partitionOf(ICOL + NCOL - 1, nColParts, colStart);

  Int warning = 0;
  if (it == 4 && IR2 > IC1) warning = 4;
  if (it == 3 && !(IR1 == IR2 && IR1 == IC1 && IC1 == IC2)) {
    if (writing) return fail(-5);
    warning = 3;
  }
  // The caller's square block centred on the diagonal needs no mirroring.
  const bool centred = ICOL == IROW && NCOL == NROW;

  const Int lda = NROW;
  const Int nca = it == 2 ? 1 : NCOL;
  // A diagonal vector is one column: its row offset runs on over the partitions.
  Int JA = 1, IA = 1;
  for (Int J = IC1; J <= IC2; ++J) {
    Int JB = 1, N = 1;
    if (it != 2) coveredPart(colStart(J), colStart(J + 1), ICOL, NCOL, JB, N);
    if (it != 2) IA = 1;
    const Int rowFirst = it == 2 ? J : IR1;
    const Int rowLast = it == 2 ? J : IR2;
    for (Int I = rowFirst; I <= rowLast; ++I) {
      Int IB = 1, M = 1;
      coveredPart(rowStart(I), rowStart(I + 1), IROW, NROW, IB, M);
      const bool lower = it == 4 && J < I;
      if (lower && writing) {
        IA += M;
        continue;
      }
      if (it == 3 && I != J) {
        // Off the diagonal blocks of a block-diagonal matrix: zeros.
        for (Int c = 0; c < N; ++c)
          std::fill_n(A + (IA - 1) + (JA - 1 + c) * lda, M, 0.0);
        IA += M;
        continue;
      }
      // The stored submatrix: (I, J), or (J, I) below the diagonal of a symmetric matrix.
      const Int sr = lower ? J : I, sc = lower ? I : J;
      const Int rows = it == 2 ? mdi.rows(sr) : mdi.rows(sr);
      const Int cols = it == 2 ? 1 : (it == 5 ? mdi.cols(sc) : mdi.rows(sc));
      const Int words = rows * cols;
      if (words > static_cast<Int>(WSUB.size())) return fail(-5);
      Int iflag = 0;
      const Int pos = INDX29(sr, sc, nrp, nColParts, it, 1, iflag);
      if (iflag != 0) return fail(-5);
      Int entryWord = mdi.IPMA() + 1 + pos;
      const Int U = ICDR00(mdi.IAMA(), entryWord);
      if (safe.IERR() < 0) return fail(-1);
      Real* w = WSUB.data();
      Int ierr = 0;
      if (!writing) {
        const Real* from = w;
        if (U >= 1 && cache != nullptr) {
          from = cache->values(file, U, words);
          if (from == nullptr) return fail(-1);
        } else if (U >= 1) {
          Int ipt = U;
          MARD02(file, ipt, words, w);
          if (safe.IERR() < 0) return fail(-1);
        } else {
          std::fill_n(w, words, 0.0);
        }
        if (safe.IPSW08() > 5) {
          writeIW("(1X,'SUBMATRIX NO. (',2I6,') BEFORE TRANSFER :')", {I, J});
          PRMA05(from, rows, cols, 0);
        }
        if (lower)
          ADDM10(from, A, rows, cols, lda, nca, JB, IB, IA, JA, N, M, 10, ierr);
        else
          ADDM10(from, A, rows, cols, lda, nca, IB, JB, IA, JA, M, N, 0, ierr);
        if (ierr != 0) return fail(-5);
      } else {
        Int address = U;
        if (U >= 1) {
          Int ipt = U;
          MARD02(file, ipt, words, w);
          if (safe.IERR() < 0) return fail(-1);
        } else {
          if (U < -1) {
            address = -U;
          } else {
            Int f = file;
            address = IAMD03(f, words);
            if (safe.IERR() < 0 || address < 1 || f != file) return fail(-1);
            if (safe.IERR() > 0) safe.IERR() = 0;
            warning = 5;
          }
          Int p = entryWord;
          SCDW00(mdi.IAMA(), p, address);
          if (safe.IERR() < 0) return fail(-1);
          std::fill_n(w, words, 0.0);
        }
        ADDM10(A, w, lda, nca, rows, cols, IA, JA, IB, JB, M, N, IOP == 1 ? 0 : 1, ierr);
        if (ierr != 0) return fail(-5);
        if (it == 4 && I == J && !centred) {
          // Keep the diagonal submatrix symmetric: the part written is mirrored.
          if (IOP == 2) ADDM10(w, A, rows, cols, lda, nca, IB, JB, IA, JA, M, N, 0, ierr);
          if (ierr == 0) ADDM10(A, w, lda, nca, rows, cols, IA, JA, JB, IB, M, N, 10, ierr);
          if (ierr != 0) return fail(-5);
        }
        if (safe.IPSW08() > 5) {
          writeIW("(1X,'SUBMATRIX NO. (',2I6,') AFTER TRANSFER :')", {I, J});
          PRMA05(w, rows, cols, 0);
        }
        Int ipt = address;
        MAWT02(file, ipt, words, w);
        if (safe.IERR() < 0) return fail(-1);
      }
      IA += M;
    }
    if (it != 2) JA += N;
  }
  IERR = warning;
  if (safe.IPSW08() > 4 && writing) DMCD03(MDIB, IPMDIB, 2);
  if (safe.IPSW08() > 5 && !writing) {
    writeIW("(1X,'MATRIX A :')");
    PRMA05(A, NROW, nca, 0);
  }
  if (tracing) writeIW("(1X,'LEAVING TRAM82')");
}

}  // namespace

void TRAM82(Real* A, Int MDIB, Int IPMDIB, Int IROW, Int ICOL, Int NROW, Int NCOL,
            std::span<Real> WSUB, Int IOP, Int& IERR) {
  transferBlock(A, MDIB, IPMDIB, IROW, ICOL, NROW, NCOL, WSUB, IOP, IERR, nullptr);
}

void TRAM82(Real* A, Int MDIB, Int IPMDIB, Int IROW, Int ICOL, Int NROW, Int NCOL,
            std::span<Real> WSUB, Int& IERR, SubmatrixReadCache& cache) {
  transferBlock(A, MDIB, IPMDIB, IROW, ICOL, NROW, NCOL, WSUB, -1, IERR, &cache);
}

namespace {

// Position and size of submatrix (I, J) in an MDI copy, by the rules of GETS20 (TRANSPOSED:
// the stored block (J, I) of a symmetric matrix) or PUTS20. False when the type or position
// is not valid.
bool locate(const MdiCopy& mdi, Int I, Int J, bool mirrorLower, Int& pos, Int& rows, Int& cols,
            bool& transposed) {
  const Int it = mdi.type();
  transposed = false;
  if (it < 2 || it > 5) return false;
  const Int nrp = mdi.NRP();
  const Int ncp = it == 5 ? mdi.NCP() : nrp;
  if (I < 1 || I > nrp || J < 1 || J > ncp) return false;
  switch (it) {
    case 5:
      pos = I + nrp * (J - 1);
      rows = mdi.rows(I);
      cols = mdi.cols(J);
      return true;
    case 4: {
      Int r = I, c = J;
      if (J < I) {
        if (!mirrorLower) return false;
        transposed = true;
        r = J;
        c = I;
      }
      pos = r + c * (c - 1) / 2;
      rows = mdi.rows(r);
      cols = mdi.rows(c);
      return true;
    }
    case 3:
      pos = I;
      rows = cols = mdi.rows(I);
      return I == J;
    default:
      pos = I;
      rows = cols = mdi.rows(I);
      return I == J;
  }
}

}  // namespace

namespace {

// A buffer of unknown length: the caller vouches for room for the submatrix.
constexpr std::size_t kUncheckedLength = std::size_t{1} << 40;

}  // namespace

void GETS20(Int I, Int J, const Int* MDI, Int& NROW, Int& NCOL, Real* WSUB, Int& IDIAG,
            Int& IERR, Int& ID) {
  GETS20(I, J, MDI, NROW, NCOL, std::span<Real>(WSUB, kUncheckedLength), IDIAG, IERR, ID);
}

void PUTS20(Int I, Int J, const Int* MDI, Int NROW, Int NCOL, const Real* WSUB, Int IOP,
            Int& IERR, Int& ID) {
  PUTS20(I, J, MDI, NROW, NCOL, std::span<const Real>(WSUB, kUncheckedLength), IOP, IERR, ID);
}

void GETS20(Int I, Int J, const Int* MDI, Int& NROW, Int& NCOL, std::span<Real> WSUB, Int& IDIAG,
            Int& IERR, Int& ID) {
  const MdiCopy mdi{MDI};
  const Int it = mdi.type();
  IDIAG = it == 2 ? 1 : 0;
  ID = 0;
  auto report = [&]() {
    writeIW("(' *** ERROR RETURN FROM GETS20 ***')");
    writeIW("(1X,'ERROR FLAG =',I6,' ID=',I6)", {IERR, ID});
    writeIW("(1X,'ENTERING GETS20 : I=',2I6)", {I, J});
    writeIW("(' MDI1-6:',6I10)", {MDI[0], MDI[1], MDI[2], MDI[3], MDI[4], MDI[5]});
  };
  Int pos = 0, rows = 0, cols = 0;
  bool transposed = false;
  const bool valid = locate(mdi, I, J, true, pos, rows, cols, transposed);
  // A request outside the partitions (or of another type) has no entry to look at.
  const bool indexable = it >= 2 && it <= 5 && I >= 1 && J >= 1 && I <= mdi.NRP() &&
                         J <= (it == 5 ? mdi.NCP() : mdi.NRP());
  if (!indexable) {
    IERR = -1;
    if (it >= 2 && it <= 5) writeIW("(' Input ERROR to GETS20: Type:',I4,' I,J=',2I6)", {it, I, J});
    return report();
  }
  NROW = rows;
  NCOL = cols;
  const Int entry = ICDR00(mdi.IAMA(), mdi.IPMA() + 1 + pos);
  if (safe.IERR() < 0) {
    IERR = -8;
    return report();
  }
  if (entry <= 0) {
    // A zero submatrix, also for an off-diagonal request whose diagonal block is zero.
    IERR = 1;
    if (safe.IPSWMD() > 0) writeIW("(' LEAVING GETS20 : ID=',I6)", {ID});
    return;
  }
  if (!valid) {
    IERR = -1;
    writeIW("(' Input ERROR to GETS20: Type:',I4,' I,J=',2I6)", {it, I, J});
    return report();
  }
  IERR = transposed ? 2 : 0;
  // A diagonal vector's block is its R(I) values, though both sizes report R(I).
  const Int words = it == 2 ? rows : rows * cols;
  if (words > static_cast<Int>(WSUB.size())) {
    IERR = -1;
    return report();
  }
  const Int file = MDI[1];
  if (file <= 0) {
    IERR = -6;
    return report();
  }
  Int ipt = entry;
  const Int id = IARD02(file, ipt, words, WSUB.data());
  if (id < 0 || safe.IERR() < 0) {
    IERR = -8;
    return report();
  }
  ID = id;
  if (safe.IPSWMD() > 0) writeIW("(' LEAVING GETS20 : ID=',I6)", {ID});
}

void PUTS20(Int I, Int J, const Int* MDI, Int NROW, Int NCOL, std::span<const Real> WSUB,
            Int IOP, Int& IERR, Int& ID) {
  const MdiCopy mdi{MDI};
  const Int it = mdi.type();
  IERR = 0;
  Int nw = it == 2 ? NROW : NROW * NCOL;
  auto report = [&]() {
    writeIW("(' *** ERROR RETURN FROM PUTS20 ***')");
    writeIW("(1X,'ERROR FLAG =',I6,' ID= ',I6)", {IERR, ID});
    writeIW("(1X,'ENTERING PUTS20 :  I=',2I6,' NROW=',I6,' NCOL=',I6,' IOP=',I4,' NW=',I10)",
            {I, J, NROW, NCOL, IOP, nw});
  };
  Int pos = 0, rows = 0, cols = 0;
  bool transposed = false;
  // The block must be a stored one, and the caller's size must be the block's size: the
  // write never reaches past the block's file space.
  if (!locate(mdi, I, J, false, pos, rows, cols, transposed) || NROW != rows ||
      (it != 2 && NCOL != cols) || nw > static_cast<Int>(WSUB.size())) {
    IERR = -1;
    return report();
  }
  const Int file = MDI[1];
  if (file <= 0) {
    IERR = -5;
    return report();
  }
  Int entryWord = mdi.IPMA() + 1 + pos;
  const Int E = ICDR00(mdi.IAMA(), entryWord);
  if (safe.IERR() < 0) {
    IERR = -4;
    return report();
  }
  Int address = 0;
  if (E != 0 && IOP == -1) {
    Int p = entryWord;
    SCDW00(mdi.IAMA(), p, -std::llabs(E));
    if (safe.IERR() < 0) {
      IERR = -4;
      return report();
    }
    if (safe.IPSWMD() > 0) writeIW("(1X,'LEAVING PUTS20 : ID=',I6)", {ID});
    return;
  }
  if (E > 0 || E < -1) {
    address = std::llabs(E);
  } else {
    Int f = file;
    address = IAMD03(f, nw);
    if (safe.IERR() < 0 || address < 1 || f != file) {
      IERR = -4;
      return report();
    }
    if (safe.IERR() > 0) safe.IERR() = 0;
    if (safe.IPSWMD() > 0)
      writeIW("(1X,'ADDITIONAL SUBMATRIX ALLOCATED IN PUTS20.','  I=',2I6,' IAD=',I12)",
              {I, J, address});
  }
  Int p = entryWord;
  SCDW00(mdi.IAMA(), p, address);
  if (safe.IERR() < 0) {
    IERR = -4;
    return report();
  }
  Int ipt = address;
  const Int id = IAWT02(file, ipt, nw, WSUB.data());
  if (id < 0 || safe.IERR() < 0) {
    IERR = -4;
    return report();
  }
  ID = id;
  if (safe.IPSWMD() > 0) writeIW("(1X,'LEAVING PUTS20 : ID=',I6)", {ID});
}

}  // namespace pelmox
