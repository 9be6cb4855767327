// Backward substitution (see the header). The sweep keeps one parent partition associated
// from one child to the next while the parent front is a single partition, reuses an
// associated factor partition for the next column partition, and deletes a parent's front as
// soon as its last child (they follow each other in the plan) is done. Factor blocks and pivot
// blocks are read as the factorisation and the forward solve stored them: a supernode whose
// factor lies in a chain of partitions, or whose pivot rows lie in several column partitions,
// goes the out-of-memory way, which reads the chain and checks every partition against the
// blocked layout before a kernel touches it. Into the caller's array, with a team, independent
// subtrees of the assembly tree are solved on threads of their own (Sweep::subtrees).
#include "solver/substitution/backward_substitution.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "platform/large_memory.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/constraints/element_recovery.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/factorisation/substitution_plans.hpp"
#include "solver/factorisation/subtree_parallel.hpp"
#include "solver/substitution/backward_block_routines.hpp"
#include "solver/substitution/child_row_positions.hpp"
#include "solver/substitution/forward_front_blocks.hpp"
#include "solver/substitution/substitution_team.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

// Start times of the substitution slots.
struct SlotTimer {
  std::array<Real4, 14> cpuStart{};
  std::array<Int, 14> clockStart{};
  void op(Int4 op, Int4 slot, Int4 level) {
    if (level < 2) return;  // QFX_TIMER takes no time below level 2: the call is not made
    QfxSolverState& s = qfxState;
    QFX_TIMER(op, slot, level, cpuStart[std::size_t(slot)], clockStart[std::size_t(slot)],
              s.substitutionCpu.data(), s.substitutionClock.data());
  }
};

// The sweep's state for one call.
struct Sweep {
  QfxDataContext* DATA = nullptr;
  QfxInfo* INFO = nullptr;
  QfxTraceback* TRACE = nullptr;
  SlotTimer* T = nullptr;
  QfxFrontTeam* team = nullptr;  // shares the kernels' large products (BLAS on one thread), or null
  Int4 level = 0;
  Int unit = 0;
  Int NS = 0, NEQ = 0, NRHS = 0, L = 0, H = 0, OUTMODE = 0, LD = 0;
  Int4 L27 = 0;
  Real* OUT = nullptr;
  QfxTreeView tree;
  QfxFactorView fac;
  Int4* IWORK = nullptr;
  // Where the step's update rows lie in its parent's row list (from 1): the kept child row
  // positions, or IWORK where the step merged the two lists.
  const Int4* parentPos = nullptr;
  // Plan segments in FSLPLN.
  Int4 *BFSQUE = nullptr, *BFSSTK = nullptr, *BFSPAR = nullptr, *BFSOFF = nullptr,
       *SUPSTP = nullptr;
  // Work tables.
  std::vector<Int4> blkWork, PT;
  std::vector<Int> dposWork, SNPOS, ELWORK;
  // The layout of the step's front: its block table and diagonal positions, kept with the child
  // row positions (LAYOUTS, or null) or laid into the work tables above.
  const QfxChildRowPositions* layouts = nullptr;
  const Int4* BLK = nullptr;
  const Int* DPOS = nullptr;
  std::array<Real4, 24> elmCpu{}, elmWall{};
  MmfKey KF{}, KV{}, KS[2]{};
  bool stackMade[2] = {false, false};
  Int IERR = 0;
  Int inMemory = 0, outOfMemory = 0, threadedSteps = 0;
  // Parent bookkeeping.
  Int PREV = -1, PROWS = 0, W = 0;
  Int4 cursor = 0;
  MmfBlock parent;
  Int4 parentIdx = 0;
  MmfKey parentKey{};
  bool fetchNext = true;  // the previous step asks for the parent's partitions anew
  // Into the caller's array (OUTMODE > 0): an ancestor's pivot rows are in OUT as soon as it
  // is solved (the plan solves parents before children), so a child gathers its update rows
  // from there; no front goes to the stacks for the children, and in memory the child's front
  // is FW, sized once for the largest front.
  // The solution is kept row by row (NRHS values per equation one after the other) while the
  // sweep runs: a gather then reads a few consecutive words per row instead of one word in
  // every column of OUT. It is copied from OUT at the start and back at the end. FW and RX
  // come from the large-area allocator, so that a solve after a factorisation works in memory
  // touched before instead of faulting in fresh pages.
  bool direct = false;
  Real* FW = nullptr;
  Real* RX = nullptr;
  // The step's factor and pivot-row partitions as looked up and handed out: those held in memory
  // are taken (into the caller's array) and handed back without a look-up of their own.
  MmfResident lookF, lookV;
  // Factor partition held in an out-of-memory step.
  MmfBlock factor;
  Int4 factorIdx = 0;
  // Kept for diagnostics of the last failure.
  Int4 MMFSTAT = 0;

  Int4 XLINDX(Int js) const { return tree.XLINDX(Int4(js)); }
  const Int4* rowList(Int js) const { return fac.LINDX.p + (XLINDX(js) - 1); }
  // Whether rows FROM..TO-1 (0-based) of JS's row list are all equations 1..NEQ.
  bool rowsAreEquations(Int js, Int4 from, Int4 to) const { return rowsWithin(to - from, rowList(js) + from, NEQ); }
  // JS's update rows (NROWS - NCOLS from row NCOLS + 1 of its row list) gathered from RX into
  // the transposed front FT behind its NCOLS pivot rows; false, FT partly written, when one is
  // not an equation. One vector whose child row positions are kept in the row list of JS's
  // parent P takes them unchecked: the positions were found by looking each row up by
  // equation, which every row of 1..NEQ passed (the child is not marked bad), and a proper
  // tree (which they need) gives JS to the child list of P alone.
  bool gatherUpdateRows(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Real* FT) const {
    const Int4 n = NROWS - NCOLS;
    const Int4* rows = rowList(JS) + NCOLS;
    if (NRHS == 1 && layouts && !backwardRowsCheckedAlways && P >= 1 && P <= NS &&
        layouts->state[std::size_t(P - 1)] != 0 && layouts->bad[std::size_t(JS - 1)] == 0) {
      copyKnownOneWordRows(n, rows, RX, FT + NCOLS);
      return true;
    }
    return copyInterleavedRows(n, rows, RX, NEQ, Int4(NRHS), FT + Int(NCOLS) * NRHS);
  }

  // The positions of JS's update rows (NROWS - NCOLS from row NCOLS + 1 of its row list) in the
  // row list of its parent P (PROWS rows) as the
  // forward sweep's kept child row positions hold them, or null when they hold none for JS
  // (backwardKeptParentPositions off, P not marked, JS marked bad) or one names another row
  // than the merge would find. The kept positions ascend and each names its row's equation, so
  // in the parent's ascending row list they are the positions the merge finds.
  const Int4* keptParentPositions(Int JS, Int P, Int4 NROWS, Int4 NCOLS) const {
    const Int4 N = NROWS - NCOLS;
    if (!backwardKeptParentPositions || !layouts || P < 1 || P > NS || N < 1 ||
        layouts->state[std::size_t(P - 1)] == 0 || layouts->bad[std::size_t(JS - 1)] != 0)
      return nullptr;
    const Int4* pos = layouts->positions.data() + layouts->start[std::size_t(JS - 1)];
    const Int4* rows = rowList(JS) + NCOLS;
    const Int4* prows = rowList(P);
    for (Int4 j = 0; j < N; ++j)
      if (pos[j] < 1 || pos[j] > PROWS || prows[pos[j] - 1] != rows[j]) return nullptr;
    return pos;
  }

