// Process entry of Pelmox: hands the command line to the program's entry routine and ends the
// process with the exit status of the run. An orderly stop anywhere in the run arrives here
// as ProgramStop; every unit is closed before the process ends. SIGINT and SIGTERM remove
// the run's scratch files before they end the process.
#include <csignal>
#include <cstdio>
#include <exception>

#include "platform/program_stop.hpp"
#include "platform/scratch_files.hpp"
#include "platform/units.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/program_entry.hpp"

int main(int argc, char** argv) {
  int status = 0;
  // An interrupted or terminated run removes its scratch files as a completed one does.
  pelmox::removeScratchFilesOnSignals();
  // A file that outgrows the process's file-size limit fails its write with EFBIG, which the
  // writers report as they report a full disk, instead of the process dying by SIGXFSZ.
  ::signal(SIGXFSZ, SIG_IGN);
  // A terminated run says so at the end of its run log and of its print file.
  pelmox::noteStopOnSignal(pelmox::kRunLogFile, " PELMOX STOPPED");
  try {
    // One process, no previous instance; the instance handle is the process's first one.
    pelmox::ProgramEntry(1, 0, pelmox::commandLineFromArguments(argc, argv), 0);
  } catch (const pelmox::ProgramStop& stop) {
    status = stop.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "PELMOX: internal error: %s\n", e.what());
    status = 1;
  }
  pelmox::closeAllUnits();
  // Scratch files that an orderly stop left open (a full disk stops a run before its working
  // files are closed) go with the process.
  pelmox::removeRecordedScratchFiles();
  // A print file that could not be written whole (said on standard error) is no completed run.
  if (status == 0 && pelmox::printUnitFailed()) status = 2;
  return status;
}
