// Forward substitution driver and supernode sweep (see the header). The factor of a supernode
// is always read as the factorisation stored it: one partition of the whole block, or
// consecutive partitions of its 64-column blocks, each carrying the number of columns it holds
// (the next one sits at the index plus that number); every length is checked against the
// blocked layout before a kernel touches it. Wholly in memory with loads given by equation,
// independent subtrees of the assembly tree are solved on threads of their own (solveBatch).
#include "solver/substitution/forward_substitution.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/large_memory.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/factorisation/substitution_plans.hpp"
#include "solver/factorisation/subtree_parallel.hpp"
#include "solver/substitution/child_row_positions.hpp"
#include "solver/substitution/element_load_step.hpp"
#include "solver/substitution/forward_front_blocks.hpp"
#include "solver/substitution/kept_forward_plan.hpp"
#include "solver/substitution/substitution_team.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

struct Timers {
  Real4* cpu = nullptr;
  Real4* clock = nullptr;
  std::array<Real4, 14> cpuStart{};
  std::array<Int, 14> clockStart{};
  Int4 level = 0;
  // Below level 2 QFX_TIMER takes no time: the call is not made (a sweep times every step).
  void start(Int4 slot, Int4 lvl) {
    if (lvl >= 2) QFX_TIMER(1, slot, lvl, cpuStart[std::size_t(slot)], clockStart[std::size_t(slot)], cpu, clock);
  }
  void stop(Int4 slot, Int4 lvl) {
    if (lvl >= 2) QFX_TIMER(2, slot, lvl, cpuStart[std::size_t(slot)], clockStart[std::size_t(slot)], cpu, clock);
  }
  void start(Int4 slot) { start(slot, level); }
  void stop(Int4 slot) { stop(slot, level); }
};

// Geometry of one supernode.
struct Node {
  Int JS = 0, IBL = 0;
  Int4 NCOLS = 0, NROWS = 0, NUPD = 0, NPB = 0, P = 0;  // P = XLINDX(JS)
  Int LNLCOL = 0;
  const Int4* rows = nullptr;
  Int4 side = 0;  // FSLPLN word 1
  // The blocked layout: diagonal positions and block table (kept, or laid in the sweep's tables).
  const Int* DPOS = nullptr;
  const Int4* BLK = nullptr;
  bool solve = false;
  bool opensStep = false;  // first supernode of its step, with element loads
};

// Codes of one route through a supernode.
struct Codes {
  Int newUpdate, newFront, childGet, childAdd, elementAdd, putFront, putUpdate;
  Int factorGet, factorLength, factorRelease, kernel;
};
constexpr Codes kInMemory{-302, -312, -330, -320, -430, -550, -560, -541, 0, -540, -530};

struct Sweep {
  QfxDataContext* DATA = nullptr;
  QfxInfo* INFO = nullptr;
  QfxTraceback* TRACE = nullptr;
  Timers* T = nullptr;
  QfxFrontTeam* team = nullptr;  // shares one vector's large products, or null
  QfxTreeView t;
  QfxFactorView f;
  Int NS = 0, NSTEP = 0, LDB = 0, NRHS = 0, M = 0, H = 0, unit = 0, level = 0;
  Real* B = nullptr;
  bool asmonly = false;
  MmfKey KEYF{}, KEYX{}, stacks[2]{};
  bool stackMade[2] = {false, false};
  Int code = 0;
  Int A = 0, CB = 0, CC = 0, CD = 0;
  Int W8 = 0, W9 = 0, S = 0;
  // Tables sized at the start of the sweep.
  std::vector<Int4> BLK, REL, CPART, ELEQ, HSTATUS;
  std::vector<Int> DPOS, SEP, HEP, INDEX;
  // Row positions of the supernode being assembled, by equation (markRowPositions), sized only
  // when no kept positions serve the sweep; NEQ its last index.
  std::vector<Int> rowMap;
  Int NEQ = 0;
  // The kept positions of every child's update rows in its parent (keptChildRowPositions), or
  // null: then the row-position map above is marked per supernode.
  const QfxChildRowPositions* kept = nullptr;
  std::vector<Real> ELLOAD;
  QfxElementWork element;
  Real* ELMAT = nullptr;
  Int LENELMAT = 0;
  Int4* parentMark = nullptr;
  Int stepCount = 0;  // element equations of the step fetched last (all elements)
  Int stepElements = 0;
  // A sweep wholly in memory keeps the update vectors in two stacks of its own (the words of
  // the stack matrices, in the same last-in first-out order) instead of in partitions:
  // UPDATEAT(JS) is the first word of JS's update vector in stack UPDATESIDE(JS).
  bool ownStacks = false;
  // With FRONTINSTACK a supernode with update rows has its whole front in its stack place
  // (NROWS x NRHS words, leading dimension NROWS, the update rows from row NCOLS + 1): it is
  // assembled and solved there, so that its update rows need no copy out of the work front.
  bool frontInStack = false;
  Real* stackArea[2] = {nullptr, nullptr};
  std::vector<Int> updateAt;
  std::vector<Int4> updateSide;
  // The work front (MAXFRT x NRHS words, or null): an in-memory supernode's pivot and update
  // rows are assembled and solved in it as one block of NROWS rows, so that each factor block
  // meets one product over all rows behind it, and are then copied to where they are kept.
  Real* FW = nullptr;
  // Subtree threads (see solveBatch): the subtrees chosen, by supernode 1 + the subtree that
  // begins there (else 0) and the assembly step of each supernode, the largest front of the
  // subtrees, the words of a thread's private stacks and those of the subtrees' root fronts.
  std::vector<QfxSubtree> subtrees;
  std::vector<Int> subtreeAt, stepOf;
  Int subtreeRows = 0, threadedSteps = 0, threadRounds = 0;
  Int privateWords[2] = {0, 0}, rootWords = 0;
  // The prepared subtrees waiting for the threads: per subtree the first of its steps in
  // HELD, the first stack word its supernodes below the root take on either side and where
  // its root's front waits in the batch's root area (-1: the root has no update rows); per
  // step its pivot rows' partition and its factor partitions (in FACTORS).
  // Each partition as handed out (mmfRememberHanded), handed back without a look-up.
  struct HeldFactor {
    MmfBlock block;
    MmfResident resident;
    Int4 idx = 0, b = 0, nb = 0;
  };
  struct HeldStep {
    Int IBL = 0, JS = 0;
    MmfBlock fr;
    MmfResident front;
    std::size_t factor0 = 0, factor1 = 0;
  };
  struct Batch {
    std::size_t first = 0;
    Int LAST = 0, base[2] = {0, 0}, rootAt = -1;
  };
  // A supernode outside the prepared subtrees that comes after them in plan order, its step
  // taken once the threads are done: its assembly step, and the prepared subtrees before it.
  struct DeferredStep {
    Int IBL = 0, JS = 0;
    std::size_t after = 0;
  };
  std::vector<HeldStep> held;
  std::vector<HeldFactor> factors;
  std::vector<Batch> batch;
  std::vector<DeferredStep> deferred;
  // The end of the factor lines asked for ahead last (prefetchFactorAfter), or 0.
  std::uintptr_t factorAskedTo = 0;
};

Int4 planWord(const Sweep& s, Int JS, int w) { return s.t.FSLPLN.p[(JS - 1) * 8 + (w - 1)]; }
Int4 ncolsOf(const Sweep& s, Int4 q) { return s.t.XSUPER(q + 1) - s.t.XSUPER(q); }
Int4 nrowsOf(const Sweep& s, Int4 q) { return s.t.XLINDX(q + 1) - s.t.XLINDX(q); }

bool fail(Sweep& s, Int code, Int4 mmf = 0, const char* name = nullptr) {
  if (name) QFX_TRACEBACK_PUSH(*s.TRACE, mmf, name);
  s.code = code;
  return false;
}

// A new partition of NR x NC (an existing one of these dimensions is taken over), zeroed when
// ZERO.
bool newPartition(Sweep& s, const MmfKey& key, Int4 idx, Int4 nr, Int4 nc, MmfBlock& b, Int code,
                  const Int4* info = nullptr, bool zero = true) {
  s.T->start(6);
  Int4 st = 0;
  MMFNEW(key, idx, nr, nc, b, st, info);
  s.T->stop(6);
  if ((st != 0 && st != 801) || !b.associated()) return fail(s, code, st != 0 ? st : -1, "MMFNEW");
  if (zero) std::fill(b.data, b.data + Int(nr) * nc, 0.0);
  return true;
}

// Hands back the partition R remembers as handed out (mmfRememberHanded) as changed, without
// looking it up again, or partition R.index as MMFPUT does.
bool putHeld(Sweep& s, const MmfKey& key, MmfResident& r, Int4 nr, Int4 nc, MmfBlock& b, Int code) {
  s.T->start(6);
  Int4 st = 0;
  mmfGiveResident(key, r, nr, nc, b, true, st);
  s.T->stop(6);
  if (st != 0) return fail(s, code, st, "MMFPUT");
  return true;
}

bool put(Sweep& s, const MmfKey& key, Int4 idx, Int4 nr, Int4 nc, MmfBlock& b, Int code) {
  MmfResident r;
  r.index = idx;
  return putHeld(s, key, r, nr, nc, b, code);
}

