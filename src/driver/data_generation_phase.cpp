// Data generation phase (see the header). The global part runs the command checks, the
// structure control, the interpretation print, the restart and the data-file assignment, then
// reads the input interface files of ITOP. The superelement loop visits the levels present in
// IAS from the lowest up, and within a level the IAS entries in table order; each step runs
// under the condition of its row (new superelement, new loads of a restarted one, level) and
// its flag counts as warning or error, or as error only. Any negative flag ends the loops: the
// error return is written, and the end section (timing and size estimates) follows.
#include "driver/data_generation_phase.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/data_file_assignment.hpp"
#include "driver/final_save.hpp"
#include "driver/global_checks.hpp"
#include "driver/dynamic_checks.hpp"
#include "driver/interpretation_print.hpp"
#include "driver/superelement_interpretation.hpp"
#include "driver/phase_timer.hpp"
#include "driver/restart.hpp"
#include "driver/retracking_check.hpp"
#include "parallel/split_task_list.hpp"
#include "driver/structure_control.hpp"
#include "driver/superelement_checks.hpp"
#include "driver/superelement_control.hpp"
#include "driver/superelement_decisions.hpp"
#include "elements/element_loop.hpp"
#include "elements/element_warning_summary.hpp"
#include "elements/element_loop.hpp"
#include "elements/element_warnings.hpp"
#include "loads/load_sums.hpp"
#include "loads/inertia_relief.hpp"
#include "loads/node_loads.hpp"
#include "loads/load_preparation.hpp"
#include "loads/load_transformation_matrix.hpp"
#include "loads/higher_level_load_sums.hpp"
#include "loads/point_masses.hpp"
#include "loads/mass_sums.hpp"
#include "loads/combination_checks.hpp"
#include "loads/element_load_records.hpp"
#include "loads/load_combinations.hpp"
#include "loads/point_mass_inertia_loads.hpp"
#include "model/datagen_prints.hpp"
#include "model/superelement_coupling.hpp"
#include "model/prescribed_displacements.hpp"
#include "model/interface_files.hpp"
#include "model/initial_conditions.hpp"
#include "model/type_checks.hpp"
#include "model/input_groups.hpp"
#include "model/node_transformations.hpp"
#include "model/normal_rotation_check.hpp"
#include "model/superelement_paths.hpp"
#include "model/interface_summary.hpp"
#include "solver/calls/solver_preparation.hpp"
#include "model/top_level_checks.hpp"
#include "model/trans_elements.hpp"
#include "parallel/named_variables.hpp"
#include "superelement/retrack_table.hpp"
#include "shell/print_module.hpp"
#include "solution/result_cases.hpp"
#include "control/element_control_data.hpp"
#include "control/superelement_table_print.hpp"
#include "superelement/control_matrix_preparation.hpp"
#include "superelement/size_estimates.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/save_generated_data.hpp"

namespace pelmox {

namespace {

// Ends the phase at once: carries the flag out of the loops.
struct PhaseStop {
  Int flag;
};

Int getSteering(std::string_view name, Int& value) {
  std::string t1, t2;
  Int status = 0;
  PARVAR("GET", name, t1, t2, value, status);
  return status;
}

// The data of data generation that the steps share.
struct Generation {
  Int IPMADI = 0;
  Int flag = 0;          // the phase's flag: 0, or 1 once a step warned
  bool split = false;
  Int state = 0, task = 0;
  Int IERUS = 0, ICHECK = 0, IMSTAT = 0, ISTATC = 0, IPILE = 0, IREST = 0;
  bool axsy = false;
  std::array<Int, 4> sums{};      // run sums of the size words
  bool solverUsed = false;        // a superelement of this call went to the solver
  Int lastIELT = 0;               // the last superelement generated

