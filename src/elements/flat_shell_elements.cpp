// The flat shell drivers (see the header): one routine runs both, the quadrilateral adding its
// shape checks, its warp correction and the membrane data that its mass and loads take from the
// stiffness kernel. The matrices live in the driver's own fixed arrays; every node of the
// element carries all six freedoms in the superelement, in the element's order, so the matrices
// are stored as they come out of the transformation.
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
#include "elements/quadrilateral_checks.hpp"
#include "elements/zorvu/drilling_quad.hpp"
#include "elements/zorvu/flat_quad_shell.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kGelth = 9, kMaxNedof = 24;

Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return elements::nearestInteger(k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0);
}

// The driver's matrices, kept in its own storage: EK, EM, T, K in the element's order, the
// warp correction W, the quadrilateral membrane's A1 (LQUA) and ADQ (DFQA), and the projector's
// work.
struct ShellMatrices {
  std::array<Real, kMaxNedof * kMaxNedof> EK{}, EM{}, T{}, K{}, W{}, WA{};
  std::array<Real, 32> A1{};
  std::array<Real, 36> ADQ{};
  std::array<Real, 36> ATA{}, ATAI{};
  std::array<Real, kMaxNedof * 6> AATAI{};
};
ShellMatrices& shellMatrices() {
  static ShellMatrices m;
  return m;
}

