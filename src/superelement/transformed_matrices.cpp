// MOSK52 and its steps. The repartitioned matrix B holds only the partitions of the transformed
// groups (and the blocks coupling them to the rest); MOVE50 carries the data into B and back,
// so only the rows and columns that the transformation touches are read and written. The
// IWORK contents that MOVE50 overwrites are kept in the step's own memory meanwhile.
#include "superelement/transformed_matrices.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// Forms TᵀKT for a subelement's matrix (MOSK52) or TᵀR for its loads, combined by L beforehand
// where asked (MOSP53). Both work on a temporary matrix whose description stands in IWORK at IPOS.
// TRAC50 lists the transformed groups behind it, and TTKT52 or PTTP53 applies T: in core for a
// single row partition (TTKS52, PTRA53), else through B, laid out by MMPP50 and multiplied by
// TTKB50. The block numbers MTMN and first rows MPGS run in step. The calls must keep this order,
// as each finds its input in IWORK where the one before left it.
constexpr Int kMdiArray = 41;

// Order and file address of transformation block K of t (description copy at ITPOS).
bool transformationBlock(const Int* t, Int k, Int& order, Int& address, Int& file) {
  if (k < 1 || k > t[5]) return false;
  order = t[7 + k] - t[7 + k - 1];
  // MA holds the file number first and then one further word, so the address of block k is word k
  // + 1 counted from 0.
  address = ICDR00(t[3], t[4] + 1 + k);
  file = ICDR00(t[3], t[4]);
  return safe.IERR() >= 0 && address > 0;
}

}  // namespace

void TRAC50(Int G, Int IP2, Int IP3, Int IPOS, Int LIMIT, Int& NGT, Int& IERR) {
  IERR = 0;
  NGT = 0;
  const Int* d = &iworkWord(IPOS);
  // The lists go behind the description, which takes 7 + (NRP+1) + (NCP+1) words. A symmetric one
  // has NCP = -1 and no column starts, so the same sum gives NRP + 8, the place where TTKT52
  // looks.
  const Int p0 = IPOS + d[5] + d[6] + 9;
  const Int mid = p0 + (LIMIT - p0) / 2;
  const Int nigt = iworkWord(IP3 + mparWord::NIGT - 1), igt = iworkWord(IP3 + mparWord::IGT - 1);
  const Int a = RCDW51(mplcdSlot::MPIGC, G, IP2), b = RCDW51(mplcdSlot::MPIGC, G + 1, IP2);
  std::vector<Int> mpgs;
  // First row of the group within the subelement, counted over untransformed groups too: groups of
  // 3, 6 and 3 freedoms with the last two transformed give MPGS 4, 10.
  Int row = 1;
  for (Int p = a; p < b; ++p) {
    const Int g = RCDW51(mplcdSlot::MIGC, p, IP2);
    for (Int k = 1; k <= nigt; ++k) {
      if (RCDW51(mplcdSlot::MIGT, k, IP2) != g) continue;
      // Half of the space is allowed for each list, so that MPGS still ends before LIMIT when it
      // is set behind MTMN.
      if (NGT >= mid - p0) {
        IERR = -1;
        seErrorBox("TRAC50", IERR);
        return;
      }
      // MTMN names the block of T: the entry in MGTT, or with IGT of 0 or less simply the position
      // in MIGT.
      iworkWord(p0 + NGT) = igt > 0 ? RCDW51(mplcdSlot::MGTT, k, IP2) : k;
      mpgs.push_back(row);
      ++NGT;
      break;
    }
    row += RCDW51(mplcdSlot::MSFIG, g + 1, IP2) - RCDW51(mplcdSlot::MSFIG, g, IP2);
  }
  for (Int i = 0; i < NGT; ++i) iworkWord(p0 + NGT + i) = mpgs[i];
  if (safe.IPSW05() > 2) {
    seIntegerRows("     MTMN", &iworkWord(p0), NGT);
    seIntegerRows("     MPGS", &iworkWord(p0 + NGT), NGT);
  }
  if (NGT < 1) {
    // A subelement without transformed groups gives only a warning; MOSK52 and MOSP53 go on, since
    // they stop at negative codes.
    IERR = 1;
    if (safe.IPSW05() >= 0) seWarningBox(" *** WARNING FROM TRAC50 ***", "     ERROR FLAG =", 1);
  }
  if (safe.IPSW05() > 2) seLine(" LEAVING TRAC50 , NGT =", NGT);
}