  bool fail(Int code, Int4 mmf = 0, const char* name = nullptr) {
    if (name) QFX_TRACEBACK_PUSH(*TRACE, mmf, name);
    IERR = code;
    return false;
  }
  bool releaseParent() {
    if (!parent.associated()) return true;
    Int4 st = 0;
    T->op(1, 6, level);
    MMFREL(parentKey, parentIdx, parent.rows, parent.cols, parent, st);
    T->op(2, 6, level);
    parent.clear();
    return st >= 0 || fail(-380);
  }
  bool releaseFactor(Int code) {
    if (!factor.associated()) return true;
    Int4 st = 0;
    MMFREL(KF, factorIdx, factor.rows, factor.cols, factor, st);
    factor.clear();
    return st >= 0 || fail(code);
  }
  // Fetches the parent partition at the cursor unless it is the one held.
  bool fetchParent(const MmfKey& key, Int code) {
    if (parent.associated() && parentIdx == cursor && parentKey == key) return true;
    if (!releaseParent()) return false;
    Int4 nr = 0, nc = 0, st = 0;
    T->op(1, 6, level);
    MMFGET(key, cursor, nr, nc, parent, st);
    T->op(2, 6, level);
    if (st < 0 || !parent.associated()) {
      parent.clear();
      return fail(code, st, "MMFGET");
    }
    parentIdx = cursor, parentKey = key;
    if (nr != PROWS || nc < 1) return fail(-305);
    return true;
  }
  // Deletes the solution front of supernode S from its stack.
  bool deleteFront(Int S) {
    if (!releaseParent()) return false;
    T->op(1, 6, level);
    const MmfKey& key = KS[BFSSTK[S - 1]];
    Int deleted = 0;
    for (Int4 idx = XLINDX(S); deleted < NRHS; ++idx) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0;
      MMFDEL(key, idx, nr, nc, b, st);
      if (st < 0 || nc < 1) {
        T->op(2, 6, level);
        return fail(-90);
      }
      deleted += nc;
    }
    T->op(2, 6, level);
    return true;
  }
  bool recover(const MmfKey* key, Int JS, Int4 first, Int4 NROWS, Int4 ncols, const Real* sol,
               Int code) {
    Int4 st = 0;
    QFXELM(*DATA, key, SUPSTP[JS - 1], Int4(JS), first, NROWS, ncols, Int4(NEQ), tree.XSTEP.p,
           tree.ELSEQ.p, rowList(JS), sol, L27, st, unit, level, ELWORK.data(), elmCpu.data(),
           elmWall.data());
    return st == 0 || fail(code);
  }

  // RX's rows of the equations outside XSUPER(1) .. XSUPER(NS+1)-1, from OUT.
  void copyUncoveredRows() {
    const Int first = NS >= 1 ? std::max<Int>(tree.XSUPER(1), 1) : NEQ + 1;
    const Int past = NS >= 1 ? std::min<Int>(tree.XSUPER(Int4(NS + 1)), NEQ + 1) : NEQ + 1;
    auto copyRows = [&](Int e0, Int e1) {  // equations e0 .. e1 - 1
      for (Int e = e0; e < e1; ++e)
        for (Int i = 0; i < NRHS; ++i) RX[(e - 1) * NRHS + i] = OUT[(e - 1) + i * LD];
    };
    copyRows(1, std::min(first, NEQ + 1));
    copyRows(std::max(past, first), NEQ + 1);
  }
  // Going down, the update rows of JS - 1 are asked for while JS's step works: the row lists
  // lie one before the other, where no sequential read brings them in ahead. Their addresses
  // come from XLINDX alone, so that no read that misses holds the step up. Inlined always: the
  // compiler takes a routine that only prefetches for one without effect and drops its calls.
  [[gnu::always_inline]] void prefetchUpdateRows(Int JS) const {
    if (JS < 2) return;
    const Int4 ncols = std::max<Int4>(tree.XSUPER(Int4(JS)) - tree.XSUPER(Int4(JS - 1)), 0);
    const Int4* first = rowList(JS - 1) + ncols;
    askCache(first, rowList(JS) - first);
  }
  // Going down, the factor of JS - 1 asked for where it lies before that of JS, which starts at L.
  [[gnu::always_inline]] void prefetchFactorBefore(Int JS, const Real* L) const {
    if (JS < 2) return;
    const Int words = fac.XLNZ(JS) - fac.XLNZ(JS - 1);
    prefetchFactorWords(reinterpret_cast<std::uintptr_t>(L) - std::uintptr_t(std::max<Int>(words, 0)) * sizeof(Real),
                        words);
  }
  bool descendingFactor = false;  // the steps go from the last supernode down
  bool pivotRows(Int4 FSTROW, Int4 NCOLS, MmfBlock& B);
  bool solveWithWholeFactor(Int JS, Int4 NROWS, Int4 NCOLS, Int4 NBLK, Real* B, Real* F, Int LDF,
                            bool transposed = false);
  bool directStep(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Int4 NBLK);
  bool inMemoryStep(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Int4 NBLK);
  bool outOfMemoryStep(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Int4 NBLK, Int LNLCOL);
  bool storedFactorPartitions(Int JS, Int4 NCOLS, Int4 NBLK, Int LNLCOL, Int4& NPART);
  bool step(Int JS, bool descending);
  void chooseSubtrees(bool descending);
  bool prepareSubtree(const QfxSubtree& S);
  bool solveHeldSteps(std::size_t first, std::size_t past, Int4* blk, Int* dpos, Real* fw) const;
  void solveDeferredSubtrees();
  void releaseDeferred(std::size_t from);
  void run(QfxMatrixDescriptor& MATRIX);

  // Subtree threads of a sweep into the caller's array that goes from the last supernode down.
  // A subtree's supernodes only read the solution rows of their ancestors and write their own,
  // so independent subtrees are solved side by side once every supernode outside them is done:
  // each step the same kernels on the same words as on one thread, so the solution is bitwise
  // the one-thread one. The store is called by the caller alone: before the threads it makes
  // every check a step makes and takes each step's pivot rows and factor, after them it hands
  // them back in the order of the one-thread sweep.
  std::vector<QfxSubtree> subtrees;   // chosen, in plan order; empty: no threads
  std::vector<Int> subtreeAt;         // by supernode: 1 + the subtree whose root it is, else 0
  Int subtreeRows = 0;                // the largest front of the subtrees
  struct HeldStep {
    Int JS = 0;
    Int4 NROWS = 0, NCOLS = 0;
    MmfBlock B, K;                    // pivot rows and factor, taken from the store
    MmfResident rB, rK;               // the same as handed out, handed back without a look-up
  };
  std::vector<HeldStep> held;         // the steps of the prepared subtrees, in sweep order
  std::vector<std::size_t> deferred;  // where each prepared subtree's steps begin in held
  void handBack(HeldStep& h);
};

