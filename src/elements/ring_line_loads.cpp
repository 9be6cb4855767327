// HCHK33, the side integration and AXLQ33, AXLS33, AXCS33, AXQQ33 (see the header).
#include "elements/ring_line_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/element_warnings.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox {

namespace {

using elements::addToColumn;
using elements::nearestInteger;
using elements::recordDump;

// The driver in ring_load_drivers.cpp counts the records of this same group and passes the count
// as NLISE, so its kLine and this number must stay equal.
constexpr Int kLineGroup = 76;
constexpr Int kRecordWords = 1000000;  // the size of the work arrays
constexpr Real kPi = std::numbers::pi;

// One constant row per element type. The node count fixes how many words of the force array are
// used, and the type selects the side table, so the two must describe the same element.
struct RingFamily {
  RingType type;
  const char* name;
  Int nodes;
};

constexpr Int nedof(const RingFamily& f) { return 3 * f.nodes; }

// Sets IERR before printing, so the caller sees the flag whatever the message lines do. It only
// reports; leaving the routine is up to the caller's return.
void failure(const RingFamily& f, Int& IERR, Int flag, Int IELT, Int ISE, Int NLISE, Int NLC,
             Int IPLCOP, Int IPLOAD) {
  IERR = flag;
  writeMessageBlanks(1);
  writeMessage("  *** ERROR RETURN FROM " + std::string(f.name));
  writeMessage("ERROR FLAG=" + intField(flag, 5));
  writeMessage(" WITH INPUT PARAMETERS:  ");
  writeMessage("  IELT=" + intField(IELT, 6) + "  ISE=" + intField(ISE, 6) + " NLISE=" +
               intField(NLISE, 6) + " NLC=" + intField(NLC, 6) + "  IPLCOP=" + intField(IPLCOP, 8) +
               "  IPLOAD=" + intField(IPLOAD, 8));
}

// Runs once per element and harmonic. Each accepted record goes through fetch, checks, choice of
// amplitude group, side integration and addition into its load column before the next is read, so
// after a failure the earlier records' loads are already in the columns; ringLoads then gives up
// that work area.
void lineLoads(const RingFamily& f, Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD,
               const Real* R, const Real* Z, Int IFILE, Int IPEL, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08(), iw = safe.IW();
  const AXMA& ax = axma;
  auto fail = [&](Int flag) { failure(f, IERR, flag, IELT, ISE, NLISE, NLC, IPLCOP, IPLOAD); };
  if (trace > 2) writeMessage(" ENTERING " + std::string(f.name) + " FOR HARMONIC NO." + intField(ax.NFH, 5));
  if (trace > 3)
    writeMessage("  IELT=" + intField(IELT, 6) + "  ISE=" + intField(ISE, 6) + " NLISE=" +
                 intField(NLISE, 6) + " NLC=" + intField(NLC, 6));
  const bool firstPass = ax.IHARM == 1;
  // The circumferential factors of the current harmonic.
  Real crz = kPi, ct = kPi;
  // Integrating cos² or sin² round the ring gives pi for a harmonic above 0. At harmonic 0 the
  // cosine terms give 2 pi and the sine terms vanish, so LD 1 leaves only radial and axial loads
  // and another LD only the circumferential one.
  if (ax.NFH == 0) {
    crz = ax.LD == 1 ? 2.0 * kPi : 0.0;
    ct = ax.LD == 1 ? 0.0 : 2.0 * kPi;
  }
  // One record buffer of the work arrays' size for the run; before each read the words a
  // record of ordinary length can hold are cleared, so that no word of an earlier record is
  // taken for this one's.
  thread_local std::vector<Real> buffer(static_cast<std::size_t>(kRecordWords), 0.0);
  thread_local std::size_t dirty = 0;
  for (Int ilise = 1; ilise <= NLISE; ++ilise) {
    // The last record number accepted is 499999, since 2 * 499999 + 2 is exactly 1000000.
    if (2 * ilise + 2 > kRecordWords) return fail(-4);
    // Holds 3 freedoms for up to 8 nodes. It must start at zero for each record, because
    // ringSideForces adds into it.
    std::array<Real, 24> FE{};
    Int ilt1 = 0, ilt2 = 0, nlise = 0, e = 0;
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(dirty, 4096)), 0.0);
    FILI80(ISE, kLineGroup, ilise, IPLCOP, IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(), trace, e);
    if (e < 0) return fail(-2);
    const Real* w = buffer.data();
    // The load case is also the column number for the addition below, so a value outside 1 to NLC
    // would address words outside the load columns.
    if (ilt1 < 1 || ilt1 > NLC) {
      recordDump("BELLAX", ISE, w);
      return fail(-5);
    }
    const Int side = nearestInteger(w[7]), ld = nearestInteger(w[8]), izero = nearestInteger(w[9]);
    Int first = nearestInteger(w[10]), last = nearestInteger(w[11]), step = nearestInteger(w[12]);
    // A first harmonic of 0 stands for the single harmonic 1, whatever the other two range words
    // hold.
    if (first == 0) first = last = step = 1;
    // A step of 0 would keep the group search below from ending. NFS matters only when more than
    // one harmonic is analysed.
    if (step <= 0 || (ax.NFS <= 0 && ax.NFL > ax.NFF)) {
      recordDump("BELLAX", ISE, w);
      return fail(-6);
    }
    const Int ival[3] = {ISE, IELT, ilt1};
    auto warn = [&](Int number) {
      CWAR80(number, ival, iw, e);
      return e >= 0;
    };
    // A mismatch drops the record in every pass, while the warning comes in the first pass only.
    // The element's other records are still applied.
    if (ld != ax.LD) {
      if (firstPass && !warn(1)) return fail(-2);
      continue;
    }
    // The whole record is dropped here, including its amplitudes for harmonics above 0.
    if (ax.IZERO == 0 && izero != 0) {
      if (firstPass && !warn(2)) return fail(-2);
      continue;
    }
    // Harmonics that are not analysed only cause a warning; the record still loads those that are.
    if (firstPass) {
      Int count = 0;
      HCHK33(first, last, step, ax.NFF, ax.NFL, ax.NFS, count);
      if (count > 0 && !warn(3)) return fail(-2);
    }
    // The amplitude group of the current harmonic; an item without a zero-harmonic group adds
    // nothing at harmonic 0, and nothing at a harmonic outside its range.
    Int group = -1;
    if (ax.NFH == 0) {
      if (izero == 1) group = 0;
    } else {
      // A zero-harmonic group comes first and shifts the others by one. With range 2 to 6 in steps
      // of 2 and NFH 4, the group is 1 without it and 2 with it.
      Int g = izero == 1 ? 1 : 0;
      for (Int k = first; k <= last; k += step, ++g)
        if (k == ax.NFH) {
          group = g;
          break;
        }
    }
    if (group < 0) continue;
    Int sideNodes[3] = {};
    const Int ns = ringSideNodes(f.type, side, sideNodes);
    // Each group holds three amplitudes per side node. With two side nodes, group 1 starts at
    // offset 20 and ends before offset 26.
    const Real* q = w + 14 + group * 3 * ns;
    const Int end = 14 + (group + 1) * 3 * ns;
    if (end > kRecordWords) {
      recordDump("BELLAX", ISE, w);
      return fail(-2);
    }
    dirty = std::max(dirty, static_cast<std::size_t>(end));
    ringSideForces(ns, sideNodes, R, Z, q, crz, ct, FE.data());
    if (trace > 4) PRRM30(FE.data(), nedof(f), 1, "F   ", ISE);
    if (!addToColumn(IFILE, IPEL, nedof(f), ilt1, FE.data())) return fail(-1);
  }
  if (trace > 2) writeMessage(" LEAVING " + std::string(f.name) + " FOR HARMONIC NO." + intField(ax.NFH, 5));
}

