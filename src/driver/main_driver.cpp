// The analysis main driver: start, the pass through the phases (once in a plain run, per task
// in a split run), the failure report with the final error box, the end block with the total
// times, the final save and the closing of the data handling system, and the end of a split
// process. The split-run path asks the task pool for its tasks.
#include "control/program_parameters.hpp"
#include "driver/main_driver.hpp"

#include <array>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/data_generation_phase.hpp"
#include "control/line_helpers.hpp"
#include "driver/final_save.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/processing_phase.hpp"
#include "driver/split_retracking_task.hpp"
#include "driver/run_outcome.hpp"
#include "parallel/launch_identity.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/split_task_list.hpp"
#include "parallel/task_pool.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_blocks.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/process_presence.hpp"
#include "platform/failed_writes.hpp"
#include "platform/units.hpp"
#include "retracking/results_file.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

constexpr int kPrintUnit = 6;
constexpr int kMaintenanceUnit = 7;

// A timer of TIMR00: clock, CPU and channel seconds.
struct Timer {
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  void start() { TIMR00(clock, cpu, channel, 0); }
  void stop() { TIMR00(clock, cpu, channel, 1); }
  std::string times(std::string_view cpuLabel) const {
    return std::string(cpuLabel) + realField("(F10.2)", cpu) + "  CLOCK TIME:" +
           realField("(F10.2)", clock) + "  CHANNEL TIME:" + realField("(F10.2)", channel);
  }
};

void line7(std::string_view text) { writeUnitLine(kMaintenanceUnit, text); }

// The state of one run of the driver.
class Driver {
 public:
  void run();

 private:
  // Records a failure of STEP with its print-file lines (LINES, written directly on unit 6
  // when DIRECT, else through the print module after one blank line) and the abort notice,
  // then writes the common error report.
  void fail(std::string_view step, bool direct, const std::vector<std::string>& lines,
            Int abortCode, const std::vector<std::string>& abortLines);
  // One pass through the phases; false after a failure.
  bool pass();
  void endBlock();
  // The lines and run-log entries of what the run went on without (nothing when it missed nothing).
  void reportWentOnWithout() const;
  // The wind-up step STEP failed after the run's last time line: unless an earlier failure
  // was reported, the run ends as one that failed (error box, run log, exit status 2).
  void windUpFailed(std::string_view step);
  void endProcess();
  void printTask() const;
  // Whether the reduction task's data generation kept to the element numbers its task was
  // given (numbered on from its running number NIELT); reports the failure when it did not.
  bool elementNumbersFit();
  // Writes the error passages of FOR007 on the print file when it names no error itself.
  void reasonFromMaintenanceFile() const;
  // Ends the phase with an error when a value was refused as an integer word in it.
  void refuseIntegerWords();

  Int phaseFlag = 0, serviceFlag = 0;
  std::string step = "      ";
  Timer passTimer, processTimer;
  bool split = false, firstTask = true, reinitialise = false, finish = false,
       endBlockSwitch = true;
  Int splitModeNumber = 0, state = 0, taskStatus = 0, ICHECK = 0, IPMADI = 0;
  std::array<Int, 2> identity{};  // node index and process index
  bool reportedTop = false;       // this process reported the top type done
  bool numberedFromTask = false;  // this pass numbers its elements on from the task's NIELT
  static constexpr Int kTopWaits = 6000;  // pauses of 10 ms before the top must be reported
  Int topWaits = 0;
  std::string INPREF = std::string(75, ' ');
  std::array<Int, 9> task{};
  Int NSUB = 0;
  std::array<Int, 300> subelements{};
};

void publish(std::string_view name, Int value) {
  std::string t1, t2;
  Int status = 0;
  PARVAR("PUT", name, t1, t2, value, status);
}

Int fetch(std::string_view name) {
  std::string t1, t2;
  Int value = 0, status = 0;
  PARVAR("GET", name, t1, t2, value, status);
  return value;
}

// Whether this process started the others of its split run (run kind 1 without a launcher).
bool coordinatesTheRun() { return fetch("PARCOM+IPAR1") == 1 && !launchIdentity().launched; }

