// LLMC80, LLMU80, LLML80, LLMQ80, LIMC80, LIMU80, LIML80 and LIMQ80 (see the header). One walk
// over the records serves the four families of each kind; a table row gives the family's node
// count, corner count, the nodes of a side and its kernels. Records are read where FILI80 keeps
// them while the element loop runs, else into a buffer of 60 words. Vectors are built with two
// components a node in the element's axes, widened to three, turned to the superelement's axes
// with the element axes L (v = L^T f node by node) and placed onto the freedoms of the element's
// nodes by EMBL80.
#include "elements/membrane_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/element_warnings.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/kept_record_reader.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/membrane_quadrilateral8.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/membrane_triangle6.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

using elements::addToColumn;
using elements::nearestInteger;
using elements::recordDump;
using elements::RoutineTrace;

constexpr Int kLine = 46, kTemperature = 63, kGelint = 53, kRecordWords = 60;
// The words of a record that the routines read (and print when tracing or refusing it).
constexpr Int kLineWordsRead = 27, kTemperatureWordsRead = 16;
// Room of a placed vector: eight nodes of at most six freedoms.
constexpr Int kPlacedRoom = 48;

enum class Family { CSTA, LQUA, ILST, IQQE };

struct LoadFamily {
  Family family;
  std::string_view lineName, temperatureName;
  Int nnod, corners, sideNodes;
};

constexpr LoadFamily kCsta{Family::CSTA, "LLMC80", "LIMC80", 3, 3, 2};
constexpr LoadFamily kLqua{Family::LQUA, "LLMU80", "LIMU80", 4, 4, 2};
constexpr LoadFamily kIlst{Family::ILST, "LLML80", "LIML80", 6, 3, 3};
constexpr LoadFamily kIqqe{Family::IQQE, "LLMQ80", "LIMQ80", 8, 4, 3};

// L(i, j): row i the element axis i, column j the superelement component j.
Real axis(Int i, Int j) { return planeElementData.L[static_cast<std::size_t>(i + 3 * j)]; }

// The ways that a run seldom takes, out of line and cold, so that the common way through a record
// stays short (a failure's report, RoutineTrace::fail, is cold itself): a refused record's dump of
// RECORD and report (FLAG into IERR), a record's trace lines (its first N words) and the warning
// of a side load with out-of-plane components (CWAR80 and LWAR80 9 for column COL; false where
// CWAR80 failed).
[[gnu::cold, gnu::noinline]] void refuseRecord(const RoutineTrace& t, Int& IERR, Int flag, std::string_view group,
                                               Int ISE, const Real* record) {
  recordDump(group, ISE, record);
  t.fail(IERR, flag);
}
[[gnu::cold, gnu::noinline]] void traceRecord(const Real* record, Int n, Int ISE) {
  PRRM30(record, 1, n, "INPU", ISE);
}
[[gnu::cold, gnu::noinline]] bool outOfPlaneWarning(Int ISE, Int IELT, Int IEX, Int col, Int iw) {
  const Int ival[3] = {ISE, IELT, col};
  Int e = 0;
  CWAR80(9, ival, iw, e);
  if (e < 0) return false;
  const Int lval[3] = {IEX, IELT, col};
  LWAR80(9, 1, lval, {});
  return true;
}

// The node layout of an element's vectors: each node's freedom count. The node-freedom table
// does not change while a routine runs, so the layout is taken from it once, before the first
// vector, where EMBL80 would place the vectors without fail (every node with at least three
// freedoms, the column within the room of a placed vector); the vectors are then placed the same
// way without EMBL80. Where it would fail, and with the element trace on (IPSW08 above 2), every
// vector goes through EMBL80, which reports and prints its lines. The counts are those the driver
// hands in where it has read them from the same table (COUNTS not null), else read here.
struct NodeLayout {
  bool tried = false, known = false;
  bool threeEach = false;  // known, every node with three freedoms
  Int nrow = 0;
  std::array<Int, 8> counts{};
};

