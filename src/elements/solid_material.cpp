// DMAT86: records by reference type 1 (material) and 10 (BNTRCOS, the nine direction cosines by
// columns in words 2-10); the strain transformation Q of the axes T turns D into Q'·D·Q.
#include "elements/solid_material.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/property_lookup.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

// Builds the elasticity D and the axes T for one material number and writes the material words
// into the shared matdat block as it goes. The type of the fetched record picks the branch: the
// isotropic one computes D from two constants, the anisotropic one copies a stored triangle and
// may turn it. Up to two sets of axes are combined in T first, so D is transformed once at most.
// Failures leave through one lambda that sets the flag and prints the error block; matdat may then
// be partly filled.
constexpr Int kMisosel = 18, kMorssol = 68, kBntrcos = 40, kMtrsol = 69;
// Word 2 of matdat takes one of these three values to tell which path filled it. The literals are
// rounded to single precision first, so a double -1.1 does not compare equal where Real is double.
constexpr Real kIsotropic = static_cast<Real>(-1.1f);
constexpr Real kUntransformed = static_cast<Real>(0.1f);
constexpr Real kTransformed = static_cast<Real>(1.1f);

}  // namespace

void materialErrorBlock(std::string_view NAME, Int IERR, Int IELT, Int ISE, Int MATNO, Int IWR,
                        Int IPSW) {
  writeBlankLines(IWR, 1);
  writeUnitLine(IWR, " *** ERROR RETURN FROM " + std::string(NAME));
  writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
  writeUnitLine(IWR, "     IELT  =" + intField(IELT, 8));
  writeUnitLine(IWR, "     ISE   =" + intField(ISE, 8));
  writeUnitLine(IWR, "     MATNO =" + intField(MATNO, 8));
  writeUnitLine(IWR, "     IWR   =" + intField(IWR, 8));
  writeUnitLine(IWR, "     IPSW  =" + intField(IPSW, 8));
}

