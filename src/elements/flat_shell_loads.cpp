// LLFT80, LSFT80, LIFT80, LLFQ80, LSFQ80 and LIFQ80 (see the header). One walk over the records
// of a kind serves both families; the family only decides the node count, the line-load
// intensities handed to the kernel and the kernel itself. Records are read into a buffer of 60
// words; every record part ends by turning the kernel's local vector to the superelement's axes
// block by block (v = L' f) and adding it into its column.
#include "elements/flat_shell_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/element_warnings.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/flat_quad_shell_loads.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/drilling_quad.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

using elements::addToColumn;
using elements::nearestInteger;
using elements::recordDump;
using elements::RoutineTrace;

constexpr Int kSurface = 43, kLine = 46, kTemperature = 63, kRecordWords = 60;

// One flat-shell element as its load routines see it.
struct ShellLoads {
  bool quad = false;
  Int IELT = 0, ISE = 0, IEX = 0, IPLCOP = 0, IPLOAD = 0;
  const Real* X = nullptr;
  const Real* Y = nullptr;
  Real TH = 0.0;
  Int ISHEAR = 0, IELVRS = 0;
  const Real* CT = nullptr;
  Real PHI = 0.0;
  Int IFMDSR = 0, IPMDSR = 0, IPMSRE = 0;
  Int nnod() const { return quad ? 4 : 3; }
  Int ndof() const { return 6 * nnod(); }
};

// L(i, j): row i the element axis i, column j the superelement component j.
Real axis(Int i, Int j) { return planeElementData.L[static_cast<std::size_t>(i + 3 * j)]; }

// Local components L v of the global vector V (3).
void toLocal(const Real* v, Real* out) {
  for (Int i = 0; i < 3; ++i) out[i] = axis(i, 0) * v[0] + axis(i, 1) * v[1] + axis(i, 2) * v[2];
}

// The quadrilateral's plane elasticity, the shear Poisson ratio of its plate and, for the
// drilling membrane, ADQ formed anew for this element (the stiffness call's may be another
// element's). False when the drilling membrane fails.
struct QuadData {
  const Real* CT = nullptr;
  Real RNY = 0.0;
  Real ADQ[36] = {};
};
bool quadData(const ShellLoads& d, QuadData& q) {
  q.CT = d.CT != nullptr ? d.CT : planeElementData.D.data();
  q.RNY = d.ISHEAR > 0 ? 2 * q.CT[3] / (q.CT[0] + q.CT[4]) : 0.0;
  if (!d.quad || d.IELVRS == 0) return true;
  Real ek[144];
  const Real th[4] = {d.TH, d.TH, d.TH, d.TH};
  Int e = 0;
  DFQA31(ek, q.ADQ, q.CT, d.X, d.Y, th, d.IELVRS, d.ISE, safe.IW(), safe.IPSW03(), e);
  return e >= 0;
}

// The family's load kernel of line and surface loads; its flag.
Int loadKernel(const ShellLoads& d, const QuadData& q, Real* F, Real* P, Int ISIDE, Int IOP) {
  Int e = 0;
  if (d.quad)
    FQUS33(F, d.X, d.Y, d.ISHEAR, q.RNY, d.TH, P, ISIDE, IOP, d.IELVRS, q.ADQ, d.ISE, safe.IW(), safe.IPSW03(), e);
  else
    FTRS33(F, d.X[1], d.X[2], d.Y[2], d.TH, P, ISIDE, IOP, d.IELVRS, d.ISE, safe.IW(), safe.IPSW03(), e);
  return e;
}

// Turns the local vector F (six a node) to the superelement's axes and adds it into column COL
// of the load block; with MOMENT each node's translational results go to its own rotational
// rows and its rotational results are dropped. False when the data handling failed.
bool addLoads(const ShellLoads& d, const Real* F, Int COL, bool moment) {
  std::array<Real, 24> v{};
  for (Int b = 0; b < 2 * d.nnod(); ++b) {
    const Int node = b / 2, block = b % 2;
    if (moment && block == 1) continue;
    const Real* f = F + 3 * b;
    Real* out = v.data() + 6 * node + (moment ? 3 : 3 * block);
    for (Int j = 0; j < 3; ++j) out[j] = axis(0, j) * f[0] + axis(1, j) * f[1] + axis(2, j) * f[2];
  }
  if (safe.IPSW08() > 4) PRRM30(v.data(), d.ndof(), 1, " F  ", d.ISE);
  return addToColumn(d.IFMDSR, d.IPMDSR, d.ndof(), COL, v.data());
}

