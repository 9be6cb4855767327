// Generalised matrices of the top level: see the header. Without generalised freedoms the
// generalised matrices are the internal-freedom matrices themselves. Results already present
// are kept, so that a second call (a restart) rebuilds nothing.
#include "solution/generalised_top_matrices.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "control/condition_limit.hpp"
#include "matrix/bordered_supermatrix.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "shell/print_module.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/static_condensation.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {

bool dataHandlingFailed() { return safe.IERR() < 0; }

// Step 8: the diagonal pattern descriptor (slot 170) with the row partitions of the first of
// Kii, Uii, Mii and the loads, all slots written back, and the updated pointers printed.
bool patternAndPrint(SuperelementRecords& r, Int Kii, Int Uii, Int Mii, Int L) {
  if (r.slot(170) == 0) {
    Int first = Kii;
    for (Int m : {Uii, Mii, L})
      if (first == 0) first = m;
    if (first > 0) {
      const Int ip = MPAR03(41, first, 41, first, 41, 42, 2, -1);
      if (ip < 1 || dataHandlingFailed()) return false;
      r.setSlot(170, ip);
    }
  }
  if (!r.writeSlots()) return false;
  if (safe.IPSW09() > 2) {
    writeMessage(" UPDATED POINTERS:");
    writeMessage("     MPLCD(145)  IPRIG  =" + intField(r.slot(145), 9));
    writeMessage("     MPLCD(146)  IPKIIG =" + intField(r.slot(146), 9));
    writeMessage("     MPLCD(147)  IPUIIG =" + intField(r.slot(147), 9));
    writeMessage("     MPLCD(148)  IPCIIG =" + intField(r.slot(148), 9));
    writeMessage("     MPLCD(150)  IPMIIG =" + intField(r.slot(150), 9));
    writeMessage("     MPLCD(170)  IPAII  =" + intField(r.slot(170), 9));
  }
  return true;
}

// Step 9: words 1 to 50 of array 72, the starts of five 8-word records in words 1 to 5; words
// reserved now start as zeros (the records are read before they are filled).
bool reserveResponseRecords() {
  const Int next = IACD03(72, 0);
  if (next < 51) {
    Int from = IACD03(72, 51 - next);
    CDAC01(72, from, 51 - next, 0);
  }
  const Int starts[5] = {7, 15, 23, 31, 39};
  Int at = 1;
  NCDW01(72, at, 5, starts);
  return !dataHandlingFailed();
}

// A symmetric (type 4) description of the square supermatrix IP, made anew with its row
// partitions and the upper-triangle entries of its address area: the damping of the
// generalised freedoms may be stored rectangular. 0 on failure.
Int symmetricView(Int ip) {
  std::vector<Int> w;
  if (!readMdi(41, ip, w) || w.size() < 8) return 0;
  const MdiCopy m{w.data()};
  if (m.type() == 4) return ip;
  if (m.type() != 5 || m.NCP() != m.NRP()) return 0;
  const Int nrp = m.NRP();
  for (Int p = 1; p <= nrp + 1; ++p)
    if (m.rowStart(p) != m.colStart(p)) return 0;
  std::vector<Int> ma(static_cast<std::size_t>(nrp * nrp + 2));
  Int at = m.IPMA();
  NCDR01(m.IAMA(), at, nrp * nrp + 2, ma.data());
  std::vector<Int> entries = {ma[0], 0};
  for (Int j = 1; j <= nrp; ++j)
    for (Int i = 1; i <= j; ++i) entries.push_back(ma[static_cast<std::size_t>(2 + (j - 1) * nrp + i - 1)]);
  std::vector<Int> mdi = {0, ma[0], 4, 42, 0, nrp, -1};
  for (Int p = 1; p <= nrp + 1; ++p) mdi.push_back(m.rowStart(p));
  mdi.push_back(0);
  const Int ipma = IACD03(42, static_cast<Int>(entries.size()));
  mdi[4] = ipma;
  const Int ipmdi = IACD03(41, static_cast<Int>(mdi.size()));
  if (dataHandlingFailed()) return 0;
  at = ipma;
  NCDW01(42, at, static_cast<Int>(entries.size()), entries.data());
  at = ipmdi;
  NCDW01(41, at, static_cast<Int>(mdi.size()), mdi.data());
  return dataHandlingFailed() ? 0 : ipmdi;
}

// A supermatrix with the row partitions of A and the column partitions of B whose blocks are
// all zero, on FILE. 0 on failure.
Int zeroCoupling(Int a, Int b, Int file) {
  const Int ip = MPAR03(41, a, 41, b, 41, 42, 5, -1);
  if (ip < 1 || dataHandlingFailed()) return 0;
  Int f = file;
  ALSZ03(41, ip, f);
  return dataHandlingFailed() ? 0 : ip;
}