bool get(Sweep& s, const MmfKey& key, Int4 idx, Int4& nr, Int4& nc, MmfBlock& b, Int code,
         Int4* info = nullptr) {
  s.T->start(6);
  Int4 st = 0;
  MMFGET(key, idx, nr, nc, b, st, info);
  s.T->stop(6);
  if (st < 0 || !b.associated()) return fail(s, code, st < 0 ? st : -1, "MMFGET");
  return true;
}

// Takes partition R.index as MMFGET does (its dimensions and info word to R), without a look-up
// of its own where R holds it in memory, so that it is handed back without one too (putHeld,
// mmfGiveResident).
bool takeHeld(Sweep& s, const MmfKey& key, MmfResident& r, MmfBlock& b, Int code) {
  s.T->start(6);
  Int4 st = 0;
  mmfTakeResident(key, r, b, st);
  s.T->stop(6);
  if (st < 0 || !b.associated()) return fail(s, code, st < 0 ? st : -1, "MMFGET");
  return true;
}

// Geometry and blocked layout of JS; false (code LAYOUT, both lengths printed) when the stored
// factor length is not the layout's.
bool nodeOf(Sweep& s, Int IBL, Int JS, Node& n, Int layoutCode) {
  n.JS = JS, n.IBL = IBL;
  n.NCOLS = ncolsOf(s, Int4(JS));
  n.NROWS = nrowsOf(s, Int4(JS));
  n.NUPD = n.NROWS - n.NCOLS;
  n.P = s.t.XLINDX(Int4(JS));
  n.rows = s.f.LINDX.p + (n.P - 1);
  n.LNLCOL = s.f.XLNZ(JS + 1) - s.f.XLNZ(JS);
  n.side = planWord(s, JS, 1);
  n.solve = s.t.SUPSEP(Int4(JS)) < 1 && !s.asmonly;
  n.opensStep = JS == s.t.STPSUP(Int4(IBL)) && s.LDB == 0;
  Int lenNew = 0;
  s.T->start(2);
  n.DPOS = supernodeLayout(s.kept, JS, n.NROWS, n.NCOLS, s.DPOS.data(), s.BLK.data(), lenNew, n.NPB, n.BLK);
  s.T->stop(2);
  if (n.LNLCOL != lenNew) {
    writeQfxLine(s.unit, "LNLCOL      = " + rightAligned(n.LNLCOL, 10));
    writeQfxLine(s.unit, "Len_FAC_New = " + rightAligned(lenNew, 10));
    return fail(s, layoutCode);
  }
  return true;
}

int writeSide(Int4 side) { return side >= 1 ? 0 : 1; }
int readSide(Int4 side) { return side == -1 ? 0 : 1; }
const MmfKey& writeStack(const Sweep& s, const Node& n) { return s.stacks[writeSide(n.side)]; }
const MmfKey& readStack(const Sweep& s, const Node& n) { return s.stacks[readSide(n.side)]; }

// The step's element loads fetched into ELLOAD (QFXFS2); code on failure.
bool fetchElements(Sweep& s, const Node& n, Int code) {
  const Int IBL = n.IBL;
  const Int first = s.t.XSTEP(Int4(IBL)), m = s.t.XSTEP(Int4(IBL + 1)) - first;
  Int offset = 1;
  QfxElementLoadWork w{s.HEP.data(), s.INDEX.data(), s.HSTATUS.data(), Int(s.HEP.size()),
                       Int(s.INDEX.size()), Int(s.ELEQ.size()), &s.element};
  const std::size_t before = s.TRACE->entries.size();
  if (m + 1 > Int(s.SEP.size())) return fail(s, code);
  s.T->start(8);
  QFXFS2(*s.DATA, m, s.NRHS, s.S, s.W8, s.W9, s.t.ELSEQ.p + (first - 1), s.SEP.data(),
         s.ELEQ.data(), offset, s.ELLOAD.data(), Int(s.ELLOAD.size()), s.ELMAT, s.LENELMAT, w,
         s.unit, *s.TRACE);
  s.T->stop(8);
  if (s.TRACE->entries.size() != before) return fail(s, code);
  s.stepElements = m;
  s.stepCount = s.SEP[std::size_t(m)] - 1;
  return true;
}

// Walks the stored factor of N: APPLY(L, first block (0-based), block count) per partition.
template <class F>
bool walkFactor(Sweep& s, const Node& n, const Codes& c, F apply) {
  Int4 idx = n.P, col = 1, b = 0;
  while (col <= n.NCOLS) {
    // Handed back without a second look-up.
    MmfBlock fb;
    MmfResident r;
    r.index = idx;
    if (!takeHeld(s, s.KEYF, r, fb, c.factorGet)) return false;
    const Int4 nr = r.rows, nc = r.cols, info = r.info;
    Int4 b1 = b;
    while (b1 < n.NPB && n.BLK[b1] < col + info) ++b1;
    const bool aligned = info >= 1 && col + info - 1 <= n.NCOLS && n.BLK[b1] == col + info;
    const Int expected = aligned ? n.DPOS[col + info - 1] - n.DPOS[col - 1] : -1;
    bool ok = aligned && Int(nr) * nc == expected;
    if (!ok) {
      if (c.factorLength == 0) {
        QFX_TRACEBACK_PUSH(*s.TRACE, 101, "MMFNEW");
        s.code = Int(n.NUPD) * s.NRHS > 0 ? -302 : -312;
      } else {
        fail(s, c.factorLength);
      }
    } else {
      ok = apply(fb.data, b, b1 - b);
    }
    Int4 st = 0;
    mmfGiveResident(s.KEYF, r, nr, nc, fb, false, st);
    if (!ok) return false;
    if (st < 0) return fail(s, c.factorRelease, st, "MMFREL");
    idx += info, col += info, b = b1;
  }
  return true;
}

// Applies factor blocks [b, b + nb) to K vector columns.
bool kernel(Sweep& s, const Node& n, const Real* L, Int4 b, Int4 nb, Int4 K, Real* X, Real* Y,
            Int code, Int4 slot) {
  Int4 st = 0;
  s.T->start(slot);
  QFX_FRONT_FORWARD(n.IBL, n.JS, n.NROWS, n.NCOLS, nb, *s.INFO, n.BLK + b, n.DPOS, L,
                    K, X, n.NCOLS, Y, n.NUPD, st, s.team);
  s.T->stop(slot);
  if (st < 0) return fail(s, code);
  return true;
}

// NC columns of child Q's update vectors (BLOCK, NQ rows each) added into FR and UP: through
// the positions POS of its rows in N when MAPPED, else by merging the row lists. False when the
// add put a failure on the traceback.
bool addChildColumns(Sweep& s, const Node& n, Int4 q, Int4 nq, Int4 nc, bool mapped, const Int4* POS,
                     const Real* BLOCK, Int LDBLK, Real* FR, Int LDF, Real* UP, Int LDU) {
  const std::size_t before = s.TRACE->entries.size();
  s.T->start(10);
  // The merge reads columns nq apart; a child's front kept whole (LDBLK > nq) is always mapped.
  if (mapped)
    QFX_SCATTER_ADD(n.NROWS, n.NCOLS, nq, nc, POS, BLOCK, LDBLK, FR, LDF, UP, LDU);
  else
    QFXFS4(q, 0, nc, n.NROWS, n.NCOLS, n.rows, s.t.XSUPER.p, s.t.XLINDX.p, s.f.LINDX.p, s.REL.data(), FR,
           LDF, UP, LDU, BLOCK, *s.TRACE);
  s.T->stop(10);
  return s.TRACE->entries.size() == before;
}

// The children's update vectors (all NRHS columns, in memory) added into FR and UP (leading
// dimensions LDF and LDU).
bool addChildren(Sweep& s, const Node& n, Real* FR, Int LDF, Real* UP, Int LDU, const Codes& c) {
  if (s.NRHS < 1) return true;
  const MmfKey& rs = readStack(s, n);
  const Int4 l0 = s.t.XCHILD(Int4(n.JS)), l1 = s.t.XCHILD(Int4(n.JS + 1));
  // The positions of the children's rows are looked up in N's marked row list (one pass over
  // it) rather than merged with it child by child, or taken as kept from an earlier solve; a
  // row list with an equation outside 1..NEQ takes the merge, which reports the child's row.
  const QfxChildRowPositions* kept = s.kept;
  const bool mapped = kept ? kept->state[std::size_t(n.JS - 1)] != 0
                           : l1 > l0 && n.NCOLS <= n.NROWS &&
                                 markRowPositions(Int4(n.JS), n.NROWS, n.rows, s.rowMap.data(), s.NEQ);
  for (Int4 l = l1 - 1; l >= l0; --l) {
    const Int4 q = s.t.CHILD(l);
    Int4 p = s.t.XLINDX(q) + ncolsOf(s, q);
    const Int4 nq = nrowsOf(s, q) - ncolsOf(s, q);
    const Int4* pos = kept ? kept->positions.data() + kept->start[std::size_t(q - 1)] : s.REL.data();
    if (mapped && (kept ? kept->bad[std::size_t(q - 1)] != 0
                        : markedRowPositions(Int4(n.JS), nq, s.f.LINDX.p + (p - 1), s.rowMap.data(), s.NEQ,
                                             s.REL.data()) != 0)) {
      QFX_TRACEBACK_PUSH(*s.TRACE, -5, "QFXFS4");
      return fail(s, c.childAdd);
    }
    if (s.ownStacks) {
      // The child's whole update vector lies in its stack, where ownStackPlan placed it.
      const Real* cb = s.stackArea[s.updateSide[std::size_t(q - 1)]] + s.updateAt[std::size_t(q - 1)];
      const Int ld = s.frontInStack ? nrowsOf(s, q) : nq;
      if (s.frontInStack) cb += ncolsOf(s, q);
      if (!addChildColumns(s, n, q, nq, Int4(s.NRHS), mapped, pos, cb, ld, FR, LDF, UP, LDU)) return fail(s, c.childAdd);
      continue;
    }
    for (Int done = 0; done < s.NRHS; ++p) {
      MmfBlock cb;
      Int4 nr = 0, nc = 0, st = 0;
      if (!get(s, rs, p, nr, nc, cb, c.childGet)) return false;
      if (nc < 1 || nc > s.NRHS - done || nr != nq) {
        MMFREL(rs, p, nr, nc, cb, st);
        return fail(s, c.childGet);
      }
      if (!addChildColumns(s, n, q, nq, nc, mapped, pos, cb.data, nq, FR + done * LDF, LDF,
                           UP ? UP + done * LDU : nullptr, LDU)) {
        MMFREL(rs, p, nr, nc, cb, st);
        return fail(s, c.childAdd);
      }
      MMFDEL(rs, p, nr, nc, cb, st);
      if (st < 0) return fail(s, c.childGet, st, "MMFDEL");
      done += nc;
    }
  }
  return true;
}