// The forward solve's pivot rows of the supernode at FSTROW (NCOLS x NRHS, one partition).
bool Sweep::pivotRows(Int4 FSTROW, Int4 NCOLS, MmfBlock& B) {
  Int4 st = 0;
  T->op(1, 6, level);
  if (lookV.index != FSTROW) lookV = MmfResident{}, lookV.index = FSTROW;
  mmfTakeResident(KV, lookV, B, st);
  T->op(2, 6, level);
  if (st < 0 || !B.associated()) return fail(-80, st, "MMFGET");
  if (lookV.cols != NRHS || lookV.rows != NCOLS) return fail(-81);
  return true;
}

// Solves JS's pivot rows B with its factor stored as one partition; the solution also goes to
// the pivot rows of the front F (leading dimension LDF), whose update rows it takes. TRANSPOSED:
// F is the whole front transposed (frontBackwardTransposed), B is not read, and the solution
// goes to F's pivot rows only.
bool Sweep::solveWithWholeFactor(Int JS, Int4 NROWS, Int4 NCOLS, Int4 NBLK, Real* B, Real* F, Int LDF,
                                 bool transposed) {
  const Int4 FSTROW = XLINDX(JS);
  MmfBlock K;
  Int4 st = 0;
  T->op(1, 6, level);
  if (lookF.index != FSTROW) lookF = MmfResident{}, lookF.index = FSTROW;
  mmfTakeResident(KF, lookF, K, st);
  T->op(2, 6, level);
  const Int4 nr = lookF.rows, nc = lookF.cols, info = lookF.info;
  if (st < 0 || !K.associated()) return fail(-70, st, "MMFGET");
  if (info < NCOLS || nr != DPOS[std::size_t(NCOLS)] - 1) return fail(-71);
  if (descendingFactor) prefetchFactorBefore(JS, K.data);
  Int4 kst = 0;
  T->op(1, 5, level);
  if (transposed)
    frontBackwardTransposed(Int4(JS), NROWS, NCOLS, NBLK, *INFO, BLK, DPOS, K.data, Int4(NRHS), F,
                            kst, team);
  else
    QFX_FRONT_BACKWARD(0, Int4(JS), NROWS, NCOLS, NBLK, *INFO, BLK, DPOS, K.data,
                       Int4(NRHS), B, NCOLS, F, Int4(LDF), kst, team);
  T->op(2, 5, level);
  T->op(1, 6, level);
  mmfGiveResident(KF, lookF, nr, nc, K, false, st);
  T->op(2, 6, level);
  if (st < 0) return fail(-95);
  if (kst < 0) return fail(-96);
  return true;
}

bool Sweep::directStep(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Int4 NBLK) {
  ++inMemory;
  const Int4 FSTROW = XLINDX(JS);
  const Int sep = tree.SUPSEP(Int4(JS));
  MmfBlock B;
  Int4 st = 0;
  if (!pivotRows(FSTROW, NCOLS, B)) return false;
  if (sep <= 0) {
    // The front transposed in FW, one front row's NRHS values after the other: the pivot rows
    // from B, the ancestors' rows copied whole from RX, where they lie the same way.
    T->op(1, 10, level);
    interleaveRows(B.data, NCOLS, NCOLS, NRHS, FW);
    // The copy checks the rows (equations 1..NEQ) as it reads them, so that the row list is
    // read once, where the kept child row positions have not (the sweep has not checked them
    // for this step).
    const bool rowsOk = gatherUpdateRows(JS, P, NROWS, NCOLS, FW);
    T->op(2, 10, level);
    if (!rowsOk) {
      mmfGiveResident(KV, lookV, NCOLS, Int4(NRHS), B, false, st);
      return fail(-55);
    }
    if (!solveWithWholeFactor(JS, NROWS, NCOLS, NBLK, B.data, FW, NRHS, true)) return false;
    T->op(1, 9, level);
    placeInterleavedRows(NCOLS, rowList(JS), FW, Int4(NRHS), RX);
    deinterleaveRows(FW, NCOLS, NRHS, B.data, NCOLS);
    T->op(2, 9, level);
  } else {
    // A retained supernode's pivot rows are its given values.
    T->op(1, 9, level);
    scatterInterleavedRows(Int4(NRHS), NCOLS, rowList(JS), B.data, NCOLS, RX, Int4(NRHS));
    T->op(2, 9, level);
  }
  T->op(1, 6, level);
  mmfGiveResident(KV, lookV, NCOLS, Int4(NRHS), B, true, st);
  T->op(2, 6, level);
  if (st < 0) return fail(-100, st, "MMFPUT");
  return true;
}

bool Sweep::inMemoryStep(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Int4 NBLK) {
  ++inMemory;
  const Int4 FSTROW = XLINDX(JS);
  const bool root = P < 0;
  const Int sep = tree.SUPSEP(Int4(JS));
  MmfBlock B, F;
  Int4 st = 0;
  if (!pivotRows(FSTROW, NCOLS, B)) return false;
  const MmfKey& S = KS[BFSSTK[JS - 1]];
  if (!root) {
    T->op(1, 6, level);
    MMFNEW(S, FSTROW, NROWS, Int4(NRHS), F, st);
    T->op(2, 6, level);
    if (st < 0 || !F.associated()) return fail(-82, st, "MMFNEW");
    const MmfKey& PK = KS[BFSSTK[P - 1]];
    Int done = 0;
    for (;;) {
      if (!fetchParent(PK, -90)) return false;
      const Int4 take = Int4(std::min<Int>(parent.cols, NRHS - done));
      T->op(1, 10, level);
      QFX_GATHER_PARENT(NCOLS, NROWS, take, parentPos, F.data + done * NROWS, NROWS, parent.data,
                        PROWS);
      T->op(2, 10, level);
      done += parent.cols;
      if (done >= NRHS) break;
      if (!releaseParent()) return false;
      ++cursor;
    }
    if (cursor != XLINDX(P)) {
      if (!releaseParent()) return false;
      cursor = XLINDX(P);
      fetchNext = true;
    }
  }
  if (!root && sep > 0) {
    T->op(1, 10, level);
    QFX_COPY_PIVOT_ROWS(NCOLS, Int4(NRHS), B.data, F.data, NCOLS, NROWS);
    T->op(2, 10, level);
  } else if (sep <= 0 && !solveWithWholeFactor(JS, NROWS, NCOLS, NBLK, B.data,
                                               root ? B.data : F.data, root ? NCOLS : NROWS)) {
    return false;
  }
  if (!root && &S == &KS[BFSSTK[P - 1]]) return fail(-110);
  if (OUTMODE > 0) {
    T->op(1, 9, level);
    // The pivot rows only: every other row of the front is an ancestor's pivot row, written
    // with the same values when the ancestor was solved.
    QFX_SCATTER_SOLUTION(Int4(NRHS), NCOLS, rowList(JS), root ? B.data : F.data,
                         root ? NCOLS : NROWS, OUT, LD);
    T->op(2, 9, level);
  } else if (OUTMODE == 0 && SUPSTP[JS - 1] > 0) {
    T->op(1, 8, level);
    const bool ok = recover(nullptr, JS, 1, NROWS, Int4(NRHS), root ? B.data : F.data,
                            root ? -150 : -140);
    T->op(2, 8, level);
    if (!ok) return false;
  }
  T->op(1, 6, level);
  if (root) {
    MMFNEW(S, FSTROW, NCOLS, Int4(NRHS), F, st);
    const bool got = st >= 0 && F.associated();
    if (got) {
      QFX_COPY_PIVOT_ROWS(NCOLS, Int4(NRHS), B.data, F.data, NCOLS, NCOLS);
      MMFPUT(S, FSTROW, NCOLS, Int4(NRHS), F, st);
    }
    if (st < 0 || !got) {
      T->op(2, 6, level);
      return fail(-130, st, "MMF");
    }
  } else {
    MMFPUT(S, FSTROW, NROWS, Int4(NRHS), F, st);
    if (st < 0) return fail(-120, st, "MMFPUT");
  }
  mmfGiveResident(KV, lookV, NCOLS, Int4(NRHS), B, true, st);
  T->op(2, 6, level);
  if (st < 0) return fail(-100, st, "MMFPUT");
  return true;
}

