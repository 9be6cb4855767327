// KALL51, PDAK52 and PDAR50. The blocks of one symmetric matrix kind are allocated through one
// combined scratch description over all partitions (MDI in scratch array 1, MA unreserved at the
// first free word of scratch array 2), so that the file space of all blocks is reserved in one
// call; the reserved addresses are then distributed into the blocks' own MAs.
#include "superelement/supermatrix_allocation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "superelement/combined_description.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// KALL51, DALL51 and RALL51 put the MDIs of the blocks they create in array 41 and the MAs in
// array 42. Scratch arrays 1 and 2 hold the same pair for the combined description, which is
// needed only while space is being reserved and distributed.
constexpr Int kMdiArray = 41, kMaArray = 42;
constexpr Int kScratchMdi = 1, kScratchMa = 2;

// Returns a label for messages only; kind 1 and every number outside 2 to 4 give the stiffness
// text.
const char* kindText(Int kind) {
  switch (kind) {
    case 2: return "Mass matrices        M";
    case 3: return "Damping matrices     D";
    case 4: return "Geometric stiffness KG";
    default: return "Stiffness matrices   K";
  }
}

// Checks the combined description at IWORK position POS: type TYPE, MA in IAMA at its first
// free word, NRP = NPK, NCP -1 for type 4, first start 1.
bool combinedFits(Int POS, Int type, Int IAMA, Int npk) {
  const Int* m = &iworkWord(POS);
  // The address test holds only while nothing has been reserved in array IAMA since the
  // description was built, because IACD03 with 0 words reports the first free word without taking
  // it.
  if (m[2] != type || m[3] != IAMA || m[4] != IACD03(IAMA, 0) || m[5] != npk) return false;
  if (type == kSymmetric && m[6] != -1) return false;
  return m[7] == 1;
}

// Writes the file number of the combined MA into word 1 of the block's MA.
void setBlockFile(Int IPMDI, Int IFILE) {
  // The MA is found through the block's own MDI: word 4 names the array, word 5 the address. A
  // pointer below 1 or an MDI that cannot be read leaves everything unchanged, and the caller gets
  // no flag from here.
  std::vector<Int> mdi;
  if (IPMDI < 1 || !readMdi(kMdiArray, IPMDI, mdi)) return;
  Int ip = mdi[4];
  SCDW00(mdi[3], ip, IFILE);
}

}  // namespace

// Distributes the addresses reserved in the combined symmetric MA to the six blocks IPMAT, in the
// order ss, si, ii, sr, ir, rr. It must run after ALSM03 has filled the combined MA and before
// anything else is reserved in array IAMA. E is 0, -8 for a description that does not fit, or -2
// to -7 for the block that failed.
void PDAK52(const Int* NPK, const Int* IPMAT, Int POS, Int IAMA, Int IFILE, Int& E) {
  E = 0;
  const Int ns = NPK[0], ni = NPK[1], nr = NPK[2];
  auto fail = [&](Int flag) {
    E = flag;
    seErrorBox("PDAK52", E);
    const Int* m = &iworkWord(POS);
    seIntegerRows("     ARRAY MDIB  ", m, 8 + m[5]);
    // The length covers the two header words and the upper triangle of partitions: 4 partitions
    // give 10 entries and so 12 words.
    PCDA50(IAMA, m[4], (m[5] * (m[5] + 1)) / 2 + 2);
  };
  if (!combinedFits(POS, kSymmetric, IAMA, ns + ni + nr)) return fail(-8);
  const Int S = iworkWord(POS + 4);
  if (safe.IPSW05() > 1) {
    seIntegerRows("     ARRAY MDIB  ", &iworkWord(POS), 8 + ns + ni + nr);
    PCDA50(IAMA, S, ((ns + ni + nr) * (ns + ni + nr + 1)) / 2 + 2);
  }
  for (Int block = 0; block < 6; ++block) {
    BlockPlacement at = symmetricPlacement(block, ns, ni, nr, S);
    // A class without partitions has no block and its IPMAT entry is 0, so the block must be
    // skipped before that pointer is used.
    if (at.rows * at.columns < 1) continue;
    Int e = 0;
    if (at.diagonal)
      DIAP52(at.rows, IPMAT[block], IAMA, at.ipt, at.skip, e);
    else
      OFFP50(at.columns, at.rows, IPMAT[block], IAMA, at.ipt, at.skip, 1, e);
    // The file number is taken over only once the addresses have been copied, since ALSM03 may
    // have chosen a file other than the one KALL51 wrote into the block's MA header.
    if (e == 0) setBlockFile(IPMAT[block], IFILE);
    // The flag names the block: block 0 (ss) gives -2 and block 5 (rr) gives -7. IERR of /SAFE/ is
    // tested as well because setBlockFile returns no flag.
    if (e != 0 || safe.IERR() < 0) return fail(-(block + 2));
  }
}