// The factors of the supernodes after JS asked for where they follow that of JS, which ends
// before PAST: up to kForwardFactorAheadWords words of the next eight, so that a run of small
// supernodes (a node's three columns, a few hundred words each) finds the next ones' factors
// on their way while it works, not only the next one's. The windows of neighbouring steps
// overlap: where this one starts inside the last one, only its lines past the last are asked
// for.
[[gnu::always_inline]] inline void prefetchFactorAfter(Sweep& s, Int JS, const Real* PAST) {
  if (JS >= s.NS) return;
  const Int words = std::clamp<Int>(s.f.XLNZ(std::min<Int>(JS + 9, s.NS + 1)) - s.f.XLNZ(JS + 1), 0,
                                    kForwardFactorAheadWords);
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(PAST), to = from + std::uintptr_t(words) * sizeof(Real);
  askCacheForBytes(s.factorAskedTo > from && s.factorAskedTo <= to ? s.factorAskedTo : from, to);
  s.factorAskedTo = to;
}

// Vectors of N in memory (all NRHS columns): created, loaded, solved with the stored factor,
// stored. FETCH: the step's element loads are fetched here (else they were already).
bool vectorsInMemory(Sweep& s, const Node& n, const Codes& c, bool fetch, Int fetchCode) {
  MmfBlock up, fr;
  const Int4 K = Int4(s.NRHS);
  const Int4 nupd = n.NUPD;
  const bool hasUpdate = Int(n.NUPD) * K > 0;
  // In the work front the kept places are only written at the end: they need no zeros. A front
  // kept whole in its stack place is its own work front.
  const bool inStack = hasUpdate && s.ownStacks && s.frontInStack;
  Real* W = s.FW;
  if (hasUpdate && s.ownStacks) {
    up.data = s.stackArea[writeSide(n.side)] + s.updateAt[std::size_t(n.JS - 1)];
    if (inStack) W = up.data;
    else if (!W) std::fill(up.data, up.data + Int(n.NUPD) * K, 0.0);
  } else if (hasUpdate &&
             !newPartition(s, writeStack(s, n), n.P + n.NCOLS, n.NUPD, K, up, c.newUpdate, &nupd, !W)) {
    return false;
  }
  const bool whole = W != nullptr;
  if (!newPartition(s, s.KEYX, n.P, n.NCOLS, K, fr, c.newFront, nullptr, !whole)) return false;
  // The pivot rows' partition handed back at the end without a second look-up.
  MmfResident front;
  mmfRememberHanded(s.KEYX, n.P, fr, front);
  // The pivot rows FR and update rows UP: in the work front one block of NROWS rows, else the
  // kept places themselves.
  Real* FR = whole ? W : fr.data;
  Real* UP = !hasUpdate ? nullptr : whole ? W + n.NCOLS : up.data;
  const Int4 LDF = whole ? n.NROWS : n.NCOLS, LDU = whole ? n.NROWS : n.NUPD;
  if (whole) std::fill(W, W + Int(n.NROWS) * K, 0.0);
  if (!addChildren(s, n, FR, LDF, UP, LDU, c)) return false;
  if (n.opensStep) {
    if (fetch && !fetchElements(s, n, fetchCode)) return false;
    Int offset = 1;
    const std::size_t before = s.TRACE->entries.size();
    s.T->start(9);
    QFXFS3(Int4(s.stepElements), K, n.NROWS, n.NCOLS, n.rows, s.SEP.data(), s.ELEQ.data(),
           s.REL.data(), offset, FR, LDF, UP, LDU, s.ELLOAD.data(), Int(s.ELLOAD.size()), *s.TRACE);
    s.T->stop(9);
    if (s.TRACE->entries.size() != before) return fail(s, c.elementAdd);
  }
  if (s.LDB > 0) {
    s.T->start(9);
    QFX_GATHER_LOADS(K, n.NCOLS, n.rows, FR, LDF, s.B, s.LDB);
    s.T->stop(9);
  }
  if (n.solve && K > 0 &&
      !walkFactor(s, n, c, [&](const Real* L, Int4 b, Int4 nb) {
        if (!whole) return kernel(s, n, L, b, nb, K, FR, UP, c.kernel, 5);
        if (b == 0 && nb == n.NPB) prefetchFactorAfter(s, n.JS, L + n.LNLCOL);
        Int4 st = 0;
        s.T->start(5);
        frontForwardWhole(n.IBL, n.JS, n.NROWS, n.NCOLS, nb, *s.INFO, n.BLK + b, n.DPOS, L, K,
                          W, n.NROWS, st, s.team);
        s.T->stop(5);
        return st >= 0 || fail(s, c.kernel);
      }))
    return false;
  if (whole) {
    for (Int4 k = 0; k < K; ++k) {
      const Real* f = W + Int(k) * n.NROWS;
      std::copy(f, f + n.NCOLS, fr.data + Int(k) * n.NCOLS);
      if (hasUpdate && !inStack) std::copy(f + n.NCOLS, f + n.NROWS, up.data + Int(k) * n.NUPD);
    }
  }
  if (!putHeld(s, s.KEYX, front, n.NCOLS, K, fr, c.putFront)) return false;
  if (hasUpdate && !s.ownStacks && !put(s, writeStack(s, n), n.P + n.NCOLS, n.NUPD, K, up, c.putUpdate))
    return false;
  return true;
}

// Wholly in memory, JS's pivot equations and loads, and the index slot where its pivot rows'
// partition is entered, are prefetched while the supernode before it works: the factor streamed
// through the cache since has pushed them out. Their addresses come from XLINDX and XSUPER
// alone, so that no read that misses holds the step up. Inlined always: the compiler takes a
// routine that only prefetches for one without effect and drops its calls.
// WITHINDEX: the store's index slot too (never from a subtree's thread, which leaves the store
// to the caller).
[[gnu::always_inline]] inline void prefetchPivotRows(const Sweep& s, Int JS, bool withIndex = true) {
  if (JS > s.NS) return;
  const Int4 ncols = ncolsOf(s, Int4(JS));
  askCache(s.f.LINDX.p + (s.t.XLINDX(Int4(JS)) - 1), ncols);
  if (withIndex) mmfPrefetchIndex(s.KEYX, s.t.XLINDX(Int4(JS)));
  if (s.LDB > 0)
    for (Int k = 0; k < s.NRHS; ++k) askCache(s.B + k * s.LDB + (s.t.XSUPER(Int4(JS)) - 1), ncols);
}

// Wholly in memory with the children's row positions kept, the update vectors of JS's children
// and their positions in JS's rows are prefetched while the supernode before it works, all but
// those of that supernode itself, which it has just written: the children done before it have
// had their vectors pushed out of the cache by the factor streamed since. PLACE(q): where child
// q's vectors begin; FRONTS: they follow q's pivot rows in q's whole front (leading dimension
// q's row count), else they stand alone.
// One vector only: with several, each child's add is long enough to stream on its own, and
// asking for all of it ahead would push out what the step before still reads.
template <class Place>
[[gnu::always_inline]] inline void prefetchChildUpdates(const Sweep& s, Int JS, bool fronts, Place place) {
  if (JS > s.NS || !s.kept || s.NRHS != 1) return;
  for (Int4 l = s.t.XCHILD(Int4(JS)); l < s.t.XCHILD(Int4(JS + 1)); ++l) {
    const Int4 q = s.t.CHILD(l);
    if (q == JS - 1) continue;
    const Int4 nq = nrowsOf(s, q) - ncolsOf(s, q);
    askCache(s.kept->positions.data() + s.kept->start[std::size_t(q - 1)], nq);
    const Real* cb = place(q);
    askCache(cb + (fronts ? ncolsOf(s, q) : 0), nq);
  }
}

