// Modal load factors: see the header. The direction block of one node (its freedoms x 6) is
// built in /WORK/ from word 1, the rows of each of its freedom groups are gathered behind it
// and written into B; the last MAXSUB^2 words of /WORK/ are the transfers' submatrix buffer.
#include "solution/modal_load_factors.hpp"

#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

// Builds the direction matrix B node by node, multiplies the transposed eigenvectors by the mass
// to get D, and multiplies D by B to get Gamma. Each result matrix is first described from its
// factors, then given space on the file, and only then filled. Gamma's index is recorded in the
// slots once both products have succeeded, after which the helper matrices are released.
void MOLF80(Int IELT, Int IPFII, Int& IERR) {
  constexpr Int kMdi = 41, kMa = 42;
  const Int sw = safe.IPSW08();
  if (sw > 1) {
    writeMessage(" ENTERING MOLF80");
    if (sw > 2) writeMessage(" IELT =" + intField(IELT, 6) + " IPFII =" + intField(IPFII, 9));
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MOLF80");
    writeMessage("     ERROR FLAG = " + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT =" + intField(IELT, 6) + " IPFII =" + intField(IPFII, 9));
  };
  // Lookups such as ICDR00 return only a value, so this shared flag is tested after them, before
  // the values are relied on.
  auto dhsFailed = [] { return safe.IERR() < 0; };

  // Step 1: the control data.
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  if (r.word(1) < 0 || r.par(15) > 0) return fail(-4);
  const Int NNODE = r.par(1), NSF = r.par(13), M = r.slot(122);
  const Int p15 = r.slot(15), p21 = r.slot(21), p22 = r.slot(22), p23 = r.slot(23),
            p55 = r.slot(55);
  Int file = ICDR00(58, 4);
  if (dhsFailed()) return fail(-1);
  if (M < 1 || IPFII < 1) return fail(-1);

  // Step 2: B with M's rows and six columns.
  const Int maxsub = safe.MAXSUB(), ms2 = maxsub * maxsub;
  // The template serves only to give B its six columns, while the rows follow M; it is released at
  // the end.
  const Int tmpl = MCDE03(5, 1, 6, maxsub, maxsub, kMdi, kMa);
  if (tmpl < 1 || dhsFailed()) return fail(-1);
  const Int B = MPAR03(kMdi, M, kMdi, tmpl, kMdi, kMa, 5, 1);
  if (B < 1 || dhsFailed()) return fail(-1);
  ALSM03(kMdi, B, file);
  if (dhsFailed()) return fail(-1);
  std::vector<Int> mdi;
  if (!readMdi(kMdi, B, mdi) || mdi.size() < 8) return fail(-1);
  const MdiCopy bm{mdi.data()};
  const Int rowsOfB = bm.rowStart(bm.NRP() + 1) - 1;

  // Step 3: the rows of every node's internal freedoms.
  const std::span<Real> buf(WORK() + safe.NWORK() - ms2, static_cast<std::size_t>(ms2));
  for (Int g = 1; g <= NNODE; ++g) {
    // Neighbouring entries of the start table bound a node's freedoms: starts 13 and 19 give S =
    // 13 and n = 6. The last node needs the entry after it.
    const Int S = ICDR00(15, p15 + g - 1), n = ICDR00(15, p15 + g) - S;
    if (dhsFailed()) return fail(-1);
    if (n < 1) continue;
    // Two n x 6 blocks and the transfer buffer must fit without overlap: n = 6 and MAXSUB = 50
    // need 72 + 2500 words.
    if (12 * n + ms2 > safe.NWORK()) return fail(-2);
    Real* block = WORK();
    Real* rows = block + 6 * n;
    // The block is reused from node to node, so the ones of the previous node have to go first.
    ZERO10(block, n, 6);
    for (Int j = 1; j <= n; ++j) {
      // S and j both count from 1, hence the -2: S = 13 and j = 1 read the 13th code of the table.
      const Int code = ICDR00(55, p55 + S + j - 2);
      if (dhsFailed()) return fail(-1);
      if (code < 1 || code > 6) {
        writeMessage("     DIRECTION CODE" + intField(code, 6) + " OF NODE" + intField(g, 8));
        return fail(-2);
      }
      // Stored by columns: with n = 6, freedom 2 with code 3 sets word 1 + 2 * 6 = 13, counted
      // from 0.
      block[(j - 1) + (code - 1) * n] = 1.0;
    }
    const Int first = ICDR00(22, p22 + g - 1), end = ICDR00(22, p22 + g);
    if (dhsFailed()) return fail(-1);
    // Counts the rows of the block already used by earlier groups, so the groups must follow the
    // order of the node's freedoms.
    Int offset = 0;
    for (Int k = first; k < end; ++k) {
      const Int group = ICDR00(23, p23 + k - 1);
      const Int O = ICDR00(21, p21 + group - 1), P = ICDR00(21, p21 + group) - O;
      if (dhsFailed()) return fail(-1);
      if (P < 1) continue;
      if (offset + P > n) return fail(-2);
      // Positions up to NSF have no row in B. Such a group is not written, yet offset still moves
      // past its rows.
      if (O > NSF) {
        // With NSF = 30, O = 31 and P = 6 the group fills rows 1 to 6 of B; a group reaching past
        // B's last row is refused.
        if (O - NSF + P - 1 > rowsOfB) return fail(-2);
        Int f = 0;
        // Packs the group's P rows out of the n-row block, because the transfer takes them as a P
        // x 6 matrix.
        EXTM11(block, rows, n, 6, P, 6, offset + 1, 1, f);
        if (f != 0) return fail(-2);
        TRAM82(rows, kMdi, B, O - NSF, 1, P, 6, buf, 1, f);
        if (f < 0 || dhsFailed()) return fail(-2);
      }
      offset += P;
    }
  }

  // Steps 4 and 5: D = Phi' M, Gamma = D B.
  const Int D = MPAR03(kMdi, IPFII, kMdi, M, kMdi, kMa, 5, 2);
  if (D < 1 || dhsFailed()) return fail(-1);
  ALSM03(kMdi, D, file);
  if (dhsFailed()) return fail(-1);
  Int f = 0;
  // The 2 goes with the transposed first factor: 600 freedoms and 10 modes give a D of 10 x 600,
  // and Gamma below becomes 10 x 6.
  MULT21(kMdi, IPFII, kMdi, M, kMdi, D, 2, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  const Int G = MPAR03(kMdi, D, kMdi, B, kMdi, kMa, 5, 1);
  if (G < 1 || dhsFailed()) return fail(-1);
  ALSM03(kMdi, G, file);
  if (dhsFailed()) return fail(-1);
  MULT21(kMdi, D, kMdi, B, kMdi, G, 1, f);
  if (f < 0 || dhsFailed()) return fail(-3);

  // Steps 6 and 7: Gamma to slot 161; D, B and the template released.
  r.setSlot(161, G);
  if (!r.writeSlots()) return fail(-1);
  // D and B must be printed before they are released; Gamma stays and can be printed last.
  if (sw > 7) {
    PRSM05(kMdi, D, 3);
    PRSM05(kMdi, B, 3);
    PRSM05(kMdi, M, 3);
  }
  RESM03(kMdi, D);
  RESM03(kMdi, B);
  RESM03(kMdi, tmpl);
  if (dhsFailed()) return fail(-1);
  if (sw > 1) {
    writeMessage(" LEAVING MOLF80");
    if (sw > 2) writeMessage(" IERR =" + intField(IERR, 6));
  }
  if (sw > 4) PRSM05(kMdi, G, 3);
}

}  // namespace pelmox
