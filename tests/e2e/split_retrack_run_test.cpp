// Split runs ("PARA    1") of tests/models/split_frame retrack the hierarchy as tasks of the
// pool: after the top-level solution every process takes the retracking of superelements whose
// mother is done, loads the mother's retracking data from her save file, retracks and writes
// the results file of its superelement. The results must be those of the plain run: the frame
// is a cantilever of 8 m (EI 2.0E6) clamped at x = 0 with P = 600 N and Q = 400 N at x = 8, so
// the tip moves DZ = PL^3/3EI = 5.12000E-02 and turns RY = -PL^2/2EI = -9.60000E-03 and the
// clamp reacts with Fz = -P, My = P L = 4.8E+03.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The results files of the frame: the four first-level superelements and the top.
const std::vector<std::string> kResultsFiles = {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU",
                                                "R5.ZUU"};
// The records that carry the results of a retracking.
const std::vector<std::string> kResultRecords = {"RVNODDIS", "RVNODREA", "RVFORCES"};

// How many of LINES contain NEEDLE.
int countLines(const std::vector<std::string>& lines, const std::string& needle) {
  int n = 0;
  for (const auto& l : lines) n += l.find(needle) != std::string::npos;
  return n;
}

// The line that follows the first line containing HEAD and contains NEEDLE; "" when none.
std::string lineAfter(const std::vector<std::string>& lines, const std::string& head,
                      const std::string& needle) {
  bool seen = false;
  for (const auto& l : lines) {
    if (!seen) seen = l.find(head) != std::string::npos;
    else if (l.find(needle) != std::string::npos) return l;
  }
  return "";
}

// The error lines of the maintenance files of the N processes of RUN with the line before each.
std::string errorLines(const RunFolder& run, int n) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    const auto lines = run.lines(k == 1 ? "FOR007" : "vm_" + std::to_string(k) + ".MNT");
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("ERROR") != std::string::npos)
        out += std::to_string(k) + ": " + (i > 0 ? lines[i - 1] + "\n   " : "") + lines[i] + "\n";
  }
  return out;
}

// The value lines of the global table TITLE ("SUM OF REACTION FORCES AND MOMENTS", ...) in
// LINES, as printed (the case's label and its six numbers), trailing blanks taken off.
std::vector<std::string> globalTableLines(const std::vector<std::string>& lines, const std::string& title) {
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : lines) {
    if (l.find(title) != std::string::npos) in = true;
    else if (in && l.find("DATE:") != std::string::npos) in = false;
    if (!in || (l.find("E+") == std::string::npos && l.find("E-") == std::string::npos)) continue;
    std::istringstream fields(l);
    std::size_t count = 0;
    for (std::string f; fields >> f;) ++count;
    if (count < 6) continue;
    out.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  }
  return out;
}

// The names of the records of a results file in file order.
std::vector<std::string> recordNames(const std::vector<StoredRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.name);
  return names;
}

// Checks that every one of FILES (sequential unformatted) in RUN holds the records of the same
// file in PLAIN in the same order, kind by kind and bit for bit; only the DATE record, the day
// the run was made, is not compared. NAME names the run.
void expectThePlainRunsRecords(const RunFolder& run, const RunFolder& plain,
                               const std::vector<std::string>& files, const std::string& name) {
  for (const std::string& file : files) {
    ASSERT_TRUE(run.has(file)) << name << ": " << file;
    const auto split = storedRecords((run.path() / file).string());
    const auto whole = storedRecords((plain.path() / file).string());
    EXPECT_EQ(recordNames(split), recordNames(whole)) << name << ": " << file;
    std::set<std::string> kinds;
    for (const auto& rec : whole) kinds.insert(rec.name);
    kinds.erase("DATE");
    for (const auto& kind : kinds) {
      const auto a = named(split, kind), b = named(whole, kind);
      ASSERT_EQ(a.size(), b.size()) << name << ": " << file << " " << kind;
      for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].words, b[i].words) << name << ": " << file << " " << kind << " " << i + 1;
    }
  }
}

