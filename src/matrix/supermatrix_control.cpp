// Supermatrix control data: MCDE03 establishes a supermatrix with equal partitions, MPAR03 the
// result of an operation partitioned from its operands, MDIR29 copies an MDI into IWORK and
// INDX29 indexes the blocks. Control words move through a staging buffer in pieces of 300
// (MCDE03) or 1,024 words (MPAR03), so the length of the control data is bounded only by its
// control-data array.
#include "matrix/supermatrix_control.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxWord = std::numeric_limits<Int>::max();

// Words staged in one piece by MCDE03 and by the initial values of an MA.
constexpr Int kPiece = 300;
// Words moved in one piece by MPAR03.
constexpr Int kBufferWords = 1024;

// Collects words and writes them to a control-data array whenever the piece is full.
class StagedWriter {
 public:
  StagedWriter(Int ia, Int ip) : ia_(ia), ip_(ip) {}
  void put(Int w) {
    buf_[n_++] = w;
    if (n_ == kPiece) flush();
  }
  void flush() {
    if (n_ > 0) NCDW01(ia_, ip_, n_, buf_.data());
    n_ = 0;
  }

 private:
  Int ia_, ip_;
  Int n_ = 0;
  std::array<Int, kPiece> buf_{};
};

// Entering line of MCDE03 (trace and error report).
void mcdeEnteringLine(Int IT, Int NROW, Int NCOL, Int ISUBR, Int ISUBC, Int IAMDI, Int IAMA) {
  writeIW("(1X,'ENTERING MCDE03 : IT=',I4,' NROW=',I10,' NCOL=',I10,' ISUBR=',I8,' ISUBC=',I8,"
          "' IAMDI=',I4,' IAMA=',I4)",
          {IT, NROW, NCOL, ISUBR, ISUBC, IAMDI, IAMA});
}

// Entering line of MPAR03 (trace and error report).
void mparEnteringLine(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int IAMDIC, Int IAMAC,
                      Int ITC, Int IOP) {
  writeIW("(1X,'ENTERING MPAR03 : IAMDIA=',I4,' IPMDIA=',I10,' IAMDIB=',I4,' IPMDIB=',I10,"
          "' IAMDIC=',I4,' IAMAC=',I4,' ITC=',I4,' IOP=',I4)",
          {IAMDIA, IPMDIA, IAMDIB, IPMDIB, IAMDIC, IAMAC, ITC, IOP});
}

// Dumps (IA, IP) with option 1 under TITLE with IERR held at 0 during the dump.
void dumpHeld(const char* title, Int IA, Int IP) {
  const Int held = safe.IERR();
  safe.IERR() = 0;
  writeIW("(1X,A)", {std::string(title)});
  DMCD03(IA, IP, 1);
  safe.IERR() = held;
}

}  // namespace

bool validArray(Int IA) { return IA >= 1 && IA <= safe.NCDA(); }

bool dhsFailed() { return safe.IERR() < 0 || safe.IERR() == 2906; }

void fillMdiHead(Int* W, Int IT, Int IAMA, Int IPMA, Int NRP, Int NCP) {
  W[0] = 0;
  W[1] = 0;
  W[2] = IT;
  W[3] = IAMA;
  W[4] = IPMA;
  W[5] = NRP;
  W[6] = NCP;
}

bool mdiConsistent(const MdiCopy& mdi) {
  const Int it = mdi.type();
  if (it < 2 || it > 5) return false;
  if (!validArray(mdi.IAMA()) || mdi.IPMA() < 1 || mdi.NRP() < 1) return false;
  if (it == 5 ? mdi.NCP() < 1 : mdi.NCP() != -1) return false;
  const Int limit = safe.MAXSUB() * safe.MAXSUB();
  auto rising = [&](Int count, auto start) {
    if (start(1) != 1) return false;
    for (Int p = 1; p <= count; ++p) {
      const Int step = start(p + 1) - start(p);
      if (step < 1 || step > limit) return false;
    }
    return true;
  };
  if (!rising(mdi.NRP(), [&](Int p) { return mdi.rowStart(p); })) return false;
  if (it == 5 && !rising(mdi.NCP(), [&](Int p) { return mdi.colStart(p); })) return false;
  return true;
}