// Steps 5 and 6: the generalised matrices bordered with the generalised freedoms. Returns 0 or
// the failure flag.
Int bordered(SuperelementRecords& r, Int IELT, Int IOPREG, bool needU, Int L) {
  Int Kii = r.slot(107), Uii = r.slot(117), Mii = r.slot(122), Cii = r.slot(132);
  // Displacements from a matrix interface file need no triangularised, mass or damping
  // matrix, and no stiffness when loads are present.
  if (IOPREG == 2) {
    Uii = Mii = Cii = 0;
    if (L > 0) Kii = 0;
  }
  const Int Kgg = r.slot(155), Mgi = r.slot(157), Cgg = r.slot(165), Cgi = r.slot(167);
  Int Rg = r.slot(159);
  const Int stiffFile = ICDR00(58, 7), massFile = ICDR00(58, 8), loadFile = ICDR00(58, 10);
  if (dataHandlingFailed()) return -1;
  Int f = 0;
  // Step 5: the triangularised matrix by static condensation when it is needed and missing.
  if (IOPREG != 2 && needU && Uii == 0 && r.slot(147) == 0) {
    std::vector<Int> rec(21, 0);
    KRED61(IELT, stiffFile, conditionLimit.EPSSOL, rec.data());
    if (rec[0] == -5 || rec[0] < -1000) {
      for (int k = 0; k < 2; ++k) CHGLIN(1);
      const char* singular = " *** Singular stiffness matrix on top level.";
      WRLINE(std::string_view(singular));
      writeMessage(singular);
      CHGLIN(1);
      RMSG90(IELT, rec.data());
      CHGLIN(1);
      for (const char* l : {"     For eigenvalue solution of a free model, use ",
                            "     Householder or subspace with shift."}) {
        WRLINE(std::string_view(l));
        writeMessage(l);
      }
      return -7;
    }
    if (rec[0] < 0) return -2;
    if (!r.rereadSlots()) return -1;
    Kii = r.slot(107);
    Uii = r.slot(117);
  }
  if (Kgg < 1) return -2;
  // Step 6.1: zero couplings.
  Int zeroK = 0, zeroU = 0;
  if (Kii > 0 && r.slot(146) == 0 && (zeroK = zeroCoupling(Kgg, Kii, stiffFile)) == 0) return -2;
  if (Uii > 0 && r.slot(147) == 0 && (zeroU = zeroCoupling(Kgg, Uii, stiffFile)) == 0) return -2;
  // Step 6.2: Kgg as a diagonal D and as a symmetric S.
  Int D = 0, S = 0, T = 0;
  COPY21(41, Kgg, 41, D, 42, stiffFile, 1, 2, 0, f);
  if (f < 0) return -2;
  COPY21(41, Kgg, 41, S, 42, stiffFile, 1, 4, 0, f);
  if (f < 0) return -3;
  // Step 6.3: T = D^-1/2 as a symmetric matrix when U is needed; D becomes the unit matrix.
  if (needU) {
    SQRT28(41, D, f);
    if (f < 0) return -2;
    DINV28(41, D, f);
    if (f < 0) return -2;
    COPY21(41, D, 41, T, 42, stiffFile, 1, 4, 0, f);
    if (f < 0) return -4;
  }
  UNIT21(41, D, f);
  if (f < 0) return -2;
  auto border = [&](Int a, Int b, Int c, Int iop, Int code) {
    Int out = 0, e = 0;
    CMMD80(a, b, c, out, 1, iop, e);
    return e < 0 ? -code : out;
  };
  // Step 6.4: the mass [unit, Mgi; Mgi', Mii].
  if (Mii > 0 && r.slot(150) == 0) {
    Int unit = 0;
    COPY21(41, D, 41, unit, 42, massFile, 1, 4, 0, f);
    if (f < 0) return -5;
    const Int m = border(unit, Mgi, Mii, 0, 2);
    if (m < 0) return m;
    r.setSlot(150, m);
  }
  // Step 6.5: the stiffness [S, 0; 0, Kii].
  if (Kii > 0 && r.slot(146) == 0) {
    const Int k = border(S, zeroK, Kii, 0, 3);
    if (k < 0) return k;
    r.setSlot(146, k);
  }
  // Step 6.6: the damping [Cgg, Cgi; Cgi', Cii], Cgg seen through a symmetric description of
  // its own (its stored description is left as it is).
  if (Cii > 0 && r.slot(148) == 0) {
    const Int cgg = Cgg > 0 ? symmetricView(Cgg) : 0;
    if (cgg < 1) return -4;
    const Int c = border(cgg, Cgi, Cii, 0, 4);
    if (c < 0) return c;
    r.setSlot(148, c);
  }
  // Step 6.7: the triangularised matrix [T, 0; 0, Uii].
  if (Uii > 0 && r.slot(147) == 0 && T > 0) {
    const Int u = border(T, zeroU, Uii, 0, 5);
    if (u < 0) return u;
    r.setSlot(147, u);
  }
  // Step 6.8: the loads Rg over L, made anew on every call.
  if (L > 0) {
    if (Rg < 1 && (Rg = zeroCoupling(Kgg, L, loadFile)) == 0) return -6;
    const Int rig = border(Rg, 0, L, 1, 6);
    if (rig < 0) return rig;
    r.setSlot(145, rig);
  }
  if (safe.IPSW09() > 6) {
    for (const auto& [slot, title] :
         {std::pair<Int, const char*>{150, " Generalised Mass Matrix:"},
          {146, " Generalised Stiffness Matrix:"}, {148, " Generalised Damping Matrix:"},
          {147, " Generalised Triangularised Matrix:"}, {145, " Generalised Load Matrix:"}}) {
      if (r.slot(slot) < 1) continue;
      writeMessage(title);
      DMCD03(41, r.slot(slot), 2);
    }
  }
  return 0;
}

}  // namespace

