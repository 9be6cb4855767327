// Control-data arrays: reading and writing words of numbered integer arrays through their
// chains of resident pages, the page fault that finds or creates a page through the page links
// and the index records, taking and giving back space by allocation pointers, filling and
// searching.
#include "datahandling/control_data.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_page_index.hpp"
#include "datahandling/free_area_index.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

void resetControlData() {
  controlData = ControlDataState{};
  resetControlPageIndex();
  dropFreeAreaIndexes();
}

void CPYW00(const Int* SOURCE, Int* TARGET, Int N) {
  if (N <= 0) return;
  std::memmove(TARGET, SOURCE, static_cast<std::size_t>(N) * sizeof(Int));
}

namespace {

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int* frameData(Int lad) { return cdPagePool.at(lad + kFrameData); }

// Stamps a frame the way the control-data routines do: the counter first, then the stamp.
inline void stampCd(Int f) {
  ++transferState.LRUCLK;
  P(f + kFrameStamp) = transferState.LRUCLK;
}

// Directory position of array IA (its chain head), or 0 when IA or the store is not usable.
inline Int directoryOf(Int IA) {
  const Int cd = controlData.IFCDAT;
  if (IA < 1 || IA > safe.NCDA() || cd < kBlockSpacing) return 0;
  const Int indi = cd + 4 * IA;
  if (indi + 1 > cdPagePool.length()) return 0;
  return indi;
}

void blankThenIndented(const std::string& text) {
  dhsPrint("");
  dhsPrint("     " + text);
}

void errorHeader(std::string_view routine, Int flag, int width = 3) {
  dhsBlankLines(3);
  dhsPrint(" *** ERROR RETURN FROM " + std::string(routine) + " ***");
  blankThenIndented("ERROR FLAG =" + dhsInt(flag, width));
}

// The frame of the chain after frame FROM (exclusive) up to the head INDI that holds word IP,
// or 0.
Int walkChainFrom(Int from, Int INDI, Int IP, Int nwr) {
  for (Int f = P(from); f > INDI; f = P(f)) {
    const Int d = IP - frameData(f)[0];
    if (d >= 0 && d <= nwr - 4) return f;
  }
  return 0;
}

// The frame of array IA's chain (head INDI) that holds word IP, or 0; NOTFIRST tells whether
// it is not the chain's first frame. The first frame is looked at first; the others are
// found through the page index (or by walking the chain, for an array the index gives over).
inline Int findInChain(Int IA, Int INDI, Int IP, Int nwr, bool& notFirst) {
  notFirst = false;
  const Int first = P(INDI);
  if (first <= INDI) return 0;
  const Int d = IP - frameData(first)[0];
  if (d >= 0 && d <= nwr - 4) return first;
  notFirst = true;
  if (pagesWalked(IA)) return walkChainFrom(first, INDI, IP, nwr);
  return indexedPageFrame(IA, (IP - 1) / (nwr - 3), controlData.IFCDAT);
}

[[gnu::hot]] void moveToFrontOf(Int f, Int h) {
  if (P(h) == f) return;
  const Int b = P(f - 1), n = P(f);
  P(b) = n;
  P(n - 1) = b;
  const Int first = P(h);
  P(f) = first;
  P(f - 1) = h;
  P(h) = f;
  P(first - 1) = f;
}

// A page just used: to the front of its array's chain when it was not there (NOTFIRST), stamped
// unless it holds the newest stamp already, and the current frame.
inline void notePageUsed(Int f, Int indi, bool notFirst) {
  if (notFirst) moveToFrontOf(f, indi);
  if (P(f + kFrameStamp) != transferState.LRUCLK) stampCd(f);
  transferState.ICURBF = f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Page fault
// ---------------------------------------------------------------------------------------

namespace {

// Moves the whole chain with head FROM onto the empty head TO.
void moveChain(Int from, Int to) {
  const Int first = P(from), last = P(from - 1);
  if (first == from) {
    P(to) = to;
    P(to - 1) = to;
    return;
  }
  P(to) = first;
  P(to - 1) = last;
  P(first - 1) = to;
  P(last) = to;
  P(from) = from;
  P(from - 1) = from;
}

struct PageFault {
  Int IA, IP, INDI;
  Int nwr, per;  // NWR and the array words per page
  Int cd, mast;  // control blocks of the CD file and the master file
  Int status = 0;  // status of the last transfer, for the messages

  // One word of the master file at address ADDR, or a status below 0 in OK.
  Int readMaster(Int addr, bool& ok) {
    Int w = 0, ip = addr;
    status = IBRD02(mast, 1, &w, ip);
    ok = status == 1;
    return w;
  }
  bool writeMaster(Int addr, const Int* w, Int n) {
    Int ip = addr;
    status = IBWT02(mast, n, w, ip);
    return status == n;
  }
  // Writes N words at ADDR of the CD file, into the page whose block starts at address BLOCK
  // (1-based), which the page index then knows resident.
  bool writeCd(Int addr, const Int* w, Int n, Int block) {
    Int ip = addr;
    status = IBWT02(cd, n, w, ip);
    notePage(status == n, block);
    return status == n;
  }
  // Enters the frame just used for the page at address BLOCK in the page index, or gives the
  // array over to the chain walk when the transfer failed.
  void notePage(bool ok, Int block) {
    if (ok) notePageFrame(IA, transferState.ICURBF, block - 1, cd, per);
    else walkPagesOf(IA);
  }
  bool withinLimit(Int file, Int addr) {
    const Int kmax = P(file + kFcbKMAX);
    return kmax == 0 || addr + nwr - 1 <= (kmax < 0 ? -kmax : kmax);
  }

  // Makes the page at ADDR resident; returns the data offset of IP or an answer below 0.
  Int readPage(Int addr) {
    if (addr <= 0 || (addr - 1) % nwr != 0) return -2;
    for (Int attempt = 1;; ++attempt) {
      Int w = 0, ip = addr;
      status = IBRD02(cd, 1, &w, ip);
      notePage(status == 1, addr);
      if (status == 1) break;
      if (status != -20 || attempt >= 50) {
        dhsPrint("     Error reading from CD-file. ISTUS=" + dhsInt(status, 8));
        return -2;
      }
      dhsBlankLines(3);
      dhsPrint(" *** WARNING FROM IWRB01 ***");
      dhsPrint("     FLAG =" + dhsInt(-20 * attempt, 6));
      dhsPrint("     INPUT ARGUMENTS : IA=" + dhsInt(IA, 6) + " JJ=" + dhsInt(IP, 10) +
               " INDI=" + dhsInt(INDI, 8));
      safe.IERR() = 0;
    }
    const Int f = transferState.ICURBF;
    const Int d = IP - frameData(f)[0];
    // A page whose header does not hold the word is an impossible address: never index past
    // the frame.
    if (d < 0 || d > nwr - 4) {
      dhsPrint("     Error reading from CD-file. ISTUS=" + dhsInt(status, 8));
      return -2;
    }
    return d;
  }

  // Creates a continuation record after the record at REC; returns its address or < 0.
  Int newContinuation(Int rec) {
    const Int addr = nwr * controlData.NXTIXR + 1;
    if (!withinLimit(mast, addr)) return -4;
    if (!writeMaster(rec + 2, &addr, 1)) return -3;
    ++controlData.NXTIXR;
    std::vector<Int> record(static_cast<std::size_t>(nwr), 0);
    record[1] = rec;
    if (!writeMaster(addr, record.data(), nwr)) return -3;
    return addr;
  }

  // Finds the index record holding page K of the array (creating continuation records);
  // REC receives its address and K the position in it. 0 or an answer below 0.
  Int indexWalk(Int& rec, Int& k) {
    rec = nwr * (IA - 1) + 1;
    while (k > nwr - 4) {
      bool ok = false;
      const Int next = readMaster(rec + 2, ok);
      if (!ok) return -3;
      if (next < 0) return -2;
      if (next == 0) {
        const Int a = newContinuation(rec);
        if (a < 0) return a;
        rec = a;
      } else {
        rec = next;
      }
      k -= per;
    }
    return 0;
  }

  // Creates the missing pages up to page WANTED (whose pointer word is at REC, K), each linked
  // to the one before. Returns the address of the wanted page or an answer below 0.
  Int createPages(Int wanted, Int rec, Int k) {
    // The nearest existing page before the wanted one, walking the index backwards.
    Int lastAddr = 0, lastPage = -1, recp = rec, jp = k - 1;
    // Room for one record's page pointers; only the JP + 1 words each read fills are looked
    // at, so the buffer is not cleared first (a page is created per NWR - 3 words written).
    const auto ptr = std::make_unique_for_overwrite<Int[]>(static_cast<std::size_t>(per));
    Int pageOfSlot0 = wanted - k;  // page number of pointer word 0 of record RECP
    while (lastAddr == 0) {
      if (jp >= 0) {
        Int ip = recp + 3;
        status = IBRD02(mast, jp + 1, ptr.get(), ip);
        if (status != jp + 1) return -3;
        for (Int j = jp; j >= 0; --j) {
          if (ptr[static_cast<std::size_t>(j)] < 0) return -2;
          if (ptr[static_cast<std::size_t>(j)] > 0) {
            lastAddr = ptr[static_cast<std::size_t>(j)];
            lastPage = pageOfSlot0 + j;
            jp = j;
            break;
          }
        }
        if (lastAddr != 0) break;
      }
      bool ok = false;
      const Int prev = readMaster(recp + 1, ok);
      if (!ok) return -3;
      if (prev < 0) return -2;
      if (prev == 0) break;  // the primary record: the array has no page yet
      recp = prev;
      jp = per - 1;
      pageOfSlot0 -= per;
    }

    Int first = 0;
    if (lastAddr == 0) {
      recp = nwr * (IA - 1) + 1;
      jp = 0;
      const Int addr = nwr * controlData.NXTPAG + 1;
      if (!withinLimit(cd, addr)) return -4;
      ++controlData.NXTPAG;
      const Int head[3] = {1, 0, 0};
      if (!writeCd(addr, head, 3, addr)) return -3;
      if (!writeMaster(recp + 3, &addr, 1)) return -3;
      lastAddr = addr;
      lastPage = 0;
      first = 1;
    } else {
      first = 1 + lastPage * per;
    }
    while (lastPage < wanted) {
      const Int addr = nwr * controlData.NXTPAG + 1;
      if (!withinLimit(cd, addr)) return -4;
      ++controlData.NXTPAG;
      if (!writeCd(lastAddr + 2, &addr, 1, lastAddr)) return -3;
      const Int head[3] = {first + per, lastAddr, 0};
      if (!writeCd(addr, head, 3, addr)) return -3;
      if (++jp > nwr - 4) {
        bool ok = false;
        Int next = readMaster(recp + 2, ok);
        if (!ok) return -3;
        if (next < 0) return -2;
        if (next == 0) {
          next = newContinuation(recp);
          if (next < 0) return next;
        }
        recp = next;
        jp = 0;
      }
      if (!writeMaster(recp + 3 + jp, &addr, 1)) return -3;
      lastAddr = addr;
      first += per;
      ++lastPage;
    }
    return lastAddr;
  }

  // Step 2 by walking the resident pages: the first frame that holds IP or a neighbour page
  // decides. Returns the answer, or kToIndex to go on with the index records.
  static constexpr Int kToIndex = -1000;
  Int residentWalk() {
    for (Int f = P(cd); f > cd; f = P(f)) {
      const Int* h = frameData(f);
      const Int d = IP - h[0];
      if (d >= 0 && d <= nwr - 4) {
        transferState.ICURBF = f;
        return d;
      }
      if (d >= -per && d < 0) return h[1] > 0 ? readPage(h[1]) : -2;
      if (d >= per && d < 2 * per) {
        if (h[2] > 0) return readPage(h[2]);
        if (h[2] < 0) return -2;
        break;
      }
    }
    return kToIndex;
  }

  // Step 2 through the page index: the answer of the walk wherever it does not depend on the
  // order of the chain (the page itself not resident, at most one neighbour resident, or both
  // naming the same page), else the walk.
  Int residentLookup() {
    if (pagesWalked(IA)) return residentWalk();
    const Int k = (IP - 1) / per;
    if (indexedPageFrame(IA, k, cd) != 0) return residentWalk();
    const Int before = k > 0 ? indexedPageFrame(IA, k - 1, cd) : 0;
    const Int after = indexedPageFrame(IA, k + 1, cd);
    if (before != 0 && after != 0) {
      const Int next = frameData(before)[2], previous = frameData(after)[1];
      return next == previous && next > 0 ? readPage(next) : residentWalk();
    }
    if (before != 0) {
      const Int next = frameData(before)[2];
      if (next > 0) return readPage(next);
      return next < 0 ? -2 : kToIndex;
    }
    if (after != 0) {
      const Int previous = frameData(after)[1];
      return previous > 0 ? readPage(previous) : -2;
    }
    return kToIndex;
  }

  Int run() {
    // 2. The resident pages and their links.
    const Int resident = residentLookup();
    if (resident != kToIndex) return resident;
    // 3. The index.
    const Int wanted = (IP - 1) / per;
    Int rec = 0, k = wanted;
    const Int w = indexWalk(rec, k);
    if (w < 0) return w;
    bool ok = false;
    Int addr = readMaster(rec + 3 + k, ok);
    if (!ok) return -3;
    if (addr < 0) return -2;
    if (addr == 0) {
      addr = createPages(wanted, rec, k);
      if (addr < 0) return addr;
    }
    return readPage(addr);
  }
};

}  // namespace

namespace {

// After the page fault has brought in the page of word IP of array IA (chain head INDI, PER
// words a page): the two pages before it, where they are in the pool, are done with as the
// array is read or written in sequence (the second one back is dropped again, as a word just
// behind a page's start often takes the page before it back once more). The pool replaces
// dropped frames before any other, the one dropped last first, so that it keeps the pages
// dropped earliest: a pass over more pages than the pool holds finds its first pages again on
// its next pass, where the least recently used first would have replaced every page of the
// pass before it is asked for again. Not while transfers are traced or counted.
void dropBehind(Int IA, Int IP, Int INDI, Int per) {
  if (safe.IPSWCD() != 0 || safe.IPSWMD() != 0) return;
  const Int k = (IP - 1) / per;
  const Int f = transferState.ICURBF;
  const bool walked = pagesWalked(IA);
  for (Int j = 2; j >= 1; --j) {
    if (k < j) continue;
    // The frame of the page's first word, found as the transfers find it.
    const Int g = walked ? walkChainFrom(INDI, INDI, 1 + (k - j) * per, per + 3)
                         : indexedPageFrame(IA, k - j, controlData.IFCDAT);
    if (g != 0 && g != f) dropFrame(g, INDI);
  }
}

}  // namespace

Int IWRB01(Int IA, Int IP, Int INDI) {
  const Int cd = controlData.IFCDAT;
  const Int nwr = storageControl.NWR();
  PageFault pf{IA, IP, INDI, nwr, nwr - 3, cd, controlData.IFMAST};
  Int answer = 0;
  const bool known = INDI != 0 && INDI == directoryOf(IA);
  const Int first = known ? P(INDI) : 0, last = known ? P(INDI - 1) : 0;
  const Int lowest = bufferPoolLayout.firstFrame;
  if (nwr < 4 || cd < kBlockSpacing || controlData.IFMAST < kBlockSpacing || IP < 1 ||
      INDI != directoryOf(IA) || INDI == 0) {
    answer = -2;
  } else if (P(cd) != cd || P(cd - 1) != cd || (first != INDI && (first < lowest || last < lowest)) ||
             (first == INDI) != (last == INDI)) {
    dhsPrint("     A buffer pointer has an impossible value. INDX=" + dhsInt(cd, 8) + " INDI=" +
             dhsInt(INDI, 8) + " LAD=" + dhsInt(transferState.ICURBF, 10) + dhsInt(first, 10) +
             dhsInt(last, 10));
    ERTR00();
    answer = -1;
  } else {
    moveChain(INDI, cd);
    answer = pf.run();
    // The CD file's chain, which now holds the array's frames, goes back to the array.
    moveChain(cd, INDI);
    if (answer >= 0) dropBehind(IA, IP, INDI, nwr - 3);
  }
  if (answer < 0) {
    if (answer == -3)
      dhsPrint("     Error reading from Master-file. ISTUS=" + dhsInt(pf.status, 8));
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM IWRB01 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(answer, 4));
    dhsPrint("     INPUT ARGUMENTS : IA=" + dhsInt(IA, 6) + " JJ=" + dhsInt(IP, 10) + " INDI=" +
             dhsInt(INDI, 8));
    ERTR00();
  }
  return answer;
}

// ---------------------------------------------------------------------------------------
// One word
// ---------------------------------------------------------------------------------------

[[gnu::hot]] Int ICDR00(Int IA, Int IP) {
  if (safe.IERR() < 0) return 0;
  const bool trace = safe.IPSWCD() > 0;
  auto entering = [&] { return "ENTERING ICDR00 : IA=" + dhsInt(IA, 4) + " IP=" + dhsInt(IP, 7); };
  if (trace) blankThenIndented(entering());
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    errorHeader("ICDR00", flag);
    blankThenIndented(entering());
    ERTR00();
    return Int(0);
  };
  const Int indi = directoryOf(IA);
  if (indi == 0 || IP < 1) return fail(-2);
  if (IP > P(indi + 1)) return fail(-3);
  const Int nwr = storageControl.NWR();
  Int value = 0;
  Int f = P(indi);
  bool found = false;
  if (f > indi) {
    const Int* h = frameData(f);
    const Int d = IP - h[0];
    if (d >= 0 && d <= nwr - 4) {
      value = h[3 + d];
      if (P(f + kFrameStamp) != transferState.LRUCLK) stampCd(f);
      transferState.ICURBF = f;
      found = true;
    } else {
      const Int g = pagesWalked(IA) ? walkChainFrom(f, indi, IP, nwr)
                                    : indexedPageFrame(IA, (IP - 1) / (nwr - 3), controlData.IFCDAT);
      if (g != 0) {
        value = frameData(g)[3 + (IP - frameData(g)[0])];
        moveToFrontOf(g, indi);
        stampCd(g);
        transferState.ICURBF = g;
        found = true;
      }
    }
  }
  if (!found) {
    const Int d = IWRB01(IA, IP, indi);
    if (d < 0) return fail(-1);
    const Int g = transferState.ICURBF;
    value = frameData(g)[3 + d];
    stampCd(g);
  }
  if (trace) blankThenIndented("LEAVING ICDR00 : ICDR00=" + dhsInt(value, 8));
  return value;
}