bool MaWalker::next(Int& entry) {
  if (done_ >= count_ || safe.IERR() < 0) return false;
  if (done_ >= pieceStart_ + pieceCount_) {
    flush();
    if (safe.IERR() < 0) return false;
    pieceStart_ = done_;
    pieceCount_ = std::min(kPiece, count_ - done_);
    Int ip = ipma_ + 2 + pieceStart_;  // entry 0 is MA word 3
    NCDR01(iama_, ip, pieceCount_, buf_);
    if (safe.IERR() < 0) {
      pieceCount_ = 0;
      return false;
    }
  }
  entry = buf_[done_ - pieceStart_];
  ++done_;
  return true;
}

void MaWalker::set(Int value) {
  const Int last = done_ - 1;
  if (last < pieceStart_ || last >= pieceStart_ + pieceCount_) return;
  buf_[last - pieceStart_] = value;
  dirty_ = true;
}

void MaWalker::flush() {
  if (!dirty_ || pieceCount_ == 0) return;
  Int ip = ipma_ + 2 + pieceStart_;
  NCDW01(iama_, ip, pieceCount_, buf_);
  dirty_ = false;
}

bool readMdi(Int IA, Int IP, std::vector<Int>& out) {
  // Room for the MDI of a matrix of a few partitions at once, rather than growing three times.
  constexpr std::size_t kUsualWords = 16;
  if (out.capacity() < kUsualWords) out.reserve(kUsualWords);
  out.assign(3, 0);
  if (safe.IERR() < 0) return false;
  Int p = IP;
  NCDR01(IA, p, 3, out.data());
  if (safe.IERR() < 0) return false;
  const Int it = out[2];
  if (it < 2) return it >= 0;
  out.resize(7, 0);
  NCDR01(IA, p, 4, out.data() + 3);
  if (safe.IERR() < 0) return false;
  if (it > 5) return true;
  const Int length = out[5] + out[6] + 9;
  // NRP >= 1 and NCP >= -1 give at least 9 words; the last word must exist in the array
  // before room for the copy is taken.
  if (out[5] < 1 || out[6] < -1 || out[5] > kMaxWord / 4 || out[6] > kMaxWord / 4) return false;
  ICDR00(IA, IP + length - 1);
  if (safe.IERR() < 0) return false;
  out.resize(static_cast<std::size_t>(length), 0);
  NCDR01(IA, p, length - 7, out.data() + 7);
  return safe.IERR() >= 0;
}

Int storedBlockCount(Int IT, Int NRP, Int NCP) {
  if (NRP < 0) return -1;
  switch (IT) {
    case kDiagonalVector:
    case kBlockDiagonal:
      return NRP;
    case kSymmetric:
      if (NRP > 3000000000LL) return -1;
      return NRP * (NRP + 1) / 2;
    case kRectangular:
      if (NCP < 0 || (NCP > 0 && NRP > kMaxWord / 4 / NCP)) return -1;
      return NRP * NCP;
    default:
      return 0;
  }
}

Int mdiLength(Int IT, Int NRP, Int NCP) {
  if (IT == kZeroMatrix || IT == kUnityMatrix) return 3;
  if (IT >= kDiagonalVector && IT <= kRectangular) return NRP + NCP + 9;
  return 7;
}

