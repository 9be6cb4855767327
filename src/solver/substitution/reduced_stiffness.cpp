// Reduced stiffness handed to the host (see the header).
#include "solver/substitution/reduced_stiffness.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// Numbers the retained equations and sends the stored fronts of their supernodes to the host.
// QFXEXK first reserves the numbering in IWORK, then splits each front's rows into runs of
// consecutive numbers. Every pair of a column run and a row run at or below it is cut again by
// partition and by column block, so that each piece sent has one stored column length. A failure
// ends the walk, and pieces already sent are not taken back.
void QFX_RETAINED_NUMBERING(const QfxDataContext& DATA, Int NDOF, const QfxInfo& INFO,
                            Int4* MTREE, Int4* MSIFA, Int4* RETNUM) {
  const Int NEQ = INFO(8), NS = INFO(11);
  const QfxTreeView t = qfxTreeView(MTREE, INFO);
  const QfxFactorView f = qfxFactorView(MSIFA, INFO(15), NS);
  std::fill(RETNUM, RETNUM + NEQ, 0);
  for (Int js = 1; js <= NS; ++js)
    if (t.SUPSEP(Int4(js)) >= 1)
      for (Int k = t.XLINDX(Int4(js)); k < t.XLINDX(Int4(js + 1)); ++k) RETNUM[f.LINDX(Int4(k)) - 1] = -1;
  Int4 n = 0;
  // The mark -1 is replaced at the first host equation that reaches it, so a repeated one keeps
  // its number. With equations 3 and 5 marked, MEQN = 3, 0, 5, 3 gives them numbers 1 and 2.
  for (Int i = 1; i <= NDOF && i <= DATA.meqn.size; ++i) {
    const Int e = DATA.meqn(i);
    if (e >= 1 && e <= NEQ && RETNUM[e - 1] == -1) RETNUM[e - 1] = ++n;
  }
  // Rows still marked -1 were reached by no host equation and fall back to 0.
  for (Int e = 0; e < NEQ; ++e) RETNUM[e] = std::max<Int4>(RETNUM[e], 0);
}

Int4* reserveRetainedNumbering(const QfxDataContext& DATA, Int NFREE, const QfxInfo& INFO,
                               Int4* MTREE, Int4* MSIFA) {
  // NEQ words for the numbering, the rest for the run starts and their closing entry. The
  // reservation reports refusal by making need negative.
  Int need = INFO(8) + INFO(14) + 2;
  QFX_RESERVE_IWORK(need);
  if (need < 0) return nullptr;
  Int4* RETNUM = qfxWork.IWORK.data.data();
  QFX_RETAINED_NUMBERING(DATA, NFREE, INFO, MTREE, MSIFA, RETNUM);
  return RETNUM;
}