// Asks the run in FOLDER for formatted results files ("RNAM   F").
void askFormattedResults(const RunFolder& folder) {
  folder.write("PELMOX.INP", std::regex_replace(folder.text("PELMOX.INP"), std::regex("ITOP"), "RNAM   F\nITOP"));
}

// LINES without the DATE line of the day the run was made.
std::vector<std::string> withoutDate(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) { return l.find("DATE:") != std::string::npos; });
  return lines;
}

TEST(SplitRetrackRun, ProcessesRetrackTheTreeAsThePlainRun) {
  ModelRun plain;
  runModel(plain, "split_frame");
  ASSERT_EQ(plain.result.status, 0);
  for (int n : {2, 4}) {
    const std::string name = "PPAR " + std::to_string(n);
    RunFolder run;
    copySplitModel(run, "split_frame", n);
    const RunResult r = runPelmox(run, {}, {}, 120);
    ASSERT_EQ(r.status, 0) << name << "\n" << errorLines(run, n);
    expectOrderlyEnd(run, r, name);
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_EQ(countLines(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"), 1) << name;
    // The retracking tasks print where they ran; the tip and the clamp are found in the
    // print files of the processes together.
    std::vector<std::string> all = lis;
    for (int k = 2; k <= n; ++k) {
      const auto more = run.lines("vm_" + std::to_string(k) + ".LIS");
      all.insert(all.end(), more.begin(), more.end());
    }
    const std::string tip = lineAfter(all, "LOADCASE    1", "5.12000E-02");
    EXPECT_NE(tip.find("-9.60000E-03"), std::string::npos) << name << ": tip rotation";
    const std::string clamp = lineAfter(all, "REACTION FORCES IN NODES", "-6.00000E+02");
    EXPECT_NE(clamp.find("4.80000E+03"), std::string::npos) << name << ": clamp moment";
    // The global load table, once, by the process that started the run.
    EXPECT_EQ(countLines(lis, "SUM OF GLOBAL LOADS AND MOMENTS"), 1) << name;
    EXPECT_NE(lineAfter(lis, "SUM OF GLOBAL LOADS AND MOMENTS", "6.0000E+02"), "") << name;
    // The global tables print the plain run's lines: the case labels ("1", "2") and the sums
    // of loads, reactions (gathered in the pool as the tasks end, added in tree order for the
    // print) and their differences (of the order of 1E-09 here, so every bit of the sums shows).
    for (const std::string title : {"SUM OF GLOBAL LOADS AND MOMENTS", "SUM OF REACTION FORCES AND MOMENTS",
                                    "DIFFERENCES BETWEEN SUMMED LOADS AND REACTION FORCES"}) {
      const auto split = globalTableLines(lis, title), whole = globalTableLines(plain.lis, title);
      EXPECT_GE(split.size(), 2u) << name << ": " << title;
      EXPECT_EQ(split, whole) << name << ": " << title;
    }
    for (const auto& file : kResultsFiles) {
      ASSERT_TRUE(run.has(file)) << name << ": " << file;
      const auto split = storedRecords((run.path() / file).string());
      const auto whole = storedRecords((plain.folder.path() / file).string());
      for (const auto& kind : kResultRecords) {
        const auto a = named(split, kind), b = named(whole, kind);
        ASSERT_EQ(a.size(), b.size()) << name << ": " << file << " " << kind;
        for (std::size_t i = 0; i < a.size(); ++i)
          EXPECT_EQ(a[i].words, b[i].words) << name << ": " << file << " " << kind << " " << i;
      }
    }
    EXPECT_FALSE(named(storedRecords((run.path() / "R1H2.ZUU").string()), "RVNODREA").empty())
        << name << ": the clamp's reactions are stored";
    // Every file holds the plain run's records in the plain run's order, kind by kind and bit
    // for bit: the load sums (RSUMLOAD, taken from the pool's load-sum records by the process
    // that retracks the superelement) and the reaction sums among them, and in the structure's
    // file those of the whole tree, stored once every task is reported.
    expectThePlainRunsRecords(run, plain.folder, kResultsFiles, name);
  }
}

// Formatted results files ("RNAM   F"): the split run's files hold the plain run's lines, the
// structure's sum records put in front of its closing IEND cards once every task is reported;
// only the DATE line of the day the run was made differs.
TEST(SplitRetrackRun, FormattedFilesHoldThePlainRunsLines) {
  ModelRun plain;
  plain.folder.copyModel("split_frame");
  askFormattedResults(plain.folder);
  ASSERT_EQ(runPelmox(plain.folder, {}, {}, 120).status, 0);
  RunFolder run;
  copySplitModel(run, "split_frame", 2);
  askFormattedResults(run);
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << errorLines(run, 2);
  for (const char* file : {"R1H2.ZUF", "R4H5.ZUF", "R5.ZUF"}) {
    ASSERT_TRUE(run.has(file)) << file;
    EXPECT_EQ(withoutDate(run.lines(file)), withoutDate(plain.folder.lines(file))) << file;
  }
  EXPECT_EQ(countLines(run.lines("R5.ZUF"), "RSUMREAC"), 2);
}

// tests/models/split_frame_mass: the frame with CMAS asking for the mass sums, so that every
// results file holds the structure's "RSUMMASS" record (word 1 42, words 2-4 the centroid, then
// the 6x6 mass matrix). By hand: the beams' mass is rho A L = 7850 * 0.01 * 8 = 628 kg with its
// centroid at x = 4. The split run's files, unformatted and formatted, are the plain run's record for record:
// the structure's mass sum stands between its load and reaction sums there too.
TEST(SplitRetrackRun, MassSumRecordsAreThePlainRuns) {
  for (const bool text : {false, true}) {
    const std::string name = text ? "formatted" : "unformatted";
    RunFolder plain;
    plain.copyModel("split_frame_mass");
    if (text) askFormattedResults(plain);
    ASSERT_EQ(runPelmox(plain, {}, {}, 120).status, 0) << name;
    RunFolder run;
    copySplitModel(run, "split_frame_mass", 2);
    if (text) askFormattedResults(run);
    const RunResult r = runPelmox(run, {}, {}, 120);
    ASSERT_EQ(r.status, 0) << name << "\n" << errorLines(run, 2);
    expectOrderlyEnd(run, r, name);
    if (text) {
      for (std::string file : kResultsFiles) {
        file.back() = 'F';
        ASSERT_TRUE(run.has(file)) << file;
        EXPECT_EQ(withoutDate(run.lines(file)), withoutDate(plain.lines(file))) << file;
      }
      continue;
    }
    for (const auto& file : kResultsFiles) {
      const auto mass = named(storedRecords((plain.path() / file).string()), "RSUMMASS");
      ASSERT_EQ(mass.size(), 1u) << file;
      ASSERT_EQ(mass[0].words.size(), 42u) << file;
      EXPECT_EQ(mass[0].words[0], 42.0) << file;
      EXPECT_NEAR(mass[0].words[1], 4.0, 4e-6) << file << ": centroid x";
      EXPECT_NEAR(mass[0].words[4], 628.0, 628e-6) << file << ": M(1,1)";
    }
    const auto top = recordNames(storedRecords((plain.path() / "R5.ZUU").string()));
    const auto at = [&](const char* kind) { return std::find(top.begin(), top.end(), kind) - top.begin(); };
    EXPECT_LT(at("RSUMLOAD"), at("RSUMMASS"));
    EXPECT_LT(at("RSUMMASS"), at("RSUMREAC"));
    expectThePlainRunsRecords(run, plain, kResultsFiles, name);
  }
}

}  // namespace
}  // namespace pelmox::e2e
