// AXCA80: the axisymmetric control of a run from the stored AXSY command (see the header). The
// stored record is a count word and the card's values LD, IZERO, NFF, NFL, NFS, NSTPC; values
// the record does not hold read as 0. A series the harmonic loop cannot count (a step of 0, a
// last harmonic below the first) is refused here, before any pass runs.
#include "retracking/axisymmetric_setup.hpp"

#include <array>
#include <cmath>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxValues = 20;

Int nearest(Real v) { return nearestInt(v); }

}  // namespace

void AXCA80(Int& IAX, Int& IG, Int& IERR) {
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING AXCA80");
  auto leave = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessage(" *** ERROR RETURN FROM AXCA80");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    }
    if (trace) {
      writeMessage(" LEAVING  AXCA80");
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IAX =" + intField(IAX, 5) + " IG =" + intField(IG, 5) + " IERR =" +
                   intField(IERR, 5));
    }
  };
  if (safe.IERR() < 0) return leave(-1);
  axma.NFH = axma.LD = axma.IHARM = axma.IPN = 0;
  IERR = 0;
  std::array<Int, 3> where{};
  Int ip = 97;
  NCDR01(56, ip, 3, where.data());
  if (safe.IERR() < 0) return leave(-1);
  axma.NWAXSY = where[2];
  if (axma.NWAXSY < 1) {
    axma.NWAXSY = 0;
    axma.NFF = axma.NFL = axma.NFS = axma.NSTPC = 1;
    axma.IZERO = 0;
    axma.IPRT = 1;
    IAX = 1;
    IG = 0;
    return leave(0);
  }
  std::array<Int, 3> control{};
  ip = 4;
  NCDR01(59, ip, 3, control.data());
  if (safe.IERR() < 0) return leave(-1);
  IG = 1;
  Real count = 0.0;
  Int at = where[1];
  MARD02(where[0], at, 1, &count);
  if (safe.IERR() < 0) return leave(-1);
  const Int n = nearest(count);
  if (n > kMaxValues) return leave(-2);
  std::array<Real, kMaxValues + 1> v{};
  if (n > 0) MARD02(where[0], at, n, v.data() + 2);
  if (safe.IERR() < 0) return leave(-1);
  // v[k] is value k of the record (value 1 the count).
  axma.LD = nearest(v[2]);
  axma.IZERO = nearest(v[3]);
  axma.NFF = nearest(v[4]);
  if (axma.NFF == 0) {
    axma.NFF = axma.NFL = axma.NFS = 1;
    IAX = 1;
    axma.IPRT = 1;
  } else {
    IAX = 2;
    axma.NFL = nearest(v[5]);
    axma.NFS = nearest(v[6]);
    axma.IPRT = 0;
    // Every pass of a series retracks every case: the request marks are kept.
    if (control[2] > 0) axma.IKEEP = 1;
  }
  axma.NSTPC = nearest(v[7]);
  if (axma.NSTPC == 0) axma.NSTPC = 1;
  if (axma.NFS < 1 || axma.NFL < axma.NFF || axma.NFF < 0 || (axma.LD != 1 && axma.LD != 2) ||
      axma.NSTPC < 1 || axma.NSTPC > 8) {
    writeMessage(" *** THE AXSY COMMAND GIVES NO HARMONIC SERIES THAT CAN BE ANALYSED:");
    writeMessage("     LD =" + intField(axma.LD, 5) + " IZERO =" + intField(axma.IZERO, 5) + " NFF =" +
                 intField(axma.NFF, 5) + " NFL =" + intField(axma.NFL, 5) + " NFS =" +
                 intField(axma.NFS, 5) + " NSTPC =" + intField(axma.NSTPC, 5));
    return leave(-3);
  }
  leave(0);
}

}  // namespace pelmox
