// Split runs ("PARA    1") of the multi-level beams of tests/models/multi_level: the start-up
// reads the hierarchy records that the test adds to the top superelement's T-file, creates the
// task pool, writes it to the administration file A<top>.ADM (208-byte records of 26
// little-endian 8-byte words) and goes on to hand out its tasks.
// Bad parallel commands end with the check's text and exit status 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <array>
#include <string>
#include <iterator>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// One HIERARCH record: reference, type, level, parent reference, subelement references.
struct Occurrence {
  int ihref, type, level, parent;
  std::vector<int> subs;
};

// The lines of the HIERARCH records (A8, 4E16.8 a line, continuation lines without a name).
std::string hierarchy(const std::vector<Occurrence>& occurrences) {
  std::string text;
  for (const Occurrence& o : occurrences) {
    std::vector<double> w = {double(8 + o.subs.size()), double(o.ihref), double(o.type), 0,
                             double(o.level), 0, double(o.parent), double(o.subs.size())};
    for (int s : o.subs) w.push_back(s);
    while (w.size() % 4 != 0) w.push_back(0);
    for (std::size_t i = 0; i < w.size(); i += 4) {
      text += i == 0 ? "HIERARCH" : "        ";
      for (std::size_t k = i; k < i + 4; ++k) {
        char field[32];
        std::snprintf(field, sizeof field, "%16.8E", w[k]);
        text += field;
      }
      text += "\n";
    }
  }
  return text;
}

// The T-file NAME of the run with HIERARCH records put before its IEND.
void addHierarchy(const RunFolder& run, const std::string& name, const std::string& records) {
  std::string text = run.text(name);
  const auto end = text.rfind("IEND");
  text.insert(end == std::string::npos ? text.size() : end, records);
  run.write(name, text);
}

