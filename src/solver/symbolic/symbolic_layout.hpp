// Where the symbolic phase leaves its results. mtree: XSUPER, XCHILD, CHILD (NS+1 each),
// XLINDX (the slot of the front orders, NS+1), SUPSEP (NS), ELSEQ (NELSEQ), XSTEP, STPSUP
// (NSTEP+1 each), STKPLN and FSLPLN (8·NS each). msifa: LINDX (NLINDX 4-byte words), then
// XLNZ and XUPD of NS+1 8-byte entries each, two words per entry from an even word, so that
// factor and update storage may pass 2^31 entries. All views are 1-based.
#pragma once
#include <cstring>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// The segments of mtree for NS supernodes, NELA placed elements and NSTEP assembly steps.
struct QfxTreeView {
  I4View XSUPER, XCHILD, CHILD, XLINDX, SUPSEP, ELSEQ, XSTEP, STPSUP, STKPLN, FSLPLN;
  Int length = 0;  // words used: 21·NS + NELA + 2·NSTEP + 6
};
inline QfxTreeView qfxTreeView(Int4* mtree, Int NS, Int NELA, Int NSTEP) {
  QfxTreeView v;
  Int4* p = mtree;
  v.XSUPER.p = p;
  v.XCHILD.p = p += NS + 1;
  v.CHILD.p = p += NS + 1;
  v.XLINDX.p = p += NS + 1;
  v.SUPSEP.p = p += NS + 1;
  v.ELSEQ.p = p += NS;
  v.XSTEP.p = p += NELA;
  v.STPSUP.p = p += NSTEP + 1;
  v.STKPLN.p = p += NSTEP + 1;
  v.FSLPLN.p = p += 8 * NS;
  v.length = 21 * NS + NELA + 2 * NSTEP + 6;
  return v;
}
// The same from INFO(11), INFO(19) and INFO(12).
inline QfxTreeView qfxTreeView(Int4* mtree, const QfxInfo& INFO) {
  return qfxTreeView(mtree, INFO(11), INFO(19), INFO(12));
}

// 8-byte entries kept in pairs of 4-byte words (read and written through memcpy).
struct Int8Words {
  Int4* p = nullptr;
  Int operator()(Int k) const {
    Int v;
    std::memcpy(&v, p + 2 * (k - 1), sizeof v);
    return v;
  }
  void set(Int k, Int v) const { std::memcpy(p + 2 * (k - 1), &v, sizeof v); }
};

// The segments of msifa for NLINDX row indices and NS supernodes.
struct QfxFactorView {
  I4View LINDX;
  Int8Words XLNZ, XUPD;
  Int words = 0;  // words used
};
inline Int qfxLindxWords(Int NLINDX) { return NLINDX + (NLINDX % 2); }
inline QfxFactorView qfxFactorView(Int4* msifa, Int NLINDX, Int NS) {
  QfxFactorView v;
  v.LINDX.p = msifa;
  v.XLNZ.p = msifa + qfxLindxWords(NLINDX);
  v.XUPD.p = v.XLNZ.p + 2 * (NS + 1);
  v.words = qfxLindxWords(NLINDX) + 4 * (NS + 1);
  return v;
}
// Words msifa needs: the symbolic phase reserves this many (plus two) before QFXSMB.
inline Int qfxMsifaWords(Int NLINDX, Int NS) { return qfxLindxWords(NLINDX) + 4 * (NS + 1); }

}  // namespace pelmox