// In-memory supernode (plan word 3 >= 0).
bool inMemory(Sweep& s, Int IBL, Int JS) {
  if (planWord(s, JS, 3) > 0) ++s.A;
  if (s.ownStacks) {
    prefetchPivotRows(s, JS + 1);
    prefetchChildUpdates(s, JS + 1, s.frontInStack, [&s](Int4 q) {
      return s.stackArea[s.updateSide[std::size_t(q - 1)]] + s.updateAt[std::size_t(q - 1)];
    });
  }
  prefetchSupernodeLayout(s.kept, JS + 1, JS + 2);
  Node n;
  if (!nodeOf(s, IBL, JS, n, -235)) return false;
  return vectorsInMemory(s, n, kInMemory, true, -420);
}

// Out-of-memory supernode (plan word 3 < 0): cases B, C, D.
bool outOfMemory(Sweep& s, Int IBL, Int JS) {
  Node n;
  if (!nodeOf(s, IBL, JS, n, -535)) return false;
  Int CU = 0;
  for (Int4 l = s.t.XCHILD(Int4(JS + 1)) - 1; l >= s.t.XCHILD(Int4(JS)); --l) {
    const Int4 q = s.t.CHILD(l);
    s.parentMark[q - 1] = Int4(-JS);
    CU = std::max(CU, s.NRHS * (nrowsOf(s, q) - ncolsOf(s, q)));
  }
  const Int F = Int(n.NCOLS) * s.NRHS, U = Int(n.NUPD) * s.NRHS, EL = planWord(s, JS, 6);
  const Int M = s.M, H = s.H;
  const bool V = H >= F + U && M >= F + U + std::max(CU, EL);
  bool whole = true;
  if (n.solve) {
    Int4 nr = 0, nc = 0, st = 0, info = 0;
    MMFINF(s.KEYF, n.P, nr, nc, st, &info);
    whole = st == 0 && info >= n.NCOLS;
  }
  const bool W = M >= F + U + n.LNLCOL && n.LNLCOL < M - H && whole;
  const char* line = nullptr;
  if (V && W) ++s.CB, line = "Case B Out-of-Memory Operational Mode";
  else if (V || W) ++s.CC, line = "Case C Out-of-Memory Operational Mode";
  else ++s.CD, line = "Case D Out-of-Memory Operational Mode";
  if (s.level >= 5) {
    writeQfxLine(s.unit, "For supernode JS = " + rightAligned(JS, 10));
    writeQfxLine(s.unit, line);
  }
  if (n.opensStep) {
    if (!fetchElements(s, n, -640)) return false;
  }
  const Codes factorWhole{-860, -870, -884, -770, -760, -1370, -1390, -1340, -1340, -1340, -1360};
  const Codes factorParts{-860, -870, -884, -770, -760, -1370, -1390, -1490, -1490, -1490, -1550};
  const Codes& c = W ? factorWhole : factorParts;
  if (V) return vectorsInMemory(s, n, c, false, -640);
  // Column partitions of floor(H / NROWS) columns.
  if (H < 64 * Int(n.NROWS)) return fail(s, -930);
  const Int width = H / n.NROWS;
  const Int parts = (s.NRHS + width - 1) / width;
  if (parts + 1 > Int(s.CPART.size())) return fail(s, -920);
  if (parts > n.NROWS) return fail(s, -960);
  if (U > 0 && parts > n.NUPD) return fail(s, -980);
  for (Int m = 0; m < parts; ++m) s.CPART[std::size_t(m)] = Int4(1 + m * width);
  s.CPART[std::size_t(parts)] = Int4(s.NRHS + 1);
  const MmfKey& ws = writeStack(s, n);
  const MmfKey& rs = readStack(s, n);
  const Int4 nupd = n.NUPD;
  Int P = 0, count = 0;
  for (Int m = 1; m <= parts; ++m) {
    const Int4 k = s.CPART[std::size_t(m)] - s.CPART[std::size_t(m - 1)];
    MmfBlock up, fr;
    if (U > 0 && !newPartition(s, ws, Int4(n.P + n.NCOLS + m - 1), n.NUPD, k, up, -860, &nupd)) return false;
    if (!newPartition(s, s.KEYX, Int4(n.P + m - 1), n.NCOLS, k, fr, -870)) return false;
    Real* UP = U > 0 ? up.data : nullptr;
    if (n.opensStep) {
      Int offset = 1;
      s.T->start(11);
      const Int4 st = addElementLoadColumns(Int4(s.stepElements), Int4(s.NRHS), Int4(P), k, n.NROWS,
                                            n.NCOLS, n.rows, s.SEP.data(), s.ELEQ.data(), s.REL.data(),
                                            offset, fr.data, n.NCOLS, UP, n.NUPD, s.ELLOAD.data(),
                                            Int(s.ELLOAD.size()));
      s.T->stop(11);
      if (st == -1) return fail(s, -990);
      if (st == -2) return fail(s, -1060);
      if (st == -3) return fail(s, -1040);
      count += s.stepCount * k;
      if (count > EL) return fail(s, -1050);
    }
    if (s.LDB > 0) QFX_GATHER_LOADS(k, n.NCOLS, n.rows, fr.data, n.NCOLS, s.B + P * s.LDB, s.LDB);
    s.T->start(12);
    for (Int4 l = s.t.XCHILD(Int4(JS + 1)) - 1; l >= s.t.XCHILD(Int4(JS)); --l) {
      const Int4 q = s.t.CHILD(l);
      Int4 idx = s.t.XLINDX(q) + ncolsOf(s, q);
      for (Int b = 0; b < s.NRHS; ++idx) {
        Int4 nr = 0, kc = 0, st = 0;
        MMFINF(rs, idx, nr, kc, st);
        if (st < 0) return fail(s, -1160, st, "MMFINF");
        if (nr < 0) return fail(s, -1100);
        if (kc < 1 || kc > s.NRHS - b) return fail(s, -1120);
        const Int lo = std::max(P, b), hi = std::min(P + k, b + kc);
        MmfBlock cb;
        if (lo < hi) {
          if (!get(s, rs, idx, nr, kc, cb, -1164)) return false;
          const std::size_t before = s.TRACE->entries.size();
          QFXFS4(q, Int4(lo - b), Int4(hi - lo), n.NROWS, n.NCOLS, n.rows, s.t.XSUPER.p, s.t.XLINDX.p,
                 s.f.LINDX.p, s.REL.data(), fr.data + (lo - P) * n.NCOLS, n.NCOLS,
                 UP ? UP + (lo - P) * n.NUPD : nullptr, n.NUPD, cb.data, *s.TRACE);
          if (s.TRACE->entries.size() != before) {
            MMFREL(rs, idx, nr, kc, cb, st);
            return fail(s, -770);
          }
          if (m == parts) MMFDEL(rs, idx, nr, kc, cb, st);
          else MMFREL(rs, idx, nr, kc, cb, st);
          if (st < 0) return fail(s, -1164, st, m == parts ? "MMFDEL" : "MMFREL");
        } else if (m == parts) {
          MMFDEL(rs, idx, nr, kc, cb, st);
          if (st < 0) return fail(s, -1164, st, "MMFDEL");
        }
        if (b + kc >= P + k && m < parts) break;
        b += kc;
      }
    }
    s.T->stop(12);
    if (!put(s, s.KEYX, Int4(n.P + m - 1), n.NCOLS, k, fr, -1230)) return false;
    if (U > 0 && !put(s, ws, Int4(n.P + n.NCOLS + m - 1), n.NUPD, k, up, -1240)) return false;
    P += k;
    if (P > s.NRHS) return fail(s, -1250);
  }
  if (P != s.NRHS) return fail(s, -1270);
  if (n.opensStep && count != EL) return fail(s, -1280);
  if (!n.solve) return true;
  if (!W && (H < 64 * Int(n.NROWS) || M - H < 64 * Int(n.NROWS))) return fail(s, -1450);
  // Factor partitions outside, column partitions inside: each factor partition is read once.
  const Int getFront = W ? -1310 : -1510, getUpdate = W ? -1330 : -1530;
  return walkFactor(s, n, c, [&](const Real* L, Int4 b, Int4 nb) {
    for (Int m = 1; m <= parts; ++m) {
      const Int4 k = s.CPART[std::size_t(m)] - s.CPART[std::size_t(m - 1)];
      if (H < Int(n.NCOLS + n.NUPD) * k) return fail(s, -1500);
      MmfBlock up, fr;
      Int4 nr = 0, nc = 0;
      if (!get(s, s.KEYX, Int4(n.P + m - 1), nr, nc, fr, getFront)) return false;
      if (U > 0 && !get(s, ws, Int4(n.P + n.NCOLS + m - 1), nr, nc, up, getUpdate)) return false;
      if (!kernel(s, n, L, b, nb, k, fr.data, U > 0 ? up.data : nullptr, c.kernel, 7)) return false;
      if (!put(s, s.KEYX, Int4(n.P + m - 1), n.NCOLS, k, fr, -1370)) return false;
      if (U > 0 && !put(s, ws, Int4(n.P + n.NCOLS + m - 1), n.NUPD, k, up, -1390)) return false;
    }
    return true;
  });
}

// Words of Q's place in the sweep's own stacks: its update vectors, or its whole front when
// fronts are kept in the stack; at most 0 without update rows.
Int stackWords(const Sweep& s, Int4 q) {
  const Int u = Int(nrowsOf(s, q) - ncolsOf(s, q)) * s.NRHS;
  return u > 0 && s.frontInStack ? Int(nrowsOf(s, q)) * s.NRHS : u;
}

