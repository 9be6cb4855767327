// ICMS74 and INCM74. The in-plane lists of a triangle rule are the points' y = 1 - 2·(L1 + L2)
// and x = L2 - L1 on the reference triangle, taken in the point orders of the rule that make
// each list ascending; a layer l of thickness share t and cumulative share c maps ζ in [-1, 1]
// to (ζ - 1)·t + 2·c - 1.
#include "retracking/internal_coordinates.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "retracking/result_definitions.hpp"
#include "retracking/result_record_output.hpp"
#include "retracking/stress_point_choices.hpp"

namespace pelmox {

namespace {

// Builds the coordinate record of a choice of stress points and works out the number it is stored
// under. INCM74 checks the element, derives ICOREF from the bases INCI74 returns, asks whether
// that record exists and calls ICMS74, which fills RECORD and passes it to PREC74 only when a
// write is wanted. Both report failures through errorBlock, so a failure of ICMS74 inside INCM74
// prints two blocks. The triangle index lists rely on the point order that triangleStressPoints
// delivers.
std::string fld(Int v, int w) { return intField(v, w); }

bool quadrilateral(Int t) { return t == 28 || t == 29 || t == 35; }
bool layered(Int t) { return t == 27 || t == 29 || t == 34 || t == 35; }
// Types 30 and 32 are accepted by ICMS74 only; INCM74 refuses them because it has no block of
// numbers for them.
bool triangular(Int t) { return t == 26 || t == 27 || t == 30 || t == 32 || t == 34; }

// Rule index r (0..4) and list count P of triangle rule INTPAR; false for another rule.
bool ruleOf(Int intpar, Int& r, Int& p) {
  // Each count is the length of both in-plane lists together, 3 + 3 = 6 for rule 4. It must agree
  // with the index lists in ICMS74, or the length test there fails with -4.
  const Int rules[5] = {1, 3, 4, 7, 9}, counts[5] = {2, 5, 6, 9, 10};
  for (Int k = 0; k < 5; ++k)
    if (rules[k] == intpar) {
      r = k, p = counts[k];
      return true;
    }
  return false;
}

// The error block of NAME.
void errorBlock(std::string_view name, Int IERR, Int IELTYP, Int INTPAR, Int NLAY, Int ICOREF,
                const Real* X, Int NX, const Real* Y, Int NY, const Real* Z, Int NZ,
                const Real* THICK) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + fld(IERR, 5));
  writeMessage("     IELTYP =" + fld(IELTYP, 4) + " INTPAR =" + fld(INTPAR, 4) + " NLAY =" +
               fld(NLAY, 4) + " ICOREF =" + fld(ICOREF, 8));
  auto list = [](std::string_view title, const Real* v, Int n) {
    std::string line = "     " + std::string(title);
    // The count may itself be the rejected argument, so it is held between 0 and 10.
    for (Int k = 0; k < std::min<Int>(std::max<Int>(n, 0), 10); ++k)
      line += realField("(1PE12.4)", v[k]);
    writeMessage(line);
  };
  list("IN X :", X, NX);
  list("IN Y :", Y, NY);
  list("IN Z :", Z, NZ);
  if (THICK != nullptr) list("THICKNESSES :", THICK, NLAY);
}

// Position (1-based) of KEY among the references of list R of IELT's reference index; 0 when
// missing, -1 on a data handling error.
Int referencePosition(Int IELT, Int R, Int KEY) {
  const Int E = mplcdStart(IELT);
  const Int p63 = E > 0 ? readMplcdSlot(E, 63) : 0;
  if (safe.IERR() < 0) return -1;
  if (p63 < 1) return 0;
  Int t[3] = {};
  // The index has three words per list, so list 13 starts 36 words after list 1.
  Int ip = p63 + 3 * (R - 1);
  NCDR01(63, ip, 3, t);
  if (safe.IERR() < 0) return -1;
  // t holds the array, first address and word count of the list. Entries are three words long with
  // the reference first, so 12 words give 4 candidates.
  for (Int k = 1; k <= t[2] / 3; ++k) {
    const Int ref = ICDR00(t[0], t[1] + 3 * (k - 1));
    if (safe.IERR() < 0) return -1;
    if (ref == KEY) return k;
  }
  return 0;
}

}  // namespace

