// Tests of the result-case texts: a case of one basic load case takes its "TDLOAD" text or a
// generated LLC name, a combination gets the COMB....ION name with the names of its first four
// named load cases, an eigenvalue case its mode and frequency, and an existing text stays.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "results/direct_files_test_support.hpp"
#include "results/record_access.hpp"
#include "results/results_files.hpp"
#include "results/text_records.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/result_case_texts.hpp"

namespace pelmox {
namespace {

class ResultCaseTexts : public testing::DirectFilesFixture {
 protected:
  void SetUp() override {
    DirectFilesFixture::SetUp();
    openSelectedKeldat("R1.ZUN");
  }
  static void record(std::string_view name, std::vector<Real4> words) {
    words.insert(words.begin(), static_cast<Real4>(words.size() + 1));
    Int n = static_cast<Int>(words.size()), st = 0;
    PRES73(name, n, words.data(), n, st);
    ASSERT_EQ(st, 0) << name;
  }
  static void text(std::string_view group, Int ref, const std::string& name, std::vector<std::string> lines) {
    for (std::string& l : lines) l.resize(80, ' ');
    const Int r[1] = {ref};
    Int st = 0;
    PTXT73(group, r, 1, name, 1, lines.empty() ? nullptr : lines.data(), static_cast<Int>(lines.size()), st);
    ASSERT_EQ(st, 0) << group << " " << ref;
  }
  // The TDRESREF text of IRES: name and lines, trailing blanks cut.
  static std::vector<std::string> caseText(Int ires) {
    std::string name(80, ' ');
    std::array<std::string, 4> lines;
    lines.fill(std::string(80, ' '));
    Int nt = 0, nl = 0, st = 0;
    const Int r[1] = {ires};
    GTXT73("TDRESREF", r, 1, name, nt, 4, lines.data(), nl, st);
    std::vector<std::string> out;
    if (st != 0) return out;
    auto cut = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    out.push_back(cut(name));
    for (Int k = 0; k < nl; ++k) out.push_back(cut(lines[static_cast<std::size_t>(k)]));
    return out;
  }
};

TEST_F(ResultCaseTexts, TextsDerivedFromTheFile) {
  // Load-case texts: 7 is WAVE with two lines; 2 to 6 are named, 5 of them differently.
  text("TDLOAD", 7, "WAVE", {"100-YEAR WAVE", "FROM NORTH"});
  for (Int lc = 2; lc <= 6; ++lc) text("TDLOAD", lc, "LOAD" + std::to_string(lc), {});
  // Case 1: load case 7. Case 2: load case 8 without text. Case 3: six load cases, ICASE 12.
  // Case 4: mode 3 with factor 2.0. Case 5: already named.
  record("RDRESREF", {1, 0, 1, 0, 0, 0});
  record("RBLODCMB", {1, 0, 1, 7, 0, 1});
  record("RDRESREF", {2, 0, 2, 0, 0, 0});
  record("RBLODCMB", {2, 0, 1, 8, 0, 1});
  record("RDRESREF", {3, 0, 12, 6, 0, 0});
  record("RBLODCMB", {3, 0, 6, 1, 0, 1, 2, 0, 1, 3, 0, 1, 4, 0, 1, 5, 0, 1, 6, 0, 1});
  record("RDRESREF", {4, 0, 4, 1, 0, 1, 1, 3, 2.0f});
  record("RDRESREF", {5, 0, 5, 0, 0, 0});
  record("RBLODCMB", {5, 0, 1, 7, 0, 1});
  text("TDRESREF", 5, "MINE", {});
  struct Case { Int ires; std::vector<std::string> want; };
  const std::vector<Case> cases = {
      {1, {"WAVE", "100-YEAR WAVE", "FROM NORTH"}},
      {2, {"LLC00008"}},
      {3, {"COMB0012ION", "LOAD2", "LOAD3", "LOAD4", "LOAD5"}},
      {4, {"EIGENVALUE     3", "FREQUENCY  0.20000000E+01"}},
      {5, {"MINE"}},
  };
  for (const Case& c : cases) {
    Int ierr = -9;
    RENRES(0, 0, c.ires, 6, ierr);
    EXPECT_EQ(ierr, 0) << "case " << c.ires;
    EXPECT_EQ(caseText(c.ires), c.want) << "case " << c.ires;
  }
  // A case without a result-case record is left alone.
  Int ierr = -9;
  RENRES(0, 0, 6, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(caseText(6).empty());
}


TEST_F(ResultCaseTexts, ResultCasesEnumeratedColumnByColumn) {
  // Case 1: load case 7 renamed 12 by a code-10 triple; case 2 complex, mode 3 of factor 2.5.
  record("RDRESREF", {1, 0, 7, 0, 0, 1, 10, 12, 0});
  record("RDRESREF", {2, 0, 8, 0, 1, 1, 7, 3, 2.5f});
  struct Step {
    Int ires, icplx, icase, kind, index;
    Real value;
    Int ierr;
  } steps[] = {{1, 0, 12, 0, 0, 0.0, 0}, {2, -1, 8, 7, 3, 2.5, 0}, {2, 1, 8, 7, 3, 2.5, 0},
               {3, 0, 3, 0, 0, 0.0, 1}};
  Int ires = 0, icplx = 0, icase = 0, kind = 0, index = 0, ierr = 0;
  Real value = 0;
  for (const auto& s : steps) {
    RESC78(ires, icplx, icase, kind, index, value, ierr);
    EXPECT_EQ(std::vector<Int>({ires, icplx, icase, kind, index, ierr}),
              std::vector<Int>({s.ires, s.icplx, s.icase, s.kind, s.index, s.ierr}))
        << "step of case " << s.ires << " part " << s.icplx;
    EXPECT_EQ(value, s.value) << "case " << s.ires;
  }
}

}  // namespace
}  // namespace pelmox
