// Runs the pelmox program as a child process in a temporary folder and collects its output.
#include "e2e/run_support.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "deps/blas_lapack.hpp"
#include "driver/program_entry.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"

namespace pelmox::e2e {
namespace fs = std::filesystem;

void RunFolder::write(const std::string& name, const std::string& text) const {
  std::ofstream(path() / name, std::ios::binary) << text;
}

// The copy has no overwrite option, so a file that already exists in the run folder makes fs::copy
// throw. A test therefore copies the model first and replaces single files with write()
// afterwards, as copySplitModel does with PELMOX.INP.
void RunFolder::copyModel(const std::string& model) const {
  fs::copy(fs::path(PELMOX_MODELS_DIR) / model, path(), fs::copy_options::recursive);
}

void RunFolder::copyExample(const std::string& example) const {
  fs::copy(examplesFolder() / example, path(), fs::copy_options::recursive);
}

fs::path examplesFolder() { return fs::path(PELMOX_MODELS_DIR) / ".." / ".." / "examples"; }

fs::path guidePage(const std::string& name) {
  return fs::path(PELMOX_MODELS_DIR) / ".." / ".." / "docs" / name;
}

bool RunFolder::has(const std::string& name) const { return fs::exists(path() / name); }

// A last line without a line end still counts as a line. One trailing carriage return is dropped,
// so "a\r\n" and "a\n" both give "a", while a carriage return inside a line stays and is seen by
// rawControlLine.
std::vector<std::string> RunFolder::lines(const std::string& name) const {
  std::vector<std::string> out;
  std::ifstream in(path() / name, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Unlike lines(), this keeps the bytes as they are, carriage returns included; a file that cannot
// be opened gives "".
std::string RunFolder::text(const std::string& name) const {
  std::ifstream in(path() / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Forks, and in the child redirects the three standard streams, prepares the environment and
// executes the program. The parent returns without waiting, so the caller has to pass the id and
// the same folder to waitPelmox, which reaps the child and picks up its output.
int startPelmox(const RunFolder& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& env, unsigned timeout) {
  // waitPelmox builds the same two names; change them in both places.
  const fs::path outFile = folder.path() / ".stdout", errFile = folder.path() / ".stderr";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves by _exit, not exit, so that it neither runs the test program's exit
    // handlers nor flushes buffers it inherited from the parent. Status 127 marks a failure before
    // the program started, and expectOrderlyEnd rejects it.
    if (chdir(folder.path().c_str()) != 0) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Scratch files go into the run's own folder, so that concurrent runs never meet in /tmp.
    setenv("TMPDIR", folder.path().c_str(), 1);
    // putenv keeps the pointer it is given. The strings of ENV belong to the caller's vector,
    // which the child has its own image of until execv replaces the process. As this follows the
    // setenv above, an entry "TMPDIR=..." in ENV wins.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    // execv wants writable, null-terminated strings and a null pointer at the end of the array.
    // The pointers lead into binary and copies, so neither may be changed once its addresses have
    // been taken.
    std::vector<char*> argv;
    std::string binary = PELMOX_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (timeout > 0) alarm(timeout);  // the alarm outlives the exec
    execv(binary.c_str(), argv.data());
    // Reached just when execv fails, since a successful one does not return.
    _exit(127);
  }
  return pid;
}

RunResult waitPelmox(const RunFolder& folder, int pid) {
  const fs::path outFile = folder.path() / ".stdout", errFile = folder.path() / ".stderr";
  int wstatus = 0;
  // Blocks until the child has ended, so both output files are complete when they are read below.
  waitpid(pid, &wstatus, 0);
  RunResult r;
  // A death by signal is folded into the status as a shell does it: SIGALRM, signal 14, gives 128
  // + 14 = 142, which cannot be confused with the program's own 0, 1 and 2.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.stdOut = slurp(outFile);
  r.stdErr = slurp(errFile);
  // With the captured output removed, the folder holds no files of the harness when the test looks
  // at it or starts another run there.
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

RunResult runPelmox(const RunFolder& folder, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, unsigned timeout) {
  return waitPelmox(folder, startPelmox(folder, args, env, timeout));
}

bool anyLineContains(const std::vector<std::string>& lines, const std::string& needle) {
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

std::string rawControlLine(const std::vector<std::string>& lines) {
  for (const auto& l : lines) {
    // Only a line that is exactly one form feed is a page mark; a form feed next to other text is
    // reported.
    if (l == "\f") continue;
    // The bytes are taken as unsigned so that codes from 128 up do not turn negative and pass for
    // control bytes. A tab, code 9, is reported.
    for (unsigned char c : l)
      if (c < 32 || c == 127) return l;
  }
  return "";
}

namespace {

// Tests prefixes, so blanks that pad a name to eight columns do not matter. An empty name is not a
// text record, which means that data ahead of the first named record is checked too.
bool textRecord(const std::string& name) {
  return name.starts_with("DATE") || name.starts_with("TEXT") || name.starts_with("TD");
}

// The first word of the sequential results file BYTES that is not finite: every frame is a
// 4-byte length, the record, the length again; a record of 24 bytes that starts with a capital
// letter names the records after it (its own 16 bytes past the name are words too).
std::string nonFiniteSequential(const std::string& d) {
  // Holds from frame to frame: a frame without a name of its own is judged by the last name read,
  // so the data of a text record is skipped along with its header.
  std::string record;
  for (std::size_t i = 0; i + 4 <= d.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, d.data() + i, 4);
    // A negative length, or a frame that would run past the end of the data, ends the scan. A
    // frame takes its length plus 8 bytes, so a 24-byte record moves i on by 32.
    if (n < 0 || i + 8 + static_cast<std::size_t>(n) > d.size()) break;
    const char* f = d.data() + i + 4;
    std::size_t from = 0;
    // The length is tested first, so f[0] is not read for an empty frame. In a header the words
    // start after the 8-byte name, at offsets 8, 12, 16 and 20.
    if (n == 24 && f[0] >= 'A' && f[0] <= 'Z') {
      record.assign(f, 8);
      from = 8;
    }
    if (!textRecord(record)) {
      for (std::size_t k = from; k + 4 <= static_cast<std::size_t>(n); k += 4) {
        float v = 0;
        // Copied rather than cast, because the frame's data need not be aligned for a float.
        std::memcpy(&v, f + k, 4);
        if (!std::isfinite(v)) return "record " + record + ": " + std::to_string(v);
      }
    }
    i += 8 + static_cast<std::size_t>(n);
  }
  return "";
}

// The first line of the formatted results file TEXT, outside text records, that holds a
// number written as not finite.
std::string nonFiniteFormatted(const std::string& text) {
  std::string record;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // For a last line without a newline, end is the text's size, so this steps past it and ends
    // the loop.
    at = end + 1;
    // A line with something in its first column names a record, and the indented lines after it
    // belong to that record until the next name.
    if (!line.empty() && line[0] != ' ') record = line.substr(0, 8);
    if (textRecord(record)) continue;
    // "Inf" also finds "Infinity". The search is case-sensitive.
    if (line.find("NaN") != std::string::npos || line.find("Inf") != std::string::npos)
      return "record " + record + ": " + line;
  }
  return "";
}

}  // namespace

std::string nonFiniteResult(const RunFolder& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder.path())) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".ZUU" || ext == ".ZUF")) files.push_back(e.path());
  }
  // A directory is listed in no defined order; sorting makes the file reported first the same on
  // every run.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    const std::string d = slurp(p);
    const std::string bad = p.extension() == ".ZUU" ? nonFiniteSequential(d) : nonFiniteFormatted(d);
    if (!bad.empty()) return p.filename().string() + " " + bad;
  }
  return "";
}