void QFXEXK(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NFREE, QfxInfo& INFO,
            Int4* MTREE, Int4* MSIFA, Int4& STATUS) {
  STATUS = 0;
  const Int NEQ = INFO(8), NS = INFO(11), MAXFRT = INFO(14);
  Int4 a4 = 0;
  QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, &a4);
  const MmfKey key{Int4(std::abs(a4)), Int4(std::abs(a4) / 10)};
  Int4* RETNUM = reserveRetainedNumbering(DATA, NFREE, INFO, MTREE, MSIFA);
  if (RETNUM == nullptr) {
    STATUS = -10;
    return;
  }
  Int4* RUN = RETNUM + NEQ;
  const QfxTreeView t = qfxTreeView(MTREE, INFO);
  const QfxFactorView f = qfxFactorView(MSIFA, INFO(15), NS);
  std::vector<Int> COLPOS(std::size_t(MAXFRT + 1));
  std::vector<Int4> BS(std::size_t(MAXFRT / 64 + 4));
  for (Int js = 1; js <= NS && STATUS == 0; ++js) {
    if (t.SUPSEP(Int4(js)) < 1) continue;
    const Int4 P = t.XLINDX(Int4(js)), NC = t.XSUPER(Int4(js + 1)) - t.XSUPER(Int4(js));
    const Int4 L = t.XLINDX(Int4(js + 1)) - P;
    const Int LNLCOL = f.XLNZ(js + 1) - f.XLNZ(js);
    Int lenNew = 0;
    Int4 NB = 0;
    QFX_BLOCK_OFFSETS(L, NC, COLPOS.data(), lenNew, NB, BS.data());
    // Checked before any partition is read, because COLPOS addresses the stored entries below and
    // holds only for this layout.
    if (LNLCOL != lenNew) {
      writeQfxLine(INFO(50), "LNLCOL      = " + rightAligned(LNLCOL, 10));
      writeQfxLine(INFO(50), "Len_FAC_New = " + rightAligned(lenNew, 10));
      STATUS = -235;
      return;
    }
    // Runs over the columns, then (a new run at NC+1) over the rows below.
    const Int4* rows = f.LINDX.p + (P - 1);
    auto rn = [&](Int4 k) { return RETNUM[rows[k - 1] - 1]; };
    Int4 M = 0;
    RUN[M++] = 1;
    for (Int4 k = 2; k <= NC; ++k)
      if (rn(k) != rn(k - 1) + 1) RUN[M++] = k;
    // Runs 1..M1 cover the columns. A run is forced to start at NC + 1 even if the numbers go on
    // there: NC = 3, L = 5 with numbers 1..5 gives starts 1 and 4, closed by 6, so M1 = 1 and M =
    // 2.
    const Int4 M1 = M;
    if (L > NC) RUN[M++] = NC + 1;
    for (Int4 k = NC + 2; k <= L; ++k)
      if (rn(k) != rn(k - 1) + 1) RUN[M++] = k;
    RUN[M] = L + 1;
    auto R = [&](Int4 i) { return RUN[i - 1]; };
    // The partitions of the block, one or several, each with its column count.
    Int4 a = 1, q = P;
    while (a <= NC && STATUS == 0) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0, h = 0;
      MMFGET(key, q, nr, nc, b, st, &h);
      if (st < 0 || !b.associated()) {
        STATUS = a == 1 ? -1 : -3;
        return;
      }
      // The length can be compared only when the first partition holds all columns; a narrower one
      // has just part of lenNew.
      if (a == 1 && h >= NC && Int(nr) * nc != lenNew) STATUS = -51;
      if (h < 1) STATUS = -50;
      // COLPOS counts from the start of the whole front; taking off what lies before column a
      // gives positions within this partition.
      const Int base = COLPOS[std::size_t(a - 1)] - 1;
      for (Int4 i = 1; i <= M1 && STATUS == 0; ++i) {
        // The column run cut to the partition: run 1..10 with a = 5 and h = 4 leaves columns 5..8,
        // ca = 5 and cb = 9.
        const Int4 ca = std::max(R(i), a), cb = std::min(R(i + 1), Int4(a + h));
        if (ca >= cb) continue;
        // Starting at j = i sends only the lower triangle.
        for (Int4 j = i; j <= M && STATUS == 0; ++j)
          for (Int4 bl = 1; bl <= NB && STATUS == 0; ++bl) {
            const Int4 b0 = BS[std::size_t(bl - 1)], b1 = BS[std::size_t(bl)];
            const Int4 c0 = std::max(b0, ca), c1 = std::min(cb, b1);
            if (c0 >= c1) continue;
            // For j = i this is c0, so the piece starts on the diagonal; for later runs it is
            // R(j). Either way r0 - c0 is not negative.
            const Int4 r0 = std::max({b0, ca, R(j)});
            if (r0 >= R(j + 1)) continue;
            // Columns of a block starting at b0 are stored with length L - b0 + 1, passed negated:
            // L = 100 and b0 = 65 give -36.
            Int record[6] = {rn(r0), rn(c0), -(L - b0 + 1), R(j + 1) - r0, c1 - c0, 0};
            Int hs = 0;
            callQFXS68(0, 6, 1, record, b.data + (COLPOS[std::size_t(c0 - 1)] - 1 - base + (r0 - c0)), INFO(54), hs);
            if (hs != 0) STATUS = -2;
          }
      }
      Int4 rs = 0;
      // Released after a refusal too; its own status word keeps an earlier STATUS from being
      // overwritten.
      MMFREL(key, q, nr, nc, b, rs);
      if (rs < 0 && STATUS == 0) STATUS = -1;
      // A width below 1 has set STATUS to -50, which ends the loop, so a grows whenever the loop
      // goes on.
      a += h;
      ++q;
    }
  }
}

}  // namespace pelmox
