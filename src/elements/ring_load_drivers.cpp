// LDLQ80, LDLS80, LDCS80, LDQQ80 (see the header).
#include "elements/ring_load_drivers.hpp"

#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_matrices.hpp"
#include "elements/ring_element_temperatures.hpp"
#include "elements/ring_line_loads.hpp"
#include "loads/load_sums.hpp"

namespace pelmox {

namespace {

constexpr Int kLine = 76, kVolume = 45, kTemperature = 63;

// The node count sizes the work area and the type picks the line-load and temperature routines, so
// both must agree with the rows in ring_line_loads.cpp.
struct RingLoadFamily {
  const char* name;
  Int nnod;
  RingType type;
};

// Reserves the work area only once records are known to exist, lets the load routines add into it,
// then passes the finished columns to the load sums and the element's load matrix.
void ringLoads(const RingLoadFamily& f, Int IELT, Int ISE, Int NP, Int IFILE, const Int* NODES,
               const Real* R, const Real* Z, const Real* D, const Real* T, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  const std::string name = f.name;
  const Int nnod = f.nnod, nedof = 3 * nnod;
  Int workFile = 0, IPEL = 0, size = 0;
  // Clearing IPEL makes a second call harmless and lets fail use this before anything is reserved.
  auto release = [&] {
    if (IPEL > 0) REMD03(workFile, IPEL, size);
    IPEL = 0;
  };
  auto fail = [&](Int flag) {
    release();
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("   *** ERROR RETURN FROM " + name + " ");
    writeMessage("       ERROR FLAG =" + intField(flag, 5));
    writeMessage("  WITH INPUT PARAMETERS: ");
    writeMessage("   IELT=" + intField(IELT, 6) + "   ISE=" + intField(ISE, 6) + "   IFILE=" + intField(IFILE, 6));
  };
  if (trace > 2) writeMessage(" ENTERING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
  if (trace > 3)
    writeMessage("   IELT=" + intField(IELT, 6) + "   ISE=" + intField(ISE, 6) + "   IFILE=" + intField(IFILE, 6));
  // The control words lie in rows of 14 per superelement: for IELT 2 this reads word 27, and the
  // number of load cases comes from word 19.
  const Int base = ICDR00(11, 14 * (IELT - 1) + 13);
  const Int NLC = ICDR00(11, 14 * (IELT - 1) + 5);
  // The reads above report failure through the shared error word, so it must be tested before
  // their values are used.
  if (safe.IERR() < 0) return fail(-1);
  if (NLC <= 0) return;
  const Int listStart = ICDR00(12, base + 13), IPLOAD = ICDR00(12, base + 60),
            IPLCOP = ICDR00(12, base + 67);
  if (safe.IERR() < 0) return fail(-1);
  // Item counts of the three groups; an element without any gets nothing.
  Int counts[3] = {};
  // This order fixes the meaning of counts: 0 line loads, 1 volume loads, 2 temperatures.
  const Int groups[3] = {kLine, kVolume, kTemperature};
  bool any = false;
  for (int g = 0; g < 3; ++g) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    Real none = 0;
    FILI80(ISE, groups[g], 0, IPLCOP, IPLOAD, 16, ilt1, ilt2, counts[g], &none, trace, e);
    if (e < 0) return fail(-2);
    any = any || counts[g] > 0;
  }
  if (!any) {
    if (trace > 2) writeMessage(" LEAVING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
    return;
  }
  const Int IELTBA = ICDR00(14, listStart + ISE - 1);
  workFile = ICDR00(58, 31);
  if (safe.IERR() < 0) return fail(-1);
  // Four nodes and two load cases need 2 * (12 + 24) = 72 words.
  size = NLC * (nedof + 6 * nnod);
  IPEL = IAMD03(workFile, size);
  if (safe.IERR() < 0 || IPEL <= 0) {
    // Nothing was reserved, so the position is cleared to keep fail from giving back an area that
    // does not exist.
    IPEL = 0;
    return fail(-1);
  }
  // The strain columns follow all the load columns; in the example of 72 words they start 24 words
  // after IPEL.
  const Int IPEPS = IPEL + nedof * NLC;
  // A copy is handed over so that IPEL itself stays the start of the area, which release needs
  // later.
  Int ip = IPEL;
  MDAC02(workFile, ip, size, 0.0);
  if (safe.IERR() < 0) return fail(-1);
  if (counts[0] > 0) {
    Int e = 0;
    switch (f.type) {
      case RingType::AXLQ: AXLQ33(IELT, ISE, counts[0], NLC, IPLCOP, IPLOAD, R, Z, workFile, IPEL, e); break;
      case RingType::AXLS: AXLS33(IELT, ISE, counts[0], NLC, IPLCOP, IPLOAD, R, Z, workFile, IPEL, e); break;
      case RingType::AXCS: AXCS33(IELT, ISE, counts[0], NLC, IPLCOP, IPLOAD, R, Z, workFile, IPEL, e); break;
      case RingType::AXQQ: AXQQ33(IELT, ISE, counts[0], NLC, IPLCOP, IPLOAD, R, Z, workFile, IPEL, e); break;
    }
    // The line-load routine has already printed its own flag; the caller sees only -3.
    if (e < 0) return fail(-3);
  }
  if (counts[1] > 0) volumeLoadWarning(IELT, ISE);
  // Temperature loads are added to the same columns as the line loads, so both kinds reach the
  // load matrix as one sum.
  if (counts[2] > 0 && axma.NFH == 0) {
    Int e = 0;
    switch (f.type) {
      case RingType::AXLQ: ISLQ80(IELT, ISE, IPLCOP, IPLOAD, R, Z, D, T, workFile, IPEL, IPEPS, e); break;
      case RingType::AXLS: ISLS80(IELT, ISE, IPLCOP, IPLOAD, NP, R, Z, D, T, workFile, IPEL, IPEPS, e); break;
      case RingType::AXCS: ISCS80(IELT, ISE, IPLCOP, IPLOAD, R, Z, D, T, workFile, IPEL, IPEPS, e); break;
      case RingType::AXQQ: ISQQ80(IELT, ISE, IPLCOP, IPLOAD, R, Z, D, T, workFile, IPEL, IPEPS, e); break;
    }
    if (e < 0) return fail(-5);
    // Must follow the temperature routine, which is given these columns to fill, and come before
    // release gives them back.
    ALLP81(IELTBA, 3, 6 * nnod, NLC, workFile, IPEPS, IFILE, e);
    if (e < 0) return fail(-7);
  }
  {
    // The ring's nodes have only r and z, so zeros serve as the third coordinate. This block also
    // runs when no load was added, for instance with volume records alone, and then passes on zero
    // columns.
    const std::vector<Real> zeros(static_cast<std::size_t>(nnod), 0.0);
    Int e = 0;
    PSUM80(IELT, workFile, IPEL, NLC, nnod, NODES, R, Z, zeros.data(), e);
    if (e < 0) return fail(-6);
    ALLP80(IELTBA, nedof, NLC, workFile, IPEL, IFILE, e);
    if (e < 0) return fail(-7);
  }
  release();
  if (trace > 2) writeMessage(" LEAVING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
}

constexpr RingLoadFamily kLDLQ{"LDLQ80", 4, RingType::AXLQ}, kLDLS{"LDLS80", 6, RingType::AXLS},
    kLDCS{"LDCS80", 3, RingType::AXCS}, kLDQQ{"LDQQ80", 8, RingType::AXQQ};

}  // namespace

void LDLQ80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR) {
  // The 3 merely fills the NP argument: ringLoads hands NP on only for the AXLS type, whose driver
  // LDLS80 takes it from its caller.
  ringLoads(kLDLQ, IELT, ISE, 3, IFILE, NODES, R, Z, D, T, IERR);
}
void LDLS80(Int IELT, Int ISE, Int NP, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR) {
  ringLoads(kLDLS, IELT, ISE, NP, IFILE, NODES, R, Z, D, T, IERR);
}
void LDCS80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR) {
  ringLoads(kLDCS, IELT, ISE, 3, IFILE, NODES, R, Z, D, T, IERR);
}
void LDQQ80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR) {
  ringLoads(kLDQQ, IELT, ISE, 3, IFILE, NODES, R, Z, D, T, IERR);
}

}  // namespace pelmox
