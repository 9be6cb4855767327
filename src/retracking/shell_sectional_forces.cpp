// FSQU78, FSCT78, LCNX78 and SRCS30 (see the header). One routine runs both elements; a
// ForceKind row holds what differs. The stress routines store every layer's stresses at two
// thickness levels above the in-plane points, level by level; a force point sums the stresses
// stored above its own in-plane point. The quadrilateral's force record keeps its points in the
// grid order of the results file (XI varying first), so its third and fourth points are the
// stress points 4 and 3; the tables list the points round the element.
#include "retracking/shell_sectional_forces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/curved_triangle_axes.hpp"
#include "elements/layer_data.hpp"
#include "elements/layer_order.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "results/direct_records.hpp"
#include "elements/fixed_word_moves.hpp"
#include "retracking/internal_coordinates.hpp"
#include "retracking/result_record_input.hpp"
#include "retracking/result_record_output.hpp"
#include "retracking/shell_point_geometry.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Real g = 0.5773502691896257;
// The quadrilateral's force points in the grid order of the results file, XI varying first.
constexpr Real kQuadXi[4] = {-g, g, -g, g}, kQuadEt[4] = {-g, -g, g, g};

struct ForceKind {
  const char* name;
  Int eltyp, nnod, np;  // element type, nodes, force points
  const char* code;
};
const ForceKind kQuad{"FSQU78", 35, 8, 4, "LCQS"};
const ForceKind kTria{"FSCT78", 34, 6, 3, "LCTS"};

std::string fld(Int v, int w) { return intField(v, w); }
std::string e11(Real v) { return realField("(1PE11.3)", v); }

// SRCS30's sums without its traces: the layer of thickness THIP and offsets ECCP added to SRSUM
// from its stresses SIGP at the two thickness points. The force loop adds every layer of every
// point through it directly while nothing is traced.
inline void addLayerSums(Real* SRSUM, const Real* SIGP, Real THIP, const Real* ECCP) {
  const Real h = THIP, b = h * h * (1.0 / 3.0) * 0.25 / g;
  for (int k = 0; k < 5; ++k) SRSUM[k] += 0.5 * h * (SIGP[2 * k] + SIGP[2 * k + 1]);
  SRSUM[5] += 0.5 * h * (SIGP[0] + SIGP[1]) * ECCP[0] + (SIGP[1] - SIGP[0]) * b;
  SRSUM[6] += 0.5 * h * (SIGP[2] + SIGP[3]) * ECCP[1] + (SIGP[3] - SIGP[2]) * b;
}

// The two factors of layer sums that depend on the layer's thickness H only, formed as
// addLayerSums forms them: HALF = 0.5 H, LEVER = H H (1/3) 0.25 / g.
struct LayerLevers {
  Real half, lever;
};
inline LayerLevers layerLevers(Real h) { return {0.5 * h, h * h * (1.0 / 3.0) * 0.25 / g}; }

