// XEST85. The Q-matrix is assembled in WORK behind a one-submatrix buffer when NWORK holds it
// whole, and each submatrix that an entry reaches is written once at the end; otherwise every
// piece reads, adds to and writes back its submatrix at once. A submatrix that no entry
// reaches keeps its reserved (negative) address and reads as zero.
#include "model/input_group_matrix.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox {

namespace {

constexpr Int kQMdiArray = 41, kQMaArray = 42;
// Highest kind: MPLCD word 219 + IXTYPE must stay within the 250 words of a superelement's MPLCD.
constexpr Int kHighestKind = 31;

void report(Int flag, const std::vector<std::string>& lines) {
  writeMessageBlanks(3);
  writeMessage(" *** ERROR RETURN FROM XEST85 ***");
  writeMessageBlanks(1);
  writeMessage("     ERROR FLAG=" + intField(flag, 3));
  if (!lines.empty()) writeMessageBlanks(1);
  for (const auto& l : lines) writeMessage(l);
}

// Partition (1-based) whose range [start(p), start(p+1)) holds INDEX; 0 when none does.
Int partitionOf(const std::vector<Int>& starts, Int index) {
  for (std::size_t p = 0; p + 1 < starts.size(); ++p)
    if (index >= starts[p] && index < starts[p + 1]) return static_cast<Int>(p) + 1;
  return 0;
}

}  // namespace