void flatShellDriver(bool quad, Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM,
                     Int NGELM, Int IFILE, Int& IERR) {
  const Int kNnod = quad ? 4 : 3, kNedof = 6 * kNnod;
  const std::string_view name = quad ? "ESFQ80" : "ESFT80";
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const Int iex = gelmInt(GELM, NGELM, 1);
  const Int eltyp = gelmInt(GELM, NGELM, 3);
  const bool drilling = eltyp == 59 || eltyp == 60;
  const char* elname = quad ? (drilling ? "FQAS" : "FQUS") : (drilling ? "FTAS" : "FTRS");
  const std::string parameters =
      quad ? "     IELT =" + intField(IELT, 9) + "   ISE =" + intField(ISE, 7) + "   NGELM =" + intField(NGELM, 3)
           : "     IELT =" + intField(IELT, 9) + " ISE =" + intField(ISE, 6) + " NGELM =" + intField(NGELM, 3) +
                 " IFILE =" + intField(IFILE, 3);
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  auto leave = [&] {
    if (trace > 2) writeMessage(" LEAVING " + std::string(name));
  };
  auto inputBlock = [&](std::string_view heading) {
    writeMessage(heading);
    writeMessage(parameters);
    if (quad) writeMessage("     IFILE =" + intField(IFILE, 3));
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    CHGLIN(2);
    WRLINE(std::string_view(" "));
    WRLINE(" *** ERROR *** The run terminated for element number" + intField(iex, 8));
    WRLINE("               Element type =" + intField(eltyp, 4) + " (" + elname +
           (quad ? ", 4-n shell)" : ", 3-n shell)"));
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + std::string(name));
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    inputBlock(quad ? "     WITH INPUT PARAMETERS:" : "     WITH INPUT PARAMETERS: ");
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
    writeMessage(" ENTERING " + std::string(name));
  }
  if (trace > 3) inputBlock("     WITH INPUT PARAMETERS:");
  auto show = [&](const Real* a, Int rows, Int cols, std::string_view title) {
    if (trace > 4) PRRM30(a, rows, cols, title, ISE);
  };

  IERR = 0;
  ShellMatrices& m = shellMatrices();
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

  // Element version: FTAS 2220, FQAS 1220, FTRS and FQUS 0, or field 1 of the global ELOP
  // command when not 0. A negative field would hand the kernels negative digits: refused.
  Int ielvrs = drilling ? (quad ? 1220 : 2220) : 0, option = 0, e = 0;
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
  if (option != 0) ielvrs = option;

  // Nodes, twice: the working copy (turned to the element's axes later) and the load driver's.
  Int nodes[4];
  Real X[4], Y[4], Z[4], coor[12];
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
  Int ishear = 0;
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
    // The shear option of the plate bending: word 4 of the last record fetched.
    ishear = std::max<Int>(0, elements::nearestInteger(rec[3]));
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
  COPL80(kNnod, X, Y, Z, kNedof, m.T.data(), e);
  if (e < 0) return fail(-5);
  show(m.T.data(), kNedof, kNedof, "  T ");

  // The quadrilateral's shape: diagonal ratio (warning 22), corner Jacobians, and a fourth node
  // off the plane of the first three (warning 14) with the warp option of the ELOP commands.
  Int warp = 0;
  if (quad) {
    const Real d13 = std::hypot(X[0] - X[2], Y[0] - Y[2]), d24 = std::hypot(X[1] - X[3], Y[1] - Y[3]);
    const Real R = std::max(d13, d24) / std::min(d13, d24);
    Real limit = 0.0;
    CARF80("ELCH", IELT, 3, limit, e);
    if (e == -4) e = 0, limit = 0.0;  // a missing field reads as not given
    if (e == 0 && limit == 0.0) {
      CARF80("ELCH", 0, 3, limit, e);
      if (e == -4) e = 0, limit = 0.0;
    }
    if (e < 0) return fail(-5);
    if (limit == 0.0) limit = 8.0;
    if (R > limit) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(22, ival, iw, e);
      const Int lval[1] = {iex};
      const Real rval[1] = {R};
      LWAR80(22, 1, lval, rval);
    }
    e = 0;
    JCQU80(IELT, ISE, iex, X, Y, e);
    if (e < 0) return fail(-5);
    if (std::fabs(Z[3]) > 1.0e-4 * d24) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(14, ival, iw, e);
      const Int lval[1] = {iex};
      const Real rval[1] = {Z[3]};
      LWAR80(14, 1, lval, rval);
      e = 0;
      CARP80("ELOP", 0, 4, warp, e);
      if (e == -4) e = 0, warp = 0;
      if (e == 0 && warp == 0) {
        CARP80("ELOP", IELT, 4, warp, e);
        if (e == -4) e = 0, warp = 0;
      }
      if (e < 0) return fail(-5);
      const bool printed = warningCounters.WARNCT[13] <= 20;
      if (warp == 1) {
        WPRO80(ISE, kNnod, kNedof, X, Y, Z, m.WA.data(), m.ATA.data(), m.ATAI.data(), m.AATAI.data(),
               m.W.data(), e);
        if (e < 0) return fail(-5);
        if (printed) {
          const std::string_view line = "     Warp correction is applied to stiffness matrix.";
          WRLINE(line);
          writeMessage(line);
        }
      } else if (warp == 2) {
        WECC80(ISE, kNnod, kNedof, Z, m.W.data(), e);
        if (e < 0) return fail(-5);
        if (printed) WRLINE(std::string_view("     Eccentricity transformation is performed for stiffness and mass matrices."));
      } else if (warp != 0) {
        // No correction is defined for other options: refused rather than applied with a stale W.
        CHGLIN(3);
        WRLINE(std::string_view(" "));
        WRLINE(std::string_view(" *** ERROR ***"));
        WRLINE("     Warp option" + intField(warp, 6) + " given by ELOP is not 0, 1 or 2 for elem." +
               intField(iex, 6));
        return fail(-5);
      }
    }
  }

  Real* work = WORK();
  Int* iwork = IWORK();
  if (safe.NWORK() < safe.MAXSUB() * safe.MAXSUB() + kNedof * kNedof) return fail(-5);
  const Int quiet = ipsw == 0 ? -1 : ipsw;
  // K := T' A T for the element's matrix A, through the warp correction W' A W first when WITHW.
  auto toSuperelementAxes = [&](Real* A, bool withW) -> Int {
    Int flag = 0;
    if (withW) {
      MCON11(m.W.data(), A, m.K.data(), kNedof, kNedof, flag);
      if (flag < 0) return -5;
      std::copy(m.K.begin(), m.K.begin() + kNedof * kNedof, A);
    }
    MCON11(m.T.data(), A, m.K.data(), kNedof, kNedof, flag);
    return flag < 0 ? -8 : 0;
  };

  // The quadrilateral's mass and loads take A1 or ADQ from its stiffness kernel.
  bool membraneData = false;
  if (quad ? (lctr(1) < 0 || lctr(2) < 0) : lctr(1) < 0) {
    e = 0;
    if (quad) {
      FQUS31(ishear, X, Y, TH, D, elementControl.SINGK, m.EK.data(), ielvrs, ISE, quiet, iw, e,
             m.A1.data(), m.ADQ.data());
      membraneData = e >= 0;
      // FQUS and FQAS: the mean drilling rotation follows the membrane's rotation; FQUS, whose
      // membrane has no drilling freedom, holds the differences of its drilling rotations too.
      if (e >= 0 && !tieDrillingToMembrane(m.EK.data(), X, Y, D, TH)) e = -1;
      if (e >= 0 && ielvrs == 0 && !holdRelativeDrilling(m.EK.data(), X, Y, D, TH)) e = -1;
    } else {
      FTRS31(X, Y, TH, D, elementControl.SINGK, m.EK.data(), ielvrs, ISE, quiet, iw, e);
      // FTAS: likewise; FTRS leaves its drilling rotations to the artificial block.
      if (e >= 0 && ielvrs != 0 && !tieTriangleDrillingToMembrane(m.EK.data(), X, Y, D, TH)) e = -1;
    }
    if (e < 0) return fail(-6);
    if (e == 1 && !quad) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(21, ival, iw, e);
      const Int lval[1] = {iex};
      LWAR80(21, 0, lval, {});
    }
    show(m.EK.data(), kNedof, kNedof, "EKLO");
    if (quad) show(m.A1.data(), 8, 4, " A1 ");
  }
  if (lctr(1) < 0) {
    if (const Int r = toSuperelementAxes(m.EK.data(), warp > 0); r < 0) return fail(r);
    show(m.K.data(), kNedof, kNedof, "EKGL");
    e = 0;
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
      e = 0;
      if (quad) {
        // An anisotropic material's Poisson ratio for the plate kernels, as the stiffness's.
        if (matdat.word(2) > 1.0) matdat.word(4) = 2 * D[3] / (D[0] + D[4]);
        FQUS35(m.EM.data(), m.A1.data(), m.ADQ.data(), X, Y, ishear, matdat.word(4), TH, ielvrs, ISE,
               ro, lump, iw, ipsw, e);
      } else {
        FTRS35(m.EM.data(), X[1], X[2], Y[2], TH, ielvrs, ISE, ro, lump, iw, ipsw, e);
      }
      if (e < 0) return fail(-6);
      // FTRS and FQUS: the rotation about the normal gets F times the mean of the in-plane
      // rotational inertias; FTAS and FQAS keep the drilling membrane's own.
      if (!drilling) {
        auto em = [&](Int r, Int c) -> Real& { return m.EM[static_cast<std::size_t>((r - 1) + kNedof * (c - 1))]; };
        for (Int i = 1; i <= kNnod; ++i)
          for (Int j = 1; j <= kNnod; ++j) {
            if (lump == 1 && i != j) continue;
            em(6 * i, 6 * j) = 0.5 * F * (em(6 * i - 2, 6 * j - 2) + em(6 * i - 1, 6 * j - 1));
          }
      }
      show(m.EM.data(), kNedof, kNedof, "EMLO");
      if (const Int r = toSuperelementAxes(m.EM.data(), quad && lump == 0 && warp == 2); r < 0) return fail(r);
      show(m.K.data(), kNedof, kNedof, "EMGL");
      e = 0;
      if (lump == 0) {
        ALLM83(element, IFILE, kNedof, m.K.data(), iwork, work, e);
      } else {
        Real diagonal[kMaxNedof];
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
    const Real th[4] = {TH, TH, TH, TH};
    e = 0;
    if (quad) {
      // The drilling membrane's ADQ of this element, never a previous element's: formed here
      // when no stiffness or mass was asked for.
      if (ielvrs != 0 && !membraneData) {
        static Real EKM[144];
        DFQA31(EKM, m.ADQ.data(), D, X, Y, th, ielvrs, ISE, iw, quiet, e);
        if (e < 0) return fail(-6);
      }
      ELFQ80(IELT, ISE, IFILE, kNnod, nodes, X, Y, coor, th, DELTA, ishear, ielvrs, m.ADQ.data(), e);
    } else {
      ELFT80(IELT, ISE, iex, IFILE, kNnod, nodes, X, Y, coor, th, DELTA, ielvrs, e);
    }
    if (e < 0) return fail(-5);
  }
  if (safe.IERR() < 0) return fail(-1);
  leave();
}

}  // namespace

void ESFT80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  flatShellDriver(false, IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

void ESFQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  flatShellDriver(true, IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

}  // namespace pelmox
