// Control records of the element types: IAS lookup, the work copy of MPCD, MPLCD and MPAR in
// IWORK and its write-back, the slot-directed access to an element type's control arrays, and
// the derivation of MSET.
#include "control/element_control_data.hpp"

#include <algorithm>
#include <string>

#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

// Finds and moves the control records of element types, which form a chain: the MPCD entry gives
// position and length of MPLCD, and an MPLCD slot leads to MPAR. CDIN50 copies the three into
// IWORK and PECD51 stores them again, while mparStart follows the chain without a copy. The
// routines ending in W51 and B51 reach a control array through its slot in the MPLCD copy, so
// CDIN50 has to run before them. MSET51 loads a copy for itself and writes its results straight to
// the stored arrays. Failures are carried in the shared flag safe.IERR, and many steps do nothing
// once it is negative.
Int FIAS00(Int IELT) {
  if (IELT < 1) return 0;
  const Int width = iselty.NWIAS;
  for (Int k = 1; k <= iselty.NIAS; ++k) {
    const Int found = ICDR00(iselty.IAIAS, width * (k - 1) + iasWord::IELT);
    if (safe.IERR() < 0) return 0;
    if (found == IELT) return width * (k - 1) + 1;
  }
  return 0;
}

namespace {

// Reads NW words of array IA from word IP into IWORK from word TO on, each word through the
// bounds-checked accessor when the block does not lie inside IWORK.
void readIntoIwork(Int IA, Int IP, Int NW, Int TO) {
  if (NW <= 0 || safe.IERR() < 0) return;
  Int* work = IWORK();
  const Int size = static_cast<Int>(workArrays.IWORK.size());
  // The block transfer gets a bare pointer, so the whole range has to fit before it may be used.
  if (TO >= 1 && TO + NW - 1 <= size) {
    NCDR01(IA, IP, NW, work + (TO - 1));
    return;
  }
  for (Int k = 0; k < NW && safe.IERR() >= 0; ++k) iworkWord(TO + k) = ICDR00(IA, IP + k);
}

// Writes NW words of IWORK from word FROM on into array IA from word IP on.
void writeFromIwork(Int IA, Int IP, Int NW, Int FROM) {
  if (NW <= 0 || safe.IERR() < 0) return;
  Int* work = IWORK();
  const Int size = static_cast<Int>(workArrays.IWORK.size());
  if (FROM >= 1 && FROM + NW - 1 <= size) {
    NCDW01(IA, IP, NW, work + (FROM - 1));
    return;
  }
  for (Int k = 0; k < NW && safe.IERR() >= 0; ++k) {
    Int p = IP + k;
    SCDW00(IA, p, iworkWord(FROM + k));
  }
}

void positionError(Int flag) {
  writeMessage(" *** ERROR detected by CDIN50 ***");
  writeMessage("     Array pointer outside IWORK. Error flag =" + intField(flag, 8));
}

}  // namespace

