// Returns every global record of a run (units, arguments, print module, named values and
// variables, the data handling system, the card store, file names, run outcome, program
// parameters, the superelement table size record, the unit slot table, the split-run list) to
// its state at process start (resetRunRecords), and opens the print and maintenance files of a run
// (openRunFiles), so that a test that runs phases of an analysis starts clean.
#pragma once
#include <gtest/gtest.h>

#include "control/file_names.hpp"
#include "control/interim_registry.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/input_prescan.hpp"
#include "driver/run_outcome.hpp"
#include "parallel/split_task_list.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"
#include "results/record_access.hpp"
#include "results/unit_slot_table.hpp"
#include "retracking/retracking_pool_records.hpp"
#include "retracking/truss_stresses.hpp"
#include "shell/argument_parser.hpp"
#include "shell/file_opening.hpp"
#include "parallel/launch_identity.hpp"
#include "parallel/reduction_exchange.hpp"
#include "shell/named_values.hpp"
#include "shell/print_module.hpp"
#include "superelement/component_mode_synthesis.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_restart.hpp"
#include "solution/dynamic/modal_step_integration.hpp"

namespace pelmox::testing {

inline void resetRunRecords() {
  resetUnits();
  resetArguments();
  resetPrintModule();
  resetUnitStore();
  resetNamedValues();
  resetNamedVariables();
  resetSafeParameters();
  resetSplitMode();
  resetTimerState();
  resetRunLog();
  resetLowLevelFiles();
  resetCDPagePool();
  resetBufferPool();
  resetControlData();
  resetAllocationAccounts();
  resetCardStore();
  resetFileNames();
  resetRunOutcome();
  resetProgramParameterBlock();
  resetIselty();
  resetUnitSlotTable();
  resetSplitTaskList();
  resetReductionExchange();
  resetLaunchIdentity();
  resetTrussMaterialCache();
  resetInterimRegistry();
  resetSaveFileBuffers();
  resetRestartReading();
  resetSaveCompletion();
  resetPseudoNodeLayout();
  resetMatrixInterfaceFileState();
  resetModalSearchPositions();
  resetSynthesisMethod();
  resetIntegerWordFault();
  dropHeldRetrackingRecords();
}

// Opens the print file PELMOX.LIS on unit 6 and the maintenance file FOR007 on unit 7 in the
// current folder and sets the print module up as the program does (58 lines of 132
// characters, IW on unit 7). Fails the test when a file cannot be opened.
inline void openRunFiles() {
  Int4 status = 0;
  OPNFIL(6, "", "PELMOX", ".LIS", "PRINT", "FORMATTED", status);
  ASSERT_EQ(status, 0);
  OPNFIL(7, "", "FOR007", "", "PRINT", "FORMATTED", status);
  ASSERT_EQ(status, 0);
  INIDEF();
  INIPAG(58, 132, 1, 0);
  INIUNI(6);
  safe.IW() = 7;
}

}  // namespace pelmox::testing
