// Span-load and initial-strain vectors of the 2-node beam (see the header). BEAS33 places the
// load on the flexible beam and the rigid links, forms the flexible part in closed form, adds
// the trapezoidal link resultants and their moments about the beam ends, transfers the end
// forces to the nodes and turns the four 3-blocks to global axes.
#include "elements/zorvu/beam_loads.hpp"

#include <cmath>
#include <string>

#include "elements/numeric_constants.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

// Moments of the end forces about the nodes (offsets XN, local axes).
void transferToNodes(Real* F, const Real* XN) {
  // Moving a force to the node adds the moment of its arm -XN and leaves the force unchanged, so
  // the six lines may stand in any order. With XN[0] = -0.5 and F[2] = 10, F[4] changes by -5.
  F[3] += XN[2] * F[1] - XN[1] * F[2];
  F[4] += XN[0] * F[2] - XN[2] * F[0];
  F[5] += XN[1] * F[0] - XN[0] * F[1];
  F[9] += XN[5] * F[7] - XN[4] * F[8];
  F[10] += XN[3] * F[8] - XN[5] * F[6];
  F[11] += XN[4] * F[6] - XN[3] * F[7];
}

// Simple-beam shares R1, R2 and clamped end moments M1, M2 of a linear load from q_s at a to
// q_e at a + c on a beam of length BL (b = BL - a - c).
void partialShares(Real qs, Real qe, Real a, Real b, Real c, Real BL, Real& R1, Real& R2, Real& M1,
                   Real& M2) {
  // Each share is the moment of the load about the other end divided by BL. For BL = 6, a = 1, c =
  // 3, b = 2 and a uniform q, R1 = 1.75 q and R2 = 1.25 q, which add up to the whole load 3 q.
  R1 = (c / (6.0 * BL)) * (qs * (3.0 * b + 2.0 * c) + qe * (3.0 * b + c));
  R2 = (c / (6.0 * BL)) * (qs * (3.0 * a + c) + qe * (3.0 * a + 2.0 * c));
  const Real f = c / (60.0 * BL * BL);
  // Both moments come out as magnitudes for a positive load; the caller sets their signs. A
  // uniform load over the whole beam gives q BL * BL / 12 for each.
  M1 = f * (qs * (30.0 * a * b * (b + c) + (15.0 * a + 3.0 * c) * c * c + 10.0 * b * BL * c) +
            qe * ((20.0 * BL * c + 30.0 * a * b) * b + (15.0 * a - 10.0 * BL + 12.0 * c) * c * c));
  M2 = f * (qs * ((20.0 * BL * c + 30.0 * a * b) * a + (15.0 * b - 10.0 * BL + 12.0 * c) * c * c) +
            qe * (30.0 * a * b * (a + c) + (15.0 * b + 3.0 * c) * c * c + 10.0 * a * BL * c));
}

// The end and guiding-point coordinates and the section record of a load trace.
void traceGeometry(Int IW, const Real* X, const Real* Y, const Real* Z, const Real* EP) {
  zorvu::traceReals(IW, " X = ", {X, 3});
  zorvu::traceReals(IW, " Y = ", {Y, 3});
  zorvu::traceReals(IW, " Z = ", {Z, 3});
  zorvu::traceReals(IW, " EP= ", {EP, 6});
}

// FP := the four 3-vectors of F (local) turned to global axes by T: the words and operations of
// rotateToGlobal on a copy of F, without the copy.
inline void turnedToGlobal(const Real* F, const Real* T, Real* FP) {
  for (int b = 0; b < 4; ++b) {
    const Real* l = F + 3 * b;
    Real* v = FP + 3 * b;
    for (int j = 0; j < 3; ++j) v[j] = T[3 * j] * l[0] + T[3 * j + 1] * l[1] + T[3 * j + 2] * l[2];
  }
}

