// SSQU78 and SSCT78 (see the header). One routine runs both families; a ShellKind row holds what
// differs. The frame supplies the node coordinates and the element's matrices; the geometry of
// every point (its coordinates, stress system, R and Q, and the kernel's own data) is formed in
// the first result case and reused in the later ones. Points are visited with the in-plane
// point outermost, then the layers from the bottom, then the thickness points; IPT numbers them
// in the records level by level.
#include "retracking/curved_shell_stresses.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/curved_triangle_axes.hpp"
#include "elements/element_thickness.hpp"
#include "elements/laminate_geometry.hpp"
#include "elements/layer_data.hpp"
#include "elements/layer_order.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/property_lookup.hpp"
#include "elements/shell_material.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_stresses.hpp"
#include "elements/fixed_word_moves.hpp"
#include "retracking/internal_coordinates.hpp"
#include "retracking/result_record_output.hpp"
#include "retracking/shell_point_geometry.hpp"
#include "retracking/stress_axes.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

constexpr Int kMarkArray = 83, kBntrcos = 40;
constexpr Real g = 0.5773502691896257;
// The quadrilateral's in-plane points, round the element in the order of its corner nodes.
constexpr Real kQuadXi[4] = {-g, g, g, -g}, kQuadEt[4] = {-g, -g, g, g};

// The shape functions at the quadrilateral's in-plane points, the same for every element.
const std::array<std::array<Real, 8>, 4>& quadPointShapes() {
  static const auto shapes = [] {
    std::array<std::array<Real, 8>, 4> n{};
    for (std::size_t j = 0; j < 4; ++j) quadShapeAt(kQuadXi[j], kQuadEt[j], n[j].data());
    return n;
  }();
  return shapes;
}

// V of N words, each VALUE. The buffers keep their room from element to element; the fill is
// written out where it is used, so that a fill of zeros clears the memory in one go.
template <class T>
void fillTo(std::vector<T>& v, Int n, T value) {
  v.resize(static_cast<std::size_t>(n));
  std::fill(v.begin(), v.end(), value);
}

struct ShellKind {
  const char* name;
  Int nnod;
  bool triangle;
  Int single, sandwich, layered;  // the three element types
  const char* tags[3];
};
const ShellKind kQuads{"SSQU78", 8, false, 28, 29, 35, {"SCQS", "MCQS", "LCQS"}};
const ShellKind kTriangles{"SSCT78", 6, true, 26, 27, 34, {"SCTS", "MCTS", "LCTS"}};

std::string fld(Int v, int w) { return intField(v, w); }
std::string e11(Real v) { return realField("(1PE11.3)", v); }

std::string stressHeading(Int ILOOP) {
  return std::string(ILOOP >= 5 ? " ELEMENT LOADCASE POINT     X          Y          "
                                : " ELEMENT DDVECTOR POINT     X          Y          ") +
         "Z         SIGX       SIGY        TAUXY      TAUXZ      TAUYZ       TRANSF";
}

std::string stressLine(Int user, Int k, Int s, const Real* xyz, const Real* sig, Int transf,
                       std::string_view tag) {
  return fld(user, 7) + fld(k, 7) + fld(s, 7) + " " + e11(xyz[0]) + e11(xyz[1]) + e11(xyz[2]) + " " +
         e11(sig[0]) + e11(sig[1]) + " " + e11(sig[2]) + e11(sig[3]) + e11(sig[4]) + std::string(6, ' ') +
         fld(transf, 3) + std::string(5, ' ') + std::string(tag);
}

// The five stresses SIG of a point in its stress system: R (3 x 3) turns the membrane part, Q
// (2 x 2) the transverse shears.
inline void stressesInSystem(const Real* R, const Real* Q, const Real* sig, Real* r) {
  r[0] = R[0] * sig[0] + R[3] * sig[1] + R[6] * sig[2], r[1] = R[1] * sig[0] + R[4] * sig[1] + R[7] * sig[2];
  r[2] = R[2] * sig[0] + R[5] * sig[1] + R[8] * sig[2], r[3] = Q[0] * sig[3] + Q[2] * sig[4];
  r[4] = Q[1] * sig[3] + Q[3] * sig[4];
}

// The buffers of a call, kept from element to element so that the element loop allocates
// nothing once they have grown to the largest element.
// Where point S (in the order of the visits) lies: its in-plane point J, its layer's kernel
// arguments, its level's thickness coordinate ZETA, its number IPT in the records, the word of
// the stress-point record that takes its number (0-based) and its geometric-stiffness slot.
struct PointVisit {
  Int j = 0, lev = 0, IPT = 0, pointWord = 0, slot = 0;
  const CurvedShellLayerArgs* layer = nullptr;
  Real zeta = 0.0;
};

struct ShellBuffers {
  std::vector<Real> material, arr, varr, zero, thplay, rdielcor, rdpoints, rvstress, xyz, RQ, systems, normals;
  std::vector<Real> vblock, disg, disl, epsoi, sigoi, casesAhead, stressesAhead;
  std::vector<Int> iarr, sorted, rank, transf, list;
  std::vector<CurvedShellStressPoint> kernel;
  std::vector<CurvedShellLayerArgs> layers;
  std::vector<PointVisit> visits;
};

