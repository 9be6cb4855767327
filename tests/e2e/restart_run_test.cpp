// A run that keeps its working files restartable ("SAVE    0        1.") and later runs that
// restart from them ("REST    0        1."): the cantilever of tests/models/restart, three
// BEAS beams of 1 m (E 2.0E11, I 1.0E-5) clamped at node 1, Fz = 600 N at the tip node 4 in
// load case 1 and Fy = 400 N in case 2. Closed forms at the tip: DZ = PL³/3EI = 2.7E-3,
// RY = -PL²/2EI = -1.35E-3. The saving run is made once; every restart works on its own copy
// of the files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"
#include "e2e/save_restart_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr std::size_t kBlockWords = 256;  // save file 2
constexpr double kL = 3.0, kEI = 2.0e11 * 1.0e-5;

std::string input(const std::string& cmas, const std::string& command) {
  return "HEAD Restartable cantilever of three beams\n" + cmas + command +
         "ITOP    1\n"
         "RETR    3    3\nZ\n";
}
const std::string kCmas = "CMAS    0    1\n";

using Files = std::map<std::string, std::string>;

Files workingFiles(const RunFolder& f) {
  Files out;
  for (const auto& e : std::filesystem::directory_iterator(f.path()))
    if (e.path().extension() == ".DHS")
      out[e.path().filename().string()] = f.text(e.path().filename().string());
  return out;
}

struct SavingRun {
  RunFolder folder;
  RunResult result;
  Files files;
};

// The saving run is shared by the tests of one process; its folder goes when the process ends.
const SavingRun& savingRun() {
  static const std::unique_ptr<SavingRun> run = [] {
    auto r = std::make_unique<SavingRun>();
    r->folder.copyModel("restart");
    r->folder.write("PELMOX.INP", input(kCmas, "SAVE    0        1.\n"));
    r->result = runPelmox(r->folder, {}, {}, 120);
    r->files = workingFiles(r->folder);
    return r;
  }();
  return *run;
}

// The words of a save file as the saving run wrote them (native order).
std::vector<std::int64_t> wordsOf(const std::string& bytes) {
  std::vector<std::int64_t> w(bytes.size() / 8);
  std::memcpy(w.data(), bytes.data(), w.size() * 8);
  return w;
}

std::int64_t textWord(const char* text) {
  char c[8];
  std::memset(c, ' ', 8);
  std::memcpy(c, text, std::strlen(text));
  std::int64_t w = 0;
  std::memcpy(&w, c, 8);
  return w;
}

// A restart in a fresh folder from FILES, with the model's files NAMES copied as T1.FEM.
struct Restart {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt, log;
};
void restart(Restart& r, const Files& files, const std::string& cmas, const char* tFile) {
  for (const auto& [name, bytes] : files) r.folder.write(name, bytes);
  if (tFile != nullptr) {
    RunFolder model;
    model.copyModel("restart");
    r.folder.write("T1.FEM", model.text(tFile));
  }
  r.folder.write("PELMOX.INP", input(cmas, "REST    0        1.\n"));
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

int countLines(const std::vector<std::string>& lines, const std::string& needle) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(needle) != std::string::npos;
  return n;
}

