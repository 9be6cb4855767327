// Where each supernode's update rows lie in its parent's row list, for the forward sweep's
// adding of a child's update vectors. They depend on the symbolic structure alone, so they are
// found once (at the first solve of a structure) and kept with a copy of the words they were
// found from. Found from the state's own mtree and msifa, they serve while those arrays stay in
// place and the state's structure generation is unchanged (whoever writes the arrays' words
// anew counts it up, qfxStructureChanged); found from other arrays, while those arrays' words
// equal the copy. Otherwise a solve finds them anew. Each supernode's blocked front layout
// (QFX_BLOCK_OFFSETS), which follows from XSUPER and XLINDX alone, is kept with them.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// The positions for the tree T and row lists F of NS supernodes (LINDX of NL words, equations
// 1..NEQ): KEPT when it still serves (see above), else found now into KEPT. Each parent's
// row list is marked as markRowPositions does and each child looked up as markedRowPositions
// does, so a solve sees what marking per solve would give. Null (KEPT emptied) when the tree's
// child lists are not a proper tree (a child outside 1..NS or under two parents) or memory is
// refused: the caller then marks per solve.
const QfxChildRowPositions* keptChildRowPositions(const QfxTreeView& T, const QfxFactorView& F, Int NS,
                                                  Int NL, Int NEQ, QfxChildRowPositions& KEPT);

// The blocked layout of supernode JS (NROWS rows, NCOLS columns) as QFX_BLOCK_OFFSETS gives it:
// KEPT's when KEPT (or null) holds layouts, else laid into the work tables DPOSWORK and BLKWORK
// (sized as QFX_BLOCK_OFFSETS asks). Returns the diagonal positions; FACSIZE, NPB and BLK (the
// block table) as QFX_BLOCK_OFFSETS gives them.
const Int* supernodeLayout(const QfxChildRowPositions* KEPT, Int JS, Int4 NROWS, Int4 NCOLS, Int* DPOSWORK,
                           Int4* BLKWORK, Int& FACSIZE, Int4& NPB, const Int4*& BLK);

// Asks the cache ahead for what a sweep reads of the kept layouts (nothing when KEPT, or null,
// holds none): the first words of the tables of supernode NEXT, whose record an earlier call
// asked for, and the record of supernode AFTER. A number outside 1..NS is passed over. The
// layouts lie apart from the factor that the sweep streams through the cache, so that without
// it every step would wait for them. Inlined always: the compiler takes a routine that only
// prefetches for one without effect and drops its calls.
[[gnu::always_inline]] inline void prefetchSupernodeLayout(const QfxChildRowPositions* KEPT, Int NEXT, Int AFTER) {
  if (!KEPT || !KEPT->hasLayouts()) return;
  const Int NS = Int(KEPT->layouts.size());
  if (AFTER >= 1 && AFTER <= NS) __builtin_prefetch(KEPT->layouts.data() + (AFTER - 1), 0, 3);
  if (NEXT < 1 || NEXT > NS) return;
  const QfxChildRowPositions::Layout& l = KEPT->layouts[std::size_t(NEXT - 1)];
  __builtin_prefetch(KEPT->dpos.data() + l.dposAt, 0, 3);
  __builtin_prefetch(KEPT->blk.data() + l.blkAt, 0, 3);
}

// Asks the cache for the lines that hold bytes FROM..PAST-1. Addresses only: the bytes need not
// belong to any array, and a prefetch never faults. Inlined always: the compiler takes a routine
// that only prefetches for one without effect and drops its calls.
[[gnu::always_inline]] inline void askCacheForBytes(std::uintptr_t FROM, std::uintptr_t PAST) {
  for (std::uintptr_t a = FROM & ~std::uintptr_t(63); a < PAST; a += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(a), 0, 3);
}

// Asks the cache for the WORDS words (none when WORDS <= 0) from P on.
template <class T>
[[gnu::always_inline]] inline void askCache(const T* P, Int WORDS) {
  const auto from = reinterpret_cast<std::uintptr_t>(P);
  askCacheForBytes(from, from + std::uintptr_t(std::max<Int>(WORDS, 0)) * sizeof(T));
}

// Words of a neighbouring supernode's factor asked for ahead (a small factor whole).
inline constexpr Int kFactorAheadWords = 1024;
// Words of the factor behind a supernode that the forward sweep asks for ahead: the next
// supernodes' factors, one after another as the store lays them, up to this many.
inline constexpr Int kForwardFactorAheadWords = 2048;

// Asks the cache for the first min(WORDS, kFactorAheadWords) words from address START, where a
// sweep expects the factor of the supernode it takes next: the store lays the factor out in
// supernode order, each supernode's right behind the one before, and the hardware's own
// prefetch neither follows a read that jumps back (the backward sweep) nor starts before a
// step's first reads of the next factor have waited. Where the factor lies elsewhere the request
// costs a little bandwidth and nothing else.
[[gnu::always_inline]] inline void prefetchFactorWords(std::uintptr_t START, Int WORDS) {
  askCacheForBytes(START, START + std::uintptr_t(std::clamp<Int>(WORDS, 0, kFactorAheadWords)) * sizeof(Real));
}

}  // namespace pelmox
