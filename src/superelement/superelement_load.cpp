// Loading records of a save file (see the header).
#include "superelement/superelement_load.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/save_file_restart.hpp"
#include "superelement/superelement_save.hpp"

namespace pelmox {

namespace {

// LSPM04 puts a supermatrix description into array 41 and its address record into array 42, and
// hands back the array number together with the position of the description.
constexpr Int kMdiArray = 41;
constexpr Int kMaArray = 42;
// The largest block of words or values a record may announce; a count beyond it is damage.
constexpr Int kMaxCount = 64 * 1024 * 1024;
// Partitions of a supermatrix a record may announce.
constexpr Int kMaxPartitions = 1024 * 1024;

// The text starts with five blanks. LCMD09 and LMAC04 cut four of them with substr(4) to join it
// to their own error line, so a shorter indent here would eat into the words.
std::string flagLine(Int flag) { return "     ERROR FLAG =" + dhsInt(flag, 6); }

// Both ends are included, 0 and 67108864. Counts read from a record pass through here before they
// size a vector or a request for control-data words, so a damaged count ends in an error flag and
// not in a huge allocation.
bool plausible(Int n) { return n >= 0 && n <= kMaxCount; }

// One word of the record; false when LOAD04 failed (its flag in IERR).
bool get(Int& w) {
  // Cleared first, so that after a failed read the caller holds 0 and no leftover value. The last
  // argument of LOAD04 tells where the words go: 0 into memory at the pointer, 1 into a
  // control-data array, 2 onto a matrix file.
  w = 0;
  LOAD04(1, 0, 0, &w, 0);
  return safe.IERR() >= 0;
}
// N words of the record into TO.
bool getWords(Int N, Int* to) {
  // A count of 0 reads nothing from the record. The result still follows IERR, so a negative flag
  // that was already standing gives false here too.
  if (N > 0) LOAD04(N, 0, 0, to, 0);
  return safe.IERR() >= 0;
}
// N words of the record into control-data array IA from word IP.
bool loadInto(Int N, Int IA, Int IP) {
  if (N > 0) LOAD04(N, IA, IP, nullptr, 1);
  return safe.IERR() >= 0;
}
// Takes N words at the end of array IA; 0 on a failure (IERR negative).
Int take(Int IA, Int N) {
  // With N 0 nothing is reserved and the result is the position behind the last word, not 0.
  // Callers that mean "no data" must therefore store 0 themselves.
  const Int p = IACD03(IA, std::max<Int>(N, 0));
  return safe.IERR() < 0 ? 0 : p;
}
// Failure shows in IERR alone, so callers test the flag after one or several writes. An empty
// vector touches nothing.
void writeWords(Int IA, Int IP, const std::vector<Int>& w) {
  Int ip = IP;
  if (!w.empty()) NCDW01(IA, ip, static_cast<Int>(w.size()), w.data());
}
// The result has N words, zeros to begin with, even when the read fails, so indexing it before the
// test of IERR stays within bounds. A negative N gives an empty vector.
std::vector<Int> readWords(Int IA, Int IP, Int N) {
  std::vector<Int> w(static_cast<std::size_t>(std::max<Int>(N, 0)), 0);
  Int ip = IP;
  if (N > 0) NCDR01(IA, ip, N, w.data());
  return w;
}

// Entries lie end to end and positions count from 1: with entries of 10 words, element 3 starts at
// word 21.
Int entryStart(Int IELT) { return safe.NMPCD() * (IELT - 1) + 1; }

// Reserves array 11 up to the end of IELT's entry, so that later takes in it never overlap.
void reserveEntry(Int IELT) {
  // A request for 0 words returns the next free position, so one less is the length in use. With
  // entries of 10 words and 30 words in use, element 7 needs 70 and 40 more are taken; an array
  // already long enough is left as it is.
  const Int used = IACD03(kMpcdArray, 0) - 1;
  const Int need = safe.NMPCD() * IELT;
  if (safe.IERR() >= 0 && used < need) IACD03(kMpcdArray, need - used);
}

// The element entry of IELT, zeros where none was written yet.
std::vector<Int> entryOf(Int IELT) {
  const Int e = safe.NMPCD();
  const Int p = entryStart(IELT);
  // An element whose entry lies beyond the end of the array reads as zeros, which callers take as
  // "no MPLCD yet" and not as an error.
  if (controlDataLength(kMpcdArray) < p + e - 1) return std::vector<Int>(static_cast<std::size_t>(e), 0);
  return readWords(kMpcdArray, p, e);
}

// Maps LOAD04's flag for the loaders of an element record: -3 a non-data block, -4 a block out
// of sequence.
Int loadFlag(Int f, Int nonData, Int outOfSequence) {
  if (f == -3) return nonData;
  if (f == -4) return outOfSequence;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// LSPM04
// ---------------------------------------------------------------------------------------

void LSPM04(Int& IARR, Int& IP, Int IFILE) {
  // Both results are cleared before the test of the standing error, so a caller never picks up an
  // old position from a call that did nothing.
  IARR = 0;
  IP = 0;
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() > 2) dhsPrint("     ENTERING LSPM04 : IFILE =" + dhsInt(IFILE, 4));
  auto failure = [&](Int flag) {
    // Flag -5, contents that make no sense, passes unchanged. For the others a negative IERR
    // decides: below -2 it becomes -3, otherwise -1. So failure(-1) with IERR -4 standing reports
    // -3. The mapping fromLspm in LTYP04 is built on these three values.
    if (flag != -5 && safe.IERR() < 0) flag = safe.IERR() < -2 ? -3 : -1;
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM LSPM04 ***");
    dhsPrint(flagLine(flag));
  };
  Int C = 0;
  if (!get(C)) return failure(-1);
  // The first word tells whether values are in the record: 10 with them, 20 with the description
  // and address words alone. The value transfers further down depend on it.
  if (C != 10 && C != 20) return failure(-5);
  if (C == 20 && restartReading.valuesFromTheFile) {
    const std::vector<std::string> lines = {
        " *** The save file holds supermatrices without their values: it was written by a",
        "     split run (PARA), whose values stay in the working files of its data sets.",
        "     A restart with REST cannot load them."};
    for (const std::string& l : lines) dhsPrint(l);
    // The text is kept once, for whoever reads restartReading later; a refusal stored earlier is
    // not replaced.
    if (restartReading.refusal.empty()) restartReading.refusal = lines;
    return failure(-1);
  }
  // Three words come first and the third is the type. Types 0 and 1 have no more, so their
  // three-word description goes straight to array 41; from type 2 on four more words follow.
  std::vector<Int> mdi(3, 0);
  if (!getWords(3, mdi.data())) return failure(-1);
  const Int type = mdi[2];
  if (type < 0 || (type > 5 && type != kSingleBlock)) return failure(-5);
  const Int nmdf = storageControl.NMDF();
  if (type >= 2) {
    mdi.resize(7);
    if (!getWords(4, mdi.data() + 3)) return failure(-1);
  }
  std::vector<Int> ma;
  if (type == kSingleBlock) {
    const Int rows = mdi[5], cols = mdi[6];
    // The bound is tested by division, so the product is not formed before it is known to fit:
    // 100000 rows allow 67108864 / 100000 = 671 columns, and 1000 columns are refused.
    if (rows < 0 || cols < 0 || (rows > 0 && cols > kMaxCount / std::max<Int>(rows, 1)))
      return failure(-5);
    // Without values just the file number is changed to the caller's; the address word stays as it
    // was read.
    if (C == 20) {
      mdi[3] = IFILE;
    } else {
      Int file = mdi[3];
      if (file < 1 || file > nmdf) return failure(-5);
      // At least one word is requested, so an empty block also gets an address of its own. The
      // file number goes in as a variable and is stored afterwards, so the description names the
      // file as the call left it.
      const Int at = IAMD03(file, std::max<Int>(rows * cols, 1));
      if (safe.IERR() < 0) return failure(-1);
      mdi[3] = file;
      mdi[4] = at;
      if (rows * cols > 0) LOAD04(rows * cols, file, at, nullptr, 2);
      if (safe.IERR() < 0) return failure(-3);
    }
  } else if (type >= 2) {
    const Int nrp = mdi[5], ncp = mdi[6];
    // Type 5 has column partitions of its own and needs a count for them; types 2 to 4 must carry
    // -1 in that word. The limits hold before the counts enter the sizes below.
    if (nrp < 1 || nrp > kMaxPartitions || (type == 5 && (ncp < 1 || ncp > kMaxPartitions)) ||
        (type < 5 && ncp != -1))
      return failure(-5);
    // A list of partition starts has one entry more than there are partitions. Type 5 with 3 row
    // and 2 column partitions reads 4 + 3 = 7 words; type 4 with 3 row partitions reads 4.
    const Int starts = nrp + 1 + (type == 5 ? ncp + 1 : 0);
    mdi.resize(static_cast<std::size_t>(7 + starts));
    if (!getWords(starts, mdi.data() + 7)) return failure(-1);
    if (static_cast<Int>(mdi.size()) != mdiLength(type, nrp, ncp)) mdi.resize(static_cast<std::size_t>(mdiLength(type, nrp, ncp)), 0);
    // The saved array and position belong to the run that wrote the record. Position 1 is
    // provisional, so that the consistency check sees a complete description; the real one follows
    // once the address record has its place.
    mdi[3] = kMaArray;
    mdi[4] = 1;
    if (!mdiConsistent(MdiCopy{mdi.data()})) return failure(-5);
    // Two leading words and one address per block position: type 4 with 4 partitions has (16 + 4)
    // / 2 + 2 = 12 words, type 5 with 3 by 2 has 8, types 2 and 3 have one address per row
    // partition.
    const Int maWords = type < 4 ? nrp + 2 : (type == 4 ? (nrp * nrp + nrp) / 2 + 2 : nrp * ncp + 2);
    if (!plausible(maWords)) return failure(-5);
    ma.assign(static_cast<std::size_t>(maWords), 0);
    if (!getWords(maWords, ma.data())) return failure(-1);
    // The two leading words are set for this run, the file and a cleared second word. The block
    // addresses behind them are still the saved ones at this point.
    ma[0] = IFILE;
    ma[1] = 0;
    // The address record is stored before the description, because the description has to carry
    // its position.
    const Int ipma = take(kMaArray, maWords);
    if (ipma < 1) return failure(-1);
    writeWords(kMaArray, ipma, ma);
    mdi[4] = ipma;
  }
  IP = take(kMdiArray, static_cast<Int>(mdi.size()));
  if (IP < 1) return failure(-1);
  writeWords(kMdiArray, IP, mdi);
  IARR = kMdiArray;
  if (safe.IERR() < 0) return failure(-1);
  if (type >= 2 && type <= 5 && C == 10) {
    Int file = IFILE;
    if (file < 1 || file > nmdf) return failure(-1);
    ALSM03(kMdiArray, IP, file);
    // A -3 from ALSM03 is reported as -5, damaged contents, so that it is not mistaken for the -3
    // that stands for a failed transfer of values.
    if (safe.IERR() == -3) {
      safe.IERR() = 0;
      return failure(-5);
    }
    if (safe.IERR() < 0) return failure(-1);
    const MdiCopy m{mdi.data()};
    // Read back from control data, since ALSM03 was given the stored description and not the local
    // vector, whose addresses are those of the record. The shift by 2 skips the two leading words.
    const std::vector<Int> entries = readWords(kMaArray, mdi[4] + 2, static_cast<Int>(ma.size()) - 2);
    // Stored blocks follow one another in the record; blocks that lie end to end on the matrix
    // file as well are loaded as one run, in one transfer each way (a file of direct transfers
    // takes block by block, its transfers being bounded).
    const bool runs = NWSI02(file) >= 0;
    if (safe.IERR() < 0) return failure(-1);
    Int k = 0, runStart = 0, runWords = 0;
    // Transfers the collected run, if there is one, and empties it. It is called before a new run
    // starts and once more after the last block.
    auto loadRun = [&] {
      if (runWords > 0) LOAD04(runWords, file, runStart, nullptr, 2);
      runWords = 0;
      return safe.IERR() >= 0;
    };
    forEachStoredBlock(type, m.NRP(), m.NCP(), [&](Int r, Int c) {
      // The counter moves on for a block without data too. Were it advanced after the test, the
      // addresses of the later blocks would shift against their rows and columns.
      const Int address = entries[static_cast<std::size_t>(k++)];
      if (address <= 0) return true;
      const Int words = m.blockWords(r, c);
      // A block of 36 words at address 101 followed by one of 24 words at 137 gives one run of 60
      // words from 101. A next block at 200 does not touch it, so the 60 words are loaded before
      // the new run begins.
      if (runs && runWords > 0 && address == runStart + runWords) {
        runWords += words;
        return true;
      }
      if (!loadRun()) return false;
      runStart = address;
      runWords = words;
      return true;
    });
    // The last run is still pending when the loop ends; without this call its values would stay
    // unread in the record.
    loadRun();
    if (safe.IERR() < 0) return failure(-3);
  }
  if (safe.IPSWSA() > 2)
    dhsPrint("     LEAVING LSPM04 : IARR =" + dhsInt(IARR, 4) + " IP =" + dhsInt(IP, 10));
}

// ---------------------------------------------------------------------------------------
// LCMD09
// ---------------------------------------------------------------------------------------

void LCMD09(Int IA, Int ISTYP, Int& IPA, Int& NWA, Int IFLAG) {
  IPA = 0;
  NWA = 0;
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() > 2)
    dhsPrint("     ENTERING LCMD09 IA,ISTYP,IFLAG  =" + dhsInt(IA, 8) + dhsInt(ISTYP, 8) +
             dhsInt(IFLAG, 8));
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint("     *** ERROR RETURN FROM LCMD09" + flagLine(flag).substr(4));
    if (flag == -2) {
      // The arguments are printed here just for trace levels below 3; above that the entry trace
      // has already shown them.
      if (safe.IPSWSA() < 3) {
        dhsPrint("     INPUT ARGUMENT IN ERROR");
        dhsPrint("     IA    =" + dhsInt(IA, 10));
        dhsPrint("     ISTYP =" + dhsInt(ISTYP, 10));
      }
    } else if (flag == -3) {
      dhsPrint("     A NON-DATA BLOCK ENCOUNTERED, OR DATA BLOCK NUMBER OUT OF SEQUENCE.");
    } else {
      dhsPrint("     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT (DHS)");
    }
  };
  // A flag of -3 or lower concerns the blocks of the record and is reported as -3; the milder
  // negative ones become -1.
  auto readFailure = [&] { return failure(safe.IERR() <= -3 ? -3 : -1); };
  // ISTYP tells where the data behind the triples go: 1 into control-data arrays, 2 onto matrix
  // files.
  if (IA < 1 || IA > safe.NCDA() || (ISTYP != 1 && ISTYP != 2)) return failure(-2);
  Int n = 0;
  if (!get(n)) return readFailure();
  // The count is in words, three per triple: 6 means two triples, while 7 is refused as damage.
  if (!plausible(n) || n % 3 != 0) return failure(-3);
  // The table gets its place before the data behind it, because a triple may point into the same
  // array. For an empty table IPA is still a position, with NWA 0, and the caller has to tell the
  // cases apart by NWA.
  IPA = take(IA, n);
  if (IPA < 1) return failure(-1);
  NWA = n;
  const Int nmdf = storageControl.NMDF();
  for (Int t = 0; t < n; t += 3) {
    Int w[3] = {0, 0, 0};
    if (!getWords(3, w)) return readFailure();
    // The record gives array, length, position; the table written below has array, position,
    // length. Keep the two orders apart when changing either.
    Int A = w[0], N = w[1], P = w[2];
    // A triple of number 0 points at no data and comes back as it was saved, its length -1
    // (the mass-sum entry of a superelement without point masses) included.
    if (!plausible(N) && !(A == 0 && N == -1)) return failure(-3);
    Int at = A == 0 ? P : 0;
    // A triple with a number but length 0 reads nothing more and ends with position 0.
    if (A != 0 && N != 0) {
      if (ISTYP == 1) {
        if (A < 1 || A > safe.NCDA()) return failure(-3);
        at = take(A, N);
        if (at < 1) return failure(-1);
        if (!loadInto(N, A, at)) return readFailure();
      } else if (IFLAG == -3 || IFLAG == -4) {
        if (IFLAG == -3) A += 4;
        at = P;
      } else {
        if (A < 1 || A > nmdf) return failure(-3);
        at = IAMD03(A, N);
        if (safe.IERR() < 0) return failure(-1);
        LOAD04(N, A, at, nullptr, 2);
        if (safe.IERR() < 0) return readFailure();
      }
    }
    // The three calls share this variable, which SCDW00 moves on by one word, so the triple lands
    // in consecutive words.
    Int ip = IPA + t;
    SCDW00(IA, ip, A);
    SCDW00(IA, ip, at);
    SCDW00(IA, ip, N);
    if (safe.IERR() < 0) return failure(-1);
  }
  if (safe.IPSWSA() > 2)
    dhsPrint("     LEAVING  LCMD09 IPA,NWA   =" + dhsInt(IPA, 10) + dhsInt(NWA, 10));
}