template <const LoadFamily& f>
[[gnu::hot]] void learnLayout(Int IELT, const Int* NODE, const Int* COUNTS, NodeLayout& layout) {
  layout.tried = true;
  if (safe.IPSW08() > 2 || safe.IERR() < 0) return;
  if (COUNTS != nullptr) {
    // Word by word: the family's few counts cost less so than a call of the library's copy.
#pragma GCC unroll 8
    for (Int k = 0; k < f.nnod; ++k) layout.counts[static_cast<std::size_t>(k)] = COUNTS[k];
  } else if (!elementNodeFreedoms(IELT, f.nnod, NODE, layout.counts.data())) return;
  Int m = 0;
  bool placeable = true;
  for (Int k = 0; k < f.nnod; ++k) {
    const Int n = layout.counts[static_cast<std::size_t>(k)];
    placeable = placeable && n >= 3;
    m += n;
  }
  layout.known = placeable && m <= kPlacedRoom;
  layout.threeEach = layout.known && m == 3 * f.nnod;
  layout.nrow = m;
}

// An element's load or initial-strain block of NB rows a column where the driver holds it in
// memory. Where the routine knows the block's load-case count NLC, the block is asked for once,
// whole, where the first vector is added into it, and each column is taken from that answer
// (between the vectors only reads of records, control data and lines come, which leave the hold
// as it is); NLC 0 (not known): each column is asked for on its own. Null where the column is not
// held, so that the caller adds it through the file, into the same words.
struct HeldBlock {
  Int IFILE, BASE, NLC;
  bool asked = false;
  Real* words = nullptr;
  Real* column(Int NB, Int J) {
    if (NLC <= 0) return heldItems(IFILE, BASE + (J - 1) * NB, NB);
    if (!asked) {
      asked = true;
      words = heldItems(IFILE, BASE, NB * NLC);
    }
    return words != nullptr && J >= 1 && J <= NLC && safe.IERR() >= 0 ? words + (J - 1) * NB : nullptr;
  }
};

// The general way of addForces below: HELD the column's words held in memory (null where they
// are not or the layout is not known), added into in place; else the vector is placed in a
// buffer (by EMBL80 where the layout is not known) and added through the file.
template <const LoadFamily& f>
[[gnu::noinline]] Int placeForces(Int IELT, Int ISE, const Int* NODE, const Real* F, Int IFMDSR,
                                  Int IPMDSR, Int J, Int placeFlag, const NodeLayout& layout,
                                  Real* held) {
  std::array<Real, kPlacedRoom> placed;
  Int nrow = 0;
  if (layout.known) {
    nrow = layout.nrow;
    // Component c of a node is L(0, c) fx + L(1, c) fy (L(i, j) at i + 3 j).
    const Real* L = planeElementData.L.data();
    const Real a0 = L[0], b0 = L[1], a1 = L[3], b1 = L[4], a2 = L[6], b2 = L[7];
    Real* out = held != nullptr ? held : placed.data();
    for (Int k = 0; k < f.nnod; ++k) {
      const Real fx = F[2 * k], fy = F[2 * k + 1];
      const Real v0 = a0 * fx + b0 * fy, v1 = a1 * fx + b1 * fy, v2 = a2 * fx + b2 * fy;
      const Int n = layout.counts[static_cast<std::size_t>(k)];
      if (held != nullptr) {
        out[0] += v0, out[1] += v1, out[2] += v2;
        for (Int c = 3; c < n; ++c) out[c] += 0.0;
      } else {
        out[0] = v0, out[1] = v1, out[2] = v2;
        for (Int c = 3; c < n; ++c) out[c] = 0.0;
      }
      out += n;
    }
    if (held != nullptr) return 0;
  } else {
    placed.fill(0.0);
    std::array<Real, 24> global{};
    for (Int k = 0; k < f.nnod; ++k)
      for (Int c = 0; c < 3; ++c)
        global[static_cast<std::size_t>(3 * k + c)] = axis(0, c) * F[2 * k] + axis(1, c) * F[2 * k + 1];
    nrow = 3 * f.nnod;
    Int ncol = 1, e = 0;
    EMBL80(IELT, global.data(), placed.data(), kPlacedRoom, 2, NODE, ISE, f.nnod, nrow, ncol, 3, e);
    if (e < 0) return placeFlag;
    if (safe.IPSW08() > 4) PRRM30(placed.data(), nrow, 1, " F  ", ISE);
    if (safe.IERR() < 0) return -1;
  }
  return addToColumn(IFMDSR, IPMDSR, nrow, J, placed.data()) ? 0 : -1;
}