// The places of the update vectors in two stacks of the sweep's own, the stack matrices' order:
// every supernode (in sweep order) finds its children's vectors, whole, on top of its read
// stack, takes them off, and puts its own on its write stack, which must then be the other
// one. WORDS gets each stack's peak. False when some supernode does not find that, so that the
// sweep keeps its vectors in partitions.
bool ownStackPlan(Sweep& s, Int WORDS[2]) {
  Int top[2] = {0, 0};
  WORDS[0] = WORDS[1] = 0;
  std::fill(s.updateSide.begin(), s.updateSide.end(), Int4(-1));  // -1: not placed yet
  std::vector<std::pair<Int, Int>> pieces;
  for (Int IBL = 1; IBL <= s.NSTEP; ++IBL)
    for (Int JS = s.t.STPSUP(Int4(IBL)); JS < s.t.STPSUP(Int4(IBL + 1)); ++JS) {
      const Int4 side = planWord(s, JS, 1);
      const int w = writeSide(side), r = readSide(side);
      pieces.clear();
      for (Int4 l = s.t.XCHILD(Int4(JS)); l < s.t.XCHILD(Int4(JS + 1)); ++l) {
        const Int4 q = s.t.CHILD(l);
        if (q < 1 || q >= JS) return false;
        const Int words = stackWords(s, q);
        if (words < 1 || s.updateSide[std::size_t(q - 1)] != r) return false;
        pieces.emplace_back(s.updateAt[std::size_t(q - 1)], words);
      }
      std::sort(pieces.begin(), pieces.end());
      Int end = top[r];
      for (std::size_t k = pieces.size(); k-- > 0;) {
        if (pieces[k].first + pieces[k].second != end) return false;
        end = pieces[k].first;
      }
      top[r] = end;
      const Int words = stackWords(s, Int4(JS));
      if (words > 0 && w == r && !pieces.empty()) return false;
      s.updateSide[std::size_t(JS - 1)] = Int4(w);
      s.updateAt[std::size_t(JS - 1)] = top[w];
      top[w] += std::max<Int>(words, 0);
      WORDS[w] = std::max(WORDS[w], top[w]);
    }
  return true;
}

template <class T>
bool sized(std::vector<T>& v, Int n);

// ownStackPlan, or the places a solve with this forward plan found (kept with the plan,
// qfxState.forwardPlan, which the plan's words, the tree and NRHS decide) when it chose whole
// fronts in the stacks as this one does. A plan made from the state's own arrays keeps them.
bool keptStackPlan(Sweep& s, Int WORDS[2]) {
  QfxKeptForwardPlan& k = qfxState.forwardPlan;
  const bool planKept = k.NS == s.NS && k.NRHS == s.NRHS && Int(k.plan.size()) == 8 * s.NS &&
                        std::equal(k.plan.begin(), k.plan.end(), s.t.FSLPLN.p);
  if (planKept && k.stackFronts == s.frontInStack && Int(k.updateAt.size()) == s.NS &&
      Int(k.updateSide.size()) == s.NS) {
    try {
      s.updateAt = k.updateAt, s.updateSide = k.updateSide;
    } catch (const std::exception&) {
      return false;
    }
    WORDS[0] = k.stackWords[0], WORDS[1] = k.stackWords[1];
    return true;
  }
  k.updateAt.clear(), k.updateSide.clear();
  if (!sized(s.updateAt, s.NS) || !sized(s.updateSide, s.NS) || !ownStackPlan(s, WORDS)) return false;
  if (planKept) {
    try {
      k.updateAt = s.updateAt, k.updateSide = s.updateSide;
      k.stackWords = {WORDS[0], WORDS[1]};
      k.stackFronts = s.frontInStack;
    } catch (const std::exception&) {
      k.updateAt.clear(), k.updateSide.clear();
    }
  }
  return true;
}

