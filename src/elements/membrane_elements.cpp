// The membrane drivers (see the header). One routine runs the four families; a table row gives
// the family's node count, thickness count, where its reference words lie in GELM, its
// integration defaults and its texts. The element matrices live in the driver's own fixed
// arrays; the freedom block and the stores' work come from WORK and IWORK.
#include "elements/membrane_elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "control/command_lookups.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/control_words.hpp"
#include "elements/element_loop.hpp"
#include "elements/element_warnings.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/quadrilateral_checks.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/membrane_quadrilateral8.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/membrane_triangle6.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kGelint = 53, kGelth = 9;

enum class Family { CSTA, ILST, IQQE, LQUA };

// A membrane family: driver name, reported type, element name, the text of the error exit, node
// and thickness counts, the GELM word where the reference record begins, the default mass rule,
// the flag of material number 0.
struct MembraneFamily {
  Family family;
  const char* name;
  Int eltyp;
  const char* elname;
  const char* text;
  Int nnod, nth, reference, massDefault, noMaterial;
};

constexpr MembraneFamily kFamilies[] = {
    {Family::CSTA, "EMPC80", 3, "CSTA", " (CSTA, 3-n membrane)", 3, 3, 9, 0, -4},
    {Family::ILST, "EMPL80", 6, "ILST", " (ILST, 6-n membrane)", 6, 3, 13, 7, -1},
    {Family::IQQE, "EMQQ80", 8, "IQQE", " (IQQE, 8-n membrane)", 8, 4, 13, 4, -4},
    {Family::LQUA, "EMQU80", 9, "LQUA", " (LQUA, 4-n membrane)", 4, 4, 9, 3, -2},
};

// In line at its call sites: the driver reads about ten words of every element's record.
[[gnu::always_inline]] inline Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return elements::nearestInteger(k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0);
}

// The driver's matrices, kept in its own storage (at most 8 nodes).
struct Matrices {
  std::array<Real, 256> EK{}, EM{};
  std::array<Real, 576> EKA{}, EMA{}, T{}, TTK{}, K{};
  std::array<Real, 32> A1{};
  std::array<Real, 16> EMZ{};
};
Matrices& matrices() {
  static Matrices m;
  return m;
}

// EKA (3 freedoms a node) from the kernel's EK (2 a node); the normal rows and columns zero
// (all bytes zero: +0.0). Column by column of EK, each node's x and y values as one pair.
void widen(const Real* ek, Real* eka, Int nnod) {
  const Int n2 = 2 * nnod, n3 = 3 * nnod;
  std::memset(eka, 0, static_cast<std::size_t>(n3 * n3) * sizeof(Real));
  for (Int j = 0; j < nnod; ++j)
    for (Int b = 0; b < 2; ++b) {
      const Real* from = ek + n2 * (2 * j + b);
      Real* to = eka + n3 * (3 * j + b);
      for (Int i = 0; i < nnod; ++i, from += 2, to += 3) {
        to[0] = from[0];
        to[1] = from[1];
      }
    }
}

void printBlock(std::string_view line) {
  WRLINE(line);
  writeMessage(line);
}

}  // namespace

namespace {

void membraneDriver(const MembraneFamily& f, Int IELT, Int ISE, const Int* LCTR, Int NLCTR,
                    const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const Int iex = gelmInt(GELM, NGELM, 1);
  const bool csta = f.family == Family::CSTA, lqua = f.family == Family::LQUA;
  // The lines of the trace and the error exit, put together only when written.
  auto parameters = [&] {
    return "     IELT =" + intField(IELT, lqua ? 8 : 9) + "   ISE =" + intField(ISE, lqua ? 7 : 8) +
           "   NGELM =" + intField(NGELM, 3);
  };
  auto fileLine = [&] { return "     IFILE =" + intField(IFILE, 3); };
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  auto leave = [&] {
    if (trace > 2) writeMessage(std::string(" LEAVING ") + f.name);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    const std::string first =
        " *** ERROR *** The run terminated for element number" + intField(iex, 8);
    CHGLIN(1);
    WRLINE(std::string_view(first));
    WRLINE(std::string_view("               Element type =" + intField(f.eltyp, 4) + f.text));
    writeMessageBlanks(1);
    writeMessage(std::string(" *** ERROR RETURN FROM ") + f.name);
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(parameters());
    writeMessage(fileLine());
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (csta && NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
    leave();
  };
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(std::string(" ENTERING ") + f.name);
  }
  if (trace > 3) {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(parameters());
    writeMessage(fileLine());
    PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (csta) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  }
  // Intermediate matrices: CSTA prints its stiffness above level 4, everything else above 2.
  auto show = [&](const Real* a, Int rows, Int cols, std::string_view title, bool stiffnessPart) {
    if (trace > ((csta && stiffnessPart) ? 4 : 2)) PRRM30(a, rows, cols, title, ISE);
  };

  IERR = 0;
  const Real eps = DMCH00(4);
  const Real F = elementControl.SECOND == 0.0 ? 1.0 : elementControl.SECOND;
  bool failed = false;
  const SuperelementWords words = superelementWords(IELT, failed);
  const Int element = elementTableNumber(words.ip14, ISE, failed);
  const std::array<Int, 3>& gcoord = words.gcoord;
  if (failed || safe.IERR() < 0) return fail(-1);
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-2);