void TTKS52(Int IPOS, Int ITPOS, const Int* MTMN, const Int* MPGS, Int NGT, Int IW, Int NW,
            Int& IERR) {
  IERR = 0;
  const Int* d = &iworkWord(IPOS);
  const Int* t = &iworkWord(ITPOS);
  const Int n = d[8] - d[7];
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("TTKS52", IERR);
  };
  if (NW - 2 * n * n - IW < -1) return fail(-1);
  Real* a = WORK() + (IW - 1);
  Real* tk = a + n * n;
  const Int file = ICDR00(d[3], d[4]), address = ICDR00(d[3], d[4] + 2);
  Int ipt = address;
  MARD02(file, ipt, n * n, a);
  if (safe.IERR() < 0) return fail(-4);
  Int previous = 0, s = 0;
  for (Int i = 0; i < NGT; ++i) {
    // T_k is read again only when the block number changes: MTMN 2, 2, 3 costs two reads.
    if (MTMN[i] != previous) {
      Int ta = 0, tf = 0;
      if (!transformationBlock(t, MTMN[i], s, ta, tf)) return fail(-2);
      Int tp = ta;
      MARD02(tf, tp, s * s, tk);
      if (safe.IERR() < 0) return fail(-4);
      previous = MTMN[i];
    }
    Int e = 0;
    // Columns first, rows second: A becomes A·T_k and then T_kᵀ·A over the full width of the
    // matrix. A part coupling two transformed groups i and j thus ends as T_iᵀ·A·T_j once both
    // have had their turn.
    MAMC11(a, tk, n, n, s, MPGS[i], 1, e);
    if (e == 0) MCMA11(a, tk, n, n, s, MPGS[i], -1, e);
    if (e != 0) return fail(-3);
  }
  ipt = address;
  MAWT02(file, ipt, n * n, a);
  if (safe.IERR() < 0) return fail(-4);
}

// Merges the old row starts with the group starts, so that each transformed group becomes a
// partition of its own. With old starts 1, 7, 13 and one group at row 4 of order 6, the new starts
// are 1, 4, 10, 13 with markers 0, -1, 0; the old boundary 7 inside the group vanishes.
void MMPP50(Int IPOS, Int ITPOS, const Int* MTMN, const Int* MPGS, Int NGT, Int NEWPOS,
            Int LIMIT, Int& MARKPOS, Int& IERR) {
  IERR = 0;
  const Int* d = &iworkWord(IPOS);
  const Int* t = &iworkWord(ITPOS);
  const Int nrp = d[5], end = d[7 + nrp];
  // The space up to LIMIT is shared in halves by the new starts, placed as in a description, and
  // the markers.
  const Int mid = (LIMIT - NEWPOS - 6 + 1) / 2;
  MARKPOS = NEWPOS + 6 + mid;
  std::vector<Int> starts, markers;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("MMPP50", IERR);
  };
  constexpr Int kSentinel = 10000000;
  Int oi = 0, gi = 0;
  auto push = [&](Int s, Int marker) {
    starts.push_back(s);
    if (s != end) markers.push_back(marker);
  };
  while (starts.empty() || starts.back() != end) {
    if (static_cast<Int>(starts.size()) >= mid) return fail(-1);
    const Int nextOld = oi <= nrp ? d[7 + oi] : kSentinel;
    const Int nextGroup = gi < NGT ? MPGS[gi] : kSentinel;
    // On equal starts the group wins; its partition then begins there with marker -1, and the old
    // start is skipped below.
    if (nextOld < nextGroup) {
      push(nextOld, 0);
      ++oi;
    } else {
      if (nextGroup == kSentinel) return fail(-2);
      Int order = 0, address = 0, file = 0;
      const Int k = MTMN[gi];
      order = k >= 1 && k <= t[5] ? t[7 + k] - t[7 + k - 1] : 0;
      const Int after = nextGroup + order;
      const Int following = gi + 1 < NGT ? MPGS[gi + 1] : kSentinel;
      // MPGS must ascend without overlap and no group may reach past the matrix; a block number
      // outside T gives order 0 and ends here too.
      if (order < 1 || after > following || after > end) return fail(-2);
      (void)address;
      (void)file;
      push(nextGroup, -1);
      // When the next group follows at once, its own start closes this partition; a second push
      // would make an empty one.
      if (after < following) push(after, 0);
      while (oi <= nrp && d[7 + oi] <= after) ++oi;
      ++gi;
    }
    if (starts.back() > end) return fail(-2);
  }
  const Int parts = static_cast<Int>(starts.size()) - 1;
  iworkWord(NEWPOS + 5) = parts;
  for (Int k = 0; k <= parts; ++k) iworkWord(NEWPOS + 7 + k) = starts[k];
  for (Int k = 0; k < parts; ++k) iworkWord(MARKPOS + 1 + k) = markers[k];
}

