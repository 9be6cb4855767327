// The processing phase's steps of the matrix interface file: see the header.
#include "solution/matrix_file_steps.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {
namespace {

// Carries a MATR request from its command card to the matrix interface file and back. MATR91 and
// MATL91 share writeStep, and RDSP91 has a body of its own for the opposite direction. The card
// values and the MPAR words of the element meet in one array, IMATR, which is handed to the
// services registered in matrixFileActions. Those run in a fixed order: open, transfer, close. A
// failure in one of them calls abandon, when registered, before the error return sets IERD.
constexpr Int kCardValues = 12;
constexpr Int kMparArray13 = 13;

// The value truncated toward zero, kept within the integer range.
Int truncated(Real v) {
  // The negated test also catches NaN, so NaN and magnitudes from 1e18 up become 0 before the
  // cast, which would be undefined for them. They are not clamped to the limit. In range, 2.9
  // gives 2 and -2.9 gives -2.
  if (!(std::fabs(v) < 1e18)) return 0;
  return static_cast<Int>(v);
}

void report(std::string_view routine, std::string_view l1, std::string_view l2,
            const std::vector<std::string>& labels, const std::vector<Int>& values, Int flag) {
  matrixFileReport(routine, l1, l2, labels, values, flag);
}

// MPAR words 1 to 22 of IELT into IMATR words 13 to 34.
bool readMpar(Int IELT, std::array<Int, kMatrixRequestWords>& IMATR) {
  // MPAR word w lands in IMATR[11 + w], so word 5 is IMATR[16], which both directions read as
  // ISELT. The 12 card values and 22 words fill the 34 exactly.
  return readMparWords(IELT, IMATR.data() + kCardValues);
}

// The common body of MATR91 (TOP) and MATL91.
void writeStep(Int IELT, Int& IERD, bool top) {
  const char* name = top ? "MATR91" : "MATL91";
  const bool trace = safe.IPSW09() >= 3;
  if (trace) writeMessage(std::string(" ENTERING ") + name);
  IERD = 0;
  Int NNOD = 0;
  std::array<Int, kMatrixRequestWords> IMATR{};
  // Both lambdas capture by reference, so the lines show IERD and NNOD as they stand at the moment
  // of leaving.
  auto finish = [&] {
    if (trace) {
      writeMessage(std::string(" LEAVING ") + name);
      writeMessage("     IERD=" + intField(IERD, 6));
    }
  };
  auto errorReturn = [&](Int flag) {
    IERD = flag;
    writeMessageBlanks(1);
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG=" + intField(IERD, 6));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT=" + intField(IELT, 6) + " NNOD=" + intField(NNOD, 6));
    finish();
  };
  std::vector<Real> card(kCardValues, 0.0);
  Int found = 0, st = 0;
  // MATR91 looks up the global card (element 0), MATL91 the card of IELT itself. A missing card is
  // no error: the step leaves with IERD 0 and without a timing line.
  CARD80("MATR", top ? 0 : IELT, kCardValues, card, found, st);
  if (st < 0) return errorReturn(-1);
  if (found == 0) return finish();
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  for (Int k = 0; k < kCardValues; ++k) IMATR[std::size_t(k)] = truncated(card[std::size_t(k)]);
  // The same buffer serves both lookups, so the MATR values are copied out first and then cleared;
  // none can pass for a CMAS value.
  std::fill(card.begin(), card.end(), 0.0);
  CARD80("CMAS", 0, kCardValues, card, found, st);
  if (st < 0) return errorReturn(-1);
  // The pile option is the ninth CMAS value and counts only if the card gave at least nine.
  const Int PILE = found >= 9 ? truncated(card[8]) : 0;
  const bool requested = IMATR[1] > 0 || IMATR[2] > 0 || IMATR[3] > 0 || IMATR[4] > 0;
  // One positive value among the second to fifth is enough to ask for writing. A first value of 2
  // on the global card turns writing off for MATR91 only; MATL91 ignores it.
  if (requested && !(top && IMATR[0] == 2)) {
    if (!readMpar(IELT, IMATR)) return errorReturn(-1);
    const Int ISELT = IMATR[16];
    // Refused before the file is opened, so no cycle has to be abandoned here.
    if (PILE != 0) {
      report(name,
             top ? "NOT POSSIBLE WITH WRITING OF MATRIX ON HIGHEST LEVEL" : "NOT POSSIBLE WITH WRITING OF REDUCED MATRIX",
             "TO 'MIF' (FILE) TOGETHER WITH PILE INTERACTION",
             {top ? "USER'S STRUCTURE SUPERELEMENT TYPE NO 'ISELT':" : "USER'S SUPERELEMENT TYPE NO 'ISELT':",
              "PILE OPTION 'PILE':", "ERROR STATUS 'IERD':"},
             {ISELT, PILE, 1}, 1);
      return errorReturn(1);
    }
    // Starting from -1 makes an unregistered MINI68 end like a failed open, with IERD -5.
    Int IERL = -1;
    if (matrixFileActions.MINI68 != nullptr) matrixFileActions.MINI68(IELT, "NEW    ", IERL);
    if (IERL != 0) {
      report(name, "ERROR WHEN OPENING MATRIX INTERFACE FILE", "STATUS=NEW    ",
             {"USER'S STRUCTURE ELEMENT TYPE NO 'ISELT':", "KELDAT STRUCTURE ELEMENT TYPE NO 'IELT':",
              "ERROR STATUS 'IERL':"},
             {ISELT, IELT, IERL}, -5);
      if (matrixFileActions.abandon != nullptr) matrixFileActions.abandon();
      return errorReturn(-5);
    }
    matrixFileActions.MATR88(IELT, IMATR.data(), NNOD, top ? 2 : 1, IERL);
    // Only a negative flag of the writer stops the step, whereas open and close fail on any
    // nonzero flag.
    if (IERL < 0) {
      // What was written is not the file asked for: it does not stay behind as one.
      if (matrixFileActions.abandon != nullptr) matrixFileActions.abandon();
      return errorReturn(-1);
    }
    matrixFileActions.MFIN68("NEW    ", IERL);
    if (IERL != 0) {
      report(name, "ERROR WHEN CLOSING MATRIX INTERFACE FILE", "",
             {top ? "SUPER ELEMENT TYPE NO 'IELT':" : "STRUCTURE ELEMENT TYPE NO 'IELT':", "ERROR STATUS 'IERL':"},
             {IELT, IERL}, -6);
      if (matrixFileActions.abandon != nullptr) matrixFileActions.abandon();
      return errorReturn(-6);
    }
  }
  // Reached also when a card was found but asked for nothing, so the timing line alone does not
  // prove that a file was written.
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" MATRIX DATA TRANSFERRED  ELEMENT TYPE:" + intField(IELT, 5) + " CPU TIME:" +
               realField("(F9.3)", cpu) + "   CLOCK TIME:" + realField("(F9.3)", clock) +
               "   CHANNEL TIME:" + realField("(F9.3)", channel));
  finish();
}

}  // namespace

