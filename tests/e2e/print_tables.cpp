// Result tables of a print file read back as numbers (see the header).
#include "e2e/print_tables.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace pelmox::e2e {
// Turns the text of a print file back into values by the shape of its lines: marker titles, field
// counts and fixed columns. The row readers split a line at whitespace, follow table titles with a
// flag and settle on the first row that fits the load case and node. The column readers keep no
// such state: they test each line by itself and collect the matches in print order. Numbers
// printed with a D exponent are converted only in the column readers.
std::vector<std::string> printedFields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

std::vector<std::string> printedLoadSums(const std::vector<std::string>& lis, int loadCase) {
  bool inside = false;
  for (const std::string& l : lis) {
    // The flag stays set once the title has been seen, so the first later line of ten fields that
    // starts with the load case is taken. That number is dropped and the other nine fields are
    // returned as text.
    if (l.find("LOADCASE    X-LOAD") != std::string::npos) inside = true;
    const auto f = printedFields(l);
    if (inside && f.size() == 10 && f[0] == std::to_string(loadCase)) return {f.begin() + 1, f.end()};
  }
  return {};
}

namespace {

std::vector<std::string> tokens(const std::string& line) { return printedFields(line); }

// Digits only: "12" passes, while "-3" and "1.0" are refused.
bool isInteger(const std::string& t, int& value) {
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::atoi(t.c_str());
  return true;
}

// The whole token must be consumed, so "0.5D+01" is refused because strtod stops at the D.
bool isReal(const std::string& t, double& value) {
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return !t.empty() && end == t.c_str() + t.size();
}

// The values of TOKS from FIRST on when all are numbers and there are six of them.
std::optional<std::vector<double>> sixValues(const std::vector<std::string>& toks,
                                             std::size_t first) {
  if (toks.size() != first + 6) return std::nullopt;
  std::vector<double> v(6);
  for (std::size_t i = 0; i < 6; ++i)
    if (!isReal(toks[first + i], v[i])) return std::nullopt;
  return v;
}

}  // namespace

std::vector<std::optional<std::vector<double>>> displacementRows(
    const std::vector<std::string>& lis, const std::vector<int>& nodes, int loadCase) {
  std::vector<std::optional<std::vector<double>>> rows(nodes.size());
  // A node asked for twice keeps both places: for NODES {7, 3, 7}, node 7 maps to 0 and 2, and one
  // printed row fills both.
  std::map<int, std::vector<std::size_t>> wanted;  // node -> its places in NODES
  for (std::size_t i = 0; i < nodes.size(); ++i) wanted[nodes[i]].push_back(i);
  bool inTable = false;
  const std::vector<std::size_t>* current = nullptr;
  for (const std::string& line : lis) {
    if (wanted.empty()) break;
    if (line.find("NODAL DISPLACEMENTS") != std::string::npos) inTable = true;
    if (line.find("REACTION FORCES") != std::string::npos) inTable = false;
    if (!inTable) continue;
    const auto toks = tokens(line);
    int n = 0;
    double x = 0;
    // A node line: the node number and its three coordinates.
    if (toks.size() == 4 && isInteger(toks[0], n) && isReal(toks[1], x)) {
      const auto w = wanted.find(n);
      // A node that is not wanted clears the pointer, so that its load case lines are not credited
      // to the node before it.
      current = w == wanted.end() ? nullptr : &w->second;
      continue;
    }
    int k = 0;
    if (current == nullptr || toks.empty() || toks[0] != "LOADCASE" || toks.size() < 2 ||
        !isInteger(toks[1], k) || k != loadCase)
      continue;
    std::optional<std::vector<double>> row;
    // Eight fields are LOADCASE, its number and six values. With any other count but five the node
    // stays current, and a later line can still supply its row.
    if (toks.size() == 8) {
      row = sixValues(toks, 2);
    } else if (toks.size() == 5) {
      // A node of three freedoms (membranes, solids): DX DY DZ only.
      std::vector<double> v(3);
      bool ok = true;
      for (std::size_t i = 0; i < 3; ++i) ok = ok && isReal(toks[2 + i], v[i]);
      if (ok) row = v;
    } else {
      continue;
    }
    for (std::size_t i : *current) rows[i] = row;
    // The first row of the load case settles the node, and the pass ends once no node is left. The
    // erase destroys the vector that current points to, hence the reset right after it.
    wanted.erase(nodes[current->front()]);
    current = nullptr;
  }
  return rows;
}

