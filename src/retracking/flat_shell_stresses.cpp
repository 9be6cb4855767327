// SSFT78 and SSFQ78 on the stress routine frame (see the header). One routine runs both
// families; a table row gives the family's nodes, points, default element options and tag.
// The element displacement matrix holds six rows a node in the superelement's axes, taken as
// they stand; its initial-strain and initial-stress matrices six values a node (two surfaces).
#include "retracking/flat_shell_stresses.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/quadrilateral_checks.hpp"
#include "elements/zorvu/flat_quad_shell_loads.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "retracking/membrane_stresses.hpp"
#include "retracking/stress_axes.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// Turns the displacement vectors of one shell element into surface stresses in three stages.
// flatShellStresses first gathers what is the same for all result vectors (option, thickness,
// elasticity, axes, point coordinates), then takes each vector through the rotation to element
// axes, the optional warping matrix, the family's stress routine and the rotation to stress axes,
// and last writes the substitution mark. SSFT78 and SSFQ78 only pack their arguments into a
// StressCall and choose a table row. Failures of the data handling show up in the shared safe
// parameters, which are tested after the calls that may set them.
constexpr Int kMarkArray = 83, kPacArray = 66, kGelth = 9, kRecordWords = 200;

struct FlatShellKind {
  bool quad;
  const char* name;
  // nsp is 2 * (nnod + 1), a lower and an upper point for each node and for the centroid: 8 for
  // three nodes, 10 for four. The point arrays below are sized for 10 points and the displacement
  // arrays for more than the 24 rows of four nodes, so a larger family needs them widened.
  Int nnod, nsp;
};
const FlatShellKind kTriangle{false, "SSFT78", 3, 8};
const FlatShellKind kQuadrilateral{true, "SSFQ78", 4, 10};

// The words of the error block that the frame's lines do not carry.
struct FlatShellArguments {
  Int IPLOCE = 0, ISTIF = 0;
};
// The frame calls flatShellParameterLines with a StressCall alone, so the two extra words reach it
// through this one static object. flatShellStresses fills it before its first possible failure;
// otherwise the error block would show the words of the previous element.
FlatShellArguments& flatShellArguments() {
  static FlatShellArguments a;
  return a;
}
void flatShellParameterLines(const StressCall& c) {
  const FlatShellArguments& a = flatShellArguments();
  writeMessage("     IELT =" + intField(c.IELT, 4) + "   ISE =" + intField(c.ISE, 5) + "  IPRINT =" +
               intField(c.IPRINT, 3) + "   ISTOR =" + intField(c.ISTOR, 3) + "   IPMPAC =" +
               intField(c.IPMPAC, 3) + "   NGELM =" + intField(c.NGELM, 3));
  writeMessage("   IPMRES =" + intField(c.IPMRES, 8) + " IPLOCE =" + intField(a.IPLOCE, 8) + "   ISTIF =" +
               intField(a.ISTIF, 3) + " ILOOP =" + intField(c.ILOOP, 3));
}

const char* tagOf(Int eltyp) {
  switch (eltyp) {
    case 59: return "FTAS";
    case 24: return "FQUS";
    case 60: return "FQAS";
    default: return "FTRS";
  }
}

// Word 5 of the element's control block: its displacement matrix, 0 when it has no results;
// -1 when the data handling failed.
Int displacementWord(const StressCall& c) {
  // The element-control list starts at IPMPAC itself, so element 1 is read at offset 0 and element
  // ISE at ISE - 1. The entry found is the start of the control block in MACD, and its fifth word
  // lies at + 4.
  const Int at = ICDR00(kPacArray, c.IPMPAC + c.ISE - 1);
  const Int word = safe.IERR() < 0 ? 0 : ICDR00(retrackArray::MACD, at + 4);
  return safe.IERR() < 0 ? -1 : word;
}