void matrixFileReport(std::string_view routine, std::string_view l1, std::string_view l2,
                      const std::vector<std::string>& labels, const std::vector<Int>& values, Int flag) {
  // Without the service the box is dropped silently; the flag the caller returns does not depend
  // on it.
  if (matrixFileActions.PERR88 == nullptr) return;
  // The padded copies live in this vector until PERR88 returns, since the service receives only a
  // view of them.
  std::vector<std::string> l;
  for (const auto& s : labels) l.push_back(padded(s, 60));
  matrixFileActions.PERR88(routine, padded(l1, 60), padded(l2, 60), l, values.data(),
                           static_cast<Int>(values.size()), flag);
}

bool readMparWords(Int IELT, Int* WORDS) {
  // Each element has 14 words in this array: for IELT 3 the block begins after word 28, and IPMPLC
  // picks the word within it.
  const Int e = ICDR00(kMpcdArray, 14 * (IELT - 1) + mpcdWord::IPMPLC);
  // The word found leads to the element's entry e in the second array, whose 13th word (e + 12) is
  // where the MPAR block starts. A start below 1 means there is no block, and the caller gets
  // false with WORDS untouched.
  const Int start = safe.IERR() >= 0 && e > 0 ? ICDR00(kMplcdArray, e + kMparArray13 - 1) : 0;
  if (safe.IERR() < 0 || start < 1) return false;
  Int ip = start;
  NCDR01(kMparArray13, ip, 22, WORDS);
  // The flag is tested again because the read of the 22 words can itself fail.
  return safe.IERR() >= 0;
}

void MATR91(Int IELT, Int& IERD) { writeStep(IELT, IERD, true); }

