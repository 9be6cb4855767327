// Process entry of Pelmox: answers --help and --version and refuses an argument it does not
// know before any file is opened, hands the command line to the program's entry routine and
// ends the process with the exit status of the run. An orderly stop anywhere in the run
// arrives here as ProgramStop; every unit is closed before the process ends. SIGINT and SIGTERM
// remove the run's scratch files before they end the process. A run that ends with status 1 or
// 2 says so in one line on standard error, naming its print file and the error it reports.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_identity.hpp"
#include "platform/failed_writes.hpp"
#include "platform/program_stop.hpp"
#include "platform/scratch_files.hpp"
#include "platform/units.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/program_entry.hpp"
#include "driver/terminal_messages.hpp"

namespace {

// The path of the print file as opened (empty when it was not).
std::string printFilePath() {
  const std::string file = pelmox::printUnitFile();
  if (file.empty()) return {};
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(file, ec);
  return ec ? file : p.string();
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  {
    std::string out, err;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = pelmox::commandLineAnswer(args, PELMOX_BUILD_IDENTITY, out, err)) {
      std::fputs(out.c_str(), stdout);
      std::fputs(err.c_str(), stderr);
      return *status;
    }
  }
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
  const std::string printFile = status != 0 ? printFilePath() : std::string();
  pelmox::closeAllUnits();
  // Scratch files that an orderly stop left open (a full disk stops a run before its working
  // files are closed) go with the process.
  pelmox::removeRecordedScratchFiles();
  // A print file that could not be written whole (said on standard error) is no completed run.
  if (pelmox::printUnitFailed()) return status == 0 ? 2 : status;
  if (status != 0) {
    // A failed write is the cause of the failures after it: it is named before all else.
    std::string reason = pelmox::failedWriteReason();
    if (reason.empty() && !printFile.empty()) reason = pelmox::printedReason(fileText(printFile));
    std::fputs(pelmox::runEndLine(status, printFile, reason).c_str(), stderr);
  }
  return status;
}
