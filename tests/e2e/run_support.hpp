// Support of the end-to-end tests: runs the built pelmox in a fresh temporary folder and reads
// back the files a user would look at.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"

namespace pelmox::e2e {

// A fresh temporary folder that is removed with the object.
class RunFolder {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  // Writes TEXT into the file NAME of the folder.
  void write(const std::string& name, const std::string& text) const;
  // Copies the model folder tests/models/MODEL into the run folder.
  void copyModel(const std::string& model) const;
  // Copies the example analysis examples/EXAMPLE (as scripts/run-example runs it) into the
  // run folder.
  void copyExample(const std::string& example) const;
  // Whether the file NAME exists in the folder.
  bool has(const std::string& name) const;
  // The lines of file NAME (without line ends); empty when it does not exist.
  std::vector<std::string> lines(const std::string& name) const;
  // The whole content of file NAME.
  std::string text(const std::string& name) const;

 private:
  pelmox::testing::TemporaryFolder folder_{"pelmox-e2e-"};
};

struct RunResult {
  int status = -1;      // exit status of the process
  std::string stdOut;   // what it wrote on standard output
  std::string stdErr;   // what it wrote on standard error
};

// Starts pelmox with ARGS in FOLDER as runPelmox does and returns its process id at once.
int startPelmox(const RunFolder& folder, const std::vector<std::string>& args = {},
                const std::vector<std::string>& env = {}, unsigned timeout = 0);
// Waits for the run PID that startPelmox started in FOLDER and collects it.
RunResult waitPelmox(const RunFolder& folder, int pid);

// Runs pelmox with ARGS in FOLDER (standard input from /dev/null), with extra environment
// settings ENV ("NAME=VALUE"); a run not ended after TIMEOUT seconds (0: no limit) is ended
// by SIGALRM, its status then 128 + 14.
RunResult runPelmox(const RunFolder& folder, const std::vector<std::string>& args = {},
                    const std::vector<std::string>& env = {}, unsigned timeout = 0);

// A record of a sequential results file: its data group and its words (single precision).
struct StoredRecord {
  std::string name;
  std::vector<double> words;
};
// The data records of the sequential results file PATH (definition records passed over).
std::vector<StoredRecord> storedRecords(const std::string& path);
// The records of ALL named NAME, in file order.
std::vector<StoredRecord> named(const std::vector<StoredRecord>& all, const std::string& name);

// Copies MODEL of tests/models into RUN's folder with "PARA    1" and "PPAR" PROCESSES in front
// of its input: a split run of that many processes.
void copySplitModel(const RunFolder& run, const std::string& model, int processes);
// Checks that every displacement, reaction and beam-force record of each of FILES in folder A
// equals, bit for bit and in order, that of the same file in folder B; CASE names the check.
void expectSameResultRecords(const RunFolder& a, const RunFolder& b,
                             const std::vector<std::string>& files, const std::string& name);

// The folder of the example analyses, examples/ beside tests/.
std::filesystem::path examplesFolder();
// The manual and guide pages of the repository, docs/NAME.
std::filesystem::path guidePage(const std::string& name);

// One run of a model of tests/models: its folder, status and the lines of its print file,
// maintenance file and run log.
struct ModelRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt, log;
};

// Copies MODEL into R's folder, runs pelmox there (at most 120 s) and reads its three files.
void runModel(ModelRun& r, const std::string& model);

// Appends to OUT the model-file card NAME with WORDS (padded with zeros to a multiple of four)
// in fields of 16 columns (E16.8), four a line, the continuation lines unnamed.
void modelCard(std::string& out, const char* name, std::vector<double> words);

// Runs the program in FOLDER inside a child process of the test (TMPDIR the folder), with BLAS
// on THREADS threads and whatever SWITCHES sets (the fast ways on or off) before the program
// entry; ended by SIGALRM after SECONDS. The child's exit status, -1 when it did not exit.
int runProgramInProcess(const RunFolder& folder, int threads, const std::function<void()>& switches,
                        unsigned seconds = 120);

// The bytes of a results file with the digits of the run's date and time stamps (the 44 bytes
// from each "DATE" and "TIME") blanked.
std::string withoutStamps(std::string bytes);

// Whether any of LINES contains NEEDLE.
bool anyLineContains(const std::vector<std::string>& lines, const std::string& needle);

// The first of LINES that holds a raw control byte (codes 0-31, 127) and is not a page mark
// (a line of one form feed); "" when none.
std::string rawControlLine(const std::vector<std::string>& lines);

// The first word of a results file (*.ZUU, *.ZUF) in FOLDER that is not a finite number, as
// "<file> record <name>: <value>"; "" when there is none. Text records (DATE, TEXT, TD...)
// are passed over.
std::string nonFiniteResult(const RunFolder& folder);

// The first line of the print file LINES, before its final error box, that names an error
// (one with "ERROR", or "*** " or "    * " before a word); "" when there is none.
std::string errorLineBeforeBox(const std::vector<std::string>& lines);

// The first of the print file's LINES that holds one of NEEDLES where it does not echo a card
// of the input DECK holding it (the card as read, the title of a HEAD card); "" when none.
std::string printedLineWith(const std::vector<std::string>& lines, const std::vector<std::string>& deck,
                            const std::vector<std::string>& needles);

// Checks that the run NAME in FOLDER ended in order: exit status 0, 1 or 2; status 0 only with
// "PELMOX COMPLETED" in the run log and neither an error line nor a number printed as
// Infinity or NaN on the print file, nor a word in a results file that is not finite; status 2
// only with the list of what the run went on without, or with the final error box after a line
// that names the error and without "PELMOX COMPLETED"; no raw control byte on the print or
// maintenance file.
void expectOrderlyEnd(const RunFolder& folder, const RunResult& result, const std::string& name);

// The process ids of the running (not zombie) children of PARENT.
std::vector<int> childrenOf(int parent);

}  // namespace pelmox::e2e