std::optional<std::vector<double>> displacementRow(const std::vector<std::string>& lis, int node,
                                                   int loadCase) {
  return displacementRows(lis, {node}, loadCase)[0];
}

std::optional<std::vector<double>> reactionRow(const std::vector<std::string>& lis, int node,
                                               int loadCase) {
  bool inTable = false;
  for (const std::string& line : lis) {
    if (line.find("REACTION FORCES IN NODES") != std::string::npos) inTable = true;
    if (line.find("SUM OF REACTION FORCES") != std::string::npos) inTable = false;
    if (!inTable) continue;
    const auto toks = tokens(line);
    int k = 0, n = 0;
    // Here the load case comes before the node, and both stand on the same line as the values.
    if (toks.size() == 8 && isInteger(toks[0], k) && isInteger(toks[1], n) && k == loadCase &&
        n == node)
      return sixValues(toks, 2);
  }
  return std::nullopt;
}

std::string rowMismatch(const std::optional<std::vector<double>>& row,
                        const std::vector<double>& expected, double relative,
                        const std::string& what) {
  if (!row) return what + ": no such row";
  double scale = 0;
  // One tolerance serves all columns: with a largest value of 200 and RELATIVE 1e-3, each may
  // differ by 0.2, even where 0 is expected. ROW and EXPECTED must both hold six values.
  for (double e : expected) scale = std::max(scale, std::fabs(e));
  for (std::size_t i = 0; i < 6; ++i)
    if (std::fabs((*row)[i] - expected[i]) > relative * scale) {
      std::ostringstream s;
      s << what << ": column " << i + 1 << " is " << (*row)[i] << ", expected " << expected[i];
      return s.str();
    }
  return "";
}

namespace {

// Column 2 of the lines of LIS that match LINE (groups 2 and 3 the mantissa and exponent of a
// value printed as "xD+nn").
std::vector<double> tableColumn(const std::vector<std::string>& lis, const std::regex& line) {
  std::vector<double> out;
  for (const auto& l : lis) {
    std::smatch m;
    // The whole line must match. "0.1234567D+03" is read as 0.1234567 times 10^3, since stod does
    // not know the D exponent.
    if (std::regex_match(l, m, line))
      out.push_back(std::stod(m[2].str()) * std::pow(10.0, std::stoi(m[3].str())));
  }
  return out;
}

}  // namespace

std::vector<double> tableEigenvalues(const std::vector<std::string>& lis) {
  static const std::regex value(
      R"(^  I +(\d+) +I +(-?[0-9.]+)D([+-]\d+) +I +[0-9.]+ +I +[0-9.*]+ +I *$)");
  return tableColumn(lis, value);
}

std::vector<double> stabilityFactors(const std::vector<std::string>& lis) {
  // The line must end after the factor's column, which keeps out eigenvalue lines with their two
  // further columns.
  static const std::regex value(R"(^ +I +(\d+) +I +(-?[0-9.]+)D([+-]\d+) +I *$)");
  return tableColumn(lis, value);
}

std::vector<double> nodeDz(const std::vector<std::string>& lis, int node) {
  std::vector<double> out;
  // Print lines start with a blank for the carriage control, then " I", 10 blanks, the node.
  const std::string head = "  I" + std::string(10, ' ');
  for (const auto& l : lis) {
    if (l.size() < 75 || l.compare(0, 13, head) != 0) continue;
    const std::string number = l.substr(13, 8);
    if (number.find_first_not_of(" 0123456789") != std::string::npos) continue;
    // The test for an all-blank cell must come first, because stoi throws when it finds no digits.
    if (number.find_first_not_of(' ') == std::string::npos || std::stoi(number) != node) continue;
    std::string cell = l.substr(55, 12);  // the third cell
    for (char& c : cell)
      if (c == 'D') c = 'E';
    out.push_back(std::stod(cell));
  }
  return out;
}

std::string sameToPrintedDigits(double a, double b) {
  // For b = 123.4567 the floor of the logarithm is 2, so the unit is 10^(2+1-7) = 1e-4, the
  // seventh digit of 0.1234567D+03. The factor 1.01 leaves room for rounding in the difference.
  const double unit = std::pow(10.0, std::floor(std::log10(std::abs(b))) + 1.0 - 7.0);
  if (std::abs(a - b) <= 1.01 * unit) return "";
  char text[96];
  std::snprintf(text, sizeof text, "%.7e against %.7e", a, b);
  return text;
}

}  // namespace pelmox::e2e