bool triangleStressPoints(Int NSTRP, Real* X, Real* Y, Int& INTPAR) {
  const Real t = 1.0 / 3;
  switch (NSTRP) {
    case 1:
      X[0] = Y[0] = t, INTPAR = 1;
      return true;
    case 4: {
      const Real x[4] = {t, 0.6, 0.2, 0.2}, y[4] = {t, 0.2, 0.6, 0.2};
      std::copy(x, x + 4, X), std::copy(y, y + 4, Y), INTPAR = 4;
      return true;
    }
    case 7: {
      // The centroid and two orbits of three points.
      const Real a1 = 0.05971587178976982, b1 = 0.4701420641051151;
      const Real a2 = 0.7974269853530873, b2 = 0.10128650732345634;
      // Each orbit keeps a + 2b = 1. Points 2 and 3 share L1 + L2, as do 5 and 6, and points 1, 4
      // and 7 share L2 - L1 = 0, so seven points need only five values per list.
      const Real x[7] = {t, a1, b1, b1, a2, b2, b2}, y[7] = {t, b1, a1, b1, b2, a2, b2};
      std::copy(x, x + 7, X), std::copy(y, y + 7, Y), INTPAR = 9;
      return true;
    }
    default:
      return false;
  }
}

void ICMS74(Int IWRITE, Int IELTYP, Int INTPAR, Int ICOREF, const Real* X, Int NX, const Real* Y,
            Int NY, const Real* Z, Int NZ, const Real* THICK, Int NLAY, Real* RECORD, Int& IERR) {
  IERR = 0;
  const bool lay = layered(IELTYP);
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("ICMS74", IERR, IELTYP, INTPAR, NLAY, ICOREF, X, NX, Y, NY, Z, NZ,
               lay ? THICK : nullptr);
  };
  if (safe.IPSW07() > 3) writeMessage(" ENTERING ICMS74" + fld(IELTYP, 4) + fld(ICOREF, 8));
  if (safe.IERR() < 0) return fail(-1);
  Int r = 0, P = 0;
  const bool known = quadrilateral(IELTYP) || triangular(IELTYP);
  if (!known || NZ < 1 || NZ > 4) return fail(-5);
  if (quadrilateral(IELTYP)) {
    if (NX != 2 || NY != 2) return fail(-5);
    P = 4;
  } else if (NX != 7 || NY != 7 || !ruleOf(INTPAR, r, P)) {
    // Triangles must pass 7 places for X and Y whatever the rule; rule 1 reads only the first.
    return fail(-5);
  }
  const Int nlay = lay ? NLAY : 1;
  if (nlay < 1) return fail(-5);
  // Through-thickness list, and the layers' lower boundaries with NZ.
  Int w = 3;
  if (!lay) {
    for (Int k = 0; k < NZ; ++k) RECORD[w++] = Z[k];
  } else {
    Real c = 0.0;
    for (Int l = 0; l < nlay; ++l) {
      // Two layers of 50 per cent with Z = -1, 1 give -1, 0 for the first (t = 0.5, c = 0.5) and
      // 0, 1 for the second (c = 1).
      const Real t = THICK[l] / 100.0, below = c;
      c += t;
      for (Int k = 0; k < NZ; ++k) RECORD[w++] = (Z[k] - 1.0) * t + 2.0 * c - 1.0;
      // The boundary pairs go straight to their final place behind the P in-plane words, so w does
      // not count them. This happens even when nothing is stored, so RECORD needs room for them
      // then too.
      RECORD[3 + NZ * nlay + P + 2 * l] = 2.0 * below - 1.0;
      RECORD[3 + NZ * nlay + P + 2 * l + 1] = Real(NZ);
    }
  }
  if (IWRITE < 1) return;
  // In-plane lists.
  if (quadrilateral(IELTYP)) {
    // The y list comes before the x list, as for the triangles.
    for (Real v : {Y[0], Y[1], X[0], X[1]}) RECORD[w++] = v;
  } else if (INTPAR == 1) {
    RECORD[w++] = 1.0 - 2.0 * (X[0] + Y[0]);
    RECORD[w++] = Y[0] - X[0];
  } else {
    // Indices are 1-based, and points sharing a coordinate are named once. The four points of
    // triangleStressPoints give -0.6, -1/3, 0.2 and then -0.4, 0, 0.4.
    static const std::vector<int> first[5] = {{}, {1, 3}, {2, 1, 4}, {1, 6, 4, 3}, {4, 5, 1, 3, 7}};
    static const std::vector<int> second[5] = {{}, {1, 3, 2}, {2, 1, 3}, {1, 5, 6, 4, 2}, {5, 3, 4, 2, 6}};
    for (int i : first[r]) RECORD[w++] = 1.0 - 2.0 * (X[i - 1] + Y[i - 1]);
    for (int i : second[r]) RECORD[w++] = Y[i - 1] - X[i - 1];
  }
  const Int L = 3 + NZ * nlay + P + (lay ? 2 * nlay : 0);
  // Type 29 with NZ 2 and two layers needs 3 + 4 + 4 + 4 = 15 words; the boundary pairs are added
  // here because w skipped them.
  if (w + (lay ? 2 * nlay : 0) != L) return fail(-4);
  RECORD[0] = Real(L), RECORD[1] = Real(ICOREF), RECORD[2] = 0.0;
  if (safe.IPSW07() > 7) {
    writeMessage("     RDIELCOR :");
    std::string line;
    for (Int k = 0; k < L; ++k) {
      line += realField("(1PE12.4)", RECORD[k]);
      if (k % 10 == 9 || k + 1 == L) writeMessage(line), line.clear();
    }
  }
  const Int ref[1] = {ICOREF};
  Int f = 0;
  PREC74("RDIELCOR", ref, 1, RECORD, L, f);
  if (f < 0) return fail(-2);
}

