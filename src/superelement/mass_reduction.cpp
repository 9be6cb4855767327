// MRED62. A diagonal A_RR is first copied into a new symmetric matrix N and every term is
// subtracted and added into N, so that the coupling terms are kept: the sum of a symmetric
// and a diagonal operand into the diagonal vector would keep only its diagonal.
#include "superelement/mass_reduction.hpp"

#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {
// Reduces one matrix of a superelement to its retained freedoms through a fixed chain of copies,
// products and additions. MRED62 finds its operands through slots of the element type's pointer
// table, builds the reduced matrix in a single target, and stores that target in the element entry
// only once it is complete. The transformation W in slot 126 is shared state: the first reduction
// that needs it forms it, and later reductions of other kinds reuse it. When W is not kept yet,
// slots 117 and 118 must already hold the results of the stiffness reduction.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;
}  // namespace

void MRED62(Int IELT, Int IFILE, Int IOP, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW06() > 0;
  Real tc = 0, tu = 0, th = 0;
  if (trace) {
    writeMessageBlanks(2);
    writeMessage("1ENTERING MRED62 FOR ELEMENT TYPE NO." + intField(IELT, 6));
    TIMR00(tc, tu, th, 2);
  }
  auto leave = [&] {
    if (!trace) return;
    TIMR00(tc, tu, th, 3);
    writeMessage(" LEAVING MRED62 FOR ELEMENT TYPE NO." + intField(IELT, 6));
  };
  // Error exits go through here, so that a traced run gets its leaving line on failure too.
  auto fail = [&](Int f, std::string_view label = {}, Int value = 0) {
    IERR = f;
    kernelErrorBox("MRED62", f, IELT, label, value);
    leave();
  };
  StepTimer t;
  auto timed = [&](std::string_view label) {
    if (!trace) return;
    t.stop();
    writeMessage(" TIME CONSUMED IN " + std::string(label) + " FOR IELT =" + intField(IELT, 8) +
                 t.times());
  };
  if (safe.IERR() < 0) return fail(-10);
  if (IELT < 1) return fail(-1);
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-10);
  const Int nse = r.word(mpcdWord::NSE), nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  if (nse < 1) return fail(-1, "NSE =", nse);
  if (nif < 0) return fail(-1, "NIF =", nif);
  if (nif >= 1 && nrf < 1) return fail(-1, "NRF =", nrf);
  if (IOP < 1 || IOP > 3) return fail(-1);
  // The operands of a kind lie at fixed offsets from its base: for damping, IOP 2, base 130 gives
  // A_II in slot 132, A_IR in 134 and A_RR in 135, and the result goes to entry word 9.
  const Int base = IOP == 1 ? 120 : IOP == 2 ? 130 : 230;
  const Int resultWord = IOP == 1 ? 8 : IOP == 2 ? 9 : 12;
  const Int aii = r.slot(base + 2), air = r.slot(base + 4), arr = r.slot(base + 5);
  const bool diagonal = arr > 0 && ICDR00(kMdi, arr + 2) == 2;
  if (safe.IERR() < 0) return fail(-10);
  Int scratch = fileTableWord(46), e = 0;
  // The matrix that receives the result: A_RR itself, or a symmetric copy of a diagonal A_RR.
  Int target = arr, kept = 0;
  if (diagonal) {
    Int copy = 0;
    COPY21(kMdi, arr, kMdi, copy, kMa, IFILE, -3, 4, 1, e);
    if (e < 0) return fail(nif == 0 ? -4 : -13);
    target = copy;
    // Only a diagonal original stays in its slot. Otherwise kept remains 0 and clears the slot at
    // the end, because A_RR itself has become the result and would be named in two places.
    kept = arr;
  }
  Int w = r.slot(126), p = 0;
  if (nif >= 1) {
    if (w <= 0) {
      t.start();
      // SUBS22 solves in place, so W starts as a copy and the matrix of slot 118 survives.
      COPY21(kMdi, r.slot(118), kMdi, w, kMa, scratch, -1, 5, 1, e);
      if (e < 0) return fail(-2);
      timed("COPY21 (Hir to W)");
      t.start();
      SUBS22(kMdi, r.slot(117), kMdi, w, -2, e);
      if (e < 0) return fail(-3);
      timed("SUBS22 (step 2)");
      if (trace) {
        Int nw = 0, nr = 0;
        PSMS05(kMdi, w, 1, nw, nr);
      }
    }
    if (air > 0) {
      t.start();
      const Int tm = MPAR03(kMdi, w, kMdi, air, kMdi, kMa, 5, 2);
      Int f = scratch;
      if (tm > 0) ALSZ03(kMdi, tm, f);
      if (tm <= 0 || safe.IERR() < 0) return fail(-5);
      MULT21(kMdi, w, kMdi, air, kMdi, tm, 2, e);
      if (e < 0) return fail(-4);
      timed("MULT21 (step 4)");
      t.start();
      // One product T = WᵀA_IR serves both coupling terms: A_RI·W is the transpose of T because A
      // is symmetric, so T is subtracted here and its transpose by mode -2 below.
      ADDM21(kMdi, target, kMdi, tm, kMdi, target, -1, e);
      if (e < 0) return fail(-4);
      timed("ADDM21 (step 5)");
      t.start();
      ADDM21(kMdi, target, kMdi, tm, kMdi, target, -2, e);
      if (e < 0) return fail(-4);
      timed("ADDM21 (step 6)");
      RESM03(kMdi, tm);
      if (safe.IERR() < 0) return fail(-11);
    }
    if (aii > 0) {
      t.start();
      p = MPAR03(kMdi, aii, kMdi, w, kMdi, kMa, 5, 1);
      Int f = scratch;
      if (p > 0) ALSZ03(kMdi, p, f);
      if (p <= 0 || safe.IERR() < 0) return fail(-6);
      MULT21(kMdi, aii, kMdi, w, kMdi, p, 1, e);
      if (e < 0) return fail(-4);
      timed("MULT21 (step 9)");
      t.start();
      // Forming P = A_II·W first leaves one more product, WᵀP, which is added straight into the
      // target.
      MULT21(kMdi, w, kMdi, p, kMdi, target, 12, e);
      if (e < 0) return fail(-4);
      timed(diagonal ? "MULT21 (diag Mrr)" : "MULT21 (step 10)");
    }
  }
  // With no internal freedoms (NIF 0) the steps above are skipped and the target is A_RR or its
  // symmetric copy, unreduced.
  if (!r.writeWord(resultWord, target)) return fail(-12);
  if (!r.rereadSlots()) return fail(-12);
  r.setSlot(base + 5, kept);
  if (nif >= 1) r.setSlot(126, w);
  if (!r.writeSlots()) return fail(-12);
  if (p > 0) {
    RESM03(kMdi, p);
    if (safe.IERR() < 0) return fail(-12);
  }
  leave();
}

}  // namespace pelmox