// IOP 1 gives T·B, 2 gives TᵀB and 3 gives TᵀBT, the last in two passes: rows with Tᵀ, then
// columns with T. The submatrices are changed in place on the file.
void TTKB50(Int IAB, Int IPB, Int IAT, Int IPT, const Int* MTMN, const Int* MPGS, Int NGT,
            Int IOP, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("TTKB50", IERR);
  };
  std::vector<Int> b, t;
  if (!readMdi(IAB, IPB, b) || !readMdi(IAT, IPT, t)) return fail(-3);
  // Areas for T_k, a submatrix of B and the product, each as large as the largest of them.
  const Int area = std::max({safe.MAXSUB() * safe.MAXSUB(), largestSubmatrix(b.data()),
                             largestSubmatrix(t.data())});
  if (safe.NWORK() < 3 * area) return fail(-1);
  Real* tk = WORK();
  Real* blk = WORK() + area;
  const MdiCopy m{b.data()};
  const bool symmetric = m.type() == kSymmetric;
  const Int file = ICDR00(m.IAMA(), m.IPMA());
  // Each group must start exactly at a partition of B, as MMPP50 arranges; otherwise 0 comes back
  // and the routine ends with -4.
  auto partitionOf = [&](Int row) {
    for (Int p = 1; p <= m.NRP(); ++p)
      if (m.rowStart(p) == row) return p;
    return Int{0};
  };
  auto readT = [&](Int k, Int& s) {
    Int ta = 0, tf = 0;
    if (!transformationBlock(t.data(), k, s, ta, tf)) return false;
    Int tp = ta;
    MARD02(tf, tp, s * s, tk);
    return safe.IERR() >= 0;
  };
  auto update = [&](Int r, Int c, Int s, bool fromLeft, Int op) {
    const Int index = submatrixEntryIndex(b.data(), r, c);
    const Int e = ICDR00(m.IAMA(), m.IPMA() + 1 + index);
    if (e <= 0) return Int{0};
    const Int nr = m.rows(r), nc = m.cols(c);
    Int ipt = e;
    MARD02(file, ipt, nr * nc, blk);
    Int f = 0;
    if (fromLeft) MCMA11(blk, tk, nr, nc, s, 1, op, f);
    else MAMC11(blk, tk, nr, nc, s, 1, op, f);
    ipt = e;
    MAWT02(file, ipt, nr * nc, blk);
    return safe.IERR() < 0 ? Int{-3} : (f != 0 ? Int{-3} : Int{0});
  };
  std::vector<char> done(static_cast<std::size_t>(NGT), 0);
  for (int pass = 0; pass < (IOP == 3 ? 2 : 1); ++pass) {
    std::fill(done.begin(), done.end(), 0);
    for (Int i = 0; i < NGT; ++i) {
      if (done[i]) continue;
      const Int k = MTMN[i];
      Int s = 0;
      if (k < 1 || k > t[5]) return fail(-2);
      if (!readT(k, s)) return fail(-3);
      // Groups that share block k are served together, so each block is read once per pass,
      // whatever the order of MTMN.
      for (Int j = i; j < NGT; ++j) {
        if (MTMN[j] != k) continue;
        done[j] = 1;
        const Int p = partitionOf(MPGS[j]);
        if (p == 0) return fail(-4);
        Int f = 0;
        if (pass == 0) {
          // Of a symmetric B only the upper triangle is stored. With three partitions and p = 2
          // this pass treats (2,2) and (2,3) and the second pass (1,2) and (2,2), so the diagonal
          // block gets T from both sides and each coupling block from the side of p.
          for (Int c = symmetric ? p : 1; c <= m.blockColumns() && f == 0; ++c)
            f = update(p, c, s, true, IOP == 1 ? 1 : -1);
        } else {
          for (Int r = 1; r <= p && f == 0; ++r) f = update(r, p, s, false, 1);
        }
        if (f != 0) return fail(f);
      }
    }
  }
}