// Counterpart of PDAK52 for three rectangular blocks stacked by rows s, i, r over common columns.
// E is -8 if the combined description or a block's column count does not fit, or -1 to -3 for the
// block that failed.
void PDAR50(const Int* NPK, const Int* IPMAT, Int POS, Int IAMA, Int IFILE, Int& E) {
  E = 0;
  const Int npk = NPK[0] + NPK[1] + NPK[2];
  auto fail = [&](Int flag) {
    E = flag;
    seErrorBox("PDAR50", E);
  };
  if (!combinedFits(POS, kRectangular, IAMA, npk)) return fail(-8);
  const Int ncp = iworkWord(POS + 6), S = iworkWord(POS + 4);
  for (Int b = 0; b < 3; ++b) {
    std::vector<Int> mdi;
    // The blocks must have exactly the combined number of column partitions, because the stride
    // through the combined MA is the same for every column. Blocks with a pointer of 0 are not
    // tested.
    if (IPMAT[b] > 0 && (!readMdi(kMdiArray, IPMAT[b], mdi) || mdi[6] != ncp)) return fail(-8);
  }
  if (safe.IPSW05() > 1) {
    seIntegerRows("     ARRAY MDIB  ", &iworkWord(POS), 9 + npk + ncp);
    PCDA50(IAMA, S, npk * ncp + 2);
  }
  Int rowsBefore = 0;
  for (Int b = 0; b < 3; ++b) {
    const Int nb = NPK[b];
    if (IPMAT[b] < 1 || nb < 1) continue;
    setBlockFile(IPMAT[b], IFILE);
    // The combined MA runs column by column behind two header words, so ipt is the word before the
    // block's first entry and skip the entries of the other classes between two columns. With NPK
    // 2, 1, 3 the third block has rowsBefore 3: ipt is S + 4, its first entry lies at S + 5, and
    // skip is 3.
    Int ipt = S + 1 + rowsBefore, skip = npk - nb, e = 0;
    OFFP50(ncp, nb, IPMAT[b], IAMA, ipt, skip, 0, e);
    if (e != 0 || safe.IERR() < 0) return fail(-(b + 1));
    rowsBefore += nb;
  }
}

