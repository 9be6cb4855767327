// Decoders of the eigenvalue and response commands: see the header. Integer parameters are the
// stored values rounded to the nearest integer, halves away from zero.
#include "control/eigen_command_decoders.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"

namespace pelmox {
namespace {

// Turns stored command cards into solver parameters, putting defaults where a value is zero, too
// small or absent. IEIG80 only reads its card and fills a result structure, IIRL80 changes its
// card and stores it again, and IDTI80 overwrites its card buffer with a second card halfway
// through. The three share the trace switch IPSW08 (above 3) and report errors through a local
// fail step that sets the flag and prints the inputs.
constexpr Real kTiny = std::numeric_limits<Real>::min();
constexpr Real kEpsm = std::numeric_limits<Real>::epsilon();
constexpr Real kTwoPi = 2.0 * 3.14159265358979323846;

// Value K of the card (word K + 1), 0 beyond its NCARD words.
Real value(const Real* card, Int ncard, Int k) {
  // Index 0 is the count word, so value k sits at card[k]. A card of 9 words yields values 1 to 8,
  // and value 10 reads as 0, which sends the decoders to their defaults.
  return card != nullptr && k + 1 <= ncard ? card[k] : 0.0;
}

// A frequency in hertz as an eigenvalue (2 pi f)^2.
Real eigenvalueOf(Real f) { return (kTwoPi * f) * (kTwoPi * f); }

// The card's values on unit IW under TITLE, five to a line.
void writeCard(std::string_view title, const Real* card, Int ncard) {
  writeMessage(" " + std::string(title));
  std::string line;
  for (Int k = 1; k < ncard; ++k) {
    line += realField("(1P,E15.7)", card[k]);
    // The second condition flushes a last short line: 13 words print as 5, 5 and 2 values.
    if (k % 5 == 0 || k == ncard - 1) {
      writeMessage(line);
      line.clear();
    }
  }
}

void writeFailure(std::string_view name, Int flag) {
  writeMessage("*** ERROR RETURN FROM " + std::string(name));
  writeMessage("ERROR FLAG =" + intField(flag, 5));
  writeMessage("WITH INPUT PARAMETERS:");
}

}  // namespace

void IEIG80(const Real* CARD, Int NCARD, Int IEIGOP, EigenCommandValues& V, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) {
    writeMessage("ENTERING IEIG80");
    writeMessage("IEIGOP =" + intField(IEIGOP, 3));
    writeCard("EIGX", CARD, NCARD);
  }
  auto val = [&](Int k) { return value(CARD, NCARD, k); };
  auto ival = [&](Int k) { return nearestInt(val(k)); };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeFailure("IEIG80", flag);
    writeMessage("IEIGOP =" + intField(IEIGOP, 3));
    writeCard("EIGX", CARD, NCARD);
  };
  // An unknown command resets the structure except for ENR, IU and PRINT, which keep what the
  // caller had in them.
  if (IEIGOP < 1 || IEIGOP > 4) {
    const Int enr = V.ENR, iu = V.IU, print = V.PRINT;
    V = EigenCommandValues{};
    V.ENR = enr;
    V.IU = iu;
    V.PRINT = print;
    return fail(-7);
  }
  const Int enr = V.ENR;
  V = EigenCommandValues{};
  V.ENR = enr;
  V.IU = ival(8);
  V.PRINT = ival(9);
  switch (IEIGOP) {
    case 4:  // EIGC
      V.ENR = ival(1);
      V.IALL = V.ENR == 0 ? 1 : 0;
      V.ISKIP = ival(2);
      V.ENOT = ival(3);
      break;
    case 3:  // EIGL
      // Any count below 1 becomes 10, but IALL is set for exactly 0: a value of -3 gives ENR 10
      // with IALL 0.
      V.ENR = ival(1) < 1 ? 10 : ival(1);
      V.IALL = ival(1) == 0 ? 1 : 0;
      // Depends on ENR being settled first: ENR 10 gives 50 iterations, ENR 40 gives 80.
      V.MNIT = ival(3) < 1 ? std::max<Int>(2 * V.ENR, 50) : ival(3);
      V.NBLOCK = ival(4) < 1 ? 2 : ival(4);
      V.NFIG = ival(5) < 1 ? 5 : ival(5);
      V.IOPS = ival(7) == 0 ? 1 : ival(7);
      V.ESHIFT = val(10);
      V.UPPER = val(11);
      break;
    case 2:  // EIGS
      V.ENR = ival(1);
      V.MNIT = ival(3);
      V.IOPS = ival(7);
      V.ESHIFT = val(10);
      V.ICQ = ival(4);
      V.EPS = val(12) >= 1.0e-10 ? val(12) : 1.0e-5;
      break;
    default: {  // EIGH
      const Int n = ival(1), k = ival(2);
      Real es1 = val(10), es2 = val(11);
      V.ENOT = ival(3);
      // A positive upper limit marks both limits as frequencies. 2 and 5 hertz become about 157.9
      // and 987.0; squaring drops the sign of the lower one.
      if (es2 > kTiny) {
        es1 = eigenvalueOf(es1);
        es2 = eigenvalueOf(es2);
      }
      V.ENR = n;
      V.ISKIP = k;
      // A positive count takes precedence over a range, so ES1 and ES2 stay 0.
      if (n >= 1) break;
      // A negative count is passed on as it is together with the limits, without the order check
      // made below for a count of 0.
      if (n < 0) {
        V.ES1 = es1;
        V.ES2 = es2;
        break;
      }
      V.ES1 = es1;
      V.ES2 = es2;
      V.ENR = 0;
      if (std::abs(es1) < kTiny && std::abs(es2) < kTiny) {
        V.IALL = 1;
      } else if (std::abs(es1) > std::abs(es2)) {
        return fail(-7);
      } else if (es2 < -kTiny) {
        // Mode numbers given negative: -first, -last.
        V.ISKIP = nearestInt(es1) + 1;
        // For modes 3 to 7 the card holds -3 and -7: ISKIP becomes -3 + 1 = -2 and ENR becomes 7 -
        // 3 + 1 = 5.
        V.ENR = nearestInt(std::abs(es2)) + nearestInt(es1) + 1;
      }
      break;
    }
  }
  if (trace) writeMessage("LEAVING IEIG80");
}