void XEST85(Int IELT, Int MIAQ, Int IPMIAQ, Int& IFQ, Int NLT, Int IXTYPE, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW08();
  if (ipsw >= 1) writeMessage("ENTERING XEST85. ELEMENT TYPE" + intField(IELT, 6));
  auto leave = [&] {
    if (ipsw > 0) writeMessage(" LEAVING XEST85");
  };
  auto fail = [&](Int flag, const std::vector<std::string>& lines) {
    IERR = flag;
    report(flag, lines);
    leave();
  };
  auto dhsFail = [&] { fail(-4, {}); };
  if (ipsw >= 2) {
    writeMessage("     INPUT ARGUMENTS:");
    writeMessage("     IELT=" + intField(IELT, 5) + "  MIAQ=" + intField(MIAQ, 4) + "  IPMIAQ=" +
                 intField(IPMIAQ, 6) + "  IFQ=" + intField(IFQ, 4) + "  NLT=" + intField(NLT, 4) +
                 "  IXTYPE=" + intField(IXTYPE, 2));
  }
  if (IELT < 1 || IELT > safe.lastElementNumber() || IPMIAQ < 1 || MIAQ < 1 || MIAQ > safe.NCDA() ||
      IFQ < 0 || IFQ > storageControl.NMDF() || NLT < 1 || IXTYPE < 1 || IXTYPE > kHighestKind)
    return fail(-1, {"     INPUT ARGUMENTS:",
                     "     IELT=" + intField(IELT, 5) + "  MIAQ=" + intField(MIAQ, 4) + "  IPMIAQ=" +
                         intField(IPMIAQ, 6) + "  IFQ=" + intField(IFQ, 4) + "  NLT=" + intField(NLT, 4) +
                         "  IXTYPE=" + intField(IXTYPE, 2)});
  if (safe.IERR() < 0) return dhsFail();

  // The element's control data: its input groups (MPAR word 1) and their freedoms (MSFIG).
  const Int ipmplc = ICDR00(11, 14 * (IELT - 1) + 13);
  const Int nmplcd = ICDR00(11, 14 * (IELT - 1) + 14);
  if (safe.IERR() < 0) return dhsFail();
  if (ipmplc < 1 || nmplcd < 219 + IXTYPE) return fail(-1, {"     INCOMPATIBLE INPUT"});
  const Int ip13 = ICDR00(12, ipmplc + 12);
  const Int ip15 = ICDR00(12, ipmplc + 14);
  if (safe.IERR() < 0) return dhsFail();
  const Int nig = ip13 > 0 ? ICDR00(13, ip13) : 0;
  if (safe.IERR() < 0) return dhsFail();
  if (nig < 1 || ip15 < 1) return fail(-1, {"     NUMBER OF SUB ELEMENTS=" + intField(nig, 4)});
  std::vector<Int> msfig(static_cast<std::size_t>(nig + 1));
  Int ip = ip15;
  NCDR01(15, ip, nig + 1, msfig.data());
  if (safe.IERR() < 0) return dhsFail();
  const Int nriq = msfig.back() - 1;
  // The input groups must lie in order within the rows; a damaged MSFIG is no matrix.
  if (msfig.front() != 1 || nriq < 1 || !std::is_sorted(msfig.begin(), msfig.end()))
    return fail(-1, {"     INCOMPATIBLE INPUT"});

  std::array<Int, 3> head{};
  ip = IPMIAQ;
  NCDR01(MIAQ, ip, 3, head.data());
  if (safe.IERR() < 0) return dhsFail();
  const Int nadmar = head[0], nmiaq = head[1], midq = head[2];
  if (ipsw >= 2) {
    writeMessage("     VARIABLES READ FROM MPCD, MPLCD, MPAR AND MSFIG:");
    writeMessage("     NIG=" + intField(nig, 6) + "  NRIQ=" + intField(nriq, 8) + "  NLT=" + intField(NLT, 6) +
                 "  IPMPLC=" + intField(ipmplc, 8) + "  NMPLCD=" + intField(nmplcd, 6) + "  IPMSFI=" +
                 intField(ip15, 8));
    writeMessage("     INPUT VARIABLES READ FROM MIAQ:");
    writeMessage("     NADMAR=" + intField(nadmar, 6) + "  NMIAQ=" + intField(nmiaq, 6) + "  MIDQ=" +
                 intField(midq, 4));
  }
  if (nadmar < 3) return fail(-2, {"     LENGTH OF ADM. ARRAY=" + intField(nadmar, 4)});
  if (midq < 1 || midq > storageControl.NMDF())
    return fail(-2, {"     NO. OF MD-FILE CONTAINING LOADS, MIDQ =" + intField(midq, 6)});
  if (nmiaq < 0) return fail(-2, {"     NUMBER OF LOAD GROUPS IN MIAQ, NMIAQ =" + intField(nmiaq, 6)});
  if (nmiaq == 0) return leave();

  // First pass: every entry names a load case, an input group and a pointer that exist.
  std::vector<Int> triples(static_cast<std::size_t>(3 * nmiaq));
  ip = IPMIAQ + nadmar;
  NCDR01(MIAQ, ip, 3 * nmiaq, triples.data());
  if (safe.IERR() < 0) return dhsFail();
  Int nmax = 1;
  for (Int k = 0; k < nmiaq; ++k) {
    const Int lc = triples[3 * k], g = triples[3 * k + 1], ptr = triples[3 * k + 2];
    if (lc < 1 || lc > NLT || g < 1 || g > nig || ptr < 1)
      return fail(-2, {"     LOADCASE=" + intField(lc, 3) + "  INPUT GROUP=" + intField(g, 3) +
                       "  POINTER=" + intField(ptr, 6)});
    const Int n = msfig[g] - msfig[g - 1];
    nmax = std::max(nmax, n);
    if (ipsw >= 3) {
      std::vector<Real> v(static_cast<std::size_t>(std::max<Int>(n, 1)), 0.0);
      Int at = ptr;
      if (n > 0) MARD02(midq, at, n, v.data());
      if (safe.IERR() < 0) return dhsFail();
      writeMessage("     LOADCASE=" + intField(lc, 3) + "  INPUT GROUP=" + intField(g, 3) + "  POINTER=" +
                   intField(ptr, 6));
      writeMessage(" LOADS/PRESCRIBED DISPLACEMENTS:");
      for (Int r = 0; r < n; ++r) writeMessage("     " + realField("(1PE16.8)", v[static_cast<std::size_t>(r)]));
    }
  }

  // The Q-matrix and its file space; the buffer of one submatrix and the largest group.
  const Int maxsub = safe.MAXSUB();
  const Int buffer = nmax + maxsub * maxsub;
  if (buffer > safe.NWORK())
    return fail(-2, {"     MAX. BUFFER SIZE EXCEEDED. NECESSARY NWORK=" + intField(buffer, 6)});
  const Int mdi = MCDE03(kRectangular, nriq, NLT, maxsub, maxsub, kQMdiArray, kQMaArray);
  if (mdi < 1 || safe.IERR() < 0) return dhsFail();
  ALSM03(kQMdiArray, mdi, IFQ);
  if (safe.IERR() < 0) return dhsFail();
  ip = ipmplc + 219 + IXTYPE - 1;
  SCDW00(12, ip, mdi);
  std::vector<Int> desc;
  if (safe.IERR() < 0 || !readMdi(kQMdiArray, mdi, desc)) return dhsFail();
  const MdiCopy m{desc.data()};
  const Int nrp = m.NRP(), ncp = m.NCP();
  IFQ = ICDR00(m.IAMA(), m.IPMA());
  if (safe.IERR() < 0) return dhsFail();
  desc[1] = IFQ;  // the transfers take the file from MDI word 2
  if (ipsw >= 2) {
    writeMessage("     MDI AND MA OF THE Q-MATRIX:");
    DMCD03(kQMdiArray, mdi, 2);
  }
  std::vector<Int> rowStarts(static_cast<std::size_t>(nrp + 1)), colStarts(static_cast<std::size_t>(ncp + 1));
  for (Int p = 1; p <= nrp + 1; ++p) rowStarts[static_cast<std::size_t>(p - 1)] = m.rowStart(p);
  for (Int p = 1; p <= ncp + 1; ++p) colStarts[static_cast<std::size_t>(p - 1)] = m.colStart(p);

  // MA entry of block (P, C); 0 marks a block without space, which cannot take values.
  auto entryOf = [&](Int p, Int c, Int& entry) {
    Int flag = 0;
    const Int pos = INDX29(p, c, nrp, ncp, kRectangular, 1, flag);
    if (flag < 0) return false;
    entry = ICDR00(m.IAMA(), m.IPMA() + 1 + pos);
    return safe.IERR() >= 0;
  };
  auto zeroBlock = [&](Int p, Int c) {
    Int flag = 0;
    return fail(-3, {"     MA OF SUBMATRIX" + intField(INDX29(p, c, nrp, ncp, kRectangular, 1, flag), 5) +
                     "  EQUAL ZERO"});
  };

  Real* work = WORK();
  Real* values = work;                  // the entry's values (at most NMAX)
  Real* sub = work + nmax;              // one submatrix (MAXSUB²)
  Real* whole = work + buffer;          // the whole matrix, in-core way
  const bool inCore = safe.NWORK() - buffer >= nriq * NLT;
  if (inCore) std::fill(whole, whole + nriq * NLT, 0.0);
  std::vector<char> touched(static_cast<std::size_t>(nrp * ncp), 0);

  // Second pass: each entry's values into its load case's column, piece by row partition.
  for (Int k = 0; k < nmiaq; ++k) {
    const Int lc = triples[3 * k], g = triples[3 * k + 1], ptr = triples[3 * k + 2];
    const Int r0 = msfig[g - 1], n = msfig[g] - r0;
    if (n < 1) continue;
    const Int c = partitionOf(colStarts, lc);
    if (c == 0)
      return fail(-2, {"     LOADCASE=" + intField(lc, 3) + "  INPUT GROUP=" + intField(g, 3) +
                       "  POINTER=" + intField(ptr, 6)});
    Int at = ptr;
    MARD02(midq, at, n, values);
    if (safe.IERR() < 0) return dhsFail();
    Int row = r0;
    while (row < r0 + n) {
      const Int p = partitionOf(rowStarts, row);
      if (p == 0) return fail(-1, {"     INCOMPATIBLE INPUT"});
      const Int pend = std::min(rowStarts[static_cast<std::size_t>(p)], r0 + n);
      Int entry = 0;
      if (!entryOf(p, c, entry)) return dhsFail();
      if (entry == 0) return zeroBlock(p, c);
      touched[static_cast<std::size_t>((c - 1) * nrp + p - 1)] = 1;
      if (inCore) {
        Real* column = whole + (lc - 1) * nriq;
        for (Int r = row; r < pend; ++r) column[r - 1] += values[r - r0];
      } else {
        const Int nr = m.rows(p), nc = m.cols(c);
        Int gr = 0, gc = 0, idiag = 0, e = 0, id = 0;
        std::fill(sub, sub + nr * nc, 0.0);
        GETS20(p, c, desc.data(), gr, gc, sub, idiag, e, id);
        if (e < 0 || e == 2) return dhsFail();
        Real* column = sub + (lc - colStarts[static_cast<std::size_t>(c - 1)]) * nr;
        for (Int r = row; r < pend; ++r) column[r - rowStarts[static_cast<std::size_t>(p - 1)]] += values[r - r0];
        PUTS20(p, c, desc.data(), nr, nc, sub, 1, e, id);
        if (e < 0) return dhsFail();
      }
      row = pend;
    }
  }

  // In-core way: every submatrix that an entry reached, written once.
  if (inCore) {
    for (Int c = 1; c <= ncp; ++c) {
      for (Int p = 1; p <= nrp; ++p) {
        if (!touched[static_cast<std::size_t>((c - 1) * nrp + p - 1)]) continue;
        Int entry = 0;
        if (!entryOf(p, c, entry)) return dhsFail();
        if (entry == 0) return zeroBlock(p, c);
        const Int nr = m.rows(p), nc = m.cols(c);
        const Int i0 = rowStarts[static_cast<std::size_t>(p - 1)], j0 = colStarts[static_cast<std::size_t>(c - 1)];
        for (Int j = 0; j < nc; ++j)
          std::copy(whole + (j0 - 1 + j) * nriq + i0 - 1, whole + (j0 - 1 + j) * nriq + i0 - 1 + nr, sub + j * nr);
        Int e = 0, id = 0;
        PUTS20(p, c, desc.data(), nr, nc, sub, 1, e, id);
        if (e < 0) return dhsFail();
      }
    }
  }
  if (ipsw > 2) {
    writeMessage("     THE Q-MATRIX");
    PRSM05(kQMdiArray, mdi, 3);
  }
  leave();
}

}  // namespace pelmox