// Returns the first freedom of each partition plus one closing value, so partition k has
// starts[k+1] - starts[k] freedoms. Stored starts are preferred; otherwise they are derived from
// MAXSUB and the freedom counts in MPAR. Callers must compare the size with npk + 1, since derived
// starts can disagree with the partition counts in MPAR.
std::vector<Int> partitionStarts(Int IP2, Int IP3, Int npk) {
  // The starts are kept behind the triangle of the status table. With 4 partitions the triangle
  // takes words 1 to 10 and the starts words 11 to 15.
  const Int behind = npk * (npk + 1) / 2;
  const Int saved = safe.IERR();
  // The second start tells whether starts were stored at all: the first partition begins at 1, so
  // a genuine second start is at least 2.
  const Int second = npk >= 1 ? RCDW51(mplcdSlot::STATUS, behind + 2, IP2) : 0;
  if (safe.IERR() < 0) safe.IERR() = saved;  // a failed read means: no starts stored
  std::vector<Int> starts;
  if (second >= 2 && iworkWord(IP2 + mplcdSlot::STATUS - 1) > 0) {
    starts.resize(static_cast<std::size_t>(npk + 1));
    RCDB51(mplcdSlot::STATUS, behind + 1, npk + 1, starts.data(), IP2);
    return starts;
  }
  // A MAXSUB below 1 is raised to 1, as the loop below would otherwise never advance.
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  starts.push_back(1);
  Int next = 1;
  for (Int w : {mparWord::NSF, mparWord::NIF, mparWord::NRF}) {
    const Int end = next + iworkWord(IP3 + w - 1);
    // Each class is cut into pieces of MAXSUB with the remainder last, and a partition never
    // crosses a class border. MAXSUB 10 with NSF 25, NIF 0, NRF 8 gives 1, 11, 21, 26, 34, that is
    // three s partitions, no i and one r. The strict comparison keeps a class end from being
    // stored twice when the count is a multiple of MAXSUB.
    for (Int s = next + maxsub; s < end; s += maxsub) starts.push_back(s);
    if (end > next) starts.push_back(end);
    next = end;
  }
  return starts;
}