// ---------------------------------------------------------------------------------------
// LMAC04
// ---------------------------------------------------------------------------------------

void LMAC04(Int IFLAG) {
  if (safe.IERR() < 0) return;
  if (safe.IPSWSA() > 2) dhsPrint("     ENTERING LMAC04  IFLAG  =" + dhsInt(IFLAG, 4));
  auto failure = [&](Int flag, const std::string& why) {
    safe.IERR() = flag;
    if (!why.empty()) dhsPrint(why);
    dhsPrint("     *** ERROR RETURN FROM LMAC04" + flagLine(flag).substr(4));
  };
  // The flag is read before failure overwrites it. As in LCMD09, -3 and lower count as trouble
  // with the blocks of the record, the rest as a general failure.
  auto readFailure = [&] {
    if (safe.IERR() <= -3)
      return failure(-3, "     A NON-DATA BLOCK ENCOUNTERED, OR DATA BLOCK NUMBER OUT OF SEQUENCE.");
    failure(-1, "     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT (DHS)");
  };
  constexpr Int kArea = 96;
  Int M = 0;
  if (!get(M)) return readFailure();
  // The administration words fill one area of 96 words: a longer list is damage.
  if (M < 7 || M > kArea)
    return failure(-3, "     ADMINISTRATION OF" + dhsInt(M, 12) + " WORDS ON SAVE FILE, AT MOST" +
                           dhsInt(kArea, 4) + " EXPECTED.");
  std::vector<Int> area(static_cast<std::size_t>(M), 0);
  if (!getWords(M, area.data())) return readFailure();
  Int nwmac = 0;
  // Flag -4 puts the saved administration in place of this run's, after checking that both runs
  // have the same layout. With other flags the area is read but not used, and the accounts are
  // added at the end of array 8.
  if (IFLAG == -4) {
    const Int nmdf = storageControl.NMDF();
    // The last four words of the area describe the layout of the run that saved it. The lower
    // limit of 7 on M keeps this pointer inside the vector.
    const Int* layout = area.data() + M - 4;
    const Int running[4] = {19, controlData.entryLength, nmdf, safe.NCDA()};
    for (int k = 0; k < 4; ++k) {
      if (layout[k] == running[k]) continue;
      dhsPrint("     *** ERROR IN DATA FROM SAVE FILE ***");
      dhsPrint("    " + dhsInt(layout[0], 8) + dhsInt(layout[1], 8) + dhsInt(layout[2], 8) +
               dhsInt(layout[3], 8));
      dhsPrint("    " + dhsInt(running[0], 8) + dhsInt(running[1], 8) + dhsInt(running[2], 8) +
               dhsInt(running[3], 8));
      // The first word that differs sets the flag: -13, -12, -11 or -10 for the first to the
      // fourth. The test of the area's length below shares -11 with the third, the number of
      // matrix files.
      return failure(-13 + k, "");
    }
    // The area holds one mark per file, three counters and the four layout words. With 20 files
    // that makes 27: marks in 1 to 20, counters in 21 to 23, layout in 24 to 27.
    if (M != nmdf + 7) return failure(-11, "");
    for (Int i = 1; i <= nmdf; ++i) fileControlMark(i) = area[static_cast<std::size_t>(i - 1)];
    safe.NMPCD() = area[static_cast<std::size_t>(nmdf)];
    safe.NMPAR() = area[static_cast<std::size_t>(nmdf + 1)];
    safe.lastElementNumber() = area[static_cast<std::size_t>(nmdf + 2)];
    if (!get(nwmac)) return readFailure();
    if (!plausible(nwmac)) return failure(-3, "");
    // The allocation pointers of the control-data arrays behind the accounts stay this run's.
    const Int kept = 10 * (nmdf + 1) + 1;
    // With 20 files the pointers start at word 10 * 21 + 1 = 211. The count is cut to what the
    // array really holds from there on, and to 0 when it ends earlier.
    const Int keptWords = std::min<Int>(safe.NCDA(), std::max<Int>(0, controlDataLength(kAccountArray) - kept + 1));
    // The order matters: the pointers are read first, then the load overwrites the array from word
    // 1, then they are put back. Without this the control-data arrays would be addressed with the
    // positions of the saved run.
    const std::vector<Int> pointers = readWords(kAccountArray, kept, keptWords);
    if (!loadInto(nwmac, kAccountArray, 1)) return readFailure();
    writeWords(kAccountArray, kept, pointers);
  } else {
    if (!get(nwmac)) return readFailure();
    if (!plausible(nwmac)) return failure(-3, "");
    const Int at = take(8, nwmac);
    // An empty list is no failure here, whatever position came back for it.
    if (nwmac > 0 && at < 1) return failure(-1, "     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT (DHS)");
    if (!loadInto(nwmac, 8, at)) return readFailure();
  }
  if (safe.IERR() < 0) return failure(-1, "     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT (DHS)");
  if (safe.IPSWSA() > 2) dhsPrint("     LEAVING  LMAC04 NWMAC   =" + dhsInt(nwmac, 10));
}

