// Tests of the unit slot table: handing out free slots only, freeing by slot and all at once,
// fixed slots kept.
#include "results/unit_slot_table.hpp"

#include <gtest/gtest.h>

namespace pelmox {
namespace {

// The table as the opening of the data handling system leaves it for NCDA arrays: slots
// 1..NCDA free, the others not opened.
void openUnitSlotTable(Int ncda) {
  resetUnitSlotTable();
  for (Int i = 0; i < ncda; ++i) {
    unitSlotTable.state[static_cast<std::size_t>(i)] = 0;
    unitSlotTable.owner[static_cast<std::size_t>(i)] = "<NONE>";
  }
}

Int4 statusOf(Int i) { return unitSlotTable.state[static_cast<std::size_t>(i - 1)]; }

class UnitSlots : public ::testing::Test {
 protected:
  void SetUp() override { openUnitSlotTable(3); }
  void TearDown() override { resetUnitSlotTable(); }
};

TEST_F(UnitSlots, OnlyOpenedSlotsAreHandedOut) {
  Int slot = 0, status = 0;
  for (Int expected = 1; expected <= 3; ++expected) {
    ALUS00("PTAB73", "POINTER TABLE GCOORD", slot, status);
    EXPECT_EQ(status, 0) << "allocation " << expected;
    EXPECT_EQ(slot, expected) << "allocation " << expected;
  }
  EXPECT_EQ(unitSlotTable.owner[0], "PTAB73");
  EXPECT_EQ(unitSlotTable.fileName[0].size(), 50u);
  EXPECT_EQ(unitSlotTable.fileName[0].substr(0, 20), "POINTER TABLE GCOORD");
  slot = 77;
  ALUS00("PTAB73", "X", slot, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(slot, 77) << "ISLOT unchanged when none is free";
}

TEST_F(UnitSlots, FreeingBySlotNumber) {
  struct Case {
    const char* what;
    Int4 before;
    Int slot;
    Int status;
    Int4 after;
  };
  const Case cases[] = {
      {"allocated slot", 1, 2, 0, 0},
      {"free slot", 0, 2, 1, 0},
      {"not opened slot", -2, 50, 1, 0},
      {"fixed slot", 2, 3, -2, 2},
  };
  for (const Case& c : cases) {
    openUnitSlotTable(3);
    unitSlotTable.state[static_cast<std::size_t>(c.slot - 1)] = c.before;
    Int status = 99;
    FRUS00(c.slot, status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(statusOf(c.slot), c.after) << c.what;
  }
  Int status = 0;
  FRUS00(0, status);
  EXPECT_EQ(status, -1);
  FRUS00(100, status);
  EXPECT_EQ(status, -1);
}

TEST_F(UnitSlots, FreeingAllKeepsFixedSlots) {
  Int slot, status;
  ALUS00("A", "B", slot, status);
  ALUS00("A", "B", slot, status);
  unitSlotTable.state[2] = 2;
  FRUS00(-1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(statusOf(1), 0);
  EXPECT_EQ(statusOf(2), 0);
  EXPECT_EQ(unitSlotTable.owner[1], "<NONE>");
  EXPECT_EQ(statusOf(3), 2);
  EXPECT_EQ(statusOf(4), -2);
}

}  // namespace
}  // namespace pelmox
