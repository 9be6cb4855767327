// LSST80, LSSQ80, LVST80 and LVSQ80 (see the header). Records are taken one at a time: each
// gives one kernel call with one vector for each of its load cases. The kernels take the shape
// of the element (or layer) that the previous record left formed: nodal systems, functions and
// strain matrices are worked once an element, not once a record.
#include "elements/curved_shell_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/shell_material.hpp"
#include "elements/membrane_material.hpp"
#include "elements/layer_order.hpp"
#include "elements/layer_eccentricities.hpp"
#include "elements/layer_data.hpp"
#include "elements/curved_triangle_axes.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

using elements::addToColumn;
using elements::nearestInteger;
using elements::recordDump;
using elements::RoutineTrace;

constexpr Int kSurface = 43, kVolume = 45, kGelint = 53, kRecordWords = 60;
constexpr Int kLayeredTriangle = 34, kLayeredQuad = 35;

// The triangle rule code whose point count is COUNT (0 when none).
Int triangleCode(Int count) {
  for (Int code = 1; code <= 9; ++code) {
    Int points = code, flag = 0;
    Real a[16], b[16], h[16];
    TRIP30(points, a, b, h, flag);
    if (points == count) return code;
  }
  return 0;
}

// The integration rule of a record whose word 7 is REF (0: the default CODE, NGP1 x NGP2 kept):
// its GELINT record's word 3 (a triangle point count, turned into the rule code) or words 3
// and 4 (the Gauss orders, at most MAXORDER). 0; -2 FREF80 failed; -4 no GELINT record, its word
// 2 not 1, or counts without a rule (named on IW).
Int integrationRule(const ElementLoadCall& c, bool triangle, Real REF, Int maxOrder, Int& code,
                    Int& ngp1, Int& ngp2) {
  const Int ref = nearestInteger(REF);
  if (ref == 0) return 0;
  std::array<Real, 4> rec{};
  Int idtype = 0, e = 0;
  FREF80(c.IELT, 3, ref, 4, rec, idtype, e);
  if (e < 0) return -2;
  if (idtype != kGelint || nearestInteger(rec[1]) != 1) return -4;
  if (triangle) {
    code = triangleCode(nearestInteger(rec[2]));
  } else {
    ngp1 = nearestInteger(rec[2]), ngp2 = nearestInteger(rec[3]);
  }
  if (code == 0 || ngp1 < 1 || ngp1 > maxOrder || ngp2 < 1 || ngp2 > maxOrder) {
    writeMessage("     NO INTEGRATION RULE FOR GELINT" + intField(ref, 6) + " OF ELEMENT" + intField(c.ISE, 8));
    return -4;
  }
  return 0;
}

// A kernel vector F (five rows a node) as six rows a node in global axes G: the moments about
// the nodal V1, V2 (T(n, 1..9) column-major) turned to global components.
void toGlobal(const Real* f, const Real* T, Int nnod, Real* g) {
  for (Int n = 0; n < nnod; ++n)
    for (int d = 0; d < 3; ++d) {
      g[6 * n + d] = f[5 * n + d];
      g[6 * n + 3 + d] = f[5 * n + 3] * T[n + nnod * (3 * d)] + f[5 * n + 4] * T[n + nnod * (3 * d + 1)];
    }
}

// The layers of a layered element: the nodal axes, the layer table (ten words a layer, in the
// order of its GSLAYER list, or sorted through the thickness) and the layers' real data.
struct Layers {
  Int nlay = 0;
  std::vector<Int> table;
  std::vector<Real> data;
  std::array<Real, 72> axes{};
};