void Driver::fail(std::string_view failedStep, bool direct, const std::vector<std::string>& lines,
                  Int abortCode, const std::vector<std::string>& abortLines) {
  step = padded(failedStep, 6);
  finish = true;
  reasonFromMaintenanceFile();
  // A failed write (a full disk, a file-size limit) is the cause of whatever failed after it:
  // the file and the system's reason go above the box and on the run log's last line.
  const std::string failedWrite = failedWriteReason();
  if (!failedWrite.empty()) {
    CHGLIN(2);
    WRLINE(std::string_view(""));
    WRLINE("  *** ERROR " + failedWrite);
    line7("");
    line7(" *** ERROR " + failedWrite);
  }
  if (direct) {
    for (const auto& l : lines) writeUnitLine(kPrintUnit, l);
  } else {
    CHGLIN(1);
    for (const auto& l : lines) WRLINE(std::string_view(l));
  }
  // A results file whose store the error cut short holds no results: it goes.
  abandonUnfinishedResultsFile();
  writeUnitLine(kPrintUnit, "");
  writeUnitLine(kPrintUnit, "  *** Since an error is found, the run is terminated.");
  CHGLIN(1);
  for (const auto& l : finalErrorBox()) WRLINE(std::string_view(l));
  line7("");
  line7(" *** ERROR FROM " + step + " WITH ERROR FLAG =" + intField(phaseFlag, 5));
  line7("");
  line7(" *** ERROR RETURN FROM MS3301 ***");
  line7("     ERROR FLAGS AT LABEL 9400: IERD =" + intField(phaseFlag, 5) + "  IERR =" +
        intField(serviceFlag, 5));
  line7("");
  CMSG00(failedWrite.empty() ? std::string("PELMOX ERROR TERMINATION")
                              : "PELMOX ERROR TERMINATION: " + failedWrite);
  if (endBlockSwitch) {
    line7("     TRY TO DUMP AND CLOSE DATABASE.");
    line7("");
  }
  std::string notice;
  for (const auto& l : abortLines) notice += padded(l, 80);
  ABRT00(abortCode, notice);
  runOutcome.reportedError = true;
}

void Driver::reasonFromMaintenanceFile() const {
  // Routines that refuse their input or fail write their reason on FOR007; when the print file
  // names none, its first passages come above the final box, so that the user reads why.
  if (errorTrailOf(kPrintUnit).errorLines > 0) return;
  const UnitErrorTrail& mnt = errorTrailOf(kMaintenanceUnit);
  if (mnt.passages.empty()) return;
  WRLINE(std::string_view(""));
  WRLINE(std::string_view("  *** The error, as written on FOR007:"));
  for (const std::vector<std::string>& passage : mnt.passages) {
    WRLINE(std::string_view(""));
    for (const std::string& l : passage) WRLINE("  " + printableText(l));
  }
}

void Driver::printTask() const {
  CHGLIN(2);
  WRLINE("  Begin datageneration and reduction of superelement type" + intField(task[0], 8));
  const std::string indent(9, ' ');
  line7("");
  line7(indent + std::string(43, '='));
  line7(indent + " MS3301: A new reduction task is received:");
  line7(indent + std::string(43, '-'));
  const std::array<std::string_view, 7> labels = {
      "         ISELTY  :", "         NIELT   :", "         IDMATI  :", "         IDMATJ  :",
      "         JDIR    :", "         IDIR    :", "         IRET    :"};
  for (std::size_t i = 0; i < labels.size(); ++i)
    line7(indent + std::string(labels[i]) + intField(task[i], 6));
  line7(indent + std::string(45, '='));
  line7("");
  if (NSUB > 0) {
    line7(indent + " The following superelements are subelements ");
    line7(indent + " of the superelement which will be computed  ");
    line7(indent + " in this pass :");
    line7("");
    line7(indent + "   Superelement  File System  Node           ");
    line7(indent + std::string(44, '-'));
    for (Int k = 0; k < NSUB && k < 100; ++k) {
      const std::size_t w = static_cast<std::size_t>(3 * k);
      line7(indent + intField(subelements[w], 8) + std::string(8, ' ') +
            intField(subelements[w + 1], 4) + std::string(8, ' ') + intField(subelements[w + 2], 4));
    }
    line7(indent + std::string(45, '='));
  }
}

