// Tests of the result-type selection (RTYP78) and the analysis kind (ITER78) of the retracking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "retracking/result_type.hpp"

namespace pelmox {
namespace {

// Checks how a stored selection record decides whether a result case is taken, and how two
// descriptors in array 59 decide the analysis kind. Each test starts on freshly opened control
// data and matrix-data file 1, with arrays 56 and 59 zeroed, so nothing is selected or described
// until a test writes it. Both routines are then called again after each change to those arrays.
class ResultCaseNumbering : public testing::DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    testing::resetOpeningRecords();
    const Int mnws[1] = {1}, mmdfu[1] = {0};
    openControlData(200000, 64, 60, 1, mnws, mmdfu, "NEW");
    const Int flags[1] = {1}, sizes[1] = {100000000};
    ALOP03(64, flags, sizes);
    Int code = 1;
    std::string status = "NEW", name = (dir / "m1.dhs").string();
    MAOP02(1, code, 10, name, status);
    ASSERT_EQ(safe.IERR(), 0);
    put(56, 1, std::vector<Int>(160, 0));
    put(59, 1, std::vector<Int>(40, 0));
  }
  void TearDown() override {
    // The error word is cleared and the matrix-data files are closed before the base fixture tears
    // down what they rest on.
    safe.IERR() = 0;
    MACL02(0);
    DhsFixture::TearDown();
  }
  static void put(Int ia, Int ip, std::vector<Int> w) { NCDW01(ia, ip, static_cast<Int>(w.size()), w.data()); }
  // Stores the selection record VALUES on file 1 and points words 148-150 of array 56 at it.
  void select(std::vector<Real> values) {
    Int file = 1;
    // The start address is kept apart from the position passed to the write, since the triple
    // stored in array 56 needs it afterwards: file, address, length.
    const Int at = IAMD03(file, static_cast<Int>(values.size()));
    Int ip = at;
    MAWT02(1, ip, static_cast<Int>(values.size()), values.data());
    put(56, 148, {1, at, static_cast<Int>(values.size())});
  }
  std::vector<std::string> iwLines() {
    // The unit is closed so that buffered lines reach the file before it is read, then reopened
    // for later output.
    closeUnit(testing::kIwUnit);
    std::vector<std::string> l = testing::readLines(dir / "iw.txt");
    testing::openReplacing(testing::kIwUnit, dir / "iw.txt");
    return l;
  }
};

TEST_F(ResultCaseNumbering, ResultTypeSelection) {
  Int icorr = 9, ierr = 0;
  RTYP78(3, 7, icorr, ierr);
  EXPECT_EQ(icorr, 0) << "no selection: every case is taken";
  select({0.0, 0.0, 2.0, 0.0});
  struct Case { Int id1, id2, icorr; };
  // ICORR 1 takes the case and -1 rejects it: with wanted kind 2, ID2 1 and 21 match while 7 and 5
  // do not.
  for (const Case& c : {Case{3, 7, -1}, Case{3, 1, 1}, Case{3, 21, 1}, Case{3, 5, -1}}) {
    RTYP78(c.id1, c.id2, icorr, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(icorr, c.icorr) << "ID2 " << c.id2 << " against wanted kind 2 (mode shapes)";
  }
  // Wanted run identification 4 as well; a record of three values leaves it 0.
  select({0.0, 0.0, 1.0, 4.0});
  RTYP78(4, 5, icorr, ierr);
  EXPECT_EQ(icorr, 1);
  RTYP78(3, 5, icorr, ierr);
  EXPECT_EQ(icorr, -1);
  // The previous record wanted run 4, so acceptance of run 3 here also shows that this value does
  // not carry over.
  select({0.0, 0.0, 1.0});
  RTYP78(3, 5, icorr, ierr);
  EXPECT_EQ(icorr, 1) << "no run identification in a three-value record";
}

TEST_F(ResultCaseNumbering, AnalysisKindTheSecondDescriptorDecides) {
  put(30, 1, {-1, 1});
  Int kind = -9, ierr = 0;
  ITER78(kind, ierr);
  EXPECT_EQ(kind, 0);
  // Two triples of array, position and length: words 34-36 lead to the -1 in array 30, words 37-39
  // to the +1 after it.
  put(59, 34, {30, 1, 1, 30, 2, 1});
  ITER78(kind, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(kind, 2) << "first descriptor -1 (geometric stiffness), second +1";
  const std::vector<std::string> lines = iwLines();
  auto has = [&](const std::string& t) {
    for (const std::string& l : lines)
      if (l == t) return true;
    return false;
  };
  EXPECT_TRUE(has("     ILOANA from ITER78 =  2"));
  EXPECT_TRUE(has("     Buckling modes."));
  // Only the second triple is cleared; the first still leads to -1, and the kind drops from 2 to
  // 1.
  put(59, 37, {0, 0, 0});
  ITER78(kind, ierr);
  EXPECT_EQ(kind, 1);
}

}  // namespace
}  // namespace pelmox