void DMAT86(Real* D, Real* T, Int IELT, Int ISE, Int MATNO, Int IWR, Int IPSW, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    materialErrorBlock("DMAT86", IERR, IELT, ISE, MATNO, IWR, IPSW);
  };
  if (IPSW > 4) {
    writeUnitLine(IWR, " ENTERING SUBROUTINE DMAT86");
    zorvu::traceInt(IWR, "     MATNO =", MATNO);
  }
  if (MATNO == 0) return fail(-2);
  IERR = 0;
  std::fill_n(D, 36, 0.0);
  std::fill_n(T, 9, 0.0);
  // The identity stays in T when no axes apply.
  T[0] = T[4] = T[8] = 1.0;
  std::array<Real, 32> rec{};
  Int idtype = 0, e = 0;
  FREF80(IELT, 1, MATNO, 32, rec, idtype, e);
  if (e < 0) return fail(-3);
  auto d = [&](Int i, Int j) -> Real& { return D[(j - 1) * 6 + (i - 1)]; };
  if (idtype == kMisosel) {
    const Real E = rec[1], nu = rec[2];
    // The negated range test refuses a NaN too; the bounds keep 1 + nu and 1 - 2 nu above zero for
    // the divisions.
    if (!(nu > -1.0 && nu < 0.5)) return fail(-5);
    // With E = 210000 and nu = 0.3, a is about 282692, b about 121154 and G about 80769; a - b
    // equals 2 G, as isotropy requires.
    const Real a = E * (1.0 - nu) / (1.0 + nu) / (1.0 - 2.0 * nu), b = nu * a / (1.0 - nu);
    const Real G = E * 0.5 / (1.0 + nu);
    for (Int i = 1; i <= 3; ++i)
      for (Int j = 1; j <= 3; ++j) d(i, j) = i == j ? a : b;
    d(4, 4) = d(5, 5) = d(6, 6) = G;
    matdat.word(2) = kIsotropic;
    matdat.word(3) = E;
    matdat.word(4) = nu;
    matdat.word(5) = rec[3];
    for (Int k = 6; k <= 8; ++k) matdat.word(k) = rec[4];
    for (Int k = 9; k <= 11; ++k) matdat.word(k) = rec[5];
  } else if (idtype == kMorssol) {
    matdat.word(5) = rec[1];
    matdat.word(2) = kUntransformed;
    Int w = 2;  // 0-based word 3
    // The lower triangle is stored row by row in rec[2] to rec[22]: rec[3] goes to (2,1) and
    // (1,2), rec[4] to (2,2). The next loop starts right after it.
    for (Int i = 1; i <= 6; ++i)
      for (Int j = 1; j <= i; ++j) d(i, j) = d(j, i) = rec[static_cast<std::size_t>(w++)];
    for (Int k = 0; k < 6; ++k) matdat.word(6 + k) = rec[static_cast<std::size_t>(23 + k)];
    bool turned = false;
    // Direction cosines of BNTRCOS record REFNO into AXES; false after the failure report.
    auto axes = [&](Int refno, Real* out) {
      std::array<Real, 12> tr{};
      Int id = 0, f = 0;
      FREF80(IELT, 10, refno, 12, tr, id, f);
      if (f < 0) return fail(-3), false;
      if (id != kBntrcos) return fail(-4), false;
      std::copy_n(tr.begin() + 1, 9, out);
      return true;
    };
    const Int matAxes = nearestInt(rec[29]);
    if (matAxes > 0) {
      if (!axes(matAxes, T)) return;
      turned = true;
    }
    std::array<Real, 4> own{};
    Int ipdat = 0;
    EREF80(IELT, ISE, kMtrsol, 4, own, ipdat, e);
    if (e < 0) return fail(-3);
    if (ipdat > 0) {
      Real te[9], t0[9];
      if (!axes(nearestInt(own[1]), te)) return;
      // T is both a factor and the result of the product, so its old value is copied first.
      std::copy_n(T, 9, t0);
      MULT10(te, t0, T, 3, 3, 3, 1, e);
      if (e < 0) return fail(-1);
      turned = true;
    }
    if (turned) {
      auto t = [&](Int i, Int j) { return T[(j - 1) * 3 + (i - 1)]; };
      // Indices 4, 5 and 6 stand for the axis pairs 1-2, 2-3 and 3-1; Q(4,5), with a = 1 and b =
      // 2, becomes t(1,2) t(2,3) + t(1,3) t(2,2).
      const Int pi[3] = {1, 2, 3}, pj[3] = {2, 3, 1};
      Real q[36];
      auto Q = [&](Int i, Int j) -> Real& { return q[(j - 1) * 6 + (i - 1)]; };
      for (Int a = 1; a <= 3; ++a)
        for (Int b = 1; b <= 3; ++b) {
          Q(a, b) = t(a, b) * t(a, b);
          Q(a, 3 + b) = t(a, pi[b - 1]) * t(a, pj[b - 1]);
          // The factor 2 is on the shear rows because the strains are engineering shears, twice
          // the tensor component.
          Q(3 + a, b) = 2.0 * t(pi[a - 1], b) * t(pj[a - 1], b);
          Q(3 + a, 3 + b) = t(pi[a - 1], pi[b - 1]) * t(pj[a - 1], pj[b - 1]) +
                            t(pi[a - 1], pj[b - 1]) * t(pj[a - 1], pi[b - 1]);
        }
      Real dq[36];
      std::copy_n(D, 36, dq);
      MCON11(q, dq, D, 6, 6, e);
      if (e < 0) return fail(-1);
      matdat.word(2) = kTransformed;
    }
  } else {
    return fail(-4);
  }
  if (IPSW > 5) {
    writeUnitLine(IWR, "     D-MATRIX: ");
    PRM630(D, 6, 6, IWR);
    writeUnitLine(IWR, "     T-MATRIX: ");
    PRM630(T, 3, 3, IWR);
  }
  if (IPSW > 4) writeUnitLine(IWR, " LEAVING SUBROUTINE DMAT86");
}

}  // namespace pelmox
