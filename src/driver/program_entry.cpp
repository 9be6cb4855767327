// Program entry and start-up sequence. The order of the steps is fixed: a failing step skips
// exactly the steps that the start-up rules say, and the run always ends through PGSTOP.
#include "retracking/eigenvalue_prints.hpp"
#include "retracking/forced_response_prints.hpp"
#include "retracking/nodal_response_print.hpp"
#include "solution/eigen/mode_selection.hpp"
#include "solution/dynamic/nodal_print_action.hpp"
#include "solution/eigen_print_actions.hpp"
#include "solution/response_print_actions.hpp"
#include "solution/supermatrix_eigen_solution.hpp"
#include "driver/program_entry.hpp"

#include <limits>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/final_save.hpp"
#include "driver/restart.hpp"
#include "driver/run_outcome.hpp"
#include "driver/main_driver.hpp"
#include "driver/run_start.hpp"
#include "loads/retrack_store_actions.hpp"
#include "matrixfile/matrix_file_actions.hpp"
#include "matrixfile/matrix_text_output.hpp"
#include "elements/numeric_constants.hpp"
#include "model/datagen_prints.hpp"
#include "parallel/named_variables.hpp"
#include "platform/format_engine.hpp"
#include "platform/large_memory.hpp"
#include "platform/units.hpp"
#include "results/results_windup.hpp"
#include "shell/file_opening.hpp"
#include "shell/message_buffer.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/print_module.hpp"
#include "shell/program_start_stop.hpp"
#include "shell/routine_registry.hpp"
#include "retracking/retracking_of_superelements.hpp"
#include "retracking/superelement_index.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/component_mode_synthesis.hpp"
#include "superelement/retracking_driver.hpp"
#include "shell/window_layer.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_host_wiring.hpp"
#include "superelement/saved_working_files.hpp"