// An IW outside 1 to kMaxUnit drops the message; the status code still reaches the caller.
void warningLine(Int IW, Int ID, Int IERR) {
  if (IW < 1 || IW > kMaxUnit) return;
  const std::string a(" *** WARNING FROM BEAS33, ID ="), b(" IERR =");
  const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b), FmtItem(IERR)};
  writeUnit(static_cast<int>(IW), "(A,I8,A,I6)", items);
}

}  // namespace

// Consistent end forces of a load that varies linearly over the full length, with shear
// flexibility through py and pz. For a uniform load the shear terms cancel and leave q BL / 2 and
// q BL * BL / 12. For a load falling from q to 0 without shear, the end forces are 0.35 q BL and
// 0.15 q BL.
void BELS33(Real* F, const Real* P, Real BL, const Real* EP, const Real* CA, const Real* XS,
            const Real* XP) {
  const Real E = EP[0], G = EP[1], A = EP[2], IY = EP[3], IZ = EP[4];
  const Real py = zorvu::shearParameter(CA[0], E, IY, G, A, BL);
  const Real pz = zorvu::shearParameter(CA[1], E, IZ, G, A, BL);
  for (int k = 0; k < 12; ++k) F[k] = 0.0;
  const Real q1x = P[0], q2x = P[1], q1y = P[2], q2y = P[3], q1z = P[4], q2z = P[5];
  const Real B2 = BL * BL;
  F[0] = (2.0 * q1x + q2x) * BL / 6.0;
  F[6] = (q1x + 2.0 * q2x) * BL / 6.0;
  F[1] = BL * ((42.0 + 40.0 * py) * q1y + (18.0 + 20.0 * py) * q2y) / (120.0 * (1.0 + py));
  F[7] = BL * ((18.0 + 20.0 * py) * q1y + (42.0 + 40.0 * py) * q2y) / (120.0 * (1.0 + py));
  F[5] = B2 * ((6.0 + 5.0 * py) * q1y + (4.0 + 5.0 * py) * q2y) / (120.0 * (1.0 + py));
  F[11] = -B2 * ((4.0 + 5.0 * py) * q1y + (6.0 + 5.0 * py) * q2y) / (120.0 * (1.0 + py));
  F[2] = BL * ((42.0 + 40.0 * pz) * q1z + (18.0 + 20.0 * pz) * q2z) / (120.0 * (1.0 + pz));
  F[8] = BL * ((18.0 + 20.0 * pz) * q1z + (42.0 + 40.0 * pz) * q2z) / (120.0 * (1.0 + pz));
  // The signs are opposite to those of F[5] and F[11], because in right-handed axes a force along
  // z turns about y in the other sense than a force along y turns about z.
  F[4] = -B2 * ((6.0 + 5.0 * pz) * q1z + (4.0 + 5.0 * pz) * q2z) / (120.0 * (1.0 + pz));
  F[10] = B2 * ((4.0 + 5.0 * pz) * q1z + (6.0 + 5.0 * pz) * q2z) / (120.0 * (1.0 + pz));
  const Real ey = XP[0] - XS[0], ez = XP[1] - XS[1];
  // The twist about the shear centre comes from the simple-beam shares; the XS terms then refer it
  // to the beam axis. They use F[1] and F[2], so those must be formed first. In the sum of both
  // ends the shear centre drops out and the load times its offset XP remains.
  F[3] = (BL / 6.0) * (ey * (2.0 * q1z + q2z) - ez * (2.0 * q1y + q2y)) + XS[0] * F[2] - XS[1] * F[1];
  F[9] = (BL / 6.0) * (ey * (q1z + 2.0 * q2z) - ez * (q1y + 2.0 * q2y)) + XS[0] * F[8] - XS[1] * F[7];
}

