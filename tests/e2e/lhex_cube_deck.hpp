// The LHEX cube of the end-to-end eigen runs (a unit cube of N x N x N steel bricks clamped at
// x = 0, its modes retracked) and the print file lines of a run but for what follows the day,
// the machine and the run folder, for comparisons of two runs.
#pragma once
#include <regex>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {

// A unit cube of N x N x N LHEX bricks (steel), clamped at x = 0, with the eigen card CARD,
// through the multifrontal solver (SOLM 1) when MULTIFRONTAL; the modes retracked.
inline void writeCubeWith(const RunFolder& f, int n, const std::string& card, bool multifrontal) {
  auto id = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  const double h = 1.0 / n;
  std::string t;
  modelCard(t, "IDENT", {1, 1, 3, 0});
  const int nodes = (n + 1) * (n + 1) * (n + 1);
  for (int v = 1; v <= nodes; ++v) modelCard(t, "GNODE", {double(v), double(v), 3, 123});
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) modelCard(t, "GCOORD", {double(id(i, j, k)), i * h, j * h, k * h});
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        std::vector<double> w = {double(++e), double(e), 21, 0};
        const int low[4] = {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k)};
        for (int v : low) w.push_back(v);
        for (int v : low) w.push_back(v + (n + 1) * (n + 1));
        modelCard(t, "GELMNT1", w);
      }
  for (int k = 1; k <= e; ++k) modelCard(t, "GELREF1", {double(k), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j) modelCard(t, "BNBCD", {double(id(0, j, k)), 3, 1, 1, 1});
  modelCard(t, "MISOSEL", {1, 2.1e11, 0.3, 7.8e3});
  t += "IEND\n";
  f.write("T1.FEM", t);
  f.write("PELMOX.INP", "HEAD LHEX cube, " + card + "\nCMAS    0    2\nITOP    1\nRETR    3    3\n" +
                            (multifrontal ? "SOLM     1\n" : "") + card + "\nIDTY    1\nDYMA    1\nZ\n");
}

// The lines of file NAME, the run folder's name (where the scratch files go) replaced by
// "RUN", each number "#" (and runs of blanks one) in those that carry a date, a time or a time
// account, a rate, or a figure of the machine or the process (memory available, the buffer
// areas sized from it, the scratch files' names), and the used words of the factor's file and
// the matrix data total: the factor's kept chunk takes a file area that lies page for page with
// its memory, so those counts follow where the chunk's memory lies in its page.
inline std::string linesWithoutStamps(const RunFolder& f, const std::string& name) {
  const std::string folder = f.path().string();
  // A number in any of its printed forms (a time of 0.0 or 1.23E-02), and runs of blanks.
  static const std::regex number(R"([-+]?[0-9][0-9.]*(E[-+]?[0-9]+)?)"), spaces(" +");
  static const char* const marks[] = {"DATE", "TIME", "Time", "time", "CPU", "Rate", "RATE", "vailable",
                                      "LENEXT", "HASHING", "BUFFER", "Direct file", "opened", "closed", "sec",
                                      " MD-FILE  NO   8", "STORAGE OF MATRIX"};
  std::string out;
  for (std::string line : f.lines(name)) {
    for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
      line.replace(at, folder.size(), "RUN");
    for (const char* m : marks)
      if (line.find(m) != std::string::npos) {
        line = std::regex_replace(std::regex_replace(line, number, "#"), spaces, " ");
        break;
      }
    out += line + '\n';
  }
  return out;
}

}  // namespace pelmox::e2e