// Turns F (2 a node, element axes) to 3 a node in the superelement's axes, places it onto the
// freedoms of the element's nodes, adds it into column J of the load block (where the driver
// holds the block in memory, straight into its words). 0, or the flag of the failing step
// (EMBL80: PLACEFLAG; data handling: -1). In line the common case: three freedoms a node, the
// column held.
template <const LoadFamily& f>
inline Int addForces(Int IELT, Int ISE, const Int* NODE, const Int* COUNTS, const Real* F,
                     HeldBlock& loads, Int J, Int placeFlag, NodeLayout& layout) {
  if (!layout.tried) learnLayout<f>(IELT, NODE, COUNTS, layout);
  const Int IFMDSR = loads.IFILE, IPMDSR = loads.BASE;
  Real* held = layout.known ? loads.column(layout.nrow, J) : nullptr;
  if (held == nullptr || !layout.threeEach)
    return placeForces<f>(IELT, ISE, NODE, F, IFMDSR, IPMDSR, J, placeFlag, layout, held);
  // Three words a node, added in place in the held column: the first two as a pair.
  const Real* L = planeElementData.L.data();
  const RealPair a01 = {L[0], L[3]}, b01 = {L[1], L[4]};
  const Real a2 = L[6], b2 = L[7];
#pragma GCC unroll 8
  for (Int k = 0; k < f.nnod; ++k, held += 3) {
    const Real fx = F[2 * k], fy = F[2 * k + 1];
    RealPair h;
    std::memcpy(&h, held, sizeof h);
    h += a01 * fx + b01 * fy;
    std::memcpy(held, &h, sizeof h);
    held[2] += a2 * fx + b2 * fy;
  }
  return 0;
}

// The side's nodes (1-based positions) of CSTA side S and LQUA side S; false outside 1..3 / 1..4.
template <const LoadFamily& f>
bool twoNodeSide(Int S, Int& I, Int& J) {
  if (f.family == Family::CSTA) {
    if (S < 1 || S > 3) return false;
    static constexpr Int pairs[3][2] = {{2, 3}, {1, 3}, {1, 2}};
    I = pairs[S - 1][0], J = pairs[S - 1][1];
    return true;
  }
  if (S < 1 || S > 4) return false;
  I = S, J = S % 4 + 1;
  return true;
}

