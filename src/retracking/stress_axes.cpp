// LOCS78, STRA79 and the point-coordinate routines (see the header). The LOCS entries are the
// directory triples (file, first word, given) of the command in control-data arrays 56 (the
// structure, words 151 to 153) and 73 (a superelement type, words P + 150 to P + 152); the
// vector is values 2 to 4 of the command, at the first word + 2 of its file.
#include "retracking/stress_axes.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Projection tolerance, its complement and its half.
constexpr Real kTol = 0.1, kNearX = 0.9, kHalf = 0.05;

std::string reals(const Real* v, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += realField("(1PE13.5)", v[k]);
  return s;
}

// Trace of a point-coordinate routine NAME: the nodes and the point's element coordinates.
void pointTrace(std::string_view name, Int IEL, Int IW, Int n, const Real* XG, const Real* YG,
                const Real* ZG, const std::string& where) {
  zorvu::traceLine(IW, " ENTERING " + std::string(name) + " FOR ELEMENT NO:" + intField(IEL, 8));
  zorvu::traceLine(IW, "NODAL POINT COORDINATES:");
  zorvu::traceLine(IW, "NODE           XG           YG           ZG");
  for (Int k = 0; k < n; ++k) {
    const Real v[3] = {XG[k], YG[k], ZG[k]};
    zorvu::traceLine(IW, intField(k + 1, 4) + reals(v, 3));
  }
  zorvu::traceLine(IW, where);
}

void pointResult(std::string_view name, Int IEL, Int IW, Real X, Real Y, Real Z) {
  zorvu::traceLine(IW, "THE GLOBAL COORDINATES IN THE POINT:  X=" + realField("(1PE13.5)", X) +
                           " Y=" + realField("(1PE13.5)", Y) + " Z=" + realField("(1PE13.5)", Z));
  zorvu::traceLine(IW, " LEAVING " + std::string(name) + " FOR ELEMENT NO:" + intField(IEL, 8));
}

// X, Y, Z := sum N_i (XG_i, YG_i, ZG_i) over N nodes.
void combine(Real& X, Real& Y, Real& Z, const Real* N, Int n, const Real* XG, const Real* YG, const Real* ZG) {
  X = Y = Z = 0.0;
  for (Int k = 0; k < n; ++k) X += N[k] * XG[k], Y += N[k] * YG[k], Z += N[k] * ZG[k];
}

// Cosine and sine of the angle from the element's x-axis to the projection (a, b).
struct Turn {
  Real c, s;
};

// The turn to (a, b). Neighbouring stress points of an element mostly share their axes: the last
// projection and its turn are kept, and the same projection, bit for bit, takes them again.
Turn turnTo(Real a, Real b) {
  static thread_local struct {
    bool valid = false;
    Real a = 0.0, b = 0.0;
    Turn turn{};
  } last;
  if (last.valid && std::memcmp(&last.a, &a, sizeof a) == 0 && std::memcmp(&last.b, &b, sizeof b) == 0)
    return last.turn;
  const Real th = std::atan2(b, a);
  last.a = a, last.b = b, last.turn = {std::cos(th), std::sin(th)}, last.valid = true;
  return last.turn;
}

// The rows of the N x N column-major A, the first headed by LABEL.
void rowLines(Int IWR, std::string_view label, const Real* A, int n) {
  for (int i = 0; i < n; ++i) {
    std::string l = i == 0 ? std::string(label) : std::string(label.size(), ' ');
    for (int j = 0; j < n; ++j) l += realField("(1PE13.5)", A[j * n + i]);
    zorvu::traceLine(IWR, l);
  }
}

// STRA79's input lines (its entry trace and error return).
void stressAxesInputs(const Real* T, Int IOPQ, const Real* QS, Int IWR, Int IPSW) {
  zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
  rowLines(IWR, "     T     = ", T, 3);
  zorvu::traceLine(IWR, "     IOPQ  = " + intField(IOPQ, 5));
  zorvu::traceLine(IWR, "     QS    = " + reals(QS, 3));
  zorvu::traceLine(IWR, "     IWR   = " + intField(IWR, 5));
  zorvu::traceLine(IWR, "     IPSW  = " + intField(IPSW, 5));
}

// STRA79's leaving trace (from IPSW 5, its results from 6).
void stressAxesLeave(const Real* T, const Real* PSTR, const Real* QSTR, Int IWR, Int IPSW, Int IERR) {
  zorvu::traceLine(IWR, " LEAVING SUBROUTINE STRA79");
  if (IPSW >= 6) {
    rowLines(IWR, "     T     = ", T, 3);
    rowLines(IWR, "     PSTR  = ", PSTR, 3);
    rowLines(IWR, "     QSTR  = ", QSTR, 2);
    zorvu::traceLine(IWR, "     IERR  = " + intField(IERR, 5));
  }
}

