// Static correction of a modal forced response: see the header. The factor is made from a copy
// of the stiffness on the file for new matrices, so that a failed factorisation leaves the
// unfactorised stiffness and its MPLCD words for the diagnosis and for a restart; on success the
// copy becomes the factor (words 147 and 117) and the unfactorised matrix is released.
// Mode acceleration leaves the damping forces out of the static solution (H = F L* - M a).
#include "solution/static_correction.hpp"

#include <array>
#include <span>
#include <string>

#include "control/command_lookups.hpp"
#include "control/condition_limit.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "shell/print_module.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {
namespace {

constexpr Int kMdi = 41, kMa = 42;

// A status line of the print file: three lines kept on the page, INDENT blanks, TEXT.
void statusLine(int indent, const std::string& text) {
  CHGPAG(3);
  WRLINE(std::string_view(std::string(static_cast<std::size_t>(indent), ' ') + text));
}

void printMatrix(const char* title, Int ip) {
  if (safe.IPSW09() <= 5) return;
  writeMessage(title);
  PRSM05(kMdi, ip, 3);
}

}  // namespace

void SCOR91(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW09() > 0) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING SCOR91 WITH IELT =" + intField(IELT, 10));
  }
  auto leave = [&] {
    if (safe.IPSW09() <= 1) return;
    writeMessage(" LEAVING SCOR91 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM SCOR91");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    leave();
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int word1 = ICDR00(11, safe.NMPCD() * (IELT - 1) + 1);
  const Int E = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail(-1);
  if (word1 < 1 || readMpcdWord(E, 15) != 0) return leave();
  if (safe.IERR() < 0) return fail(-1);

  // The commands.
  std::array<Real, 64> eiga{};
  Int eigaFound = 0, f = 0;
  CARD80("EIGA", 0, static_cast<Int>(eiga.size()), eiga, eigaFound, f);
  if (f < 0) return fail(-2);
  const bool EIGA = eigaFound > 0;
  std::array<Real, 64> frsp{};
  Int frspFound = 0;
  CARD80("FRSP", 0, static_cast<Int>(frsp.size()), frsp, frspFound, f);
  if (f < 0) return fail(-2);
  if (frspFound < 1) return leave();
  // ARR[k - 1] holds value k.
  const Int ICALTY = nearestInt(frsp[0]), ISCORR = nearestInt(frsp[2]);
  if ((ISCORR != 1 && ISCORR != 2) || (ICALTY != 1 && ICALTY != 3)) return leave();

  // The matrices.
  std::array<Int, 11> w{};  // MPLCD words 140 to 150
  for (Int k = 0; k < 11; ++k) w[static_cast<std::size_t>(k)] = readMplcdSlot(E, 140 + k);
  const Int w107 = readMplcdSlot(E, 107);
  if (safe.IERR() < 0) return fail(-1);
  auto word = [&](Int k) -> Int& { return w[static_cast<std::size_t>(k - 140)]; };
  auto store = [&](Int slot, Int value) {
    Int at = E + slot - 1;
    SCDW00(12, at, value);
  };
  bool present = word(142) > 0 && word(145) > 0;
  if (!EIGA) {
    present = present && (word(147) > 0 || word(146) > 0);
    if (ISCORR == 2) present = present && word(150) > 0 && word(144) > 0;
  }
  if (!present) {
    writeMessage("     POINTERS IN MPLCD FOR ICALTY =" + intField(ICALTY, 3));
    writeMessage("                       AND ISCORR =" + intField(ISCORR, 3));
    for (Int k = 140; k <= 150; ++k)
      writeMessage(std::string(k == 140 ? "      POS " : "          ") + std::to_string(k) + " " +
                   intField(word(k), 9));
    return fail(-4);
  }
  printMatrix("     DYNAMIC PART OF SOLUTION:", word(142));

  // The L*-matrix of the response.
  const Int IIPRET = ICDR00(72, ICALTY + 2);
  const Int IPLSTAR = IIPRET > 0 ? ICDR00(72, IIPRET + 1) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (IPLSTAR < 1) {
    writeMessage("     IPLSTAR IS WRONG =" + intField(IPLSTAR, 9));
    writeMessage("     ICALTY =" + intField(ICALTY, 2) + " AND IIPRET =" + intField(IIPRET, 5));
    return fail(-7);
  }
  printMatrix("     L-STAR:", IPLSTAR);

  const Int newFile = ICDR00(58, 17);
  if (safe.IERR() < 0) return fail(-1);
  // The factor of the stiffness, made once.
  if ((!EIGA || word(140) < 1) && word(147) < 1) {
    const Int K = word(146);
    Int factor = 0;
    COPY21(kMdi, K, kMdi, factor, kMa, newFile, -2, 4, 1, f);
    if (f < 0 || factor < 1) return fail(f == -3 ? -1 : -2);
    Int record[kFactorisationErrorWords] = {};
    CHOL22(kMdi, factor, conditionLimit.EPSSOL, record);
    if (record[0] != 0) {
      record[1] = 107;
      RMSG60(IELT, K, record);
      CHGLIN(1);
      WRLINE(std::string_view(" *** Error in Stiffness Reduction."));
      RMSG90(IELT, record);
      RESM03(kMdi, factor);
      return fail(-5);
    }
    statusLine(36, "- STIFFNESS REDUCTION PERFORMED -");
    // The unfactorised stiffness gives way to its factor; word 117 names the factor wherever
    // word 107 named the same matrix.
    RESM03(kMdi, K);
    word(146) = 0;
    word(147) = factor;
    store(146, 0);
    store(147, factor);
    store(117, w107 == K ? factor : w107);
    store(107, 0);
    if (safe.IERR() < 0) return fail(-1);
  }

  if (ISCORR == 1) {
    // The static solution of the loads, S = K^-1 F, or the one prepared with EIGA.
    const bool prepared = EIGA && word(140) > 0;
    Int S = word(140);
    if (!prepared) {
      S = 0;
      COPY21(kMdi, word(145), kMdi, S, kMa, newFile, -2, 5, 1, f);
      if (f < 0 || S < 1) return fail(-2);
      SUBS22(kMdi, word(147), kMdi, S, 0, f);
      if (f < 0) return fail(-2);
      printMatrix("     STATIC SOLUTION", S);
    }
    MULT21(kMdi, S, kMdi, IPLSTAR, kMdi, word(142), 11, f);
    if (f < 0) return fail(-2);
    printMatrix("     TOTAL DISPLACEMENT FOR BACK SUBSTITUTION", word(142));
    RESM03(kMdi, S);
    if (prepared) store(140, 0);
    if (safe.IERR() < 0) return fail(-1);
    statusLine(34, "- STATIC BACK SUBSTITUTION PERFORMED -");
    return leave();
  }

  // Mode acceleration: H = F L* - M a, solved with the factor, replaces the response.
  Int H = 0;
  COPY21(kMdi, word(142), kMdi, H, kMa, newFile, -1, 5, 1, f);
  if (f < 0 || H < 1) return fail(-2);
  MULT21(kMdi, word(145), kMdi, IPLSTAR, kMdi, H, 1, f);
  if (f < 0) return fail(-2);
  MULT21(kMdi, word(150), kMdi, word(144), kMdi, H, -11, f);
  if (f < 0) return fail(-2);
  SUBS22(kMdi, word(147), kMdi, H, 0, f);
  if (f < 0) return fail(-2);
  printMatrix("     STATIC SOLUTION", H);
  RESM03(kMdi, word(142));
  if (ICALTY == 1) {
    RESM03(kMdi, word(144));
    store(144, 0);
  }
  store(142, H);
  if (safe.IERR() < 0) return fail(-1);
  statusLine(31, "- SOLUTION FOR MODE ACCELERATION PERFORMED -");
  leave();
}

}  // namespace pelmox
