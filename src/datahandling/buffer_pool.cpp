// Buffer pool of the data handling system: the lay-out of the pool header, the HASHING TABLE
// and the buffer frames in the CD page pool (with the extended area behind it, whose frames
// are set up only when the free chain reaches them), the chain helpers, the block read and
// write with their look-up and frame provision (a file read in sequence has the blocks behind
// the one asked for read along in the same transfer, the control-data pages a sequential pass
// leaves behind are written together, and the modified control-data pages replaced go to the
// writer thread while a caller asks for it), the write-behind of a file's oldest modified
// frame, the consistency check of the table and the chains, the spare transfer records of
// concurrent direct transfers, and the pool's share of memory beside an in-core factor (its
// working set, and the extended frames dropped and their pages given back).
#include "datahandling/buffer_pool.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "platform/large_memory.hpp"
#include "shell/configuration_store.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void resetBufferPool() {
  bufferPoolLayout = BufferPoolLayout{};
  bufferFrameIndex.frames.clear();
  bufferFrameBudget = BufferFrameBudget{};
  bufferReadAhead = BufferReadAhead{};
}

void unindexFrame(Int f) {
  auto& m = bufferFrameIndex.frames;
  const Int owner = cdPagePool.word(f + kFrameOwner);
  const auto it = m.find({owner < 0 ? -owner : owner, cdPagePool.word(f + kFrameBlock)});
  if (it != m.end() && it->second == f) m.erase(it);
}