// The seven sums of one force point over NLAY layers while nothing is traced: layer l's
// stresses at its two thickness points are STEP words apart a component in LOWER(l) and
// LOWER(l) + UPPER, scaled by FACTOR(l), and added as addLayerSums adds them, operation for
// operation (each layer's LEVERS formed once an element), with the sums held in registers
// rather than stored and read back at every layer. The sums go to SRSUM and to BLOCK, BSTEP
// words apart, both from the registers: a copy read back at once from SRSUM would wait for
// stores that its wider loads cannot take their words from.
template <Int STEP>
inline void pointSums(Real* SRSUM, Real* BLOCK, Int BSTEP, const Real* const* lower, Int upper, Int NLAY,
                      const Real* factor, const LayerLevers* levers, const Real* eccp) {
  Real s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0, s6 = 0.0;
  for (Int l = 0; l < NLAY; ++l) {
    const Real fl = factor[l], *lo = lower[l], *up = lo + upper;
    const Real a0 = fl * lo[0], b0 = fl * up[0], a1 = fl * lo[STEP], b1 = fl * up[STEP];
    const Real a2 = fl * lo[2 * STEP], b2 = fl * up[2 * STEP], a3 = fl * lo[3 * STEP], b3 = fl * up[3 * STEP];
    const Real a4 = fl * lo[4 * STEP], b4 = fl * up[4 * STEP];
    const Real h = levers[l].half, b = levers[l].lever;
    s0 += h * (a0 + b0), s1 += h * (a1 + b1), s2 += h * (a2 + b2);
    s3 += h * (a3 + b3), s4 += h * (a4 + b4);
    s5 += h * (a0 + b0) * eccp[2 * l] + (b0 - a0) * b;
    s6 += h * (a1 + b1) * eccp[2 * l + 1] + (b1 - a1) * b;
  }
  SRSUM[0] = s0, SRSUM[1] = s1, SRSUM[2] = s2, SRSUM[3] = s3, SRSUM[4] = s4, SRSUM[5] = s5, SRSUM[6] = s6;
  BLOCK[0] = s0, BLOCK[BSTEP] = s1, BLOCK[2 * BSTEP] = s2, BLOCK[3 * BSTEP] = s3, BLOCK[4 * BSTEP] = s4;
  BLOCK[5 * BSTEP] = s5, BLOCK[6 * BSTEP] = s6;
}

// The buffers of a call, kept from element to element so that the element loop allocates
// nothing once they have grown to the largest element.
struct ForceBuffers {
  std::vector<Int> iarr, sorted, rank;
  std::vector<Real> arr, varr, points, rdp, thip, eccp, factor, stress;
  std::vector<LayerLevers> levers;
  std::vector<const Real*> lower;
};

