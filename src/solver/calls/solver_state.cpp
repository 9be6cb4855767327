// The solver state, its data context, matrix descriptor template and work arrays (see the
// header).
#include "solver/calls/solver_state.hpp"

#include <exception>

#include "shell/text_utilities.hpp"
#include "solver/factorisation/substitution_plans.hpp"
#include "solver/factorisation/subtree_parallel.hpp"
#include "solver/ordering/renumbering_driver.hpp"

namespace pelmox {
namespace {

// Looks after the process-wide solver state: it ties the context's references to the vectors that
// own the data, cuts msica into eight parts, edits the descriptor template and sizes the work
// arrays. The references are bare addresses and own nothing, so after a vector is resized or
// replaced they must be pointed or cut anew before use. Cutting needs INFO words 5 to 8 and msica
// to be filled first. Pointing and unpointing walk the same list of pairs, so a new context array
// belongs in forEachContextArray.
template <class T>
void pointAt(ArrayRef<T>& ref, std::vector<T>& array) {
  if (array.empty() || ref.same(array.data(), Int(array.size()))) return;
  ref.data = array.data();
  ref.size = Int(array.size());
}

template <class T>
void unpointFrom(ArrayRef<T>& ref, const std::vector<T>& array) {
  // The match needs the address and length the reference was given, so unpointing has to come
  // before the vector is resized or emptied; afterwards the reference would stay set.
  if (!array.empty() && ref.same(array.data(), Int(array.size()))) ref.clear();
}

template <class T>
void reserve(QfxWorkArray<T>& array, Int& n) {
  // The allocated mark is tested apart from the size, so a request for 0 entries on an absent
  // array still makes it present. With 100 entries held, a request for 80 returns here and leaves
  // n at 80.
  if (array.allocated && Int(array.data.size()) >= n) return;
  // The old block is given up before the new one is requested, so the two need not fit in memory
  // together; the contents are lost.
  array.data = std::vector<T>();
  array.allocated = false;
  try {
    array.data.resize(std::size_t(n > 0 ? n : 0));
    array.allocated = true;
  } catch (const std::exception&) {
    array.data = std::vector<T>();
    // n is the caller's variable and the only sign of failure, so callers have to test it after
    // the call.
    n = -2;
  }
}

template <class T>
void release(QfxWorkArray<T>& array) {
  // Assigning a new vector gives the memory back, which clear() would not do.
  array.data = std::vector<T>();
  array.allocated = false;
}

// Calls F(reference, array) for the ten arrays of the context.
template <class F>
void forEachContextArray(F f) {
  QfxSolverState& s = qfxState;
  QfxDataContext& c = s.context;
  f(c.xnpc, s.xnpc);
  f(c.npc, s.npc);
  f(c.xnod, s.xnod);
  f(c.mdof, s.mdof);
  f(c.meqn, s.meqn);
  f(c.xceq, s.xceq);
  f(c.ceq, s.ceq);
  f(c.minex, s.minex);
  f(c.tcc, s.tcc);
  f(c.msica, s.msica);
}

void fillText(std::string& text, std::string_view value) {
  if (text.empty())
    text = value;
  else
    assignPadded(text, value);
}

}  // namespace

void resetQfxSolverState() {
  // The count is saved before the state is overwritten: 7 becomes 8 rather than falling back to 0,
  // where it could equal the count of an older kept result.
  const Int generation = qfxState.structureGeneration;
  qfxState = QfxSolverState{};
  qfxState.structureGeneration = generation + 1;
  qfxWork = QfxWorkArrays{};
  qfxKeptSymbolic = QfxKeptSymbolicPhase{};
  QFX_RESET_TEMPLATE();
  resetRenumberingReport();
  resetKeptBfsQueue();
  resetKeptSubtrees();
}

// ---- Data context ---------------------------------------------------------------------------

void QFX_CONTEXT_POINT() {
  forEachContextArray([](auto& ref, auto& array) { pointAt(ref, array); });
}

void QFX_CONTEXT_UNPOINT() {
  forEachContextArray([](auto& ref, auto& array) { unpointFrom(ref, array); });
  QfxSolverState& s = qfxState;
  QfxDataContext& c = s.context;
  for (int k = 0; k < 8; ++k) {
    // Positions are worked out again from the counts in the context, so these must still be the
    // ones the parts were cut with.
    const Int start = msicaPartStart(k, c.A, c.B, c.C, c.D);
    const Int length = msicaPartLength(k, c.A, c.B, c.C, c.D);
    if (!s.msica.empty() && c.parts[std::size_t(k)].same(s.msica.data() + start - 1, length))
      c.parts[std::size_t(k)].clear();
  }
}

void QFX_CONTEXT_SNAPSHOT(QfxDataContext& SNAPSHOT) { SNAPSHOT = qfxState.context; }

void QFX_CONTEXT_PRINT(const Int4* UNIT, const Int4* LEVEL) {
  if (UNIT) qfxState.contextUnit = *UNIT;
  if (LEVEL) qfxState.contextLevel = *LEVEL;
  // A call with both arguments null still copies the stored values, which renews them in a context
  // that was overwritten.
  qfxState.context.unit = qfxState.contextUnit;
  qfxState.context.level = qfxState.contextLevel;
}

// The parts lie end to end, counted from 1. With A=2, B=3, C=4, D=5 they start at 1, 4, 8, 12, 17,
// 20, 24 and 31.
Int msicaPartStart(int slot, Int A, Int B, Int C, Int D) {
  switch (slot) {
    case XELNOD: return 1;
    case XNODEL: return A + 2;
    case XNODES: return A + B + 3;
    case NODES: return A + 2 * B + 4;
    case PERM: return A + 2 * B + D + 4;
    case ELNOD: return A + 3 * B + D + 4;
    case NODEL: return A + 3 * B + C + D + 4;
    case NODSEP: return A + 4 * B + 2 * C + D + 4;
    default: return 0;
  }
}

// Each length must equal the distance to the next start: for the same counts 3, 4, 4, 5, 3, 4, 7
// and 3. A change here needs the matching change in msicaPartStart.
Int msicaPartLength(int slot, Int A, Int B, Int C, Int D) {
  switch (slot) {
    case XELNOD: return A + 1;
    case XNODEL: return B + 1;
    case XNODES: return B + 1;
    case NODES: return D;
    case PERM: return B;
    case ELNOD: return C;
    case NODEL: return B + C;
    case NODSEP: return B;
    default: return 0;
  }
}

Int4 QFX_CUT_MSICA() {
  QfxSolverState& s = qfxState;
  QfxDataContext& c = s.context;
  c.A = s.INFO(5);
  c.B = s.INFO(6);
  c.C = s.INFO(7);
  c.D = s.INFO(8);
  for (IntRef& part : c.parts) part.clear();
  if (c.A < 0 || c.B < 0 || c.C < 0 || c.D < 0) return -1;
  // The end of the last part is the whole need: 31 + 3 - 1 = 33 words for those counts. A longer
  // msica is accepted.
  const Int needed = msicaPartStart(NODSEP, c.A, c.B, c.C, c.D) + c.B - 1;
  if (Int(s.msica.size()) < needed) return -1;
  for (int k = 0; k < 8; ++k) {
    IntRef& part = c.parts[std::size_t(k)];
    // A part of length 0 still gets an address, so empty() is false for it; callers have to look
    // at its size.
    part.data = s.msica.data() + msicaPartStart(k, c.A, c.B, c.C, c.D) - 1;
    part.size = msicaPartLength(k, c.A, c.B, c.C, c.D);
  }
  return 0;
}

void QFX_ASSOCIATE_ARRAYS(const QfxDataContext& CONTEXT, IntRef* R1, IntRef* R2, IntRef* R3,
                          IntRef* R4, IntRef* R5, IntRef* R6, IntRef* R7, IntRef* R8) {
  IntRef* refs[8] = {R1, R2, R3, R4, R5, R6, R7, R8};
  for (int k = 0; k < 8; ++k)
    if (refs[k]) *refs[k] = CONTEXT.parts[std::size_t(k)];
}

void QFX_RELEASE_ARRAYS(const QfxDataContext& CONTEXT, IntRef* R1, IntRef* R2, IntRef* R3,
                        IntRef* R4, IntRef* R5, IntRef* R6, IntRef* R7, IntRef* R8) {
  IntRef* refs[8] = {R1, R2, R3, R4, R5, R6, R7, R8};
  for (int k = 0; k < 8; ++k) {
    const IntRef& part = CONTEXT.parts[std::size_t(k)];
    // A reference that was pointed elsewhere in the meantime is left alone.
    if (refs[k] && refs[k]->data == part.data && refs[k]->size == part.size) refs[k]->clear();
  }
}

// ---- Matrix descriptor -----------------------------------------------------------------------

void QFX_RESET_TEMPLATE() {
  qfxState.matrixTemplate = {-20, 9, 512, 1, 1, 2, -20, -21, -22, -23, -24, -25, -26, -27, -28};
}

void QFX_ADAPT_TEMPLATE(Int NMDF) {
  QfxMatrixDescriptor& t = qfxState.matrixTemplate;
  // Indices are one below the word numbers. The words stay changed for later calls, also for one
  // with a smaller NMDF, until the template is reset.
  t[7] = 0;
  t[8] = 0;
  if (NMDF >= 8) {
    t[9] = -83;
    t[12] = -76;
    t[13] = -77;
  }
}

void QFX_GET_TEMPLATE(QfxMatrixDescriptor& DESCRIPTOR) { DESCRIPTOR = qfxState.matrixTemplate; }

void QFX_MATRIX_INFO(const QfxMatrixDescriptor& DESCRIPTOR, Int4* M1, Int4* M2, Int4* M3,
                     Int4* M4, Int4* M5, Int4* M6, Int4* M7, Int4* M8, Int4* M9) {
  Int4* outs[9] = {M1, M2, M3, M4, M5, M6, M7, M8, M9};
  for (int k = 0; k < 9; ++k)
    if (outs[k]) *outs[k] = DESCRIPTOR[std::size_t(6 + k)];
}

// Index 11 is the word that QFX_MATRIX_INFO hands out as M6, and index 12 the one for M7.
void QFX_MATRIX_SET6(QfxMatrixDescriptor& DESCRIPTOR, Int4 VALUE) { DESCRIPTOR[11] = VALUE; }
void QFX_MATRIX_SET7(QfxMatrixDescriptor& DESCRIPTOR, Int4 VALUE) { DESCRIPTOR[12] = VALUE; }

// ---- Work arrays -----------------------------------------------------------------------------

void QFX_RESERVE_ELMAT(Int& N) { reserve(qfxWork.ELMAT, N); }
void QFX_RESERVE_DWORK(Int& N) { reserve(qfxWork.DWORK, N); }
void QFX_RESERVE_IWORK(Int& N) { reserve(qfxWork.IWORK, N); }
void QFX_RESERVE_CWORK(Int& N) { reserve(qfxWork.CWORK, N); }

Int QFX_ELMAT_SIZE() {
  // An allocated array of no entries gives 0, so -1 means absent and nothing else.
  return qfxWork.ELMAT.allocated ? Int(qfxWork.ELMAT.data.size()) : -1;
}

// CWORK is not touched here; it lasts until resetQfxSolverState.
void QFX_RELEASE_WORK() {
  release(qfxWork.IWORK);
  release(qfxWork.DWORK);
  release(qfxWork.ELMAT);
}

// ---- Version ---------------------------------------------------------------------------------

void QFX_VERSION(std::string& NAME, std::string& TITLE, std::string& VERSION,
                 std::string& FIELD4, std::string& FIELD5, std::string& DATE) {
  // Each text is filled according to its size on entry, so a caller wanting the full value must
  // pass an empty string.
  fillText(NAME, "QFX");
  fillText(TITLE, "Multifront equation solver");
  fillText(VERSION, "8.3-05");
  fillText(FIELD4, "");
  fillText(FIELD5, "");
  fillText(DATE, "20-NOV-2008");
}

}  // namespace pelmox
