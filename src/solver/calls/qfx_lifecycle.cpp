// Life of a solver instance (see the header). The symbolic phase reaches its
// steps through the phase table; every step is timed into its phase timer with
// CPUS00.
#include "solver/calls/qfx_lifecycle.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "platform/units.hpp"
#include "solver/calls/assembled_matrices.hpp"
#include "solver/calls/parameter_file.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solution_statistics.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/ordering/renumbering_driver.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {
namespace {

constexpr Int kStateArray = 45;

bool configured(const PslControl& inst) {
  const Int c = inst.word(inst::kConfiguration);
  return c >= 1001 && c <= 1010;
}

Int readNMDF() {
  Int nmdf = 0;
  IDHS00("NMDF", nmdf, 2);
  return nmdf;
}

// Releases every structure array and forgets the recorded lengths.
void releaseStructureArrays() {
  QfxSolverState& s = qfxState;
  QFX_CONTEXT_UNPOINT();
  for (auto* v : {&s.xnpc, &s.npc, &s.xnod, &s.mdof, &s.meqn, &s.minex, &s.xceq, &s.ceq, &s.msica,
                  &s.mtree, &s.msifa})
    *v = std::vector<Int4>();
  s.tcc = std::vector<Real>();
  s.mtreeLength = s.msifaLength = 0;
  s.context = QfxDataContext{};
  s.assembledMatrix = s.factorisedMatrix = QfxSparseSymmetric{};
  qfxReleaseCollectionCapacity();
  s.childRowPositions = QfxChildRowPositions{};
  qfxStructureChanged();
}

// ---- The scalar state of a parked block
// ------------------------------------------------------

// Lengths of the saved arrays in the order of the block.
struct SavedLengths {
  Int xnod = 0, xnpc = 0, npc = 0, meqn = 0, mtree = 0, msifa = 0, msica = 0, xceq = 0, ceq = 0,
      tcc = 0;
};

std::vector<Int> packScalars() {
  const QfxSolverState& s = qfxState;
  const QfxExchangeRegisters& r = qfxExchange;
  std::vector<Int> w;
  for (Int v : {r.requestCounter, r.itemsReceived, r.elementsReceived, r.nodes, r.freedoms,
                r.specifiedCount, r.retainedCount, r.constrainedCount, r.equationFill, r.termFill,
                r.constraintCount})
    w.push_back(v);
  for (Int k = 1; k <= 50; ++k) w.push_back(s.QFXDIM(k));
  for (Int k = 1; k <= 100; ++k) w.push_back(s.INFO(k));
  for (Int4 v : s.matrixTemplate) w.push_back(v);
  w.push_back(s.ldltFactorisation ? 1 : 0);
  w.push_back(s.loadAssemblyMode ? 1 : 0);
  for (Real v : s.factorisationRecord) w.push_back(std::bit_cast<Int>(v));
  for (Real v : s.treeRecord) w.push_back(std::bit_cast<Int>(v));
  for (Int v : {Int(s.xnod.size()), Int(s.xnpc.size()), Int(s.npc.size()), Int(s.meqn.size()),
                s.mtreeLength, s.msifaLength, Int(s.msica.size()), Int(s.xceq.size()),
                Int(s.ceq.size()), Int(s.tcc.size())})
    w.push_back(v);
  return w;
}

SavedLengths unpackScalars(const std::vector<Int>& w) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  std::size_t k = 0;
  for (Int* v : {&r.requestCounter, &r.itemsReceived, &r.elementsReceived, &r.nodes, &r.freedoms,
                 &r.specifiedCount, &r.retainedCount, &r.constrainedCount, &r.equationFill,
                 &r.termFill, &r.constraintCount})
    *v = w[k++];
  for (Int j = 1; j <= 50; ++j) s.QFXDIM(j) = w[k++];
  for (Int j = 1; j <= 100; ++j) s.INFO(j) = w[k++];
  for (Int4& v : s.matrixTemplate) v = Int4(w[k++]);
  s.ldltFactorisation = w[k++] != 0;
  s.loadAssemblyMode = w[k++] != 0;
  for (Real& v : s.factorisationRecord) v = std::bit_cast<Real>(w[k++]);
  for (Real& v : s.treeRecord) v = std::bit_cast<Real>(w[k++]);
  SavedLengths l;
  for (Int* v :
       {&l.xnod, &l.xnpc, &l.npc, &l.meqn, &l.mtree, &l.msifa, &l.msica, &l.xceq, &l.ceq, &l.tcc})
    *v = w[k++];
  return l;
}