std::string errorLineBeforeBox(const std::vector<std::string>& lines) {
  // The program's marks of an error: "ERROR" in any form, "*** " before a word (" *** WARNING",
  // " *** Singular ..."), and the checks' "    * " before a word; the banner and the page
  // headers hold asterisks without a word right after them.
  static const std::regex marked(R"(ERROR|\*\*\* [A-Za-z]|^ +\* [A-Za-z])");
  // Two blanks and 82 asterisks, compared with the whole line. The search stops there, so that the
  // words inside the final box do not count as the line naming the error. Without such a line the
  // whole print file is searched.
  const std::string rule = "  " + std::string(82, '*');
  for (const auto& l : lines) {
    if (l == rule) break;
    if (std::regex_search(l, marked)) return l;
  }
  return "";
}

namespace {

// Whether LINE of the print file ends with an echo of a card of the input DECK that holds
// NEEDLE itself (the card's 80 columns as read, control bytes shown as "?", or the title of a
// HEAD card): the user's own text.
bool echoesInput(const std::string& line, const std::vector<std::string>& deck, const std::string& needle) {
  // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty rather than an error. The card is trimmed the same way below, which keeps trailing
  // blanks on either side from spoiling the comparison.
  const std::string shown = line.substr(0, line.find_last_not_of(' ') + 1);
  for (const auto& card : deck) {
    std::string text = card.substr(0, 80);
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    text.resize(text.find_last_not_of(' ') + 1);
    // Besides asking that the card holds the needle, this drops cards that are blank after
    // trimming; an empty text would count as the end of every line and excuse them all.
    if (text.find(needle) == std::string::npos) continue;
    if (shown.ends_with(text)) return true;
    // The title starts in column 6. With the card "HEAD NaN study", a page header ending in "NaN
    // study" is an echo, but a table row ending in "NaN" is not.
    if (text.starts_with("HEAD") && text.size() > 5 && shown.ends_with(text.substr(5))) return true;
  }
  return false;
}

}  // namespace