void TTKT52(Int IAT, Int IPT, Int IPOS, Int LIMIT, Int NGT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("TTKT52", IERR);
  };
  const Int nrp = iworkWord(IPOS + 5);
  Int t0 = IPOS + nrp + 2 * NGT + 8, n0 = 0;
  if (!copyMdi(IAT, IPT, t0, n0)) return fail(-2);
  if (nrp < 1) return fail(-1);
  const Int listPos = IPOS + nrp + 8;
  std::vector<Int> mtmn(static_cast<std::size_t>(NGT)), mpgs(static_cast<std::size_t>(NGT));
  // MOVE50 later overwrites IWORK, so the lists must be held outside it for TTKB50.
  for (Int i = 0; i < NGT; ++i) {
    mtmn[i] = iworkWord(listPos + i);
    mpgs[i] = iworkWord(listPos + NGT + i);
  }
  if (nrp == 1) {
    Int e = 0;
    const Int area = std::max(safe.MAXSUB() * safe.MAXSUB(), largestSubmatrix(&iworkWord(t0)));
    TTKS52(IPOS, t0, mtmn.data(), mpgs.data(), NGT, area + 1, safe.NWORK(), e);
    if (e != 0) return fail(-3);
    return;
  }
  Int markPos = 0, e = 0;
  MMPP50(IPOS, t0, mtmn.data(), mpgs.data(), NGT, n0, LIMIT, markPos, e);
  if (e != 0) return fail(-3);
  const Int nb = iworkWord(n0 + 5);
  if (n0 + nb + 8 - 1 > safe.NIWORK()) return fail(-4);
  const Int arr = iworkWord(IPOS + 3);
  const Int file = ICDR00(arr, iworkWord(IPOS + 4));
  // The working copy's description and B's, with B's MA from the markers, in control data.
  std::vector<Int> copyMdiWords(&iworkWord(IPOS), &iworkWord(IPOS) + nrp + 8);
  std::vector<Int> bMdi(static_cast<std::size_t>(nb + 8));
  const Int ipBma = IACD03(arr, nb * (nb + 1) / 2 + 2);
  fillMdiHead(bMdi.data(), kSymmetric, arr, ipBma, nb, -1);
  for (Int k = 0; k <= nb; ++k) bMdi[7 + k] = iworkWord(n0 + 7 + k);
  std::vector<Int> bMa{file, 0};
  // A submatrix is marked -1, to get file space, when its row or its column is transformed.
  // Markers 0, -1, 0 give the columns of the upper triangle as 0, then -1, -1, then 0, -1, 0.
  for (Int j = 1; j <= nb; ++j)
    for (Int i = 1; i <= j; ++i)
      bMa.push_back(iworkWord(markPos + j) == -1 ? -1 : iworkWord(markPos + i));
  Int ip = ipBma;
  NCDW01(arr, ip, Int(bMa.size()), bMa.data());
  const Int ipB = IACD03(arr, nb + 8);
  ip = ipB;
  NCDW01(arr, ip, nb + 8, bMdi.data());
  // The working copy's description goes to control data because MOVE50 takes both matrices from
  // there. Its MA words still point to the copy's own submatrices, so the second MOVE50 writes
  // into the copy.
  const Int ipA = IACD03(arr, nrp + 8);
  ip = ipA;
  NCDW01(arr, ip, nrp + 8, copyMdiWords.data());
  if (safe.IERR() < 0) return fail(-2);
  Int f = file;
  ALSM03(arr, ipB, f);
  if (safe.IERR() < 0) return fail(-2);
  // MOVE50 uses IWORK from word 1: keep what lies there.
  std::vector<Int> saved(&iworkWord(1), &iworkWord(1) + (n0 + nb + 8));
  MOVE50(arr, ipA, arr, ipB, 1, e);
  if (e == 0) TTKB50(arr, ipB, IAT, IPT, mtmn.data(), mpgs.data(), NGT, 3, e);
  if (e == 0) MOVE50(arr, ipA, arr, ipB, 2, e);
  std::copy(saved.begin(), saved.end(), &iworkWord(1));
  // B goes with its file space, but of the other matrix only the description words are given back,
  // since their MA belongs to the working copy. This runs after a failed step as well.
  RESM03(arr, ipB);
  RECD03(arr, ipA, nrp + 8);
  if (e != 0) return fail(-3);
  if (safe.IERR() < 0) return fail(-2);
}