// ---------------------------------------------------------------------------------------
// LIAS09
// ---------------------------------------------------------------------------------------

void LIAS09(Int IELT, Int& IPIAS, Int& IER) {
  IPIAS = 0;
  // Errors are reported through IER. Where a lower routine left IERR negative it is set back to 0
  // before the return, so a caller has to look at IER; a value of 1 means the entry was ignored
  // with a warning.
  IER = 0;
  if (safe.IPSWSA() > 2) dhsPrint("     ENTERING LIAS09");
  const Int nw = iselty.NWIAS, ia = iselty.IAIAS;
  auto error = [&](Int flag, std::initializer_list<std::string> why) {
    IER = flag;
    for (const std::string& l : why) dhsPrint(l);
    dhsPrint("     *** ERROR RETURN FROM LIAS09 ***");
    dhsPrint(flagLine(flag));
  };
  // The code below uses words 1 to 5 of an entry, so fewer cannot work; more than 10 are refused.
  if (nw > 10 || nw < 5)
    return error(-5, {"     LOCAL SCRATCH ARRAY IS TOO SMALL. SHOULD BE" + dhsInt(nw, 6)});
  Int n = 0;
  if (!get(n)) {
    safe.IERR() = 0;
    return error(-2, {"     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT LOAD04."});
  }
  if (n != nw)
    return error(-3, {"     LENGTH OF IAS ON SAVE FILE DIFFERS FROM NIAS IN COMMON/ISELTY/."});
  std::vector<Int> E(static_cast<std::size_t>(nw), 0);
  if (!getWords(nw, E.data())) {
    safe.IERR() = 0;
    return error(-2, {"     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT LOAD04."});
  }
  if (E[1] != IELT)
    return error(-4, {"     KELDAT ELEMENT NO." + dhsInt(E[1], 8) + " IN IAS IS NOT WHAT EXPECTED.",
                      "     IT SHOULD HAVE BEEN" + dhsInt(IELT, 8)});
  const Int count = iselty.NIAS;
  std::vector<Int> table = readWords(ia, 1, count * nw);
  if (safe.IERR() < 0) {
    safe.IERR() = 0;
    return error(-1, {"     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS."});
  }
  // Entry and word both count from 1: with entries of 5 words, word 2 of entry 3 is element 11 of
  // the vector.
  auto word = [&](const std::vector<Int>& t, Int k, Int w) { return t[static_cast<std::size_t>((k - 1) * nw + w - 1)]; };
  const Int seltyp = E[0];
  std::vector<Int> kept;  // the table after removals, entries in their order
  Int place = 0;          // entry number of E in KEPT, 0 to append
  bool removed = false;
  auto conflict = [&](Int other) {
    error(-6, {"     KELDAT ELEMENT NO." + dhsInt(IELT, 8) + " IS ALREADY USED WITH SUPERELEMENT " +
                   dhsInt(other, 8) + ". (LOADING SUPERELEMENT" + dhsInt(seltyp, 8) + ")"});
  };
  // For a positive number the table is rebuilt entry by entry. Entries with the opposite number
  // are dropped unless their fifth word is -2, one with the same number is replaced in its place,
  // and another number on the same element is a conflict.
  if (seltyp > 0) {
    for (Int k = 1; k <= count; ++k) {
      const Int s = word(table, k, 1), el = word(table, k, 2);
      if (s == -seltyp && word(table, k, 5) != -2) {
        removed = true;
        continue;
      }
      if (s == seltyp) {
        dhsPrint(" *** WARNING FROM LIAS09 ***");
        dhsPrint("     SUPERELEMENT NO." + dhsInt(seltyp, 8) + " ALREADY EXISTS. THE OLD ONE " +
                 "IS REPLACED BY ELEMENT WITH KELDAT NO." + dhsInt(IELT, 8));
        // The place is counted in the rebuilt table, since dropped entries shift those behind
        // them: with 10 words kept so far and entries of 5, the replaced entry is number 3. The
        // old words are still copied below to hold the place until the new ones overwrite them.
        place = static_cast<Int>(kept.size()) / nw + 1;
      } else if (el == IELT && s != -seltyp) {
        // Nothing has been written to control data yet, so a conflict leaves the stored table as
        // it was.
        return conflict(s);
      }
      kept.insert(kept.end(), table.begin() + (k - 1) * nw, table.begin() + k * nw);
    }
  } else {
    // For 0 or a negative number no entry is dropped. With 0 the new one is simply appended; a
    // negative one needs its parent, the element named with reversed sign in word 4, to be in the
    // table.
    kept = table;
    if (seltyp < 0) {
      const Int parent = -E[3];
      bool parentFound = false;
      for (Int k = 1; k <= count; ++k) {
        if (word(table, k, 2) == parent && parent > 0) parentFound = true;
        if (word(table, k, 2) != IELT) continue;
        // An entry of this element is replaced if it carries the same number, otherwise it is a
        // conflict.
        if (word(table, k, 1) != seltyp) return conflict(word(table, k, 1));
        place = k;
      }
      if (!parentFound) {
        IER = 1;
        dhsPrint(" *** WARNING FROM LIAS09 ***");
        dhsPrint("     TRANS ELEMENT (IELT =" + dhsInt(IELT, 8) + ") IGNORED AS THE PARENT " +
                 "ELEMENT (IELT=" + dhsInt(parent, 8) + ") HAS NOT BEEN LOADED.");
        // Returns with IPIAS 0 and the table untouched. LSES09 stops on negative values of IER
        // alone, so the load goes on after this.
        return;
      }
    }
  }
  if (place == 0) {
    kept.insert(kept.end(), E.begin(), E.end());
    place = static_cast<Int>(kept.size()) / nw;
  }
  // Set before the copy below, which also runs for an entry just appended; that way an appended
  // and a replaced entry both carry -1 in word 5.
  E[4] = -1;
  std::copy(E.begin(), E.end(), kept.begin() + (place - 1) * nw);
  const Int newCount = static_cast<Int>(kept.size()) / nw;
  // Words behind a shortened table are cleared, so that no stale entry stays readable.
  std::vector<Int> out = kept;
  if (removed && newCount < count) out.resize(static_cast<std::size_t>(count * nw), 0);
  // The array grows just by the missing words. After a replacement the table has its old length
  // and nothing is taken.
  const Int used = IACD03(ia, 0) - 1;
  if (safe.IERR() >= 0 && used < static_cast<Int>(out.size()))
    IACD03(ia, static_cast<Int>(out.size()) - used);
  writeWords(ia, 1, out);
  if (safe.IERR() < 0) {
    safe.IERR() = 0;
    return error(-1, {"     NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS."});
  }
  // The count changes after the write has succeeded, so on an error return it still has its old
  // value. IPIAS is a word position: place 3 with entries of 5 words gives 11.
  iselty.NIAS = newCount;
  IPIAS = (place - 1) * nw + 1;
  if (safe.IPSWSA() > 2) dhsPrint("     LEAVING  LIAS09 IPIAS,IER =" + dhsInt(IPIAS, 8) + dhsInt(IER, 4));
}

