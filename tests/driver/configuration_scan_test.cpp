// Tests of the parallel configuration scan of the input cards: the values the cards store, the
// list of top-level types, the work directories and type assignments, and the refusals.
#include "driver/configuration_scan.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/launch_identity.hpp"
#include "parallel/named_variables.hpp"

namespace pelmox::testing {
namespace {

// A card: NAME in columns 1-4, then each value right-justified in a field of 5 from column 6.
std::string card(const std::string& name, const std::vector<std::string>& values = {}) {
  std::string c = name;
  c.resize(5, ' ');
  // A value is padded on the left to five columns: "300" gets two blanks, and an empty string
  // gives a blank field. A value longer than five gets no padding and would shift the fields after
  // it.
  for (const auto& v : values) c += std::string(5 - std::min<std::size_t>(5, v.size()), ' ') + v;
  return c;
}

// scan() ends the deck, calls SCAN85 and leaves the results in the members; the tests read the
// rest from steering and the named variables.
class ConfigurationScan : public SplitPoolTest {
 protected:
  Int scan(std::vector<std::string> cards, bool end = true) {
    if (end) cards.push_back("Z");
    // ntop goes in as the room in tops and comes back as the number of types found, so it must be
    // set again before each scan. Without an ITOP card it stays 10.
    ntop = 10;
    SCAN85(Int(cards.size()), cards, iname, ntop, tops, ierr, 0);
    return ierr;
  }
  std::string iname;
  std::array<Int, 10> tops{};
  Int ntop = 10, ierr = 99;
};

// Each deck is checked through one named variable. PARA values fill columns 6-10, 11-15 and 16-20
// in turn, so "1", "7", "9" gives administration 7 and top 9. FREST joins two cards: RTOP 2 as the
// tens digit and the second REST value 1 as the units give 21.
TEST_F(ConfigurationScan, CardsStoreTheirValues) {
  struct Case {
    const char* what;
    std::vector<std::string> cards;
    const char* name;
    Int value;
  } cases[] = {
      {"PARA run kind", {card("PARA", {"1"})}, "PARCOM+IPAR1", 1},
      {"PARA 11-15 and 16-20: top", {card("PARA", {"1", "7", "9"})}, "PARCOM+DDSTOP", 9},
      {"PARA 11-15 and 16-20: administration", {card("PARA", {"1", "7", "9"})}, "PARCOM+ADMNAM", 7},
      {"PARA ALGO", {card("PARA", {"1", "", "", "", "3"})}, "PARCOM+ALGO", 3},
      {"CMAS RTOP and REST", {card("PARA", {"1"}), card("CMAS", {"", "", "", "", "", "2"}),
                              card("REST", {"", "1"})}, "PARCOM+FREST", 21},
      {"DHSP", {card("PARA", {"1"}), card("DHSP", {"4096", "300"})}, "PARCOM+DHS+MAXSUB", 300},
      {"DUMP 41-45", {card("PARA", {"1"}), card("DUMP", {"", "", "", "", "", "", "", "2"})},
       "PARCOM+IPRINT", 2},
      {"ITOP sets the top", {card("PARA", {"1"}), card("ITOP", {"3", "5"})}, "PARCOM+DDSTOP", 3},
      {"ITOP keeps a PARA top", {card("PARA", {"1", "", "9"}), card("ITOP", {"3"})},
       "PARCOM+DDSTOP", 9},
  };
  for (const auto& c : cases) {
    resetNamedVariables();
    // The print unit is a named variable as well, so it has to be set again after the reset.
    putNamedInteger("PARCOM+IUPRINT", 7);
    EXPECT_EQ(scan(c.cards), 0) << c.what;
    EXPECT_EQ(namedInteger(c.name), c.value) << c.what;
  }
}

TEST_F(ConfigurationScan, TopLevelTypesAndTheirCount) {
  struct Case {
    const char* what;
    std::vector<std::string> cards;
    std::array<Int, 3> first;
    Int count;
  } cases[] = {
      {"3, 5, 8", {card("PARA", {"1"}), card("ITOP", {"3", "5", "8"})}, {3, 5, 8}, 3},
      {"3, 0, 8", {card("PARA", {"1"}), card("ITOP", {"3", "0", "8"})}, {3, 0, 8}, 2},
      {"no ITOP", {card("PARA", {"1"})}, {0, 0, 0}, 10},
  };
  // scan() doesn't clear tops, so the last case, which follows a deck with 3 and 8, shows that
  // SCAN85 zeroes the list itself. A 0 on ITOP keeps its place but isn't counted, hence 2 for 3,
  // 0, 8.
  for (const auto& c : cases) {
    EXPECT_EQ(scan(c.cards), 0) << c.what;
    EXPECT_EQ((std::array<Int, 3>{tops[0], tops[1], tops[2]}), c.first) << c.what;
    EXPECT_EQ(ntop, c.count) << c.what;
  }
}

TEST_F(ConfigurationScan, NodesSpeedsDirectoriesAndAssignments) {
  putNamedInteger("PARCOM+IPAR1", 1);
  // The first PPAR belongs to the computer itself, node 1. DNAM with hosta:: makes hosta node 2,
  // and the DNAM without a node adds a second directory to it. After an IDTY card, PNOD and DNAM
  // assign that type instead: 12 to directory 2 of hosta, 13 to a directory hosta doesn't have.
  ASSERT_EQ(scan({card("PARA", {"1"}), "PPAR     2  2.5", "DNAM hosta::/scratch/a", "DNAM /scratch/b",
                  "PPAR     4", "IDTY    12", "PNOD hosta", "DNAM hosta::/scratch/b", "IDTY    13",
                  "DNAM hosta::/elsewhere"}),
            0);

  std::string computer(steering.NODNAM[0].trimmed());
  EXPECT_FALSE(computer.empty()) << "the computer is the first node";
  // Speeds are stored in millionths, so 2.5 becomes 2500000, and a blank field counts as 1.0.
  EXPECT_EQ(steering.NODEPM[0][1], 2500000) << "speed 2.5";
  EXPECT_EQ(steering.NODEPM[0][0], 2);
  EXPECT_EQ(steering.NODNAM[1].trimmed(), "hosta");
  EXPECT_EQ(steering.NODEPM[1][1], 1000000) << "a blank speed";
  EXPECT_EQ(steering.WRKDIR[1][0].trimmed(), "/scratch/a");
  EXPECT_EQ(steering.WRKDIR[1][1].trimmed(), "/scratch/b");
  EXPECT_EQ(namedInteger("PARCOM+SCHED"), 2);
  // A row holds the type, the node, the row of WRKDIR and the place in that row: 12, 2, 2, 2 leads
  // to WRKDIR[1][1], which is /scratch/b.
  EXPECT_EQ(steering.schedule(1, 1), 12);
  EXPECT_EQ(steering.schedule(1, 2), 2);
  EXPECT_EQ(steering.schedule(1, 3), 2);
  EXPECT_EQ(steering.schedule(1, 4), 2);
  EXPECT_EQ(steering.schedule(2, 1), 13);
  EXPECT_EQ(steering.schedule(2, 3), kWorkDirNodes) << "a directory outside the node's list";
  EXPECT_EQ(steering.WRKDIR[kWorkDirNodes - 1][0].trimmed(), "/elsewhere");
}

TEST_F(ConfigurationScan, RefusalsAreReported) {
  // hostb is named before the first IDTY card, so the groups refer to a known node and the refusal
  // is about their number.
  std::vector<std::string> manyGroups = {card("PARA", {"1"}), "PNOD hostb"};
  for (int i = 1; i <= 301; ++i) {
    manyGroups.push_back(card("IDTY", {std::to_string(i)}));
    manyGroups.push_back("PNOD hostb");
  }
  struct Case {
    const char* what;
    std::vector<std::string> cards;
    bool end;
    Int ierr;
  } cases[] = {
      {"no PARA", {card("ITOP", {"3"})}, true, -1},
      {"no Z card", {card("PARA", {"1"})}, false, -10},
      {"IDTY names an unknown node", {card("PARA", {"1"}), card("IDTY", {"3"}), "PNOD nowhere"}, true, -3},
      {"IDTY directory of an unknown node", {card("PARA", {"1"}), card("IDTY", {"3"}), "DNAM nowhere::/x"},
       true, -8},
      {"301 IDTY assignments", manyGroups, true, -9},
  };
  for (const auto& c : cases) {
    resetNamedVariables();
    putNamedInteger("PARCOM+IUPRINT", 7);
    EXPECT_EQ(scan(c.cards, c.end), c.ierr) << c.what;
    // The flag is printed right-justified in four columns, so -1 needs two blanks before it and
    // -10 one.
    EXPECT_TRUE(has(7, "     IERR  =" + std::string(c.ierr <= -10 ? " " : "  ") +
                           std::to_string(c.ierr)))
        << c.what;
  }
  EXPECT_TRUE(has(7, " *** ERROR FROM SCAN85 ***"));
}

// Under a cluster launcher its copies are the run's processes: their count replaces that of
// PPAR (a differing PPAR is noted on the print file), node by node where Slurm says how they
// lie, and no more than the 32 process slots.
TEST_F(ConfigurationScan, LauncherCopiesAreTheProcesses) {
  const char* const variables[] = {"SLURM_PROCID", "SLURM_NTASKS", "SLURM_NODEID", "SLURM_LOCALID",
                                   "SLURM_TASKS_PER_NODE", "OMPI_COMM_WORLD_RANK", "OMPI_COMM_WORLD_SIZE"};
  const auto clear = [&] {
    // Variables of the shell that runs the tests, or of the previous case, would otherwise take
    // part in the scan. The launch identity is reset with them so that it is worked out from the
    // new variables.
    for (const char* v : variables) unsetenv(v);
    resetLaunchIdentity();
  };
  const std::string note = " *** NOTE: PPAR    2 IS OVERRIDDEN: THE LAUNCHER (SLURM) STARTED    4 PROCESSES";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> env;
    std::vector<std::string> cards;
    std::array<Int, 3> ncpu;  // processes of nodes 1 to 3
    Int nproc;
    bool noted;
  } cases[] = {
      {"srun -n 4", {{"SLURM_PROCID", "1"}, {"SLURM_NTASKS", "4"}}, {card("PARA", {"1"})}, {4, 0, 0}, 4, false},
      {"srun -n 4 and PPAR 2", {{"SLURM_PROCID", "0"}, {"SLURM_NTASKS", "4"}},
       {card("PARA", {"1"}), card("PPAR", {"2"})}, {4, 0, 0}, 4, true},
      {"srun -n 4 and PPAR 4", {{"SLURM_PROCID", "3"}, {"SLURM_NTASKS", "4"}},
       {card("PARA", {"1"}), card("PPAR", {"4"})}, {4, 0, 0}, 4, false},
      {"mpirun -n 3", {{"OMPI_COMM_WORLD_RANK", "0"}, {"OMPI_COMM_WORLD_SIZE", "3"}}, {card("PARA", {"1"})},
       {3, 0, 0}, 3, false},
      {"srun over three nodes",
       {{"SLURM_PROCID", "4"}, {"SLURM_NTASKS", "7"}, {"SLURM_NODEID", "1"}, {"SLURM_LOCALID", "1"},
        {"SLURM_TASKS_PER_NODE", "3(x2),1"}},
       {card("PARA", {"1"})}, {3, 3, 1}, 7, false},
      {"a node list that does not add up",
       {{"SLURM_PROCID", "0"}, {"SLURM_NTASKS", "5"}, {"SLURM_NODEID", "0"}, {"SLURM_TASKS_PER_NODE", "2(x2)"}},
       {card("PARA", {"1"})}, {5, 0, 0}, 5, false},
      {"srun -n 40", {{"SLURM_PROCID", "0"}, {"SLURM_NTASKS", "40"}}, {card("PARA", {"1"})}, {32, 0, 0}, 32, false},
      {"no launcher", {}, {card("PARA", {"1"}), card("PPAR", {"2"})}, {2, 0, 0}, 2, false},
  };
  // 3(x2),1 means three tasks on each of two nodes and one on the third, 7 in all, which matches
  // SLURM_NTASKS. 2(x2) gives 4 against 5 tasks, so the list is not used and all 5 go to node 1.
  for (const auto& c : cases) {
    clear();
    restart(6);
    for (const auto& [name, value] : c.env) setenv(name, value, 1);
    resetNamedVariables();
    putNamedInteger("PARCOM+IUPRINT", 7);
    EXPECT_EQ(scan(c.cards), 0) << c.what;
    for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(steering.NODEPM[n][0], c.ncpu[n]) << c.what << ": node " << n + 1;
    EXPECT_EQ(namedInteger("PARCOM+NPROC"), c.nproc) << c.what;
    EXPECT_EQ(has(6, note), c.noted) << c.what;
  }
  // Leaves no launcher variables behind for tests that run later in this process.
  clear();
}

}  // namespace
}  // namespace pelmox::testing