// Same result as BELS33 for a load that leaves DL[0] free at end 1 and DL[1] at end 2. It starts
// from the clamped moments without shear and corrects them afterwards.
void BELP33(const Real* P, const Real* DL, Real BL, const Real* EP, const Real* CA,
            const Real* XS, const Real* XP, Real* F) {
  const Real E = EP[0], G = EP[1], A = EP[2], IY = EP[3], IZ = EP[4];
  const Real py = zorvu::shearParameter(CA[0], E, IY, G, A, BL);
  const Real pz = zorvu::shearParameter(CA[1], E, IZ, G, A, BL);
  for (int k = 0; k < 12; ++k) F[k] = 0.0;
  const Real a = DL[0], b = DL[1], c = BL - a - b;
  Real R1x, R2x, M1, M2;
  partialShares(P[0], P[1], a, b, c, BL, R1x, R2x, M1, M2);
  F[0] = R1x;
  F[6] = R2x;
  Real R1y, R2y, M1y, M2y;
  partialShares(P[2], P[3], a, b, c, BL, R1y, R2y, M1y, M2y);
  // Shear flexibility draws the two end moments towards their mean. M1y = 8, M2y = 4 and py = 1
  // give 7 and -5, and with BL = 2 the end forces change by (7 - 5) / 2 = 1, which keeps the beam
  // in equilibrium.
  const Real my = (M1y + M2y) / 2.0;
  F[5] = (M1y + py * my) / (1.0 + py);
  F[11] = -(M2y + py * my) / (1.0 + py);
  F[1] = R1y + (M1y - M2y) / (BL * (1.0 + py));
  F[7] = R2y - (M1y - M2y) / (BL * (1.0 + py));
  Real R1z, R2z, M1z, M2z;
  partialShares(P[4], P[5], a, b, c, BL, R1z, R2z, M1z, M2z);
  const Real mz = (M1z + M2z) / 2.0;
  F[4] = -(M1z + pz * mz) / (1.0 + pz);
  F[10] = (M2z + pz * mz) / (1.0 + pz);
  F[2] = R1z + (M1z - M2z) / (BL * (1.0 + pz));
  F[8] = R2z - (M1z - M2z) / (BL * (1.0 + pz));
  const Real ey = XP[0] - XS[0], ez = XP[1] - XS[1];
  // The shares R1z and R1y belong here, not F[2] and F[1], which already contain the correction
  // from the end moments.
  F[3] = ey * R1z - ez * R1y + XS[0] * F[2] - XS[1] * F[1];
  F[9] = ey * R2z - ez * R2y + XS[0] * F[8] - XS[1] * F[7];
}