// Creates the MDIs and MAs of the six blocks, reserves their file space through the combined
// description and has PDAK52 hand out the addresses. KIND -1 is stiffness without space for
// fill-in in the ir coupling. IERR is -1 for no partitions, too little IWORK or unsuitable starts,
// -4 for a failure of the data handling, -9 if the distribution failed.
void KALL51(Int IELT, Int IFILE, Int KIND, Int& IERR) {
  IERR = 0;
  const bool noFillCoupling = KIND == -1;
  const Int kind = KIND == -1 ? 1 : KIND;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING KALL51" + seField(IELT, 8) + seField(IFILE, 8) +
                          seField(KIND, 8) + seField(IERR, 8), clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("KALL51", IERR);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-4);
  const Int ns = iworkWord(ip3 + mparWord::NPKS - 1), ni = iworkWord(ip3 + mparWord::NPKI - 1),
            nr = iworkWord(ip3 + mparWord::NPKR - 1), npk = ns + ni + nr;
  // The combined description goes behind MPAR: all of its NPK+8 words must fit.
  const Int pos = ip3 + safe.NMPAR();
  // The last word needed is pos + npk + 7; a positive excess is the number of words missing and is
  // printed as such.
  const Int excess = pos + npk + 8 - 1 - safe.NIWORK();
  if (npk < 1) {
    // No partitions: the superelement's matrices were never partitioned (the multifront
    // route keeps none), so there is nothing to allocate them in.
    fail(-1);
    writeMessage("     THE SUPERELEMENT HAS NO MATRIX PARTITIONS");
    return;
  }
  if (excess > 0) {
    fail(-1);
    seLine("     COMMON IWORK OVERFLOWED BY", excess);
    return;
  }
  // The six pointers go to MPLCD words base + 2 to base + 7: 105 to 110 for stiffness, 120 to 125
  // for mass, 130 to 135 for damping and 230 to 235 for geometric stiffness.
  const Int base = kind == 2 ? 118 : kind == 3 ? 128 : kind == 4 ? 228 : 103;
  const std::vector<Int> starts = partitionStarts(ip2, ip3, npk);
  if (static_cast<Int>(starts.size()) != npk + 1) return fail(-1);

  // The combined scratch description and its MA header.
  const Int ipScratch = IACD03(kScratchMdi, npk + 8);
  // S is only looked up, not reserved. Until PDAK52 is done nothing may be reserved in scratch
  // array 2, or the combined MA would no longer start at its first free word.
  const Int S = IACD03(kScratchMa, 0);
  fillMdiHead(&iworkWord(pos), kSymmetric, kScratchMa, S, npk, -1);
  iworkWord(pos) = kind;
  iworkWord(pos + 1) = 2;
  for (Int k = 0; k <= npk; ++k) iworkWord(pos + 7 + k) = starts[k];
  // word is passed by reference and carried through the two header writes and the column writes
  // further down, so the combined MA must be written strictly in sequence.
  Int word = S;
  SCDW00(kScratchMa, word, IFILE);
  SCDW00(kScratchMa, word, 0);

  // The six blocks with local starts.
  const Int count[3] = {ns, ni, nr}, first[3] = {0, ns, ns + ni};
  Int slots[6] = {0, 0, 0, 0, 0, 0};
  // The upper triangle is walked by columns, giving ss, si, ii, sr, ir, rr. The block number
  // advances in the loop header, so an empty class still uses up its number and the later blocks
  // keep their fixed slots.
  for (Int c = 0, block = 0; c < 3; ++c) {
    for (Int r = 0; r <= c; ++r, ++block) {
      if (count[r] < 1 || count[c] < 1) continue;
      const Int type = r == c ? kSymmetric : kRectangular;
      const Int ncp = r == c ? -1 : count[c];
      // A symmetric MDI has 7 head words and NRP + 1 row starts; a rectangular one has NCP + 1
      // column starts in addition. Three rows by two columns therefore take 14 words.
      const Int mdiWords = r == c ? count[r] + 8 : count[r] + count[c] + 9;
      const Int maWords = r == c ? count[r] * (count[r] + 1) / 2 + 2 : count[r] * count[c] + 2;
      const Int ipmdi = IACD03(kMdiArray, mdiWords);
      const Int ipma = IACD03(kMaArray, maWords);
      std::vector<Int> mdi(static_cast<std::size_t>(mdiWords));
      fillMdiHead(mdi.data(), type, kMaArray, ipma, count[r], ncp);
      mdi[0] = kind;
      mdi[1] = 2;
      // Each block counts its freedoms from 1. With starts 1, 11, 21, 26, 34 the r class begins at
      // 26, its offset is 25 and its local starts become 1 and 9.
      const Int rowOffset = starts[first[r]] - 1, colOffset = starts[first[c]] - 1;
      for (Int k = 0; k <= count[r]; ++k) mdi[7 + k] = starts[first[r] + k] - rowOffset;
      if (r != c)
        for (Int k = 0; k <= count[c]; ++k)
          mdi[7 + count[r] + 1 + k] = starts[first[c] + k] - colOffset;
      Int w = ipmdi;
      NCDW01(kMdiArray, w, mdiWords, mdi.data());
      const Int header[2] = {IFILE, 0};
      w = ipma;
      NCDW01(kMaArray, w, 2, header);
      slots[block] = ipmdi;
    }
  }
  // Slots of absent blocks are set to 0 here, which also drops pointers of an earlier allocation
  // from the work copy.
  for (Int block = 0; block < 6; ++block) iworkWord(ip2 + base + 2 + block - 1) = slots[block];

  // Combined MA entries from the status table: space for every block that is filled or filled
  // in, except fill-in that this kind never receives.
  const bool haveStatus = iworkWord(ip2 + mplcdSlot::STATUS - 1) > 0;
  std::vector<Int> column;
  for (Int j = 1; j <= npk; ++j) {
    column.assign(static_cast<std::size_t>(j), -1);
    // Column j of the triangle holds j words behind the j(j-1)/2 words of the columns before it;
    // column 3 starts at word 4.
    if (haveStatus) RCDB51(mplcdSlot::STATUS, j * (j - 1) / 2 + 1, j, column.data(), ip2);
    for (Int i = 1; i <= j; ++i) {
      // Without a status table every partition counts as filled, so the whole triangle gets space.
      const Int status = haveStatus ? column[i - 1] : 1;
      const bool internalRow = i > ns && i <= ns + ni, retainedColumn = j > ns + ni;
      // In an MA entry 0 means no submatrix and -1 asks ALSM03 for space. The two tests below take
      // the request back for status -1: for mass in every internal row, and for KIND -1 only where
      // an internal row meets a retained column.
      Int entry = status == 0 ? 0 : -1;
      if (status == -1 && kind == 2 && internalRow) entry = 0;
      if (status == -1 && noFillCoupling && internalRow && retainedColumn) entry = 0;
      column[i - 1] = entry;
    }
    NCDW01(kScratchMa, word, j, column.data());
  }
  if (safe.IERR() < 0) return fail(-4);
  Int scratchWord = ipScratch;
  NCDW01(kScratchMdi, scratchWord, npk + 8, &iworkWord(pos));
  Int ifile = IFILE;
  // ifile goes in as the wanted file and comes back as the one used, so from here on ifile and not
  // IFILE belongs in the block headers.
  ALSM03(kScratchMdi, ipScratch, ifile);
  if (safe.IERR() < 0) return fail(-4);
  if (ifile != (IFILE < 0 ? -IFILE : IFILE))
    writeMessage(std::string("   * ") + kindText(kind) + "  allocated in alternate file" +
                 seField(ifile, 4));
  Int e = 0;
  // PDAK52 reads NPKS, NPKI and NPKR as an array of three, which requires them to be consecutive
  // words of MPAR.
  PDAK52(&iworkWord(ip3 + mparWord::NPKS - 1), slots, pos, kScratchMa, ifile, e);
  // The scratch MDI is released before the flag is tested, so a failed distribution does not leave
  // it reserved.
  RECD03(kScratchMdi, ipScratch, npk + 8);
  if (e != 0) return fail(-9);
  PECD51(IELT, ip, ip2, ip3);
  if (safe.IPSW05() >= 2) {
    static const char* kLabels[6] = {"ss", "si", "ii", "sr", "ir", "rr"};
    for (Int block = 0; block < 6; ++block) {
      if (slots[block] < 1) continue;
      writeMessage(std::string("     ") + kindText(kind) + kLabels[block] + "  address in MPLCD" +
                   seField(base + 2 + block, 8));
      DMCD03(kMdiArray, slots[block], 2);
    }
  }
  if (safe.IERR() < 0) return fail(-4);
  if (trace) seTraceLeave("0LEAVING   KALL51", clock);
}

