// Restarts of the static cantilever from working files with one damaged byte in a header
// word (the places a sweep of the header words of each file found faults at). Each restart
// must end in order (see restartFault): here each is a refusal, exit status 2, whose line on
// the print file names the damaged file and its record, no results file is written and every
// working file stays as it was.
// Then restarts of the two-level cantilever from working files cut short, and from those of a
// saving run killed before its final save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/save_restart_support.hpp"

namespace pelmox::e2e {
namespace {

struct Damage {
  std::size_t offset;  // byte of the file (with CUT: the bytes cut from its end)
  unsigned char value;
  const char* record;  // how the refusal names the record
  const char* what;    // the fault it stood for
  bool cut = false;    // the file cut at OFFSET instead
};

// Restarts from the saved files with each DAMAGES in FILE in turn.
void expectRefusals(const std::string& file, const std::vector<Damage>& damages) {
  const FileBytes& saved = savedCantilever();
  ASSERT_EQ(saved.count(file), 1u) << "the saving run kept " << file;
  for (const Damage& d : damages) {
    const std::string name = file + " byte " + std::to_string(d.offset) + " (" + d.what + ")";
    FileBytes files = saved;
    ASSERT_LT(d.offset, files[file].size()) << name;
    if (d.cut) {
      files[file].resize(files[file].size() - d.offset);
    } else {
      ASSERT_NE(files[file][d.offset], d.value) << name << ": the byte changes";
      files[file][d.offset] = d.value;
    }
    RunFolder run;
    const RunResult result = restartCantilever(run, files, 60);
    EXPECT_EQ(restartFault(run, result), "") << name << "\n" << result.stdErr;
    EXPECT_EQ(result.status, 2) << name;
    bool named = false;
    for (const std::string& l : run.lines("PELMOX.LIS"))
      named = named || (l.find(" *** File " + file + " (") != std::string::npos &&
                        l.find("damaged") != std::string::npos &&
                        l.find(d.record) != std::string::npos);
    EXPECT_TRUE(named) << name << ": the print file names " << file << " and record " << d.record;
    // A refused restart leaves every working file as it was given (before, the wind-up of the
    // refused run rewrote words of D.DHS and of the refused file).
    for (const auto& [other, bytes] : files)
      EXPECT_TRUE(run.text(other) == std::string(bytes.begin(), bytes.end())) << name << ": " << other << " changed";
  }
}

// The type record's real precision made every 8-byte transfer of the file move twice or more
// the words its caller's array holds: the command reader's record moves overran a stack array.
TEST(DamagedSaveFiles, CommandDataFile) {
  expectRefusals("E.DHS", {{21, 0xFF, "label record KELDAT", "real precision: overrun in the record moves"},
                           {0, 0xFF, "label record (none)", "label word count of the type record"}});
}

TEST(DamagedSaveFiles, ScratchFileOfTheCommandReader) {
  expectRefusals("F.DHS", {{21, 0xFF, "label record KELDAT", "real precision: overrun in storing a card"},
                           {119, 0x80, "label record ALLOCATE", "end of the space handed out: the file grew without end"}});
}

// The integer type and the record lengths of the label chain: the restart ran, printed its
// results and failed on closing the file, after the final time line, with exit status 0.
TEST(DamagedSaveFiles, FileWhoseCloseFailedAfterTheResults) {
  expectRefusals("G.DHS", {{24, 0xFF, "label record KELDAT", "integer type"},
                           {52, 0xFF, "label record FILENAME", "length of the file-name record"},
                           {80, 0xFF, "label record ALLOCATE", "length of the allocation record"},
                           {144, 0xFF, "label record ALLOCATE",
                            "free-area block of the account: results written, then exit 2"}});
}

// The real precision again: the partition store's save copied words from past its blocks into
// the new saved state.
TEST(DamagedSaveFiles, FileOfTheSolversPartitions) {
  expectRefusals("K.DHS", {{21, 0xFF, "label record KELDAT", "real precision: overrun in saving the partitions"}});
}

// The control data: the place of the allocation pointers in array 10 sent the page look-ups
// of the opening far past the files (no end); a file cut short, whose last pages the index
// still names, gave the results and then failed (exit 2 with a results file). (A page holds
// 4096 words, 32768 bytes.)
TEST(DamagedSaveFiles, ControlDataFile) {
  expectRefusals("D.DHS", {{99, 0x80, "word      10 of array 10", "place of the allocation pointers"},
                           {131072, 0, "(control data) is cut short", "its last four pages cut", true}});
}

// Restarts of the static cantilever from working files with a few bytes put in after their
// labels (at half the file's length), so that every word behind them is shifted: 1 to 7 bytes,
// which leave the file as many whole words as before, and one and two words. Before, K.DHS
// with 7 or 16 bytes put in restarted with exit 0 and a tip displacement of -8.2E-06 where
// the closed form gives 0, and F.DHS and G.DHS restarted with exit 0 whatever was put in. A
// saved file holds the words its labels give or whole blocks of 4096 words up to them, so each
// restart must be refused (exit 2) by a line of the print file that names the file as
// damaged, with every working file left as it was given.
TEST(DamagedSaveFiles, BytesPutInAfterTheLabels) {
  const FileBytes& saved = savedCantilever();
  for (const char* file : {"K.DHS", "G.DHS", "E.DHS", "F.DHS"}) {
    ASSERT_EQ(saved.count(file), 1u) << "the saving run kept " << file;
    for (std::size_t size : {1, 2, 3, 4, 5, 6, 7, 8, 16}) {
      const std::string name = std::string(file) + " with " + std::to_string(size) + " bytes put in";
      FileBytes files = saved;
      std::vector<unsigned char>& bytes = files[file];
      ASSERT_GT(bytes.size(), 400u) << name;
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), size,
                   static_cast<unsigned char>(0x5A + size));
      RunFolder run;
      const RunResult result = restartCantilever(run, files, 60);
      EXPECT_EQ(restartFault(run, result), "") << name << "\n" << result.stdErr;
      EXPECT_EQ(result.status, 2) << name;
      EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), " *** File " + std::string(file) + " (MD-FILE"))
          << name << ": the print file names the file";
      EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), ") is damaged: it holds")) << name << ": says why";
      for (const auto& [other, kept] : files)
        EXPECT_TRUE(run.text(other) == std::string(kept.begin(), kept.end())) << name << ": " << other << " changed";
    }
  }
}

