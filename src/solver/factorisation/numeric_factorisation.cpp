// Numeric factorisation (see the header). QFXFAC_BLAS checks and plans; QFXFA1 sets up the
// node maps and stacks and runs the group loop; supernodeStep assembles and eliminates one
// front by the step type its size allows; partitionedAssembly builds a big front partition by
// partition. With more than one thread, parallelGroups first runs the symbolic steps and the
// element fetches of the groups up to the last chosen subtree in plan order (keeping the
// groups and adding their row sums) while threads factorise the subtrees whose groups are
// kept, and then goes through those groups in plan order: a subtree's fronts are replayed
// (their store calls, their counts), every other front is stepped as usual from the kept
// groups once every thread has finished and BLAS has its threads again. The caller's waits
// for the threads are timed as in-memory factorisation. There, a team of as many threads adds
// the large children's updates of a front and copies the subtrees' large factor parts into
// the store, so that the work between the BLAS calls does not run on one core. Wherever the
// caller steps a front (with or without subtree threads, in core or out of core), a front of
// an order below kQfxThreadedFrontOrder calls BLAS on one thread, a larger one on all of them.
// Where the limit does not hold the whole factor, parallelGroups is entered at group starts
// inside a chunk of the plan and runs a wave: subtrees wholly in that chunk whose update
// stacks, kept groups and work areas fit in the room the limit leaves beside the store's words
// there, writing their factor parts into the chunk's empty part; the store's calls, words,
// file and transfers stay those of the sequential run.
#include "solver/factorisation/numeric_factorisation.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>


#include "datahandling/buffer_pool.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "platform/large_memory.hpp"
#include "solver/calls/assembled_matrices.hpp"
#include "solver/calls/condition_estimate.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/factorisation/front_assembly.hpp"
#include "solver/factorisation/front_elimination.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_team.hpp"
#include "solver/factorisation/memory_plan.hpp"
#include "solver/factorisation/subtree_parallel.hpp"
#include "solver/symbolic/factor_failure_report.hpp"
#include "solver/symbolic/symbolic_factorisation.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

// Timer slots of the factorisation and their starts.
struct Timers {
  std::array<Real4, 13> cpu{}, clock{};
  std::array<Real4, 14> cpuStart{};
  std::array<Int, 14> clockStart{};
  Int4 level = 0;
  void start(Int4 slot, Int4 lvl) { QFX_TIMER(1, slot, lvl, cpuStart[slot], clockStart[slot], cpu.data(), clock.data()); }
  void stop(Int4 slot, Int4 lvl) { QFX_TIMER(2, slot, lvl, cpuStart[slot], clockStart[slot], cpu.data(), clock.data()); }
  void start(Int4 slot) { start(slot, level); }
  void stop(Int4 slot) { stop(slot, level); }
};

// Everything one factorisation call works with: the structure views, the work areas sized
// before the first front, the keys and counters of the group loop.
struct Run {
  QfxDataContext* DATA = nullptr;
  QfxInfo* INFO = nullptr;
  std::array<Real, 4>* PIVCHK = nullptr;
  QfxTraceback* TRACE = nullptr;
  Timers* T = nullptr;
  bool asmonly = false;
  // A load assembly that forms no front word (qfxUnformedMerge): the fronts' store calls,
  // counts and checks only.
  bool unformed = false;
  Int TRCLEV = 0, PRTUNIT = 0, IERR = 0, MEM = 0, FETCH = 0;
  Int4 MMFSTAT = 0;
  Int NS = 0, NGRP = 0, NEQ = 0, NOFSUB = 0;
  QfxTreeView tree;
  QfxFactorView fac;
  MmfKey KEYF{}, stacks[2]{};
  bool stackMade[2] = {false, false};
  Int NENTRY = 1, A = 0, B = 0, C = 0, D = 0;
  // Words of factor and stacks the plan holds in memory at most (0: no bound kept), and what
  // the bound leaves the stacks beside the factor at the present front (trimStacks).
  Int residentBound = 0, stackBudget = 0;
  // Most words the stacks have held resident so far in this factorisation (trimStacks), and
  // whether the open factor chunk was resident whole when it opened.
  Int stackHighWater = 0;
  bool factorChunkResident = false;
  Int openChunk = 0;  // first supernode of the open chunk, 0 none
  // Supernode whose chunk the threads' set-up opened ahead of its step (0 none); whether the
  // next factor partition is cleared whatever the store says of it (a subtree's front that a
  // thread may have written into the chunk before it failed).
  Int chunkOpenedAhead = 0;
  bool clearFactor = false;
  Int K = 0;          // current group
  // Work areas.
  std::vector<Int4> BLK, PART;
  std::vector<Int> DPOS, XCOL;  // XCOL indexed from 0
  std::vector<Real> DIAG, ROWSUM, ELMATS;
  QfxAssemblyWork asmWork;
  // Index work of each child whose update goes in together with its siblings' (tight fronts),
  // and the list of them.
  std::array<QfxAssemblyWork, kQfxChildrenTogether> childWork;
  std::vector<QfxChildUpdate> together;
  QfxEliminationWork elimWork;
  QfxSymbolicArrays sym;
  std::vector<Int4> symWork;
  Real* ELMAT = nullptr;
  Int LENEL = 0;
  // Threads: groups 1..keptThrough come from KEPT, whose row sums are already in DIAG, ROWSUM
  // and PIVCHK(4); the fronts' own sums of those groups go to the scratch arrays.
  Int threads = 1;
  // BLAS threads as the factorisation found them; fronts stepped on the caller set their own
  // (qfxFrontBlasThreads) and the count goes back to this at the end.
  int blasThreads = 1;
  const QfxKeptGroups* kept = nullptr;
  Int keptThrough = 0;
  std::vector<Real> diagScratch, rowSumScratch;
  // With more than one thread: the team that adds large children's updates, started at the
  // first of them.
  std::unique_ptr<QfxFrontTeam> team;
  bool subtreesRunning = false;  // the subtrees' threads run: no team meanwhile
  Real* factorAhead = nullptr;   // the factor chunk the threads write into, or null
  Int factorFrom = 1;            // the factor word at FACTORAHEAD
  // Waves: where the limit does not hold the whole factor beside both stacks' peaks, threads
  // run subtrees of the open chunk in waves (parallelGroups), tried where a chunk opens and
  // from NEXTWAVEFROM on.
  // CHUNKMEMORY is the open chunk's first word.
  bool waves = false;
  Real* chunkMemory = nullptr;
  Int nextWaveFrom = 0;  // the first supernode at which a wave is tried again inside the chunk
  // Words of a child's update partition read from file for one front partition.
  std::vector<Real> childWords;
};