// Allocates diagonal matrices as one zero-filled column per class, with one submatrix per
// partition. Unlike KALL51 it reserves and writes each submatrix itself, without a combined
// description. IERR is -1 for too little IWORK, -2 if no class has partitions, -3 for unsuitable
// starts or a data handling failure.
void DALL51(Int IELT, Int IFILE, Int KIND, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING DALL51" + seField(IELT, 8) + seField(IFILE, 8) +
                          seField(KIND, 8) + seField(IERR, 8), clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM DALL51 **/     ERROR FLAG =" + seField(IERR, 3));
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-3);
  const Int maxsub = safe.MAXSUB();
  Real* zeros = WORK();
  // One buffer of MAXSUB zeros serves every partition, so no partition may have more than MAXSUB
  // rows.
  std::fill(zeros, zeros + maxsub, 0.0);
  const Int count[3] = {iworkWord(ip3 + mparWord::NPKS - 1), iworkWord(ip3 + mparWord::NPKI - 1),
                        iworkWord(ip3 + mparWord::NPKR - 1)};
  const Int most = std::max({count[0], count[1], count[2]});
  const Int excess = ip3 + safe.NMPAR() + 2 * most + 12 - safe.NIWORK();
  if (excess > 0) {
    fail(-1);
    seLine("    COMMON IWORK OVERFLOWED BY", excess);
    return;
  }
  const Int npk = count[0] + count[1] + count[2];
  const auto starts = partitionStarts(ip2, ip3, npk);
  if (static_cast<Int>(starts.size()) != npk + 1) return fail(-3);
  // Words base + 1 to base + 6 are the slots KALL51 uses for mass (120 to 125) or, with KIND 3 and
  // above, damping (130 to 135). All six are cleared first so that no coupling block of an earlier
  // full matrix stays beside the diagonal ones.
  const Int base = KIND >= 3 ? 129 : 119;
  for (Int s = base + 1; s <= base + 6; ++s) iworkWord(ip2 + s - 1) = 0;
  // These are the places of ss, ii and rr in the block order of KALL51, for example 120, 122 and
  // 125.
  const Int slotOfClass[3] = {base + 1, base + 3, base + 6};
  bool any = false;
  for (Int c = 0, first = 0; c < 3; first += count[c], ++c) {
    const Int nrp = count[c];
    if (nrp < 1) continue;
    any = true;
    std::vector<Int> mdi(static_cast<std::size_t>(nrp + 10), 0);
    const Int ipma = IACD03(kMaArray, nrp + 2);
    fillMdiHead(mdi.data(), kRectangular, kMaArray, ipma, nrp, 1);
    mdi[0] = 0;
    const Int offset = starts[first] - 1;
    for (Int k = 0; k <= nrp; ++k) mdi[7 + k] = starts[first + k] - offset;
    // The single column partition holds one column, hence the column starts 1 and 2.
    mdi[7 + nrp + 1] = 1;
    mdi[7 + nrp + 2] = 2;
    std::vector<Int> ma{IFILE, 0};
    for (Int p = 1; p <= nrp; ++p) {
      const Int rows = mdi[7 + p] - mdi[7 + p - 1];
      Int file = IFILE;
      Int address = IAMD03(file, rows);
      // The write gets a copy of the address, so the value stored in the MA is the start of the
      // submatrix whatever the transfer does to its argument.
      Int ipt = address;
      if (safe.IERR() >= 0) MAWT02(file, ipt, rows, zeros);
      ma.push_back(address);
    }
    const Int ipmdi = IACD03(kMdiArray, nrp + 10);
    Int w = ipmdi;
    NCDW01(kMdiArray, w, nrp + 10, mdi.data());
    w = ipma;
    NCDW01(kMaArray, w, nrp + 2, ma.data());
    if (safe.IERR() < 0) return fail(-3);
    // The pointer enters MPLCD only after the MDI and MA of the class have been written without
    // error.
    iworkWord(ip2 + slotOfClass[c] - 1) = ipmdi;
  }
  if (!any) return fail(-2);
  PECD51(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-3);
  if (trace) seTraceLeave("0LEAVING DALL51", clock);
}