namespace {

// BEAS33's work, with the beam's geometry taken from GIVEN where it is formed already, else
// formed here where BEAS33 forms it (the length and the axes only where they are used).
[[gnu::always_inline]] inline void spanLoad(const BeamLineGeometry* given, Real* FP, Real* P,
                                            const Real* D, const Real* X, const Real* Y,
                                            const Real* Z, const Real* EP, const Real* CA,
                                            const Real* XS, const Real* XP, const Real* XN,
                                            Int LLOSW, Int ID, Int IW, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW >= 3) {
    zorvu::traceLine(IW, "ENTERING BEAS33");
    zorvu::traceLine(IW, "     WITH INPUT PARAMETERS: ");
    zorvu::traceReals(IW, " P = ", {P, 6});
    zorvu::traceReals(IW, " D = ", {D, 2});
    traceGeometry(IW, X, Y, Z, EP);
    zorvu::traceReals(IW, " CA= ", {CA, 2});
    zorvu::traceReals(IW, " XS= ", {XS, 2});
    zorvu::traceReals(IW, " XP= ", {XP, 2});
    zorvu::traceReals(IW, " XN= ", {XN, 6});
    const Real v[] = {static_cast<Real>(LLOSW), static_cast<Real>(ID), static_cast<Real>(IW),
                      static_cast<Real>(IPSW)};
    zorvu::traceReals(IW, " LLOSW, ID, IW, IPSW = ", v);
  }
  Real F[12];  // the local vector: BELS33 or BELP33 clears it, else it is cleared below
  // With zero set, FP is cleared before the exit trace, so the trace shows what the caller
  // receives.
  auto finish = [&](bool zero) {
    if (zero) {
      for (int k = 0; k < 12; ++k) FP[k] = 0.0;
    }
    if (IPSW >= 3) {
      zorvu::traceLine(IW, "LEAVING BEAS33");
      zorvu::traceLine(IW, "     WITH OUTPUT PARAMETERS:");
      zorvu::traceReals(IW, " FP= ", {FP, 12});
    }
  };
  // This return does not go through finish, so FP keeps its previous contents and the caller must
  // look at IERR.
  if (LLOSW != 0 && LLOSW != 1) {
    IERR = -2;
    if (IW >= 1 && IW <= kMaxUnit) {
      const std::string a("     Specified LLOSW="), b(" for element"), c(" not legal.");
      const FmtItem items[] = {FmtItem(a), FmtItem(LLOSW), FmtItem(b), FmtItem(ID), FmtItem(c)};
      writeUnit(static_cast<int>(IW), "(A,I6,A,I8,A)", items);
    }
    zorvu::traceLine(IW, " *** ERROR RETURN FROM BEAS33");
    zorvu::traceInt(IW, "     ERROR FLAG =", IERR);
    return;
  }
  if (given != nullptr ? given->tooShort : zorvu::lineTooShort(X, Y, Z)) {
    IERR = -1;
    zorvu::elementErrorReport(IW, "BEAS33", IERR, ID);
    finish(true);
    return;
  }
  const Real BL = given != nullptr ? given->BL : zorvu::lineLength(X, Y, Z);
  // Position tolerance in proportion to the beam length, used for the comparisons of load
  // positions below.
  const Real tol = numcon.word(32) * BL;
  auto zeroResult = [&](Int code) {
    IERR = code;
    if (IPSW >= 1) {
      warningLine(IW, ID, IERR);
      zorvu::traceLine(IW, "     The consistent load vector is set to zero.");
    }
    finish(true);
  };