bool Driver::pass() {
  publish("PARCOM+STATE", state);
  if (firstTask || reinitialise) {
    INIT91(IPMADI, INPREF, phaseFlag);
    refuseIntegerWords();
    if (phaseFlag < 0) {
      fail("INIT91", true,
           {"", "  *** Error occurred during initialisation of files or",
            "      reading direct input."},
           2, {" *** Error occurred during initialisation ***",
               " *** of files or reading of direct input. ***"});
      return false;
    }
    firstTask = false;
    numberedFromTask = split && task[0] > 0;
  }
  if (split && task[0] > 0) printTask();
  INTF80(IPMADI, INPREF, ICHECK, phaseFlag);
  refuseIntegerWords();
  if (phaseFlag != 0) {
    fail("INTF80", false, {" *** Error occurred during data preparation. "}, 1,
         {" *** Error occurred during data preparation. ***"});
    return false;
  }
  if (numberedFromTask && !elementNumbersFit()) return false;
  if (ICHECK > 0) {
    if (split) taskStatus = 1;
  } else {
    publish("PARCOM+STATE", 2);
    PROS91(phaseFlag);
    refuseIntegerWords();
    if (split) taskStatus = 2;
    if (phaseFlag < 0) {
      fail("PROS91", false,
           {split ? " *** Error occurred during the reduction of superelements."
                  : " *** Error occurred during reduction or retracking."},
           2, {" *** Error occurred during the reduction  ***",
               " *** of superelements.                    ***"});
      return false;
    }
    if (phaseFlag > 0) {
      fail("PROS91", false, {" *** Warning: No more work to do     "}, 2,
           {" *** Warning occurred during the reduction ***",
            " *** No loads to do retracking.           ***"});
      return false;
    }
  }
  if (finish || reinitialise) endBlock();
  return true;
}

void Driver::refuseIntegerWords() {
  // A value refused as an integer word was named where it was read; the phase that read it
  // went on with a bounded stand-in, so that its result stands on no input the user gave.
  if (phaseFlag >= 0 && integerWordFault.count > 0) phaseFlag = -1;
}

bool Driver::elementNumbersFit() {
  numberedFromTask = false;
  const Int given = taskElementNumbers(task[0]);
  const Int used = safe.lastElementNumber() - task[1];
  if (given < 0 || used <= given) return true;
  // Numbers beyond the task's own are those of the next task: two superelements of the run
  // would share an element number, which the top's merge of its subelements cannot tell apart.
  // A first-level type is given 2 x (1 + word 6 of its HSUPSTAT record), none without one.
  const std::string type = intField(task[0], 6);
  const std::string source =
      task[2] > 1 ? "2 X THE SUBELEMENT COUNT OF ITS HIERARCH RECORD"
      : given > 0 ? "2 X (1 + WORD 6 OF THE HSUPSTAT RECORD OF TYPE" + type +
                        " ON THE TOP SUPERELEMENT'S INPUT FILE), WORD 6 =" + intField(given / 2 - 1, 6)
                  : "THE TOP SUPERELEMENT'S INPUT FILE HAS NO HSUPSTAT RECORD OF TYPE" + type +
                        ", OR ITS WORD 6 IS -1";
  const std::vector<std::string> lines = {
      " *** ERROR: SUPERELEMENT TYPE" + type + " NEEDS" + intField(used, 6) +
          " ELEMENT NUMBERS, ITS TASK OF THE SPLIT RUN WAS GIVEN" + intField(given, 6),
      " ***        (" + source + ").",
      task[2] <= 1 ? " ***        HSUPSTAT WORD 6 OF TYPE" + type + " MUST BE AT LEAST" +
                         intField((used + 1) / 2 - 1, 6) + "."
                   : " ***        THE HIERARCH RECORDS OF THE TOP SUPERELEMENT'S INPUT FILE DO NOT FIT ITS DATA.",
      " *** Error occurred during data preparation. "};
  for (const std::string& l : lines) line7(l);
  phaseFlag = -1;
  fail("INTF80", false, lines, 1, {" *** Error occurred during data preparation. ***"});
  return false;
}