TEST(RestartRun, SavingRunWritesTheAdministrationBlocksOnSaveFile2) {
  const SavingRun& s = savingRun();
  ASSERT_EQ(s.result.status, 0) << s.result.stdErr;
  ASSERT_EQ(s.files.count("S.DHS"), 1u);
  const std::vector<std::int64_t> w = wordsOf(s.files.at("S.DHS"));
  ASSERT_EQ(w.size() % kBlockWords, 0u);
  const std::size_t blocks = w.size() / kBlockWords;
  ASSERT_GE(blocks, 3u);
  // The control data lie in their files: no end-of-file marks record, the administration
  // blocks follow each other directly, and two dummy blocks end the file.
  for (std::size_t b = 0; b + 2 < blocks; ++b) {
    const std::int64_t* a = w.data() + b * kBlockWords;
    EXPECT_EQ(a[0], 3) << "block " << b;
    EXPECT_EQ(a[1], textWord("CATF")) << "block " << b;
    EXPECT_TRUE(a[2] == 1 || a[2] == 2) << "block " << b << ": the run (2) or superelement 1";
    EXPECT_GT(a[3], 27) << "block " << b;
    EXPECT_LE(a[3], 256) << "block " << b;
    // Words 13 to 15 of the run identification: the date as year, month and day.
    EXPECT_GE(a[16], 2024) << "block " << b << ": the year";
    EXPECT_TRUE(a[17] >= 1 && a[17] <= 12 && a[18] >= 1 && a[18] <= 31) << "block " << b;
    // /ISELTY/ closes the record: one superelement, five words an entry, array 51.
    EXPECT_EQ(std::vector<std::int64_t>(a + a[3] - 3, a + a[3]),
              (std::vector<std::int64_t>{1, 5, 51}))
        << "block " << b;
    // The block's last word: the save still open, the last block's done (the run closed the
    // working files whole after it).
    EXPECT_EQ(a[kBlockWords - 1], textWord(b + 3 == blocks ? "SAVEDONE" : "SAVEOPEN")) << "block " << b;
  }
  for (std::size_t b = blocks - 2; b < blocks; ++b)
    EXPECT_EQ(w[b * kBlockWords], 0) << "block " << b << " is a dummy block";
}

TEST(RestartRun, RestartWithoutTheInterfaceFileGivesTheSavingRunsResults) {
  const SavingRun& s = savingRun();
  ASSERT_EQ(s.result.status, 0) << s.result.stdErr;
  Restart r;
  restart(r, s.files, kCmas, nullptr);
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(
      anyLineContains(r.lis, " SUPERELEMENT NUMBER       1 HAS BEEN TAKEN FROM SAVE-FILE."));
  EXPECT_EQ(countLines(r.mnt, " RESTART PERFORMED"), 1);
  EXPECT_TRUE(anyLineContains(r.mnt, "     DATA FETCHED FROM THE FOLLOWING RUN :"));
  EXPECT_TRUE(anyLineContains(r.mnt, "ACCOUNT NO.    PROJECT NO.    PROG.NAME      RUNID"));
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 4, 1),
                        {0, 0, 600 * kL * kL * kL / (3 * kEI), 0, -600 * kL * kL / (2 * kEI), 0},
                        1e-5, "tip, load case 1"),
            "");
  // The same factor and the same solve: every record of the results file as the saving run's.
  ASSERT_TRUE(r.folder.has("R1.ZUU"));
  EXPECT_EQ(withoutTimes(r.folder.text("R1.ZUU")), withoutTimes(s.folder.text("R1.ZUU")));
}

TEST(RestartRun, NewLoadsOnTheSavedFactor) {
  const SavingRun& s = savingRun();
  ASSERT_EQ(s.result.status, 0) << s.result.stdErr;
  Restart r;
  // RTOP 2 (CMAS value 6): the interface file is read again for its loads, case 1 doubled.
  restart(r, s.files, "CMAS    0    1    0    0    0    2\n", "T1_DOUBLED.FEM");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, " THE LOADS OF SUPERELEMENT       1 WILL BE REPLACED."));
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 4, 1),
                        {0, 0, 1200 * kL * kL * kL / (3 * kEI), 0, -1200 * kL * kL / (2 * kEI), 0},
                        1e-5, "tip, load case 1 doubled"),
            "");
  // The saved factor is taken: the stiffness reduction is complete before processing.
  bool factorTaken = false;
  for (std::size_t k = 0; k < r.mnt.size(); ++k)
    if (r.mnt[k].find(" MATRICES BEFORE PROCESSING:") != std::string::npos)
      for (std::size_t j = k; j < std::min(r.mnt.size(), k + 10); ++j)
        factorTaken =
            factorTaken || r.mnt[j].find("Uii   Triangularized matrix") != std::string::npos;
  EXPECT_TRUE(factorTaken);
  // No new factorisation: the saving run's condition line is absent from the restart, which
  // only runs the new loads through the saved factor (and so logs its load reduction).
  const char* factorised = "SMALLEST RECIPROCAL CONDITION NUMBER";
  EXPECT_TRUE(anyLineContains(s.folder.lines("FOR007"), factorised));
  EXPECT_FALSE(anyLineContains(r.mnt, factorised));
}

