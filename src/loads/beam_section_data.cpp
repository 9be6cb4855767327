// BSEC80: property records by reference type 12 (GBEAMG), 7 (GECCEN), 8 (GUNIVEC) and 1
// (MISOSEL, a MISOPL read as one); tolerances are words of NUMCON.
#include "loads/beam_section_data.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/beam_section_axes.hpp"
#include "elements/element_warnings.hpp"
#include "elements/property_lookup.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {
// Fills the 35-word record of one beam from its reference record and the property records that
// this points to. Each property record goes through one helper that reads it, checks its type and
// reports a failure, so later steps work on records of the expected kind. The order matters from
// the ends on: they are moved by their eccentricities, the length and the z-point follow from the
// moved ends, and the axes built from these turn the eccentricities into local ones. A failure
// sets IERR and returns at once, which can leave EC partly filled.
constexpr Int kGbeamg = 10, kGeccen = 55, kGunivec = 56, kMisosel = 18;
}  // namespace

void BSEC80(Int IELT, Int IELNO, Int IELNOX, const Real* GELR, Int NGELRE, const Real* COOR1,
            const Real* COOR2, Real DLENG, Int NEC, Real* EC, Int& IERR) {
  const Int ipsw = safe.IPSW08();
  // Data word K of the reference record; 0 past its words.
  auto gelr = [&](Int k) { return k >= 1 && k <= NGELRE ? GELR[k - 1] : 0.0; };
  auto inputs = [&] {
    writeMessage("     IELT =" + intField(IELT, 5) + " ISE =" + intField(IELNO, 6) +
                 " NGELRE =" + intField(NGELRE, 3) + " NEC =" + intField(NEC, 3));
  };
  if (ipsw >= 4) writeMessage(" ENTERING BSEC80");
  if (ipsw >= 5) inputs();
  Int refno = 0, refty = 0, idtype = 0;
  // The failure: the print-file lines LINES (none for -2, -4, -6), the IW lines, the error block.
  auto fail = [&](Int flag, std::initializer_list<std::string> lines,
                  std::initializer_list<std::string> iw) {
    // Reports but does not leave BSEC80, so each use must be followed by a return. The user
    // heading is printed only when LINES has text; the other flags show in the message output
    // alone.
    IERR = flag;
    if (lines.size() > 0) {
      CHGLIN(1);
      WRLINE(" *** ERROR in input on T-file (.FEM) for a 2-noded beam element");
      for (const auto& l : lines) WRLINE(std::string_view(l));
    }
    for (const auto& l : iw) {
      if (l.empty()) writeMessageBlanks(1);
      else writeMessage(l);
    }
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM BSEC80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    inputs();
  };
  const std::string refLine = "     The reference number in GELREF1 is";
  auto notFound = [&] {
    fail(-4, {},
         {"", "     DATA FROM THE INPUT INTERFACE FILE WITH REFERENCE NO." + intField(refno, 6),
          "     FOR INTERNAL ELEMENT NO." + intField(IELNO, 6) + " WAS NOT FOUND OR WRONG."});
  };
  auto wrongType = [&](const char* what) {
    fail(-5, {what, refLine + intField(refno, 7)},
         {"", "     WRONG DATA TYPE WAS FOUND ON THE INPUT INTERFACE FILE",
          "     WITH THE SPECIFIED REFERENCE NO." + intField(refno, 6) +
              " FOR INTERNAL ELEMENT NO." + intField(IELNO, 6),
          "     IREFTY =" + intField(refty, 4) + " IDTYPE =" + intField(idtype, 4)});
  };
  // Record REFNO of reference type IREFTY into REC; false after the failure report.
  auto fetch = [&](Int irefty, Int number, Int wanted, std::span<Real> rec, const char* what) {
    // Set before the read because the failure reports print these shared values, and a failed read
    // must already name its own reference.
    refty = irefty, refno = number;
    Int e = 0;
    // The size of REC is the length passed on, so the array declared at each call decides how much
    // is asked for: 16 words for the section, 6 for the material, 4 for the vectors.
    FREF80(IELT, irefty, number, static_cast<Int>(rec.size()), rec, idtype, e);
    if (e < 0) return notFound(), false;
    if (idtype != wanted) return wrongType(what), false;
    return true;
  };
  IERR = 0;
  // Tested before the first write to EC, as words up to 35 are stored without further checks.
  if (NEC < 35) return fail(-10, {}, {});
  // The eccentricity words are written again only for a beam with noticeable eccentricities, so
  // they must start at zero.
  for (Int k = 25; k <= 30; ++k) EC[k - 1] = 0.0;
  Real ecc1[3] = {0, 0, 0}, ecc2[3] = {0, 0, 0};
  // The length is tested first so that an empty record is not read. Word 1 must round to this
  // element's number.
  if (NGELRE < 1 || nearestInt(GELR[0]) != IELNO) return fail(-2, {}, {});
  EC[0] = static_cast<Real>(IELNO);
  EC[1] = 15.0;
  // Geometry.
  Real g = gelr(9);
  // A negative word 9 means a geometry reference per end, in words 13 and 14. The record has room
  // for one section, so they must agree: 7 and 7 give geometry 7, while 7 and 8 end with -31.
  if (g < -0.5) {
    if (gelr(13) != gelr(14))
      return fail(-31,
                  {"     Different geometry numbers (in GELREF1) at the two beam ends are not "
                   "allowed."},
                  {"", "     DIFFERENT GEOMETRY NUMBERS AT THE BEAM ENDS ARE NOT ALLOWED"});
    g = gelr(13);
  }
  const Int geometry = nearestInt(g);
  if (geometry == 0)
    return fail(-3, {"     Reference to geometry data is missing (in GELREF1)."},
                {"", "     REFERENCE NO. TO GEOMETRY DATA IS MISSING FOR INTERNAL ELEMENT NO." +
                         intField(IELNO, 6)});
  std::array<Real, 16> beam{};
  if (!fetch(12, geometry, kGbeamg, beam, "     Geometry data (GBEAMG) was not found.")) return;
  const Real A = beam[2];
  EC[16] = A;
  // The three words go in reversed order: EC words 18, 19, 20 take section words 6, 5, 4.
  EC[17] = beam[5], EC[18] = beam[4], EC[19] = beam[3];
  EC[32] = beam[6], EC[33] = beam[14], EC[34] = beam[15];
  const Real tiny = numcon.word(37);
  const Int ival[2] = {IELNO, IELT};
  const Int iex[1] = {IELNOX};
  // Tiny section values give a counted warning and the run goes on. An area of exactly zero is
  // warned about here as well and then stops at the next test, before A is used as a divisor or
  // scale.
  if (A < tiny || beam[3] < tiny || beam[4] < tiny || beam[5] < tiny) {
    Int e = 0;
    CWAR80(13, ival, safe.IW(), e);
    if (e < 0) return fail(-6, {}, {});
    const Real rval[4] = {A, beam[3], beam[4], beam[5]};
    LWAR80(13, 1, iex, rval);
  }
  if (A == 0.0)
    return fail(-32, {"     A cross sectional area equal to zero was found."},
                {"", "     THE CROSS SECTIONAL AREA IS ZERO IN A GBEAMG RECORD WITH REFERENCE NO." +
                         intField(geometry, 6) + " FOR INTERNAL ELEMENT NO." + intField(IELNO, 6)});
  EC[31] = static_cast<Real>(geometry);
  // Ends and their eccentricities.
  Real end1[3] = {COOR1[0], COOR1[1], COOR1[2]}, end2[3] = {COOR2[0], COOR2[1], COOR2[2]};
  // Three cases: a positive value is one reference for both ends, a value below -0.5 means a
  // reference per end, and a value that rounds to 0 leaves the ends at the nodes.
  const Real eOption = gelr(11);
  const Int ecc = nearestInt(eOption);
  auto eccentricity = [&](Int number, Real* v) {
    std::array<Real, 4> rec{};
    if (!fetch(7, number, kGeccen, rec, "     Eccentricity data (GECCEN) was not found."))
      return false;
    // Word 1 of the record is skipped; the components are words 2 to 4.
    v[0] = rec[1], v[1] = rec[2], v[2] = rec[3];
    return true;
  };
  if (ecc > 0) {
    if (!eccentricity(ecc, ecc1)) return;
    for (int i = 0; i < 3; ++i) ecc2[i] = ecc1[i];
  } else if (eOption < -0.5) {
    // Per-end references are packed from word 13 in the order of the options in words 9, 10 and
    // 11, two words for each negative option. With words 9 and 11 negative and word 10 zero, 13
    // and 14 belong to the geometry and the eccentricities stand in 15 and 16.
    const Int first = 13 + (gelr(9) < -0.5 ? 2 : 0) + (gelr(10) < -0.5 ? 2 : 0);
    const Int r1 = nearestInt(gelr(first)), r2 = nearestInt(gelr(first + 1));
    // A reference of 0 means no eccentricity at that end, which keeps its zero vector.
    if (r1 > 0 && !eccentricity(r1, ecc1)) return;
    if (r2 > 0 && !eccentricity(r2, ecc2)) return;
  }
  for (int i = 0; i < 3; ++i) end1[i] += ecc1[i], end2[i] += ecc2[i];
  const Real L = std::sqrt((end2[0] - end1[0]) * (end2[0] - end1[0]) +
                           (end2[1] - end1[1]) * (end2[1] - end1[1]) +
                           (end2[2] - end1[2]) * (end2[2] - end1[2]));
  // L is measured between the moved ends, since eccentricities can shrink a beam whose nodes lie
  // apart. The limit scales with the typical element length and so does not depend on the length
  // unit.
  if (L < numcon.word(33) * DLENG)
    return fail(-71, {"     The element length is zero or close to zero."}, {});
  // Local axes from the GUNIVEC vector.
  const Int unit = nearestInt(gelr(12));
  if (unit < 1)
    return fail(-7,
                {"     Reference to GUNIVEC is missing (in GELREF1).",
                 "     GUNIVEC defines the local z-axis for the beam."},
                {"", "     REFERENCE NO. TO GUNIVEC DATA FOR DEFINITION OF LOCAL COODRINATE SYSTEM",
                 "     IS MISSING FOR INTERNAL ELEMENT NO." + intField(IELNO, 6)});
  std::array<Real, 4> z{};
  if (!fetch(8, unit, kGunivec, z, "     Definition of local z-axis (in GUNIVEC) was not found."))
    return;
  const Real small = numcon.word(31);
  if (std::fabs(z[1]) < small && std::fabs(z[2]) < small && std::fabs(z[3]) < small)
    return fail(-72,
                {"     The local z-axis is not properly defined.",
                 "     All data in GUNIVEC are zero or close to zero.", refLine + intField(unit, 7)},
                {});
  // The third point is end 1 plus the z-vector times L, which keeps it at the scale of the beam.
  // With end 1 at (1,0,0), L = 4 and vector (0,0,1) it is (1,0,4).
  const Real X[3] = {end1[0], end2[0], end1[0] + z[1] * L};
  const Real Y[3] = {end1[1], end2[1], end1[1] + z[2] * L};
  const Real Z[3] = {end1[2], end2[2], end1[2] + z[3] * L};
  Real T[9];
  Int e = 0;
  BLAX80(T, X, Y, Z, e);
  if (e != 0)
    return fail(-73,
                {"     The vector (in GUNIVEC) defining the local z-axis coincides with the local "
                 "x-axis.",
                 refLine + intField(unit, 7)},
                {});
  // Stored by coordinate, not by point: words 3-5 hold the X of end 1, end 2 and the z-point, then
  // Y and Z likewise.
  for (int i = 0; i < 3; ++i) EC[2 + i] = X[i], EC[5 + i] = Y[i], EC[8 + i] = Z[i];
  // Material.
  const Int material = nearestInt(gelr(2));
  if (material < 1)
    return fail(-8, {"     Reference to material data is missing (in GELREF1)."},
                {"", "     REFERENCE NO. TO MATERIAL DATA IS MISSING FOR INTERNAL ELEMENT NO." +
                         intField(IELNO, 6)});
  std::array<Real, 6> mat{};
  if (!fetch(1, material, kMisosel, mat, "     Material data (MISOSEL) was not found.")) return;
  // Keeps the divisor of the shear modulus above zero. Written as a negated comparison, it also
  // rejects a NaN.
  if (!(mat[2] > -1.0))
    return fail(-9, {"     Poisson's ratio of the material (MISOSEL) must be above -1.",
                     refLine + intField(material, 7)},
                {});
  EC[11] = mat[3], EC[12] = mat[4], EC[13] = mat[5];
  EC[14] = mat[1];
  // G = E / (2(1 + ratio)): 210000 with 0.3 gives 210000 / 2.6, about 80769.
  EC[15] = mat[1] / ((1.0 + mat[2]) * 2.0);
  if (std::fabs(mat[3]) < numcon.word(40)) {
    CWAR80(20, ival, safe.IW(), e);
    if (e < 0) return fail(-6, {}, {});
    const Real rval[1] = {mat[3]};
    LWAR80(20, 1, iex, rval);
  }
  // Shear factors and the two further section words.
  const Real shearTolerance = numcon.word(33) * A;
  // The stored word is a ratio, so area 10 with shear word 5 gives 2. A shear word negligible
  // against A gives 0 instead of a division by about zero.
  EC[20] = std::fabs(beam[10]) <= shearTolerance ? 0.0 : A / beam[10];
  EC[21] = std::fabs(beam[11]) <= shearTolerance ? 0.0 : A / beam[11];
  EC[22] = beam[12], EC[23] = beam[13];
  // Eccentricities in local axes, negated.
  Real sum = 0.0;
  for (int i = 0; i < 3; ++i) sum += std::fabs(ecc1[i]) + std::fabs(ecc2[i]);
  // Below this share of L the words stay zero, although the ends stored above already contain the
  // shift.
  if (ecc != 0 && sum >= numcon.word(32) * L) {
    MULT10(T, ecc1, EC + 24, 3, 3, 1, 1, e);
    if (e >= 0) MULT10(T, ecc2, EC + 27, 3, 3, 1, 1, e);
    if (e < 0) return fail(-6, {}, {});
    for (Int k = 25; k <= 30; ++k) EC[k - 1] = -EC[k - 1];
  }
  if (ipsw >= 6) {
    PRRM30(COOR1, 1, 3, "COOR", 1);
    PRRM30(COOR2, 1, 3, "COOR", 2);
    PRRM30(GELR, 1, NGELRE, "GELR", IELNO);
    PRRM30(EC, 1, NEC, " EC ", IELNO);
  }
  if (ipsw >= 4) writeMessage(" LEAVING BSEC80");
}

}  // namespace pelmox
