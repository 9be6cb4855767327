// Tests of the command tables: the slots and values per card of commands whose slot numbers
// other parts of the program use, the commands that differ between the two tables, and the
// name search (first equal slot, four characters, blank never found).
#include "control/command_tables.hpp"

#include <gtest/gtest.h>

namespace pelmox {
namespace {

TEST(CommandTables, GlobalSlotsAndValuesPerCard) {
  struct Case {
    const char* name;
    Int slot, NW;
  } cases[] = {{"CMAS", 1, 12}, {"SAVE", 2, 8},  {"LNAM", 4, 20}, {"RETR", 5, 12},
               {"FRSP", 9, 12}, {"SLCO", 10, 8}, {"ITOP", 15, 12}, {"PTOL", 23, 8},
               {"IDTY", 30, 12}, {"RNAM", 32, 20}, {"LOHI", 34, 12}, {"LCOM", 35, 8},
               {"TILO", 41, 8}, {"DUMP", 44, 12}, {"INAM", 45, 20}, {"REST", 49, 8},
               {"DHSP", 52, 12}, {"DNAM", 53, 20}, {"PARA", 55, 12}, {"PNAM", 56, 20},
               {"MNAM", 58, 20}, {"PNOD", 62, 20}, {"PPAR", 63, 12}, {"SOLM", 65, 12},
               {"WIND", 69, 8}, {"EIGA", 70, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(globalCommandSlot(c.name), c.slot) << c.name;
    EXPECT_EQ(globalCommandNW(c.slot), c.NW) << c.name;
  }
}

TEST(CommandTables, SuperelementSlotsDifferWhereTheTablesSaySo) {
  struct Case {
    const char* name;
    Int slot, NW;
  } cases[] = {{"SOLT", 4, 12}, {"DYMA", 5, 12}, {"RCMS", 9, 12}, {"HYDM", 10, 8},
               {"MOUT", 13, 12}, {"TILO", 15, 8}, {"ELCH", 24, 8}, {"ODIS", 42, 8},
               {"SELN", 53, 8}, {"SELE", 54, 8}, {"PNOD", 62, 20}, {"DNAM", 63, 20},
               {"EIGA", 70, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(superelementCommandSlot(c.name), c.slot) << c.name;
    EXPECT_EQ(superelementCommandNW(c.slot), c.NW) << c.name;
  }
  EXPECT_EQ(superelementCommandSlot("CMAS"), 0) << "CMAS is a command of the whole analysis";
  EXPECT_EQ(globalCommandSlot("SOLT"), 0) << "SOLT is a command of a superelement type";
}

TEST(CommandTables, NameSearch) {
  EXPECT_EQ(globalCommandSlot("    "), 0) << "a blank name is a continuation, never a slot";
  EXPECT_EQ(globalCommandSlot(""), 0);
  EXPECT_EQ(globalCommandSlot("CMASX"), 1) << "only four characters count";
  EXPECT_EQ(globalCommandSlot("cmas"), 0) << "names are compared as written";
  EXPECT_EQ(globalCommandSlot("NONE"), 0) << "reader words are not commands";
  EXPECT_EQ(globalCommandNW(0), 0);
  EXPECT_EQ(globalCommandNW(71), 0);
}

}  // namespace
}  // namespace pelmox