Int forces(const ForceKind& kind, Int IELT, Int ISE, Int IPRINT, Int ISTOR, const Real* GELM, Int NGELM, Int NLR,
           Int IPMRES, Int ILOOP) {
  const Int ipsw = safe.IPSW07(), iw = safe.IW(), ipsw03 = safe.IPSW03();
  const StressCall c{IELT, ISE, IPRINT, ISTOR, 0, GELM, NGELM, IPMRES, ILOOP};
  auto fail = [&](Int flag) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + std::string(kind.name));
    writeMessage("     ERROR FLAG =" + fld(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + fld(IELT, 5) + "   ISE =" + fld(ISE, 6) + "   IPRINT =" + fld(IPRINT, 3) +
                 "   ISTOR =" + fld(ISTOR, 3) + "   NGELM =" + fld(NGELM, 4));
    writeMessage("     IPMRES =" + fld(IPMRES, 6) + "   NLR =" + fld(NLR, 5) + "   ILOOP =" + fld(ILOOP, 3));
    if (GELM != nullptr && NGELM > 0) PRRM30(GELM, 1, std::min<Int>(NGELM, 100), "GELM", ISE);
    return flag;
  };
  if (ipsw > 2) writeMessage(" ENTERING " + std::string(kind.name));
  if (ipsw > 3 && GELM != nullptr) PRRM30(GELM, 1, std::min<Int>(NGELM, 100), "GELM", ISE);
  auto leave = [&](Int flag) {
    if (ipsw > 2) writeMessage(" LEAVING " + std::string(kind.name));
    return flag;
  };
  if (gelmInteger(c, 3) != kind.eltyp) return leave(0);
  // Without stored stresses there is nothing to integrate.
  if (ISTOR <= 0) return leave(0);
  const Int nnod = kind.nnod, NP = kind.np, user = gelmInteger(c, 1);
  for (Int i = 0; i < nnod; ++i)
    if (gelmInteger(c, 5 + i) < 1) return fail(-2);
  static thread_local StressFrameElement e;
  e.clear();
  if (const Int f = frameNodes(c, nnod, e); f < 0) return fail(f == -1 ? -1 : -4);
  const Real *X = e.X.data(), *Y = e.Y.data(), *Z = e.Z.data();
  if (kind.eltyp == 34 && gelmInteger(c, 20) != 0) {
    for (const std::string& line :
         {std::string(" *** WARNING ***"),
          "     Non-default stress points are specified for element" + fld(user, 7),
          std::string("     Forces for non-default stress points is not implemented."),
          std::string("     Results File will not contain forces for this element.")})
      WRLINE(std::string_view(line));
    return leave(2);
  }

  // Layers, nodal axes, sorted layers and neutral planes.
  Int inext = 0, next = 0, NLAY = 0, f = 0;
  LCIN80(IELT, GELM, NGELM, IWORK(), safe.NIWORK(), inext, WORK(), safe.NWORK(), next, NLAY, 1, f);
  if (f < 0 || NLAY < 1) return fail(-2);
  if (inext != 10 * NLAY + 1) return fail(-6);
  static thread_local ForceBuffers b;
  std::vector<Int>&iarr = b.iarr, &sorted = b.sorted;
  std::vector<Real>& arr = b.arr;
  iarr.assign(IWORK(), IWORK() + (inext - 1)), sorted.assign(static_cast<std::size_t>(10 * NLAY), 0);
  arr.assign(WORK(), WORK() + std::max<Int>(next - 1, 0));
  // SLAY80 and LCNX78 read node 1's normal only, XLAMBI(1, 3, ·): the other axes are not formed.
  Real XLAMBI[72];
  if (kind.eltyp == 34) LAMT30NodeOneNormal(X, Y, Z, 0.0, XLAMBI, ISE, iw, ipsw03, f);
  else LAMQ30NodeOneNormal(X, Y, Z, 0.0, XLAMBI, ISE, iw, ipsw03, f);
  if (f < 0) return fail(-2);
  b.varr.assign(static_cast<std::size_t>(NLAY), 0.0);
  b.rank.assign(static_cast<std::size_t>(NLAY), 0);
  SLAY80(nnod, NLAY, iarr.data(), arr.data(), XLAMBI, b.varr.data(), sorted.data(), b.rank.data(), f);
  if (f < 0) return fail(-2);
  Real ECCN[2] = {};
  LCNX78(ISE, nnod, NLAY, XLAMBI, sorted.data(), arr.data(), ECCN, f);
  if (f < 0) return fail(-2);

  // The stress-point record; another number of points than two levels a layer: no forces.
  const Int perLayer = 2 * NP, NSP = perLayer * NLAY;
  const Int nwPoints = kind.eltyp == 35 ? 104 * NLAY + 9 : 84 * NLAY + 9;
  std::vector<Real>& points = b.points;
  points.resize(static_cast<std::size_t>(nwPoints));  // GREC74 sets every word it is asked for
  {
    const Int ref[2] = {1, ISE};
    GREC74("RDPOINTS", ref, 2, points.data(), nwPoints, f);
    if (f < 0) return fail(-5);
  }
  if (nearestInt(points[5]) != NSP) return leave(0);
  const Int transfAt = nwPoints - 9 * NSP;  // 0-based start of the matrices

  // Force points: the in-plane stress points of the rule; the record's order and place of each.
  std::array<Real, 7> L1, L2, W;
  std::array<Int, 7> IPOINT, IXPOS;
  clearWordsInPairs<7>(L1.data()), clearWordsInPairs<7>(L2.data()), clearWordsInPairs<7>(W.data());
  clearWordsInPairs<7>(IPOINT.data()), clearWordsInPairs<7>(IXPOS.data());
  Int NCUT = 0, NOI = 2, NOJ = 2;
  std::array<Int, 4> source;  // force point p sums the stresses above in-plane point source[p]
  if (kind.eltyp == 35) {
    for (std::size_t p = 0; p < 4; ++p)
      L1[p] = kQuadXi[p], L2[p] = kQuadEt[p], IPOINT[p] = Int(p) + 1, IXPOS[p] = 4 * Int(p) + 1;
    source = {1, 2, 4, 3};
  } else {
    Int code = 3, t = 0;
    TRIP30(code, L1.data(), L2.data(), W.data(), t);
    if (t != 0) return fail(-45);
    TRIC74(3, 7, IPOINT.data(), IXPOS.data(), NCUT, NOJ, NOI, t);
    if (t != 0) return fail(-2);
    source = {1, 2, 3, 0};
    // The internal coordinates of the force points, once on the file.
    std::array<Real4, 8> rec{};
    Int nwg = 0, st = 0;
    const Int ref[1] = {34};
    GRES73("RDIELCOR", nwg, ref, 1, rec.data(), static_cast<Int>(rec.size()), st);
    if (st < 0) return fail(-2);
    if (st == 7305 || st == 7306) {
      std::array<Real, 64> record{};
      const Real z[1] = {0.0}, share[1] = {100.0};
      ICMS74(1, 26, 3, 34, L1.data(), 7, L2.data(), 7, z, 1, share, 1, record.data(), t);
      if (t < 0) return fail(-2);
    }
  }
  const Int npArea = 4 * NP + NCUT, NWR = 9 + npArea + 9 * NP;
  std::vector<Real>& rdp = b.rdp;
  // The quadrilateral's points and matrices fill every word behind the header: the fill of -1
  // shows only in the triangle's cut points.
  if (kind.eltyp != 35 || NCUT > 0) rdp.assign(static_cast<std::size_t>(NWR), -1.0);
  else rdp.resize(static_cast<std::size_t>(NWR));
  Real XP[4], YP[4], ZP[4];  // set for each of the NP points below
  static constexpr Real flat[8] = {};  // the points lie on the nodes' surface
  // The quadrilateral's force points are the same for every element: their shape functions are
  // evaluated once.
  static const auto quadShapes = [] {
    std::array<std::array<Real, 8>, 4> n{};
    for (std::size_t p = 0; p < 4; ++p) quadShapeAt(kQuadXi[p], kQuadEt[p], n[p].data());
    return n;
  }();
  // XYZ880 or XYZ680 at the points: untraced, all of them at once.
  std::array<std::array<Real, 8>, 4> triangleShapes;
  const Real *shapes[4], *normals[4];
  for (Int p = 0; p < NP; ++p) {
    if (kind.eltyp != 35) triangleShapeAt(L1[p], L2[p], triangleShapes[static_cast<std::size_t>(p)].data());
    shapes[p] = (kind.eltyp == 35 ? quadShapes : triangleShapes)[static_cast<std::size_t>(p)].data();
    normals[p] = points.data() + transfAt + 9 * (source[p] - 1) + 6;
  }
  const bool together = !shellPointTraced(ipsw) && shellPointsFormedTogether && NP <= kShellPointsTogether;
  if (together) shellPointsAt(NP, nnod, shapes, X, Y, Z, flat, normals, flat, XP, YP, ZP);
  for (Int p = 0; p < NP; ++p) {
    const Real* T = points.data() + transfAt + 9 * (source[p] - 1);
    if (!together) shellPointAt(XP[p], YP[p], ZP[p], nnod, shapes[p], X, Y, Z, 0.0, T + 6, flat, ISE, ipsw);
    const Int at = 9 + IXPOS[p] - 1;
    rdp[static_cast<std::size_t>(at)] = static_cast<Real>(IPOINT[p]);
    rdp[static_cast<std::size_t>(at + 1)] = XP[p], rdp[static_cast<std::size_t>(at + 2)] = YP[p];
    rdp[static_cast<std::size_t>(at + 3)] = ZP[p];
    copyWordsInPairs<9>(T, rdp.data() + (9 + npArea + 9 * (IPOINT[p] - 1)));
  }
  const Real head[9] = {Real(NWR), 2, Real(ISE), Real(kind.eltyp), Real(kind.eltyp), Real(NP),
                        Real(NOI + 100 * NOJ + 10000), Real(NP), 0};
  copyWordsInPairs<9>(head, rdp.data());
  {
    const Int ref[2] = {2, ISE};
    PREC74("RDPOINTS", ref, 2, rdp.data(), NWR, f);
    if (f < 0) return fail(-1);
  }
  // Rows of the tables: the points round the element.
  const Int rows[4] = {1, 2, kind.eltyp == 35 ? 4 : 3, kind.eltyp == 35 ? 3 : 4};
  if (IPRINT > 1) {
    CHGLIN(1);
    CHGPAG(kind.eltyp == 35 ? 7 : 6);
    WRLINE(std::string_view(" ELEMENT POINT       X          Y          Z         "
                            "cos(xX)    cos(xY)    cos(xZ)     cos(yX)    cos(yY)    cos(yZ)"));
    for (Int r = 0; r < NP; ++r) {
      const Int p = rows[r] - 1;
      const Real* T = rdp.data() + 9 + npArea + 9 * (IPOINT[p] - 1);
      std::string line = (r == 0 ? fld(user, 7) : std::string(7, ' ')) + fld(r + 1, 5) + std::string(4, ' ') +
                         e11(XP[p]) + e11(YP[p]) + e11(ZP[p]) + " " + e11(T[0]) + e11(T[1]) + e11(T[2]) + " " +
                         e11(T[3]) + e11(T[4]) + e11(T[5]);
      WRLINE(std::string_view(line));
    }
    WRLINE(std::string_view("   ECCX = " + e11(ECCN[0]) + "   ECCY =" + e11(ECCN[1])));
    WRLINE(std::string_view(" "));
  }

  // Layer thicknesses, offsets and factors.
  std::vector<Real>&thip = b.thip, &eccp = b.eccp, &factor = b.factor;
  thip.assign(static_cast<std::size_t>(NLAY), 0.0), eccp.assign(static_cast<std::size_t>(2 * NLAY), 0.0);
  factor.assign(static_cast<std::size_t>(NLAY), 0.0);
  b.levers.resize(static_cast<std::size_t>(NLAY));
  for (Int l = 0; l < NLAY; ++l) {
    const Int* d = sorted.data() + 10 * l;
    thip[static_cast<std::size_t>(l)] = arr[static_cast<std::size_t>(d[7] - 1)];
    b.levers[static_cast<std::size_t>(l)] = layerLevers(thip[static_cast<std::size_t>(l)]);
    eccp[static_cast<std::size_t>(2 * l)] = arr[static_cast<std::size_t>(d[9] - 1)];
    eccp[static_cast<std::size_t>(2 * l + 1)] = arr[static_cast<std::size_t>(d[9])];
    factor[static_cast<std::size_t>(l)] = d[1] == -1 ? 1.0 : arr[static_cast<std::size_t>(d[4] - 1 + 5)];
  }

  // Result cases.
  const Int nws = 5 + 10 * NSP;
  // Each read sets the words its pass takes (GREC74 sets every word it is asked for).
  std::vector<Real>& stress = b.stress;
  stress.resize(static_cast<std::size_t>(nws));
  std::array<Real, 61> rvf;
  clearWordsInPairs<61>(rvf.data());
  Int ires = 0;
  bool complexCase = false;
  for (Int S = 0; S < NLR; ++S) {
    const Int entry = ICDR00(80, IPMRES + S + 1);
    const Int following = S + 1 < NLR ? ICDR00(80, IPMRES + S + 2) : 0;
    if (safe.IERR() < 0) return fail(-1);
    Int pass = 0;  // 0 real case, 1 real part, 2 imaginary part
    if (complexCase) {
      pass = 2, complexCase = false;
    } else {
      ires = entry;
      complexCase = following < 0;
      pass = complexCase ? 1 : 0;
      const Int ref[2] = {ires, ISE};
      GREC74("RVSTRESS", ref, 2, stress.data(), pass == 0 ? 5 + 5 * NSP : nws, f);
      if (f < 0) return fail(-5);
      // A real case writes every word of its record; the parts of a complex one are interleaved
      // into a cleared record.
      if (pass == 1) rvf.fill(0.0);
    }
    // Stress point i's component c (real or imaginary part as the pass takes it) is word
    // 6 + stride (i - 1) + step c + offset of the record.
    const Int stride = pass == 0 ? 5 : 10, offset = pass == 2 ? 1 : 0, step = pass == 0 ? 1 : 2;
    const Real* values = stress.data() + 5 + offset;
    Real sums[4][7];
    clearWordsInPairs<28>(&sums[0][0]);
    for (Int p = 0; p < NP; ++p) {
      Real* SRSUM = sums[p];
      // Block p of the record: the seven sums, or their parts interleaved for a complex case.
      Real* block = rvf.data() + 5 + (pass == 0 ? 7 : 14) * p + offset;
      const Int blockStep = pass == 0 ? 1 : 2;
      if (ipsw03 <= 2) {
        b.lower.resize(static_cast<std::size_t>(NLAY));
        for (Int l = 0; l < NLAY; ++l)
          b.lower[static_cast<std::size_t>(l)] = values + stride * (perLayer * l + source[p] - 1);
        if (step == 1)
          pointSums<1>(SRSUM, block, blockStep, b.lower.data(), stride * NP, NLAY, factor.data(), b.levers.data(),
                       eccp.data());
        else
          pointSums<2>(SRSUM, block, blockStep, b.lower.data(), stride * NP, NLAY, factor.data(), b.levers.data(),
                       eccp.data());
        continue;
      }
      for (Int l = 0; l < NLAY; ++l) {
        Real SIGP[10];
        const Real fl = factor[static_cast<std::size_t>(l)];
        const Real* lower = values + stride * (perLayer * l + source[p] - 1);
        const Real* upper = lower + stride * NP;
        for (Int cmp = 0; cmp < 5; ++cmp) SIGP[2 * cmp] = fl * lower[step * cmp], SIGP[2 * cmp + 1] = fl * upper[step * cmp];
        SRCS30(SRSUM, SIGP, thip[static_cast<std::size_t>(l)], eccp.data() + 2 * l, ISE, l + 1, iw, ipsw03);
      }
      for (Int q = 0; q < 7; ++q) block[blockStep * q] = SRSUM[q];
    }
    if (pass != 1) {
      const Int NW = 5 + (pass == 0 ? 7 : 14) * NP;
      rvf[0] = Real(NW), rvf[1] = Real(ires), rvf[2] = Real(ISE), rvf[3] = 2, rvf[4] = Real(kind.eltyp);
      const Int ref[2] = {ires, ISE};
      PREC74("RVFORCES", ref, 2, rvf.data(), NW, f);
      if (f < 0) return fail(-1);
    }
    if (IPRINT > 1) {
      CHGPAG(kind.eltyp == 35 ? 5 : 4);
      WRLINE(std::string_view(" ELEMENT LOADCASE     POINT      Nxx        Nyy        "
                              " Qxy        Qxz        Qyz         Mxy        Myx"));
      const char* label = pass == 0 ? "    " : pass == 1 ? "REAL" : "IMAG";
      for (Int r = 0; r < NP; ++r) {
        const Real* v = sums[rows[r] - 1];
        std::string line = r == 0 ? fld(user, 7) + fld(S + 1, 7) + label : std::string(18, ' ');
        line += fld(r + 1, 7) + "  " + e11(v[0]) + e11(v[1]) + " " + e11(v[2]) + e11(v[3]) + e11(v[4]) + " " +
                e11(v[5]) + e11(v[6]);
        if (r == 0) line += std::string("   ") + kind.code;
        WRLINE(std::string_view(line));
      }
    }
  }
  return leave(0);
}

}  // namespace