// Whether a restart in RUN from FILES (the working files given to it) that ended with RESULT
// refused them as a user needs: exit status 2 with the final error box, a line of the print
// file that names FILE as cut short, damaged or unfinished, no results file of SAVED, and every
// working file left as it was given. "" when so, else what went wrong.
std::string refusalFault(const RunFolder& run, const RunResult& result, const SavedRun& saved,
                         const FileBytes& files, const std::string& file) {
  if (result.status != 2) return "exit status " + std::to_string(result.status);
  const std::vector<std::string> lis = run.lines("PELMOX.LIS");
  if (!anyLineContains(lis, "Check for error messages above.")) return "no final error box";
  bool named = false;
  for (const std::string& l : lis)
    for (const char* why : {"cut short", "CUT SHORT", "damaged", "STILL OPEN"})
      named = named || (l.find(file) != std::string::npos && l.find(why) != std::string::npos);
  if (!named) return "no line of the print file names " + file;
  for (const auto& [zuu, text] : saved.results)
    if (run.has(zuu)) return "a results file " + zuu + " is written";
  for (const auto& [name, bytes] : files)
    if (run.text(name) != std::string(bytes.begin(), bytes.end())) return name + " changed";
  return "";
}

// Every working file of the saved two-level cantilever cut at half its length, by 100 bytes and
// by its last block (256 words on save file 2, 4096 on the others): each restart refuses the
// file (see refusalFault) or reproduces the saving run's three results files exactly, when the
// words cut were none that the saving run left in use. Before, a file cut short restarted as
// success: H.DHS cut to half gave exit 0 and every beam force zero.
TEST(DamagedSaveFiles, EveryWorkingFileCutShort) {
  const SavedRun& saved = savedTwoLevelCantilever();
  ASSERT_FALSE(saved.workingFiles.empty()) << "the saving run failed";
  ASSERT_EQ(saved.results.size(), 3u);
  struct Cut {
    const char* what;
    std::size_t (*kept)(std::size_t size, std::size_t block);
  };
  const Cut cuts[] = {
      {"cut to half", [](std::size_t size, std::size_t) { return size / 2; }},
      {"cut by 100 bytes", [](std::size_t size, std::size_t) { return size - 100; }},
      {"cut by its last block", [](std::size_t size, std::size_t block) { return size - block; }},
  };
  for (const auto& [file, bytes] : saved.workingFiles) {
    const std::size_t block = 8 * (file == "S.DHS" ? 256 : 4096);
    ASSERT_GE(bytes.size(), block) << file;
    for (const Cut& cut : cuts) {
      const std::string name = file + " " + cut.what;
      FileBytes files = saved.workingFiles;
      files[file].resize(cut.kept(bytes.size(), block));
      RunFolder run;
      const RunResult result = restartTwoLevelCantilever(run, files);
      if (result.status == 0) {
        EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << name;
        for (const auto& [zuu, text] : saved.results) {
          ASSERT_TRUE(run.has(zuu)) << name << ": " << zuu;
          EXPECT_EQ(withoutTimes(run.text(zuu)), withoutTimes(text)) << name << ": " << zuu;
        }
      } else {
        EXPECT_EQ(refusalFault(run, result, saved, files, file), "") << name << "\n" << result.stdErr;
      }
    }
  }
}

