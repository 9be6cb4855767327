// Tests of the named-variable store: start values of PINI00, the PARCOM variables and their
// read-only constants, the node table with its limits, the work directories, executable and
// administration directories, mailboxes, the family text, and the status of every failure.
#include "parallel/named_variables.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelmox {
namespace {

class NamedVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetNamedVariables(); }
  void TearDown() override { resetNamedVariables(); }

  // PARVAR with the texts given; returns IERR, leaves the texts in t1/t2 and the value in ival.
  Int call(const char* op, const char* name, std::string text1 = " ", std::string text2 = " ",
           Int value = 0) {
    t1 = std::move(text1);
    t2 = std::move(text2);
    ival = value;
    Int ierr = 99;
    PARVAR(op, name, t1, t2, ival, ierr);
    return ierr;
  }
  Int get(const char* name) {
    EXPECT_EQ(call("GET", name), 0) << name;
    return ival;
  }

  std::string t1, t2;
  Int ival = 0;
};

TEST_F(NamedVariablesTest, StartValuesOfPini00) {
  struct Case {
    const char* name;
    Int expected;
  };
  const Case cases[] = {
      {"PARCOM+ALGO", 0},    {"PARCOM+INODE", 1},   {"PARCOM+IPAR1", 0},
      {"PARCOM+IPAR2", 1},   {"PARCOM+IDIR", 1},    {"PARCOM+JDIR", 1},
      {"PARCOM+IPRCI", 1},   {"PARCOM+NOPUNT", 4},  {"PARCOM+MAXPRC2", 25},
      {"PARCOM+MAXPRC1", 32}, {"PARCOM+DHS+NWR", 0}, {"PARCOM+DHS+MAXSUB", 0},
      {"PARCOM+BCBLK", 0},   {"MAILBX1+NWIREC", 26}, {"MAILBX1+SUNIT", 0},
      {"MAILBX2+NWIREC", 0},
  };
  // Disturb the record first so that PINI00 has something to undo.
  for (const Case& c : cases) call("PUT", c.name, " ", " ", 777);
  call("APPEND", "NODNAM", "HOSTA");
  call("PUT", "NODEPM+SPEED", "HOSTA", " ", 5);
  steering.schedule(300, 4) = 9;
  PINI00();
  for (const Case& c : cases) EXPECT_EQ(get(c.name), c.expected) << c.name;
  for (const auto& n : steering.NODNAM) EXPECT_TRUE(n.isBlank());
  for (const auto& w : steering.NODEPM) EXPECT_EQ(w, (std::array<Int, 3>{0, 0, 0}));
  EXPECT_EQ(steering.schedule(300, 4), 0);
  // WRKDIR "GET" after PINI00: directory 1 of node 1, both indexes start at 1.
  steering.WRKDIR[0][0].assign("/work/one");
  EXPECT_EQ(call("GET", "WRKDIR", " ", std::string(12, '?')), 0);
  EXPECT_EQ(t2, "/work/one   ");
}

TEST_F(NamedVariablesTest, ParcomVariablesAndTheirStatuses) {
  struct Case {
    const char* op;
    const char* name;
    Int value;
    Int status;    // IERR expected
    Int readBack;  // value of the variable afterwards
  };
  const Case cases[] = {
      {"PUT", "PARCOM+TASK", 17, 0, 17},
      {"PUT", "PARCOM+INODE ", 3, 0, 3},          // trailing blanks: same variable
      {"PUT", "PARCOM+MAXPRC1", 5, -1, 32},       // read-only constants
      {"PUT", "PARCOM+MAXPRC2", 5, -1, 25},
      {"APPEND", "PARCOM+NPROC", 6, 0, 0},        // not handled: nothing changes
      {"PUT  ", "PARCOM+DHS+MAXSUB", 42, 0, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.op, c.name, " ", " ", c.value), c.status) << c.op << " " << c.name;
    EXPECT_EQ(get(c.name), c.readBack) << c.op << " " << c.name;
  }
  // Unknown variable: -1 in both directions, nothing changes, IVAL of a get left alone.
  const SteeringRecord before = steering;
  EXPECT_EQ(call("PUT", "PARCOM+IPROC", " ", " ", 5), -1);
  EXPECT_EQ(call("GET", "PARCOM+IPROC", " ", " ", 123), -1);
  EXPECT_EQ(ival, 123);
  EXPECT_EQ(steering.PARCOM, before.PARCOM);
  // "INITIALIZE" with any name of the group: all 0, the two constants kept.
  EXPECT_EQ(call("INITIALIZE", "PARCOM+WHATEVER"), 0);
  EXPECT_EQ(get("PARCOM+TASK"), 0);
  EXPECT_EQ(get("PARCOM+INODE"), 0);
  EXPECT_EQ(get("PARCOM+MAXPRC1"), 32);
  EXPECT_EQ(get("PARCOM+MAXPRC2"), 25);
}