// Each needle is judged by itself: a line excused for one of them because it echoes a card is
// still returned if it holds another that no echoed card explains.
std::string printedLineWith(const std::vector<std::string>& lines, const std::vector<std::string>& deck,
                            const std::vector<std::string>& needles) {
  for (const auto& l : lines) {
    for (const auto& needle : needles)
      if (l.find(needle) != std::string::npos && !echoesInput(l, deck, needle)) return l;
  }
  return "";
}

void expectOrderlyEnd(const RunFolder& folder, const RunResult& result, const std::string& name) {
  const bool known = result.status == 0 || result.status == 1 || result.status == 2;
  EXPECT_TRUE(known) << name << ": exit status " << result.status << "\n" << result.stdErr;
  // With an unexpected status, such as 139 after a segmentation fault, the files may be
  // incomplete, and checking them would bury the real failure under others. Status 1 goes on, but
  // just to the control byte checks at the end.
  if (!known) return;
  const auto lis = folder.lines("PELMOX.LIS");
  const auto log = folder.lines("KELDAT.MLG");
  if (result.status == 0) {
    // The deck is read back from the folder, so PELMOX.INP must still be the input of this run
    // when the check is made.
    const auto deck = folder.lines("PELMOX.INP");
    EXPECT_EQ(printedLineWith(lis, deck, {"*** ERROR"}), "") << name << ": an error reported as success";
    EXPECT_EQ(printedLineWith(lis, deck, {"Infinity", "NaN"}), "")
        << name << ": a number that is not finite reported as a result";
    EXPECT_TRUE(anyLineContains(log, "PELMOX COMPLETED")) << name;
    EXPECT_EQ(nonFiniteResult(folder), "") << name << ": a number that is not finite in a results file";
  } else if (result.status == 2) {
    // Either the run stopped at its error (the final box), or it went on after an error and
    // lists at its end what it went on without.
    if (anyLineContains(log, "PELMOX COMPLETED WITH ERRORS")) {
      EXPECT_TRUE(anyLineContains(lis, " *** THE RUN WENT ON AFTER ERRORS WITHOUT:")) << name;
    } else {
      EXPECT_TRUE(anyLineContains(lis, "Check for error messages above.")) << name;
      // The longer mark "PELMOX COMPLETED WITH ERRORS" was ruled out by the branch, so a match
      // here would be a plain completion beside exit status 2.
      EXPECT_FALSE(anyLineContains(log, "PELMOX COMPLETED")) << name;
      EXPECT_NE(errorLineBeforeBox(lis), "") << name << ": the run ended 2 without naming its error on the print file";
    }
  }
  EXPECT_EQ(rawControlLine(lis), "") << name << " on PELMOX.LIS";
  EXPECT_EQ(rawControlLine(folder.lines("FOR007")), "") << name << " on FOR007";
}