Int MCDE03(Int IT, Int NROW, Int NCOL, Int ISUBR, Int ISUBC, Int IAMDI, Int IAMA) {
  if (safe.IERR() < 0) return 0;
  if (safe.IPSWAL() > 0) mcdeEnteringLine(IT, NROW, NCOL, ISUBR, ISUBC, IAMDI, IAMA);
  const Int maxsub = safe.MAXSUB();
  const Int blockLimit = maxsub * maxsub;

  // Checks in a fixed order; the first failure decides the flag.
  Int flag = 0;
  if (IT < 0) flag = -2;
  if (flag == 0 && IT >= 2) {
    if (NROW <= 0 || ISUBR <= 0) flag = -2;
    else if (IAMA <= 0) flag = -1;
    else if (IAMA > safe.NCDA()) flag = -2;
    else if (IT >= 5 && (NCOL <= 0 || ISUBC <= 0 || IT > 5 || ISUBC > maxsub ||
                         ISUBR > blockLimit / ISUBC))
      flag = -2;
    // Partitions beyond MAXSUB² rows would fail the consistency check of every later routine:
    // refused here already. (Routines that stage blocks in buffers of MAXSUB² words check
    // their own limits.)
    else if (IT <= 4 && ISUBR > blockLimit) flag = -2;
  }
  if (flag == 0 && !validArray(IAMDI)) flag = -2;

  Int NRP = 0, NCP = -1, IPMDI = 0, IPMA = 0, nBlocks = 0;
  if (flag == 0 && IT >= 2) {
    NRP = (NROW - 1) / ISUBR + 1;
    if (IT == 5) NCP = (NCOL - 1) / ISUBC + 1;
    nBlocks = storedBlockCount(IT, NRP, NCP);
    if (nBlocks < 0) flag = -2;
  }

  // Single takes of control words: not behind a piece an open write batch holds.
  if (flag == 0 && inCoreWriteBatchOpen() && !flushInCoreWrites()) return 0;
  if (flag == 0) {
    if (IT <= 1) {
      IPMDI = IACD03(IAMDI, 3);
      if (safe.IERR() >= 0) {
        const Int head[3] = {0, 0, IT};
        Int ip = IPMDI;
        NCDW01(IAMDI, ip, 3, head);
      }
    } else {
      IPMDI = IACD03(IAMDI, NRP + NCP + 9);
      if (safe.IERR() >= 0) IPMA = IACD03(IAMA, nBlocks + 2);
      if (safe.IERR() >= 0) {
        StagedWriter out(IAMDI, IPMDI);
        for (Int w : {Int{0}, Int{0}, IT, IAMA, IPMA, NRP, NCP}) out.put(w);
        for (Int p = 0; p < NRP; ++p) out.put(1 + p * ISUBR);
        out.put(NROW + 1);
        if (IT == 5) {
          for (Int p = 0; p < NCP; ++p) out.put(1 + p * ISUBC);
          out.put(NCOL + 1);
        }
        out.flush();
      }
      if (safe.IERR() >= 0) {
        const Int head[2] = {0, 0};
        Int ip = IPMA;
        NCDW01(IAMA, ip, 2, head);
        CDAC01(IAMA, ip, nBlocks, -1);
      }
    }
    if (safe.IERR() < 0) flag = -1;
  }

  if (flag != 0) {
    safe.IERR() = flag;
    IPMDI = 0;
    writeIW("(' *** ERROR RETURN FROM MCDE03 ***')");
    writeIW("(1X,'ERROR FLAG =',I6)", {flag});
    mcdeEnteringLine(IT, NROW, NCOL, ISUBR, ISUBC, IAMDI, IAMA);
    writeIW("(1X,'VALUES OF ELEMENTS MAXSUB AND NCDA OF COMMON/SAFE/ :',2I8)",
            {maxsub, safe.NCDA()});
  }
  if (safe.IPSWAL() >= 2 && flag == 0) DMCD03(IAMDI, IPMDI, 1);
  if (safe.IPSWAL() >= 1) writeIW("(1X,'LEAVING MCDE03. MCDE03=',I10)", {IPMDI});
  return IPMDI;
}