TEST_F(NamedVariablesTest, NodeNamesAppendUpToThirtyTwo) {
  EXPECT_EQ(call("INITIALIZE", "NODNAM", "LOCALHOST"), 0);
  EXPECT_EQ(call("APPEND", "NODNAM", "LOCALHOST  "), 0) << "already present";
  EXPECT_EQ(steering.NODNAM[1].trimmed(), "") << "no second copy";
  for (int k = 2; k <= 32; ++k)
    EXPECT_EQ(call("APPEND", "NODNAM", "NODE" + std::to_string(k)), 0) << "node " << k;
  const SteeringRecord before = steering;
  EXPECT_EQ(call("APPEND", "NODNAM", "NODE33"), -2) << "33rd distinct name";
  for (int k = 0; k < 32; ++k) EXPECT_EQ(steering.NODNAM[k].view(), before.NODNAM[k].view());
  EXPECT_EQ(call("PUT", "NODNAM", "X"), -2) << "operation not handled";

  // "GET": the name at PARCOM+INODE, in both texts, and the index in IVAL.
  call("PUT", "PARCOM+INODE", " ", " ", 5);
  EXPECT_EQ(call("GET", "NODNAM", std::string(8, '?'), ""), 0);
  EXPECT_EQ(t1, "NODE5   ") << "blank-padded to the caller's length";
  EXPECT_EQ(t2, "NODE5") << "an empty caller text takes the name without blanks";
  EXPECT_EQ(ival, 5);
  call("PUT", "PARCOM+INODE", " ", " ", 40);
  EXPECT_EQ(call("GET", "NODNAM", "zz", "zz"), -2) << "INODE outside the table";
  EXPECT_EQ(t1, "  ");

  // NODX85 in both directions.
  std::string name(52, '?');
  Int index = 32;
  NODX85("C", name, index);
  EXPECT_EQ(name.substr(0, 7), "NODE32 ");
  EXPECT_EQ(name.size(), 52u);
  for (Int bad : {0, 33}) {
    index = bad;
    NODX85("C", name, index);
    EXPECT_EQ(name, std::string(52, ' ')) << "index " << bad;
  }
  name = "NODE7";
  NODX85("I", name, index);
  EXPECT_EQ(index, 7);
  name = "ELSEWHERE";
  NODX85("I", name, index);
  EXPECT_EQ(index, -1);
  name = "NODE7";
  index = 99;
  NODX85("X", name, index);
  EXPECT_EQ(index, 99) << "unknown mode does nothing";
}

TEST_F(NamedVariablesTest, BlankNameFindsTheFirstFreeSlot) {
  std::string name = " ";
  Int index = 0;
  NODX85("I", name, index);
  EXPECT_EQ(index, 1) << "fresh store";
  call("APPEND", "NODNAM", "A");
  call("APPEND", "NODNAM", "B");
  NODX85("I", name, index);
  EXPECT_EQ(index, 3);
}

TEST_F(NamedVariablesTest, NodeParametersPerNode) {
  call("INITIALIZE", "NODNAM", "A");
  call("APPEND", "NODNAM", "B");
  struct Case {
    const char* node;
    const char* name;
    Int value;
  };
  const Case cases[] = {{"A", "NODEPM+NCPU", 4},      {"A", "NODEPM+SPEED", 1000000},
                        {"A", "NODEPM+M+NCPU", 2},    {"B", "NODEPM+NCPU", 8},
                        {"B", "NODEPM+SPEED", 500000}, {"B", "NODEPM+M+NCPU", 1}};
  for (const Case& c : cases) EXPECT_EQ(call("PUT", c.name, c.node, " ", c.value), 0) << c.name;
  for (const Case& c : cases) {
    EXPECT_EQ(call("GET", c.name, c.node), 0);
    EXPECT_EQ(ival, c.value) << c.node << " " << c.name;
  }
  EXPECT_EQ(call("PUT", "NODEPM+MEMORY", "A", " ", 1), -3);
  EXPECT_EQ(call("PUT", "NODEPM+NCPU", "NOWHERE", " ", 1), kParvarNoNode);
  // "INITIALIZE" of one node leaves the others.
  EXPECT_EQ(call("INITIALIZE", "NODEPM+ANY", "A"), 0);
  EXPECT_EQ(steering.NODEPM[0], (std::array<Int, 3>{0, 0, 0}));
  EXPECT_EQ(steering.NODEPM[1], (std::array<Int, 3>{8, 500000, 1}));
  // A free position asked by its blank name gives 0 processors.
  EXPECT_EQ(call("GET", "NODEPM+NCPU", " "), 0);
  EXPECT_EQ(ival, 0);
}

