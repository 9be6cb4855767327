// The combined description of a superelement matrix kind: header, row starts, and the blocks' MA
// entries copied into one MA in the scratch array, in the layout of a type-4 (symmetric kinds)
// or type-5 (row-stacked kinds) supermatrix over all partitions of the superelement.
#include "superelement/combined_description.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

constexpr Int kMdiArray = 41;

// The MDI of a block as read from array 41 (empty when unreadable).
std::vector<Int> blockMdi(Int IAMDI, Int IPMDI) {
  std::vector<Int> mdi;
  if (!readMdi(IAMDI, IPMDI, mdi)) mdi.clear();
  return mdi;
}

// Reads N block entries of the MA described by MDI from entry FIRST (1-based) into OUT.
void readEntries(const std::vector<Int>& mdi, Int first, Int n, Int* out) {
  Int ip = mdi[4] + 1 + first;
  if (n > 0) NCDR01(mdi[3], ip, n, out);
}

void writeEntries(Int IAMA, Int word, Int n, const Int* in) {
  Int ip = word;
  if (n > 0) NCDW01(IAMA, ip, n, in);
}

void printMdib(Int P, Int end, Int IAMA, Int S, Int maWords) {
  seIntegerRows("     ARRAY MDIB  ", IWORK() + (P - 1), end - P + 1);
  PCDA50(IAMA, S, maWords);
}

}  // namespace

namespace {

// Moves the MA entries of a diagonal block of NP partitions (its MDI in MDI) between its own MA
// and the combined MA in array IAMA behind word IPT (in/out), NSKIP entries skipped after each
// column: into the combined MA (TOCOMBINED) or back into the block.
void moveDiagonalEntries(const std::vector<Int>& mdi, Int NP, Int IAMA, Int& IPT, Int NSKIP,
                         bool toCombined) {
  std::vector<Int> column(static_cast<std::size_t>(NP));
  IPT += 1;
  for (Int c = 1; c <= NP; ++c) {
    const Int blockEntry = c * (c - 1) / 2 + 1;
    if (toCombined) {
      readEntries(mdi, blockEntry, c, column.data());
      writeEntries(IAMA, IPT, c, column.data());
    } else {
      Int ip = IPT;
      NCDR01(IAMA, ip, c, column.data());
      writeEntries(mdi[3], mdi[4] + 1 + blockEntry, c, column.data());
    }
    IPT += c + NSKIP;
  }
}

// The same for an NR x NC block, column by column, ISKIP (in/out) growing by INCR.
void moveOffDiagonalEntries(const std::vector<Int>& mdi, Int NC, Int NR, Int IAMA, Int& IPT,
                            Int& ISKIP, Int INCR, bool toCombined) {
  std::vector<Int> column(static_cast<std::size_t>(NR));
  Int o = IPT + 1;
  for (Int c = 1; c <= NC; ++c) {
    const Int blockEntry = NR * (c - 1) + 1;
    if (toCombined) {
      readEntries(mdi, blockEntry, NR, column.data());
      writeEntries(IAMA, o, NR, column.data());
    } else {
      Int ip = o;
      NCDR01(IAMA, ip, NR, column.data());
      writeEntries(mdi[3], mdi[4] + 1 + blockEntry, NR, column.data());
    }
    IPT = o + NR - 1;
    o += NR + ISKIP;
    ISKIP += INCR;
  }
}

// The block's MDI when its partition counts are NR (and NC for an off-diagonal block, either
// sign; NC 0 for a diagonal block); empty otherwise, with NAME's error box.
std::vector<Int> checkedBlock(const char* name, Int IAMDI, Int IPMDI, Int NR, Int NC) {
  auto mdi = blockMdi(IAMDI, IPMDI);
  if (mdi.size() < 8 || mdi[5] != NR || (NC != 0 && mdi[6] != NC && mdi[6] != -NC)) {
    seErrorBox(name, -1);
    mdi.clear();
  }
  return mdi;
}

}  // namespace