// Words of an array of N 4-byte entries, packed two to a word: N/2 + 1 (also
// for N = 0).
Int packedWords(Int n) { return n / 2 + 1; }

void writePacked(Int& ip, const Int4* data, Int n) {
  std::vector<Int> words(std::size_t(packedWords(n)), 0);
  for (Int i = 0; i < n; ++i) {
    const std::uint64_t part = std::uint32_t(data[i]);
    words[std::size_t(i / 2)] |= Int(i % 2 == 0 ? part : part << 32);
  }
  NCDW01(kStateArray, ip, Int(words.size()), words.data());
}

void readPacked(Int& ip, Int4* data, Int n) {
  std::vector<Int> words(std::size_t(packedWords(n)), 0);
  NCDR01(kStateArray, ip, Int(words.size()), words.data());
  for (Int i = 0; i < n; ++i) {
    const std::uint64_t w = std::uint64_t(words[std::size_t(i / 2)]);
    data[i] = Int4(std::uint32_t(i % 2 == 0 ? w : w >> 32));
  }
}

// The saved integer arrays in the order of the block, with their saved entry
// counts.
struct ArraySlot {
  std::vector<Int4>* array;
  Int length;
  const char* name;  // name field of a failed allocation
  Int extra;         // entries allocated beyond the length
};

// ---- Failures of the symbolic phase
// ----------------------------------------------------------

void mapMemoryFailure(PslControl& inst, Int& ierr, const char* array) {
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, " *** Error from QFX_EndMap");
  writeQfxLine(unit, std::string("     Insufficient memory for array") + array);
  ierr = -2;
  inst.word(inst::kStatus) = -1;
}

void mapPhaseFailure(PslControl& inst, Int& ierr, const char* phase, Int code, Int status) {
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, " *** Error from QFX_EndMap");
  writeQfxLine(unit, std::string("     Error from ") + phase + "   Status A = " +
                          rightAligned(code, 10) + " Status B = " + rightAligned(status, 10));
  ierr = -1;
  inst.word(inst::kStatus) = -1;
}

// Runs PHASE timed into phase timer SLOT (0-based); returns its status.
template <class F>
Int4 timed(int slot, F phase) {
  Real& acc = qfxState.phaseTimers[std::size_t(slot)];
  const Real t0 = CPUS00(acc);
  Int4 status = 0;
  phase(status);
  acc = CPUS00(t0);
  return status;
}

// ---- The kept symbolic phase
// -------------------------------------------------------------------

// The state's words that the symbolic phase reads or writes.
QfxSymbolicWords symbolicWords() {
  const QfxSolverState& s = qfxState;
  QfxSymbolicWords w;
  w.INFO = s.INFO.words;
  w.QFXDIM = s.QFXDIM.words;
  w.xnpc = s.xnpc, w.npc = s.npc, w.xnod = s.xnod, w.mdof = s.mdof, w.meqn = s.meqn;
  w.minex = s.minex, w.xceq = s.xceq, w.ceq = s.ceq, w.msica = s.msica;
  w.mtree = s.mtree, w.msifa = s.msifa, w.tcc = s.tcc;
  w.mtreeLength = s.mtreeLength, w.msifaLength = s.msifaLength;
  w.A = s.context.A, w.B = s.context.B, w.C = s.context.C, w.D = s.context.D;
  w.treeRecord = s.treeRecord;
  w.reportOn = renumberingReport.on;
  return w;
}

bool sameBits(const std::vector<Real>& a, const std::vector<Real>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](Real x, Real y) {
           return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
         });
}

