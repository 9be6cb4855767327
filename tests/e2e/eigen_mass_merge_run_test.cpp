// The mass merge of the multifrontal Lanczos (EIGA) forms no front block where the run's
// working files go with it (its B-products read the sparse form); a run that keeps its working
// files ("SAVE    0       1.0") merges in full, since a later run may read what they hold. The
// two runs of one model must then print the same from the merge on (eigenvalues or stability
// factors, their tables and the retracking, times and dates aside), count the same words on the
// merged matrix's file and on the array of the saved solver instance, and write the same results
// records, bit for bit: the unformed merge changes nothing a user sees. Models: the clamped beam
// of tests/models/eigen_lanczos (vibration), the square column of eigen_completeness (buckling,
// retracked into R1.ZUU) and its IHEX plate (vibration, 1743 freedoms).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// MODEL run as given (SAVING false) or with its working files kept.
void runWithOrWithoutSave(ModelRun& r, const std::string& model, bool saving) {
  r.folder.copyModel(model);
  if (saving) {
    std::string inp = r.folder.text("PELMOX.INP");
    const std::size_t lineEnd = inp.find('\n');
    inp.insert(lineEnd + 1, "SAVE    0       1.0\n");
    r.folder.write("PELMOX.INP", inp);
  }
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

// The print from the mass merge's line on, without the lines that carry times or dates.
std::vector<std::string> fromTheMerge(const std::vector<std::string>& lis) {
  auto at = std::find_if(lis.begin(), lis.end(), [](const std::string& l) {
    return l.find("- MASS MERGE PERFORMED BY") != std::string::npos;
  });
  std::vector<std::string> out;
  for (; at != lis.end(); ++at)
    if (at->find("TIME") == std::string::npos && at->find("DATE") == std::string::npos) out.push_back(*at);
  return out;
}

// The maintenance file's lines that start with PREFIX.
std::vector<std::string> linesStarting(const std::vector<std::string>& mnt, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : mnt)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

TEST(EigenMassMerge, AnUnformedMergePrintsAndWritesWhatTheFullMergeDoes) {
  struct Row {
    const char* model;
    std::vector<std::string> results;  // results files both runs write
  };
  const Row rows[] = {{"eigen_lanczos", {}},
                      {"eigen_completeness/square_column", {"R1.ZUU"}},
                      {"eigen_completeness/plate", {}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    ModelRun scratch, saving;
    runWithOrWithoutSave(scratch, r.model, false);
    runWithOrWithoutSave(saving, r.model, true);
    ASSERT_EQ(scratch.result.status, 0) << scratch.result.stdErr;
    ASSERT_EQ(saving.result.status, 0) << saving.result.stdErr;
    ASSERT_TRUE(saving.folder.has("C.DHS")) << "the saving run keeps its working files";
    const std::vector<std::string> a = fromTheMerge(scratch.lis), b = fromTheMerge(saving.lis);
    ASSERT_GT(a.size(), 10u) << "the merge and the eigenvalue table are printed";
    EXPECT_EQ(a, b);
    // The merged matrix's file (its last word written however the merge went) and the array of
    // the saved solver instance (every merged partition listed with its file address).
    for (const char* prefix : {" MD-FILE  NO   7", " CD-ARRAY NO  45"}) {
      SCOPED_TRACE(prefix);
      const std::vector<std::string> x = linesStarting(scratch.mnt, prefix);
      EXPECT_EQ(x.size(), 1u);
      EXPECT_EQ(x, linesStarting(saving.mnt, prefix));
    }
    if (!r.results.empty()) expectSameResultRecords(scratch.folder, saving.folder, r.results, r.model);
  }
}

}  // namespace
}  // namespace pelmox::e2e
