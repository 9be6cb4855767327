// Independent subtrees of the assembly tree factorised in threads of their own. The caller
// fetches every element group in plan order first and keeps it (QfxKeptGroups), then threads
// assemble and eliminate whole subtrees into private memory (the factor parts, where the
// caller has opened the factor's chunk ahead, straight into the chunk's words that the store
// will hand those fronts); the caller replays the store calls of each finished front in plan
// order. A worker adds its children's updates and its
// elements in the order of the sequential run and calls the same kernels, so that its factor
// is bitwise that of the sequential run. Private areas are sized from the front sizes before
// the subtree starts; a worker that meets any failure stops and reports it, and the caller
// factorises that subtree itself, so that the failure report is the sequential one.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/large_memory.hpp"
#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/factorisation/front_assembly.hpp"
#include "solver/factorisation/front_elimination.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// Threads of the numeric factorisation: the solver state's setting, or the BLAS thread count
// when the setting is 0; at least 1.
Int qfxFactorisationThreads();

// Fronts of a smaller order are eliminated with BLAS on one thread wherever the factorisation
// steps them on the caller (above the subtrees, and every front where no subtree is threaded,
// as out of core): their BLAS calls are too short to gain from waking a team, and on a busy
// machine waiting for it costs more than the work (several times the one-thread run).
inline constexpr Int kQfxThreadedFrontOrder = 1024;
// BLAS threads for a front of order N stepped on the caller when the factorisation started
// with BLAS on BLASTHREADS: one below kQfxThreadedFrontOrder, else BLASTHREADS (at least 1).
int qfxFrontBlasThreads(Int N, int BLASTHREADS);

// Element groups as the element step fetched them, kept for the fronts and the threads: per
// group K its pointers, variables and packed matrices (each group in areas of its own, so that
// threads read the groups kept while later ones are added), PIVCHK(4) after its row sums, and
// the traceback of a fetch that failed (the last group kept then).
struct QfxKeptGroups {
  struct Group {
    std::vector<Int> ELPTR;
    std::vector<Int4> ELVAR;
    std::vector<Real> ELMATS;
  };
  std::vector<Group> groups;       // sized for every group before the first is kept
  std::vector<Real> rowSumMax;     // PIVCHK(4) after group K's row sums; [0] the start value
  Int failedGroup = 0;             // group whose fetch failed, 0 none
  QfxTraceback failure;            // its traceback entries
  // Keeps group K (NEL elements) from the element step's work and matrices (LENGTH used).
  void keep(Int K, Int NEL, const QfxAssemblyWork& WORK, const Real* ELMATS, Int LENGTH);
  // Puts group K's pointers and variables into WORK and its matrices into ELMATS (CAP long).
  void load(Int K, QfxAssemblyWork& WORK, Real* ELMATS, Int CAP) const;
  const Real* matrices(Int K) const { return groups[std::size_t(K)].ELMATS.data(); }
};

// A subtree handed to a thread: supernodes FIRST..LAST (LAST its root, FIRST..LAST its whole
// descendance) in element groups GROUP0..GROUP1, every supernode an in-memory step and none
// retained; FLOPS its elimination's multiply-adds, FACTORWORDS its factor length, STACKWORDS
// the peak of its update stack (children's updates below the new front's update).
struct QfxSubtree {
  Int FIRST = 0, LAST = 0, GROUP0 = 0, GROUP1 = 0;
  Real FLOPS = 0.0;
  Int FACTORWORDS = 0, STACKWORDS = 0;
};

// Chooses subtrees for THREADS threads: from the roots down the largest subtree is split
// until there are at least 2·THREADS and the largest holds at most a THREADS-th of what they
// hold together. A subtree qualifies when its supernodes are numbered consecutively, children
// first, every one an in-memory step (plan word 3 >= 0) and none retained; it may begin or end
// inside an element group, since the groups are fetched ahead. ROWS(js) is the row count of
// supernode js; groups by STPSUP. With FROM..TO (TO 0: NS), only subtrees whose supernodes all
// lie in FROM..TO qualify and the splitting starts from the supernodes of that range whose
// parent lies outside it (the whole tree: its roots). The result is in plan order; empty when
// fewer than two qualify.
std::vector<QfxSubtree> QFX_CHOOSE_SUBTREES(Int NS, Int NGRP, const QfxTreeView& tree,
                                            const Int4* ROWS, Int THREADS, Int FROM = 1,
                                            Int TO = 0);