void RDSP91(Int IELT, Int& IERD) {
  const bool trace = safe.IPSW09() >= 3;
  if (trace) writeMessage(" ENTERING RDSP91");
  IERD = 0;
  Int NNOD = 0, ISELT = 0;
  std::array<Int, kMatrixRequestWords> IMATR{};
  Real clock = 0, cpu = 0, channel = 0;
  // The clock starts before the card lookup, unlike in writeStep, and the closing timing line is
  // printed even when there is no MATR card.
  TIMR00(clock, cpu, channel, 0);
  auto finish = [&] {
    if (trace) {
      writeMessage(" LEAVING RDSP91");
      writeMessage("     IERD=" + intField(IERD, 6));
    }
  };
  auto errorReturn = [&](Int flag) {
    IERD = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM RDSP91");
    writeMessage("     ERROR FLAG=" + intField(IERD, 6));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT=" + intField(IELT, 6) + " ISELT=" + intField(ISELT, 6) + " NNOD=" + intField(NNOD, 6));
    finish();
  };
  const std::vector<std::string> openLabels = {"USER'S STRUCTURE ELEMENT TYPE NO 'ISELT':",
                                               "KELDAT STRUCTURE ELEMENT TYPE NO 'IELT':", "ERROR STATUS 'IERL':"};
  std::vector<Real> card(kCardValues, 0.0);
  Int found = 0, st = 0;
  CARD80("MATR", 0, kCardValues, card, found, st);
  if (st < 0) return errorReturn(-1);
  if (found > 0) {
    // Card values are rounded here but truncated in writeStep: a first value of 1.6 counts as 2
    // here and as 1 there.
    for (Int k = 0; k < kCardValues; ++k) IMATR[std::size_t(k)] = nearestInt(card[std::size_t(k)]);
    std::fill(card.begin(), card.end(), 0.0);
    CARD80("CMAS", 0, kCardValues, card, found, st);
    if (st < 0) return errorReturn(-1);
    const Int PILE = found >= 9 ? nearestInt(card[8]) : 0;
    // First values above 2 read back as well, and values below 2 skip to the timing line with IERD
    // 0.
    if (IMATR[0] >= 2) {
      if (!readMpar(IELT, IMATR)) return errorReturn(-1);
      ISELT = IMATR[16];
      // The same refusal as in writeStep, but with flag -2 where the writers return 1.
      if (PILE != 0) {
        report("RDSP91", "NOT POSSIBLE WITH READING OF DISPL. ON HIGHEST LEVEL",
               "FROM 'MIF' (FILE) TOGETHER WITH PILE INTERACTION",
               {"USER'S STRUCTURE SUPERELEMENT TYPE NO 'ISELT':", "PILE OPTION 'PILE':", "ERROR STATUS 'IERD':"},
               {ISELT, PILE, -2}, -2);
        return errorReturn(-2);
      }
      Int IERL = -1;
      if (matrixFileActions.MINI68 != nullptr) matrixFileActions.MINI68(IELT, "OLD    ", IERL);
      if (IERL != 0) {
        report("RDSP91", "ERROR WHEN OPENING MATRIX INTERFACE FILE", "STATUS=OLD    ", openLabels,
               {ISELT, IELT, IERL}, -5);
        if (matrixFileActions.abandon != nullptr) matrixFileActions.abandon();
        return errorReturn(-5);
      }
      // The successful open left 0 in IERL. Setting it back to -1 makes an unregistered RDSP88
      // count as a failed read-back instead of a success.
      IERL = -1;
      if (matrixFileActions.RDSP88 != nullptr) matrixFileActions.RDSP88(IELT, IMATR.data(), NNOD, IERL);
      if (IERL < 0) {
        if (matrixFileActions.abandon != nullptr) matrixFileActions.abandon();
        return errorReturn(-1);
      }
      // The close names the same status, OLD, as the open did; the writers use NEW for both.
      matrixFileActions.MFIN68("OLD    ", IERL);
      if (IERL != 0) {
        report("RDSP91", "ERROR WHEN CLOSING MATRIX INTERFACE FILE", "", openLabels, {ISELT, IELT, IERL}, -6);
        if (matrixFileActions.abandon != nullptr) matrixFileActions.abandon();
        return errorReturn(-6);
      }
    }
  }
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" DISPLACEMNETS READ ELEMENT TYPE:" + intField(IELT, 4) + " CPU TIME:" + realField("(F9.3)", cpu) +
               "   CLOCK TIME:" + realField("(F9.3)", clock) + "   CHANNEL TIME:" + realField("(F9.3)", channel));
  finish();
}

void MATL91(Int IELT, Int& IERD) { writeStep(IELT, IERD, false); }

}  // namespace pelmox
