// Local axes of flat elements and the plane strain rotation (see the header).
#include "elements/flat_element_axes.hpp"

#include <cmath>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_products.hpp"
#include "platform/format_engine.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Pads with blanks, or cuts, to exactly 132 characters.
void printLine132(std::string_view text) {
  std::string line(text);
  line.resize(132, ' ');
  WRLINE(std::string_view(line));
}

}  // namespace

// The x axis runs along edge 1-2, z is normal to the plane of nodes 1 to 3, and y completes the
// right-handed set. TRA is stored by columns, so row i of column j is at 3*j + i, both from zero.
// Nodes (0,0,0), (2,0,0), (0,3,0) give the normal (0,0,3) and TRA the unit matrix. After an error
// TRA may hold the rows found so far.
void DIRC30(Real* TRA, const Real* X, const Real* Y, const Real* Z, Int4 IW, Int& IERR) {
  IERR = 0;
  auto fail = [&](char axis) {
    IERR = -3;
    CHGLIN(1);
    printLine132(" *** ERROR *** Bad element shape ");
    if (axis == 'X') {
      printLine132("               Local X-axis cannot be defined ");
      printLine132("               Coinciding nodes ");
    } else if (axis == 'Y') {
      printLine132("               Local Y-axis cannot be defined ");
    } else {
      printLine132("               Local Z-axis cannot be defined ");
      printLine132("               Coinciding nodes or three nodes on a straight line");
    }
    zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, " *** ERROR RETURN FROM DIRC30 ");
    const std::string label("     ERROR FLAG =");
    const FmtItem items[] = {FmtItem(label), FmtItem(IERR)};
    zorvu::traceLine(IW, zorvu::formatLine("(A,I5)", items));
  };
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  const Real g = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written as a negated comparison so that a NaN length fails too. The limit is absolute, in the
  // units of the coordinates.
  if (!(g >= 1.0e-6)) return fail('X');
  const Real ex[3] = {d[0] / g, d[1] / g, d[2] / g};
  for (int j = 0; j < 3; ++j) TRA[3 * j] = ex[j];
  const Real v[3] = {X[2] - X[0], Y[2] - Y[0], Z[2] - Z[0]};
  const Real n[3] = {ex[1] * v[2] - ex[2] * v[1], ex[2] * v[0] - ex[0] * v[2], ex[0] * v[1] - ex[1] * v[0]};
  // Since ex has unit length, t is the distance of node 3 from the line through nodes 1 and 2.
  const Real t = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(t >= 1.0e-6)) return fail('Z');
  const Real ez[3] = {n[0] / t, n[1] / t, n[2] / t};
  for (int j = 0; j < 3; ++j) TRA[3 * j + 2] = ez[j];
  const Real w[3] = {ez[1] * ex[2] - ez[2] * ex[1], ez[2] * ex[0] - ez[0] * ex[2], ez[0] * ex[1] - ez[1] * ex[0]};
  const Real a = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  // The vectors ez and ex are perpendicular unit vectors, so a is 1 apart from rounding.
  if (!(a >= 1.0e-3)) return fail('Y');
  for (int j = 0; j < 3; ++j) TRA[3 * j + 1] = w[j] / a;
}

void COPL80(Int NNODE, Real* X, Real* Y, Real* Z, Int NDOF, Real* T, Int& IERR) {
  const Int iw = safe.IW(), trace = safe.IPSW08();
  if (trace > 4) {
    for (int i = 0; i < 3; ++i) zorvu::traceLine(iw, "");
    zorvu::traceLine(iw, " ENTERING COPL80");
  }
  IERR = 0;
  // INSM11 is given just the diagonal blocks, so the rest of T must be cleared first.
  for (Int k = 0; k < NDOF * NDOF; ++k) T[k] = 0.0;
  auto failure = [&] {
    IERR = -2;
    for (int i = 0; i < 3; ++i) zorvu::traceLine(iw, "");
    zorvu::traceLine(iw, " *** ERROR RETURN FROM COPL80 ***");
    const std::string label("     ERROR FLAG =");
    const FmtItem items[] = {FmtItem(label), FmtItem(IERR)};
    zorvu::traceLine(iw, zorvu::formatLine("(A,I3)", items));
  };
  Real tra[9] = {};
  Int e = 0;
  DIRC30(tra, X, Y, Z, static_cast<Int4>(iw), e);
  // The working copies hold at most eight nodes.
  if (e < 0 || NNODE < 3 || NNODE > 8) return failure();
  Real rel[24], loc[24];
  for (Int i = 0; i < NNODE; ++i) {
    // Taking node 1 as origin makes its local coordinates zero. A fourth node off the plane of the
    // first three keeps a nonzero local z, which the flat shell driver tests for warp.
    rel[3 * i] = X[i] - X[0];
    rel[3 * i + 1] = Y[i] - Y[0];
    rel[3 * i + 2] = Z[i] - Z[0];
  }
  MULT10(tra, rel, loc, 3, 3, NNODE, 1, e);
  if (e < 0) return failure();
  // The inputs are overwritten after the product has succeeded; a failed insertion below leaves
  // them already in local axes.
  for (Int i = 0; i < NNODE; ++i) {
    X[i] = loc[3 * i];
    Y[i] = loc[3 * i + 1];
    Z[i] = loc[3 * i + 2];
  }
  // Positions count from 1 and NDOF is taken as a multiple of 3: with 24 freedoms f runs 1, 4, up
  // to 22, one block for each triple of translations or rotations.
  for (Int f = 1; f <= NDOF; f += 3) {
    INSM11(tra, T, 3, 3, NDOF, NDOF, f, f, 0, e);
    if (e < 0) return failure();
  }
  if (trace >= 5) {
    zorvu::traceLine(iw, "");
    zorvu::traceLine(iw, " LEAVING COPL80");
    zorvu::traceLine(iw, "");
    zorvu::traceLine(iw, " T-MATRIX :");
    zorvu::traceLine(iw, "");
    PRM630(T, NDOF, NDOF, iw);
  }
}

// THETA is in radians. At 45 degrees the strains (1, 0, 0) become (0.5, 0.5, -1).
void PLRT30(Real THETA, Real* T) {
  const Real c = std::cos(THETA), s = std::sin(THETA);
  // Rows by columns: T(i,j) at T[(j-1)*3 + i-1].
  T[0] = c * c;
  T[3] = s * s;
  T[6] = s * c;
  T[1] = s * s;
  T[4] = c * c;
  T[7] = -s * c;
  // The factor 2 stands in the shear row alone because the shear component is the engineering
  // strain, twice the tensor one.
  T[2] = -2.0 * s * c;
  T[5] = 2.0 * s * c;
  T[8] = c * c - s * s;
}

}  // namespace pelmox
