// Processing phase (see the header). The reduction loop visits the levels present in IAS from
// the lowest up and within a level the IAS entries in table order; a copy superelement is
// followed to its master (at most NIELT steps: a cycle is an error), whose KCTR is used. Any
// negative flag ends the phase with the error return; a failure of a top-level step first
// resets the data handling system's flag and saves what exists.
#include "driver/processing_phase.hpp"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/final_save.hpp"
#include "driver/phase_timer.hpp"
#include "driver/superelement_control.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/element_warning_summary.hpp"
#include "loads/load_sums.hpp"
#include "model/datagen_prints.hpp"
#include "parallel/named_variables.hpp"
#include "retracking/axisymmetric_setup.hpp"
#include "shell/print_module.hpp"
#include "solution/eigenvalue_step.hpp"
#include "solution/forced_response_step.hpp"
#include "solution/harwell_boeing_steps.hpp"
#include "solution/matrix_file_steps.hpp"
#include "solution/matrix_output_steps.hpp"
#include "solution/pile_steps.hpp"
#include "solution/computation_status.hpp"
#include "solution/top_level_results.hpp"
#include "solution/generalised_top_matrices.hpp"
#include "solution/top_level_release.hpp"
#include "retracking/retracking_of_superelements.hpp"
#include "retracking/retracking_pool_records.hpp"
#include "solution/rigid_body_steps.hpp"
#include "solution/static_correction.hpp"
#include "solution/static_solution.hpp"
#include "superelement/acceleration_load_step.hpp"
#include "superelement/generalised_allocation.hpp"
#include "superelement/assembly_allocation.hpp"
#include "superelement/matrix_table_print.hpp"
#include "control/element_control_data.hpp"
#include "superelement/axisymmetric_steps.hpp"
#include "superelement/hydromass_step.hpp"
#include "superelement/buckling_passes.hpp"
#include "superelement/generalised_merge.hpp"
#include "superelement/merge_step.hpp"
#include "superelement/control_matrix_preparation.hpp"
#include "superelement/computation_status.hpp"
#include "solver/calls/multifront_factorisation_step.hpp"
#include "superelement/component_mode_synthesis.hpp"
#include "superelement/static_reduction.hpp"
#include "superelement/transformed_superelements.hpp"
#include "superelement/save_generated_data.hpp"

namespace pelmox {

namespace {

// Ends the phase: the flag, and whether it is a failure of a top-level step (rescue save).
struct PhaseStop {
  // Becomes IERR of PROS91 and is printed in its error return; negative at every throw here.
  Int flag;
  // When set, the catch block in PROS91 clears safe.IERR() and calls FSAV91 before returning.
  bool topLevel = false;
};
// Leaves the harmonic loop and the passes: the static solution found no loads.
struct NoLoads {};

// Thirteen entries of three words each, the layout PRIM80 is given when MCTR is printed.
constexpr Int kMctrWords = 39;

// One object lives for the whole of PROS91. What processSuperelement and harmonic record here is
// later read by topLevel and by the change to the second pass.
struct Processing {
  bool split = false;
  Int state = 0, task = 0;
  // 1 at first; 2 in the repeat made for stress stiffening or buckling.
  Int pass = 1;
  std::array<Int, kMctrWords> mctr{};
  // DISPVC 2 means displacements come from the matrix interface file. IAX 1 forces harmonic 0, and
  // IG moves from 1 to 2 once AXRS80 has run.
  Int DISPVC = 0, IAX = 0, IG = 0;
  Int currentIELT = 0;   // the superelement of the error return
  Int lastIELT = 0;      // the last superelement processed
  // KCTR of the last superelement processed, kept because EIGV92, SSCA81 and LBUC80 need it after
  // the reduction loop has ended.
  std::array<Int, kKctrWords> lastKCTR{};
  Int lastKctrLength = 0;
  Int topIELT = 0, topISELTY = 0;  // the last IAS entry of the highest level