template <const LoadFamily& f>
[[gnu::hot]] void lineLoads(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD,
               const Real* X, const Real* Y, const Real* TH, const Int* NODE, const Int* COUNTS,
               Int IFMDSR, Int IPMDSR, Int NLC, Int& IERR) {
  const RoutineTrace t(f.lineName, IELT, ISE);
  IERR = 0;
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  // The element axes, L(i, j) at i + 3 j (axis).
  const std::array<Real, 9> axes = planeElementData.L;
  // Words past a record read as 0: the two parts of a side of three nodes end at word 27.
  elements::KeptRecordReader<kLineWordsRead, kRecordWords> reader{ISE, kLine, IPLCOP, IPLOAD, trace};
  NodeLayout layout;
  HeldBlock loads{IFMDSR, IPMDSR, NLC};
  // The length and direction of the last LQUA side measured: the records of an element mostly
  // load one side.
  Int lastI = 0, lastJ = 0;
  Real lastLength = 0.0, lastTx = 0.0, lastTy = 0.0;
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    reader.fetch(i, ilt1, ilt2, nlise, e);
    if (e < 0) return t.fail(IERR, -2);
    if (trace > 3) traceRecord(reader.with(kLineWordsRead), 27, ISE);
    const Int ns = f.sideNodes;
    const Int side = nearestInteger(reader.with(9 + 3 * ns)[7]);
    for (int part = 0; part < 2; ++part) {
      const Int col = part == 0 ? ilt1 : ilt2;
      if (col <= 0) continue;
      const Real* v = reader.with(9 + 3 * ns * (part + 1)) + 9 + part * 3 * ns;
      // Local intensities at the side's nodes and the in-plane magnitude.
      Real p[3][3] = {};
      Real magnitude = 0.0;
#pragma GCC unroll 3
      for (Int k = 0; k < ns; ++k) {
        const Real v0 = v[3 * k], v1 = v[3 * k + 1], v2 = v[3 * k + 2];
#pragma GCC unroll 3
        for (Int a = 0; a < 3; ++a) p[k][a] = axes[a] * v0 + axes[a + 3] * v1 + axes[a + 6] * v2;
        magnitude += std::fabs(p[k][0]) + std::fabs(p[k][1]);
      }
      const Real tolerance = 1.0e-4 * magnitude;
      bool outOfPlane = false;
      for (Int k = 0; k < ns; ++k) outOfPlane = outOfPlane || std::fabs(p[k][2]) > tolerance;
      if (outOfPlane && !outOfPlaneWarning(ISE, IELT, IEX, col, iw)) return t.fail(IERR, -3);
      std::array<Real, 16> F;
      clearWordsInPairs<2 * f.nnod>(F.data());
      auto refuse = [&](Int flag) { refuseRecord(t, IERR, flag, "BELLO2", ISE, reader.with(kLineWordsRead)); };
      switch (f.family) {
        case Family::CSTA: {
          Int I = 0, J = 0;
          if (!twoNodeSide<f>(side, I, J)) return refuse(-7);
          Real px = p[0][0], py = p[0][1];
          const Real eps = DMCH00(4);
          if (std::fabs(p[0][0] - p[1][0]) > eps || std::fabs(p[0][1] - p[1][1]) > eps) {
            px = 0.5 * (p[0][0] + p[1][0]);
            py = 0.5 * (p[0][1] + p[1][1]);
            const Int ival[3] = {ISE, IELT, col};
            CWAR80(10, ival, iw, e);
            if (e < 0) return t.fail(IERR, -3);
            const Int lval[3] = {IEX, IELT, col};
            const Real rval[2] = {px, py};
            LWAR80(10, 1, lval, rval);
          }
          CSTA33(F.data(), X, Y, px, py, I, J, -1, ISE, iw, ipsw);
          break;
        }
        case Family::LQUA: {
          Int I = 0, J = 0;
          if (!twoNodeSide<f>(side, I, J)) return refuse(-7);
          if (I != lastI || J != lastJ) {
            const Real dx = X[J - 1] - X[I - 1], dy = Y[J - 1] - Y[I - 1];
            lastI = I, lastJ = J, lastLength = std::hypot(dx, dy);
            lastTx = dx / lastLength, lastTy = dy / lastLength;
          }
          if (!(lastLength > 0.0)) return refuse(-6);
          const Real tx = lastTx, ty = lastTy;
          // Perpendicular (direction along +90 degrees from I to J) and along-side end values;
          // a part is applied when one end exceeds 1e-4 of the record's in-plane magnitude.
          const Real q[2][2] = {{-ty * p[0][0] + tx * p[0][1], -ty * p[1][0] + tx * p[1][1]},
                                {tx * p[0][0] + ty * p[0][1], tx * p[1][0] + ty * p[1][1]}};
          // LQUA33's edge load (in line) clears its eight words and adds products to the zeros,
          // so none is -0.0: the first part applied is the sum 0.0 + G = G itself and is written
          // straight into F (read back word by word, not as pairs of words just stored one by
          // one); a second one is added to it.
          bool first = true;
          for (int k = 0; k < 2; ++k) {
            if (!(std::fabs(q[k][0]) > tolerance || std::fabs(q[k][1]) > tolerance)) continue;
            Real G[8];  // the edge load sets its eight words
            if (!lqua33Edge(first ? F.data() : G, X, Y, q[k][0], q[k][1], I, J, k == 0 ? 1 : -1)) return refuse(-6);
            if (!first)
              for (int r = 0; r < 8; ++r) F[static_cast<std::size_t>(r)] += G[r];
            first = false;
          }
          break;
        }
        case Family::ILST:
        case Family::IQQE: {
          Real P[6] = {};
          for (Int k = 0; k < 3; ++k) P[2 * k] = p[k][0], P[2 * k + 1] = p[k][1];
          if (f.family == Family::ILST)
            ILST33(F.data(), X, Y, TH, P, side, 3, 1, iw, ipsw, e);
          else
            IQQE33(F.data(), X, Y, TH, P, side, 3, 1, iw, ipsw, e);
          if (e < 0) return refuse(-6);
          break;
        }
      }
      if (const Int r = addForces<f>(IELT, ISE, NODE, COUNTS, F.data(), loads, col, -5, layout); r < 0)
        return t.fail(IERR, r);
    }
  }
  t.leave();
}