// True when the phase's inputs equal the kept ones to the bit. QFXPRP clears INFO before its
// size estimate, so INFO enters only through the words the phase keeps: 10 (the memory limit,
// 2,000,000 words when not above 0) and 35 (the ordering option); the report level and unit
// come from the instance. Its other words on entry are what the instance before left there. The cut of msica, the tree record and the lengths are
// outputs only; the matrix template and the factorisation kind are not read by the phase.
bool sameInputs(const QfxSymbolicWords& a, const QfxSymbolicWords& b) {
  const auto limit = [](const QfxSymbolicWords& w) { return w.INFO[9] < 1 ? 2000000 : w.INFO[9]; };
  if (limit(a) != limit(b) || a.INFO[34] != b.INFO[34]) return false;
  return a.unit == b.unit && a.level == b.level && a.QFXDIM == b.QFXDIM && a.xnpc == b.xnpc &&
         a.npc == b.npc && a.xnod == b.xnod && a.mdof == b.mdof && a.meqn == b.meqn &&
         a.minex == b.minex && a.xceq == b.xceq && a.ceq == b.ceq && a.msica == b.msica &&
         a.mtree == b.mtree && a.msifa == b.msifa && sameBits(a.tcc, b.tcc) &&
         a.reportOn == b.reportOn;
}

// Puts the kept result into the state as the phase would have left it: the arrays, the words,
// msica cut as the phase cut it and the context pointing at the arrays.
void placeSymbolicWords(const QfxSymbolicWords& w) {
  QfxSolverState& s = qfxState;
  QFX_CONTEXT_UNPOINT();
  s.xnpc = w.xnpc, s.npc = w.npc, s.xnod = w.xnod, s.mdof = w.mdof, s.meqn = w.meqn;
  s.minex = w.minex, s.xceq = w.xceq, s.ceq = w.ceq, s.msica = w.msica;
  s.mtree = w.mtree, s.msifa = w.msifa, s.tcc = w.tcc;
  s.mtreeLength = w.mtreeLength, s.msifaLength = w.msifaLength;
  s.treeRecord = w.treeRecord;
  renumberingReport.on = w.reportOn;
  // The cut reads its four counts from INFO(5..8); they are the ones the phase cut by.
  for (Int k = 0; k < 4; ++k) s.INFO(5 + k) = std::array<Int, 4>{w.A, w.B, w.C, w.D}[k];
  QFX_CONTEXT_POINT();
  QFX_CUT_MSICA();
  s.INFO.words = w.INFO;
  s.QFXDIM.words = w.QFXDIM;
  qfxStructureChanged();
}

}  // namespace

void resetQfxExchange() { qfxExchange = QfxExchangeRegisters{}; }

Int qfxScalarStateWords() { return Int(packScalars().size()); }

// ---- QFX_INIT
// --------------------------------------------------------------------------------

void QFX_INIT(PslControl& INST, Int& IERR) {
  if (!configured(INST)) return;
  QfxSolverState& s = qfxState;
  const Int unit = INST.word(inst::kUnit);
  if (INST.word(inst::kStatus) != 0) {
    writeQfxLine(unit, " QFX_INIT Warning: Already active. STATUS:" +
                            rightAligned(INST.word(inst::kStatus), 8));
    writePslRecord(unit, "     INST =", INST);
    writeQfxLine(unit, " IERR =" + rightAligned(IERR, 4));
  }
  s.factorisationRecord = {0.0, 1.0, 0.0, 0.0};
  s.treeRecord = {};
  s.phaseTimers = {};
  // The structure arrays of an earlier instance are let go, so that a new
  // structure phase starts from nothing; the symbolic arrays stay until
  // QFX_Save or QFX_EndSolve.
  QFX_CONTEXT_UNPOINT();
  for (auto* v : {&s.xnpc, &s.npc, &s.minex, &s.xnod, &s.mdof, &s.xceq, &s.ceq})
    *v = std::vector<Int4>();
  s.tcc = std::vector<Real>();
  s.assembledMatrix = s.factorisedMatrix = QfxSparseSymmetric{};
  qfxReleaseCollectionCapacity();
  QfxExchangeRegisters& r = qfxExchange;
  r.elementsReceived = r.nodes = r.freedoms = r.requestCounter = r.itemsReceived = 0;
  r.specifiedCount = r.retainedCount = r.constrainedCount = 0;
  r.equationFill = r.termFill = r.constraintCount = 0;
  s.INFO(53) = 0;  // no transfer or external-vector operation is running
  QFX_RESET_TEMPLATE();
  const Int config = INST.word(inst::kConfiguration);
  if (config == 1002 || config == 1004 || config == 1005) QFX_ADAPT_TEMPLATE(readNMDF());
  s.INFO(49) = INST.word(inst::kLevel);
  s.INFO(50) = unit;
  QFX_Parameter(" ", 12, nullptr, nullptr, &s.INFO);
  INST.word(inst::kStatus) = 1;
  INST.word(inst::kPhase) = 1;
  writeQfxLine(unit, "");
  writeQfxLine(unit, " QFX_INIT Multifront equation solver initialized.");
  if (INST.word(inst::kTrace) >= 3) {
    writePslRecord(unit, "     INST =", INST);
    writePslFlag(unit, IERR);
  }
}

