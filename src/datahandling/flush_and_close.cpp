// Flushing and closing of the files of the data handling system and the storage statistics:
// label refreshes of the matrix-data files (type record and account record), write-back of
// modified frames by file chain or, at the end, by address over the whole pool, closing of
// the units, and the print of the space used and of the transfer statistics.
#include "datahandling/flush_and_close.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/packed_text_order.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

namespace {

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int absv(Int v) { return v < 0 ? -v : v; }
constexpr Int kModulus = Int(1) << 30;

Int nwrOf() { return storageControl.NWR(); }
Int ixhash() { return storageControl.bufferPoolWord(); }
Int nwhash() { return ixhash() >= 3 && ixhash() + 2 <= cdPagePool.length() ? P(ixhash() + 2) : 0; }
bool poolReady() { return bufferPoolLayout.firstFrame > 0 && nwhash() > 0 && nwrOf() >= 1; }
Int frameCount() {
  return bufferPoolLayout.mainFrames + bufferPoolLayout.extendedFrames;
}
bool validFile(Int f) {
  return f >= 1 && f <= storageControl.NMDF() && kBlockSpacing * f + 1 <= cdPagePool.length();
}

// Words moved by the last file-layer call, for the leaving line of MACL02.
Int lastCallWords = 0;

void traceCall(Int code, Int indx, Int lad) {
  TransferState& t = transferState;
  t.kind = 6;
  t.INDX = indx;
  t.LAD = lad;
  t.N = nwrOf();
  if (lad > 0) {
    t.IBUF = P(lad + kFrameBlock);
    t.IRD = P(lad + kFrameOwner);
  }
  if (indx >= kBlockSpacing) t.MRC = P(indx + kFcbMRC);
  IOTR00(code);
}

// ---------------------------------------------------------------------------------------
// Frames and the HASHING TABLE
// ---------------------------------------------------------------------------------------

// Completes the write-behind of file INDX when one is in flight; 0, or the negative status of
// the check (-11 code) or of the wait (-12 code) in STATUS with the code returned.
Int completeWriteBehind(Int indx, Int& status) {
  const Int w = P(indx + kFcbAsync);
  if (w >= 0) return 0;
  const Int lad = -w;
  const Int unit = P(indx + kFcbUnit);
  const Int st = ICHK00(unit, indx - 18);
  if (st < 0) {
    status = st;
    return -11;
  }
  const Int sw = IWAT00(unit);
  if (sw < 0) {
    status = sw;
    return -12;
  }
  P(indx + kFcbAsync) = 0;
  P(lad + kFrameOwner) = -indx;
  if (P(lad + kFrameBack) < 0 && P(lad + kFrameForward) < 0) linkBefore(lad, -P(lad + kFrameForward));
  return 0;
}

// Writes modified frame LAD of file INDX (unit index UNIT); true when all NWR words went.
bool writeFrame(Int indx, Int unit, Int lad, Int& count, bool alwaysTrace) {
  if (alwaysTrace || safe.IPSWMD() != 0) traceCall(2, indx, lad);
  const Int nwr = nwrOf();
  count = IOUT00(unit, nwr, cdPagePool.at(lad + kFrameData), P(lad + kFrameBlock), indx - 18);
  lastCallWords = count;
  return count == nwr;
}

// Outcome of a walk over a file's chain.
struct WalkResult {
  Int code = 0;   // 0, or the error code
  Int value = 0;  // status, count or slot of the failure
  Int lad = 0;    // frame of the failure
};

// Writes back the chain of file INDX. With FREE each frame leaves the chain for the free
// chain and the HASHING TABLE; otherwise it stays, marked clean. LOOP_CODE is the code of a
// chain longer than the pool; WRITE_CODE of a failed frame write. With DISCARD (a file about
// to be deleted) the frames are freed without being written.
WalkResult writeBackChain(Int indx, bool freeFrames, Int loopCode, Int writeCode, bool discard = false) {
  WalkResult r;
  const Int unit = P(indx + kFcbUnit);
  const Int limit = frameCount();
  Int n = 0;
  for (Int lad = P(indx); lad > indx;) {
    if (++n > limit) {
      r.code = loopCode;
      r.value = n;
      return r;
    }
    transferState.ICURBF = lad;
    const Int next = P(lad + kFrameForward);
    if (P(lad + kFrameOwner) > 0 && !discard) {
      Int count = 0;
      if (!writeFrame(indx, unit, lad, count, false)) {
        r.code = count == -7 ? -7 : writeCode;
        r.value = count;
        r.lad = lad;
        return r;
      }
    }
    if (!freeFrames) {
      P(lad + kFrameOwner) = -indx;
    } else {
      const Int slot = (indx + P(lad + kFrameBlock)) % nwhash();
      Int& e = P(ixhash() + 4 + slot);
      if (e == lad) {
        e = 0;
      } else if (e < 0) {
        e += 1;
      } else {
        r.code = -255;
        r.value = slot;
        r.lad = lad;
        return r;
      }
      unindexFrame(lad);
      unlinkFrame(lad);
      linkTail(lad, ixhash());
      P(lad + kFrameBlock) = 0;
      P(lad + kFrameOwner) = 0;
      P(lad + kFrameStamp) = 0;
    }
    lad = next;
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// Label refreshes
// ---------------------------------------------------------------------------------------

Int nspi() { return dhsParameters.NSPI; }

// A file closed whole holds every word its labels count: the words allocated at its end and
// never written are made (zeros, as they read), so that a restart can tell a file cut short
// from one closed whole. For an open, labelled, writable file F that is kept after its close,
// while IERR is not negative.
void lengthenToRecordedLength(Int f) {
  const Int indx = kBlockSpacing * f;
  if (safe.IERR() < 0 || P(indx + kFcbKMAX) <= 0 || P(indx + kFcbBlockMode) < 0 ||
      unitDeletedOnClose(P(indx + kFcbUnit)))
    return;
  lengthenUnitFile(P(indx + kFcbUnit), P(indx + kFcbMRC));
}

// Raises the recorded length of file F to the end of the space its allocation account has
// handed out. An area taken at the file's end and not (or only partly) written yet leaves the
// file shorter than its account; the length written into the type record must cover it, or a
// restart would find an account reaching past the file and refuse it. The words between read
// as zeros, as they did before the close.
void coverAccountSpace(Int f) {
  if (storageControl.NCDF() == 0 || safe.IERR() < 0 || safe.NCDA() < 10) return;
  const Int cd = controlData.IFCDAT;
  if (cd < kBlockSpacing || P(cd + 4 * kAccountArray + 1) < 10 * f + 10) return;
  controlData.MODECD = 2;
  const Int kind = ICDR00(kAccountArray, 10 * f + 1);
  if (safe.IERR() < 0 || kind <= 1) return;
  const Int end = ICDR00(kAccountArray, 10 * f + 1 + kAccIPL1) - 1;
  if (safe.IERR() < 0) return;
  Int& mrc = P(kBlockSpacing * f + kFcbMRC);
  if (end > mrc) mrc = end;
}

// Refreshes the type record whose length word lies at single-word address A (length RL,
// data DATA with DATA[0] = RL) with the current length of file F. SINGLE_CLOSE writes the
// length in 4-byte units only into records of the older form. Returns the width of the
// file's integers (1 or the record's NSPI word).
Int refreshTypeRecord(Int f, Int A, Int rl, const std::vector<Int4>& data, bool singleClose) {
  const Int indx = kBlockSpacing * f;
  coverAccountSpace(f);
  const Int mrc = P(indx + kFcbMRC);
  const Int width = rl <= 3 ? 1 : (data.size() > 3 ? data[3] : 0);
  if (rl > 4 && width == 2) {
    Int4 half[2];
    std::memcpy(half, &mrc, 8);
    Int ip = A + 4;
    MAWS02(f, ip, 2, half);
  } else if (!singleClose || rl <= 3 || width == 1) {
    const Int4 units = static_cast<Int4>(nspi() * mrc);
    Int ip = A + 1;
    MAWS02(f, ip, 1, &units);
  }
  return width;
}

// Reads the first label record of file F: the six words at address 1, its label count n,
// the length word's address, RL and the record. False when the file carries no labels.
struct FirstRecord {
  Int n = 0, A = 0, rl = 0;
  std::string label;
  std::vector<Int4> data;
};

bool readRecordAt(Int f, Int at, FirstRecord& r) {
  std::array<Int4, kPackedTextWords> w{};
  Int ip = at;
  MARS02(f, ip, 6, w.data());
  if (safe.IERR() < 0) return false;
  BSWP73(f, w.data(), 6);
  r.n = w[0] % 256;
  if (r.n < 1 || r.n > 4 || w[1] == 0) return false;
  std::string text(8, ' ');
  Int nchar = 0, nword = 0;
  TXPK73(text, nchar, w.data(), nword, 2);
  if (nchar <= 0 || nword <= 0) return false;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  r.label = text;
  r.A = at + r.n;
  r.rl = w[static_cast<std::size_t>(r.n)];
  if (r.rl < 1 || r.rl > 4096) return false;
  r.data.assign(static_cast<std::size_t>(r.rl), 0);
  ip = r.A;
  MARS02(f, ip, r.rl, r.data.data());
  return safe.IERR() >= 0;
}

// Writes the account of file F into its "ALLOCATE" record at ISAV when the account is kept in
// the file (kind above 1); WIDTH is the width of the file's integers.
void refreshAccount(Int f, Int width) {
  if (storageControl.NCDF() == 0 || safe.IERR() < 0 || safe.NCDA() < 10) return;
  const Int cd = controlData.IFCDAT;
  if (cd < kBlockSpacing || P(cd + 4 * kAccountArray + 1) < 10 * f + 10) return;
  const Int kind = ICDR00(kAccountArray, 10 * f + 1);
  if (safe.IERR() < 0 || kind <= 1) return;
  Int w[10];
  Int ip = 10 * f + 1;
  controlData.MODECD = 2;
  NCDR01(kAccountArray, ip, 10, w);
  if (safe.IERR() < 0) return;
  Int at = w[kAccISAV];
  if (at < 1) return;
  if (width == 1 && nspi() == 2) {
    Int4 v[10];
    for (int i = 0; i < 10; ++i) v[i] = static_cast<Int4>(w[i]);
    for (int i = kAccIPSL1; i <= kAccIPLU; ++i) v[i] = static_cast<Int4>(2 * (w[i] - 1) + 1);
    MAWS02(f, at, 10, v);
  } else {
    MAWS02(f, at, 20, w);
  }
}

// The entering line of a flush or close routine (which also sets operation kind 6) and its
// leaving line, both while IPSWCD or IPSWMD is positive.
struct RoutineLines {
  const char* routine;
  bool talk;
  explicit RoutineLines(const char* name)
      : routine(name), talk(safe.IPSWCD() > 0 || safe.IPSWMD() > 0) {
    if (talk) {
      dhsPrint("");
      dhsPrint(std::string("     ENTERING ") + routine);
    }
    transferState.kind = 6;
  }
  void leave() const {
    if (talk) {
      dhsPrint("");
      dhsPrint(std::string("     LEAVING ") + routine);
    }
  }
};

void errorLines(const char* routine, int width) {
  dhsBlankLines(3);
  dhsPrint(std::string(" *** ERROR RETURN FROM ") + routine + " ***");
  dhsPrint("");
  dhsPrint("     ERROR FLAG =" + dhsInt(safe.IERR(), width));
}

// Lines of a failed completion of a write-behind (FLSH02 style).
void completionFailure(const char* routine, Int code, Int status, Int indx, Int lad) {
  safe.IERR() = status == -7 ? -7 : code;
  dhsPrint("");
  if (code == -11)
    dhsPrint("     ERROR RETURN FROM ICHK00. IST:" + dhsInt(status, 4) + "      INDX:" +
             dhsInt(P(indx + kFcbUnit), 10) + " INDT:" + dhsInt(indx - 18, 10));
  else
    dhsPrint("     ERROR RETURN FROM IWAT00: IST=" + dhsInt(status, 4) + "      INDX=" +
             dhsInt(P(indx + kFcbUnit), 10));
  if (status == -7) {
    dhsPrint("     Unable to extend file size.");
    dhsPrint("     Buffer index" + dhsInt(P(lad + kFrameOwner), 8) + " File address" +
             dhsInt(P(lad + kFrameBlock), 12) + " MRC" + dhsInt(P(indx + kFcbMRC), 12));
    ERTR00();
  }
  (void)routine;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// FLSH02
// ---------------------------------------------------------------------------------------

void FLSH02(Int IFILE) {
  settleEndReserve();
  if (safe.IERR() < 0) return;
  const RoutineLines lines("FLSH02");
  auto leave = [&]() { lines.leave(); };
  auto fail = [&](Int code) {
    if (safe.IERR() >= 0 || code != -219) safe.IERR() = code;
    errorLines("FLSH02", 3);
    leave();
  };
  Int f = IFILE % kModulus;
  Int labelError = 0;
  for (Int visited = 0; visited <= storageControl.NMDF(); ++visited) {
    if (f <= 0 || !validFile(f)) return fail(-1);
    const Int indx = kBlockSpacing * f;
    transferState.ICURBF = 0;
    if (safe.IPSWMD() != 0) traceCall(0, indx, 0);
    if (P(indx + kFcbKMAX) == 0) break;
    if (P(indx + kFcbBlockMode) > 0) {
      FirstRecord r;
      if (safe.IERR() >= 0 && readRecordAt(f, 1, r)) {
        const Int width = refreshTypeRecord(f, r.A, r.rl, r.data, false);
        refreshAccount(f, width);
      }
      // A file protected against writing refuses the label write; the flush goes on with
      // the frames and the commit and returns that error.
      if (safe.IERR() < 0) {
        labelError = safe.IERR();
        safe.IERR() = 0;
      }
      Int status = 0;
      const Int c = completeWriteBehind(indx, status);
      if (c < 0) {
        completionFailure("FLSH02", c, status, indx, -P(indx + kFcbAsync));
        return fail(safe.IERR());
      }
      const WalkResult w = writeBackChain(indx, false, -2, -2);
      if (w.code == -2 && w.lad == 0) {
        safe.IERR() = -2;
        dhsPrint("     ERROR RETURN FROM FLSH02 ERROR FLAG:" + dhsInt(-2, 4));
        dhsPrint("     CHAIN OF BUFFERS IS LINKED IN LOOP. N:" + dhsInt(w.value, 8));
        ERTR00();
        return;
      }
      if (w.code < 0) return fail(w.code);
    }
    IFLU00(P(indx + kFcbUnit), P(indx + kFcbMRC));
    const Int link = P(indx + kFcbContinuation);
    if (link <= 0) break;
    f = link / kBlockSpacing;
  }
  if (labelError < 0) safe.IERR() = labelError;
  leave();
}

// ---------------------------------------------------------------------------------------
// FLSC01
// ---------------------------------------------------------------------------------------

void FLSC01() {
  if (safe.IERR() < 0) return;
  const RoutineLines lines("FLSC01");
  auto leave = [&]() { lines.leave(); };
  if (storageControl.NCDF() > 0 && poolReady()) {
    const Int mast = controlData.IFMAST, cd = controlData.IFCDAT;
    const Int limit = frameCount();
    Int visited = 0;
    auto loop = [&]() {
      safe.IERR() = -2;
      dhsPrint("     ERROR RETURN FROM FLSC01 ERROR FLAG:" + dhsInt(-2, 4));
      dhsPrint("     CHAIN OF BUFFERS IS LINKED IN LOOP. N:" + dhsInt(visited, 8));
      ERTR00();
    };
    // WRITE_AS is the file whose unit and owner word the frames carry.
    auto walk = [&](Int head, Int writeAs) -> bool {
      for (Int lad = P(head); lad > head; lad = P(lad)) {
        if (++visited > limit) {
          loop();
          return false;
        }
        transferState.ICURBF = lad;
        if (P(lad + kFrameOwner) > 0) {
          Int count = 0;
          if (!writeFrame(writeAs, P(writeAs + kFcbUnit), lad, count, true)) {
            safe.IERR() = -2;
            errorLines("FLSC01", 3);
            leave();
            return false;
          }
          P(lad + kFrameOwner) = -writeAs;
        }
      }
      return true;
    };
    if (mast >= kBlockSpacing) {
      if (!walk(mast, mast)) return;
      IFLU00(P(mast + kFcbUnit), 0);
    }
    if (cd >= kBlockSpacing) {
      for (Int ia = 1; ia <= safe.NCDA(); ++ia) {
        const Int indi = cd + 4 * ia;
        if (indi + 1 > cdPagePool.length()) break;
        P(cd - 1) = P(indi - 1);
        P(cd) = P(indi);
        transferState.ICURBF = 0;
        traceCall(0, cd, 0);
        const bool ok = walk(indi, cd);
        P(cd - 1) = cd;
        P(cd) = cd;
        if (!ok) return;
      }
      IFLU00(P(cd + kFcbUnit), 0);
    }
  }
  leave();
}

// ---------------------------------------------------------------------------------------
// CLOS02
// ---------------------------------------------------------------------------------------

void CLOS02() {
  settleEndReserve();
  if (safe.IERR() < 0) return;
  const RoutineLines lines("CLOS02");
  auto leave = [&]() { lines.leave(); };
  if (!poolReady()) {
    leave();
    return;
  }
  const Int nwr = nwrOf();
  Int last = 0, visited = 0;
  auto fail = [&](Int code) {
    safe.IERR() = code;
    dhsPrint("");
    dhsPrint(" *** ERROR RETURN FROM CLOS02 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(code, 3));
    leave();
  };
  auto visit = [&](Int lad) -> bool {
    ++visited;
    last = lad;
    const Int owner = P(lad + kFrameOwner);
    if (owner != 0) {
      transferState.ICURBF = lad;
      const Int indx = absv(owner);
      Int status = 0;
      const Int c = completeWriteBehind(indx, status);
      if (c < 0) {
        dhsPrint("");
        if (c == -11) {
          dhsPrint("     ERROR RETURN FROM ICHK00. IST:" + dhsInt(status, 4) + " UNIT:" +
                   dhsInt(P(indx + kFcbUnit), 10) + " INDT:" + dhsInt(indx - 18, 10));
          dhsPrint("     NID:" + dhsInt(visited, 10) + " NB:" + dhsInt(frameCount(), 10) +
                   " LAD:" + dhsInt(lad, 10) + " IX:" + dhsInt(indx, 10));
        } else {
          dhsPrint("     ERROR RETURN FROM IWAT00: IST=" + dhsInt(status, 4) + " INDX=" +
                   dhsInt(P(indx + kFcbUnit), 10));
        }
        if (status == -7) {
          dhsPrint("");
          dhsPrint("     Unable to extend file when writing.");
          dhsPrint("     Buffer index" + dhsInt(owner, 8) + " File address" +
                   dhsInt(P(lad + kFrameBlock), 12) + " MRC" + dhsInt(P(indx + kFcbMRC), 12));
          ERTR00();
          fail(-7);
        } else {
          fail(c);
        }
        return false;
      }
      if (P(lad + kFrameOwner) > 0) {
        Int count = 0;
        if (!writeFrame(indx, P(indx + kFcbUnit), lad, count, false)) {
          fail(count == -7 ? -7 : -1);
          return false;
        }
      }
    }
    if (P(lad + kFrameBack) > 0 && P(lad + kFrameForward) > 0) unlinkFrame(lad);
    unindexFrame(lad);
    linkTail(lad, ixhash());
    P(lad + kFrameBlock) = 0;
    P(lad + kFrameOwner) = 0;
    P(lad + kFrameStamp) = 0;
    std::fill_n(cdPagePool.at(lad + kFrameData), nwr, Int(0));
    return true;
  };
  // Untouched extended frames hold nothing and are free already: they stay behind the others.
  for (Int k = 0; k < framesSetUp(); ++k)
    if (!visit(frameAddress(k))) return;
  untouchedFramesAtTail();
  if (frameCount() > 0) last = frameAddress(frameCount() - 1);
  transferState.ICURBF = last;
  transferState.LRUCLK = 1;
  transferState.dropStamp = 0;
  std::fill_n(cdPagePool.at(ixhash() + 4), nwhash(), Int(0));
  bufferFrameIndex.frames.clear();
  leave();
}

// ---------------------------------------------------------------------------------------
// MACL02
// ---------------------------------------------------------------------------------------

void MACL02(Int IFIL) {
  settleEndReserve();
  releaseHeldArea();
  const Int f0 = IFIL % kModulus;
  noteMatrixDataChange(f0, 1, 0);  // a closed file's words are nobody's copy any more
  if (safe.IPSWMD() > 2) {
    dhsPrint("");
    dhsPrint("     ENTERING MACL02 : IFIL=" + dhsInt(f0, 5));
  }
  transferState.kind = 6;
  lastCallWords = 0;
  auto leave = [&]() {
    if (safe.IPSWMD() > 0) {
      dhsPrint("");
      dhsPrint("     LEAVING MACL02 : NW=" + dhsInt(lastCallWords, 8));
    }
  };
  auto fail = [&](Int code) {
    safe.IERR() = code;
    errorLines("MACL02", 5);
    leave();
  };
  const Int nmdf = storageControl.NMDF();
  if (f0 < 0 || f0 > nmdf) {
    dhsPrint(" *** FILE NUMBER IS WRONG" + dhsInt(IFIL, 8) + " MAXIMUM" + dhsInt(nmdf, 8));
    return fail(-201);
  }
  if (f0 > 0) {
    Int f = f0;
    for (Int visited = 0; visited <= nmdf; ++visited) {
      if (!validFile(f)) break;
      const Int indx = kBlockSpacing * f;
      if (P(indx + kFcbKMAX) == 0) {
        if (safe.IERR() >= 0) safe.IERR() = 209;
        if (safe.IPSWMD() >= 0)
          dhsPrint(" *** MD-FILE" + dhsInt(f, 5) + " IS NOT OPEN." + "     NIPREA" +
                   dhsInt(P(indx + kFcbPrecision), 4) + " MRC" + dhsInt(P(indx + kFcbMRC), 12) +
                   " KMAX" + dhsInt(P(indx + kFcbKMAX), 12));
        lastCallWords = P(indx + kFcbMRC);
        P(indx + kFcbMRC) = 0;
        break;
      }
      if (P(indx + kFcbBlockMode) >= 0) {
        if (P(indx + kFcbKMAX) > 0 && P(indx + kFcbMRC) >= 6 && safe.IERR() >= 0) {
          FirstRecord r;
          // A file without labels (first label word 0) is left as it is.
          if (readRecordAt(f, 1, r)) {
            const Int width = refreshTypeRecord(f, r.A, r.rl, r.data, true);
            refreshAccount(f, width);
          }
        }
        Int status = 0;
        const Int c = completeWriteBehind(indx, status);
        if (c < 0) {
          dhsPrint(" *** Error from finish of asyncronous transfer. IST:" + dhsInt(status, 6));
          return fail(-211);
        }
        // A scratch file's frames die with it: they are not written first.
        const WalkResult w = writeBackChain(indx, true, -204, -2, unitDeletedOnClose(P(indx + kFcbUnit)));
        if (w.code == -204) {
          dhsPrint("     CHAIN OF BUFFERS IS LINKED IN LOOP. N:" + dhsInt(w.value, 8));
          return fail(-204);
        }
        if (w.code == -255) {
          const Int lad = w.lad;
          dhsPrint(" MACL02 Undetected error in hashing table.        Hash value        " +
                   dhsInt(w.value, 8));
          dhsPrint("        Hash table index  " + dhsInt(ixhash(), 8));
          dhsPrint("        Hash table entry L" + dhsInt(P(ixhash() + 4 + w.value), 8));
          dhsPrint("        Buffer index   LAD" + dhsInt(lad, 8));
          dhsPrint("        NRBUF=" + dhsInt(P(lad + kFrameOwner), 8));
          dhsPrint("        Record address" + dhsInt(P(lad + kFrameBlock), 12));
          transferState.kind = 3;
          traceCall(9, indx, lad);
          HCHK02();
          ERTR00();
          return fail(-255);
        }
        if (w.code < 0) {
          dhsPrint(" *** Error writing buffer to disk. IST:" + dhsInt(w.value, 6));
          return fail(w.code == -7 ? -7 : -2);
        }
      }
      const Int mrc = P(indx + kFcbMRC);
      lengthenToRecordedLength(f);
      lastCallWords = P(indx + kFcbBlockMode) < 0 ? 0 : P(indx + kFcbKMAX) < 0 ? -1 : mrc;
      ICLS00(P(indx + kFcbUnit), lastCallWords);
      P(indx + kFcbKMAX) = 0;
      P(indx + kFcbMRC) = 0;
      const Int link = P(indx + kFcbContinuation);
      if (link <= 0) break;
      P(indx + kFcbContinuation) = -link;
      f = link / kBlockSpacing;
    }
    leave();
    return;
  }
  // The whole system: its scratch files' space is given back after the process ends.
  ScratchSpaceHoldScope holdScratchSpace;
  for (Int f = 1; f <= nmdf; ++f) {
    if (!validFile(f)) break;
    const Int indx = kBlockSpacing * f;
    if (P(indx + kFcbKMAX) <= 0 || P(indx + kFcbBlockMode) < 0 || safe.IERR() < 0) continue;
    Int at = 1;
    Int width = 2;  // the width found in the type record before the account record
    for (int records = 0; records < 64; ++records) {
      FirstRecord r;
      if (!readRecordAt(f, at, r)) break;
      if (r.label == "KELDAT" || r.label == "SCRATCH") {
        width = refreshTypeRecord(f, r.A, r.rl, r.data, false);
      } else if (r.label == "FILENAME" || r.label == "UNKNOWN") {
      } else if (r.label == "ALLOCATE") {
        refreshAccount(f, width);
        break;
      } else {
        break;
      }
      at = r.A + r.rl;
    }
  }
  CLOS02();
  for (Int f = 1; f <= nmdf; ++f) {
    if (!validFile(f)) break;
    lengthenToRecordedLength(f);
  }
  for (Int f = 1; f <= nmdf; ++f) {
    if (!validFile(f)) break;
    const Int indx = kBlockSpacing * f;
    if (P(indx + kFcbKMAX) != 0) {
      lastCallWords = P(indx + kFcbBlockMode) < 0 ? 0 : P(indx + kFcbKMAX) < 0 ? -1 : P(indx + kFcbMRC);
      ICLS00(P(indx + kFcbUnit), lastCallWords);
      P(indx + kFcbKMAX) = 0;
    }
    P(indx + kFcbMRC) = 0;
  }
  if (storageControl.NCDF() == 2) {
    if (controlData.IFMAST >= kBlockSpacing) {
      lastCallWords = controlData.NXTIXR * nwrOf();
      ICLS00(P(controlData.IFMAST + kFcbUnit), lastCallWords);
    }
    if (controlData.IFCDAT >= kBlockSpacing) {
      lastCallWords = controlData.NXTPAG * nwrOf();
      ICLS00(P(controlData.IFCDAT + kFcbUnit), lastCallWords);
    }
  }
  leave();
}

// ---------------------------------------------------------------------------------------
// PSTO08
// ---------------------------------------------------------------------------------------

void PSTO08(Int& ISTAT) {
  settleEndReserve();
  if (safe.IPSW08() < 0) return;
  if (safe.IPSW08() >= 3) {
    dhsPrint("");
    dhsPrint(" " + std::string(100, '-'));
    dhsPrint(" ENTERING SUBROUTINE PSTO08");
  }
  const Int ierr0 = safe.IERR();
  auto warningExit = [&]() {
    dhsPrint("");
    dhsPrint(" LEAVING SUBROUTINE PSTO08");
    dhsPrint("");
    dhsPrint(" *** WARNING FROM PSTO08");
    dhsPrint("     ERROR FLAG = " + dhsInt(ISTAT, 3));
  };
  if (ierr0 < 0) {
    ISTAT = 3;
    warningExit();
    return;
  }
  ISTAT = 0;
  auto queryFailed = [&]() {
    if (safe.IERR() >= 0) return false;
    safe.IERR() = ierr0;
    ISTAT = 1;
    warningExit();
    return true;
  };
  const bool accounts = safe.NCDA() >= 10;
  Int mdAllocated = 0, mdWritten = 0;
  for (Int f = 1; f <= safe.matrixFilesRequested(); ++f) {
    const Int u = IFNW03(f, 1);
    if (queryFailed()) return;
    Int v = -1;
    if (accounts && controlDataLength(kAccountArray) >= 10 * f + 10) {
      const Int kind = ICDR00(kAccountArray, 10 * f + 1);
      if (queryFailed()) return;
      const Int p = MDPR02(f);
      if (queryFailed()) return;
      if (kind > 0 && p > 0) {
        const Int ipl1 = ICDR00(kAccountArray, 10 * f + 5);
        if (queryFailed()) return;
        v = (ipl1 - 1) / p;
      }
    }
    if (v >= 0) {
      dhsPrint(" MD-FILE  NO " + dhsInt(f, 3) + dhsInt(v, 10) + " VARIABLES ALLOCATED" +
               dhsInt(u, 10) + " WORDS USED");
      mdAllocated += v;
    } else {
      dhsPrint(" MD-FILE  NO " + dhsInt(f, 3) + std::string(30, ' ') + dhsInt(u, 10) +
               " WORDS USED");
    }
    mdWritten += u;
  }
  Int saveTotal = 0;
  for (Int j = 1; j <= safe.saveFilesRequested(); ++j) {
    const Int u = IFNW03(j, 2);
    if (queryFailed()) return;
    dhsPrint(" SAVE-FILE NO" + dhsInt(j, 3) + std::string(24, ' ') + " SPACE USED" + dhsInt(u, 10) +
             " WORDS");
    saveTotal += u;
  }
  Int cdAllocated = 0, cdWritten = 0;
  // The allocation pointers exist once the accounts have been opened.
  const Int table = accounts && controlDataLength(kAccountArray) >= 10 ? ICDR00(kAccountArray, 10) : 0;
  if (queryFailed()) return;
  for (Int a = 1; a <= safe.NCDA(); ++a) {
    Int h = 1;
    if (table > 0 && controlDataLength(kAccountArray) >= table + a - 1) {
      h = IACD03(a, 0);
      if (queryFailed()) return;
    }
    const Int l = IFNW03(a, 4);
    if (queryFailed()) return;
    if (!(h == 1 && l == 0))
      dhsPrint(" CD-ARRAY NO " + dhsInt(a, 3) + dhsInt(h - 1, 10) + " VARIABLES ALLOCATED" +
               dhsInt(l, 10) + " WORDS WRITTEN");
    cdAllocated += h - 1;
    cdWritten += l;
  }
  dhsPrint("");
  dhsPrint(" STORAGE OF CONTROL DATA " + dhsInt(cdAllocated, 10) + " WORDS ALLOCATED," +
           dhsInt(cdWritten, 10) + " WORDS WRITTEN");
  dhsPrint("");
  dhsPrint(" STORAGE OF MATRIX  DATA " + dhsInt(mdAllocated, 10) + " WORDS ALLOCATED," +
           dhsInt(mdWritten, 10) + " WORDS WRITTEN");
  dhsPrint("");
  dhsPrint(" SEQUENTIAL SAVE FILES   " + std::string(27, ' ') + dhsInt(saveTotal, 10) +
           " WORDS WRITTEN");
  if (safe.IPSWCD() != 0 || safe.IPSWMD() > 0) {
    if (safe.IPSWCD() >= 0)
      dhsPrint("  DATA TRANSFER LOG:" + dhsInt(0, 11) + dhsInt(0, 11) + dhsInt(0, 11) +
               dhsInt(0, 11));
    dhsBlankLines(3);
    dhsPrint("    DATA TRANSFER OPERATION  " + std::string(20, ' ') + " CALLS       WORDS ");
    static const char* labels[10] = {" 0  Subroutine entry.",
                                     " 1  Transfer between buffer and user array.",
                                     " 2  Write buffer record to file.",
                                     " 3  Read buffer record from file.",
                                     " 4  Establish a buffer containing zeroes.",
                                     " 5  Transfer between file and user array.",
                                     " 6  Direct asynchronous transfer.",
                                     " 7  Asyncronous write buffer to file.",
                                     "",
                                     ""};
    for (int c = 0; c < 10; ++c) {
      std::string label = labels[c];
      label.resize(45, ' ');
      dhsPrint(label + dhsInt(transferStatistics.calls[static_cast<std::size_t>(c)], 10) +
               dhsInt(transferStatistics.words[static_cast<std::size_t>(c)], 12));
    }
  }
  if (safe.IPSW08() >= 3) {
    dhsPrint("");
    dhsPrint(" LEAVING SUBROUTINE PSTO08");
  }
}

}  // namespace pelmox