// Starts pelmox in FOLDER, kills it (SIGKILL) as soon as the program holds FILE open (a pipe
// that it then waits on for good) and collects it; HELD says whether it got there within a
// minute. (The child that starts the program holds nothing of the test's past its exec: the
// program is told by its executable.)
RunResult killWhenItHolds(const RunFolder& folder, const std::filesystem::path& file, bool& held) {
  const std::filesystem::path path = std::filesystem::canonical(file);
  const std::filesystem::path test = std::filesystem::read_symlink("/proc/self/exe");
  const int pid = startPelmox(folder, {}, {}, 120);
  const std::string proc = "/proc/" + std::to_string(pid);
  auto holds = [&] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink(proc + "/exe", ec);
    if (ec || exe == test) return false;
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", ec))
      if (std::filesystem::read_symlink(fd.path(), ec) == path) return true;
    return false;
  };
  // A run that ended (a zombie until it is collected) will hold nothing.
  auto ended = [&] {
    std::ifstream stat(proc + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
  };
  held = false;
  for (int k = 0; k < 60000 && !(held = holds()) && !ended(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(pid, SIGKILL);
  return waitPelmox(folder, pid);
}

// A pipe made at PATH and filled up, so that a run that writes a line on it waits for good;
// its descriptor (kept open by the test until the run is gone), -1 when it cannot be made.
int fullPipeAt(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0644) != 0) return -1;
  const int pipe = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (pipe < 0) return -1;
  const std::string fill(4096, '#');
  for (std::size_t size = fill.size(); size > 0; size /= 2)
    while (write(pipe, fill.data(), size) > 0) {
    }
  return errno == EAGAIN ? pipe : -1;
}

// The saving run of the two-level cantilever killed (SIGKILL) while it waits to write its first
// line of the run log, after superelement 1 is reduced and saved and long before its final
// save. (The run log is a pipe that the test keeps full, so that the run cannot pass that line.)
// Before, the restart from its files ended with exit 0, "PELMOX COMPLETED" and no results;
// now it is refused: the last administration block of S.DHS says that the save is unfinished.
TEST(DamagedSaveFiles, SavingRunKilledBeforeItsFinalSave) {
  RunFolder saving;
  saving.copyModel("multi_level/two_level");
  saving.write("PELMOX.INP", twoLevelInput("SAVE"));
  const std::filesystem::path log = saving.path() / "KELDAT.MLG";
  const int pipe = fullPipeAt(log);
  ASSERT_GE(pipe, 0);
  bool held = false;
  const RunResult killed = killWhenItHolds(saving, log, held);
  close(pipe);
  ASSERT_TRUE(held) << "the saving run did not reach its first line of the run log\n" << killed.stdErr;
  ASSERT_EQ(killed.status, 128 + SIGKILL);
  const FileBytes files = workingFilesOf(saving);
  // The killed run had made saves: an administration block (kind 3) heads save file 2.
  ASSERT_EQ(files.count("S.DHS"), 1u);
  const std::vector<unsigned char>& adm = files.at("S.DHS");
  ASSERT_GE(adm.size(), 8u * 256);
  EXPECT_EQ(std::vector<unsigned char>(adm.begin(), adm.begin() + 8),
            (std::vector<unsigned char>{3, 0, 0, 0, 0, 0, 0, 0}));

  RunFolder run;
  const RunResult result = restartTwoLevelCantilever(run, files);
  SavedRun none;
  for (const char* zuu : {"R1H2.ZUU", "R2H3.ZUU", "R3.ZUU"}) none.results[zuu] = "";
  EXPECT_EQ(refusalFault(run, result, none, files, "S.DHS"), "") << result.stdErr;
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), "DID NOT FINISH ITS SAVE"));
  EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
}