  // Nodes, twice: the working copy (turned to the element's axes later) and the load driver's.
  const Int nnod = f.nnod, nedof = 3 * nnod;
  Int nodes[8];
  Real X[8], Y[8], Z[8], coor[24];
  for (Int i = 0; i < nnod; ++i) {
    nodes[i] = gelmInt(GELM, NGELM, 5 + i);
    std::array<Real, 5> rec{};
    const Int got = nodes[i] < 1 ? 1 : elementNodeRecord(gcoord, nodes[i], rec);
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-2);
    X[i] = coor[i] = rec[2];
    Y[i] = coor[i + nnod] = rec[3];
    Z[i] = coor[i + 2 * nnod] = rec[4];
  }

  // Thicknesses from the geometry number: one record for all, or (-1) one per node.
  const Int ref = f.reference;
  Real TH[4] = {0, 0, 0, 0};
  const Int g = gelmInt(GELM, NGELM, ref + 8);
  // A number below -1 names no thickness at all: refused like 0, never left to a stale value.
  if (g == 0 || g < -1) return fail(-4);
  for (Int j = 1; j <= (g > 0 ? 1 : f.nth); ++j) {
    const Int number = g > 0 ? g : gelmInt(GELM, NGELM, ref + 11 + j);
    std::array<Real, 4> rec{};
    Int idtype = 0, e = 0;
    FREF80(IELT, 6, number, 4, rec, idtype, e);
    if (e < 0) return fail(-3);
    if (idtype != kGelth) {
      FRCH80(ISE, iex, f.eltyp, f.elname, 6, number, idtype);
      return fail(-4);
    }
    const Real t = rec[1];
    // A thickness of zero gives a zero stiffness: the element would be a hole in the model.
    if (!(t > 0.0)) {
      const bool negative = t < 0.0;
      CHGLIN(1);
      if (lqua) {
        const std::string line = std::string(negative ? " *** ERROR *** NEGATIVE THICKNESS WAS SPECIFIED FOR "
                                                      : " *** ERROR *** ZERO THICKNESS WAS SPECIFIED FOR ") +
                                 "ELEMENT NO." + intField(iex, 6);
        printBlock(line);
      } else {
        WRLINE(std::string_view(" *** ERROR ***"));
        const std::string line = std::string(negative ? "     Negative thickness was specified for elem."
                                                      : "     Zero thickness was specified for elem.") +
                                 intField(iex, 6);
        WRLINE(std::string_view(line));
        if (f.family != Family::IQQE) writeMessage(line);
      }
      return fail(-45);
    }
    if (g > 0) {
      std::fill(TH, TH + f.nth, t);
    } else {
      TH[j - 1] = t;
    }
  }

  // Warning 19: thicker than ten times the first side.
  const Real L = std::sqrt((X[1] - X[0]) * (X[1] - X[0]) + (Y[1] - Y[0]) * (Y[1] - Y[0]) +
                           (Z[1] - Z[0]) * (Z[1] - Z[0]));
  if (10.0 * L < TH[0]) {
    const Int ival[2] = {ISE, IELT};
    Int e = 0;
    CWAR80(19, ival, iw, e);
    const Int lval[1] = {iex};
    const Real rval[2] = {TH[0], L};
    LWAR80(19, 1, lval, rval);
  }

  // Integration data: ILST's rule from the number alone, IQQE's and LQUA's from GELINT.
  auto integration = [&](Int number, std::array<Int, 2>& v) -> Int {
    std::array<Real, 8> rec{};
    Int idtype = 0, e = 0;
    FREF80(IELT, 3, number, 4, rec, idtype, e);
    if (e < 0) return -3;
    if (idtype != kGelint) {
      FRCH80(ISE, iex, f.eltyp, f.elname, 3, number, idtype);
      return -4;
    }
    if (elements::nearestInteger(rec[1]) != 1) return -4;
    v = {elements::nearestInteger(rec[2]), elements::nearestInteger(rec[3])};
    return 0;
  };
  std::array<Int, 2> stiff = {2, 2};
  if (f.family == Family::ILST) {
    stiff[0] = gelmInt(GELM, NGELM, ref + 3) == 0 ? 3 : 4;
  } else if (f.family != Family::CSTA) {
    if (const Int number = gelmInt(GELM, NGELM, ref + 3); number != 0)
      if (const Int r = integration(number, stiff); r < 0) return fail(r);
  }

  // Material in the element's plane (plane strain when the type word is not 0).
  const Int matno = gelmInt(GELM, NGELM, ref + 1);
  if (matno == 0) return fail(f.noMaterial);
  matdat.word(1) = static_cast<Real>(matno);
  Real D[9] = {}, DELTA = 0.0;
  Int e = 0;
  ELAS86(D, DELTA, IELT, ISE, gelmInt(GELM, NGELM, 4), X, Y, Z, static_cast<Int4>(iw), trace, e);
  if (e == -4) {
    FRCH80(ISE, iex, f.eltyp, f.elname, 1, matno, -1);
    return fail(-4);
  }
  if (e < 0) return fail(-5);
  const Real ro = matdat.word(5);
  show(D, 3, 3, "ELAS", true);

  // Element axes; X, Y, Z become the coordinates in them.
  Matrices& m = matrices();
  COPL80(nnod, X, Y, Z, nedof, m.T.data(), e);
  if (e < 0) return fail(csta ? -55 : -5);

  if (lqua) {
    const Real d13 = std::hypot(X[0] - X[2], Y[0] - Y[2]), d24 = std::hypot(X[1] - X[3], Y[1] - Y[3]);
    const Real R = std::max(d13, d24) / std::min(d13, d24);
    Real limit = 0.0;
    if (!keptDerivedValue(DerivedValue::diagonalRatioLimit, IELT, limit)) {
      // A missing field of the command reads as not given.
      elementCommandValue("ELCH", IELT, 3, limit, e);
      bool clean = e == 0;
      if (e == -4) e = 0, limit = 0.0;
      if (e == 0 && limit == 0.0) {
        elementCommandValue("ELCH", 0, 3, limit, e);
        clean = clean && e == 0;
        if (e == -4) e = 0, limit = 0.0;
      }
      if (e < 0) return fail(-5);
      if (limit == 0.0) limit = 8.0;
      if (clean) keepDerivedValue(DerivedValue::diagonalRatioLimit, IELT, limit);
    }
    if (R > limit) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(22, ival, iw, e);
      const Int lval[1] = {iex};
      const Real rval[1] = {R};
      LWAR80(22, 1, lval, rval);
    }
    JCQU80(IELT, ISE, iex, X, Y, e);
    if (e < 0) return fail(-5);
    if (std::fabs(Z[3]) > 1.0e-4 * d24) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(14, ival, iw, e);
      const Int lval[1] = {iex};
      const Real rval[1] = {Z[3]};
      LWAR80(14, 1, lval, rval);
    }
  }

  Real* work = WORK();
  Int* iwork = IWORK();
  // The freedom block (at most six freedoms a node) from WORK(1), the stores' work after it.
  constexpr Int kBlockRoom = 48 * 48;
  if (safe.NWORK() < 2 * kBlockRoom + safe.MAXSUB() * safe.MAXSUB()) return fail(-5);
  // Turns A (3 a node, element axes) to the superelement's axes in K and places it into the
  // freedom block at WORK(1); N its order. 0, or the failing step's flag. With BLOCK given, a K
  // already in the node layout stays where it is, and *BLOCK says where the block is.
  auto turnAndPlace = [&](const Real* A, Int& N, Int transformFlag, std::string_view ttkTitle,
                          std::string_view ttktTitle, bool stiffnessPart,
                          const Real** block = nullptr) -> Int {
    Int err = 0;
    MULT10(m.T.data(), A, m.TTK.data(), nedof, nedof, nedof, 2, err);
    if (err >= 0) MULT10(m.TTK.data(), m.T.data(), m.K.data(), nedof, nedof, nedof, 1, err);
    if (err < 0) return transformFlag;
    show(m.TTK.data(), nedof, nedof, ttkTitle, stiffnessPart);
    show(m.K.data(), nedof, nedof, ttktTitle, stiffnessPart);
    N = nedof;
    if (block != nullptr) {
      *block = placeSquareBlock(IELT, m.K.data(), work, kBlockRoom, 2, nodes, ISE, nnod, N, err);
      return err < 0 ? -5 : 0;
    }
    Int ncol = nedof;
    EMBL80(IELT, m.K.data(), work, kBlockRoom, 2, nodes, ISE, nnod, N, ncol, 1, err);
    return err < 0 ? -5 : 0;
  };

  // Stiffness (LQUA also for the mass, which needs A1).
  const bool stiffness = lctr(1) < 0;
  if (stiffness || (lqua && lctr(2) < 0)) {
    const Int quiet = ipsw == 0 ? -1 : ipsw;
    const Int id = ISE;
    switch (f.family) {
      case Family::CSTA: CSTA31(m.EK.data(), D, X, Y, TH[0], id, iw, quiet, e); break;
      case Family::ILST: ILST31(m.EK.data(), D, X, Y, TH, 6, id, stiff[0], iw, ipsw, e); break;
      case Family::IQQE: IQQE31(m.EK.data(), D, X, Y, TH, 8, stiff[0], id, iw, ipsw, e); break;
      case Family::LQUA: LQUA31(m.EK.data(), m.A1.data(), D, X, Y, TH, id, stiff[0], stiff[1], iw, quiet, e); break;
    }
    if (e < 0) {
      if (lqua && (e == -1 || e == -2)) {
        CHGLIN(1);
        WRLINE(std::string_view(" "));
        writeMessageBlanks(1);
        printBlock(" *** ERROR *** ILLEGAL ELEMENT SHAPE FOR ELEMENT NO." + intField(iex, 6));
        if (e == -1) printBlock("     THE LONGEST DIAGONAL > 25 TIMES THE SHORTEST ONE.");
      }
      if (f.family == Family::IQQE && e >= -3) {
        static const char* texts[3][2] = {
            {" *** ERROR ***   The absolute value of DETJ (Determinant of Jacobian matrix) is less than the square",
             "of the smallest side divided by 10**5 for element no.:"},
            {" *** ERROR ***   The smallest side of element is less than the biggest side divided by 25",
             "for element no.:"},
            {" *** ERROR ***   The smallest diagonal of element is less than the biggest diagonal divided by 25",
             "for element no.:"}};
        const int k = static_cast<int>(-e) - 1;
        std::string line4(132, ' ');
        const std::string cont = texts[k][1];
        line4.replace(17, cont.size(), cont);
        const std::string number = intField(iex, 8);
        line4.replace(k == 0 ? 71 : 34, number.size(), number);
        CHGLIN(5);
        const std::string blank(132, ' ');
        std::string line3 = texts[k][0];
        line3.resize(132, ' ');
        const std::string block[5] = {blank, blank, line3, line4, blank};
        for (const std::string& l : block) WRLINE(std::string_view(l));
      }
      return fail(-6);
    }
    if (csta && e == 1) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(21, ival, iw, e);
      const Int lval[1] = {iex};
      LWAR80(21, 0, lval, {});
    }
    show(m.EK.data(), 2 * nnod, 2 * nnod, " EK ", true);
    if (lqua) show(m.A1.data(), 8, 4, " A1 ", true);
    show(m.T.data(), nedof, nedof, "  T ", true);
  }
  if (stiffness) {
    widen(m.EK.data(), m.EKA.data(), nnod);
    SING80(m.EKA.data(), ISE, nnod, 3, elementControl.SINGK, e);
    if (e < 0) return fail(-5);
    Int N = 0;
    // The stiffness is stored from where its block is: K itself when no node has extra
    // freedoms (nothing copied), else the freedom block.
    const Real* block = nullptr;
    if (const Int r = turnAndPlace(m.EKA.data(), N, csta ? -8 : -5, csta ? "TTK " : " TTK", "TTKT", true, &block);
        r < 0)
      return fail(r);
    ALLK83(element, block, N, IFILE, iwork, work + kBlockRoom, e);
    if (e < 0) return fail(-7);
    // ILST above trace level 4: the stiffness supermatrix as stored (its descriptor is word 6 of
    // the basic element's entry). The print works in WORK and IWORK, which hold nothing needed
    // after the store.
    if (f.family == Family::ILST && trace > 4) {
      const Int mdi = ICDR00(11, safe.NMPCD() * (element - 1) + 6);
      if (safe.IERR() < 0) return fail(-1);
      PRSM05(41, mdi, 3);
      if (safe.IERR() < 0) return fail(-1);
    }
  }

  // Mass.
  if (lctr(2) < 0) {
    if (std::fabs(ro) < eps) {
      const Int ival[2] = {ISE, IELT};
      CWAR80(20, ival, iw, e);
      const Int lval[1] = {iex};
      LWAR80(20, 1, lval, {});
    } else {
      Int rule = f.massDefault;
      if (f.family != Family::CSTA) {
        if (const Int number = gelmInt(GELM, NGELM, ref + 4); number != 0) {
          std::array<Int, 2> v{};
          if (const Int r = integration(number, v); r < 0) return fail(r);
          rule = v[0];
        }
      }
      const Int imas = lctr(2);
      Int lump = 0;
      if (imas == -1) lump = 0;
      else if (imas == -2) lump = 1;
      else if (imas == -3) lump = (csta || lqua) ? 1 : 2;
      else return fail(-6);
      switch (f.family) {
        case Family::CSTA: CSTA35(m.EM.data(), X, Y, TH[0], ro, lump, iw, ipsw, e); break;
        case Family::ILST: ILST35(m.EM.data(), X, Y, TH, 6, ro, rule, lump, iw, ipsw, e); break;
        case Family::IQQE: IQQE35(m.EM.data(), X, Y, 8, TH, ro, rule, lump, iw, ipsw, e); break;
        case Family::LQUA:
          LQUA35(m.EM.data(), m.EMZ.data(), m.A1.data(), X, Y, TH, ro, rule, lump, iw, ipsw, e);
          break;
      }
      if (e < 0) return fail(-6);
      show(m.EM.data(), 2 * nnod, 2 * nnod, " EM ", false);
      widen(m.EM.data(), m.EMA.data(), nnod);
      const Int n2 = 2 * nnod;
      for (Int j = 0; j < nnod; ++j)
        for (Int i = 0; i < nnod; ++i)
          m.EMA[static_cast<std::size_t>((3 * i + 2) + nedof * (3 * j + 2))] =
              lqua ? F * m.EMZ[static_cast<std::size_t>(i + 4 * j)]
                   : 0.5 * F * (m.EM[static_cast<std::size_t>((2 * i) + n2 * (2 * j))] +
                                m.EM[static_cast<std::size_t>((2 * i + 1) + n2 * (2 * j + 1))]);
      show(m.EMA.data(), nedof, nedof, " EMA", false);
      Int N = 0;
      if (const Int r = turnAndPlace(m.EMA.data(), N, -5, csta ? "TTK " : " TTK", "TTMT", false); r < 0)
        return fail(r);
      if (lump == 0) {
        ALLM83(element, IFILE, N, work, iwork, work + kBlockRoom, e);
      } else {
        for (Int i = 0; i < N; ++i) work[i] = work[i + N * i];
        ALDM83(element, IFILE, N, work, iwork, work + kBlockRoom, e);
      }
      if (e < 0) return fail(-7);
    }
  }

  // Element loads: the load routines read D and the element axes from the plane element data.
  if (lctr(4) < 0) {
    std::copy(D, D + 9, planeElementData.D.begin());
    for (Int j = 0; j < 3; ++j)
      for (Int i = 0; i < 3; ++i)
        planeElementData.L[static_cast<std::size_t>(i + 3 * j)] = m.T[static_cast<std::size_t>(i + nedof * j)];
    Int n = nnod;
    switch (f.family) {
      case Family::CSTA: ELMC80(IELT, ISE, iex, IFILE, n, nodes, X, Y, coor, TH, DELTA, e); break;
      case Family::ILST: ELML80(IELT, ISE, iex, IFILE, n, nodes, X, Y, coor, TH, DELTA, e); break;
      case Family::IQQE: ELMQ80(IELT, ISE, iex, IFILE, n, nodes, X, Y, coor, TH, DELTA, e); break;
      case Family::LQUA: ELMU80(IELT, ISE, iex, IFILE, n, nodes, X, Y, coor, TH, DELTA, e); break;
    }
    if (e < 0) return fail(csta ? -85 : -8);
  }
  if (csta && safe.IERR() < 0) return fail(-1);
  leave();
}

const MembraneFamily& family(Family f) {
  for (const auto& s : kFamilies)
    if (s.family == f) return s;
  return kFamilies[0];
}

}  // namespace

void EMPC80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  membraneDriver(family(Family::CSTA), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EMPL80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  membraneDriver(family(Family::ILST), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EMQQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  membraneDriver(family(Family::IQQE), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EMQU80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  membraneDriver(family(Family::LQUA), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

}  // namespace pelmox
