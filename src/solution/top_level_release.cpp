// Release of the spent top-level matrices. A matrix that a partner word holds too, as itself or
// inside a bordered matrix, is released through the partner (when that partner is marked and
// positive), and every word of 101..200 that named a released matrix is cleared,
// so that no later step reads a matrix that is gone.
#include "solution/top_level_release.hpp"

#include <array>
#include <set>
#include <string>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/output_selection.hpp"

namespace pelmox {
namespace {

constexpr Int kFirst = 101, kWords = 100, kMdiArray = 41;

}  // namespace

void RELT80(Int IELT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM RELT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT = " + intField(IELT, 8));
  };
  const Int nse = elementEntryWord(IELT, 1);
  const Int ipmplc = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail(-1);
  const Int ipmpar = ICDR00(12, ipmplc + 12);
  const Int retained = ipmpar > 0 ? ICDR00(13, ipmpar + 14) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (nse < 1 || retained > 0) return;
  std::array<Int, 10> odis{};
  Int f = 0;
  ODIR80(IELT, 10, odis.data(), f);
  if (f < 0) return fail(-2);
  if (odis[8] < 0) return;
  for (const auto& [name, field] : {std::pair{"SAVE", 1}, {"SAVE", 2}, {"REST", 2}}) {
    Int v = 0;
    CARP80(name, 0, field, v, f);
    if (f == -4) v = 0, f = 0;  // a card shorter than the field
    if (f < 0) return fail(-2);
    if (v > 0) return;
  }
  writeMessageBlanks(2);
  std::set<Int> marked = {120, 121, 122, 126, 130, 131, 132, 147, 148,
                          149, 150, 155, 156, 157, 165, 166, 167};
  if (odis[0] > -2) marked.insert({107, 146});
  if (odis[1] > -2) marked.insert({111, 112, 115, 145});
  std::array<Int, kWords> w{};
  Int at = ipmplc + kFirst - 1;
  NCDR01(12, at, kWords, w.data());
  if (safe.IERR() < 0) return fail(-1);
  const std::array<Int, kWords> before = w;
  auto word = [&](Int k) { return before[static_cast<std::size_t>(k - kFirst)]; };
  // A partner word holds either the same matrix or (with generalised freedoms) a matrix bordered
  // by reference around it, whose release gives back this matrix's blocks as well: either way
  // the matrix is left to the partner.
  auto heldByPartner = [&](Int, Int partner) {
    return marked.count(partner) != 0 && word(partner) > 0;
  };
  std::set<Int> released;
  bool failed = false;
  for (Int k : marked) {
    const Int p = word(k);
    if (p <= 0) continue;
    bool leave = false;
    switch (k) {
      case 107: leave = heldByPartner(k, 146); break;
      case 112: leave = heldByPartner(k, 145); break;
      case 115:
        leave = heldByPartner(k, 145) ||
                (!(marked.count(145) != 0 && word(145) > 0) && word(112) == p &&
                 marked.count(112) != 0);
        break;
      case 122:
      case 157: leave = heldByPartner(k, 150); break;
      case 132:
      case 165:
      case 167: leave = heldByPartner(k, 148); break;
      default: break;
    }
    if (!leave && released.count(p) == 0) {
      RESM03(kMdiArray, p);
      if (safe.IERR() < 0) {
        failed = true;
        break;
      }
      released.insert(p);
    }
    writeMessage("     MATRIX" + intField(k, 4) + " IN MPLCD HAS BEEN RELEASED BY RELT80");
    w[static_cast<std::size_t>(k - kFirst)] = 0;
  }
  // Any other word that named a released matrix would point at freed control data.
  for (Int k = kFirst; k < kFirst + kWords; ++k)
    if (released.count(word(k)) != 0) w[static_cast<std::size_t>(k - kFirst)] = 0;
  if (failed) {
    const Int keep = safe.IERR();
    safe.IERR() = 0;
    at = ipmplc + kFirst - 1;
    NCDW01(12, at, kWords, w.data());
    safe.IERR() = keep;
    return fail(-1);
  }
  at = ipmplc + kFirst - 1;
  NCDW01(12, at, kWords, w.data());
  if (safe.IERR() < 0) return fail(-1);
  writeMessageBlanks(2);
}

}  // namespace pelmox
