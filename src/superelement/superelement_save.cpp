// Writing records of a save file (see the header). The layout of what each mask code writes is
// the one the loaders of superelement_load.cpp read back word for word: every supermatrix
// follows the word that holds its MDI position, every block of control data is a count word
// and that many words, an absent block the single word 0.
#include "superelement/superelement_save.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/supermatrix_control.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_blocks.hpp"

namespace pelmox {

namespace {

constexpr Int kMdiArray = 41;
constexpr Int kMaxMask = 100;

// Some callers cut the first four blanks off with substr(4) to append the flag to their own
// heading, so the five leading blanks matter.
std::string flagLine(Int flag) { return "     ERROR FLAG =" + dhsInt(flag, 6); }

// Values ten a line behind HEAD, continued lines indented like the head.
void valueLines(const std::string& head, const Int* v, Int n) {
  // A full line is flushed only when more values follow: 20 values give two lines, 23 give three,
  // and n = 0 prints the head alone.
  std::string line = head;
  for (Int k = 0; k < n; ++k) {
    line += dhsInt(v[k], 8);
    if ((k + 1) % 10 == 0 && k + 1 < n) {
      dhsPrint(line);
      line = std::string(head.size(), ' ');
    }
  }
  dhsPrint(line);
}

// One word into the stream.
void put(Int w) { STOR04(1, 0, 0, &w, 0); }
// N words of control-data array IA from word IP into the stream.
void putArray(Int N, Int IA, Int IP) {
  // A length of zero or less writes nothing at all. Where the record needs a count, the caller has
  // to put it first, because this routine writes none.
  if (N > 0) STOR04(N, IA, IP, nullptr, 1);
}
// N words of control-data array IA from word IP; false on a failure of the data handling system.
bool readWords(Int IA, Int IP, Int N, std::vector<Int>& out) {
  // The vector gets its full length, filled with zeros, before the read, so its size tells nothing
  // about success. Callers must look at the returned flag; an N of zero or less counts as success
  // with an empty vector.
  out.assign(static_cast<std::size_t>(std::max<Int>(N, 0)), 0);
  if (N <= 0) return true;
  Int ip = IP;
  NCDR01(IA, ip, N, out.data());
  return safe.IERR() >= 0;
}

// Entries lie end to end and positions count from 1: with NMPCD = 20, element 3 starts at word 2 *
// 20 + 1 = 41.
Int entryStart(Int IELT) { return safe.NMPCD() * (IELT - 1) + 1; }

// The IAS entry of IELT as a count and the entry. False (nothing written) without an entry.
bool putIasEntry(Int IELT) {
  const Int at = FIAS00(IELT);
  if (at <= 0 || safe.IERR() < 0) return false;
  put(iselty.NWIAS);
  putArray(iselty.NWIAS, iselty.IAIAS, at);
  return true;
}

}  // namespace

// Decides from the MPAR block alone whether local array IA belongs to an element, so a reader
// holding MPAR can come to the same answer without a marker in the stream. The lambda w takes word
// numbers from 1. An array that counts as absent here gets no word in the record, not even a 0.
bool localArrayPresent(Int IA, const Int* MPAR) {
  auto w = [&](Int k) { return MPAR[k - 1]; };
  switch (IA) {
    case 13: case 14: case 15: case 16: case 17: return true;
    case 18: return w(2) > 0;
    case 19: return w(3) > 0;
    case 20: return w(4) > 0;
    case 28: return w(7) > 0 && w(4) > 0;
    // Arrays 29 and 30 both hang on MPAR word 8 but differ at the edges: 1 selects only 29, 2 or
    // -2 only 30, 3 selects both, and 0 neither.
    case 29: return w(8) == 1 || w(8) >= 3;
    case 30: return std::llabs(w(8)) > 1;
    case 21: case 22: case 23: case 24: case 25: return w(9) > 0;
    case 26: return w(16) > 0;
    case 27: return w(17) + w(18) + w(19) > 0;
    default: return false;
  }
}

// Gives the length of the mask item starting at MASK, with NLEFT the words left in the mask. The
// result 0 stands both for an unknown code and for an item that runs past the end, so a caller
// must test for it before stepping on.
Int elementMaskItemWords(const Int* MASK, Int NLEFT) {
  if (NLEFT < 1) return 0;
  const Int code = MASK[0];
  Int words = 0;
  switch (code) {
    // Code 1 swallows the pairs (-5, k) that follow it. The mask 1, -5, 7, -5, 102 is thus one
    // item of 5 words. A lone -5 as last word is not taken in; it starts an item of its own, which
    // checkElementMask refuses.
    case 1: {
      words = 1;
      while (words + 2 <= NLEFT && MASK[words] == -5) words += 2;
      break;
    }
    case -5: case 5: words = 2; break;
    case 3: case 101: case 107: words = 1; break;
    // The second word counts the numbers behind it: 4, 2, 11, 31 is 4 words long, while 4, 3, 11,
    // 31 would need 5 and gives 0 at the return below.
    case 4: words = NLEFT >= 2 && MASK[1] >= 1 ? 2 + MASK[1] : 0; break;
    case 102: case 103: case 104: words = 3; break;
    case 105: case 106: words = 4; break;
    default: words = 0;
  }
  return words <= NLEFT ? words : 0;
}

// Walks the mask item by item and returns the position, counted from 1, of the first item that
// breaks a rule, or 0 for a good mask. Code 1 may only come first, code 3 at most once and before
// code 4, code 4 at most once, and -5 only behind code 1. For 1, 4, 1, 7, 3 the items start at
// words 1, 2 and 5, and the result is 5 because code 3 comes after code 4.
Int checkElementMask(Int NMASK, const Int* MASK) {
  bool threeSeen = false, fourSeen = false;
  Int k = 0;
  while (k < NMASK) {
    const Int code = MASK[k];
    const Int words = elementMaskItemWords(MASK + k, NMASK - k);
    const bool bad = words == 0 || (code == 1 && k != 0) || code == -5 ||
                     (code == 3 && (threeSeen || fourSeen)) || (code == 4 && fourSeen);
    // An item of length 0 leaves here too, so k grows on each pass and the loop ends.
    if (bad) return k + 1;
    threeSeen = threeSeen || code == 3;
    fourSeen = fourSeen || code == 4;
    k += words;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// SSPM04
// ---------------------------------------------------------------------------------------

void SSPM04(Int IARR, Int IP, Int IFLAG) {
  // A failure already pending makes this a no-op, so callers can chain writers and test IERR
  // afterwards. The stream gets a marker, the MDI, then for partitioned types the address words
  // and, unless IFLAG is negative, the matrix values.
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() >= 3)
    dhsPrint("      ENTERING SSPM04: IARR=" + dhsInt(IARR, 4) + " IP=" + dhsInt(IP, 10) +
             " IFLAG=" + dhsInt(IFLAG, 4));
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM SSPM04 ***");
    dhsPrint(flagLine(flag));
    dhsPrint("      ENTERING SSPM04: IARR=" + dhsInt(IARR, 4) + " IP=" + dhsInt(IP, 10) +
             " IFLAG=" + dhsInt(IFLAG, 4));
  };
  if (IARR < 1 || IARR > safe.NCDA() || IP < 1) return failure(-2);
  std::vector<Int> mdi;
  // Tells two failures apart: IERR already negative means that the data handling system failed
  // (-1), otherwise the MDI itself could not be used (-3).
  if (!readMdi(IARR, IP, mdi)) return failure(safe.IERR() < 0 ? -1 : -3);
  const MdiCopy m{mdi.data()};
  const Int f = m.type();
  // The marker goes first so that a reader knows what follows: 20 announces a supermatrix without
  // its matrix values, 10 one with them.
  put(IFLAG < 0 ? 20 : 10);
  STOR04(static_cast<Int>(mdi.size()), 0, 0, mdi.data(), 0);
  if (safe.IERR() < 0) return failure(-1);
  // For these types the MDI is the whole record; no address words or values follow.
  if (f <= 1) return;
  if (f == kSingleBlock) {
    if (IFLAG < 0) return;
    // A single block needs no address table: the length is the product of MDI words 6 and 7, the
    // file is word 4 and the position word 5.
    const Int n = m.word(6) * m.word(7);
    STOR04(n, m.word(4), m.word(5), nullptr, 2);
    if (safe.IERR() < 0) return failure(-1);
    return;
  }
  // The partition must be proven consistent before NRP and NCP are used below to size the address
  // table and walk the blocks.
  if (f < 2 || f > 5 || !mdiConsistent(m)) return failure(-3);
  const Int nrp = m.NRP(), ncp = m.NCP();
  // Two leading words plus one address for each stored block: NRP of them for types 2 and 3, a
  // triangle for type 4, the full grid for type 5. With NRP = 3, type 4 takes (3 + 9) / 2 + 2 = 8
  // words.
  const Int maWords = f < 4 ? nrp + 2 : (f == 4 ? (nrp + nrp * nrp) / 2 + 2 : nrp * ncp + 2);
  std::vector<Int> ma;
  if (!readWords(m.IAMA(), m.IPMA(), maWords, ma)) return failure(-3);
  STOR04(maWords, 0, 0, ma.data(), 0);
  if (safe.IERR() < 0) return failure(-1);
  // The address words are in the stream even without the blocks; only the values are left out.
  if (IFLAG < 0) return;
  const Int file = ma[0];
  if (file < 1 || file > storageControl.NMDF()) return failure(-1);
  // Blocks that lie end to end on the file go as one stretch: the data stream is the same,
  // the file is read in long transfers. A block of an odd number of units ends a stretch (its
  // last word is padded alone).
  const Int p = unitsPerValue(file);
  Int k = 0, from = 0, count = 0;
  // The count is cleared before the status is returned, so the closing flush after a failed one
  // has nothing left to write.
  auto flush = [&] {
    if (count > 0) STOR04(count, file, from, nullptr, 2);
    count = 0;
    return safe.IERR() >= 0;
  };
  forEachStoredBlock(f, nrp, ncp, [&](Int r, Int c) {
    // The index k advances for absent blocks too, because the address table has a word for each of
    // them; skipping the step would pair later blocks with wrong addresses.
    const Int address = ma[static_cast<std::size_t>(2 + k++)];
    // An address of zero or less marks a block without stored values. It adds nothing and does not
    // end the stretch, so its neighbours may still join.
    if (address <= 0) return true;
    const Int n = m.blockWords(r, c);
    // Blocks of 6 values at 101 and 4 at 107 join, as 101 + 6 = 107, and go as one transfer of 10.
    // A next block at 120 first flushes those 10 and then opens a new stretch.
    if (count > 0 && (address != from + count || (p * count) % 2 != 0) && !flush()) return false;
    if (count == 0) from = address;
    count += n;
    return true;
  });
  // The last stretch is still pending when the walk ends.
  flush();
  if (safe.IERR() < 0) return failure(-1);
}

// ---------------------------------------------------------------------------------------
// SCMD09
// ---------------------------------------------------------------------------------------

void SCMD09(Int IA, Int IP, Int NW, Int ISTYP, Int IFLAG) {
  // Writes a directory of triples and, behind each triple, the data it points to. ISTYP serves
  // twice: it tells whether the data are control data (1) or matrix data (2), and it is passed on
  // to STOR04 as the kind of source.
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() >= 3)
    dhsPrint("      ENTERING SCMD09 IA,IP,NW,ISTYP    =" + dhsInt(IA, 8) + dhsInt(IP, 8) +
             dhsInt(NW, 8) + dhsInt(ISTYP, 8));
  auto failure = [&](Int flag, Int at) {
    safe.IERR() = flag;
    dhsPrint("     *** ERROR RETURN FROM SCMD09" + flagLine(flag).substr(4));
    if (flag == -2) {
      dhsPrint("     INPUT ARGUMENT IN ERROR");
      dhsPrint("     IA    =" + dhsInt(IA, 10));
      dhsPrint("     IP    =" + dhsInt(IP, 10));
      dhsPrint("     NW    =" + dhsInt(NW, 10));
      dhsPrint("     ISTYP =" + dhsInt(ISTYP, 10));
    } else {
      dhsPrint("     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT (DHS)");
      dhsPrint("     I=" + dhsInt(at, 10));
    }
  };
  if (IA < 1 || IP < 1 || NW < 0 || NW % 3 != 0 || (ISTYP != 1 && ISTYP != 2))
    return failure(-2, 0);
  // An empty directory leaves just this 0 in the stream, the same form as an absent block.
  put(NW);
  for (Int i = 0; i < NW && safe.IERR() >= 0; i += 3) {
    std::vector<Int> t;
    if (!readWords(IA, IP + i, 3, t)) return failure(-1, i + 1);
    const Int A = t[0], P = t[1], N = t[2];
    // In memory a triple reads array, position, length, but the stream gets array, length,
    // position. A loader has to follow the stream order.
    put(A);
    put(N);
    put(P);
    // File or array number 0 points at no data: the triple goes as it stands (the mass-sum
    // entry (0, 0, -1) of a superelement without point masses keeps its -1).
    if (A != 0 && N != 0 && !(IFLAG < 0 && ISTYP == 2)) {
      // Bounds are tested only for triples that have data to copy. The position reported counts
      // from 1 in words, so a fault in the third triple shows I = 7.
      if (N < 0 || A < 1 || P < 1) return failure(-1, i + 1);
      STOR04(N, A, P, nullptr, ISTYP);
    }
    if (safe.IERR() < 0) return failure(-1, i + 1);
  }
  if (safe.IERR() < 0) failure(-1, NW);
}

