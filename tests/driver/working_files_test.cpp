// Tests of the working-file set-up: the names, directories and statuses of the working files
// chosen by the head commands, the buffer size of DHSP, the refusals of head commands that ask
// for more than the tables and work areas hold, the SAVE/REST conflict, and the state that the
// set-up leaves behind (final-save setting, unit slots, cleared first block of MCTR).
#include "driver/working_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/input_prescan.hpp"

namespace pelmox::testing {
namespace {

class WorkingFiles : public DriverTest {
 protected:
  // Runs INIT81 on the head cards CARDS (after a DHSP card without extended buffer area);
  // returns IERR of /SAFE/.
  Int setUp(std::vector<std::string> cards) {
    DHSETP();
    cards.insert(cards.begin(), card("DHSP", std::string(45, ' ') + "         1"));
    cards.push_back("Z");
    for (auto& c : cards) c.resize(kCardLength, ' ');
    INIT81(static_cast<Int>(cards.size()), cards);
    return safe.IERR();
  }
  // The names of the matrix-data files as opened (the line after each opening line).
  std::vector<std::string> matrixFileNames() {
    std::vector<std::string> names;
    const auto lines = maintenanceLines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].find("MD-FILE") == std::string::npos ||
          lines[i].find(" OPENED ON UNIT") == std::string::npos)
        continue;
      const std::string next = trimmed(lines[i + 1]);
      const auto p = next.find("NAME");
      if (p != std::string::npos) names.push_back(next.substr(next.find_first_not_of(' ', p + 4)));
    }
    return names;
  }
  // Whether the control-data files were opened under NAME.
  bool controlFileOpened(const std::string& name) {
    return contains(maintenanceLines(), "Direct file opened: " + name + " ") ||
           std::filesystem::exists(folder / name);
  }
};

TEST_F(WorkingFiles, DefaultsWithoutHeadCommands) {
  ASSERT_EQ(setUp({}), 0);
  EXPECT_EQ(matrixFileNames(),
            (std::vector<std::string>{"E.DHS", "F.DHS", "G.DHS", "H.DHS", "K.DHS", "L.DHS"}));
  EXPECT_EQ(dhsParameters.FSAVE, -1) << "scratch working files are not kept";
  Int nwr = 0;
  IDHS00("NWR", nwr, 2);
  EXPECT_EQ(nwr, 4096);
  EXPECT_EQ(unitSlotTable.state[0], 2);
  EXPECT_EQ(trimmed(unitSlotTable.owner[44]), "KELDAT");
  EXPECT_EQ(unitSlotTable.state[45], 0) << "slots 46 to 50 stay free";
  EXPECT_EQ(trimmed(unitSlotTable.fileName[59]), "INTERNAL PELMOX ARRAY");
  EXPECT_EQ(unitSlotTable.state[96], -2) << "slots 97 to 99 stay not opened";
  for (Int w = 1; w <= 39; ++w) EXPECT_EQ(ICDR00(59, w), 0);
  EXPECT_EQ(safe.IERR(), 0) << "the first block of MCTR is written and cleared";
  EXPECT_EQ(safe.IPSWAL(), 0);
}

TEST_F(WorkingFiles, DirectoriesOfDnamCards) {
  std::filesystem::create_directory(folder / "W1");
  std::filesystem::create_directory(folder / "W2");
  ASSERT_EQ(setUp({card("DNAM", "W1/"), card("DNAM", "run::W2/ N")}), 0);
  EXPECT_EQ(matrixFileNames(), (std::vector<std::string>{"W1/E.DHS", "W2/F.DHS", "W1/G.DHS",
                                                         "W2/H.DHS", "W1/K.DHS", "W2/L.DHS"}));
  EXPECT_TRUE(std::filesystem::exists(folder / "W1" / "C.DHS")) << "the last letter N: new files";
  EXPECT_TRUE(std::filesystem::exists(folder / "W2" / "D.DHS"));
}

TEST_F(WorkingFiles, DnamCardsThatDoNotCount) {
  struct Case {
    std::vector<std::string> cards;
    const char* first;
  } cases[] = {
      {{card("DNAM", "W1 U")}, "W1E.DHS"},                       // no separator: joined
      {{"NONE", card("DNAM", "W1/")}, "E.DHS"},                  // NONE ends the scan
      {{card("IDTY", "    3"), card("DNAM", "W1/")}, "E.DHS"},   // inside a block
      {{card("DNAM", "W2 U"), card("IDTY", "    3")}, "W2E.DHS"},
  };
  for (const auto& c : cases) {
    resetDataHandling();
    ASSERT_EQ(setUp(c.cards), 0) << c.first;
    const auto names = matrixFileNames();
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[names.size() - 6], c.first);
  }
}

TEST_F(WorkingFiles, BufferSizeOfDhsp) {
  struct Case {
    const char* p1;
    Int nwr;
  } cases[] = {{" 5000", 5000}, {"    0", 4096}, {"   -8", 4096}};
  for (const auto& c : cases) {
    resetDataHandling();
    ASSERT_EQ(setUp({card("DHSP", c.p1)}), 0) << c.p1;
    Int nwr = 0;
    IDHS00("NWR", nwr, 2);
    EXPECT_EQ(nwr, c.nwr) << c.p1;
  }
}