// The two-level cantilever of tests/models/multi_level/two_level (superelement 3 on top of 2
// on top of 1): restarted without any of its interface files, it takes all three from the
// kept files and writes the saving run's three results files.
TEST(RestartRun, TwoLevelModelWithoutItsInterfaceFiles) {
  RunFolder saving;
  saving.copyModel("multi_level/two_level");
  std::string deck = saving.text("PELMOX.INP");
  const std::size_t afterHead = deck.find('\n') + 1;
  saving.write("PELMOX.INP",
               deck.substr(0, afterHead) + "SAVE    0        1.\n" + deck.substr(afterHead));
  const RunResult first = runPelmox(saving, {}, {}, 120);
  ASSERT_EQ(first.status, 0) << first.stdErr;
  RunFolder again;
  for (const auto& [name, bytes] : workingFiles(saving)) again.write(name, bytes);
  again.write("PELMOX.INP",
              deck.substr(0, afterHead) + "REST    0        1.\n" + deck.substr(afterHead));
  const RunResult second = runPelmox(again, {}, {}, 120);
  EXPECT_EQ(second.status, 0) << second.stdErr;
  EXPECT_TRUE(anyLineContains(again.lines("PELMOX.LIS"),
                              " SUPERELEMENT NUMBER       3 HAS BEEN TAKEN FROM SAVE-FILE."));
  for (const char* zuu : {"R1H2.ZUU", "R2H3.ZUU", "R3.ZUU"}) {
    ASSERT_TRUE(saving.has(zuu) && again.has(zuu)) << zuu;
    EXPECT_EQ(withoutTimes(again.text(zuu)), withoutTimes(saving.text(zuu))) << zuu;
  }
}

// A save file 2 that is missing, cut inside a block, of another program or without an
// administration block: a refusal on the print file, exit status 2, no results file, and the
// working files as they were.
TEST(RestartRun, UnusableSaveFile2IsRefused) {
  const SavingRun& s = savingRun();
  ASSERT_EQ(s.result.status, 0) << s.result.stdErr;
  const std::string saved = s.files.at("S.DHS");
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    const char* line;  // on the print file
  };
  const std::vector<Case> cases = {
      {"missing", false, "", "The save files cannot be opened."},
      {"cut inside a block", true, saved.substr(0, saved.size() - 100),
       "UNSUCCESFUL ATTEMPT TO READ FROM SAVEADMFILE"},
      {"of another program", true, std::string(4096, 'x'), "RESTART INHIBITED"},
      {"without an administration block", true, std::string(4096, '\0'), "RESTART INHIBITED"},
      {"of another layout", true,
       [&] {
         std::string b = saved;
         std::int64_t nmdf = 7;
         std::memcpy(b.data() + 23 * 8, &nmdf, 8);
         return b;
       }(),
       "ANOTHER DATA HANDLING SYSTEM"},
  };
  for (const Case& c : cases) {
    Files files = s.files;
    if (c.present)
      files["S.DHS"] = c.bytes;
    else
      files.erase("S.DHS");
    Restart r;
    restart(r, files, kCmas, nullptr);
    EXPECT_EQ(r.result.status, 2) << c.what << r.result.stdErr;
    EXPECT_TRUE(anyLineContains(r.lis, c.line)) << c.what;
    if (c.present) {
      EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR RETURN FROM FADD04")) << c.what;
    }
    EXPECT_TRUE(anyLineContains(r.lis, "Check for error messages above.")) << c.what;
    EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED")) << c.what;
    EXPECT_FALSE(r.folder.has("R1.ZUU")) << c.what;
    for (const auto& [name, bytes] : files)
      EXPECT_TRUE(r.folder.text(name) == bytes) << c.what << ": " << name << " changed";
  }
}

}  // namespace
}  // namespace pelmox::e2e