[[gnu::hot]] void SCDW00(Int IA, Int& IP, Int VALUE) {
  if (safe.IERR() < 0) {
    ++IP;
    return;
  }
  const bool trace = safe.IPSWCD() > 0;
  const Int ip0 = IP;
  auto entering = [&] { return "ENTERING SCDW00 : IA=" + dhsInt(IA, 4) + " IP=" + dhsInt(ip0, 7); };
  if (trace) blankThenIndented(entering());
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    errorHeader("SCDW00", flag);
    blankThenIndented(entering());
    ERTR00();
    ++IP;
  };
  const Int indi = directoryOf(IA);
  if (indi == 0 || IP < 1) return fail(-2);
  const Int nwr = storageControl.NWR();
  bool notFirst = false;
  Int f = findInChain(IA, indi, IP, nwr, notFirst);
  Int d = 0;
  if (f == 0) {
    d = IWRB01(IA, IP, indi);
    if (d < 0) return fail(d == -4 ? -4 : -1);
    f = transferState.ICURBF;
  } else {
    d = IP - frameData(f)[0];
    // The page written goes to the front of its array's chain, as in the other transfers, so
    // that a run of writes to one page does not walk the array's whole chain every time.
    if (notFirst) moveToFrontOf(f, indi);
  }
  if (IA == kAccountArray) noteAccountWordsWritten(IP, 1);
  frameData(f)[3 + d] = VALUE;
  P(f + kFrameOwner) = controlData.IFCDAT;
  stampCd(f);
  transferState.ICURBF = f;
  if (IP > P(indi + 1)) P(indi + 1) = IP;
  if (trace) blankThenIndented("LEAVING SCDW00 : IP=" + dhsInt(IP + 1, 7));
  ++IP;
}