Int flatShellStresses(const FlatShellKind& kind, const StressCall& c, Int IWRPNT, Int IPLOCE,
                      Int ISTIF, Real* SM) {
  const Int ipsw = safe.IPSW07(), iw = safe.IW(), ipsw03 = safe.IPSW03();
  flatShellArguments() = {IPLOCE, ISTIF};
  auto fail = [&](Int flag) {
    stressErrorBlock(kind.name, flag, c, &flatShellParameterLines);
    return flag;
  };
  if (ipsw > 2) writeMessage(" ENTERING " + std::string(kind.name));
  if (ipsw > 3) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    flatShellParameterLines(c);
    PRRM30(c.GELM, 1, c.NGELM, "GELM", c.ISE);
  }
  // Zeroed before anything can return, so an element without results or a superelement without
  // vectors leaves zero forces. With any other ISTIF, SM is not touched.
  if (ISTIF == 1) std::fill(SM, SM + 3, 0.0);
  const Int nnod = kind.nnod, ndof = 6 * nnod, nsp = kind.nsp;
  static thread_local StressFrameElement e;
  // The element storage is reused from call to call on the same thread, so it has to be emptied
  // before frameNodes fills it again.
  e.clear();
  if (const Int f = frameNodes(c, nnod, e); f < 0) return fail(f);
  const Int eltyp = gelmInteger(c, 3), user = gelmInteger(c, 1);

  // Element option: the type's default, or field 1 of ELOP when above 0.
  Int option = eltyp == 59 ? 2220 : eltyp == 60 ? 1220 : 0, value = 0, f = 0;
  CARP80("ELOP", 0, 1, value, f);
  if (f == -4) f = 0, value = 0;  // a command without field 1 sets nothing
  if (f < 0) return fail(-5);
  // A field of 0 or below keeps the type's default, so ELOP can replace the 2220 or 1220 of types
  // 59 and 60 by another positive option but cannot switch them to 0.
  if (value > 0) option = value;

  // Thickness: one record, or (-1) the mean of one per node; ISHEAR from the last record.
  const Int g17 = gelmInteger(c, 17);
  if (g17 == 0 || g17 < -1) return fail(-4);
  Real TH = 0.0;
  Int ISHEAR = 0;
  for (Int n = 1; n <= (g17 > 0 ? 1 : nnod); ++n) {
    std::array<Real, 4> rec{};
    Int idtype = 0;
    // A positive word 17 is itself the record reference; with -1 the references are words 21
    // onwards, one for each node. Node thicknesses of 10, 10 and 13 add up to 33 and give TH = 11.
    FREF80(c.IELT, 6, g17 > 0 ? g17 : gelmInteger(c, 20 + n), 4, rec, idtype, f);
    if (f < 0) return fail(-3);
    if (idtype != kGelth) return fail(-4);
    TH += rec[1];
    ISHEAR = std::max<Int>(0, nearestInt(rec[3]));
  }
  if (g17 == -1) TH /= static_cast<Real>(nnod);

  // Material and element axes; X, Y, Z become the element-axis coordinates.
  const Int matno = gelmInteger(c, 10);
  if (matno == 0) return fail(-4);
  // ELAS86 has no material number among its arguments; it goes into word 1 of matdat before the
  // call.
  matdat.word(1) = static_cast<Real>(matno);
  // Working copies, because the coordinates are turned into element axes in place. e.X, e.Y and
  // e.Z keep the superelement's axes, which the stress point positions need further down.
  std::array<Real, 4> X{}, Y{}, Z{};
  std::copy_n(e.X.begin(), nnod, X.begin());
  std::copy_n(e.Y.begin(), nnod, Y.begin());
  std::copy_n(e.Z.begin(), nnod, Z.begin());
  Real E[9] = {}, DELTA = 0.0, TE[9] = {};
  ELAS86(E, DELTA, c.IELT, c.ISE, 0, X.data(), Y.data(), Z.data(), static_cast<Int4>(iw), ipsw03, f);
  if (f < 0) return fail(-3);
  if (ipsw > 4) PRRM30(E, 3, 3, "ELAS", c.ISE);
  COPL80(nnod, X.data(), Y.data(), Z.data(), 3, TE, f);
  if (f < 0) return fail(-3);
  if (ipsw > 4) PRRM30(TE, 3, 3, " T  ", c.ISE);

  // Quadrilateral: the warping treatment of the displacements and LQUA's mode matrix.
  static thread_local std::vector<Real> warp, A, ATA, ATAI, AATAI;
  Int warping = 0;
  Real A1[32] = {};
  if (kind.quad) {
    const Real warped = std::fabs(Z[1]) + std::fabs(Z[2]) + std::fabs(Z[3]);
    // Warping is ignored while the nodes' summed distances from the element plane stay within 1e-4
    // of the fourth node's distance from the origin. With that node at (3, 4) the length is 5 and
    // the limit 0.0005.
    if (warped > 1.0e-4 * std::sqrt(X[3] * X[3] + Y[3] * Y[3])) {
      Int wopt = 0;
      CARP80("ELOP", 0, 4, wopt, f);
      if (f == -4) f = 0, wopt = 0;
      if (f < 0) return fail(-3);
      // Field 4 of ELOP chooses the treatment: 1 builds the matrix with WPRO80, 2 with WECC80.
      // Anything else, or no such field, leaves warping at 0 and the displacements of the warped
      // element unchanged.
      if (wopt == 1 || wopt == 2) {
        warp.assign(static_cast<std::size_t>(ndof * ndof), 0.0);
        if (wopt == 1) {
          A.assign(static_cast<std::size_t>(ndof * ndof), 0.0);
          ATA.assign(36, 0.0), ATAI.assign(36, 0.0), AATAI.assign(static_cast<std::size_t>(ndof * 6), 0.0);
          WPRO80(c.ISE, nnod, ndof, X.data(), Y.data(), Z.data(), A.data(), ATA.data(), ATAI.data(), AATAI.data(),
                 warp.data(), f);
        } else {
          WECC80(c.ISE, nnod, ndof, Z.data(), warp.data(), f);
        }
        if (f < 0) return fail(-3);
        warping = wopt;
      }
    }
    Real ek[64];
    const Real th[4] = {TH, TH, TH, TH};
    // The flag starts negative so that LQUA31 runs whenever the condensation is not tried or does
    // not succeed. Only A1 is used afterwards, never the stiffness ek, which is why the
    // condensation alone is enough.
    f = -1;
    if (lquaStressesCondenseOnly && ipsw03 < 2) lquaCondensation(A1, E, X.data(), Y.data(), th, 2, 2, f);
    if (f < 0) LQUA31(ek, A1, E, X.data(), Y.data(), th, c.ISE, 2, 2, iw, ipsw03, f);
    if (f < 0) return fail(-3);
    if (ipsw > 4) PRRM30(A1, 8, 4, " A1 ", c.ISE);
  }

  // Stress points in computation order: per node its lower and upper point, then the
  // centroid's; the lower at -TH/2 along the element normal (row 3 of TE).
  std::array<Real, 30> xyz{};
  for (Int n = 0; n < nnod; ++n)
    for (Int s = 0; s < 2; ++s) {
      const Real h = (s == 0 ? -0.5 : 0.5) * TH;
      Real* p = xyz.data() + 3 * (2 * n + s);
      // TE is stored by columns, so words 2, 5 and 8 are its third row, the element normal in
      // superelement axes. Point 2 * n + s is node n's lower (s = 0) or upper (s = 1) point.
      p[0] = e.X[static_cast<std::size_t>(n)] + h * TE[2];
      p[1] = e.Y[static_cast<std::size_t>(n)] + h * TE[5];
      p[2] = e.Z[static_cast<std::size_t>(n)] + h * TE[8];
      Real* centre = xyz.data() + 3 * (2 * nnod + s);
      // The centroid's two points are built up as the mean of the node points on the same surface;
      // this relies on xyz starting at zero.
      for (int j = 0; j < 3; ++j) centre[j] += p[j] / static_cast<Real>(nnod);
    }

  // The element's matrices; an element without results is passed over with a warning.
  const Int word5 = displacementWord(c);
  if (word5 < 0) return fail(-1);
  if (word5 == 0) {
    writeMessage("");
    writeMessage(" WARNING Element" + intField(c.ISE, 8) + " has no results.");
    if (ipsw > 2) writeMessage(" LEAVING " + std::string(kind.name) + " ");
    return 0;
  }
  // The frame's own codes -25 and -6 are mapped to this routine's -5 and -8; other negative codes
  // pass through unchanged.
  if (const Int m = frameMatrices(c, e, 6); m < 0) return fail(m == -25 ? -5 : m == -6 ? -8 : m);

  // Stress axes.
  Real T[9], PSTR[9], QSTR[4], QS[3] = {1, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) T[i + 3 * j] = TE[j + 3 * i];
  Int IOPQ = 0;
  LOCS78(c.IELT, 1, IOPQ, QS, f);
  if (f < 0) return fail(-3);
  STRA79(T, PSTR, QSTR, IOPQ, QS, iw, ipsw, f);
  if (f < 0) return fail(-3);
  // A positive flag from STRA79 is no failure: it says that the stress axes were substituted. Its
  // value becomes the mark in array 83, and transf carries the bare yes or no to the printed
  // lines.
  const Int mark = f > 0 ? f : 0, transf = f > 0 ? 1 : 0;

  // Point tables and the RDPOINTS record.
  std::array<Int, 10> ipoint{}, ixpos{};
  std::vector<Real> record(static_cast<std::size_t>(kRecordWords), 0.0);
  if (c.ISTOR > 0) {
    Int icoref = eltyp, ncut = 0;
    if (kind.quad)
      POFQ74(c.ISE, 1, 10, icoref, ncut, ipoint.data(), ixpos.data(), f);
    else
      POFT74(c.ISE, 1, 10, icoref, ncut, ipoint.data(), ixpos.data(), f);
    if (f < 0) return fail(-3);
    // The triangle's entry passes 1 for IWRPNT, and the quadrilateral depends on its caller's
    // value. The point tables above are filled in either case, since VSTR74 needs ipoint for each
    // vector.
    if (!kind.quad || IWRPNT == 1) {
      DPOI74(c.ISE, eltyp, 3, 3, 2, nsp, 1, ncut, eltyp, ipoint.data(), ixpos.data(), xyz.data(), T,
             kRecordWords, record.data(), f);
      if (f < 0) return fail(-3);
    }
  }

  // The result vectors.
  const Int nres = e.V.columns();
  const char* tag = tagOf(eltyp);
  std::array<Real, 48> disg{}, delta{}, scratch{};
  std::array<Real, 48> epsoi{}, sigoi{};
  std::array<Real, 30> sig{};
  bool realPart = false;
  Int ires = 0, handled = 0;
  for (Int k = 1; k <= nres; ++k) {
    ++handled;
    Int icplx = 0;
    if (c.ISTOR > 0 || (c.IPRINT > 1 && c.IPMRES > 0)) {
      // realPart, ires and icplx are worked out from vector to vector, so the call belongs in
      // ascending order of k. Without storing or a result case list it is skipped, and the part
      // label stays empty.
      frameResultCase(c, k, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    const std::string_view part = icplx < 0 ? "REAL" : icplx > 0 ? "IMAG" : "";
    bool any = false;
    const Int got = frameColumn(e.V, k, disg.data(), static_cast<Int>(disg.size()), any);
    if (got == -1) return fail(-1);
    if (got != ndof) return fail(-7);
    if (ipsw > 4) PRRM30(disg.data(), ndof, 1, "DISG", c.ISE);
    // To the element axes, block by block; then the warping treatment.
    for (Int b = 0; b < 2 * nnod; ++b)
      for (Int i = 0; i < 3; ++i)
        delta[3 * b + i] = TE[i] * disg[3 * b] + TE[i + 3] * disg[3 * b + 1] + TE[i + 6] * disg[3 * b + 2];
    if (warping > 0) {
      for (Int i = 0; i < ndof; ++i) {
        Real s = 0.0;
        for (Int j = 0; j < ndof; ++j) s += warp[static_cast<std::size_t>(i + ndof * j)] * delta[j];
        // The product goes to scratch, since writing into delta would spoil components that later
        // rows still read.
        scratch[i] = s;
      }
      std::copy_n(scratch.begin(), ndof, delta.begin());
    }
    if (ipsw > 4) PRRM30(delta.data(), ndof, 1, "DISL", c.ISE);
    bool strains = false, stresses = false;
    // Cleared for each vector, so that no initial strains or stresses of the preceding one remain
    // when a matrix is absent.
    epsoi.fill(0.0), sigoi.fill(0.0);
    if (e.eps.present) {
      const Int n = frameColumn(e.eps, k, epsoi.data(), static_cast<Int>(epsoi.size()), strains);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-8);
    }
    if (e.sig.present) {
      const Int n = frameColumn(e.sig, k, sigoi.data(), static_cast<Int>(sigoi.size()), stresses);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-8);
    }
    Int ipo = initialStateFlag(strains, stresses);
    sig.fill(0.0);
    if (kind.quad)
      FQUS32(ISHEAR, sig.data(), delta.data(), ipo, epsoi.data(), sigoi.data(), TH, E, X.data(), Y.data(), option,
             c.ISE, A1, iw, ipsw03, f);
    else
      FTRS32(sig.data(), delta.data(), ipo, epsoi.data(), sigoi.data(), TH, E, X[1], X[2], Y[2], option, c.ISE, iw,
             ipsw03, f);
    if (f < 0) return fail(-3);
    if (ISTIF == 1) {
      const Int lower = 3 * (2 * nnod);
      // Mean of the centroid's lower and upper stress times the thickness, taken before sig is
      // turned to the stress axes. Stresses of 100 and 50 with TH = 0.2 give 0.5 * 0.2 * 150 = 15.
      // Each vector overwrites SM, so the last one remains.
      for (Int i = 0; i < 3; ++i) SM[i] = 0.5 * TH * (sig[lower + i] + sig[lower + 3 + i]);
    }
    // To the stress axes.
    for (Int p = 0; p < nsp; ++p) {
      Real* s = sig.data() + 3 * p;
      const Real r[3] = {PSTR[0] * s[0] + PSTR[3] * s[1] + PSTR[6] * s[2], PSTR[1] * s[0] + PSTR[4] * s[1] + PSTR[7] * s[2],
                         PSTR[2] * s[0] + PSTR[5] * s[1] + PSTR[8] * s[2]};
      std::copy(r, r + 3, s);
    }
    // The drilling triangle's shear is constant: every point takes the centroid's mean.
    if (!kind.quad && option > 0) {
      const Real tau = (sig[3 * 6 + 2] + sig[3 * 7 + 2]) / 2;
      for (Int p = 0; p < nsp; ++p) sig[3 * p + 2] = tau;
    }
    if (ipsw > 4) PRRM30(sig.data(), 3, nsp, " SIG", c.ISE);
    if (c.ISTOR > 0) {
      VSTR74("RVSTRESS", ires, c.ISE, eltyp, icplx, -1, nsp, 3, ipoint.data(), sig.data(), kRecordWords, record.data(), f);
      if (f < 0) return fail(-3);
    }
    auto line = [&](Int p) {
      const Real* q = xyz.data() + 3 * p;
      return membraneStressLine(user, k, p + 1, q[0], q[1], q[2], sig.data() + 3 * p, transf, tag, part);
    };
    if (c.IPRINT >= 2)
      for (Int p = 0; p < nsp; ++p) {
        if (p == 0) WRLINE(std::string_view(membraneStressHeading(c.ILOOP)));
        WRLINE(std::string_view(line(p)));
      }
    if (ipsw > 2)
      for (Int p = 0; p < nsp; ++p) {
        writeMessage("");
        writeMessage(membraneStressHeading(c.ILOOP));
        std::string l = line(p);
        // The trace shows the internal element number ISE in the first seven columns, where the
        // printed table has the user's number.
        l.replace(0, 7, intField(c.ISE, 7));
        writeMessage(l);
      }
  }
  if (handled != nres) return fail(-8);
  if (c.IPRINT > 2 && transf == 1) stressAxesDefinition(user, transf, T);
  if (mark > 0) {
    Int at = IPLOCE;
    // The word at IPLOCE is set to 1 as soon as one element is marked, and the element's own mark
    // goes ISE words behind it. Nothing is written for an element whose axes were not substituted.
    SCDW00(kMarkArray, at, 1);
    at = IPLOCE + c.ISE;
    SCDW00(kMarkArray, at, mark);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (ipsw > 2) {
    if (ISTIF == 1) writeMessage("     SM =" + realField("(1P3E14.6)", SM[0]) + realField("(1PE14.6)", SM[1]) +
                                 realField("(1PE14.6)", SM[2]));
    writeMessage(" LEAVING " + std::string(kind.name) + " ");
  }
  return 0;
}

}  // namespace

void SSFT78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* SM, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  IERR = flatShellStresses(kTriangle, c, 1, IPLOCE, ISTIF, SM);
}

void SSFQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IWRPNT, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* SM, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  IERR = flatShellStresses(kQuadrilateral, c, IWRPNT, IPLOCE, ISTIF, SM);
}

}  // namespace pelmox
