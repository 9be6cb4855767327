// Restarts of the static cantilever from working files with one damaged byte in a header
// word (the places a sweep of the header words of each file found faults at). Each restart
// must end in order (see restartFault): here each is a refusal, exit status 2, whose line on
// the print file names the damaged file and its record, and no results file is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/save_restart_support.hpp"

namespace pelmox::e2e {
namespace {

struct Damage {
  std::size_t offset;  // byte of the file (with CUT: the bytes cut from its end)
  unsigned char value;
  const char* record;  // how the refusal names the record
  const char* what;    // the fault it stood for
  bool cut = false;    // the file cut at OFFSET instead
};

// Restarts from the saved files with each DAMAGES in FILE in turn.
void expectRefusals(const std::string& file, const std::vector<Damage>& damages) {
  const FileBytes& saved = savedCantilever();
  ASSERT_EQ(saved.count(file), 1u) << "the saving run kept " << file;
  for (const Damage& d : damages) {
    const std::string name = file + " byte " + std::to_string(d.offset) + " (" + d.what + ")";
    FileBytes files = saved;
    ASSERT_LT(d.offset, files[file].size()) << name;
    if (d.cut) {
      files[file].resize(files[file].size() - d.offset);
    } else {
      ASSERT_NE(files[file][d.offset], d.value) << name << ": the byte changes";
      files[file][d.offset] = d.value;
    }
    RunFolder run;
    const RunResult result = restartCantilever(run, files, 60);
    EXPECT_EQ(restartFault(run, result), "") << name << "\n" << result.stdErr;
    EXPECT_EQ(result.status, 2) << name;
    bool named = false;
    for (const std::string& l : run.lines("PELMOX.LIS"))
      named = named || (l.find(" *** File " + file + " (") != std::string::npos &&
                        l.find("damaged") != std::string::npos &&
                        l.find(d.record) != std::string::npos);
    EXPECT_TRUE(named) << name << ": the print file names " << file << " and record " << d.record;
  }
}

// The type record's real precision made every 8-byte transfer of the file move twice or more
// the words its caller's array holds: the command reader's record moves overran a stack array.
TEST(DamagedSaveFiles, CommandDataFile) {
  expectRefusals("E.DHS", {{21, 0xFF, "label record KELDAT", "real precision: overrun in the record moves"},
                           {0, 0xFF, "label record (none)", "label word count of the type record"}});
}

TEST(DamagedSaveFiles, ScratchFileOfTheCommandReader) {
  expectRefusals("F.DHS", {{21, 0xFF, "label record KELDAT", "real precision: overrun in storing a card"},
                           {119, 0x80, "label record ALLOCATE", "end of the space handed out: the file grew without end"}});
}

// The integer type and the record lengths of the label chain: the restart ran, printed its
// results and failed on closing the file, after the final time line, with exit status 0.
TEST(DamagedSaveFiles, FileWhoseCloseFailedAfterTheResults) {
  expectRefusals("G.DHS", {{24, 0xFF, "label record KELDAT", "integer type"},
                           {52, 0xFF, "label record FILENAME", "length of the file-name record"},
                           {80, 0xFF, "label record ALLOCATE", "length of the allocation record"},
                           {144, 0xFF, "label record ALLOCATE",
                            "free-area block of the account: results written, then exit 2"}});
}

// The real precision again: the partition store's save copied words from past its blocks into
// the new saved state.
TEST(DamagedSaveFiles, FileOfTheSolversPartitions) {
  expectRefusals("K.DHS", {{21, 0xFF, "label record KELDAT", "real precision: overrun in saving the partitions"}});
}

// The control data: the place of the allocation pointers in array 10 sent the page look-ups
// of the opening far past the files (no end); a file cut short, whose last pages the index
// still names, gave the results and then failed (exit 2 with a results file). (A page holds
// 4096 words, 32768 bytes.)
TEST(DamagedSaveFiles, ControlDataFile) {
  expectRefusals("D.DHS", {{99, 0x80, "word      10 of array 10", "place of the allocation pointers"},
                           {131072, 0, "(control data) is cut short", "its last four pages cut", true}});
}

}  // namespace
}  // namespace pelmox::e2e