Int MPAR03(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int IAMDIC, Int IAMAC, Int ITC,
           Int IOP) {
  if (safe.IERR() < 0) return 0;
  if (safe.IPSWAL() > 0) mparEnteringLine(IAMDIA, IPMDIA, IAMDIB, IPMDIB, IAMDIC, IAMAC, ITC, IOP);

  Int flag = 0;
  const Int absIop = IOP < 0 ? -IOP : IOP;
  if (!validArray(IAMDIA) || IPMDIA < 1 || ITC > 5 ||
      (ITC == 5 && (!validArray(IAMDIB) || IPMDIB < 1)) || !validArray(IAMDIC) ||
      !validArray(IAMAC) || ITC < 2 || absIop < 1 || absIop > 4)
    flag = -2;

  // Words 1..7 of an operand; its type is read first, so that a 3-word MDI is not read past.
  auto readHead = [](Int ia, Int ip, std::array<Int, 7>& w) {
    w.fill(0);
    Int p = ip;
    NCDR01(ia, p, 3, w.data());
    if (safe.IERR() < 0 || w[2] < 2) return;
    NCDR01(ia, p, 4, w.data() + 3);
  };
  auto consistent = [](const std::array<Int, 7>& w) {
    const Int it = w[2], nrp = w[5], ncp = w[6];
    if (nrp < 1 || it > 5 || it < 2) return false;
    return it == 5 ? ncp >= 1 : ncp == -1;
  };

  std::array<Int, 7> a{}, b{};
  if (flag == 0) {
    readHead(IAMDIA, IPMDIA, a);
    if (safe.IERR() < 0) flag = -1;
    else if (a[2] < 2) flag = -3;
    else if (safe.IPSWAL() > 1) dumpHeld("MDI OF MATRIX A :", IAMDIA, IPMDIA);
  }
  if (flag == 0 && ITC == 5) {
    readHead(IAMDIB, IPMDIB, b);
    if (safe.IERR() < 0) flag = -1;
    else if (b[2] < 2) flag = -4;
    else if (safe.IPSWAL() > 1) dumpHeld("MDI OF MATRIX B :", IAMDIB, IPMDIB);
  }
  if (flag == 0 && !consistent(a)) flag = -3;
  if (flag == 0 && ITC == 5 && !consistent(b)) flag = -4;

  // The partition vectors of C: (array, first word, number of partitions) of the source.
  Int rowIA = 0, rowIP = 0, NRP = 0, colIA = 0, colIP = 0, NCP = -1;
  if (flag == 0) {
    const bool aRect = a[2] == 5;
    const bool bRect = b[2] == 5;
    rowIA = IAMDIA;
    if ((absIop == 2 || absIop == 4) && aRect) {
      rowIP = IPMDIA + 7 + a[5] + 1;
      NRP = a[6];
    } else {
      rowIP = IPMDIA + 7;
      NRP = a[5];
    }
    if (ITC == 5) {
      colIA = IAMDIB;
      if ((absIop == 1 || absIop == 2) && bRect) {
        colIP = IPMDIB + 7 + b[5] + 1;
        NCP = b[6];
      } else {
        colIP = IPMDIB + 7;
        NCP = b[5];
      }
    }
  }

  Int IPMDIC = 0, IPMAC = 0;
  if (flag == 0) {
    const Int nBlocks = storedBlockCount(ITC, NRP, NCP);
    if (nBlocks < 0) flag = -2;
    if (flag == 0) {
      IPMDIC = IACD03(IAMDIC, NRP + NCP + 9);
      if (safe.IERR() >= 0) IPMAC = IACD03(IAMAC, nBlocks + 2);
      if (safe.IERR() >= 0) {
        Int ip = IPMAC;
        if (IOP > 0) {
          CDAC01(IAMAC, ip, nBlocks + 2, -1);
          ip = IPMAC;
          CDAC01(IAMAC, ip, 2, 0);
        } else {
          CDAC01(IAMAC, ip, nBlocks + 2, 0);
        }
      }
      if (safe.IERR() >= 0) {
        const Int head[7] = {0, 0, ITC, IAMAC, IPMAC, NRP, NCP};
        Int ip = IPMDIC;
        NCDW01(IAMDIC, ip, 7, head);
        // Copy the partition vectors behind the head through the staging buffer.
        std::array<Int, kBufferWords> buf;
        auto copyVector = [&](Int srcIA, Int srcIP, Int count) {
          Int from = srcIP;
          while (count > 0 && safe.IERR() >= 0) {
            const Int n = std::min(count, kBufferWords);
            NCDR01(srcIA, from, n, buf.data());
            if (safe.IERR() < 0) return;
            NCDW01(IAMDIC, ip, n, buf.data());
            count -= n;
          }
        };
        copyVector(rowIA, rowIP, NRP + 1);
        if (ITC == 5) copyVector(colIA, colIP, NCP + 1);
      }
      if (safe.IERR() < 0) flag = -1;
    }
  }

  if (flag != 0) {
    safe.IERR() = flag;
    IPMDIC = 0;
    writeIW("(' *** ERROR RETURN FROM MPAR03 ***')");
    writeIW("(1X,'ERROR FLAG =',I6)", {flag});
    mparEnteringLine(IAMDIA, IPMDIA, IAMDIB, IPMDIB, IAMDIC, IAMAC, ITC, IOP);
    if (flag == -3) dumpHeld("MDI OF MATRIX A :", IAMDIA, IPMDIA);
    if (flag == -4) dumpHeld("MDI OF MATRIX B :", IAMDIB, IPMDIB);
  }
  if (safe.IPSWAL() >= 1 || flag != 0) writeIW("(1X,'LEAVING MPAR03. MPAR03=',I10)", {IPMDIC});
  if (safe.IPSWAL() > 1 && IPMDIC > 0) dumpHeld("MDI OF MATRIX C :", IAMDIC, IPMDIC);
  return IPMDIC;
}

