// Hierarchy records of a results interface file. RSUP74 walks the "HIERARCH" records from an
// actual element up its parent chain, multiplying the "HSUPTRAN" matrices on the right, and
// stores the accumulated 4 by 4 transformation as "RSUPTRAN". The walk takes at most as many
// steps as the file has "HIERARCH" records, so a cyclic chain read from a file ends with -3.
#include "retracking/hierarchy_records.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "matrix/incore_products.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/superelement_references.hpp"
#include "retracking/identification_records.hpp"

namespace pelmox {
namespace {

void rsupLine(std::string_view text) { writeMessage(" " + std::string(text)); }

}  // namespace

void RSUP74(Int IELT, Int IHREF, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    rsupLine("*** ERROR FROM RSUP74 ***");
    for (const std::string& l : lines) rsupLine(l);
  };
  Int st = 0;
  if (IHREF > 1) {
    PSEL73(IHREF, st);
    if (st >= 0) RSEL73(st);
    if (st < 0) {
      return fail(-4, {"Cannot store pointer tables ", " IHREF =" + intField(IHREF, 8),
                       " IERS =" + intField(st, 8)});
    }
  }
  Int flag = 0;
  IIFS74(IELT, flag);
  if (flag < 0) {
    return fail(-2, {"Cannot get Input Interface data ", "Superelement =" + intField(IELT, 8),
                     "  IERR = " + intField(flag, 8)});
  }
  // T := T x H for each node from IHREF up to (not including) the top.
  std::array<Real, 16> T{}, H{}, P{};
  for (int k = 0; k < 4; ++k) T[static_cast<std::size_t>(5 * k)] = 1.0;
  Int nodes = 0, nref = 0;
  Int extent[3] = {0, 0, 0};
  GNRC73("HIERARCH", nodes, extent, nref, st);
  const Int maxSteps = std::max<Int>(0, std::max(nodes, extent[0]));
  Int r = IHREF;
  for (Int step = 0;; ++step) {
    std::array<Real4, 8> hier{};
    Int nwg = 0, maxw = 8;
    const Int ref[1] = {r};
    st = 0;
    if (step >= maxSteps) st = -7306;  // more links than nodes: the chain does not end
    else GREM73("HIERARCH", nwg, ref, 1, 1, hier.data(), maxw, st);
    if (st != 0 && st != 7304) {
      return fail(-3, {"Cannot fetch HIERARCH record ", " IHREF =" + intField(r, 8),
                       " IERS  =" + intField(st, 8)});
    }
    std::array<Real4, 16> words{};
    const Int tref[1] = {nearestInt(hier[5])};
    maxw = 16;
    st = 0;
    GREM73("HSUPTRAN", nwg, tref, 1, 3, words.data(), maxw, st);
    if (st != 0) {
      return fail(-5, {"Cannot find HSUPTRAN with ITREF =" + intField(tref[0], 8),
                       "Error flag from GREM73 =" + intField(st, 8)});
    }
    for (std::size_t k = 0; k < 16; ++k) H[k] = words[k];
    Int merr = 0;
    MULT10(T.data(), H.data(), P.data(), 4, 4, 4, 1, merr);
    if (merr < 0) return fail(-6, {"Cannot perform multiplication"});
    T = P;
    r = nearestInt(hier[6]);
    if (r <= 1) break;
  }
  if (IHREF > 1) {
    Int isel = IHREF;
    CSEL73(isel, st);
    if (st != 0) {
      return fail(-7, {"Cannot restore current superelement", "in ZUFTOL database.",
                       "   IHREF = " + intField(IHREF, 8), "   IERS  = " + intField(st, 8)});
    }
  }
  const Int table[1] = {1};
  PTAB73("RSUPTRAN", table, 1, st);
  std::array<Real4, 20> rec{};
  rec[0] = 18.0f;
  rec[1] = 1.0f;
  for (std::size_t k = 0; k < 16; ++k) rec[k + 2] = static_cast<Real4>(T[k]);
  Int nrec = 20;
  st = 0;
  PRES73("RSUPTRAN", 18, rec.data(), nrec, st);
  if (st != 0) return fail(-8, {"Cannot store RSUPTRAN record. IERS =" + intField(st, 8)});
}

}  // namespace pelmox
