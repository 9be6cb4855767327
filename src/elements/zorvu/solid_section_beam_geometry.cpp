// SECB geometry kernels (see the header). The constants come from NUMCON: pi (word 1), 0.5
// (12), 0.001 degrees below which no turn is made (30), 1e-4 for a varying eccentricity (31),
// 1e-6 for a degenerate direction (33); the determinant tolerance is 100 DMCH00(4).
#include "elements/zorvu/solid_section_beam_geometry.hpp"

#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/line_integration.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"

namespace pelmox {

namespace {

// Largest number of passes of DCOS31 (the first and nine repeats).
constexpr int kAxisPasses = 10;

Real norm3(const Real* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Every rejected direction in LNCB31 ends here, so the flag and its two lines stay the same for
// all its tests. The flag is set first because the second line prints it.
void lncbFailure(Int IOUT, Int& IERR) {
  IERR = -3;
  zorvu::traceLine(IOUT, " *** ERROR RETURN FROM LNCB31 ***");
  zorvu::traceLine(IOUT, "     ERROR FLAG =" + intField(IERR, 3));
}

std::string elementField(Int IEL) { return intField(IEL, 5); }

// One pass of DCOS31: the axes of each node from the quadratic curve through P = XG + D.
void axisPass(const Real* ALFA, const Real* XGAID, const Real* XG, const Real* D, Real* LAMB, Int IOUT,
              Int& IERR) {
  // P is the node line shifted by D, so tangents and aid directions both refer to the shifted
  // curve; with D zero it is the node line itself.
  Real P[9];
  for (int i = 0; i < 9; ++i) P[i] = XG[i] + D[i];
  // Row j holds the derivatives of the three quadratic shapes at xi = -1, 0, +1. Nodes at 0, 1, 2
  // on a line give -1.5*0 + 2*1 - 0.5*2 = 1 at the first node, and 1 at the other two.
  static constexpr Real kTangent[3][3] = {{-1.5, 2.0, -0.5}, {-0.5, 0.0, 0.5}, {0.5, -2.0, 1.5}};
  for (int j = 0; j < 3; ++j) {
    Real V[9] = {}, T[9] = {};
    for (int c = 0; c < 3; ++c)
      V[c] = kTangent[j][0] * P[c] + kTangent[j][1] * P[3 + c] + kTangent[j][2] * P[6 + c];
    // A failure does not end the loop: the remaining nodes are still worked out, and IERR keeps
    // its -3 because nothing here clears it.
    LNCB31(P + 3 * j, XGAID + 3 * j, ALFA[j], V, T, IOUT, IERR);
    for (int i = 0; i < 9; ++i) LAMB[9 * j + i] = V[i];
  }
}

// True when every row of each node's block of LAMB has turned by less than 0.25 degrees
// against OLD.
bool axesSettled(const Real* LAMB, const Real* OLD) {
  const Real limit = std::cos(numcon.word(14) * numcon.word(1) / 180.0);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Real d = 0.0;
      // The product runs over component i of the three axes. Such rows of an orthonormal triad are
      // unit vectors too, so d is the cosine of the turn of that row.
      for (int c = 0; c < 3; ++c) d += LAMB[9 * j + 3 * c + i] * OLD[9 * j + 3 * c + i];
      // The absolute value lets a reversed row pass as settled; the negated comparison makes a NaN
      // count as not settled.
      if (!(std::fabs(d) >= limit)) return false;
    }
  return true;
}

// Spread of one eccentricity (row 0 along y, row 1 along z) over the nodes against an absolute
// limit: 0.2, 0.2, 0.2 gives 0, while 0.2, 0.2, 0.3 gives 0.1 and starts the repeated passes.
bool varies(const Real* REX, int row) {
  const Real a = REX[row], b = REX[2 + row], c = REX[4 + row];
  return std::fmax(a, std::fmax(b, c)) - std::fmin(a, std::fmin(b, c)) > numcon.word(31);
}

}  // namespace

// Two cross products build the axes: z = x x e is normal to the plane of tangent and aid
// direction, and y = z x x lies in that plane towards the aid point. With x = (1,0,0) and e =
// (0,1,0) this gives z = (0,0,1) and y = (0,1,0). Only the first column of VLOC is read, and it
// need not have unit length.
void LNCB31(const Real* XAX, const Real* XR, Real ALFA, Real* VLOC, Real* T, Int IOUT, Int& IERR) {
  const Real small = numcon.word(33);
  const bool turn = std::fabs(ALFA) >= numcon.word(30);
  const Real angle = ALFA * numcon.word(1) / 180.0;
  const Real c = std::cos(angle), s = std::sin(angle);
  Real e[3] = {XR[0] - XAX[0], XR[1] - XAX[1], XR[2] - XAX[2]};
  const Real le = norm3(e);
  // An aid point on the axis point leaves no reference direction (and would divide by zero).
  if (!(le > small)) return lncbFailure(IOUT, IERR);
  for (Real& v : e) v /= le;
  const Real lx = norm3(VLOC);
  // The negated comparison also rejects a NaN length.
  if (!(lx > small)) return lncbFailure(IOUT, IERR);
  Real x[3] = {VLOC[0] / lx, VLOC[1] / lx, VLOC[2] / lx};
  for (int i = 0; i < 3; ++i) VLOC[i] = x[i];
  Real z[3], zu[3], y[3], yu[3], lz = 0.0, ly = 0.0;
  CROS30(x, e, z, lz, zu);
  // x and e are unit vectors here, so lz is the sine of the angle between them and the limit does
  // not depend on the distance to the aid point.
  if (!(lz > small)) return lncbFailure(IOUT, IERR);
  CROS30(zu, x, y, ly, yu);
  if (!(ly > small)) return lncbFailure(IOUT, IERR);
  for (int i = 0; i < 3; ++i) {
    // At 90 degrees c = 0 and s = 1: the new y is the old z and the new z is minus the old y, a
    // right-handed turn about x.
    const Real yi = turn ? c * yu[i] + s * zu[i] : yu[i];
    const Real zi = turn ? -s * yu[i] + c * zu[i] : zu[i];
    VLOC[3 + i] = yi, VLOC[6 + i] = zi;
  }
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) T[r + 3 * i] = VLOC[3 * r + i];
}