  Real DL[2] = {D[0], D[1]};
  Real xn[6] = {XN[0], XN[1], XN[2], XN[3], XN[4], XN[5]};
  Real d1 = 0.0, d2 = 0.0;              // link stretches at end 1 and end 2
  Real qa1[3] = {}, qb1[3] = {}, qa2[3] = {}, qb2[3] = {};
  bool flexible = true;
  Int code = 0;
  if (LLOSW == 0) {
    // For LLOSW 0 the distances D run from the ends of the flexible beam. Ends that cross give
    // code 10 and a zero vector; a loaded length of about zero gives a zero vector with IERR 0.
    const Real c = BL - D[0] - D[1];
    if (c < -tol) return zeroResult(10);
    if (std::fabs(c) < tol) return finish(true);
    // A load reaching past an end is cut back to it while its end intensities stay as given. The
    // codes add up: 11 for end 1, 12 for end 2, 23 for both.
    if (DL[0] < -tol) {
      DL[0] = 0.0;
      code = 11;
    }
    if (DL[1] < -tol) {
      DL[1] = 0.0;
      code += 12;
    }
  } else {
    // For LLOSW 1 the distances run from the nodes, along the line through the stiff ends. BL = 5,
    // XN[0] = -0.5 and XN[3] = 0.3 give a1 = 0.5, a2 = 0.3 and H = 5.8.
    const Real a1 = -XN[0], a2 = XN[3];
    const Real H = BL + a1 + a2;
    Real D1 = D[0], D2 = D[1];
    if (H - D1 - D2 < -tol) return zeroResult(100);
    if (std::fabs(H - D1 - D2) < tol) return finish(true);
    // A node level with the beam end or inside the beam gives a stretch below tol, which does not
    // count as a link.
    const bool link1 = a1 >= tol, link2 = a2 >= tol;
    int place = 0;  // 0 over the flexible beam, 1 wholly on link 1, 2 wholly on link 2
    if (!(D1 < BL + a1 && D2 < BL + a2)) {
      // The load stops at or before end 1. With the lengths above, D2 = 5.4 puts its far end 0.4
      // from node 1, on the 0.5 long link, so place becomes 1. Without a link, an overshoot within
      // tol still counts as a load on the flexible beam.
      if (D2 >= BL + a2) {
        if (link1) {
          if (D2 > H + tol) return zeroResult(220);
          place = 1;
        } else if (D2 > BL + a2 + tol) {
          return zeroResult(210);
        }
      } else if (link2) {
        if (D1 > H + tol) return zeroResult(120);
        place = 2;
      } else if (D1 > BL + a1 + tol) {
        return zeroResult(110);
      }
    }
    if (place == 1) {
      if (D1 < -tol) {
        D1 = 0.0;
        code = 231;
      } else if (D1 > a1 + tol) {
        D1 = a1;
        code = 233;
      }
      d1 = H - D1 - D2;
      // qb1 is the intensity at the node side of the stretch and qa1 the one at the beam side. P
      // is the caller's array and is overwritten here and in the other link cases, so it must be
      // filled again before another call.
      for (int k = 0; k < 3; ++k) {
        qb1[k] = P[2 * k];
        qa1[k] = P[2 * k + 1];
        P[2 * k] = P[2 * k + 1];
      }
      // The link moments below are taken about the inner end of the load, not about the beam end,
      // so the arm to the node is shortened to match. D1 = 0.1 and d1 = 0.3 give -0.4.
      xn[0] = -(d1 + D1);
      flexible = false;
    } else if (place == 2) {
      if (D2 < -tol) {
        D2 = 0.0;
        code = 131;
      } else if (D2 > a2 + tol) {
        D2 = a2;
        code = 133;
      }
      d2 = H - D1 - D2;
      // Mirror image of link 1: the load starts at the beam side, so its first intensity is the
      // inner one.
      for (int k = 0; k < 3; ++k) {
        qb2[k] = P[2 * k + 1];
        qa2[k] = P[2 * k];
        P[2 * k + 1] = P[2 * k];
      }
      xn[3] = d2 + D2;
      flexible = false;
    } else {
      bool startOnLink = false, endOnLink = false;
      // A start on the link splits the load at end 1: the flexible part then begins at the end
      // itself, with DL[0] = 0. Otherwise the start is measured from end 1, and one lying before
      // it is cut back if there is no link.
      if (link1 && D1 <= a1 - tol) {
        if (D1 < -tol) {
          D1 = 0.0;
          code = 311;
        }
        startOnLink = true;
        DL[0] = 0.0;
      } else {
        DL[0] = D1 - a1;
        if (!link1 && DL[0] < -tol) {
          D1 = a1;
          DL[0] = 0.0;
          code = 311;
        }
      }
      if (link2 && D2 <= a2 - tol) {
        if (D2 < -tol) {
          D2 = 0.0;
          // The code is added to that of the start, so a load cut back at both ends reports 311 +
          // 411 = 722.
          code += 411;
        }
        endOnLink = true;
        DL[1] = 0.0;
      } else {
        DL[1] = D2 - a2;
        if (!link2 && DL[1] < -tol) {
          D2 = a2;
          DL[1] = 0.0;
          code += 411;
        }
      }
      // Slopes over the whole loaded length, after the start and end have been placed.
      const Real c = H - D1 - D2;
      Real s[3] = {};
      // The guard avoids dividing by a loaded length near zero; the slopes then stay 0.
      if (std::fabs(c) >= tol)
        for (int k = 0; k < 3; ++k) s[k] = (P[2 * k + 1] - P[2 * k]) / c;
      if (startOnLink) {
        // The intensity at end 1 is interpolated and becomes the start value of the flexible part.
        // With q from 10 to 20 over c = 5 the slope is 2, so d1 = 0.4 gives 10.8 at end 1.
        d1 = a1 - D1;
        for (int k = 0; k < 3; ++k) {
          qb1[k] = P[2 * k];
          P[2 * k] = P[2 * k] + s[k] * d1;
          qa1[k] = P[2 * k];
        }
      }
      if (endOnLink) {
        d2 = a2 - D2;
        for (int k = 0; k < 3; ++k) {
          qb2[k] = P[2 * k + 1];
          // Works back from the far end, hence the minus sign. The slope was fixed before P was
          // changed at end 1, so the order of the two blocks does not matter.
          P[2 * k + 1] = P[2 * k + 1] - s[k] * d2;
          qa2[k] = P[2 * k + 1];
        }
      }
    }
  }
  if (flexible) {
    // Both routines agree when the load covers the whole beam, so gaps below tol at both ends may
    // take the simpler full-length form.
    if (DL[0] >= tol || DL[1] >= tol)
      BELP33(P, DL, BL, EP, CA, XS, XP, F);
    else
      BELS33(F, P, BL, EP, CA, XS, XP);
  } else {
    // A load wholly on a link puts nothing on the flexible beam; the vector starts from zero and
    // receives the link resultant alone.
    for (int k = 0; k < 12; ++k) F[k] = 0.0;
  }
  if (IPSW >= 5) {
    zorvu::traceReals(IW, " BE=", {&BL, 1});
    zorvu::traceReals(IW, " DL= ", {DL, 2});
    zorvu::traceReals(IW, " F (LOCAL) = ", {F, 12});
  }
  if (d1 > 0.0) {
    // Resultant of a trapezoid over the stretch d1. It goes straight to the end force, since a
    // rigid link does not bend.
    const Real Ry = (qa1[1] + qb1[1]) * d1 / 2.0, Rz = (qa1[2] + qb1[2]) * d1 / 2.0;
    F[0] += (qa1[0] + qb1[0]) * d1 / 2.0;
    F[1] += Ry;
    F[2] += Rz;
    F[3] += Rz * XP[0] - Ry * XP[1];
    // Moment about the inner end, where the outer intensity weighs twice as much as the inner one.
    // With both equal to 6 and d1 = 2 it is (1 + 2) * 4 = 12, the resultant 12 at an arm of 1.
    F[4] += (qa1[2] / 6.0 + qb1[2] / 3.0) * d1 * d1;
    F[5] -= (qa1[1] / 6.0 + qb1[1] / 3.0) * d1 * d1;
  }
  if (d2 > 0.0) {
    const Real Ry = (qa2[1] + qb2[1]) * d2 / 2.0, Rz = (qa2[2] + qb2[2]) * d2 / 2.0;
    F[6] += (qa2[0] + qb2[0]) * d2 / 2.0;
    F[7] += Ry;
    F[8] += Rz;
    F[9] += Rz * XP[0] - Ry * XP[1];
    // The stretch lies on the other side of its beam end than at end 1, so both bending moments
    // change sign.
    F[10] -= (qa2[2] / 6.0 + qb2[2] / 3.0) * d2 * d2;
    F[11] += (qa2[1] / 6.0 + qb2[1] / 3.0) * d2 * d2;
  }
  // Uses the local copy xn, whose axial arm was changed above for a load wholly on a link; XN
  // would give the wrong arm there.
  transferToNodes(F, xn);
  if (IPSW >= 6) zorvu::traceReals(IW, " F (NODES) = ", {F, 12});
  Real formed[9];
  const Real* T = formed;
  if (given != nullptr) T = given->T;
  else BAXS30(formed, X, Y, Z);
  turnedToGlobal(F, T, FP);
  // A positive code from a cut-back load goes with a valid, nonzero-capable vector, unlike the
  // codes of zeroResult, which come with zeros.
  IERR = code;
  if (IERR > 0 && IPSW >= 1) warningLine(IW, ID, IERR);
  finish(false);
}

}  // namespace

