// The one state of the multifrontal solver in this process: the control block INFO, the
// structure record QFXDIM, the structure arrays of the current superelement, the data context
// that every phase receives (references to those arrays and the eight parts of msica), the
// matrix descriptor template naming the factor's matrices in the partition store, the
// factorisation and tree records, the phase timers, the work arrays and the version record.
// INFO and QFXDIM hold 8-byte words, so no size word is capped; node, element and equation
// arrays stay 4-byte. The arrays are plain vectors: a failed allocation is reported by the
// routine that asked for it, never thrown across routines.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/assembled_matrices.hpp"

namespace pelmox {

// N words addressed from 1; a number outside 1..N gives a scratch word that reads 0 and whose
// writes are discarded.
template <std::size_t N>
struct QfxWords {
  std::array<Int, N> words{};
  Int& operator()(Int k) {
    static Int scratch;
    if (k >= 1 && k <= Int(N)) return words[std::size_t(k - 1)];
    scratch = 0;
    return scratch;
  }
  Int operator()(Int k) const { return k >= 1 && k <= Int(N) ? words[std::size_t(k - 1)] : 0; }
};

// A reference to an array: its address and length, empty when it refers to nothing.
template <class T>
struct ArrayRef {
  T* data = nullptr;
  Int size = 0;
  bool empty() const { return data == nullptr; }
  bool same(const T* p, Int n) const { return data != nullptr && data == p && size == n; }
  void clear() { data = nullptr, size = 0; }
  // Entry K (from 1) for a reference that holds it; callers check K against size.
  T& operator()(Int k) const { return data[k - 1]; }
};
using IntRef = ArrayRef<Int4>;
using RealRef = ArrayRef<Real>;

// Slots of the eight parts of msica.
enum MsicaPart : int { XELNOD, XNODEL, XNODES, NODES, PERM, ELNOD, NODEL, NODSEP };

// The data context: a fixed-size record of references, copied whole into a snapshot.
struct QfxDataContext {
  Int4 unit = 0;                  // print unit
  Int4 level = 0;                 // report level
  std::array<Int, 4> reserved{};  // kept free for the phases
  IntRef xnpc, npc, xnod, mdof, meqn, xceq, ceq, minex;
  RealRef tcc;
  Int A = 0, B = 0, C = 0, D = 0;  // the four counts that cut msica
  IntRef msica;
  std::array<IntRef, 8> parts;     // XELNOD .. NODSEP
};

// Matrix descriptor: words 1-6 pass through, words 7-15 name the nine matrices of the factor
// and its companions in the partition store as negated matrix numbers (0: none).
using QfxMatrixDescriptor = std::array<Int4, 15>;

// A work array that may be absent (capacity -1 for the size inquiry) or allocated, even empty.
template <class T>
struct QfxWorkArray {
  std::vector<T> data;
  bool allocated = false;
};

// Positions of the supernodes' update rows in their parents' row lists, with what they were
// found from: the tree's first words (XSUPER, XCHILD, CHILD, XLINDX), LINDX and NEQ. START(q) is
// where supernode q's positions begin; STATE(JS) is 1 when JS's children are looked up through
// them, 0 when they take the merge (no child, or a row of JS outside 1..NEQ); BAD(q) marks a
// child whose update rows are not all in its parent's list. Empty until a solve finds them.
struct QfxChildRowPositions {
  std::vector<Int4> tree, lindx;
  Int NEQ = -1;
  // Where the tree's first word and LINDX lay when the positions were found in the state's own
  // arrays (mtree, msifa), with the state's structure generation then; null when found elsewhere.
  const Int4* treeAt = nullptr;
  const Int4* lindxAt = nullptr;
  Int generation = -1;
  std::vector<Int> start;
  std::vector<Int4> positions;
  std::vector<signed char> state, bad;
  // By supernode: 1 when one of its update rows (its row list past its NCOLS pivot rows) is not
  // an equation 1..NEQ.
  std::vector<signed char> outside;
  // Each supernode's blocked front layout as QFX_BLOCK_OFFSETS gives it from the supernode's row
  // and column counts (XLINDX and XSUPER, among the words above): layouts(q) holds q's factor
  // length, its pivot block count and where its diagonal positions (NCOLS + 1 words) begin in
  // dpos and its block table (NPB + 1 words, then the update blocks' first columns and NROWS + 1)
  // in blk; one record a supernode, so that a sweep finds them in one cache line. Empty when some
  // supernode has a negative count.
  struct Layout {
    Int factorSize = 0, dposAt = 0, blkAt = 0;
    Int4 npb = 0;
  };
  std::vector<Layout> layouts;
  std::vector<Int> dpos;
  std::vector<Int4> blk;
  bool hasLayouts() const { return !layouts.empty(); }
};

// The forward substitution's plan kept from one solve to the next (substitution/
// kept_forward_plan.*): what it was made from and what it gave, the FSLPLN words (8 a
// supernode) and the summary. Empty until a solve keeps one; a reset of the state drops it.
struct QfxKeptForwardPlan {
  Int generation = -1;
  const Int4* treeAt = nullptr;
  std::array<const Int4*, 3> elementsAt{};  // XELNOD, ELNOD, XNODES
  std::array<Int, 3> elementWords{};
  Int NSTEP = -1, NS = -1, NRHS = -1, MEM = -1, maxFront = -1, factorTotal = -1, largestElement = -1;
  std::vector<Int4> sides, plan;
  std::array<Int, 9> summary{};
  // The places the forward sweep found for the update vectors in its own stacks with this plan
  // (its ownStackPlan; whole fronts there when STACKFRONTS) and the stacks' peaks; empty until
  // a solve keeps them. They go with the plan.
  std::vector<Int> updateAt;
  std::vector<Int4> updateSide;
  std::array<Int, 2> stackWords{};
  bool stackFronts = false;
};

struct QfxSolverState {
  QfxWords<100> INFO;   // control block
  QfxWords<50> QFXDIM;  // structure record
  // Structure arrays of the current superelement.
  std::vector<Int4> xnpc, npc, xnod, mdof, meqn, minex, xceq, ceq, msica;
  std::vector<Real> tcc;
  // Assembly tree and symbolic factorisation, each with its recorded length (the vector holds
  // the recorded length + 2 words while it is allocated).
  std::vector<Int4> mtree, msifa;
  Int mtreeLength = 0, msifaLength = 0;
  QfxDataContext context;
  Int4 contextUnit = 0, contextLevel = 0;  // values stored by QFX_CONTEXT_PRINT
  QfxMatrixDescriptor matrixTemplate{-20, 9, 512, 1, 1, 2, -20, -21, -22, -23, -24, -25, -26, -27, -28};
  std::array<Real, 4> factorisationRecord{0.0, 1.0, 0.0, 0.0};
  std::array<Real, 4> treeRecord{};  // ops_elements, ops_generated, ops_factor, ops_solution
  // CPU seconds of QFXPRP, QFXSAS, QFXRNM, QFXTRS, QFXSMB, then factorisation with variant
  // switch (240), factorisation (200), forward (210), backward (220) and multiplication (950).
  std::array<Real, 10> phaseTimers{};
  bool ldltFactorisation = false;  // LDLt kernels instead of Cholesky
  bool loadAssemblyMode = false;   // configuration 1005 load assembly
  // Threads of the numeric factorisation for independent subtrees of the assembly tree: 0
  // follows the BLAS thread count; 1 factorises every front in plan order on the caller's thread.
  Int factorisationThreads = 0;
  Int threadedSubtrees = 0;  // subtrees the last factorisation took from its threads
  Int teamUpdates = 0;       // children's updates its front team added
  // Forward substitution: the memory its last plan needed (the limit never goes below it) and
  // its CPU and wall-clock slot tables, which several calls with given loads add up.
  Int forwardNeed = 0;
  std::array<Real4, 13> forwardCpu{}, forwardClock{};
  // Forward substitution: where each supernode's update rows lie in its parent's row list,
  // found at the first solve and kept with the copy of the structure they were found from
  // (substitution/child_row_positions.*); dropped with the structure arrays.
  QfxChildRowPositions childRowPositions;
  // Forward substitution: the plan of the last solve, kept while its inputs stand.
  QfxKeptForwardPlan forwardPlan;
  // Counts the times mtree's or msifa's words were written anew (qfxStructureChanged): what is
  // kept from them serves while the count and the arrays' places are those it was kept at. A
  // reset of the state counts one too, so that arrays placed where old ones were are not taken
  // for them.
  Int structureGeneration = 0;
  // Out-of-core column access: base partition numbers and keys of matrices A and B.
  Int4 oocBaseA = 1, oocBaseB = 1;
  std::array<Int4, 2> oocKeyA{}, oocKeyB{};
  // Substitution timing shared by the forward and the backward solve (13 CPU and wall-clock
  // slots), the multiplication's slots, and what the element recovery keeps between calls: the
  // right-hand-side count of its first call and the start times of its 22 timing slots.
  std::array<Real4, 13> substitutionCpu{}, substitutionClock{};
  Int backwardInMemory = 0, backwardOutOfMemory = 0;  // steps of the last backward sweep
  Int backwardThreadedSteps = 0;  // of them, the steps that subtree threads took
  Int forwardThreadedSteps = 0;   // steps of the last forward sweep that subtree threads took
  Int forwardThreadRounds = 0;    // times the last forward sweep started its subtree threads
  std::array<Real4, 13> multiplicationCpu{}, multiplicationClock{};
  Int elementRecoveryNrhs = 0;
  std::array<Real4, 23> elementRecoveryCpuStart{}, elementRecoveryClockStart{};
  // The product QFXMUL_BACK would return; nothing fills it (extents 0: none kept).
  std::vector<Real> keptProduct;
  Int keptProductRows = 0, keptProductColumns = 0;
  // Sparse forms of the matrix the last load-assembly run assembled (an eigen solution's merged
  // mass, which the products of data code 950 then read) and of the matrix of each later
  // factorisation (K - sigma M there), with the entries of the running one while they are
  // collected. Neither is kept for a structure with retained freedoms.
  QfxSparseSymmetric assembledMatrix, factorisedMatrix;
  QfxAssembledEntries collectedEntries;
  // Set by a caller of the load-assembly run whose products all read its sparse form (the
  // eigenvalue run's B-products and Rayleigh quotients): nothing reads the merged matrix's front
  // blocks, which the run may then leave unformed (QFXFAC_BLAS, qfxUnformedMerge). Whether the
  // last load-assembly run did so is UNFORMEDMERGE.
  bool mergedBlocksUnread = false;
  bool unformedMerge = false;
};
inline QfxSolverState qfxState;

// The words of the state's mtree or msifa were (or are about to be) written anew: what was kept
// from them is found again at its next use.
inline void qfxStructureChanged() { ++qfxState.structureGeneration; }

struct QfxWorkArrays {
  QfxWorkArray<Real> ELMAT, DWORK, CWORK;
  QfxWorkArray<Int4> IWORK;
};
inline QfxWorkArrays qfxWork;

// The words the symbolic phase of QFX_EndMap (element sequence, node structure, renumbering,
// assembly tree, symbolic factorisation) reads or writes: INFO, QFXDIM, the structure arrays,
// msica, mtree and msifa with their lengths, the tree record, the cut of msica, the print unit
// and report level and the renumbering's report switch.
struct QfxSymbolicWords {
  std::array<Int, 100> INFO{};
  std::array<Int, 50> QFXDIM{};
  std::vector<Int4> xnpc, npc, xnod, mdof, meqn, minex, xceq, ceq, msica, mtree, msifa;
  std::vector<Real> tcc;
  Int mtreeLength = 0, msifaLength = 0;
  Int A = 0, B = 0, C = 0, D = 0;
  std::array<Real, 4> treeRecord{};
  Int unit = 0, level = 0;  // the instance's print unit and report level
  bool reportOn = false;
};

// The last symbolic phase's result (`after`) with the words it was made from (`before`). The
// phase is a function of those words alone, so the copy holds for a later instance whose words
// on entry to the phase equal `before` to the bit: the same graph and freedoms, the same counts
// and constraints, the same ordering option and memory limit (INFO 35 and 10; the phase clears
// the rest of INFO before it reads it), the same report level and print unit. Any difference, and the phase runs anew. It is kept only when the phase wrote
// nothing on its print unit, so that taking it leaves the printed lines as they were.
struct QfxKeptSymbolicPhase {
  bool valid = false;
  QfxSymbolicWords before, after;
  Int analyses = 0;  // symbolic phases run since the reset
  Int reuses = 0;    // times the kept result was taken instead
};
inline QfxKeptSymbolicPhase qfxKeptSymbolic;
// The kept result serves a second instance of the same structure (on by default); tests turn it
// off to compare with the phase run every time.
inline bool keepSymbolicPhase = true;

// Empties the solver state, the work arrays and the kept symbolic phase (the template back to
// its defaults, the renumbering's report switch off): the state of a process that has just started.
void resetQfxSolverState();

// ---- Data context ---------------------------------------------------------------------------

// Points every context reference of an existing array that does not refer to it yet.
void QFX_CONTEXT_POINT();
// Empties every context reference (the ten arrays and the eight parts) that still refers to
// its array with the same length.
void QFX_CONTEXT_UNPOINT();
// Copies the whole context into SNAPSHOT (no array is copied).
void QFX_CONTEXT_SNAPSHOT(QfxDataContext& SNAPSHOT);
// Stores the unit and level given (null: keep) and puts the stored values into the context.
void QFX_CONTEXT_PRINT(const Int4* UNIT = nullptr, const Int4* LEVEL = nullptr);
// Reads A, B, C, D from INFO words 5-8 and points the eight parts into msica, starting at
// 1, A+2, A+B+3, A+2B+4, A+2B+D+4, A+3B+D+4, A+3B+C+D+4, A+4B+2C+D+4 with lengths A+1, B+1,
// B+1, D, B, C, B+C, B. Returns 0, or -1 (parts left empty) for a negative count or an msica
// too short for the parts.
Int4 QFX_CUT_MSICA();
// Start of part SLOT (0..7) for the counts A..D, and its length.
Int msicaPartStart(int slot, Int A, Int B, Int C, Int D);
Int msicaPartLength(int slot, Int A, Int B, Int C, Int D);
// Copies each part reference of CONTEXT into the reference given (null: skipped).
void QFX_ASSOCIATE_ARRAYS(const QfxDataContext& CONTEXT, IntRef* R1 = nullptr,
                          IntRef* R2 = nullptr, IntRef* R3 = nullptr, IntRef* R4 = nullptr,
                          IntRef* R5 = nullptr, IntRef* R6 = nullptr, IntRef* R7 = nullptr,
                          IntRef* R8 = nullptr);
// Empties each reference given that still equals the context's part (same address and length).
void QFX_RELEASE_ARRAYS(const QfxDataContext& CONTEXT, IntRef* R1 = nullptr,
                        IntRef* R2 = nullptr, IntRef* R3 = nullptr, IntRef* R4 = nullptr,
                        IntRef* R5 = nullptr, IntRef* R6 = nullptr, IntRef* R7 = nullptr,
                        IntRef* R8 = nullptr);

// ---- Matrix descriptor -----------------------------------------------------------------------

// Template := -20, 9, 512, 1, 1, 2, -20, -21, ..., -28.
void QFX_RESET_TEMPLATE();
// Words 8 and 9 := 0; with NMDF of 8 or more words 10, 13, 14 := -83, -76, -77.
void QFX_ADAPT_TEMPLATE(Int NMDF);
// Copies the 15 words of the template.
void QFX_GET_TEMPLATE(QfxMatrixDescriptor& DESCRIPTOR);
// Words 7-15 of DESCRIPTOR into the outputs given (null: skipped).
void QFX_MATRIX_INFO(const QfxMatrixDescriptor& DESCRIPTOR, Int4* M1 = nullptr,
                     Int4* M2 = nullptr, Int4* M3 = nullptr, Int4* M4 = nullptr,
                     Int4* M5 = nullptr, Int4* M6 = nullptr, Int4* M7 = nullptr,
                     Int4* M8 = nullptr, Int4* M9 = nullptr);
// Word 12 := VALUE.
void QFX_MATRIX_SET6(QfxMatrixDescriptor& DESCRIPTOR, Int4 VALUE);
// Word 13 := VALUE.
void QFX_MATRIX_SET7(QfxMatrixDescriptor& DESCRIPTOR, Int4 VALUE);

// ---- Work arrays -----------------------------------------------------------------------------

// Makes the array hold at least N entries: nothing when it already does, otherwise releases it
// and allocates max(N, 0) entries (contents not kept). On failure N := -2 and the array is
// absent. An array never shrinks.
void QFX_RESERVE_ELMAT(Int& N);
void QFX_RESERVE_DWORK(Int& N);
void QFX_RESERVE_IWORK(Int& N);
void QFX_RESERVE_CWORK(Int& N);
// Capacity of ELMAT, -1 when it is absent.
Int QFX_ELMAT_SIZE();
// Releases IWORK, DWORK and ELMAT.
void QFX_RELEASE_WORK();

// ---- Version ---------------------------------------------------------------------------------

// The solver library's version record: "QFX", "Multifront equation solver", "8.3-05", two
// blank fields, "20-NOV-2008". A text of size 0 receives the value itself, any other is
// blank-padded or cut to its size.
void QFX_VERSION(std::string& NAME, std::string& TITLE, std::string& VERSION,
                 std::string& FIELD4, std::string& FIELD5, std::string& DATE);

}  // namespace pelmox