// The factor partitions of JS as stored: one partition at XLINDX(JS) holding every column, or
// a chain of partitions from there, each starting at a block and as long as its blocks. PT
// receives the first block of each (PT(NPART+1) = NBLK+1).
bool Sweep::storedFactorPartitions(Int JS, Int4 NCOLS, Int4 NBLK, Int LNLCOL, Int4& NPART) {
  Int4 idx = XLINDX(JS);
  Int4 col = 1;
  NPART = 0;
  while (col <= NCOLS) {
    Int4 nr = 0, nc = 0, st = 0, info = 0;
    MMFINF(KF, idx, nr, nc, st, &info, true);
    if (st < 0) return fail(-270, st, "MMFINF");
    if (col == 1 && info >= NCOLS) info = NCOLS;
    Int4 b = 1;
    while (b <= NBLK && BLK[std::size_t(b - 1)] < col) ++b;
    const Int4 end = col + info;
    if (info < 1 || end > NCOLS + 1 || b > NBLK || BLK[std::size_t(b - 1)] != col ||
        Int(nr) != DPOS[std::size_t(end - 1)] - DPOS[std::size_t(col - 1)])
      return fail(-270);
    PT[std::size_t(NPART++)] = b;
    col = end;
    idx += info;
  }
  PT[std::size_t(NPART)] = NBLK + 1;
  (void)LNLCOL;
  return true;
}

bool Sweep::outOfMemoryStep(Int JS, Int P, Int4 NROWS, Int4 NCOLS, Int4 NBLK, Int LNLCOL) {
  ++outOfMemory;
  const Int4 FSTROW = XLINDX(JS);
  const bool root = P < 0;
  const Int sep = tree.SUPSEP(Int4(JS));
  auto requirement = [&](int which, Int need) {
    writeQfxLine(unit, "QFXFS1 Memory requirement " + std::to_string(which) + " =" +
                           rightAligned(need, 12));
  };
  if (L < (root ? 2 * Int(NROWS) : 2 * (Int(NCOLS) + PROWS + NROWS))) return fail(-160);
  const Int R = L - H;
  if (root) {
    if (H < 64 * Int(NROWS)) {
      requirement(220, 64 * Int(NROWS));
      return fail(-220);
    }
  } else {
    if (H < 64 * (Int(NROWS) + NCOLS)) requirement(210, 64 * (Int(NROWS) + NCOLS));
    if (R < 64 * PROWS) {
      requirement(200, 64 * PROWS);
      return fail(-200);
    }
  }
  if (R < 64 * Int(NROWS)) {
    requirement(230, 64 * Int(NROWS));
    return fail(-230);
  }
  Int4 NPART = 1;
  T->op(1, 2, level);
  const bool parts = sep > 0 ? (PT[0] = 1, PT[1] = NBLK + 1, true)
                             : storedFactorPartitions(JS, NCOLS, NBLK, LNLCOL, NPART);
  T->op(2, 2, level);
  if (!parts) return false;
  const MmfKey& S = KS[BFSSTK[JS - 1]];
  if (!root && &S == &KS[BFSSTK[P - 1]]) return fail(-320);
  const MmfKey* PK = root ? nullptr : &KS[BFSSTK[P - 1]];
  Int lastColumns = 0;
  for (Int4 i = NPART; i >= 1; --i) {
    Int4 CB = FSTROW;
    for (Int done = 0; done < NRHS; ++CB) {
      Int4 nr = 0, nc = 0, st = 0;
      T->op(1, 6, level);
      MMFINF(KV, CB, nr, nc, st, nullptr, true);
      T->op(2, 6, level);
      if (st < 0) return fail(-290, st, "MMFINF");
      if (nr != NCOLS || nc < 1 || done + nc > NRHS) return fail(-295);
      MmfBlock F, B;
      if (!root) {
        T->op(1, 6, level);
        if (i == NPART) MMFNEW(S, CB, NROWS, nc, F, st);
        else MMFGET(S, CB, nr, nc, F, st);
        T->op(2, 6, level);
        if (st < 0 || !F.associated() || F.rows != NROWS || F.cols != nc)
          return fail(-292, st, "MMF");
      }
      if (!root && direct) {
        T->op(1, 10, level);
        gatherInterleavedRows(NCOLS, NROWS, Int4(nc), rowList(JS) + NCOLS, F.data, NROWS, RX + done,
                              Int4(NRHS));
        T->op(2, 10, level);
      } else if (!root) {
        if (cursor != XLINDX(P)) {
          if (!releaseParent()) return false;
          cursor = XLINDX(P);
        }
        Int total = 0;
        for (;;) {
          Int4 pr = 0, pc = 0;
          if (parent.associated() && parentIdx == cursor && parentKey == *PK) {
            pr = parent.rows, pc = parent.cols;
          } else {
            T->op(1, 6, level);
            MMFINF(*PK, cursor, pr, pc, st, nullptr, true);
            T->op(2, 6, level);
            if (st < 0) return fail(-300, st, "MMFINF");
            if (pr != PROWS || pc < 1) return fail(-305);
          }
          const Int lo = std::max<Int>(done, total), hi = std::min<Int>(done + nc, total + pc);
          if (hi > lo) {
            if (!fetchParent(*PK, -300)) return false;
            T->op(1, 10, level);
            QFX_GATHER_PARENT(NCOLS, NROWS, Int4(hi - lo), parentPos, F.data + (lo - done) * NROWS,
                              NROWS, parent.data + (lo - total) * PROWS, PROWS);
            T->op(2, 10, level);
          }
          total += pc;
          if (total >= done + nc || total >= NRHS) break;
          if (!releaseParent()) return false;
          ++cursor;
        }
      }
      const Int held = parent.associated() ? Int(parent.rows) * parent.cols : 0;
      if (Int(NCOLS) * nc + (root ? 0 : Int(NROWS) * nc) + held > H && !releaseParent())
        return false;
      T->op(1, 6, level);
      MMFGET(KV, CB, nr, nc, B, st);
      T->op(2, 6, level);
      if (st < 0 || !B.associated()) return fail(-290, st, "MMFGET");
      if (nr != NCOLS) return fail(-295);
      if (sep <= 0) {
        const Int4 c = BLK[std::size_t(PT[std::size_t(i - 1)] - 1)];
        const Int4 idx = FSTROW + c - 1;
        if (!(factor.associated() && factorIdx == idx)) {
          if (!releaseFactor(-270)) return false;
          Int4 fr = 0, fc = 0, info = 0;
          T->op(1, 6, level);
          MMFGET(KF, idx, fr, fc, factor, st, &info);
          T->op(2, 6, level);
          if (st < 0 || !factor.associated()) {
            factor.clear();
            return fail(-270, st, "MMFGET");
          }
          factorIdx = idx;
        }
        Int4 kst = 0;
        T->op(1, 7, level);
        QFX_FRONT_BACKWARD(0, Int4(JS), NROWS, NCOLS,
                           PT[std::size_t(i)] - PT[std::size_t(i - 1)], *INFO,
                           BLK + (PT[std::size_t(i - 1)] - 1), DPOS, factor.data, nc,
                           B.data, NCOLS, root ? B.data : F.data, root ? NCOLS : NROWS, kst, team);
        T->op(2, 7, level);
        if (kst < 0) return fail(-96);
        const Int heldNow = parent.associated() ? Int(parent.rows) * parent.cols : 0;
        if (heldNow + Int(NROWS) * nc + Int(NCOLS) * nc + factor.rows > H &&
            !releaseFactor(-270))
          return false;
      } else if (!root) {
        T->op(1, 10, level);
        QFX_COPY_PIVOT_ROWS(NCOLS, nc, B.data, F.data, NCOLS, NROWS);
        T->op(2, 10, level);
      }
      if (OUTMODE == 0 && SUPSTP[JS - 1] > 0 && i == 1 && nc == NRHS) {
        T->op(1, 9, level);
        const bool ok = recover(nullptr, JS, CB, NROWS, nc, root ? B.data : F.data,
                                root ? -360 : -350);
        T->op(2, 9, level);
        if (!ok) return false;
      } else if (direct && i == 1) {
        scatterInterleavedRows(nc, NCOLS, rowList(JS), root ? B.data : F.data, root ? NCOLS : NROWS,
                               RX + done, Int4(NRHS));
      } else if (OUTMODE > 0 && i == 1) {
        QFX_SCATTER_SOLUTION(nc, NCOLS, rowList(JS), root ? B.data : F.data,
                             root ? NCOLS : NROWS, OUT + done * LD, LD);
      }
      T->op(1, 6, level);
      if (root && direct) {
        // Children gather from OUT: the root's front is not kept.
      } else if (root) {
        MmfBlock G;
        if (i == NPART) MMFNEW(S, CB, NCOLS, nc, G, st);
        else MMFGET(S, CB, nr, nc, G, st);
        const bool got = st >= 0 && G.associated();
        if (got) {
          QFX_COPY_PIVOT_ROWS(NCOLS, nc, B.data, G.data, NCOLS, NCOLS);
          MMFPUT(S, CB, NCOLS, nc, G, st);
        }
        if (st < 0 || !got) {
          T->op(2, 6, level);
          return fail(-340, st, "MMF");
        }
      } else {
        MMFPUT(S, CB, NROWS, nc, F, st);
        if (st < 0) {
          T->op(2, 6, level);
          return fail(-330, st, "MMFPUT");
        }
      }
      MMFPUT(KV, CB, NCOLS, nc, B, st);
      T->op(2, 6, level);
      if (st < 0) return fail(-310, st, "MMFPUT");
      done += nc;
      lastColumns = nc;
    }
    if (sep > 0) break;
    if (!releaseFactor(-270)) return false;
  }
  // Directly into OUT the front served this step only.
  if (direct && !root && !deleteFront(JS)) return false;
  if (OUTMODE == 0 && lastColumns < NRHS && SUPSTP[JS - 1] > 0) {
    T->op(1, 9, level);
    const bool ok = recover(root ? &KV : &S, JS, FSTROW, NROWS, Int4(NRHS), nullptr,
                            root ? -360 : -350);
    T->op(2, 9, level);
    if (!ok) return false;
  }
  fetchNext = true;
  return true;
}

