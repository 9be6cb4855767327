// Direct frequency response: H(ω) of PFRE26 against K − ω²M and ωC + G formed densely, the
// damping FDAM80 completes (Rayleigh from MDAP, structural from MDAS, the refusal of damping
// referred to modes), and the whole FRSP91 loop on a 3-freedom model: every complex result
// case against LAPACK's zsysv of the same H(ω), and an undamped excitation at a natural
// frequency that ends with the singular H-matrix lines. The modal method: MOSO26 and MSTA66
// against the modal equations solved mode by mode, and the MSUH91 loop against
// Σ φ_i φ_iᵀ b / (λ_i − ω² + i(ω c_i + g_i)) formed densely.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/dynamic/direct_frequency_response.hpp"
#include "solution/dynamic/initial_state.hpp"
#include "solution/dynamic/modal_frequency_response.hpp"
#include "solution/dynamic_case_fixture.hpp"
#include "solution/frequency_response_drivers.hpp"

namespace pelmox::testing {
namespace {

using Complex = std::complex<Real>;

class DirectFrequencyResponse : public DynamicCaseFixture {
 protected:
  static constexpr Int n = 3;
  // Superelement 1 with 3 kept freedoms and the symmetric K, M, C (and G when given) in their
  // MPLCD words; two load columns R.
  void model(const std::vector<Real>& K, const std::vector<Real>& M, const std::vector<Real>& C,
             const std::vector<Real>& G = {}) {
    makeSuperelement({3}, 2, -1, {2, 0});
    set(13, IPMPAR + 13, 3);
    safe.lastElementNumber() = 1;
    setSlot(146, sym(K));
    setSlot(150, sym(M));
    setSlot(148, sym(C));
    if (!G.empty()) setSlot(149, sym(G));
  }
  static Int sym(const std::vector<Real>& a) { return writeSupermatrix(4, {1, 3, 4}, {}, a); }
  // A damping command (MDAP or MDAS) with VALUES stored as the command input leaves it.
  void command(const char* name, const std::vector<Real>& values) {
    std::vector<Real> area = {static_cast<Real>(values.size())};
    area.insert(area.end(), values.begin(), values.end());
    Int file = 1;
    const Int at = IAMD03(file, static_cast<Int>(area.size()));
    Int ip = at;
    MAWT02(1, ip, static_cast<Int>(area.size()), area.data());
    put(56, 1 + 3 * (globalCommandSlot(name) - 1), {1, at, static_cast<Int>(area.size())});
  }
  Int slot(Int k) { return words(12, E + k - 1, 1)[0]; }
  // X = H⁻¹B by zsysv, H = K − ω²M + i(ωC + G) dense, B complex n x m.
  static std::vector<Complex> zsolve(Real w, const std::vector<Real>& K,
                                     const std::vector<Real>& M, const std::vector<Real>& C,
                                     const std::vector<Real>& G, std::vector<Complex> b, int m) {
    std::vector<Complex> a(n * n);
    for (std::size_t k = 0; k < a.size(); ++k)
      a[k] = {K[k] - w * w * M[k], w * C[k] + (G.empty() ? 0.0 : G[k])};
    const int nn = n;
    std::vector<int> ipiv(n);
    std::vector<Complex> work(64);
    const int lwork = 64;
    int info = 0;
    zsysv_("U", &nn, &m, reinterpret_cast<Real*>(a.data()), &nn, ipiv.data(),
           reinterpret_cast<Real*>(b.data()), &nn, reinterpret_cast<Real*>(work.data()), &lwork,
           &info, 1);
    EXPECT_EQ(info, 0);
    return b;
  }
  const std::vector<Real> K = spdMatrix(3, 31), M = {2, 0.2, 0, 0.2, 1, 0, 0, 0, 1.5},
                          C = {0.3, -0.1, 0, -0.1, 0.2, 0.05, 0, 0.05, 0.4},
                          G = {0.02, 0, 0.01, 0, 0.03, 0, 0.01, 0, 0.04};
};

// H(ω) against dense forms; ω = 0 gives an explicit zero imaginary part without G; ω < 0: -2.
TEST_F(DirectFrequencyResponse, CoefficientMatrixIsFormedAsItsDenseDefinition) {
  struct Case {
    Real w;
    bool structural;
  };
  for (const Case c : {Case{0.0, false}, Case{1.3, false}, Case{0.8, true}, Case{0.0, true}}) {
    fresh();
    model(K, M, C, c.structural ? G : std::vector<Real>{});
    Int AR = 0, AI = 0, ierr = 0;
    PFRE26(IELT, c.w, AR, AI, ierr);
    ASSERT_EQ(ierr, 0) << "omega " << c.w;
    ASSERT_GT(AI, 0) << "the imaginary part is stored also at omega 0";
    const auto re = dense(AR), im = dense(AI);
    for (std::size_t k = 0; k < 9; ++k) {
      EXPECT_NEAR(re[k], K[k] - c.w * c.w * M[k], 1e-13) << "omega " << c.w << " word " << k;
      EXPECT_NEAR(im[k], c.w * C[k] + (c.structural ? G[k] : 0.0), 1e-13)
          << "omega " << c.w << " word " << k;
    }
  }
  fresh();
  model(K, M, C);
  Int AR = 0, AI = 0, ierr = 0;
  PFRE26(IELT, -0.5, AR, AI, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(AR, 0);
  PFRE26(7, 0.5, AR, AI, ierr);
  EXPECT_EQ(ierr, -2);
}

// Two frequencies of 2 and 1 load cases, physical C and G plus MDAP α = 0.1, β = 0.01: every
// result column against zsysv (load case 1 is complex); the damping words are given back as they were found.
TEST_F(DirectFrequencyResponse, LoopSolvesEveryLoadCaseAgainstADenseComplexSolve) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  clearRetrackingTypes();
  model(K, M, C, G);
  const std::vector<Real> R = randomMatrix(3, 2, 32);
  setSlot(145, matrix(3, 2, R));
  command("MDAP", {0, 0.1, 0, 0.01});
  const Int foundC = slot(148), foundG = slot(149);
  const std::vector<std::array<Real, 2>> pairs = {{1, 1.5}, {2, -0.5}, {1, 2.0}};
  const std::vector<Real> omega = {0.7, 2.3};
  frequencyCase(omega, {2, 1}, pairs);
  Int ierr = 0;
  FRSP91(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(slot(148), foundC);
  EXPECT_EQ(slot(149), foundG);
  Int rows = 0, cols = 0;
  const auto x = dense(slot(141), rows, cols);
  ASSERT_EQ(rows, 3);
  ASSERT_EQ(cols, 6);
  std::vector<Real> Ct(9);
  for (std::size_t k = 0; k < 9; ++k) Ct[k] = C[k] + 0.1 * M[k] + 0.01 * K[k];
  const std::array<Int, 3> frequencyOf = {0, 0, 1};
  for (Int s = 0; s < 3; ++s) {
    const auto& [L, a] = pairs[static_cast<std::size_t>(s)];
    std::vector<Complex> b(3);
    // Load case 1 has load column 2 as its imaginary partner: a·(R₁ + i·R₂).
    for (Int i = 0; i < 3; ++i)
      b[i] = L == 1 ? a * Complex(R[i], R[i + 3]) : Complex(a * R[i + 3], 0.0);
    const auto ref = zsolve(omega[frequencyOf[s]], K, M, Ct, G, b, 1);
    for (Int i = 0; i < 3; ++i) {
      EXPECT_NEAR(x[i + 3 * (2 * s)], ref[i].real(), 1e-10 * std::abs(ref[i]))
          << "case " << s + 1 << " row " << i;
      EXPECT_NEAR(x[i + 3 * (2 * s + 1)], ref[i].imag(), 1e-10 * std::abs(ref[i]))
          << "case " << s + 1 << " row " << i;
    }
  }
}

// No damping at all, excited at the natural frequency ω² = 4 of K = diag(4, 9, 16), M = I:
// -3 and the singular lines naming frequency 1 in hertz.
TEST_F(DirectFrequencyResponse, UndampedResonanceEndsWithTheSingularLines) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  clearRetrackingTypes();
  const std::vector<Real> Kd = {4, 0, 0, 0, 9, 0, 0, 0, 16}, I = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  model(Kd, I, std::vector<Real>(9, 0.0));
  setSlot(145, matrix(3, 2, randomMatrix(3, 2, 33)));
  frequencyCase({2.0}, {1}, {{1, 1.0}});
  Int ierr = 0;
  FRSP91(IELT, ierr);
  EXPECT_EQ(ierr, -3);
  const auto lines = printLines();
  EXPECT_TRUE(contains(lines, " *** ERROR from triangularisation"));
  EXPECT_TRUE(contains(lines, "     The error occurred for frequency no.     1 =  3.18310E-01"
                               " Hertz"));
}

// Each frequency's factorisation takes a pivot area in array 86; the sweep gives every one
// back, also when it ends at a singular H-matrix: array 86's allocation pointer after FRSP91 is
// the one before it, for three frequencies and for a resonance at the second of two.
TEST_F(DirectFrequencyResponse, PivotAreasAreGivenBackEveryFrequency) {
  struct Case {
    std::vector<Real> omega;
    Int ierr;
  };
  const std::vector<Real> Kd = {4, 0, 0, 0, 9, 0, 0, 0, 16}, I = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const Case& c : {Case{{0.5, 1.0, 1.5}, 0}, Case{{1.0, 2.0}, -3}}) {
    fresh();
    EXPECT_EQ(readCommands("Z\n"), 0);
    clearRetrackingTypes();
    model(Kd, I, std::vector<Real>(9, 0.0));
    setSlot(145, matrix(3, 2, randomMatrix(3, 2, 34)));
    frequencyCase(c.omega, std::vector<Int>(c.omega.size(), 1),
                  std::vector<std::array<Real, 2>>(c.omega.size(), {1, 1.0}));
    const Int before = IACD03(86, 0);
    ASSERT_GT(before, 0);
    Int ierr = 0;
    FRSP91(IELT, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.omega.size() << " frequencies";
    EXPECT_EQ(IACD03(86, 0), before) << c.omega.size() << " frequencies";
  }
}

class DirectDamping : public DirectFrequencyResponse {};

// FDAM80: C = assembled + α·M + β·K, G = assembled + η·K; no input gives a zero C of K's
// structure; damping referred to modes (F1 rounding to 1) is refused with -4.
TEST_F(DirectDamping, CompletesViscousAndStructuralDamping) {
  struct Case {
    const char* name;
    std::vector<Real> mdap, mdas;
    bool assembled;
    Int ierr;
    Real alpha, beta, eta;
  };
  const std::vector<Case> cases = {
      {"no input", {}, {}, false, 0, 0, 0, 0},
      {"Rayleigh", {0, 0.3, 0, 0.02}, {}, false, 0, 0.3, 0.02, 0},
      {"stiffness only, F1 0.4", {0.4, 0, 0, 0.05}, {}, true, 0, 0, 0.05, 0},
      {"structural", {}, {0, 0.04}, true, 0, 0, 0, 0.04},
      {"F1 0.6", {0.6, 0.3, 0, 0}, {}, false, -4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(readCommands("Z\n"), 0);
    model(K, M, C, G);
    if (!c.assembled) {
      setSlot(148, 0);
      setSlot(149, 0);
    }
    if (!c.mdap.empty()) command("MDAP", c.mdap);
    if (!c.mdas.empty()) command("MDAS", c.mdas);
    Int ierr = 0;
    FDAM80(IELT, ierr);
    ASSERT_EQ(ierr, c.ierr) << c.name;
    if (c.ierr < 0) {
      EXPECT_TRUE(messageHas(
          " MODAL DAMPING MAY NOT BE REFERED TO NORMAL MODES WHEN USING THIS METHOD"))
          << c.name;
      continue;
    }
    ASSERT_GT(slot(148), 0) << c.name;
    const auto Cn = dense(slot(148));
    for (std::size_t k = 0; k < 9; ++k)
      EXPECT_NEAR(Cn[k], (c.assembled ? C[k] : 0.0) + c.alpha * M[k] + c.beta * K[k], 1e-13)
          << c.name << " word " << k;
    if (!c.assembled && c.mdas.empty()) {
      EXPECT_EQ(slot(149), 0) << c.name;
      continue;
    }
    const auto Gn = dense(slot(149));
    for (std::size_t k = 0; k < 9; ++k)
      EXPECT_NEAR(Gn[k], G[k] + c.eta * K[k], 1e-13) << c.name << " word " << k;
  }
}

// MEIN80 on three nodes of 3 freedoms whose first node's equations are condensed (NINT 3):
// set 2 of the initial displacements (word 220, kind 1) and velocities (word 221, kind 2) lands
// in rows 1-6 (source rows 4-9); IOP 3 gives M·u₀ and M·v₀; set 0 gives zeros; set 3 beyond the
// matrices is refused.
TEST_F(DirectDamping, InitialStateFromTheNodesOfTheReducedEquations) {
  const std::vector<Real> u = randomMatrix(9, 2, 51), v = randomMatrix(9, 2, 52);
  const std::vector<Real> M6 = spdMatrix(6, 53);
  struct Case {
    Int set, iop, ierr;
  };
  for (const Case c : {Case{2, 4, 0}, Case{2, 3, 0}, Case{0, 3, 0}, Case{3, 4, -4}}) {
    fresh();
    makeSuperelement({3, 3, 3}, 2, -1, {2, 0});
    set(13, IPMPAR + 12, 3);  // NINT
    auto list = [&](Int array, const std::vector<Int>& w) {
      const Int at = IACD03(array, static_cast<Int>(w.size()));
      put(array, at, w);
      return at;
    };
    setSlot(21, list(21, {1, 4, 7, 10}));
    setSlot(22, list(22, {1, 2, 3, 4}));
    setSlot(23, list(23, {1, 2, 3}));
    setSlot(150, writeSupermatrix(4, {1, 4, 7}, {}, M6));
    setSlot(220, matrix(9, 2, u, 3));
    setSlot(221, matrix(9, 2, v, 3));
    Int X0 = 0, V0 = 0, ierr = 9;
    MEIN80(IELT, c.set, c.iop, X0, V0, ierr);
    ASSERT_EQ(ierr, c.ierr) << "set " << c.set << " IOP " << c.iop;
    if (c.ierr < 0) continue;
    for (const auto& [ip, given] : {std::pair{X0, &u}, std::pair{V0, &v}}) {
      const auto got = dense(ip);
      ASSERT_EQ(got.size(), 6u);
      for (Int i = 0; i < 6; ++i) {
        Real expected = 0.0;
        for (Int j = 0; j < 6 && c.set > 0; ++j) {
          const Real gj = (*given)[static_cast<std::size_t>(9 + 3 + j)];
          expected += c.iop == 3 ? M6[static_cast<std::size_t>(i + 6 * j)] * gj : (i == j ? gj : 0);
        }
        EXPECT_NEAR(got[static_cast<std::size_t>(i)], expected, 1e-13)
            << "set " << c.set << " IOP " << c.iop << " row " << i;
      }
    }
  }
}

class ModalFrequencyResponse : public DirectFrequencyResponse {
 protected:
  // A diagonal vector of the values V in partitions of SUB, like the columns of matrix().
  static Int diagonal(const std::vector<Real>& v, Int sub = 2) {
    const Int size = static_cast<Int>(v.size());
    const Int ip = MCDE03(2, size, size, sub, sub, 41, 42);
    EXPECT_GT(ip, 0);
    Int file = ICDR00(58, 16);
    ALSM03(41, ip, file);
    std::vector<Real> wsub(static_cast<std::size_t>(sub * sub)), a = v;
    Int f = 0;
    TRAM82(a.data(), 41, ip, 1, 1, size, 1, wsub, 1, f);
    EXPECT_GE(f, 0);
    return ip;
  }
  const std::vector<Real> lambda = {4, 9, 16};
};

// MOSO26 mode by mode: Y = P/((λ − ω²) + i(ωc + g)) for viscous, structural, both and no
// damping; ω = 0 gives P/λ; the off-diagonal terms of a full damping matrix have no effect.
TEST_F(ModalFrequencyResponse, ModalEquationsAreSolvedModeByMode) {
  const std::vector<Real> c = {0.3, 0.5, 0.8}, g = {0.1, 0.0, 0.4};
  struct Case {
    const char* name;
    bool viscous, structural, full;
    Real w;
  };
  const std::vector<Case> cases = {
      {"no damping", false, false, false, 1.5}, {"viscous", true, false, false, 2.5},
      {"structural", false, true, false, 3.5},  {"both", true, true, false, 1.2},
      {"viscous, omega 0", true, false, false, 0.0},
      {"full viscous matrix", true, false, true, 2.5},
  };
  const std::vector<Real> PR = randomMatrix(3, 2, 41), PI = randomMatrix(3, 2, 42);
  for (const Case& k : cases) {
    fresh();
    model(K, M, C);
    setSlot(148, 0);
    if (k.viscous)
      setSlot(148, k.full ? sym({c[0], 0.2, 0.1, 0.2, c[1], -0.3, 0.1, -0.3, c[2]}) : diagonal(c));
    if (k.structural) setSlot(149, diagonal(g));
    const Int om = diagonal(lambda), yrr = matrix(3, 2, PR), yri = matrix(3, 2, PI);
    Int YR = 0, YI = 0, ierr = 9;
    MOSO26(IELT, yrr, yri, om, k.w, YR, YI, ierr);
    ASSERT_EQ(ierr, 0) << k.name;
    const auto yr = dense(YR), yi = dense(YI);
    for (std::size_t j = 0; j < 6; ++j) {
      const std::size_t i = j % 3;
      const Real d = (k.viscous ? k.w * c[i] : 0.0) + (k.structural ? g[i] : 0.0);
      const Complex y = Complex(PR[j], PI[j]) / Complex(lambda[i] - k.w * k.w, d);
      EXPECT_NEAR(yr[j], y.real(), 1e-14 * std::abs(y)) << k.name << " word " << j;
      EXPECT_NEAR(yi[j], y.imag(), 1e-14 * std::abs(y)) << k.name << " word " << j;
    }
  }
}

// An undamped mode excited at its eigenfrequency: -2 with the resonance lines.
TEST_F(ModalFrequencyResponse, UndampedResonanceIsRefused) {
  model(K, M, C);
  setSlot(148, 0);
  const Int om = diagonal(lambda), yrr = matrix(3, 2, randomMatrix(3, 2, 43)),
            yri = matrix(3, 2, randomMatrix(3, 2, 44));
  Int YR = 0, YI = 0, ierr = 0;
  MOSO26(IELT, yrr, yri, om, 3.0, YR, YI, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(messageHas("     FREQUENCY EQUAL AN EIGENFREQUENCY WHEN NO DAMPING"));
  EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM MOSO26"));
}

// MSTA66: at ω = 0 without damping the corrected response is zero; /WORK/ below
// 2·NOMS + MAXSUB² gives -4; a zero eigenvalue (which MOSO26 takes away from resonance) is
// refused with -5, the mode named.
TEST_F(ModalFrequencyResponse, StaticPartOfTheRetainedModes) {
  struct Case {
    const char* name;
    std::vector<Real> eigenvalues;
    Int shortWork, ierr;
    Real w;
  };
  const std::vector<Case> cases = {{"omega 0", lambda, 0, 0, 0.0},
                                   {"work too small", lambda, 1, -4, 0.0},
                                   {"rigid-body mode", {4, 0, 16}, 0, -5, 1.0}};
  for (const Case& k : cases) {
    fresh();
    model(K, M, C);
    setSlot(148, 0);
    const Int om = diagonal(k.eigenvalues), yrr = matrix(3, 2, randomMatrix(3, 2, 45)),
              yri = matrix(3, 2, randomMatrix(3, 2, 46));
    Int YR = 0, YI = 0, ierr = 9;
    MOSO26(IELT, yrr, yri, om, k.w, YR, YI, ierr);
    ASSERT_EQ(ierr, 0) << k.name;
    if (k.shortWork) safe.NWORK() = 2 * n + safe.MAXSUB() * safe.MAXSUB() - 1;
    MSTA66(yrr, yri, om, YR, YI, ierr);
    EXPECT_EQ(ierr, k.ierr) << k.name;
    if (k.ierr == -5) { EXPECT_TRUE(messageHas("     EIGENVALUE OF MODE     2 IS ZERO")) << k.name; }
    if (k.ierr < 0) continue;
    for (const Real v : dense(YR)) EXPECT_NEAR(v, 0.0, 1e-15) << k.name;
    for (const Real v : dense(YI)) EXPECT_NEAR(v, 0.0, 1e-15) << k.name;
  }
}

// The MSUH91 loop with the physical C projected on the modes and MDAS η = 0.05 for all modes
// (a negative mode number): frequency 0.7
// (two load cases) and -2 (the second eigenfrequency, ω = 3) against the dense modal sum; the
// damping words are given back; a mode number -0.4 or -(NOMS + 1) ends with -6.
TEST_F(ModalFrequencyResponse, LoopSumsTheModesOfEveryFrequency) {
  const std::vector<Real> phi = randomMatrix(3, 3, 47), R = randomMatrix(3, 2, 48);
  auto prepare = [&](const std::vector<Real>& omega, const std::vector<Int>& counts,
                     const std::vector<std::array<Real, 2>>& pairs) {
    fresh();
    EXPECT_EQ(readCommands("Z\n"), 0);
    clearRetrackingTypes();
    model(K, M, C);
    command("MDAS", {-1, 0.05});
    setSlot(145, matrix(3, 2, R));
    setSlot(136, matrix(3, 3, phi));
    setSlot(137, diagonal(lambda));
    set(13, IPMPAR + 19, 3);
    frequencyCase(omega, counts, pairs);
  };
  const std::vector<std::array<Real, 2>> pairs = {{1, 1.5}, {2, -0.5}, {1, 2.0}};
  prepare({0.7, -2.0}, {2, 1}, pairs);
  const Int foundC = slot(148), foundG = slot(149);
  Int ierr = 9;
  MSUH91(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(slot(148), foundC);
  EXPECT_EQ(slot(149), foundG);
  Int rows = 0, cols = 0;
  const auto x = dense(slot(142), rows, cols);
  ASSERT_EQ(rows, 3);
  ASSERT_EQ(cols, 6);
  const std::array<Real, 3> omegaOf = {0.7, 0.7, 3.0};
  for (Int s = 0; s < 3; ++s) {
    const auto& [L, a] = pairs[static_cast<std::size_t>(s)];
    std::array<Complex, 3> b, ref{};
    // Load case 1 has load column 2 as its imaginary partner: a·(R₁ + i·R₂).
    for (Int i = 0; i < 3; ++i)
      b[i] = L == 1 ? a * Complex(R[i], R[i + 3]) : Complex(a * R[i + 3], 0.0);
    const Real w = omegaOf[static_cast<std::size_t>(s)];
    for (Int m = 0; m < 3; ++m) {
      Complex p = 0.0, cm = 0.0;
      for (Int i = 0; i < 3; ++i) {
        p += phi[i + 3 * m] * b[i];
        for (Int j = 0; j < 3; ++j) cm += phi[i + 3 * m] * C[i + 3 * j] * phi[j + 3 * m];
      }
      const Complex y = p / Complex(lambda[m] - w * w, w * cm.real() + 0.05 * lambda[m]);
      for (Int i = 0; i < 3; ++i) ref[i] += phi[i + 3 * m] * y;
    }
    for (Int i = 0; i < 3; ++i) {
      EXPECT_NEAR(x[i + 3 * (2 * s)], ref[i].real(), 1e-12 * std::abs(ref[i]))
          << "case " << s + 1 << " row " << i;
      EXPECT_NEAR(x[i + 3 * (2 * s + 1)], ref[i].imag(), 1e-12 * std::abs(ref[i]))
          << "case " << s + 1 << " row " << i;
    }
  }
  for (const Real mode : {-0.4, -4.0}) {
    prepare({mode}, {1}, {{1, 1.0}});
    const Int C0 = slot(148), G0 = slot(149);
    MSUH91(IELT, ierr);
    EXPECT_EQ(ierr, -6) << mode;
    EXPECT_EQ(slot(148), C0) << mode;
    EXPECT_EQ(slot(149), G0) << mode;
    EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM MSUH91")) << mode;
  }
}

// A clamped cantilever of 10 Euler-Bernoulli beams (EI = 1, ρA = 1, length 1; consistent mass;
// 20 freedoms) with C = 0.5M + 1e-4K and a unit tip force at 0.8·ω₂: the modal response with
// 1, 2, 4 and 8 modes (dsygv of the same K and M) approaches the direct response (zsysv of the
// same H(ω)) at every step, and all 20 modes give it to 1e-8.
class HarmonicConvergence : public ModalFrequencyResponse {};

TEST_F(HarmonicConvergence, ModalTipResponseApproachesTheDirectOne) {
  constexpr int N = 20, tip = 18;
  constexpr Real h = 0.1, alpha = 0.5, beta = 1.0e-4;
  std::vector<Real> Kc(N * N, 0.0), Mc(N * N, 0.0);
  const Real ke[16] = {12, 6 * h, -12, 6 * h, 6 * h, 4 * h * h, -6 * h, 2 * h * h,
                       -12, -6 * h, 12, -6 * h, 6 * h, 2 * h * h, -6 * h, 4 * h * h};
  const Real me[16] = {156, 22 * h, 54, -13 * h, 22 * h, 4 * h * h, 13 * h, -3 * h * h,
                       54, 13 * h, 156, -22 * h, -13 * h, -3 * h * h, -22 * h, 4 * h * h};
  for (int e = 0; e < 10; ++e)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        const int i = 2 * e - 2 + a, j = 2 * e - 2 + b;  // node e's freedoms, node 0 clamped
        if (i < 0 || j < 0) continue;
        Kc[i + N * j] += ke[a + 4 * b] / (h * h * h);
        Mc[i + N * j] += me[a + 4 * b] * h / 420.0;
      }
  // Mass-normalised modes, ascending.
  std::vector<Real> phi = Kc, Mb = Mc, lam(N), work(8 * N);
  const int one = 1, nn = N, lwork = 8 * N;
  int info = 0;
  dsygv_(&one, "V", "U", &nn, phi.data(), &nn, Mb.data(), &nn, lam.data(), work.data(), &lwork,
         &info, 1, 1);
  ASSERT_EQ(info, 0);
  EXPECT_NEAR(std::sqrt(lam[1]) / 22.0345, 1.0, 1e-3) << "second frequency of the beam";
  const Real w = 0.8 * std::sqrt(lam[1]);
  // Direct: H x = e_tip.
  std::vector<Complex> H(N * N), x(N, 0.0);
  for (int k = 0; k < N * N; ++k) H[k] = {Kc[k] - w * w * Mc[k], w * (alpha * Mc[k] + beta * Kc[k])};
  x[tip] = 1.0;
  std::vector<int> ipiv(N);
  std::vector<Complex> zwork(64 * N);
  const int zl = 64 * N;
  zsysv_("U", &nn, &one, reinterpret_cast<Real*>(H.data()), &nn, ipiv.data(),
         reinterpret_cast<Real*>(x.data()), &nn, reinterpret_cast<Real*>(zwork.data()), &zl, &info,
         1);
  ASSERT_EQ(info, 0);
  std::vector<Real> errors;
  for (const Int modes : {1, 2, 4, 8, 20}) {
    fresh();
    EXPECT_EQ(readCommands("Z\n"), 0);
    clearRetrackingTypes();
    makeSuperelement({N}, 1, -1, {0});
    set(13, IPMPAR + 13, N);
    safe.lastElementNumber() = 1;
    std::vector<Int> starts;
    for (Int r = 1; r <= N + 1; r += 5) starts.push_back(r);
    setSlot(146, writeSupermatrix(4, starts, {}, Kc));
    setSlot(150, writeSupermatrix(4, starts, {}, Mc));
    setSlot(148, 0);
    command("MDAP", {0, alpha, 0, beta});
    std::vector<Real> load(N, 0.0);
    load[tip] = 1.0;
    setSlot(145, matrix(N, 1, load, 5));
    setSlot(136, matrix(N, modes, std::vector<Real>(phi.begin(), phi.begin() + N * modes), 5));
    setSlot(137, diagonal(std::vector<Real>(lam.begin(), lam.begin() + modes), 5));
    set(13, IPMPAR + 19, modes);
    frequencyCase({w}, {1}, {{1, 1.0}});
    Int ierr = 9;
    MSUH91(IELT, ierr);
    ASSERT_EQ(ierr, 0) << modes << " modes";
    const auto r = dense(slot(142));
    ASSERT_EQ(r.size(), static_cast<std::size_t>(2 * N));
    errors.push_back(std::abs(Complex(r[tip], r[N + tip]) - x[tip]) / std::abs(x[tip]));
  }
  for (std::size_t k = 1; k < errors.size(); ++k)
    EXPECT_LT(errors[k], errors[k - 1]) << "step " << k;
  EXPECT_LE(errors.back(), 1e-8);
}

}  // namespace
}  // namespace pelmox::testing
