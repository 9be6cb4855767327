// BLDC80 (see the header). Each code gives its own lines and the flags of the closing lines;
// the closing lines then follow in one fixed order.
#include "elements/span_load_warnings.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "elements/element_warnings.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Reports a beam load that the load kernel flagged, through WRLINE and on the unit IW, with partly
// different lines for the two. Code -2, a bad IOPT, is reported at every call and returns first;
// other codes pass a shared counter that limits the output. The switch writes the code's own lines
// and sets flags that the closing lines read, so it has to run before them. The inputs are only
// read, and each path returns 0.
constexpr Int kCounter = 15, kPrinted = 20;
constexpr Real kTolerance = 1.0e-5;

std::string real(Real v) { return realField("(1PE12.4)", v); }

// The values are joined without a separator; a 1PE12.4 number with a two-digit exponent needs at
// most 11 of its 12 places, so a blank stays between neighbours.
std::string reals(const Real* v, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += real(v[k]);
  return s;
}

}  // namespace

Int BLDC80(Int IERD, Int IW, Int ISE, Int ELNO, Int LLC, Int JINTL, const Real* P, const Real* D,
           const Real* X, const Real* Y, const Real* Z, const Real* XN, Int IOPT) {
  // Lines shared by the two outputs go through here; print and iw serve those whose wording or
  // presence differs.
  auto both = [&](std::string_view text) {
    WRLINE(text);
    PRTTXT(static_cast<int>(IW), text);
  };
  auto print = [](std::string_view text) { WRLINE(text); };
  auto iw = [&](std::string_view text) { PRTTXT(static_cast<int>(IW), text); };
  const std::string iseLine = "     Internal element no., ELNO =" + intField(ISE, 8);
  const std::string llcLine = "     loadcase number,      LLC  =" + intField(LLC, 8);
  auto iwIdentity = [&] {
    iw("     internal element no., ELNO =" + intField(ISE, 8));
    iw(llcLine);
    iw("     ocurrance (JINTL)          =" + intField(JINTL, 8));
  };
  if (IERD == -2) {
    CHGLIN(1);
    print(" *** ERROR *** Load input is wrong for element" + intField(ELNO, 7) + " loadcase" +
          intField(LLC, 6));
    print("     IOPT =" + intField(IOPT, 5) + " in a BELOAD1 record in the T- or" + "L-file.");
    print("     Allowed values: 0 and 1.");
    print(iseLine);
    print(llcLine);
    iw(" *** ERROR *** IOPT is wrong in BELOAD1 record with");
    iwIdentity();
    return 0;
  }
  // The reference points into the shared counters, so the count carries over from call to call.
  // Calls 1 to 20 print in full, call 21 prints only the notice that printing stops, and later
  // ones return silently.
  Int& count = warningCounters.WARNCT[kCounter - 1];
  ++count;
  if (count == kPrinted + 1) {
    CHGLIN(1);
    print(" *** The number of warnings exceeds 20. Print is turned off.");
    iw(std::string(" *** THE NO. OF WARNINGS EXCEEDS 20. PRINT IS TURNED ") + "OFF");
    return 0;
  }
  if (count > kPrinted + 1) return 0;
  // The straight distance between the first two nodes, without their offsets. It also scales the
  // tolerance: with BE = 5, an offset component counts once its size exceeds 0.00005.
  const Real BE = std::sqrt((X[1] - X[0]) * (X[1] - X[0]) + (Y[1] - Y[0]) * (Y[1] - Y[0]) +
                            (Z[1] - Z[0]) * (Z[1] - Z[0]));
  bool offset = false;
  for (int k = 0; k < 6; ++k) offset = offset || std::fabs(XN[k]) > kTolerance * BE;
  // XN[0] = -0.2 and XN[3] = 0.3 give SN1 = 0.2 and SN2 = 0.3; the sign is turned at the first end
  // only, so that a stiff end comes out positive at both.
  const Real SN1 = -XN[0], SN2 = XN[3];

  CHGLIN(1);
  both(" *** WARNING *** Load input is wrong in the T- or" + std::string(" L-file for element") +
       intField(ELNO, 7) + " loadcase" + intField(LLC, 6));
  both("     A BELOAD1 record is wrong");
  print(iseLine);
  print(llcLine);
  iwIdentity();

  // The code's own lines and the closing lines it asks for.
  bool known = true, lLine = true, beLine = true, snLine = true;
  bool loadZero = false, l1Zero = false, l2Zero = false, node1 = false, node2 = false;
  const std::string l1Negative = "     The distance L1 to the load is less than zero";
  const std::string l2Negative = "     L2 is less than zero.";
  const std::string outside = "     L1 is too large. The load is outside the element.";
  const std::string outside2 = "     L2 is too large. The load is outside the element.";
  // Tells two cases apart by the sign of the offset. A clearly positive XN[0], thus a negative
  // SN1, means that node 1 projects onto the flexible part; otherwise L1 itself is reported as
  // negative. With BE = 5, XN[0] = 0.1 takes the first way and XN[0] = 0 the second.
  auto node1Lines = [&] {
    if (XN[0] > kTolerance * BE) {
      both("     L1 is wrong, gives load outside the element.");
      node1 = true;
    } else {
      both("     L1 is less than zero.");
      l1Zero = true;
    }
  };
  // The mirror of node1Lines: the sign is reversed at this end, so XN[3] has to lie below the
  // negative tolerance.
  auto node2Lines = [&] {
    if (XN[3] < -kTolerance * BE) {
      both("     L2 is wrong, gives load outside the element.");
      node2 = true;
    } else {
      both(l2Negative);
      l2Zero = true;
    }
  };
  switch (IERD) {
    case 10:
      both("     The sum of the distances to the load L1 and L2 is larger than the element length");
      snLine = false;
      loadZero = true;
      break;
    case 11:
      both(l1Negative);
      beLine = snLine = false;
      l1Zero = true;
      break;
    case 12:
      both(l2Negative);
      beLine = snLine = false;
      l2Zero = true;
      break;
    case 23:
      both(l1Negative);
      both(l2Negative);
      both(l1Negative);
      both("     The distance L2 to the load is less than zero");
      beLine = snLine = false;
      l1Zero = l2Zero = true;
      break;
    case 100:
      both("     The sum of the distances to the load L1 and L2 is too large.");
      both("     The loaded element length is less than zero");
      loadZero = true;
      break;
    // The two codes share their text and differ only in whether SN2 is part of the limit that L1
    // exceeds.
    case 110:
    case 120:
      both(outside);
      both(IERD == 110 ? "     L1 is larger than BE + SN1" : "     L1 is larger than BE + SN1 + SN2");
      loadZero = true;
      break;
    case 131:
      both(l2Negative);
      l2Zero = true;
      break;
    case 210:
    case 220:
      both(outside2);
      both(IERD == 210 ? "     L2 is larger than BE + SN2" : "     L2 is larger than BE + SN1 + SN2");
      loadZero = true;
      break;
    case 231:
      both("     L1 is less than zero.");
      l1Zero = true;
      break;
    case 311:
      node1Lines();
      break;
    case 411:
      node2Lines();
      break;
    // Each end is judged on its own, so the closing lines can mix, for example, the node 1 text
    // with L2 set to zero.
    case 722:
      node1Lines();
      node2Lines();
      break;
    default:
      // A code without lines of its own (133, 233 among them) is still named, so that the
      // header never stands alone.
      both("     Load position code" + intField(IERD, 6) + " from the beam load kernel");
      known = false;
      break;
  }
  // A code without its own case has set no closing flags, so this block is skipped for it; the
  // kernel input below is still written on IW.
  if (known) {
    if (lLine)
      both("     L1 =" + real(D[0]) + " L2 =" + real(D[1]) + " IOPT =" + intField(IOPT, 5));
    if (beLine) both("     The element length: BE =" + real(BE));
    if (offset) both("     The element has offset nodes");
    if (snLine && offset)
      both("     Length of stiff ends: SN1 = " + real(SN1) + " SN2 = " + real(SN2));
    // These lines only describe the outcome; P and D are const here and keep the values passed in.
    if (loadZero) both("     The load is set to zero");
    if (l1Zero) both("     L1 is set to zero");
    if (l2Zero) both("     L2 is set to zero");
    if (node1) {
      both("     The projection of node 1 is on the flexible part of the element.");
      both("     L1 is set to zero at the end of the flexible part.");
    }
    if (node2) {
      both("     The projection of node 2 is on the flexible part of the element.");
      both("     L2 is set to zero at the end of the flexible part.");
    }
    if (offset) {
      both("     The error may be due to use of load programs that do not take nodal offset");
      both("     or eccentricity into account.");
    }
  }
  iw("     ERROR FLAG FROM BEAS33, IERD =" + intField(IERD, 6));
  iw("     INPUT TO BEAS33 :");
  iw("     ISE = " + intField(ISE, 8) + " IOPT =" + intField(IOPT, 5));
  iw("     P = " + reals(P, 6));
  iw("     D = " + reals(D, 2));
  iw("     X = " + reals(X, 3));
  iw("     Y = " + reals(Y, 3));
  iw("     Z = " + reals(Z, 3));
  iw("     XN= " + reals(XN, 6));
  return 0;
}

}  // namespace pelmox