// Word K of record R of the administration file's bytes.
std::int64_t admWord(const std::string& bytes, int r, int k) {
  const std::size_t at = (std::size_t(r - 1) * 26 + std::size_t(k - 1)) * 8;
  std::int64_t v = 0;
  if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

const char* kPara = "PARA    1\nDUMP                                        1\n";

TEST(SplitPoolRun, PoolOfEveryTypeIsWrittenToTheAdministrationFile) {
  struct Case {
    const char* model;
    const char* top;  // T-file of the top superelement
    std::vector<Occurrence> tree;
    const char* adm;
    int levels, types;
    // Types with their expected word 12 (subelement types) and word 13 (parent).
    std::vector<std::array<int, 3>> tasks;
  };
  const Case cases[] = {
      {"two_level", "T3.FEM", {{1, 3, 2, 0, {2, 3}}, {2, 1, 1, 1, {}}, {3, 2, 1, 1, {}}},
       "A3.ADM", 2, 3, {{1, 0, 3}, {2, 0, 3}, {3, 2, 0}}},
      {"three_level", "T5.FEM",
       {{1, 5, 3, 0, {2, 3}}, {2, 3, 2, 1, {4, 5}}, {3, 4, 1, 1, {}}, {4, 1, 1, 2, {}},
        {5, 2, 1, 2, {}}},
       "A5.ADM", 3, 5, {{4, 0, 5}, {1, 0, 3}, {2, 0, 3}, {3, 2, 5}, {5, 2, 0}}},
      // One type under two GELMNT2 records: one task whose parent word points at a list.
      {"used_twice", "T2.FEM", {{1, 2, 2, 0, {2, 3}}, {2, 1, 1, 1, {}}, {3, 1, 1, 1, {}}},
       "A2.ADM", 2, 2, {{1, 0, -1}, {2, 2, 0}}},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.copyModel(std::string("multi_level/") + c.model);
    run.write("PELMOX.INP", kPara + run.text("PELMOX.INP"));
    addHierarchy(run, c.top, hierarchy(c.tree));
    const RunResult r = runPelmox(run, {}, {}, 60);
    // The hierarchies carry no HSUPSTAT statistics: every task gets the same running number,
    // so that no element number is left to the first task (its numbers would be the next's).
    EXPECT_EQ(r.status, 2) << c.model << ": a task without element numbers of its own";
    ASSERT_TRUE(run.has(c.adm)) << c.model;
    const std::string adm = run.text(c.adm);
    EXPECT_EQ(adm.size() % 208, 0u) << c.model;
    EXPECT_EQ(admWord(adm, 1, 2), 26) << c.model;
    EXPECT_EQ(admWord(adm, 1, 3), 3) << c.model;
    EXPECT_EQ(admWord(adm, 1, 4), c.types + 3) << c.model << ": one task record per type";
    EXPECT_EQ(admWord(adm, 1, 25), 9999) << c.model;
    EXPECT_EQ(admWord(adm, 1, 26), c.levels) << c.model;
    // The task records as created, from the creation's print (words 1 to 13 of each record);
    // the run's exchange changes their states and counts in the file afterwards.
    const auto mnt = run.lines("FOR007");
    auto created = [&](int rec, int word) -> std::int64_t {
      char head[32];
      std::snprintf(head, sizeof head, " Record:%5d", rec);
      for (std::size_t i = 0; i + 1 < mnt.size(); ++i)
        if (mnt[i] == head) return std::stoll(mnt[i + 1].substr(std::size_t(6 * (word - 1)), 6));
      return -99;
    };
    for (int t = 0; t < c.types; ++t) {
      const auto& want = c.tasks[std::size_t(t)];
      EXPECT_EQ(created(3 + t, 1), 0) << c.model << " task " << want[0] << " to be reduced";
      EXPECT_EQ(admWord(adm, 3 + t, 2), want[0]) << c.model << " record " << 3 + t;
      EXPECT_EQ(created(3 + t, 12), want[1]) << c.model << " type " << want[0];
      if (want[2] >= 0) {
        EXPECT_EQ(admWord(adm, 3 + t, 13), want[2]) << c.model << " type " << want[0];
      } else {
        EXPECT_LT(admWord(adm, 3 + t, 13), 0) << c.model << " type " << want[0];
      }
      EXPECT_GE(admWord(adm, 3 + t, 5), 1) << c.model << ": work estimate";
    }
    EXPECT_TRUE(anyLineContains(mnt, " Dump of superelement task records ")) << c.model;
    // The run goes on to the task exchange: its first leaf is handed out, and its data
    // generation ends naming the missing record before the leaf is reduced.
    EXPECT_TRUE(anyLineContains(mnt, " MS3301: A new reduction task is received:")) << c.model;
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_TRUE(anyLineContains(lis, "ELEMENT NUMBERS, ITS TASK OF THE SPLIT RUN WAS GIVEN     0")) << c.model;
    EXPECT_TRUE(anyLineContains(lis, "THE TOP SUPERELEMENT'S INPUT FILE HAS NO HSUPSTAT RECORD OF TYPE")) << c.model;
    EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX HAS REDUCED SUPERELEMENT TYPE")) << c.model;
    expectOrderlyEnd(run, r, c.model);
  }
}

TEST(SplitPoolRun, ModelWithoutHierarchyRecordsSaysWhyOnThePrintFile) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", "PARA    1\n" + run.text("PELMOX.INP"));
  const RunResult r = runPelmox(run, {}, {}, 60);
  EXPECT_EQ(r.status, 2);
  const auto lis = run.lines("PELMOX.LIS");
  for (const std::string line : {"FEM-files not found. Check INAM and permission of", "the directory.",
                                 "     There exists no HIERARCH cards on the ",
                                 "     TOP level superelement with the full name:"}) {
    EXPECT_TRUE(anyLineContains(lis, line)) << line;
    EXPECT_TRUE(anyLineContains(run.lines("FOR007"), line)) << line;
  }
  EXPECT_TRUE(anyLineContains(lis, "T3.FEM")) << "the file named";
  EXPECT_FALSE(run.has("A3.ADM"));
  expectOrderlyEnd(run, r, "no HIERARCH records");
}

