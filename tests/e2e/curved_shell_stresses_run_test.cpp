// Whole runs that print and store the layer stresses and laminate forces of curved shells: the
// simply supported square plate (a 1, t 0.01, E 2.1E11, nu 0.3) under p = 1000 as the consistent
// nodal forces of its 4 x 4 8-node elements (corners -pA/12, midsides pA/3), as SCQS and as an
// LCQS of two layers of 0.005; the LCQS plate pulled by 1000 per length along X; an LCQS whose
// reference direction is its normal; and several material layers on an SCQS. Truth: Navier's
// series for the plate (centre moment 0.0479 p a^2, surface stress 6 M / t^2 = 2.874E+06), the
// equilibrium of the membrane state (NX = 1000, every layer 1000 / t). Values come from the
// stored records, which hold single precision; the surface values are extrapolated linearly
// from a layer's two Gauss levels (+-1/sqrt(3) of the layer).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kS3 = 1.7320508075688772;

struct ShellRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
  std::vector<StoredRecord> records;
};

void run(ShellRun& r, const std::string& model) {
  r.folder.copyModel("curved_shell_stresses/" + model);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.records = storedRecords((r.folder.path() / "R1.ZUU").string());
}

// The record of data group NAME whose words 2 and 3 are (FIRST, ISE).
const StoredRecord* record(const ShellRun& r, const std::string& name, int first, int ise) {
  for (const auto& s : r.records)
    if (s.name == name && s.words.size() > 3 && s.words[1] == first && s.words[2] == ise) return &s;
  return nullptr;
}

// SIGX of stress point IPT in an RVSTRESS record (five values a point from word 6).
double sigx(const StoredRecord& s, int ipt) { return s.words.at(static_cast<std::size_t>(5 + 5 * (ipt - 1))); }

// The faces of a layer from its two Gauss levels: bottom, top.
std::pair<double, double> faces(double lower, double upper) {
  const double m = 0.5 * (lower + upper), d = 0.5 * (upper - lower);
  return {m - kS3 * d, m + kS3 * d};
}

// Element 6 spans [0.25, 0.5]^2: its third in-plane point (+g, +g) is the stress point nearest
// the plate's centre, at levels 1..NOK as IPT = 4 (k - 1) + 3.
TEST(CurvedShellStressesRun, PlateSurfacesAgainstNavier) {
  ShellRun s, l;
  run(s, "plate_scqs");
  run(l, "plate_lcqs");
  for (const ShellRun* r : {&s, &l}) {
    EXPECT_EQ(r->result.status, 0) << r->result.stdErr;
    expectOrderlyEnd(r->folder, r->result, "plate");
  }
  const StoredRecord* rs = record(s, "RVSTRESS", 1, 6);
  const StoredRecord* rl = record(l, "RVSTRESS", 1, 6);
  ASSERT_TRUE(rs && rl);
  ASSERT_EQ(rs->words[0], 5 + 5 * 8);
  ASSERT_EQ(rl->words[0], 5 + 5 * 16);
  const auto [bottom, top] = faces(sigx(*rs, 3), sigx(*rs, 7));
  EXPECT_NEAR(bottom, -top, 1e-7 * std::fabs(top)) << "equal and opposite";
  EXPECT_NEAR(bottom, 2.874e6, 0.03 * 2.874e6) << "Navier's centre stress";
  // The two layers: bottom of layer 1 and top of layer 2 are the shell's faces; the interface
  // carries nothing.
  const auto [l1Bottom, l1Top] = faces(sigx(*rl, 3), sigx(*rl, 7));
  const auto [l2Bottom, l2Top] = faces(sigx(*rl, 11), sigx(*rl, 15));
  EXPECT_NEAR(l1Bottom, bottom, 1e-6 * std::fabs(bottom));
  EXPECT_NEAR(l2Top, top, 1e-6 * std::fabs(top));
  EXPECT_NEAR(l1Top, 0.0, 1e-6 * std::fabs(bottom));
  EXPECT_NEAR(l2Bottom, 0.0, 1e-6 * std::fabs(bottom));
  // The stress points: SCQS 8 on a 2 x 2 x 2 grid, no layer count; LCQS 16, two layers.
  const StoredRecord* ps = record(s, "RDPOINTS", 1, 6);
  const StoredRecord* pl = record(l, "RDPOINTS", 1, 6);
  ASSERT_TRUE(ps && pl);
  EXPECT_EQ(ps->words[0], 9 + 13 * 8);
  EXPECT_EQ(ps->words[6], 20202);
  EXPECT_EQ(ps->words[8], 0);
  EXPECT_EQ(pl->words[6], 40202);
  EXPECT_EQ(pl->words[8], 2);
  EXPECT_TRUE(anyLineContains(s.lis, "       6      1      5   4.472E-01  4.472E-01 -2.887E-03"));

  // Sectional forces of the laminate at the same point (record point 4, the grid's (+g, +g)):
  // the moment of Navier's plate, no membrane force.
  const StoredRecord* f = record(l, "RVFORCES", 1, 6);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->words[0], 33);
  const double* p4 = f->words.data() + 5 + 7 * 3;
  const double MX = p4[5], t = 0.01;
  EXPECT_NEAR(std::fabs(MX), 47.90, 0.03 * 47.90);
  EXPECT_LT(std::fabs(p4[0]), 1e-8 * std::fabs(MX) / t);
  EXPECT_LT(std::fabs(p4[1]), 1e-8 * std::fabs(MX) / t);
  EXPECT_NEAR(MX, p4[6], 1e-6 * std::fabs(MX)) << "MX = MY on the diagonal";
  const StoredRecord* fp = record(l, "RDPOINTS", 2, 6);
  ASSERT_TRUE(fp);
  EXPECT_EQ(fp->words[0], 61);
  EXPECT_EQ(fp->words[6], 10202);
  EXPECT_TRUE(anyLineContains(l.lis, "  ELEMENT LOADCASE     POINT      Nxx        Nyy         Qxy        Qxz"));
  EXPECT_TRUE(anyLineContains(l.lis, "    ECCX =   0.000E+00   ECCY =  0.000E+00"));
}