template <class T>
bool sized(std::vector<T>& v, Int n) {
  try {
    v.assign(std::size_t(std::max<Int>(n, 1)), T{});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Subtree threads of a sweep wholly in memory with loads given by equation and fronts kept
// whole in the sweep's own stacks. The independent subtrees of the assembly tree are solved
// side by side, each on a thread with stacks and a work front of its own, where its supernodes
// below the root keep their fronts; the root's front goes to its place in the sweep's stacks,
// which no other subtree's front takes while it waits for its parent. Every step adds its
// children in the order of the one-thread sweep and calls the same kernels, so that the fronts
// are bitwise the one-thread ones. The store is called by the caller alone: it makes each
// step's pivot rows' partition and takes its factor partitions before the threads, and hands
// them back in plan order after them. Every subtree goes to the threads at once: the supernodes
// outside them in between, which read only their descendants' fronts, wait, and are stepped
// by the caller in plan order once the threads are done. The roots' fronts wait in an area of
// their own meanwhile (a later root's stack place may be an earlier one's, freed by the
// parent between them) and move to their stack places as the plan order reaches them.

// The place of Q's front in a thread solving subtree BATCH: the root's in the root area
// ROOTS, every other in the thread's private stacks PRIVATE.
Real* frontPlace(const Sweep& s, const Sweep::Batch& batch, Real* const PRIVATE[2], Real* ROOTS, Int4 q) {
  const int side = writeSide(planWord(s, q, 1));
  const Int at = s.updateAt[std::size_t(q - 1)];
  return q == batch.LAST ? ROOTS + batch.rootAt : PRIVATE[side] + (at - batch.base[side]);
}

// Chooses the subtrees for the threads: only wholly in memory, with the loads given, fronts in
// the stacks and the children's row positions kept, a team, and while the threads' private
// stacks and work fronts fit the memory limit beside what the store holds.
void chooseSubtrees(Sweep& s) {
  s.subtrees.clear();
  if (!s.ownStacks || !s.frontInStack || !s.kept || s.LDB < 1 || s.asmonly || s.NRHS < 1 || !s.team ||
      s.team->size() < 2 || s.NS < 2)
    return;
  std::vector<Int4> rows(static_cast<std::size_t>(s.NS));
  for (Int js = 1; js <= s.NS; ++js) rows[std::size_t(js - 1)] = nrowsOf(s, Int4(js));
  std::vector<QfxSubtree> chosen = keptChosenSubtrees(s.NS, s.NSTEP, s.t, rows.data(), s.team->size(), qfxKeptSubtrees);
  Int widest = 0, span[2] = {0, 0}, roots = 0;
  for (const QfxSubtree& S : chosen) {
    roots += std::max<Int>(stackWords(s, Int4(S.LAST)), 0);
    Int low[2] = {-1, -1}, high[2] = {0, 0};
    for (Int js = S.FIRST; js <= S.LAST; ++js) {
      widest = std::max<Int>(widest, rows[std::size_t(js - 1)]);
      const Int words = stackWords(s, Int4(js));
      if (js == S.LAST || words < 1) continue;
      const int w = writeSide(planWord(s, js, 1));
      const Int at = s.updateAt[std::size_t(js - 1)];
      low[w] = low[w] < 0 ? at : std::min(low[w], at);
      high[w] = std::max(high[w], at + words);
    }
    for (int w = 0; w < 2; ++w)
      if (low[w] >= 0) span[w] = std::max(span[w], high[w] - low[w]);
  }
  const Int threads = std::min<Int>(s.team->size(), Int(chosen.size()));
  const Int words = threads * (span[0] + span[1] + widest * s.NRHS) + roots;
  if (chosen.empty() || mmfStore.memUsed + words > mmfStore.memLimit) return;
  s.subtreeAt.assign(std::size_t(s.NS), 0);
  s.stepOf.assign(std::size_t(s.NS), 0);
  for (std::size_t k = 0; k < chosen.size(); ++k) s.subtreeAt[std::size_t(chosen[k].FIRST - 1)] = Int(k + 1);
  for (Int IBL = 1; IBL <= s.NSTEP; ++IBL)
    for (Int JS = s.t.STPSUP(Int4(IBL)); JS < s.t.STPSUP(Int4(IBL + 1)); ++JS)
      if (JS >= 1 && JS <= s.NS) s.stepOf[std::size_t(JS - 1)] = IBL;
  // The prepared steps' records, room for every step of the subtrees and a factor partition
  // each made at once, rather than grown (and copied) as the steps are prepared.
  Int steps = 0;
  for (const QfxSubtree& S : chosen) steps += S.LAST - S.FIRST + 1;
  try {
    s.held.reserve(std::size_t(steps));
    s.factors.reserve(std::size_t(steps));
  } catch (const std::exception&) {
  }
  s.subtrees = std::move(chosen);
  s.subtreeRows = widest;
  s.privateWords[0] = span[0], s.privateWords[1] = span[1];
  s.rootWords = roots;
}

// Hands back what the steps from HELD[FROM] on hold, unchanged: the factor partitions
// released, the pivot rows' partitions made for them deleted, last first, so that the store
// is as before they were taken.
void releaseHeld(Sweep& s, std::size_t from) {
  for (std::size_t k = s.held.size(); k-- > from;) {
    Sweep::HeldStep& h = s.held[k];
    for (std::size_t f = h.factor1; f-- > h.factor0;) {
      Sweep::HeldFactor& g = s.factors[f];
      Int4 st = 0;
      if (g.block.associated()) MMFREL(s.KEYF, g.idx, g.block.rows, g.block.cols, g.block, st);
    }
    if (h.fr.associated()) {
      Int4 nr = 0, nc = 0, st = 0;
      MMFDEL(s.KEYX, s.t.XLINDX(Int4(h.JS)), nr, nc, h.fr, st);
    }
  }
  s.factors.resize(from < s.held.size() ? s.held[from].factor0 : s.factors.size());
  s.held.resize(std::min(from, s.held.size()));
  while (!s.batch.empty() && s.batch.back().first >= s.held.size()) s.batch.pop_back();
}

// Prepares subtree S for the threads: the checks of every step that do not depend on the
// values, its pivot rows' partition made and its factor partitions taken. False, with nothing
// held and nothing reported, when a step would not take the path of the threads or the store
// would be over its limit: the sweep then takes the subtree's steps itself.
bool prepareSubtree(Sweep& s, const QfxSubtree& S) {
  const std::size_t start = s.held.size();
  const Int4 K = Int4(s.NRHS);
  bool ok = true;
  for (Int JS = S.FIRST; JS <= S.LAST && ok; ++JS) {
    // The index slots where the pivot rows' partitions of the steps ahead are entered, and their
    // layouts, asked for while this step's partitions are made: each lies apart from the last.
    if (JS + 2 <= S.LAST) mmfPrefetchIndex(s.KEYX, s.t.XLINDX(Int4(JS + 2)));
    prefetchSupernodeLayout(s.kept, JS + 1, JS + 2);
    Sweep::HeldStep h;
    h.JS = JS, h.IBL = s.stepOf[std::size_t(JS - 1)];
    const Int4 ncols = ncolsOf(s, Int4(JS)), nrows = nrowsOf(s, Int4(JS));
    const Int LNLCOL = s.f.XLNZ(JS + 1) - s.f.XLNZ(JS);
    Int len = 0;
    Int4 npb = 0;
    const Int* dpos = nullptr;
    const Int4* blk = nullptr;
    ok = h.IBL >= 1 && planWord(s, JS, 3) >= 0 && s.t.SUPSEP(Int4(JS)) < 1 && ncols >= 1 && nrows >= ncols &&
         nrows <= s.subtreeRows && (JS == S.LAST || nrows > ncols);
    if (ok) {
      dpos = supernodeLayout(s.kept, JS, nrows, ncols, s.DPOS.data(), s.BLK.data(), len, npb, blk);
      ok = len == LNLCOL;
    }
    for (Int4 l = s.t.XCHILD(Int4(JS)); l < s.t.XCHILD(Int4(JS + 1)) && ok; ++l)
      ok = s.kept->state[std::size_t(JS - 1)] != 0 && s.kept->bad[std::size_t(s.t.CHILD(l) - 1)] == 0;
    if (!ok) break;
    Int4 st = 0;
    MMFNEW(s.KEYX, s.t.XLINDX(Int4(JS)), ncols, K, h.fr, st);
    ok = st == 0 && h.fr.associated();
    if (ok) mmfRememberHanded(s.KEYX, s.t.XLINDX(Int4(JS)), h.fr, h.front);
    h.factor0 = s.factors.size();
    // The factor partitions as walkFactor reads them, each checked against the layout.
    Int4 idx = s.t.XLINDX(Int4(JS)), col = 1, b = 0;
    while (ok && col <= ncols) {
      Sweep::HeldFactor g;
      Int4 nr = 0, nc = 0, info = 0;
      MMFGET(s.KEYF, idx, nr, nc, g.block, st, &info);
      if (g.block.associated()) {
        if (st >= 0) mmfRememberHanded(s.KEYF, idx, g.block, g.resident);
        s.factors.push_back(g);
      }
      ok = st >= 0 && g.block.associated() && info >= 1 && col + info - 1 <= ncols;
      Int4 b1 = b;
      while (ok && b1 < npb && blk[b1] < col + info) ++b1;
      ok = ok && blk[b1] == col + info && Int(nr) * nc == dpos[col + info - 1] - dpos[col - 1];
      if (g.block.associated()) s.factors.back().idx = idx, s.factors.back().b = b, s.factors.back().nb = b1 - b;
      idx += info, col += info, b = b1;
    }
    h.factor1 = s.factors.size();
    if (h.fr.associated() || h.factor1 > h.factor0) s.held.push_back(h);
  }
  // Within the limit nothing is paged out until the partitions are handed back.
  ok = ok && mmfStore.memUsed <= mmfStore.memLimit;
  if (!ok) {
    releaseHeld(s, start);
    return false;
  }
  Sweep::Batch b;
  b.first = start, b.LAST = S.LAST, b.base[0] = b.base[1] = -1;
  if (stackWords(s, Int4(S.LAST)) >= 1) {
    b.rootAt = 0;
    for (const Sweep::Batch& e : s.batch)
      if (e.rootAt >= 0) b.rootAt = std::max(b.rootAt, e.rootAt + stackWords(s, Int4(e.LAST)));
  }
  for (Int js = S.FIRST; js < S.LAST; ++js) {
    if (stackWords(s, Int4(js)) < 1) continue;
    const int w = writeSide(planWord(s, js, 1));
    const Int at = s.updateAt[std::size_t(js - 1)];
    b.base[w] = b.base[w] < 0 ? at : std::min(b.base[w], at);
  }
  s.batch.push_back(b);
  return true;
}

// The steps of prepared subtree D on the calling thread, with its private stacks PRIVATE, the
// root area ROOTS, work front FW, block tables BLK and DPOS (for layouts not kept) and control
// words INFO (no unit: a failure prints nothing): as vectorsInMemory with fronts in the stacks.
// False when a kernel fails.
bool solveBatch(const Sweep& s, std::size_t d, Real* const PRIVATE[2], Real* ROOTS, Real* fw, Int4* blk,
                Int* dpos, QfxInfo& info) {
  const Sweep::Batch& batch = s.batch[d];
  const std::size_t past = d + 1 < s.batch.size() ? s.batch[d + 1].first : s.held.size();
  const Int4 K = Int4(s.NRHS);
  if (forwardSubtreeThreadStops && forwardSubtreeThreadStops(batch.LAST)) return false;
  for (std::size_t k = batch.first; k < past; ++k) {
    const Sweep::HeldStep& h = s.held[k];
    const Int4 JS = Int4(h.JS), ncols = ncolsOf(s, JS), nrows = nrowsOf(s, JS);
    // What the next step reads, asked for while this one works, as the sweep's own steps do.
    if (k + 1 < past) {
      const Int next = s.held[k + 1].JS;
      prefetchPivotRows(s, next, false);
      prefetchChildUpdates(s, next, true, [&](Int4 q) { return frontPlace(s, batch, PRIVATE, ROOTS, q); });
      prefetchSupernodeLayout(s.kept, next, next + 1);
    }
    const Int4* rows = s.f.LINDX.p + (s.t.XLINDX(JS) - 1);
    Int len = 0;
    Int4 npb = 0, st = 0;
    const Int4* layoutBlk = nullptr;
    const Int* layoutDpos = supernodeLayout(s.kept, JS, nrows, ncols, dpos, blk, len, npb, layoutBlk);
    const bool hasUpdate = nrows > ncols;
    Real* W = hasUpdate ? frontPlace(s, batch, PRIVATE, ROOTS, JS) : fw;
    std::fill(W, W + Int(nrows) * K, 0.0);
    for (Int4 l = s.t.XCHILD(JS + 1) - 1; l >= s.t.XCHILD(JS); --l) {
      const Int4 q = s.t.CHILD(l);
      const Int4 nq = nrowsOf(s, q) - ncolsOf(s, q);
      QFX_SCATTER_ADD(nrows, ncols, nq, K, s.kept->positions.data() + s.kept->start[std::size_t(q - 1)],
                      frontPlace(s, batch, PRIVATE, ROOTS, q) + ncolsOf(s, q), nrowsOf(s, q), W, nrows,
                      hasUpdate ? W + ncols : nullptr, nrows);
    }
    QFX_GATHER_LOADS(K, ncols, rows, W, nrows, s.B, s.LDB);
    for (std::size_t f = h.factor0; f < h.factor1; ++f) {
      const Sweep::HeldFactor& g = s.factors[f];
      frontForwardWhole(h.IBL, JS, nrows, ncols, g.nb, info, layoutBlk + g.b, layoutDpos, g.block.data, K, W, nrows,
                        st);
      if (st < 0) return false;
    }
    for (Int4 c = 0; c < K; ++c)
      std::copy(W + Int(c) * nrows, W + Int(c) * nrows + ncols, h.fr.data + Int(c) * ncols);
  }
  return true;
}

// The deferred steps that come after the first AFTER prepared subtrees, from deferred[NEXT]
// on, on the sweep's own path; NEXT advances past them. False when one fails.
bool deferredSteps(Sweep& s, std::size_t after, std::size_t& next) {
  for (; next < s.deferred.size() && s.deferred[next].after <= after; ++next)
    if (!inMemory(s, s.deferred[next].IBL, s.deferred[next].JS)) return false;
  return true;
}

// Solves the prepared subtrees on the team's threads, the longest factor first, then goes
// through them and the deferred steps in plan order: each subtree's root front moved to its
// stack place and its partitions handed back, each deferred step taken. A subtree whose thread
// failed, and every one when the threads' areas cannot be had, is solved again by the sweep
// itself, as on one thread, which reports the failure; then so are the subtrees and deferred
// steps after it, the subtrees' partitions released first.
bool flushBatch(Sweep& s) {
  const std::size_t n = s.batch.size();
  std::size_t next = 0;
  if (n == 0) {
    const bool ok = deferredSteps(s, 0, next);
    s.deferred.clear();
    return ok;
  }
  const Int threads = std::min<Int>(s.team->size(), Int(n));
  const Int fwWords = std::max<Int>(s.subtreeRows, 1) * s.NRHS;
  const Int perThread = s.privateWords[0] + s.privateWords[1] + fwWords, tables = s.subtreeRows / 64 + 4;
  LargeReals area(allocateReals(std::size_t(std::max<Int>(threads * perThread + s.rootWords, 1))));
  Real* const roots = area ? area.get() + threads * perThread : nullptr;
  std::vector<char> solved(n, 0);
  const auto past = [&](std::size_t d) { return d + 1 < n ? s.batch[d + 1].first : s.held.size(); };
  if (area) {
    std::vector<std::size_t> order(n);
    for (std::size_t d = 0; d < n; ++d) order[d] = d;
    // The subtree with the longest factor, the words its steps read, first.
    const auto words = [&](std::size_t d) {
      return s.f.XLNZ(s.batch[d].LAST + 1) - s.f.XLNZ(s.held[s.batch[d].first].JS);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words(a) > words(b); });
    std::vector<Int4> blk(std::size_t(threads * tables));
    std::vector<Int> dpos(std::size_t(threads * (s.subtreeRows + 2)));
    std::vector<QfxInfo> infos(static_cast<std::size_t>(threads), *s.INFO);
    for (QfxInfo& i : infos) i(50) = 0;
    std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(threads));
    s.T->start(5);
    auto task = [&](Int k) {
      // At most THREADS tasks run at once: one of the areas is free.
      std::size_t t = 0;
      for (bool expected = false; !busy[t].compare_exchange_strong(expected, true); expected = false)
        t = (t + 1) % std::size_t(threads);
      Real* mine = area.get() + Int(t) * perThread;
      Real* const priv[2] = {mine, mine + s.privateWords[0]};
      const std::size_t d = order[std::size_t(k)];
      solved[d] = solveBatch(s, d, priv, roots, mine + s.privateWords[0] + s.privateWords[1],
                             blk.data() + t * std::size_t(tables), dpos.data() + t * std::size_t(s.subtreeRows + 2),
                             infos[t]);
      busy[t].store(false, std::memory_order_release);
    };
    s.team->run(Int(n), task);
    ++s.threadRounds;
    s.T->stop(5);
  }
  bool ok = true;
  for (std::size_t d = 0; d < n && ok; ++d) {
    const std::size_t first = s.batch[d].first, end = past(d);
    if (!solved[d]) {
      // This subtree and what follows it again on the sweep's own path: the subtrees from their
      // first supernodes on, each followed by the deferred steps after it.
      std::vector<std::pair<Int, Int>> ranges;
      for (std::size_t e = d; e < n; ++e) ranges.emplace_back(s.held[s.batch[e].first].JS, s.batch[e].LAST);
      releaseHeld(s, first);
      for (std::size_t e = 0; e < ranges.size() && ok; ++e) {
        for (Int JS = ranges[e].first; JS <= ranges[e].second && ok; ++JS)
          ok = inMemory(s, s.stepOf[std::size_t(JS - 1)], JS);
        ok = ok && deferredSteps(s, d + e + 1, next);
      }
      break;
    }
    const Sweep::Batch& b = s.batch[d];
    if (b.rootAt >= 0) {
      const Int words = stackWords(s, Int4(b.LAST));
      std::copy(roots + b.rootAt, roots + b.rootAt + words,
                s.stackArea[writeSide(planWord(s, b.LAST, 1))] + s.updateAt[std::size_t(b.LAST - 1)]);
    }
    for (std::size_t k = first; k < end && ok; ++k) {
      Sweep::HeldStep& h = s.held[k];
      // The links of the steps ahead asked for, then their recency neighbours: between two
      // steps the hand-backs take less than a read from memory.
      for (const std::size_t a : {k + kMmfHandBackAhead, k + kMmfHandBackAhead / 2}) {
        if (a >= s.held.size()) continue;
        const Sweep::HeldStep& next = s.held[a];
        const bool neighbours = a < k + kMmfHandBackAhead;
        mmfPrefetchResident(next.front, neighbours);
        if (next.factor1 > next.factor0) mmfPrefetchResident(s.factors[next.factor0].resident, neighbours);
      }
      for (std::size_t f = h.factor0; f < h.factor1 && ok; ++f) {
        Sweep::HeldFactor& g = s.factors[f];
        Int4 st = 0;
        g.resident.index = g.idx;
        mmfGiveResident(s.KEYF, g.resident, g.block.rows, g.block.cols, g.block, false, st);
        g.block.clear();
        if (st < 0) ok = fail(s, kInMemory.factorRelease, st, "MMFREL");
      }
      h.front.index = s.t.XLINDX(Int4(h.JS));
      ok = ok && putHeld(s, s.KEYX, h.front, ncolsOf(s, Int4(h.JS)), Int4(s.NRHS), h.fr, kInMemory.putFront);
      if (!ok) break;
      h.fr.clear();
      if (planWord(s, h.JS, 3) > 0) ++s.A;
    }
    if (ok) s.threadedSteps += Int(end - first);
    ok = ok && deferredSteps(s, d + 1, next);
  }
  // What a failure left is handed back by the sweep's end (releaseHeld).
  if (ok) s.held.clear(), s.factors.clear(), s.batch.clear();
  s.deferred.clear();
  return ok;
}