  // Entries count from 1 and the third word is the switch: entry 1 is tested at index 2, entry 13
  // at index 38, the last of the 39 words.
  bool requested(int entry) const { return mctr[static_cast<std::size_t>(3 * entry - 1)] > 0; }
  bool stiffening() const { return requested(12); }
  bool buckling() const { return requested(13); }
};

// Zero and positive flags pass. A negative one becomes -2, whatever its own value was.
void errorOnly(Int f) {
  if (f < 0) throw PhaseStop{-2};
}
// Same test as errorOnly, but the stop is marked so that PROS91 makes the rescue save.
void topLevelStep(Int f) {
  if (f < 0) throw PhaseStop{-2, true};
}

// Returns the status of PARVAR, and the caller takes anything but 0 as a failure.
Int readSteering(std::string_view name, Int& value) {
  std::string t1, t2;
  Int status = 0;
  PARVAR("GET", name, t1, t2, value, status);
  return status;
}

void clearHeadings() {
  SUBHDG(std::span<const std::string>(), 0, 0);
  TABHDG(std::span<const std::string>(), 0);
}

void axmaLine() {
  writeMessage(" COMMON /AXMA/ NFH =" + intField(axma.NFH, 3) + " LD =" + intField(axma.LD, 3) +
               " IHARM =" + intField(axma.IHARM, 3) + " NWAXSY =" + intField(axma.NWAXSY, 3) +
               " IPRT =" + intField(axma.IPRT, 3));
  writeMessage("               NSTPC =" + intField(axma.NSTPC, 3) + " IZERO =" +
               intField(axma.IZERO, 3) + " NFF =" + intField(axma.NFF, 3) + " NFL =" +
               intField(axma.NFL, 3) + " NFS =" + intField(axma.NFS, 3) + " IPN =" +
               intField(axma.IPN, 8));
  writeMessageBlanks(1);
}

void finished(std::string_view routine, Int IELT) {
  if (safe.IPSW09() > 0)
    writeMessage(" FINISHED " + std::string(routine) + ", KELDAT ELTYP =" + intField(IELT, 8));
}

// A timed step with the line " TIME CONSUMED IN " and the routine name padded to 30.
template <class Step>
void timedStep(std::string_view routine, Step&& step) {
  // The step hands its flag back through a captured variable that the caller tests afterwards, so
  // the time line is printed even when the step reports an error. A step that throws prints none.
  PhaseTimer t;
  t.start();
  step();
  t.stop();
  writeMessage(" TIME CONSUMED IN " + padded(routine, 30) + t.times(" CPU TIME:"));
}

// Processes superelement IELT of type ISELTY at LEVEL (steps 1 to 22).
void processSuperelement(Processing& p, Int ISELTY, Int IELT, Int LEVEL) {
  Int f = 0;
  // Set before anything can throw, so that the error return names this superelement.
  p.currentIELT = IELT;
  writeMessage("1");
  writeMessage(" ANALYSIS MODULE  -  SUPERELEMENT TYPE" + intField(ISELTY, 6) +
               " (KELDAT ELTYP =" + intField(IELT, 8) + ")");
  writeMessage(" " + std::string(68, '*'));
  writeMessage(" " + std::string(68, '*'));
  writeMessageBlanks(2);
  const std::vector<std::string> sub = {"", "REDUCTION MODULE - SUPERELEMENT TYPE" + intField(ISELTY, 5), ""};
  SUBHDG(sub, 3, 0);
  CHGPAG(0);
  CHGLIN(8);
  axmaLine();
  BIFS05(IELT, safe.IPSW09(), f);
  writeMessage(" MATRICES BEFORE PROCESSING:");
  BEMS05(IELT, f);
  // The master of a copy, and its KCTR.
  const Int w1 = elementEntryWord(IELT, 1);
  // The table readers return a plain word, so a failed read shows up only in safe.IERR(). It is
  // tested before the word is used to decide anything.
  if (safe.IERR() < 0) throw PhaseStop{-1};
  // A negative first word marks a copy. Copies skip merging and reduction below and are
  // transformed instead.
  const Int ICOPY = w1 < 0 ? 1 : 0;
  const Int master = masterElement(IELT);
  // A result below 1 means no master was found. The stop is -1 if the data handling flag went
  // negative during the search, otherwise -2.
  if (master < 1) {
    writeMessage(" *** THE CHAIN OF REPEATED SUPERELEMENTS OF IELT =" + intField(IELT, 8) +
                 " DOES NOT END");
    throw PhaseStop{safe.IERR() < 0 ? -1 : -2};
  }
  // The entry of the master, not of IELT. KCTR and the below-top word read later both come from
  // it; for a superelement that is no copy the two should coincide.
  const Int e = mplcdStart(master);
  const Int kctrStart = readMplcdSlot(e, 60);
  const Int length = readMpcdWord(e, 31);
  if (safe.IERR() < 0) throw PhaseStop{-1};
  // Must come before the read: K has a fixed kKctrWords words and a longer table would run past
  // its end.
  if (length > kKctrWords) throw PhaseStop{-6};
  // Zero-filled, so a missing or short KCTR leaves its absent entries switched off.
  std::array<Int, kKctrWords> K{};
  if (kctrStart > 0 && length > 0) {
    Int ip = kctrStart;
    NCDR01(60, ip, length, K.data());
    if (safe.IERR() < 0) throw PhaseStop{-1};
  }
  if (safe.IPSW09() > 2) PRIM80(K.data(), 3, 11, "KCTR", kctrStart);
  // Entries count from 1 as in MCTR: triple(4) starts at K[9], and wanted(4) tests K[11].
  auto triple = [&](int entry) { return K.data() + 3 * (entry - 1); };
  auto wanted = [&](int entry) { return K[static_cast<std::size_t>(3 * entry - 1)] > 0; };
  if (p.pass == 1) PKCT80(IELT, K.data(), length, f);
  // A split run skips this check. A positive flag is no error; it has KCTR printed again.
  if (!p.split) {
    FCHK91(IELT, K.data(), f);
    if (f < 0) throw PhaseStop{-2};
    if (f > 0) PKCT80(IELT, K.data(), length, f);
  }
  // These calls come before any wanted() test, so that the steps below use KCTR as SSCA81 and
  // LBUC80 leave it.
  if (p.stiffening()) {
    SSCA81(IELT, 2, kMctrWords, p.mctr.data(), length, K.data(), f);
    errorOnly(f);
  }
  if (p.buckling() && p.pass == 2) {
    LBUC80(IELT, 2, K.data(), f);
    errorOnly(f);
  }
  if (p.pass == 2) PKCT80(IELT, K.data(), length, f);
  const bool axisymmetric = axma.NWAXSY > 0;
  if (LEVEL == 1 && wanted(5)) {
    AXMA80(IELT, triple(5), f);
    // Here any nonzero flag stops the phase, positive ones included, unlike errorOnly.
    if (f != 0) throw PhaseStop{-2};
    // The ring loads enter the load sums in the harmonic passes: printed after the first.
    if (axma.IHARM == 1) {
      PLSU80(IELT, 1, f);
      errorOnly(f);
    }
  }
  // Setting IG to 2 afterwards keeps later superelements and harmonics from running AXRS80 again.
  if (axisymmetric && axma.NSTPC > 1 && p.IG == 1) {
    AXRS80(IELT, axma.NSTPC, f);
    if (f != 0) throw PhaseStop{-2};
    if (safe.IERR() < 0) throw PhaseStop{-5};
    p.IG = 2;
  }
  if (axisymmetric && axma.NFH == 0) {
    AXMG80(IELT, f);
    if (f < 0) throw PhaseStop{-4};
  }
  if (axisymmetric) {
    ACLO80(IELT, LEVEL, f);
    if (f < 0) throw PhaseStop{-7};
  }
  // The level is negated in this call ahead of the allocation; the calls after merging or
  // transformation pass it as it is.
  HWBO91(IELT, ISELTY, -LEVEL, 0, f);
  errorOnly(f);
  // Both start at 1, so the run-log line below appears only if a step sets one of them to 0.
  Int reductionFlag = 1, solverFlag = 1;
  QFXM91(IELT, ISELTY, LEVEL, triple(4), triple(6), solverFlag);
  if (solverFlag < 0) throw PhaseStop{-2};
  if (wanted(2)) {
    ALLM91(IELT, triple(2), ICOPY, f);
    errorOnly(f);
    // The generalised matrices are allocated, and further down merged, only above level 1.
    if (LEVEL > 1) {
      ALLG91(IELT, triple(2), ICOPY, f);
      errorOnly(f);
    }
  }
  if (ICOPY == 0) {
    if (wanted(3)) {
      MERM91(IELT, triple(3), triple(6), f);
      errorOnly(f);
      if (LEVEL > 1) {
        MERG91(IELT, triple(3), triple(6), f);
        errorOnly(f);
      }
      finished("MERM91", IELT);
      // Buckling gives 31 in pass 1 and 0 in pass 2. Without buckling the code is 1 if an
      // eigenvalue analysis is requested, otherwise 0.
      const Int code = p.buckling() ? (p.pass == 1 ? 31 : 0) : (p.requested(3) ? 1 : 0);
      HWBO91(IELT, ISELTY, LEVEL, code, f);
      errorOnly(f);
    }
    if (wanted(11)) {
      HYDM91(IELT, triple(11), triple(6), f);
      errorOnly(f);
    }
    // Entry 11 takes precedence: when HYDM91 has run, REDM91 is left out even if entry 4 is on.
    if (wanted(4) && !wanted(11)) {
      REDM91(IELT, triple(4), triple(6), reductionFlag);
      errorOnly(reductionFlag);
    }
    if (wanted(7)) {
      REDG91(IELT, triple(7), triple(6), reductionFlag);
      errorOnly(reductionFlag);
    }
    const Int belowTop = readMpcdWord(e, 3);
    if (belowTop > 0) {
      PhaseTimer t;
      t.start();
      RELL80(IELT, f);
      errorOnly(f);
      t.stop();
      writeMessage(" TIME CONSUMED IN RELL80 FOR IELT =" + intField(IELT, 8) + t.times("   CPU TIME:"));
    }
    if (axisymmetric) {
      // Works on the stored KCTR words. The tests that follow read the local copy K and are not
      // affected.
      CLRM91(kctrStart, length);
      if (safe.IERR() < 0) throw PhaseStop{-2};
    }
    if (wanted(4) || wanted(7)) {
      MATL91(IELT, f);
      // Marked as a top-level failure although this is a superelement step, so that an error here
      // also gets the rescue save.
      topLevelStep(f);
      if (wanted(4) && belowTop > 0) {
        RIGL91(IELT, f);
        topLevelStep(f);
      }
    }
    MOUT91(IELT, ISELTY, LEVEL, f);
    errorOnly(f);
  } else if (wanted(4)) {
    TRAN91(IELT, triple(4), triple(6), triple(10), reductionFlag);
    // Runs only if TRAN91 did not fail; the single test on the next line then covers both calls.
    if (reductionFlag >= 0 && wanted(7)) TRAG91(IELT, triple(6), triple(10), reductionFlag);
    if (reductionFlag < 0) throw PhaseStop{-2};
    HWBO91(IELT, ISELTY, LEVEL, 0, f);
    errorOnly(f);
  }
  if (p.requested(1)) {
    SAVE95(IELT, p.mctr.data(), triple(6), 3, 3, 3, f);
    errorOnly(f);
  }
  // K[24] to K[26] are the three words of entry 9.
  FSAV91(IELT, {K[24], K[25], K[26]}, f);
  errorOnly(f);
  // The run-log line of a superelement reduced or transformed in this pass.
  if (ISELTY > 0 && (reductionFlag == 0 || solverFlag == 0))
    CMSG00(padded("PELMOX HAS REDUCED SUPERELEMENT TYPE", 37) + intField(ISELTY, 7));
  // A negative type denotes a transformed superelement; the sign is dropped for the log, so type
  // -12 is logged as 12.
  if (ISELTY < 0 && reductionFlag == 0)
    CMSG00(padded("PELMOX HAS TRANSFORMED SUPERELEMENT", 37) + intField(-ISELTY, 7));
  writeMessage(" MATRICES AFTER REDUCTION:");
  BEMS05(IELT, f);
  if (safe.IPSW09() > 4) {
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(IELT, ip, ip2, ip3);
    if (safe.IERR() >= 0) MSPR50(IELT, 3, ip, ip2, ip3);
  }
  p.lastIELT = IELT;
  p.lastKCTR = K;
  p.lastKctrLength = length;
}

// The top-level solution and the retracking.
void topLevel(Processing& p) {
  Int f = 0;
  // Set by harmonic() while it walks the table, so the reduction loop has to run first.
  Int IELT = p.topIELT;
  p.currentIELT = IELT;
  const bool stat = p.requested(2), eig = p.requested(3), forc = p.requested(4);
  std::string second(40, ' ');
  // Later conditions overwrite earlier ones and the last that holds wins: a static run that also
  // asks for eigenvalues is headed as dynamic.
  if (stat) second = "      STATIC ANALYSIS OF STRUCTURE";
  if (p.requested(9)) second = "  STATIC ANALYSIS WITH PILE TRANSFER";
  if (eig || forc) second = "     DYNAMIC ANALYSIS OF STRUCTURE";
  if (p.buckling() && p.pass == 2) second = "         LINEAR BUCKLING MODES";
  if (p.DISPVC == 2) second = "DISPLACEMENTS FROM MATRIX INTERFACE FILE";
  const std::vector<std::string> sub = {"", second, ""};
  SUBHDG(sub, 3, 1);
  TABHDG(std::span<const std::string>(), 0);
  timedStep("MATR91", [&] { MATR91(IELT, f); });
  topLevelStep(f);
  timedStep("RIGD91", [&] { RIGD91(IELT, f); });
  topLevelStep(f);
  auto entry = [&](int k) { return p.mctr.data() + 3 * (k - 1); };
  if (p.requested(9)) {
    PILE91(IELT, entry(9)[0], entry(9)[1], entry(9)[2], f);
    topLevelStep(f);
  }
  // With DISPVC 2 the displacements are read by RDSP91 further down, so nothing is solved here.
  if (stat && p.DISPVC != 2) {
    timedStep("STAT91", [&] { STAT91(IELT, entry(2), entry(9), p.mctr.data(), f); });
    topLevelStep(f);
    // Flag 1 means no loads. The exception leaves every harmonic and pass at once, and PROS91
    // turns it into IERR 1.
    if (f == 1) throw NoLoads{};
  }
  if (eig || forc || p.DISPVC == 2) {
    // Reading displacements back outranks the rest: 2 for DISPVC 2, then 1 with an eigenvalue
    // analysis, and 0 for forced response alone.
    const Int mode = p.DISPVC == 2 ? 2 : (eig ? 1 : 0);
    timedStep("PREG91", [&] { PREG91(IELT, mode, f); });
    topLevelStep(f);
    // Buckling runs skip code 2; they make their own call with code 32 below, in pass 2 only.
    if (!p.buckling()) {
      HWBO91(IELT, p.topISELTY, 0, 2, f);
      topLevelStep(f);
    }
    BEMS05(IELT, f);
  }
  if (p.buckling() && p.pass == 2) {
    HWBO91(IELT, p.topISELTY, 0, 32, f);
    topLevelStep(f);
  }
  if (eig) {
    CHGPAG(0);
    // Offset 15 is the start of KCTR entry 6, the same triple the reduction steps receive.
    EIGV92(IELT, entry(3)[0], entry(3)[1], entry(3)[2], p.lastKCTR.data() + 15, f);
    topLevelStep(f);
  }
  if (forc) {
    // The eigenvalue step has already made this call when both analyses are requested.
    if (!eig) CHGPAG(0);
    FORC91(IELT, entry(4)[0], entry(4)[1], entry(4)[2], f);
    topLevelStep(f);
    timedStep("SCOR91", [&] { SCOR91(IELT, f); });
    topLevelStep(f);
  }
  if (p.DISPVC == 2) {
    timedStep("RDSP91", [&] { RDSP91(IELT, f); });
    topLevelStep(f);
  }
  if (stat || eig || forc || p.DISPVC == 2) {
    timedStep("POSG91", [&] { POSG91(IELT, f); });
    topLevelStep(f);
  }
  RELT80(IELT, f);
  topLevelStep(f);
  if (safe.IPSW09() > 5) PRLT91(IELT);
  if (p.requested(8)) {
    writeMessage("1");
    writeMessage(" RETRACKING  -  STRUCTURE TYPE" + intField(p.topISELTY, 6));
    writeMessage(" " + std::string(29, '*'));
    writeMessage(" " + std::string(29, '*'));
    writeMessageBlanks(2);
    timedStep("RETR95", [&] { RETR95(IELT, f); });
    topLevelStep(f);
  }
}

// One harmonic: the reduction loop, then the top-level solution. False when a split reduction
// task ends the phase.
bool harmonic(Processing& p) {
  // The set sorts the levels and drops duplicates: table levels 2, 1, 1, 3 are visited as 1, 2, 3.
  // Lower levels must be finished before those that build on them.
  std::set<Int> levels;
  for (Int i = 0; i < iselty.NIAS; ++i) levels.insert(ICDR00(51, i * iselty.NWIAS + 3));
  if (safe.IERR() < 0) throw PhaseStop{-1};
  // The loop below dereferences levels.rbegin(), which needs at least one element.
  if (levels.empty()) {
    writeMessage(" *** NO SUPERELEMENT TO PROCESS: THE TABLE OF SUPERELEMENTS IS EMPTY");
    throw PhaseStop{-2};
  }
  PhaseTimer reduction;
  reduction.start();
  bool taskMet = false;
  for (const Int LEVEL : levels) {
    // Once the task's own superelement is done, taskMet also empties this loop for all remaining
    // levels.
    for (Int i = 0; i < iselty.NIAS && !taskMet; ++i) {
      const Int at = i * iselty.NWIAS + 1;
      const Int ISELTY = ICDR00(51, at), IELT = ICDR00(51, at + 1), level = ICDR00(51, at + 2);
      if (safe.IERR() < 0) throw PhaseStop{-1};
      if (level != LEVEL) continue;
      // Recorded ahead of the skips below, so an entry of the highest level counts even if it is
      // not processed. With several such entries the last one stands.
      if (LEVEL == *levels.rbegin()) p.topIELT = IELT, p.topISELTY = ISELTY;
      if (IELT <= 0) continue;
      // In a split run the transformed form of the task's own type is passed over: task 5 skips
      // type -5 and stops after type 5.
      if (p.split && ISELTY == -p.task) continue;
      processSuperelement(p, ISELTY, IELT, LEVEL);
      if (p.split && ISELTY == p.task) taskMet = true;
      if (axma.NWAXSY > 0 && axma.IHARM == 1) {
        Int f = 0;
        SWAR80(IELT, f);
      }
    }
  }
  // A positive word 15 for the last superelement ends a split task here, before the total time
  // line and the top-level solution.
  if (p.split && p.lastIELT > 0 && readMpcdWord(mplcdStart(p.lastIELT), 15) > 0) return false;
  reduction.stop();
  writeMessage(" TOTAL TIME CONSUMED IN SUPERELEMENT REDUCTION " + reduction.times(" CPU TIME:"));
  if (safe.IPSW09() > 5) {
    Int s = 0;
    PSTO08(s);
  }
  topLevel(p);
  return true;
}

}  // namespace

// Returns 0 on success, 1 when the static solution found no loads, and a negative flag after an
// error. PhaseStop and NoLoads are caught inside and do not reach the caller.
void PROS91(Int& IERR) {
  IERR = 0;
  Processing p;
  bool reachEnd = true;
  try {
    if (safe.IPSW09() > 1) {
      writeMessageBlanks(3);
      writeMessage(" ENTERING PROS91");
      Int s = 0;
      PSTO08(s);
    }
    if (safe.IERR() < 0) throw PhaseStop{-1};
    Int mode = 0;
    p.split = SPLT00("GET", "SPLIT", mode);
    if (readSteering("PARCOM+STATE", p.state) != 0 || readSteering("PARCOM+TASK", p.task) != 0 ||
        p.state < 0 || p.task < 0)
      throw PhaseStop{-8};
    resetStaticSolutionState();
    try {
      // Has no end condition: it is left by break or by an exception, and goes round a second time
      // only when pass is set to 2 at the bottom.
      for (p.pass = 1;;) {
        SUBHDG(std::span<const std::string>(), 0, 0);
        {
          Int ip = 1;
          // Read afresh in each pass, so pass 2 starts from the stored MCTR and not from the array
          // left by pass 1.
          NCDR01(59, ip, kMctrWords, p.mctr.data());
          if (safe.IERR() < 0) throw PhaseStop{-1};
        }
        Int f = 0;
        PMCT80(p.mctr.data(), kMctrWords, f);
        if (safe.IPSW09() > 2) PRIM80(p.mctr.data(), 3, 13, "MCTR", 1);
        CARP80("MATR", 0, 1, p.DISPVC, f);
        if (f < 0) throw PhaseStop{-2};
        TABHDG(std::span<const std::string>(), 0);
        AXCA80(p.IAX, p.IG, f);
        if (f != 0) throw PhaseStop{-2};
        // Counts harmonics from 1 within a pass, and goes on counting through the extra harmonic 0
        // loop below.
        axma.IHARM = 0;
        auto harmonicLoop = [&] {
          // NFF 0, NFL 6 and NFS 2 give (6 - 0 + 2) / 2 = 4 harmonics: 0, 2, 4, 6. A step of 0
          // gives none and avoids dividing by zero.
          const Int count = axma.NFS == 0 ? 0 : (axma.NFL - axma.NFF + axma.NFS) / axma.NFS;
          for (Int k = 0; k < count; ++k) {
            const Int h = axma.NFF + k * axma.NFS;
            // State 3 leaves IHARM, NFH and IPRT as they are.
            if (p.state != 3) {
              ++axma.IHARM;
              if (axma.NWAXSY > 0) {
                if (p.IAX == 1) {
                  axma.NFH = 0;
                  axma.IPRT = 1;
                } else {
                  axma.NFH = h;
                  // IPRT is raised at the last harmonic, unless IZERO announces a further loop for
                  // harmonic 0, which raises it itself.
                  if (h == axma.NFL && axma.IZERO == 0) axma.IPRT = 1;
                }
              }
            }
            if (!harmonic(p)) return false;
          }
          return true;
        };
        if (!harmonicLoop()) {
          reachEnd = false;
          break;
        }
        FSAV91(0, {0, 0, 0}, f);
        if (f < 0) throw PhaseStop{-3};
        if (p.IAX != 1 && axma.IZERO == 1) {
          p.IAX = 1;
          // Makes harmonicLoop run exactly once, (1 - 1 + 1) / 1 = 1; since IAX is now 1, that
          // turn uses harmonic 0 and not 1.
          axma.NFF = axma.NFL = axma.NFS = 1;
          if (!harmonicLoop()) {
            reachEnd = false;
            break;
          }
        }
        if (p.pass != 1) break;
        // Buckling wins when both are requested. With neither, the analysis ends after one pass.
        if (!p.buckling() && p.stiffening()) {
          SSCA81(p.topIELT, 4, kMctrWords, p.mctr.data(), p.lastKctrLength, p.lastKCTR.data(), f);
        } else if (p.buckling()) {
          LBUC80(p.topIELT, 1, p.lastKCTR.data(), f);
        } else {
          break;
        }
        if (f < 0) throw PhaseStop{-2};
        p.pass = 2;
      }
    } catch (const NoLoads&) {
      // reachEnd stays true, so the save and the pooling below still take place.
      IERR = 1;
    }
    // False after a split reduction task, which skips the closing save, the DMPA03 calls and the
    // pooling.
    if (reachEnd) {
      if (safe.IPSW09() > 5) {
        Int s = 0;
        PSTO08(s);
      }
      Int f = 0;
      FSAV91(0, {0, 0, 0}, f);
      if (f < 0) throw PhaseStop{-3};
      for (Int file = 1; file <= 4; ++file) DMPA03(file);
      // One test after the loop covers all four DMPA03 calls, which return no flag of their own.
      if (safe.IERR() < 0) throw PhaseStop{-1};
      // A split run's top pools its retracking now that its working files are saved whole.
      putHeldRetrackingRecords(f);
      if (f < 0) throw PhaseStop{-3};
    }
  } catch (const PhaseStop& stop) {
    dropHeldRetrackingRecords();
    // Taken before the rescue save, whose own flag is not passed on, so the caller sees the error
    // that ended the phase.
    IERR = stop.flag;
    if (stop.topLevel) {
      safe.IERR() = 0;
      Int f = 0;
      FSAV91(0, {0, 0, 0}, f);
    }
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PROS91 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
    writeMessage("     IELT =" + intField(p.currentIELT, 8));
    clearHeadings();
    return;
  }
  dropHeldRetrackingRecords();  // records a pass that ended early held are not pooled
  clearHeadings();
  if (safe.IPSW09() > 2) {
    writeMessageBlanks(1);
    writeMessage(" LEAVING PROS91");
  }
}

}  // namespace pelmox