void Driver::endBlock() {
  if (!endBlockSwitch) return;
  TABHDG({}, 0);
  SUBHDG({}, 0, 1);
  CHGPAG(4);
  Int statistics = 0;
  PSTO08(statistics);
  passTimer.stop();
  const bool reductionTask = split && task[0] > 0;
  const std::string times =
      reductionTask ? " TIME CONSUMED TO REDUCE ELEMENT " + intField(task[0], 6) + std::string(5, ' ') +
                          passTimer.times("   CPU TIME:")
                    : " TOTAL TIME CONSUMED IN PELMOX              " + passTimer.times("      CPU TIME:");
  line7("");
  line7(times);
  CHGLIN(1);
  WRLINE(std::string_view(times));
  if (safe.IERR() == -7) return windUpFailed("MACL02");
  // A refused final save still leaves the working files closed whole behind it, so that a later
  // run can restart from them; the run then ends as one that failed.
  Int saveFlag = 0;
  FSAV91(0, {0, 0, 0}, saveFlag);
  MACL02(0);
  if (safe.IERR() < 0) serviceFlag = -1;
  if (serviceFlag != 0) return windUpFailed("MACL02");
  // The working files are closed whole after the final save: a later restart may take them.
  if (saveFlag == 0) markSaveCompletion(true);
  if (safe.IERR() < 0) serviceFlag = -1;
  if (serviceFlag != 0) return windUpFailed("FSAV04");
  SACL04(0);
  if (safe.IERR() < 0) serviceFlag = -1;
  if (serviceFlag != 0) return windUpFailed("SACL04");
  if (saveFlag != 0) {
    serviceFlag = saveFlag;
    return windUpFailed("FSAV91");
  }
  if (phaseFlag == 0 && !reductionTask) {
    reportWentOnWithout();
    CMSG00(runLog.errorWentOn ? "PELMOX COMPLETED WITH ERRORS" : "PELMOX COMPLETED");
  }
}

void Driver::reportWentOnWithout() const {
  if (runLog.wentOnWithout.empty()) return;
  // The print file's and maintenance file's last lines and the run log say what a run that
  // went on after a warning or error did not make; an error so passed ends it with status 2.
  const std::string head = runLog.errorWentOn ? " *** THE RUN WENT ON AFTER ERRORS WITHOUT:"
                                              : " *** THE RUN WENT ON AFTER WARNINGS WITHOUT:";
  CHGLIN(2 + static_cast<Int>(runLog.wentOnWithout.size()));
  WRLINE("");
  WRLINE(std::string_view(head));
  line7("");
  line7(head);
  for (const std::string& what : runLog.wentOnWithout) {
    WRLINE("     " + what);
    line7("     " + what);
    CMSG00("PELMOX WENT ON WITHOUT " + what);
  }
  if (runLog.errorWentOn) runOutcome.reportedError = true;
}

void Driver::windUpFailed(std::string_view failedStep) {
  if (!isBlankText(step) || runOutcome.reportedError) return;
  endBlockSwitch = false;
  if (phaseFlag == 0) phaseFlag = serviceFlag != 0 ? serviceFlag : -1;
  fail(failedStep, false,
       {" *** Error occurred when the working files were closed: the files may be incomplete."},
       2, {" *** Error occurred when the working files ***", " *** were closed.                          ***"});
}

void Driver::endProcess() {
  // A process that failed reports none of the tasks it holds: it stops counting as present
  // before it waits for the processes it started, which would otherwise wait for its tasks.
  if (!isBlankText(step)) resetProcessPresence();
  serviceFlag = 0;
  ENDS00(serviceFlag);
  if (serviceFlag < 0) {
    // A process that this one started failed: the run did not do all it was asked.
    if (isBlankText(step)) {
      endBlockSwitch = false;
      if (phaseFlag == 0) phaseFlag = serviceFlag;
      fail("ENDS00", false, {" *** Error : A process of the split run failed (see above)."}, 1,
           {" *** Error : A process of the split run failed. ***"});
    }
    runOutcome.reportedError = true;
  }
  processTimer.stop();
  const std::string times =
      " TOTAL TIME CONSUMED IN PELMOX              " + processTimer.times("      CPU TIME:");
  CHGLIN(1);
  WRLINE(std::string_view(times));
  line7("");
  line7(times);
  // Only a process that met no failure has completed its run. In a split run that this
  // program coordinates the run is complete once its top type is reported: the process that
  // started the others says so after they ended, under a launcher the process that reported it.
  bool completed = isBlankText(step);
  const Int kind = fetch("PARCOM+IPAR1");
  if (completed && (kind == 1 || kind == 2 || kind == 4)) {
    const bool launched = launchIdentity().launched;
    if (!launched && kind == 1) completed = sharedPoolChange([] { return Int(0); }) == 0 && topTaskReduced();
    else completed = launched && reportedTop;
  }
  if (completed) CMSG00("PELMOX COMPLETED");
  if (splitModeNumber == 1) {
    Int flag = 0;
    SAVS85("CLOSE", flag);
  }
}