// The sweep over the assembly steps.
void QFXFS1(Sweep& s, const QfxMatrixDescriptor& MATRIX, const std::array<Int, 9>& summary) {
  QfxInfo& INFO = *s.INFO;
  s.code = 0;
  s.T->start(4);
  const Int MAXFRT = INFO(14), MAXSUP = INFO(13), D25 = INFO(25), D27 = INFO(27), D30 = INFO(30);
  const Int PSTEQ = summary[3], maxEL = summary[2];
  auto finish = [&] {
    s.T->stop(4);
    if (s.code != 0) QFX_TRACEBACK_PUSH(*s.TRACE, Int4(s.code), "QFXFS1");
  };
  if (s.LDB > 0 && s.LDB < INFO(8)) {
    s.code = -4;
    return finish();
  }
  if (!sized(s.BLK, MAXFRT / 64 + 4) || !sized(s.DPOS, MAXSUP + 1) || !sized(s.REL, MAXFRT) ||
      !sized(s.CPART, s.NRHS / 64 + 3) || !sized(s.SEP, D30 + 1) || !sized(s.HEP, D30 + 1) ||
      !sized(s.ELEQ, PSTEQ) || !sized(s.INDEX, D27 + 1) || !sized(s.HSTATUS, D27) ||
      !sized(s.ELLOAD, s.LDB == 0 ? std::max(D25 * s.NRHS, maxEL) : 0) ||
      !sized(s.rowMap, s.kept ? 0 : INFO(8) + 1)) {
    s.code = -3;
    return finish();
  }
  s.NEQ = INFO(8);
  s.S = std::max(D25 * (D25 + 1) / 2, D27);
  try {
    s.element.IW.reserve(std::size_t(std::max<Int>(D27, 1)));
    s.element.targetStart.reserve(std::size_t(D27 + 1));
    s.element.values.reserve(std::size_t(std::max<Int>(s.NRHS, 1)));
  } catch (const std::exception&) {
    s.code = -3;
    return finish();
  }
  Int4 w[9];
  QFX_MATRIX_INFO(MATRIX, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6]);
  s.W8 = w[1], s.W9 = w[2];
  s.KEYF = {Int4(std::abs(w[3])), Int4(std::abs(w[3]) / 10)};
  s.KEYX = {Int4(std::abs(w[6])), Int4(std::abs(w[6]) / 10)};
  for (int k = 0; k < 2; ++k) {
    Int4 st = 0;
    MMFCRE(Int4(std::abs(w[4 + k]) / 10), s.stacks[k], st);
    if (st != 0) {
      s.code = -3;
      for (int j = 0; j < k; ++j) MMFCLR(s.stacks[j], -1, st);
      return finish();
    }
  }
  // Planned wholly in memory, the pivot rows of every supernode (NEQ x NRHS words in all) are
  // cut from one chunk: it comes from the large areas the factorisation gave back, so the
  // first solve after a factorisation does not fault in fresh heap pages front by front. A
  // chunk is never paged out, so the store must hold it beside the plan's own need.
  bool whole = !s.asmonly && s.NRHS > 0;
  for (Int JS = 1; JS <= s.NS && whole; ++JS) whole = planWord(s, JS, 3) >= 0;
  const Int pivotWords = Int(s.t.XSUPER(Int4(s.NS + 1)) - 1) * s.NRHS;
  // Fronts kept whole in the stacks hold, beside the update vectors the plan counts, the pivot
  // rows of the fronts whose parents are still to come: at most NEQ x NRHS words more, so they
  // are kept there only where the store's limit holds the pivot rows twice beside the plan.
  const bool roomForFronts = whole && mmfChunkFits(s.KEYX, 2 * pivotWords + std::max<Int>(summary[8], 0));
  if (whole && mmfChunkFits(s.KEYX, pivotWords + std::max<Int>(summary[8], 0))) {
    Int4 st = 0;
    MMFCNK(s.KEYX, 1, pivotWords, st);  // without it (812) each front gets a block of its own
  }
  // Wholly in memory, the update vectors go to the sweep's own stacks when their order allows;
  // each with its front's pivot rows before it when the work front fits (see below), so that the
  // front is worked in its stack place.
  // Only where every parent's children go through kept positions, which read any leading
  // dimension (the merge reads its children's vectors one after another).
  const Int frontWords = std::max<Int>(MAXFRT, 1) * std::max<Int>(s.NRHS, 1);
  s.frontInStack = roomForFronts && frontWords <= s.H && s.kept;
  for (Int JS = 1; JS <= s.NS && s.frontInStack; ++JS)
    s.frontInStack = s.t.XCHILD(Int4(JS + 1)) == s.t.XCHILD(Int4(JS)) || s.kept->state[std::size_t(JS - 1)] != 0;
  LargeReals area;
  Int words[2] = {0, 0};
  if (whole && keptStackPlan(s, words)) {
    area.reset(allocateReals(std::size_t(std::max<Int>(words[0] + words[1], 1))));
    s.ownStacks = area != nullptr;
    s.stackArea[0] = area.get(), s.stackArea[1] = area.get() + words[0];
  }
  s.frontInStack = s.frontInStack && s.ownStacks;
  // The work front, sized for the largest front; only while it fits half the memory limit, as
  // the vectors of a front taken in memory do.
  LargeReals front;
  if (frontWords <= s.H) front.reset(allocateReals(std::size_t(frontWords)));
  s.FW = front.get();
  // Several vectors' large products are shared on a team, BLAS on one thread, in every step's
  // kernel: the thread count never changes a bit of the fronts.
  const SeveralVectorTeam vectorTeam(s.NRHS);
  if (vectorTeam.team()) s.team = vectorTeam.team();
  s.A = s.CB = s.CC = s.CD = 0;
  bool ok = true;
  chooseSubtrees(s);
  Int skipTo = 0;  // supernodes below it were prepared for the threads
  for (Int IBL = 1; IBL <= s.NSTEP && ok; ++IBL) {
    const Int4 j0 = s.t.STPSUP(Int4(IBL)), j1 = s.t.STPSUP(Int4(IBL + 1));
    if (j1 == j0) {
      // Elements in a step without a supernode would lose their loads.
      if (s.t.XSTEP(Int4(IBL + 1)) > s.t.XSTEP(Int4(IBL))) ok = flushBatch(s) && fail(s, -210);
      continue;
    }
    for (Int JS = std::max<Int>(j0, skipTo); JS < j1 && ok; ++JS) {
      const Int r = s.subtreeAt.empty() ? 0 : s.subtreeAt[std::size_t(JS - 1)];
      if (r > 0 && prepareSubtree(s, s.subtrees[std::size_t(r - 1)])) {
        skipTo = s.subtrees[std::size_t(r - 1)].LAST + 1;
        JS = skipTo - 1;
        continue;
      }
      // While subtrees wait for the threads, the in-memory steps after them wait too.
      if (!s.batch.empty() && planWord(s, JS, 3) >= 0) {
        s.deferred.push_back({IBL, JS, s.batch.size()});
        continue;
      }
      ok = flushBatch(s) && (planWord(s, JS, 3) >= 0 ? inMemory(s, IBL, JS) : outOfMemory(s, IBL, JS));
    }
  }
  if (ok) ok = flushBatch(s);
  releaseHeld(s, 0);
  qfxState.forwardThreadedSteps = s.threadedSteps;
  qfxState.forwardThreadRounds = s.threadRounds;
  // The stacks go on every exit, a failed sweep's too: numbers left taken would exhaust the
  // matrix group after a few failures.
  for (MmfKey& k : s.stacks) {
    Int4 st = 0;
    MMFCLR(k, -1, st);
    if (st < 0 && s.code == 0) s.code = -1590;
  }
  if (!ok) return finish();
  if (s.code != 0) return finish();
  if (INFO(49) > 0 && (s.asmonly || s.LDB == 0))
    QFX_OVERVIEW(Int4(s.unit), s.asmonly ? 35 : 39, Int4(s.A + s.CB + s.CC + s.CD), Int4(s.A), Int4(s.CB),
                 Int4(s.CC), Int4(s.CD));
  finish();
}

}  // namespace