Int chainFrameOf(Int IA, Int IP) {
  const Int indi = directoryOf(IA);
  const Int nwr = storageControl.NWR();
  if (indi == 0 || IP < 1 || nwr < 4) return 0;
  return walkChainFrom(indi, indi, IP, nwr);
}

Int lookedUpFrameOf(Int IA, Int IP) {
  const Int indi = directoryOf(IA);
  const Int nwr = storageControl.NWR();
  if (indi == 0 || IP < 1 || nwr < 4) return 0;
  bool notFirst = false;
  return findInChain(IA, indi, IP, nwr, notFirst);
}

namespace {

// controlWordsInPage wherever its first look does not settle it: the words of array IA
// (directory position INDI) looked for through the array's chain and the page index.
[[gnu::hot, gnu::noinline]] Int* wordsInPageLooked(Int IA, Int IP, Int NW, bool write, Int indi) {
  // The array's directory entry (first frame, length) and a frame's header and words each lie
  // within one area of the pool: their words are taken from one address each. The chain is
  // searched as findInChain searches it.
  Int* entry = cdPagePool.at(indi);
  Int& length = entry[1];
  if (!write && IP + NW - 1 > length) return nullptr;
  const Int nwr = storageControl.NWR();
  Int f = entry[0];
  if (f <= indi) return nullptr;
  Int* frame = cdPagePool.at(f);
  Int d = IP - frame[kFrameData];
  const bool notFirst = d < 0 || d > nwr - 4;
  if (notFirst) {
    f = pagesWalked(IA) ? walkChainFrom(f, indi, IP, nwr)
                        : indexedPageFrame(IA, (IP - 1) / (nwr - 3), controlData.IFCDAT);
    if (f == 0) return nullptr;
    frame = cdPagePool.at(f);
    d = IP - frame[kFrameData];
  }
  if (d + NW > nwr - 3) return nullptr;
  // A page that turns modified is traced where a trace is asked: NCDW01 does that.
  if (write && frame[kFrameOwner] != controlData.IFCDAT && safe.IPSWCD() != 0) return nullptr;
  controlData.MODECD = 2;
  if (write) {
    if (IA == kAccountArray) noteAccountWordsWritten(IP, NW);
    frame[kFrameOwner] = controlData.IFCDAT;
    if (IP + NW - 1 > length) length = IP + NW - 1;
  }
  // notePageUsed, the stamp taken from the frame's header at hand.
  if (notFirst) moveToFrontOf(f, indi);
  if (frame[kFrameStamp] != transferState.LRUCLK) frame[kFrameStamp] = ++transferState.LRUCLK;
  transferState.ICURBF = f;
  return frame + kFrameData + 3 + d;
}

}  // namespace

