// FBTS78. The kernel's geometry step runs once per element; each result column then takes the
// inner points (mode 2) and the ends (mode 3) as the type word asks. The load matrix of MACD
// word 15 holds the nodal initial strains that the kernel subtracts.
#include "retracking/curved_beam_forces.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/three_node_beam_properties.hpp"
#include "elements/zorvu/three_node_beam_resultants.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// The 18 rows are the six freedoms at each of three nodes, and kNsv is the number of section
// forces stored for a point.
constexpr Int kType = 23, kRows = 18, kNsv = 6, kRecordWords = 100, kMaxColumns = 300;
constexpr Int kWorkWords = 12150;

std::string header() {
  return " ELEMENT LOADCASE POINT       X          Y     " + std::string(5, ' ') +
         "Z         PX         PY         PZ" + std::string(4, ' ') + "     MX         MY         MZ  ";
}

}  // namespace

// BTIN80 prepares the section data, the kernel's mode 1 fixes the point positions and axes, and
// each column of V is then turned into sinput, which feeds both the stored record and the printed
// lines. The kernel's arrays are locals captured by reference, so the order of the calls matters.
void FBTS78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int NLR, Int IPMRES, Int ILOOP, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW07();
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 6) + " ISE =" + intField(ISE, 6) + " IPRINT =" +
                 intField(IPRINT, 3) + " ISTOR =" + intField(ISTOR, 3) + " NGELM =" + intField(NGELM, 4));
    writeMessage("     IPMRES =" + intField(IPMRES, 8) + " NLR =" + intField(NLR, 6) + " ILOOP =" +
                 intField(ILOOP, 3));
    PRRM30(GELM, 1, std::max<Int>(NGELM, 1), "GELM", ISE);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM FBTS78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters();
  };
  if (trace > 2) writeMessage(" ENTERING FBTS78");
  if (trace > 3) parameters();
  if (safe.NWORK() < kWorkWords) return fail(-3);
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  // An element of another type is left alone: the call returns with IERR 0 and nothing printed or
  // stored.
  if (gelmInteger(c, 3) != kType) return;

  Int ipmacd = ICDR00(66, IPMPAC + ISE - 1);
  if (safe.IERR() < 0) return fail(-1);
  Int macd[15] = {};
  NCDR01(retrackArray::MACD, ipmacd, 15, macd);
  if (safe.IERR() < 0) return fail(-1);
  if (trace > 2) PRIM80(macd, 1, 15, "MACD", ISE);
  // Only an element with a load matrix needs the additional MAXSUB by MAXSUB words.
  if (macd[14] > 0 && safe.NWORK() < safe.MAXSUB() * safe.MAXSUB() + kWorkWords) return fail(-3);

  StressFrameElement e;
  if (const Int f = frameNodes(c, 3, e); f < 0) return fail(f == -2 ? -4 : f);
  const Int typeWord = gelmInteger(c, 4);
  // Type word 3 takes both ends and both inner points; any other value gives two points.
  const Int nsp = typeWord == 3 ? 4 : 2;

  std::vector<Real> arr(100);
  std::array<Real, 4> epm{};
  std::array<Real, 9> epc{}, ecc{}, xp{}, xg{}, xl{};
  // Coordinates are stored node by node, so the y of node 2 is xg[4].
  for (std::size_t k = 0; k < 3; ++k) xg[3 * k] = e.X[k], xg[3 * k + 1] = e.Y[k], xg[3 * k + 2] = e.Z[k];
  Int f = 0;
  BTIN80(IELT, GELM, NGELM, 3, arr.data(), 100, epm.data(), 4, epc.data(), 9, ecc.data(), xp.data(), f);
  if (f < 0) return fail(-2);
  std::array<Real, 27> tr{};
  std::array<Real, 18> trint{}, disp{}, eload{}, fint{};
  std::array<Real, 6> xint{};
  std::array<Real, 12> res{}, eps{};
  std::vector<Real> wino(46), warr(156);
  const Int iw = safe.IW(), ipsw = safe.IPSW03();
  // Input and output pass through the captured arrays: disp and eload must be filled before modes
  // 2 and 3, and each of these calls leaves its two points in res, six values apiece.
  auto kernel = [&](Int iop, Int ilc) {
    BTSS32(res.data(), eps.data(), fint.data(), disp.data(), eload.data(), xl.data(), tr.data(),
           xint.data(), trint.data(), wino.data(), 46, epm.data(), epc.data(), xg.data(), ecc.data(),
           xp.data(), warr.data(), 156, iop, ilc, ISE, iw, ipsw, f);
    return f >= 0;
  };
  // This must come first, since setPoint below reads the positions and axes that this step leaves
  // in xl, tr, xint and trint.
  if (!kernel(1, 0)) return fail(-2);

  // Points: ends at nodes 1 and 3 with their nodal axes, inner points with theirs.
  std::array<Real, 12> xyz{};
  std::array<Real, 36> axes{};
  // The axes are transposed from columns to rows on the way: m[6], row 0 and column 2, goes to
  // axes[9 * p + 2].
  auto setPoint = [&](Int p, const Real* x, const Real* m) {
    for (Int i = 0; i < 3; ++i) xyz[static_cast<std::size_t>(3 * p + i)] = x[i];
    for (Int i = 0; i < 3; ++i)
      for (Int j = 0; j < 3; ++j) axes[static_cast<std::size_t>(9 * p + 3 * i + j)] = m[i + 3 * j];
  };
  // Where each kernel result goes: inner points (mode 2) and ends (mode 3); -1 not taken.
  Int inner[2] = {-1, -1}, ends[2] = {-1, -1};
  // Points are numbered along the beam. With type word 3 the ends become points 0 and 3 and the
  // inner ones 1 and 2, so the kernel's two modes fill sinput out of order but without overlap.
  if (typeWord == 2) ends[0] = 0, ends[1] = 1;
  else if (typeWord == 3) ends[0] = 0, inner[0] = 1, inner[1] = 2, ends[1] = 3;
  else inner[0] = 0, inner[1] = 1;
  for (Int k = 0; k < 2; ++k) {
    // The step of 6 coordinates and 18 axis words jumps over the middle node, so k = 1 takes node
    // 3.
    if (ends[k] >= 0) setPoint(ends[k], xl.data() + 6 * k, tr.data() + 18 * k);
    if (inner[k] >= 0) setPoint(inner[k], xint.data() + 3 * k, trint.data() + 9 * k);
  }

  FrameMatrix V, load;
  // Word 5 of the MACD entry names the displacement matrix V; without it there is nothing to
  // recover.
  if (macd[4] < 1) return fail(-7);
  if (const Int g = frameMatrix(macd[4], V); g < 0) return fail(g == -6 ? -7 : g);
  if (V.view().NRP() != 1 || V.rows() != kRows) return fail(-7);
  if (macd[14] > 0) {
    if (const Int g = frameMatrix(macd[14], load); g < 0) return fail(g == -6 ? -2 : g);
    // The same column number is used in both matrices, so their widths must agree; the load matrix
    // may have more than 18 rows.
    if (load.columns() != V.columns() || load.rows() < kRows) return fail(-2);
  }
  // The column buffer takes the full height of the load matrix, although only its first 18 values
  // are used.
  std::vector<Real> loadColumn(static_cast<std::size_t>(std::max<Int>(load.rows(), kRows)));

  const Int user = gelmInteger(c, 1);
  const Int ipoint[4] = {1, 2, 3, 4}, ixpos[4] = {1, 5, 9, 13};
  std::vector<Real> record(kRecordWords, 0.0);
  std::array<Real, 24> sinput{};
  const MdiCopy vm = V.view();
  const Int nres = V.columns();
  // frameResultCase carries these two from one column to the next, so they are set once, before
  // both loops.
  bool realPart = false;
  Int ires = 0;
  for (Int cp = 1; cp <= vm.NCP(); ++cp) {
    if (vm.cols(cp) > kMaxColumns) return fail(-6);
    for (Int j = vm.colStart(cp); j < vm.colStart(cp) + vm.cols(cp); ++j) {
      Int icplx = 0;
      // The case is worked out even when nothing is stored, because the printed lines show ires
      // and the real or imaginary part too.
      frameResultCase(c, j, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
      bool nonzero = false;
      const Int n = frameColumn(V, j, disp.data(), kRows, nonzero);
      if (n == -1) return fail(-1);
      if (n != kRows) return fail(-7);
      // Clearing for every column gives the kernel zero initial strains when there is no load
      // matrix.
      eload.fill(0.0);
      if (load.present) {
        const Int m = frameColumn(load, j, loadColumn.data(), load.rows(), nonzero);
        if (m < kRows) return fail(m == -1 ? -1 : -2);
        std::copy(loadColumn.begin(), loadColumn.begin() + kRows, eload.begin());
      }
      // Both modes write to the same res, so each result is copied to its points before the next
      // mode runs. With type word 2 the inner pass is skipped, since inner[0] stays -1.
      for (auto [iop, where] : {std::pair<Int, const Int*>{2, inner}, {3, ends}}) {
        if (where[0] < 0) continue;
        if (!kernel(iop, j)) return fail(-2);
        for (Int k = 0; k < 2; ++k)
          std::copy(res.begin() + 6 * k, res.begin() + 6 * k + 6, sinput.begin() + 6 * where[k]);
      }
      if (ISTOR > 0) {
        VSTR74("RVFORCES", ires, ISE, kType, icplx, -1, nsp, kNsv, ipoint, sinput.data(),
               kRecordWords, record.data(), f);
        if (f < 0) return fail(-5);
      }
      if (IPRINT > 1) {
        CHGPAG(static_cast<Int4>(nsp + 1));  // the header and a line per point
        WRLINE(std::string_view(header()));
        // The sign of icplx selects the label: negative for the real part, positive for the
        // imaginary part and blanks for a real case.
        const std::string part = icplx < 0 ? "REAL" : icplx > 0 ? "IMAG" : "    ";
        for (Int p = 0; p < nsp; ++p) {
          std::string line = intField(user, 7) + intField(ires, 7) + " " + part + intField(p + 1, 2) + " ";
          for (Int i = 0; i < 3; ++i) line += realField("(1PE11.3)", xyz[static_cast<std::size_t>(3 * p + i)]);
          for (Int i = 0; i < kNsv; ++i) line += realField("(1PE11.3)", sinput[static_cast<std::size_t>(6 * p + i)]);
          WRLINE(std::string_view(line + "    " + " BTSS"));
        }
      }
    }
  }
  // The point record follows the column loop, so a column that fails returns before it is written.
  if (ISTOR > 0) {
    DPOI74(ISE, kType, nsp, 1, 1, nsp, nsp, 0, kType, ipoint, ixpos, xyz.data(), axes.data(),
           kRecordWords, record.data(), f);
    if (f < 0) return fail(-5);
  }
  if (trace > 2) writeMessage(" LEAVING FBTS78");
}

}  // namespace pelmox
