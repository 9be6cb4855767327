// Restarts from the working files of a saving run: the static cantilever of two BEAS beams
// (tests/models/static_cantilever: L = 2, E = 2.1E11, I = 8.3333333E-6, clamped at node 1,
// P = 1000 in +Z at the tip node 3 in load case 1, Q = 500 in +Y in case 2) solved through the
// multifrontal solver and kept ("SAVE    0       1.0"), then taken back by
// "REST    0       1.0". The saving run is made once per test program; every restart works on
// its own copy of the files, damaged as the test asks.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {

using FileBytes = std::map<std::string, std::vector<unsigned char>>;

// The working files (*.DHS) that the saving run kept, by name; empty when that run failed.
const FileBytes& savedCantilever();

// Restarts in FOLDER from FILES (the working files, possibly damaged), ended after TIMEOUT
// seconds at the latest.
RunResult restartCantilever(const RunFolder& folder, const FileBytes& files, unsigned timeout);

// The two-level cantilever of tests/models/multi_level/two_level (superelement 3 on top of 2 on
// top of 1, RETR 3 3), saved ("SAVE    0        1.") once per test program: its working files
// and the results files (*.ZUU) of the saving run; both empty when that run failed.
struct SavedRun {
  FileBytes workingFiles;
  std::map<std::string, std::string> results;
};
const SavedRun& savedTwoLevelCantilever();

// The input of the two-level cantilever with COMMAND ("SAVE" or "REST") after its title.
std::string twoLevelInput(const std::string& command);

// Restarts the two-level cantilever in FOLDER from FILES (its working files, possibly damaged),
// without its interface files (the working files hold them), ended after 120 s at the latest.
RunResult restartTwoLevelCantilever(const RunFolder& folder, const FileBytes& files);

// The working files (*.DHS) of FOLDER by name.
FileBytes workingFilesOf(const RunFolder& folder);

// A results file's text with the time of day of its headers masked.
std::string withoutTimes(std::string zuu);

// "" when the restart in FOLDER with RESULT ended in order: exit status 0 with the run
// completed, no error return on the maintenance file and the cantilever's closed-form tip
// displacements in their rows and columns, or exit status 2 with the final error box, the
// error termination in the run log and no results file. Otherwise what went wrong.
std::string restartFault(const RunFolder& folder, const RunResult& result);

}  // namespace pelmox::e2e