// IP selects the layout. A start position puts MPCD, MPLCD and MPAR upward from there; IP equal to
// NIWORK stacks them downward from the top, and IP is then changed to the start of MPCD. Callers
// must go on with the three returned positions.
void CDIN50(Int IELT, Int& IP, Int& IP2, Int& IP3) {
  if (safe.IERR() < 0) return;
  const Int nmpcd = safe.NMPCD(), nmpar = safe.NMPAR();
  const Int niwork = safe.NIWORK();
  // A bad position is an error: the copy would run outside IWORK.
  constexpr Int kBadPosition = -5006;
  // A first check only, since the length of MPLCD is not known until MPCD has been read; the full
  // check follows then.
  const bool forward = IP > 0 && IP < niwork - nmpcd - nmpar;
  const bool top = !forward && IP == niwork && niwork > nmpcd;
  if (!forward && !top) {
    safe.IERR() = kBadPosition;
    positionError(kBadPosition);
    return;
  }
  // With NIWORK 1000 and NMPCD 20 this gives 981, so MPCD fills words 981 to 1000.
  if (top) IP = niwork - nmpcd + 1;
  readIntoIwork(kMpcdArray, nmpcd * (IELT - 1) + 1, nmpcd, IP);
  if (safe.IERR() >= 0) {
    const Int nmplcd = iworkWord(IP + mpcdWord::NMPLCD - 1);
    // With record lengths 20, 80 and 30, IP 1 gives IP2 21 and IP3 101, while IP 981 from the top
    // layout gives IP2 901 and IP3 871.
    IP2 = forward ? IP + nmpcd : IP - nmplcd;
    IP3 = forward ? IP2 + nmplcd : IP2 - nmpar;
    // The whole copy, MPCD, all of MPLCD and MPAR, must lie within IWORK(1..NIWORK).
    if (nmplcd < 0 || IP3 < 1 || IP3 + nmpar - 1 > niwork) {
      safe.IERR() = kBadPosition;
      positionError(kBadPosition);
      return;
    }
    readIntoIwork(kMplcdArray, iworkWord(IP + mpcdWord::IPMPLC - 1), nmplcd, IP2);
    const Int nse = iworkWord(IP + mpcdWord::NSE - 1);
    // A short MPLCD has no MPAR slot to read; MPAR is then not loaded, and its block keeps what
    // IWORK held before.
    const Int ipmpar = nmplcd >= mplcdSlot::IPMPAR ? mparPosition(nse, iworkWord(IP2 + mplcdSlot::IPMPAR - 1)) : 0;
    if (safe.IERR() >= 0 && ipmpar > 0) readIntoIwork(kMparArray, ipmpar, nmpar, IP3);
    // For a negative NSE the MPAR block ends up zero, whatever was loaded into it.
    if (nse < 0)
      for (Int k = 0; k < nmpar; ++k) iworkWord(IP3 + k) = 0;
  }
  if (safe.IERR() < 0) {
    writeMessage(" *** DHS-Error detected by CDIN50 ***");
    writeMessage("     DHS ERROR FLAG =" + intField(safe.IERR(), 8));
  }
}

// Takes the positions returned by CDIN50 and stores whole records, so changes made to the stored
// arrays since the copy was loaded are overwritten.
void PECD51(Int IELT, Int IP, Int IP2, Int IP3) {
  if (safe.IERR() < 0) return;
  const Int nmpcd = safe.NMPCD(), nmpar = safe.NMPAR();
  writeFromIwork(kMpcdArray, nmpcd * (IELT - 1) + 1, nmpcd, IP);
  // Taken from the two words just before the MPLCD copy. This needs the upward layout, where MPCD
  // ends there; in the downward one MPAR does.
  const Int nmplcd = iworkWord(IP2 - 1), ipmplc = iworkWord(IP2 - 2);
  writeFromIwork(kMplcdArray, ipmplc, nmplcd, IP2);
  const Int ipmpar = mparPosition(iworkWord(IP + mpcdWord::NSE - 1), iworkWord(IP2 + mplcdSlot::IPMPAR - 1));
  if (ipmpar > 0) writeFromIwork(kMparArray, ipmpar, nmpar, IP3);
}

Int mparStart(Int IELT) {
  if (IELT < 1 || safe.IERR() < 0) return 0;
  // A zero-based offset, because the word numbers added to it start at 1.
  const Int entry = safe.NMPCD() * (IELT - 1);
  const Int nse = ICDR00(kMpcdArray, entry + mpcdWord::NSE);
  const Int ipmplc = ICDR00(kMpcdArray, entry + mpcdWord::IPMPLC);
  const Int nmplcd = ICDR00(kMpcdArray, entry + mpcdWord::NMPLCD);
  // Checked before the slot is read, as a missing or short MPLCD has no such word. The result 0
  // stands for both no MPAR and a failed read.
  if (safe.IERR() < 0 || ipmplc < 1 || nmplcd < mplcdSlot::IPMPAR) return 0;
  const Int slot = ICDR00(kMplcdArray, ipmplc + mplcdSlot::IPMPAR - 1);
  return safe.IERR() < 0 ? 0 : mparPosition(nse, slot);
}

namespace {

// The IWORK position of word P of a control array held in the MPLCD work copy at MPLCD with
// slot value M (0 or below).
Int workCopyPosition(Int P, Int M, Int MPLCD) { return MPLCD + P - M - 1; }

}  // namespace