// Warning 10 of a triangle's side load whose in-plane end values A and B (local x, y) differ:
// counted and printed (CWAR80, LWAR80), and with IPSW08 from 2 described at every occurrence.
// False when CWAR80 failed.
bool varyingLineLoad(const ShellLoads& d, Int side, Int col, const Real* a, const Real* b, Real px, Real py) {
  Int e = 0;
  const Int ival[3] = {d.ISE, d.IELT, col};
  CWAR80(10, ival, safe.IW(), e);
  if (e < 0) return false;
  const Int lval[3] = {d.IEX, d.IELT, col};
  const Real rval[2] = {px, py};
  LWAR80(10, 1, lval, rval);
  if (safe.IPSW08() >= 2) {
    auto e10 = [](Real v) { return realField("(1PE10.3)", v); };
    WRLINE(" *** WARNING *** Line load on line" + intField(side, 2) + ", element no." + intField(d.ISE, 6) +
           " (triang. flat shell), loadcase no." + intField(col, 5));
    WRLINE("     Different load intensities specified in local x-direction (" + e10(a[0]) + " and  " + e10(b[0]) + ")");
    WRLINE("                                       or in local y-direction (" + e10(a[1]) + " and  " + e10(b[1]) + ")");
    WRLINE("     Averige values = " + e10(px) + " and " + e10(py) + " are used in calculation.");
    writeMessage(" *** WARNING *** Different load intensities specified for ISE =" + intField(d.ISE, 6) +
                 " ILT =" + intField(col, 5) + " see print file.");
  }
  return true;
}

// The input parameters of a failing routine beyond IELT and ISE.
void failureLines(const ShellLoads& d) {
  writeMessage("     IPLCOP =" + intField(d.IPLCOP, 8) + " IPLOAD =" + intField(d.IPLOAD, 8) +
               (d.quad ? std::string() : "   IEX =" + intField(d.IEX, 8)) + " IELVRS =" + intField(d.IELVRS, 6));
}

// The record walk of the routine NAME over the element's records of group KIND: per record
// BODY(buffer, ILT1, ILT2, q) adds its parts and returns 0 or the routine's flag. Records are
// fetched in their stored order; the first failure ends the walk with its flag and the lines.
template <class Body>
void walkRecords(const ShellLoads& d, const char* name, Int kind, Int printWords, Int& IERR, Body body) {
  const RoutineTrace t(name, d.IELT, d.ISE);
  auto fail = [&](Int flag) {
    t.fail(IERR, flag);
    failureLines(d);
  };
  IERR = 0;
  QuadData q;
  if (!quadData(d, q)) return fail(-6);
  std::array<Real, kRecordWords> buffer{};
  Int nlise = 1;
  for (Int i = 1; i <= nlise; ++i) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    buffer.fill(0.0);
    FILI80(d.ISE, kind, i, d.IPLCOP, d.IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(), safe.IPSW08(), e);
    if (e < 0) return fail(-2);
    if (safe.IPSW08() > 3) PRRM30(buffer.data(), 1, printWords, "INPU", d.ISE);
    if (const Int flag = body(buffer, ilt1, ilt2, q); flag < 0) return fail(flag);
  }
  t.leave();
}

using RecordBuffer = std::array<Real, kRecordWords>;

void lineLoads(const ShellLoads& d, const char* name, Int& IERR) {
  walkRecords(d, name, kLine, 21, IERR, [&](const RecordBuffer& buffer, Int ilt1, Int ilt2, const QuadData& q) -> Int {
    const Int side = nearestInteger(buffer[7]);
    const bool moment = std::abs(nearestInteger(buffer[1])) == 3;
    for (int part = 0; part < 2; ++part) {
      const Int col = part == 0 ? ilt1 : ilt2;
      if (col <= 0) continue;
      Real a[3], b[3];
      toLocal(buffer.data() + 9 + 6 * part, a);
      toLocal(buffer.data() + 12 + 6 * part, b);
      Real P[12] = {};
      if (d.quad) {
        std::copy(a, a + 3, P);
        std::copy(b, b + 3, P + 3);
      } else {
        // The triangle takes uniform in-plane intensities: their means, with warning 10 when
        // the ends differ by more than 1e-4 of the record part's magnitude.
        P[0] = (a[0] + b[0]) / 2, P[1] = (a[1] + b[1]) / 2, P[2] = a[2], P[3] = b[2];
        Real magnitude = 0.0;
        for (Int k = 0; k < 3; ++k) magnitude += std::fabs(a[k]) + std::fabs(b[k]);
        const Real tolerance = 1.0e-4 * magnitude;
        if (std::fabs(b[0] - a[0]) > tolerance || std::fabs(b[1] - a[1]) > tolerance)
          if (!varyingLineLoad(d, side, col, a, b, P[0], P[1])) return -3;
      }
      Real F[24] = {};
      if (loadKernel(d, q, F, P, side, 1) < 0) {
        recordDump("BELLO2", d.ISE, buffer.data());
        return -6;
      }
      if (!addLoads(d, F, col, moment)) return -1;
    }
    return 0;
  });
}