// ---------------------------------------------------------------------------------------
// SMAC04
// ---------------------------------------------------------------------------------------

void SMAC04(Int /*IFLAG*/) {
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() >= 3) dhsPrint("      ENTERING SMAC04");
  const Int nmdf = storageControl.NMDF();
  std::vector<Int> list;
  // One mark for each matrix-data file, followed by seven layout numbers: with three files the
  // list holds ten words, and that count goes in front.
  for (Int i = 1; i <= nmdf; ++i) list.push_back(fileControlMark(i));
  for (Int w : {safe.NMPCD(), safe.NMPAR(), safe.lastElementNumber(), Int(19),
                controlData.entryLength, nmdf, safe.NCDA()})
    list.push_back(w);
  put(static_cast<Int>(list.size()));
  STOR04(static_cast<Int>(list.size()), 0, 0, list.data(), 0);
  // The result of IACD03 less 1 is taken as the length of the account array to save. If nothing is
  // left, the count is 0 and putArray writes no words.
  const Int L = IACD03(kAccountArray, 0) - 1;
  put(std::max<Int>(L, 0));
  putArray(L, kAccountArray, 1);
  if (safe.IERR() < 0) {
    // Keeps the original flag for the message, since IERR is replaced by the general -1 on the
    // next line.
    const Int f = safe.IERR();
    safe.IERR() = -1;
    dhsPrint("     *** ERROR RETURN FROM SMAC04" + flagLine(-1).substr(4));
    dhsPrint("     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT (DHS)");
    dhsPrint("     I=" + dhsInt(L, 10) + dhsInt(f, 6));
  }
}