void DCOS31(const Real* ALFA, const Real* XGAID, const Real* XG, Real* LAMB, const Real* REX, Int IOUT,
            Int IPRINT, Int IEL, Int& IERR) {
  Real D[9] = {};
  axisPass(ALFA, XGAID, XG, D, LAMB, IOUT, IERR);
  // Equal eccentricities at all nodes, however large, leave the axes of the first pass. Otherwise
  // the centres depend on the axes and the axes on the centres, hence the iteration.
  if (varies(REX, 0) || varies(REX, 1)) {
    bool settled = false;
    for (int pass = 1; pass < kAxisPasses && !settled; ++pass) {
      // axisPass overwrites LAMB, so the offsets and the settling test both need this copy of the
      // previous axes.
      Real old[27];
      for (int i = 0; i < 27; ++i) old[i] = LAMB[i];
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
          D[3 * k + c] = REX[2 * k] * old[9 * k + 3 + c] + REX[2 * k + 1] * old[9 * k + 6 + c];
      axisPass(ALFA, XGAID, XG, D, LAMB, IOUT, IERR);
      settled = axesSettled(LAMB, old);
    }
    // This is a warning only: IERR stays as it is and LAMB keeps the axes of the last pass.
    if (!settled) {
      zorvu::traceLine(IOUT, " *** WARNING ***  ELEMENT NO:" + elementField(IEL) +
                                 "   (BEAM) HAS NOT CORRECT LOCAL COORDINATE");
      zorvu::traceLine(IOUT, std::string(18, ' ') + "SYSTEM IN THE NODES EVEN AFTER 10 ITERATONS. TRY A BEAM");
      zorvu::traceLine(IOUT, std::string(18, ' ') + "WITH LESS VARIATION OF THE NODAL ECCENTRICITIES.");
    }
  }
  if (IPRINT >= 2) {
    zorvu::traceLine(IOUT, " ENTERING DCOS31 FOR ELEMENT " + elementField(IEL) + " :");
    zorvu::traceLine(IOUT, "ARRAY LAMB :");
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const FmtItem items[] = {FmtItem(LAMB[9 * j + i]), FmtItem(LAMB[9 * j + 3 + i]), FmtItem(LAMB[9 * j + 6 + i])};
        zorvu::traceLine(IOUT, zorvu::formatLine("(1P,3E15.6)", items));
      }
    zorvu::traceLine(IOUT, " LEAVING DCOS31 FOR ELEMENT " + elementField(IEL));
  }
  // A nonzero flag brought in by the caller is reported here as well, so IERR has to be 0 on
  // entry.
  if (IERR != 0) {
    zorvu::traceLine(IOUT, " *** ERROR RETURN FROM DCOS31 ***");
    zorvu::traceLine(IOUT, "     ERROR FLAG=" + intField(IERR, 3));
    zorvu::traceLine(IOUT, "     ELEMENT " + elementField(IEL) + "   IN ERROR");
    zorvu::traceLine(IOUT, " LEAVING DCOS31 FOR ELEMENT " + elementField(IEL));
  }
}

