// Residual forces. The residual column is read in chunks of as many rows as the real work area
// holds beside one transfer buffer; a node never straddles two chunks. The lists of specified
// and retained freedoms are reordered once, then kept as one mark per node freedom.
#include "retracking/residual_force_print.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/residual_forces.hpp"
#include "retracking/load_combination_blocks.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/reaction_tables.hpp"
#include "retracking/specified_freedom_lists.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Marks of one list: per node, all freedoms, or freedoms 1..6.
struct FreedomMarks {
  // Both vectors are indexed by the node number itself, so entry 0 stays unused.
  std::vector<bool> whole;
  std::vector<std::array<bool, 6>> single;
  bool marks(Int node, Int k) const {
    const auto n = static_cast<std::size_t>(node);
    // k = 0 asks whether the node as a whole is marked; PDIF78 uses this to skip nodes. A node
    // beyond the vectors counts as unmarked, as does every node of an empty list.
    return n < whole.size() && (whole[n] || (k >= 1 && k <= 6 && single[n][static_cast<std::size_t>(k - 1)]));
  }
};

// Reads the reordered list of NW words at IP of array 3 into MARKS (nodes 1..NIG). 0, -1 data
// handling, -3 a word that is neither a node nor -6..-1.
Int readMarks(Int IP, Int NW, Int NIG, FreedomMarks& marks) {
  marks.whole.assign(static_cast<std::size_t>(NIG + 1), false);
  marks.single.assign(static_cast<std::size_t>(NIG + 1), {});
  std::vector<Int> list(static_cast<std::size_t>(std::max<Int>(NW, 0)));
  Int ip = IP;
  if (NW > 0) NCDR01(3, ip, NW, list.data());
  if (safe.IERR() < 0) return -1;
  Int node = 0;
  bool any = false;
  // A node number with no freedom word after it stands for all its freedoms. That is known only
  // when the next node or the end of the list comes, hence the calls in the loop and after it.
  auto close = [&] {
    if (node > 0 && !any) marks.whole[static_cast<std::size_t>(node)] = true;
  };
  // The list 4, -1, -3, 7 marks freedoms 1 and 3 of node 4 and the whole of node 7.
  for (Int w : list) {
    if (w > 0 && w <= NIG) {
      close();
      node = w;
      any = false;
    } else if (w >= -6 && w <= -1 && node > 0) {
      marks.single[static_cast<std::size_t>(node)][static_cast<std::size_t>(-w - 1)] = true;
      any = true;
    } else {
      // Reached by a zero, a node above NIG, a word below -6, or a freedom word before the first
      // node.
      return -3;
    }
  }
  close();
  return 0;
}

}  // namespace