// ---------------------------------------------------------------------------------------
// LSES09
// ---------------------------------------------------------------------------------------

void LSES09(Int IELT, const Int* ITEM, Int& IAMASK, Int IFLAG) {
  if (safe.IERR() < 0) return;
  const Int code = ITEM[0];
  // Number of mask words the item takes up: 1 for codes 101 and 107, 3 for 102 to 104, 4 for the
  // others. It is set before the checks, and LTYP04 uses it to step to the next item.
  IAMASK = code == 101 || code == 107 ? 1 : (code <= 104 ? 3 : 4);
  if (safe.IPSWSA() > 2)
    dhsPrint("     ENTERING LSES09 IELT,ICODE,IFLAG  =" + dhsInt(IELT, 8) + dhsInt(code, 8) +
             dhsInt(IFLAG, 8));
  auto failure = [&](Int flag, const std::string& why) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM LSES09 ***");
    dhsPrint(flagLine(flag));
    if (!why.empty()) dhsPrint(why);
  };
  // Turns the flag of a lower routine into this one's numbering: -3 becomes -2, -4 becomes -3,
  // anything else -1. A saved length that does not fit is reported apart from these, as -4.
  auto lower = [&](Int array) {
    const Int f = safe.IERR();
    if (f == -3) return failure(-2, "     A NON-DATA BLOCK ENCOUNTERED.");
    if (f == -4) return failure(-3, "     DATA BLOCK NUMBER OUT OF SEQUENCE.");
    failure(-1, "     NEGATIVE ERROR FLAG RETURNED FROM SUBROUTINE WHEN LOADING CD-ARRAY" +
                    dhsInt(array, 4));
  };
  auto wrongLength = [&](Int array) {
    failure(-4, "     LENGTH OF CD-ARRAY NO." + dhsInt(array, 4) + " ON SAVE-FILE IS WRONG.");
  };
  if (IELT < 1 || IELT > safe.lastElementNumber()) return failure(-1, "     ELEMENT" + dhsInt(IELT, 8) + " NOT KNOWN");
  const Int p11 = entryStart(IELT);
  const std::vector<Int> entry = entryOf(IELT);
  // Three words of the entry steer the rest: the first tells by a positive value that there are
  // subelements, the last two are position and length of the MPLCD.
  const Int a = entry[0];
  const Int d = entry[static_cast<std::size_t>(safe.NMPCD() - 2)];
  const Int len = entry[static_cast<std::size_t>(safe.NMPCD() - 1)];
  // Slot S is word S of the element's MPLCD, in which the position of local array S is kept.
  auto setSlot = [&](Int s, Int v) {
    Int ip = d + s - 1;
    SCDW00(kMplcdArray, ip, v);
  };
  auto slotValue = [&](Int s) { return ICDR00(kMplcdArray, d + s - 1); };
  // A plain array: saved length, then the words at a new place named in its slot; EXPECT
  // below 0 takes any length.
  auto plain = [&](Int s, Int expect) {
    Int n = 0;
    if (!get(n)) return lower(s), false;
    // Length 0 passes even where another length is expected, and then the slot becomes 0. The
    // comma form reports the error and hands back false in one statement.
    if (!plausible(n) || (n != 0 && expect >= 0 && n != expect)) return wrongLength(s), false;
    if (n == 0) {
      setSlot(s, 0);
      return safe.IERR() >= 0 || (lower(s), false);
    }
    const Int at = take(s, n);
    if (at < 1) return lower(s), false;
    setSlot(s, at);
    if (!loadInto(n, s, at)) return lower(s), false;
    return true;
  };
  // The slots reach up to 100, so the words of the MPLCD must too before they are used.
  const bool built = a > 0 && d > 0 && len >= 100;
  switch (code) {
    case 101:
    case 107: {
      if (code == 107 && a <= 0) {
        // Array 69 of an element without subelements is the single word 0.
        Int n = 0;
        if (!get(n)) return lower(69);
        if (n != 0) return wrongLength(69);
        break;
      }
      // A return with IER 1 does not stop the item; the arrays behind it in the record are still
      // read.
      if (code == 101 && a != 0) {
        Int ipias = 0, ier = 0;
        LIAS09(IELT, ipias, ier);
        if (ier < 0) return failure(-1, "     NEGATIVE ERROR FLAG RETURNED FROM SUBROUTINE WHEN LOADING CD-ARRAY  51");
      }
      if (a <= 0) break;
      if (!built) return failure(-1, "     NO MPLCD FOR ELEMENT" + dhsInt(IELT, 8));
      // The words of array 13 give the expected lengths of the arrays that follow, so it must
      // already be in the run. The test below covers a failed read and a missing array alike.
      const std::vector<Int> mpar = readWords(kMparArray, slotValue(13), safe.NMPAR());
      if (safe.IERR() < 0 || slotValue(13) < 1) return lower(13);
      auto w = [&](Int k) { return mpar[static_cast<std::size_t>(k - 1)]; };
      if (code == 101) {
        // Array, expected length in words, and kind for LCMD09: the data behind array 60 are
        // control data, those behind 57 and 67 matrix values. An empty table is accepted and
        // leaves 0 in its slot.
        for (auto [s, expect, type] : {std::array<Int, 3>{60, w(31), 1}, {57, w(32), 2}, {67, w(33), 2}}) {
          Int ipa = 0, nwa = 0;
          LCMD09(s, type, ipa, nwa, IFLAG);
          if (safe.IERR() < 0) return lower(s);
          if (nwa != 0 && nwa != expect) return wrongLength(s);
          setSlot(s, nwa != 0 ? ipa : 0);
        }
      }
      if (!plain(69, -1)) return;
      if (code == 107) break;
      // The list is in the order of the record, which can just be read forwards, so its entries
      // must not be rearranged. An expected length of -1, as for 84, accepts what the record says.
      for (auto [s, expect] : {std::pair<Int, Int>{55, w(13) + w(14) + w(15)}, {77, w(1)}, {61, w(34)},
                               {53, w(35)}, {54, a}, {76, a}, {82, w(24)}, {84, -1}, {85, 2 * w(1)}})
        if (!plain(s, expect)) return;
      break;
    }
    case 102: case 103: {
      const Int s = ITEM[1];
      if (s < 1 || s > 100 || !built) return failure(-1, "     BAD ARRAY" + dhsInt(s, 6));
      Int ipa = 0, nwa = 0;
      // The code gives the kind of data directly: 102 is kind 1, control data, and 103 is kind 2,
      // matrix values.
      LCMD09(s, code - 101, ipa, nwa, IFLAG);
      if (safe.IERR() < 0) return lower(s);
      setSlot(s, ipa);
      break;
    }
    case 104: {
      // Here the length comes from the mask and not from the record, which holds the bare words.
      // The number of words asked for must therefore match what was saved.
      const Int s = ITEM[1], n = ITEM[2];
      if (s < 1 || s > 100 || d < 1 || !plausible(n)) return failure(-1, "     BAD ARRAY" + dhsInt(s, 6));
      const Int at = take(s, n);
      if (at < 1) return lower(s);
      setSlot(s, at);
      if (!loadInto(n, s, at)) return lower(s);
      break;
    }
    case 105: case 106: {
      // These two codes load over words that already exist and take no new space. For 106 the
      // third word of the item is the position itself.
      const Int A = ITEM[1], n = ITEM[3];
      Int at = ITEM[2];
      if (code == 105) {
        // For 105 the position is relative to the element's own data: its entry for array 11, its
        // MPLCD for 12, otherwise the array named by the slot. It counts from 1, so base 501 and
        // word 3 give 503; a missing base gives 0 and is refused below.
        const Int base = A == 11 ? p11 : (A == 12 ? d : (d > 0 && A >= 1 && A <= 100 ? slotValue(A) : 0));
        at = base > 0 ? base + ITEM[2] - 1 : 0;
      }
      if (A < 1 || A > safe.NCDA() || at < 1 || !plausible(n))
        return failure(-1, "     BAD ARRAY" + dhsInt(A, 6));
      if (!loadInto(n, A, at)) return lower(A);
      break;
    }
    default:
      return failure(-1, "     DATA TYPE NOT RECOGNIZED, ICODE=" + dhsInt(code, 8));
  }
  // Catches a failure of the slot writes, which do not report one themselves.
  if (safe.IERR() < 0) return lower(0);
  if (safe.IPSWSA() > 2) dhsPrint("     LEAVING  LSES09");
}