[[gnu::hot]] Int* controlWordsInPage(Int IA, Int IP, Int NW, bool write) {
  if (safe.IERR() != 0 || safe.IPSWCD() > 1 || NW < 1 || IP < 1) return nullptr;
  const Int indi = directoryOf(IA);
  if (indi == 0) return nullptr;
  // The first look: the array's first frame holds the words, and neither the account array's
  // bookkeeping of words written nor a page turning modified under a trace is involved.
  // Everything else (also every refusal) is left to the full look, which decides it as before.
  Int* entry = cdPagePool.at(indi);
  const Int f = entry[0];
  if (f > indi && (!write || IA != kAccountArray)) {
    Int* frame = cdPagePool.at(f);
    const Int d = IP - frame[kFrameData];
    const Int last = IP + NW - 1;
    const bool modified = frame[kFrameOwner] == controlData.IFCDAT;
    const bool allowed = write ? modified || safe.IPSWCD() == 0 : last <= entry[1];
    if (d >= 0 && d + NW <= storageControl.NWR() - 3 && allowed) {
      controlData.MODECD = 2;
      if (write) {
        frame[kFrameOwner] = controlData.IFCDAT;
        if (last > entry[1]) entry[1] = last;
      }
      if (frame[kFrameStamp] != transferState.LRUCLK) frame[kFrameStamp] = ++transferState.LRUCLK;
      transferState.ICURBF = f;
      return frame + kFrameData + 3 + d;
    }
  }
  return wordsInPageLooked(IA, IP, NW, write, indi);
}