void DIAG52(Int NP, Int IPMDI, Int& IEND, Int IAMA, Int& IPT, Int NSKIP, Int& IROFF, Int& IERR) {
  IERR = 0;
  if (NP < 1) return;
  const auto mdi = checkedBlock("DIAG52", kMdiArray, IPMDI, NP, 0);
  if (mdi.empty()) {
    IERR = -1;
    return;
  }
  for (Int c = 1; c <= NP; ++c)
    if (c > 1 || IROFF == 0) iworkWord(++IEND) = mdi[7 + c - 1] + IROFF;
  moveDiagonalEntries(mdi, NP, IAMA, IPT, NSKIP, true);
  const Int end = mdi[7 + NP];
  iworkWord(++IEND) = end + IROFF;
  IROFF += end - 1;
  if (safe.IERR() < 0) IERR = -1;
}

void OFFD50(Int NC, Int NR, Int IPMDI, Int IAMDI, Int IAMA, Int& IPT, Int& ISKIP, Int INCR,
            Int& IERR) {
  IERR = 0;
  if (NR * NC < 1) return;
  const auto mdi = checkedBlock("OFFD50", IAMDI, IPMDI, NR, NC);
  if (mdi.empty()) {
    IERR = -1;
    return;
  }
  moveOffDiagonalEntries(mdi, NC, NR, IAMA, IPT, ISKIP, INCR, true);
  if (safe.IERR() < 0) IERR = -1;
}

void DIAP52(Int NP, Int IPMDI, Int IAMA, Int& IPT, Int NSKIP, Int& IERR) {
  IERR = 0;
  if (NP < 1) return;
  const auto mdi = checkedBlock("DIAP52", kMdiArray, IPMDI, NP, 0);
  if (mdi.empty()) {
    IERR = -1;
    return;
  }
  moveDiagonalEntries(mdi, NP, IAMA, IPT, NSKIP, false);
  if (safe.IERR() < 0) IERR = -1;
}

void OFFP50(Int NC, Int NR, Int IPMDI, Int IAMA, Int& IPT, Int& ISKIP, Int INCR, Int& IERR) {
  IERR = 0;
  if (NR * NC < 1) return;
  const auto mdi = checkedBlock("OFFP50", kMdiArray, IPMDI, NR, NC);
  if (mdi.empty()) {
    IERR = -1;
    return;
  }
  moveOffDiagonalEntries(mdi, NC, NR, IAMA, IPT, ISKIP, INCR, false);
  if (safe.IERR() < 0) IERR = -1;
}

BlockPlacement symmetricPlacement(Int block, Int ns, Int ni, Int nr, Int S) {
  const Int nsi = ns + ni;
  const Int before = S + 1 + nsi * (nsi + 1) / 2;  // MA word before column Ns+Ni+1's entries
  switch (block) {
    case 0: return {true, ns, ns, S + 1, 0};
    case 1: return {false, ns, ni, S + 1 + ns * (ns + 1) / 2, 1};
    case 2: return {true, ni, ni, S + 1 + ns * (ns + 1) / 2 + ns, ns};
    case 3: return {false, ns, nr, before, ni + 1};
    case 4: return {false, ni, nr, before + ns, ns + 1};
    default: return {true, nr, nr, before + nsi, nsi};
  }
}