void QFXFSL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4 LDB, Int4 NRHS, Real* B,
                 QfxTraceback& TRACE) {
  const OneVectorBlasThreads blasThreads(NRHS);
  QfxSolverState& state = qfxState;
  Timers T;
  T.cpu = state.forwardCpu.data(), T.clock = state.forwardClock.data();
  T.level = Int4(INFO(49));
  const Int unit = INFO(50);
  if (LDB == 0) state.forwardCpu.fill(0.0f), state.forwardClock.fill(0.0f);
  T.start(1, 4);
  Int code = 0;
  std::vector<Int4> parentMark;
  auto exit = [&] {
    if (code != 0) QFX_TRACEBACK_PUSH(TRACE, Int4(code), "QFXFSL_BLAS");
  };
  const bool asmonly = state.loadAssemblyMode;
  // 2. State; in load-assembly mode the factorisation only assembled (states 4 and 5).
  const Int st0 = INFO(1);
  if (st0 < 0) {
    INFO(1) = -7;
    code = -10;
    return exit();
  }
  if (st0 == 7 || st0 == 9) {
    Int4 a7 = 0;
    QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a7);
    if (a7 < 0) {
      MmfKey key{Int4(-a7), Int4(-a7 / 10)};
      Int4 st = 0;
      MMFCLR(key, -1, st);
    }
  } else if (st0 != 6 && !(asmonly && (st0 == 4 || st0 == 5))) {
    INFO(1) = -7;
    code = -20;
    return exit();
  }
  // 3. Layout.
  const Int NS = INFO(11), NSTEP = INFO(12), NE = INFO(19), NL = INFO(15);
  if (LMTREE != NE + 21 * NS + 2 * NSTEP + 6) {
    code = -30;
    return exit();
  }
  if (LMSIFA != std::max(NL + 2 * NS + INFO(22) + 3, qfxMsifaWords(NL, NS))) {
    code = -40;
    return exit();
  }
  // 4-6. Parent marks, limit, plan.
  T.start(2);
  try {
    parentMark.assign(std::size_t(std::max<Int>(NS, 1)), 0);
  } catch (const std::exception&) {
    code = -50;
    return exit();
  }
  Int M = INFO(10) > 0 ? INFO(10) : 2000000;
  M = std::max(M, state.forwardNeed);
  INFO(10) = M;
  Sweep s;
  s.t = qfxTreeView(MTREE, NS, NE, NSTEP);
  s.f = qfxFactorView(MSIFA, NL, NS);
  std::copy(s.t.STKPLN.p, s.t.STKPLN.p + 8 * NS, s.t.FSLPLN.p);
  // The plan is kept from the last solve while the tree, the stack sides, NRHS and the limit
  // are those it was made for.
  std::array<Int, 9> summary{};
  Int4 pst = 0;
  keptForwardPlan(s.t, NS, NSTEP, NRHS, M, DATA, INFO, summary, pst, state.forwardPlan);
  T.stop(2);
  if (pst != 0) {
    code = pst == -1 ? -50 : -60;
    return exit();
  }
  state.forwardNeed = summary[8];
  // 7. Work arrays.
  const Int D25 = INFO(25), D27 = INFO(27);
  Int iw = D27 + summary[3] + std::max(D25 * (D25 + 1) / 2, D27) + 2 * INFO(30) + 2 * INFO(14) + 4;
  QFX_RESERVE_IWORK(iw);
  if (iw < 0) {
    code = -70;
    return exit();
  }
  Int el = D27 * (D27 + 3 * Int(NRHS));
  QFX_RESERVE_ELMAT(el);
  if (el < 0) {
    code = -90;
    return exit();
  }
  // 8. The sweep.
  s.DATA = &DATA, s.INFO = &INFO, s.TRACE = &TRACE, s.T = &T, s.team = blasThreads.team();
  s.NS = NS, s.NSTEP = NSTEP, s.LDB = LDB, s.NRHS = NRHS, s.B = B, s.M = M, s.H = M / 2;
  s.unit = unit, s.level = INFO(49), s.asmonly = asmonly;
  s.ELMAT = qfxWork.ELMAT.data.data();
  s.LENELMAT = Int(qfxWork.ELMAT.data.size());
  s.parentMark = parentMark.data();
  s.kept = keptChildRowPositions(s.t, s.f, NS, NL, INFO(8), state.childRowPositions);
  const std::size_t before = TRACE.entries.size();
  T.start(3);
  QFXFS1(s, MATRIX, summary);
  T.stop(3);
  if (TRACE.entries.size() != before) {
    code = -130;
    return exit();
  }
  // 9.
  if (!(asmonly && st0 < 6)) INFO(1) = 7;
  INFO(52) = NRHS;
  T.stop(1, 4);
  if (unit > 0 && (LDB == 0 || INFO(49) > 5)) {
    QFX_TIME_TABLE(asmonly ? "MER" : "FSL", 1, Int4(INFO(49)), Int4(unit), state.forwardCpu.data(),
                   state.forwardClock.data());
    state.forwardCpu.fill(0.0f), state.forwardClock.fill(0.0f);
  }
  exit();
}

}  // namespace pelmox