TEST(CurvedShellStressesRun, MembraneStateCarriesTheEdgeForce) {
  ShellRun r;
  run(r, "membrane_lcqs");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  const double q = 1000.0, t = 0.01;
  int forces = 0;
  for (const auto& s : named(r.records, "RVFORCES")) {
    ++forces;
    for (int p = 0; p < 4; ++p)
      EXPECT_NEAR(s.words[static_cast<std::size_t>(5 + 7 * p)], q, 1e-10 * q) << "element " << s.words[2];
  }
  EXPECT_EQ(forces, 16);
  for (const auto& s : named(r.records, "RVSTRESS"))
    for (int ipt = 1; ipt <= 16; ++ipt) EXPECT_NEAR(sigx(s, ipt), q / t, 1e-6 * q / t) << "point " << ipt;
}

TEST(CurvedShellStressesRun, ReferenceNormalToTheElementFallsBack) {
  ShellRun r;
  run(r, "normal_reference");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, " *** WARNING FROM SSQU78    FOR ISE =     1"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     PROBLEM WITH DEFINITION OF STRESS COORDINATE SYSTEM."));
  // PLOC78's page lists every element with the global x-axis for all its points.
  EXPECT_TRUE(anyLineContains(r.lis, "       ELEMENTS WITH LOCAL STRESS COORDINATE SYSTEM WHICH IS OTHER THAN DEFAULT"));
  EXPECT_TRUE(anyLineContains(r.lis, "             1           x-axis            yes"));
  EXPECT_TRUE(anyLineContains(r.lis, "            16           x-axis            yes"));
  EXPECT_TRUE(anyLineContains(r.lis, "  DEFINITION OF LOCAL STRESS COORDINATE SYSTEM  (COMPONENTS REFERRED TO GLOBAL SYSTEM)."));
  EXPECT_TRUE(anyLineContains(r.lis, "       1      1      1   5.283E-02  5.283E-02 -3.943E-03   1.000E+05"));
}

TEST(CurvedShellStressesRun, SeveralMaterialLayersOnASingleLayerShellEndTheRun) {
  ShellRun r;
  run(r, "layers_on_scqs");
  EXPECT_EQ(r.result.status, 2);
  EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR in Input Interface File for element       1"));
  EXPECT_TRUE(anyLineContains(r.lis, "     More than one material layer is specified for a shell element"));
  EXPECT_TRUE(named(r.records, "RVSTRESS").empty());
  expectOrderlyEnd(r.folder, r.result, "layers_on_scqs");
}

}  // namespace
}  // namespace pelmox::e2e