template <const LoadFamily& f>
[[gnu::hot]] void temperatureLoads(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD,
                      const Real* X, const Real* Y, const Real* TH, const Int* NODE,
                      const Int* COUNTS, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int NLC,
                      Int& IERR) {
  const RoutineTrace t(f.temperatureName, IELT, ISE);
  IERR = 0;
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const bool higher = f.family == Family::ILST || f.family == Family::IQQE;
  // The flags of the families: ILST and IQQE report most failures as -2.
  const Int kernelFlag = higher ? -2 : (f.family == Family::LQUA ? -6 : -2);
  const Int placeFlag = higher ? -2 : -5;
  const Real* D = planeElementData.D.data();
  const Real alpha1 = matdat.word(9), alpha2 = matdat.word(10);
  const Real nu1 = matdat.word(12), nu2 = matdat.word(13);
  const bool anisotropic = matdat.word(2) > 1.0;
  // Words past a record read as 0: the temperatures of eight nodes end at word 15, a refused
  // record is shown with its first 16.
  elements::KeptRecordReader<kTemperatureWordsRead, kRecordWords> reader{ISE, kTemperature, IPLCOP, IPLOAD, trace};
  // The rotation of an anisotropic material's strains to the element's axes, the same for every
  // record.
  Real W[9] = {};
  if (anisotropic) PLRT30(-PHI, W);
  NodeLayout layout;
  HeldBlock strains{IFMDSR, IPMSRE, NLC}, loads{IFMDSR, IPMDSR, NLC};
  // LQUA's integration points, formed at the first record and used for every record after it.
  Lqua34Points points;
  bool pointsFormed = false;
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    reader.fetch(i, ilt1, ilt2, nlise, e);
    if (e < 0) return t.fail(IERR, -2);
    if (trace > 3) traceRecord(reader.with(kTemperatureWordsRead), 7 + f.nnod, ISE);
    // Words 1 and 3 lie in every record FILI80 delivers (five words at least).
    if (std::abs(nearestInteger(reader.words[1])) != 1)
      return refuseRecord(t, IERR, -3, "BEISTE", ISE, reader.with(kTemperatureWordsRead));
    const bool uniform = f.family == Family::CSTA || nearestInteger(reader.words[3]) == 1;
    // The words read below: the GELINT reference (word 6) and the temperatures from word 7 on.
    const Real* record = reader.with(uniform ? 8 : 7 + f.nnod);
    Int rule = f.family == Family::ILST ? 3 : 2;
    if (higher) {
      if (const Int ref = nearestInteger(record[6]); ref != 0) {
        std::array<Real, 4> rec{};
        Int idtype = 0;
        FREF80(IELT, 3, ref, 4, rec, idtype, e);
        if (e < 0) return t.fail(IERR, -2);
        if (idtype != kGelint || nearestInteger(rec[1]) != 1) return t.fail(IERR, -8);
        rule = nearestInteger(rec[2]);
        // The Gauss tables of IQQE hold 2, 3 and 4 points a direction.
        if (f.family == Family::IQQE && (rule < 2 || rule > 4)) return t.fail(IERR, -4);
      }
    }
    // Free strains at the nodes, turned to the element's axes for an anisotropic material; the
    // kernels and the initial-strain block read the 3 NNOD words written here. A node's first two
    // words are stored as one pair and its third alone, as the kernels read them (a pair read
    // back from two words just stored one by one would wait for both stores).
    std::array<Real, 24> strain;
    // The free strains of temperature T.
    auto freeStrains = [&](Real T) {
      Real e0[3] = {alpha1 * T * (1.0 + nu1), alpha2 * T * (1.0 + nu2), 0.0};
      if (anisotropic) {
        const Real r[3] = {W[0] * e0[0] + W[3] * e0[1] + W[6] * e0[2], W[1] * e0[0] + W[4] * e0[1] + W[7] * e0[2],
                           W[2] * e0[0] + W[5] * e0[1] + W[8] * e0[2]};
        std::copy(r, r + 3, e0);
      }
      return std::array<Real, 3>{e0[0], e0[1], e0[2]};
    };
    auto storeNode = [&](Int k, const std::array<Real, 3>& e) {
      const RealPair e01 = {e[0], e[1]};
      std::memcpy(strain.data() + 3 * k, &e01, sizeof e01);
      strain[static_cast<std::size_t>(3 * k + 2)] = e[2];
    };
    // One temperature for the element: the first node's strains serve every node.
    const std::array<Real, 3> first = freeStrains(record[7]);
#pragma GCC unroll 8
    for (Int k = 0; k < f.nnod; ++k) storeNode(k, uniform || k == 0 ? first : freeStrains(record[7 + k]));
    // Added straight into the held words where the driver holds the block, else through the file.
    // A uniform temperature's three strains are added from registers, in pairs; others node by
    // node, the first two words as a pair, as they were stored.
    constexpr Int nb = 3 * f.nnod;
    Real* held = strains.column(nb, ilt1);
    if (held != nullptr && uniform) {
      const Real s0 = first[0], s1 = first[1], s2 = first[2];
      const RealPair p01 = {s0, s1}, p20 = {s2, s0}, p12 = {s1, s2};
      auto addPair = [](Real* h, RealPair v) {
        RealPair w;
        std::memcpy(&w, h, sizeof w);
        w += v;
        std::memcpy(h, &w, sizeof w);
      };
      // Two nodes (six words) a step; an odd last node's three words alone.
#pragma GCC unroll 4
      for (Int m = 0; m + 6 <= nb; m += 6) {
        addPair(held + m, p01);
        addPair(held + m + 2, p20);
        addPair(held + m + 4, p12);
      }
      if constexpr (nb % 6 == 3) {
        addPair(held + nb - 3, p01);
        held[nb - 1] += s2;
      }
    } else if (held != nullptr) {
#pragma GCC unroll 8
      for (Int m = 0; m < nb; m += 3) {
        RealPair h, v;
        std::memcpy(&h, held + m, sizeof h);
        std::memcpy(&v, strain.data() + m, sizeof v);
        h += v;
        std::memcpy(held + m, &h, sizeof h);
        held[m + 2] += strain[static_cast<std::size_t>(m + 2)];
      }
    } else if (!addToColumn(IFMDSR, IPMSRE, nb, ilt1, strain.data())) {
      return t.fail(IERR, -1);
    }
    // Every kernel sets the two words of each of its nodes, on a failure too.
    std::array<Real, 16> F;
    switch (f.family) {
      case Family::CSTA: CSTA34(F.data(), D, X, Y, strain.data(), TH[0]); break;
      case Family::LQUA:
        if (!pointsFormed) lqua34Points(points, X, Y, TH), pointsFormed = true;
        lqua34Forces(F.data(), D, strain.data(), points, iw, ipsw, e);
        break;
      case Family::ILST: ILST34(F.data(), D, X, Y, strain.data(), TH, 6, rule, iw, ipsw, e); break;
      case Family::IQQE: IQQE34(F.data(), D, X, Y, strain.data(), TH, 8, rule, e); break;
    }
    if (e < 0) return t.fail(IERR, kernelFlag);
    if (const Int r = addForces<f>(IELT, ISE, NODE, COUNTS, F.data(), loads, ilt1, placeFlag, layout); r < 0)
      return t.fail(IERR, r);
  }
  t.leave();
}