void copySplitModel(const RunFolder& run, const std::string& model, int processes) {
  run.copyModel(model);
  char ppar[32];
  // The number is right-aligned in five columns: 4 processes give "PPAR    4".
  std::snprintf(ppar, sizeof ppar, "PPAR%5d\n", processes);
  // text() has returned the whole old input before write() opens the file and truncates it. The
  // model must already be copied, since its input is what follows the two cards.
  run.write("PELMOX.INP", "PARA    1\n" + std::string(ppar) + run.text("PELMOX.INP"));
}

void expectSameResultRecords(const RunFolder& a, const RunFolder& b,
                             const std::vector<std::string>& files, const std::string& name) {
  for (const auto& file : files) {
    ASSERT_TRUE(a.has(file)) << name << ": " << file;
    const auto x = storedRecords((a.path() / file).string());
    const auto y = storedRecords((b.path() / file).string());
    for (const std::string kind : {"RVNODDIS", "RVNODREA", "RVFORCES"}) {
      const auto p = named(x, kind), q = named(y, kind);
      // The sizes are compared first because the loop indexes q by the length of p. A failed
      // ASSERT leaves this function at once, but not the test that called it.
      ASSERT_EQ(p.size(), q.size()) << name << ": " << file << " " << kind;
      for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i].words, q[i].words) << name << ": " << file << " " << kind << " " << i;
    }
  }
}

// R must be a fresh ModelRun, because copyModel throws on files left by an earlier run. A run
// stopped at the limit shows status 142, and the three files are read whatever the status.
void runModel(ModelRun& r, const std::string& model) {
  r.folder.copyModel(model);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

// The data records of a sequential results file: each is framed as its name with its first
// four words, then the rest; definition records (their first word the negated length) are
// passed over.
std::vector<StoredRecord> storedRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is first cut into frames, with the same bounds as in nonFiniteSequential, so that the
  // second pass can join a header with the frame after it.
  std::vector<std::string> frames;
  for (std::size_t i = 0; i + 4 <= d.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, d.data() + i, 4);
    if (n < 0 || i + 8 + static_cast<std::size_t>(n) > d.size()) break;
    frames.push_back(d.substr(i + 4, static_cast<std::size_t>(n)));
    i += 8 + static_cast<std::size_t>(n);
  }
  auto floats = [](const std::string& f, std::size_t from) {
    std::vector<double> w;
    for (std::size_t k = from; k + 4 <= f.size(); k += 4) {
      float v = 0;
      std::memcpy(&v, f.data() + k, 4);
      w.push_back(v);
    }
    return w;
  };
  std::vector<StoredRecord> out;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const std::string& f = frames[k];
    // Frames that are no header and were not taken by the header before them are passed over.
    if (f.size() != 24 || f[0] < 'A' || f[0] > 'Z') continue;
    StoredRecord r{f.substr(0, 8), floats(f, 8)};
    while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
    // The first word is the record's length in words, negated for a definition. Up to four fit in
    // the header frame; with 10, the other six are in the next frame. The magnitude is used so
    // that a definition's second frame is consumed as well, since it could otherwise be taken for
    // a header.
    if (std::abs(r.words[0]) > 4 && k + 1 < frames.size()) {
      const auto rest = floats(frames[++k], 0);
      r.words.insert(r.words.end(), rest.begin(), rest.end());
    }
    // Drops definitions, and records of length zero, after their frames have been consumed.
    if (r.words[0] > 0) out.push_back(std::move(r));
  }
  return out;
}

