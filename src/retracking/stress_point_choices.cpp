// ICGP74. The GELSTRP record is fetched through the property lookup (reference type 11, data
// type 59); its word 2 must be 1. The record of internal coordinates lists the ζ, η and ξ
// abscissae, each ascending.
#include "retracking/stress_point_choices.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"

namespace pelmox {

namespace {

constexpr Int kGelstrp = 59, kCorefArray = 81;

std::string fld(Int v, int w) { return intField(v, w); }

// Stores the "RDIELCOR" record ICOREF of the grid (NI, NJ, NK Gauss points): 0 or -1.
Int storeGrid(Int ICOREF, Int ni, Int nj, Int nk) {
  std::vector<Real4> rec = {0.0f, static_cast<Real4>(ICOREF), 0.0f};
  for (Int n : {nk, nj, ni}) {
    Real x[4] = {}, w[4] = {};
    zorvu::hexGaussRule(n, x, w);
    for (Int i = 0; i < n; ++i) rec.push_back(static_cast<Real4>(x[i]));
  }
  rec[0] = static_cast<Real4>(rec.size());
  if (safe.IPSW07() > 7) {
    writeMessage("     RDIELCOR :");
    std::string line;
    for (std::size_t k = 0; k < rec.size(); ++k) {
      line += realField("(1PE12.4)", rec[k]);
      if (k % 10 == 9 || k + 1 == rec.size()) writeMessage(line), line.clear();
    }
  }
  Int n = static_cast<Int>(rec.size()), st = 0;
  PRES73("RDIELCOR", n, rec.data(), n, st);
  return st < 0 ? -1 : 0;
}

}  // namespace

Int internalCoordinatesStored(Int ICOREF) {
  std::array<Real4, 8> rec{};
  Int nwg = 0, st = 0;
  const Int ref[1] = {ICOREF};
  GRES73("RDIELCOR", nwg, ref, 1, rec.data(), static_cast<Int>(rec.size()), st);
  if (st < 0) return -1;
  return st == 7305 || st == 7306 || st == 7309 ? 0 : 1;
}

void ICGP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int& ICOREF, Int& NSTRXI,
            Int& NSTRET, Int& NSTRZE, Int& IERR) {
  IERR = 0;
  ICOREF = 0;
  if (safe.IPSW07() > 3)
    writeMessage(" ENTERING ICGP74" + fld(IELT, 6) + fld(ISE, 8) + fld(IELTYP, 4) + fld(ISTRPO, 8));
  auto recover = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM ICGP74");
    writeMessage("     ERROR FLAG =" + fld(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + fld(IELT, 6) + " ISE =" + fld(ISE, 6) + " IELTYP =" +
                 fld(IELTYP, 4) + " ISTRPO =" + fld(ISTRPO, 6) + " ISTOR =" + fld(ISTOR, 3));
    writeMessage("     ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED.");
    safe.IERR() = 0;
    ICOREF = IELTYP;
    NSTRXI = NSTRET = NSTRZE = 2;
  };
  if (IELTYP != 20 && IELTYP != 21) return recover(6);
  const Int E = mplcdStart(IELT);
  const Int p81 = E > 0 ? readMplcdSlot(E, kCorefArray) : 0;
  if (safe.IERR() < 0) return recover(1);
  std::array<Real, 5> rec{};
  Int idtype = 0, f = 0;
  if (ISTRPO < 1) return recover(3);
  FREF80(IELT, 11, ISTRPO, static_cast<Int>(rec.size()), std::span<Real>(rec), idtype, f);
  if (f < 0 || safe.IERR() < 0) return recover(2);
  if (idtype != kGelstrp) return recover(3);
  if (nearestInt(rec[1]) != 1) return recover(4);
  const Int n[3] = {nearestInt(rec[2]), nearestInt(rec[3]), nearestInt(rec[4])};
  if (IELTYP == 20) {
    for (Int v : n)
      if (v < 1 || v > 4) return recover(4);
    NSTRXI = n[0], NSTRET = n[1], NSTRZE = n[2];
  } else {
    if (n[0] != 2 && n[0] != 3) return recover(4);
    NSTRXI = NSTRET = NSTRZE = n[0];
  }
  if (ISTOR < 1) return;
  if (p81 < 1) return recover(5);
  ICOREF = ICDR00(kCorefArray, p81 + ISE - 1);
  if (safe.IERR() < 0) return recover(1);
  const Int stored = internalCoordinatesStored(ICOREF);
  if (stored < 0) return recover(2);
  if (stored == 0 && storeGrid(ICOREF, NSTRXI, NSTRET, NSTRZE) < 0) return recover(2);
  if (safe.IPSW07() > 3) writeMessage(" LEAVING ICGP74" + fld(ICOREF, 8));
}

}  // namespace pelmox