// STRA79 without its lines: the flag it reports (-1 with T, PSTR and QSTR untouched).
Int stressAxes(Real* T, Real* PSTR, Real* QSTR, Int IOPQ, const Real* QS) {
  auto t = [T](int i, int j) -> Real& { return T[(j - 1) * 3 + i - 1]; };
  const bool check = IOPQ >= 10;
  const Int K = check ? IOPQ - 10 : IOPQ;
  Real S = 1.0;
  Int R = 0;
  const Real e1[3] = {t(1, 1), t(2, 1), t(3, 1)}, e2[3] = {t(1, 2), t(2, 2), t(3, 2)}, e3[3] = {t(1, 3), t(2, 3), t(3, 3)};
  Real a = 0.0, b = 0.0;
  // Whether V projects usably on the plane; its projections into a, b.
  auto usable = [&](const Real* V) {
    a = V[0] * e1[0] + V[1] * e1[1] + V[2] * e1[2];
    b = V[0] * e2[0] + V[1] * e2[1] + V[2] * e2[2];
    return std::fabs(a) >= kTol || std::fabs(b) >= kTol;
  };
  const Real X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
  const Real* V = K > 0 ? QS : X;
  if (usable(V)) {
    if (K < 0) {
      // A fixed global sense: horizontal normals point up, vertical elements' y-axes upwards.
      if (e3[2] < -kHalf) S = -1.0;
      if (std::fabs(e3[2]) < kHalf) {
        if (e3[1] > kHalf) S = -1.0;
        if (std::fabs(e3[1]) < kHalf) return -1;
      }
    }
  } else if (K > 0 && !(std::fabs(V[0]) > kNearX)) {
    R = 2;
    if (check) return R;
    if (!usable(X)) return -1;
  } else {
    R = 1;
    if (check) return R;
    if (K < 0) {
      if (std::fabs(e3[0]) < kTol) return -1;
      if (e3[0] < -kTol) S = -1.0;
    }
    if (!usable(Y)) {
      if (K <= 0) return -1;
      if (!usable(X)) return -1;
      R = 2;
    }
  }
  const Turn turn = turnTo(a, b);
  const Real c = turn.c, s = turn.s;
  for (int i = 0; i < 3; ++i) {
    t(i + 1, 1) = c * e1[i] + s * e2[i];
    t(i + 1, 2) = S * (-s * e1[i] + c * e2[i]);
    t(i + 1, 3) = S * e3[i];
  }
  auto p = [PSTR](int i, int j) -> Real& { return PSTR[(j - 1) * 3 + i - 1]; };
  p(1, 1) = c * c, p(1, 2) = s * s, p(1, 3) = 2 * s * c;
  p(2, 1) = s * s, p(2, 2) = c * c, p(2, 3) = -2 * s * c;
  p(3, 1) = -S * s * c, p(3, 2) = S * s * c, p(3, 3) = S * (c * c - s * s);
  QSTR[0] = S * c, QSTR[2] = S * s;
  QSTR[1] = -s, QSTR[3] = c;
  return R;
}

}  // namespace

void LOCS78(Int IELT, Int IPROG, Int& IOPQ, Real* QS, Int& IERR) {
  const Int ipsw = safe.IPSW07();
  IERR = 0;
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 8) + "   IPROG =" + intField(IPROG, 8));
  };
  auto outputs = [&] {
    writeMessage(" LEAVING LOCS78 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IOPQ =" + intField(IOPQ, 8) + "   QS =" + reals(QS, 3));
    writeMessage("     IERR =" + intField(IERR, 8));
  };
  auto fail = [&] {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM LOCS78 ");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    inputs();
    outputs();
  };
  if (ipsw > 3) {
    writeMessage(" ENTERING LOCS78");
    inputs();
  }
  const Int M = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail();
  const Int P = readMplcdSlot(M, 73);
  if (safe.IERR() < 0) return fail();
  Int entry[3] = {};
  bool given = false;
  if (P > 0) {
    Int at = P + 150;
    NCDR01(73, at, 3, entry);
    if (safe.IERR() < 0) return fail();
    given = entry[2] > 0;
  }
  if (!given) {
    Int at = 151;
    NCDR01(56, at, 3, entry);
    if (safe.IERR() < 0) return fail();
    given = entry[2] > 0;
  }
  if (given) {
    IOPQ = 1;
    Int at = entry[1] + 2;
    MARD02(entry[0], at, 3, QS);
    if (safe.IERR() < 0) return fail();
  } else if (IPROG == 1) {
    IOPQ = 0;
    QS[0] = 1.0, QS[1] = 0.0, QS[2] = 0.0;
  } else if (IPROG == 2) {
    IOPQ = 1;
    QS[0] = 0.0, QS[1] = 0.0, QS[2] = 1.0;
  }
  if (ipsw > 3) outputs();
}

