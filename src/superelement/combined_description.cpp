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

void DIAG52(Int NP, Int IPMDI, Int& IEND, Int IAMA, Int& IPT, Int NSKIP, Int& IROFF, Int& IERR) {
  IERR = 0;
  if (NP < 1) return;
  const auto mdi = blockMdi(kMdiArray, IPMDI);
  if (mdi.size() < 8 || mdi[5] != NP) {
    IERR = -1;
    seErrorBox("DIAG52", IERR);
    return;
  }
  std::vector<Int> column(static_cast<std::size_t>(NP));
  IPT += 1;
  for (Int c = 1; c <= NP; ++c) {
    if (c > 1 || IROFF == 0) iworkWord(++IEND) = mdi[7 + c - 1] + IROFF;
    readEntries(mdi, c * (c - 1) / 2 + 1, c, column.data());
    writeEntries(IAMA, IPT, c, column.data());
    IPT += c + NSKIP;
  }
  const Int end = mdi[7 + NP];
  iworkWord(++IEND) = end + IROFF;
  IROFF += end - 1;
  if (safe.IERR() < 0) IERR = -1;
}

void OFFD50(Int NC, Int NR, Int IPMDI, Int IAMDI, Int IAMA, Int& IPT, Int& ISKIP, Int INCR,
            Int& IERR) {
  IERR = 0;
  if (NR * NC < 1) return;
  const auto mdi = blockMdi(IAMDI, IPMDI);
  if (mdi.size() < 8 || mdi[5] != NR || (mdi[6] != NC && mdi[6] != -NC)) {
    IERR = -1;
    seErrorBox("OFFD50", IERR);
    return;
  }
  std::vector<Int> column(static_cast<std::size_t>(NR));
  Int o = IPT + 1;
  for (Int c = 1; c <= NC; ++c) {
    readEntries(mdi, NR * (c - 1) + 1, NR, column.data());
    writeEntries(IAMA, o, NR, column.data());
    IPT = o + NR - 1;
    o += NR + ISKIP;
    ISKIP += INCR;
  }
  if (safe.IERR() < 0) IERR = -1;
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
  const Int nsi = ns + ni;
  Int iroff = 0, e = 0;
  for (Int step = 2; step <= 7 && e == 0; ++step) {
    Int ipt = 0, skip = 0;
    switch (step) {
      case 2: ipt = S + 1; DIAG52(ns, IPMAT[0], iend, IAMA, ipt, 0, iroff, e); break;
      case 3: ipt = S + 1 + ns * (ns + 1) / 2; skip = 1;
              OFFD50(ni, ns, IPMAT[1], kMdiArray, IAMA, ipt, skip, 1, e); break;
      case 4: ipt = S + 1 + ns * (ns + 1) / 2 + ns; DIAG52(ni, IPMAT[2], iend, IAMA, ipt, ns, iroff, e); break;
      case 5: ipt = S + 1 + nsi * (nsi + 1) / 2; skip = ni + 1;
              OFFD50(nr, ns, IPMAT[3], kMdiArray, IAMA, ipt, skip, 1, e); break;
      case 6: ipt = S + 1 + nsi * (nsi + 1) / 2 + ns; skip = ns + 1;
              OFFD50(nr, ni, IPMAT[4], kMdiArray, IAMA, ipt, skip, 1, e); break;
      default: ipt = S + 1 + nsi * (nsi + 1) / 2 + nsi;
               DIAG52(nr, IPMAT[5], iend, IAMA, ipt, nsi, iroff, e); break;
    }
    if (e != 0) IERR = e * step;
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