template <const LoadFamily& f>
void lineCall(ElementLoadCall& c, Int& IERR) {
  lineLoads<f>(c.IELT, c.ISE, c.options[0], c.IPLCOP, c.IPLOAD, c.arrays[0], c.arrays[1], c.arrays[3],
            c.NODE, c.COUNTS, c.IFMDSR, c.IPMDSR, c.NLC, IERR);
}
template <const LoadFamily& f>
void temperatureCall(ElementLoadCall& c, Int& IERR) {
  temperatureLoads<f>(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.arrays[0], c.arrays[1], c.arrays[3], c.NODE,
                      c.COUNTS, c.scalar, c.IFMDSR, c.IPMDSR, c.IPMSRE, c.NLC, IERR);
}

}  // namespace

void LIMC80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR) {
  temperatureLoads<kCsta>(IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, PHI, IFMDSR, IPMDSR, IPMSRE, 0, IERR);
}
void LIMU80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR) {
  temperatureLoads<kLqua>(IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, PHI, IFMDSR, IPMDSR, IPMSRE, 0, IERR);
}
void LIML80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR) {
  temperatureLoads<kIlst>(IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, PHI, IFMDSR, IPMDSR, IPMSRE, 0, IERR);
}
void LIMQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Real PHI, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR) {
  temperatureLoads<kIqqe>(IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, PHI, IFMDSR, IPMDSR, IPMSRE, 0, IERR);
}