void MOSK52(Int G, Int IPMDI, Int IAC, Int& IPC, Int IFILE, Int IP2, Int IP3, Int IPOS,
            Int LIMIT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW05() >= 3)
    writeMessage(" ENTERING MOSK52 " + seField(G, 8) + seField(IPMDI, 8) + seField(IAC, 8) +
                 seField(IPC, 8) + seField(IFILE, 8) + seField(IP2, 8) + seField(IP3, 8) +
                 seField(IPOS, 8) + seField(LIMIT, 8) + seField(IERR, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("MOSK52", IERR);
  };
  if (IPC > 0) RESM03(IAC, IPC);
  const Int nrp = iworkWord(IPOS + 5);
  std::vector<Int> saved(&iworkWord(1), &iworkWord(1) + (IPOS + nrp + 8));
  Int e = 0;
  IPC = 0;
  COPY21(kMdiArray, IPMDI, IAC, IPC, IAC, IFILE, -1, 4, 0, e);
  std::copy(saved.begin(), saved.end(), &iworkWord(1));
  if (e != 0 || IPC < 1) return fail(-1);
  // The description at IPOS is turned to the copy's MA; without this the transformation would
  // overwrite the subelement's own matrix.
  iworkWord(IPOS + 3) = IAC;
  iworkWord(IPOS + 4) = ICDR00(IAC, IPC + 4);
  Int ngt = 0;
  TRAC50(G, IP2, IP3, IPOS, LIMIT, ngt, e);
  if (e < 0) return fail(-2);
  TTKT52(kMdiArray, iworkWord(IP2 + 100), IPOS, LIMIT, ngt, e);
  if (e != 0) return fail(-3);
  if (safe.IPSW05() >= 3) writeMessage(" LEAVING MOSK52 ");
}

}  // namespace pelmox

namespace pelmox {

// Works on one column partition at a time with all n rows in core. T acts only on the rows, so the
// column partitions do not depend on each other.
void PTRA53(Int IPOS, Int ITPOS, const Int* MTMN, const Int* MPGS, Int NGT, Int IW, Int NW,
            Int IOP, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("PTRA53", IERR);
  };
  const MdiCopy d{&iworkWord(IPOS)};
  const Int* t = &iworkWord(ITPOS);
  const Int n = d.rows(1);
  // The submatrix area holds n rows of the widest column partition (at least MAXSUB columns).
  Int widest = safe.MAXSUB();
  for (Int c = 1; c <= d.NCP(); ++c) widest = std::max(widest, d.cols(c));
  if (NW - n * n - widest * n - IW < -1) return fail(-1);
  Real* a = WORK() + (IW - 1);
  Real* tk = a + widest * n;
  const Int file = ICDR00(d.IAMA(), d.IPMA());
  // The block in tk is kept across column partitions: with MTMN 2, 2 it is read once for the whole
  // matrix, with 2, 3 twice for each stored column partition.
  Int previous = 0, s = 0;
  for (Int c = 1; c <= d.NCP(); ++c) {
    const Int address = ICDR00(d.IAMA(), d.IPMA() + 1 + c);
    if (safe.IERR() < 0) return fail(-4);
    if (address <= 0) continue;
    const Int words = n * d.cols(c);
    Int ipt = address;
    MARD02(file, ipt, words, a);
    if (safe.IERR() < 0) return fail(-4);
    for (Int i = 0; i < NGT; ++i) {
      if (MTMN[i] != previous) {
        Int ta = 0, tf = 0;
        if (!transformationBlock(t, MTMN[i], s, ta, tf)) {
          if (safe.IERR() < 0) return fail(-4);
          return fail(-2);
        }
        Int tp = ta;
        MARD02(tf, tp, s * s, tk);
        if (safe.IERR() < 0) return fail(-4);
        previous = MTMN[i];
      }
      Int e = 0;
      MCMA11(a, tk, n, d.cols(c), s, MPGS[i], IOP == 1 ? 1 : -1, e);
      if (e != 0) return fail(-3);
    }
    ipt = address;
    MAWT02(file, ipt, words, a);
    if (safe.IERR() < 0) return fail(-4);
  }
}