TEST_F(NamedVariablesTest, WorkDirectoriesAppendUpToFifteen) {
  call("INITIALIZE", "NODNAM", "A");
  call("APPEND", "NODNAM", "B");
  // "INITIALIZE" with a text: it becomes directory 1, the others blank.
  for (int k = 0; k < 15; ++k) steering.WRKDIR[1][k].assign("old");
  EXPECT_EQ(call("INITIALIZE", "WRKDIR", "B", "/b/first"), 0);
  EXPECT_EQ(steering.WRKDIR[1][0].trimmed(), "/b/first");
  for (int k = 1; k < 15; ++k) EXPECT_TRUE(steering.WRKDIR[1][k].isBlank()) << "dir " << k + 1;
  EXPECT_EQ(call("APPEND", "WRKDIR", "B", "/b/first "), 0) << "already there";
  EXPECT_TRUE(steering.WRKDIR[1][1].isBlank());
  for (int k = 2; k <= 15; ++k)
    EXPECT_EQ(call("APPEND", "WRKDIR", "B", "/b/d" + std::to_string(k)), 0) << "dir " << k;
  EXPECT_EQ(call("APPEND", "WRKDIR", "B", "/b/d16"), -4) << "16th distinct directory";
  EXPECT_EQ(call("PUT", "WRKDIR", "B", "/x"), -4) << "operation not handled";
  EXPECT_EQ(call("APPEND", "WRKDIR", "NOWHERE", "/x"), -8);
  // A blank node name means position 1; IVAL 33 the extra set.
  EXPECT_EQ(call("APPEND", "WRKDIR", " ", "/a/one"), 0);
  EXPECT_EQ(steering.WRKDIR[0][0].trimmed(), "/a/one");
  EXPECT_EQ(call("APPEND", "WRKDIR", "B", "/extra", 33), 0);
  EXPECT_EQ(steering.WRKDIR[32][0].trimmed(), "/extra");

  Int index = 0;
  WDIX85(2, "/b/d7", index);
  EXPECT_EQ(index, 7);
  WDIX85(2, "/b/none", index);
  EXPECT_EQ(index, -1);
  WDIX85(34, "/b/d7", index);
  EXPECT_EQ(index, -1) << "node position outside 1..33";

  // "GET" follows PARCOM+JDIR and PARCOM+IDIR.
  call("PUT", "PARCOM+JDIR", " ", " ", 2);
  call("PUT", "PARCOM+IDIR", " ", " ", 9);
  EXPECT_EQ(call("GET", "WRKDIR", " ", ""), 0);
  EXPECT_EQ(t2, "/b/d9");
  call("PUT", "PARCOM+IDIR", " ", " ", 16);
  EXPECT_EQ(call("GET", "WRKDIR", " ", "zz"), -4) << "IDIR outside the table";
}