namespace {

// ---------------------------------------------------------------------------------------
// Pool words and chains
// ---------------------------------------------------------------------------------------

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int* frameData(Int lad) { return cdPagePool.at(lad + kFrameData); }
inline Int nwrOf() { return storageControl.NWR(); }
inline Int ixhash() { return storageControl.bufferPoolWord(); }
inline Int nwhash() { return P(ixhash() + 2); }
inline Int& hashEntry(Int slot) { return P(ixhash() + 4 + slot); }
inline Int hashSlot(Int indx, Int block) { return (indx + block) % nwhash(); }

inline Int absv(Int v) { return v < 0 ? -v : v; }

// Offset of the word address A (0 or more) in its block of NWR words: a mask when NWR is a power
// of two, as buffer sizes mostly are, so that the transfers of a few words do not divide.
inline Int blockOffset(Int a, Int nwr) {
  return (nwr & (nwr - 1)) == 0 ? (a & (nwr - 1)) : a % nwr;
}

// Whether LAD is a frame set up in the main or the extended area (a chain also links headers
// and spare transfer records).
inline bool isFrame(Int lad) {
  const BufferPoolLayout& lay = bufferPoolLayout;
  return (lad >= lay.firstFrame && lad < lay.recordFloor) ||
         (lay.E1 > 0 && lad >= lay.E1 && lad <= lay.E2);
}

// Whether the pool has been laid out so that look-ups can be made.
inline bool poolReady() {
  const Int ix = ixhash();
  if (nwrOf() < 1 || ix < 3 || bufferPoolLayout.firstFrame <= 0) return false;
  const Int length = cdPagePool.length();
  if (ix + 3 > length) return false;
  const Int nwh = nwhash();
  return nwh >= 1 && ix + 3 + nwh <= length;
}

// Whether INDX is the index of a control block inside the pool.
bool blockFits(Int indx) {
  return indx >= kBlockSpacing && indx + 1 <= cdPagePool.length();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Control blocks, chains and the untouched extended frames
// ---------------------------------------------------------------------------------------

void fillControlBlock(Int indx, Int pending, Int blockCode, Int kmax, Int unitIndex) {
  P(indx + kFcbPending) = pending;
  P(indx + kFcbAsync) = 0;
  if (P(indx + kFcbPrecision) == 0) P(indx + kFcbPrecision) = dhsParameters.NIPRL;
  P(indx + kFcbBlockMode) = blockCode;
  P(indx + kFcbKMAX) = kmax;
  P(indx + kFcbUnit) = unitIndex;
  P(indx + kFcbLast) = indx;
  P(indx + kFcbFirst) = indx;
  P(indx + kFcbMRC) = 0;
}

void unlinkFrame(Int f) {
  const Int b = P(f + kFrameBack), n = P(f + kFrameForward);
  // The untouched extended frames keep their place in the free chain: behind F's predecessor.
  if (f == bufferPoolLayout.untouchedAfter) bufferPoolLayout.untouchedAfter = b;
  P(b) = n;
  P(n - 1) = b;
}

void linkBefore(Int f, Int e) {
  const Int b = P(e - 1);
  P(f - 1) = b;
  P(f) = e;
  P(b) = f;
  P(e - 1) = f;
}

// The front of a chain is before its first element (the header itself when it is empty), the
// tail before its header.
void linkFront(Int f, Int h) { linkBefore(f, P(h)); }

void linkTail(Int f, Int h) { linkBefore(f, h); }

void dropFrame(Int f, Int h) {
  if (P(h + kFcbLast) != f) {
    unlinkFrame(f);
    linkTail(f, h);
  }
  P(f + kFrameStamp) = --transferState.dropStamp;
}

void setTraceColumns(Int kind, Int indx, Int n, Int ip, Int ist) {
  TransferState& t = transferState;
  t.kind = kind;
  t.INDX = indx;
  t.N = n;
  t.IP = ip;
  t.IST = ist;
  if (blockFits(indx)) {
    t.MRC = P(indx + kFcbMRC);
    const Int u = P(indx + kFcbUnit);
    t.unit = (u >= 1 && u + 7 <= cdPagePool.length()) ? P(u + kUnitNumber) : 0;
  }
}

Int framesSetUp() {
  return bufferPoolLayout.mainFrames + bufferPoolLayout.extendedReady;
}

Int frameAddress(Int k) {
  const BufferPoolLayout& lay = bufferPoolLayout;
  const Int lngtbf = nwrOf() + 5;
  return k < lay.mainFrames ? lay.firstFrame + k * lngtbf
                            : lay.E1 + (k - lay.mainFrames) * lngtbf;
}

void setUpExtendedFrames(Int count) {
  BufferPoolLayout& lay = bufferPoolLayout;
  count = std::min(count, lay.extendedFrames);
  if (count <= lay.extendedReady) return;
  const Int lngtbf = nwrOf() + 5;
  for (Int k = lay.extendedReady; k < count; ++k) {
    const Int lad = lay.E1 + k * lngtbf;
    P(lad + kFrameBlock) = 0;
    P(lad + kFrameOwner) = 0;
    P(lad + kFrameStamp) = 0;
    linkBefore(lad, P(lay.untouchedAfter));
    lay.untouchedAfter = lad;
  }
  lay.extendedReady = count;
  cdPagePool.extendedTouched =
      std::max(cdPagePool.extendedTouched, std::min(cdPagePool.extendedWords, count * lngtbf));
}

void untouchedFramesAtTail() {
  BufferPoolLayout& lay = bufferPoolLayout;
  if (lay.extendedReady < lay.extendedFrames) lay.untouchedAfter = P(ixhash() - 1);
}

void frameHeaderWords(Int lad, Int words[5]) {
  const BufferPoolLayout& lay = bufferPoolLayout;
  const Int lngtbf = nwrOf() + 5;
  const bool untouched = lay.extendedReady < lay.extendedFrames && lngtbf > 5 &&
                         lay.E1 == cdPagePool.extendedFirst() && lay.untouchedAfter >= 1 &&
                         lay.untouchedAfter <= cdPagePool.length();
  if (untouched) {
    const Int first = lay.E1 + lay.extendedReady * lngtbf;
    const Int last = lay.E1 + (lay.extendedFrames - 1) * lngtbf;
    const Int after = lay.untouchedAfter;
    const Int before = P(after);  // the element that the untouched frames precede
    if (lad >= first && lad <= last && (lad - first) % lngtbf == 0) {
      words[0] = lad == first ? after : lad - lngtbf;
      words[1] = lad == last ? before : lad + lngtbf;
      words[2] = words[3] = words[4] = 0;
      return;
    }
    for (Int i = 0; i < 5; ++i) words[i] = P(lad - 1 + i);
    if (lad == after) words[1] = first;
    if (lad == before) words[0] = last;
    return;
  }
  for (Int i = 0; i < 5; ++i) words[i] = P(lad - 1 + i);
}

Int workingSetFrames() {
  const BufferPoolLayout& lay = bufferPoolLayout;
  return lay.mainFrames + lay.extendedFrames / 8;
}

namespace {

// The files whose chains can hold frames, for the victim search and the check.
Int masterIndex() { return kBlockSpacing * (storageControl.NMDF() + storageControl.NSF() + 1); }
Int cdFileIndex() { return kBlockSpacing * (storageControl.NMDF() + storageControl.NSF() + 2); }

// Calls VISIT(head) for the head of every chain that can hold frames, in the order of the victim
// search.
template <typename Visit>
void visitChainHeads(Visit visit) {
  for (Int i = 1; i <= storageControl.NMDF(); ++i) {
    const Int h = kBlockSpacing * i;
    // Only buffered files own frame chains; an in-memory file keeps its data position there.
    if (P(h + kFcbBlockMode) > 0) visit(h);
  }
  if (storageControl.NCDF() > 0) {
    visit(masterIndex());
    const Int cd = cdFileIndex();
    for (Int ia = 1; ia <= safe.NCDA(); ++ia) visit(cd + 4 * ia);
    visit(cd);
  }
}

// The least recently used of the chain tails, starting from the lowest frame; equal stamps keep
// the earlier candidate. LAST gets the last control block examined.
Int oldestTail(Int& last) {
  const BufferPoolLayout& lay = bufferPoolLayout;
  Int f = lay.firstFrame;
  last = 0;
  visitChainHeads([&](Int head) {
    last = head;
    const Int t = P(head + kFcbLast);
    if (t >= lay.firstFrame && P(t + kFrameStamp) < P(f + kFrameStamp)) f = t;
  });
  return f;
}

// Whether the free chain holds a frame to take. A frame set up before (one given back) is
// taken before the untouched extended frames, wherever they stand in the chain. When only
// untouched frames are free, the first of them is set up (and linked at the head) unless the
// bound beside an in-core factor stops it, or the working set is reached and the least
// recently used frame is clean: that frame is then reused (VICTIM gets it when it was looked
// up, else 0; LAST the last control block examined), so that no fresh memory is touched while
// touched memory can serve without a write.
bool freeFrameWaits(Int& victim, Int& last) {
  const Int ix = ixhash();
  const BufferPoolLayout& lay = bufferPoolLayout;
  victim = 0;
  // The untouched frames are not linked: the chain's own links pass over them.
  if (P(ix) > ix) return true;
  if (lay.untouchedAfter != ix || lay.extendedReady >= lay.extendedFrames) return false;
  const Int bound = bufferFrameBudget.extendedBound;
  if (bound >= 0 && lay.extendedReady >= bound) return false;
  if (framesSetUp() >= workingSetFrames()) {
    const Int f = oldestTail(last);
    if (P(f + kFrameOwner) < 0) {
      victim = f;
      return false;
    }
  }
  setUpExtendedFrames(lay.extendedReady + 1);
  return P(ix) > ix;
}

void moveToFront(Int f, Int h) {
  if (P(h) == f) return;
  unlinkFrame(f);
  linkFront(f, h);
}

// Hashes frame F as the holder of block B of file INDX and enters it in the frame index.
void hashEnter(Int f, Int indx, Int b) {
  Int& e = hashEntry(hashSlot(indx, b));
  if (e == 0) e = f;
  else if (e < 0) e -= 1;
  else e = -2;
  bufferFrameIndex.frames[{indx, b}] = f;
}

// Unhashes frame F (and takes it out of the frame index) while its words still name its
// block. False for a fault: the entry is 0 or another frame.
bool hashRemove(Int f, Int slot) {
  Int& e = hashEntry(slot);
  if (e == f) e = 0;
  else if (e < 0) e += 1;
  else return false;
  unindexFrame(f);
  return true;
}

inline void stamp(Int f) {
  P(f + kFrameStamp) = transferState.LRUCLK;
  ++transferState.LRUCLK;
  transferState.ICURBF = f;
}

std::string fmtF(double v, int width, int decimals) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  if (n > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(buf, static_cast<std::size_t>(n));
}

// The writing-error line on the print file.
void writingErrorLine(Int indx, Int pointer, Int length, bool indented) {
  const double gb = static_cast<double>((pointer + length) / 1024 + 1) *
                    static_cast<double>(dhsParameters.NBYIN) / 1048576.0;
  std::string line = indented ? "     Error writing to file" : " *** Error writing to file";
  line += dhsInt(indx / kBlockSpacing, 4) + " at pointer" + dhsInt(pointer, 14) + " length" +
          dhsInt(length, 10) + " file size" + fmtF(gb, 10, 3) + "GB";
  if (line.size() > 132) line.resize(132);
  WRLINE(std::string_view(line));
}

// Fills the trace columns and calls IOTR00 with CODE.
void trace(Int kind, Int code, Int indx, Int n, Int ip, Int lad, Int ist) {
  TransferState& t = transferState;
  setTraceColumns(kind, indx, n, ip, ist);
  t.LAD = lad;
  if (blockFits(indx)) t.L = P(indx + kFcbLast);
  if (lad > 0 && lad + 3 <= cdPagePool.length()) {
    t.IBUF = P(lad + kFrameBlock);
    t.IRD = P(lad + kFrameOwner);
  }
  t.NBUF = storageControl.bufferCount();
  IOTR00(code);
}

bool tracing() { return safe.IPSWMD() != 0 || safe.IPSWCD() != 0; }

// Completes the write-behind of file INDX when one is in flight: the frame becomes clean and
// goes back into its chain. Returns 0 or the negative status of the completion.
Int completeAsync(Int indx) {
  const Int w = P(indx + kFcbAsync);
  if (w >= 0) return 0;
  const Int lad = -w;
  const Int unit = P(indx + kFcbUnit);
  ICHK00(unit, indx - 18);
  IWAT00(unit);
  P(indx + kFcbAsync) = 0;
  P(lad + kFrameOwner) = -indx;
  if (P(lad + kFrameBack) < 0 && P(lad + kFrameForward) < 0) {
    linkBefore(lad, -P(lad + kFrameForward));
  }
  return 0;
}

// Write-behind of the file's last frame when LASY is set (matrix-data files only).
// Returns 0 or the status of the failed write.
Int writeBehind(Int indx) {
  if (!dhsParameters.LASY || P(indx + kFcbAsync) != 0) return 0;
  if (indx > kBlockSpacing * storageControl.NMDF()) return 0;
  const Int t = P(indx + kFcbLast);
  if (t == indx || P(indx + kFcbFirst) == t) return 0;
  if (P(t + kFrameOwner) <= 0) return 0;
  if (P(t + kFrameBack) <= 0 || P(t + kFrameForward) <= 0) return 0;
  unlinkFrame(t);
  const Int next = P(t + kFrameForward);
  P(t + kFrameBack) = -next;
  P(t + kFrameForward) = -next;
  P(indx + kFcbAsync) = -t;
  transferState.ICURBF = t;
  const Int unit = P(indx + kFcbUnit);
  IRST00(unit);
  const Int nwr = nwrOf();
  const Int k = IOUT00(unit, nwr, frameData(t), P(t + kFrameBlock), indx - 18);
  trace(7, 7, indx, nwr, P(t + kFrameBlock), t, k);
  return k == nwr ? 0 : (k < 0 ? k : -1);
}

// Sets the N words from W on to IZERO, two words a store: a fresh frame is cleared in a quarter
// of the instructions of a store per word.
void fillWithIzero(Int* W, Int N) {
  using IntPair = Int __attribute__((vector_size(2 * sizeof(Int))));
  const Int zero = dhsParameters.IZERO;
  const IntPair pair = {zero, zero};
  Int m = 0;
#pragma GCC unroll 4
  for (; m + 2 <= N; m += 2) std::memcpy(W + m, &pair, sizeof pair);
  if (m < N) W[m] = zero;
}

// Reads block B of file INDX into frame F; words not on the file become IZERO. Returns the
// count read (0 when the end of the data was met) or the negative error of the read.
Int readBlock(Int indx, Int f, Int b) {
  const Int nwr = nwrOf();
  const Int k = IINP00(P(indx + kFcbUnit), nwr, frameData(f), b, indx - 18);
  trace(2, 3, indx, nwr, b, f, k);
  if (k == -3) {
    fillWithIzero(frameData(f), nwr);
    return 0;
  }
  if (k < 0 || k > nwr) return k > nwr ? -4 : k;
  if (k < nwr) fillWithIzero(frameData(f) + k, nwr - k);
  return k;
}

void errorBlockIBRD02(Int code, Int indx, Int nw, Int ip) {
  dhsBlankLines(3);
  dhsPrint(" *** ERROR RETURN FROM IBRD02 ***");
  dhsPrint("");
  dhsPrint("     ERROR FLAG =" + dhsInt(code, 5));
  dhsPrint("");
  dhsPrint("     INPUT ARGUMENTS : INDX=" + dhsInt(indx, 8) + " NW=" + dhsInt(nw, 10) +
           " IP=" + dhsInt(ip, 12));
  ERTR00();
}

void errorHeadIBWT02(Int code) {
  dhsBlankLines(2);
  dhsPrint(" *** ERROR RETURN FROM IBWT02 ***");
  dhsPrint("     ERROR FLAG =" + dhsInt(code, 5));
}

void errorTailIBWT02(Int indx, Int nw, Int ip) {
  dhsPrint("     Input arguments: INDX=" + dhsInt(indx, 8) + " NW=" + dhsInt(nw, 10) + " IP=" +
           dhsInt(ip, 12));
  ERTR00();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lay-out
// ---------------------------------------------------------------------------------------

namespace {

// Whether C counts as prime by the test of the lay-out: no odd divisor from 3 up to the
// rounded single-precision square root plus 1.
bool layoutPrime(Int c) {
  const Int root = static_cast<Int>(std::lround(std::sqrt(static_cast<float>(c)))) + 1;
  for (Int d = 3; d <= root; d += 2)
    if (c % d == 0 && d != c) return false;
  return true;
}

// The most extended frames that the pool can serve. Every frame takes three entries of the
// HASHING TABLE, which lies in the pool itself: the extended frames may take at most half of
// the room left there for table and frames, so that the pool keeps its own frames however large
// an extended area is asked for, and the frame count grows with the area up to this limit.
Int extendedFrameLimit(Int n0, Int lengt) {
  return std::max<Int>(0, (lengt - (n0 + 3) - 199) / 6);
}

}  // namespace

void BUOP01() {
  if (safe.IERR() < 0) return;
  const Int ipswal = safe.IPSWAL();
  if (ipswal > 1) {
    dhsPrint("");
    dhsPrint("     ENTERING BUOP01");
  }
  transferState.LRUCLK = 1;
  const Int nwr = nwrOf();
  const Int lengt = storageControl.LENGT();
  const Int lngtbf = nwr + 5;
  const Int n0 = storageControl.nextFree();

  auto fail = [&](Int next) {
    safe.IERR() = -5;
    storageControl.nextFree() = next;
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM BUOP01 *** ERROR FLAG =" + dhsInt(-5, 4));
    dhsPrint("");
    dhsPrint("     Insufficient buffer area: LENGTH=" + dhsInt(lengt, 10) + " NEXT=" +
             dhsInt(n0, 10) + " LNGTBF=" + dhsInt(lngtbf, 8));
    dhsPrint("     BUFFER AREA=" + dhsInt(lengt - next, 10) + " BUFFER SIZE=" + dhsInt(nwr, 6) +
             " NUMBER OF BUFFERS=" + dhsInt(0, 6));
    dhsPrint("");
    dhsPrint("     LEAVING BUOP01");
    ERTR00();
  };
  // A buffer size below 1 gives no frame at all (and would divide by zero in every look-up).
  if (nwr < 1 || n0 < 0 || !ensureCDPagePool()) {
    fail(n0 + 3);
    return;
  }

  BufferPoolLayout& lay = bufferPoolLayout;
  if (!cdPagePool.extendedAsked) {
    cdPagePool.extendedAsked = true;
    Int4 configured = 0;
    MEMSIZ("DHSBUF", configured);
    const Int nbyin = dhsParameters.NBYIN > 0 ? dhsParameters.NBYIN : 8;
    Int& lenext = dhsParameters.LENEXT;
    if (configured > 0) {
      const Int s = configured / nbyin;
      lenext = lenext < 1 ? s : std::max(lenext, s);
    }
    if (nwr < lenext) {
      // Bytes asked for, only printed; a size from a card may be absurd, so it saturates.
      const Int r = lenext > std::numeric_limits<Int>::max() / nbyin
                        ? std::numeric_limits<Int>::max()
                        : lenext * nbyin;
      // Only the words of the frames that the pool can serve are taken from the system.
      const Int servable = extendedFrameLimit(n0, lengt);
      const Int words = servable > (lenext - 1) / lngtbf ? lenext : servable * lngtbf + 1;
      if (!extendCDPagePool(words)) {
        dhsPrint("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED.");
        dhsPrint("     OFFSET IS NEGATIVE.");
      } else if ((lenext - 1) / lngtbf < 1) {
        dhsPrint("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED.");
        dhsPrint("     REQUESTED BYTES:" + dhsInt(r, 14) + "  GRANTED BYTES:" + dhsInt(r, 14));
      }
    }
  }
  lay.E1 = cdPagePool.extendedFirst();
  lay.E2 = lay.E1 > 0 ? lay.E1 + cdPagePool.extendedWords - 1 : 0;

  const Int ix = n0 + 2;
  if (ix + 3 > lengt) {
    fail(n0 + 3);
    return;
  }
  storageControl.bufferPoolWord() = ix;
  P(n0 + 1) = ix;
  P(n0 + 2) = ix;
  const Int fx = lay.E1 > 0 ? std::clamp<Int>((lay.E2 - lay.E1 + 1) / lngtbf, 0,
                                              extendedFrameLimit(n0, lengt))
                            : 0;
  const Int fp = (lengt - 3 * fx - (n0 + 3) - 199) / (nwr + 8);
  storageControl.bufferCount() = fp;
  if (fp < 3) {
    fail(n0 + 3);
    return;
  }
  Int m = 3 * (fp + fx);
  if (m % 2 == 0) m += 1;
  Int nwh = m + 2;
  while (!layoutPrime(nwh)) nwh += 2;
  P(ix + 1) = lay.E1;
  P(ix + 2) = nwh;
  P(ix + 3) = 0;
  std::fill_n(cdPagePool.at(ix + 4), nwh, Int(0));
  bufferFrameIndex.frames.clear();
  Int next = n0 + nwh + 5;
  if (ipswal >= 0) {
    dhsPrint("     HASHING TABLE WITH " + dhsInt(nwh, 8) + " ENTRIES AT INDEX" + dhsInt(ix, 8));
  }
  const Int nf = (lengt - next - 199) / lngtbf;
  next += 2;
  storageControl.nextFree() = next;
  lay.firstFrame = next;
  for (Int k = 0; k < nf; ++k) {
    const Int lad = next + k * lngtbf;
    P(lad + kFrameBlock) = 0;
    P(lad + kFrameOwner) = 0;
    P(lad + kFrameStamp) = 0;
    linkTail(lad, ix);
  }
  lay.mainFrames = nf;
  lay.extendedFrames = 0;
  lay.extendedReady = 0;
  lay.untouchedAfter = 0;
  lay.recordFloor = next - 1 + nf * lngtbf;
  storageControl.bufferCount() = nf;
  if (ipswal >= 0) {
    dhsPrint("     BUFFER AREA=" + dhsInt(lengt - next, 10) + " BUFFER SIZE=" + dhsInt(nwr, 6) +
             " NUMBER OF BUFFERS=" + dhsInt(nf, 6));
  }
  if (fx > 2) {
    // The extended frames join the free chain behind the main frames. They are set up one by
    // one when the chain reaches them, so that a run pays only for the frames it uses; the
    // words an earlier lay-out wrote in the area become zero again first.
    if (cdPagePool.extendedTouched > 0) {
      std::fill_n(cdPagePool.at(lay.E1), cdPagePool.extendedTouched, Int(0));
      cdPagePool.extendedTouched = 0;
    }
    lay.untouchedAfter = P(ix - 1);
    lay.extendedFrames = fx;
    storageControl.bufferCount() = nf + fx;
    if (ipswal >= 0) {
      dhsPrint("     EXTENDED BUFFER AREA=" + dhsInt(lay.E2 - lay.E1 + 1, 10) + " BUFFER SIZE=" +
               dhsInt(nwr, 6) + " NUMBER OF BUFFERS=" + dhsInt(fx, 6));
      dhsPrint("");
    }
  }
  if (ipswal > 1) {
    dhsPrint("");
    dhsPrint("     LEAVING BUOP01");
  }
}

// ---------------------------------------------------------------------------------------
// Look-up
// ---------------------------------------------------------------------------------------

namespace {

// The frame of block B (a multiple of NWR) of file INDX where the file's chain or the block's
// own hash entry names it, moved to the front of the chain; 0 wherever IBTS02's full look-up must
// decide (a colliding or empty entry, the frame written behind). The caller has checked the pool
// and INDX. The frame used last for the file stands at the front of its chain, and most look-ups
// ask for it again (the records of one element lie in one block): it is the answer as it stands,
// without the hash (the frame written behind is out of the chain until its write completes).
// Every in-frame transfer asks it: the move to the front and the pool's word accessors are taken
// in line (flatten), so that the words they reach are read once each, not again after every link.
[[gnu::flatten]] inline Int frameNamedFor(Int INDX, Int b) {
  // The control block and each frame's header lie within one area of the pool: their words
  // are taken from one address each.
  const Int* block = cdPagePool.at(INDX);
  const Int behind = -block[kFcbAsync];
  auto holds = [&](Int f) {
    const Int* frame = cdPagePool.at(f);
    return frame[kFrameBlock] == b && absv(frame[kFrameOwner]) == INDX;
  };
  const Int front = block[0];
  if (isFrame(front) && holds(front) && front != behind) return front;
  const Int e = hashEntry(hashSlot(INDX, b));
  if (e > 0 && e != behind && holds(e)) {
    moveToFront(e, INDX);
    return e;
  }
  return 0;
}

}  // namespace

namespace {

// IBTS02 once its checks have passed (the pool laid out, INDX a control block in it, A0 not
// negative). The block reads and writes look up through IBTS02; only the in-frame way
// (frameOfWords), which makes the same checks and asks frameNamedFor in line first, goes on
// here with NAMED_TRIED, which tells that frameNamedFor has already answered 0 for the block.
[[gnu::noinline]] Int lookUpBlock(Int INDX, Int A0, Int& NW, bool namedTried) {
  const Int nwr = nwrOf();
  const Int off = blockOffset(A0, nwr);
  const Int b = A0 - off;
  auto holds = [&](Int f, Int blk) {
    return P(f + kFrameBlock) == blk && absv(P(f + kFrameOwner)) == INDX;
  };
  if (!namedTried) {
    if (const Int f = frameNamedFor(INDX, b); f > 0) {
      NW = 0;
      return f;
    }
  }
  const Int slotB = hashSlot(INDX, b);
  Int e = hashEntry(slotB);

  // Frame F holds the block itself: the slot's entry is repaired (an empty entry is reported
  // first), F moves to the front of the chain and is the answer.
  auto found = [&](Int f) {
    Int& eb = hashEntry(slotB);
    if (eb == 0) {
      ERTR00();
      eb = f;
    } else if (eb == -1) {
      eb = f;
    }
    moveToFront(f, INDX);
    NW = 0;
    return f;
  };

  bool walk = e < 0;
  if (e > 0 && holds(e, b)) {
    if (P(INDX + kFcbAsync) == -e) {
      const Int st = completeAsync(INDX);
      if (st < 0) return st;
    }
    moveToFront(e, INDX);
    NW = 0;
    return e;
  }
  if (!walk) {
    for (Int blk = b + nwr; blk - b < off + NW; blk += nwr) {
      const Int e2 = hashEntry(hashSlot(INDX, blk));
      if (e2 == 0) continue;
      if (e2 > 0) {
        if (holds(e2, blk)) {
          NW = blk - A0;
          return -e2;
        }
        continue;
      }
      walk = true;
      break;
    }
    if (!walk) return 0;
  }

  // The entries do not tell. A buffered file's chain holds exactly its frames in the index but
  // the one written behind (out of the chain until its write completes): the frame of block B,
  // or the nearest later one of the range. Other chains may hold spare transfer records and
  // are walked; so is a chain whose index entry no longer names its frame.
  if (P(INDX + kFcbBlockMode) > 0) {
    const auto& frames = bufferFrameIndex.frames;
    const Int behind = -P(INDX + kFcbAsync);
    bool current = true;
    auto it = frames.lower_bound({INDX, b});
    for (; it != frames.end() && it->first.first == INDX; ++it) {
      const Int blk = it->first.second, f = it->second;
      const Int d = blk - A0;
      if (d >= NW) break;
      if (f == behind) continue;
      if (!holds(f, blk) || P(f + kFrameBack) <= 0 || P(f + kFrameForward) <= 0) {
        current = false;
        break;
      }
      if (d > 0) {
        NW = d;
        return -f;
      }
      return found(f);
    }
    if (current) return 0;
  }

  // Chain walk: the file's chain tells.
  Int best = NW, cand = 0, count = 0;
  const Int limit = storageControl.bufferCount() + 1;
  Int f = P(INDX);
  while (f > INDX) {
    if (++count > limit) {
      safe.IERR() = -2;
      dhsPrint("     ERROR RETURN FROM IBTS02 ERROR FLAG:" + dhsInt(-2, 4));
      dhsPrint("     Chain of buffers is linked in loop. N:" + dhsInt(count, 8));
      ERTR00();
      return 0;
    }
    const Int d = P(f + kFrameBlock) - A0;
    if (d < best && d + nwr > 0) {
      if (d <= 0) {
        return found(f);
      }
      best = d;
      cand = -f;
    }
    f = P(f);
  }
  if (f == INDX || f == 0) {
    NW = best;
    return cand;
  }
  safe.IERR() = -1;
  dhsPrint("     ERROR RETURN FROM IBTS02 ERROR FLAG:" + dhsInt(-1, 4));
  dhsPrint("     A buffer in front of control packet. INDX:" + dhsInt(INDX, 8) + " LAD:" +
           dhsInt(f, 10));
  safe.IPSWMD() = 4;
  transferState.kind = 3;
  trace(3, 0, INDX, NW, A0, f, 0);
  ERTR00();
  return 0;
}

}  // namespace

Int IBTS02(Int INDX, Int A0, Int& NW) {
  const Int ix = ixhash();
  const Int nwr = nwrOf();
  if (nwr < 1) {
    dhsPrint(" *** ERROR NWR is wrong: " + dhsInt(nwr, 10));
    return 0;
  }
  if (!poolReady() || !blockFits(INDX) || A0 < 0) {
    const bool headerInPool = ix >= 1 && ix + 2 <= cdPagePool.length();
    dhsPrint(" *** ERROR Hashing table is corrupted. IXHASH:" + dhsInt(ix, 10) +
             " NWHASH:" + dhsInt(headerInPool ? nwhash() : 0, 10));
    return 0;
  }
  return lookUpBlock(INDX, A0, NW, false);
}

// ---------------------------------------------------------------------------------------
// Frame provision
// ---------------------------------------------------------------------------------------

namespace {

// Frames of a file's chain, from its tail, that count as about to be replaced, and the most
// frames written with a replaced one in one transfer besides it (and read along with a block
// asked for).
constexpr Int kGatherWindow = 32;
constexpr Int kGatheredFrames = 7;

// Whether INDX is the control block of a matrix-data file (their control blocks are whole; the
// chains of the control data share headers).
bool matrixDataFile(Int indx) {
  return indx % kBlockSpacing == 0 && indx <= kBlockSpacing * storageControl.NMDF();
}

// Whether the pool may still set up extended frames: whether it does depends on the oldest
// frame being modified, which frames written early or replaced in another order would change.
bool extendedFramesPending() {
  const BufferPoolLayout& lay = bufferPoolLayout;
  const Int bound = bufferFrameBudget.extendedBound;
  return lay.extendedReady < lay.extendedFrames && (bound < 0 || lay.extendedReady < bound);
}

// The modified frames of file INDX that hold the blocks right behind block BLK, one after the
// other, among the oldest kGatherWindow frames of its chain (the replaced frame is out of the
// chain already): into RUN in block order, their count returned. None while transfers are
// traced, for a file other than a matrix-data file, while a write-behind of the file is in
// flight, for a file that is not buffered, or while the pool may still set up extended frames.
Int gatherableFrames(Int indx, Int blk, std::array<Int, kGatheredFrames>& run) {
  if (!matrixDataFile(indx)) return 0;
  if (tracing() || P(indx + kFcbAsync) != 0 || P(indx + kFcbBlockMode) <= 0) return 0;
  if (extendedFramesPending()) return 0;
  const Int nwr = nwrOf();
  std::array<Int, kGatheredFrames> seen{};
  Int t = P(indx + kFcbLast);
  for (Int step = 0; step < kGatherWindow && t != indx && isFrame(t); ++step, t = P(t + kFrameBack)) {
    const Int d = P(t + kFrameBlock) - blk;
    if (P(t + kFrameOwner) == indx && d > 0 && d % nwr == 0 && d / nwr <= kGatheredFrames)
      seen[std::size_t(d / nwr - 1)] = t;
  }
  Int n = 0;
  while (n < kGatheredFrames && seen[std::size_t(n)] > 0) {
    run[std::size_t(n)] = seen[std::size_t(n)];
    ++n;
  }
  return n;
}

// Writes frame F (block BLK of file INDX on UNIT) and the MORE frames of RUN behind it in one
// transfer; false when that cannot be done (nothing is then reported: the frame is written
// alone).
bool writeFrameRun(Int unit, Int indx, Int f, Int blk, const std::array<Int, kGatheredFrames>& run, Int more) {
  std::array<const void*, kGatheredFrames + 1> pieces{};
  pieces[0] = frameData(f);
  for (Int j = 0; j < more; ++j) pieces[std::size_t(j + 1)] = frameData(run[std::size_t(j)]);
  return writeSectorRun(unit, nwrOf(), pieces.data(), more + 1, blk, indx - 18) == nwrOf() * (more + 1);
}

// Modified pages of the control data that a sequential pass leaves behind (the pages it has
// filled, dropped behind it with drop stamps: control_data.cpp) go to the CD file together, up
// to kGatheredPages in one transfer: a page is written with the modified pages left behind in
// the blocks right before and after it, and while those do not fill a transfer, a clean frame
// left behind is replaced in place of such a page. Where a pass fills new pages, each one would
// otherwise take the frame of the one before and be written on its own, into new file space.
// Only while transfers are neither traced nor counted (the drop stamps are given only then).
constexpr Int kGatheredPages = 16;

// Whether frame G holds a modified page of the CD file INDX that a sequential pass has left
// behind (a drop stamp, below every use stamp).
bool modifiedLeftBehind(Int g, Int indx) {
  return P(g + kFrameOwner) == indx && P(g + kFrameStamp) < 0;
}

// Whether frame F is a modified page of the CD file left behind whose write is gathered: the
// gathering is on, transfers are not traced and the pool sets up no more extended frames.
bool gathersLeftBehind(Int f) {
  return gatherLeftBehindPages && storageControl.NCDF() > 0 && !tracing() &&
         modifiedLeftBehind(f, cdFileIndex()) && !extendedFramesPending();
}

// For frame F (block BLK), a page that gathersLeftBehind: the frames of the modified pages left
// behind in the blocks right before and right after it, with F, into RUN in block order (at
// most kGatheredPages); their count returned and FIRST the block of RUN's first frame.
Int leftBehindRun(Int f, Int blk, std::array<Int, kGatheredPages>& run, Int& first) {
  const Int indx = cdFileIndex(), nwr = nwrOf();
  const auto& frames = bufferFrameIndex.frames;
  const auto leftBehind = [&](Int b) -> Int {
    if (b < 0) return 0;
    const auto at = frames.find({indx, b});
    return at != frames.end() && at->second != f && modifiedLeftBehind(at->second, indx) ? at->second : 0;
  };
  // The pages before F, nearest first; then, in block order, those, F and the pages after it.
  std::array<Int, kGatheredPages> before{};
  Int nb = 0;
  for (Int g = 0; nb < kGatheredPages - 1 && (g = leftBehind(blk - (nb + 1) * nwr)) != 0;) before[std::size_t(nb++)] = g;
  Int n = 0;
  for (Int j = nb - 1; j >= 0; --j) run[std::size_t(n++)] = before[std::size_t(j)];
  run[std::size_t(n++)] = f;
  for (Int g = 0; n < kGatheredPages && (g = leftBehind(blk + (n - nb) * nwr)) != 0;) run[std::size_t(n++)] = g;
  first = blk - nb * nwr;
  return n;
}

// The frame to replace in place of F, the victim search's choice: where F is a page that
// gathersLeftBehind whose run (leftBehindRun) does not fill a transfer, the clean frame left
// behind with the lowest stamp among those at the tails of the chains (a chain's tail and the
// frames left behind before it, at most kGatheredPages of them). Where there is none (and
// earliestLeftBehindFirst), the modified page left behind there that was dropped first (the
// highest drop stamp), F where there is no other: each new page would otherwise take the frame
// of the one filled just before it, which goes alone, while the pages left behind before stay;
// written with its run, the page dropped first leaves clean frames behind for the replacements
// after it, and the pages dropped since stay until their runs fill a transfer.
Int spareLeftBehind(Int f) {
  if (!gathersLeftBehind(f)) return f;
  std::array<Int, kGatheredPages> run{};
  Int first = 0;
  if (leftBehindRun(f, P(f + kFrameBlock), run, first) >= kGatheredPages) return f;
  Int clean = 0, earliest = 0;
  const Int cd = cdFileIndex();
  visitChainHeads([&](Int head) {
    Int t = P(head + kFcbLast);
    for (Int step = 0; step < kGatheredPages && t != head && isFrame(t) && P(t + kFrameStamp) < 0;
         ++step, t = P(t + kFrameBack)) {
      if (P(t + kFrameOwner) >= 0) {
        if (t != f && modifiedLeftBehind(t, cd) &&
            (earliest == 0 || P(t + kFrameStamp) > P(earliest + kFrameStamp)))
          earliest = t;
        continue;
      }
      if (clean == 0 || P(t + kFrameStamp) < P(clean + kFrameStamp)) clean = t;
      break;
    }
  });
  if (clean > 0) return clean;
  return earliestLeftBehindFirst && earliest > 0 ? earliest : f;
}

// The area that modified control-data pages are copied into on their way to the writer thread
// (controlPagesWrittenBehind): one large area, filled from its start, and given over to the
// writer to release once it is full or the pages are no longer written behind.
struct PagesBehind {
  bool on = false;
  Real* area = nullptr;
  Int used = 0;  // words of the area handed to the writer
};
PagesBehind pagesBehind;
constexpr Int kPagesBehindWords = static_cast<Int>(kLargeAreaBytes / sizeof(Real));

// Whether a modified frame of file OWNER is written behind: a page of the CD file while the
// writing behind is on and transfers are neither traced nor counted.
bool writtenBehind(Int owner) {
  return pagesBehind.on && !tracing() && storageControl.NCDF() > 0 && owner == cdFileIndex();
}

// Copies the N frames FRAMES (blocks from FIRST on, one after the other) of file INDX into the
// area and hands the copy to the writer thread through IOUT00, whose answer K gets. False, with
// nothing written, where they do not fit an area or no area can be had.
bool writeFramesBehind(Int unit, Int indx, const Int* frames, Int n, Int first, Int& k) {
  const Int nwr = nwrOf(), words = n * nwr;
  PagesBehind& b = pagesBehind;
  if (words > kPagesBehindWords) return false;
  if (b.area == nullptr || b.used + words > kPagesBehindWords) {
    if (b.area != nullptr) releaseAfterQueuedWrites(b.area);
    b.area = allocateReals(static_cast<std::size_t>(kPagesBehindWords));
    b.used = 0;
    if (b.area == nullptr) return false;
  }
  Real* at = b.area + b.used;
  for (Int j = 0; j < n; ++j)
    std::memcpy(at + j * nwr, frameData(frames[j]), static_cast<std::size_t>(nwr) * sizeof(Int));
  b.used += words;
  const WriteBehindScope behind(at, words);
  k = IOUT00(unit, words, at, first, indx - 18);
  return true;
}

}  // namespace

void controlPagesWrittenBehind(bool on) {
  PagesBehind& b = pagesBehind;
  if (!on && b.area != nullptr) releaseAfterQueuedWrites(b.area);
  if (!on) b = PagesBehind{};
  b.on = on;
}

namespace {

// Writes frame F, a modified page of the CD file on UNIT (block BLK) about to be replaced,
// together with the modified pages left behind around it (leftBehindRun) in one transfer; those
// become clean, each counted as its own write. False where F goes alone or the transfer could
// not be made (nothing is then reported or changed: F is written alone).
bool writeLeftBehindRun(Int unit, Int f, Int blk) {
  if (!gathersLeftBehind(f)) return false;
  std::array<Int, kGatheredPages> run{};
  Int first = 0;
  const Int n = leftBehindRun(f, blk, run, first);
  if (n < 2) return false;
  std::array<const void*, kGatheredPages> pieces{};
  for (Int j = 0; j < n; ++j) pieces[std::size_t(j)] = frameData(run[std::size_t(j)]);
  const Int nwr = nwrOf(), indx = cdFileIndex();
  Int k = 0;
  if (!writtenBehind(indx))
    k = writeSectorRun(unit, nwr, pieces.data(), n, first, indx - 18);
  else if (!writeFramesBehind(unit, indx, run.data(), n, first, k))
    return false;
  if (k != nwr * n) return false;
  ++transferStatistics.gatheredPageWrites;
  transferStatistics.gatheredPages += n;
  for (Int j = 0; j < n; ++j) {
    const Int g = run[std::size_t(j)];
    if (g == f) continue;
    P(g + kFrameOwner) = -indx;
    trace(1, 2, indx, nwr, first + j * nwr, g, nwr);
  }
  return true;
}

// Takes frame F, which holds no data yet, back out of the pool: unhashed, cleared and at the
// tail of the free chain.
void giveBackFrame(Int f, Int indx) {
  if (hashRemove(f, hashSlot(indx, P(f + kFrameBlock)))) {
    P(f + kFrameBlock) = 0;
    P(f + kFrameOwner) = 0;
    P(f + kFrameStamp) = 0;
    unlinkFrame(f);
    linkTail(f, ixhash());
  }
}

// The file's last block read into a frame (bufferReadAhead), made to exist (matrix-data files).
Int& lastBlockRead(Int indx) {
  std::vector<Int>& last = bufferReadAhead.lastBlock;
  const auto i = static_cast<std::size_t>(indx / kBlockSpacing);
  if (last.size() <= i) last.resize(i + 1, -1);
  return last[i];
}

// Whether file INDX read block B through a frame right after block B - NWR; B is noted as the
// file's last block, unless it lies among the kGatheredFrames + 1 blocks before it (a block of
// the run read last, whose frame went early, read again), which leave the sequence where it
// was (matrix-data files only).
bool readsInSequence(Int indx, Int b) {
  if (indx % kBlockSpacing != 0 || indx > kBlockSpacing * storageControl.NMDF()) return false;
  Int& last = lastBlockRead(indx);
  const Int nwr = nwrOf();
  const bool next = last >= 0 && b == last + nwr;
  if (!(last >= 0 && b < last && b >= last - (kGatheredFrames + 1) * nwr)) last = b;
  return next;
}

// Frames set up, at the least, for a read to bring blocks along: the frames a run takes are a
// small share of the pool, so that none of them replaces a frame the reader still uses.
constexpr Int kReadAheadPoolFrames = 64;

// For a read of block B of file INDX into frame F, while the file is read in sequence: frames
// for the blocks right behind B (at most kGatheredFrames) that lie wholly within the words
// written (MRC) and have no frame in the pool, provided as IBGT02 provides them (a replaced
// modified frame is written back), hashed for their blocks and used last, into RUN in block
// order; their count returned. None while transfers are traced, while a write-behind of the file
// is in flight, for a file that is not buffered, or while the pool may still set up extended
// frames. F counts as used before the others are provided, so that none of them replaces it,
// and stands at the front of the file's chain after them.
// STATUS gets IBGT02's code when it fails (the frames taken are given back first).
Int readAheadFrames(Int indx, Int f, Int b, std::array<Int, kGatheredFrames>& run, Int& status) {
  status = 0;
  const bool sequence = readsInSequence(indx, b);
  if (!sequence && !matrixDataFile(indx)) return 0;
  if (tracing() || P(indx + kFcbAsync) != 0 || P(indx + kFcbBlockMode) <= 0) return 0;
  if (extendedFramesPending()) return 0;
  if (framesSetUp() < kReadAheadPoolFrames) return 0;
  const Int nwr = nwrOf(), mrc = P(indx + kFcbMRC);
  const auto& frames = bufferFrameIndex.frames;
  // Where the block before this one is in the pool (read just before, or read along), the
  // blocks before it are done with: at the tail of the file's chain with drop stamps, as the
  // control data drop the pages behind a sequence (control_data.cpp): the pool replaces them
  // before any other frame, the one dropped last first. The nearest goes first, so that it is
  // replaced last: the records of an element that began in it are often read again.
  const bool behind = sequence || frames.count({indx, b - nwr}) > 0;
  for (Int j = 1; behind && j <= kGatheredFrames + 1; ++j) {
    const auto at = frames.find({indx, b - j * nwr});
    if (at == frames.end()) continue;
    const Int g = at->second;
    if (g == f || absv(P(g + kFrameOwner)) != indx || P(g + kFrameBack) <= 0) continue;
    dropFrame(g, indx);
  }
  if (!sequence) return 0;
  Int n = 0;
  while (n < kGatheredFrames) {
    const Int blk = b + (n + 1) * nwr;
    if (blk + nwr > mrc || frames.count({indx, blk}) > 0) break;
    ++n;
  }
  if (n > 0) stamp(f);
  for (Int j = 0; j < n; ++j) {
    const Int blk = b + (j + 1) * nwr;
    const Int g = IBGT02(indx, blk, 0);
    if (g < 0) {
      for (Int i = 0; i < j; ++i) giveBackFrame(run[std::size_t(i)], indx);
      status = g;
      return 0;
    }
    P(g + kFrameBlock) = blk;
    P(g + kFrameOwner) = -indx;
    hashEnter(g, indx, blk);
    stamp(g);
    run[std::size_t(j)] = g;
  }
  // The frame of the block asked for stays the file's frame used last: at the front of its chain.
  // The sequence goes on behind the last block read along.
  if (n > 0) {
    moveToFront(f, indx);
    lastBlockRead(indx) = b + n * nwr;
  }
  return n;
}

// Reads block B of file INDX into frame F and the MORE blocks behind it into the frames of RUN,
// in one transfer where it can be had, each block counted as its own read; else block by block
// (a frame of RUN whose read fails is given back). Returns what readBlock returns for F.
Int readBlockRun(Int indx, Int f, Int b, const std::array<Int, kGatheredFrames>& run, Int more) {
  const Int nwr = nwrOf();
  std::array<void*, kGatheredFrames + 1> pieces{};
  pieces[0] = frameData(f);
  for (Int j = 0; j < more; ++j) pieces[std::size_t(j + 1)] = frameData(run[std::size_t(j)]);
  if (readSectorRun(P(indx + kFcbUnit), nwr, pieces.data(), more + 1, b, indx - 18) == nwr * (more + 1)) {
    trace(2, 3, indx, nwr, b, f, nwr);
    for (Int j = 0; j < more; ++j) trace(2, 3, indx, nwr, b + (j + 1) * nwr, run[std::size_t(j)], nwr);
    return nwr;
  }
  const Int k = readBlock(indx, f, b);
  for (Int j = 0; j < more; ++j) {
    const Int g = run[std::size_t(j)];
    if (readBlock(indx, g, b + (j + 1) * nwr) < 0) giveBackFrame(g, indx);
  }
  return k;
}

}  // namespace

Int IBGT02(Int INDX, Int IBLOCK, Int LAD) {
  const Int ix = ixhash();
  const Int nwr = nwrOf();
  const BufferPoolLayout& lay = bufferPoolLayout;
  if (!poolReady() || !blockFits(INDX)) return -6;
  // A wanted frame must be one of the frames of the lay-out.
  if (LAD > 0) {
    const Int lngtbf = nwr + 5;
    const bool inMain = LAD >= lay.firstFrame && LAD < lay.firstFrame + lay.mainFrames * lngtbf &&
                        (LAD - lay.firstFrame) % lngtbf == 0;
    const bool inExt = lay.extendedFrames > 0 && LAD >= lay.E1 &&
                       LAD < lay.E1 + lay.extendedFrames * lngtbf && (LAD - lay.E1) % lngtbf == 0;
    if (!inMain && !inExt) return -6;
    if (inExt) setUpExtendedFrames((LAD - lay.E1) / lngtbf + 1);
  }
  Int f = 0, victim = 0, last = 0;
  bool fromFree = false;
  if (LAD > 0) {
    f = LAD;
  } else if (freeFrameWaits(victim, last)) {
    f = P(ix);
    unlinkFrame(f);
    P(f + kFrameBack) = 0;
    P(f + kFrameForward) = 0;
    fromFree = true;
    if (safe.IPSWMD() < -3) {
      dhsPrint(" IBGT02 FREE BUFFER: I=" + dhsInt(INDX, 8) + dhsInt(P(f + kFrameOwner), 8) +
               dhsInt(f, 10) + dhsInt(P(f), 10) + dhsInt(P(f - 1), 10));
    }
  } else {
    // The least recently used of the chain tails (looked up already when it was clean).
    f = victim > 0 ? victim : spareLeftBehind(oldestTail(last));
    if (safe.IPSWMD() < -3) {
      dhsPrint(" IBGT02 STOLEN BUFFER: I=" + dhsInt(INDX, 8) + dhsInt(last, 8) + dhsInt(f, 10) +
               dhsInt(P(f), 10) + dhsInt(P(f - 1), 10));
    }
  }

  if (!fromFree) {
    const Int o = absv(P(f + kFrameOwner));
    if (o > 0 && blockFits(o) && P(o + kFcbAsync) < 0) {
      const Int g = -P(o + kFcbAsync);
      const Int st = completeAsync(o);
      if (st < 0) {
        dhsPrint(" *** ERROR RETURN FROM IBGT02 ***");
        dhsPrint("     ERROR FLAG =" + dhsInt(st, 5));
        return st;
      }
      if (g != f && P(g + kFrameStamp) <= P(f + kFrameStamp)) {
        // The frame just written is older: it is the victim (it is linked again; unlink it).
        f = g;
      }
    }
    if (P(f + kFrameBack) > 0 && P(f + kFrameForward) > 0) unlinkFrame(f);
    P(f + kFrameBack) = 0;
    P(f + kFrameForward) = 0;
  }

  const Int owner = P(f + kFrameOwner);
  if (owner > 0) {
    const Int unit = P(owner + kFcbUnit);
    const Int blk = P(f + kFrameBlock);
    // The modified frames of the blocks right behind this one that are about to go as well
    // are written with it in one transfer, counted frame by frame as their own writes.
    std::array<Int, kGatheredFrames> run{};
    const Int more = gatherableFrames(owner, blk, run);
    bool written = false;
    if (more > 0 && writeFrameRun(unit, owner, f, blk, run, more)) {
      for (Int j = 0; j < more; ++j) {
        const Int g = run[std::size_t(j)];
        P(g + kFrameOwner) = -owner;
        trace(1, 2, owner, nwr, blk + (j + 1) * nwr, g, nwr);
      }
      written = true;
    } else if (writeLeftBehindRun(unit, f, blk)) {
      written = true;
    }
    Int k = nwr;
    if (!written && !(writtenBehind(owner) && writeFramesBehind(unit, owner, &f, 1, blk, k)))
      k = IOUT00(unit, nwr, frameData(f), blk, owner - 18);
    trace(1, 2, owner, nwr, blk, f, k);
    if (k != nwr) {
      dhsPrint(" *** ERROR FROM IBGT02 *** ERROR WRITING BUFFER TO FILE" + dhsInt(k, 8) +
               dhsInt(IBLOCK, 14) + dhsInt(nwr, 8));
      const Int keep = safe.IPSWMD();
      safe.IPSWMD() = 3;
      trace(3, 2, owner, nwr, blk, f, k);
      safe.IPSWMD() = keep;
      if (k == -7) safe.IERR() = -7;
      writingErrorLine(owner, blk, nwr, true);
      ERTR00();
      // The frame stays where it was: put it back on the free chain so that it is not lost
      // (out of its file's chain, it is no longer found through the index).
      unindexFrame(f);
      linkTail(f, ix);
      return k < 0 ? k : -1;
    }
  }
  if (owner != 0) {
    const Int o = absv(owner);
    const Int slot = hashSlot(o, P(f + kFrameBlock));
    if (!hashRemove(f, slot)) {
      dhsPrint(" IBGT02 Undetected error in hashing table." + dhsInt(hashEntry(slot), 10) +
               dhsInt(f, 10) + dhsInt(slot, 10) + dhsInt(ix, 10));
      unindexFrame(f);
      linkTail(f, ix);
      HCHK02();
      ERTR00();
      return -255;
    }
    P(f + kFrameBlock) = 0;
    P(f + kFrameOwner) = 0;
    P(f + kFrameStamp) = 0;
  }
  linkFront(f, INDX);
  return f;
}

// ---------------------------------------------------------------------------------------
// Block read
// ---------------------------------------------------------------------------------------

Int IBRD02(Int INDX, Int NW, void* ARR, Int& IP) {
  if (safe.IERR() < 0) return safe.IERR();
  const Int ip0 = IP;
  if (!poolReady() || !blockFits(INDX)) {
    errorBlockIBRD02(-6, INDX, NW, IP);
    return -6;
  }
  const Int nwr = nwrOf();
  if (tracing()) trace(2, 0, INDX, NW, IP, 0, 0);
  char* out = static_cast<char*>(ARR);
  Int a = IP - 1, p = 0, r = NW;
  const Int mrc = P(INDX + kFcbMRC);
  if (a < 0 || mrc - r - a < -1) {
    errorBlockIBRD02(-20, INDX, NW, ip0);
    return -20;
  }
  const Int unit = P(INDX + kFcbUnit);
  const Int mode = P(INDX + kFcbBlockMode);
  const Int sector = mode > 1 ? mode : nwr;
  const Int dirtra = dhsParameters.DIRTRA;

  auto copyOut = [&](Int f) {
    const Int off = blockOffset(a, nwr);
    const Int k = std::min(nwr - off, r);
    std::memcpy(out + p * 8, frameData(f) + off, static_cast<std::size_t>(k) * 8);
    if (tracing()) trace(2, 1, INDX, r, a + 1, f, k);
    p += k;
    a += k;
    r -= k;
    stamp(f);
  };

  while (r > 0) {
    Int n = r;
    const Int f = IBTS02(INDX, a, n);
    if (safe.IERR() < 0) {
      errorBlockIBRD02(-6, INDX, NW, ip0);
      return -6;
    }
    if (f > 0) {
      copyOut(f);
      continue;
    }
    if (P(INDX + kFcbAsync) < 0) {
      const Int st = completeAsync(INDX);
      if (st < 0) {
        errorBlockIBRD02(-11, INDX, NW, ip0);
        return -11;
      }
      continue;
    }
    if (r >= dirtra && dirtra >= 0 && r >= nwr && a % sector == 0) {
      const Int boff = blockOffset(a, nwr);
      const Int d = ((r + boff) / nwr) * nwr - boff;
      Int done = 0;
      bool endOfData = false;
      while (done < d) {
        const Int k = IINP00(unit, d - done, out + (p + done) * 8, a + done, INDX - 18);
        trace(2, 5, INDX, d - done, a + done + 1, 0, k);
        if (k == -3) {
          endOfData = true;
          break;
        }
        if (k < 1) {
          errorBlockIBRD02(-1, INDX, NW, ip0);
          return -1;
        }
        if (k > d - done) {
          errorBlockIBRD02(-4, INDX, NW, ip0);
          return -4;
        }
        done += k;
      }
      // Modified frames of the range are newer than the file. None holds a block of it when
      // the look-up above found no frame from A on through the whole request: the frames are
      // then not searched again (for a long read that search walks the file's frame chain).
      if (!endOfData) {
        Int aa = a, pp = p, rr = f != 0 ? d : 0;
        while (rr > 0) {
          Int nn = rr;
          Int g = IBTS02(INDX, aa, nn);
          if (g == 0) break;
          if (g < 0) {
            g = -g;
            aa += nn;
            pp += nn;
            rr -= nn;
          }
          const Int goff = blockOffset(aa, nwr);
          const Int k = std::min(nwr - goff, rr);
          const Int owner = P(g + kFrameOwner);
          if (owner == 0) {
            errorBlockIBRD02(-7, INDX, NW, ip0);
            return -7;
          }
          if (owner > 0)
            std::memcpy(out + pp * 8, frameData(g) + goff, static_cast<std::size_t>(k) * 8);
          P(g + kFrameStamp) = transferState.LRUCLK++;
          aa += k;
          pp += k;
          rr -= k;
        }
        a += d;
        p += d;
        r -= d;
        continue;
      }
    }
    // Through a frame.
    const Int b = a - blockOffset(a, nwr);
    const Int g = IBGT02(INDX, b, 0);
    if (g < 0) {
      if (g == -7) {
        dhsPrint("     Unable to extend file size.");
        errorBlockIBRD02(-7, INDX, NW, ip0);
        return -7;
      }
      errorBlockIBRD02(-6, INDX, NW, ip0);
      return -6;
    }
    P(g + kFrameBlock) = b;
    P(g + kFrameOwner) = -INDX;
    hashEnter(g, INDX, b);
    // Read in sequence, the blocks behind this one come along into frames of their own.
    std::array<Int, kGatheredFrames> ahead{};
    Int st = 0;
    const Int more = readAheadFrames(INDX, g, b, ahead, st);
    if (st < 0) {
      giveBackFrame(g, INDX);
      errorBlockIBRD02(st == -7 ? -7 : -6, INDX, NW, ip0);
      return st == -7 ? -7 : -6;
    }
    const Int k = more > 0 ? readBlockRun(INDX, g, b, ahead, more) : readBlock(INDX, g, b);
    if (k < 0) {
      errorBlockIBRD02(-3, INDX, NW, ip0);
      return -3;
    }
    copyOut(g);
  }
  if (r < 0) {
    errorBlockIBRD02(-4, INDX, NW, ip0);
    return -4;
  }
  IP = a + 1;
  const Int st = writeBehind(INDX);
  if (st < 0) {
    dhsPrint("     Error from finish of asyncronous transfer.");
    errorBlockIBRD02(-12, INDX, NW, ip0);
    if (st == -7) safe.IERR() = -7;
    return -12;
  }
  return NW;
}

// ---------------------------------------------------------------------------------------
// Block write
// ---------------------------------------------------------------------------------------

Int IBWT02(Int INDX, Int NW, const void* ARR, Int& IP) {
  if (safe.IERR() < 0) return safe.IERR();
  const Int ip0 = IP;
  if (!poolReady() || !blockFits(INDX)) {
    errorHeadIBWT02(-6);
    errorTailIBWT02(INDX, NW, IP);
    return -6;
  }
  const Int nwr = nwrOf();
  if (tracing()) trace(1, 0, INDX, NW, IP, 0, 0);
  const char* in = static_cast<const char*>(ARR);
  Int a = IP - 1, p = 0, r = NW;
  if (a < 0) {
    errorHeadIBWT02(-4);
    errorTailIBWT02(INDX, NW, ip0);
    return -4;
  }
  const Int unit = P(INDX + kFcbUnit);
  const Int mode = P(INDX + kFcbBlockMode);
  const Int sector = mode > 1 ? mode : nwr;
  const Int dirtra = dhsParameters.DIRTRA;
  const bool lzero = dhsParameters.LZERO;
  Int& mrc = P(INDX + kFcbMRC);
  // The file's size limit (negative: read only) bounds every write.
  const Int kmax = P(INDX + kFcbKMAX);
  if (kmax < 0 || (kmax > 0 && a + NW > kmax)) {
    errorHeadIBWT02(-7);
    dhsPrint("     Unable to extend file. IST=" + dhsInt(-7, 8) + " INDF=" + dhsInt(unit, 8) +
             " MRC=" + dhsInt(mrc, 12) + " KMAX=" + dhsInt(kmax, 14));
    writingErrorLine(INDX, a, NW, false);
    errorTailIBWT02(INDX, NW, ip0);
    return -7;
  }

  auto fail = [&](Int code) {
    errorHeadIBWT02(code);
    errorTailIBWT02(INDX, NW, ip0);
    return code;
  };
  auto copyIn = [&](Int f) {
    const Int off = blockOffset(a, nwr);
    const Int k = std::min(nwr - off, r);
    P(f + kFrameOwner) = INDX;
    std::memcpy(frameData(f) + off, in + p * 8, static_cast<std::size_t>(k) * 8);
    if (tracing()) trace(1, 1, INDX, r, a + 1, f, k);
    p += k;
    a += k;
    r -= k;
    stamp(f);
    mrc = std::max(mrc, a);
  };

  while (r > 0) {
    const Int off = blockOffset(a, nwr);
    const Int b = a - off;
    Int n = r + off;
    Int f = IBTS02(INDX, b, n);
    if (safe.IERR() < 0) return fail(-6);
    if (f > 0) {
      copyIn(f);
      continue;
    }
    if (P(INDX + kFcbAsync) < 0) {
      if (completeAsync(INDX) < 0) return fail(-11);
      continue;
    }
    if (mrc < 0) return fail(-9);
    const Int e = mrc == 0 ? 0 : ((mrc + nwr - 1) / nwr) * nwr;
    if ((!lzero || b <= e) && r >= dirtra && r >= nwr && a % sector == 0) {
      const Int d = ((r + off) / nwr) * nwr - off;
      // Frames of later blocks of the range are dropped to the free chain first.
      bool firstInFrame = false;
      for (;;) {
        Int nn = d + off;
        const Int g = IBTS02(INDX, b, nn);
        if (g == 0) break;
        if (g > 0) {
          firstInFrame = true;
          f = g;
          break;
        }
        const Int lad = -g;
        const Int slot = hashSlot(INDX, P(lad + kFrameBlock));
        if (!hashRemove(lad, slot)) {
          dhsPrint("     Undetected error in hashing table." + dhsInt(hashEntry(slot), 10) +
                   dhsInt(lad, 10) + dhsInt(slot, 10) + dhsInt(ixhash(), 10));
          return fail(-255);
        }
        P(lad + kFrameBlock) = 0;
        P(lad + kFrameOwner) = 0;
        P(lad + kFrameStamp) = 0;
        unlinkFrame(lad);
        linkTail(lad, ixhash());
      }
      if (firstInFrame) {
        copyIn(f);
        continue;
      }
      Int done = 0;
      while (done < d) {
        const Int k = IOUT00(unit, d - done, const_cast<char*>(in + (p + done) * 8), a + done,
                             INDX - 18);
        trace(1, 5, INDX, d - done, a + done + 1, 0, k);
        if (k < 1 || k > d - done) {
          const Int code = k == -7 ? -7 : -1;
          errorHeadIBWT02(code);
          dhsPrint("     Error from direct transfer. IST=" + dhsInt(k, 8) + " INDF=" +
                   dhsInt(unit, 8) + " IP=" + dhsInt(a + done, 12) + " NO=" +
                   dhsInt(d - done, 10));
          trace(3, 5, INDX, d - done, a + done + 1, 0, k);
          writingErrorLine(INDX, a + done, d - done, false);
          errorTailIBWT02(INDX, NW, ip0);
          return code;
        }
        done += k;
      }
      a += d;
      p += d;
      r -= d;
      mrc = std::max(mrc, a);
      continue;
    }
    // Through a frame.
    const Int g = IBGT02(INDX, b, 0);
    if (g < 0) return fail(g == -7 ? -7 : -6);
    P(g + kFrameBlock) = b;
    hashEnter(g, INDX, b);
    P(g + kFrameOwner) = -INDX;
    if (b < e) {
      if (!(off == 0 && r >= nwr)) {
        const Int k = readBlock(INDX, g, b);
        if (k < 0) {
          trace(3, 3, INDX, nwr, b, g, k);
          return fail(-3);
        }
      }
    } else {
      fillWithIzero(frameData(g), nwr);
    }
    P(g + kFrameOwner) = INDX;
    if (b > e && lzero) {
      // The gap between the data and this block gets blocks of IZERO, written from this frame
      // (all its words are IZERO until the copy below).
      for (Int z = e; z < b;) {
        const Int k = IOUT00(unit, nwr, frameData(g), z, INDX - 18);
        trace(1, 4, INDX, nwr, z + 1, g, k);
        if (k < 1 || k > nwr) {
          const Int code = k == -7 ? -7 : -2;
          errorHeadIBWT02(code);
          dhsPrint("     Error clearing a block on file. IST=" + dhsInt(k, 8) + " INDF=" +
                   dhsInt(unit, 8) + " L=" + dhsInt(z, 12) + " NWR=" + dhsInt(nwr, 8));
          trace(3, 4, INDX, nwr, z + 1, g, k);
          writingErrorLine(INDX, z, nwr, false);
          errorTailIBWT02(INDX, NW, ip0);
          return code;
        }
        if (k == nwr) z += nwr;
        if (z > b) return fail(-4);
      }
    }
    copyIn(g);
  }
  if (r < 0) return fail(-4);
  const Int st = writeBehind(INDX);
  if (st < 0) {
    writingErrorLine(INDX, 0, nwr, false);
    return fail(st == -7 ? -7 : -12);
  }
  IP = a + 1;
  return NW;
}

namespace {

// The frame of the pool that holds words IP .. IP+NW-1 of file INDX, all below word LIMIT + 1,
// moved to the front of the file's chain and stamped as IBRD02 and IBWT02 leave a frame they
// find, and in OFF the place of word IP in it; 0 wherever those must be used instead: the words
// cross the end of their block or LIMIT, the block has no frame, IERR is negative, transfers are
// traced or counted, or write-behind (LASY) is on.
Int frameOfWords(Int INDX, Int IP, Int NW, Int limit, Int& off) {
  if (safe.IERR() < 0 || NW < 1 || IP < 1 || tracing() || dhsParameters.LASY || !poolReady() ||
      !blockFits(INDX))
    return 0;
  const Int nwr = nwrOf();
  const Int a = IP - 1;
  off = nwr >= 1 ? blockOffset(a, nwr) : 0;
  if (nwr < 1 || off + NW > nwr || a + NW > limit) return 0;
  // The checks IBTS02 would make again are made above: a block its chain or its hash entry
  // names is taken at once, as IBTS02 takes it; else IBTS02's look-up goes on from there.
  Int f = frameNamedFor(INDX, a - off);
  if (f == 0) {
    Int n = NW;
    f = lookUpBlock(INDX, a, n, true);
  }
  if (f <= 0 || safe.IERR() < 0) return 0;
  stamp(f);
  return f;
}

}  // namespace

// Both in-frame ways take the look-up in line (flatten), IBTS02's full look-up out of line.
[[gnu::flatten]] const char* frameWordsToRead(Int INDX, Int IP, Int NW) {
  Int off = 0;
  const Int f = frameOfWords(INDX, IP, NW, P(INDX + kFcbMRC), off);
  return f > 0 ? reinterpret_cast<const char*>(frameData(f) + off) : nullptr;
}

[[gnu::flatten]] char* frameWordsToWrite(Int INDX, Int IP, Int NW) {
  // Within the file's size limit; the words written are counted as modified and in MRC, as
  // IBWT02 counts them. Write-behind is off, so that nothing else follows the copy.
  const Int kmax = P(INDX + kFcbKMAX);
  Int& mrc = P(INDX + kFcbMRC);
  Int off = 0;
  const Int f = kmax > 0 && mrc >= 0 ? frameOfWords(INDX, IP, NW, kmax, off) : 0;
  if (f <= 0) return nullptr;
  P(f + kFrameOwner) = INDX;
  mrc = std::max(mrc, IP - 1 + NW);
  return reinterpret_cast<char*>(frameData(f) + off);
}

// ---------------------------------------------------------------------------------------
// Check
// ---------------------------------------------------------------------------------------

void HCHK02() {
  if (!poolReady()) {
    dhsPrint(" *** ERROR Hashing table is corrupted. IXHASH:" + dhsInt(ixhash(), 10) +
             " NWHASH:" + dhsInt(0, 10));
    return;
  }
  const Int nwh = nwhash();
  Int active = 0, previous = 0, collisions = 0, unused = 0;
  for (Int s = 0; s < nwh; ++s) {
    const Int e = hashEntry(s);
    if (e > 0) {
      ++active;
      const Int ic = hashSlot(absv(P(e + kFrameOwner)), P(e + kFrameBlock));
      if (ic != s) {
        dhsPrint(" ERROR  HCHK02 Hash table entry is wrong.");
        dhsPrint("        IC =" + dhsInt(ic, 8) + " is not equal to  IH =" + dhsInt(s, 8));
        dhsPrint("        LAD=" + dhsInt(e, 10) + " NRBUF=" + dhsInt(P(e + kFrameOwner), 8) +
                 " IBUF=" + dhsInt(P(e + kFrameBlock), 12));
      }
    } else if (e == -1) {
      ++previous;
    } else if (e < -1) {
      collisions += -e;
    } else {
      ++unused;
    }
  }
  const Int frames = storageControl.bufferCount();
  dhsPrint("     Hashing table size" + dhsInt(nwh, 10));
  dhsPrint("     Active entries    " + dhsInt(active, 10));
  dhsPrint("     Previous collision" + dhsInt(previous, 10));
  dhsPrint("     Collision entries " + dhsInt(collisions, 10));
  dhsPrint("     Unused entries    " + dhsInt(unused, 10));
  dhsPrint("     Free Buffers      " + dhsInt(frames - collisions - active - previous, 10));
  if (active + collisions + previous > frames)
    dhsPrint(" ERROR  HCHK02 Number of Entries exceed Buffers.");
  if (safe.IPSWMD() > 2) {
    dhsPrint("");
    dhsPrint("     ENTERING HCHK02 : IFILE=" + dhsInt(1, 4));
  }
  bool error = false;
  auto checkFile = [&](Int indx) {
    if (!blockFits(indx)) return;
    if ((P(indx + kFcbMRC) == 0 && P(indx + kFcbKMAX) == 0) || P(indx + kFcbBlockMode) < 0)
      return;
    if (P(indx + kFcbAsync) < 0 && completeAsync(indx) < 0) {
      safe.IERR() = -211;
      dhsPrint(" *** Error from finish of asyncronous transfer. IST:" + dhsInt(-211, 8));
      error = true;
      return;
    }
    Int count = 0;
    for (Int f = P(indx); f > indx; f = P(f)) {
      if (++count > frames + 1) {
        safe.IERR() = -204;
        dhsPrint("     CHAIN OF BUFFERS IS LINKED IN LOOP. N:" + dhsInt(count, 8));
        error = true;
        return;
      }
      const Int s = hashSlot(indx, P(f + kFrameBlock));
      Int& e = hashEntry(s);
      if (e == f || e < -1) continue;
      if (e == -1) {
        e = f;
        continue;
      }
      safe.IERR() = -255;
      error = true;
      dhsPrint(" HCHK02 Undetected error in hashing table.");
      dhsPrint("        Hash value        " + dhsInt(s, 12));
      dhsPrint("        Hash table index  " + dhsInt(ixhash(), 12));
      dhsPrint("        Hash table entry L" + dhsInt(e, 12));
      dhsPrint("        Buffer index   LAD" + dhsInt(f, 12));
      dhsPrint("        NRBUF             " + dhsInt(P(f + kFrameOwner), 12));
      dhsPrint("        Record Address    " + dhsInt(P(f + kFrameBlock), 12));
      trace(3, 0, indx, 0, P(f + kFrameBlock), f, 0);
      dhsPrint("     Hashing table");
      for (Int s0 = 0; s0 < nwh; s0 += 10) {
        std::string line = "     ";
        for (Int j = s0; j < std::min(nwh, s0 + 10); ++j) line += dhsInt(hashEntry(j), 10);
        dhsPrint(line);
      }
      ERTR00();
    }
  };
  for (Int i = 1; i <= storageControl.NMDF(); ++i) checkFile(kBlockSpacing * i);
  if (storageControl.NCDF() > 0) checkFile(masterIndex());
  if (error) {
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM HCHK02 ***");
    dhsPrint("");
    dhsPrint("     ERROR FLAG =" + dhsInt(safe.IERR(), 5));
    if (safe.IPSWMD() > 0) {
      dhsPrint("");
      dhsPrint("     LEAVING HCHK02 : NW=" + dhsInt(transferState.N, 8));
    }
    ERTR00();
  }
}

// ---------------------------------------------------------------------------------------
// Spare transfer records
// ---------------------------------------------------------------------------------------

Int IXTR02(Int INDX) {
  if (safe.IERR() < 0 || !poolReady() || !blockFits(INDX)) return 0;
  BufferPoolLayout& lay = bufferPoolLayout;
  const Int lengt = std::min(storageControl.LENGT(), cdPagePool.mainLength);
  const Int lngtbf = nwrOf() + 5;
  for (;;) {
    // Records lie at x = LENGT, LENGT - 19, ... and occupy x - 17 .. x + 1, all above the
    // frames (from the record floor on).
    for (Int x = lengt - 1; x - 17 > lay.recordFloor; x -= kBlockSpacing) {
      if (P(x - 7) == 0 && P(x - 1) == 0 && P(x) == 0) {
        std::memmove(cdPagePool.at(x - 17), cdPagePool.at(INDX - 17), 19 * sizeof(Int));
        linkFront(x, INDX);
        P(x - 7) = 0;
        return x;
      }
    }
    // No record free: the highest frame of the main area goes out of service.
    if (lay.mainFrames <= 3) return 0;  // keep at least three frames
    const Int top = lay.firstFrame + (lay.mainFrames - 1) * lngtbf;
    const Int g = IBGT02(INDX, 0, top);
    if (g < 0) return 0;
    unlinkFrame(g);
    std::fill_n(cdPagePool.at(g - 1), lngtbf, Int(0));
    lay.recordFloor -= lngtbf;
    --lay.mainFrames;
    --storageControl.bufferCount();
  }
}

// ---------------------------------------------------------------------------------------
// Writing back modified frames
// ---------------------------------------------------------------------------------------

namespace {

// Writes the modified frame LAD of file OWNER back and marks it clean; returns 0 or the
// negative count of the failed write.
Int writeFrameBack(Int lad, Int owner) {
  const Int nwr = nwrOf();
  const Int k = IOUT00(P(owner + kFcbUnit), nwr, frameData(lad), P(lad + kFrameBlock), owner - 18);
  trace(6, 2, owner, nwr, P(lad + kFrameBlock), lad, k);
  if (k != nwr) return k < 0 ? k : -1;
  P(lad + kFrameOwner) = -owner;
  return 0;
}

// Completes every write-behind in flight (done for matrix-data files only).
void completeWritesBehind() {
  for (Int i = 1; i <= storageControl.NMDF(); ++i) {
    const Int h = kBlockSpacing * i;
    if (blockFits(h) && P(h + kFcbAsync) < 0) completeAsync(h);
  }
}

}  // namespace

Int flushModifiedFrames(Int INDX) {
  if (!poolReady()) return 0;
  const Int lngtbf = nwrOf() + 5;
  const BufferPoolLayout& lay = bufferPoolLayout;
  auto flushRange = [&](Int first, Int frames) -> Int {
    for (Int lad = first; lad < first + frames * lngtbf; lad += lngtbf) {
      const Int owner = P(lad + kFrameOwner);
      if (owner <= 0 || (INDX != 0 && owner != INDX) || !blockFits(owner)) continue;
      if (const Int st = writeFrameBack(lad, owner); st < 0) return st;
    }
    return 0;
  };
  completeWritesBehind();
  // Untouched extended frames hold nothing.
  Int st = flushRange(lay.firstFrame, lay.mainFrames);
  if (st == 0 && lay.extendedReady > 0) st = flushRange(lay.E1, lay.extendedReady);
  return st;
}

// ---------------------------------------------------------------------------------------
// The pool's share of memory beside an in-core factor
// ---------------------------------------------------------------------------------------

Int boundExtendedFrames(Int count) {
  bufferFrameBudget.extendedBound = count < 0 ? -1 : count;
  BufferPoolLayout& lay = bufferPoolLayout;
  if (count < 0 || count >= lay.extendedReady || safe.IERR() < 0 || !poolReady()) return 0;
  const Int lngtbf = nwrOf() + 5;
  const Int ix = ixhash();
  completeWritesBehind();
  // From the top down, so that the frames set up stay the lowest ones: each frame is written
  // back when modified, unhashed and taken out of its chain (a file's or the free chain).
  Int st = 0, k = lay.extendedReady;
  for (; k > count; --k) {
    const Int lad = lay.E1 + (k - 1) * lngtbf;
    const Int owner = P(lad + kFrameOwner);
    const Int o = absv(owner);
    if (owner != 0 && !blockFits(o)) break;
    if (owner > 0) {
      st = writeFrameBack(lad, owner);
      if (st < 0) break;
    }
    if (owner != 0) {
      const Int slot = hashSlot(o, P(lad + kFrameBlock));
      if (!hashRemove(lad, slot)) {
        dhsPrint(" IBGT02 Undetected error in hashing table." + dhsInt(hashEntry(slot), 10) +
                 dhsInt(lad, 10) + dhsInt(slot, 10) + dhsInt(ix, 10));
        HCHK02();
        ERTR00();
        st = -255;
        break;
      }
      if (transferState.ICURBF == lad) transferState.ICURBF = 0;
    }
    unlinkFrame(lad);
  }
  if (k == lay.extendedReady) return st;
  // The frames dropped join the untouched ones, which wait at the tail of the free chain; their
  // words read zero again, most of them from pages the system takes back.
  lay.extendedReady = k;
  lay.untouchedAfter = P(ix - 1);
  const Int first = lay.E1 + k * lngtbf;
  P(first - 1) = 0;
  const Int words = cdPagePool.extendedTouched - k * lngtbf;
  if (words > 0) {
    clearReleasingPages(reinterpret_cast<Real*>(cdPagePool.at(first)),
                        static_cast<std::size_t>(words));
  }
  cdPagePool.extendedTouched = std::min(cdPagePool.extendedTouched, k * lngtbf);
  return st;
}

Int inCoreFactorTaken() {
  const BufferPoolLayout& lay = bufferPoolLayout;
  return boundExtendedFrames(std::max<Int>(0, workingSetFrames() - lay.mainFrames));
}

}  // namespace pelmox