// ---- QFX_EndMap
// ------------------------------------------------------------------------------

void QFX_EndMap(PslControl& INST, Int& IERR) {
  IERR = 0;
  if (!configured(INST)) return;
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  const Int unit = INST.word(inst::kUnit);
  const Int level = INST.word(inst::kLevel);
  auto& D = s.QFXDIM;
  // 1. Counts of the structure.
  D(1) = r.nodes;
  D(2) = r.elementsReceived;
  D(3) = r.freedoms;
  D(4) = r.freedoms - r.retainedCount - r.constrainedCount - r.specifiedCount;
  D(5) = r.retainedCount;
  D(6) = r.specifiedCount;
  D(7) = r.equationFill;
  D(11) = r.freedoms - r.specifiedCount - r.constrainedCount;
  D(15) = Int(s.npc.size());
  D(16) = r.termFill;
  D(27) = r.nodes;
  // 2. Every specified freedom becomes a one-term constraint; the arrays are
  // sized by the specified freedoms found in mdof, which repeated 700 calls may
  // have made more than the count of the last call.
  Int specifiedFound = 0;
  for (Int4 v : s.mdof) specifiedFound += v == -2;
  if (r.specifiedCount > 0 && s.xceq.empty()) {
    if (!qfxAllocate<Int4>(s.xceq, specifiedFound + 1)) return mapMemoryFailure(INST, IERR, "xceq");
    if (!qfxAllocate<Int4>(s.ceq, specifiedFound)) return mapMemoryFailure(INST, IERR, "ceq");
    s.xceq[0] = 1;
    r.equationFill = r.termFill = 0;
    for (std::size_t i = 0; i < s.mdof.size(); ++i) {
      if (s.mdof[i] != -2) continue;
      s.ceq[std::size_t(r.termFill++)] = Int4(i + 1);
      ++r.equationFill;
      s.xceq[std::size_t(r.equationFill)] = Int4(r.termFill + 1);
    }
    D(7) = r.equationFill;
    D(16) = r.termFill;
  }
  // 3. Freedom statuses: count -1, -2, -3 and clear them.
  Int c1 = 0, c2 = 0, c3 = 0;
  for (Int4& v : s.mdof) {
    c1 += v == -1;
    c2 += v == -2;
    c3 += v == -3;
    if (v < 0) v = 0;
  }
  if ((r.specifiedCount != c2 + c1 && r.specifiedCount != c2 + c1 + c3) || r.constrainedCount != c3)
    writeValuesLine(unit, " QFX_ENDMAP Wrong count of constrained degrees of freedom.",
                    {c1, c2, c3, r.specifiedCount, r.constrainedCount});
  // 4. The corrected counts.
  D(6) = c1 + c2 + c3;
  D(4) = r.freedoms - D(6);
  D(8) = c1;
  D(9) = c2;
  D(10) = c3;
  // 5. External node numbers and equation numbers when the host sent none.
  if (s.minex.empty()) {
    if (!qfxAllocate<Int4>(s.minex, r.nodes)) return mapMemoryFailure(INST, IERR, "minex");
    for (std::size_t i = 0; i < s.minex.size(); ++i) s.minex[i] = Int4(i + 1);
  }
  if (s.meqn.empty() && !qfxAllocate<Int4>(s.meqn, r.freedoms))
    return mapMemoryFailure(INST, IERR, "meqn");
  // 6. The context.
  const Int4 unit4 = Int4(unit), level4 = Int4(level);
  QFX_CONTEXT_PRINT(&unit4, &level4);
  QFX_CONTEXT_POINT();
  QfxDataContext snap;
  QFX_CONTEXT_SNAPSHOT(snap);
  // 7-14 are a function of the state's words alone: a second instance of the same structure
  // takes the kept result (see QfxKeptSymbolicPhase).
  QfxKeptSymbolicPhase& kept = qfxKeptSymbolic;
  QfxSymbolicWords before;
  const bool keeping = keepSymbolicPhase && ownSymbolicPhases();
  if (keeping) {
    before = symbolicWords();
    before.unit = unit, before.level = level;
    if (kept.valid && sameInputs(before, kept.before)) {
      placeSymbolicWords(kept.after);
      ++kept.reuses;
      QFX_STATISTICS(Int4(level), Int4(unit), "PREP");
      INST.word(inst::kStatus) = 3;
      return;
    }
  }
  ++kept.analyses;
  const Int printedBefore = unitFileSize(int(unit));
  // 7. Element sequence and preparation.
  const Int word35 = s.INFO(35), word10 = s.INFO(10);
  Int4 st = timed(0, [&](Int4& x) { qfxPhases.QFXPRP(snap, s.QFXDIM, s.INFO, x); });
  if (st != 0) return mapPhaseFailure(INST, IERR, "QFXPRP", -6, st);
  s.INFO(35) = word35;
  s.INFO(49) = level;
  s.INFO(9) = -1;
  s.INFO(50) = unit;
  s.INFO(10) = word10 < 1 ? 2000000 : word10;
  // 8. Node structure into a temporary msica.
  std::vector<Int4> temporary;
  if (!qfxAllocate<Int4>(temporary, s.INFO(2))) return mapMemoryFailure(INST, IERR, "msica");
  QFX_CONTEXT_SNAPSHOT(snap);
  snap.msica.data = temporary.data();
  snap.msica.size = Int(temporary.size());
  st = timed(1, [&](Int4& x) { qfxPhases.QFXSAS(snap, s.QFXDIM, s.INFO, x); });
  if (st != 0) return mapPhaseFailure(INST, IERR, "QFXSAS", -8, st);
  // 9. The final msica, cut into its parts.
  QFX_CONTEXT_UNPOINT();
  std::vector<Int4> final;
  if (!qfxAllocate<Int4>(final, s.INFO(2))) return mapMemoryFailure(INST, IERR, "msica");
  std::copy_n(temporary.begin(), std::min(temporary.size(), final.size()), final.begin());
  temporary = std::vector<Int4>();
  s.msica = std::move(final);
  QFX_CONTEXT_POINT();
  if (QFX_CUT_MSICA() != 0) return mapPhaseFailure(INST, IERR, "QFXSAS", -8, -1);
  // 10. Renumbering.
  QFX_CONTEXT_SNAPSHOT(snap);
  st = timed(2, [&](Int4& x) { qfxPhases.QFXRNM(snap, s.INFO, x); });
  s.phaseTimers[2] += 0.000001;
  if (st != 0) return mapPhaseFailure(INST, IERR, "QFXRNM", -10, st);
  // 11-12. Assembly tree.
  s.mtreeLength = s.INFO(36);
  if (s.mtreeLength < 0 || !qfxAllocate<Int4>(s.mtree, s.mtreeLength + 2)) {
    s.mtreeLength = 0;
    return mapMemoryFailure(INST, IERR, "mtree");
  }
  QFX_CONTEXT_SNAPSHOT(snap);
  qfxStructureChanged();
  st = timed(3, [&](Int4& x) { qfxPhases.QFXTRS(snap, s.INFO, s.mtree.data(), s.treeRecord, x); });
  if (st != 0) return mapPhaseFailure(INST, IERR, "QFXTRS", -12, st);
  if (s.INFO(4) < s.mtreeLength) s.mtreeLength = std::max<Int>(s.INFO(4), 0);
  // 13-14. Symbolic factorisation.
  // msifa holds LINDX and the 8-byte storage pointers XLNZ and XUPD (two words an entry).
  s.msifaLength = std::max(s.INFO(3), qfxMsifaWords(s.INFO(15), s.INFO(11)));
  if (s.INFO(3) < 0 || !qfxAllocate<Int4>(s.msifa, s.msifaLength + 2)) {
    s.msifaLength = 0;
    return mapMemoryFailure(INST, IERR, "msifa");
  }
  qfxStructureChanged();
  st =
      timed(4, [&](Int4& x) { qfxPhases.QFXSMB(snap, s.INFO, s.mtree.data(), s.msifa.data(), x); });
  if (st != 0) return mapPhaseFailure(INST, IERR, "QFXSMB", -15, st);
  s.msifaLength = std::min(s.msifaLength, std::max(s.INFO(3), qfxMsifaWords(s.INFO(15), s.INFO(11))));
  if (keeping) {
    kept.valid = false;
    if (printedBefore >= 0 && unitFileSize(int(unit)) == printedBefore) {
      kept.before = std::move(before);
      kept.after = symbolicWords();
      kept.valid = true;
    }
  }
  // 15-16.
  QFX_STATISTICS(Int4(level), Int4(unit), "PREP");
  INST.word(inst::kStatus) = 3;
}