// The comparison is exact; storedRecords has already cut the blanks that pad shorter names.
std::vector<StoredRecord> named(const std::vector<StoredRecord>& all, const std::string& name) {
  std::vector<StoredRecord> r;
  for (const auto& s : all)
    if (s.name == name) r.push_back(s);
  return r;
}

std::vector<int> childrenOf(int parent) {
  std::vector<int> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = e.path().filename().string();
    // Process folders in /proc have names made of digits alone; the other entries are not
    // processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // The second field is the command name in parentheses, which may itself hold blanks and
    // parentheses, so the fields are counted from the last ")". From "41 (a b) S 7" this leaves "S
    // 7": the state and the parent's id.
    const auto close = stat.rfind(')');
    // A process that ended after the folder was listed gives no text here and is skipped.
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != "Z") out.push_back(std::stoi(pid));
  }
  return out;
}

// WORDS is taken by value, so the padding does not reach the caller. Six words give two lines, the
// second with two zeros at its end; no words give no line at all.
void modelCard(std::string& out, const char* name, std::vector<double> words) {
  while (words.size() % 4 != 0) words.push_back(0.0);
  for (std::size_t k = 0; k < words.size(); k += 4) {
    // A line is 8 + 4 * 16 = 72 characters. Even a negative number with a three-digit exponent
    // fills just its 16 columns.
    char line[96];
    std::snprintf(line, sizeof line, "%-8s%16.8E%16.8E%16.8E%16.8E", k == 0 ? name : "", words[k], words[k + 1],
                  words[k + 2], words[k + 3]);
    out += line;
    out += '\n';
  }
}

// Running in a forked child keeps what the program and SWITCHES change in global state out of the
// test process, and lets a crash or an endless run end the child alone.
int runProgramInProcess(const RunFolder& folder, int threads, const std::function<void()>& switches,
                        unsigned seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Stays 1 when the folder cannot be entered, and also when ProgramEntry returns without
    // throwing a ProgramStop.
    int status = 1;
    if (chdir(folder.path().c_str()) == 0) {
      alarm(seconds);
      setenv("TMPDIR", folder.path().c_str(), 1);
      openblas_set_num_threads(threads);
      // Called after the thread count is set, so SWITCHES has the last word before the program
      // starts.
      if (switches) switches();
      const char* argv[] = {"pelmox"};
      try {
        ProgramEntry(1, 0, commandLineFromArguments(1, argv), 0);
      } catch (const ProgramStop& stop) {
        status = stop.status;
      } catch (...) {
        // No exception may leave the child's branch, or the child would carry on as a second copy
        // of the test program.
        status = 99;
      }
      // _exit flushes no streams and runs no destructors, so the units are closed before it.
      closeAllUnits();
    }
    _exit(status);
  }
  int status = 0;
  // A child ended by a signal gives -1, so reaching the time limit shows as -1 here and not as
  // 142, as it does from waitPelmox.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Only digits are replaced, one for one, so the length and the position of all other bytes stay
// and two files can be compared directly: "TIME: 12:34" becomes "TIME: ##:##". The 44 bytes
// include the mark itself and are cut at the end of the data.
std::string withoutStamps(std::string bytes) {
  for (const char* mark : {"DATE", "TIME"})
    for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1))
      for (std::size_t k = at; k < std::min(bytes.size(), at + 44); ++k)
        if (bytes[k] >= '0' && bytes[k] <= '9') bytes[k] = '#';
  return bytes;
}

}  // namespace pelmox::e2e
