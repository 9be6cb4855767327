// Displacements of an axisymmetric superelement summed round the circumference over the
// harmonic passes, and their print after the last pass.
#include "retracking/axisymmetric_displacement_print.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/axisymmetric_control.hpp"
#include "retracking/displacement_print.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/node_vector_table.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr std::size_t kLine = 132;

// The circumferential set's descriptor of each superelement, from its first pass. A later pass
// retracks the structure again into a new MACD entry, whose word 10 does not hold it.
std::map<Int, Int>& setDescriptors() {
  static std::map<Int, Int> kept;
  return kept;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The values of one node in 1PE13.5 fields, six to a line; the first line after LEAD, the
// others after as many blanks. DDVECTOR (when not negative) in columns 122 to 127 of the first.
void valueLines(const std::string& lead, const std::vector<Real>& v, Int ddvector = -1) {
  for (std::size_t k = 0; k < std::max<std::size_t>(v.size(), 1); k += 6) {
    std::string line = k == 0 ? lead : blanks(lead.size());
    for (std::size_t j = k; j < std::min(v.size(), k + 6); ++j) line += realField("(1PE13.5)", v[j]);
    line.resize(kLine, ' ');
    if (k == 0 && ddvector >= 0) line.replace(121, 6, intField(ddvector, 6));
    WRLINE(line);
  }
}

std::string quantity(Int IARB) {
  return IARB == 2 ? "VELOCITIES" : IARB == 4 ? "ACCELERATIONS" : "DISPLACEMENTS";
}

// The nine heading lines of station K.
std::vector<std::string> headingLines(Int IARB, Int ILOOP, bool top, bool axi, Int K) {
  std::vector<std::string> h(9);
  const std::string what = quantity(IARB);
  h[1] = top ? "      " + what + " AT NODES OF THE STRUCTURE"
             : "      " + std::string(IARB == 0 ? "DISPLACEMENT" : what) + " AT NODES OF BUILTELEMENT";
  h[2] = "      THE " + what +
         " ARE REFERRED TO THE GLOBAL COORDINATE SYSTEM WHERE NO TRANSFORMATION IS SPECIFIED.";
  h[3] = "      " + std::string(100, '*');
  if (axi && axma.NSTPC > 1)
    h[4] = "      THE" + intField(K, 4) + "  POINT ALONG THE CIRCUMFERENCE  WITH THETA =" +
           intField((K - 1) * 90, 5) + "  DEGREES";
  h[6] = displacementNodeHeader(IARB, axi, 14);
  h[7] = displacementColumnHeader(ILOOP, axi);
  for (std::string& l : h) l.resize(kLine, ' ');
  return h;
}

}  // namespace

