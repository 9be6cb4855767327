// Exact modal integration: see the header. With u = BETA/2 the kernels are, for real roots
// r1, r2 (ICASE 1; r2 the root of larger magnitude, r1 = ALFAS/r2 from the product of the
// roots), k(x) = e^(r1 x), h(x) = (e^(r1 x) - e^(r2 x))/(r1 - r2); for complex roots (ICASE 2,
// w = sqrt(4 ALFAS - BETA^2)/2) k(x) = e^(-ux) cos wx, h(x) = e^(-ux) sin(wx)/w; without
// stiffness (ICASE 3) h(x) = (1 - e^(-BETA x))/BETA and k = h' = e^(-BETA x). h' = k + r h with
// r = r2, -u and 0. The integrals over one table interval, where f is linear, are closed forms;
// those of ICASE 3 go through phi_k(z) = int_0^1 t^k e^(zt) dt, which stay accurate for small
// damping (series) and for large damping (recurrence).
#include "solution/dynamic/modal_step_integration.hpp"

#include <array>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "solution/dynamic/interval_search.hpp"

namespace pelmox {

namespace {

std::string real(Real x) { return realField("(1P,E23.15)", x); }

// The roots of the modal equation for ICASE.
struct ModalRoots {
  Real r1 = 0.0, r2 = 0.0;  // ICASE 1
  Real u = 0.0, w = 0.0;    // ICASE 2
};

ModalRoots modalRoots(Int ICASE, Real BETA, Real ALFAS) {
  // A mode is carried over many steps with the same coefficients, and each step asks twice
  // (the load integrals and the free response): the last answer is kept.
  struct Last {
    Int icase = 0;
    Real beta = 0.0, alfas = 0.0;
    ModalRoots roots;
  };
  thread_local Last last;
  if (last.icase == ICASE && last.beta == BETA && last.alfas == ALFAS) return last.roots;
  ModalRoots r;
  r.u = 0.5 * BETA;
  if (ICASE == 1) {
    const Real d = BETA * BETA - 4.0 * ALFAS;
    const Real t = d > 0.0 ? std::sqrt(d) : 0.0;
    // The root of larger magnitude first (no cancellation, also for BETA < 0), the other from
    // the product of the roots.
    r.r2 = -(r.u + std::copysign(0.5 * t, r.u));
    r.r1 = ALFAS / r.r2;
  } else if (ICASE == 2) {
    const Real d = 4.0 * ALFAS - BETA * BETA;
    r.w = 0.5 * std::sqrt(d > 0.0 ? d : 0.0);
  }
  last = {ICASE, BETA, ALFAS, r};
  return r;
}

Int caseOf(Real BETA, Real ALFAS) {
  if (ALFAS == 0.0) return 3;
  return BETA * BETA >= 4.0 * ALFAS ? 1 : 2;
}

// phi_0, phi_1 and phi_2 of z: int_0^1 t^k e^(zt) dt.
void phiFunctions(Real z, Real& p0, Real& p1, Real& p2) {
  if (std::fabs(z) < 1.0) {
    // sum over j of z^j / (j! (j + k + 1)); |z|^j / j! falls below 1e-19 by j = 21.
    p0 = p1 = p2 = 0.0;
    Real term = 1.0;
    for (int j = 0; j <= 24; ++j) {
      p0 += term / (j + 1);
      p1 += term / (j + 2);
      p2 += term / (j + 3);
      term *= z / (j + 1);
    }
    return;
  }
  const Real e = std::exp(z);
  p0 = std::expm1(z) / z;
  p1 = (e - p0) / z;
  p2 = (e - 2.0 * p1) / z;
}

// h(x) of ICASE 3: x E(-BETA x).
Real freeMassResponse(Real BETA, Real x) { return x * EXPR17(-BETA * x); }

// The error block of EQAD17 (kept out of the integration's path).
[[gnu::cold, gnu::noinline]] void eqadErrorBlock(Int flag, Int ICASE, Real T1, Real T2, Real BETA,
                                                 Real ALFAS, Int NPOINT, Int LP, Int IPSW) {
  writeUnitLine(LP, " *** ERROR RETURN FROM EQAD17");
  writeUnitLine(LP, "     ERROR FLAG =" + intField(flag, 5));
  writeUnitLine(LP, "     ICASE, T1, T2, BETA, ALFAS =" + intField(ICASE, 3) + real(T1) +
                        real(T2) + real(BETA) + real(ALFAS));
  writeUnitLine(LP, "     NPOINT, LP, IPSW, IERR     =" + intField(NPOINT, 8) + intField(LP, 5) +
                        intField(IPSW, 5) + intField(flag, 5));
}

// The lines of a time T (NAME "T1" or "T2") outside the table.
[[gnu::cold, gnu::noinline]] void eqadOutsideLines(Int flag, const char* name, Real t, Int NPOINT,
                                                   const Real* POINT, Int LP) {
  writeUnitLine(LP, "T1 OR T2 OUT OF RANGE");
  writeUnitLine(LP, std::string("IERR,NPOINT,POINT(1),POINT(NPOINT),") + name + "=" +
                        intField(flag, 4) + intField(NPOINT, 8) +
                        real(NPOINT > 0 ? POINT[0] : 0.0) +
                        real(NPOINT > 0 ? POINT[NPOINT - 1] : 0.0) + real(t));
}

}  // namespace

void resetModalSearchPositions() { modalSearchPositions = ModalSearchPositions{}; }

Real modalStiffnessForStep(Real LAMBDA, Real LAMBDAMAX) {
  return LAMBDA <= kRigidBodyModeBound * LAMBDAMAX ? 0.0 : LAMBDA;
}

Real EXPR17(Real X) {
  struct Terms {
    int nterms = 0;
    Real xbnd = 0.0;
    Terms() {
      const Real eps = DMCH00(3);
      const Real alneps = std::log(eps);
      const Real xn = 3.72 - 0.3 * alneps;
      const Real xln = std::log((xn + 1.0) / 1.36);
      nterms = static_cast<int>(xn - (alneps + xn * xln) / (xln + 1.36) + 1.5);
      xbnd = eps;
    }
  };
  static const Terms terms;
  const Real absx = std::fabs(X);
  if (absx > 0.5) return std::expm1(X) / X;
  if (absx < terms.xbnd) return 1.0;
  Real r = 0.0;
  for (int k = terms.nterms; k >= 1; --k) r = 1.0 + r * X / (k + 1);
  return r;
}

Real FORC17(Real T, Int N, const Real* POINT, const Real* FUNC, Int LP) {
  Int& left = modalSearchPositions.forcStart;
  Int mflag = 0;
  INTERT(POINT, N, T, left, mflag);
  if (mflag != 0) {
    writeUnitLine(LP, "*** ERROR in FORC17 , MFLAG from INTERT=" + intField(mflag, 3));
    return 0.0;
  }
  const Int i = left;
  if (T == POINT[i - 1]) return FUNC[i - 1];
  if (i >= N) {
    writeUnitLine(LP, "*** ERROR in FORC17 , attempt to read outside array.");
    return 0.0;
  }
  const Real g = (FUNC[i] - FUNC[i - 1]) / (POINT[i] - POINT[i - 1]);
  return FUNC[i - 1] - POINT[i - 1] * g + T * g;
}

namespace {

// e^(-u x), cos(w x) and sin(w x). The step's free response asks for the values its load
// integral has just formed at the step's length, so the last answer is kept; x = 0 needs no
// evaluation.
struct DampedTrig {
  Real e = 1.0, c = 1.0, s = 0.0;
};
DampedTrig dampedTrig(Real u, Real w, Real x) {
  struct Last {
    Real u = 0.0, w = 0.0, x = 0.0;
    DampedTrig t;
  };
  thread_local Last last;
  if (x == 0.0) return {};
  if (last.x == x && last.u == u && last.w == w) return last.t;
  DampedTrig t;
  t.e = std::exp(-u * x);
  t.c = std::cos(w * x);
  t.s = std::sin(w * x);
  last = {u, w, x, t};
  return t;
}

}  // namespace

namespace {

// Where a range [T1, T2] lies in the table: the intervals FIRST..LAST (1-based, interval i from
// POINT(i) to POINT(i + 1)) that it covers, through the remembered search positions. The flag:
// 0; -2/-3 T1 below/above the table, -4/-5 T2; -1 the covered points not ascending (BAD the
// interval found out of order, 0 when T2 lies before T1's interval). Writes nothing.
Int locateRange(Real T1, Real T2, Int NPOINT, const Real* POINT, Int& first, Int& last, Int& bad) {
  ModalSearchPositions& at = modalSearchPositions;
  bad = 0;
  first = at.eqadStart + at.eqadShift;
  Int mflag = 0;
  INTERT(POINT, NPOINT, T1, first, mflag);
  at.eqadStart = first;
  if (mflag != 0) return mflag < 0 ? -2 : -3;
  last = first + at.eqadShift;
  INTERT(POINT, NPOINT, T2, last, mflag);
  if (mflag != 0) return mflag < 0 ? -4 : -5;
  if (T2 == POINT[last - 1]) --last;
  if (last < first) return -1;
  // The integrated points must ascend: a table out of order is refused, never integrated over
  // a negative interval.
  for (Int i = first; i <= last; ++i) {
    if (i >= NPOINT || !(POINT[i] > POINT[i - 1])) {
      bad = i;
      return -1;
    }
  }
  at.eqadShift = last - first;
  return 0;
}

}  // namespace

void EQAD17(Int ICASE, Real T1, Real T2, Real BETA, Real ALFAS, Int NPOINT, const Real* POINT,
            const Real* FUNC, Real& SUM1, Real& SUM2, Int LP, Int IPSW, Int& IERR) {
  IERR = 0;
  SUM1 = SUM2 = 0.0;
  auto fail = [&](Int flag) {
    IERR = flag;
    eqadErrorBlock(flag, ICASE, T1, T2, BETA, ALFAS, NPOINT, LP, IPSW);
  };
  if (IPSW > 3) {
    writeUnitLine(LP, " ENTERING SUBROUTINE EQAD17");
    writeUnitLine(LP, "     ICASE, T1, T2, BETA, ALFAS =" + intField(ICASE, 3) + real(T1) +
                          real(T2) + real(BETA) + real(ALFAS));
  }
  if (!(T1 < T2)) {
    writeUnitLine(LP, "T1 OR T2 OUT OF RANGE");
    return fail(-1);
  }
  if (ICASE < 1 || ICASE > 3 || (ICASE != 3 && ALFAS == 0.0)) {
    writeUnitLine(LP, "ICASE OUT OF RANGE" + intField(ICASE, 8));
    return fail(-1);
  }
  Int first = 0, last = 0, bad = 0;
  if (const Int flag = locateRange(T1, T2, NPOINT, POINT, first, last, bad); flag != 0) {
    if (flag < -1) {
      eqadOutsideLines(flag, flag > -4 ? "T1" : "T2", flag > -4 ? T1 : T2, NPOINT, POINT, LP);
    } else {
      writeUnitLine(LP, "TABLE POINTS NOT ASCENDING");
      if (bad > 0)
        writeUnitLine(LP, "IERR,NPOINT,I,POINT(I),POINT(I+1)=" + intField(-1, 4) +
                              intField(NPOINT, 8) + intField(bad, 8) + real(POINT[bad - 1]) +
                              real(bad < NPOINT ? POINT[bad] : POINT[bad - 1]));
    }
    return fail(flag);
  }

  const ModalRoots r = modalRoots(ICASE, BETA, ALFAS);
  const Real u = r.u, w = r.w, r1 = r.r1, r2 = r.r2;
  Real sum1 = 0.0, sum2 = 0.0;
  // The end of one interval is the start of the next: its exponential and trigonometric values
  // carry over.
  DampedTrig carried;
  bool haveCarried = false;
  const Real inverseA2 = ICASE == 2 ? 1.0 / (ALFAS * ALFAS) : 0.0;
  for (Int i = first; i <= last; ++i) {
    const Real p = POINT[i - 1], q = POINT[i], fp = FUNC[i - 1], fq = FUNC[i];
    const Real h = 1.0 / (q - p);
    const Real s = (fq - fp) * h;
    const Real c = (fp * q - fq * p) * h;
    const Real ta = p > T1 ? p : T1, tb = q < T2 ? q : T2;
    const Real L = tb - ta, fa = c + s * ta, fb = c + s * tb;
    const Real A = T2 - ta, Ab = T2 - tb;
    if (ICASE == 1) {
      const Real e1b = std::exp(r1 * Ab), d = r2 - r1;
      sum1 += L * e1b * ((fa + s / r1) * EXPR17(r1 * L) - s / r1);
      sum2 += (e1b / ALFAS) *
              (s / r1 +
               std::exp(r1 * L) * ((fa + s / r2) * (r1 * A * EXPR17(d * A) - 1.0) - s / r1) -
               (fb + s / r2) * (r1 * Ab * EXPR17(d * Ab) - 1.0));
    } else if (ICASE == 2) {
      const Real K = s * (u + w) * (u - w), ta_ = w * A, tb_ = w * Ab;
      const DampedTrig at = haveCarried ? carried : dampedTrig(u, w, A);
      const DampedTrig bt = dampedTrig(u, w, Ab);
      carried = bt;
      haveCarried = true;
      const Real ea = at.e, eb = bt.e, ca = at.c, sa = at.s, cb = bt.c, sb = bt.s;
      const Real sinca = ta_ == 0.0 ? 1.0 : sa / ta_, sincb = tb_ == 0.0 ? 1.0 : sb / tb_;
      sum1 += (ea * (ca * (K - u * ALFAS * fa) - w * sa * (BETA * s - ALFAS * fa)) +
               eb * (cb * (u * ALFAS * fb - K) + w * sb * (BETA * s - ALFAS * fb))) *
              inverseA2;
      sum2 += (ea * ((BETA * s - ALFAS * fa) * ca + (K - u * ALFAS * fa) * A * sinca) +
               eb * ((ALFAS * fb - BETA * s) * cb + (u * ALFAS * fb - K) * Ab * sincb)) *
              inverseA2;
    } else {
      // No stiffness: with x = T2 - tau = Ab + v, f = fb - s v and
      // h(Ab + v) = h(Ab) + e^(-BETA Ab) h(v).
      Real p0 = 0.0, p1 = 0.0, p2 = 0.0;
      phiFunctions(-BETA * L, p0, p1, p2);
      const Real eb = std::exp(-BETA * Ab);
      sum1 += eb * (fb * L * p0 - s * L * L * p1);
      sum2 += freeMassResponse(BETA, Ab) * L * 0.5 * (fa + fb) +
              eb * (fb * L * L * (p0 - p1) - s * L * L * L * 0.5 * (p0 - p2));
    }
  }
  SUM1 = sum1;
  SUM2 = sum2;
  if (IPSW > 3) {
    writeUnitLine(LP, " LEAVING  SUBROUTINE EQAD17");
    writeUnitLine(LP, "     SUM1, SUM2 =" + real(SUM1) + real(SUM2));
  }
}

void QUAD17(bool EXACT, Int ICASE, Real TIN, Real TOUT, Real BETA, Real ALFAS, Int N,
            const Real* POINT, const Real* FUNC, Real& XINT1, Real& XINT2, Int LP, Int IPSW,
            Int& IERR) {
  (void)EXACT;  // the closed forms are the only integration
  IERR = 0;
  if (IPSW > 2) {
    writeUnitLine(LP, " ENTERING SUBROUTINE QUAD17");
    writeUnitLine(LP, "     ICASE, TIN, TOUT, BETA, ALFAS, N =" + intField(ICASE, 3) + real(TIN) +
                          real(TOUT) + real(BETA) + real(ALFAS) + intField(N, 8));
    if (IPSW > 3)
      for (Int i = 1; i <= N; ++i)
        writeUnitLine(LP, intField(i, 8) + real(POINT[i - 1]) + real(FUNC[i - 1]));
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeUnitLine(LP, " *** ERROR RETURN FROM QUAD17");
    writeUnitLine(LP, "     ERROR FLAG =" + intField(flag, 5));
  };
  if (!(TOUT > TIN)) {
    writeUnitLine(LP, "INPUT ERROR TO QUAD17 , TIN,TOUT=" + real(TIN) + real(TOUT));
    return fail(-1);
  }
  Real sum1 = 0.0, sum2 = 0.0;
  EQAD17(ICASE, TIN, TOUT, BETA, ALFAS, N, POINT, FUNC, sum1, sum2, LP, IPSW, IERR);
  if (IERR < 0) return fail(IERR);
  XINT1 = sum1;
  XINT2 = sum2;
  if (IPSW > 2) {
    writeUnitLine(LP, " LEAVING  SUBROUTINE QUAD17");
    writeUnitLine(LP, "     XINT1, XINT2 =" + real(XINT1) + real(XINT2));
  }
}

namespace {

// Steps shorter than this in units of the equation's own time scale, h·(|BETA| + √|ALFAS|), are
// carried by the Taylor series of the solution: there the closed forms subtract nearly equal
// terms (a ramp from rest rises as h³, its closed form is built from terms of order 1).
constexpr Real kSeriesStep = 1.0;

// The series of a step of length H are those of the impulse response h (h(0) = 0, h'(0) = 1)
// and of what follows from it, since the equation does not change in time:
//   y(H) = y0·g + v0·h + F0·∫h + G·∫∫h,   y'(H) = −ALFAS·y0·h + v0·h' + F0·h + G·∫h
// for the start state (y0, v0) and the load F0 + G·τ, with g = h' + BETA·h the free response
// to y0 and the integrals taken from 0. In the scaled time s = ρτ, ρ = |BETA| + √|ALFAS|, the
// scaled h is Σ c_k s^k with c_1 = 1 and c_{k+2} (k+2)(k+1) = −b (k+1) c_{k+1} − a c_k
// (b = BETA/ρ, a = ALFAS/ρ², both at most 1 in size), so that with x = ρH <= kSeriesStep
//   h = H·P_h(x), h' = P_d(x), g = P_g(x), ∫h = H²·P_1(x), ∫∫h = H³·P_2(x),
// each P a polynomial starting with a constant of order 1 whose coefficients fall as 1/(j-1)!
// (the scaled roots are at most 1 in size). Each is summed by Horner, to the term where x^n/n!
// is below the rounding.
constexpr int kSeriesTerms = 24;

struct SeriesPolynomials {
  Real ph[kSeriesTerms], pd[kSeriesTerms], pg[kSeriesTerms], p1[kSeriesTerms], p2[kSeriesTerms];
};

// The highest power to sum for x: the smallest n with x^n/n! <= 2^-58, at least 2 (the tail
// beyond, at most x^(n+1)/(n+1)!, stays far below the leading terms, of order 1).
int seriesTermsFor(Real x) {
  static const auto bounds = [] {
    std::array<Real, kSeriesTerms + 1> b{};
    Real factorial = 1.0;
    for (int n = 1; n <= kSeriesTerms; ++n) {
      factorial *= n;
      b[n] = std::pow(std::ldexp(factorial, -58), 1.0 / n);  // largest x for n terms
    }
    return b;
  }();
  int n = 2;
  while (n < kSeriesTerms - 1 && x > bounds[n]) ++n;
  return n;
}

// The polynomials of one mode, kept while the mode is carried from step to step, with the
// values at the last step length (steps of one length repeat).
struct SeriesPropagator {
  Real beta = 0.0, alfas = 0.0, rho = 0.0;
  bool ready = false;
  SeriesPolynomials p;
  Real lastH = 0.0;
  Real h = 0.0, hd = 0.0, g = 0.0, i1 = 0.0, i2 = 0.0;
};

const SeriesPropagator& seriesPropagator(Real BETA, Real ALFAS, Real H) {
  thread_local SeriesPropagator m;
  if (!m.ready || m.beta != BETA || m.alfas != ALFAS) {
    m.beta = BETA;
    m.alfas = ALFAS;
    m.ready = true;
    m.lastH = 0.0;
    const Real rho = std::abs(BETA) + std::sqrt(std::abs(ALFAS));
    m.rho = rho > 0.0 ? rho : 1.0;  // no damping and no stiffness: h = τ whatever the scale
    const Real b = BETA / m.rho, a = ALFAS / m.rho / m.rho;
    Real c[kSeriesTerms + 2] = {0.0, 1.0};
    for (int k = 0; k + 2 < kSeriesTerms + 2; ++k)
      c[k + 2] = (-b * Real(k + 1) * c[k + 1] - a * c[k]) / (Real(k + 2) * Real(k + 1));
    for (int j = 0; j < kSeriesTerms; ++j) {
      m.p.ph[j] = c[j + 1];
      m.p.pd[j] = Real(j + 1) * c[j + 1];
      m.p.pg[j] = Real(j + 1) * c[j + 1] + b * c[j];
      m.p.p1[j] = c[j + 1] / Real(j + 2);
      m.p.p2[j] = c[j + 1] / (Real(j + 2) * Real(j + 3));
    }
  }
  if (H != m.lastH) {
    const Real x = m.rho * H;
    const int n = seriesTermsFor(x);
    const SeriesPolynomials& p = m.p;
    Real ph = p.ph[n], pd = p.pd[n], pg = p.pg[n], p1 = p.p1[n], p2 = p.p2[n];
    for (int j = n - 1; j >= 0; --j) {
      ph = ph * x + p.ph[j];
      pd = pd * x + p.pd[j];
      pg = pg * x + p.pg[j];
      p1 = p1 * x + p.p1[j];
      p2 = p2 * x + p.p2[j];
    }
    m.lastH = H;
    m.h = H * ph;
    m.hd = pd;
    m.g = pg;
    m.i1 = H * H * p1;
    m.i2 = H * H * H * p2;
  }
  return m;
}

// The series steps over [TIN, TOUT], one per piece of the load table: the table intervals
// FIRST..LAST (ascending, covering the step: checked before).
void seriesStep(Real TIN, Real TOUT, Real BETA, Real ALFAS, Int first, Int last, const Real* POINT,
                const Real* FUNC, Real* Y) {
  Real y = Y[0], v = Y[1];
  for (Int i = first; i <= last; ++i) {
    const Real p = POINT[i - 1], q = POINT[i], fp = FUNC[i - 1];
    const Real slope = (FUNC[i] - fp) / (q - p);
    const Real ta = p > TIN ? p : TIN, tb = q < TOUT ? q : TOUT;
    const Real f0 = ta == p ? fp : fp + (ta - p) * slope;
    const SeriesPropagator& s = seriesPropagator(BETA, ALFAS, tb - ta);
    const Real yn = y * s.g + v * s.h + f0 * s.i1 + slope * s.i2;
    v = v * s.hd - ALFAS * y * s.h + f0 * s.h + slope * s.i1;
    y = yn;
  }
  Y[0] = y;
  Y[1] = v;
}

// The end of a completed DHML17 step: the time moved on, the flag, the trace.
void finishDhml17(Real& TIN, Real TOUT, const Real* Y, Int warning, Int LP, Int IPSW, Int& IERR) {
  TIN = TOUT;
  IERR = warning;
  if (IPSW > 1) {
    writeUnitLine(LP, " LEAVING  SUBROUTINE DHML17");
    writeUnitLine(LP, "     TIN, Y(1), Y(2), IERR =" + real(TIN) + real(Y[0]) + real(Y[1]) +
                          intField(IERR, 5));
  }
}

}  // namespace

void DHML17(Real& TIN, Real TOUT, const Real* COFF, Int N, const Real* POINT, const Real* FUNC,
            Real* Y, Int LP, Int IPSW, Int& IERR) {
  IERR = 0;
  const Real BETA = COFF[0], ALFAS = COFF[1];
  if (IPSW > 1) {
    writeUnitLine(LP, " ENTERING SUBROUTINE DHML17");
    writeUnitLine(LP, "     TIN, TOUT, COFF(1), COFF(2), Y(1), Y(2) =" + real(TIN) + real(TOUT) +
                          real(BETA) + real(ALFAS) + real(Y[0]) + real(Y[1]));
  }
  Int warning = 0;
  if (BETA < 0.0) {
    writeUnitLine(LP, "* WARNING FROM DHML17, NEGATIVE DAMPING,");
    writeUnitLine(LP, " BETA =" + real(BETA));
    warning = 1;
  }
  const Int ICASE = caseOf(BETA, ALFAS);
  // A short step needs only where it lies in the table, not the closed-form integrals; with
  // traces asked for, or when the table refuses the step, QUAD17 runs and writes its lines.
  const Real dt = TOUT - TIN;
  const bool series = dt * (std::abs(BETA) + std::sqrt(std::abs(ALFAS))) <= kSeriesStep;
  Int first = 0, last = 0, bad = 0;
  if (series && IPSW <= 2 && TOUT > TIN &&
      locateRange(TIN, TOUT, N, POINT, first, last, bad) == 0) {
    seriesStep(TIN, TOUT, BETA, ALFAS, first, last, POINT, FUNC, Y);
    return finishDhml17(TIN, TOUT, Y, warning, LP, IPSW, IERR);
  }
  Real xint1 = 0.0, xint2 = 0.0;
  QUAD17(true, ICASE, TIN, TOUT, BETA, ALFAS, N, POINT, FUNC, xint1, xint2, LP, IPSW, IERR);
  if (IERR < 0) {
    writeUnitLine(LP, " *** ERROR RETURN FROM DHML17");
    writeUnitLine(LP, "     ERROR FLAG =" + intField(IERR, 5));
    writeUnitLine(LP, "     TIN, TOUT, COFF(2), Y(2) =" + real(TIN) + real(TOUT) + real(ALFAS) +
                          real(Y[1]));
    writeUnitLine(LP, " N =" + intField(N, 8));
    return;
  }
  const Real y0 = Y[0], v0 = Y[1];
  const ModalRoots r = modalRoots(ICASE, BETA, ALFAS);
  if (series) {
    Int ignored = 0;
    locateRange(TIN, TOUT, N, POINT, first, last, ignored);
    seriesStep(TIN, TOUT, BETA, ALFAS, first, last, POINT, FUNC, Y);
  } else if (ICASE == 1) {
    const Real w = std::exp(r.r1 * dt), B = EXPR17((r.r2 - r.r1) * dt);
    const Real G = r.r1 * dt * B * y0;
    Y[0] = w * (v0 * dt * B + y0 - G) + xint2;
    Y[1] = r.r2 * xint2 + xint1 + w * ((dt * B * r.r2 + 1.0) * v0 - r.r2 * G);
  } else if (ICASE == 2) {
    const Real wd = r.w * dt;
    const DampedTrig t = dampedTrig(r.u, r.w, dt);
    const Real C = t.c, S = (wd == 0.0 ? 1.0 : t.s / wd) * dt;
    const Real w = t.e;
    Y[0] = w * ((C + r.u * S) * y0 + S * v0) + xint2;
    Y[1] = xint1 - r.u * xint2 + w * ((C - r.u * S) * v0 - ALFAS * S * y0);
  } else {
    Y[0] = y0 + v0 * freeMassResponse(BETA, dt) + xint2;
    Y[1] = v0 * std::exp(-BETA * dt) + xint1;
  }
  finishDhml17(TIN, TOUT, Y, warning, LP, IPSW, IERR);
}

}  // namespace pelmox