void LCNX78(Int ISE, Int NNOD, Int NLAY, const Real* XLAMBI, Int* IARR, Real* ARR, Real* ECCN,
            Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  if (trace > 3) writeMessage(" ENTERING LCNX78" + fld(ISE, 8) + fld(NLAY, 4));
  const Real n[3] = {XLAMBI[2 * NNOD], XLAMBI[5 * NNOD], XLAMBI[8 * NNOD]};
  static thread_local std::vector<Real> ecc;
  ecc.resize(static_cast<std::size_t>(NLAY));
  for (Int L = 0; L < NLAY; ++L) {
    Int* d = IARR + 10 * L;
    Real* v = ARR + d[9] - 1;
    if (d[8] < -1) {
      IERR = -3;
      writeMessageBlanks(1);
      writeMessage(" *** ERROR RETURN FROM LCNX78");
      writeMessage("     ERROR FLAG =" + fld(IERR, 5));
      writeMessage("     WITH INPUT PARAMETERS: ");
      writeMessage("     ISE =" + fld(ISE, 8) + "   NNOD =" + fld(NNOD, 4) + "   NLAY =" + fld(NLAY, 4));
      PRIM80(d, 1, 10, "IARR", L + 1);
      return;
    }
    ecc[static_cast<std::size_t>(L)] = d[8] == -1 ? v[0] : d[8] == 0 ? 0.0 : n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
    v[0] = ecc[static_cast<std::size_t>(L)];
  }
  Real Sx = 0, Sy = 0, Mx = 0, My = 0;
  for (Int L = 0; L < NLAY; ++L) {
    const Int* d = IARR + 10 * L;
    const Real* block = ARR + d[4] - 1;
    const Real E = d[1] == -1 ? block[1] : block[0], f = d[1] == -1 ? 1.0 : block[5];
    const Real t = ARR[d[7] - 1], theta = ARR[d[5]] * 3.14159265358979323846 / 180.0;
    const Real w = E * f * t;
    const Real wx = d[0] == 1 ? w : w * std::fabs(std::cos(theta)), wy = d[0] == 1 ? w : w * std::fabs(std::sin(theta));
    const Real eL = ecc[static_cast<std::size_t>(L)];
    Sx += wx, Sy += wy, Mx += wx * eL, My += wy * eL;
  }
  const Int* last = IARR + 10 * (NLAY - 1);
  const Real tau = 1.0e-8 * ARR[last[7] - 1];
  ECCN[0] = Sx < tau ? 0.0 : Mx / Sx;
  ECCN[1] = Sy < tau ? 0.0 : My / Sy;
  for (Int L = 0; L < NLAY; ++L) {
    Int* d = IARR + 10 * L;
    Real* v = ARR + d[9] - 1;
    v[0] = ecc[static_cast<std::size_t>(L)] - ECCN[0];
    v[1] = ecc[static_cast<std::size_t>(L)] - ECCN[1];
    d[8] = -2;
  }
  if (trace > 2) {
    writeMessage(" LEAVING LCNX78   ECCN =" + realField("(1PE14.6)", ECCN[0]) + realField("(1PE14.6)", ECCN[1]));
  }
}

