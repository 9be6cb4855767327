// Refusals of the transition solids' stress routine that stop it before any matrix is read:
// each gives its flag and the error block on IW and stores nothing. (Its whole path, records and
// stresses against beam theory, runs end to end in the TransitionSolid suite of the e2e tests.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stress_frame_fixture.hpp"
#include "common/property_index.hpp"
#include "prec74_capture.hpp"
#include "retracking/transition_stresses.hpp"

namespace pelmox::testing {
namespace {

class TransitionStresses : public SolidFixture {};

TEST_F(TransitionStresses, RefusalsStopBeforeAnyMatrixIsRead) {
  // A TRS2 (15 nodes; its reference data from GELM word 21 on: material word 22, geometry 29).
  std::vector<std::array<Real, 3>> xyz;
  for (Int k = 0; k < 15; ++k) xyz.push_back({0.1 * Real(k % 3), 0.1 * Real(k / 3 % 3), 0.05 * Real(k / 9)});
  nodes(xyz);
  index.add({6, 1, 9, {1, 0.1, 0, 0}});  // GELTH 1: thickness 0.1
  index.add({6, 2, 9, {2, 0.0, 0, 0}});  // GELTH 2: thickness 0
  const struct {
    const char* what;
    Int eltyp, geometry;
    Int flag;
  } cases[] = {
      {"type outside 36..38", 35, 1, -2},
      {"geometry reference 0", 37, 0, -4},
      {"geometry reference -2", 37, -2, -4},
      {"zero thickness", 37, 2, -4},
      {"no GELTH record 7", 37, 7, -4},
  };
  for (const auto& c : cases) {
    resetPrec74Capture();
    gelm.assign(60, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(c.eltyp);
    for (Int i = 0; i < 15; ++i) gelm[static_cast<std::size_t>(4 + i)] = Real(i + 1);
    gelm[21] = 5;  // material
    gelm[28] = Real(c.geometry);  // geometry reference
    const auto before = iwLines().size();
    Int ierr = 0;
    SVTR78(c.eltyp, 1, 1, 2, 1, ipmpac, gelm.data(), 60, ipmres, 5, ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
    EXPECT_TRUE(prec74Capture.records.empty()) << c.what;
    const auto iw = iwLines();
    const std::vector<std::string> after(iw.begin() + static_cast<std::ptrdiff_t>(before), iw.end());
    EXPECT_TRUE(anyContains(after, " *** ERROR RETURN FROM SVTR78")) << c.what;
    EXPECT_TRUE(anyContains(after, "     ERROR FLAG =   " + std::to_string(c.flag))) << c.what;
    EXPECT_TRUE(anyContains(after, "     IELTYP =" + std::string(c.eltyp < 100 ? 1 : 0, ' ') + std::to_string(c.eltyp))) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::testing