void Driver::run() {
  passTimer.start();
  processTimer.start();
  PUTP80(1, 1, serviceFlag);
  if (serviceFlag < 0) {
    fail("PUTP80", true,
         {"", "  *** Error occurred during initialisation of files or", "      reading direct input."},
         2, {" *** Error occurred during initialisation ***",
             " *** of files or reading of direct input. ***"});
    endBlock();
    return;
  }
  identity = {fetch("PARCOM+INODE"), fetch("PARCOM+IPRCI")};
  const Int ipar2 = fetch("PARCOM+IPAR2");
  reinitialise = ipar2 == 1 || ipar2 == 2;
  split = SPLT00("GET", "SPLIT", splitModeNumber);

  if (!split) {
    finish = true;
    state = 0;
    if (!pass()) endBlock();
    return;
  }

  while (true) {
    finish = false;
    serviceFlag = 0;
    passTimer.start();
    NSUB = 100;
    GETS00(identity, task, NSUB, subelements, phaseFlag);
    splitTaskList.NSUB = phaseFlag == 0 ? NSUB : 0;
    splitTaskList.SUBS = subelements;
    if (phaseFlag != 0) {
      endBlockSwitch = false;
      const std::string indent(9, ' ');
      line7("");
      line7(indent + std::string(43, '='));
      line7(indent + " MS3301: No new reduction task is received:");
      line7(indent + std::string(43, '='));
      line7("");
      fail("GETS00", false, {" *** Error : New reduction task was not received."}, 1,
           {" *** Error : Reduction task was not recieved. ***"});
      break;
    }
    publish("PARCOM+FREST", task[3]);
    publish("PARCOM+JDIR", task[4]);
    publish("PARCOM+IDIR", task[5]);
    const Int ISELTY = task[0];
    bool ok = true;
    if (ISELTY > 0) {
      state = 1;
      publish("PARCOM+TASK", ISELTY);
      publish("PARCOM+NIELT", task[1]);
      if (firstTask || reinitialise) publish("PARCOM+DDS", ISELTY);
      ok = pass();
    } else if (ISELTY == -1) {
      continue;
    } else if (ISELTY == -2 && task[6] != 1 && !topTaskReduced() && ++topWaits <= kTopWaits) {
      // The retracking is pooled once the top's process has saved the top's data, which the
      // retracking tasks load, and before it reports the top: they start once it has reported
      // it (a top that is never reported is not waited for without end).
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    } else if (ISELTY == -2) {
      finish = true;
      endBlockSwitch = false;
      Int flags = firstTask ? 1 : 0;
      LORE91(task[6], phaseFlag, flags);
      firstTask = (flags & 1) != 0;
      if (phaseFlag != 0) {
        fail("LORE91", false, {" *** Error occurred during retracking."}, 1,
             {" *** Error occurred during retracking. ***"});
        ok = false;
      }
    } else if (ISELTY == -3 && firstTask && topTaskReduced()) {
      // Only a run whose reductions are all done takes up its top here; a process that finds
      // the work of a fresh run held by others ends.
      const Int top = fetch("PARCOM+DDSTOP");
      publish("PARCOM+DDS", top);
      publish("PARCOM+TASK", top);
      state = 3;
      ok = pass();
    } else if (ISELTY == -3 && !firstTask && retrackingToComeFromLiveProcesses()) {
      // No reduction is left for this process, but the top is still to be solved by a process
      // that lives: its retracking will be shared out as tasks, so the process stays for them.
      // A process that found nothing at its first request ends, as in a run without retracking:
      // it holds no data set, and a top taken as its first task would be reduced from no other.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    } else if (ISELTY == -3 && coordinatesTheRun() && startedProcessesWorking()) {
      // The process that started the others stays for the retracking of the run (it prints
      // the global tables at its end) while they still hold tasks.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    } else {
      finish = true;
      endBlockSwitch = false;
    }
    if (!ok) {
      endBlock();
      break;
    }
    if (finish) break;
    PUTS00(taskStatus, ISELTY, serviceFlag);
    if (serviceFlag == 1) reportedTop = true;
  }
  endProcess();
}

}  // namespace

void MS3301() {
  watchErrorLines(kPrintUnit);
  watchErrorLines(kMaintenanceUnit);
  Driver driver;
  driver.run();
}

}  // namespace pelmox