// The front team, started at its first use; null with one thread and while the subtrees'
// threads run.
QfxFrontTeam* frontTeam(Run& r) {
  if (r.threads < 2 || r.subtreesRunning) return nullptr;
  if (!r.team) {
    try {
      r.team = std::make_unique<QfxFrontTeam>(r.threads);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return r.team->size() >= 2 ? r.team.get() : nullptr;
}

// Runs PART(a, b) over [0, N) cut into ranges: on the front team's threads when there is one
// and N is at least kQfxTeamWords, else at once on the caller.
constexpr Int kQfxTeamWords = Int{1} << 15;
template <class F>
void overRanges(Run& r, Int n, F&& part) {
  QfxFrontTeam* team = n >= kQfxTeamWords ? frontTeam(r) : nullptr;
  if (!team) {
    part(Int{0}, n);
    return;
  }
  const Int parts = std::min<Int>(2 * team->size(), n / (kQfxTeamWords / 4));
  auto range = [&](Int k) { part(n * k / parts, n * (k + 1) / parts); };
  team->run(parts, range);
}

Int4 plan(const Run& r, Int JS, int word) { return r.tree.STKPLN.p[(JS - 1) * 8 + (word - 1)]; }
Int ncolOf(const Run& r, Int JS) { return r.tree.XSUPER(Int4(JS + 1)) - r.tree.XSUPER(Int4(JS)); }
Int orderOf(const Run& r, Int JS) { return r.tree.XLINDX(Int4(JS + 1)) - r.tree.XLINDX(Int4(JS)); }
Int lenupdOf(const Run& r, Int JS) { return r.fac.XUPD(JS + 1) - r.fac.XUPD(JS); }
const MmfKey& stackOf(const Run& r, Int JS) { return r.stacks[plan(r, JS, 1) >= 1 ? 0 : 1]; }
const MmfKey& childStackOf(const Run& r, Int JS) { return r.stacks[plan(r, JS, 1) >= 1 ? 1 : 0]; }

// IERR := CODE, with (MMFSTAT, NAME) on the traceback first when NAME is given.
bool failed(Run& r, Int code, const char* name = nullptr) {
  if (name) QFX_TRACEBACK_PUSH(*r.TRACE, r.MMFSTAT, name);
  r.IERR = code;
  return false;
}

// A new partition of LEN reals in KEY at IDX with logical width NCOLS, zeroed (unless the store
// hands out memory that has never been used). With DIRTY, nothing is cleared: DIRTY receives
// the count of leading words that the caller must clear before it adds into them.
bool newPartition(Run& r, const MmfKey& key, Int idx, Int len, Int ncols, MmfBlock& b,
                  bool zero = true, Int* DIRTY = nullptr) {
  r.T->start(6);
  const Int4 info = Int4(ncols);
  r.MMFSTAT = 0;
  MMFNEW(key, Int4(idx), Int4(len), 1, b, r.MMFSTAT, &info);
  r.T->stop(6);
  if (r.MMFSTAT != 0 || !b.associated()) {
    if (r.MMFSTAT >= 0) r.MMFSTAT = -1;
    return false;
  }
  const bool clear = r.clearFactor && key[0] == r.KEYF[0];
  // Words from the store's zero mark on read zero already (pages given back, or never used).
  const Int dirty = !zero || (b.zeroed && !clear) ? 0 : clear || b.zeroFrom < 1 ? len : std::min(len, b.zeroFrom - 1);
  if (DIRTY) {
    *DIRTY = dirty;
  } else if (dirty > 0) {
    Real* p = b.data;
    overRanges(r, dirty, [p](Int from, Int to) { std::fill(p + from, p + to, 0.0); });
  }
  return true;
}

bool putPartition(Run& r, const MmfKey& key, Int idx, Int len, MmfBlock& b) {
  r.T->start(6);
  r.MMFSTAT = 0;
  MMFPUT(key, Int4(idx), Int4(len), 1, b, r.MMFSTAT);
  r.T->stop(6);
  return r.MMFSTAT >= 0;
}

bool getPartition(Run& r, const MmfKey& key, Int idx, MmfBlock& b, Int4& rows, Int4& info) {
  r.T->start(6);
  Int4 cols = 0;
  r.MMFSTAT = 0;
  MMFGET(key, Int4(idx), rows, cols, b, r.MMFSTAT, &info);
  r.T->stop(6);
  return r.MMFSTAT >= 0 && b.associated();
}

// Writes the open chunk (plan word 3 >= 1) before a new chunk or a big supernode.
bool closeChunk(Run& r, Int zeroCode, Int writeCode) {
  if (r.openChunk == 0) return true;
  const Int4 w3 = plan(r, r.openChunk, 3);
  if (w3 == 0) return failed(r, zeroCode);
  if (w3 >= 1) {
    r.T->start(6);
    r.MMFSTAT = 0;
    MMFWRI(r.KEYF, r.tree.XLINDX(Int4(r.openChunk)), 0, r.MMFSTAT);
    r.T->stop(6);
    if (r.MMFSTAT < 0) return failed(r, writeCode, "MMFWRI");
  }
  return true;
}

// Element step of group K into ELMATS (QFXFA2), or from the kept groups; false with the
// traceback entry.
bool elementStep(Run& r) {
  if (r.K <= r.keptThrough) {
    if (r.K == r.kept->failedGroup) {
      for (const QfxTracebackEntry& e : r.kept->failure.entries) r.TRACE->entries.push_back(e);
      return false;
    }
    r.kept->load(r.K, r.asmWork, r.ELMATS.data(), Int(r.ELMATS.size()));
    return true;
  }
  const Int first = r.tree.XSTEP(Int4(r.K)), nel = r.tree.XSTEP(Int4(r.K + 1)) - first;
  Int pos = 1;
  r.T->start(8);
  QFXFA2(*r.DATA, nel, (*r.INFO)(25), (*r.INFO)(27), r.FETCH, r.NENTRY, r.tree.ELSEQ.p + (first - 1),
         r.asmWork, pos, r.ELMATS.data(), Int(r.ELMATS.size()), r.ELMAT, r.LENEL, *r.TRACE);
  r.T->stop(8);
  if (!r.TRACE->empty()) return false;
  qfxCollectElementGroup(qfxState.collectedEntries, r.K, nel, r.asmWork.ELPTR.data(),
                         r.asmWork.ELVAR.data(), r.ELMATS.data());
  return true;
}

Int elementCount(const Run& r) { return r.tree.XSTEP(Int4(r.K + 1)) - r.tree.XSTEP(Int4(r.K)); }

// Layout of front JS into BLK, DPOS, XCOL; false (sizes differ) after the four lines when LOUD.
struct Front {
  Int4 N = 0, NCOL = 0, NPB = 0, NB = 0;
  Int LNLCOL = 0, LENUPD = 0, FACNEW = 0, FACANC = 0;
  const Int4* IDX = nullptr;  // row list
};
bool layout(Run& r, Int JS, Front& f, bool loud) {
  f.N = Int4(orderOf(r, JS));
  f.NCOL = Int4(ncolOf(r, JS));
  f.LNLCOL = r.fac.XLNZ(JS + 1) - r.fac.XLNZ(JS);
  f.LENUPD = lenupdOf(r, JS);
  f.IDX = r.fac.LINDX.p + (r.tree.XLINDX(Int4(JS)) - 1);
  r.T->start(2);
  QFX_FRONT_LAYOUT(f.N, f.NCOL, r.DPOS.data(), f.FACNEW, f.FACANC, f.NPB, f.NB, r.BLK.data());
  r.T->stop(2);
  if (f.LNLCOL != f.FACNEW || f.LENUPD != f.FACANC) {
    if (loud && r.PRTUNIT > 0) {
      writeQfxLine(r.PRTUNIT, "LNLCOL      = " + rightAligned(f.LNLCOL, 10));
      writeQfxLine(r.PRTUNIT, "LENUPD      = " + rightAligned(f.LENUPD, 10));
      writeQfxLine(r.PRTUNIT, "Len_FAC_New = " + rightAligned(f.FACNEW, 10));
      writeQfxLine(r.PRTUNIT, "Len_FAC_Anc = " + rightAligned(f.FACANC, 10));
    }
    return false;
  }
  r.XCOL[0] = 1;
  QFX_COLUMN_OFFSETS(f.N, f.NB, r.BLK.data(), r.XCOL.data());
  return true;
}

// Where the factor up to front JS and the stacks' live words (the front's own update and its
// children's among them) would pass the resident bound (the fronts next to the root, whose
// children's updates are largest), a child's update that the extend-add has read gives its
// whole pages back range by range while the stacks hold more than the bound leaves them, and
// the front's own pages, fresh from the system, are faulted in as the extend-add reaches them:
// the two are not held whole at once. Elsewhere nothing is given back: every page given back
// costs a fresh one later.
bool tightFront(Run& r, Int JS) {
  return r.residentBound >= 1 && r.fac.XLNZ(JS + 1) - 1 + mmfLiveWords(r.stacks, 2) > r.residentBound;
}
QfxConsumedWords consumedRelease(Run& r, Int JS, const MmfKey& stack, Int idx, Int words) {
  if (words < 2 * kQfxConsumedWords || !tightFront(r, JS)) return {};
  return [&r, stack, idx, given = Int{0}](Int read) mutable {
    if (mmfTrimChunks(r.stacks, 2, r.stackBudget) <= r.stackBudget) return;
    mmfReleaseConsumed(stack, Int4(idx), given, read);
  };
}

// Leading words of a front's factor and update partitions that newPartition left to clear.
struct Uncleared {
  Int factor = 0, update = 0;
};

// Clears front columns C0 + 1 .. C1 as far as they lie in the words left to clear (LEFT).
void clearColumns(Run& r, const Front& f, Real* FACTOR, Real* UPDATE, const Uncleared& left, Int4 c0, Int4 c1) {
  const Int FACSIZE = r.XCOL[std::size_t(f.NCOL)] - 1;
  const Int from = r.XCOL[std::size_t(c0)] - 1, to = r.XCOL[std::size_t(c1)] - 1;
  auto clear = [&r](Real* p, Int a, Int b) {
    if (a < b) overRanges(r, b - a, [p, a](Int x, Int y) { std::fill(p + a + x, p + a + y, 0.0); });
  };
  clear(FACTOR, from, std::min({to, FACSIZE, left.factor}));
  if (UPDATE) clear(UPDATE, std::max(from, FACSIZE) - FACSIZE, std::min(to - FACSIZE, left.update));
}

// Words of the front column ranges in which a front not cleared ahead is cleared and gets its
// children's updates (256 KiB: the range stays in a core's cache between the two).
constexpr Int kClearedRangeWords = Int{1} << 15;

// Adds the children's updates together range by range of front columns (the same sums) and
// deletes them, where either the front would pass the resident bound with two to
// kQfxChildrenTogether children of large updates (each child gives its read pages back as it
// goes), or, on one thread, the front's partitions were left uncleared (LEFT) and it has one
// to kQfxChildrenTogether children with updates: each range is then cleared just before its
// adds. False when it does not apply (nothing done) or, with IERR set, when it failed.
bool addChildrenTogether(Run& r, Int JS, const Front& f, Real* FACTOR, Real* UPDATE, Int readCode,
                         Int addCode, const Uncleared* left) {
  const Int k0 = r.tree.XCHILD(Int4(JS)), k1 = r.tree.XCHILD(Int4(JS + 1));
  Int withUpdate = 0;
  bool large = true;
  for (Int k = k0; k < k1; ++k) {
    const Int words = lenupdOf(r, r.tree.CHILD(Int4(k)));
    withUpdate += words >= 1;
    large = large && words >= 2 * kQfxConsumedWords;
  }
  const bool tight = k1 - k0 >= 2 && k1 - k0 <= Int(kQfxChildrenTogether) && large && tightFront(r, JS);
  QfxFrontTeam* team = frontTeam(r);
  const bool fused = left && !team && withUpdate >= 1 && withUpdate <= Int(kQfxChildrenTogether);
  if (!tight && !fused) return false;
  const MmfKey& cs = childStackOf(r, JS);
  r.together.clear();
  std::array<MmfBlock, kQfxChildrenTogether> blocks;
  for (Int k = k1 - 1; k >= k0; --k) {
    const Int4 E = r.tree.CHILD(Int4(k));
    if (lenupdOf(r, E) < 1) continue;
    const Int idx = r.tree.XLINDX(E) + ncolOf(r, E);
    MmfBlock& cu = blocks[r.together.size()];
    Int4 rows = 0, info = 0;
    if (!getPartition(r, cs, idx, cu, rows, info)) return !failed(r, readCode, "MMFGET");
    r.together.push_back({E, cu.data, &r.childWork[r.together.size()], consumedRelease(r, JS, cs, idx, lenupdOf(r, E))});
  }
  if (team) qfxState.teamUpdates += Int(r.together.size());
  // The clearing reaches its front through one pointer, which std::function holds in place.
  struct Clearing {
    Run& r;
    const Front& f;
    Real *FACTOR, *UPDATE;
    const Uncleared* left;
  } clearing{r, f, FACTOR, UPDATE, left};
  QfxClearColumns clear;
  if (left)
    clear = [c = &clearing](Int4 c0, Int4 c1) { clearColumns(c->r, c->f, c->FACTOR, c->UPDATE, *c->left, c0, c1); };
  r.T->start(10);
  addChildUpdatesTogether(f.N, f.NCOL, r.tree.XSUPER.p, r.tree.XLINDX.p, f.IDX, r.fac.LINDX.p,
                          r.XCOL.data(), FACTOR, UPDATE, r.together, *r.TRACE, team,
                          tight ? kQfxConsumedWords : kClearedRangeWords, clear);
  r.T->stop(10);
  if (!r.TRACE->empty()) return !failed(r, addCode);
  for (std::size_t c = 0; c < r.together.size(); ++c) {
    const Int4 E = r.together[c].E;
    r.T->start(6);
    Int4 st = 0, nr = 0, nc = 0;
    MMFDEL(cs, Int4(r.tree.XLINDX(E) + ncolOf(r, E)), nr, nc, blocks[c], st);
    r.T->stop(6);
    mmfTrimChunks(r.stacks, 2, r.stackBudget);
  }
  r.together.clear();
  return true;
}

// Adds each child's update (one partition) into FACTOR/UPDATE and deletes it; without ADD
// (a replayed front) the updates are only taken from the stack. With LEFT, the front's
// partitions were not cleared ahead: they are cleared range by range with the adds, or first.
// With ADD and no FACTOR (an unformed merge), each child's rows are only checked against the
// front's, and the updates taken from the stack one after the other.
bool addChildren(Run& r, Int JS, const Front& f, Real* FACTOR, Real* UPDATE, Int readCode,
                 Int addCode, bool add = true, const Uncleared* left = nullptr) {
  if (add && FACTOR && addChildrenTogether(r, JS, f, FACTOR, UPDATE, readCode, addCode, left)) return r.IERR == 0;
  if (left) clearColumns(r, f, FACTOR, UPDATE, *left, 0, f.N);
  const MmfKey& cs = childStackOf(r, JS);
  for (Int k = r.tree.XCHILD(Int4(JS + 1)) - 1; k >= r.tree.XCHILD(Int4(JS)); --k) {
    const Int4 E = r.tree.CHILD(Int4(k));
    const Int idx = r.tree.XLINDX(E) + ncolOf(r, E);
    if (lenupdOf(r, E) < 1) continue;
    MmfBlock cu;
    Int4 rows = 0, info = 0;
    if (!getPartition(r, cs, idx, cu, rows, info)) return failed(r, readCode, "MMFGET");
    if (add) {
      r.T->start(10);
      const Int U = orderOf(r, E) - ncolOf(r, E);
      QfxFrontTeam* team = FACTOR && U * (U + 1) / 2 >= kQfxTeamEntries ? frontTeam(r) : nullptr;
      if (team) ++qfxState.teamUpdates;
      QFXFA4(E, f.N, f.NCOL, r.tree.XSUPER.p, r.tree.XLINDX.p, f.IDX, r.fac.LINDX.p, r.XCOL.data(),
             r.asmWork, FACTOR, UPDATE, cu.data, *r.TRACE, team,
             FACTOR ? consumedRelease(r, JS, cs, idx, lenupdOf(r, E)) : QfxConsumedWords{});
      r.T->stop(10);
      if (!r.TRACE->empty()) return failed(r, addCode);
    }
    r.T->start(6);
    Int4 st = 0, nr = 0, nc = 0;
    MMFDEL(cs, Int4(idx), nr, nc, cu, st);
    r.T->stop(6);
    // The deleted update's pages above the stack's new top go back while the stacks hold more
    // than the bound leaves them.
    if (r.residentBound >= 1) mmfTrimChunks(r.stacks, 2, r.stackBudget);
  }
  return true;
}

bool addElements(Run& r, Int JS, const Front& f, Real* FACTOR, Real* UPDATE, Int code) {
  const bool kept = r.K <= r.keptThrough;
  std::array<Real, 4> scratch = *r.PIVCHK;
  r.T->start(9);
  QFXFA3(elementCount(r), f.N, f.NCOL, f.IDX, r.asmWork, r.XCOL.data(), FACTOR, UPDATE,
         r.ELMATS.data(), std::min<Int>(plan(r, JS, 6), Int(r.ELMATS.size())), *r.TRACE,
         kept ? r.diagScratch.data() : r.DIAG.data(),
         kept ? r.rowSumScratch.data() : r.ROWSUM.data(), kept ? scratch : *r.PIVCHK);
  r.T->stop(9);
  if (kept) (*r.PIVCHK)[3] = r.kept->rowSumMax[std::size_t(r.K)];
  return r.TRACE->empty() || failed(r, code);
}

bool eliminateInMemory(Run& r, Int JS, const Front& f, Real* FACTOR, Real* UPDATE, Int code) {
  if (r.tree.SUPSEP(Int4(JS)) >= 1 || r.asmonly) return true;
  Int nneg = 0, status = 0;
  r.T->start(5);
  r.elimWork.team = frontTeam(r);
  In_Memory_FACT(r.K, JS, f.N, f.NCOL, f.NPB, f.NB, *r.INFO, r.BLK.data(), r.DPOS.data(), FACTOR,
                 UPDATE, r.DIAG.data() + (r.tree.XSUPER(Int4(JS)) - 1), *r.PIVCHK, nneg, status,
                 r.elimWork);
  r.T->stop(5);
  if (status != 0) return failed(r, code);
  (*r.INFO)(32) += nneg;
  return true;
}

// An in-memory step opens a chunk where the plan says so (word 3 > 0), the open one written.
bool openChunkAt(Run& r, Int JS) {
  if (JS == r.chunkOpenedAhead) {
    r.chunkOpenedAhead = 0;
    return true;
  }
  if (plan(r, JS, 3) > 0) {
    ++r.A;
    if (!closeChunk(r, -210, -220)) return false;
    r.T->start(6);
    r.MMFSTAT = 0;
    MMFCNK(r.KEYF, r.tree.XLINDX(Int4(JS)), Int(plan(r, JS, 3)) - plan(r, JS, 7) - plan(r, JS, 8), r.MMFSTAT);
    r.T->stop(6);
    if (r.MMFSTAT < 0) return failed(r, -230, "MMFCNK");
    r.openChunk = JS;
    r.factorChunkResident = mmfChunkResident(r.KEYF);
    r.chunkMemory = mmfEmptyChunk(r.KEYF, 0);
  }
  return true;
}

// Once front JS has its partitions, the stacks' pages above their live tops go back to the
// system when the factor up to JS and the stacks' resident words would pass the plan's peak.
// The factor chunk is faulted in ahead of its filling up to what the peak leaves beside the
// stacks at their full heights (populated ahead when they were reserved), so that the stacks
// give pages back only once the factor written itself needs them.
// Where the factor chunk was memory used before and resident whole as it opened (a
// factorisation after another), the process holds all of it from the first front: the stacks
// then give back nothing below the most they have held in this factorisation, which cannot
// lower its peak, while every page given back would fault in again.
void trimStacks(Run& r, Int JS) {
  if (r.residentBound < 1) return;
  const Int factor = r.fac.XLNZ(JS + 1) - 1, heights = (*r.INFO)(21) + (*r.INFO)(18);
  const Int ahead = mmfPopulateChunk(r.KEYF, r.residentBound - heights - factor);
  r.stackBudget = r.residentBound - factor - ahead;
  if (r.factorChunkResident) r.stackBudget = std::max(r.stackBudget, r.stackHighWater);
  r.stackHighWater = std::max(r.stackHighWater, mmfTrimChunks(r.stacks, 2, r.stackBudget));
}

bool ordinaryStep(Run& r, Int JS) {
  if (!openChunkAt(r, JS)) return false;
  Front f;
  if (!layout(r, JS, f, true)) return failed(r, -225);
  const Int idx = r.tree.XLINDX(Int4(JS));
  MmfBlock factor, update;
  // The stacks are trimmed before the front's own update is placed: pages given back above
  // the live top come back zero, and the update's slice is then not cleared by hand.
  // A front with children is cleared range by range with their updates (addChildren).
  // An unformed merge clears and adds nothing: the same calls without words.
  const bool children = r.tree.XCHILD(Int4(JS + 1)) > r.tree.XCHILD(Int4(JS)) && !r.unformed;
  Uncleared left;
  if (!newPartition(r, r.KEYF, idx, f.LNLCOL, f.NCOL, factor, !r.unformed, children ? &left.factor : nullptr))
    return failed(r, -260, "MMFNEW");
  trimStacks(r, JS);
  if (f.LENUPD >= 1 && !newPartition(r, stackOf(r, JS), idx + f.NCOL, f.LENUPD, f.N - f.NCOL, update,
                                     !r.unformed, children ? &left.update : nullptr))
    return failed(r, -250, "MMFNEW");
  Real* FACTOR = r.unformed ? nullptr : factor.data;
  Real* UPDATE = r.unformed ? nullptr : update.data;
  if (!addChildren(r, JS, f, FACTOR, UPDATE, -280, -310, true, children ? &left : nullptr)) return false;
  if (JS == r.tree.STPSUP(Int4(r.K))) {
    if (!elementStep(r)) return failed(r, -360);
    if (!addElements(r, JS, f, FACTOR, UPDATE, -370)) return false;
  }
  if (!eliminateInMemory(r, JS, f, factor.data, update.data, -380)) return false;
  if (!putPartition(r, r.KEYF, idx, f.LNLCOL, factor)) return failed(r, -390, "MMFPUT");
  if (f.LENUPD >= 1 && !putPartition(r, stackOf(r, JS), idx + f.NCOL, f.LENUPD, update))
    return failed(r, -960, "MMFPUT");
  return true;
}

// Out-of-core elimination of big front JS in its NPART partitions, which SOURCE makes (null:
// they are in the store); false with the traceback entry.
bool eliminateOutOfCore(Run& r, Int JS, const Front& f, Int4 NPFIRST, Int4 NPART,
                        const QfxPartitionSource* SOURCE) {
  const Int idx = r.tree.XLINDX(Int4(JS));
  Int nneg = 0, status = 0;
  r.T->start(7);
  r.elimWork.team = frontTeam(r);
  OOC_Elimination(r.K, JS, *r.INFO, f.N, f.NCOL, NPART, NPFIRST, Int4(idx), r.KEYF,
                  Int4(idx + f.NCOL), stackOf(r, JS), r.BLK.data(), r.PART.data(), r.DPOS.data(),
                  r.DIAG.data() + (r.tree.XSUPER(Int4(JS)) - 1), *r.PIVCHK, nneg, status,
                  r.TRCLEV, r.T->cpu.data(), r.T->clock.data(), r.elimWork, SOURCE);
  r.T->stop(7);
  (*r.INFO)(32) += nneg;
  // -8: the assembly failed and has reported.
  if (status == -8) return false;
  if (status != 0) {
    QFX_TRACEBACK_PUSH(*r.TRACE, Int4(status), "OOC_Elimination");
    return failed(r, -1020);
  }
  return true;
}

// Diagonals and row sums of group K's elements (packed one after another in ELMATS) into DIAG,
// ROWSUM and PIVCHK(4), as the element assembly adds them: it stops at the first element that
// would reach past LENGTH words. Returns the words of all the group's elements.
Int addElementRowSums(Run& r, Int LENGTH) {
  const QfxAssemblyWork& w = r.asmWork;
  Int h = 1, words = 0;
  bool within = true;
  for (Int e = 1; e <= elementCount(r); ++e) {
    const Int4 U = Int4(w.ELPTR[std::size_t(e)] - w.ELPTR[std::size_t(e - 1)]);
    const Int W = Int(U) * (U + 1) / 2;
    words += W;
    within = within && h + W - 1 <= LENGTH;
    if (!within) continue;
    QFX_ROW_SUM_MAX(U, w.ELVAR.data() + (w.ELPTR[std::size_t(e - 1)] - 1), r.ELMATS.data() + (h - 1),
                    r.DIAG.data(), r.ROWSUM.data(), *r.PIVCHK);
    h += W;
  }
  return words;
}

template <class T>
bool sized(std::vector<T>& v, Int n);

// Partitioned assembly of big front JS; ONEPART on return. When the front is eliminated out
// of core (more than one partition, not retained, not assembly only), each partition is
// eliminated as soon as it is assembled (OOC_Elimination with the assembly as its source), so
// that it goes to the store once; ELIMINATED then says so.
bool partitionedAssembly(Run& r, Int JS, const Front& f, bool& ONEPART, Int4& NPFIRST, Int4& NPART,
                         bool& ELIMINATED) {
  const Int HALF = r.MEM / 2;
  QFX_PARTITION_BLOCKS(HALF, f.NPB, f.NB, r.BLK.data(), r.XCOL.data(), NPFIRST, NPART, r.PART.data());
  ONEPART = NPART <= 2 && NPFIRST <= 1;
  const bool hasChildren = r.tree.XCHILD(Int4(JS + 1)) > r.tree.XCHILD(Int4(JS));
  if (hasChildren && plan(r, JS, 1) == 0) return failed(r, -610);
  const MmfKey& cs = childStackOf(r, JS);
  const bool elements = JS == r.tree.STPSUP(Int4(r.K));
  const Int idx0 = r.tree.XLINDX(Int4(JS));
  QfxAssemblyWork& w = r.asmWork;
  // Diagonals and row sums of the step's elements, once for the whole front (for a kept group
  // they are in DIAG and ROWSUM already).
  if (elements && r.K <= r.keptThrough) {
    (*r.PIVCHK)[3] = r.kept->rowSumMax[std::size_t(r.K)];
  } else if (elements) {
    addElementRowSums(r, Int(r.ELMATS.size()));
  }
  // Partition P's front columns before its first, and the matrix that holds it (the factor
  // for pivot columns, else the front's update stack).
  auto columnsBefore = [&](Int4 p) { return r.BLK[std::size_t(r.PART[std::size_t(p - 1)] - 1)] - 1; };
  auto keyOf = [&](Int4 c0) -> const MmfKey& { return c0 < f.NCOL ? r.KEYF : stackOf(r, JS); };
  // Creates partition P (its first front column C0 + 1) and assembles it; it stays borrowed.
  auto assemble = [&](Int4 p, MmfBlock& part) -> bool {
    const Int4 c0 = columnsBefore(p);
    const Int4 NCP = columnsBefore(p + 1) - c0;
    const Int LEN = r.XCOL[std::size_t(c0 + NCP)] - r.XCOL[std::size_t(c0)];
    const Int4 R0 = f.N - c0;
    const MmfKey& key = keyOf(c0);
    if (!newPartition(r, key, idx0 + c0, LEN, NCP, part)) return failed(r, -590, "MMFNEW");
    const Int4 LAST = f.IDX[c0 + NCP - 1];
    const Int F = r.XCOL[std::size_t(c0)] - 1;
    QFX_MARK_POSITIONS(f.N, nullptr, w.MAPPOS.data());
    if (elements) {
      r.T->start(11);
      Int EPOS = 1;
      for (Int e = 1; e <= elementCount(r); ++e) {
        const Int4 U = Int4(w.ELPTR[std::size_t(e)] - w.ELPTR[std::size_t(e - 1)]);
        const Int4* V = w.ELVAR.data() + (w.ELPTR[std::size_t(e - 1)] - 1);
        const Int size = Int(U) * (U + 1) / 2;
        if (r.MEM < EPOS + size - 1 || EPOS + size - 1 > Int(r.ELMATS.size())) return failed(r, -620);
        Int4 FM = 0, FO = 0;
        QFX_COUNT_BELOW(R0, U, f.IDX + c0, V, LAST, FM, FO);
        if (FM < FO) {
          QFX_PACKED_COLUMN_STARTS(U, U, w.SRCSTART.data());
          if (QFX_RELATIVE_INDICES(U, f.N, f.IDX, V, w.REL.data()) != 0) {
            QFX_TRACEBACK_PUSH(*r.TRACE, -2, "QFX_RELATIVE_INDICES");
            return failed(r, -630);
          }
          QFX_MAP_INDICES(U, w.REL.data(), w.MAPPOS.data(), w.MAPPED.data());
          const Int O = w.SRCSTART[std::size_t(FM)] - 1;
          QFX_ADD_PARTITION_COLUMNS(f.N, U, F, O, FM + 1, FO, r.XCOL.data(), w.SRCSTART.data(),
                                    w.MAPPED.data(), r.ELMATS.data() + (EPOS - 1) + O, part.data);
        }
        EPOS += size;
      }
      r.T->stop(11);
    }
    r.T->start(12);
    for (Int k = r.tree.XCHILD(Int4(JS + 1)) - 1; k >= r.tree.XCHILD(Int4(JS)); --k) {
      const Int4 E = r.tree.CHILD(Int4(k));
      Int4 CIDX = Int4(r.tree.XLINDX(E) + ncolOf(r, E)), NU = Int4(orderOf(r, E) - ncolOf(r, E));
      while (NU >= 1) {
        Int4 rows = 0, cols = 0, NCU = 0;
        r.MMFSTAT = 0;
        MMFINF(cs, CIDX, rows, cols, r.MMFSTAT, &NCU);
        if (r.MMFSTAT < 0) return failed(r, -770, "MMFINF");
        Int4 FM = 0, FO = 0;
        const Int4* SRC = r.fac.LINDX.p + (CIDX - 1);
        QFX_COUNT_BELOW(R0, NU, f.IDX + c0, SRC, LAST, FM, FO);
        if (FO >= 1) {
          QFX_UPDATE_POSITIONS(NU, w.SRCSTART.data());
          if (QFX_RELATIVE_INDICES(NU, f.N, f.IDX, SRC, w.REL.data()) != 0) {
            QFX_TRACEBACK_PUSH(*r.TRACE, -2, "QFX_RELATIVE_INDICES");
            return failed(r, -630);
          }
          // Only the words of the columns this partition takes: a child's update partition
          // that the store has paged out is read in slices, each word once for the front.
          const Int4 LC = std::min(FO, NCU);
          const Int O = LC > FM ? w.SRCSTART[std::size_t(FM)] - 1 : 0;
          const Int NWORDS = LC > FM ? w.SRCSTART[std::size_t(LC - 1)] + (NU - LC) - O : 0;
          if (Int(r.childWords.size()) < std::max<Int>(NWORDS, 1) && !sized(r.childWords, std::max<Int>(NWORDS, 1)))
            return failed(r, -770, "MMFGET");
          r.T->start(6);
          r.MMFSTAT = 0;
          const Real* cu = mmfPartitionWords(cs, CIDX, O + 1, NWORDS, r.childWords.data(), r.MMFSTAT);
          r.T->stop(6);
          if (!cu) return failed(r, -770, "MMFGET");
          QFX_MAP_INDICES(NU, w.REL.data(), w.MAPPOS.data(), w.MAPPED.data());
          QFX_ADD_PARTITION_COLUMNS(f.N, NU, F, O, FM + 1, LC, r.XCOL.data(), w.SRCSTART.data(),
                                    w.MAPPED.data(), cu, part.data);
        }
        if (NU - NCU < 1 || NCU < 1) break;
        CIDX += NCU;
        if (r.fac.LINDX(CIDX) > LAST) break;
        NU -= NCU;
      }
    }
    r.T->stop(12);
    return true;
  };
  ELIMINATED = !ONEPART && r.tree.SUPSEP(Int4(JS)) < 1 && !r.asmonly;
  if (ELIMINATED) {
    // The source runs inside the elimination's timer: its own slots count it instead.
    const QfxPartitionSource source = [&](Int4 q, MmfBlock& block, Int4& rows) {
      r.T->stop(7);
      const bool made = assemble(q, block);
      rows = Int4(block.rows);
      r.T->start(7);
      return made;
    };
    if (!eliminateOutOfCore(r, JS, f, NPFIRST, NPART, &source)) return false;
  } else {
    for (Int4 p = 1; p <= NPART; ++p) {
      MmfBlock part;
      if (!assemble(p, part)) return false;
      const Int4 c0 = columnsBefore(p);
      if (!putPartition(r, keyOf(c0), idx0 + c0, Int(part.rows), part)) return failed(r, -810, "MMFPUT");
    }
  }
  for (Int k = r.tree.XCHILD(Int4(JS + 1)) - 1; k >= r.tree.XCHILD(Int4(JS)); --k) {
    const Int4 E = r.tree.CHILD(Int4(k));
    Int4 CIDX = Int4(r.tree.XLINDX(E) + ncolOf(r, E));
    while (CIDX < r.tree.XLINDX(E + 1)) {
      MmfBlock cu;
      Int4 nr = 0, nc = 0, NCU = 0;
      r.MMFSTAT = 0;
      MMFDEL(cs, CIDX, nr, nc, cu, r.MMFSTAT, &NCU);
      if (r.MMFSTAT < 0 || NCU < 1) return failed(r, -770, "MMFDEL");
      CIDX += NCU;
    }
  }
  return true;
}

bool bigStep(Run& r, Int JS) {
  Front f;
  if (!layout(r, JS, f, false)) return failed(r, -385);
  Int CHMAX = 0;
  for (Int k = r.tree.XCHILD(Int4(JS)); k < r.tree.XCHILD(Int4(JS + 1)); ++k)
    CHMAX = std::max(CHMAX, lenupdOf(r, r.tree.CHILD(Int4(k))));
  const Int HALF = r.MEM / 2;
  if (HALF < 64 * Int(f.N)) return failed(r, -580);
  const Int EL = plan(r, JS, 6);
  const bool FITS = r.MEM >= f.LNLCOL + f.LENUPD + std::max(CHMAX, EL) && r.MEM - HALF >= f.LNLCOL;
  const bool BOTH = r.MEM - HALF >= f.LNLCOL && r.MEM >= f.LNLCOL + f.LENUPD;
  if (FITS) ++r.B;
  else if (BOTH) ++r.C;
  else ++r.D;
  if (!closeChunk(r, -460, -450)) return false;
  const bool first = JS == r.tree.STPSUP(Int4(r.K));
  if (first && !elementStep(r)) return failed(r, -470);
  const Int idx = r.tree.XLINDX(Int4(JS));
  const MmfKey& own = stackOf(r, JS);
  MmfBlock factor, update;
  bool ONEPART = true, ELIMINATED = false;
  Int4 NPFIRST = 1, NPART = 1;
  if (FITS) {
    if (!newPartition(r, r.KEYF, idx, f.LNLCOL, f.NCOL, factor)) return failed(r, -480, "MMFNEW");
    if (f.LENUPD >= 1 && !newPartition(r, own, idx + f.NCOL, f.LENUPD, f.N - f.NCOL, update))
      return failed(r, -490, "MMFNEW");
    trimStacks(r, JS);
    if (first && !addElements(r, JS, f, factor.data, update.data, -500)) return false;
    if (r.tree.XCHILD(Int4(JS + 1)) > r.tree.XCHILD(Int4(JS))) {
      if (plan(r, JS, 1) == 0) return failed(r, -510);
      if (!addChildren(r, JS, f, factor.data, update.data, -515, -520)) return false;
    }
  } else if (!partitionedAssembly(r, JS, f, ONEPART, NPFIRST, NPART, ELIMINATED)) {
    return false;
  }
  if (ONEPART) {
    if (!FITS) {
      Int4 rows = 0, info = 0;
      if (!getPartition(r, r.KEYF, idx, factor, rows, info) || info != f.NCOL || rows != f.LNLCOL)
        return failed(r, -935, "MMFGET");
      if (f.LENUPD >= 1 && !getPartition(r, own, idx + f.NCOL, update, rows, info))
        return failed(r, -960, "MMFGET");
    }
    if (!eliminateInMemory(r, JS, f, factor.data, f.LENUPD >= 1 ? update.data : nullptr, -940)) return false;
    if (!putPartition(r, r.KEYF, idx, f.LNLCOL, factor)) return failed(r, -950, "MMFPUT");
    if (f.LENUPD >= 1 && !putPartition(r, own, idx + f.NCOL, f.LENUPD, update))
      return failed(r, -970, "MMFPUT");
  } else if (!ELIMINATED && r.tree.SUPSEP(Int4(JS)) < 1 && !r.asmonly) {
    if (!eliminateOutOfCore(r, JS, f, NPFIRST, NPART, nullptr)) return false;
  }
  r.openChunk = JS;
  r.chunkMemory = nullptr;
  return true;
}

template <class T>
bool sized(std::vector<T>& v, Int n) {
  try {
    v.assign(std::size_t(std::max<Int>(n, 0)), T{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Work areas of QFXFA1, all from the sizes in INFO.
// Words the memory limit leaves beside the whole factor and both stacks' peaks, which a wide
// front's grouped copy may take (0 where the limit does not hold them all in memory).
Int wideFrontSpare(const Run& r) {
  const QfxInfo& I = *r.INFO;
  if (!mmfStore.keptChunksPassCache) return 0;
  return std::max<Int>(0, r.MEM - (I(16) + I(18) + I(21)));
}

bool reserveWork(Run& r) {
  const QfxInfo& I = *r.INFO;
  const Int MAXFRT = std::max<Int>(I(14), 1), NNODE = I(6);
  const Int wide = std::max(MAXFRT, std::max<Int>(I(25), 1));
  QfxAssemblyWork& w = r.asmWork;
  for (QfxAssemblyWork& c : r.childWork)
    if (!sized(c.REL, wide) || !sized(c.MAPPED, wide) || !sized(c.SRCSTART, wide + 1)) return false;
  try {
    r.together.reserve(kQfxChildrenTogether);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return sized(r.BLK, MAXFRT / 64 + 4) && sized(r.PART, MAXFRT / 64 + 4) &&
         sized(r.DPOS, MAXFRT + 1) && sized(r.XCOL, MAXFRT + 1) && sized(w.REL, wide) &&
         sized(w.MAPPOS, wide) && sized(w.MAPPED, wide) && sized(w.SRCSTART, wide + 1) &&
         sized(w.ELPTR, I(30) + 1) && sized(w.XDOF, I(30) + 1) && sized(w.ELVAR, I(31)) &&
         sized(w.IWK, I(27)) && sized(w.DOFS, I(27)) && sized(r.DIAG, r.NEQ) &&
         sized(r.ROWSUM, r.NEQ) && sized(r.symWork, 3 * NNODE + 2 * r.NEQ + 1) &&
         QFX_RESERVE_ELIMINATION_WORK(r.elimWork, MAXFRT, wideFrontSpare(r));
}

// Where the limit holds the whole factor beside both stacks' peaks, each update stack is one
// chunk of the height the plan gives it (INFO(21) for stack 0, INFO(18) for stack 1): the plan
// places every update matrix at a fixed depth of its stack, children on top of the other stack
// when their parent pushes its own, so the updates are made and deleted last in, first out and
// the stack never needs more. The memory is then touched once up to the stacks' heights and
// reused from front to front, instead of a block per update matrix whose freed blocks pile up;
// where the factor grown so far would otherwise pass the plan's resident peak beside them, the
// pages above the stacks' live tops go back to the system (trimStacks), so that a factorisation
// holds at most that peak. The stacks are faulted in ahead by the large-area allocator's helper
// as they are reserved; the factor chunk never whole, only as far as the peak leaves room.
// Without such a limit (or without memory for a chunk) updates get blocks of their own, which
// the store pages out as the limit demands.
void reserveStacks(Run& r) {
  if (!mmfStore.keptChunksPassCache) return;
  const Int height[2] = {(*r.INFO)(21), (*r.INFO)(18)};
  for (int s = 0; s < 2; ++s) {
    if (height[s] < 1 || !mmfChunkFits(r.stacks[s], height[s])) continue;
    r.MMFSTAT = 0;
    MMFCNK(r.stacks[s], 1, height[s], r.MMFSTAT);
    if (r.MMFSTAT == 0) mmfPopulateChunk(r.stacks[s], height[s]);
  }
  r.MMFSTAT = 0;
}

void deleteStacks(Run& r) {
  for (int s = 0; s < 2; ++s)
    if (r.stackMade[s]) {
      Int4 st = 0;
      MMFCLR(r.stacks[s], -1, st);
      r.stackMade[s] = false;
      if (st != 0 && r.IERR == 0) r.IERR = -1290;
    }
}

// Symbolic step of supernode JS of group K (its row list and storage pointers); false with
// IERR -200.
bool symbolicStep(Run& r, Int& count, Int JS) {
  Int4 flag = 0;
  const Int K = r.K;
  r.T->start(2);
  QFX_SYMBOLIC_SUPERNODE(JS, count, r.tree.STPSUP(Int4(K)), r.tree.XSTEP(Int4(K)),
                         r.tree.XSTEP(Int4(K + 1)) - r.tree.XSTEP(Int4(K)), r.sym, flag);
  r.T->stop(2);
  if (flag < 0) r.IERR = -200;
  return flag >= 0;
}

// Sets BLAS's threads to what front JS takes when the caller steps it (its row list made);
// while the subtrees' threads run, BLAS stays on the one thread they share it with.
void useBlasThreadsFor(const Run& r, Int JS) {
  if (r.blasThreads < 2 || r.subtreesRunning) return;
  const int want = qfxFrontBlasThreads(orderOf(r, JS), r.blasThreads);
  if (openblas_get_num_threads() != want) openblas_set_num_threads(want);
}

// Front JS on the caller: an in-memory step or a big one, as the plan says.
void frontStep(Run& r, Int JS) {
  useBlasThreadsFor(r, JS);
  if (plan(r, JS, 3) >= 0) ordinaryStep(r, JS);
  else bigStep(r, JS);
}

Int parallelGroups(Run& r, Int& count, const std::vector<Int4>& INITIAL, Int K0);

// Groups in plan order: per supernode its symbolic step, then its front; with INITIAL (the row
// counts, see parallelGroups) subtrees go to threads from the first group on and, in waves,
// from the start of a group where a chunk opens or that follows the subtrees tried last.
void groupLoop(Run& r, Int& count, const std::vector<Int4>& INITIAL) {
  Int K = INITIAL.empty() ? 1 : parallelGroups(r, count, INITIAL, 1);
  for (; K <= r.NGRP && r.IERR == 0; ++K) {
    const Int first = r.tree.STPSUP(Int4(K));
    if (r.waves && !INITIAL.empty() && (first >= r.nextWaveFrom || plan(r, first, 3) > 0)) {
      const Int next = parallelGroups(r, count, INITIAL, K);
      if (next != K) {
        K = next - 1;
        continue;
      }
    }
    r.K = K;
    for (Int JS = r.tree.STPSUP(Int4(K)); JS < r.tree.STPSUP(Int4(K + 1)) && r.IERR == 0; ++JS) {
      if (!symbolicStep(r, count, JS)) break;
      frontStep(r, JS);
    }
  }
}

// Copies N reals FROM to TO (on the front team when N is large).
void copyReals(Run& r, const Real* from, Int n, Real* to) {
  overRanges(r, n, [from, to](Int a, Int b) { std::copy(from + a, from + b, to + a); });
}

// The store calls and counts of front JS of a subtree a thread has factorised into R, as the
// in-memory step makes them: chunk, new update and factor partitions, the children's updates
// taken from the stack, the factor (and the root's update) copied in, the pivot counts.
bool replayStep(Run& r, const QfxSubtree& s, QfxSubtreeResult& R, Int JS) {
  if (!openChunkAt(r, JS)) return false;
  const Int N = orderOf(r, JS), NCOL = ncolOf(r, JS), LENUPD = lenupdOf(r, JS);
  const Int LNLCOL = r.fac.XLNZ(JS + 1) - r.fac.XLNZ(JS), idx = r.tree.XLINDX(Int4(JS));
  MmfBlock factor, update;
  if (LENUPD >= 1 && !newPartition(r, stackOf(r, JS), idx + NCOL, LENUPD, N - NCOL, update, false))
    return failed(r, -250, "MMFNEW");
  if (!newPartition(r, r.KEYF, idx, LNLCOL, NCOL, factor, false)) return failed(r, -260, "MMFNEW");
  trimStacks(r, JS);
  if (!addChildren(r, JS, Front{}, nullptr, nullptr, -280, -310, false)) return false;
  if (JS == r.tree.STPSUP(Int4(r.K))) (*r.PIVCHK)[3] = r.kept->rowSumMax[std::size_t(r.K)];
  // (A factor part a thread wrote into the chunk is in its place already.)
  const Real* from = R.factor ? R.factor.get() + (r.fac.XLNZ(JS) - r.fac.XLNZ(s.FIRST))
                              : r.factorAhead + (r.fac.XLNZ(JS) - r.factorFrom);
  if (from != factor.data) copyReals(r, from, LNLCOL, factor.data);
  if (JS == s.LAST && LENUPD >= 1) copyReals(r, R.stack.get(), LENUPD, update.data);
  const std::size_t j = std::size_t(JS - s.FIRST);
  (*r.INFO)(32) += R.nneg[j];
  if (R.kinfo[j] > 0) (*r.INFO)(33) = R.kinfo[j], (*r.INFO)(34) = JS;
  if (!putPartition(r, r.KEYF, idx, LNLCOL, factor)) return failed(r, -390, "MMFPUT");
  if (LENUPD >= 1 && !putPartition(r, stackOf(r, JS), idx + NCOL, LENUPD, update))
    return failed(r, -960, "MMFPUT");
  return true;
}

// Words of the kept element groups K0..KL (plan word 6 of their first supernodes).
Int keptElementWords(const Run& r, Int K0, Int KL) {
  Int words = 0;
  for (Int K = K0; K <= KL; ++K) words += std::max<Int>(0, plan(r, r.tree.STPSUP(Int4(K)), 6));
  return words;
}

// Whether every supernode from JS0 up to the last of group KL is an in-memory step.
bool inMemorySteps(const Run& r, Int JS0, Int KL) {
  for (Int JS = JS0; JS < r.tree.STPSUP(Int4(KL + 1)); ++JS)
    if (plan(r, JS, 3) < 0) return false;
  return true;
}

// A wave runs where the room beside the store holds two threads' areas for fronts of at least
// this order, and when it saves at least this many multiply-adds on the caller (below, starting
// and joining the threads costs about what they save).
constexpr Int kQfxWaveLeastFront = 64;
constexpr Real kQfxWaveLeastGain = 4.0e6;

// What the threads of parallelGroups run: the subtrees in plan order, the factor chunk they
// write into (from factor word FROM on; null: private copies), how many threads, and the
// largest front order among the subtrees.
struct ThreadedSubtrees {
  std::vector<QfxSubtree> subs;
  Real* chunk = nullptr;
  Int from = 1, threads = 0, maxFront = 1;
};

// Subtrees of the whole tree, where the limit holds the whole factor beside both stacks'
// peaks and the private areas: the kept groups, the caller's scratch of the row sums, every
// subtree's update stack (kept until the caller has replayed the subtree), each thread's work
// areas for the subtrees' largest front and, unless the threads write into the factor's chunk,
// a copy of the subtrees' factor parts. Where the limit holds them for fewer threads than there
// are, fewer run; for one, none. False with IERR set when the chunk could not be opened.
bool wholeTreeSubtrees(Run& r, const std::vector<Int4>& INITIAL, ThreadedSubtrees& T) {
  std::vector<QfxSubtree> subs = QFX_CHOOSE_SUBTREES(r.NS, r.NGRP, r.tree, INITIAL.data(), r.threads);
  if (subs.empty()) return true;
  const Int KL = subs.back().GROUP1;
  if (!inMemorySteps(r, 1, KL)) return true;
  const QfxInfo& I = *r.INFO;
  Int stacks = 0, factors = 0, maxFront = 1;
  for (const QfxSubtree& s : subs) {
    stacks += s.STACKWORDS, factors += s.FACTORWORDS;
    for (Int js = s.FIRST; js <= s.LAST; ++js) maxFront = std::max<Int>(maxFront, INITIAL[std::size_t(js - 1)]);
  }
  const Int elementWords = keptElementWords(r, 1, KL);
  // The grouped copy of wide fronts takes its words from the same room (it is made beside the
  // whole factor and both stacks), so the threads' areas must fit beside it.
  const Int wideWords = r.elimWork.wide ? r.elimWork.wideWords : 0;
  const Int room = r.MEM - (I(16) + I(18) + I(21)) - (elementWords + 2 * r.NEQ + stacks) - wideWords;
  const Int each = qfxSubtreeWorkReals(maxFront, r.NEQ);
  // Threads that the room holds beside PRIVATE words more.
  const auto threadsBeside = [&](Int privateFactor) {
    Int k = std::min<Int>(r.threads, Int(subs.size()));
    while (k >= 2 && room - privateFactor < k * each) --k;
    return k;
  };
  // Where supernodes 1 up to the last subtree's root share the first chunk of the factor, the
  // chunk is opened now (its step's first store call, which nothing in the store precedes) and
  // the threads write their factor parts straight into it, where the fronts' partitions will
  // be handed out in plan order: nothing is copied and no private factor memory is touched.
  bool oneChunk = r.openChunk == 0 && plan(r, 1, 3) > 0 && r.KEYF[0] >= 1 &&
                  std::size_t(r.KEYF[0]) <= mmfStore.matrices.size();
  for (Int JS = 2; JS <= subs.back().LAST && oneChunk; ++JS) oneChunk = plan(r, JS, 3) == 0;
  if (threadsBeside(oneChunk ? 0 : factors) < 2) return true;
  Real* chunk = nullptr;
  if (oneChunk) {
    if (!openChunkAt(r, 1)) return false;
    r.chunkOpenedAhead = 1;
    chunk = mmfEmptyChunk(r.KEYF, r.fac.XLNZ(subs.back().LAST + 1) - 1);
  }
  // (Without the chunk's memory the subtrees' factor parts need a private copy.)
  T.threads = threadsBeside(chunk ? 0 : factors);
  T.chunk = chunk, T.from = 1, T.maxFront = maxFront;
  if (T.threads >= 2) T.subs = std::move(subs);
  return true;
}

// A wave from group K0 on, where the limit does not hold the whole factor: the subtrees chosen
// among the supernodes from the group's first up to the end of the chunk that is open there
// (opened now when the plan opens it at that supernode), the first of them in plan order as
// far as the room that the limit leaves beside the store's words holds them: the kept groups,
// the caller's scratch of the row sums, their update stacks (each kept until the caller has
// replayed its subtree), the largest of them again for the caller's replay of it in the store,
// and each thread's work areas for their largest front. The threads write their factor parts
// straight into the chunk's empty part, which the store hands out to the fronts in plan order;
// the store's words never grow past those of the sequential run meanwhile. False with IERR set
// when the chunk could not be opened.
bool waveSubtrees(Run& r, const std::vector<Int4>& INITIAL, Int K0, ThreadedSubtrees& T) {
  const Int JS0 = r.tree.STPSUP(Int4(K0));
  if (JS0 < 1 || JS0 > r.NS || r.KEYF[0] < 1 || std::size_t(r.KEYF[0]) > mmfStore.matrices.size()) return true;
  if (plan(r, JS0, 3) > 0 && JS0 != r.chunkOpenedAhead) {
    if (!openChunkAt(r, JS0)) return false;
    r.chunkOpenedAhead = JS0;
  } else if (plan(r, JS0, 3) < 0 || r.openChunk < 1 || plan(r, r.openChunk, 3) < 1) {
    return true;
  }
  if (!r.chunkMemory) return true;
  const Int wideWords = r.elimWork.wide ? r.elimWork.wideWords : 0;
  const Int store = mmfStore.memUsed;
  const Int spare = r.MEM - store - 2 * r.NEQ - wideWords;
  if (spare < 2 * qfxSubtreeWorkReals(kQfxWaveLeastFront, r.NEQ)) return true;
  Int end = JS0 + 1;
  while (end <= r.NS && plan(r, end, 3) == 0) ++end;
  // Subtrees of several sizes: the wave that saves most multiply-adds on the threads. Where
  // none runs, the next try is behind the first subtree found (every group before would find
  // parts of it, in the room that it does not leave).
  Real bestGain = kQfxWaveLeastGain;
  std::size_t bestCount = 0;
  r.nextWaveFrom = JS0 + 1;
  for (const Int split : {1, 2, 4, 8, 16}) {
    std::vector<QfxSubtree> subs =
        QFX_CHOOSE_SUBTREES(r.NS, r.NGRP, r.tree, INITIAL.data(), r.threads * split, JS0, end - 1);
    if (split == 1 && !subs.empty()) r.nextWaveFrom = subs.front().LAST + 1;
    // The first I + 1 of them in plan order, their groups wholly in the chunk, as far as the
    // room holds two threads: the threads it holds for them and what they save. Their words
    // beside the store at front JS: the update stacks of as many subtrees as there are threads
    // (the largest: those running), the root updates of the subtrees not yet replayed, whose
    // roots lie at JS or behind (PEAK, the most over the fronts up to the end of the last
    // root's group, with the updates that the store holds more than as the wave started: LIVE,
    // those made from JS0 on and not yet added).
    Int peak = 0, live = 0, next = JS0, maxFront = 1, n = 0, threads = 0, front = 1;
    Int elements = 0, keptTo = K0 - 1;
    std::vector<Int> largestStacks;  // the r.threads largest update stacks, largest first
    Real flops = 0.0, largest = 0.0, gain = 0.0;
    const auto step = [&](Int js, Int& height, Int& most) {
      most = std::max(most, height + lenupdOf(r, js));
      height += lenupdOf(r, js);
      for (Int k = r.tree.XCHILD(Int4(js)); k < r.tree.XCHILD(Int4(js + 1)); ++k)
        if (r.tree.CHILD(Int4(k)) >= JS0) height -= lenupdOf(r, r.tree.CHILD(Int4(k)));
    };
    for (std::size_t i = 0; i < subs.size(); ++i) {
      const QfxSubtree& sub = subs[i];
      const Int groupEnd = r.tree.STPSUP(Int4(sub.GROUP1 + 1));  // first supernode behind
      if (groupEnd > end) break;
      Int newer = 0;
      for (; next <= sub.LAST; ++next) step(next, live, newer);
      peak = lenupdOf(r, sub.LAST) + std::max(peak, newer);
      Int tail = 0, height = live;
      for (Int js = sub.LAST + 1; js < groupEnd; ++js) step(js, height, tail);
      largestStacks.insert(std::upper_bound(largestStacks.begin(), largestStacks.end(), sub.STACKWORDS,
                                            std::greater<Int>()),
                           sub.STACKWORDS);
      if (Int(largestStacks.size()) > r.threads) largestStacks.pop_back();
      elements += keptElementWords(r, keptTo + 1, sub.GROUP1);
      keptTo = std::max(keptTo, sub.GROUP1);
      for (Int js = sub.FIRST; js <= sub.LAST; ++js) front = std::max<Int>(front, INITIAL[std::size_t(js - 1)]);
      flops += sub.FLOPS, largest = std::max(largest, sub.FLOPS);
      const Int room = spare - elements - std::max(peak, tail);
      const Int each = qfxSubtreeWorkReals(front, r.NEQ);
      // Threads K: their work areas and the K largest stacks.
      Int k = std::min<Int>(r.threads, Int(i + 1)), stacks = 0;
      for (Int j = 0; j < k; ++j) stacks += largestStacks[std::size_t(j)];
      while (k >= 2 && room - stacks < k * each) stacks -= largestStacks[std::size_t(--k)];
      if (k < 2) {
        // With a single subtree so far there is no pair to judge yet; with two that do not fit,
        // no longer run will.
        if (largestStacks.size() >= 2 && room - largestStacks[0] - largestStacks[1] < 2 * each) break;
        continue;
      }
      const Real g = flops - std::max(flops / Real(k), largest);
      if (g > gain) gain = g, n = Int(i + 1), threads = k, maxFront = front;
    }
    if (n < 2 || gain <= bestGain) continue;
    bestGain = gain, bestCount = std::size_t(n);
    subs.resize(bestCount);
    T.subs = std::move(subs);
    T.threads = threads, T.maxFront = maxFront;
  }
  if (T.subs.empty()) return true;
  std::vector<QfxSubtree>& subs = T.subs;
  // The chunk's words handed out so far are the factor parts of the fronts before JS0.
  const Int used = r.fac.XLNZ(JS0) - r.fac.XLNZ(r.openChunk);
  Real* chunk = mmfEmptyChunk(r.KEYF, r.fac.XLNZ(subs.back().LAST + 1) - r.fac.XLNZ(JS0));
  if (!chunk || chunk != r.chunkMemory + used) {
    T.subs.clear();
    return true;
  }
  T.chunk = chunk, T.from = r.fac.XLNZ(JS0);
  return true;
}

// Threads for independent subtrees (see the file's head), from group K0 on. INITIAL is XLINDX
// as the group loop starts (row counts). Returns the first group the plain loop still has to
// run; K0 when no thread is used. The run ends as the sequential one: on a failure in groups
// the fetch ran ahead of, the row lists of the supernodes behind the failing one are undone.
Int parallelGroups(Run& r, Int& count, const std::vector<Int4>& INITIAL, Int K0) {
  if (r.threads < 2 || r.asmonly || K0 > r.NGRP) return K0;
  ThreadedSubtrees T;
  const bool good = r.waves ? waveSubtrees(r, INITIAL, K0, T) : K0 == 1 && wholeTreeSubtrees(r, INITIAL, T);
  if (!good && r.IERR != 0) return r.NGRP + 1;
  if (T.subs.empty()) return K0;
  std::vector<QfxSubtree>& subs = T.subs;
  const Int KL = subs.back().GROUP1, maxFront = T.maxFront, threads = T.threads;
  Real* chunk = T.chunk;
  if (!sized(r.diagScratch, r.NEQ) || !sized(r.rowSumScratch, r.NEQ)) return K0;

  QfxKeptGroups kept;
  std::vector<Int> subOf;         // subtree of each supernode that a thread factorises, or -1
  std::vector<char> threaded;     // supernodes a thread may have factorised
  std::vector<char> closes;       // groups that complete a subtree
  try {
    kept.groups.resize(std::size_t(KL + 1));
    kept.rowSumMax.assign(std::size_t(KL + 1), (*r.PIVCHK)[3]);
    subOf.assign(std::size_t(r.NS + 2), -1);
    threaded.assign(std::size_t(r.NS + 2), 0);
    closes.assign(std::size_t(KL + 1), 0);
  } catch (const std::bad_alloc&) {
    return K0;
  }
  r.kept = &kept;

  // The threads, BLAS on one thread meanwhile: each takes the largest subtree whose groups are
  // kept and that no thread has taken, until the fetch has ended and none is left.
  const std::size_t ns = subs.size();
  std::vector<QfxSubtreeResult> results(ns);
  std::mutex m;  // guards what follows up to DONE
  std::condition_variable cv;
  std::vector<int> state(ns, 0);  // 0 waiting or running, 1 done, -1 failed
  std::vector<char> taken(ns, 0);
  bool stop = false, ahead = true;  // ahead: the fetch still runs
  Int prepared = 0;                 // groups kept
  std::size_t done = 0;             // subtrees the threads have finished
  QfxSubtreeInputs in;
  in.tree = &r.tree, in.fac = &r.fac, in.kept = &kept, in.DIAG = r.DIAG.data();
  in.threshold = (*r.PIVCHK)[0], in.ldlt = qfxState.ldltFactorisation;
  in.elementArea = Int(r.ELMATS.size()), in.NEQ = r.NEQ, in.MAXFRT = maxFront;
  const QfxInfo& I = *r.INFO;
  in.widest = std::max<Int>(I(25), 1), in.maxElements = I(30), in.maxVariables = I(31);
  in.factorArea = r.factorAhead = chunk;
  in.factorFrom = r.factorFrom = T.from;
  const int blasThreads = openblas_get_num_threads();
  if (blasThreads != 1) openblas_set_num_threads(1);
  auto worker = [&] {
    QfxSubtreeWork w;
    bool ready = false;
    try {
      ready = QFX_RESERVE_SUBTREE_WORK(in, w);
    } catch (...) {
    }
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      std::size_t pick = ns;
      cv.wait(lock, [&] {
        pick = ns;
        for (std::size_t i = 0; i < ns; ++i)
          if (!taken[i] && subs[i].GROUP1 <= prepared && (pick == ns || subs[i].FLOPS > subs[pick].FLOPS))
            pick = i;
        return stop || pick < ns || !ahead;
      });
      if (stop || pick == ns) break;
      taken[pick] = 1;
      lock.unlock();
      bool good = false;
      try {
        good = ready && QFX_FACTOR_SUBTREE(in, subs[pick], w, results[pick]);
        // In a wave only the root's update stays until the replay: the stack's other words go.
        if (good && r.waves) good = qfxKeepRootUpdate(results[pick], lenupdOf(r, subs[pick].LAST));
      } catch (...) {
      }
      lock.lock();
      state[pick] = good ? 1 : -1;
      ++done;
      cv.notify_all();
    }
  };
  std::vector<std::thread> pool;
  r.subtreesRunning = true;
  try {
    for (std::size_t t = 0; t < std::min<std::size_t>(std::size_t(threads), ns); ++t) pool.emplace_back(worker);
  } catch (...) {
    std::lock_guard<std::mutex> lock(m);
    stop = true;  // the subtrees no thread took are factorised below as usual
  }
  bool finished = false;
  const auto finish = [&] {
    if (finished) return;
    finished = true;
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    cv.notify_all();
    for (std::thread& t : pool) t.join();
    pool.clear();
    r.subtreesRunning = false;
    if (blasThreads != 1) openblas_set_num_threads(blasThreads);
  };

  // Ahead in plan order: symbolic steps, element fetches kept, their row sums; each group
  // handed to the threads once kept.
  for (const QfxSubtree& sub : subs) closes[std::size_t(sub.GROUP1)] = 1;
  Int lastSymbolic = 0, stopJS = 0;
  for (Int K = K0; K <= KL && stopJS == 0; ++K) {
    r.K = K;
    const Int first = r.tree.STPSUP(Int4(K));
    for (Int JS = first; JS < r.tree.STPSUP(Int4(K + 1)); ++JS) {
      lastSymbolic = JS;
      if (!symbolicStep(r, count, JS)) {
        r.IERR = 0;
        stopJS = JS;
        break;
      }
      if (JS != first) continue;
      if (!elementStep(r)) {
        kept.failedGroup = K;
        kept.failure = *r.TRACE;
        r.TRACE->entries.clear();
        stopJS = JS;
        break;
      }
      const Int used =
          addElementRowSums(r, std::min<Int>(plan(r, JS, 6), Int(r.ELMATS.size())));
      kept.rowSumMax[std::size_t(K)] = (*r.PIVCHK)[3];
      try {
        kept.keep(K, elementCount(r), r.asmWork, r.ELMATS.data(),
                  std::min<Int>(used, Int(r.ELMATS.size())));
      } catch (const std::bad_alloc&) {
        // No memory to keep it: the element step of group K fails as for too small a work area.
        kept.failedGroup = K;
        QFX_TRACEBACK_PUSH(kept.failure, -9, "QFXFA2");
        stopJS = JS;
        break;
      }
    }
    if (stopJS == 0) {
      {
        std::lock_guard<std::mutex> lock(m);
        prepared = K;
      }
      if (closes[std::size_t(K)]) cv.notify_all();
    }
  }
  {
    std::lock_guard<std::mutex> lock(m);
    ahead = false;
  }
  cv.notify_all();
  (*r.PIVCHK)[3] = kept.rowSumMax[0];
  r.keptThrough = stopJS != 0 ? r.K : KL;
  std::size_t eligible = 0;
  for (std::size_t i = 0; i < ns; ++i)
    if (subs[i].GROUP1 <= prepared) {
      ++eligible;
      for (Int js = subs[i].FIRST; js <= subs[i].LAST; ++js)
        subOf[std::size_t(js)] = Int(i), threaded[std::size_t(js)] = 1;
    }
  // Fronts outside the subtrees (their ancestors) wait for every thread, then have BLAS's
  // threads again.
  const auto allDone = [&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done == eligible || stop; });
  };

  // In plan order: a thread's subtree replayed once it is done; a failed one (or one no thread
  // took) factorised here, which reports its failure as the sequential run does.
  Int failedJS = 0;
  for (Int K = K0; K <= r.keptThrough && r.IERR == 0; ++K) {
    r.K = K;
    for (Int JS = r.tree.STPSUP(Int4(K)); JS < r.tree.STPSUP(Int4(K + 1)) && r.IERR == 0; ++JS) {
      if (JS == stopJS && kept.failedGroup == 0) {
        r.IERR = -200;
        break;
      }
      const Int s = subOf[std::size_t(JS)];
      if (s >= 0 && JS == subs[std::size_t(s)].FIRST) {
        r.T->start(5);
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return state[std::size_t(s)] != 0 || stop; });
        if (state[std::size_t(s)] != 1)
          for (Int js = JS; js <= subs[std::size_t(s)].LAST; ++js) subOf[std::size_t(js)] = -1;
        lock.unlock();
        r.T->stop(5);
      }
      if (subOf[std::size_t(JS)] >= 0) {
        QfxSubtree& sub = subs[std::size_t(s)];
        QfxSubtreeResult& res = results[std::size_t(s)];
        if (replayStep(r, sub, res, JS) && JS == sub.LAST) {
          (*r.PIVCHK)[1] = std::min((*r.PIVCHK)[1], res.pivotMin);
          res = QfxSubtreeResult{};
          ++qfxState.threadedSubtrees;
        }
      } else {
        if (s < 0 && !finished) {
          r.T->start(5);
          allDone();
          r.T->stop(5);
          finish();

        }
        r.clearFactor = r.factorAhead && threaded[std::size_t(JS)];
        frontStep(r, JS);
        r.clearFactor = false;
      }
      if (r.IERR != 0) failedJS = JS;
      if (qfxWaveWords && r.waves) {
        Int held = 2 * r.NEQ + threads * qfxSubtreeWorkReals(maxFront, r.NEQ);
        for (Int k = K0; k <= KL; ++k) held += Int(kept.groups[std::size_t(k)].ELMATS.size());
        {
          std::lock_guard<std::mutex> lock(m);
          for (std::size_t i = 0; i < ns; ++i)
            if (subs[i].LAST > JS && taken[i])
              held += state[i] == 1 ? lenupdOf(r, subs[i].LAST) : subs[i].STACKWORDS;
        }
        qfxWaveWords(mmfStore.memUsed, held);
      }
    }
  }
  finish();
  r.kept = nullptr;
  r.factorAhead = nullptr;
  r.factorFrom = 1;
  const Int through = r.keptThrough;
  r.keptThrough = 0;
  if (r.IERR == 0) return through + 1;
  // The sequential run stops at the failing front: the symbolic steps run ahead are undone.
  if (failedJS >= 1 && lastSymbolic > failedJS) {
    const Int from = r.tree.XLINDX(Int4(failedJS + 1)), to = r.tree.XLINDX(Int4(lastSymbolic + 1));
    std::fill(r.fac.LINDX.p + (from - 1), r.fac.LINDX.p + (to - 1), 0);
    for (Int j = failedJS + 2; j <= lastSymbolic + 1; ++j)
      r.tree.XLINDX(Int4(j)) = INITIAL[std::size_t(j - 1)];
  }
  return r.NGRP + 1;
}

// QFXFA1: set-up, group loop and end.
void QFXFA1(Run& r, QfxMatrixDescriptor& MATRIX) {
  QfxInfo& INFO = *r.INFO;
  std::array<Real, 4>& PIVCHK = *r.PIVCHK;
  INFO(32) = 0;
  r.T->start(4);
  if (!reserveWork(r)) {
    r.IERR = -3;
  } else {
    Int4 a2 = 0, a4 = 0, a5 = 0, a6 = 0, a7 = 0, a8 = 0;
    QFX_MATRIX_INFO(MATRIX, nullptr, &a2, nullptr, &a4, &a5, &a6, &a7, &a8);
    r.FETCH = a2;
    r.KEYF = {Int4(std::abs(r.asmonly ? a8 : a4)), Int4(std::abs(r.asmonly ? a8 : a4) / 10)};
    if (r.unformed) mmfStore.unformedMatrix = r.KEYF[0];
    const Int4 files[2] = {Int4(std::abs(a5) / 10), Int4(std::abs(a6) / 10)};
    for (int s = 0; s < 2 && r.IERR == 0; ++s) {
      r.MMFSTAT = 0;
      MMFCRE(files[s], r.stacks[s], r.MMFSTAT);
      if (r.MMFSTAT != 0) failed(r, -1270, "MMFCRE");
      else r.stackMade[s] = true;
    }
    if (r.IERR == 0) reserveStacks(r);
  }
  if (r.IERR == 0) {
    std::array<IntRef, 8> a;
    QfxDataContext& DATA = *r.DATA;
    QFX_ASSOCIATE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
    const Int NNODE = INFO(6);
    QfxSymbolicArrays& S = r.sym;
    S.NEQ = r.NEQ, S.NLINDX = r.NOFSUB;
    S.XSUPER = r.tree.XSUPER, S.XCHILD = r.tree.XCHILD, S.CHILD = r.tree.CHILD, S.XLINDX = r.tree.XLINDX;
    S.ELSEQ = r.tree.ELSEQ, S.LINDX = r.fac.LINDX, S.XLNZ = r.fac.XLNZ, S.XUPD = r.fac.XUPD;
    S.XELNOD = a[MsicaPart::XELNOD].data, S.ELNOD = a[MsicaPart::ELNOD].data;
    Int4* w = r.symWork.data();
    S.INVP.p = w;
    S.ROWLNK.p = w + NNODE;
    S.MASK.p = S.ROWLNK.p + r.NEQ;
    S.NODMAP.p = S.MASK.p + NNODE;
    S.XNOD.p = S.NODMAP.p + r.NEQ;
    std::fill(r.fac.LINDX.p, r.fac.LINDX.p + r.NOFSUB, 0);
    for (Int js = 1; js <= r.NS; ++js) r.tree.XLINDX(Int4(js)) = r.tree.XLINDX(Int4(js + 1)) - r.tree.XLINDX(Int4(js));
    QFX_SYMBOLIC_INIT(NNODE, r.NEQ, a[MsicaPart::PERM].data, a[MsicaPart::XNODES].data,
                      a[MsicaPart::NODES].data, DATA.meqn.data, S);
    std::vector<Int4> initial;
    if (r.threads > 1 && r.NS >= 1) initial.assign(r.tree.XLINDX.p, r.tree.XLINDX.p + (r.NS + 1));
    Int count = r.NS >= 1 ? r.tree.XLINDX(1) : 0;
    if (r.NS >= 1) r.tree.XLINDX(1) = 1;
    PIVCHK[1] = 1.0, PIVCHK[2] = 1.0, PIVCHK[3] = 0.0;
    groupLoop(r, count, initial);
    if (r.blasThreads >= 2 && openblas_get_num_threads() != r.blasThreads) openblas_set_num_threads(r.blasThreads);
    QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
    if (r.IERR == 0 && r.openChunk != 0 && plan(r, r.openChunk, 3) >= 1) {
      r.T->start(6);
      r.MMFSTAT = 0;
      MMFWRI(r.KEYF, r.tree.XLINDX(Int4(r.openChunk)), 0, r.MMFSTAT);
      r.T->stop(6);
      if (r.MMFSTAT < 0) failed(r, -1280, "MMFWRI");
    }
  }
  // The factor is on file before the factorisation reports success.
  r.MMFSTAT = 0;
  awaitStoreWrites(r.MMFSTAT);
  if (r.MMFSTAT < 0 && r.IERR == 0) failed(r, -1280, "MMFWRI");
  // The stacks go on every exit: slots left on them would exhaust the matrix numbers.
  deleteStacks(r);
  if (r.IERR == 0 && r.TRCLEV >= 1) {
    const Int total = r.A + r.B + r.C + r.D;
    QFX_OVERVIEW(Int4(r.PRTUNIT), r.asmonly ? 37 : 38, Int4(total), Int4(r.A), Int4(r.B),
                 Int4(r.C), Int4(r.D), Int4(INFO(32)));
  }
  r.T->stop(4);
  if (r.IERR != 0) QFX_TRACEBACK_PUSH(*r.TRACE, Int4(r.IERR), "QFXFA1");
}

}  // namespace

void QFXFAC_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, std::array<Real, 4>& PIVCHK,
                 QfxTraceback& TRACE) {
  keepHeapPages();
  Timers T;
  Run r;
  r.DATA = &DATA, r.INFO = &INFO, r.PIVCHK = &PIVCHK, r.TRACE = &TRACE, r.T = &T;
  r.TRCLEV = INFO(49), r.PRTUNIT = INFO(50);
  T.level = Int4(r.TRCLEV);
  r.asmonly = qfxState.loadAssemblyMode;
  r.threads = qfxFactorisationThreads();
  r.blasThreads = openblas_get_num_threads();
  qfxState.threadedSubtrees = 0;
  qfxState.teamUpdates = 0;
  T.start(1, 4);
  auto exit = [&] {
    if (r.IERR != 0) QFX_TRACEBACK_PUSH(TRACE, Int4(r.IERR), "QFXFAC_BLAS");
  };
  // 2. State.
  const Int state = INFO(1);
  if (state < 0) {
    INFO(1) = -6;
    r.IERR = -1;
    return exit();
  }
  if (r.asmonly) {
    if (state < 4 || state > 7) {
      r.IERR = -2;
      return exit();
    }
  } else if (state == 6 || state == 9) {
    Int4 a4 = 0, a7 = 0;
    QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, &a4, nullptr, nullptr, &a7);
    for (Int4 a : {a4, a7})
      if (a < 0) {
        MmfKey key{Int4(-a), Int4(-a / 10)};
        Int4 st = 0;
        MMFCLR(key, -1, st);
      }
    INFO(1) = 6;
  } else if (state == 4 || state == 5) {
    INFO(1) = 6;
  } else {
    INFO(1) = -6;
    r.IERR = -2;
    return exit();
  }
  // 3-4. Counts and lengths.
  r.NS = INFO(11), r.NGRP = INFO(12), r.NEQ = INFO(8), r.NOFSUB = INFO(15);
  const Int NE = INFO(19);
  if (LMTREE != 21 * r.NS + NE + 2 * r.NGRP + 6) {
    r.IERR = -10;
    return exit();
  }
  if (LMSIFA != std::max(r.NOFSUB + 2 * r.NS + INFO(22) + 3, qfxMsifaWords(r.NOFSUB, r.NS))) {
    r.IERR = -20;
    return exit();
  }
  r.tree = qfxTreeView(MTREE, r.NS, NE, r.NGRP);
  r.fac = qfxFactorView(MSIFA, r.NOFSUB, r.NS);
  // 5. Memory limit.
  r.MEM = INFO(10) <= 0 ? 2000000 : INFO(10);
  r.MEM = std::max(r.MEM, 128 * INFO(14));
  INFO(10) = r.MEM;
  // 6-8. Plan.
  std::array<IntRef, 8> a;
  QFX_ASSOCIATE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  QfxMemoryPlanResults R;
  Int status = 0;
  T.start(2);
  QFX_MEMORY_PLAN(r.NGRP, r.NS, r.MEM, r.tree.STPSUP.p, r.tree.XCHILD.p, r.tree.CHILD.p,
                  r.tree.XSUPER.p, r.tree.XLINDX.p, nullptr, r.tree.XSTEP.p, r.tree.ELSEQ.p,
                  a[MsicaPart::XELNOD].data, a[MsicaPart::ELNOD].data, a[MsicaPart::XNODES].data, R,
                  r.tree.STKPLN.p, status);
  T.stop(2);
  QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  if (status != 0) r.IERR = -21;
  else if (R.NROOT != (r.NS >= 1 ? r.tree.CHILD(Int4(r.NS + 1)) : 0)) r.IERR = -22;
  else if (R.NROOT != INFO(45)) r.IERR = -23;
  if (r.IERR != 0) return exit();
  INFO(10) = r.MEM;
  INFO(57) = r.MEM;
  INFO(26) = R.ME, INFO(30) = R.MG, INFO(31) = R.MD, INFO(21) = R.H0, INFO(20) = R.MW;
  INFO(17) = R.MAFTOT, INFO(18) = R.H1;
  r.residentBound = R.residentPeak;
  INFO(29) = 128 * INFO(14);
  // 9. Element work arrays.
  Int lenel = INFO(28);
  QFX_RESERVE_ELMAT(lenel);
  if (lenel < 0) {
    r.IERR = -70;
    return exit();
  }
  if (!sized(r.ELMATS, std::max<Int>(0, INFO(26)))) {
    r.IERR = -80;
    return exit();
  }
  r.ELMAT = qfxWork.ELMAT.data.data();
  r.LENEL = Int(qfxWork.ELMAT.data.size());
  // 10-11. Where the memory limit holds the whole factor beside both stacks' peaks, the
  // chunks the store keeps stay in memory for the solves and are written past the page cache.
  T.start(3, 4);
  // Copies of a factor saved before serve only its restore: this factorisation needs the memory.
  mmfDropSavedCopies();
  mmfStore.keptChunksPassCache = !r.asmonly && r.MEM >= INFO(16) + INFO(18) + INFO(21);
  r.waves = !r.asmonly && r.threads >= 2 && !mmfStore.keptChunksPassCache;
  mmfStore.populateFreshChunks = mmfStore.keptChunksPassCache;
  // The factor about to be held in memory takes precedence over the data handling system's
  // buffers: they are held to their working set from now on. So they are where the limit holds
  // less than the factor: the limit bounds the process, and the factor's pages pass through the
  // buffers once, for nothing.
  if (!r.asmonly) inCoreFactorTaken();
  // Released large areas (chunks written, update stacks) are memory the process holds unused:
  // where the limit holds less than the factor, they are kept within a quarter of the limit.
  if (!r.asmonly)
    setLargeAreaCacheCeiling(mmfStore.keptChunksPassCache ? std::size_t(-1) : std::size_t(r.MEM) * sizeof(Real) / 4);
  // The element entries are collected for a sparse form of the matrix: in a load-assembly run
  // (the merged mass), and in a factorisation of an instance that holds one (its K - sigma M).
  QfxSolverState& s = qfxState;
  // A merge whose front blocks nobody reads forms none where nothing else can tell (see
  // qfxUnformedMerge): its file areas and counts stay those of the plain merge, and its working
  // files are scratch. Where the limit holds the merged matrix beside everything the
  // factorisation after it keeps (its factor, both stacks, the solves' vectors), no partition is
  // paged in either, so that every file area is taken when and where the plain merge takes it.
  r.unformed = r.asmonly && qfxUnformedMerge && s.mergedBlocksUnread && s.QFXDIM(5) <= 0 &&
               dhsParameters.FSAVE == -1 && safe.IPSWMD() <= 0 && safe.IPSWCD() == 0 &&
               r.MEM >= 2 * INFO(16) + INFO(18) + INFO(21) + 4 * r.NEQ && inMemorySteps(r, 1, r.NGRP);
  if (r.asmonly) s.unformedMerge = r.unformed;
  if (r.asmonly) s.assembledMatrix = QfxSparseSymmetric{};
  s.factorisedMatrix = QfxSparseSymmetric{};
  qfxStartCollecting(s.collectedEntries, r.NGRP,
                     s.QFXDIM(5) <= 0 && (r.asmonly || !s.assembledMatrix.empty()),
                     r.unformed ? keptElementWords(r, 1, r.NGRP) : 0);
  QFXFA1(r, MATRIX);
  mmfStore.unformedMatrix = 0;
  mmfStore.keptChunksPassCache = false;
  mmfStore.populateFreshChunks = false;
  if (TRACE.empty() && s.collectedEntries.active)
    qfxSparseFromEntries(s.collectedEntries, r.NEQ, r.asmonly ? s.assembledMatrix : s.factorisedMatrix);
  s.collectedEntries = QfxAssembledEntries{};
  if (!TRACE.empty()) {
    QFX_FACTOR_ERROR_REPORT(DATA, INFO, qfxState.QFXDIM, r.tree.XLINDX, r.fac.LINDX,
                            PIVCHK.data(), r.TRCLEV, r.PRTUNIT);
    r.IERR = -110;
    return exit();
  }
  // 12.
  T.stop(3, 4);
  T.stop(1, 4);
  if (r.PRTUNIT > 0)
    QFX_TIME_TABLE(r.asmonly ? "ASM" : "FAC", 1, Int4(r.TRCLEV), Int4(r.PRTUNIT), T.cpu.data(),
                   T.clock.data());
}

}  // namespace pelmox