namespace {

// The matrix whose column partitions the load blocks of a superelement take (work copy: MPCD
// at IP, MPLCD at IP2): Q (slot 103) of type 5; else L (slot 102) of type 5, or for a unit L
// the reduced load matrix of the first subelement that has one; else, when OPTION is 0 or
// below, slot 104 of type 5. Q of type 0 and L of type 0 count as absent. Returns the MDI
// pointer, or the error of RALL51 (-2 L of another type, -3 nothing usable, -4 Q of another
// type, -5 a unit L and no subelement with loads) as a negative value.
Int loadColumnSource(Int IP, Int IP2, Int OPTION) {
  // Word 3 of an MDI is the matrix type, read here without fetching the whole MDI.
  auto typeOf = [](Int ipmdi) { return ICDR00(kMdiArray, ipmdi + 2); };
  const Int q = iworkWord(IP2 + 103 - 1);
  if (q > 0) {
    const Int type = typeOf(q);
    if (type == kRectangular) return q;
    if (type != kZeroMatrix) return -4;
  }
  const Int l = iworkWord(IP2 + 102 - 1);
  if (l > 0) {
    const Int type = typeOf(l);
    if (type == kRectangular) return l;
    if (type == kUnityMatrix) {
      const Int nse = iworkWord(IP + mpcdWord::NSE - 1);
      for (Int g = 1; g <= nse; ++g) {
        const Int e = RCDW51(mplcdSlot::MSETN, g, IP2);
        if (e < 1) continue;
        // Word 7 of the subelement's MPCD is read directly from the array: records have NMPCD
        // words, so element 3 has it at word 2 * NMPCD + 7. The type of the matrix found is not
        // tested here; RALL51 does that and returns -5.
        const Int p = ICDR00(kMpcdArray, safe.NMPCD() * (e - 1) + 7);
        if (p > 0) return p;
      }
      return -5;
    }
    if (type != kZeroMatrix) return -2;
  }
  // With a positive OPTION slot 104 is a block that RALL51 itself provides, so it cannot serve as
  // the source of the columns.
  if (OPTION <= 0) {
    const Int r = iworkWord(IP2 + 104 - 1);
    if (r > 0 && typeOf(r) == kRectangular) return r;
  }
  return -3;
}

}  // namespace