void LLMC80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR) {
  lineLoads<kCsta>(IELT, ISE, IEX, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, IFMDSR, IPMDSR, 0, IERR);
}
void LLMU80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR) {
  lineLoads<kLqua>(IELT, ISE, IEX, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, IFMDSR, IPMDSR, 0, IERR);
}
void LLML80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR) {
  lineLoads<kIlst>(IELT, ISE, IEX, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, IFMDSR, IPMDSR, 0, IERR);
}
void LLMQ80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* TH, const Int* NODE, Int IFMDSR, Int IPMDSR, Int& IERR) {
  lineLoads<kIqqe>(IELT, ISE, IEX, IPLCOP, IPLOAD, X, Y, TH, NODE, nullptr, IFMDSR, IPMDSR, 0, IERR);
}

void llmcLoadRoutine(ElementLoadCall& c, Int& IERR) { lineCall<kCsta>(c, IERR); }
[[gnu::hot]] void llmuLoadRoutine(ElementLoadCall& c, Int& IERR) { lineCall<kLqua>(c, IERR); }
void llmlLoadRoutine(ElementLoadCall& c, Int& IERR) { lineCall<kIlst>(c, IERR); }
void llmqLoadRoutine(ElementLoadCall& c, Int& IERR) { lineCall<kIqqe>(c, IERR); }
void limcLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureCall<kCsta>(c, IERR); }
[[gnu::hot]] void limuLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureCall<kLqua>(c, IERR); }
void limlLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureCall<kIlst>(c, IERR); }
void limqLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureCall<kIqqe>(c, IERR); }

}  // namespace pelmox