// A positive slot is the array's start in storage: slot 200 and P 3 read word 202. Otherwise the
// array lies inside the MPLCD copy, -slot words from its start: slot -40, P 3 and MPLCD 21 read
// IWORK word 21 + 3 + 40 - 1 = 63.
Int RCDW51(Int IA, Int P, Int MPLCD) {
  const Int slot = iworkWord(MPLCD + IA - 1);
  if (slot > 0) return ICDR00(IA, slot + P - 1);
  return iworkWord(workCopyPosition(P, slot, MPLCD));
}

void WCDW51(Int VALUE, Int IA, Int P, Int MPLCD) {
  const Int slot = iworkWord(MPLCD + IA - 1);
  if (slot > 0) {
    Int ip = slot + P - 1;
    SCDW00(IA, ip, VALUE);
    return;
  }
  // Changes the work copy alone; the value reaches storage when PECD51 writes the copy back.
  iworkWord(workCopyPosition(P, slot, MPLCD)) = VALUE;
}

// Follows the slot rule of RCDW51 for N consecutive words; BUF needs room for N and is untouched
// when N is below 1.
void RCDB51(Int IA, Int P, Int N, Int* BUF, Int MPLCD) {
  if (N < 1) return;
  const Int slot = iworkWord(MPLCD + IA - 1);
  if (slot > 0) {
    Int ip = slot + P - 1;
    NCDR01(IA, ip, N, BUF);
    return;
  }
  const Int first = workCopyPosition(P, slot, MPLCD);
  for (Int k = 0; k < N; ++k) BUF[k] = iworkWord(first + k);
}

void FCDW51(Int VALUE, Int IA, Int P, Int N, Int MPLCD) {
  if (N < 1) return;
  const Int slot = iworkWord(MPLCD + IA - 1);
  if (slot > 0) {
    Int ip = slot + P - 1;
    CDAC01(IA, ip, N, VALUE);
    return;
  }
  // The array is contiguous in the copy, so one position serves for the whole fill. As in WCDW51,
  // storage is not changed here.
  const Int first = workCopyPosition(P, slot, MPLCD);
  for (Int k = 0; k < N; ++k) iworkWord(first + k) = VALUE;
}

namespace {

void msetTraceLine(const std::string& text, Int value) {
  writeMessage(text + intField(value, 8));
}

// The error report of MSET51, printed whatever the print switch.
void msetError(Int IELT, Int flag) {
  writeMessageBlanks(3);
  writeMessage(" *** ERROR RETURN FROM MSET51");
  msetTraceLine("     ERROR FLAG =", flag);
  writeMessage("     WITH INPUT PARAMETERS:");
  msetTraceLine("     IELT =", IELT);
}

}  // namespace