  // A step whose flag is a warning or an error.
  void warningOrError(Int f) {
    if (f < 0) throw PhaseStop{safe.IERR() < 0 ? -1 : -2};
    if (f > 0) flag = 1;
  }
  // A step whose flag counts only when negative.
  void errorOnly(Int f) {
    if (f < 0) throw PhaseStop{safe.IERR() < 0 ? -1 : -2};
  }
  void checkDhs() {
    if (safe.IERR() < 0) throw PhaseStop{-1};
  }
};

// Reads the three words of MCTR or KCTR at word IP of array IA.
std::array<Int, 3> readTriple(Int IA, Int IP) {
  std::array<Int, 3> t{};
  NCDR01(IA, IP, 3, t.data());
  return t;
}

// Generates superelement IELT of type ISELTY at LEVEL (steps a to ap).
void generateSuperelement(Generation& g, Int ISELTY, Int IELT, Int LEVEL, Int highest) {
  Int f = 0;
  const Int e = mplcdStart(IELT);
  g.checkDhs();
  // a, b.
  if (safe.IPSW08() > 2) {
    PTYP05(IELT, f);
    g.errorOnly(f);
  }
  PhaseTimer seTimer;
  seTimer.start();
  SCMP82(e, ISELTY, f);
  g.errorOnly(f);
  // c: header; new superelement or one from the save file.
  const Int kctr = readMplcdSlot(e, 60);
  const Int slot73 = readMplcdSlot(e, 73);
  g.checkDhs();
  if (kctr < 0) throw PhaseStop{-4};
  const bool isNew = kctr == 0;
  bool NEWLOA = false;
  if (!isNew) {
    const std::array<Int, 3> save = readTriple(60, kctr + 15);
    if (save[2] >= 2) NEWLOA = ICDR00(save[0], save[1] + 1) == -2;
    g.checkDhs();
  }
  writeMessage("1");
  writeMessage((isNew ? " INTERFACE MODULE  -  SUPERELEMENT TYPE"
                      : " FROM SAVE-FILE :  -  SUPERELEMENT TYPE") +
               intField(ISELTY, 5));
  writeMessage("  " + std::string(43, '*'));
  writeMessage("  " + std::string(43, '*'));
  writeMessageBlanks(2);
  writeMessage(" KELDAT ELEMENT TYPE =" + intField(IELT, 8));
  writeMessageBlanks(2);
  const bool generate = isNew || NEWLOA;
  PhaseTimer stepTimer;
  auto timed = [&](const char* name, bool always, auto&& step) {
    stepTimer.start();
    step();
    stepTimer.stop();
    if (always || safe.IPSW08() > 0) writeStepTime(name, IELT, stepTimer);
  };
  // d to q.
  if (generate || slot73 > 0) PRTY80(ISELTY);
  if (isNew) {
    MIGC80(IELT, LEVEL, f);
    g.warningOrError(f);
    timed("MIGR80", false, [&] { MIGR80(IELT, f); });
    g.warningOrError(f);
    timed("MSFG80", false, [&] { MSFG80(IELT, f); });
    g.warningOrError(f);
    LNCH80(IELT, f);
    g.errorOnly(f);
    if (LEVEL > 1) {
      COCH80(IELT, ISELTY, f);
      g.errorOnly(f);
      PATH80(IELT, f);
      g.errorOnly(f);
      TREL80(IELT, f);
      g.warningOrError(f);
    }
  }
  if (generate) {
    RWAR80();
    timed("PMAT80", true, [&] { PMAT80(IELT, ISELTY, LEVEL, NEWLOA, f); });
    g.warningOrError(f);
    ALSU80(IELT, f);
    g.warningOrError(f);
    if (LEVEL > 1) {
      HLLM80(IELT, ISELTY, f);
      g.warningOrError(f);
      HLSU80(IELT, f);
      g.warningOrError(f);
      RLCH80(IELT, ISELTY, f);
      g.errorOnly(f);
    }
  }
  if (isNew) {
    timed("MIGT80", true, [&] { MIGT80(IELT, f); });
    g.warningOrError(f);
    TRCH80(IELT, ISELTY, LEVEL, f);
    g.errorOnly(f);
    // The elements, boundary conditions and node transformations are known: FTRS nodes whose
    // normal rotation nothing holds are refused before any matrix is formed.
    checkShellNormalRotations(IELT, ISELTY, f);
    g.errorOnly(f);
    TYCH80(IELT, highest, f);
    g.errorOnly(f);
  }
  // r, s: computation control and the checks of the superelement.
  Int ISTATA = 0;
  timed("CTRS80", false, [&] {
    CTRS80(ISELTY, IELT, LEVEL, g.ICHECK, g.IMSTAT, g.ISTATC, g.IPILE, NEWLOA, ISTATA, f);
  });
  g.warningOrError(f);
  MTCH80(IELT, ISELTY, LEVEL, f);
  g.errorOnly(f);
  NLCT80(IELT, f);
  g.errorOnly(f);
  PINT80(IELT, ISELTY, LEVEL, f);
  g.errorOnly(f);
  // t: element matrices.
  const Int kctrNow = readMplcdSlot(e, 60);
  g.checkDhs();
  if (LEVEL == 1 && !g.axsy && kctrNow > 0) {
    const std::array<Int, 3> lctr = readTriple(60, kctrNow);
    g.checkDhs();
    if (lctr[2] > 0) {
      if (safe.IPSW08() < 3) PRIM80(lctr.data(), 3, 1, "KCTR", kctrNow);
      timed("EMAT80", true, [&] { EMAT80(IELT, lctr[0], lctr[1], lctr[2], f); });
      g.warningOrError(f);
    }
  }
  // u to z: loads and masses.
  if (generate) {
    timed("NLOA80", true, [&] { NLOA80(IELT, 0, f); });
    g.errorOnly(f);
    timed("NSUM81", true, [&] { NSUM81(IELT, f); });
    g.warningOrError(f);
    Int ANTYP = 0;
    CARP80("CMAS", 0, 2, ANTYP, f);
    g.errorOnly(f);
    if (ANTYP != 1) {
      PMAS80(IELT, f);
      g.warningOrError(f);
    }
    if (!g.axsy) {
      timed("PMAC80", true, [&] { PMAC80(IELT, LEVEL, 1, f); });
      g.warningOrError(f);
    }
    TRAN80(IELT, 103, f);
    g.warningOrError(f);
    INCO80(IELT, f);
    g.warningOrError(f);
    timed("DISP80", true, [&] { DISP80(IELT, f); });
    g.warningOrError(f);
  }
  // aa: solver preparation of a new superelement.
  PhaseTimer restTimer;
  restTimer.start();
  std::array<Int, 4> sizes{};
  bool toSolver = false;
  Int solverSize = 0;
  if (isNew) {
    QFXP80(IELT, ISELTY, LEVEL, sizes, f);
    g.errorOnly(f);
    if (f == 0 || f == 1001) {
      toSolver = true;
      g.solverUsed = true;
      for (std::size_t i = 0; i < 4; ++i) g.sums[i] += sizes[i];
      solverSize = sizes[0];
      timed("MSET51", true, [&] { MSET51(IELT, f); });
      g.errorOnly(f);
      timed("MDIS80", true, [&] { MDIS80(IELT, f); });
      g.errorOnly(f);
    } else {
      // The forward work copy of the control data in IWORK from word 1, as PREM51 takes it.
      timed("PREMRG", true, [&] {
        Int ip = 1, ip2 = 0, ip3 = 0;
        CDIN50(IELT, ip, ip2, ip3);
        f = safe.IERR() < 0 ? -1 : 0;
        if (f == 0) PREM51(IELT, ip, f);
      });
      g.errorOnly(f);
    }
  }
  if (generate) {
    if (g.split) {
      INST71(IELT, f);
      g.errorOnly(f);
    }
    PSUP80(IELT, f);
    g.errorOnly(f);
    // With AXSY the ring loads are summed in the harmonic passes: the sums print after the first.
    if (!g.axsy) {
      PLSU80(IELT, 1, f);
      g.warningOrError(f);
    }
    PLCO80(IELT, f);
    g.warningOrError(f);
    if (LEVEL == 1)
      SMCF80(IELT, f);
    else
      SMCH80(IELT, f);
    g.errorOnly(f);
    PMSU80(IELT, f);
    g.errorOnly(f);
    SWAR80(IELT, f);
    g.warningOrError(f);
    HYCH80(IELT, ISELTY, LEVEL, f);
    g.errorOnly(f);
    // ai: the estimated sizes.
    // A failed estimate is an error of the step, not sizes of nothing: its flag is tested
    // before the next step takes the flag word.
    // A superelement prepared for the solver has no partitions to estimate: its sizes are the
    // solver's, added at its preparation.
    std::array<Int, 4> estimate{};
    if (!toSolver) {
      f = estimateSuperelementSizes(IELT, LEVEL, g.solverUsed, estimate.data());
      g.errorOnly(f);
      for (std::size_t i = 0; i < 4; ++i) g.sums[i] += estimate[i];
    }
    BIFS05(IELT, safe.IPSW08(), f);
    g.errorOnly(f);
    // ak: size lines on the print file.
    CHGLIN(1);
    const std::string head = " *** Estimated size of stiffness matrix for superelement";
    if (toSolver && solverSize >= 1)
      WRLINE(head + intField(ISELTY, 8) + ":" + intField(solverSize, 12) + " variables");
    else if (estimate[0] >= 1)
      WRLINE(head + intField(ISELTY, 8) + ":" + intField(estimate[0], 12) + " variables");
    if (!toSolver && estimate[1] >= 1 && LEVEL == 1 && g.ISTATC == 1)
      WRLINE("     Estimated size for KOPT = 2:                     " + std::string(11, ' ') +
             intField(estimate[1], 12) + " variables");
    if (!g.axsy) {
      RLMD80(IELT, f);
      g.errorOnly(f);
    }
    if (LEVEL == highest) {
      WAVE84(IELT, f);
      g.errorOnly(f);
      TOCH80(IELT, LEVEL, g.IERUS, f);
      g.errorOnly(f);
      if (g.IERUS < 0) throw PhaseStop{-3};
    }
  }
  // an: result cases of the structure.
  if (LEVEL == highest) {
    Int STIF = 0;
    CARP80("CMAS", 0, 5, STIF, f);
    g.errorOnly(f);
    if (STIF > 0 || ISTATA == 1) {
      STAR80(IELT, f);
      g.errorOnly(f);
    }
  }
  // ao: save of the superelement and of the subelements that repeat another one.
  const std::array<Int, 3> mctrSave = readTriple(59, 1);
  const Int kctrSave = readMplcdSlot(e, 60);
  g.checkDhs();
  std::array<Int, 3> kSave{};
  if (kctrSave > 0) kSave = readTriple(60, kctrSave + 15);
  g.checkDhs();
  SAVE95(IELT, mctrSave.data(), kSave.data(), 1, 1, 1, f);
  g.warningOrError(f);
  const Int nse = elementEntryWord(IELT, 1);
  const Int list = readMplcdSlot(e, 14);
  g.checkDhs();
  for (Int k = 0; k < nse && list > 0; ++k) {
    const Int sub = ICDR00(14, list + k);
    g.checkDhs();
    const Int at = FIAS00(sub);
    if (at < 1) continue;
    if (ICDR00(51, at) < 0) {
      SAVE95(ICDR00(51, at + 1), mctrSave.data(), kSave.data(), 1, 1, 1, f);
      g.warningOrError(f);
    }
    g.checkDhs();
  }
  // ap: timing lines.
  restTimer.stop();
  if (safe.IPSW08() > 0) writeStepTime("REST  ", IELT, restTimer);
  seTimer.stop();
  writeMessage(" DATA PREPARED           FOR IELT =" + intField(IELT, 8) +
               seTimer.times("   CPU TIME:"));
  g.lastIELT = IELT;
}

// The global part and the superelement loop; throws PhaseStop on an error.
void generate(Generation& g, const std::string& INPREF, PhaseTimer& phaseTimer) {
  Int f = 0;
  if (safe.IERR() < 0) throw PhaseStop{-1};
  if (safe.IPSW08() > 1) {
    writeMessageBlanks(3);
    writeMessage(" ENTERING INTF80");
  }
  Int mode = 0;
  g.split = SPLT00("GET", "SPLIT", mode);
  const Int status = getSteering("PARCOM+STATE", g.state);
  if (status != 0) {
    writeMessage("  **** ERROR FROM S/R SDEF00 : " + intField(status, 5));
    throw PhaseStop{-7};
  }
  phaseTimer.start();
  Int IPROG = 0;
  GETP80(1, IPROG, f);
  if (f < 0) {
    writeMessageBlanks(1);
    writeMessage("     ERROR WHEN TRYING TO READ PROGRAM PARAMETER.");
    throw PhaseStop{-6};
  }
  // Global steps 1 to 6.
  INCH80(g.IPMADI, g.IERUS, f);
  if (g.IERUS < 0) throw PhaseStop{-3};
  g.warningOrError(f);
  DYCH80(g.IERUS);
  if (g.IERUS < 0) throw PhaseStop{-3};
  CTRM80(g.IPMADI, g.ICHECK, g.IMSTAT, g.ISTATC, g.IPILE, f);
  g.warningOrError(f);
  PINP80(g.IPMADI, f);
  g.errorOnly(f);
  REST95(g.IPMADI, g.IREST, f);
  g.warningOrError(f);
  UMDF80(f);
  g.errorOnly(f);
  g.axsy = globalCommand(g.IPMADI, globalCommandSlot("AXSY")).given();
  g.checkDhs();
  // Reading of the input interface files of the ITOP types.
  const CommandTriple itop = globalCommand(g.IPMADI, globalCommandSlot("ITOP"));
  g.checkDhs();
  if (itop.given()) {
    PhaseTimer readTimer;
    readTimer.start();
    std::vector<Real> area;
    if (!readCommandArea(itop, area)) throw PhaseStop{-1};
    const Int n = firstInstanceCount(area);
    for (Int k = 1; k <= n; ++k) {
      Int type = firstInstanceValue(area, k);
      if (g.split) {
        if (getSteering("PARCOM+TASK", g.task) != 0) throw PhaseStop{-7};
        type = g.task;
      }
      if (type != 0) {
        FLES80(type, INPREF, 0, g.IREST, g.IPMADI, f);
        if (f > 0) {
          CHGLIN(1);
          WRLINE(std::string_view(" *** ERROR *** A specified superelement is not found."));
          throw PhaseStop{-8};
        }
        g.errorOnly(f);
      }
      if (g.split) break;
    }
    readTimer.stop();
    writeMessageBlanks(1);
    writeMessage(" READING OF INTERFACE FILES PERFORMED      " + readTimer.times("   CPU TIME:"));
    if (safe.IPSW08() > 2) {
      writeMessageBlanks(1);
      writeMessage(" CD-ARRAY NO. 51, IAS :");
      writeMessage(" " + std::string(22, '*'));
      PRII81(51, 1, 5 * iselty.NIAS, 10);
    }
  } else if (g.IREST <= 0) {
    throw PhaseStop{-3};
  }
  ODIS80(g.IERUS, f);
  g.errorOnly(f);
  if (g.state != 3) {
    PCAD85(splitTaskList.NSUB, splitTaskList.SUBS.data(), f);
    if (f != 0) throw PhaseStop{safe.IERR() < 0 ? -1 : -2};
  }
  if (g.split && getSteering("PARCOM+TASK", g.task) != 0) throw PhaseStop{-7};
  // The levels present in IAS, lowest first.
  std::set<Int> levels;
  for (Int i = 0; i < iselty.NIAS; ++i) levels.insert(ICDR00(51, i * iselty.NWIAS + 3));
  g.checkDhs();
  const Int highest = levels.empty() ? 0 : *levels.rbegin();
  for (const Int LEVEL : levels) {
    for (Int i = 0; i < iselty.NIAS; ++i) {
      const Int at = i * iselty.NWIAS + 1;
      const Int ISELTY = ICDR00(51, at), IELT = ICDR00(51, at + 1), level = ICDR00(51, at + 2);
      g.checkDhs();
      if (level != LEVEL || IELT <= 0) continue;
      if (g.split && ISELTY != g.task) continue;
      const Int nse = elementEntryWord(IELT, 1);
      g.checkDhs();
      if (nse < 0) continue;
      generateSuperelement(g, ISELTY, IELT, LEVEL, highest);
    }
  }
  // Closing part.
  FSAV91(0, {0, 0, 0}, f);
  g.errorOnly(f);
  PIAS05(f);
  g.errorOnly(f);
  if (!g.split && g.lastIELT > 0) {
    const Int retained = readMpcdWord(mplcdStart(g.lastIELT), 15);
    g.checkDhs();
    if (retained == 0) {
      CONR80(g.lastIELT, f);
      g.errorOnly(f);
      ITCH80(f);
      g.errorOnly(f);
      INRF80(g.lastIELT, f);
      g.errorOnly(f);
    }
  }
}

// The size estimates of the end section.
void writeEstimates(const Generation& g) {
  const auto& s = g.sums;
  const bool perKopt = !g.solverUsed && g.ISTATC == 1;
  const bool single = g.solverUsed || g.ISTATC == 0;
  if (perKopt) {
    writeMessageBlanks(2);
    writeMessage(" *** ESTIMATE OF TOTAL SIZE OF STIFFNESS MATRICES FOR NEW SUPERELEMENTS ");
    writeMessage("       FOR KOPT = 1 :" + intField(s[0], 15) + " VARIABLES,");
    if (s[1] > 0) writeMessage("       FOR KOPT = 2 :" + intField(s[1], 15) + " VARIABLES.");
  } else if (single) {
    writeMessageBlanks(2);
    writeMessage(" *** ESTIMATE OF TOTAL SIZE OF STIFFNESS MATRICES FOR NEW SUPERELEMENTS:" +
                 intField(s[0], 15) + " VARIABLES.");
  }
  if (perKopt || single) {
    if (s[2] > 0)
      writeMessage("     Sum size of internal matrices:" + intField(s[2], 15) + " variables.");
    if (s[3] > 0)
      writeMessage("     Sum number of internal degrees of freedom:" + intField(s[3], 10));
  }
  if (perKopt) {
    CHGLIN(3);
    WRLINE(std::string_view(
        " *** Estimate of total size of stiffness matrices for new superelements"));
    CHGLIN(1);
    if (s[0] > 0) WRLINE("       for KOPT = 1 :" + intField(s[0], 15) + " variables,");
    if (s[1] >= 1) WRLINE("       for KOPT = 2 :" + intField(s[1], 15) + " variables.");
  } else if (single) {
    CHGLIN(3);
    WRLINE(" *** Estimate of total size of stiffness matrices for new superelements:" +
           intField(s[0], 15) + " variables");
  }
}

}  // namespace

Int estimateSuperelementSizes(Int IELT, Int LEVEL, bool SOLVERUSED, Int* SIZES) {
  const Int keep = safe.IPSW05();
  if (safe.IPSW05() < 1 && !SOLVERUSED && LEVEL == 1) safe.IPSW05() = 1;
  Int f = 0;
  PRSE50(IELT, 1, SIZES, f);
  safe.IPSW05() = keep;
  if (LEVEL > 1) SIZES[1] = SIZES[0];
  return f;
}

void INTF80(Int IPMADI, const std::string& INPREF, Int& ICHECK, Int& IERR) {
  Generation g;
  g.IPMADI = IPMADI;
  PhaseTimer phaseTimer;
  IERR = 0;
  try {
    generate(g, INPREF, phaseTimer);
    IERR = g.flag;
  } catch (const PhaseStop& stop) {
    IERR = stop.flag;
    // A step failed while the data handling system is intact: save what exists.
    if (IERR == -2 || (IERR == -3 && g.IERUS < 0)) {
      Int f = 0;
      FSAV91(0, {0, 0, 0}, f);
    }
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM INTF80 ***");
    writeMessage("     ERROR FLAG= " + intField(IERR, 4));
  }
  ICHECK = g.ICHECK;
  phaseTimer.stop();
  writeMessageBlanks(1);
  writeMessage(" DATA PREPARATION PERFORMED                " + phaseTimer.times("     CPU TIME:"));
  if (safe.IPSW08() > 1) {
    writeMessageBlanks(1);
    writeMessage(" LEAVING INTF80");
  }
  writeEstimates(g);
}

}  // namespace pelmox
