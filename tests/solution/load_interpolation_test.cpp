// Load interpolation: three load columns at the times 0, 1 and 3 on a matrix-data file and a
// column-contiguous target vector; exact columns at table times, interpolation, extrapolation
// at both ends, chunked streaming through a small /WORK/, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_test_support.hpp"
#include "solution/dynamic/load_interpolation.hpp"

namespace pelmox::testing {
namespace {

class LoadInterpolation : public SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  // Writes V on file 1; its address.
  static Int put(const std::vector<Real>& v) {
    Int file = 1;
    const Int n = static_cast<Int>(v.size()), address = IAMD03(file, n);
    Int ip = address;
    MAWT02(1, ip, n, v.data());
    return address;
  }
  // A one-column vector of N rows in partitions of 42 whose blocks lie one after another in one
  // area of file 1 (the layout of a column-contiguous supermatrix); its MDI pointer.
  static Int target(Int n, Int& address) {
    const Int ip = MCDE03(5, n, 1, 42, 1, kMdiArray, kMaArray);
    Int file = 1;
    ALSZ03(kMdiArray, ip, file);
    address = IAMD03(file, n);
    const auto m = mdi(ip);
    for (Int p = 1; p <= m[5]; ++p) {
      Int at = m[4] + 1 + p;
      SCDW00(m[3], at, address + (p - 1) * 42);
    }
    return ip;
  }
  static std::vector<Real> read(Int address, Int n) {
    std::vector<Real> v(static_cast<std::size_t>(n));
    Int ip = address;
    MARD02(1, ip, n, v.data());
    return v;
  }
};

TEST_F(LoadInterpolation, ColumnsInterpolatedAndExtrapolated) {
  const Int nwork = safe.NWORK();
  for (Int nrow : {10, 1000}) {
    const auto c1 = randomValues(nrow, 1), c2 = randomValues(nrow, 2), c3 = randomValues(nrow, 3);
    std::vector<Real> columns = c1;
    columns.insert(columns.end(), c2.begin(), c2.end());
    columns.insert(columns.end(), c3.begin(), c3.end());
    const Int idt[3] = {1, put({0.0, 1.0, 3.0}), 3}, idr[3] = {1, put(columns), nrow};
    Int address = 0;
    const Int ipr = target(nrow, address);
    // 1,000 rows through NWORK 200: chunks of 66 rows.
    if (nrow == 1000) safe.NWORK() = 200;
    struct Case {
      const char* name;
      Real t, w1, w2, w3;  // the load as w1 c1 + w2 c2 + w3 c3
      bool exact;
    };
    const Case cases[] = {{"on a table time", 1.0, 0, 1, 0, true},
                          {"within 2^-52 of it", 1.0 + 0x1p-52, 0, 1, 0, true},
                          {"first time", 0.0, 1, 0, 0, true},
                          {"between", 2.0, 0, 0.5, 0.5, false},
                          {"before the table", -1.0, 2, -1, 0, false},
                          {"after the table", 4.0, 0, -0.5, 1.5, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", NROW " + std::to_string(nrow));
      Int ierr = 9;
      INLO80(c.t, ipr, kMdiArray, idt, idr, ierr);
      ASSERT_EQ(ierr, 0);
      const auto r = read(address, nrow);
      for (Int q = 0; q < nrow; ++q) {
        const Real e = c.w1 * c1[q] + c.w2 * c2[q] + c.w3 * c3[q];
        if (c.exact) {
          ASSERT_EQ(r[q], e) << q;
        } else {
          ASSERT_NEAR(r[q], e, 1e-15 * 4.0) << q;
        }
      }
    }
    safe.NWORK() = nwork;
  }
}

TEST_F(LoadInterpolation, OneTimeTableAndRefusals) {
  const Int nrow = 10;
  const auto c1 = randomValues(nrow, 1), c2 = randomValues(nrow, 2);
  std::vector<Real> columns = c1;
  columns.insert(columns.end(), c2.begin(), c2.end());
  const Int data = put(columns);
  Int address = 0;
  const Int ipr = target(nrow, address), nwork = safe.NWORK();
  // A table of one time serves its column at every time.
  const Int one[3] = {1, put({2.0}), 1}, idr[3] = {1, data, nrow};
  Int ierr = 9;
  INLO80(-7.0, ipr, kMdiArray, one, idr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(read(address, nrow), c1);
  struct Case {
    const char* name;
    std::vector<Real> times;
    Int nwork;
    Real t;
    Int ierr;
  };
  const Case cases[] = {{"equal times", {1.0, 1.0}, nwork, 1.5, -8},
                        {"descending times", {2.0, 1.0}, nwork, 1.5, -8},
                        {"no room for the times", {0.0, 1.0}, 2, 0.5, -6},
                        {"no room for a chunk", {0.0, 1.0}, 4, 0.5, -6},
                        {"time not a number", {0.0, 1.0}, nwork, std::nan(""), -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int idt[3] = {1, put(c.times), static_cast<Int>(c.times.size())};
    safe.NWORK() = c.nwork;
    INLO80(c.t, ipr, kMdiArray, idt, idr, ierr);
    safe.NWORK() = nwork;
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM INLO80"));
  }
}

}  // namespace
}  // namespace pelmox::testing