void GDAK52(const Int* NPK, const Int* IPMAT, Int& P, Int IAMA, Int& IFILE, Int& IERR) {
  IERR = 0;
  const Int ns = NPK[0], ni = NPK[1], nr = NPK[2], npk = ns + ni + nr;
  const Int S = IACD03(IAMA, 0);
  fillMdiHead(&iworkWord(P), kSymmetric, IAMA, S, npk, -1);
  Int iend = P + 6;
  Int present = 0;
  for (Int k = 0; k < 6 && present == 0; ++k)
    if (IPMAT[k] > 0) present = IPMAT[k];
  if (present == 0) {
    IERR = -1;
    seErrorBox("GDAK52", IERR);
    return;
  }
  const auto first = blockMdi(kMdiArray, present);
  IFILE = first.size() >= 5 ? ICDR00(first[3], first[4]) : 0;
  Int ip = S;
  SCDW00(IAMA, ip, IFILE);
  SCDW00(IAMA, ip, 0);
  Int iroff = 0, e = 0;
  for (Int block = 0; block < 6 && e == 0; ++block) {
    BlockPlacement at = symmetricPlacement(block, ns, ni, nr, S);
    if (at.diagonal)
      DIAG52(at.rows, IPMAT[block], iend, IAMA, at.ipt, at.skip, iroff, e);
    else
      OFFD50(at.columns, at.rows, IPMAT[block], kMdiArray, IAMA, at.ipt, at.skip, 1, e);
    if (e != 0) IERR = e * (block + 2);
  }
  if (IERR != 0) {
    seErrorBox("GDAK52", IERR);
    return;
  }
  if (safe.IPSW05() > 1) printMdib(P, iend, IAMA, S, npk * (npk + 1) / 2 + 2);
  P = iend + 1;
}

void GDAR50(const Int* NPK, const Int* IPMAT, Int& P, Int IAMA, Int& IFILE, Int& IERR) {
  IERR = 0;
  const Int npk = NPK[0] + NPK[1] + NPK[2];
  const Int S = IACD03(IAMA, 0);
  Int present = 0;
  for (Int k = 0; k < 3 && present == 0; ++k)
    if (IPMAT[k] > 0) present = IPMAT[k];
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("GDAR50", IERR);
  };
  if (present == 0) return fail(-1);
  const auto first = blockMdi(kMdiArray, present);
  if (first.size() < 8 || first[2] != kRectangular) return fail(-1);
  const Int ncp = first[6];
  IFILE = ICDR00(first[3], first[4]);
  fillMdiHead(&iworkWord(P), kRectangular, IAMA, S, npk, ncp);
  iworkWord(P + 7) = 1;
  const Int colStarts = P + 7 + npk + 1;
  for (Int k = 0; k <= ncp; ++k) iworkWord(colStarts + k) = first[7 + first[5] + 1 + k];
  Int ip = S;
  SCDW00(IAMA, ip, IFILE);
  SCDW00(IAMA, ip, 0);
  Int iend = P + 7, rowsBefore = 0;
  for (Int b = 1; b <= 3; ++b) {
    const Int nb = NPK[b - 1];
    if (IPMAT[b - 1] < 1) {
      if (nb > 0) return fail(-b);  // a class with partitions needs its block
      continue;
    }
    const auto mdi = blockMdi(kMdiArray, IPMAT[b - 1]);
    if (mdi.size() < 8) return fail(-b);
    if (ICDR00(mdi[3], mdi[4]) != IFILE) return fail(-4);
    for (Int p = 1; p <= mdi[5] && p <= nb; ++p) {
      const Int previous = iworkWord(iend);
      iworkWord(++iend) = previous + mdi[7 + p] - mdi[7 + p - 1];
    }
    Int ipt = S + 1 + rowsBefore, skip = npk - nb, e = 0;
    OFFD50(ncp, nb, IPMAT[b - 1], kMdiArray, IAMA, ipt, skip, 0, e);
    if (e != 0) return fail(-b);
    rowsBefore += nb;
  }
  if (safe.IPSW05() >= 2) printMdib(P, colStarts + ncp, IAMA, S, npk * ncp + 2);
  P = colStarts + ncp + 1;
}

void PCDA50(Int IA, Int IP, Int N) {
  std::vector<Int> words(static_cast<std::size_t>(std::max<Int>(N, 0)));
  Int ip = IP;
  if (N > 0) NCDR01(IA, ip, N, words.data());
  for (Int k = 0; k < N; k += 10) {
    std::string line = " ARRAY" + intField(IA, 3) + "   ";
    for (Int j = k; j < N && j < k + 10; ++j) line += intField(words[j], 12);
    writeMessage(line);
  }
}

}  // namespace pelmox
