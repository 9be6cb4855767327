// Tests of the element property lookups: nodal thicknesses of shell elements from their
// thickness records.
#include <gtest/gtest.h>

#include <vector>

#include "element_test_support.hpp"
#include "elements/element_thickness.hpp"

namespace pelmox::testing {
namespace {

class ElementMaterial : public BeamKernel {
 protected:
  static void gelth(Int refno, double t) {
    PropertyRecordStandIn r;
    r.IREFTY = 6;
    r.IREFNO = refno;
    r.IDTYPE = 9;
    r.words = {static_cast<double>(refno), t, 0, 0};
    fref80StandIn.records.push_back(r);
  }
  // The element record of a 6-node shell (L 4): IGEOPT at word 21, node references 25-30.
  static std::vector<double> gelm(double igeopt, std::vector<double> perNode = {}) {
    std::vector<double> g(30, 0.0);
    g[0] = 701;
    g[20] = igeopt;
    for (std::size_t k = 0; k < perNode.size(); ++k) g[24 + k] = perNode[k];
    return g;
  }
};

TEST_F(ElementMaterial, ShellThicknessFromItsRecords) {
  gelth(3, 0.02);
  gelth(4, 0.03);
  gelth(5, 0.0);
  std::vector<double> arr(4), thick(6, -1.0);
  Int igeopt = 0, ierr = 9;
  auto g = gelm(3);
  GTHI80(1, g.data(), 30, arr.data(), 4, 6, thick.data(), igeopt, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(igeopt, 3);
  EXPECT_EQ(thick, std::vector<double>(6, 0.02));
  g = gelm(-1, {3, 4, 3, 4, 3, 4});
  GTHI80(1, g.data(), 30, arr.data(), 4, 6, thick.data(), igeopt, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(thick, (std::vector<double>{0.02, 0.03, 0.02, 0.03, 0.02, 0.03}));
  struct Case {
    std::vector<double> g;
    Int ngelm, expected;
    const char* line;
  };
  const Case cases[] = {
      {gelm(0), 30, -3, "     Thickness data is not connected to the element."},
      {gelm(-2), 30, -3, "     Thickness data is not connected to the element."},  // was left stale
      {gelm(9), 30, -4, "     GELTH record for element thickness was not found."},
      {gelm(5), 30, -5, "     Thickness is zero or less than zero."},
      {gelm(-1, {3, 4, 5}), 30, -5, "     Thickness is zero or less than zero."},
      {gelm(-1, {3}), 26, -6, nullptr},  // per-node references past the record
  };
  for (const auto& c : cases) {
    ierr = 0;
    GTHI80(1, c.g.data(), c.ngelm, arr.data(), 4, 6, thick.data(), igeopt, ierr);
    EXPECT_EQ(ierr, c.expected) << c.g[20];
    if (c.line) EXPECT_TRUE(anyContains(printLines(), c.line)) << c.line;
  }
  EXPECT_TRUE(anyContains(printLines(), " *** ERROR in Input Interface File for element    701"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM GTHI80"));
}

}  // namespace
}  // namespace pelmox::testing