void surfaceLoads(const ShellLoads& d, const char* name, Int& IERR) {
  const Int n = d.nnod();
  walkRecords(d, name, kSurface, 8 + 6 * n, IERR, [&](const RecordBuffer& buffer, Int ilt1, Int ilt2, const QuadData& q) -> Int {
    const Int kind = std::abs(nearestInteger(buffer[1]));
    if (kind != 1 && kind != 2) {
      recordDump("BEUSLO", d.ISE, buffer.data());
      return -3;
    }
    const Int surface = nearestInteger(buffer[7]) == 0 ? 2 : nearestInteger(buffer[7]);
    for (int part = 0; part < 2; ++part) {
      const Int col = part == 0 ? ilt1 : ilt2;
      if (col <= 0) continue;
      const Real* v = buffer.data() + 8 + part * (kind == 1 ? n : 3 * n);
      Real P[12] = {};
      for (Int k = 0; k < n; ++k) {
        if (kind == 1)
          P[k] = -v[k];  // a positive pressure pushes against the element normal
        else
          toLocal(v + 3 * k, P + 3 * k);
      }
      Real F[24] = {};
      if (loadKernel(d, q, F, P, kind == 1 ? 0 : surface, kind == 1 ? -1 : -2) < 0) {
        recordDump("BEUSLO", d.ISE, buffer.data());
        return -6;
      }
      if (!addLoads(d, F, col, false)) return -1;
    }
    return 0;
  });
}

void temperatureLoads(const ShellLoads& d, const char* name, Int& IERR) {
  const Int n = d.nnod();
  const Real alpha1 = matdat.word(9), alpha2 = matdat.word(10);
  const bool anisotropic = matdat.word(2) > 1.0;
  Real W[9] = {};
  if (anisotropic) PLRT30(-d.PHI, W);
  walkRecords(d, name, kTemperature, 7 + 2 * n, IERR, [&](const RecordBuffer& buffer, Int ilt1, Int, const QuadData& q) -> Int {
    if (ilt1 <= 0) return 0;
    const bool one = std::abs(nearestInteger(buffer[1])) == 1;
    const bool uniform = nearestInteger(buffer[3]) == 1;
    Real E0[24] = {};
    for (Int k = 0; k < n; ++k) {
      const Real T1 = uniform ? buffer[7] : buffer[static_cast<std::size_t>(7 + k)];
      const Real T2 = one ? T1 : uniform ? buffer[8] : buffer[static_cast<std::size_t>(7 + n + k)];
      for (int s = 0; s < 2; ++s) {
        const Real T = s == 0 ? T1 : T2;
        Real e0[3] = {alpha1 * T, alpha2 * T, 0.0};
        Real* out = E0 + 6 * k + 3 * s;
        if (anisotropic) {
          for (int r = 0; r < 3; ++r) out[r] = W[r] * e0[0] + W[r + 3] * e0[1] + W[r + 6] * e0[2];
        } else {
          std::copy(e0, e0 + 3, out);
        }
      }
    }
    if (!addToColumn(d.IFMDSR, d.IPMSRE, 6 * n, ilt1, E0)) return -1;
    Real F[24] = {};
    const Real* D = planeElementData.D.data();
    Int e = 0;
    if (d.quad)
      FQUS34(F, D, d.X, d.Y, E0, d.ISHEAR, d.TH, q.ADQ, d.IELVRS, d.ISE, safe.IW(), safe.IPSW03(), e);
    else
      FTRS34(F, D, d.X[1], d.X[2], d.Y[2], E0, d.TH, d.IELVRS, d.ISE, safe.IW(), safe.IPSW03(), e);
    if (e < 0) return -6;
    if (!addLoads(d, F, ilt1, false)) return -1;
    return 0;
  });
}