TEST_F(NamedVariablesTest, TextGroupsMailboxesAndUnknownGroups) {
  call("INITIALIZE", "NODNAM", "A");
  EXPECT_EQ(call("PUT", "EXEDIR+SUPER", "A", "/opt/super"), 0);
  EXPECT_EQ(call("APPEND", "EXEDIR+MATRIX", "A", "/opt/matrix"), 0) << "any op but GET stores";
  EXPECT_EQ(call("GET", "EXEDIR+SUPER", "A", ""), 0);
  EXPECT_EQ(t2, "/opt/super");
  EXPECT_EQ(call("GET", "EXEDIR+MATRIX", "A", ""), 0);
  EXPECT_EQ(t2, "/opt/matrix");
  EXPECT_EQ(call("PUT", "EXEDIR+OTHER", "A", "/x"), kParvarExedirName);
  EXPECT_EQ(call("PUT", "EXEDIR+SUPER", "NOWHERE", "/x"), kParvarNoNode);

  // Long texts are cut at the field width (72 for directories, 80 for the family text).
  const std::string longDir(100, 'd');
  EXPECT_EQ(call("PUT", "ADMDIR1", " ", longDir), 0);
  EXPECT_EQ(call("GET", "ADMDIR1", " ", ""), 0);
  EXPECT_EQ(t2, std::string(72, 'd'));
  EXPECT_EQ(call("PUT", "ADMDIR2", " ", "/adm2"), 0);
  EXPECT_EQ(call("GET", "ADMDIR1", " ", ""), 0);
  EXPECT_EQ(t2.size(), 72u) << "ADMDIR2 is a field of its own";
  EXPECT_EQ(call("PUT", "TORVA_HOME", " ", longDir), 0);
  EXPECT_EQ(call("GET", "TORVA_X", " ", ""), 0);
  EXPECT_EQ(t2, std::string(80, 'd'));

  // Mailboxes.
  EXPECT_EQ(call("PUT", "MAILBX2+MAPID", " ", " ", 4711), 0);
  EXPECT_EQ(get("MAILBX2+MAPID"), 4711);
  EXPECT_EQ(call("PUT", "MAILBX1+PID", " ", " ", 1), -7);
  EXPECT_EQ(call("GET", "MAILBX3+MAPID"), -7);
  EXPECT_EQ(call("INITIALIZE", "MAILBX2+NWIREC"), 0);
  EXPECT_EQ(get("MAILBX2+MAPID"), 0);
  EXPECT_EQ(get("MAILBX1+NWIREC"), 26) << "the other mailbox stays";
  EXPECT_EQ(call("INITIALIZE", "MAILBX1+MYPID"), 0);
  EXPECT_EQ(get("MAILBX1+NWIREC"), 26) << "INITIALIZE with another name does nothing";

  // The schedule list is not reachable by name; unknown groups answer 0 and change nothing.
  steering.schedule(1, 1) = 5;
  EXPECT_EQ(call("PUT", "SCHEDL+TYPE", " ", " ", 9), -6);
  EXPECT_EQ(steering.schedule(1, 1), 5);
  const SteeringRecord before = steering;
  EXPECT_EQ(call("PUT", "NOSUCH+GROUP", "A", "B", 3), 0);
  EXPECT_EQ(call("PUT", "ADMDIR3", " ", "/x"), 0);
  EXPECT_EQ(steering.PARCOM, before.PARCOM);
  EXPECT_EQ(steering.ADMDIR1.view(), before.ADMDIR1.view());
  EXPECT_EQ(steering.schedule(301, 1), 0) << "outside the list";
}

TEST_F(NamedVariablesTest, SmallEntries) {
  Int mode = 5, status = 5;
  RMST00(mode, status);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(status, 0);
  std::string name(20, '?');
  Int ierr = 9;
  MTMP00("MAPID", name, ierr);
  EXPECT_EQ(name, "FOR005_master_tmp   ");
  EXPECT_EQ(ierr, 0);
  std::string n(11, '?'), title(40, '?'), vers(6, '?'), x1, x2, date(11, '?');
  VRSPRL(n, title, vers, x1, x2, date);
  EXPECT_EQ(n, "PELMOX_PRLL");
  EXPECT_EQ(title, "Parallel PELMOX startup program         ");
  EXPECT_EQ(vers, "8.1-02");
  EXPECT_EQ(date, "20-NOV-2008");
  const SteeringRecord before = steering;
  ABRT00(1, "ERROR WHEN OPENING UNIT 6");
  EXPECT_EQ(steering.PARCOM, before.PARCOM);
}

// A field is blank when it holds nothing but blanks and zero characters; the characters
// that share all bits but 0x20 with one of those are text.
TEST_F(NamedVariablesTest, BlankFieldsHoldOnlyBlanksAndZeros) {
  struct Case {
    const char* what;
    std::string text;
    bool blank;
  } cases[] = {
      {"nothing", "", true},
      {"blanks", "      ", true},
      {"zero characters", std::string(72, '\0'), true},
      {"blanks and zeros", std::string("  \0 \0\0   ") + std::string(9, '\0'), true},
      {"a letter first", "A", false},
      {"a character in the last column", std::string(71, ' ') + "x", false},
      {"an at sign (0x40)", std::string(40, ' ') + "@", false},
      {"a character 0x80", std::string(9, ' ') + char(0x80), false},
      {"a character 0xA0", std::string(63, ' ') + char(0xA0), false},
  };
  for (const auto& c : cases) {
    FixedText<72> wide;
    wide.assign(c.text);
    EXPECT_EQ(wide.isBlank(), c.blank) << c.what;
    // A width that is no multiple of eight: the last characters are looked at one by one.
    FixedText<13> narrow;
    narrow.assign(c.text.size() > 13 ? c.text.substr(c.text.size() - 13) : c.text);
    const std::string_view kept = narrow.view();
    const bool text = kept.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
    EXPECT_EQ(narrow.isBlank(), !text) << c.what << " (13 columns)";
  }
}

}  // namespace
}  // namespace pelmox