// Allocates the load blocks Rs, Ri, Rr in slots 111 to 113 and, with a positive OPTION, the block
// rs in slot 104. The column partitions come from loadColumnSource, the row partitions from
// partitionStarts. Besides the source errors IERR is -1 for too little IWORK or unsuitable starts,
// -4 for a data handling failure, -6 for the combined description, -7 if no class has partitions.
void RALL51(Int IELT, Int IFILE, Int OPTION, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING RALL51" + seField(IELT, 8) + seField(IFILE, 8) +
                          seField(OPTION, 8) + seField(IERR, 8), clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("RALL51", IERR);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-4);
  for (Int k = ip3 + safe.NMPAR(); k <= safe.NIWORK(); ++k) iworkWord(k) = 0;
  const Int source = loadColumnSource(ip, ip2, OPTION);
  if (source < 0) return fail(source);
  std::vector<Int> chosen;
  if (!readMdi(kMdiArray, source, chosen)) return fail(-4);
  if (chosen[2] != kRectangular) return fail(-5);
  const Int ncp = chosen[6];
  // Column starts follow the 7 head words and the NRP + 1 row starts. The pointer looks into
  // chosen, which must stay unchanged while allocateBlock is in use.
  const Int* columnStarts = &chosen[7 + chosen[5] + 1];
  // Word 5 of MPCD receives the number of columns: column starts 1, 6, 9 give 8.
  iworkWord(ip + 5 - 1) = columnStarts[ncp] - 1;
  const Int count[3] = {iworkWord(ip3 + mparWord::NPKS - 1), iworkWord(ip3 + mparWord::NPKI - 1),
                        iworkWord(ip3 + mparWord::NPKR - 1)};
  const Int npk = count[0] + count[1] + count[2];
  const Int pos = ip3 + safe.NMPAR();
  if (pos + (ncp + 1) + (npk + 8) + (npk + 2) > safe.NIWORK()) return fail(-1);
  const auto starts = partitionStarts(ip2, ip3, npk);
  if (static_cast<Int>(starts.size()) != npk + 1) return fail(-1);

  // A type-5 block over the rows of class C (0 s, 1 i, 2 r) and the chosen columns, every
  // submatrix to get space.
  auto allocateBlock = [&](Int c) {
    const Int first = c == 0 ? 0 : c == 1 ? count[0] : count[0] + count[1];
    const Int nrp = count[c];
    const Int words = nrp + ncp + 9;
    std::vector<Int> mdi(static_cast<std::size_t>(words));
    const Int ipma = IACD03(kMaArray, nrp * ncp + 2);
    fillMdiHead(mdi.data(), kRectangular, kMaArray, ipma, nrp, ncp);
    const Int offset = starts[first] - 1;
    for (Int k = 0; k <= nrp; ++k) mdi[7 + k] = starts[first + k] - offset;
    for (Int k = 0; k <= ncp; ++k) mdi[7 + nrp + 1 + k] = columnStarts[k];
    const Int ipmdi = IACD03(kMdiArray, words);
    Int w = ipmdi;
    NCDW01(kMdiArray, w, words, mdi.data());
    std::vector<Int> ma(static_cast<std::size_t>(nrp * ncp + 2), -1);
    ma[0] = IFILE;
    ma[1] = 0;
    w = ipma;
    NCDW01(kMaArray, w, nrp * ncp + 2, ma.data());
    return ipmdi;
  };
  Int slots[3] = {0, 0, 0};
  for (Int c = 0; c < 3; ++c)
    if (count[c] > 0) slots[c] = allocateBlock(c);
  for (Int c = 0; c < 3; ++c) iworkWord(ip2 + 111 + c - 1) = slots[c];
  if (slots[0] + slots[1] + slots[2] == 0) return fail(-7);
  // An rs block that already exists is kept; a new one is made only if the slot is empty and there
  // are s partitions.
  const bool displacements = OPTION > 0 && count[0] > 0 && iworkWord(ip2 + 104 - 1) < 1;
  if (displacements) iworkWord(ip2 + 104 - 1) = allocateBlock(0);
  if (safe.IERR() < 0) return fail(-4);
  PECD51(IELT, ip, ip2, ip3);

  // File space of the three blocks through their combined description in scratch arrays 1, 2.
  Int next = pos, file = 0, e = 0;
  // GDAR50 builds the combined description in IWORK from pos and moves next behind it, so the
  // difference is the length to copy to scratch array 1.
  GDAR50(count, slots, next, kScratchMa, file, e);
  if (e != 0) return fail(-6);
  const Int combinedWords = next - pos;
  const Int ipScratch = IACD03(kScratchMdi, combinedWords);
  Int w = ipScratch;
  NCDW01(kScratchMdi, w, combinedWords, &iworkWord(pos));
  Int ifile = IFILE;
  ALSM03(kScratchMdi, ipScratch, ifile);
  if (safe.IERR() < 0) return fail(-4);
  if (ifile != (IFILE < 0 ? -IFILE : IFILE))
    writeMessage("   * Load matrices allocated in alternate file" + seField(ifile, 4));
  PDAR50(count, slots, pos, kScratchMa, ifile, e);
  RECD03(kScratchMdi, ipScratch, combinedWords);
  if (e != 0) return fail(-6);
  // The rs block is not part of the combined description, so its space is requested through its
  // own MDI.
  if (OPTION > 0 && iworkWord(ip2 + 104 - 1) > 0) {
    Int f = IFILE;
    ALSM03(kMdiArray, iworkWord(ip2 + 104 - 1), f);
  }
  if (safe.IPSW05() > 1) {
    static const char* kLabels[4] = {"Rs", "Ri", "Rr", "rs"};
    for (Int b = 0; b < 4; ++b) {
      const Int at = b < 3 ? 111 + b : 104;
      const Int ipmdi = iworkWord(ip2 + at - 1);
      if (ipmdi < 1 || (b == 3 && OPTION <= 0)) continue;
      writeMessage(std::string("     Matrix ") + kLabels[b] + "  address in MPLCD" +
                   seField(at, 8));
      DMCD03(kMdiArray, ipmdi, 2);
    }
  }
  if (safe.IERR() < 0) return fail(-4);
  if (trace) seTraceLeave(" LEAVING   RALL51", clock);
}

