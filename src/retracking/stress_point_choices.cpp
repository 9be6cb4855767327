// ICGP74 and ICVT74. The GELSTRP record is fetched through the property lookup (reference
// type 11, data type 59). The record of internal coordinates lists the third, second and first
// coordinates of the points, each list ascending: for the hexahedra the ζ, η and ξ abscissae,
// for the tetrahedra the distinct values of the points' coordinates on the reference
// tetrahedron (corners (-1, -1, -1), (1, -1, -1), (0, 1, -1), (0, -1/3, 1)), found through the
// element's own geometry.
#include "retracking/stress_point_choices.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "shell/print_module.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "retracking/internal_coordinates.hpp"

namespace pelmox {

namespace {

constexpr Int kGelstrp = 59, kCorefArray = 81;

std::string fld(Int v, int w) { return intField(v, w); }

// The lines of a stress-point routine that falls back to its default points, under HEADING
// (" *** WARNING FROM ICGP74"); the data handling system's error flag is cleared.
void recoveryLines(std::string_view heading, Int flag, Int IELT, Int ISE, Int IELTYP, Int ISTRPO,
                   Int ISTOR) {
  writeMessageBlanks(1);
  writeMessage(heading);
  writeMessage("     ERROR FLAG =" + fld(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IELT =" + fld(IELT, 6) + " ISE =" + fld(ISE, 6) + " IELTYP =" +
               fld(IELTYP, 4) + " ISTRPO =" + fld(ISTRPO, 6) + " ISTOR =" + fld(ISTOR, 3));
  writeMessage("     ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED.");
  safe.IERR() = 0;
}

// The start P81 of IELT's ICOREF table and the GELSTRP record ISTRPO (words 1 to 5) in REC: 0,
// or the recovery flag 1 (data handling), 2 (lookup failed), 3 (no GELSTRP record).
Int gelstrpRecord(Int IELT, Int ISTRPO, Int& p81, std::array<Real, 5>& rec) {
  const Int E = mplcdStart(IELT);
  p81 = E > 0 ? readMplcdSlot(E, kCorefArray) : 0;
  if (safe.IERR() < 0) return 1;
  if (ISTRPO < 1) return 3;
  Int idtype = 0, f = 0;
  FREF80(IELT, 11, ISTRPO, static_cast<Int>(rec.size()), std::span<Real>(rec), idtype, f);
  if (f < 0 || safe.IERR() < 0) return 2;
  return idtype == kGelstrp ? 0 : 3;
}

// Stores the "RDIELCOR" record ICOREF of the coordinate lists (third, second, first): 0 or -1.
Int storeLists(Int ICOREF, const std::vector<Real> (&lists)[3]) {
  std::vector<Real4> rec = {0.0f, static_cast<Real4>(ICOREF), 0.0f};
  for (const auto& l : lists)
    for (Real v : l) rec.push_back(static_cast<Real4>(v));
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

// The record of a grid of NI, NJ, NK Gauss points.
Int storeGrid(Int ICOREF, Int ni, Int nj, Int nk) {
  std::vector<Real> lists[3];
  const Int n[3] = {nk, nj, ni};
  for (int d = 0; d < 3; ++d) {
    Real x[4] = {}, w[4] = {};
    zorvu::hexGaussRule(n[d], x, w);
    lists[d].assign(x, x + n[d]);
  }
  return storeLists(ICOREF, lists);
}

// Corners of the reference tetrahedron in the node order of the 10-node element (corners 1,
// 3, 5, 10; midside nodes halfway).
void referenceTetrahedron(Real* X, Real* Y, Real* Z) {
  const Real c[4][3] = {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, -1.0 / 3, 1}};
  const int corner[10] = {0, -1, 1, -1, 2, -1, -1, -1, -1, 3};
  const int edge[10][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};
  for (int k = 0; k < 10; ++k) {
    const int a = corner[k] >= 0 ? corner[k] : edge[k][0], b = corner[k] >= 0 ? corner[k] : edge[k][1];
    X[k] = (c[a][0] + c[b][0]) / 2, Y[k] = (c[a][1] + c[b][1]) / 2, Z[k] = (c[a][2] + c[b][2]) / 2;
  }
}

// The record of the NSTRP points of a tetrahedron.
Int storeTetrahedronPoints(Int ICOREF, Int NSTRP, Int IELT) {
  Real L[20] = {}, X[10], Y[10], Z[10];
  tetrahedronStressPoints(NSTRP, L);
  referenceTetrahedron(X, Y, Z);
  std::vector<Real> lists[3];
  for (Int p = 0; p < NSTRP; ++p) {
    Real x = 0, y = 0, z = 0;
    XYZ10(x, y, z, X, Y, Z, L[4 * p], L[4 * p + 1], L[4 * p + 2], L[4 * p + 3], IELT, safe.IW(), safe.IPSW03());
    const Real v[3] = {z, y, x};
    for (int d = 0; d < 3; ++d) {
      auto& l = lists[d];
      if (std::none_of(l.begin(), l.end(), [&](Real u) { return std::abs(u - v[d]) < 1e-9; }))
        l.push_back(v[d]);
    }
  }
  for (auto& l : lists) std::sort(l.begin(), l.end());
  return storeLists(ICOREF, lists);
}

}  // namespace

Int internalCoordinatesStored(Int ICOREF) {
  // While the element loop keeps its lookups, a record found once is not looked up again: the
  // loop neither changes the results file it reads nor deletes records from it.
  LoopLookupCaches& caches = loopLookupCaches;
  const std::array<Int, 2> key{inputFile(), ICOREF};
  const bool keep = caches.on && key[0] > 0;
  if (keep && std::find(caches.coordinateRecords.begin(), caches.coordinateRecords.end(), key) !=
                  caches.coordinateRecords.end())
    return 1;
  std::array<Real4, 8> rec{};
  Int nwg = 0, st = 0;
  const Int ref[1] = {ICOREF};
  GRES73("RDIELCOR", nwg, ref, 1, rec.data(), static_cast<Int>(rec.size()), st);
  if (st < 0) return -1;
  if (st == 7305 || st == 7306 || st == 7309) return 0;
  if (keep) caches.coordinateRecords.push_back(key);
  return 1;
}

void ICGP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int& ICOREF, Int& NSTRXI,
            Int& NSTRET, Int& NSTRZE, Int& IERR) {
  IERR = 0;
  ICOREF = 0;
  if (safe.IPSW07() > 3)
    writeMessage(" ENTERING ICGP74" + fld(IELT, 6) + fld(ISE, 8) + fld(IELTYP, 4) + fld(ISTRPO, 8));
  auto recover = [&](Int flag) {
    IERR = flag;
    recoveryLines(" *** WARNING FROM ICGP74", flag, IELT, ISE, IELTYP, ISTRPO, ISTOR);
    ICOREF = IELTYP;
    NSTRXI = NSTRET = NSTRZE = 2;
  };
  if (IELTYP != 20 && IELTYP != 21) return recover(6);
  std::array<Real, 5> rec{};
  Int p81 = 0;
  if (const Int f = gelstrpRecord(IELT, ISTRPO, p81, rec); f > 0) return recover(f);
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

void ICVT74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int& ICOREF, Int& NSTRP,
            Int& IERR) {
  IERR = 0;
  ICOREF = 0;
  if (safe.IPSW07() > 3)
    writeMessage(" ENTERING ICVT74" + fld(IELT, 6) + fld(ISE, 8) + fld(IELTYP, 4) + fld(ISTRPO, 8));
  auto recover = [&](Int flag) {
    IERR = flag;
    recoveryLines(" *** WARNING FROM ICVT74", flag, IELT, ISE, IELTYP, ISTRPO, ISTOR);
    ICOREF = IELTYP;
    NSTRP = 4;
  };
  if (IELTYP != 31) return recover(6);
  // The record of ICOREF, written when the results file does not hold it yet.
  auto store = [&]() -> Int {
    const Int stored = internalCoordinatesStored(ICOREF);
    if (stored < 0) return 2;
    if (stored == 0 && storeTetrahedronPoints(ICOREF, NSTRP, IELT) < 0) return 2;
    return 0;
  };
  if (ISE == 0) {
    NSTRP = 4;
    ICOREF = 31;
    if (const Int f = store(); f > 0) return recover(f);
    return;
  }
  std::array<Real, 5> rec{};
  Int p81 = 0;
  if (const Int f = gelstrpRecord(IELT, ISTRPO, p81, rec); f > 0) return recover(f == 2 ? 3 : f);
  NSTRP = nearestInt(rec[2]);
  if (NSTRP != 1 && NSTRP != 4 && NSTRP != 5) {
    const std::string lines[] = {
        " *** ERROR in Input T-file",
        "     Wrong number of stress points is specified in GELSTRP record",
        "     Specified number of stress points =" + fld(NSTRP, 3) + " in " +
            "GELSTRP record with ref. no. =" + fld(ISTRPO, 6),
        "     Allowed values are 1, 4 and 5",
        "     Default number of stress points (=4) will be used"};
    WRLINE(std::string_view(" "));
    for (const std::string& l : lines) {
      WRLINE(std::string_view(l));
      writeMessage(l);
    }
    WRLINE(std::string_view(" "));
    return recover(4);
  }
  if (ISTOR < 1) return;
  if (p81 < 1) return recover(5);
  ICOREF = ICDR00(kCorefArray, p81 + ISE - 1);
  if (safe.IERR() < 0) return recover(1);
  if (const Int g = store(); g > 0) return recover(g);
  if (safe.IPSW07() > 3) writeMessage(" LEAVING ICVT74" + fld(ICOREF, 8));
}

void ICVP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int NARR, Real* ARR,
            Int& ICOREF, Int& NSTRP, Int& NSTRZE, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 3)
    writeMessage(" ENTERING ICVP74" + fld(IELT, 6) + fld(ISE, 8) + fld(IELTYP, 4) + fld(ISTRPO, 8));
  auto recover = [&](Int flag) {
    IERR = flag;
    recoveryLines(" *** ERROR RETURN FROM ICVP74", flag, IELT, ISE, IELTYP, ISTRPO, ISTOR);
    ICOREF = IELTYP;
    NSTRP = IELTYP == 32 ? 1 : 4;
    NSTRZE = 2;
  };
  if (IELTYP != 30 && IELTYP != 32) return recover(6);
  if (ISE != 0) {
    ICOREF = 0;
    std::array<Real, 5> rec{};
    Int p81 = 0;
    if (const Int f = gelstrpRecord(IELT, ISTRPO, p81, rec); f > 0) return recover(f);
    NSTRP = nearestInt(rec[2]), NSTRZE = nearestInt(rec[3]);
    // Four levels are admitted by the record but no position table holds them: refused.
    if (nearestInt(rec[1]) < 1 || NSTRP < 1 || NSTRP > 7 || NSTRZE < 1 || NSTRZE > 3 ||
        (IELTYP == 32 && (NSTRP > 4 || NSTRZE != 2)))
      return recover(4);
    if (ISTOR < 1) return;
    ICOREF = p81 > 0 ? ICDR00(kCorefArray, p81 + ISE - 1) : 0;
    if (safe.IERR() < 0) return recover(1);
    const Int stored = internalCoordinatesStored(ICOREF);
    if (stored < 0) return recover(2);
    if (stored > 0) return;
  }
  Real X[7] = {}, Y[7] = {};
  Int intpar = 0;
  if (NSTRP == 3) {  // no record of three points; the prism's routine says so
    IERR = 1;
    return;
  }
  if (!triangleStressPoints(NSTRP, X, Y, intpar)) return recover(4);
  if (NSTRZE < 1 || NSTRZE > 3) return recover(4);
  if (NARR < NSTRZE + 13) return recover(5);
  Real Z[3] = {}, w[3] = {};
  zorvu::hexGaussRule(NSTRZE, Z, w);
  Int f = 0;
  ICMS74(ISTOR > 0 || ISE == 0 ? 1 : 0, IELTYP, intpar, ICOREF, X, 7, Y, 7, Z, NSTRZE, nullptr, 1,
         ARR, f);
  if (f < 0) return recover(2);
  if (safe.IPSW07() > 3) writeMessage(" LEAVING ICVP74" + fld(ICOREF, 8));
}

}  // namespace pelmox
