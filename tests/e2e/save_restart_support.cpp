// Restarts from the kept working files of the static cantilever (see the header).
#include "e2e/save_restart_support.hpp"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>

#include "e2e/print_tables.hpp"

namespace pelmox::e2e {
namespace {

// The "%s" is filled in by input() through a text replacement, not by printf. The commands used,
// SAVE and REST, both have four letters, so the numbers on that card stay in their columns.
const char* const kInput =
    "HEAD Static cantilever of two beams\nCMAS    0    1\n%s    0       1.0\nITOP    1\n"
    "RETR    3    3\nSOLM    1\nZ\n";

std::string input(const std::string& command) {
  std::string text = kInput;
  text.replace(text.find("%s"), 2, command);
  return text;
}

std::vector<unsigned char> bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The contents are held in memory and so outlive the folder. The map orders them by name, whatever
// order the directory is listed in.
FileBytes workingFilesOf(const RunFolder& folder) {
  FileBytes out;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    if (e.path().extension() == ".DHS") out[e.path().filename().string()] = bytesOf(e.path());
  return out;
}

// Overwrites 25 characters from each "TIME:", the mark included, so a masked place is not found
// again. withoutStamps differs in that it keeps the marks and replaces digits alone.
std::string withoutTimes(std::string zuu) {
  for (std::size_t at = zuu.find("TIME:"); at != std::string::npos; at = zuu.find("TIME:", at + 1))
    zuu.replace(at, std::min<std::size_t>(25, zuu.size() - at), 25, '*');
  return zuu;
}

// Takes the deck from a temporary copy of the model at each call and puts the command card after
// the first line. With "SAVE" the second line becomes "SAVE    0        1.".
std::string twoLevelInput(const std::string& command) {
  RunFolder model;
  model.copyModel("multi_level/two_level");
  const std::string deck = model.text("PELMOX.INP");
  const std::size_t afterHead = deck.find('\n') + 1;
  return deck.substr(0, afterHead) + command + "    0        1.\n" + deck.substr(afterHead);
}

const SavedRun& savedTwoLevelCantilever() {
  // The initializer of a static local runs once, so later calls reuse the result. A failed run is
  // remembered as well: it leaves both maps empty and is not repeated.
  static const SavedRun saved = [] {
    SavedRun out;
    RunFolder run;
    run.copyModel("multi_level/two_level");
    run.write("PELMOX.INP", twoLevelInput("SAVE"));
    if (runPelmox(run, {}, {}, 120).status != 0 || !run.has("S.DHS")) return out;
    // Everything needed is read here, because the folder is removed when run goes out of scope.
    out.workingFiles = workingFilesOf(run);
    for (const auto& e : std::filesystem::directory_iterator(run.path()))
      if (e.path().extension() == ".ZUU")
        out.results[e.path().filename().string()] = run.text(e.path().filename().string());
    return out;
  }();
  return saved;
}

// Unlike restartCantilever, this does not copy the model: the folder gets the input and FILES,
// nothing else.
RunResult restartTwoLevelCantilever(const RunFolder& folder, const FileBytes& files) {
  folder.write("PELMOX.INP", twoLevelInput("REST"));
  for (const auto& [name, bytes] : files)
    folder.write(name, std::string(bytes.begin(), bytes.end()));
  return runPelmox(folder, {}, {}, 120);
}

const FileBytes& savedCantilever() {
  static const FileBytes files = [] {
    FileBytes out;
    RunFolder run;
    run.copyModel("static_cantilever");
    run.write("PELMOX.INP", input("SAVE"));
    // The run keeps its working files and the administration of their data on save file 2
    // (S.DHS), from which the restarts take them back.
    if (runPelmox(run, {}, {}, 120).status != 0 || !run.has("S.DHS")) return out;
    // The bytes are copied out before run and its folder are destroyed.
    return workingFilesOf(run);
  }();
  return files;
}

// The model is copied first because copyModel throws on existing files; the restart input then
// replaces the model's own, and the working files, damaged or not, go in last.
RunResult restartCantilever(const RunFolder& folder, const FileBytes& files, unsigned timeout) {
  folder.copyModel("static_cantilever");
  folder.write("PELMOX.INP", input("REST"));
  for (const auto& [name, bytes] : files)
    folder.write(name, std::string(bytes.begin(), bytes.end()));
  return runPelmox(folder, {}, {}, timeout);
}

// Returns the first fault found, so the order of the checks decides which one a test reports.
std::string restartFault(const RunFolder& folder, const RunResult& result) {
  const auto lis = folder.lines("PELMOX.LIS");
  const auto mnt = folder.lines("FOR007");
  const auto log = folder.lines("KELDAT.MLG");
  if (result.status == 0) {
    if (!anyLineContains(log, "PELMOX COMPLETED")) return "exit 0 without PELMOX COMPLETED";
    if (anyLineContains(mnt, "ERROR RETURN")) return "exit 0 with an ERROR RETURN on FOR007";
    // Closed forms of the cantilever at its tip: DZ = PL³/3EI, RY = -PL²/2EI (case 1) and
    // DY = QL³/3EI, RZ = QL²/2EI (case 2), L = 2, EI = 2.1E11 · 8.3333333E-6.
    const double EI = 2.1e11 * 8.3333333e-6, L = 2.0, P = 1000.0, Q = 500.0;
    // The row is node 3 in load case 1, with three displacements followed by three rotations. With
    // EI about 1.75E6, DZ is 8000 / 5.25E6 = 1.524E-3 and RY is -4000 / 3.5E6 = -1.143E-3; the
    // other four must be zero.
    const std::string tip1 =
        rowMismatch(displacementRow(lis, 3, 1), {0, 0, P * L * L * L / (3 * EI), 0, -P * L * L / (2 * EI), 0},
                    1e-5, "tip, load case 1");
    if (!tip1.empty()) return "exit 0 with " + tip1;
    // In case 2 the load acts in Y: DY is 4000 / 5.25E6 = 7.619E-4 and RZ is 2000 / 3.5E6 =
    // 5.714E-4.
    const std::string tip2 =
        rowMismatch(displacementRow(lis, 3, 2), {0, Q * L * L * L / (3 * EI), 0, 0, 0, Q * L * L / (2 * EI)},
                    1e-5, "tip, load case 2");
    if (!tip2.empty()) return "exit 0 with " + tip2;
    return "";
  }
  if (result.status == 2) {
    if (!anyLineContains(lis, "Check for error messages above.")) return "exit 2 without the error box";
    if (!anyLineContains(log, "PELMOX ERROR TERMINATION")) return "exit 2 without ERROR TERMINATION in KELDAT.MLG";
    if (anyLineContains(log, "PELMOX COMPLETED")) return "exit 2 with PELMOX COMPLETED";
    // This holds for a folder that had no R1.ZUU before the restart; one left by an earlier run
    // would be reported here.
    if (folder.has("R1.ZUU")) return "exit 2 with a results file written";
    return "";
  }
  // Undoes the folding of waitPelmox: 142 becomes "ended by signal 14 (the time limit)".
  if (result.status > 128) return "ended by signal " + std::to_string(result.status - 128) +
                                  (result.status == 128 + 14 ? " (the time limit)" : "");
  // Exit status 1 ends up here and counts as a fault, although expectOrderlyEnd accepts it.
  return "exit status " + std::to_string(result.status);
}

}  // namespace pelmox::e2e