// ---------------------------------------------------------------------------------------
// LTYP04
// ---------------------------------------------------------------------------------------

namespace {

// What a record's load changed that names its elements, put back when the record fails, so
// that a damaged record leaves nothing of its own registered.
struct LoadUndo {
  Int nelt = 0, nmars = 0, nias = 0;
  std::vector<Int> ias;
  std::map<Int, std::vector<Int>> entries;  // element -> its entry before the load
  // To be called before the load changes anything, since the counters and the table are copied as
  // they stand.
  void take() {
    nelt = safe.lastElementNumber();
    nmars = safe.NMARS();
    nias = iselty.NIAS;
    ias = readWords(iselty.IAIAS, 1, nias * iselty.NWIAS);
  }
  void remember(Int K) {
    // The first call for an element counts and later ones change nothing, so the state from before
    // the load is kept even if the element is touched twice. An element beyond the old last number
    // is remembered as zeros and so ends up cleared. Call it ahead of the first write to the
    // entry.
    if (entries.count(K) == 0) entries[K] = K <= nelt ? entryOf(K) : std::vector<Int>(static_cast<std::size_t>(safe.NMPCD()), 0);
  }
  // Puts back entries, table and counters. Space taken in the arrays meanwhile is not returned.
  // The error flag is set aside during the writes and reinstated at the end, so the caller still
  // sees why the load failed.
  void restore() {
    const Int flag = safe.IERR();
    safe.IERR() = 0;
    for (const auto& [K, words] : entries) writeWords(kMpcdArray, entryStart(K), words);
    const Int now = iselty.NIAS * iselty.NWIAS;
    std::vector<Int> t = ias;
    // If the load lengthened the table, the old copy is filled up with zeros to the present
    // length, so the added entries are wiped and not just left out of the count.
    if (static_cast<Int>(t.size()) < now) t.resize(static_cast<std::size_t>(now), 0);
    writeWords(iselty.IAIAS, 1, t);
    iselty.NIAS = nias;
    safe.lastElementNumber() = nelt;
    safe.NMARS() = nmars;
    safe.IERR() = flag;
  }
};

}  // namespace

