// Numeric constants of the element library and the integration rules built from them: CNST30
// fills NUMCON, GAUS30 hands out the Gauss-Legendre rules of 2 to 4 points, TRIN30 the
// triangle rules of 1, 3, 4 and 7 points (with its trace and error prints), VERS30 the
// library's version record. Every rule value is taken from NUMCON, never recomputed.
#include "elements/numeric_constants.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "elements/zorvu/element_trace.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

using zorvu::kHyphens;

// Word K of NUMCON.
Real w(Int k) { return numcon.word(k); }

// One ready-made line on UNIT; a unit outside 1..99 loses it.
void printLine(Int4 unit, std::string_view line) {
  if (unit < 1 || unit > kMaxUnit) return;
  writeLine(unit, line);
}

// One formatted write on UNIT.
void print(Int4 unit, std::string_view fmt, std::span<const FmtItem> items) {
  if (unit < 1 || unit > kMaxUnit) return;
  writeUnit(unit, fmt, items);
}

void printInt(Int4 unit, std::string_view label, Int value) {
  const std::string text(label);
  const FmtItem items[] = {FmtItem(text), FmtItem(value)};
  print(unit, "(A,I6)", items);
}

// An array under its label, seven values a line (the label line alone when COUNT is 0).
void printArray(Int4 unit, std::string_view label, std::span<const Real> values) {
  const std::string text(label);
  std::vector<FmtItem> items;
  items.reserve(values.size() + 1);
  items.emplace_back(text);
  appendItems(items, values.data(), values.size());
  print(unit, "(A10,1P,7E14.6/(10X,1P,7E14.6))", items);
}


// The closing trace: leaving line, and at 8 or more (or after an error) the output block.
void printLeaving(Int4 unit, bool outputBlock, std::span<const Real> rl1,
                  std::span<const Real> rl2, std::span<const Real> wth, Int IERR) {
  printLine(unit, " LEAVING SUBROUTINE TRIN30");
  if (!outputBlock) return;
  printLine(unit, "     WITH OUTPUT PARAMETERS:");
  printArray(unit, "     RL1  ", rl1);
  printArray(unit, "     RL2  ", rl2);
  printArray(unit, "     WTH  ", wth);
  printInt(unit, "     IERR   = ", IERR);
  printLine(unit, kHyphens);
}

// Copies VALUE blank-padded (or cut) to the caller's length, or to WIDTH when RESULT is empty.
void giveField(std::string& result, std::string_view value, std::size_t width) {
  const std::size_t len = result.empty() ? width : result.size();
  result.assign(value.substr(0, std::min(len, value.size())));
  result.resize(len, ' ');
}

}  // namespace

void CNST30() { numcon.words = NUMCON::kValues; }

void resetNumcon() { CNST30(); }

[[gnu::hot]] void GAUS30(std::span<Real> XG, std::span<Real> WG, Int N) {
  if (N < 2 || N > 4) return;
  if (XG.size() < static_cast<std::size_t>(N) || WG.size() < static_cast<std::size_t>(N)) return;
  switch (N) {
    case 2:
      XG[0] = w(47), XG[1] = -w(47);
      WG[0] = w(3), WG[1] = w(3);
      break;
    case 3:
      XG[0] = w(49), XG[1] = w(50), XG[2] = -w(49);
      WG[0] = w(51), WG[1] = w(52), WG[2] = w(51);
      break;
    case 4:
      XG[0] = w(53), XG[1] = w(54), XG[2] = -w(54), XG[3] = -w(53);
      WG[0] = w(55), WG[1] = w(56), WG[2] = w(56), WG[3] = w(55);
      break;
  }
}

void TRIN30(std::span<Real> RL1, std::span<Real> RL2, std::span<Real> WTH, Int INT, Int4 IW,
            Int IPRINT, Int& IERR) {
  if (IPRINT >= 6) {
    printLine(IW, kHyphens);
    printLine(IW, " ENTERING SUBROUTINE TRIN30");
  }
  if (IPRINT >= 7) {
    printLine(IW, "     WITH INPUT PARAMETERS:");
    printInt(IW, "     INT    = ", INT);
  }
  const bool known = INT == 1 || INT == 3 || INT == 4 || INT == 7;
  const std::size_t n = INT > 0 ? static_cast<std::size_t>(INT) : 0;
  const bool fits = RL1.size() >= n && RL2.size() >= n && WTH.size() >= n;
  if (!known || !fits) {
    IERR = -1;
    printLine(IW, "");
    printLine(IW, " *** ERROR RETURN FROM TRIN30");
    printInt(IW, "     ERROR FLAG = ", IERR);
    printLine(IW, "     WITH INPUT PARAMETERS:");
    printInt(IW, "     INT    = ", INT);
    // The first INT entries, as far as the caller's arrays reach.
    const auto head = [n](std::span<Real> a) {
      return std::span<const Real>(a.data(), std::min(n, a.size()));
    };
    printLeaving(IW, true, head(RL1), head(RL2), head(WTH), IERR);
    return;
  }
  IERR = 0;
  const Real half = w(12);
  switch (INT) {
    case 1:
      RL1[0] = w(13);
      RL2[0] = w(13);
      WTH[0] = w(12);
      break;
    case 3:
      RL1[0] = w(12), RL1[1] = w(2), RL1[2] = w(12);
      RL2[0] = w(12), RL2[1] = w(12), RL2[2] = w(2);
      WTH[0] = WTH[1] = WTH[2] = w(16);
      break;
    case 4:
      RL1[0] = w(13), RL1[1] = w(20), RL1[2] = w(15), RL1[3] = w(15);
      RL2[0] = w(13), RL2[1] = w(15), RL2[2] = w(20), RL2[3] = w(15);
      WTH[0] = -w(67);
      WTH[1] = WTH[2] = WTH[3] = w(66);
      break;
    case 7: {
      const Real a = w(89), b = w(90), c = w(86), d = w(87);
      const Real r1[7] = {w(13), a, b, b, c, d, d};
      const Real r2[7] = {w(13), b, a, b, d, c, d};
      const Real wt[7] = {half * w(25), half * w(91), half * w(91), half * w(91),
                          half * w(88), half * w(88), half * w(88)};
      std::copy_n(r1, 7, RL1.begin());
      std::copy_n(r2, 7, RL2.begin());
      std::copy_n(wt, 7, WTH.begin());
      break;
    }
  }
  if (IPRINT >= 6)
    printLeaving(IW, IPRINT >= 8, RL1.first(n), RL2.first(n), WTH.first(n), IERR);
}

void VERS30(std::string& NAME, std::string& TITLE, std::string& VERSION, std::string& IMPL,
            std::string& TEXT2, std::string& DATE) {
  giveField(NAME, "ZORVU", 12);
  giveField(TITLE, "", 100);
  giveField(VERSION, "1.9-07", 11);
  giveField(IMPL, "", 11);
  giveField(TEXT2, "", 100);
  giveField(DATE, "20-NOV-2008", 11);
}

}  // namespace pelmox
