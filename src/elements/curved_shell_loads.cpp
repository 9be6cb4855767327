// LSST80, LSSQ80, LVST80 and LVSQ80 (see the header). Records are taken one at a time: each
// gives one kernel call with one vector for each of its load cases.
#include "elements/curved_shell_loads.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

using elements::addToColumn;
using elements::nearestInteger;
using elements::recordDump;
using elements::RoutineTrace;

constexpr Int kSurface = 43, kVolume = 45, kGelint = 53, kRecordWords = 60;
constexpr Int kLayeredTriangle = 34, kLayeredQuad = 35;

// The triangle rule code whose point count is COUNT (0 when none).
Int triangleCode(Int count) {
  for (Int code = 1; code <= 9; ++code) {
    Int points = code, flag = 0;
    Real a[16], b[16], h[16];
    TRIP30(points, a, b, h, flag);
    if (points == count) return code;
  }
  return 0;
}

void elementLoads(ElementLoadCall& c, bool triangle, bool volume, Int& IERR) {
  const char* name = volume ? (triangle ? "LVST80" : "LVSQ80") : (triangle ? "LSST80" : "LSSQ80");
  const char* card = volume ? "BEUVLO" : "BEUSLO";
  const Int nnod = triangle ? 6 : 8, nd = 5 * nnod, nedof = 6 * nnod, nsl = triangle ? 3 : 6;
  const RoutineTrace t(name, c.IELT, c.ISE);
  auto fail = [&](Int flag) {
    t.fail(IERR, flag);
    writeMessage("     IPLCOP =" + intField(c.IPLCOP, 8) + "  IPLOAD =" + intField(c.IPLOAD, 8));
  };
  IERR = 0;
  const Real* GELM = c.arrays[0];
  const Real* TH = c.arrays[1];
  const Int eltyp = GELM != nullptr && c.options[0] >= 3 ? nearestInteger(GELM[2]) : 0;
  if (!volume && eltyp == (triangle ? kLayeredTriangle : kLayeredQuad)) {
    writeMessage(" *** ERROR *** SURFACE LOADS ON LAYERED CURVED SHELLS ARE NOT TAKEN, ELEMENT" +
                 intField(c.ISE, 8));
    return fail(-2);
  }
  std::array<Real, kRecordWords> buffer{};
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    buffer.fill(0.0);
    FILI80(c.ISE, volume ? kVolume : kSurface, i, c.IPLCOP, c.IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(),
           safe.IPSW08(), e);
    if (e < 0) return fail(-2);
    if (safe.IPSW08() > 3) PRRM30(buffer.data(), 1, 8 + 3 * nnod, "INPU", c.ISE);
    const bool pressure = buffer[1] <= 1.5;
    if (volume && pressure) {
      writeMessage("     VOLUME LOAD OF LOTYP" + realField("(1PE12.4)", buffer[1]) + ", NOT 2");
      recordDump(card, c.ISE, buffer.data());
      return fail(-8);
    }
    // A volume record's values start at word 8, a surface record's at word 9 (its surface).
    const Int surface = volume ? 2 : nearestInteger(buffer[7]) == 0 ? 2 : nearestInteger(buffer[7]);
    const Int first = volume ? 7 : 8;
    const Int nval = pressure ? nnod : nearestInteger(buffer[5]);
    if (surface < 1 || surface > 3 || (!pressure && nval != 3 * nnod)) {
      writeMessage(surface < 1 || surface > 3
                       ? "     SURFACE" + intField(surface, 5) + " IS NOT 1, 2 OR 3"
                       : std::string(volume ? "     VOLUME" : "     AREA") + " LOAD OF" + intField(nval, 5) +
                             " VALUES, NOT" + intField(3 * nnod, 3));
      recordDump(card, c.ISE, buffer.data());
      return fail(-5);
    }
    // The integration rule: the record's GELINT reference, or the default.
    Int code = 5, ngp1 = 2, ngp2 = 2;
    if (const Int ref = nearestInteger(buffer[6]); ref != 0) {
      std::array<Real, 4> rec{};
      Int idtype = 0;
      FREF80(c.IELT, 3, ref, 4, rec, idtype, e);
      if (e < 0) return fail(-2);
      if (idtype != kGelint || nearestInteger(rec[1]) != 1) return fail(-4);
      if (triangle) {
        code = triangleCode(nearestInteger(rec[2]));
      } else {
        ngp1 = nearestInteger(rec[2]), ngp2 = nearestInteger(rec[3]);
      }
      if (code == 0 || ngp1 < 1 || ngp1 > 4 || ngp2 < 1 || ngp2 > 4) {
        writeMessage("     NO INTEGRATION RULE FOR GELINT" + intField(ref, 6) + " OF ELEMENT" +
                     intField(c.ISE, 8));
        return fail(-4);
      }
    }
    const Int cols[2] = {ilt1, ilt2};
    Int itype[8] = {}, isl[12] = {}, nlv = 0;
    std::array<Real, 48> q{};
    for (int part = 0; part < 2; ++part) {
      if (cols[part] <= 0) continue;
      itype[4 * nlv + (volume ? 0 : pressure ? 1 : 2)] = 1;
      isl[nsl * nlv + surface - 1] = 1;
      for (Int k = 0; k < nval; ++k) q[static_cast<std::size_t>(nval * nlv + k)] = buffer[static_cast<std::size_t>(first + part * nval + k)];
      ++nlv;
    }
    if (nlv == 0) continue;
    Real P[80] = {}, T[72] = {};
    Int kerr = 0;
    if (triangle)
      SCTS33(P, q.data(), itype, isl, c.X, c.Y, c.Z, TH, T, code, nlv, 0, c.ISE, 0, safe.IW(), safe.IPSW03(), kerr);
    else
      SCQS33(P, q.data(), itype, isl, c.X, c.Y, c.Z, TH, T, ngp1, ngp2, nlv, 0, c.ISE, 0, safe.IW(), safe.IPSW03(), kerr);
    if (kerr < 0) return fail(-2);
    Int v = 0;
    for (int part = 0; part < 2; ++part) {
      if (cols[part] <= 0) continue;
      const Real* f = P + nd * v++;
      std::array<Real, 48> g{};
      for (Int n = 0; n < nnod; ++n)
        for (int d = 0; d < 3; ++d) {
          g[static_cast<std::size_t>(6 * n + d)] = f[5 * n + d];
          // Moments about the nodal V1, V2 (T(n, 1..9) column-major) in global components.
          g[static_cast<std::size_t>(6 * n + 3 + d)] =
              f[5 * n + 3] * T[n + nnod * (3 * d)] + f[5 * n + 4] * T[n + nnod * (3 * d + 1)];
        }
      if (safe.IPSW08() > 4) PRRM30(g.data(), nedof, 1, "  F ", c.ISE);
      if (!addToColumn(c.IFMDSR, c.IPMDSR, nedof, cols[part], g.data())) return fail(-1);
    }
  }
  t.leave();
}

}  // namespace

void lsstLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, true, false, IERR); }
void lssqLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, false, false, IERR); }
void lvstLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, true, true, IERR); }
void lvsqLoadRoutine(ElementLoadCall& c, Int& IERR) { elementLoads(c, false, true, IERR); }

}  // namespace pelmox