void BEAS33(Real* FP, Real* P, const Real* D, const Real* X, const Real* Y, const Real* Z,
            const Real* EP, const Real* CA, const Real* XS, const Real* XP, const Real* XN,
            Int LLOSW, Int ID, Int IW, Int IPSW, Int& IERR) {
  spanLoad(nullptr, FP, P, D, X, Y, Z, EP, CA, XS, XP, XN, LLOSW, ID, IW, IPSW, IERR);
}

// Forms once what several loads on the same beam can share. The length is set when the beam passes
// the length test; the axes are formed in either case, and BAXS30 leaves undefined rows at zero.
BeamLineGeometry beamLineGeometry(const Real* X, const Real* Y, const Real* Z) {
  BeamLineGeometry G;
  G.tooShort = zorvu::lineTooShort(X, Y, Z);
  if (!G.tooShort) G.BL = zorvu::lineLength(X, Y, Z);
  BAXS30(G.T, X, Y, Z);
  return G;
}

// G must come from the same X, Y and Z. The coordinates passed here serve the trace alone, so a
// mismatch would not be noticed.
void beamSpanLoad(const BeamLineGeometry& G, Real* FP, Real* P, const Real* D, const Real* X,
                  const Real* Y, const Real* Z, const Real* EP, const Real* CA, const Real* XS,
                  const Real* XP, const Real* XN, Int LLOSW, Int ID, Int IW, Int IPSW, Int& IERR) {
  spanLoad(&G, FP, P, D, X, Y, Z, EP, CA, XS, XP, XN, LLOSW, ID, IW, IPSW, IERR);
}