void PRIA78(Int IELTS, Int IPL, Int* MACD, Int IPMPAI, Int IPRINT, Int ISTORE, Int ILOOP, Int IARB,
            Int& IERR) {
  const Int IELT = MACD[0];
  auto inputs = [&] {
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IPL =" + intField(IPL, 8) + " IELT =" +
                 intField(IELT, 8) + " IPMPAI =" + intField(IPMPAI, 8) + " IPRINT =" +
                 intField(IPRINT, 4) + " ISTORE =" + intField(ISTORE, 4) + " ILOOP =" +
                 intField(ILOOP, 4) + " IARB =" + intField(IARB, 4));
  };
  if (safe.IPSW07() > 1) writeMessage("ENTERING SUBROUTINE PRIA78");
  if (safe.IPSW07() > 2) inputs();
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  bool headed = false;
  auto leave = [&](Int flag) {
    IERR = flag;
    if (headed) TABHDG({}, 0);
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    if (IERR < 0) {
      writeMessageBlanks(2);
      writeMessage(" *** ERROR RETURN FROM PRIA78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 4));
      inputs();
    }
    TIMR00(clock, cpu, channel, 1);
    if (safe.IPSW07() >= 1)
      writeMessage(" PRINT OF DISPLACEMENTS PERFORMED            " + std::string("   CPU TIME:") +
                   realField("(F9.3)", cpu) + "   CLOCK TIME:" + realField("(F9.3)", clock) +
                   "   CHANNEL TIME:" + realField("(F9.3)", channel));
    if (safe.IPSW07() > 2) writeMessage("     IERR =" + intField(IERR, 4));
    if (safe.IPSW07() > 1) writeMessage("LEAVING  SUBROUTINE PRIA78");
  };
  if (safe.IERR() < 0) return leave(-1);
  IERR = 0;
  const Int entry = safe.NMPCD() * (IELT - 1);
  if (IELT < 1 || ICDR00(11, entry + 1) <= 0) return leave(0);
  const Int b = mplcdStart(IELT);
  auto slot = [&](Int s) { return ICDR00(12, b + s - 1); };
  const Int p13 = slot(13), p15 = slot(15), p57 = slot(57), p77 = slot(77);
  const Int p67 = ICDR00(12, mplcdStart(IELTS) + 66);
  const Int NNOD = ICDR00(13, p13);
  const Int NDOF = ICDR00(13, p13 + 12) + ICDR00(13, p13 + 13) + ICDR00(13, p13 + 14);
  const Int coordFile = p57 > 0 ? ICDR00(57, p57 + 15) : 0;
  const Int coordAddress = p57 > 0 ? ICDR00(57, p57 + 16) : 0;
  const Int caseFile = p67 > 0 ? ICDR00(67, p67 + 9) : 0;
  const Int caseBase = p67 > 0 ? ICDR00(67, p67 + 10) : 0;
  const Int IFILE = ICDR00(58, 19);
  if (safe.IERR() < 0) return leave(-1);
  const bool axi = axma.NWAXSY > 0;
  const Int NSTPC = std::max<Int>(axma.NSTPC, 1);
  const bool first = axma.IHARM < 2;

  // The harmonic's vectors, recovered with word 10 clear: from the first pass on it holds the
  // circumferential set, which is no displacement matrix of this pass.
  Int IPROUT = 0, NRH = 0, flag = 0;
  const Int kept = MACD[9];
  if (!first) MACD[9] = 0;
  recoverResponseVectors(MACD, IFILE, IPROUT, NRH, flag);
  if (!first) MACD[9] = kept;
  if (flag < 0) return leave(-2);
  if (axi) ISTORE = 1;

  Int base = IPROUT;
  if (first && ISTORE > 0) {
    const Int desc = IACD03(41, 7);
    if (safe.IERR() < 0 || desc < 1) return leave(-1);
    if (axi && NSTPC > 1) {
      CIRC78(NRH, NDOF, IPROUT, flag, IFILE);
      if (flag < 0 || safe.IERR() < 0) return leave(-1);
      base = IPROUT;
    }
    const Int words[7] = {0, NRH, 105, IFILE, base, NSTPC * NDOF * NRH, 1};
    Int at = desc;
    NCDW01(41, at, 7, words);
    Int ipmar = 0, r1 = 0, ipmacd = 0;
    MARP70(IELTS, IPL, ipmar, r1, flag);
    if (flag == 0) MARV70(IPMPAI, ipmar, r1, ipmacd, flag);
    if (flag != 0 || ipmacd < 1 || safe.IERR() < 0) return leave(-1);
    at = ipmacd + 9;
    SCDW00(retrackArray::MACD, at, desc);
    at = ipmacd + 12;
    SCDW00(retrackArray::MACD, at, 0);
    if (safe.IERR() < 0) return leave(-1);
    MACD[9] = desc;
    MACD[12] = 0;
    setDescriptors()[IELT] = desc;
  } else if (!first && NSTPC > 1) {
    const auto found = setDescriptors().find(IELT);
    const Int desc = MACD[9] > 0 ? MACD[9] : found == setDescriptors().end() ? 0 : found->second;
    if (desc < 1 || ICDR00(41, desc + 2) != 105) return leave(-1);
    base = ICDR00(41, desc + 4);
    if (safe.IERR() < 0) return leave(-1);
    if (safe.NWORK() < 4 * NDOF + 15) return leave(-5);
    std::vector<Real> harmonic(static_cast<std::size_t>(NDOF)), stored(harmonic.size());
    for (Int i = 1; i <= NRH; ++i) {
      Int at = IPROUT + NDOF * (i - 1);
      MARD02(IFILE, at, NDOF, harmonic.data());
      for (Int k = 1; k <= NSTPC; ++k) {
        const Real angle = 2.0 * std::numbers::pi * static_cast<Real>((k - 1) * axma.NFH) /
                           static_cast<Real>(NSTPC);
        const Real cs = std::cos(angle), sn = std::sin(angle);
        Int to = base + NDOF * ((i - 1) * NSTPC + k - 1);
        Int from = to;
        MARD02(IFILE, from, NDOF, stored.data());
        for (Int r = 0; r < NDOF; ++r)
          stored[static_cast<std::size_t>(r)] += harmonic[static_cast<std::size_t>(r)] * (r % 3 == 2 ? sn : cs);
        MAWT02(IFILE, to, NDOF, stored.data());
      }
    }
    if (safe.IERR() < 0) return leave(-1);
  }
  // With one station a later pass prints its own values (base = IPROUT), as described above.
  const Int points = !first && NSTPC == 1 ? 1 : NSTPC;

  if (axma.IPRT > 0 && IPRINT > 0 && axma.NSTPC > 0) {
    std::vector<Real> values(static_cast<std::size_t>(std::max<Int>(NDOF, 1)));
    for (Int k = 1; k <= points; ++k) {
      TABHDG(headingLines(IARB, ILOOP, IPMPAI < 1, axi, k), 9);
      headed = true;
      CHGPAG(0);
      Int coordAt = coordAddress;
      // Every station walks the description groups of a time response from their start.
      Int group = 0, groupEnd = 0, nextGroup = caseBase + 1, timeAt = 0, kind = 0, ident = 0;
      for (Int m = 1; m <= NNOD; ++m) {
        const Int firstFreedom = ICDR00(15, p15 + m - 1), n = ICDR00(15, p15 + m) - firstFreedom;
        const Int external = ICDR00(77, p77 + m - 1);
        std::array<Real, 5> coord{};
        Int at = coordAt;
        MARD02(coordFile, at, 5, coord.data());
        if (safe.IERR() < 0) return leave(-1);
        coordAt += nearestInt(coord[0]) + 1;
        if (n < 0 || firstFreedom + n - 1 > NDOF) return leave(-1);
        std::string line = "  " + intField(external, 6) + "  ";
        for (int c = 2; c <= 4; ++c) line += realField("(1PE11.3)", coord[static_cast<std::size_t>(c)]);
        WRLINE(line);
        for (Int l = 1; l <= NRH; ++l) {
          std::vector<Real> v(static_cast<std::size_t>(n));
          Int from = base + NDOF * (NSTPC * (l - 1) + k - 1) + firstFreedom - 1;
          if (!first && NSTPC == 1) from = IPROUT + NDOF * (l - 1) + firstFreedom - 1;
          if (n > 0) MARD02(IFILE, from, n, v.data());
          if (safe.IERR() < 0) return leave(-1);
          if (ILOOP > 4) {
            valueLines(blanks(28) + "LOADCASE" + intField(l, 5) + "  ", v);
          } else if (ILOOP == 4) {
            if (l > groupEnd) {
              std::array<Real, 4> g{};
              Int gat = nextGroup;
              MARD02(caseFile, gat, 4, g.data());
              nextGroup += 4;
              group = nearestInt(g[1]);
              groupEnd += group;
              ident = nearestInt(g[2]);
              kind = nearestInt(g[3]);
              timeAt = caseBase + nearestInt(g[0]);
            }
            Real time = 0;
            Int tat = timeAt++;
            MARD02(caseFile, tat, 1, &time);
            if (safe.IERR() < 0) return leave(-1);
            valueLines(blanks(6) + (kind > 2 ? " SEASTATE " : "  LOHI  ID") + intField(ident, 5) +
                           blanks(6) + "TIME" + realField("(F10.3)", time) + "  ",
                       v, l + (NRH * IARB) / 2);
          } else if (ILOOP == 2 || ILOOP == 3) {
            std::array<Real, 2> d{};
            Int dat = caseBase + ((l - 1) / 2) * 2;
            MARD02(caseFile, dat, 2, d.data());
            if (safe.IERR() < 0) return leave(-1);
            if (l % 2 == 1)
              valueLines(" LOADCASE" + intField(nearestInt(d[0]), 5) + blanks(13) + "R E A L   PART  ", v, l);
            else
              valueLines(" FREQ." + realField("(F10.3)", d[1]) + " HZ." + blanks(5) + "IMAGINARY PART  ", v, l);
            if (l == NRH) CHGLIN(1);
          } else if (ILOOP == 1) {
            valueLines(blanks(21) + "EIGENVECTOR NO." + intField(l, 5) + "  ", v);
          }
        }
      }
      TABHDG({}, 0);
      headed = false;
    }
  }
  if (ISTORE < 1 && NRH > 0) REMD03(IFILE, IPROUT, NRH * NSTPC * NDOF);
  leave(0);
}

}  // namespace pelmox