// ---------------------------------------------------------------------------------------
// SSES09
// ---------------------------------------------------------------------------------------

void SSES09(Int IELT, const Int* ITEM, Int& IAMASK, Int IFLAG) {
  // Writes the one superelement part named by ITEM and reports in IAMASK how many mask words the
  // item takes, which STYP04 uses to step on. These lengths have to agree with
  // elementMaskItemWords, or the walk over the mask loses its place.
  if (safe.IERR() < 0) return;
  const Int code = ITEM[0];
  if (safe.IPSWSA() >= 3)
    dhsPrint("      ENTERING SSES09 IELT,ICODE,IFLAG  =" + dhsInt(IELT, 8) + dhsInt(code, 8) +
             dhsInt(IFLAG, 8));
  auto failure = [&](Int flag, const std::string& why) {
    safe.IERR() = flag;
    dhsPrint(why);
    dhsPrint(" *** ERROR RETRUN FROM SSES09 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 6));
  };
  auto pointerMissing = [&](Int slot) {
    failure(-2, "     ERROR IN THE DATA OF THE ELEMENT TYPE. POINTER TO ARRAY NO." +
                    dhsInt(slot, 4) + " EQUAL TO ZERO OR NEGATIVE.");
  };
  // Whatever flag the lower routine left is reduced to -1; the array number in the message is what
  // remains to locate the failure.
  auto lowerFailure = [&](Int slot) {
    safe.IERR() = 0;
    failure(-1, "     ERROR DETECTED BY ROUTINE CALLED FROM SSES09, SAVING ARRAY NO." +
                    dhsInt(slot, 4));
  };
  IAMASK = code == 101 || code == 107 ? 1 : (code <= 104 ? 3 : 4);
  const Int p11 = entryStart(IELT);
  std::vector<Int> entry;
  if (!readWords(kMpcdArray, p11, safe.NMPCD(), entry)) return lowerFailure(11);
  // The sign of word 1 steers what is saved: code 101 writes nothing for 0, only the IAS entry for
  // a negative value, and the full set of parts for a positive one. The last word but one is the
  // position of the element's MPLCD in array 12.
  const Int a = entry[0];
  const Int d = entry[static_cast<std::size_t>(safe.NMPCD() - 2)];
  auto slot = [&](Int s) { return d > 0 ? ICDR00(12, d + s - 1) : Int(0); };
  std::vector<Int> mpar;
  // Puts a local array as count and words, or a single 0 when its pointer is not set. The length N
  // comes from the caller, as the pointer does not carry one.
  auto counted = [&](Int s, Int n) {
    const Int at = slot(s);
    if (at <= 0) return put(0);
    put(n);
    putArray(n, s, at);
  };
  auto array69 = [&] {
    if (a < 1 || slot(69) <= 0) return put(0);
    counted(69, a);
  };
  switch (code) {
    case 101: {
      if (a == 0) break;
      if (!putIasEntry(IELT)) return pointerMissing(51);
      if (a < 0) break;
      if (d <= 0 || slot(13) <= 0) return pointerMissing(13);
      if (!readWords(13, slot(13), safe.NMPAR(), mpar)) return lowerFailure(13);
      auto w = [&](Int k) { return mpar[static_cast<std::size_t>(k - 1)]; };
      // Arrays 60, 57 and 67 are directories, their lengths in MPAR words 31 to 33. The first
      // lists control data, the other two matrix data. A missing one leaves a 0, which reads like
      // an empty directory.
      for (auto [s, nw, type] : {std::array<Int, 3>{60, w(31), 1}, {57, w(32), 2}, {67, w(33), 2}}) {
        if (slot(s) <= 0) {
          put(0);
          continue;
        }
        SCMD09(s, slot(s), nw, type, IFLAG);
        if (safe.IERR() < 0) return lowerFailure(s);
      }
      array69();
      counted(55, w(13) + w(14) + w(15));
      counted(77, w(1));
      counted(61, w(34));
      counted(53, w(35));
      counted(54, a);
      counted(76, a);
      counted(82, w(24));
      if (slot(84) > 0) {
        const Int v = ICDR00(84, slot(84));
        const Int ww = v >= 0 ? ICDR00(84, slot(84) + v + 1) : 0;
        counted(84, std::max<Int>(0, v + ww + 1));
      } else {
        put(0);
      }
      counted(85, 2 * w(1));
      // One test closes the whole run of counted blocks, so the message names array 85 whichever
      // of them failed.
      if (safe.IERR() < 0) return lowerFailure(85);
      break;
    }
    case 107:
      array69();
      if (safe.IERR() < 0) return lowerFailure(69);
      break;
    case 102: case 103: {
      const Int s = ITEM[1];
      if (s < 1 || s > 100 || slot(s) <= 0) return pointerMissing(s);
      // The difference code - 101 turns 102 into control data (1) and 103 into matrix data (2), as
      // SCMD09 expects.
      SCMD09(s, slot(s), ITEM[2], code - 101, IFLAG);
      if (safe.IERR() < 0) return lowerFailure(s);
      break;
    }
    case 104: {
      const Int s = ITEM[1];
      if (s < 1 || s > 100 || slot(s) <= 0 || ITEM[2] < 0) return pointerMissing(s);
      // No count word goes ahead of these words; the length stands in the mask item itself.
      putArray(ITEM[2], s, slot(s));
      if (safe.IERR() < 0) return lowerFailure(s);
      break;
    }
    case 105: case 106: {
      const Int L = ITEM[1], J = ITEM[3];
      Int P = ITEM[2];
      if (code == 105) {
        // Code 105 gives a position relative to the element's own data: the element entry for
        // array 11, the MPLCD for 12, otherwise the start held in the MPLCD. With a base of 201
        // and a relative position of 3, the words start at 203. Code 106 skips this step and takes
        // the position as absolute.
        const Int base = L == 11 ? p11 : (L == 12 ? d : slot(L));
        if (base <= 0) return pointerMissing(L);
        P = base + ITEM[2] - 1;
      }
      if (L < 1 || L > safe.NCDA() || P < 1 || J < 0) return pointerMissing(L);
      putArray(J, L, P);
      if (safe.IERR() < 0) return lowerFailure(L);
      break;
    }
    default:
      return failure(-3, "     ERROR IN INPUT ARGUMENT. ICODE =" + dhsInt(code, 8));
  }
  if (safe.IPSWSA() >= 3) dhsPrint("      LEAVING  SSES09 IAMASK  =" + dhsInt(IAMASK, 4));
}

// ---------------------------------------------------------------------------------------
// STYP04
// ---------------------------------------------------------------------------------------

void STYP04(Int IELT, Int NMASK, const Int* MASK, Int IFLAG) {
  // Writes one element type item by item as the mask asks. The element entry and the MPLCD are
  // copied into memory first, and the later steps work from these copies. A pending failure makes
  // the call a no-op.
  if (safe.IERR() < 0) return;
  const Int e = safe.NMPCD();
  if (safe.IPSWSA() >= 3) {
    dhsPrint("      ENTERING STYP04 : IELT =" + dhsInt(IELT, 8) + " IFLAG =" + dhsInt(IFLAG, 4) +
             " NMASK =" + dhsInt(NMASK, 4));
    valueLines("      MASK =", MASK, NMASK);
  }
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM STYP04 ***");
    dhsPrint(flagLine(flag));
  };
  const Int p11 = entryStart(IELT);
  std::vector<Int> entry;
  if (IELT < 1 || !readWords(kMpcdArray, p11, e, entry)) return failure(-1);
  const Int a = entry[0];
  const Int d = entry[static_cast<std::size_t>(e - 2)];
  const Int len = entry[static_cast<std::size_t>(e - 1)];
  if (d <= 0 || len < 4) return failure(-2);
  // The mask is checked whole before the first word of this element is written, so the walk below
  // can rely on item lengths being positive and inside the mask.
  if (const Int at = checkElementMask(NMASK, MASK); at != 0) {
    safe.IERR() = -3;
    dhsPrint("     ELEMENT TYPE IS" + dhsInt(IELT, 8));
    dhsPrint("     CURRENTLY PROCESSING ELEMENT NO." + dhsInt(at, 4) + " OF MASK. MASK =");
    valueLines("     ", MASK, NMASK);
    return failure(-3);
  }
  std::vector<Int> mplcd;
  if (!readWords(12, d, len, mplcd)) return failure(-1);
  // Unlike the lambda of the same name in SSES09, this one reads the copy in memory and gives 0
  // for a slot beyond the MPLCD.
  auto slot = [&](Int s) { return s >= 1 && s <= len ? mplcd[static_cast<std::size_t>(s - 1)] : 0; };
  const Int h = a < 1 ? mplcd[1] : 0, m = a < 1 ? mplcd[2] : 0;
  // With h = 6 and m = 2 the head takes 6 + 4 + 6 = 16 words: ten leading words and two triples.
  // The supermatrix slots then start at word 17.
  const Int head = h + 4 + 3 * m;  // words before the supermatrix slots of a first-level type
  if (a < 1 && (h < 0 || m < 0 || head > len)) return failure(-2);
  // A supermatrix reference: the word and, when positive and kept, its supermatrix.
  auto reference = [&](Int v, bool kept) {
    if (v > 0 && kept) {
      put(v);
      SSPM04(kMdiArray, v, IFLAG);
    } else {
      put(0);
    }
  };
  for (Int i = 0; i < NMASK && safe.IERR() >= 0;) {
    const Int code = MASK[i];
    Int words = elementMaskItemWords(MASK + i, NMASK - i);
    switch (code) {
      case 1: {
        std::set<Int> excluded;
        // The pairs start right behind the code, so the numbers sit at every second word: 1, -5,
        // 7, -5, 102 excludes the supermatrices numbered 7 and 102.
        for (Int k = i + 1; k + 1 < i + words; k += 2) excluded.insert(MASK[k + 1]);
        auto kept = [&](Int k) { return excluded.count(k) == 0; };
        put(IELT);
        put(1);
        put(e);
        STOR04(5, 0, 0, entry.data(), 0);
        // The entry goes out in three pieces: five plain words, the supermatrix references from
        // word 6 to e - 2, then the MPLCD position and length. A number up to 100 in an exclusion
        // pair means a word of this entry.
        for (Int k = 6; k <= e - 2; ++k) reference(entry[static_cast<std::size_t>(k - 1)], kept(k));
        put(d);
        put(len);
        Int firstSlot = 0;
        if (a < 1) {
          STOR04(h + 4, 0, 0, mplcd.data(), 0);
          // Each triple holds array, position and length. The triples themselves went out with no
          // data in between only up to the leading words; here each sends its length and then its
          // data.
          for (Int t = 0; t < m && safe.IERR() >= 0; ++t) {
            const Int* tr = mplcd.data() + h + 4 + 3 * t;
            put(tr[2]);
            putArray(tr[2], tr[0], tr[1]);
          }
          firstSlot = head + 1;
        } else {
          STOR04(50, 0, 0, mplcd.data() + 50, 0);
          firstSlot = 101;
        }
        for (Int w = firstSlot; w <= len && safe.IERR() >= 0; ++w)
          reference(mplcd[static_cast<std::size_t>(w - 1)], kept(101 + w - firstSlot));
        if (a >= 1 && safe.IERR() >= 0) {
          std::vector<Int> mpar;
          if (slot(13) <= 0) return failure(-2);
          if (!readWords(13, slot(13), safe.NMPAR(), mpar)) return failure(-1);
          auto w = [&](Int k) { return mpar[static_cast<std::size_t>(k - 1)]; };
          // The order of kLocalArrayOrder is part of the record layout, and so is the presence
          // test: an array skipped by it leaves no word, while one that is expected but has no
          // pointer leaves a 0.
          for (Int s : kLocalArrayOrder) {
            if (!localArrayPresent(s, mpar.data())) continue;
            const Int at = slot(s);
            // An array the element never received is written empty; the MPAR block it needs.
            if (at <= 0 && s != 13) {
              put(0);
              continue;
            }
            if (at <= 0) {
              dhsPrint("     ERROR IN THE DATA OF THE ELEMENT TYPE. POINTER TO ARRAY NO." +
                       dhsInt(s, 4) + " EQUAL TO ZERO OR NEGATIVE.");
              return failure(-2);
            }
            Int n = 0;
            switch (s) {
              case 13: n = safe.NMPAR(); break;
              case 14: n = a; break;
              case 15: case 22: n = w(1) + 1; break;
              case 16: case 24: n = a + 1; break;
              // The length is not stored but follows from the index array 16, whose entry a + 1
              // points one past the end. With a = 2 and index words 1, 5, 9 the array has 9 - 1 =
              // 8 words. Array 25 gets its length from array 24 in the same way.
              case 17: n = ICDR00(16, slot(16) + a) - 1; break;
              case 25: n = ICDR00(24, slot(24) + a) - 1; break;
              case 18: n = w(2); break;
              case 19: n = w(3); break;
              case 20: case 28: n = w(4); break;
              case 29: n = w(8) == 1 ? a + 1 : w(8); break;
              case 30: n = a; break;
              case 21: n = w(9) + 1; break;
              case 23: n = w(9); break;
              case 26: n = w(16); break;
              case 27: {
                const Int sz = w(17) + w(18) + w(19);
                // A triangle of order sz, 10 words for sz = 4. A value above 1 in the second word
                // behind it signals a further sz + 1 words, which makes 15. That probe looks past
                // the triangle, so IERR is put back afterwards and a failure of the probe does not
                // fail the save.
                n = sz * (sz + 1) / 2;
                const Int held = safe.IERR();
                if (ICDR00(27, at + n + 1) > 1) n += sz + 1;
                safe.IERR() = held;
                break;
              }
              default: break;
            }
            if (safe.IERR() < 0) return failure(-1);
            // A negative length can come out of the index arrays or MPAR; it must be refused
            // before it goes into the stream as a count.
            if (n < 0) return failure(-2);
            put(n);
            putArray(n, s, at);
          }
        }
        break;
      }
      case 3: {
        // Slot 33 holds the start and slot 34 the number of words, shared by the four arrays 33,
        // 32, 34 and 35. That is why a single count precedes all four; if either value is 0, only
        // a 0 is written.
        const Int O = slot(33), P = slot(34);
        if (O < 0 || P < 0) return failure(-6);
        if (O == 0 || P == 0) {
          put(0);
          break;
        }
        put(P);
        for (Int ia : {33, 32, 34, 35}) putArray(P, ia, O);
        break;
      }
      case 4: {
        // The numbers behind the count are positions in array 38. For each one the stream gets the
        // entry words from the fourth on, the supermatrix of word 2, the column of array 39, the
        // records of array 40 and, if present, a counted block of array 61.
        const Int n = MASK[i + 1];
        const Int b = safe.NMPMAR(), L = safe.NMACD();
        const Int O = slot(33), P = slot(34);
        put(n);
        for (Int j = 0; j < n && safe.IERR() >= 0; ++j) {
          const Int p = MASK[i + 2 + j];
          std::vector<Int> ent;
          if (p < 1 || !readWords(38, p, b, ent)) return failure(-6);
          if (b >= 4) {
            put(b - 3);
            STOR04(b - 3, 0, 0, ent.data() + 3, 0);
          }
          SSPM04(kMdiArray, ent[1], IFLAG);
          if (safe.IERR() < 0) return failure(-7);
          std::vector<Int> column;
          // The column has P words, one for each word of the retrack index, so the index must
          // exist before the column makes sense.
          if (P < 0 || ent[2] < 1 || O < 1 || !readWords(39, ent[2], P, column)) return failure(-6);
          STOR04(P, 0, 0, column.data(), 0);
          for (Int l = 1; l <= P && safe.IERR() >= 0; ++l) {
            const Int at = column[static_cast<std::size_t>(l - 1)];
            if (at <= 0) continue;
            const Int r = ICDR00(33, O + l - 1);
            // A negative index word -n stands for n records lying one behind the other, anything
            // else for a single one. With r = -3, L = 10 and at = 41 the records start at 41, 51
            // and 61.
            const Int records = r < 0 ? -r : 1;
            for (Int q = 0; q < records && safe.IERR() >= 0; ++q) {
              std::vector<Int> rec;
              if (!readWords(40, at + q * L, L, rec)) return failure(-1);
              put(rec[0]);
              for (Int w = 1; w < L && safe.IERR() >= 0; ++w) {
                // The first word of a record is plain; the others are supermatrix references,
                // written as they stand and followed by the supermatrix when positive.
                put(rec[static_cast<std::size_t>(w)]);
                if (rec[static_cast<std::size_t>(w)] <= 0) continue;
                SSPM04(kMdiArray, rec[static_cast<std::size_t>(w)], IFLAG);
                // Flags -1 and -3 pass through unchanged; other failures become -7. The message
                // gives the record number and its position while they are still known.
                if (safe.IERR() < -1 && safe.IERR() != -3) {
                  dhsPrint("     FROM SSPM04 IERR=" + dhsInt(safe.IERR(), 6) + " IMNSA=" +
                           dhsInt(q + 1, 6) + " IMACD=" + dhsInt(at + q * L, 10));
                  safe.IERR() = -7;
                }
              }
            }
          }
          // The pointer tested is word 7 of the entry, which went out with the entry words above,
          // so a reader can tell from it whether this block follows. The first word at the pointer
          // is the count.
          if (b >= 8 && ent[6] > 0 && safe.IERR() >= 0) {
            const Int cnt = ICDR00(61, ent[6]);
            put(cnt);
            putArray(cnt, 61, ent[6] + 1);
          }
        }
        break;
      }
      case 5: {
        const Int k = MASK[i + 1];
        Int v = 0;
        if (k <= 100)
          v = k >= 1 && k <= e ? entry[static_cast<std::size_t>(k - 1)] : 0;
        else
          v = slot(a < 1 ? k + h + 3 * m - 96 : k);
        if (v < 1) return failure(-2);
        put(IELT);
        put(v);
        SSPM04(kMdiArray, v, IFLAG);
        break;
      }
      default:
        // The remaining codes are superelement parts; SSES09 sets words itself for the step to the
        // next item.
        SSES09(IELT, MASK + i, words, IFLAG);
        break;
    }
    if (safe.IERR() < 0) {
      if (safe.IERR() > -2) return failure(-1);
      return failure(safe.IERR());
    }
    if (safe.IPSWSA() >= 2)
      valueLines("     SAVED DATA OF ELEMENT TYPE NO." + dhsInt(IELT, 6) + " WITH MASK=", MASK + i,
                 words);
    i += words;
  }
  if (safe.IPSWSA() >= 3) dhsPrint("      LEAVING  STYP04");
}