// LAMT30/LAMQ30 and LCIN80 (and SLAY80 when SORTED) for element CALL; 0 or -2.
Int readLayers(const ElementLoadCall& c, bool triangle, bool sorted, Layers& L) {
  const Real* GELM = c.arrays[0];
  Int e = 0;
  if (triangle) {
    LAMT30(c.X, c.Y, c.Z, 0.0, L.axes.data(), c.ISE, safe.IW(), safe.IPSW03(), e);
  } else {
    LAMQ30(c.X, c.Y, c.Z, 0.0, L.axes.data(), c.ISE, safe.IW(), safe.IPSW03(), e);
  }
  if (e < 0) return -2;
  // Room for 200 layers; LCIN80 refuses a list that does not fit.
  L.table.assign(2000, 0);
  L.data.assign(61 * 200 + 31, 0.0);
  Int inext = 1, next = 1;
  LCIN80(c.IELT, GELM, c.options[0], L.table.data(), static_cast<Int>(L.table.size()), inext, L.data.data(),
         static_cast<Int>(L.data.size()), next, L.nlay, 0, e);
  if (e < 0 || L.nlay < 1) return -2;
  if (sorted) {
    std::vector<Real> positions(static_cast<std::size_t>(L.nlay));
    std::vector<Int> order(10 * static_cast<std::size_t>(L.nlay)), rank(static_cast<std::size_t>(L.nlay));
    SLAY80(triangle ? 6 : 8, L.nlay, L.table.data(), L.data.data(), L.axes.data(), positions.data(), order.data(),
           rank.data(), e);
    if (e < 0) return -2;
    std::copy(order.begin(), order.end(), L.table.begin());
  }
  return 0;
}

// Geometry of layer ILAY of the table: its nodes, thicknesses and eccentricities; 0 or -2.
Int layerGeometry(const ElementLoadCall& c, Int nnod, Int ilay, const Layers& L, Real* XI, Real* YI, Real* ZI,
                  Real* THI, Real* ecc) {
  Int e = 0;
  LECC80(c.ISE, ilay, nnod, c.X, c.Y, c.Z, L.table.data(), static_cast<Int>(L.table.size()), L.data.data(),
         static_cast<Int>(L.data.size()), L.axes.data(), XI, YI, ZI, THI, ecc, e);
  return e < 0 ? -2 : 0;
}

// A layered element's loads on one layer each: the record's word 4, or the first plate layer
// (warning code 1 when there are more, 2 when there is none and layer 1 takes the load).
struct LoadLayers {
  Layers L;
  Int defaultLayer = 1, warning = 0;
  bool warned = false;
};

Int openLoadLayers(const ElementLoadCall& c, bool triangle, LoadLayers& S) {
  if (readLayers(c, triangle, false, S.L) < 0) return -2;
  Int plates = 0;
  for (Int k = S.L.nlay; k >= 1; --k)
    if (S.L.table[static_cast<std::size_t>(10 * (k - 1))] == 1) ++plates, S.defaultLayer = k;
  if (plates == 0) S.defaultLayer = 1;
  S.warning = plates == 0 ? 2 : plates > 1 ? 1 : 0;
  return 0;
}

// The layer of a record (word 4 of BUFFER) and its geometry; 0, -5 a layer outside 1..NLAY
// (named, the record dumped under CARD), -2 LECC80 failed. IERR takes the warning code when the
// default layer is used.
Int loadLayer(const ElementLoadCall& c, Int nnod, LoadLayers& S, const char* card, const Real* buffer, Int& IERR,
              Int& ilay, Real* XI, Real* YI, Real* ZI, Real* THI, Real* ecc) {
  ilay = nearestInteger(buffer[3]);
  if (ilay == 0) {
    ilay = S.defaultLayer;
    if (S.warning != 0) IERR = S.warning, S.warned = true;
  }
  if (ilay < 1 || ilay > S.L.nlay) {
    writeMessage("     LAYER" + intField(ilay, 5) + " IS NOT ONE OF 1 TO" + intField(S.L.nlay, 5));
    recordDump(card, c.ISE, buffer);
    return -5;
  }
  if (safe.IPSW08() > 7) PRIM80(S.L.table.data() + 10 * (ilay - 1), 1, 10, "ILAY", ilay);
  return layerGeometry(c, nnod, ilay, S.L, XI, YI, ZI, THI, ecc);
}