void SRCS30(Real* SRSUM, const Real* SIGP, Real THIP, const Real* ECCP, Int ISE, Int ILAY, Int LP,
            Int IPSW) {
  (void)LP;
  if (IPSW > 4) {
    writeMessage(" ENTERING SRCS30" + fld(ISE, 8) + fld(ILAY, 4));
    std::string z1 = "     SIGP(Z1) =", z2 = "     SIGP(Z2) =";
    for (int k = 0; k < 5; ++k) z1 += realField("(1PE12.4)", SIGP[2 * k]), z2 += realField("(1PE12.4)", SIGP[2 * k + 1]);
    writeMessage(z1);
    writeMessage(z2);
    writeMessage("     THIP =" + realField("(1PE12.4)", THIP) + "   ECCP =" + realField("(1PE12.4)", ECCP[0]) +
                 realField("(1PE12.4)", ECCP[1]));
  }
  addLayerSums(SRSUM, SIGP, THIP, ECCP);
  if (IPSW > 2) {
    std::string line = "     SRSUM =";
    for (int k = 0; k < 7; ++k) line += realField("(1PE12.4)", SRSUM[k]);
    writeMessage(line);
  }
}

void FSQU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, const Real* GELM, Int NGELM, Int NLR,
            Int IPMRES, Int ILOOP, Int& IERR) {
  IERR = forces(kQuad, IELT, ISE, IPRINT, ISTOR, GELM, NGELM, NLR, IPMRES, ILOOP);
}

void FSCT78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, const Real* GELM, Int NGELM, Int NLR,
            Int IPMRES, Int ILOOP, Int& IERR) {
  IERR = forces(kTria, IELT, ISE, IPRINT, ISTOR, GELM, NGELM, NLR, IPMRES, ILOOP);
}

}  // namespace pelmox