void INCM74(Int IELT, Int ISE, Int IELTYP, Int INTPAR, const Real* X, Int NX, const Real* Y,
            Int NY, const Real* Z, Int NZ, const Real* THICK, Int KEY, Int NLAY, Real* RECORD,
            Int& ICOREF, Int& IERR) {
  IERR = 0;
  ICOREF = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("INCM74", IERR, IELTYP, INTPAR, NLAY, ICOREF, X, NX, Y, NY, Z, NZ,
               layered(IELTYP) ? THICK : nullptr);
  };
  if (safe.IPSW07() > 3) writeMessage(" ENTERING INCM74" + fld(ISE, 8) + fld(IELTYP, 4));
  const Int E = mplcdStart(IELT);
  // The slot's value is not used here, only the error flag the read may raise.
  if (E > 0) readMplcdSlot(E, 63);
  if (safe.IERR() < 0) return fail(-1);
  const bool quad = IELTYP == 28 || IELTYP == 29 || IELTYP == 35;
  const bool tria = IELTYP == 26 || IELTYP == 27 || IELTYP == 34;
  // One point through the thickness would number the choice below the type's own block.
  if ((!quad && !tria) || NZ < 2 || NZ > 4) return fail(-5);
  if ((quad && (NX != 2 || NY != 2)) || (tria && (NX != 7 || NY != 7))) return fail(-5);
  Int r = 0, P = 0;
  if (tria && !ruleOf(INTPAR, r, P)) return fail(-5);
  Int write = 0;
  if (ISE > 0) {
    Int ndim = 0, f = 0;
    std::array<Int, 6> B{};
    INCI74(IELT, ndim, B.data(), f);
    if (f < 0) return fail(-2);
    // Types without layers have one block, so S stays 1; the others take the position of KEY, from
    // list 1 for materials and list 13 for layers.
    Int S = 1;
    if (IELTYP == 27 || IELTYP == 29 || IELTYP == 34 || IELTYP == 35) {
      S = referencePosition(IELT, IELTYP == 27 || IELTYP == 29 ? 1 : 13, KEY);
      if (S < 0) return fail(-1);
      if (S == 0) return fail(-3);
    }
    // A quadrilateral block has 3 numbers, one per NZ from 2 to 4; a triangle block has 15, five
    // rules for each NZ. Type 27 with rule 4 (r = 2), NZ 3 and S 2 gets B[3] + 2 + 5 + 15 = B[3] +
    // 22.
    switch (IELTYP) {
      case 28: ICOREF = B[0] + (NZ - 2); break;
      case 26: ICOREF = B[1] + r + 5 * (NZ - 2); break;
      case 29: ICOREF = B[2] + 3 * (S - 1) + (NZ - 2); break;
      case 27: ICOREF = B[3] + r + 5 * (NZ - 2) + 15 * (S - 1); break;
      case 35: ICOREF = B[4] + 3 * (S - 1) + (NZ - 2); break;
      default: ICOREF = B[5] + r + 5 * (NZ - 2) + 15 * (S - 1); break;
    }
    const Int stored = internalCoordinatesStored(ICOREF);
    if (stored < 0) return fail(-2);
    // A record already stored is not written again; ISE 0 leaves write at 0 as well.
    write = stored == 0 ? 1 : 0;
  }
  Int f = 0;
  // Called even without a write, since the caller still needs the through-thickness part. Any
  // failure inside becomes -2 here; the precise flag appears only in the block ICMS74 prints.
  ICMS74(write, IELTYP, INTPAR, ICOREF, X, NX, Y, NY, Z, NZ, THICK, NLAY, RECORD, f);
  if (f < 0) return fail(-2);
}

}  // namespace pelmox