void PTTP53(Int IAT, Int IPT, Int IPOS, Int LIMIT, Int NGT, Int IOP, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("PTTP53", IERR);
  };
  const Int nrp = iworkWord(IPOS + 5), ncp = iworkWord(IPOS + 6);
  const Int listPos = IPOS + nrp + ncp + 9;
  Int t0 = listPos + 2 * NGT, n0 = 0;
  if (!copyMdi(IAT, IPT, t0, n0)) return fail(-2);
  if (nrp < 1) return fail(-1);
  std::vector<Int> mtmn(static_cast<std::size_t>(std::max<Int>(NGT, 0)));
  std::vector<Int> mpgs(mtmn.size());
  for (Int i = 0; i < NGT; ++i) {
    mtmn[i] = iworkWord(listPos + i);
    mpgs[i] = iworkWord(listPos + NGT + i);
  }
  Int e = 0;
  if (nrp == 1) {
    const Int area = std::max(safe.MAXSUB() * safe.MAXSUB(), largestSubmatrix(&iworkWord(t0)));
    PTRA53(IPOS, t0, mtmn.data(), mpgs.data(), NGT, area + 1, safe.NWORK(), IOP, e);
    if (e != 0) return fail(-3);
    return;
  }
  Int markPos = 0;
  MMPP50(IPOS, t0, mtmn.data(), mpgs.data(), NGT, n0, LIMIT, markPos, e);
  if (e != 0) return fail(-3);
  const Int nb = iworkWord(n0 + 5);
  const Int arr = iworkWord(IPOS + 3);
  const Int file = ICDR00(arr, iworkWord(IPOS + 4));
  // B: the new row partitions, the matrix's own column partitions; B's MA from the markers.
  const Int matrixWords = nrp + ncp + 9, bWords = nb + ncp + 9;
  std::vector<Int> matrixMdi(&iworkWord(IPOS), &iworkWord(IPOS) + matrixWords);
  std::vector<Int> bMdi(static_cast<std::size_t>(bWords));
  const Int ipBma = IACD03(arr, nb * ncp + 2);
  fillMdiHead(bMdi.data(), kRectangular, arr, ipBma, nb, ncp);
  for (Int k = 0; k <= nb; ++k) bMdi[7 + k] = iworkWord(n0 + 7 + k);
  for (Int k = 0; k <= ncp; ++k) bMdi[7 + nb + 1 + k] = matrixMdi[7 + nrp + 1 + k];
  std::vector<Int> bMa{file, 0};
  // T acts on the rows alone, so the row marker decides for every column: markers 0, -1, 0 and two
  // column partitions give 0, -1, 0, 0, -1, 0.
  for (Int j = 1; j <= ncp; ++j)
    for (Int i = 1; i <= nb; ++i) bMa.push_back(iworkWord(markPos + i));
  Int ip = ipBma;
  NCDW01(arr, ip, Int(bMa.size()), bMa.data());
  const Int ipB = IACD03(arr, bWords);
  ip = ipB;
  NCDW01(arr, ip, bWords, bMdi.data());
  const Int ipA = IACD03(arr, matrixWords);
  ip = ipA;
  NCDW01(arr, ip, matrixWords, matrixMdi.data());
  if (safe.IERR() < 0) return fail(-2);
  Int f = file;
  ALSM03(arr, ipB, f);
  if (safe.IERR() < 0) return fail(-2);
  // MOVE50 uses IWORK from word 1: keep what lies there.
  std::vector<Int> saved(&iworkWord(1), &iworkWord(1) + (n0 + bWords));
  MOVE50(arr, ipA, arr, ipB, 1, e);
  if (e == 0) TTKB50(arr, ipB, IAT, IPT, mtmn.data(), mpgs.data(), NGT, IOP, e);
  if (e == 0) MOVE50(arr, ipA, arr, ipB, 2, e);
  std::copy(saved.begin(), saved.end(), &iworkWord(1));
  RESM03(arr, ipB);
  RECD03(arr, ipA, matrixWords);
  if (e != 0) return fail(-3);
  if (safe.IERR() < 0) return fail(-2);
}

namespace {

// The row partition of L that combines subelement G's load cases, by ILTG: 0 G, 1 MPRP(G),
// 2 and -2 1, 3 or more MPRP(MLTT(G)), -3 or less MLTT(G).
Int combinationPartition(Int ILTG, Int G, Int IP2) {
  // ILTG -1 means no combination and would fall into the default branch; MOSP53 calls this only
  // for other values. With ILTG 3, MLTT(G) = 2 and MPRP(2) = 5 the row partition is 5.
  switch (ILTG) {
    case 0: return G;
    case 1: return RCDW51(mplcdSlot::MPRP, G, IP2);
    case 2:
    case -2: return 1;
    default:
      return ILTG >= 3 ? RCDW51(mplcdSlot::MPRP, RCDW51(mplcdSlot::MLTT, G, IP2), IP2)
                       : RCDW51(mplcdSlot::MLTT, G, IP2);
  }
}

}  // namespace