// ---- QFX_Save
// --------------------------------------------------------------------------------

void QFX_Save(PslControl& INST, Int& IERR) {
  QfxSolverState& s = qfxState;
  QfxDataContext snap;
  QFX_CONTEXT_SNAPSHOT(snap);
  if (INST.word(inst::kConfiguration) == 1005) {
    qfxPhases.QFX_PRINT_SOL_TIMES(snap, s.INFO);
    qfxPhases.QFX_PRINT_MUL_TIMES(snap, s.INFO);
  }
  const Int unit = INST.word(inst::kUnit);
  const Int start = IACD03(kStateArray, 0);
  Int ip = start;
  const std::vector<Int> scalars = packScalars();
  const Int L = Int(scalars.size());
  NCDW01(kStateArray, ip, 1, &L);
  NCDW01(kStateArray, ip, L, scalars.data());
  writePacked(ip, s.xnod.data(), Int(s.xnod.size()));
  writePacked(ip, s.xnpc.data(), Int(s.xnpc.size()));
  writePacked(ip, s.npc.data(), Int(s.npc.size()));
  writePacked(ip, s.meqn.data(), Int(s.meqn.size()));
  writePacked(ip, s.mtree.data(), std::min<Int>(s.mtreeLength, Int(s.mtree.size())));
  writePacked(ip, s.msifa.data(), std::min<Int>(s.msifaLength, Int(s.msifa.size())));
  writePacked(ip, s.msica.data(), Int(s.msica.size()));
  if (!s.xceq.empty()) {
    writePacked(ip, s.xceq.data(), Int(s.xceq.size()));
    writePacked(ip, s.ceq.data(), Int(s.ceq.size()));
    std::vector<Int> bits(s.tcc.size());
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::bit_cast<Int>(s.tcc[i]);
    NCDW01(kStateArray, ip, Int(bits.size()), bits.data());
  }
  const Int zero = 0;
  NCDW01(kStateArray, ip, 1, &zero);
  if (safe.IERR() < 0) {
    IERR = -4;
    writeQfxLine(unit, " QFX_Save: Error returned from DHS");
    return;
  }
  std::vector<Int> buffer;
  Int mmf = 0;
  MMFSAV(buffer, kStateArray, ip, mmf);
  if (mmf < 0) {
    IERR = -4;
    writeValuesLine(unit, " QFX_Save: Error return from MMFSAV, error =", {mmf});
    return;
  }
  const Int address = IACD03(kStateArray, ip - start);
  if (safe.IERR() < 0) {
    IERR = -4;
    writeQfxLine(unit, " QFX_Save: Error returned from DHS");
    return;
  }
  INST.word(inst::kElement) = Int4(address);
  releaseStructureArrays();
  INST.word(inst::kStatus) = 1;
}