// Subtrees for the team's threads (see Sweep::subtrees): only into the caller's array, going
// down, with a team, and while the threads' work fronts (NRHS columns of the largest subtree
// front each) fit the memory limit beside what the store holds.
void Sweep::chooseSubtrees(bool descending) {
  subtrees.clear();
  if (!direct || !descending || !team || team->size() < 2 || NS < 2) return;
  std::vector<Int4> rows(static_cast<std::size_t>(NS));
  for (Int js = 1; js <= NS; ++js) rows[std::size_t(js - 1)] = XLINDX(js + 1) - XLINDX(js);
  std::vector<QfxSubtree> chosen = keptChosenSubtrees(NS, (*INFO)(12), tree, rows.data(), team->size(), qfxKeptSubtrees);
  Int widest = 0;
  for (const QfxSubtree& S : chosen)
    for (Int js = S.FIRST; js <= S.LAST; ++js) widest = std::max<Int>(widest, rows[std::size_t(js - 1)]);
  const Int threads = std::min<Int>(team->size(), Int(chosen.size()));
  if (chosen.empty() || mmfStore.memUsed + threads * widest * NRHS > mmfStore.memLimit) return;
  subtreeAt.assign(std::size_t(NS), 0);
  for (std::size_t k = 0; k < chosen.size(); ++k) subtreeAt[std::size_t(chosen[k].LAST - 1)] = Int(k + 1);
  // The prepared steps' records, room for every step of the subtrees made at once.
  Int steps = 0;
  for (const QfxSubtree& S : chosen) steps += S.LAST - S.FIRST + 1;
  try {
    held.reserve(std::size_t(steps));
  } catch (const std::exception&) {
  }
  subtrees = std::move(chosen);
  subtreeRows = widest;
}