// ---------------------------------------------------------------------------------------
// Several words
// ---------------------------------------------------------------------------------------

namespace {

void moveWords(std::string_view routine, Int IA, Int& IP, Int NW, Int* ARR) {
  const bool writing = controlData.MODECD == 1;
  controlData.MODECD = 2;
  if (safe.IERR() < 0) return;
  const Int ip0 = IP;
  const bool isWrite = routine == "NCDW01";
  const int ipWidth = isWrite ? 7 : 8;
  auto entering = [&] {
    return "ENTERING " + std::string(routine) + " : IA=" + dhsInt(IA, 4) + " IP=" +
           dhsInt(ip0, ipWidth) + " NW=" + dhsInt(NW, 6);
  };
  if (safe.IPSWCD() > 1 || (!isWrite && safe.IERR() > 0)) blankThenIndented(entering());
  auto fail = [&](Int flag, const char* line) {
    safe.IERR() = flag;
    if (line) blankThenIndented(line);
    errorHeader(routine, flag);
    blankThenIndented(entering());
    ERTR00();
  };
  const Int indi = directoryOf(IA);
  if (indi == 0 || IP < 1 || NW < 0) return fail(-2, " *** Input argument in error.");
  if (NW == 0) return;
  Int& length = P(indi + 1);
  if (!writing && IP + NW - 1 > length)
    return fail(-3, " *** Attempt to read outside written data.");
  const Int nwr = storageControl.NWR();
  const Int per = nwr - 3;
  const Int owner = controlData.IFCDAT;
  if (writing && IA == kAccountArray) noteAccountWordsWritten(IP, NW);
  Int p = IP, done = 0;
  while (done < NW) {
    bool notFirst = false;
    Int f = findInChain(IA, indi, p, nwr, notFirst);
    Int d = 0;
    if (f == 0) {
      d = IWRB01(IA, p, indi);
      if (d == -4) return fail(-4, " *** Attempt to write outside file limit.");
      if (d < 0) return fail(-1, nullptr);
      f = transferState.ICURBF;
      notFirst = P(indi) != f;
    } else {
      d = p - frameData(f)[0];
    }
    const Int k = std::min(NW - done, per - d);
    Int* data = frameData(f) + 3 + d;
    if (writing) {
      CPYW00(ARR + done, data, k);
      if (P(f + kFrameOwner) != owner) {
        if (safe.IPSWCD() != 0) {
          transferState.kind = 1;
          transferState.N = k;
          transferState.IP = p;
          transferState.ICURBF = f;
          IOTR00(1);
        }
        P(f + kFrameOwner) = owner;
      }
    } else {
      CPYW00(data, ARR + done, k);
    }
    notePageUsed(f, indi, notFirst);
    done += k;
    p += k;
  }
  IP = p;
  if (writing && p - 1 > length) length = p - 1;
  const bool leaving = safe.IPSWCD() > 1 || (isWrite && safe.IERR() > 0);
  if (leaving) {
    blankThenIndented("LEAVING " + std::string(routine) + " : IP=" + dhsInt(IP, ipWidth));
    if (!isWrite && safe.IPSWCD() > 2 && NW < 50) {
      for (Int i = 0; i < NW; i += 10) {
        std::string line(25, ' ');
        for (Int j = i; j < std::min(NW, i + 10); ++j) line += dhsInt(ARR[j], 8);
        dhsPrint(line);
      }
    }
  }
}

}  // namespace

