// Tests of the element-type table: for every type number its existence, node count,
// freedoms per node, kind and node codes as the family's table lists them, the shared row of
// the types 100 to 163, the freedom lists and the node-number check with its message.
#include "shell/element_type_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/units.hpp"
#include "shell/message_buffer.hpp"

namespace pelmox {
namespace {

// One row of the family's table: type, exists, nodes, freedoms per node, kind, the nodes
// with code 1.
struct TypeRow {
  Int4 type;
  bool exists;
  // A count can be negative: type 70 has -1 nodes and several types have -2 freedoms, and the
  // routines must return these values unchanged. Kinds 1 and 2 have a list of translations, kind 0
  // has none.
  Int4 nodes, freedoms, kind;
  // Nodes that are not listed here but lie within the node count have code 0.
  std::vector<Int4> codeOne;
};

// Holds one row for each number from 1 to 70, including those that do not exist, so the tests also
// cover the gaps. The table is built on the first call and shared by the tests, hence the const
// reference.
const std::vector<TypeRow>& familyTable() {
  static const std::vector<TypeRow> rows = {
      {1, false, 0, 0, 0, {}},
      {2, true, 2, 3, 0, {}},
      {3, true, 3, 2, 0, {}},
      {4, false, 0, 0, 0, {}},
      {5, true, 4, 0, 0, {}},
      {6, true, 6, 2, 0, {4, 5, 6}},
      {7, false, 0, 0, 0, {}},
      {8, true, 8, 2, 0, {5, 6, 7, 8}},
      {9, true, 4, 2, 0, {}},
      {10, true, 2, 3, 1, {}},
      {11, true, 1, -2, 0, {}},
      {12, true, 2, -2, 0, {}},
      {13, true, 2, -2, 0, {}},
      {14, false, 0, 0, 0, {}},
      {15, true, 2, 6, 2, {}},
      {16, true, 2, -2, 0, {}},
      {17, true, 2, -2, 0, {}},
      {18, true, 1, -2, 0, {}},
      {19, true, 1, -2, 0, {}},
      {20, true, 20, 3, 1, {2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20}},
      {21, true, 8, 3, 1, {}},
      {22, true, 0, 0, 0, {}},
      {23, true, 3, 6, 2, {2}},
      {24, true, 4, 5, 0, {}},
      {25, true, 3, 5, 0, {}},
      {26, true, 6, 6, 2, {4, 5, 6}},
      {27, true, 6, 6, 2, {4, 5, 6}},
      {28, true, 8, 6, 2, {2, 4, 6, 8}},
      {29, true, 8, 6, 2, {2, 4, 6, 8}},
      {30, true, 15, 3, 1, {2, 4, 6, 7, 8, 9, 11, 13, 15}},
      {31, true, 10, 3, 1, {2, 4, 6, 7, 8, 9}},
      {32, true, 6, 3, 1, {}},
      {33, true, 4, 3, 1, {}},
      {34, true, 6, 6, 2, {4, 5, 6}},
      {35, true, 8, 6, 2, {2, 4, 6, 8}},
      {36, true, 18, -2, 0, {2, 3, 5, 7, 8, 10, 11, 13, 14, 16, 18}},
      {37, true, 15, -2, 0, {2, 3, 5, 6, 8, 10, 12, 13, 15}},
      {38, true, 12, -2, 0, {2, 3, 4, 6, 8, 11, 12}},
      {39, false, 0, 0, 0, {}},
      {40, true, 2, -2, 0, {}},
      {41, true, 3, 3, 1, {}},
      {42, true, 4, 3, 1, {}},
      {43, true, 6, 3, 1, {4, 5, 6}},
      {44, true, 8, 3, 1, {5, 6, 7, 8}},
      {45, true, 1, 0, 0, {}},
      {46, true, 2, 0, 0, {}},
      {47, true, 1, 0, 0, {}},
      {48, false, 0, 0, 0, {}},
      {49, false, 0, 0, 0, {}},
      {50, false, 0, 0, 0, {}},
      {51, true, 2, 6, 2, {}},
      {52, true, 4, 6, 2, {}},
      {53, false, 0, 0, 0, {}},
      {54, false, 0, 0, 0, {}},
      {55, true, 6, 3, 1, {}},
      {56, true, 8, 3, 1, {}},
      {57, true, 16, 3, 1, {5, 6, 7, 8, 13, 14, 15, 16}},
      {58, true, 18, 3, 1, {5, 6, 7, 8, 13, 14, 15, 16, 17, 18}},
      {59, true, 3, 5, 0, {}},
      {60, true, 4, 5, 0, {}},
      {61, true, 9, 6, 2, {2, 4, 6, 8, 9}},
      {62, false, 0, 0, 0, {}},
      {63, false, 0, 0, 0, {}},
      {64, false, 0, 0, 0, {}},
      {65, false, 0, 0, 0, {}},
      {66, false, 0, 0, 0, {}},
      {67, false, 0, 0, 0, {}},
      {68, false, 0, 0, 0, {}},
      {69, false, 0, 0, 0, {}},
      {70, true, -1, -2, 0, {}},
  };
  return rows;
}

// The types 100 to 163 and their node counts, 21 plus the one-bits of (type - 100).
constexpr std::pair<Int4, Int4> kRow71Nodes[] = {
      {100, 21}, {101, 22}, {102, 22}, {103, 23}, {104, 22}, {105, 23}, {106, 23}, {107, 24},
      {108, 22}, {109, 23}, {110, 23}, {111, 24}, {112, 23}, {113, 24}, {114, 24}, {115, 25},
      {116, 22}, {117, 23}, {118, 23}, {119, 24}, {120, 23}, {121, 24}, {122, 24}, {123, 25},
      {124, 23}, {125, 24}, {126, 24}, {127, 25}, {128, 24}, {129, 25}, {130, 25}, {131, 26},
      {132, 22}, {133, 23}, {134, 23}, {135, 24}, {136, 23}, {137, 24}, {138, 24}, {139, 25},
      {140, 23}, {141, 24}, {142, 24}, {143, 25}, {144, 24}, {145, 25}, {146, 25}, {147, 26},
      {148, 23}, {149, 24}, {150, 24}, {151, 25}, {152, 24}, {153, 25}, {154, 25}, {155, 26},
      {156, 24}, {157, 25}, {158, 25}, {159, 26}, {160, 25}, {161, 26}, {162, 26}, {163, 27},
};

// Nodes with code 1 in row 71, as far as a type has them.
const std::vector<Int4> kRow71CodeOne = {2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20,
                                         21, 22, 23, 24, 25, 26, 27};

TEST(ElementTypeTable, EtindxAndEtnodsForTypes1To70) {
  for (const TypeRow& r : familyTable()) {
    // The value -99 appears nowhere in the table, so an output that is not set cannot pass for a
    // right one.
    Int4 row = -99, status = -99, nodes = -99, nodeStatus = -99;
    ETINDX(r.type, row, status);
    ETNODS(r.type, nodes, nodeStatus);
    if (r.exists) {
      EXPECT_EQ(status, 0) << "type " << r.type;
      // Up to type 70 the row number equals the type number; only the types from 100 on are mapped
      // to another row.
      EXPECT_EQ(row, r.type) << "type " << r.type;
      EXPECT_EQ(nodeStatus, 0) << "type " << r.type;
      EXPECT_EQ(nodes, r.nodes) << "type " << r.type;
    } else {
      EXPECT_EQ(status, -1) << "type " << r.type << " has no existence mark";
      EXPECT_EQ(nodeStatus, -1) << "type " << r.type;
      // For a missing type the node count is set to 0 in addition to the status, so a loop over
      // the nodes does not run. The row is not checked here.
      EXPECT_EQ(nodes, 0) << "type " << r.type;
    }
  }
}

TEST(ElementTypeTable, TypesFrom100To163ShareRow71) {
  // The node count follows from the binary digits of type - 100. Type 137 gives 37, binary 100101,
  // with three one-bits, so 21 + 3 = 24 nodes; type 163 has all six bits and 27 nodes.
  for (auto [type, expectedNodes] : kRow71Nodes) {
    Int4 row = 0, status = -99, nodes = 0;
    ETINDX(type, row, status);
    EXPECT_EQ(row, 71) << "type " << type;
    EXPECT_EQ(status, 0) << "type " << type;
    ETNODS(type, nodes, status);
    EXPECT_EQ(nodes, expectedNodes) << "type " << type;
    Int4 freedoms = 0;
    std::array<Int4, 3> list{};
    // The freedoms must come from the shared row too, so they are 3 whatever the node count of the
    // type.
    ETDOFS(type, 1, freedoms, list, 3);
    EXPECT_EQ(freedoms, 3) << "type " << type;
  }
}

TEST(ElementTypeTable, NumbersOutsideTheTableAreInvalid) {
  // The numbers sit at the borders: 71 is a row but not a type, and 99 and 164 lie just outside
  // the range 100 to 163.
  for (Int4 type : {-1, 0, 71, 99, 164, 200, 1000000}) {
    // nodes starts at 5, so the 0 expected below must have been written by ETNODS.
    Int4 row = 5, status = 0, nodes = 5;
    ETINDX(type, row, status);
    EXPECT_EQ(status, -1) << "type " << type;
    ETNODS(type, nodes, status);
    EXPECT_EQ(status, -1) << "type " << type;
    EXPECT_EQ(nodes, 0) << "type " << type;
    Int4 code = 0;
    ETNODC(type, 1, code);
    // ETNODC tells two errors apart: -1 for a type that is not valid, -2 for a node number that a
    // valid type does not have.
    EXPECT_EQ(code, -1) << "type " << type;
    Int4 freedoms = 9;
    std::array<Int4, 3> list = {7, 7, 7};
    ETDOFS(type, 1, freedoms, list, 3);
    EXPECT_EQ(freedoms, 0) << "type " << type;
    // An invalid type leaves the list alone, whereas a valid type without a list gets it filled
    // with -1.
    EXPECT_EQ(list, (std::array<Int4, 3>{7, 7, 7})) << "type " << type << ": list untouched";
  }
}

TEST(ElementTypeTable, NodeCodesOfEveryType) {
  for (const TypeRow& r : familyTable()) {
    if (!r.exists) continue;
    // Types with a node count of 0 or -1 skip this loop and are tested only with the illegal
    // numbers below.
    for (Int4 node = 1; node <= r.nodes; ++node) {
      Int4 code = -99;
      ETNODC(r.type, node, code);
      const bool one = std::find(r.codeOne.begin(), r.codeOne.end(), node) != r.codeOne.end();
      EXPECT_EQ(code, one ? 1 : 0) << "type " << r.type << ", node " << node;
    }
    // The third number is one above the last node. The maximum matters for type 70: its count of
    // -1 would otherwise give 0 again, while now node 1 is tried.
    for (Int4 node : {Int4(0), Int4(-3), Int4(std::max(r.nodes, 0) + 1)}) {
      Int4 code = -99;
      ETNODC(r.type, node, code);
      EXPECT_EQ(code, -2) << "type " << r.type << ", node " << node;
    }
  }
  for (auto [type, nodes] : kRow71Nodes) {
    for (Int4 node = 1; node <= nodes; ++node) {
      Int4 code = -99;
      ETNODC(type, node, code);
      const bool one =
          std::find(kRow71CodeOne.begin(), kRow71CodeOne.end(), node) != kRow71CodeOne.end();
      EXPECT_EQ(code, one ? 1 : 0) << "type " << type << ", node " << node;
    }
    Int4 code = 0;
    // The limit is the count of the type, not that of the shared row. Type 100 must refuse node 22
    // although the row has a code for it, and type 101, with 22 nodes, must accept it.
    ETNODC(type, nodes + 1, code);
    EXPECT_EQ(code, -2) << "type " << type << ", node " << nodes + 1;
  }
}

TEST(ElementTypeTable, EtdofsGivesTheFreedomsAndTheTranslationList) {
  for (const TypeRow& r : familyTable()) {
    if (!r.exists) continue;
    Int4 freedoms = 99;
    std::array<Int4, 6> list = {9, 9, 9, 9, 9, 9};
    ETDOFS(r.type, 1, freedoms, list, 6);
    EXPECT_EQ(freedoms, r.freedoms) << "type " << r.type;
    // Both conditions are needed. Type 2 has 3 freedoms but kind 0, so it gets no list.
    const bool listed = r.freedoms > 0 && (r.kind == 1 || r.kind == 2);
    // The list names at most the three translations. Type 15 has 6 freedoms and still gets 1, 2, 3
    // followed by -1.
    const std::array<Int4, 6> expected =
        listed ? std::array<Int4, 6>{1, 2, 3, -1, -1, -1} : std::array<Int4, 6>{-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(list, expected) << "type " << r.type << " of kind " << r.kind;
  }
}

TEST(ElementTypeTable, EtdofsFillsOnlyTheGivenLength) {
  struct Case {
    Int4 type, length;
    std::array<Int4, 4> list;
  };
  // For type 15 and length 4, min(4, 3) = 3 numbers are written and the fourth place becomes -1.
  // With length 2 the list ends after 1, 2 and the places behind it stay as they were.
  const Case cases[] = {
      {15, 2, {1, 2, 9, 9}},     // kind 2: min(length, 3) numbers
      {15, 4, {1, 2, 3, -1}},
      {20, 0, {9, 9, 9, 9}},
      {11, 3, {-1, -1, -1, 9}},  // freedoms -2: all -1
      {2, 3, {-1, -1, -1, 9}},   // kind 0: no list, whatever was asked before
  };
  for (const Case& c : cases) {
    Int4 freedoms = 0;
    std::array<Int4, 4> scratch{};
    ETDOFS(10, 1, freedoms, scratch, 4);  // a kind-1 call first must not leak into kind 0
    // The 9s mark places beyond the given length; the array is larger than any length asked for
    // with a changed list below 4, so writing too far shows up.
    std::array<Int4, 4> list = {9, 9, 9, 9};
    ETDOFS(c.type, 1, freedoms, list, c.length);
    EXPECT_EQ(list, c.list) << "type " << c.type << ", length " << c.length;
  }
}

TEST(ElementTypeTable, AnIllegalNodeNumberIsReportedThroughTheMessageBuffer) {
  const testing::TemporaryFolder folder("pelmox_etnodc_");
  const std::string log = (folder / "messages.log").string();
  constexpr int kLogUnit = 43;
  UnitOpen request;
  request.file = log;
  request.status = OpenStatus::New;
  // The unit must be open before its number is handed to the message buffer, otherwise the message
  // has nowhere to go.
  ASSERT_EQ(openUnit(kLogUnit, request), 0);
  // Drops whatever an earlier test left in the buffer, so the log holds only the messages of this
  // one.
  resetMessageBuffer();
  initMessageBuffer(kLogUnit);
  Int4 code = 0;
  // Type 20 has 20 nodes, so 21 is the first illegal number. Node 2 below is legal and has code 1.
  ETNODC(20, 21, code);
  EXPECT_EQ(code, -2);
  ETNODC(20, 2, code);
  EXPECT_EQ(code, 1) << "a good node gives no message";
  // Closing comes before reading, so that the message is in the file when the stream opens it.
  closeUnit(kLogUnit);
  // The buffer still knows the unit that was just closed; the reset keeps later tests from sending
  // messages to it.
  resetMessageBuffer();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("ILLEGAL NODE NUMBER     21"), std::string::npos) << text.str();
  // Searches again from the first 21 in the log, which lies behind the words of the first message,
  // so a hit would be a second one. This relies on no 21 standing ahead of that message.
  EXPECT_EQ(text.str().find("ILLEGAL NODE NUMBER", text.str().find("21")), std::string::npos)
      << "one message only";
}

TEST(ElementTypeTable, TheNodeCheckWorksBeforeTheMessageBufferIsSetUp) {
  // Puts the buffer into the state before initMessageBuffer. Both calls below have a message to
  // report, and must still return their code.
  resetMessageBuffer();
  Int4 code = 0;
  ETNODC(22, 1, code);  // type 22 has no nodes
  EXPECT_EQ(code, -2);
  ETNODC(70, 1, code);  // type 70 keeps the count -1
  EXPECT_EQ(code, -2);
}

}  // namespace
}  // namespace pelmox
