// Reading the result tables of a print file back as numbers, so that end-to-end tests match a
// value at its node, load case and column, sign included, instead of anywhere on the page.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pelmox::e2e {

// The whitespace-separated fields of LINE.
std::vector<std::string> printedFields(const std::string& line);

// The nine load sums of load case LOADCASE (X-LOAD .. Z-RMOM) as printed in the first load-sum
// table of LIS; empty when not printed.
std::vector<std::string> printedLoadSums(const std::vector<std::string>& lis, int loadCase);

// The six values DX DY DZ RX RY RZ of NODE in load case CASE of the first displacement table
// ("NODAL DISPLACEMENTS") of LIS (DX DY DZ for a node of three freedoms); nothing when the
// table has no such row.
std::optional<std::vector<double>> displacementRow(const std::vector<std::string>& lis, int node,
                                                   int loadCase);
// displacementRow for each of NODES, read in one pass over LIS.
std::vector<std::optional<std::vector<double>>> displacementRows(
    const std::vector<std::string>& lis, const std::vector<int>& nodes, int loadCase);

// The six values X Y Z RX RY RZ of NODE in load case CASE of the first table of reaction forces
// ("REACTION FORCES IN NODES") of LIS; nothing when the table has no such row.
std::optional<std::vector<double>> reactionRow(const std::vector<std::string>& lis, int node,
                                               int loadCase);

// "" when ROW holds EXPECTED (six values) to RELATIVE of the largest of them, else which
// column differs; WHAT names the row in the text.
std::string rowMismatch(const std::optional<std::vector<double>>& row,
                        const std::vector<double>& expected, double relative,
                        const std::string& what);

// The eigenvalues of the eigenvalue table of LIS, in mode order (value lines
// " I  j  I  lambda  I  frequency  I  period  I", lambda signed, the period possibly asterisks).
std::vector<double> tableEigenvalues(const std::vector<std::string>& lis);

// The stability factors of the table of a linear buckling analysis in LIS, in mode order
// (value lines " I  j  I  factor  I").
std::vector<double> stabilityFactors(const std::vector<std::string>& lis);

// The DZ cell of NODE in every mode-shape table of LIS, in mode order.
std::vector<double> nodeDz(const std::vector<std::string>& lis, int node);

// "" when the printed A equals B to one unit of its seventh digit (the table's 0.ddddddd D+ee),
// else both, to eight digits.
std::string sameToPrintedDigits(double a, double b);

}  // namespace pelmox::e2e