void PDIF78(Int IPRESI, Int IP12, Int IAMTDI, Int NNODES, Int IPMDIL, Int ILT, Int ISEBUI,
            Int IP29M, Int IP30M, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 2) writeMessage(" ENTERING PDIF78");
  // These stay outside the block below because the clean-up after it needs the addresses and
  // lengths of whatever was obtained before an early exit.
  Int ips = 0, ns = 0, ipr = 0, nr = 0, rext = 0;
  bool headings = false;
  // The work runs in a lambda called at once, so a return from it at any depth still reaches the
  // release of lists and matrix, the removal of the headings and the error lines.
  [&] {
    auto slot = [&](Int k) { return ICDR00(12, IP12 + k - 1); };
    const Int mpar = slot(13), p15 = slot(15), p18 = slot(18), p19 = slot(19);
    const Int pdir = slot(IAMTDI), p77 = slot(77), P = slot(115);
    const Int nig = mpar > 0 ? ICDR00(13, mpar) : 0;
    const Int nigsd = mpar > 0 ? ICDR00(13, mpar + 1) : 0, nigrd = mpar > 0 ? ICDR00(13, mpar + 2) : 0;
    const Int ncol = supermatrixColumns(41, IPRESI);
    if (safe.IERR() < 0) return void(IERR = -1);
    Int flag = 0;
    // RMIG80 leaves the reordered list in array 3 and returns its address and length. An empty
    // list is not passed on: its length stays 0 and readMarks then marks nothing.
    if (nigsd > 0) RMIG80(18, p18, nigsd, nig, 3, ips, ns, flag);
    if (flag >= 0 && nigrd > 0) RMIG80(19, p19, nigrd, nig, 3, ipr, nr, flag);
    if (flag < 0) return void(IERR = -2);
    FreedomMarks specified, retained;
    if (const Int f = readMarks(ips, ns, nig, specified); f < 0) return void(IERR = f);
    if (const Int f = readMarks(ipr, nr, nig, retained); f < 0) return void(IERR = f);
    // External forces P L(J).
    if (P > 0) {
      const bool typeFive = ICDR00(41, IPMDIL + 2) == 5;
      // The product has the rows of P and the columns of L, except that P lends its own columns
      // when ILT is -1 and L is not of type 5. With no P, rext stays 0 and the norm is later taken
      // as zero.
      rext = MPAR03(41, P, 41, ILT == -1 && !typeFive ? P : IPMDIL, 41, 42, 5, 1);
      if (safe.IERR() < 0 || rext <= 0) return void(IERR = -2);
      Int file = ICDR00(58, 19);
      ALSM03(41, rext, file);
      if (safe.IERR() < 0) return void(IERR = -2);
      Int split = 0;
      // In a split run P is multiplied directly by the matrix at IPMDIL; otherwise MMLJ78 forms
      // the product with the help of ILT, ISEBUI and the two tables.
      if (SPLT00("GET", "SPLIT", split)) {
        MULT21(41, P, 41, IPMDIL, 41, rext, 1, flag);
      } else {
        Int imdilj = 0;
        MMLJ78(41, P, IPMDIL, ILT, ISEBUI, 41, rext, IP29M, IP30M, 1, 0, imdilj, flag);
      }
      if (flag < 0) return void(IERR = -2);
    }
    const std::vector<std::string> heading = {
        " DIFFERENCES BETWEEN INTERNAL AND EXTERNAL NODAL FORCES, ALSO DENOTED \"RESIDUAL FORCES\".",
        " ONLY FREEDOMS WITH SIGNIFICANT DIFFERENCES ARE PRINTED. NODES WITH NO SIGNIFICANT",
        " DIFFERENCES ARE OMITTED. A \"SIGNIFICANT\" DIFFERENCE IS LARGER THAN EPSILON GIVEN BELOW.",
        " " + std::string(87, '*'),
        " ",
        " LOADCASE (INDEX)",
        " EPSILON   NODE NO.    X             Y             Z            RX            RY            RZ"};
    TABHDG(heading, static_cast<Int4>(heading.size()));
    headings = true;
    CHGPAG(0);
    // Row starts of the nodes, one more than there are nodes: 1, 7, 10 give node 1 rows 1 to 6,
    // node 2 rows 7 to 9, and nrow = 9. The fill value 1 makes nrow 0 when there are no nodes.
    std::vector<Int> rows(static_cast<std::size_t>(NNODES + 1), 1);
    Int ip = p15;
    if (NNODES > 0) NCDR01(15, ip, NNODES + 1, rows.data());
    if (safe.IERR() < 0) return void(IERR = -1);
    const Int nrow = rows.back() - 1;
    std::vector<Int> direction(static_cast<std::size_t>(std::max<Int>(nrow, 0)), 0);
    ip = pdir;
    if (nrow > 0) NCDR01(IAMTDI, ip, nrow, direction.data());
    if (safe.IERR() < 0) return void(IERR = -1);
    // The tail of the work area is the transfer buffer, the rest holds rows. With NWORK 10000 and
    // MAXSUB 40 that is 8400 rows and 1600 buffer words. If nothing is left for rows, the test of
    // n against chunk stops the run before a transfer is made.
    const Int chunk = safe.NWORK() - safe.MAXSUB() * safe.MAXSUB();
    Real* work = WORK();
    std::span<Real> wsub(work + std::max<Int>(chunk, 0), static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    // Kept outside the column loop, because RESC78 goes on from the case where it last stopped.
    Int ires = 0, icplx = 0;
    for (Int c = 1; c <= ncol; ++c) {
      Int icase = 0, kind = 0, index = 0;
      Real value = 0.0;
      RESC78(ires, icplx, icase, kind, index, value, flag);
      CHGLIN(1);
      std::string caseLine = " " + intField(icase, 7) + (index > 0 ? intField(index, 8) : "");
      if (icplx == -1) caseLine += " REAL";
      if (icplx == 1) caseLine += " IMAG";
      WRLINE(std::string_view(caseLine));
      Real rnorm = 0.0;
      if (rext > 0) {
        NORM78(41, rext, c, rnorm, flag);
        if (flag < 0) return void(IERR = -2);
      }
      // The threshold is relative to the root mean square of the external forces, 0.025 for 250,
      // and becomes the fixed value 1.0E-4 when that is zero.
      const Real epsilon = rnorm > 0.0 ? 1.0e-4 * rnorm : 1.0e-4;
      // Epsilon fills the first 8 columns of the first line printed for the case. The line is
      // cleared after printing, so later nodes get blanks there.
      std::string line = realField("(1X,1P,E7.1)", epsilon);
      bool printedAny = false;
      Int count = 0;
      Real sum = 0.0;
      // An empty range forces a read for the first node of each column. The work area still holds
      // rows of the previous column, or what NORM78 put there for the external forces.
      Int first = 0, last = -1;  // rows held in the work area
      for (Int i = 1; i <= NNODES; ++i) {
        if (specified.marks(i, 0) || retained.marks(i, 0)) continue;
        const Int r0 = rows[static_cast<std::size_t>(i - 1)], n = rows[static_cast<std::size_t>(i)] - r0;
        if (n < 1) continue;
        if (n > chunk) return void(IERR = -2);
        // If any row of the node lies outside the rows held, reading restarts at the node's first
        // row. With chunk = 8 and six rows a node, rows 1 to 8 serve node 1, and node 2 brings in
        // 7 to 14.
        if (r0 < first || r0 + n - 1 > last) {
          first = r0;
          last = std::min<Int>(nrow, r0 + chunk - 1);
          TRAM82(work, 41, IPRESI, first, c, last - first + 1, 1, wsub, -1, flag);
          if (flag < 0) return void(IERR = -2);
        }
        std::array<std::string, 6> cells;
        cells.fill(std::string(12, ' '));
        bool significant = false;
        for (Int k = 1; k <= n; ++k) {
          // Row r0 + k - 1 of the matrix is entry r0 + k - 2 here. The marks go by k, the order
          // within the node, but the printed column goes by d: a third freedom with direction 6
          // appears under RZ.
          const Int d = direction[static_cast<std::size_t>(r0 + k - 2)];
          std::string cell;
          if (specified.marks(i, k)) {
            cell = " SPECIFIED";
          } else if (retained.marks(i, k)) {
            cell = " RETAINED";
          } else {
            const Real x = work[r0 + k - 1 - first];
            cell = " 0.0";
            if (std::abs(x) > epsilon) {
              cell = realField("(1P,E12.5)", x);
              significant = true;
            }
            // Insignificant residuals count towards the norm too; specified and retained freedoms
            // do not.
            ++count;
            sum += x * x;
          }
          // A freedom with a direction outside 1 to 6 has no column to appear in, though it has
          // already been counted and can make its node significant.
          if (d >= 1 && d <= 6) cells[static_cast<std::size_t>(d - 1)] = padded(cell, 12);
        }
        if (!significant) continue;
        line = padded(line, 8) + " " + intField(ICDR00(77, p77 + i - 1), 6) + " ";
        for (const std::string& cell : cells) line += "  " + cell;
        if (safe.IERR() < 0) return void(IERR = -1);
        WRLINE(std::string_view(line));
        line.clear();
        printedAny = true;
      }
      // No node was printed, so line still holds epsilon and the message goes beside it.
      if (!printedAny) {
        line = padded(line, 12) + "NO SIGNIFICANT DIFFERENCES OCCURED FOR THIS LOADCASE";
        WRLINE(std::string_view(line));
      }
      if (count > 0) {
        // Root mean square over the free freedoms that were visited; the reference norm is the
        // same kind of mean over all rows of the external forces.
        const Real R = std::sqrt(sum / static_cast<Real>(count));
        if (rnorm > 0.0) {
          WRLINE(std::string_view(std::string(13, ' ') + "NORM OF RESIDUAL FORCES DIVIDED BY NORM OF REFERENCE VECTOR = " +
                                  realField("(1P,E12.5)", R / rnorm)));
        } else {
          WRLINE(std::string_view(std::string(13, ' ') +
                                  "NORM OF RESIDUAL FORCES (NORM OF REFERENCE VECTOR WAS EQUAL ZERO) = " +
                                  realField("(1P,E12.5)", R)));
        }
      }
    }
  }();
  // The error state is lifted while the lists and the matrix are released, then the lower of the
  // old and the new state is put back, so neither an earlier error nor one from the release is
  // lost.
  const Int keep = safe.IERR();
  safe.IERR() = 0;
  if (ns > 0) RECD03(3, ips, ns);
  if (nr > 0) RECD03(3, ipr, nr);
  if (rext > 0) RESM03(41, rext);
  safe.IERR() = std::min<Int>(keep, safe.IERR());
  // Taken off only if this routine set them; after an earlier exit the headings in force belong to
  // someone else.
  if (headings) TABHDG(std::span<const std::string>(), 0);
  if (IERR < 0) {
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM PDIF78");
    writeMessage("     ERROR FLAG = " + intField(IERR, 5));
    writeMessage("     IPRESI = " + intField(IPRESI, 8));
    writeMessage("     IP12   = " + intField(IP12, 8));
    writeMessage("     IAMTDI = " + intField(IAMTDI, 8));
    writeMessage("     NNODES = " + intField(NNODES, 8));
    writeMessage("     IPMDIL = " + intField(IPMDIL, 8));
    writeMessage("     ILT    = " + intField(ILT, 8));
    writeMessage("     ISEBUI = " + intField(ISEBUI, 8));
    writeMessage("     IP29M  = " + intField(IP29M, 8));
    writeMessage("     IP30M  = " + intField(IP30M, 8));
  }
  if (safe.IPSW07() > 2) writeMessage(" LEAVING  PDIF78");
}

}  // namespace pelmox