// Makes every check of the one-thread sweep for the steps of subtree S (root first) and takes
// their pivot rows and factors from the store. False, with nothing held and nothing reported,
// when some step would not be an in-memory step into the array, would fail, or when the store
// had to read a partition from file (it is then over what the plan holds in memory): the
// sweep then takes the subtree's steps itself, as on one thread.
bool Sweep::prepareSubtree(const QfxSubtree& S) {
  const Int before = mmfStore.memUsed;
  const std::size_t start = held.size();
  bool ok = before <= mmfStore.memLimit;
  // The highest supernode of S with an update row outside the equations (0: none), where the
  // steps below, taken from the root down, stop. Found in one pass up the subtree's row lists,
  // which lie one after another in LINDX, so that they stream from memory in the order stored
  // instead of being waited for list by list going down.
  // With one vector the kept child row positions, which mark such supernodes once for the
  // structure, serve: a step's copy takes its rows as they found them (gatherUpdateRows).
  Int outside = 0;
  const bool marked = NRHS == 1 && layouts && Int(layouts->outside.size()) == NS;
  for (Int JS = S.FIRST; JS <= S.LAST && ok; ++JS)
    if (marked ? layouts->outside[std::size_t(JS - 1)] != 0
               : !rowsAreEquations(JS, tree.XSUPER(Int4(JS + 1)) - tree.XSUPER(Int4(JS)), XLINDX(JS + 1) - XLINDX(JS)))
      outside = JS;
  for (Int JS = S.LAST; JS >= S.FIRST && ok; --JS) {
    HeldStep h;
    h.JS = JS;
    const Int4 FSTROW = XLINDX(JS);
    h.NROWS = XLINDX(JS + 1) - FSTROW;
    h.NCOLS = tree.XSUPER(Int4(JS + 1)) - tree.XSUPER(Int4(JS));
    const Int LNLCOL = fac.XLNZ(JS + 1) - fac.XLNZ(JS);
    Int blen = 0;
    Int4 NBLK = 0;
    const Int P = BFSPAR[JS - 1];
    ok = h.NCOLS >= 1 && h.NROWS >= h.NCOLS && h.NROWS <= subtreeRows && tree.SUPSEP(Int4(JS)) <= 0 && P != 0;
    if (ok) {
      DPOS = supernodeLayout(layouts, JS, h.NROWS, h.NCOLS, dposWork.data(), blkWork.data(), blen, NBLK, BLK);
      const Int prows = P > 0 ? XLINDX(P + 1) - XLINDX(P) : 0;
      const Int w = NRHS * prows, own = P > 0 ? NRHS * h.NROWS : 0;
      ok = LNLCOL == blen && own + NRHS * h.NCOLS + w + LNLCOL <= L && LNLCOL <= L - H && w <= H &&
           NRHS * h.NCOLS <= H;
    }
    ok = ok && JS != outside;
    // The partitions taken tell what the one-thread step asks the store first (MMFINF, which
    // changes nothing in it): a factor of one partition, the pivot rows of one.
    Int4 nr = 0, nc = 0, st = 0, info = 0;
    if (ok) {
      MMFGET(KV, FSTROW, nr, nc, h.B, st);
      ok = st >= 0 && h.B.associated() && nr == h.NCOLS && nc == NRHS;
      if (st >= 0) mmfRememberHanded(KV, FSTROW, h.B, h.rB);
    }
    if (ok) {
      MMFGET(KF, FSTROW, nr, nc, h.K, st, &info);
      ok = st >= 0 && h.K.associated() && info >= h.NCOLS && nr == DPOS[std::size_t(h.NCOLS)] - 1;
      if (st >= 0) mmfRememberHanded(KF, FSTROW, h.K, h.rK);
    }
    if (h.B.associated() || h.K.associated()) held.push_back(h);
  }
  ok = ok && mmfStore.memUsed == before;
  if (ok) {
    deferred.push_back(start);
    inMemory += S.LAST - S.FIRST + 1;
    return true;
  }
  for (std::size_t k = start; k < held.size(); ++k) handBack(held[k]);
  held.resize(start);
  return false;
}

// The direct steps held[first..past) on the calling thread, with its own block tables BLK and
// DPOS (for layouts not kept) and work front FW (the transposed front): as Sweep::directStep,
// whose checks the caller made when it prepared them. False when a kernel fails all the same.
bool Sweep::solveHeldSteps(std::size_t first, std::size_t past, Int4* blk, Int* dpos, Real* fw) const {
  for (std::size_t k = first; k < past; ++k) {
    const HeldStep& h = held[k];
    Int blen = 0;
    Int4 NBLK = 0, kst = 0;
    const Int4* layoutBlk = nullptr;
    const Int* layoutDpos = supernodeLayout(layouts, h.JS, h.NROWS, h.NCOLS, dpos, blk, blen, NBLK, layoutBlk);
    interleaveRows(h.B.data, h.NCOLS, h.NCOLS, NRHS, fw);
    if (!copyInterleavedRows(h.NROWS - h.NCOLS, rowList(h.JS) + h.NCOLS, RX, NEQ, Int4(NRHS),
                             fw + Int(h.NCOLS) * NRHS))
      return false;
    frontBackwardTransposed(Int4(h.JS), h.NROWS, h.NCOLS, NBLK, *INFO, layoutBlk, layoutDpos, h.K.data, Int4(NRHS),
                            fw, kst);
    if (kst < 0) return false;
    placeInterleavedRows(h.NCOLS, rowList(h.JS), fw, Int4(NRHS), RX);
    deinterleaveRows(fw, h.NCOLS, NRHS, h.B.data, h.NCOLS);
  }
  return true;
}

// Solves the prepared subtrees on the team's threads, the longest factor first, and hands their
// partitions back in sweep order. Without memory for the threads' areas, or for a subtree
// whose thread failed (the caller checked all a step checks, so only as a guard), the sweep
// takes the subtree's steps itself, as on one thread.
void Sweep::solveDeferredSubtrees() {
  const std::size_t n = deferred.size();
  if (n == 0) return;
  const Int threads = std::min<Int>(team->size(), Int(n));
  const Int front = std::max<Int>(subtreeRows, 1) * NRHS, tables = subtreeRows / 64 + 5;
  LargeReals area(allocateReals(std::size_t(threads * front)));
  std::vector<char> solved(n, 0);
  const auto past = [&](std::size_t d) { return d + 1 < n ? deferred[d + 1] : held.size(); };
  if (area) {
    std::vector<std::size_t> order(n);
    for (std::size_t d = 0; d < n; ++d) order[d] = d;
    // The subtree with the longest factor, the words its steps read, first.
    const auto words = [&](std::size_t d) {
      return fac.XLNZ(held[deferred[d]].JS + 1) - fac.XLNZ(held[past(d) - 1].JS);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words(a) > words(b); });
    std::vector<Int4> blk(std::size_t(threads * tables));
    std::vector<Int> dpos(std::size_t(threads * (subtreeRows + 2)));
    std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(threads));
    T->op(1, 5, level);
    auto task = [&](Int k) {
      // At most THREADS tasks run at once: one of the areas is free.
      std::size_t t = 0;
      for (bool expected = false; !busy[t].compare_exchange_strong(expected, true); expected = false)
        t = (t + 1) % std::size_t(threads);
      const std::size_t d = order[std::size_t(k)];
      solved[d] = solveHeldSteps(deferred[d], past(d), blk.data() + t * std::size_t(tables),
                                 dpos.data() + t * std::size_t(subtreeRows + 2), area.get() + Int(t) * front);
      busy[t].store(false, std::memory_order_release);
    };
    team->run(Int(n), task);
    T->op(2, 5, level);
  }
  // Sweep order: the subtrees from the last down, each step's factor and pivot rows handed back
  // as the one-thread step does.
  for (std::size_t d = 0; d < n && IERR == 0; ++d) {
    const std::size_t first = deferred[d], end = past(d);
    if (!solved[d]) {
      const Int root = held[first].JS, low = held[end - 1].JS;
      for (std::size_t k = first; k < end; ++k) handBack(held[k]);
      for (Int JS = root; JS >= low; --JS)
        if (!step(JS, true)) return;
      continue;
    }
    for (std::size_t k = first; k < end; ++k) {
      HeldStep& h = held[k];
      const Int4 FSTROW = XLINDX(h.JS);
      Int4 st = 0;
      // The links of the steps ahead asked for, then their recency neighbours: between two
      // steps the hand-backs take less than a read from memory.
      if (k + kMmfHandBackAhead < held.size()) {
        mmfPrefetchResident(held[k + kMmfHandBackAhead].rK, false);
        mmfPrefetchResident(held[k + kMmfHandBackAhead].rB, false);
      }
      if (k + kMmfHandBackAhead / 2 < held.size()) {
        mmfPrefetchResident(held[k + kMmfHandBackAhead / 2].rK, true);
        mmfPrefetchResident(held[k + kMmfHandBackAhead / 2].rB, true);
      }
      h.rK.index = FSTROW, h.rB.index = FSTROW;
      mmfGiveResident(KF, h.rK, h.K.rows, h.K.cols, h.K, false, st);
      h.K.clear();
      if (st < 0) return (void)fail(-95);
      mmfGiveResident(KV, h.rB, h.NCOLS, Int4(NRHS), h.B, true, st);
      h.B.clear();
      if (st < 0) return (void)fail(-100, st, "MMFPUT");
    }
    threadedSteps += Int(end - first);
  }
}