// ---- QFX_Restore
// -----------------------------------------------------------------------------

void QFX_Restore(PslControl& INST, Int& IERR) {
  QfxSolverState& s = qfxState;
  const Int unit = INST.word(inst::kUnit);
  const Int config = INST.word(inst::kConfiguration);
  QFX_RESET_TEMPLATE();
  if (config == 1002 || config == 1005) QFX_ADAPT_TEMPLATE(readNMDF());
  auto dhsFailure = [&]() {
    IERR = -6;
    writeQfxLine(unit, " QFX_Restore: Error returned from DHS");
  };
  Int ip = INST.word(inst::kElement);
  Int L = 0;
  NCDR01(kStateArray, ip, 1, &L);
  if (safe.IERR() < 0) return dhsFailure();
  // The block is written by this program only; another length means it is not
  // one.
  if (L != qfxScalarStateWords()) {
    IERR = -6;
    writeQfxLine(unit, " QFX_Restore: No saved solver state at word" +
                            rightAligned(INST.word(inst::kElement), 12));
    return;
  }
  std::vector<Int> scalars(std::size_t(L), 0);
  NCDR01(kStateArray, ip, L, scalars.data());
  if (safe.IERR() < 0) return dhsFailure();
  const SavedLengths l = unpackScalars(scalars);
  const ArraySlot slots[] = {
      {&s.xnod, l.xnod, "", 0},   {&s.xnpc, l.xnpc, "", 0},        {&s.npc, l.npc, "", 0},
      {&s.meqn, l.meqn, "", 0},   {&s.mtree, l.mtree, "MTREE", 2}, {&s.msifa, l.msifa, "MSIFA", 2},
      {&s.msica, l.msica, "", 0}, {&s.xceq, l.xceq, "", 0},        {&s.ceq, l.ceq, "", 0}};
  s.mtreeLength = s.msifaLength = 0;
  qfxStructureChanged();
  for (const ArraySlot& slot : slots) {
    const bool constraint = slot.array == &s.xceq || slot.array == &s.ceq;
    if (constraint && l.xceq == 0) continue;
    if (slot.length < 0) return dhsFailure();
    if (slot.length > 0) {
      if (!slot.array->empty() || !qfxAllocate<Int4>(*slot.array, slot.length + slot.extra)) {
        IERR = -4;
        std::string name(slot.name);
        name.resize(8, ' ');
        writeQfxLine(unit, " QFX_Restore: Insufficient memory for" + name);
        return;
      }
      if (slot.array == &s.mtree) s.mtreeLength = slot.length;
      if (slot.array == &s.msifa) s.msifaLength = slot.length;
      readPacked(ip, slot.array->data(), slot.length);
    } else {
      ip += packedWords(0);  // the one word that an empty array takes
    }
    if (safe.IERR() < 0) return dhsFailure();
  }
  if (l.xceq > 0 && l.tcc > 0) {
    if (!s.tcc.empty() || !qfxAllocate<Real>(s.tcc, l.tcc)) {
      IERR = -4;
      writeQfxLine(unit, " QFX_Restore: Insufficient memory for        ");
      return;
    }
    std::vector<Int> bits(std::size_t(l.tcc), 0);
    NCDR01(kStateArray, ip, l.tcc, bits.data());
    if (safe.IERR() < 0) return dhsFailure();
    for (std::size_t i = 0; i < bits.size(); ++i) s.tcc[i] = std::bit_cast<Real>(bits[i]);
  }
  QFX_CONTEXT_POINT();
  if (!s.msica.empty()) QFX_CUT_MSICA();
  Int n = 0;
  NCDR01(kStateArray, ip, 1, &n);
  if (safe.IERR() < 0) return dhsFailure();
  ip += n;
  // The factor is read with the memory limit it was made with.
  MMFLIM(s.INFO(10), 0);
  std::vector<Int> buffer;
  Int mmf = 0;
  MMFRST(buffer, kStateArray, ip, mmf);
  if (mmf < 0) {
    IERR = -5;
    writeValuesLine(unit, " QFX_Restore: Error restoring MMF data.", {mmf});
    return;
  }
  INST.word(inst::kStatus) = 1;
}

// ---- QFX_EndSolve
// ----------------------------------------------------------------------------

void QFX_EndSolve(PslControl& INST, Int& IERR) {
  IERR = 0;
  releaseStructureArrays();
  MmfKey key{0, 0};
  Int4 mmf = 0;
  MMFCLR(key, 0, mmf);
  QFX_Parameter(" ", 11, nullptr, nullptr, &qfxState.INFO);
  INST.word(inst::kStatus) = 1;
  qfxState.INFO(53) = 0;
  QFX_RELEASE_WORK();
}

}  // namespace pelmox
