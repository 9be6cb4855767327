// Every example analysis of examples/ runs as scripts/run-example runs it, and its print file
// holds the values its README gives beside their closed form or published value. A README names
// them in a fenced block "expect", one line each:
//   status N                 the exit status (0 when not given)
//   run FILE                 after the first run, FILE becomes PELMOX.INP and pelmox runs again
//   NAME: TEXT               file NAME holds a line containing TEXT ("*.LIS": any print file)
//   not NAME: TEXT           file NAME holds no such line
// An example folder without such a block fails, so that every example is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

struct Expectation {
  int status = 0;
  std::string rerun;  // the deck of the second run, "" for one run
  struct Line {
    bool absent = false;
    std::string file, text;
  };
  std::vector<Line> lines;
  bool found = false;  // the README has an expect block
};

Expectation readmeExpectation(const std::filesystem::path& readme) {
  Expectation e;
  std::ifstream in(readme);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == "```expect";
      e.found = e.found || inside;
      continue;
    }
    if (line.rfind("```", 0) == 0) break;
    if (line.rfind("status ", 0) == 0) {
      e.status = std::stoi(line.substr(7));
    } else if (line.rfind("run ", 0) == 0) {
      e.rerun = line.substr(4);
    } else if (const auto colon = line.find(": "); colon != std::string::npos) {
      Expectation::Line l;
      std::string file = line.substr(0, colon);
      if (file.rfind("not ", 0) == 0) {
        l.absent = true;
        file = file.substr(4);
      }
      l.file = file;
      l.text = line.substr(colon + 2);
      e.lines.push_back(l);
    } else if (!line.empty()) {
      ADD_FAILURE() << readme << ": an expect line it cannot read: " << line;
    }
  }
  return e;
}

// Whether one of LINES holds the pieces of TEXT in order: " ... " in TEXT stands for any
// characters between them (a value between that is only rounding, such as a component that is
// zero in theory, is left out of the check).
bool linesHold(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0;;) {
    const std::size_t gap = text.find(" ... ", at);
    pieces.push_back(text.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
    if (gap == std::string::npos) break;
    at = gap + 5;
  }
  for (const std::string& line : lines) {
    std::size_t from = 0;
    bool all = true;
    for (const std::string& p : pieces) {
      const std::size_t found = line.find(p, from);
      if (found == std::string::npos) {
        all = false;
        break;
      }
      from = found + p.size();
    }
    if (all) return true;
  }
  return false;
}

// Whether file NAME of RUN (any print file for "*.LIS") holds a line with TEXT (see linesHold).
bool holds(const RunFolder& run, const std::string& name, const std::string& text) {
  if (name != "*.LIS") return linesHold(run.lines(name), text);
  for (const auto& f : std::filesystem::directory_iterator(run.path()))
    if (f.path().extension() == ".LIS" && linesHold(run.lines(f.path().filename().string()), text))
      return true;
  return false;
}

TEST(ExampleRuns, EveryExampleGivesTheValuesOfItsReadme) {
  std::vector<std::string> examples;
  for (const auto& d : std::filesystem::directory_iterator(examplesFolder()))
    if (d.is_directory()) examples.push_back(d.path().filename().string());
  ASSERT_FALSE(examples.empty()) << examplesFolder();
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    const Expectation e = readmeExpectation(examplesFolder() / example / "README.md");
    EXPECT_TRUE(e.found) << "its README.md gives no expect block";
    if (!e.found) continue;
    RunFolder run;
    run.copyExample(example);
    RunResult r = runPelmox(run, {}, {}, 120);
    if (!e.rerun.empty() && r.status == 0) {
      run.write("PELMOX.INP", run.text(e.rerun));
      r = runPelmox(run, {}, {}, 120);
    }
    EXPECT_EQ(r.status, e.status) << r.stdErr;
    expectOrderlyEnd(run, r, example);
    for (const auto& l : e.lines)
      EXPECT_EQ(holds(run, l.file, l.text), !l.absent) << (l.absent ? "not " : "") << l.file << ": " << l.text;
  }
}

}  // namespace
}  // namespace pelmox::e2e
