// Tests of EBBE81: the stored stiffness and masses of a 2-node beam are those of the beam
// kernels (and of the hinge condensation), masses only when the run needs them, and the hinge
// and added-mass failures end the element with their messages.
#include <gtest/gtest.h>

#include <vector>

#include "element_test_support.hpp"
#include "elements/beam_with_hinges.hpp"
#include "elements/zorvu/beam_mass.hpp"
#include "elements/zorvu/beam_stiffness.hpp"

namespace pelmox::testing {
namespace {

constexpr double kE = 210e9, kG = 80e9, kA = 0.01, kIY = 2e-5, kIZ = 1e-5, kIT = 3e-5, kL = 2.0;
constexpr double kRho = 7850;

// The 35-word record of a beam from the origin along a skew line, with shear factors, a shear
// centre and eccentricities.
std::vector<double> beamRecord() {
  std::vector<double> ec(35, 0.0);
  const double e2[3] = {1.2, 1.1, -0.9}, gp[3] = {0.3, -0.2, 1.0};
  for (int k = 0; k < 3; ++k) {
    ec[2 + 3 * k + 1] = e2[k];
    ec[2 + 3 * k + 2] = gp[k];
  }
  ec[11] = kRho;
  const double sect[6] = {kE, kG, kA, kIY, kIZ, kIT};
  for (int k = 0; k < 6; ++k) ec[14 + k] = sect[k];
  ec[20] = 1.2;
  ec[21] = 1.1;
  ec[22] = 0.01;
  ec[23] = -0.02;
  const double ecc[6] = {-0.1, 0.05, 0.0, 0.1, 0.0, 0.2};
  for (int k = 0; k < 6; ++k) ec[24 + k] = ecc[k];
  return ec;
}

std::vector<double> kernelStiffness(const std::vector<double>& ec) {
  std::vector<double> K(144);
  Int ierr = 0;
  BEAS31(K.data(), &ec[2], &ec[5], &ec[8], &ec[14], &ec[20], &ec[22], &ec[24], 1, 0, 0, ierr);
  return K;
}

TEST_F(BeamKernel, Ebbe81StoresTheKernelStiffnessAndNoMassUnlessNeeded) {
  superelement(1, 5, false);
  auto ec = beamRecord();
  const Int lctr[4] = {-1, -1, 0, 0};
  double tran[18] = {};
  Int ifix = 0, ierr = 9;
  EBBE81(1, 1, lctr, 4, ec.data(), 35, 1, tran, 18, ifix, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(storedStiffness(5), kernelStiffness(ec));
  EXPECT_TRUE(storedMass(5, false).empty());
}

TEST_F(BeamKernel, Ebbe81MassesWhenAnEigenvalueCommandIsGiven) {
  superelement(1, 5, true);
  auto ec = beamRecord();
  double tran[18] = {}, hyd[8] = {};
  Int ifix = 0, ierr = 0;
  const Int consistent[2] = {0, -1}, diagonal[2] = {0, -3};
  std::vector<double> M(144), D(12);
  BEAS35(M.data(), hyd, &ec[2], &ec[5], &ec[8], kA, kIY + kIZ, kRho, &ec[24], 0, 1, 0, 0);
  BELU35(D.data(), hyd, &ec[2], &ec[5], &ec[8], kA, kRho, 1e-4, 1, 0, 0);
  D[0] = D[6] = 0.0;  // INOSTR 1: no x translation mass
  EBBE81(1, 1, consistent, 2, ec.data(), 35, 1, tran, 18, ifix, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(storedMass(5, false), M);
  // The diagonal mass takes the place of the consistent one in MPCD word 8.
  EBBE81(1, 1, diagonal, 2, ec.data(), 35, 1, tran, 18, ifix, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(storedMass(5, true), D);
  // An illegal mass option.
  const Int bad[2] = {0, -4};
  EBBE81(1, 1, bad, 2, ec.data(), 35, 1, tran, 18, ifix, 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyContains(iwLines(), "*** ERROR RETURN FROM EBBE81"));
}

TEST_F(BeamKernel, Ebbe81HingeFailureAndNonStructuralBeam) {
  superelement(1, 5, true);
  PropertyRecord hinge;
  hinge.IREFTY = 5;
  hinge.IREFNO = 1;
  hinge.IDTYPE = 13;
  hinge.words = {1, 1, 0, 0, 1, 1, 1, 0, 1, 1};  // torsion free at both ends
  propertyIndex.add(hinge);
  auto ec = beamRecord();
  for (int k = 22; k < 30; ++k) ec[k] = 0.0;  // torsion uncoupled: a singular spring block
  std::vector<double> gelm(24, 0.0);
  gelm[1] = 1;
  gelm[4] = 1;
  gelm[5] = 2;
  gelm[17] = 1;
  double tran[18];
  Int ifix = 0, ierr = 0;
  HING81(1, 1, gelm.data(), 24, ec.data(), 35, tran, 18, ifix, ierr);
  ASSERT_EQ(ifix, 1);
  // Loads only (LCTR(4)): the stiffness and its hinge step still run, nothing is stored.
  const Int loadsOnly[4] = {0, 0, 0, -1};
  EBBE81(1, 1, loadsOnly, 4, ec.data(), 35, 1, tran, 18, ifix, 0, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_TRUE(anyEquals(printLines(), "  *** ERROR *** Hinges caused error for element stiffnes."));
  EXPECT_TRUE(anyContains(iwLines(), "DUE TO SINGULARITY THE MODIFICATION OF THE MATRIX IS NOT PERFORMED."));
  EXPECT_TRUE(storedStiffness(5).empty());
  // INOSTR 1: zero stiffness, and its consistent mass gets no hinge step.
  const Int both[2] = {-1, -1};
  EBBE81(1, 1, both, 2, ec.data(), 35, 1, tran, 18, ifix, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto stored = storedStiffness(5);
  ASSERT_EQ(stored.size(), 144u);
  EXPECT_EQ(maxAbs(stored), 0.0);
  std::vector<double> M(144);
  double hyd[8] = {};
  BEAS35(M.data(), hyd, &ec[2], &ec[5], &ec[8], kA, kIY + kIZ, kRho, &ec[24], 1, 1, 0, 0);
  EXPECT_EQ(storedMass(5, false), M);
}

// The added-mass record is read from the file; a count NP that does not fit the record ends
// the element with -4 instead of reading beyond it.
TEST_F(BeamKernel, Ebbe81AddedMassRecord) {
  superelement(1, 5, true);
  auto ec = beamRecord();
  // NP 2: relative points 0 and 1, intensities (x, y, z) at each, work area of 6 words.
  std::vector<double> hyd = {0, 0, 0, 2, 0, 1, 0, 30, 10, 0, 30, 40, 0, 0, 0, 0, 0, 0};
  std::vector<double> words = {static_cast<double>(hyd.size())};
  words.insert(words.end(), hyd.begin(), hyd.end());
  hydrodynamicRecord(1, words);
  double tran[18] = {};
  Int ifix = 0, ierr = 9;
  const Int consistent[2] = {0, -1};
  EBBE81(1, 1, consistent, 2, ec.data(), 35, 1, tran, 18, ifix, 0, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<double> M(144);
  BEAS35(M.data(), hyd.data(), &ec[2], &ec[5], &ec[8], kA, kIY + kIZ, kRho, &ec[24], 0, 1, 0, 0);
  EXPECT_EQ(storedMass(5, false), M);
  // NP 5 in an 18-word record.
  words[4] = 5;
  hydrodynamicRecord(1, words);
  EBBE81(1, 1, consistent, 2, ec.data(), 35, 1, tran, 18, ifix, 0, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(storedMass(5, false), M);  // nothing new stored
}

}  // namespace
}  // namespace pelmox::testing