// Works through the mask, a list of item codes in the work array, and reads the record in step
// with it, so mask and record must agree in order. A positive IELT loads that element in one pass;
// a negative one repeats the mask for the elements of the record until an end mark.
void LTYP04(Int IELT, Int IAF, Int IFILE, Int IFLAG) {
  if (safe.IERR() < 0) return;
  const Int e = safe.NMPCD();
  const Int nmask = iworkWord(2);
  // Word 2 of the work array is the number of mask words, held to 0 to 100 here, and the codes
  // start at word 3. The rest of the routine uses this copy.
  std::vector<Int> mask(static_cast<std::size_t>(std::clamp<Int>(nmask, 0, 100)));
  for (Int k = 0; k < static_cast<Int>(mask.size()); ++k) mask[static_cast<std::size_t>(k)] = iworkWord(3 + k);
  const Int NMASK = static_cast<Int>(mask.size());
  auto maskLines = [&](const std::string& head) {
    std::string line = head;
    for (Int k = 0; k < NMASK; ++k) {
      line += dhsInt(mask[static_cast<std::size_t>(k)], 8);
      if ((k + 1) % 10 == 0 && k + 1 < NMASK) {
        dhsPrint(line);
        line = std::string(head.size(), ' ');
      }
    }
    dhsPrint(line);
  };
  const std::string entering = "     ENTERING LTYP04 : IELT=" + dhsInt(IELT, 8) + " IAF=" + dhsInt(IAF, 4) +
                               " IFILE=" + dhsInt(IFILE, 4) + " IFLAG=" + dhsInt(IFLAG, 4);
  if (safe.IPSWSA() > 2) {
    dhsPrint(entering);
    maskLines("     MASK =");
  }
  // Taken before the first item, so that a failure at whatever point can go back to this state.
  LoadUndo undo;
  undo.take();
  Int K = IELT > 0 ? IELT : 0;  // the element being loaded
  Int i = 0;
  auto failure = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM LTYP04 ***");
    dhsPrint(flagLine(flag));
    dhsPrint(entering);
    maskLines("     MASK =");
    dhsPrint("     ERROR OCCURRING WHEN IMASK =" + dhsInt(i + 1, 4));
    if (IELT < 0)
      dhsPrint("     LOADING OF ELEMENT TYPE NO." + dhsInt(K, 8) +
               " BEING SUBELEMENT OF ELEMENT TYPE NO." + dhsInt(-IELT, 8));
    undo.restore();
  };
  auto fromLoad = [&] { return failure(loadFlag(safe.IERR(), -2, -3)); };
  // LSPM04's -3 stays -3, its -5 for damaged contents becomes -4, and the rest -1.
  auto fromLspm = [&] {
    const Int f = safe.IERR();
    return failure(f == -3 ? -3 : (f == -5 ? -4 : -1));
  };
  // A supermatrix reference of the record: the saved word and, when positive, its supermatrix;
  // OUT its new MDI position (0 for a saved 0). False after a failure.
  auto reference = [&](Int& out) {
    Int v = 0;
    if (!get(v)) return fromLoad(), false;
    out = 0;
    // A saved word of 0 or less has no supermatrix behind it in the record, so nothing more may be
    // read for it.
    if (v <= 0) return true;
    Int ia = 0;
    LSPM04(ia, out, IFILE);
    if (safe.IERR() < 0) return fromLspm(), false;
    return true;
  };
  // The entry and MPLCD of the target of items 2 to 4: allocated when missing.
  auto ensureMplcd = [&](Int target) {
    undo.remember(target);
    std::vector<Int> entry = entryOf(target);
    const Int d = entry[static_cast<std::size_t>(e - 2)], len = entry[static_cast<std::size_t>(e - 1)];
    // An element that already has an MPLCD is used as it is. A known element with an unusual pair
    // of position and length is refused; one with both 0, or a new one, gets a zeroed MPLCD.
    if (target <= safe.lastElementNumber() && d > 0) return true;
    if (target <= safe.lastElementNumber() && !(d == 0 && len == 0)) return failure(-7), false;
    dhsPrint("     ALLOCATING MPLCD FOR IELT:" + dhsInt(target, 8) + " NELT:" +
             dhsInt(safe.lastElementNumber(), 8) + " ICODE" + dhsInt(mask[static_cast<std::size_t>(i)], 6));
    reserveEntry(target);
    const Int at = take(kMplcdArray, kMplcdCreated);
    if (at < 1) return failure(-1), false;
    writeWords(kMplcdArray, at, std::vector<Int>(kMplcdCreated, 0));
    entry[static_cast<std::size_t>(e - 2)] = at;
    entry[static_cast<std::size_t>(e - 1)] = kMplcdCreated;
    // The entry is stored before the slots are touched, because mplcdOf reads the position from
    // control data at each call and would otherwise find 0.
    writeWords(kMpcdArray, entryStart(target), entry);
    safe.lastElementNumber() = std::max(safe.lastElementNumber(), target);
    return safe.IERR() >= 0 || (failure(-1), false);
  };
  auto mplcdOf = [&](Int target) { return entryOf(target)[static_cast<std::size_t>(e - 2)]; };
  auto slotOf = [&](Int target, Int s) { return ICDR00(kMplcdArray, mplcdOf(target) + s - 1); };
  auto setSlot = [&](Int target, Int s, Int v) {
    Int ip = mplcdOf(target) + s - 1;
    SCDW00(kMplcdArray, ip, v);
  };

  bool ended = false;
  Int passes = 0;
  // Just code 1 and codes 5 to 100 can meet an end mark in the record. A mask without them could
  // not end the repetition, so it is run once even for a negative IELT.
  const bool stepsElements = std::any_of(mask.begin(), mask.end(), [](Int c) { return c == 1 || (c >= 5 && c <= 100); });
  while (!ended) {
    if (i >= NMASK) {
      // One pass is enough for IELT 0 or above. The limit of 100000 passes ends the loop if no end
      // mark turns up.
      if (IELT >= 0 || !stepsElements || ++passes > 100000) break;
      i = 0;
    }
    const Int code = mask[static_cast<std::size_t>(i)];
    Int words = 1;
    // Until code 1 has named an element, the items of a negative IELT apply to the element of that
    // number without its sign.
    const Int target = K > 0 ? K : std::llabs(IELT);
    if (code < 1) return failure(-5);
    // Pairs that start with -5 right behind code 1 belong to this item and are stepped over. For a
    // mask 1, -5, 7, 2 the item takes three words and the next code is 2.
    if (code == 1) {
      while (i + words + 2 <= NMASK && mask[static_cast<std::size_t>(i + words)] == -5) words += 2;
      Int saved = 0;
      if (!get(saved)) return fromLoad();
      // A 0 in place of an element number is the end mark: it leaves the loop without failure,
      // whatever is left of the mask.
      if (saved == 0) {
        ended = true;
        break;
      }
      if (saved < 0) return failure(-6);
      if (IELT == 0) return failure(-1);
      if (IELT > 0 && saved != IELT) return failure(-8);
      if (saved > kMaxPartitions) return failure(-8);
      K = saved;
      undo.remember(K);
      Int one = 0, length = 0;
      if (!get(one) || !get(length)) return fromLoad();
      if (one != 1) return failure(-8);
      if (length != e) return failure(-9);
      // The present entry is the base. Words 1 to 5 come from the record, but the references from
      // word 6 on are replaced just where the record brings a supermatrix, so one loaded earlier
      // survives a saved 0.
      std::vector<Int> entry = entryOf(K);
      if (!getWords(5, entry.data())) return fromLoad();
      for (Int k = 6; k <= e - 2; ++k) {
        Int pos = 0;
        if (!reference(pos)) return;
        if (pos > 0) entry[static_cast<std::size_t>(k - 1)] = pos;
      }
      // The saved position has no meaning in this run, but it must be read to reach the length
      // behind it.
      Int savedStart = 0, len = 0;
      if (!get(savedStart) || !get(len)) return fromLoad();
      if (len < 4 || len > kMaxPartitions) return failure(-8);
      const Int a = entry[0];
      if (a > 0 && len < 100) return failure(-8);
      safe.lastElementNumber() = std::max(safe.lastElementNumber(), K);
      reserveEntry(K);
      // Space is taken now, while the words are gathered in memory and written once at the end of
      // the item, when the positions of the references and local arrays are known.
      const Int d = take(kMplcdArray, len);
      if (d < 1) return failure(-1);
      entry[static_cast<std::size_t>(e - 2)] = d;
      entry[static_cast<std::size_t>(e - 1)] = len;
      std::vector<Int> mplcd(static_cast<std::size_t>(len), 0);
      Int firstRef = 0;
      if (a <= 0) {
        if (!getWords(4, mplcd.data())) return fromLoad();
        const Int h = mplcd[1], m = mplcd[2];
        // Without subelements the MPLCD has 4 head words, h further words, m triples and then
        // references. With h 6 and m 2 the triples are words 11 to 16 and the references start at
        // word 17; a length below 16 is damage.
        if (h < 0 || m < 0 || h + 4 + 3 * m > len) return failure(-8);
        if (!getWords(h, mplcd.data() + 4)) return fromLoad();
        for (Int t = 0; t < m; ++t) {
          Int n = 0;
          if (!get(n)) return fromLoad();
          if (!plausible(n)) return failure(-8);
          Int at = 0;
          if (n > 0) {
            if (IAF < 1 || IAF > safe.NCDA()) return failure(-1);
            at = take(IAF, n);
            if (at < 1) return failure(-1);
            if (!loadInto(n, IAF, at)) return fromLoad();
          }
          // The triple names the new place: array, position, length. An empty one keeps position
          // 0.
          Int* tr = mplcd.data() + h + 4 + 3 * t;
          tr[0] = IAF;
          tr[1] = at;
          tr[2] = n;
        }
        firstRef = h + 4 + 3 * m;
      } else {
        // With subelements words 51 to 100 come from the record and words 1 to 50 start as zeros;
        // the slots of the local arrays are filled in below. References start at word 101.
        if (!getWords(50, mplcd.data() + 50)) return fromLoad();
        firstRef = 100;
      }
      for (Int w = firstRef; w < len; ++w)
        if (!reference(mplcd[static_cast<std::size_t>(w)])) return;
      writeWords(kMpcdArray, entryStart(K), entry);
      if (a > 0) {
        std::vector<Int> mpar;
        // Array 13 has to come first in this order, because its words decide through
        // localArrayPresent which of the others are in the record.
        for (Int s : kLocalArrayOrder) {
          if (s != 13 && !localArrayPresent(s, mpar.data())) continue;
          Int n = 0;
          if (!get(n)) return fromLoad();
          if (!plausible(n) || (s == 13 && n != safe.NMPAR())) return failure(-8);
          const Int at = take(s, n);
          if (at < 1) return failure(-1);
          mplcd[static_cast<std::size_t>(s - 1)] = n > 0 ? at : 0;
          if (s == 13) {
            // Array 13 goes through memory, as its words are needed for the rest of the loop; the
            // others are loaded directly into their place.
            mpar.assign(static_cast<std::size_t>(n), 0);
            if (!getWords(n, mpar.data())) return fromLoad();
            writeWords(13, at, mpar);
          } else if (!loadInto(n, s, at)) {
            return fromLoad();
          }
        }
      }
      writeWords(kMplcdArray, d, mplcd);
      if (safe.IERR() < 0) return failure(-1);
    } else if (code == 2 || code == 3) {
      if (!ensureMplcd(target)) return;
      Int n = 0;
      if (!get(n)) return fromLoad();
      if (!plausible(n)) return failure(-8);
      if (n == 0) {
        // No rows: both slots are cleared, which code 4 then reads as a row count of 0.
        setSlot(target, 33, 0);
        setSlot(target, 34, 0);
      } else {
        const Int at = take(33, n);
        if (at < 1) return failure(-1);
        setSlot(target, 33, at);
        setSlot(target, 34, n);
        if (!loadInto(n, 33, at)) return fromLoad();
        for (Int ia : {32, 34, 35}) {
          const Int p = take(ia, n);
          // Arrays 32 to 35 run in parallel, and slot 33 keeps one position for the four. If a new
          // piece does not start at the same word in each, that position would point at foreign
          // data, so the load is refused.
          if (p != at) return failure(-7);
          if (!loadInto(n, ia, p)) return fromLoad();
        }
      }
    } else if (code == 4) {
      const Int c = i + 1 < NMASK ? mask[static_cast<std::size_t>(i + 1)] : -1;
      // The item is code 4, a count c and c more words: 4, 2 and two words make 4 in all. The
      // count in the record must be the same.
      if (c < 1 || i + 2 + c > NMASK) return failure(-8);
      words = 2 + c;
      Int savedCount = 0;
      if (!get(savedCount)) return fromLoad();
      if (savedCount != c) return failure(-8);
      if (mplcdOf(target) < 1) return failure(-7);
      const Int b = safe.NMPMAR(), L = safe.NMACD();
      // Start and number of rows come from slots 33 and 34, so the data of code 2 or 3 must be in
      // place before this item.
      const Int O = slotOf(target, 33), nrow = slotOf(target, 34);
      if (nrow < 0 || (nrow > 0 && O < 1)) return failure(-7);
      for (Int j = 0; j < c; ++j) {
        std::vector<Int> ent(static_cast<std::size_t>(b), 0);
        if (b >= 4) {
          Int nw = 0;
          if (!get(nw)) return fromLoad();
          if (nw != b - 3) return failure(-8);
          // The first three words of an entry, element, supermatrix position and start of its
          // column, are made anew in this run, so the record has the words from the fourth on.
          if (!getWords(nw, ent.data() + 3)) return fromLoad();
        }
        // A retrack matrix of the same element and identification already in the run.
        Int dup = 0;
        for (Int r = 1; r <= safe.NMARS() && dup == 0; ++r) {
          const std::vector<Int> other = readWords(38, (r - 1) * b + 1, b);
          // This is the word position of the entry in array 38, not its number: with entries of 8
          // words, 17 means the third. The messages below convert it back.
          if (other[0] == target && b >= 6 && other[4] == ent[4] && other[5] == ent[5]) dup = (r - 1) * b + 1;
        }
        // With flags -3 and -4 the loaded data complete the entry that exists. Otherwise the old
        // one is released first and the new one added.
        const bool merge = dup > 0 && (IFLAG == -3 || IFLAG == -4);
        if (merge) {
          dhsPrint("     MERGE RETRACK DATA FOR IELT=" + dhsInt(target, 8) + " IMARS=" +
                   dhsInt((dup - 1) / b + 1, 6) + " NMARS=" + dhsInt(safe.NMARS(), 6) + " ID1=" +
                   dhsInt(ent[4], 6) + " ID2=" + dhsInt(ent[5], 6) + " IPL=" + dhsInt(ICDR00(38, dup + 1), 10));
        } else if (dup > 0) {
          // Read before RMAR03 releases the entry, so that the message can still name the old
          // position.
          const Int ipl = ICDR00(38, dup + 1);
          RMAR03(dup);
          if (safe.IERR() < 0) return failure(-1);
          // A positive flag from the release is a warning and must not stay behind for the calls
          // that follow.
          if (safe.IERR() > 0) safe.IERR() = 0;
          if (safe.IPSWSA() >= 0) {
            dhsPrint("     RELEASED DATA OF ELEMENT TYPE NO." + dhsInt(target, 8) + " WITH MASK=" + dhsInt(4, 6));
            dhsPrint("     RELEASED MARS ARRAY NO. =" + dhsInt((dup - 1) / b + 1, 6) + " NMARS=" +
                     dhsInt(safe.NMARS(), 6) + " ID1=" + dhsInt(ent[4], 6) + " ID2=" + dhsInt(ent[5], 6) +
                     " IPL=" + dhsInt(ipl, 10) + " IPPMA=" + dhsInt(dup, 10));
          }
        }
        ent[0] = target;
        Int ia = 0;
        LSPM04(ia, ent[1], IFILE);
        if (safe.IERR() < 0) return fromLspm();
        std::vector<Int> column(static_cast<std::size_t>(nrow), 0);
        if (!getWords(nrow, column.data())) return fromLoad();
        for (Int l = 1; l <= nrow; ++l) {
          Int& word = column[static_cast<std::size_t>(l - 1)];
          if (word <= 0) continue;
          const Int r = ICDR00(33, O + l - 1);
          // A negative word in array 33 gives the number of records of that row, another value
          // means one. With -3 and records of 5 words, 15 consecutive words are taken in array 40.
          const Int records = r < 0 ? -r : 1;
          if (records > kMaxPartitions) return failure(-8);
          std::vector<Int> recs(static_cast<std::size_t>(records * L), 0);
          for (Int q = 0; q < records; ++q) {
            Int* rec = recs.data() + q * L;
            // The first word of a record is taken as it is; the others are references, read with
            // their supermatrices.
            if (!get(rec[0])) return fromLoad();
            for (Int w = 1; w < L; ++w)
              if (!reference(rec[w])) return;
          }
          const Int at = take(40, records * L);
          if (at < 1) return failure(-1);
          writeWords(40, at, recs);
          // The saved word merely told that records follow; from here on it is their position in
          // this run.
          word = at;
        }
        if (b > 7 && ent[6] > 0) {
          Int m = 0;
          if (!get(m)) return fromLoad();
          if (!plausible(m)) return failure(-8);
          // One word more than the values, because the count is stored in front of them; word 7 of
          // the entry points at the count.
          const Int at = take(61, m + 1);
          if (at < 1) return failure(-1);
          Int ip = at;
          SCDW00(61, ip, m);
          if (!loadInto(m, 61, at + 1)) return fromLoad();
          ent[6] = at;
        }
        if (merge) {
          // The existing entry stays; its rows without a record take the loaded ones.
          const Int ipmar = ICDR00(38, dup + 2);
          for (Int l = 1; l <= nrow && ipmar > 0; ++l) {
            Int ip = ipmar + l - 1;
            // Just rows without a position of their own are filled: if the old column has 0 in row
            // 2 and 55 in row 3, row 2 takes the loaded position and row 3 keeps 55.
            if (ICDR00(39, ip) < 1) SCDW00(39, ip, column[static_cast<std::size_t>(l - 1)]);
          }
        } else {
          const Int at = take(39, nrow);
          if (nrow > 0 && at < 1) return failure(-1);
          writeWords(39, at, column);
          ent[2] = at;
          ++safe.NMARS();
          // The new entry goes behind the last one: with entries of 8 words and the counter now at
          // 3 it starts at word 17, and the array is lengthened if it ends before word 24.
          const Int p38 = (safe.NMARS() - 1) * b + 1;
          const Int used = IACD03(38, 0) - 1;
          if (safe.IERR() >= 0 && used < p38 + b - 1) IACD03(38, p38 + b - 1 - used);
          writeWords(38, p38, ent);
        }
        if (safe.IERR() < 0) return failure(-1);
      }
    } else if (code <= 100) {
      words = 2;
      if (i + 1 >= NMASK) return failure(-8);
      // The second mask word tells where the loaded supermatrix is entered. The record gives the
      // element, a reference word and the supermatrix; an element number below 1 is the end mark.
      const Int t = mask[static_cast<std::size_t>(i + 1)];
      Int saved = 0, ref = 0;
      if (!get(saved)) return fromLoad();
      if (saved < 1) {
        ended = true;
        break;
      }
      if (!get(ref)) return fromLoad();
      if (ref <= 0) return failure(-6);
      // The item adds a reference to an element that exists with its MPLCD; it does not create
      // one.
      if (saved > safe.lastElementNumber() || mplcdOf(saved) < 1 || t < 1) return failure(-6);
      undo.remember(saved);
      Int ia = 0, pos = 0;
      LSPM04(ia, pos, IFILE);
      if (safe.IERR() < 0) return fromLspm();
      std::vector<Int> entry = entryOf(saved);
      // Up to 100 the target is a word of the element entry, above that a word of the MPLCD.
      if (t < 101) {
        if (t > e) return failure(-8);
        entry[static_cast<std::size_t>(t - 1)] = pos;
        writeWords(kMpcdArray, entryStart(saved), entry);
      } else {
        const Int d = entry[static_cast<std::size_t>(e - 2)], len = entry[static_cast<std::size_t>(e - 1)];
        Int w = t;
        if (entry[0] <= 0) {
          const Int h = ICDR00(kMplcdArray, d + 1), m = ICDR00(kMplcdArray, d + 2);
          // Without subelements the references lie behind the triples, so the number is counted
          // from there: h 6, m 2 and target 101 give word 17, the first reference, as in the
          // layout of code 1.
          w = h + 4 + 3 * m + (t - 100);
        }
        if (w > len) return failure(-8);
        Int ip = d + w - 1;
        SCDW00(kMplcdArray, ip, pos);
      }
      if (safe.IERR() < 0) return failure(-1);
    } else {
      if (target < 1) return failure(-1);
      LSES09(target, mask.data() + i, words, IFLAG);
      if (safe.IERR() < 0) {
        // LSES09's -1 and -2 have the same meaning here and pass through; its -3 and -4 both
        // become -3.
        const Int f = safe.IERR();
        return failure(f == -1 || f == -2 ? f : -3);
      }
      // The item length is fixed by the code, so a short last item could carry the index past the
      // end of the mask; it is cut to the words that are left.
      words = std::min<Int>(words, NMASK - i);
    }
    if (safe.IPSWSA() > 1) {
      std::string line = "     LOADED DATA OF ELEMENT TYPE NO." + dhsInt(IELT < 0 ? K : target, 8) + " WITH MASK=";
      for (Int k = 0; k < words && i + k < NMASK; ++k) line += dhsInt(mask[static_cast<std::size_t>(i + k)], 6);
      dhsPrint(line);
    }
    i += words;
  }
  if (safe.IPSWSA() > 2) dhsPrint("     LEAVING LTYP04");
}

}  // namespace pelmox
