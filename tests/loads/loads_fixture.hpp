// Fixture of the load tests: the data handling system opened as a run opens it (the model-input
// fixture), and one hand-made superelement (element 1) whose control data the tests set word by
// word: element entry (NSE, level, NLT), MPLCD, MPAR (NIG), the first-freedom table, the load
// control array, and stored interface-record groups in its MLADI. Also a reader of a whole
// supermatrix into a dense column-major array, for comparisons with a dense assembly.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "model/model_input_fixture.hpp"

namespace pelmox::testing {

// A command card of eight values: the name in five columns, the first value in five columns,
// the others in ten.
inline std::string card(const std::string& name, const std::vector<double>& v, int narrow = 1) {
  std::string c = name;
  c.resize(5, ' ');
  for (std::size_t i = 0; i < v.size(); ++i) {
    char f[32];
    const int w = static_cast<int>(i) < narrow ? 5 : 10;
    std::snprintf(f, sizeof f, "%*.*f", w, w == 5 ? 1 : 3, v[i]);
    c += f;
  }
  return c + "\n";
}

class LoadsTest : public ModelInput {
 public:
  static constexpr Int IELT = 1;

  // Makes element 1 a superelement of NSE subelements on LEVEL with the node freedom counts
  // FREEDOMS, NLT load columns, IHLC user load cases and the internal load case of the imaginary
  // part of each user case in IMAG (0: real only).
  void makeSuperelement(const std::vector<Int>& freedoms, Int NLT, Int IHLC = -1,
                        const std::vector<Int>& imag = {}, Int NSE = 2, Int LEVEL = 1) {
    E = IACD03(12, 250);
    Int ip = E;
    CDAC01(12, ip, 250, 0);
    const Int entry[14] = {NSE, LEVEL, 0, 0, NLT, 0, 0, 0, 0, 0, 0, 0, E, 250};
    ip = 1;
    NCDW01(11, ip, 14, entry);
    IPMPAR = IACD03(13, 36);
    ip = IPMPAR;
    CDAC01(13, ip, 36, 0);
    set(13, IPMPAR, static_cast<Int>(freedoms.size()));
    setSlot(13, IPMPAR);
    // First-freedom table.
    std::vector<Int> f{1};
    for (Int n : freedoms) f.push_back(f.back() + n);
    P15 = IACD03(15, static_cast<Int>(f.size()));
    ip = P15;
    NCDW01(15, ip, static_cast<Int>(f.size()), f.data());
    setSlot(15, P15);
    // Data-group directory.
    IP57 = IACD03(57, kMladiWords);
    ip = IP57;
    CDAC01(57, ip, kMladiWords, 0);
    setSlot(57, IP57);
    // Load control array.
    std::vector<Int> lca{IHLC < 0 ? NLT : IHLC};
    for (Int c = 1; c <= NLT; ++c)
      lca.push_back(c <= static_cast<Int>(imag.size()) ? imag[static_cast<std::size_t>(c - 1)]
                                                        : 0);
    P61 = IACD03(61, static_cast<Int>(lca.size()));
    ip = P61;
    NCDW01(61, ip, static_cast<Int>(lca.size()), lca.data());
    setSlot(61, P61);
    ASSERT_GE(safe.IERR(), 0);
  }

  // Stores RECORDS (their data words) as data group G on the records file; returns the group.
  GroupEntry addGroup(Int g, const std::vector<std::vector<Real>>& records) {
    if (records.empty()) {
      const Int none[3] = {0, 0, 0};
      Int at = IP57 + 3 * (g - 1);
      NCDW01(57, at, 3, none);
      return {};
    }
    std::vector<Real> words;
    for (const auto& r : records) {
      words.push_back(static_cast<Real>(r.size()));
      words.insert(words.end(), r.begin(), r.end());
    }
    Int file = ICDR00(58, 4);
    const Int n = static_cast<Int>(words.size());
    const Int address = IAMD03(file, n);
    Int ip = address;
    MAWT02(file, ip, n, words.data());
    const Int entry[3] = {file, address, n};
    ip = IP57 + 3 * (g - 1);
    NCDW01(57, ip, 3, entry);
    EXPECT_GE(safe.IERR(), 0);
    return GroupEntry{file, address, n};
  }

  // GCOORD records of nodes at the points XYZ (node k at XYZ[k-1]).
  void addCoordinates(const std::vector<std::array<Real, 3>>& xyz) {
    std::vector<std::vector<Real>> recs;
    for (std::size_t k = 0; k < xyz.size(); ++k)
      recs.push_back({static_cast<Real>(k + 1), xyz[k][0], xyz[k][1], xyz[k][2]});
    addGroup(grp::GCOORD, recs);
  }

  void set(Int ia, Int ip, Int value) { SCDW00(ia, ip, value); }
  void setSlot(Int k, Int value) { set(12, E + k - 1, value); }
  Int slot(Int k) { return ICDR00(12, E + k - 1); }

  // The supermatrix whose MDI lies at word IP of array 41 as a dense column-major array.
  static std::vector<Real> dense(Int ip, Int& nrow, Int& ncol) {
    std::vector<Int> w;
    EXPECT_TRUE(readMdi(41, ip, w));
    const MdiCopy mdi{w.data()};
    nrow = mdi.rowStart(mdi.NRP() + 1) - 1;
    ncol = mdi.colStart(mdi.NCP() + 1) - 1;
    std::vector<Real> out(static_cast<std::size_t>(nrow * ncol), 0.0);
    const Int file = ICDR00(mdi.IAMA(), mdi.IPMA());
    Int k = 0;
    forEachStoredBlock(mdi.type(), mdi.NRP(), mdi.NCP(), [&](Int m, Int l) {
      ++k;
      const Int a = ICDR00(mdi.IAMA(), mdi.IPMA() + 1 + k);
      if (a <= 0) return true;
      std::vector<Real> b(static_cast<std::size_t>(mdi.rows(m) * mdi.cols(l)));
      Int at = a;
      MARD02(file, at, static_cast<Int>(b.size()), b.data());
      for (Int c = 0; c < mdi.cols(l); ++c)
        for (Int r = 0; r < mdi.rows(m); ++r)
          out[static_cast<std::size_t>((mdi.rowStart(m) - 1 + r) +
                                       nrow * (mdi.colStart(l) - 1 + c))] =
              b[static_cast<std::size_t>(r + mdi.rows(m) * c)];
      return true;
    });
    return out;
  }

  // The nine load sums of column C.
  std::vector<Real> sums(Int c) {
    const Int ipmgla = slot(67);
    const Int file = ICDR00(67, ipmgla + 3), address = ICDR00(67, ipmgla + 4);
    std::vector<Real> s(9);
    Int ip = address + 9 * (c - 1);
    MARD02(file, ip, 9, s.data());
    return s;
  }

  Int E = 0, IPMPAR = 0, P15 = 0, IP57 = 0, P61 = 0;
};

}  // namespace pelmox::testing