// The subtrees QFX_CHOOSE_SUBTREES chose for the whole tree (FROM 1, TO NS), kept from one solve
// to the next with every word the choice read: NS, NGRP and THREADS, then STPSUP, XSUPER, XCHILD,
// the CHILD words each child list named, ROWS, and per supernode whether its plan word 3 is
// not negative and its SUPSEP below 1 (the plan is written anew by every factorisation).
struct QfxKeptSubtrees {
  Int NS = -1, NGRP = -1, THREADS = -1;
  std::vector<Int4> inputs;
  std::vector<QfxSubtree> chosen;
};
// The choice kept by the substitutions' subtree threads.
inline QfxKeptSubtrees qfxKeptSubtrees;
// Forgets the kept choice, its memory too (the state of a process that has just started).
void resetKeptSubtrees();
// QFX_CHOOSE_SUBTREES(NS, NGRP, tree, ROWS, THREADS) for the whole tree: KEPT's choice when the
// words it reads equal those KEPT was chosen from, else chosen now and kept in KEPT (nothing is
// kept when memory is refused).
std::vector<QfxSubtree> keptChosenSubtrees(Int NS, Int NGRP, const QfxTreeView& tree, const Int4* ROWS,
                                           Int THREADS, QfxKeptSubtrees& KEPT);

// What a subtree's thread reads: the structure (row lists final), the kept groups, the
// assembled diagonal (final for the subtree's columns), the pivot threshold PIVCHK(1), the
// element area's length (the LENGTH bound of the element step) and the work sizes of INFO.
// With FACTORAREA, front JS's factor part goes straight to FACTORAREA + XLNZ(JS) - FACTORFROM
// (the store's factor chunk from its next free word, which it hands out to the fronts from
// factor word FACTORFROM on in plan order) instead of the subtree's private memory.
struct QfxSubtreeInputs {
  const QfxTreeView* tree = nullptr;
  const QfxFactorView* fac = nullptr;
  const QfxKeptGroups* kept = nullptr;
  const Real* DIAG = nullptr;
  Real threshold = 0.0;
  bool ldlt = false;
  Int elementArea = 0, NEQ = 0, MAXFRT = 1, widest = 1, maxElements = 0, maxVariables = 0;
  Real* factorArea = nullptr;
  Int factorFrom = 1;
};

// The private areas of one thread, sized once from the inputs.
struct QfxSubtreeWork {
  QfxAssemblyWork assembly;
  QfxEliminationWork elimination;
  std::vector<Int4> BLK;
  std::vector<Int> DPOS, XCOL;
  std::vector<Real> diagScratch, rowSumScratch;  // the row sums go to the caller's arrays
};
// False when memory cannot be had.
bool QFX_RESERVE_SUBTREE_WORK(const QfxSubtreeInputs& in, QfxSubtreeWork& work);
// Reals of one thread's private work areas for fronts up to order MAXFRT and NEQ equations:
// what QFX_RESERVE_SUBTREE_WORK takes of them at most.
Int qfxSubtreeWorkReals(Int MAXFRT, Int NEQ);

// A subtree's results: the factor parts of FIRST..LAST side by side (from XLNZ(FIRST); none
// when they went to the inputs' factor area), the update stack with the root's update at its
// bottom, per supernode the negative pivots and KINFO, the least pivot ratio (the min
// PIVCHK(2) takes).
using QfxPrivateReals = LargeReals;
struct QfxSubtreeResult {
  QfxPrivateReals factor, stack;
  std::vector<Int> nneg;
  std::vector<Int4> kinfo;
  Real pivotMin = 1.0;
};

// Keeps of R's update stack only its first WORDS words (the root's update), in an area of
// their own; false when memory cannot be had.
bool qfxKeepRootUpdate(QfxSubtreeResult& R, Int WORDS);

// Assembles and eliminates subtree S front by front in plan order into R. False on any
// failure (the caller then factorises the subtree itself, which reports it).
bool QFX_FACTOR_SUBTREE(const QfxSubtreeInputs& in, const QfxSubtree& S, QfxSubtreeWork& work,
                        QfxSubtreeResult& R);

}  // namespace pelmox