void PREG91(Int IELT, Int IOPREG, Int& IERR) {
  const bool trace = safe.IPSW09() > 1;
  if (trace) {
    writeMessage(" ENTERING PREG91");
    if (safe.IPSW09() > 2)
      writeMessage(" IELT =" + intField(IELT, 9) + " IOPREG =" + intField(IOPREG, 4));
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PREG91");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" IELT =" + intField(IELT, 9));
  };
  // Step 2: the structure's matrices.
  SuperelementRecords r;
  if (!r.read(IELT) || dataHandlingFailed()) return fail(-1);
  const Int Kii = r.slot(107), Uii = r.slot(117), Mii = r.slot(122), Cii = r.slot(132);
  Int L = r.slot(115);
  if (L == 0) L = r.slot(112);
  if (L == 0 && IOPREG == 2) L = r.slot(119);
  const Int NG = r.par(22);

  // Steps 3 and 4: whether the triangularised matrix is needed, from the eigenvalue status.
  bool needU = false, skip = false;
  if (IOPREG == 2 && NG > 0) {
    needU = false;
  } else {
    std::array<Int, 3> triple{};
    Int at = 7;
    NCDR01(59, at, 3, triple.data());
    if (dataHandlingFailed()) return fail(-1);
    if (triple[2] >= 1) {
      std::array<Int, 5> words{};
      at = triple[1];
      NCDR01(triple[0], at, std::min<Int>(triple[2], 5), words.data());
      if (dataHandlingFailed()) return fail(-1);
      needU = words[0] != -1;
      if (words[1] == -1) {
        std::vector<Real> eigs;
        if (!readCommandArea(globalCommand(1, 8), eigs)) return fail(-1);
        if (eigs.empty()) return fail(-6);
        const Real shift = eigs.size() > 10 ? eigs[10] : 0.0;
        needU = shift <= 1.0e-12;
      }
      skip = words[4] == -1;
    }
  }
  if (NG > 0 && !skip) {
    const Int status = bordered(r, IELT, IOPREG, needU, L);
    if (status != 0) return fail(status);
  }
  if (NG > 0 || skip) {
    if (!skip && !r.writeSlots()) return fail(-1);
    if (!skip && !patternAndPrint(r, Kii, Uii, Mii, L)) return fail(-1);
    if (!reserveResponseRecords()) return fail(-1);
    if (trace) {
      writeMessage(" LEAVING PREG91");
      if (safe.IPSW09() > 2) writeMessage(" IERR =" + intField(IERR, 5));
    }
    return;
  }

  // Step 7: the generalised matrices are the internal ones (slots already set are kept).
  auto keep = [&](Int slot, Int value) {
    if (r.slot(slot) == 0) r.setSlot(slot, value);
  };
  keep(146, Kii);
  keep(150, Mii);
  keep(145, L);
  keep(148, Cii);
  keep(147, Uii);
  if (!r.writeSlots() || !patternAndPrint(r, Kii, Uii, Mii, L)) return fail(-1);
  if (!reserveResponseRecords()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING PREG91");
    if (safe.IPSW09() > 2) writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