// Lists the elements 1 to NSE that have at least one group found in MIGT, in rising order, then
// records where the list starts and how long it is. On an error before those last two writes MPLCD
// and MPAR keep their old values, though words of MSET may already be written.
void MSET51(Int IELT, Int& IERR) {
  IERR = 0;
  if (IELT < 1) return;
  const bool trace = safe.IPSW05() > 2;
  if (trace) {
    writeMessage(" ENTERING MSET51");
    writeMessage("     WITH INPUT PARAMETERS:");
    msetTraceLine("     IELT =", IELT);
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    msetError(IELT, flag);
  };
  // Loads the copy from word 1, so whatever the caller kept at the front of IWORK is lost.
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-1);
  const Int nse = iworkWord(ip + mpcdWord::NSE - 1);
  const Int ipmplc = iworkWord(ip + mpcdWord::IPMPLC - 1);
  const Int ipmpar = iworkWord(ip2 + mplcdSlot::IPMPAR - 1);
  // Without an MPAR pointer the block at ip3 may hold old words, so the counts are taken as 0.
  const Int nig = ipmpar > 0 ? iworkWord(ip3 + mparWord::NIG - 1) : 0;
  const Int nigt = ipmpar > 0 ? iworkWord(ip3 + mparWord::NIGT - 1) : 0;
  const Int ipmpigc = iworkWord(ip2 + mplcdSlot::MPIGC - 1);
  const Int ipmigc = iworkWord(ip2 + mplcdSlot::MIGC - 1);
  const Int ipmigt = iworkWord(ip2 + mplcdSlot::MIGT - 1);
  // The rest of IWORK behind the copy serves as scratch space for the group search.
  const Int bufferStart = ip3 + safe.NMPAR();
  const Int bufferLength = safe.NIWORK() - bufferStart + 1;

  if (nig < 1 || nse < 1 || ipmplc < 1 || ipmpar < 1 || ipmpigc < 1 || ipmigc < 1) {
    writeMessage(" ENTERING MSET51 WITH WRONG CD-DATA:");
    msetTraceLine("     NSE    =", nse);
    msetTraceLine("     NIG    =", nig);
    msetTraceLine("     NIGT   =", nigt);
    msetTraceLine("     IPMPLC =", ipmplc);
    msetTraceLine("     IPMPAR =", ipmpar);
    msetTraceLine("     IPMPIGC=", ipmpigc);
    msetTraceLine("     IPMIGC =", ipmigc);
    msetTraceLine("     IPMIGT =", ipmigt);
    return fail(-3);
  }
  // No groups to look for is a normal end: IERR stays 0 and neither the MSET slot nor NSET is
  // changed.
  if (nigt < 1) return;
  if (ipmigt < 1) return fail(-3);

  // Asked with length 0 to learn where the list will begin; the space is requested once the count
  // is known.
  const Int start = IACD03(kMsetArray, 0);
  if (safe.IERR() < 0) return fail(-1);
  Int count = 0;
  Int first = ICDR00(mplcdSlot::MPIGC, ipmpigc);
  // MPIGC holds NSE + 1 pointers. With 1, 3, 4 element 1 owns positions 1 and 2 of MIGC and
  // element 2 owns position 3.
  const Int endPointer = ICDR00(mplcdSlot::MPIGC, ipmpigc + nse);
  if (safe.IERR() < 0) return fail(-1);
  Int* buffer = bufferLength > 0 ? IWORK() + (bufferStart - 1) : nullptr;
  for (Int d = 1; d <= nse; ++d) {
    const Int next = ICDR00(mplcdSlot::MPIGC, ipmpigc + d);
    if (safe.IERR() < 0) return fail(-1);
    // An element without groups counts as an error, as do pointers that fall or pass the last one.
    if (first >= next || next > endPointer) return fail(-4);
    for (Int pos = first; pos < next; ++pos) {
      const Int group = ICDR00(mplcdSlot::MIGC, ipmigc + pos - 1);
      if (safe.IERR() < 0) return fail(-1);
      if (group < 1 || group > nig) return fail(-4);
      Int hit = 0, searchFlag = 0;
      ICDS01(mplcdSlot::MIGT, ipmigt, nigt, group, buffer, std::max<Int>(bufferLength, 0), hit,
             searchFlag);
      if (searchFlag < 0) return fail(-2);
      if (hit > 0) {
        Int word = start + count;
        SCDW00(kMsetArray, word, d);
        if (safe.IERR() < 0) return fail(-1);
        ++count;
        // One hit is enough; going on would list an element twice when two of its groups are in
        // MIGT.
        break;
      }
    }
    first = next;
  }
  const Int allocated = IACD03(kMsetArray, count);
  if (safe.IERR() < 0) return fail(-1);
  // The words were written from start before the space was requested, so the allocation must begin
  // at that same word. No other request for this array may come between the two calls.
  if (allocated != start) return fail(-5);
  Int word = ipmplc + mplcdSlot::MSET - 1;
  SCDW00(kMplcdArray, word, start);
  word = ipmpar + mparWord::NSET - 1;
  // These two writes bypass the IWORK copy, which still holds the old MSET and NSET; writing that
  // copy back later would undo them.
  SCDW00(kMparArray, word, count);
  if (safe.IERR() < 0) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING MSET51");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    msetTraceLine("     NET  =", count);
  }
}

}  // namespace pelmox