// Hands back, unchanged, the pivot rows and factor that step H still holds, in the order taken.
void Sweep::handBack(HeldStep& h) {
  Int4 st = 0;
  if (h.B.associated()) MMFREL(KV, XLINDX(h.JS), h.B.rows, h.B.cols, h.B, st);
  if (h.K.associated()) MMFREL(KF, XLINDX(h.JS), h.K.rows, h.K.cols, h.K, st);
  h.B.clear(), h.K.clear();
}

// Hands back, unchanged, what the subtrees from the FROM-th on still hold, and forgets them.
void Sweep::releaseDeferred(std::size_t from) {
  const std::size_t start = from < deferred.size() ? deferred[from] : held.size();
  for (std::size_t k = start; k < held.size(); ++k) handBack(held[k]);
  held.resize(start);
  deferred.resize(std::min(from, deferred.size()));
}

// Step JS of the sweep (DESCENDING: supernodes from the last down); false when it fails.
bool Sweep::step(Int JS, bool descending) {
  const Int4 FSTROW = XLINDX(JS);
  const Int4 NROWS = XLINDX(JS + 1) - FSTROW;
  const Int4 NCOLS = tree.XSUPER(Int4(JS + 1)) - tree.XSUPER(Int4(JS));
  const Int LNLCOL = fac.XLNZ(JS + 1) - fac.XLNZ(JS);
  if (descending) prefetchUpdateRows(JS), prefetchSupernodeLayout(layouts, JS - 1, JS - 2);
  T->op(1, 2, level);
  Int blen = 0;
  Int4 NBLK = 0;
  DPOS = supernodeLayout(layouts, JS, NROWS, NCOLS, dposWork.data(), blkWork.data(), blen, NBLK, BLK);
  T->op(2, 2, level);
  if (LNLCOL != blen) {
    writeQfxLine(unit, "LNLCOL      = " + rightAligned(LNLCOL, 12));
    writeQfxLine(unit, "Len_FAC_New = " + rightAligned(blen, 12));
    IERR = -45;
    return false;
  }
  const Int P = BFSPAR[JS - 1];
  if (!direct && P != PREV && PREV > 0 && !deleteFront(PREV)) return false;
  bool fetch = fetchNext || P != PREV;
  if (fetchNext && !releaseParent()) return false;
  fetchNext = false;
  Int ownSize = 0;
  if (P < 0) {
    PROWS = 0, W = 0, PREV = -1;
  } else if (P == 0) {
    IERR = -50;
    return false;
  } else {
    if (fetch) {
      cursor = XLINDX(P);
      PROWS = XLINDX(P + 1) - XLINDX(P);
      W = NRHS * PROWS;
      PREV = P;
    }
    ownSize = NRHS * NROWS;
    T->op(1, 2, level);
    // Position of every off-diagonal row of JS in its parent's row list (both ascending);
    // a row the parent does not hold would gather from outside its front. Gathered from
    // OUT, a row must be an equation.
    // Into an array the rows are checked below, or by the in-memory step's copy.
    parentPos = direct ? nullptr : keptParentPositions(JS, P, NROWS, NCOLS);
    const Int4 missing =
        direct || parentPos ? 0 : QFX_ROW_POSITIONS(Int4(PROWS), NROWS - NCOLS, rowList(P), rowList(JS) + NCOLS, IWORK);
    if (!parentPos) parentPos = IWORK;
    T->op(2, 2, level);
    if (missing != 0) {
      IERR = -55;
      return false;
    }
  }
  bool inMem = ownSize + NRHS * NCOLS + W + LNLCOL <= L && LNLCOL <= L - H && W <= H &&
               NRHS * NCOLS <= H;
  lookF = MmfResident{}, lookV = MmfResident{};
  if (inMem) {
    // Stored partitions decide too: a factor chain or pivot rows in column partitions.
    Int4 st = 0;
    if (tree.SUPSEP(Int4(JS)) <= 0) {
      mmfLookResident(KF, FSTROW, lookF, st);
      if (st >= 0 && lookF.info < NCOLS) inMem = false;
    }
    mmfLookResident(KV, FSTROW, lookV, st);
    if (st >= 0 && lookV.cols < NRHS) inMem = false;
    // Into the caller's array the step calls nothing else of the store between its look-ups
    // and its takes; through the stacks, which it fills in between, the takes look up anew.
    if (!direct) lookF.link = nullptr, lookV.link = nullptr;
  }
  if (direct && P > 0 && !(inMem && tree.SUPSEP(Int4(JS)) <= 0) && !rowsAreEquations(JS, NCOLS, NROWS)) {
    IERR = -55;
    return false;
  }
  return inMem ? (direct ? directStep(JS, P, NROWS, NCOLS, NBLK) : inMemoryStep(JS, P, NROWS, NCOLS, NBLK))
               : outOfMemoryStep(JS, P, NROWS, NCOLS, NBLK, LNLCOL);
}