void NCDR01(Int IA, Int& IP, Int NW, Int* ARR) {
  // Untraced words that one resident page holds come straight from it, the page used as the
  // transfer below uses it (a transfer that MODECD 1 turns into a write goes there).
  if (safe.IERR() == 0 && controlData.MODECD != 1 && !controlData.inPageTransfersOff) {
    if (const Int* at = controlWordsInPage(IA, IP, NW, false)) {
      CPYW00(at, ARR, NW);
      IP += NW;
      return;
    }
  }
  moveWords("NCDR01", IA, IP, NW, ARR);
}

Int controlDataLength(Int IA) {
  const Int indi = directoryOf(IA);
  return indi == 0 ? 0 : P(indi + 1);
}

void NCDW01(Int IA, Int& IP, Int NW, const Int* ARR) {
  // Untraced words that one resident page holds go straight into it: the page is used, marked
  // modified and the array's length raised as the transfer below does it (a page that turns
  // modified while transfers are counted goes there).
  if (safe.IERR() == 0 && !controlData.inPageTransfersOff) {
    if (Int* at = controlWordsInPage(IA, IP, NW, true)) {
      CPYW00(ARR, at, NW);
      IP += NW;
      return;
    }
  }
  controlData.MODECD = 1;
  moveWords("NCDW01", IA, IP, NW, const_cast<Int*>(ARR));
}