// The warning of a routine that put records without a layer on the default layer, once.
void loadLayerWarning(const char* name, const LoadLayers& S) {
  if (!S.warned) return;
  writeMessageBlanks(1);
  writeMessage(std::string(" *** WARNING FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(S.warning, 5));
  writeMessage(S.warning == 1 ? "     LAYER NUMBER FOR LOAD IS NOT GIVEN. THERE IS MORE THAN ONE PLATE LAYER."
                              : "     LAYER NUMBER FOR LOAD IS NOT GIVEN. THERE IS NO PLATE LAYER.");
  writeMessage(S.warning == 1 ? "     LOAD WILL BE APPLIED ARBITRARILY TO FIRST PLATE LAYER."
                              : "     LOAD WILL BE APPLIED ARBITRARILY TO FIRST STIFFENER LAYER.");
}

// The error return of a routine with the element's load-table pointers.
void refuse(const RoutineTrace& t, const ElementLoadCall& c, Int& IERR, Int flag) {
  t.fail(IERR, flag);
  writeMessage("     IPLCOP =" + intField(c.IPLCOP, 8) + "  IPLOAD =" + intField(c.IPLOAD, 8));
}

void elementLoads(ElementLoadCall& c, bool triangle, bool volume, Int& IERR) {
  const char* name = volume ? (triangle ? "LVST80" : "LVSQ80") : (triangle ? "LSST80" : "LSSQ80");
  const char* card = volume ? "BEUVLO" : "BEUSLO";
  const Int nnod = triangle ? 6 : 8, nd = 5 * nnod, nedof = 6 * nnod, nsl = triangle ? 3 : 6;
  const RoutineTrace t(name, c.IELT, c.ISE);
  auto fail = [&](Int flag) { refuse(t, c, IERR, flag); };
  IERR = 0;
  const Real* GELM = c.arrays[0];
  const Real* TH = c.arrays[1];
  const Int eltyp = GELM != nullptr && c.options[0] >= 3 ? nearestInteger(GELM[2]) : 0;
  // Surface loads of a layered element act on one layer; volume loads on the whole element.
  const bool layered = !volume && eltyp == (triangle ? kLayeredTriangle : kLayeredQuad);
  LoadLayers S;
  if (layered && openLoadLayers(c, triangle, S) < 0) return fail(-2);
  // The element's (or a layer's) shape is worked once for all its records (kept while the
  // shape and the rule stay those it was formed from).
  thread_local CurvedShellLoadGeometry shape;
  std::array<Real, kRecordWords> buffer{};
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    buffer.fill(0.0);
    FILI80(c.ISE, volume ? kVolume : kSurface, i, c.IPLCOP, c.IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(),
           safe.IPSW08(), e);
    if (e < 0) return fail(-2);
    if (safe.IPSW08() > 3) PRRM30(buffer.data(), 1, 8 + 3 * nnod, "INPU", c.ISE);
    const bool pressure = buffer[1] <= 1.5;
    if (volume && pressure) {
      writeMessage("     VOLUME LOAD OF LOTYP" + realField("(1PE12.4)", buffer[1]) + ", NOT 2");
      recordDump(card, c.ISE, buffer.data());
      return fail(-8);
    }
    // A volume record's values start at word 8, a surface record's at word 9 (its surface).
    const Int surface = volume ? 2 : nearestInteger(buffer[7]) == 0 ? 2 : nearestInteger(buffer[7]);
    const Int first = volume ? 7 : 8;
    const Int nval = pressure ? nnod : nearestInteger(buffer[5]);
    if (surface < 1 || surface > 3 || (!pressure && nval != 3 * nnod)) {
      writeMessage(surface < 1 || surface > 3
                       ? "     SURFACE" + intField(surface, 5) + " IS NOT 1, 2 OR 3"
                       : std::string(volume ? "     VOLUME" : "     AREA") + " LOAD OF" + intField(nval, 5) +
                             " VALUES, NOT" + intField(3 * nnod, 3));
      recordDump(card, c.ISE, buffer.data());
      return fail(-5);
    }
    Int code = 5, ngp1 = 2, ngp2 = 2;
    if (const Int r = integrationRule(c, triangle, buffer[6], 4, code, ngp1, ngp2); r < 0) return fail(r);
    const Int cols[2] = {ilt1, ilt2};
    Int itype[8] = {}, isl[12] = {}, nlv = 0;
    std::array<Real, 48> q{};
    for (int part = 0; part < 2; ++part) {
      if (cols[part] <= 0) continue;
      itype[4 * nlv + (volume ? 0 : pressure ? 1 : 2)] = 1;
      isl[nsl * nlv + surface - 1] = 1;
      for (Int k = 0; k < nval; ++k) q[static_cast<std::size_t>(nval * nlv + k)] = buffer[static_cast<std::size_t>(first + part * nval + k)];
      ++nlv;
    }
    if (nlv == 0) continue;
    Real XI[8], YI[8], ZI[8], THI[8], ecc[24] = {};
    const Real *x = c.X, *y = c.Y, *z = c.Z, *th = TH;
    Int ilay = 0;
    if (layered) {
      if (const Int r = loadLayer(c, nnod, S, card, buffer.data(), IERR, ilay, XI, YI, ZI, THI, ecc); r < 0) return fail(r);
      x = XI, y = YI, z = ZI, th = THI;
    }
    Real P[80] = {}, T[72] = {};
    Int kerr = 0;
    curvedShellLoadVectors(shape, triangle, P, q.data(), itype, isl, x, y, z, th, T, code, ngp1, ngp2, nlv, 0, c.ISE,
                           ilay, safe.IW(), safe.IPSW03(), kerr);
    if (kerr < 0) return fail(-2);
    Int v = 0;
    for (int part = 0; part < 2; ++part) {
      if (cols[part] <= 0) continue;
      std::array<Real, 48> g{}, sum{};
      toGlobal(P + nd * v++, T, nnod, g.data());
      // A layer's forces act at its nodes, moved from the element's by the eccentricity.
      if (layered) RSUM80(g.data(), sum.data(), ecc, c.ISE, nnod, nedof, 1, 1, safe.IW(), safe.IPSW08());
      if (safe.IPSW08() > 4) PRRM30(g.data(), nedof, 1, "  F ", c.ISE);
      if (!addToColumn(c.IFMDSR, c.IPMDSR, nedof, cols[part], g.data())) return fail(-1);
    }
  }
  loadLayerWarning(name, S);
  t.leave();
}

constexpr Int kLine = 46, kTemperature = 63;

// LLST80 / LLSQ80: BELLO2 line forces or moments (|LOTYP| 3) along a side or centre line, one
// kernel call a record; on a layered element on the record's layer (word 4; 0 the first plate
// layer) moved by its eccentricity.
void lineLoads(ElementLoadCall& c, bool triangle, Int& IERR) {
  const char* name = triangle ? "LLST80" : "LLSQ80";
  const Int nnod = triangle ? 6 : 8, nedof = 6 * nnod;
  const RoutineTrace t(name, c.IELT, c.ISE);
  Int lastCase = 0;
  auto fail = [&](Int flag) {
    refuse(t, c, IERR, flag);
    CHGLIN(1);
    WRLINE(" *** ERROR  Run terminated in generation of line load in loadcase =" + intField(lastCase, 8));
  };
  IERR = 0;
  const Real* GELM = c.arrays[0];
  if (safe.IPSW08() > 5 && GELM != nullptr) PRRM30(GELM, 1, c.options[0], "GELM", c.ISE);
  const Int eltyp = GELM != nullptr && c.options[0] >= 3 ? nearestInteger(GELM[2]) : 0;
  const bool layered = eltyp == (triangle ? kLayeredTriangle : kLayeredQuad);
  LoadLayers S;
  if (layered && openLoadLayers(c, triangle, S) < 0) return fail(-2);
  // The element's (or a layer's) shape is worked once for all its records (kept while the
  // shape and the rule stay those it was formed from).
  thread_local CurvedShellLoadGeometry shape;
  std::array<Real, kRecordWords> buffer{};
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    buffer.fill(0.0);
    FILI80(c.ISE, kLine, i, c.IPLCOP, c.IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(), safe.IPSW08(), e);
    if (e == -5) {
      CHGLIN(3);
      WRLINE(std::string_view(" *** ERROR Parameters in BELLO2 may be wrong."));
      WRLINE("     COMPLX =" + intField(nearestInteger(buffer[2]), 5));
      WRLINE(std::string_view("     Dump from BELLO2 record:"));
      std::string dump;
      for (int w = 0; w < 9; ++w) dump += realField("(1PE12.4)", buffer[static_cast<std::size_t>(w)]);
      WRLINE(dump);
    }
    if (e < 0) return fail(-2);
    lastCase = ilt1;
    const Int line = nearestInteger(buffer[7]), ndof = nearestInteger(buffer[5]);
    const Int count = curvedShellLineNodes(triangle, line, nullptr);
    if (count == 0 || ndof != 3 * count) {
      CHGLIN(2);
      WRLINE(std::string_view(" *** ERROR in BELLO2 record in T-file"));
      WRLINE("     LINE =" + intField(line, 5) + " NDOF =" + intField(ndof, 5));
      writeMessageBlanks(1);
      writeMessage(" *** ERROR IN BELLO2 RECORD FOR LOADCASE ILC1 =" + intField(ilt1, 8));
      writeMessage("     ILINE =" + intField(line, 5) + " NDOFTR =" + intField(ndof, 5));
      return fail(-5);
    }
    Int code = 6, ngp1 = 2, ngp2 = 2;
    if (const Int r = integrationRule(c, triangle, buffer[6], 4, code, ngp1, ngp2); r < 0) return fail(r);
    // The geometry the load acts on: the element's, or the record's layer.
    Real XI[8], YI[8], ZI[8], THI[8], ecc[24] = {};
    const Real *x = c.X, *y = c.Y, *z = c.Z, *th = c.arrays[1];
    Int ilay = 0;
    if (layered) {
      if (const Int r = loadLayer(c, nnod, S, "BELLO2", buffer.data(), IERR, ilay, XI, YI, ZI, THI, ecc); r < 0) return fail(r);
      x = XI, y = YI, z = ZI, th = THI;
    }
    const bool moments = std::abs(nearestInteger(buffer[1])) == 3;
    const Int cols[2] = {ilt1, ilt2};
    for (int part = 0; part < 2; ++part) {
      if (cols[part] <= 0) continue;
      Int itype[4] = {0, 0, 0, 1}, isl[6] = {};
      isl[line - 1] = 1;
      Real P[40] = {}, T[72] = {};
      Int kerr = 0;
      const Real* q = buffer.data() + 9 + part * ndof;
      curvedShellLoadVectors(shape, triangle, P, q, itype, isl, x, y, z, th, T, code, ngp1, ngp2, 1, 0, c.ISE, ilay,
                             safe.IW(), safe.IPSW03(), kerr);
      if (kerr < 0) return fail(-2);
      std::array<Real, 48> g{}, col{};
      toGlobal(P, T, nnod, g.data());
      if (moments) {
        // Line moments act on each node's own rotational rows.
        for (Int n = 0; n < nnod; ++n)
          for (int d = 0; d < 3; ++d) col[static_cast<std::size_t>(6 * n + 3 + d)] = g[static_cast<std::size_t>(6 * n + d)];
      } else {
        col = g;
        if (layered) {
          std::array<Real, 48> sum{};
          RSUM80(col.data(), sum.data(), ecc, c.ISE, nnod, nedof, 1, 1, safe.IW(), safe.IPSW08());
        }
      }
      if (safe.IPSW08() > 4) PRRM30(col.data(), nedof, 1, "  F ", c.ISE);
      if (!addToColumn(c.IFMDSR, c.IPMDSR, nedof, cols[part], col.data())) return fail(-1);
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  loadLayerWarning(name, S);
  t.leave();
}

// LIST80 / LISQ80: BEISTE temperatures, one (word 2 of magnitude 1) or two (faces of the first
// and of the last layer) a point, the same at every node (word 4 = 1) or one set a node. Each
// layer gets the normal strains alpha T (mean and half-difference over the layer) into its block
// of the initial-strain area, and the consistent vector of those strains from SCTS34/SCQS34. The
// layers of a layered element are taken in their order through the thickness (SLAY80), the
// order in which the stress recovery reads their blocks; a sandwich element's layers stack
// from the bottom face by their thickness shares.
void temperatureLoads(ElementLoadCall& c, bool triangle, Int& IERR) {
  const char* name = triangle ? "LIST80" : "LISQ80";
  const Int nnod = triangle ? 6 : 8, nd = 5 * nnod, nedof = 6 * nnod, block = 10 * nnod;
  const RoutineTrace t(name, c.IELT, c.ISE);
  auto fail = [&](Int flag) { refuse(t, c, IERR, flag); };
  IERR = 0;
  const Real* GELM = c.arrays[0];
  const Int NGELM = c.options[0];
  if (safe.IPSW08() > 5 && GELM != nullptr) PRRM30(GELM, 1, NGELM, "GELM", c.ISE);
  const Int eltyp = GELM != nullptr && NGELM >= 3 ? nearestInteger(GELM[2]) : 0;
  const bool layered = eltyp == (triangle ? kLayeredTriangle : kLayeredQuad);
  Layers L;
  std::vector<Real> material;
  Int nlay = 1;
  Real anistr = -1.1;
  if (layered) {
    if (readLayers(c, triangle, true, L) < 0) return fail(-2);
    nlay = L.nlay;
  } else {
    if (eltyp != (triangle ? 26 : 28)) {
      Int e = 0;
      if (triangle) {
        LAMT30(c.X, c.Y, c.Z, 0.0, L.axes.data(), c.ISE, safe.IW(), safe.IPSW03(), e);
      } else {
        LAMQ30(c.X, c.Y, c.Z, 0.0, L.axes.data(), c.ISE, safe.IW(), safe.IPSW03(), e);
      }
      if (e < 0) return fail(-2);
    }
    const Int matno = GELM != nullptr && NGELM >= 14 ? nearestInteger(GELM[13]) : 0;
    matdat.word(1) = static_cast<Real>(matno);
    matdat.word(2) = 1.0;
    material.assign(static_cast<std::size_t>(kShellMaterialWords), 0.0);
    Int e = 0;
    DELM86(material, nlay, c.IELT, c.ISE, safe.IW(), safe.IPSW08(), e);
    if (e < 0 || matno == 0) return fail(-2);
    anistr = matdat.word(2);
  }
  // The initial-strain area holds NBSV / block layers a load case.
  if (nlay * block > c.NBSV) {
    writeMessage("     " + std::to_string(nlay) + " LAYERS DO NOT FIT THE INITIAL-STRAIN AREA OF ELEMENT" + intField(c.ISE, 8));
    return fail(-5);
  }
  // Each layer's shape is worked once for all the element's records (kept while the shape and
  // the rule stay those it was formed from).
  thread_local std::vector<CurvedShellStrainGeometry> shapes;
  if (shapes.size() < static_cast<std::size_t>(nlay)) shapes.resize(static_cast<std::size_t>(nlay));
  std::array<Real, kRecordWords> buffer{};
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    buffer.fill(0.0);
    FILI80(c.ISE, kTemperature, i, c.IPLCOP, c.IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(), safe.IPSW08(), e);
    if (e < 0) return fail(-2);
    Int code = 6, ngp1 = 2, ngp2 = 2;
    if (const Int r = integrationRule(c, triangle, buffer[6], triangle ? 4 : 3, code, ngp1, ngp2); r < 0) return fail(r);
    if (ilt1 <= 0) continue;
    const bool one = std::abs(nearestInteger(buffer[1])) == 1, uniform = nearestInteger(buffer[3]) == 1;
    const Int base = one ? -1 : -10;
    std::array<Real, 48> sum{}, g{};
    Real thlsum = 0.0;
    for (Int ilay = 1; ilay <= nlay; ++ilay) {
      Real XI[8], YI[8], ZI[8], THI[8], ecc[24] = {};
      const Real* EL = material.data();
      const Real* ELI = nullptr;
      Real layerAnistr = anistr, thl = 100.0;
      if (layered) {
        const Int* entry = L.table.data() + 10 * (ilay - 1);
        layerAnistr = static_cast<Real>(entry[1]);
        if (entry[4] < 1 || entry[5] < 1) return fail(-2);
        EL = L.data.data() + entry[4] - 1;
        ELI = L.data.data() + entry[5] - 1;
        if (layerGeometry(c, nnod, ilay, L, XI, YI, ZI, THI, ecc) < 0) return fail(-2);
        thl = ELI[0];
        thlsum = ilay == 1 ? thl : thlsum + thl;
      } else {
        ELI = material.data() + 6 + 21 * (ilay - 1);
        if (nlay == 1) {
          std::copy(c.X, c.X + nnod, XI), std::copy(c.Y, c.Y + nnod, YI), std::copy(c.Z, c.Z + nnod, ZI);
          std::copy(c.arrays[1], c.arrays[1] + nnod, THI);
          thlsum = 100.0;
        } else {
          thl = ELI[0];
          Int f = 0;
          ECCS30(c.X, c.Y, c.Z, c.arrays[1], nnod, ilay, L.axes.data(), thl, thlsum, ecc, XI, YI, ZI, THI, c.ISE,
                 safe.IW(), safe.IPSW03(), f);
          if (f < 0) return fail(-2);
        }
      }
      const bool isotropic = layerAnistr < 0.0;
      const Int icn = isotropic ? base : -base;
      const Real a1 = isotropic ? EL[5] : ELI[19], a2 = isotropic ? EL[5] : ELI[20];
      // Strains at the nodes, component by component, and the block node by node.
      Real EPS[40] = {}, DEPS[40] = {}, strains[80] = {};
      for (Int k = 0; k < nnod; ++k) {
        const Real T1 = uniform ? buffer[7] : buffer[static_cast<std::size_t>(7 + k)];
        Real mean = T1, half = 0.0;
        if (!one) {
          const Real T2 = uniform ? buffer[8] : buffer[static_cast<std::size_t>(7 + nnod + k)];
          const Real lower = T1 + (T2 - T1) * (thlsum - thl) * 0.01, upper = T1 + (T2 - T1) * thlsum * 0.01;
          mean = 0.5 * (upper + lower), half = 0.5 * (upper - lower);
        }
        EPS[k] = a1 * mean, EPS[k + nnod] = a2 * mean;
        DEPS[k] = a1 * half, DEPS[k + nnod] = a2 * half;
        for (int comp = 0; comp < 2; ++comp) {
          strains[5 * k + comp] = comp == 0 ? EPS[k] : EPS[k + nnod];
          strains[nd + 5 * k + comp] = comp == 0 ? DEPS[k] : DEPS[k + nnod];
        }
      }
      if (!addToColumn(c.IFMDSR, c.IPMSRE, block, nlay * (ilt1 - 1) + ilay, strains)) return fail(-1);
      Real P[40] = {}, T[72] = {};
      Int kerr = 0;
      Int rule = triangle ? code : ngp1;
      curvedShellStrainLoads(shapes[static_cast<std::size_t>(ilay - 1)], triangle, P, XI, YI, ZI, THI, c.ISE, ilay, EL,
                             ELI, layerAnistr, 0, EPS, DEPS, icn, T, rule, ngp2, 1, safe.IW(), safe.IPSW03(), kerr);
      if (kerr < 0) return fail(-2);
      toGlobal(P, T, nnod, g.data());
      if (safe.IPSW08() > 4) PRRM30(g.data(), nedof, 1, " F  ", c.ISE);
      if (layered || nlay > 1) RSUM80(g.data(), sum.data(), ecc, c.ISE, nnod, nedof, ilay, nlay, safe.IW(), safe.IPSW08());
    }
    if (!addToColumn(c.IFMDSR, c.IPMDSR, nedof, ilt1, g.data())) return fail(-1);
  }
  if (safe.IERR() < 0) return fail(-1);
  t.leave();
}

}  // namespace