// The element as the driver hands it over.
ShellLoads element(bool quad, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
                   Int IFMDSR, Int IPMDSR);
ShellLoads fromCall(const ElementLoadCall& c, bool quad) {
  ShellLoads d = element(quad, c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.arrays[0], c.arrays[1],
                         c.arrays[3] != nullptr ? c.arrays[3][0] : 0.0, c.IFMDSR, c.IPMDSR);
  d.PHI = c.scalar;
  d.IPMSRE = c.IPMSRE;
  if (quad) {
    d.ISHEAR = c.options[1], d.IELVRS = c.options[2];
    d.CT = c.arrays[4];
  } else {
    d.IEX = c.options[0], d.IELVRS = c.options[1];
  }
  return d;
}

// The element of the routines' own argument lists.
ShellLoads element(bool quad, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
                   Int IFMDSR, Int IPMDSR) {
  ShellLoads d;
  d.quad = quad;
  d.IELT = IELT, d.ISE = ISE, d.IPLCOP = IPLCOP, d.IPLOAD = IPLOAD;
  d.X = X, d.Y = Y, d.TH = TH;
  d.IFMDSR = IFMDSR, d.IPMDSR = IPMDSR;
  return d;
}

}  // namespace

void LLFT80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            Real TH, Int IELVRS, Int IFMDSR, Int IPMDSR, Int& IERR) {
  ShellLoads d = element(false, IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, IFMDSR, IPMDSR);
  d.IEX = IEX, d.IELVRS = IELVRS;
  lineLoads(d, "LLFT80", IERR);
}
void LIFT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Real PHI, Int IELVRS, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR) {
  ShellLoads d = element(false, IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, IFMDSR, IPMDSR);
  d.PHI = PHI, d.IELVRS = IELVRS, d.IPMSRE = IPMSRE;
  temperatureLoads(d, "LIFT80", IERR);
}
void LSFT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Int IELVRS, Int IFMDSR, Int IPMDSR, Int& IERR) {
  ShellLoads d = element(false, IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, IFMDSR, IPMDSR);
  d.IELVRS = IELVRS;
  surfaceLoads(d, "LSFT80", IERR);
}
void LLFQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Int ISHEAR, Int IELVRS, const Real* CT, Int IFMDSR, Int IPMDSR, Int& IERR) {
  ShellLoads d = element(true, IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, IFMDSR, IPMDSR);
  d.ISHEAR = ISHEAR, d.IELVRS = IELVRS, d.CT = CT;
  lineLoads(d, "LLFQ80", IERR);
}
void LIFQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            const Real* CT, Real PHI, Int ISHEAR, Int IELVRS, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR) {
  ShellLoads d = element(true, IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, IFMDSR, IPMDSR);
  d.CT = CT, d.PHI = PHI, d.ISHEAR = ISHEAR, d.IELVRS = IELVRS, d.IPMSRE = IPMSRE;
  temperatureLoads(d, "LIFQ80", IERR);
}
void LSFQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Int ISHEAR, Int IELVRS, const Real* CT, Int IFMDSR, Int IPMDSR, Int& IERR) {
  ShellLoads d = element(true, IELT, ISE, IPLCOP, IPLOAD, X, Y, TH, IFMDSR, IPMDSR);
  d.ISHEAR = ISHEAR, d.IELVRS = IELVRS, d.CT = CT;
  surfaceLoads(d, "LSFQ80", IERR);
}

void lsftLoadRoutine(ElementLoadCall& c, Int& IERR) { surfaceLoads(fromCall(c, false), "LSFT80", IERR); }
void llftLoadRoutine(ElementLoadCall& c, Int& IERR) { lineLoads(fromCall(c, false), "LLFT80", IERR); }
void liftLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureLoads(fromCall(c, false), "LIFT80", IERR); }
void lsfqLoadRoutine(ElementLoadCall& c, Int& IERR) { surfaceLoads(fromCall(c, true), "LSFQ80", IERR); }
void llfqLoadRoutine(ElementLoadCall& c, Int& IERR) { lineLoads(fromCall(c, true), "LLFQ80", IERR); }
void lifqLoadRoutine(ElementLoadCall& c, Int& IERR) { temperatureLoads(fromCall(c, true), "LIFQ80", IERR); }

}  // namespace pelmox
