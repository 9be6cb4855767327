// Element loads that an element family does not apply: volume loads (BEUVLO) on solids and flat
// shells, temperatures (BEISTE) on transition solids. Each model runs as it is (every load
// applied: exit 0, "PELMOX COMPLETED") and with the record of one more load case added that its
// elements drop: the run goes on, says on its print file, maintenance file and run log what it
// went without (the load kind, the superelement type, how many elements and the first of them)
// and ends "PELMOX COMPLETED WITH ERRORS", status 2. Its load sums show what was applied: the
// added case sums to zero, every other case as in the run without the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The rows of the load-sum table of the print file, by load case (the case and nine sums).
std::vector<std::string> loadSumRows(const std::vector<std::string>& lis) {
  std::vector<std::string> rows;
  bool inTable = false;
  for (const std::string& l : lis) {
    if (l.find("LOADCASE    X-LOAD      Y-LOAD      Z-LOAD") != std::string::npos) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (printedFields(l).size() != 10) {
      inTable = false;
      continue;
    }
    rows.push_back(l);
  }
  return rows;
}

// A load record: the name in columns 1-8, four numbers of 16 columns a line, continued lines blank
// in columns 1-8.
std::string record(const std::string& name, const std::vector<double>& words) {
  std::string out;
  char field[20];
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k % 4 == 0) out += k == 0 ? (name + std::string(8 - name.size(), ' ')) : std::string(8, ' ');
    std::snprintf(field, sizeof field, "%16.8E", words[k]);
    out += field;
    if (k % 4 == 3 || k + 1 == words.size()) out += "\n";
  }
  return out;
}

// BEUVLO of load case LC on element ELNO: 1000, 2000, 3000 per unit volume along X, Y, Z.
std::string volumeLoad(int lc, int elno) {
  return record("BEUVLO", {double(lc), 1, 0, 0, double(elno), 0, 0, 1.0e3, 2.0e3, 3.0e3});
}

// BEISTE of load case LC on element ELNO: a uniform temperature of 100.
std::string temperature(int lc, int elno) {
  return record("BEISTE", {double(lc), 1, 0, 1, double(elno), 0, 0, 100});
}

TEST(DroppedLoadsRun, ADroppedLoadIsListedAndEndsTheRunWithErrors) {
  struct Case {
    const char* model;
    std::string records;  // added in front of IEND
    int droppedCase;      // the load case the records make
    const char* listed;   // what the run says it went on without
  };
  const Case cases[] = {
      // An LHEX cube beside six ITET: two of the tetrahedra get volume loads.
      {"solid_loads/mixed", volumeLoad(4, 3) + volumeLoad(4, 5), 4,
       "VOLUME LOADS (BEUVLO) OF SUPERELEMENT TYPE     1 ON       2 ELEMENTS, FIRST ELEMENT NO.       3"},
      // A strip of ten FQUS: one of them.
      {"flat_plate/fqus_heated_strip", volumeLoad(2, 4), 2,
       "VOLUME LOADS (BEUVLO) OF SUPERELEMENT TYPE     1 ON       1 ELEMENTS, FIRST ELEMENT NO.       4"},
      // One TRS2 transition solid heated.
      {"solids/transition_block", temperature(3, 1), 3,
       "TEMPERATURE LOADS (BEISTE) OF SUPERELEMENT TYPE     1 ON       1 ELEMENTS, FIRST ELEMENT NO.       1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ModelRun plain;
    runModel(plain, c.model);
    ASSERT_EQ(plain.result.status, 0) << plain.result.stdErr;
    EXPECT_TRUE(anyLineContains(plain.log, "PELMOX COMPLETED"));
    EXPECT_FALSE(anyLineContains(plain.lis, "THE RUN WENT ON"));

    ModelRun dropped;
    dropped.folder.copyModel(c.model);
    std::string t = dropped.folder.text("T1.FEM");
    const std::size_t end = t.rfind("IEND");
    ASSERT_NE(end, std::string::npos);
    t.insert(end, c.records);
    dropped.folder.write("T1.FEM", t);
    dropped.result = runPelmox(dropped.folder, {}, {}, 120);
    dropped.lis = dropped.folder.lines("PELMOX.LIS");
    dropped.mnt = dropped.folder.lines("FOR007");
    dropped.log = dropped.folder.lines("KELDAT.MLG");
    EXPECT_EQ(dropped.result.status, 2) << dropped.result.stdErr;
    EXPECT_TRUE(anyLineContains(dropped.lis, " *** THE RUN WENT ON AFTER ERRORS WITHOUT:"));
    EXPECT_TRUE(anyLineContains(dropped.lis, std::string("      ") + c.listed));
    EXPECT_TRUE(anyLineContains(dropped.mnt, std::string("     ") + c.listed));
    EXPECT_TRUE(anyLineContains(dropped.log, std::string("PELMOX WENT ON WITHOUT ") + c.listed));
    EXPECT_TRUE(anyLineContains(dropped.log, "PELMOX COMPLETED WITH ERRORS"));

    // The sums: the cases of the plain run unchanged, the dropped case all zero.
    const auto before = loadSumRows(plain.lis), after = loadSumRows(dropped.lis);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], before[k]) << k;
    const auto zero = printedFields(after.back());
    ASSERT_EQ(zero[0], std::to_string(c.droppedCase));
    for (std::size_t k = 1; k < zero.size(); ++k) EXPECT_EQ(std::stod(zero[k]), 0.0) << k;
  }
}

}  // namespace
}  // namespace pelmox::e2e