// On success IPC tells the caller what to use: a positive pointer for the temporary matrix built
// here, 0 when no loads remain, and -1 when the loads are neither combined nor transformed and no
// temporary was built.
void MOSP53(Int ITRANS, Int G, Int IPMDI, Int IAC, Int& IPC, Int IFILE, Int IP2, Int IP3,
            Int IPOS, Int LIMIT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW05() >= 3)
    writeMessage(" ENTERING MOSP53 " + seField(ITRANS, 8) + seField(G, 8) + seField(IPMDI, 8) +
                 seField(IAC, 8) + seField(IPC, 8) + seField(IFILE, 8) + seField(IP2, 8) +
                 seField(IP3, 8) + seField(IPOS, 8) + seField(LIMIT, 8) + seField(IERR, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("MOSP53", IERR);
  };
  if (IPC > 0) RESM03(IAC, IPC);
  IPC = 0;
  const Int iltg = iworkWord(IP3 + mparWord::ILTG - 1);
  if (iltg != -1) {
    // Without a positive MLTT entry subelement G takes no part in the combination, and IPC stays
    // 0.
    if ((iltg >= 3 || iltg <= -3) && RCDW51(mplcdSlot::MLTT, G, IP2) <= 0) return;
    const Int l = iworkWord(IP2 + 102 - 1);
    Int file = IFILE, flag = 0, ipb = 0;
    MALL03(kMdiArray, IPMDI, kMdiArray, l, IAC, ipb, IAC, file, IPOS, LIMIT, 0, flag);
    if (flag != 0 || safe.IERR() < 0 || ipb < 1) return fail(-1);
    IPC = ipb;
    const Int u = combinationPartition(iltg, G, IP2);
    const Int saveWords = IPOS + iworkWord(IPOS + 5) + iworkWord(IPOS + 6) + 8;
    // IWORK is put back after the product up to the end of the description at IPOS, because TRAC50
    // and PTTP53 read it there.
    std::vector<Int> saved(&iworkWord(1), &iworkWord(1) + saveWords);
    Int nonzero = 0, e = 0;
    MUPA21(kMdiArray, IPMDI, kMdiArray, l, IAC, ipb, u, 4, nonzero, e);
    std::copy(saved.begin(), saved.end(), &iworkWord(1));
    if (e != 0) return fail(-2);
    // A product that came out as zero is dropped here, so no transformation runs on it.
    if (nonzero == 0) {
      RESM03(IAC, IPC);
      IPC = 0;
      return;
    }
  }
  if (ITRANS == 1) {
    if (iltg == -1) {
      // The working copy gives every submatrix file space, so that a zero load block in a
      // transformed row is transformed like any other.
      const Int nrp = iworkWord(IPOS + 5), ncp = iworkWord(IPOS + 6);
      std::vector<Int> saved(&iworkWord(1), &iworkWord(1) + (IPOS + nrp + ncp + 8));
      Int e = 0, copy = 0;
      COPY21(kMdiArray, IPMDI, IAC, copy, IAC, IFILE, -1, kRectangular, 0, e);
      std::copy(saved.begin(), saved.end(), &iworkWord(1));
      if (e != 0 || copy < 1) return fail(-3);
      IPC = copy;
      iworkWord(IPOS + 3) = IAC;
      iworkWord(IPOS + 4) = ICDR00(IAC, IPC + 4);
    }
    Int ngt = 0, e = 0;
    TRAC50(G, IP2, IP3, IPOS, LIMIT, ngt, e);
    if (e < 0) return fail(-4);
    PTTP53(kMdiArray, iworkWord(IP2 + 101 - 1), IPOS, LIMIT, ngt, 2, e);
    if (e != 0) {
      if (IPC > 0) RESM03(IAC, IPC);
      IPC = iltg == -1 ? -1 : 0;
      return fail(-5);
    }
  } else if (iltg == -1) {
    IPC = -1;
  }
  if (safe.IPSW05() >= 3) writeMessage(" LEAVING MOSP53 ");
}

}  // namespace pelmox