// ---------------------------------------------------------------------------------------
// Filling and searching
// ---------------------------------------------------------------------------------------

void CDAC01(Int IARR, Int& IP, Int NW, Int ICD) {
  if (safe.IERR() < 0) return;
  const Int ip0 = IP;
  auto entering = [&] {
    return "ENTERING CDAC01 : IARR=" + dhsInt(IARR, 6) + " IP=" + dhsInt(ip0, 6) + " NW=" +
           dhsInt(NW, 6) + " ICD=" + dhsInt(ICD, 6);
  };
  if (safe.IPSWCD() > 0) blankThenIndented(entering());
  // Only the words a transfer moves are filled: most calls store a word or a few.
  Int buffer[300];
  std::fill_n(buffer, std::clamp<Int>(NW, 1, 300), ICD);
  Int left = NW;
  while (left > 0 && safe.IERR() >= 0) {
    const Int piece = std::min<Int>(left, 300);
    NCDW01(IARR, IP, piece, buffer);
    left -= piece;
  }
  if (NW < 0) NCDW01(IARR, IP, NW, buffer);  // reported as a bad argument
  if (safe.IERR() < 0) {
    safe.IERR() = -1;
    errorHeader("CDAC01", -1);
    blankThenIndented(entering());
    ERTR00();
    return;
  }
  if (safe.IPSWCD() > 0) blankThenIndented("LEAVING CDAC01 : IP=" + dhsInt(IP, 6));
}

void ICDS01(Int IACD, Int IPCD, Int NWCD, Int ISEED, Int* BUFFER, Int NBUFF, Int& IPHIT,
            Int& IERR) {
  const bool trace = safe.IPSWCD() > 0;
  if (trace) {
    dhsPrint(" ENTERING ICDS01");
    dhsPrint("    IACD,IPCD,NWCD,ISEED,NBUFF,IPHIT,IERR =" + dhsInt(IACD, 5) + dhsInt(IPCD, 5) +
             dhsInt(NWCD, 5) + dhsInt(ISEED, 5) + dhsInt(NBUFF, 5) + dhsInt(IPHIT, 5) +
             dhsInt(IERR, 5));
  }
  auto failed = [&] {
    IERR = -1;
    dhsPrint("     ERROR WHEN READING CD INTO BUFFER");
    dhsPrint(" *** ERROR RETURN FROM ICDS01, IERR =" + dhsInt(-1, 5));
  };
  Int ip = IPCD, left = NWCD;
  // A buffer of no words would make no progress.
  if (left > 0 && (NBUFF < 1 || BUFFER == nullptr)) return failed();
  while (left > 0) {
    const Int n = std::min(NBUFF, left);
    const Int first = ip;
    NCDR01(IACD, ip, n, BUFFER);
    if (safe.IERR() < 0 || ip != first + n) return failed();
    for (Int i = 0; i < n; ++i) {
      if (BUFFER[i] == ISEED) {
        IPHIT = first + i;
        if (trace) {
          dhsPrint("    IPHIT=" + dhsInt(IPHIT, 5));
          dhsPrint(" LEAVING  ICDS01");
        }
        return;
      }
    }
    left -= n;
  }
  IPHIT = 0;
  if (trace) {
    dhsPrint("    IPHIT=" + dhsInt(IPHIT, 5));
    dhsPrint(" LEAVING  ICDS01");
  }
}