void RSUM80(Real* R, Real* R2, const Real* ECC, Int ISE, Int NNOD, Int NB, Int ILAY, Int NLAY, Int IWR,
            Int IPSW) {
  if (IPSW > 4) {
    writeUnitLine(IWR, " ENTERING RSUM80 FOR ELEMENT" + intField(ISE, 8) + ", LAYER" + intField(ILAY, 4) + " OF" +
                           intField(NLAY, 4));
    PRRM30(ECC, NNOD, 3, "ECC ", ISE);
  }
  if (ILAY == 1)
    for (Int k = 0; k < NB; ++k) R2[k] = 0.0;
  for (Int n = 0; n < NNOD; ++n) {
    const Real ex = ECC[n], ey = ECC[n + NNOD], ez = ECC[n + 2 * NNOD];
    Real* r = R + 6 * n;
    const Real fx = r[0], fy = r[1], fz = r[2];
    r[3] += ey * fz - ez * fy;
    r[4] += ez * fx - ex * fz;
    r[5] += ex * fy - ey * fx;
  }
  if (ILAY < NLAY) {
    for (Int k = 0; k < NB; ++k) R2[k] += R[k];
  } else {
    for (Int k = 0; k < NB; ++k) R[k] += R2[k];
    if (IPSW > 5) PRRM30(R, NB, 1, "RSUM", ISE);
  }
}

void lsstLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, true, false, IERR); }
void lssqLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, false, false, IERR); }
void lvstLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, true, true, IERR); }
void lvsqLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, false, true, IERR); }
void llstLoadRoutine(ElementLoadCall& c, Int& IERR) { lineLoads(c, true, IERR); }
void llsqLoadRoutine(ElementLoadCall& c, Int& IERR) { lineLoads(c, false, IERR); }
void listLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureLoads(c, true, IERR); }
void lisqLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureLoads(c, false, IERR); }

}  // namespace pelmox