// Sets the blocks allocated by RALL51 to zero: slots 111 to 113 and, with a positive OPTION, slot
// 104. Classes without freedoms are passed over. IERR is -1 if zeroing a block failed and -4 for a
// data handling failure.
void RZER53(Int IELT, Int IFILE, Int OPTION, Int& IERR) {
  IERR = 0;
  (void)IFILE;
  const bool trace = safe.IPSW05() > 0;
  if (trace) writeMessage("1ENTERING RZER53" + seField(IELT, 8) + seField(OPTION, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("RZER53", IERR);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-4);
  auto zero = [&](Int slot) {
    const Int ipmdi = iworkWord(ip2 + slot - 1);
    // An empty slot counts as success, so a class without an allocated block does not stop the
    // others.
    if (ipmdi < 1) return true;
    Int f = 0;
    ZERO21(kMdiArray, ipmdi, f);
    return f >= 0;
  };
  const Int nsf = iworkWord(ip3 + mparWord::NSF - 1), nif = iworkWord(ip3 + mparWord::NIF - 1),
            nrf = iworkWord(ip3 + mparWord::NRF - 1);
  bool ok = true;
  if (nsf > 0) {
    if (OPTION > 0) ok = zero(104);
    ok = ok && zero(111);
  }
  // After the first failure ok stays false and the remaining blocks are left untouched.
  if (ok && nif > 0) ok = zero(112);
  if (ok && nrf > 0) ok = zero(113);
  if (!ok) return fail(-1);
  if (safe.IERR() < 0) return fail(-4);
  if (trace) writeMessage("0LEAVING  RZER53");
}

}  // namespace pelmox