// ---------------------------------------------------------------------------------------
// Space by allocation pointers
// ---------------------------------------------------------------------------------------

[[gnu::hot]] Int IFCD03(Int IA, Int IP) {
  const Int cd = controlData.IFCDAT;
  const Int indi = directoryOf(IA);
  const Int nwr = storageControl.NWR();
  if (indi == 0 || nwr < 4) return 0;
  Int kmax = P(cd + kFcbKMAX);
  if (kmax < 0) kmax = -kmax;
  const Int mrc = P(cd + kFcbMRC);
  return (nwr - 3) * ((kmax - mrc - 1) / nwr) + P(indi + 1) - IP + 1;
}

Int IACD03(Int IARR, Int NW) {
  if (safe.IERR() < 0) return 0;
  const bool trace = safe.IPSWAL() > 2;
  auto entering = [&] {
    return "ENTERING IACD03 : IARR=" + dhsInt(IARR, 6) + " NW=" + dhsInt(NW, 6);
  };
  if (trace) blankThenIndented(entering());
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    errorHeader("IACD03", flag);
    blankThenIndented(entering());
    ERTR00();
    return Int(0);
  };
  if (IARR < 1 || IARR > safe.NCDA() || NW < 0) return fail(-2);
  const Int b = ICDR00(10, 10);
  if (safe.IERR() < 0) return fail(-1);
  Int pw = b + IARR - 1;
  const Int p0 = ICDR00(10, pw);
  if (safe.IERR() < 0) return fail(-1);
  if (NW == 0) {
    if (trace) blankThenIndented("LEAVING IACD03 : IP=" + dhsInt(p0, 6));
    return p0;
  }
  Int p = p0;
  if (p <= 0) {
    safe.IERR() = 2;
    blankThenIndented(entering());
    dhsBlankLines(3);
    dhsPrint(" *** WARNING FROM IACD03 *** FLAG =" + dhsInt(2, 3) +
             " ALLOCATION POINTER IS NEGATIVE. IP=" + dhsInt(p, 6));
    p = 1;
    safe.IERR() = 0;
    blankThenIndented("LEAVING IACD03 : IP=" + dhsInt(1, 6));
  }
  if (IFCD03(IARR, p) < NW) return fail(-3);
  SCDW00(10, pw, p + NW);
  if (safe.IERR() < 0) return fail(-1);
  if (trace) blankThenIndented("LEAVING IACD03 : IP=" + dhsInt(p, 6));
  return p;
}

void RECD03(Int IARR, Int IP, Int NW) {
  if (safe.IERR() < 0) return;
  const bool trace = safe.IPSWAL() > 2;
  auto entering = [&] {
    return "ENTERING RECD03 : IARR=" + dhsInt(IARR, 6) + " IP=" + dhsInt(IP, 6) + " NW=" +
           dhsInt(NW, 6);
  };
  if (trace) blankThenIndented(entering());
  auto fail = [&](Int flag, Int pointer, bool showPointer) {
    safe.IERR() = flag;
    errorHeader("RECD03", flag);
    blankThenIndented(entering());
    if (showPointer) blankThenIndented("FIRST FREE ELEMENT IN CD-ARRAY:" + dhsInt(pointer, 8));
    ERTR00();
  };
  if (IARR < 1 || IARR > safe.NCDA() || IP < 1 || NW < 1) return fail(-2, 0, false);
  const Int b = ICDR00(10, 10);
  if (safe.IERR() < 0) return fail(-1, 0, false);
  Int pw = b + IARR - 1;
  const Int p = ICDR00(10, pw);
  if (safe.IERR() < 0) return fail(-1, 0, false);
  if (IP + NW > p) return fail(-3, p, true);
  if (IP + NW == p) {
    SCDW00(10, pw, IP);
    if (safe.IERR() < 0) return fail(-1, 0, false);
  }
  if (trace) blankThenIndented("LEAVING RECD03");
}

}  // namespace pelmox