void STRA79(Real* T, Real* PSTR, Real* QSTR, Int IOPQ, const Real* QS, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 5) {
    zorvu::traceLine(IWR, "");
    zorvu::traceLine(IWR, " " + std::string(100, '-'));
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE STRA79");
    stressAxesInputs(T, IOPQ, QS, IWR, IPSW);
  }
  IERR = stressAxes(T, PSTR, QSTR, IOPQ, QS);
  if (IERR < 0) {
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM STRA79");
    zorvu::traceLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
    stressAxesInputs(T, IOPQ, QS, IWR, IPSW);
  }
  if (IPSW >= 5) stressAxesLeave(T, PSTR, QSTR, IWR, IPSW, IERR);
}

void XYZ480(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
            Real ET, Int IEL, Int IW, Int IPSW) {
  static constexpr Real xs[4] = {1, -1, -1, 1}, es[4] = {1, 1, -1, -1};
  if (IPSW > 2)
    pointTrace("XYZ480", IEL, IW, 4, XG, YG, ZG,
               "NORMALIZED COORDINATES: XI=" + realField("(1PE13.5)", XI) + " ET=" + realField("(1PE13.5)", ET));
  Real N[4];
  for (int k = 0; k < 4; ++k) N[k] = 0.25 * (1 + XI * xs[k]) * (1 + ET * es[k]);
  combine(X, Y, Z, N, 4, XG, YG, ZG);
  if (IPSW > 2) pointResult("XYZ480", IEL, IW, X, Y, Z);
}

void XYZM88(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
            Real ET, Int IEL, Int IW, Int IPSW) {
  static constexpr Real xs[8] = {-1, 1, 1, -1, 0, 1, 0, -1}, es[8] = {-1, -1, 1, 1, -1, 0, 1, 0};
  if (IPSW > 2)
    pointTrace("XYZM88", IEL, IW, 8, XG, YG, ZG,
               "NORMALIZED COORDINATES: XI=" + realField("(1PE13.5)", XI) + " ET=" + realField("(1PE13.5)", ET));
  Real N[8];
  for (int k = 0; k < 4; ++k)
    N[k] = 0.25 * (1 + XI * xs[k]) * (1 + ET * es[k]) * (XI * xs[k] + ET * es[k] - 1);
  for (int k = 4; k < 8; ++k)
    N[k] = xs[k] == 0 ? 0.5 * (1 - XI * XI) * (1 + ET * es[k]) : 0.5 * (1 + XI * xs[k]) * (1 - ET * ET);
  combine(X, Y, Z, N, 8, XG, YG, ZG);
  if (IPSW > 2) pointResult("XYZM88", IEL, IW, X, Y, Z);
}

void XYZM86(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
            Real RL2, Int IEL, Int IW, Int IPSW) {
  const Real L1 = RL1, L2 = RL2, L3 = 1 - RL1 - RL2;
  if (IPSW > 2)
    pointTrace("XYZM86", IEL, IW, 6, XG, YG, ZG,
               "TRIANGULAR AREA COORDINATES: RL1=" + realField("(1PE13.5)", RL1) + " RL2=" + realField("(1PE13.5)", RL2));
  const Real N[6] = {L1 * (2 * L1 - 1), L2 * (2 * L2 - 1), L3 * (2 * L3 - 1), 4 * L1 * L2, 4 * L2 * L3, 4 * L3 * L1};
  combine(X, Y, Z, N, 6, XG, YG, ZG);
  if (IPSW > 2) pointResult("XYZM86", IEL, IW, X, Y, Z);
}

void XYZ380(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
            Real RL2, Int IEL, Int IW, Int IPSW) {
  const Real N[3] = {RL1, RL2, 1 - RL1 - RL2};
  if (IPSW > 2)
    pointTrace("XYZ380", IEL, IW, 3, XG, YG, ZG,
               "TRIANGULAR AREA COORDINATES: RL1=" + realField("(1PE13.5)", RL1) + " RL2=" + realField("(1PE13.5)", RL2) +
                   " RL3=" + realField("(1PE13.5)", N[2]));
  combine(X, Y, Z, N, 3, XG, YG, ZG);
  if (IPSW > 2) pointResult("XYZ380", IEL, IW, X, Y, Z);
}

}  // namespace pelmox