// The node counts must cover the highest node number in the matching table of ringSideNodes, since
// only that many nodes' forces are added to the column.
constexpr RingFamily kAXLQ{RingType::AXLQ, "AXLQ33", 4};
constexpr RingFamily kAXLS{RingType::AXLS, "AXLS33", 6};
constexpr RingFamily kAXCS{RingType::AXCS, "AXCS33", 3};
constexpr RingFamily kAXQQ{RingType::AXQQ, "AXQQ33", 8};

}  // namespace

void HCHK33(Int FIRST, Int LAST, Int STEP, Int NFF, Int NFL, Int NFS, Int& COUNT) {
  COUNT = 0;
  // Without this return a step of 0 would never leave the loop.
  if (STEP <= 0) return;
  for (Int k = FIRST; k <= LAST; k += STEP) {
    bool analysed = false;
    // Tested before NFS is used, so a single-harmonic analysis with NFS 0 never reaches the
    // remainder. With harmonics 1, 3, 5 against NFF 1, NFL 9, NFS 4, only 3 is counted.
    if (k == NFF)
      analysed = true;
    else if (NFS > 0 && k > NFF && k <= NFL)
      analysed = (k - NFF) % NFS == 0;
    if (!analysed) ++COUNT;
  }
}

Int ringSideNodes(RingType TYPE, Int ISIDE, Int* SIDE) {
  // The 0 in third place means no mid-side node. It is no valid node number, and the returned
  // count of 2 keeps callers from using it.
  static constexpr Int quad4[4][3] = {{2, 3, 0}, {3, 4, 0}, {1, 4, 0}, {1, 2, 0}};
  static constexpr Int tri3[3][3] = {{2, 3, 0}, {3, 1, 0}, {1, 2, 0}};
  static constexpr Int tri6[3][3] = {{2, 3, 5}, {3, 1, 6}, {1, 2, 4}};
  static constexpr Int quad8[4][3] = {{2, 3, 6}, {3, 4, 7}, {4, 1, 8}, {1, 2, 5}};
  const bool quad = TYPE == RingType::AXLQ || TYPE == RingType::AXQQ;
  const Int last = quad ? 4 : 3;
  // An unknown code takes the last row, so the side from node 1 to node 2 must remain last in each
  // table.
  const Int row = (ISIDE >= 1 && ISIDE <= last ? ISIDE : last) - 1;
  const Int(*table)[3] = TYPE == RingType::AXLQ   ? quad4
                         : TYPE == RingType::AXCS ? tri3
                         : TYPE == RingType::AXLS ? tri6
                                                  : quad8;
  for (int k = 0; k < 3; ++k) SIDE[k] = table[row][k];
  return TYPE == RingType::AXLQ || TYPE == RingType::AXCS ? 2 : 3;
}

