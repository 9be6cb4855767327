// The processing phase's rigid-body checks: see the header.
#include "solution/rigid_body_steps.hpp"

#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "solution/matrix_file_steps.hpp"

namespace pelmox {
namespace {

// Runs the rigid-body check of one superelement when a RIGD card exists for it, and logs the times
// used. Both entry points share one body: the card is looked up first and its values are completed
// with defaults, then the control words of the superelement decide whether a check applies and
// which one. The check is called through the matrixFileActions table, whose pointers must be set
// beforehand.
constexpr Int kCardValues = 16;

// The common body of RIGD91 (TOP) and RIGL91.
void checkStep(Int IELT, Int& IERD, bool top) {
  const char* name = top ? "RIGD91" : "RIGL91";
  const bool trace = safe.IPSW09() >= 3;
  if (trace) writeMessage(std::string(" ENTERING ") + name);
  IERD = 0;
  Int NNOD = 0;
  auto errorReturn = [&](Int flag) {
    IERD = flag;
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG=" + intField(IERD, 6));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT=" + intField(IELT, 6) + " NNOD=" + intField(NNOD, 6));
  };
  auto leave = [&] {
    if (trace) {
      writeMessage(std::string(" LEAVING ") + name);
      if (safe.IPSW09() >= 4) writeMessage("     IELT=" + intField(IELT, 6) + " IERD=" + intField(IERD, 6));
    }
  };
  std::vector<Real> card(kCardValues, 0.0);
  Int found = 0, st = 0;
  CARD80("RIGD", IELT, kCardValues, card, found, st);
  if (st < 0) return errorReturn(-1);
  // A missing card is a normal case, not an error: IERD stays 0.
  if (found == 0) return leave();
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  const std::array<Real, 14> PAR = rigidBodyParameters(card.data(), found);
  Int mpar[22] = {};
  if (!readMparWords(IELT, mpar)) return errorReturn(-1);
  // A nonzero MPAR word 12 ends the structure check quietly with IERD 0.
  if (top && mpar[11] != 0) return;
  if (top && mpar[17] == 0) {
    matrixFileReport(name, "NOT POSSIBLE WITH RIGID BODY MOTION CHECK OF ",
                     "STRUCT. STIFFNESS MATRIX, SINCE IT DOES NOT EXIST.",
                     {"USER'S SUPERELEMENT TYPE NO 'ISELT':", "KELDAT STRUCTURE ELEMENT TYPE NO 'IELT':",
                      "NO. OF INTERNAL NODES:"},
                     {mpar[4], IELT, mpar[0]}, 1);
    return errorReturn(1);
  }
  const bool blocks = top || mpar[18] != 0;
  // The structure takes RIGD88 in every case; a lower superelement takes it only when MPAR word 19
  // is nonzero. A table pointer that is not set counts as a failure (-1).
  auto check = blocks ? matrixFileActions.RIGD88 : matrixFileActions.RIGM88;
  if (check == nullptr) return errorReturn(-1);
  Int flag = 0;
  check(IELT, PAR.data(), top ? 2 : 1, NNOD, flag);
  if (flag < 0) return errorReturn(-1);
  IERD = 0;
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" RIGID BODY MOTION CHECK PERFORMED FOR EL. TYPE:" + intField(IELT, 5) + " CPU TIME:" +
               realField("(F9.3)", cpu) + "   CLOCK TIME:" + realField("(F9.3)", clock) +
               "   CHANNEL TIME:" + realField("(F9.3)", channel));
  leave();
}

}  // namespace

// A zero counts as not given, so a card cannot ask for zero in the defaulted places. With FOUND =
// 3 and values 7, 0, 2 the result has PAR[1] = 1.0, PAR[2] = 2.0 and PAR[3] = 1.0; places 0 and 7
// to 11 have no default and keep the card value or zero.
std::array<Real, 14> rigidBodyParameters(const Real* card, Int FOUND) {
  std::array<Real, 14> PAR{};
  for (Int k = 0; k < 14 && k < FOUND; ++k) PAR[std::size_t(k)] = card[k];
  for (Int k : {1, 2, 3})
    if (PAR[std::size_t(k)] == 0.0) PAR[std::size_t(k)] = 1.0;
  for (Int k : {4, 5, 6})
    if (PAR[std::size_t(k)] == 0.0) PAR[std::size_t(k)] = 2.5;
  for (Int k : {12, 13})
    if (PAR[std::size_t(k)] == 0.0) PAR[std::size_t(k)] = 1.0e-4;
  return PAR;
}

void RIGD91(Int IELT, Int& IERD) { checkStep(IELT, IERD, true); }
void RIGL91(Int IELT, Int& IERD) { checkStep(IELT, IERD, false); }

}  // namespace pelmox