void Sweep::run(QfxMatrixDescriptor& MATRIX) {
  T->op(1, 4, level);
  if (level > 1 && unit > 0) {
    elmCpu.fill(0.0f);
    if (level > 3) elmWall.fill(0.0f);
  }
  const Int MAXFRT = (*INFO)(14);
  try {
    blkWork.assign(std::size_t(MAXFRT / 64 + 5), 0);
    PT.assign(std::size_t(MAXFRT / 64 + 5), 0);
    dposWork.assign(std::size_t(MAXFRT + 2), 0);
    SNPOS.assign(std::size_t(std::max<Int>(NS, 1)), 0);
    // Every supernode places its pivot rows in RX before a descendant reads them, so that
    // only the equations outside the supernodes (none in a regular layout) are taken from OUT.
    if (direct) copyUncoveredRows();
    // The element recovery's work (solution into the elements only): a fresh NEQ-long
    // table at every call would cost a solve into an array its page faults for nothing.
    if (OUTMODE == 0) ELWORK.assign(std::size_t(4 * Int(L27) + NEQ + 1), 0);
  } catch (const std::bad_alloc&) {
    IERR = -1;
  }
  if (IERR == 0) {
    Int4 a4 = 0, a5 = 0, a6 = 0, a7 = 0;
    QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, &a4, &a5, &a6, &a7);
    KF = {Int4(std::abs(a4)), Int4(std::abs(a4) / 10)};
    KV = {Int4(std::abs(a7)), Int4(std::abs(a7) / 10)};
    const Int4 groups[2] = {Int4(std::abs(a5) / 10), Int4(std::abs(a6) / 10)};
    Int4 planStatus = 0;
    for (int s = 0; s < 2; ++s) {
      Int4 st = 0;
      MMFCRE(groups[s], KS[s], st);
      stackMade[s] = st == 0;
      if (st != 0) planStatus = -1;
    }
    T->op(1, 2, level);
    Int max0 = 0, max1 = 0;
    if (planStatus == 0 && NS >= 1)
      // The plan depends on the tree and NRHS alone: kept from the solve before while they stay.
      keptBfsQueue(Int4(NRHS), Int4(NS), Int4((*INFO)(12)), tree.STPSUP.p, tree.XCHILD.p, tree.CHILD.p,
                   tree.XLINDX.p, unit, max0, max1, BFSQUE, BFSPAR, BFSSTK, SNPOS.data(), SUPSTP, planStatus,
                   qfxKeptBfsQueue);
    for (Int k = 0; k < NS; ++k) BFSOFF[k] = Int4(SNPOS[std::size_t(k)]);
    T->op(2, 2, level);
    if (planStatus != 0) IERR = -10;
  }
  // Into the caller's array no front waits on a stack for its children, so the supernodes can
  // go from the last down whenever every parent comes after its children in that numbering:
  // a child then follows its parent (or a sibling's subtree) at once and finds the ancestor
  // rows it gathers still in cache, and the factor is read in the order it was stored. The
  // values of every step are the same in either order.
  bool descending = direct;
  for (Int JS = 1; JS <= NS && descending && IERR == 0; ++JS) descending = BFSPAR[JS - 1] <= 0 || BFSPAR[JS - 1] > JS;
  chooseSubtrees(descending);
  descendingFactor = descending;
  for (Int k = NS; k >= 1 && IERR == 0; --k) {
    const Int JS = descending ? k : BFSQUE[k - 1];
    // A threaded subtree comes whole (its supernodes are numbered consecutively, the root
    // last): prepared here, solved by the threads once every supernode outside is done.
    const Int r = subtreeAt.empty() ? 0 : subtreeAt[std::size_t(JS - 1)];
    if (r > 0 && prepareSubtree(subtrees[std::size_t(r - 1)])) {
      k = subtrees[std::size_t(r - 1)].FIRST;
      continue;
    }
    if (!step(JS, descending)) break;
  }
  if (IERR == 0) solveDeferredSubtrees();
  releaseDeferred(0);
  // A failed sweep leaves rows of RX unset: OUT then keeps what it held.
  if (direct && IERR == 0) deinterleaveRows(RX, NEQ, NRHS, OUT, LD);
  if (IERR == 0 && PREV > 0 && !direct) deleteFront(PREV);
  releaseParent();
  releaseFactor(-270);
  for (int s = 0; s < 2; ++s)
    if (stackMade[s]) {
      Int4 st = 0;
      MMFCLR(KS[s], -1, st);
      if (st != 0 && IERR == 0) IERR = -390;
    }
  qfxState.backwardInMemory = inMemory, qfxState.backwardOutOfMemory = outOfMemory;
  qfxState.backwardThreadedSteps = threadedSteps;
  if (IERR == 0 && level > 0 && OUTMODE == 0)
    QFX_OVERVIEW(Int4(unit), 40, Int4(inMemory + outOfMemory), Int4(inMemory), 0,
                 Int4(outOfMemory));
  T->op(2, 4, level);
  if (IERR == 0 && level >= 6 && unit > 0 && OUTMODE == 0)
    printElementRecoveryTimes(unit, level, elmCpu.data(), elmWall.data());
  if (IERR != 0) QFX_TRACEBACK_PUSH(*TRACE, Int4(IERR), "QFXBS1");
}

}  // namespace

void QFXBSL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int4 NRHS, QfxInfo& INFO,
                 Int4* MTREE, Int4* MSIFA, Int OUTMODE, Real* OUT, QfxTraceback& TRACE) {
  const OneVectorBlasThreads blasThreads(NRHS);
  QfxSolverState& s = qfxState;
  Int IERR = 0;
  const Int4 level = Int4(INFO(49));
  const Int unit = INFO(50);
  if (OUTMODE == 0) {
    s.substitutionCpu.fill(0.0f);
    s.substitutionClock.fill(0.0f);
  }
  SlotTimer T;
  T.op(1, 1, 4);
  const Int NS = INFO(11);
  Int iw = INFO(14) + NRHS + INFO(13) + 3;
  QFX_RESERVE_IWORK(iw);
  Int elmat = (std::max<Int>(NRHS, INFO(52)) * 3 + INFO(27)) * INFO(27);
  if (iw < 0) {
    IERR = -10;
  } else {
    QFX_RESERVE_ELMAT(elmat);
    if (elmat < 0) IERR = -90;
  }
  if (IERR == 0) {
    T.op(1, 3, level);
    Sweep w;
    w.DATA = &DATA, w.INFO = &INFO, w.TRACE = &TRACE, w.T = &T, w.team = blasThreads.team();
    w.level = level, w.unit = unit;
    w.NS = NS, w.NEQ = INFO(8), w.NRHS = NRHS, w.L27 = Int4(INFO(27));
    w.L = INFO(57) > 0 ? INFO(57) : (INFO(10) > 0 ? INFO(10) : 2000000);
    w.H = w.L / 2;
    w.OUTMODE = OUTMODE, w.LD = std::max<Int>(OUTMODE, 0), w.OUT = OUT;
    w.direct = OUTMODE > 0 && OUT != nullptr;
    // FW (the largest front) and RX (the solution row by row); without them the sweep goes
    // through the stacks.
    const Int fw = std::max<Int>(INFO(14), 1) * NRHS;
    LargeReals area(w.direct ? allocateReals(std::size_t(fw + std::max<Int>(w.NEQ * NRHS, 1))) : nullptr);
    if (!area) w.direct = false;
    else w.FW = area.get(), w.RX = area.get() + fw;
    // Every step's kernel shares several vectors' large products on a team (BLAS on one
    // thread), so that the thread count never changes a bit of the solution.
    const SeveralVectorTeam vectorTeam(NRHS);
    if (vectorTeam.team()) w.team = vectorTeam.team();
    w.tree = qfxTreeView(MTREE, INFO);
    w.fac = qfxFactorView(MSIFA, INFO(15), NS);
    // The front layouts kept with the forward sweep's child row positions, found here when no
    // forward sweep of this structure kept them.
    w.layouts = keptChildRowPositions(w.tree, w.fac, NS, INFO(15), w.NEQ, s.childRowPositions);
    w.IWORK = qfxWork.IWORK.data.data();
    Int4* plan = w.tree.FSLPLN.p;
    w.BFSQUE = plan, w.BFSSTK = plan + NS, w.BFSPAR = plan + 2 * NS, w.BFSOFF = plan + 3 * NS;
    w.SUPSTP = plan + 4 * NS;
    // Output modes 1 .. NEQ-1 would write past the caller's rows: refused before any write.
    if (OUTMODE > 0 && OUTMODE < w.NEQ) {
      QFX_TRACEBACK_PUSH(TRACE, -20, "QFXBS1");
    } else {
      w.run(MATRIX);
    }
    if (QFX_TRACEBACK_CODE(TRACE) != 0) IERR = -40;
    T.op(2, 3, level);
  }
  if (IERR == 0) {
    T.op(2, 1, 4);
    if (unit > 0 && (OUTMODE == 0 || level >= 6)) {
      QFX_TIME_TABLE("BSL", 1, level, Int4(unit), s.substitutionCpu.data(),
                     s.substitutionClock.data());
      s.substitutionCpu.fill(0.0f);
      s.substitutionClock.fill(0.0f);
    }
    INFO(1) = 9;
  }
  if (IERR != 0) QFX_TRACEBACK_PUSH(TRACE, Int4(IERR), "QFXBSL_BLAS");
}

}  // namespace pelmox