// A restart works with the working files it takes back and leaves them as no finished save
// until its own whole close. The cantilever of tests/models/restart saved, then restarted for
// new loads (RTOP 2, CMAS value 6, with the doubled loads of T1_DOUBLED.FEM), killed while it
// waits to write the run log's line of its reduction (the run log a full pipe). The next
// restart from those files refuses them, naming S.DHS; a restart of the files as the saving
// run left them gives the saving run's results.
TEST(DamagedSaveFiles, RestartKilledWhileItWorksWithTheFiles) {
  const std::string head = "HEAD Restartable cantilever of three beams\n";
  const std::string tail = "ITOP    1\nRETR    3    3\nZ\n";
  RunFolder saving;
  saving.copyModel("restart");
  saving.write("PELMOX.INP", head + "CMAS    0    1\nSAVE    0        1.\n" + tail);
  ASSERT_EQ(runPelmox(saving, {}, {}, 120).status, 0);
  const FileBytes saved = workingFilesOf(saving);
  ASSERT_EQ(saved.count("S.DHS"), 1u);

  RunFolder interrupted;
  for (const auto& [name, bytes] : saved) interrupted.write(name, std::string(bytes.begin(), bytes.end()));
  interrupted.write("PELMOX.INP", head + "CMAS    0    1    0    0    0    2\nREST    0        1.\n" + tail);
  {
    RunFolder model;
    model.copyModel("restart");
    interrupted.write("T1.FEM", model.text("T1_DOUBLED.FEM"));
  }
  const std::filesystem::path log = interrupted.path() / "KELDAT.MLG";
  const int pipe = fullPipeAt(log);
  ASSERT_GE(pipe, 0);
  bool held = false;
  const RunResult killed = killWhenItHolds(interrupted, log, held);
  close(pipe);
  ASSERT_TRUE(held) << "the restart did not reach its line of the run log\n" << killed.stdErr;
  ASSERT_EQ(killed.status, 128 + SIGKILL);

  const std::string plain = head + "CMAS    0    1\nREST    0        1.\n" + tail;
  struct Case {
    const char* what;
    FileBytes files;
    int status;
  };
  const Case cases[] = {{"the files of the killed restart", workingFilesOf(interrupted), 2},
                        {"the files as the saving run left them", saved, 0}};
  for (const Case& c : cases) {
    RunFolder run;
    run.copyModel("restart");
    for (const auto& [name, bytes] : c.files) run.write(name, std::string(bytes.begin(), bytes.end()));
    run.write("PELMOX.INP", plain);
    const RunResult result = runPelmox(run, {}, {}, 120);
    if (c.status == 0) {
      EXPECT_EQ(result.status, 0) << c.what << "\n" << result.stdErr;
      EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << c.what;
      EXPECT_EQ(withoutTimes(run.text("R1.ZUU")), withoutTimes(saving.text("R1.ZUU"))) << c.what;
    } else {
      SavedRun none;
      none.results["R1.ZUU"] = "";
      EXPECT_EQ(refusalFault(run, result, none, c.files, "S.DHS"), "") << c.what << "\n" << result.stdErr;
    }
  }
}

}  // namespace
}  // namespace pelmox::e2e