namespace pelmox {
namespace {

constexpr std::string_view kProgramName = "PELMOX";

}  // namespace

void resetProgramEntryState() { resetRunDefaults(); }

void registerWindUpActions() { registerResultsWindUp(); }

void registerDataGenerationActions() {
  setSplitLoadAction(&LRCD85);
  RetrackStoreActions retrack;
  retrack.INST71 = &INST71;
  retrack.LOST71 = &LOST71;
  retrack.IACE70 = &IACE70;
  retrack.WRAL70 = &WRAL70;
  // The store's release reports through /SAFE/; the load routines take its flag as an argument,
  // a warning (a set that could not be released) included.
  retrack.RMAR03 = [](Int IPOS, Int& IERR) {
    RMAR03(IPOS);
    IERR = safe.IERR();
    if (IERR > 0) safe.IERR() = 0;
  };
  setRetrackStoreActions(retrack);
  // The retracking saves the working files after each retracked solution.
  setWorkingFileSave([](Int KSAV, Int WORD, Int& IERR) {
    FSAV91(KSAV, std::array<Int, 3>{WORD, 0, 0}, IERR);
  });
  // A failed factorisation names each node by its first-level triplet from the superelement index.
  TripletLookups lookups;
  lookups.CTRI78 = &CTRI78;
  lookups.FTRI78 = &FTRI78;
  setTripletLookups(lookups);
  // The results step prints eigenvalue solutions through the retracking's prints.
  eigenPrintActions.WEIG80 = &WEIG80;
  eigenPrintActions.WBUC80 = &WBUC80;
  responsePrintActions.WFOR80 = &WFOR80;
  responsePrintActions.WARB80 = &WARB80;
  // The retracking of a load history prints its nodal time histories.
  nodalResponsePrint = &WNOD67;
  // Component-mode synthesis solves, selects and prints the fixed-interface modes of a
  // superelement with the eigenvalue solution's routines (an eigen solution already installed,
  // such as a benchmark's timed one, is kept).
  if (synthesisEigenActions.GSEI80 == nullptr) synthesisEigenActions.GSEI80 = &GSEI80;
  synthesisEigenActions.EXEI80 = &EXEI80;
  synthesisEigenActions.WEIG80 = &WEIG80;
  // The processing steps write the matrix interface file through its services.
  registerMatrixFileActions();
  registerMatrixOutputActions();
}

void RG3301() {
  Int4 status = 0;
  REGVRS(&VR3301);
  REGRTN(PlainRoutine(&AppMain), "AppMain", status);
}

void ProgramEntry(Int instance, Int previousInstance,
                  const std::optional<std::string>& commandLine, int /*showMode*/) {
  const std::string programName(kProgramName);
  if (previousInstance != 0) PGSTOP(1);
  // The solver's life ends with the run, however the run ends (an orderly stop unwinds through
  // here): the partition store gives back its partitions, chunks and read-back areas, and the
  // large areas kept for reuse go back to the system.
  struct SolverStoreRelease {
    ~SolverStoreRelease() {
      resetPartitionStore();
      releaseKeptReals();
    }
  } solverStoreRelease;
  RG3301();
  std::string command = "/NOHEADER /NAME=" + programName;
  if (commandLine) command += *commandLine;
  int status = 0;
  if (KexStart(instance, programName, command, 1) != 0) {
    status = 1;
  } else {
    AppMain();
  }
  // A run that reported its failure in the print file ends with 2, so that a failed analysis
  // is never taken for a completed one.
  if (status == 0 && runOutcome.reportedError) status = 2;
  PGSTOP(status);
}

void AppMain() {
  registerWindUpActions();
  // The superelement library's split-run attach serves the element, model and loads steps.
  registerWorkingFileAttach();
  // The solver's host providers are the superelement library's fetch and store.
  attachSuperelementHost();
  registerDataGenerationActions();
  Int status = 0;
  CA3301(status);
  if (status == 0) {
    DF3301();
    std::string name(10, ' '), title(100, ' '), version(10, ' '), update(10, ' '),
        remark(100, ' '), date(11, ' ');
    VR3301(name, title, version, update, remark, date);
    Int4 input = Int4(UNITS(5)), print = Int4(UNITS(6));
    UNITST(1, input, print);
    OP3301(status);
    if (status == 0) {
      initMessageBuffer(Int4(UNITS(6)));
      const std::string layout = "LONG ";
      bool startOk = false;
      PGMBEG(name, title, version, update, remark, date, layout, startOk);
      if (startOk) {
        IP3301(status);
        if (status == 0) MS3301();
      }
      PGMEND(name);
    }
  }
  Int4 closeStatus = 0;
  CLOSUN(Int4(UNITS(7)), closeStatus);
}

void CA3301(Int& STATUS) {
  STATUS = 0;
  PINI00();
  Int runKind = 0;
  RMST00(runKind, STATUS);
  // The print file is not open yet: these lines reach unit 6 as it stands (standard output).
  if (STATUS < 0) {
    std::string field(8, ' ');
    Int value = STATUS;
    writeText("(I8)", {{FmtItem(value)}}, field);
    writeLine(6, "");
    writeLine(6, " *** ERROR RETURN FROM CA3301 *** ");
    writeLine(6, "");
    writeLine(6, " *** Status from RMST00:" + field + " *** ");
    if (runKind == 5 || runKind == 2) {
      std::string t1, t2;
      Int ival = runKind, ierr = 0;
      PARVAR("PUT", "PARCOM+IPAR1", t1, t2, ival, ierr);
      ABRT00(1, "Parallel version mismatch");
    }
    return;
  }
  if (runKind < 0) {
    writeLine(6, "");
    writeLine(6, " *** ERROR RETURN FROM CA3301 *** ");
    writeLine(6, "");
    writeLine(6, "     Unsuccessful attempt to read ");
    writeLine(6, "     the startup record           ");
    writeLine(6, "");
    STATUS = -7010;
    return;
  }
  std::string t1, t2;
  Int ival = runKind;
  PARVAR("PUT", "PARCOM+IPAR1", t1, t2, ival, STATUS);
}

void DF3301() {
  for (int i = 1; i <= 7; ++i) UNITS(i) = i;
  CNST30();
  MACHCN.value[1] = DMCH00(1);
  MACHCN.value[0] = DMCH00(4);
  MACHCN.value[2] = 50.0 * MACHCN.value[0];
  MACHCN.value[3] = numcon.word(31);  // the fourth negative power of ten
  RUNDEF.programKind = 1;
  RUNDEF.pageLength = 60;
  INIDEF();
  INIPAG(Int4(RUNDEF.pageLength - 2), 132, 1, 0);
  INIUNI(Int4(UNITS(6)));
  RUNDEF.femExtension = padded(".FEM", 10);
  RUNDEF.resultsExtension = padded(".RES", 10);
  RUNDEF.formNames = {padded("FORMATTED", 12), padded("UNFORMATTED", 12)};
  RUNDEF.prefix[0] = padded("", 72);
  RUNDEF.form[0] = padded("UNFORMATTED", 72);
  RUNDEF.prefix[1] = RUNDEF.prefix[0];
  RUNDEF.form[1] = RUNDEF.form[0];
  RUNDEF.prefix[2] = padded("", 72);
  RUNDEF.form[2] = padded("UNFORMATTED", 72);
}

std::optional<std::string> commandLineFromArguments(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An unquoted value ends at a blank or a "/": a value holding either (a path on this
    // system) survives the parser only inside quotes.
    const auto eq = arg.find('=');
    if (eq != std::string::npos && arg.find_first_of("\"'") == std::string::npos &&
        arg.find_first_of(" /", eq + 1) != std::string::npos)
      arg = arg.substr(0, eq + 1) + '"' + arg.substr(eq + 1) + '"';
    if (i > 1) line += ' ';
    line += arg;
  }
  return line;
}

}  // namespace pelmox