void MDIR29(Int IA, Int IP, Int& IPOS, Int& NEXT) {
  const Int niwork = safe.NIWORK();
  if (safe.IERR() < 0) {
    // Nothing valid is copied while the flag is negative; the flag is reported as it stands.
    writeIW("(' *** DHS-Error detected by MDIR29 ***')");
    writeIW("('     DHS Error flag =',I6)", {safe.IERR()});
    return;
  }
  auto outside = [&]() {
    safe.IERR() = 2906;
    writeIW("(' *** ERROR detected by MDIR29 ***')");
    writeIW("('     Array pointer outside IWORK. Error flag =',I6)", {Int{2906}});
  };
  const bool top = (IPOS == niwork);
  if (!top && (IPOS < 1 || IPOS > niwork - 8)) {
    outside();
    return;
  }
  {
    // Words 1..3 first; the type decides how many more follow.
    std::array<Int, 7> head{};
    Int length = 3;
    bool partitioned = false;  // types 2 to 5: the copy holds the partition vectors
    Int p = IP;
    if (IP != 0) {
      NCDR01(IA, p, 3, head.data());
      const Int it = head[2];
      if (safe.IERR() >= 0 && it >= 2) {
        NCDR01(IA, p, 4, head.data() + 3);
        partitioned = it <= 5;
        // Counts that no IWORK could hold are taken as a copy too long for it.
        const bool plausible = head[5] >= 0 && head[5] <= niwork && head[6] >= -1 &&
                               head[6] <= niwork;
        length = !partitioned ? 7 : plausible ? std::max<Int>(head[5] + head[6] + 9, 7) : niwork + 1;
      }
    }
    if (safe.IERR() >= 0) {
      // At the top a partitioned copy ends at IWORK(NIWORK); a 3- or 7-word copy ends one
      // word below it.
      Int start = IPOS, next = IPOS + length;
      if (top) {
        start = partitioned ? niwork - length + 1 : niwork - length;
        next = partitioned ? niwork + 1 : niwork;
      }
      // The whole copy must lie inside IWORK, not only its first seven words.
      if (start < 1 || length > niwork - start + 1) {
        outside();
        return;
      }
      Int* w = IWORK() + (start - 1);
      std::copy(head.begin(), head.begin() + std::min<Int>(length, 7), w);
      if (length > 7) {
        Int q = IP + 7;
        NCDR01(IA, q, length - 7, w + 7);
      }
      if (safe.IERR() >= 0) {
        IPOS = start;
        NEXT = next;
      }
    }
  }
  if (safe.IERR() < 0) {
    writeIW("(' *** DHS-Error detected by MDIR29 ***')");
    writeIW("('     DHS Error flag =',I6)", {safe.IERR()});
  }
}

bool copyMdi(Int IA, Int IP, Int& IPOS, Int& NEXT) {
  const Int before = safe.IERR();
  MDIR29(IA, IP, IPOS, NEXT);
  const Int after = safe.IERR();
  return !(after < 0 || (after == 2906 && before != 2906));
}

bool copyOperandMdis(std::initializer_list<std::array<Int, 2>> operands, Int* POS, Int& NEXT) {
  Int at = 1;
  Int k = 0;
  for (const auto& [ia, ip] : operands) {
    POS[k] = at;
    MDIR29(ia, ip, POS[k], at);
    if (dhsFailed()) return false;
    ++k;
  }
  NEXT = at;
  return true;
}

Int INDX29(Int I, Int K, Int M, Int N, Int ITYP, Int IORD, Int& IFLAG) {
  IFLAG = 0;
  auto fail = [&](bool withType) {
    IFLAG = -1;
    writeIW("(' *** ERROR RETURN FROM INDX29 ***')");
    writeIW("('     ERROR FLAG =',I6)", {IFLAG});
    if (withType)
      writeIW("('     I =',I6,'   K =',I6,'   ITYP =',I6)", {I, K, ITYP});
    else
      writeIW("('     I =',I6,'   K =',I6,'   M =',I6,'   N =',I6)", {I, K, M, N});
    return Int{0};
  };
  // Blocks before the first partition are refused as those beyond the last.
  if (I > M || K > N || I < 1 || K < 1) return fail(false);
  if (ITYP == kRectangular) return IORD <= 1 ? I + M * (K - 1) : K + N * (I - 1);
  if (ITYP == kSymmetric) {
    if (I < K) return I + K * (K - 1) / 2;
    if (I > K) return K + I * (I - 1) / 2;
    return I * (I + 1) / 2;
  }
  if (ITYP < kSymmetric && I == K) return I;
  return fail(true);
}

}  // namespace pelmox