void IIRL80(Real* CARD, const Int* IADR, Int LBUCK, Int& NEV, Int& ITMAX, Int& NLVEC, Real& EPS,
            Int& IERR) {
  IERR = 0;
  constexpr Int kWords = 13;
  const Int ncard = IADR != nullptr ? IADR[2] : 0;
  // Prints 13 words whatever length IADR states, so CARD must have room for 13 even when the call
  // ends with -3.
  auto inputs = [&] {
    writeCard("EIGA", CARD, kWords);
    std::string line = " IADR";
    for (int k = 0; k < 3; ++k) line += intField(IADR != nullptr ? IADR[k] : 0, 13);
    writeMessage(line);
  };
  const bool trace = safe.IPSW08() > 3;
  if (trace) {
    writeMessage("ENTERING IIRL80");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeFailure("IIRL80", flag);
    inputs();
  };
  if (ncard != kWords) return fail(-3);
  auto ival = [&](Int k) { return nearestInt(CARD[k]); };
  NEV = ival(1) == 0 ? 10 : ival(1);
  ITMAX = ival(3) == 0 ? 10 : ival(3);
  // NEV 10 gives 20 and NEV 3 gives 8, so NEV must have its default before this line.
  NLVEC = ival(4) != 0 ? ival(4) : std::max<Int>(2 * NEV, 8);
  EPS = CARD[5] >= kEpsm ? CARD[5] : 1.0e-7;
  if (LBUCK > 0 && CARD[12] < std::sqrt(dlamch_("E", 1))) CARD[12] = 1.0;
  // The defaults go back into the card so that later readers of the stored copy find the same
  // values as this caller.
  CARD[1] = static_cast<Real>(NEV);
  CARD[3] = static_cast<Real>(ITMAX);
  CARD[4] = static_cast<Real>(NLVEC);
  CARD[5] = EPS;
  if (LBUCK == 0) {
    // The write below replaces the hertz values in storage, so a card may pass here only once with
    // LBUCK 0; a second pass would square them again.
    for (Int k = 10; k <= 12; ++k) CARD[k] = eigenvalueOf(CARD[k]);
  }
  Int at = IADR[1];
  MAWT02(IADR[0], at, kWords, CARD);
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage("LEAVING IIRL80");
}

void IDTI80(Real* CARD, Int NCAP, Real& BETA, Real& THETA, Real& H, Int& ICNT, Int& IDIRIT,
            Real& RTOL, Real& ATOL, Real& HMIN, Real& HMAX, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) {
    writeMessage("ENTERING IDTI80");
    writeCard("FRSP", CARD, NCAP);
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeFailure("IDTI80", flag);
    writeCard("FRSP", CARD, NCAP);
  };
  // Reads CARD as it is at the time of the call: FRSP values up to the read of VAST, VAST values
  // after it. BETA, THETA, H and ICNT must therefore be taken first.
  auto val = [&](Int k) { return value(CARD, NCAP, k); };
  ICNT = nearestInt(val(5));
  BETA = val(10) > 0.0 ? val(10) : 1.0 / 6.0;
  THETA = val(11) > 0.0 ? val(11) : 1.420815;
  H = val(12) > 0.0 ? val(12) : 0.1;
  // The five step-control outputs are left untouched on this path.
  if (ICNT < 1) {
    if (trace) writeMessage("LEAVING IDTI80");
    return;
  }
  // The VAST card (global slot 48) in place of the FRSP values.
  Int at = 142;
  Int triple[3] = {0, 0, 0};
  // Slot 48 starts at word 3 * 47 + 1 = 142 of the directory; its three words are file, address
  // and length.
  NCDR01(56, at, 3, triple);
  if (safe.IERR() < 0) return fail(-1);
  // Must come before the read, which would otherwise run past the end of CARD.
  if (triple[2] > NCAP) return fail(-2);
  if (triple[2] < 1) {
    // Clears the count and eight values. Otherwise FRSP values would pass for VAST ones, ICNT in
    // value 5 becoming HMIN.
    for (Int k = 0; k < 9 && k < NCAP; ++k) CARD[k] = 0.0;
  } else {
    Int ip = triple[1];
    MARD02(triple[0], ip, triple[2], CARD);
    if (safe.IERR() < 0) return fail(-1);
  }
  IDIRIT = nearestInt(val(2)) < 1 ? 10 : nearestInt(val(2));
  // The magnitude is tested, so a negative tolerance is kept.
  RTOL = std::abs(val(3)) > kEpsm ? val(3) : 0.001;
  ATOL = std::abs(val(4)) > kEpsm ? val(4) : 0.001;
  HMIN = val(5) > 0.0 ? val(5) : 1.0e-8;
  HMAX = val(6) > 0.0 ? val(6) : 10.0;
  if (trace) writeMessage("LEAVING IDTI80");
}

}  // namespace pelmox