// Everything of one call.
struct ShellCall {
  StressCall c;
  Int IPLOCE = 0, ISTIF = 0;
  Real* XLAMBI = nullptr;
  Real* SIG = nullptr;
};

Int curvedShellStresses(const ShellCall& call, const ShellKind& kind) {
  const StressCall& c = call.c;
  const Int ipsw = safe.IPSW07(), iw = safe.IW(), ipsw03 = safe.IPSW03();
  const Int nnod = kind.nnod, n6 = 6 * nnod, n5 = 5 * nnod, n10 = 10 * nnod;
  auto fail = [&](Int flag) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + std::string(kind.name));
    writeMessage("     ERROR FLAG =" + fld(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + fld(c.IELT, 4) + "   ISE =" + fld(c.ISE, 5) + "  IPRINT =" + fld(c.IPRINT, 3) +
                 "   ISTOR =" + fld(c.ISTOR, 3) + "   IPMPAC =" + fld(c.IPMPAC, 3) + "   NGELM =" +
                 fld(c.NGELM, 3));
    writeMessage("     IPMRES =" + fld(c.IPMRES, 5) + "   IPLOCE =" + fld(call.IPLOCE, 8) + "   ISTIF =" +
                 fld(call.ISTIF, 3) + "   ILOOP =" + fld(c.ILOOP, 3));
    if (c.GELM != nullptr && c.NGELM > 0) PRRM30(c.GELM, 1, std::min<Int>(c.NGELM, 100), "GELM", c.ISE);
    if (ipsw >= 3) writeMessage(" LEAVING " + std::string(kind.name) + " ");
    return flag;
  };
  if (ipsw >= 3) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING " + std::string(kind.name));
  }
  if (ipsw >= 4 && c.GELM != nullptr) PRRM30(c.GELM, 1, std::min<Int>(c.NGELM, 100), "GELM", c.ISE);
  const Int eltyp = gelmInteger(c, 3), user = gelmInteger(c, 1);
  const bool layered = eltyp == kind.layered, sandwich = eltyp == kind.sandwich;
  const char* tag = kind.tags[layered ? 2 : sandwich ? 1 : 0];

  static thread_local StressFrameElement e;
  e.clear();
  if (const Int f = frameNodes(c, nnod, e); f < 0) return fail(f);

  // Stress points: in-plane (XI, ET or L1, L2) and through the thickness.
  Int NIP = 4, NZE = 2, INTPAR = 0, NCUT = 0, NOI = 2, NOJ = 2;
  std::array<Real, 7> P1, P2, W;
  std::array<Int, 7> IPOINT, IXPOS;
  clearWordsInPairs<7>(P1.data()), clearWordsInPairs<7>(P2.data()), clearWordsInPairs<7>(W.data());
  clearWordsInPairs<7>(IPOINT.data()), clearWordsInPairs<7>(IXPOS.data());
  Int tric = 0;
  if (!kind.triangle) {
    for (std::size_t j = 0; j < 4; ++j)
      P1[j] = kQuadXi[j], P2[j] = kQuadEt[j], IPOINT[j] = Int(j) + 1, IXPOS[j] = 4 * Int(j) + 1;
  } else {
    INTPAR = 3;
  }
  if (const Int ref = gelmInteger(c, 20); ref != 0) {
    std::array<Real, 8> rec{};
    Int idtype = 0, f = 0;
    FREF80(c.IELT, 11, ref, kind.triangle ? 4 : 8, rec, idtype, f);
    if (f < 0) return fail(-3);
    // The stress-point reference (reference type 11) names the element's GELSTRP record, which
    // the geometric stiffness reads again for the same points: no record, or one whose word 2
    // is not 1, is refused.
    if (idtype == 0 || nearestInt(rec[1]) != 1) return fail(-4);
    NZE = nearestInt(rec[kind.triangle ? 3 : 4]);
    if (kind.triangle) INTPAR = nearestInt(rec[2]);
  }
  // One thickness point or none gives no thickness coordinates: refused like too many.
  if (NZE < 2 || NZE > 4) return fail(-5);
  if (kind.triangle) {
    Int n = INTPAR, f = 0;
    TRIP30(n, P1.data(), P2.data(), W.data(), f);
    if (f != 0) return fail(-45);
    NIP = n;
    if (NIP > 7) return fail(-5);
    TRIC74(INTPAR, 7, IPOINT.data(), IXPOS.data(), NCUT, NOJ, NOI, tric);
    if (tric < 0) return fail(-2);
  }
  std::array<Real, 4> zg{}, zw{};
  GAUS30(zg, zw, NZE);
  std::sort(zg.begin(), zg.begin() + NZE);
  const bool store = c.ISTOR > 0 && tric == 0;

  // Reference direction of the stress systems.
  Int IOPQ = 0;
  Real QS[3] = {1, 0, 0};
  if (layered) {
    std::array<Real, 12> rec;
    clearWordsInPairs<12>(rec.data());
    Int idtype = 0, f = 0;
    FREF80(c.IELT, 10, gelmInteger(c, 24), 12, rec, idtype, f);
    if (f < 0) return fail(-3);
    if (idtype != kBntrcos) return fail(-4);
    IOPQ = 1, QS[0] = rec[1], QS[1] = rec[4], QS[2] = rec[7];
  } else {
    Int f = 0;
    LOCS78(c.IELT, 1, IOPQ, QS, f);
    if (f < 0) return fail(-8);
  }

  // Thickness, material, layers and the reference surface XR, YR, ZR.
  Real TH[8], XR[8], YR[8], ZR[8], ECCM[24];
  clearWordsInPairs<8>(TH), clearWordsInPairs<24>(ECCM);
  // All eight words of the frame's node table (zero past a triangle's six nodes), moved in pairs.
  copyWordsInPairs<8>(e.X.data(), XR), copyWordsInPairs<8>(e.Y.data(), YR), copyWordsInPairs<8>(e.Z.data(), ZR);
  Int NLAY = 1, IGEOPT = 1, MATNO = 0;
  Real anistr = 1.0;
  static thread_local ShellBuffers b;
  std::vector<Real>&material = b.material, &arr = b.arr;
  std::vector<Int>&iarr = b.iarr, &sorted = b.sorted;
  auto axes = [&]() {
    Int f = 0;
    if (kind.triangle) LAMT30(e.X.data(), e.Y.data(), e.Z.data(), 0.0, call.XLAMBI, c.ISE, iw, ipsw03, f);
    else LAMQ30(e.X.data(), e.Y.data(), e.Z.data(), 0.0, call.XLAMBI, c.ISE, iw, ipsw03, f);
    return f;
  };
  if (!layered) {
    std::array<Real, 4> buf{};
    Int f = 0;
    GTHI80(c.IELT, c.GELM, c.NGELM, buf.data(), 4, nnod, TH, IGEOPT, f);
    if (f < 0) return fail(-8);
    MATNO = gelmInteger(c, 14);
    if (MATNO == 0) return fail(-4);
    matdat.word(1) = static_cast<Real>(MATNO);
    matdat.word(2) = 1.0;
    material.assign(static_cast<std::size_t>(kShellMaterialWords), 0.0);
    DELM86(material, NLAY, c.IELT, c.ISE, iw, ipsw, f);
    if (f < 0) return fail(-45);
    anistr = matdat.word(2);
    if (axes() < 0) return fail(-8);
  } else {
    const Int nwork = safe.NWORK() - (kind.triangle ? 171 : 208);
    if (nwork < 1) return fail(-25);
    Int inext = 0, next = 0, f = 0;
    LCIN80(c.IELT, c.GELM, c.NGELM, IWORK(), safe.NIWORK(), inext, WORK(), nwork, next, NLAY, 1, f);
    if (f < 0 || NLAY < 1) return fail(-8);
    if (inext - 1 != 10 * NLAY) return fail(-65);
    iarr.assign(IWORK(), IWORK() + (inext - 1));
    arr.assign(WORK(), WORK() + std::max<Int>(next - 1, 0));
    if (axes() < 0) return fail(-8);
    fillTo(sorted, 10 * NLAY, Int{0});
    fillTo(b.varr, NLAY, 0.0);
    fillTo(b.rank, NLAY, Int{0});
    SLAY80(nnod, NLAY, iarr.data(), arr.data(), call.XLAMBI, b.varr.data(), sorted.data(), b.rank.data(), f);
    if (f < 0) return fail(-8);
    LCMX80(user, nnod, NLAY, e.X.data(), e.Y.data(), e.Z.data(), call.XLAMBI, sorted.data(), arr.data(), TH, XR,
           YR, ZR, ECCM, f);
    if (f < 0) return fail(-8);
  }
  // The geometric stiffness has slots for the points of one layer of a single-layer type.
  if (call.ISTIF == 1 && (layered || sandwich || NLAY > 1 || NIP * NZE > kCurvedShellSigSlots)) return fail(-55);
  // A single-layer type has thickness coordinates for one layer only.
  if (!layered && !sandwich && NLAY > 1) {
    const std::string first = " *** ERROR in Input Interface File for element" + fld(user, 8);
    CHGLIN(1);
    for (const std::string& line :
         {first, std::string("     More than one material layer is specified for a shell element of type ") + tag,
          std::string("     Elements with layers should be defined as layer or sandwich elements in QUIBEL.")}) {
      WRLINE(std::string_view(line));
      PRTTXT(static_cast<int>(iw), line);
    }
    return fail(-4);
  }
  const Int NOK = NZE * NLAY, NSP = NIP * NOK;

  // Kernel data of the points and the layer data each point hands the kernel.
  std::vector<CurvedShellStressPoint>& kernel = b.kernel;
  if (kernel.size() < static_cast<std::size_t>(NSP)) kernel.resize(static_cast<std::size_t>(NSP));
  for (Int s = 0; s < NSP; ++s) kernel[static_cast<std::size_t>(s)].filled = false;
  // The layer data do not change once read: each layer's kernel arguments are set once an
  // element (the displacements and initial values once their buffers have their room) and handed
  // to the kernel in place at every point.
  std::vector<CurvedShellLayerArgs>& layers = b.layers;
  layers.resize(static_cast<std::size_t>(NLAY));
  for (Int ilay = 1; ilay <= NLAY; ++ilay) {
    // Every argument set here or (the displacements, initial values and case) before a point
    // reads it; the few that stay as a fresh set has them are set so too.
    CurvedShellLayerArgs& in = layers[static_cast<std::size_t>(ilay - 1)];
    in.V = in.EPSOI = in.SIGOI = nullptr, in.IPO = 0, in.ILOAD = 0, in.ICODIR = 0, in.LIN = 0;
    in.shapePassed = false;
    in.triangle = kind.triangle;
    in.XG = XR, in.YG = YR, in.ZG = ZR, in.TH = TH;
    in.IEL = c.ISE, in.ILAY = ilay, in.T = call.XLAMBI, in.IWR = iw, in.IPSW = ipsw03;
    if (!layered) {
      in.EL = material.data(), in.ELI = material.data() + 21 * ilay - 15, in.ANISTR = anistr, in.ISTAX = IGEOPT;
    } else {
      const Int* d = sorted.data() + 10 * (ilay - 1);
      in.EL = arr.data() + d[4] - 1, in.ELI = arr.data() + d[5] - 1, in.ANISTR = static_cast<Real>(d[1]);
      in.ISTAX = d[6] > 1 ? -1 : d[6];
    }
  }

  // The reference direction tested at the in-plane points of the reference surface.
  Int mark = 0;
  if (!layered) {
    b.zero.assign(static_cast<std::size_t>(n10), 0.0);
    CurvedShellLayerArgs first = layers[0];
    first.V = first.EPSOI = first.SIGOI = b.zero.data(), first.IPO = 0, first.ILOAD = 1;
    for (Int j = 0; j < NIP; ++j) {
      Real sig[5], tax[9], R[9], Q[4];
      CurvedShellStressPoint P;
      if (curvedShellStressAt(first, sig, tax, j + 1, -1, P1[j], P2[j], 0.0, P) < 0) return fail(-6);
      Int f = 0;
      STRA79(tax, R, Q, IOPQ + 10, QS, iw, ipsw, f);
      if (f < 0) return fail(-45);
      if (f > 0) {
        if (IOPQ == 0 || std::fabs(QS[0]) > 0.9) IOPQ = 1, QS[0] = 0, QS[1] = 1, QS[2] = 0, mark = 1;
        else IOPQ = 0, QS[0] = 1, QS[1] = 0, QS[2] = 0, mark = 2;
        break;
      }
    }
  }

  // Thickness shares and the thickness coordinates of the levels.
  std::vector<Real>& thplay = b.thplay;
  fillTo(thplay, NLAY, 0.0);
  {
    Int f = 0;
    THIL78(eltyp, NLAY, layered ? sorted.data() : nullptr, layered ? arr.data() : material.data(), thplay.data(), f);
    if (f < 0) return fail(-8);
  }
  std::vector<Real>& rdielcor = b.rdielcor;
  fillTo(rdielcor, 3 + 6 * NLAY + 64, 0.0);
  Int ICOREF = 0;
  {
    Int f = 0;
    const Int n = kind.triangle ? 7 : 2;
    std::array<Real, 7> X, Y;
    clearWordsInPairs<7>(X.data()), clearWordsInPairs<7>(Y.data());
    if (kind.triangle) {
      for (Int j = 0; j < NIP; ++j) X[j] = P1[j], Y[j] = P2[j];
    } else {
      X[0] = Y[0] = -g, X[1] = Y[1] = g;
    }
    const Int key = layered ? gelmInteger(c, 21) : MATNO;
    INCM74(c.IELT, store ? c.ISE : 0, eltyp, INTPAR, X.data(), n, Y.data(), n, zg.data(), NZE, thplay.data(), key,
           NLAY, rdielcor.data(), ICOREF, f);
    if (f < 0) return fail(-8);
  }

  // Element matrices: the initial values hold 10 NLAY rows a node (80 or 60 a layer).
  if (const Int m = frameMatrices(c, e, 10 * NLAY); m < 0) return fail(m == -6 ? -85 : m);
  if (NSP + NSP + 3 * NSP > safe.NIWORK()) return fail(-25);

  // Records.
  const Int block = 4 * NIP + NCUT, points = 9 + NOK * block, NWP = points + 9 * NSP;
  std::vector<Real>&rdpoints = b.rdpoints, &rvstress = b.rvstress, &xyz = b.xyz, &RQ = b.RQ, &systems = b.systems;
  std::vector<Int>&transf = b.transf, &list = b.list;
  // The first result case writes every word of a quadrilateral's stress-point record behind its
  // header (which the store sets): its fill of -1 shows only in a triangle's cut points or a
  // record without result cases.
  if (kind.triangle || NCUT > 0 || e.V.columns() < 1) fillTo(rdpoints, NWP, -1.0);
  else rdpoints.resize(static_cast<std::size_t>(NWP));
  // A real case writes every word of its stress record; the parts of a complex case go into a
  // record cleared before the first of them (rvstressClear: cleared since the last store).
  rvstress.resize(static_cast<std::size_t>(5 + 10 * NSP));
  bool rvstressClear = false;
  // The geometry of every point is written in the first result case before anything reads it.
  xyz.resize(static_cast<std::size_t>(3 * NSP)), RQ.resize(static_cast<std::size_t>(13 * NSP));
  systems.resize(static_cast<std::size_t>(9 * NSP)), b.normals.resize(static_cast<std::size_t>(3 * NSP));
  fillTo(transf, NSP, Int{0}), fillTo(list, NSP, Int{0});
  Int NTRANS = 0;
  bool withReference = false, withOther = false;

  // The shape functions of the in-plane points, for their coordinates in the first result case:
  // the quadrilateral's from the table of its fixed points.
  std::array<std::array<Real, 8>, 7> triangleShapes;
  std::array<const Real*, 7> shapes;
  for (Int j = 0; j < NIP; ++j) {
    const auto at = static_cast<std::size_t>(j);
    if (kind.triangle) triangleShapeAt(P1[j], P2[j], triangleShapes[at].data());
    shapes[at] = kind.triangle ? triangleShapes[at].data() : quadPointShapes()[at].data();
  }

  const Int nres = e.V.columns();
  std::vector<Real>&disg = b.disg, &disl = b.disl, &epsoi = b.epsoi, &sigoi = b.sigoi;
  // Every result case fills these whole before they are read. The kernel reads the initial
  // strains or stresses only where the case's column of their matrix is not zero, and the matrix
  // then fills them whole: what an earlier element left in them is never read.
  disg.resize(static_cast<std::size_t>(n6)), disl.resize(static_cast<std::size_t>(n5));
  epsoi.resize(static_cast<std::size_t>(n10 * NLAY)), sigoi.resize(static_cast<std::size_t>(n10 * NLAY));
  for (Int l = 0; l < NLAY; ++l) {
    CurvedShellLayerArgs& in = layers[static_cast<std::size_t>(l)];
    in.V = disl.data(), in.EPSOI = epsoi.data() + n10 * l, in.SIGOI = sigoi.data() + n10 * l;
  }
  const bool stiffness = call.ISTIF == 1, printing = c.IPRINT >= 2, tracing = ipsw >= 3;
  // The buffers keep their room through the result cases: the point loop addresses them through
  // pointers taken once, not through the kept vectors after every call.
  const Real* const levelZeta = rdielcor.data() + 2;
  CurvedShellStressPoint* const pointData = kernel.data();
  Real *const rqAt = RQ.data(), *const xyzAt = xyz.data(), *const systemsAt = systems.data();
  Real *const rdpointsAt = rdpoints.data(), *const rvstressAt = rvstress.data();
  // The points in the order of the visits: the in-plane point outermost, then the layers from
  // the bottom, then the thickness points. What locates a point is the same in every result case.
  std::vector<PointVisit>& visits = b.visits;
  visits.resize(static_cast<std::size_t>(NSP));
  {
    PointVisit* v = visits.data();
    for (Int j = 0; j < NIP; ++j)
      for (Int ilay = 1; ilay <= NLAY; ++ilay)
        for (Int iz = 1; iz <= NZE; ++iz, ++v) {
          v->j = j;
          v->lev = (ilay - 1) * NZE + iz;
          v->IPT = NIP * (v->lev - 1) + IPOINT[static_cast<std::size_t>(j)];
          v->pointWord = 9 + IXPOS[static_cast<std::size_t>(j)] + block * (v->lev - 1) - 1;
          v->slot = kind.triangle ? (v - visits.data()) + 1
                                  : ((j == 1 || j == 2) ? 1 : 0) * 2 * NZE + ((j >= 2) ? 1 : 0) * NZE + iz;
          v->layer = &layers[static_cast<std::size_t>(ilay - 1)];
          v->zeta = levelZeta[v->lev];
        }
  }
  const PointVisit* const visitAt = visits.data();
  // The displacements are read a whole column partition at a time (one transfer for all its
  // result cases), when its first column comes.
  Int loaded = 0;
  // DISL (5 words a node) of the node words NODEWORDS (6 a node, moved to the laminate's
  // mid-surface where ECCENTRIC) at every STEP-th word of OUT: the rotations turned into the
  // node's axes, each sum taken from zero in the order of the global components.
  auto nodeDisplacements = [&](const Real* nodeWords, bool eccentric, Real* out, Int step) {
    for (Int n = 0; n < nnod; ++n) {
      const Real* v = nodeWords + 6 * n;
      const Real* th = v + 3;
      const Real* axes = call.XLAMBI + n;
      Real* d = out + step * 5 * n;
      if (eccentric) {
        const Real ex = ECCM[n], ey = ECCM[n + nnod], ez = ECCM[n + 2 * nnod];
        d[0] = v[0] + v[4] * ez - v[5] * ey, d[step] = v[1] + v[5] * ex - v[3] * ez;
        d[2 * step] = v[2] + v[3] * ey - v[4] * ex;
      } else {
        d[0] = v[0], d[step] = v[1], d[2 * step] = v[2];
      }
      for (Int a = 0; a < 2; ++a) {
        Real sum = 0.0;
        sum += axes[nnod * a] * th[0];
        sum += axes[nnod * (a + 3)] * th[1];
        sum += axes[nnod * (a + 6)] * th[2];
        d[(3 + a) * step] = sum;
      }
    }
  };
  // The real cases stored alone take their stresses from the point loop of a group: every
  // point's stresses of up to four cases of the partition read formed at once, at the first of
  // them (cases AHEADFIRST .. AHEADFIRST + AHEADCOUNT - 1, 20 words a point), the first case's
  // as its points are formed, the later cases' at the first of them.
  Int aheadFirst = 0, aheadCount = 0;
  auto casesAheadLanes = [&](Int k) {
    aheadFirst = k, aheadCount = 0;
    const Int most = std::min(kCurvedShellCasesTogether, nres - k + 1);
    fillTo(b.casesAhead, 4 * n5, 0.0);
    for (Int q = 0; q < most; ++q) {
      Int cp = 1, place = 0;
      frameColumnPlace(e.V, k + q, cp, place);
      if (cp != loaded) break;
      nodeDisplacements(b.vblock.data() + n6 * place, layered, b.casesAhead.data() + q, 4);
      ++aheadCount;
    }
    b.stressesAhead.resize(static_cast<std::size_t>(20 * NSP));
  };
  auto stressCasesAhead = [&](Int k) {
    casesAheadLanes(k);
    for (Int s = 0; s < NSP && aheadCount > 0; ++s)
      if (!curvedShellStressesTogether(*visitAt[s].layer, aheadCount, b.casesAhead.data(), pointData[s],
                                       b.stressesAhead.data() + 20 * s))
        aheadCount = 0;
  };
  bool realPart = false;
  Int ires = 0, handled = 0;
  for (Int k = 1; k <= nres; ++k) {
    ++handled;
    Int icplx = 0;
    if (c.ISTOR > 0 || (c.IPRINT > 1 && c.IPMRES > 0)) {
      frameResultCase(c, k, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    Int cp = 1, place = 0;
    frameColumnPlace(e.V, k, cp, place);
    if (e.V.rows() != n6) return fail(-7);
    if (cp != loaded) {
      const Int width = e.V.view().cols(cp);
      b.vblock.resize(static_cast<std::size_t>(n6 * width));
      if (frameColumnPartition(e.V, cp, b.vblock.data(), n6 * width) < 0) return fail(-1);
      loaded = cp;
    }
    // A layered shell's displacements are moved to the laminate's mid-surface straight out of
    // the partition read; the others are taken as they are. Untraced, no DISG is formed: each
    // node's words go from the partition read to DISL in one pass, the translations moved as
    // VECC30 moves them (operation for operation; VECC30 leaves the rotations as they are).
    const Real* column = b.vblock.data() + n6 * place;
    const bool direct = ipsw < 3;
    if (!direct && layered) {
      Int f = 0;
      VECC30(disg.data(), column, ECCM, n6, nnod, iw, ipsw, f);
      if (f < 0) return fail(-8);
    } else if (!direct) {
      std::copy_n(column, n6, disg.begin());
    }
    nodeDisplacements(direct ? column : disg.data(), direct && layered, disl.data(), 1);
    bool strains = false, stresses = false;
    for (auto [m, out, flag] : {std::tuple<const FrameMatrix*, Real*, bool*>{&e.eps, epsoi.data(), &strains},
                                {&e.sig, sigoi.data(), &stresses}}) {
      if (!m->present) continue;
      const Int n = frameColumn(*m, k, out, n10 * NLAY, *flag);
      if (n == -1) return fail(-1);
      if (n != n10 * NLAY) return fail(-85);
    }
    const Int ipo = initialStateFlag(strains, stresses);
    for (CurvedShellLayerArgs& in : layers) in.IPO = ipo, in.ILOAD = k;
    if (ipsw >= 3) {
      PRRM30(disg.data(), 1, n6, "DISG", c.ISE);
      PRRM30(disl.data(), 1, n5, "DISL", c.ISE);
    }
    if (c.IPRINT >= 2) CHGPAG(static_cast<Int4>(std::min<Int>(NSP + 2, 60)));
    if (store && icplx != 0 && !rvstressClear) std::fill(rvstress.begin(), rvstress.end(), 0.0);
    if (store && icplx != 0) rvstressClear = true;
    // Stress record words of point IPT: from 5 + STRIDE (IPT - 1) on, every STEP-th.
    const Int stride = icplx == 0 ? 5 : 10, base = icplx > 0 ? 6 : 5;
    const bool lines = printing || tracing;
    // The first real case stored alone, untraced and without initial states, in the points' own
    // axes: each point formed without its stresses, which come with those of the group's later
    // cases from one pass of the kernel (nothing of it can fail once the point is formed).
    const bool firstTogether = k == 1 && store && icplx == 0 && !lines && !stiffness && ipo < 1 && ipsw03 <= 1 &&
                               shellCasesStressedTogether &&
                               std::all_of(layers.begin(), layers.end(), [](const auto& in) { return in.ISTAX >= 1; });
    if (firstTogether) casesAheadLanes(1);
    // Nothing shows a point's coordinates before the stress-point record is stored: untraced and
    // unprinted, they are formed after the point loop, from the kernel's normals kept for them.
    const bool pointsTogether = k == 1 && !lines && shellPointsFormedTogether;
    Real* const normalsAt = b.normals.data();
    // A later real case stored with nothing printed, traced or handed to the stiffness: each
    // point's kernel call and its stored stresses alone, in a loop of their own.
    const bool storedOnly = k > 1 && store && icplx == 0 && !lines && !stiffness;
    // Untraced (the displacements taken straight from the partition read) and without initial
    // states, a group's stresses are formed once for its cases; a case of the group takes them
    // where it is stored alone without initial states too.
    const bool alone = storedOnly && ipo < 1;
    if (alone && shellCasesStressedTogether && ipsw03 <= 1 && k >= aheadFirst + aheadCount) stressCasesAhead(k);
    const bool ahead = alone && k >= aheadFirst && k < aheadFirst + aheadCount;
    for (Int s = 1; ahead && s <= NSP; ++s) {
      const Real* R = rqAt + 13 * (s - 1);
      stressesInSystem(R, R + 9, b.stressesAhead.data() + 20 * (s - 1) + 5 * (k - aheadFirst),
                       rvstressAt + 5 + 5 * (visitAt[s - 1].IPT - 1));
    }
    for (Int s = 1; storedOnly && !ahead && s <= NSP; ++s) {
      const PointVisit& v = visitAt[s - 1];
      Real sig[5], tax[9];
      if (curvedShellStressAt(*v.layer, sig, tax, s, 1, P1[v.j], P2[v.j], v.zeta, pointData[s - 1]) < 0) return fail(-6);
      const Real* R = rqAt + 13 * (s - 1);
      stressesInSystem(R, R + 9, sig, rvstressAt + 5 + 5 * (v.IPT - 1));
    }
    for (Int s = 1; !storedOnly && s <= NSP; ++s) {
      const PointVisit& v = visitAt[s - 1];
      const Int j = v.j;
      // The kernel writes all five stresses and the nine axes whenever it does not fail.
      Real sig[5], tax[9];
      if (firstTogether) {
        Real* group = b.stressesAhead.data() + 20 * (s - 1);
        if (curvedShellPointFormed(*v.layer, tax, s, P1[j], P2[j], v.zeta, pointData[s - 1]) < 0 ||
            !curvedShellStressesTogether(*v.layer, aheadCount, b.casesAhead.data(), pointData[s - 1], group))
          return fail(-6);
        copyWordsInPairs<5>(group, sig);
      } else if (curvedShellStressAt(*v.layer, sig, tax, s, 1, P1[j], P2[j], v.zeta, pointData[s - 1]) < 0) {
        return fail(-6);
      }
      // The element's nodes passed the kernel's shape check: the points after are not checked again.
      if (s == 1)
        for (CurvedShellLayerArgs& in : layers) in.shapePassed = true;
      if (stiffness) {
        Real* t = call.SIG + 9 * (v.slot - 1);
        const Real w[9] = {sig[0], sig[2], sig[3], sig[2], sig[1], sig[4], sig[3], sig[4], 0.0};
        copyWordsInPairs<9>(w, t);
      }
      Real* R = rqAt + 13 * (s - 1);
      Real* Q = R + 9;
      Real* p = xyzAt + 3 * (s - 1);
      if (k == 1) {
        // XYZ880 or XYZ680 at the point, its in-plane shape functions evaluated once (or, formed
        // together after the loop, the kernel's normal kept for it before STRA79 turns the axes).
        if (pointsTogether)
          copyWordsInPairs<3>(tax + 6, normalsAt + 3 * (s - 1));
        else
          shellPointAt(p[0], p[1], p[2], nnod, shapes[static_cast<std::size_t>(j)], XR, YR, ZR, v.zeta, tax + 6,
                       TH, c.ISE, ipsw);
        Int f = 0;
        STRA79(tax, R, Q, IOPQ, QS, iw, ipsw, f);
        if (f < 0) return fail(-45);
        if (f == 0) {
          withReference = true;
        } else {
          mark = f, withOther = true;
          writeMessageBlanks(1);
          writeMessage(" *** WARNING FROM " + std::string(kind.name) + "    FOR ISE =" + fld(c.ISE, 6));
          writeMessage("     PROBLEM WITH DEFINITION OF STRESS COORDINATE SYSTEM.");
          writeMessage("     BAD ELEMENT SHAPE ?");
        }
        copyWordsInPairs<9>(tax, systemsAt + 9 * (s - 1));
        if (mark > 0) {
          Int index = 0;
          TRFD78(index, NTRANS, systemsAt, 9 * (s - 1) + 1, list.data(), NSP);
          transf[static_cast<std::size_t>(s - 1)] = index;
        }
        rdpointsAt[v.pointWord] = static_cast<Real>(v.IPT);
        if (!pointsTogether) copyWordsInPairs<3>(p, rdpointsAt + v.pointWord + 1);
        copyWordsInPairs<9>(tax, rdpointsAt + (points + 9 * (v.IPT - 1)));
      }
      Real r[5];
      stressesInSystem(R, Q, sig, r);
      if (store) {
        Real* to = rvstressAt + base + stride * (v.IPT - 1);
        if (icplx == 0) to[0] = r[0], to[1] = r[1], to[2] = r[2], to[3] = r[3], to[4] = r[4];
        else to[0] = r[0], to[2] = r[1], to[4] = r[2], to[6] = r[3], to[8] = r[4];
      }
      if (lines) {
        const std::string line = stressLine(user, k, s, p, r, transf[static_cast<std::size_t>(s - 1)], tag);
        if (printing) {
          if (s == 1) WRLINE(std::string_view(stressHeading(c.ILOOP)));
          WRLINE(std::string_view(line));
        }
        if (tracing) {
          if (s == 1) writeMessageBlanks(1), writeMessage(stressHeading(c.ILOOP));
          writeMessage(line);
        }
      }
    }
    for (Int s0 = 0; pointsTogether && s0 < NSP; s0 += kShellPointsTogether) {
      const Int count = std::min(kShellPointsTogether, NSP - s0);
      const Real *N[kShellPointsTogether], *V3[kShellPointsTogether];
      Real ZE[kShellPointsTogether], X[kShellPointsTogether], Y[kShellPointsTogether], Z[kShellPointsTogether];
      for (Int l = 0; l < count; ++l) {
        const PointVisit& v = visitAt[s0 + l];
        N[l] = shapes[static_cast<std::size_t>(v.j)], ZE[l] = v.zeta, V3[l] = normalsAt + 3 * (s0 + l);
      }
      shellPointsAt(count, nnod, N, XR, YR, ZR, ZE, V3, TH, X, Y, Z);
      // Both copies from the registers: a pair read back at once from XYZ would wait for the
      // single stores its wider load cannot take its words from.
      for (Int l = 0; l < count; ++l) {
        Real *p = xyzAt + 3 * (s0 + l), *r = rdpointsAt + visitAt[s0 + l].pointWord + 1;
        p[0] = X[l], p[1] = Y[l], p[2] = Z[l];
        r[0] = X[l], r[1] = Y[l], r[2] = Z[l];
      }
    }
    if (store && icplx >= 0) {
      const Int NW = 5 + (icplx == 0 ? 5 : 10) * NSP;
      rvstress[0] = static_cast<Real>(NW), rvstress[1] = static_cast<Real>(ires);
      rvstress[2] = static_cast<Real>(c.ISE), rvstress[3] = 1.0, rvstress[4] = static_cast<Real>(eltyp);
      const Int ref[2] = {ires, c.ISE};
      Int f = 0;
      PREC74("RVSTRESS", ref, 2, rvstress.data(), NW, f);
      if (f < 0) return fail(-1);
      rvstressClear = false;
    }
  }
  if (handled != nres) return fail(-85);

  // The changed stress systems and the element's mark.
  if (c.IPRINT >= 3 && NTRANS > 0) {
    WRLINE(std::string_view(" "));
    WRLINE(std::string_view(" DEFINITION OF LOCAL STRESS COORDINATE SYSTEM  (COMPONENTS REFERRED TO GLOBAL SYSTEM)."));
    WRLINE(std::string_view(" ELEMENT TRANSFORMATION" + std::string(13, ' ') + "X-AXIS" + std::string(28, ' ') +
                            "Y-AXIS" + std::string(28, ' ') + "Z-AXIS"));
    for (Int i = 1; i <= NTRANS; ++i) {
      const Real* T = systems.data() + list[static_cast<std::size_t>(i - 1)] - 1;
      std::string line = fld(user, 7) + std::string(8, ' ') + fld(i, 2) + std::string(5, ' ');
      for (int a = 0; a < 3; ++a) {
        for (int m = 0; m < 3; ++m) line += e11(T[3 * a + m]);
        line += " ";
      }
      WRLINE(std::string_view(line));
    }
  }
  if (mark > 0) {
    if (withReference && withOther) mark += 2;
    Int at = call.IPLOCE;
    SCDW00(kMarkArray, at, 1);
    at = call.IPLOCE + c.ISE;
    SCDW00(kMarkArray, at, mark);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (store) {
    rdpoints[0] = static_cast<Real>(NWP), rdpoints[1] = 1.0, rdpoints[2] = static_cast<Real>(c.ISE);
    rdpoints[3] = static_cast<Real>(ICOREF), rdpoints[4] = static_cast<Real>(eltyp);
    rdpoints[5] = static_cast<Real>(NSP), rdpoints[6] = static_cast<Real>(NOJ * 100 + NOI + NOK * 10000);
    rdpoints[7] = static_cast<Real>(NSP), rdpoints[8] = static_cast<Real>(layered || sandwich ? NLAY : 0);
    const Int ref[2] = {1, c.ISE};
    Int f = 0;
    PREC74("RDPOINTS", ref, 2, rdpoints.data(), NWP, f);
    if (f < 0 || safe.IERR() < 0) return fail(-1);
  }
  if (ipsw >= 3) writeMessage(" LEAVING " + std::string(kind.name) + " ");
  return 0;
}

}  // namespace

void SSQU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* XLAMBI, Real* SIG, Int& IERR) {
  const ShellCall call{{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP}, IPLOCE, ISTIF, XLAMBI, SIG};
  IERR = curvedShellStresses(call, kQuads);
}

void SSCT78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* XLAMBI, Real* SIG, Int& IERR) {
  const ShellCall call{{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP}, IPLOCE, ISTIF, XLAMBI, SIG};
  IERR = curvedShellStresses(call, kTriangles);
}

}  // namespace pelmox