TEST_F(WorkingFiles, MaxsubWithinTheWorkAreas) {
  EXPECT_EQ(largestMaxsub(), 300);
  ASSERT_EQ(setUp({card("DHSP", "    0  300")}), 0);
  EXPECT_EQ(safe.MAXSUB(), 300);
  resetDataHandling();
  EXPECT_EQ(setUp({card("DHSP", "    0  301")}), -6) << "a block the work areas cannot hold";
  const auto mnt = maintenanceLines();
  EXPECT_TRUE(contains(mnt, "          MAXSUB =     301 in the DHSP command is larger than the"));
  EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM INIT81 ***"));
}

TEST_F(WorkingFiles, BypassLimitOfDhspWithinAnInteger) {
  // Field 9 of DHSP (IDRTRA, in buffers of NWR = 4096 words): a count whose words overflow an
  // integer is refused instead of wrapping into a meaningless limit.
  struct Case {
    const char* p9;
    Int ierr;
    Int dirtra;          // words, when accepted
    const char* line;    // maintenance line of a refusal
  } cases[] = {
      {"    2", 0, 2 * 4096, nullptr},
      {" 1E18", -6, 0, "          Value  9 =  1.00000E+18 of the DHSP command is beyond the integer range."},
      {"-1E18", -6, 0, "          Value  9 = -1.00000E+18 of the DHSP command is beyond the integer range."},
  };
  for (const auto& c : cases) {
    resetDataHandling();
    EXPECT_EQ(setUp({card("DHSP", std::string(40, ' ') + c.p9)}), c.ierr) << c.p9;
    if (c.line == nullptr) {
      EXPECT_EQ(dhsParameters.DIRTRA, c.dirtra) << c.p9;
    } else {
      const auto mnt = maintenanceLines();
      EXPECT_TRUE(contains(mnt, c.line)) << c.p9;
      EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM INIT81 ***")) << c.p9;
    }
  }
}

TEST_F(WorkingFiles, MoreDirectoryCardsThanTheTablesHold) {
  std::vector<std::string> cards;
  for (int i = 0; i < 15; ++i) cards.push_back(card("DNAM", "D" + std::to_string(i) + "/ S"));
  EXPECT_EQ(setUp(cards), -6);
  EXPECT_TRUE(contains(maintenanceLines(),
                       "          More than 14 DNAM cards: the working files take 14 directories."));
  resetDataHandling();
  cards.assign(5, card("SNAM", "S/"));
  EXPECT_EQ(setUp(cards), -6);
  EXPECT_TRUE(contains(maintenanceLines(),
                       "          More than 4 SNAM cards: the save files take 4 directories."));
}

TEST_F(WorkingFiles, SaveAndRestartTogetherAreRefused) {
  EXPECT_EQ(setUp({card("SAVE", "    1"), card("REST", "    1")}), -3);
  const auto mnt = maintenanceLines();
  EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM INIT81"));
  EXPECT_TRUE(contains(mnt, "          Illegal combination of SAVE and RESTART options."));
  EXPECT_TRUE(contains(mnt, "          SAVE=    1"));
  EXPECT_TRUE(contains(mnt, "          REST=    1"));
}

TEST_F(WorkingFiles, DefaultExtendedAreaOfALargeMachineKeepsAWorkingPool) {
  // Without a DHSP card the extended area is 1/32 of the free memory, in words of 8 bytes. The
  // pool keeps at least half its own 243 frames of 4096 words, whatever the area, and the
  // run's first control data go through it. 350 GB asks for some 1.36E9 words, which once
  // left fewer than three frames in the pool.
  struct Restore {
    ~Restore() { overrideMemoryStatus(std::nullopt); }
  } restore;
  for (long long bytes : {1000000000000LL, 350000000000LL}) {
    resetDataHandling();
    overrideMemoryStatus(MemoryStatus{bytes, 2 * bytes, 0, 1LL << 46});
    DHSETP();
    std::vector<std::string> cards = {"Z"};
    cards[0].resize(kCardLength, ' ');
    INIT81(1, cards);
    ASSERT_EQ(safe.IERR(), 0) << bytes << " bytes free";
    EXPECT_EQ(dhsParameters.LENEXT, bytes / 8 / 32) << bytes << " bytes free";
    EXPECT_GE(bufferPoolLayout.mainFrames, 243 / 2) << bytes << " bytes free";
    EXPECT_EQ(storageControl.bufferCount(),
              bufferPoolLayout.mainFrames + bufferPoolLayout.extendedFrames);
    EXPECT_FALSE(contains(maintenanceLines(), "Insufficient buffer area")) << bytes;
    for (Int w = 1; w <= 39; ++w) EXPECT_EQ(ICDR00(59, w), 0);
    EXPECT_EQ(safe.IERR(), 0) << "the first block of MCTR is written and read back";
  }
}

TEST_F(WorkingFiles, PrintSwitchesOfDumpTraceOnlyTheOpening) {
  ASSERT_EQ(setUp({card("DUMP", "    1    2    3    4    5    6    7    8    9    1    1    1    1")}), 0);
  EXPECT_EQ(safe.IPSW08(), 8);
  EXPECT_EQ(safe.IPSW09(), 9);
  EXPECT_EQ(safe.IPSWCD(), 0);
  EXPECT_EQ(safe.IPSWSA(), 0);
}

}  // namespace
}  // namespace pelmox::testing
