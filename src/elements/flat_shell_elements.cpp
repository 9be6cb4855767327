// The flat triangular shell driver (see the header). Its matrices live in its own fixed arrays;
// every node of the element carries all six freedoms in the superelement, in the element's
// order, so the matrices are stored as they come out of the transformation.
#include "elements/flat_shell_elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "control/command_lookups.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_loop.hpp"
#include "elements/element_warnings.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kGelth = 9, kNnod = 3, kNedof = 18;

Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return elements::nearestInteger(k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0);
}

// The driver's matrices, kept in its own storage.
struct ShellMatrices {
  std::array<Real, kNedof * kNedof> EK{}, EM{}, T{}, K{};
};
ShellMatrices& shellMatrices() {
  static ShellMatrices m;
  return m;
}

}  // namespace

void ESFT80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const Int iex = gelmInt(GELM, NGELM, 1);
  const Int eltyp = gelmInt(GELM, NGELM, 3);
  const bool ftas = eltyp == 59;
  const char* elname = ftas ? "FTAS" : "FTRS";
  const std::string parameters = "     IELT =" + intField(IELT, 9) + " ISE =" + intField(ISE, 6) +
                                 " NGELM =" + intField(NGELM, 3) + " IFILE =" + intField(IFILE, 3);
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  auto leave = [&] {
    if (trace > 2) writeMessage(" LEAVING ESFT80");
  };
  auto inputBlock = [&](std::string_view heading) {
    writeMessage(heading);
    writeMessage(parameters);
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    CHGLIN(2);
    WRLINE(std::string_view(" "));
    WRLINE(" *** ERROR *** The run terminated for element number" + intField(iex, 8));
    WRLINE("               Element type =" + intField(eltyp, 4) + " (" + elname + ", 3-n shell)");
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ESFT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    inputBlock("     WITH INPUT PARAMETERS: ");
    leave();
  };
  auto thicknessError = [&] {
    CHGLIN(3);
    WRLINE(std::string_view(" "));
    WRLINE(std::string_view(" *** ERROR ***"));
    WRLINE("     Negative or zero thickness was specified for elem." + intField(iex, 6));
    return fail(-45);
  };
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING ESFT80");
  }
  if (trace > 3) inputBlock("     WITH INPUT PARAMETERS:");
  auto show = [&](const Real* a, Int rows, Int cols, std::string_view title) {
    if (trace > 4) PRRM30(a, rows, cols, title, ISE);
  };

  IERR = 0;
  const Real eps = DMCH00(4);
  const Real F = elementControl.SECOND == 0.0 ? numcon.word(37) : elementControl.SECOND;
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip14 = elements::readControlWord(12, ipmplc + 13, failed);
  const Int element = elements::readControlWord(14, ip14 + ISE - 1, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  std::array<Int, 3> gcoord{};
  for (Int k = 0; k < 3; ++k)
    gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, ip57 + 15 + k, failed);
  if (failed || safe.IERR() < 0) return fail(-1);
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-2);

  // Element version: FTAS 2220, FTRS 0, or field 1 of the global ELOP command when above 0. A
  // negative field would hand the kernels negative digits: refused.
  Int ielvrs = ftas ? 2220 : 0, option = 0, e = 0;
  CARP80("ELOP", 0, 1, option, e);
  if (e == -4) e = 0, option = 0;  // a command without field 1 gives no version
  if (e < 0) return fail(-5);
  if (option < 0) {
    CHGLIN(3);
    WRLINE(std::string_view(" "));
    WRLINE(std::string_view(" *** ERROR ***"));
    WRLINE("     Negative element version" + intField(option, 8) + " given by ELOP for elem." +
           intField(iex, 6));
    return fail(-5);
  }
  if (option > 0) ielvrs = option;

  // Nodes, twice: the working copy (turned to the element's axes later) and the load driver's.
  Int nodes[kNnod];
  Real X[kNnod], Y[kNnod], Z[kNnod], coor[3 * kNnod];
  for (Int i = 0; i < kNnod; ++i) {
    nodes[i] = gelmInt(GELM, NGELM, 5 + i);
    std::array<Real, 5> rec{};
    const Int got = nodes[i] < 1 ? 1 : nodeCoordinateRecord(gcoord, nodes[i], rec);
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-2);
    X[i] = coor[i] = rec[2];
    Y[i] = coor[i + kNnod] = rec[3];
    Z[i] = coor[i + 2 * kNnod] = rec[4];
  }

  // Thickness: one record, or (-1) the mean of one per node with warning 18. A number below -1
  // names no thickness at all: refused like 0, never left to a stale value.
  const Int g = gelmInt(GELM, NGELM, 17);
  if (g == 0 || g < -1) return fail(-4);
  Real TH = 0.0;
  for (Int j = 1; j <= (g > 0 ? 1 : kNnod); ++j) {
    const Int number = g > 0 ? g : gelmInt(GELM, NGELM, 20 + j);
    std::array<Real, 4> rec{};
    Int idtype = 0;
    FREF80(IELT, 6, number, 4, rec, idtype, e);
    if (e < 0) return fail(-3);
    if (idtype != kGelth) {
      FRCH80(ISE, iex, eltyp, elname, 6, number, idtype);
      return fail(-4);
    }
    const Real t = rec[1];
    if (g > 0 ? !(t > 0.0) : !(t >= 0.0)) return thicknessError();
    TH += t;
  }
  if (g == -1) {
    TH /= static_cast<Real>(kNnod);
    const Int ival[2] = {ISE, IELT};
    CWAR80(18, ival, iw, e);
    const Int lval[1] = {iex};
    const Real rval[1] = {TH};
    LWAR80(18, 1, lval, rval);
    if (!(TH > 0.0)) return thicknessError();
  }

  // Warning 19: thicker than ten times the first side.
  const Real L = std::sqrt((X[1] - X[0]) * (X[1] - X[0]) + (Y[1] - Y[0]) * (Y[1] - Y[0]) +
                           (Z[1] - Z[0]) * (Z[1] - Z[0]));
  if (10.0 * L < TH) {
    const Int ival[2] = {ISE, IELT};
    CWAR80(19, ival, iw, e);
    const Int lval[1] = {iex};
    const Real rval[2] = {TH, L};
    LWAR80(19, 1, lval, rval);
  }

  // Material, always in plane stress.
  const Int matno = gelmInt(GELM, NGELM, 10);
  if (matno == 0) return fail(-4);
  matdat.word(1) = static_cast<Real>(matno);
  Real D[9] = {}, DELTA = 0.0;
  ELAS86(D, DELTA, IELT, ISE, 0, X, Y, Z, static_cast<Int4>(iw), trace, e);
  if (e == -4) {
    FRCH80(ISE, iex, eltyp, elname, 1, matno, -1);
    return fail(-4);
  }
  if (e < 0) return fail(-5);
  const Real ro = matdat.word(5);
  show(D, 3, 3, "ELAS");

  // Element axes; X, Y, Z become the coordinates in them.
  ShellMatrices& m = shellMatrices();
  COPL80(kNnod, X, Y, Z, kNedof, m.T.data(), e);
  if (e < 0) return fail(-5);
  show(m.T.data(), kNedof, kNedof, "  T ");

  Real* work = WORK();
  Int* iwork = IWORK();
  if (safe.NWORK() < safe.MAXSUB() * safe.MAXSUB() + kNedof * kNedof) return fail(-5);

  if (lctr(1) < 0) {
    const Int quiet = ipsw == 0 ? -1 : ipsw;
    FTRS31(X, Y, TH, D, elementControl.SINGK, m.EK.data(), ielvrs, ISE, quiet, iw, e);
    if (e < 0) return fail(-6);
    if (e == 1) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(21, ival, iw, e);
      const Int lval[1] = {iex};
      LWAR80(21, 0, lval, {});
    }
    show(m.EK.data(), kNedof, kNedof, "EKLO");
    e = 0;
    MCON11(m.T.data(), m.EK.data(), m.K.data(), kNedof, kNedof, e);
    if (e < 0) return fail(-8);
    show(m.K.data(), kNedof, kNedof, "EKGL");
    ALLK83(element, m.K.data(), kNedof, IFILE, iwork, work, e);
    if (e < 0) return fail(-7);
  }

  if (lctr(2) < 0) {
    const Int imas = lctr(2);
    if (std::fabs(ro) < eps) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(20, ival, iw, e);
      const Int lval[1] = {iex};
      LWAR80(20, 1, lval, {});
    } else if (imas >= -3) {
      const Int lump = imas == -1 ? 0 : 1;
      FTRS35(m.EM.data(), X[1], X[2], Y[2], TH, ielvrs, ISE, ro, lump, iw, ipsw, e);
      if (e < 0) return fail(-6);
      // FTRS: the rotation about the normal gets F times the mean of the in-plane rotational
      // inertias; FTAS keeps the drilling membrane's own.
      if (!ftas) {
        auto em = [&](Int r, Int c) -> Real& { return m.EM[static_cast<std::size_t>((r - 1) + kNedof * (c - 1))]; };
        for (Int i = 1; i <= kNnod; ++i)
          for (Int j = 1; j <= kNnod; ++j) {
            if (lump == 1 && i != j) continue;
            em(6 * i, 6 * j) = 0.5 * F * (em(6 * i - 2, 6 * j - 2) + em(6 * i - 1, 6 * j - 1));
          }
      }
      show(m.EM.data(), kNedof, kNedof, "EMLO");
      e = 0;
      MCON11(m.T.data(), m.EM.data(), m.K.data(), kNedof, kNedof, e);
      if (e < 0) return fail(-8);
      show(m.K.data(), kNedof, kNedof, "EMGL");
      if (lump == 0) {
        ALLM83(element, IFILE, kNedof, m.K.data(), iwork, work, e);
      } else {
        Real diagonal[kNedof];
        for (Int i = 0; i < kNedof; ++i) diagonal[i] = m.K[static_cast<std::size_t>(i + kNedof * i)];
        ALDM83(element, IFILE, kNedof, diagonal, iwork, work, e);
      }
      if (e < 0) return fail(-7);
    }
  }

  // Element loads: the load routines read D and the element axes from the plane element data.
  if (lctr(4) < 0) {
    std::copy(D, D + 9, planeElementData.D.begin());
    for (Int j = 0; j < 3; ++j)
      for (Int i = 0; i < 3; ++i)
        planeElementData.L[static_cast<std::size_t>(i + 3 * j)] = m.T[static_cast<std::size_t>(i + kNedof * j)];
    const Real th[kNnod] = {TH, TH, TH};
    ELFT80(IELT, ISE, iex, IFILE, kNnod, nodes, X, Y, coor, th, DELTA, ielvrs, e);
    if (e < 0) return fail(-5);
  }
  if (safe.IERR() < 0) return fail(-1);
  leave();
}

}  // namespace pelmox