// Uses Gauss integration, two points on a two-node side and three on a three-node side. FE is
// added to, not cleared.
void ringSideForces(Int NS, const Int* SIDE, const Real* R, const Real* Z, const Real* Q, Real CRZ,
                    Real CT, Real* FE) {
  const Real ra = R[SIDE[0] - 1], rb = R[SIDE[1] - 1], za = Z[SIDE[0] - 1], zb = Z[SIDE[1] - 1];
  const Real g = 1.0 / std::sqrt(3.0), s = std::sqrt(0.6);
  const Real xi2[2] = {g, -g}, w2[2] = {1.0, 1.0};
  const Real xi3[3] = {-s, 0.0, s}, w3[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
  const Int np = NS == 2 ? 2 : 3;
  for (Int p = 0; p < np; ++p) {
    const Real xi = NS == 2 ? xi2[p] : xi3[p];
    Real N[3] = {}, J = 0.0, r = 0.0;
    if (NS == 2) {
      N[0] = 0.5 * (1.0 - xi), N[1] = 0.5 * (1.0 + xi);
      // Half the side length, the constant ratio of true length to the -1 to 1 coordinate.
      J = 0.5 * std::hypot(rb - ra, zb - za);
    } else {
      const Real rm = R[SIDE[2] - 1], zm = Z[SIDE[2] - 1];
      N[0] = 0.5 * xi * (xi - 1.0), N[1] = 0.5 * xi * (xi + 1.0), N[2] = 1.0 - xi * xi;
      // The factors are the derivatives of the three shape functions above, so the length ratio
      // follows a curved side from point to point.
      const Real dr = ra * (xi - 0.5) + rb * (xi + 0.5) - 2.0 * xi * rm;
      const Real dz = za * (xi - 0.5) + zb * (xi + 0.5) - 2.0 * xi * zm;
      J = std::hypot(dr, dz);
    }
    for (Int k = 0; k < NS; ++k) r += N[k] * R[SIDE[k] - 1];
    // The radius belongs to the ring's circumference, so a point on the axis adds nothing. With
    // radius 2 and a two-node side of length 3, each point weighs 1 * 2 * 1.5 = 3.
    const Real wp = (NS == 2 ? w2[p] : w3[p]) * r * J;
    Real qr = 0.0, qt = 0.0, qz = 0.0;
    for (Int j = 0; j < NS; ++j) {
      qr += N[j] * Q[3 * j];
      qt += N[j] * Q[3 * j + 1];
      qz += N[j] * Q[3 * j + 2];
    }
    // The order changes here: amplitudes come as radial, circumferential, axial, but forces are
    // stored as radial, axial, circumferential.
    for (Int k = 0; k < NS; ++k) {
      Real* node = FE + 3 * (SIDE[k] - 1);
      node[0] += CRZ * wp * N[k] * qr;
      node[1] += CRZ * wp * N[k] * qz;
      node[2] += CT * wp * N[k] * qt;
    }
  }
}

void AXLQ33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR) {
  lineLoads(kAXLQ, IELT, ISE, NLISE, NLC, IPLCOP, IPLOAD, R, Z, IFILE, IPEL, IERR);
}
void AXLS33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR) {
  lineLoads(kAXLS, IELT, ISE, NLISE, NLC, IPLCOP, IPLOAD, R, Z, IFILE, IPEL, IERR);
}
void AXCS33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR) {
  lineLoads(kAXCS, IELT, ISE, NLISE, NLC, IPLCOP, IPLOAD, R, Z, IFILE, IPEL, IERR);
}
void AXQQ33(Int IELT, Int ISE, Int NLISE, Int NLC, Int IPLCOP, Int IPLOAD, const Real* R,
            const Real* Z, Int IFILE, Int IPEL, Int& IERR) {
  lineLoads(kAXQQ, IELT, ISE, NLISE, NLC, IPLCOP, IPLOAD, R, Z, IFILE, IPEL, IERR);
}

}  // namespace pelmox