void JACB31(Real* AJ, Real* AJI, Real& DETJ, const Real* XG, const Real* XI, const Real* LAMB, const Real* TH,
            const Real* REX, Int IEL, Int IOUT, Int IPRINT, Int& IERR) {
  Real N[3], dN[3];
  zorvu::quadraticLineShapes(XI[0], N, dN);
  const Real half = numcon.word(12);
  for (int i = 0; i < 9; ++i) AJ[i] = 0.0, AJI[i] = 0.0;
  for (int k = 0; k < 3; ++k) {
    // With REX 0.1, height 0.4 and eta = 1 the offset is 0.1 + 1*0.4*0.5 = 0.3.
    const Real a = REX[2 * k] + XI[1] * TH[2 * k] * half;
    const Real b = REX[2 * k + 1] + XI[2] * TH[2 * k + 1] * half;
    const Real* y = LAMB + 9 * k + 3;
    const Real* z = LAMB + 9 * k + 6;
    for (int c = 0; c < 3; ++c) {
      AJ[3 * c] += dN[k] * (XG[3 * k + c] + a * y[c] + b * z[c]);
      AJ[1 + 3 * c] += N[k] * TH[2 * k] * half * y[c];
      AJ[2 + 3 * c] += N[k] * TH[2 * k + 1] * half * z[c];
    }
  }
  // For a straight uniform beam this is L/2 * hy/2 * hz/2: length 2 and heights 0.2 give 1 * 0.1 *
  // 0.1 = 0.01.
  const Real det = zorvu::cofactorDeterminant(AJ);
  if (!(std::fabs(det) > 100.0 * DMCH00(4))) {
    DETJ = det;
    IERR = -3;
    zorvu::traceLine(IOUT, " *** ERROR RETURN FROM JACB31 ***");
    zorvu::traceLine(IOUT, "     ERROR FLAG =" + intField(IERR, 3));
    zorvu::traceLine(IOUT, "     ELEMENT " + elementField(IEL) + "   IN ERROR");
    zorvu::traceLine(IOUT, " LEAVING JACB31 FOR ELEMENT " + elementField(IEL));
    return;
  }
  // The volume weight has to be positive, while the inverse needs the determinant with its sign.
  DETJ = std::fabs(det);
  zorvu::adjugateInverse(AJ, det, AJI);
  if (IPRINT >= 4) {
    zorvu::traceLine(IOUT, " ENTERING JACB31 FOR ELEMENT " + elementField(IEL) + " :");
    zorvu::traceLine(IOUT, "THE JACOBI MATRIX :");
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) zorvu::traceLine(IOUT, realField("(1P,E15.6)", AJ[(r - 1) + 3 * (c - 1)]));
    zorvu::traceLine(IOUT, " LEAVING JACB31 FOR ELEMENT " + elementField(IEL));
  }
}

namespace zorvu {

void secbPointGeometry(const Real* XI, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* LAMB,
                       const Real* TH, const Real* REX, Int IEL, Int IOUT, Int IPRINT, Real* N, Real* dN,
                       Real* AJ, Real* AJI, Real& DETJ, Real* T, Int& IERR) {
  JACB31(AJ, AJI, DETJ, XG, XI, LAMB, TH, REX, IEL, IOUT, IPRINT, IERR);
  // On this exit N, dN and T are not set.
  if (IERR < 0) return;
  quadraticLineShapes(XI[0], N, dN);
  Real xax[3], xr[3];
  for (int c = 0; c < 3; ++c) {
    xax[c] = N[0] * XG[c] + N[1] * XG[3 + c] + N[2] * XG[6 + c];
    xr[c] = N[0] * XGAID[c] + N[1] * XGAID[3 + c] + N[2] * XGAID[6 + c];
  }
  const Real angle = N[0] * ALFA[0] + N[1] * ALFA[1] + N[2] * ALFA[2];
  // The tangent is the first Jacobian row, taken at the point's own eta and zeta and not on the
  // node line. The first row of T is thus parallel to that Jacobian row, a property SECB36 uses.
  Real V[9] = {AJ[0], AJ[3], AJ[6], 0, 0, 0, 0, 0, 0};
  LNCB31(xax, xr, angle, V, T, IOUT, IERR);
}

bool secbHeightsPositive(const Real* TH) {
  for (int i = 0; i < 6; ++i)
    if (!(TH[i] > 0.0)) return false;
  return true;
}

void secbErrorLines(Int IOUT, const char* name, const char* tail, Int IERR, Int IEL, bool leaving) {
  traceLine(IOUT, " *** ERROR RETURN FROM " + std::string(name) + tail);
  traceLine(IOUT, "     ERROR FLAG =" + intField(IERR, 3));
  traceLine(IOUT, "     ELEMENT " + elementField(IEL) + "   IN ERROR");
  if (leaving) traceLine(IOUT, " LEAVING " + std::string(name) + " FOR ELEMENT " + elementField(IEL));
}

void secbInputTrace(Int IOUT, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH) {
  auto value = [&](const char* label, int k, Real v) {
    traceLine(IOUT, std::string(label) + std::to_string(k + 1) + "  = " + realField("(1P,E12.5)", v));
  };
  for (int k = 0; k < 3; ++k) {
    value("     XG", k, XG[3 * k]), value("     YG", k, XG[3 * k + 1]), value("     ZG", k, XG[3 * k + 2]);
    value("    THY", k, TH[2 * k]), value("    THZ", k, TH[2 * k + 1]);
    value("  XGAID", k, XGAID[3 * k]), value("  YGAID", k, XGAID[3 * k + 1]), value("  ZGAID", k, XGAID[3 * k + 2]);
    value("   ALFA", k, ALFA[k]);
  }
}

}  // namespace zorvu

}  // namespace pelmox
