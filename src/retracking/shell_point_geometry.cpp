// XYZ880, XYZ680 and VECC30 (see the header). The shape functions are the elements' own.
#include "retracking/shell_point_geometry.hpp"

#include <algorithm>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"

namespace pelmox {

namespace {

// X, Y, Z summed side by side, X and Y as the two lanes of one vector: each lane takes its own
// operations in the order of the nodes, as three separate sums would.
void pointAt(Real& X, Real& Y, Real& Z, Int n, const Real* N, const Real* XG, const Real* YG,
             const Real* ZG, Real ZE, const Real* V3, const Real* THK) {
  using Pair = Real __attribute__((vector_size(16)));
  // One direction vector serves all nodes of the point, while thickness is taken node by node.
  const Pair v = {V3[0], V3[1]};
  Pair xy = {0.0, 0.0};
  Real z = 0.0;
  for (Int i = 0; i < n; ++i) {
    // ZE runs through the thickness from the middle surface: with THK 0.2, ZE 1 gives an offset of
    // 0.1 along V3, ZE -1 gives -0.1 and ZE 0 leaves the node where it is.
    const Real h = 0.5 * ZE * THK[i];
    const Pair node = {XG[i], YG[i]};
    xy += N[i] * (node + h * v);
    z += N[i] * (ZG[i] + h * V3[2]);
  }
  X = xy[0], Y = xy[1], Z = z;
}

void trace(const char* name, Int n, Real X, Real Y, Real Z, const Real* XG, const Real* YG,
           const Real* ZG, Int IEL, Int IPSW) {
  if (!shellPointTraced(IPSW)) return;
  writeMessage(std::string(" ") + name + ": ELEMENT" + intField(IEL, 8));
  PRRM30(XG, 1, n, "XG  ", IEL);
  PRRM30(YG, 1, n, "YG  ", IEL);
  PRRM30(ZG, 1, n, "ZG  ", IEL);
  writeMessage("     X, Y, Z =" + realField("(1PE14.6)", X) + realField("(1PE14.6)", Y) +
               realField("(1PE14.6)", Z));
}

}  // namespace

// The kernel also returns the derivatives, which are dropped here; N must have room for 8 values.
void quadShapeAt(Real XI, Real ET, Real* N) {
  Real dx[8], de[8];
  SH8Q30(dx, de, N, XI, ET, kQuadNodeXi.data(), kQuadNodeEt.data());
}

// N must have room for 6 values; the derivatives are dropped as well.
void triangleShapeAt(Real RL1, Real RL2, Real* N) {
  Real d1[6], d2[6];
  SH6T30(d1, d2, N, RL1, RL2);
}

// Takes shape values already evaluated, so a caller can use one set for several ZE at the same
// surface point. NNOD only sets the number of nodes summed and the name in the trace.
void shellPointAt(Real& X, Real& Y, Real& Z, Int NNOD, const Real* N, const Real* XG, const Real* YG,
                  const Real* ZG, Real ZE, const Real* V3, const Real* THK, Int IEL, Int IPSW) {
  pointAt(X, Y, Z, NNOD, N, XG, YG, ZG, ZE, V3, THK);
  // The trace's test made here: untraced, no call is made.
  if (shellPointTraced(IPSW)) trace(NNOD == 8 ? "XYZ880" : "XYZ680", NNOD, X, Y, Z, XG, YG, ZG, IEL, IPSW);
}

// Computes up to kShellPointsTogether points at once, one per lane. COUNT must be at least 1,
// since point 0 fills the spare lanes, and points beyond the lane count are not computed.
void shellPointsAt(Int COUNT, Int NNOD, const Real* const* N, const Real* XG, const Real* YG, const Real* ZG,
                   const Real* ZE, const Real* const* V3, const Real* THK, Real* X, Real* Y, Real* Z) {
  using Lanes = Real __attribute__((vector_size(8 * kShellPointsTogether)));
  constexpr int kLanes = static_cast<int>(kShellPointsTogether);
  // A lane without a point repeats point 0 and is not stored.
  const Real* shape[kLanes];
  Lanes ze, vx, vy, vz;
  for (int l = 0; l < kLanes; ++l) {
    const int k = l < COUNT ? l : 0;
    shape[l] = N[k], ze[l] = ZE[k], vx[l] = V3[k][0], vy[l] = V3[k][1], vz[l] = V3[k][2];
  }
  Lanes x = {}, y = {}, z = {};
  for (Int i = 0; i < NNOD; ++i) {
    Lanes n;
    // Gathers node i's shape value from each point's own array, as the points may lie at different
    // places of the surface.
    for (int l = 0; l < kLanes; ++l) n[l] = shape[l][i];
    // The operations follow those of the single-point sum in the same order; changing one without
    // the other could make the two differ in the last digits.
    const Lanes h = 0.5 * ze * THK[i];
    x += n * (XG[i] + h * vx);
    y += n * (YG[i] + h * vy);
    z += n * (ZG[i] + h * vz);
  }
  // Entries of X, Y and Z from COUNT on are left untouched.
  for (int l = 0; l < kLanes && l < COUNT; ++l) X[l] = x[l], Y[l] = y[l], Z[l] = z[l];
}

void XYZ880(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
            Real ET, Real ZE, const Real* V3, const Real* THK, Int IEL, Int IW, Int IPSW) {
  (void)IW;
  Real N[8];
  quadShapeAt(XI, ET, N);
  shellPointAt(X, Y, Z, 8, N, XG, YG, ZG, ZE, V3, THK, IEL, IPSW);
}

void XYZ680(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
            Real RL2, Real ZE, const Real* V3, const Real* THK, Int IEL, Int IW, Int IPSW) {
  (void)IW;
  Real N[6];
  triangleShapeAt(RL1, RL2, N);
  shellPointAt(X, Y, Z, 6, N, XG, YG, ZG, ZE, V3, THK, IEL, IPSW);
}

// Moves nodal vectors of three displacements and three rotations to points offset by ECC, node by
// node. Each node takes six values, so NB 48 goes with NNOD 8; on a mismatch VOUT is not written.
void VECC30(Real* VOUT, const Real* VIN, const Real* ECC, Int NB, Int NNOD, Int LP, Int IPSW,
            Int& IERR) {
  (void)LP;
  IERR = 0;
  if (IPSW >= 5) writeMessage(" ENTERING VECC30");
  if (NNOD != NB / 6) {
    IERR = -3;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM VECC30");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     NB =" + intField(NB, 6) + "   NNOD =" + intField(NNOD, 4));
    return;
  }
  for (Int k = 0; k < NNOD; ++k) {
    const Real* v = VIN + 6 * k;
    // ECC is stored by component: all x offsets, then all y, then all z.
    const Real ex = ECC[k], ey = ECC[k + NNOD], ez = ECC[k + 2 * NNOD];
    // Adds the cross product of rotation and offset to the displacements and keeps the rotations.
    // A rotation of 0.01 about z with ey = 2 changes the x displacement by -0.02.
    const Real out[6] = {v[0] + v[4] * ez - v[5] * ey, v[1] + v[5] * ex - v[3] * ez,
                         v[2] + v[3] * ey - v[4] * ex, v[3], v[4], v[5]};
    // The six values are complete before they are copied, so VOUT may be the same array as VIN.
    std::copy(out, out + 6, VOUT + 6 * k);
  }
  if (IPSW >= 5) {
    PRRM30(VOUT, 6, NNOD, "VOUT", 0);
    writeMessage(" LEAVING VECC30");
  }
}

}  // namespace pelmox
