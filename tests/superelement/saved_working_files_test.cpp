// Attaching the saved working files of a superelement that another process of a split run
// reduced (LRMD09, LRMS09, ILDS09): nothing in a plain run, the files of the process's work
// directory as read-only matrix-data files 5 onwards in split mode, a trans-element's parent's
// files, a superelement that no other process reduced treated as this process's own, and a
// missing file refused with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/element_type_fixture.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/split_task_list.hpp"
#include "superelement/saved_working_files.hpp"

namespace pelmox::testing {
namespace {

// Builds a small model of six element types in control data, a split task list and a work
// directory of another process, then checks which saved files get attached from it. SetUp ties
// them together by number: an element type's table entry gives a superelement number, the task
// list gives that number a directory, and the files there carry the number in their names. The
// tests change only the split switch and the element asked for. TearDown closes the files and
// resets the shared state, so no test depends on an earlier one.
class SavedWorkingFiles : public DhsFixture {
 protected:
  // Eight file numbers leave 5 to 7 free for attaching, while 8 serves to write the saved files
  // beforehand.
  static constexpr Int kFiles = 8;
  Int valueAt = 0;  // address of the value 305 in each saved file
  void SetUp() override {
    DhsFixture::SetUp();
    resetOpeningRecords();
    resetIselty();
    resetWorkArrays();
    resetSplitMode();
    resetSplitTaskList();
    resetNamedVariables();
    const Int mnws[kFiles] = {1, 1, 1, 1, 1, 1, 1, 1}, mmdfu[kFiles] = {};
    openControlData(200000, 64, 60, kFiles, mnws, mmdfu, "NEW");
    ASSERT_FALSE(HasFatalFailure());
    const Int flags[kFiles] = {1, 1, 1, 1, 1, 1, 1, 1};
    const Int sizes[kFiles] = {1000000000, 1000000000, 1000000000, 1000000000,
                               1000000000, 1000000000, 1000000000, 1000000000};
    ALOP03(64, flags, sizes);
    ASSERT_EQ(safe.IERR(), 0);
    // Element 1 a basic type, 3 superelement 305 (another process reduced it), 4 a
    // trans-element of element 3, 5 superelement 306 of this process, 6 superelement 307
    // whose files are missing.
    safe.lastElementNumber() = 6;
    // Each triple is the element number, the first word of its record and its superelement number.
    // Element 3's word goes to 2 * NMPCD + 1. A zero superelement number writes that word but adds
    // no table entry.
    for (auto [ielt, word1, seltyp] : {std::array<Int, 3>{1, 0, 0}, {3, 2, 305}, {4, -3, -305},
                                       {5, 2, 306}, {6, 2, 307}}) {
      Int ip = safe.NMPCD() * (ielt - 1) + 1;
      SCDW00(kMpcdArray, ip, word1);
      if (seltyp == 0) continue;
      // For the trans-element this gives {-305, 4, 1, -3, 0}: the negative words lead back to
      // superelement 305 and to element 3.
      const Int entry[5] = {seltyp, ielt, 1, word1 < 0 ? word1 : 0, 0};
      // Entries are five words long and NIAS counts those already present, so it is raised only
      // after the write; the second entry starts at word 6.
      ip = iselty.NIAS * 5 + 1;
      NCDW01(iselty.IAIAS, ip, 5, entry);
      ++iselty.NIAS;
    }
    // Process 3's work directory is name 2 of group 1.
    steering.WRKDIR[0][1].assign((dir / "p3").string() + "/");
    // Three words per superelement: its number, then the name and the group of its work directory.
    // 306 is left out on purpose, which makes it this process's own.
    splitTaskList.NSUB = 2;
    splitTaskList.SUBS[0] = 305;
    splitTaskList.SUBS[1] = 2;
    splitTaskList.SUBS[2] = 1;
    splitTaskList.SUBS[3] = 307;
    splitTaskList.SUBS[4] = 2;
    splitTaskList.SUBS[5] = 1;
    std::filesystem::create_directory(dir / "p3");
    for (const char* name : {"E305.DHS", "F305.DHS", "G305.DHS"}) {
      std::string n = (dir / "p3" / name).string(), cstat = "NEW";
      Int code = 1;
      MAOP02(8, code, 40, n, cstat);
      Int file = 8;
      Int ipt = IAMD03(file, 1);
      // Only the last file's address is kept, so the three files must be filled alike for one
      // address to serve them all.
      valueAt = ipt;
      const Real v = 305.0;
      MAWT02(8, ipt, 1, &v);
      // Closing frees number 8 for the next name and leaves the file on disk to be attached.
      MACL02(8);
      ASSERT_EQ(safe.IERR(), 0) << name;
    }
  }
  void TearDown() override {
    safe.IERR() = 0;
    MACL02(0);
    resetSplitMode();
    resetSplitTaskList();
    resetNamedVariables();
    resetIselty();
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    DhsFixture::TearDown();
  }
};

TEST_F(SavedWorkingFiles, AttachOnlyWhatAnotherProcessReduced) {
  struct Case {
    const char* what;
    bool split;
    Int ielt, nlist;
    std::vector<Int> files;  // attached matrix-data files, none: NLIST 0
    Int IERR;
  };
  const std::vector<Case> cases = {
      {"a plain run", false, 3, 1, {}, 0},
      {"superelement 305 of process 3", true, 3, 3, {5, 6, 7}, 0},
      {"a trans-element: its parent's file", true, 4, 1, {5}, 0},
      {"a superelement of this process", true, 5, 1, {}, 0},
      {"a basic element type", true, 1, 1, {}, 0},
      {"an element number below 0", true, -3, 1, {}, -1},
  };
  for (const Case& c : cases) {
    // The plain run asks for the same element 3 as the next case, so the switch alone decides
    // between nothing and three files.
    SPLT00("PUT", "", Int(c.split ? 1 : 0));
    // IERR starts at 9 so that a 0 afterwards must have been set by the call. NLIST goes in as the
    // number of files wanted and comes back as the number attached.
    Int NLIST = c.nlist, IERR = 9;
    std::vector<Int> list(static_cast<std::size_t>(c.nlist), 0);
    LRMD09(c.ielt, NLIST, list.data(), IERR);
    EXPECT_EQ(IERR, c.IERR) << c.what;
    if (c.files.empty()) {
      EXPECT_TRUE(NLIST == 0 || IERR < 0) << c.what;
      EXPECT_EQ(NWSI02(5), 0) << c.what << ": nothing opened";
    } else {
      ASSERT_EQ(NLIST, static_cast<Int>(c.files.size())) << c.what;
      EXPECT_EQ(list, c.files) << c.what;
      for (Int f : c.files) {
        Real v = 0;
        Int ipt = valueAt;
        EXPECT_NE(NWSI02(f), 0) << c.what << ": file " << f;
        MARD02(f, ipt, 1, &v);
        EXPECT_EQ(v, 305.0) << c.what << ": the other process's value in file " << f;
        const Real w = 1.0;
        ipt = 1;
        MAWT02(f, ipt, 1, &w);
        EXPECT_LT(safe.IERR(), 0) << c.what << ": file " << f << " is read only";
        // The refused write leaves the flag negative, which would spoil the checks on the next
        // file.
        safe.IERR() = 0;
      }
      if (c.files.size() > 2) {
        EXPECT_EQ(MDPR02(7), 1) << "the third file's precision";
      }
      // Without closing, the next case could neither get file 5 again nor find it unopened.
      for (Int f : c.files) MACL02(f);
      safe.IERR() = 0;
    }
  }
}

TEST_F(SavedWorkingFiles, MissingFileIsAnErrorNeverAnEmptyAttach) {
  SPLT00("PUT", "", Int(1));
  Int NLIST = 1, IERR = 0, IFILE = 0;
  // Element 6 is superelement 307, listed under process 3's directory, where no E307.DHS was
  // written.
  LRMD09(6, NLIST, IFILE, IERR);
  EXPECT_EQ(IERR, -1);
  EXPECT_EQ(NLIST, 0);
  const std::vector<std::string> iw = iwLines();
  EXPECT_TRUE(anyContains(iw, " *** ERROR RETURN FROM LRMD09"));
  EXPECT_TRUE(anyContains(iw, "p3/E307.DHS")) << "the file named";
}

TEST_F(SavedWorkingFiles, SuperelementNumberAndDirectoryFromTheTables) {
  struct Case {
    Int ielt, seltyp, group, name;
  };
  for (const Case& c : {Case{3, 305, 1, 2}, Case{5, 306, -1, -1}, Case{6, 307, 1, 2}}) {
    Int s = 0, copy = 0, group = 0, name = 0;
    // Starts true so that the false expected below must come from the call.
    bool own = true;
    ILDS09(c.ielt, s, copy, group, name, own);
    EXPECT_EQ(s, c.seltyp) << c.ielt;
    EXPECT_EQ(copy, c.seltyp) << c.ielt;
    EXPECT_EQ(group, c.group) << c.ielt;
    EXPECT_EQ(name, c.name) << c.ielt;
    EXPECT_FALSE(own);
  }
}

}  // namespace
}  // namespace pelmox::testing