TEST(SplitPoolRun, BadParallelCommandsEndWithTheirText) {
  struct Case {
    const char* what;
    std::string deck;
    std::vector<std::string> lis, mnt;  // lines expected on PELMOX.LIS and on FOR007
  };
  std::string noEnd = "PARA    1\n";
  for (int i = 0; i < 520; ++i) noEnd += "HEAD filler\n";
  std::string nodes = "PARA    1\nITOP    3\n";
  for (int i = 1; i <= 32; ++i) nodes += "PNOD node" + std::to_string(i) + "\n";  // and the computer
  nodes += "Z\n";
  const Case cases[] = {
      {"run kind 7", "PARA    7\nITOP    3\nZ\n",
       {"Illegal value of IPAR in PARA command.  0-2 legal"},
       {"   Illegal value of IPAR in PARA command.  0-2 legal", " Parameter value :    7"}},
      {"no Z among 500 cards", noEnd, {"No TEXT defined, check error values in Maint file"},
       {" *** ERROR FROM SCAN85 ***", "     IERR  = -10", "     ISTAT =   0"}},
      {"IDTY names an unknown node", "PARA    1\nITOP    3\nIDTY    1\nPNOD nowhere\nZ\n",
       {"Too many PNOD commands are given."}, {"     IERR  =  -3"}},
      {"33 nodes", nodes, {"Too many PNOD commands are given.", " Maximum no. of nodes is:   32"},
       {"     IERR  =  -3", " Maximum no. of nodes is:   32"}},
  };
  // A process count or speed of PPAR that no process could honour (the run's processes would
  // wait for each other without end) is refused with the card.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  const struct {
    const char* card;
    std::string line;
  } ppar[] = {
      {"PPAR    0", "THE NUMBER OF PROCESSES \"0\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR   -1", "THE NUMBER OF PROCESSES \"-1\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR   -2", "THE NUMBER OF PROCESSES \"-2\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR 1E300", "THE NUMBER OF PROCESSES \"1E300\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR  two", "THE NUMBER OF PROCESSES \"two\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR   33", "THE NUMBER OF PROCESSES \"33\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR  2.5", "THE NUMBER OF PROCESSES \"2.5\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR", "THE NUMBER OF PROCESSES \"\" IS NOT A WHOLE NUMBER FROM 1 TO 32."},
      {"PPAR    2  -1.", "THE SPEED \"-1.\" IS NOT A NUMBER FROM 0 TO 1E6."},
      {"PPAR    2 1E300", "THE SPEED \"1E300\" IS NOT A NUMBER FROM 0 TO 1E6."},
  };
  for (const auto& p : ppar) {
    const std::string line = " *** ERROR: PPAR: " + p.line;
    all.push_back({p.card, "PARA    1\nITOP    3\n" + std::string(p.card) + "\nZ\n",
                   {line, "     " + std::string(p.card)}, {line, "     IERR  = -11"}});
  }
  for (const Case& c : all) {
    RunFolder run;
    run.write("PELMOX.INP", c.deck);
    const RunResult r = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(r.status, 2) << c.what;
    const auto lis = run.lines("PELMOX.LIS"), mnt = run.lines("FOR007");
    for (const auto& l : c.lis) EXPECT_TRUE(anyLineContains(lis, l)) << c.what << ": " << l;
    for (const auto& l : c.mnt) EXPECT_TRUE(anyLineContains(mnt, l)) << c.what << ": " << l;
    EXPECT_FALSE(run.has("A3.ADM")) << c.what;
    expectOrderlyEnd(run, r, c.what);
  }
}

}  // namespace
}  // namespace pelmox::e2e
