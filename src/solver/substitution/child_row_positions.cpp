// Kept child row positions of the forward sweep (see the header). Positions found from the
// state's own structure arrays serve while those arrays stay where they were and the state's
// structure generation is unchanged: a check of three words. Positions found from other arrays
// are checked by comparing the words they were found from in full: a few sequential passes,
// still cheaper than marking every parent's rows and looking up every child's rows again. The
// front layouts kept beside them spare both sweeps QFX_BLOCK_OFFSETS at every supernode.
#include "solver/substitution/child_row_positions.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include "solver/factorisation/front_layout.hpp"
#include "solver/substitution/backward_block_routines.hpp"
#include "solver/substitution/forward_front_blocks.hpp"

namespace pelmox {

namespace {

// True when KEPT was found from these words.
bool foundFrom(const QfxChildRowPositions& kept, const Int4* tree, Int treeWords, const Int4* lindx, Int NL,
               Int NEQ) {
  return kept.NEQ == NEQ && Int(kept.tree.size()) == treeWords && Int(kept.lindx.size()) == NL &&
         std::equal(tree, tree + treeWords, kept.tree.begin()) && std::equal(lindx, lindx + NL, kept.lindx.begin());
}

// True when TREE and LINDX are the state's own mtree and msifa words.
bool stateArrays(const Int4* tree, Int treeWords, const Int4* lindx, Int NL) {
  const QfxSolverState& st = qfxState;
  const auto inside = [](const std::vector<Int4>& v, const Int4* p, Int n) {
    const Int4* b = v.data();
    return !v.empty() && std::less_equal<const Int4*>()(b, p) && n <= Int(v.size()) && p - b <= Int(v.size()) - n;
  };
  return inside(st.mtree, tree, treeWords) && inside(st.msifa, lindx, NL);
}

// Finds the positions into KEPT; false when the child lists are not a proper tree.
bool findPositions(const QfxTreeView& t, const QfxFactorView& f, Int NS, Int NEQ, QfxChildRowPositions& kept) {
  const auto ncols = [&](Int4 q) { return t.XSUPER(q + 1) - t.XSUPER(q); };
  const auto nrows = [&](Int4 q) { return t.XLINDX(q + 1) - t.XLINDX(q); };
  kept.start.assign(std::size_t(NS + 1), 0);
  for (Int4 q = 1; q <= NS; ++q)
    kept.start[std::size_t(q)] = kept.start[std::size_t(q - 1)] + std::max<Int>(nrows(q) - ncols(q), 0);
  kept.positions.assign(std::size_t(std::max<Int>(kept.start[std::size_t(NS)], 1)), 0);
  kept.state.assign(std::size_t(NS), 0);
  kept.bad.assign(std::size_t(NS), 0);
  std::vector<Int> map(std::size_t(NEQ + 1), 0);
  std::vector<signed char> seen(std::size_t(NS), 0);
  for (Int4 JS = 1; JS <= NS; ++JS) {
    const Int4 l0 = t.XCHILD(JS), l1 = t.XCHILD(JS + 1);
    for (Int4 l = l0; l < l1; ++l) {
      const Int4 q = t.CHILD(l);
      if (q < 1 || q > NS || seen[std::size_t(q - 1)]) return false;
      seen[std::size_t(q - 1)] = 1;
    }
    const Int4 nr = nrows(JS);
    if (!(l1 > l0 && ncols(JS) <= nr && markRowPositions(JS, nr, f.LINDX.p + (t.XLINDX(JS) - 1), map.data(), NEQ)))
      continue;
    kept.state[std::size_t(JS - 1)] = 1;
    for (Int4 l = l0; l < l1; ++l) {
      const Int4 q = t.CHILD(l);
      const Int4 nq = nrows(q) - ncols(q);
      const Int4* rows = f.LINDX.p + (t.XLINDX(q) + ncols(q) - 1);
      Int4* pos = kept.positions.data() + kept.start[std::size_t(q - 1)];
      kept.bad[std::size_t(q - 1)] = markedRowPositions(JS, nq, rows, map.data(), NEQ, pos) != 0;
    }
  }
  return true;
}

// Each supernode's front layout into KEPT, laid as QFX_BLOCK_OFFSETS lays it; nothing (the
// tables empty) when some supernode has a negative row or column count.
void findLayouts(const QfxTreeView& t, Int NS, QfxChildRowPositions& kept) {
  Int dposWords = 0, blkWords = 0;
  for (Int4 q = 1; q <= NS; ++q) {
    const Int4 nc = t.XSUPER(q + 1) - t.XSUPER(q), nr = t.XLINDX(q + 1) - t.XLINDX(q);
    if (nc < 0 || nr < 0) return;
    dposWords += Int(nc) + 1;
    blkWords += nc / 64 + std::max(nr - nc, 0) / 64 + 4;  // the block table's bound
  }
  kept.layouts.assign(std::size_t(NS), QfxChildRowPositions::Layout{});
  kept.dpos.assign(std::size_t(dposWords), 0);
  kept.blk.assign(std::size_t(blkWords), 0);
  Int d = 0, b = 0;
  for (Int4 q = 1; q <= NS; ++q) {
    const Int4 nc = t.XSUPER(q + 1) - t.XSUPER(q), nr = t.XLINDX(q + 1) - t.XLINDX(q);
    QfxChildRowPositions::Layout& l = kept.layouts[std::size_t(q - 1)];
    l.dposAt = d, l.blkAt = b;
    QFX_BLOCK_OFFSETS(nr, nc, kept.dpos.data() + d, l.factorSize, l.npb, kept.blk.data() + b);
    d += Int(nc) + 1;
    b += l.npb + 1 + (nc < nr ? (nr - nc + 63) / 64 : 0);
  }
  kept.blk.resize(std::size_t(b));
}

// Marks in KEPT each supernode with an update row that is not an equation 1..NEQ.
void findOutsideRows(const QfxTreeView& t, const QfxFactorView& f, Int NS, Int NEQ, QfxChildRowPositions& kept) {
  kept.outside.assign(std::size_t(NS), 0);
  for (Int4 q = 1; q <= NS; ++q) {
    const Int4 nc = t.XSUPER(q + 1) - t.XSUPER(q), nr = t.XLINDX(q + 1) - t.XLINDX(q);
    kept.outside[std::size_t(q - 1)] = !rowsWithin(nr - nc, f.LINDX.p + (t.XLINDX(q) - 1 + nc), NEQ);
  }
}

}  // namespace

const Int* supernodeLayout(const QfxChildRowPositions* KEPT, Int JS, Int4 NROWS, Int4 NCOLS, Int* DPOSWORK,
                           Int4* BLKWORK, Int& FACSIZE, Int4& NPB, const Int4*& BLK) {
  if (KEPT && KEPT->hasLayouts()) {
    const QfxChildRowPositions::Layout& l = KEPT->layouts[std::size_t(JS - 1)];
    FACSIZE = l.factorSize, NPB = l.npb;
    BLK = KEPT->blk.data() + l.blkAt;
    return KEPT->dpos.data() + l.dposAt;
  }
  QFX_BLOCK_OFFSETS(NROWS, NCOLS, DPOSWORK, FACSIZE, NPB, BLKWORK);
  BLK = BLKWORK;
  return DPOSWORK;
}

const QfxChildRowPositions* keptChildRowPositions(const QfxTreeView& T, const QfxFactorView& F, Int NS,
                                                  Int NL, Int NEQ, QfxChildRowPositions& KEPT) {
  if (NS < 1 || NL < 0 || NEQ < 0) return nullptr;
  // XSUPER, XCHILD, CHILD and XLINDX: the tree's first words, one after another.
  const Int treeWords = 4 * (NS + 1);
  const bool own = stateArrays(T.XSUPER.p, treeWords, F.LINDX.p, NL);
  if (own && KEPT.generation == qfxState.structureGeneration && KEPT.treeAt == T.XSUPER.p &&
      KEPT.lindxAt == F.LINDX.p && KEPT.NEQ == NEQ && Int(KEPT.tree.size()) == treeWords &&
      Int(KEPT.lindx.size()) == NL)
    return &KEPT;
  if (!own && KEPT.treeAt == nullptr && foundFrom(KEPT, T.XSUPER.p, treeWords, F.LINDX.p, NL, NEQ)) return &KEPT;
  try {
    KEPT = QfxChildRowPositions{};
    if (findPositions(T, F, NS, NEQ, KEPT)) {
      findLayouts(T, NS, KEPT);
      findOutsideRows(T, F, NS, NEQ, KEPT);
      KEPT.tree.assign(T.XSUPER.p, T.XSUPER.p + treeWords);
      KEPT.lindx.assign(F.LINDX.p, F.LINDX.p + NL);
      KEPT.NEQ = NEQ;
      if (own) {
        KEPT.treeAt = T.XSUPER.p, KEPT.lindxAt = F.LINDX.p;
        KEPT.generation = qfxState.structureGeneration;
      }
      return &KEPT;
    }
  } catch (const std::exception&) {
  }
  KEPT = QfxChildRowPositions{};
  return nullptr;
}

}  // namespace pelmox