// ---------------------------------------------------------------------------------------
// SAVE04
// ---------------------------------------------------------------------------------------

void SAVE04(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR) {
  // Saves one record: it works out the element types or free items, checks the mask, then writes
  // administration, control block, data and end marks in that order. The sign of ISFILE travels
  // down as IFLAG, so a negative file number saves the record without its supermatrix values.
  IERR = 0;
  if (safe.IERR() < 0) {
    IERR = safe.IERR();
    return;
  }
  const Int isf = ISFILE < 0 ? -ISFILE : ISFILE;
  const Int nelt = safe.lastElementNumber();
  auto entryLine = [&] {
    dhsPrint("     ENTERING SAVE04 : ISFILE=" + dhsInt(ISFILE, 4) + " MARK=" + dhsInt(MARK[0], 10) +
             dhsInt(MARK[1], 10) + " NMASK=" + dhsInt(NMASK, 4));
    // The mask is printed only when NMASK is in range, since this line also runs for arguments
    // that are about to be refused.
    if (NMASK > 0 && NMASK <= kMaxMask) valueLines("      MASK=", MASK, NMASK);
  };
  if (safe.IPSWSA() >= 1) entryLine();
  Int imask = 0;
  auto finish = [&](Int flag) {
    IERR = flag;
    if (flag < 0) {
      dhsPrint(" *** ERROR RETURN FROM SAVE04 ***");
      dhsPrint(flagLine(flag));
      entryLine();
      dhsPrint("     IMASK=" + dhsInt(imask, 4));
    }
    // The flag goes to the caller; the data handling system stays usable for its report.
    safe.IERR() = 0;
    if (safe.IPSWSA() >= 1) dhsPrint("     LEAVING SAVE04");
  };
  if (isf < 1 || isf > storageControl.NSF() || NMASK < 1 || NMASK > kMaxMask ||
      std::llabs(MARK[0]) > nelt)
    return finish(-2);
  // The element types a record of MARK(1) < 0 holds; an element record's mask is checked
  // whole before anything reaches the file.
  std::vector<Int> types;
  bool ignored = false, closingZero = false;
  if (MARK[0] != 0) {
    if (MARK[0] > 0) {
      types.push_back(MARK[0]);
    } else {
      const Int self = -MARK[0];
      // Word 1 of the element decides: 0 leaves nothing to do and ends in a warning, a negative
      // value names one other element, a positive one is the number of subelements to look
      // through.
      const Int word1 = ICDR00(kMpcdArray, entryStart(self));
      if (safe.IERR() < 0) return finish(-1);
      auto basic = [&](Int u) {
        const Int w = ICDR00(kMpcdArray, entryStart(u));
        return safe.IERR() >= 0 && w == 0;
      };
      if (word1 == 0) {
        ignored = true;
      } else if (word1 < 0) {
        if (-word1 > nelt) return finish(-4);
        if (basic(-word1)) types.push_back(-word1);
        closingZero = true;
      } else {
        const Int d = ICDR00(kMpcdArray, entryStart(self) + safe.NMPCD() - 2);
        const Int at = d > 0 ? ICDR00(12, d + 13) : 0;
        // Without a subelement list there is no element type to save; the closing 0 stays.
        std::vector<Int> list;
        if (at > 0 && !readWords(14, at, word1, list)) return finish(-1);
        // Collects each subelement type once, keeping only those whose word 1 is 0. A list 4, 7,
        // 4, 9 with 9 itself a superelement gives the types 4 and 7, and the record then ends with
        // the number 0.
        for (Int u : list) {
          if (u < 1 || u > nelt) return finish(-4);
          if (std::find(types.begin(), types.end(), u) != types.end()) continue;
          if (basic(u)) types.push_back(u);
        }
        closingZero = true;
      }
      if (safe.IERR() < 0) return finish(-1);
    }
    if (const Int at = checkElementMask(NMASK, MASK); at != 0) {
      imask = at;
      dhsPrint("     ELEMENT TYPE IS" + dhsInt(types.empty() ? -MARK[0] : types.front(), 8));
      dhsPrint("     CURRENTLY PROCESSING ELEMENT NO." + dhsInt(at, 4) + " OF MASK. MASK =");
      valueLines("     ", MASK, NMASK);
      return finish(-3);
    }
  }
  SADM04(isf);
  if (safe.IERR() < 0) return finish(safe.IERR() == -2 ? -2 : -1);
  SCON04(MARK, NMASK, MASK);
  // From here on the control block has been attempted, so failures are gathered in flag instead of
  // returning, and the end marks below are reached in any case.
  Int flag = 0;
  if (safe.IERR() < 0) {
    flag = -1;
  } else if (MARK[0] > 0 || (MARK[0] < 0 && !ignored)) {
    for (Int u : types) {
      STYP04(u, NMASK, MASK, ISFILE);
      if (safe.IERR() < 0) break;
    }
    // LTYP04 reads a sequence of elements up to a saved number 0; without this word it would not
    // find the end. It is written even when no type was collected.
    if (closingZero && safe.IERR() >= 0) put(0);
    flag = safe.IERR() < 0 ? safe.IERR() : 0;
  } else if (ignored) {
    flag = 1;
    dhsPrint(" *** WARNING FROM SAVE04 ***");
    dhsPrint(flagLine(1));
    dhsPrint("     THIS CALL ON SAVE04 IGNORED");
    entryLine();
  } else {
    // Free items.
    for (Int k = 0; NMASK - k >= 5 && flag == 0;) {
      // In a free item, words 4 and 5 give array or file and position, and word 6, absent for code
      // 10, the length. Fewer than five words left over at the end of the mask are not looked at.
      const Int* item = MASK + k;
      const Int code = item[0];
      const Int words = code == 10 ? 5 : 6;
      imask = k + 1;
      if ((code != 10 && code != 11 && code != 12 && code != 13 && code != 111) ||
          NMASK - k < words) {
        flag = -3;
        dhsPrint("     FREE DATA TYPE" + dhsInt(code, 6) + " NOT RECOGNIZED OR INCOMPLETE");
        break;
      }
      const char* title = "";
      if (code == 111) {
        SCMD09(item[3], item[4], item[5], 1, ISFILE);
        title = "SAVED FREE DATA TYPE 111";
      } else if (code == 10) {
        SSPM04(item[3], item[4], ISFILE);
        title = "SAVED FREE SUPERMATRIX";
      } else if (code == 13) {
        SMAC04(ISFILE);
        title = "SAVED FREE DATA TYPE 111";
      } else {
        // Without matrix values, an item of code 12 leaves nothing in the stream, not even its
        // code. Otherwise code - 10 gives the kind of source: 1 for control data, 2 for matrix
        // data.
        if (!(code == 12 && ISFILE < 0)) {
          put(code);
          STOR04(item[5], item[3], item[4], nullptr, code - 10);
        }
        title = "SAVED FREE CD OR MD";
      }
      if (safe.IERR() < 0) {
        const Int f = safe.IERR();
        // Supermatrix failures are translated: -1 stays, bad arguments (-2) become -3, anything
        // else -5. Other items know only -3 and -1.
        if (code == 10)
          flag = f == -1 ? -1 : (f == -2 ? -3 : -5);
        else
          flag = f == -2 ? -3 : -1;
        break;
      }
      if (safe.IPSWSA() >= 2) valueLines("     " + std::string(title) + " WITH MASK=", item, words);
      k += words;
    }
  }
  // The end mark, also after a failure past the control block.
  const Int held = flag < 0 ? flag : 0;
  // The flag is set aside and IERR cleared because the routines that close the record would
  // otherwise meet a pending failure. A failure of theirs is reported only if nothing failed
  // earlier.
  safe.IERR() = 0;
  SDUM04();
  SDUM04();
  TPMB04(isf);
  if (safe.IERR() < 0 && flag >= 0) flag = -1;
  safe.IERR() = held;
  if (safe.IPSWSA() >= 0) {
    dhsPrint("     FINISHED SAVING OF RECORD WITH MARK(1)=" + dhsInt(MARK[0], 10) + " MARK(2)=" +
             dhsInt(MARK[1], 10));
    if (flag < 0) dhsPrint("     RECORD IS IN ERROR");
  }
  finish(flag);
}

}  // namespace pelmox