// End forces of a constant initial axial strain E0[0] and curvatures E0[1] and E0[2]. The two ends
// get equal and opposite values, so they balance without transverse forces and the length is not
// needed. With E * A = 1000 and E0[0] = 0.001, F[0] = -1 and F[6] = 1.
void BELS34(Real* F, const Real* E0, Real /*L*/, const Real* EP) {
  const Real E = EP[0], A = EP[2], IY = EP[3], IZ = EP[4];
  for (int k = 0; k < 12; ++k) F[k] = 0.0;
  F[0] = -E * A * E0[0];
  F[6] = E * A * E0[0];
  F[5] = E * IY * E0[1];
  F[11] = -E * IY * E0[1];
  F[4] = -E * IZ * E0[2];
  F[10] = E * IZ * E0[2];
}

void BEAS34(Real* FE, const Real* E0, const Real* X, const Real* Y, const Real* Z, const Real* EP,
            const Real* XN, Int ID, Int IW, Int IPSW) {
  if (IPSW >= 3) {
    zorvu::traceLine(IW, "ENTERING BEAS34");
    zorvu::traceLine(IW, "     WITH INPUT PARAMETERS: ");
    zorvu::traceReals(IW, " E0= ", {E0, 3});
    traceGeometry(IW, X, Y, Z, EP);
    zorvu::traceReals(IW, " XN= ", {XN, 6});
    zorvu::traceInt(IW, " ID =", ID);
  }
  // Cleared first because a beam failing the length test skips the block below and returns this
  // zero vector, with no error code.
  for (int k = 0; k < 12; ++k) FE[k] = 0.0;
  if (!zorvu::lineTooShort(X, Y, Z)) {
    Real F[12];
    BELS34(F, E0, zorvu::lineLength(X, Y, Z), EP);
    if (IPSW >= 5) zorvu::traceReals(IW, " F (LOCAL) = ", {F, 12});
    transferToNodes(F, XN);
    if (IPSW >= 6) zorvu::traceReals(IW, " F (NODES) = ", {F, 12});
    Real T[9];
    BAXS30(T, X, Y, Z);
    // rotateToGlobal works in place, so the node forces are copied to FE first and turned there.
    for (int k = 0; k < 12; ++k) FE[k] = F[k];
    zorvu::rotateToGlobal(FE, T, 4);
  }
  if (IPSW >= 3) {
    zorvu::traceLine(IW, "LEAVING BEAS34");
    zorvu::traceLine(IW, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceReals(IW, " FE= ", {FE, 12});
  }
}

}  // namespace pelmox
