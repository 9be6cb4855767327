// TECC80 works in place, rows first and then columns, so that no second matrix is needed;
// TATT80 reads the node's block into a local area of at most 10 x 10 (the largest node).
#include "elements/zorvu/nodal_matrices.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox {

// Builds T'·A·T in A itself, first combining rows and then columns. The order works in place
// because the rotation rows and columns only receive additions and the translation ones they are
// built from are never written. Example with one node, mass 3 on the three translations and ex =
// 2: the row pass puts -6 at row 5, column 3, and the column pass then adds -2 · -6 = 12 at the
// diagonal of row 5, which is the mass times the offset squared.
void TECC80(Real* A, Int NB, const Real* ECC, Int NNOD, Int IW, Int IPSW, Int& IERR) {
  IERR = 0;
  if (NNOD < 1 || NB != 6 * NNOD) {
    IERR = -3;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM TECC80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     NB =" + intField(NB, 5) + "   NNOD =" + intField(NNOD, 5));
    if (NNOD > 0) PRMT30(ECC, NNOD, 3, "ECC", IW);
    return;
  }
  auto at = [&](Int i, Int j) -> Real& { return A[i + NB * j]; };
  // Rows: the moments of the mass point's forces about the node.
  for (Int n = 0; n < NNOD; ++n) {
    const Real ex = ECC[n], ey = ECC[n + NNOD], ez = ECC[n + 2 * NNOD];
    const Int f = 6 * n;
    // Running over all NB columns, not just this node's six, carries the coupling terms between
    // different nodes along.
    for (Int j = 0; j < NB; ++j) {
      const Real fx = at(f, j), fy = at(f + 1, j), fz = at(f + 2, j);
      at(f + 3, j) += ey * fz - ez * fy;
      at(f + 4, j) += ez * fx - ex * fz;
      at(f + 5, j) += ex * fy - ey * fx;
    }
  }
  // Columns: the same on the matrix after the rows.
  for (Int n = 0; n < NNOD; ++n) {
    const Real ex = ECC[n], ey = ECC[n + NNOD], ez = ECC[n + 2 * NNOD];
    const Int f = 6 * n;
    // The source columns already hold the moment rows, so this pass yields the rotation-rotation
    // terms as well as the translation-rotation ones.
    for (Int i = 0; i < NB; ++i) {
      const Real fx = at(i, f), fy = at(i, f + 1), fz = at(i, f + 2);
      at(i, f + 3) += ey * fz - ez * fy;
      at(i, f + 4) += ez * fx - ex * fz;
      at(i, f + 5) += ex * fy - ey * fx;
    }
  }
  if (IPSW >= 5) {
    PRMT30(ECC, NNOD, 3, "ECC", IW);
    PRMT30(A, NB, NB, "A", IW);
  }
}

void TATT80(Int IAMDI, Int IPMDI, Int K, Real* A, Int JDOF, Int ELID, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM TATT80 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IAMDI =" + intField(IAMDI, 5) + "   IPMDI =" + intField(IPMDI, 8) +
                 "   K =" + intField(K, 5) + "   JDOF =" + intField(JDOF, 5) + "   EL.ID =" +
                 intField(ELID, 8));
  };
  constexpr Int kLargest = 10;
  // T and W have fixed room for 10 x 10, so the size is bounded before anything is read into them.
  if (JDOF < 1 || JDOF > kLargest) return fail(-5);
  std::vector<Int> mdi;
  if (IPMDI < 1 || !readMdi(IAMDI, IPMDI, mdi) || mdi.size() < 7) return fail(-1);
  const MdiCopy copy{mdi.data()};
  if (copy.type() != kBlockDiagonal) return fail(-3);
  if (K < 1 || K > copy.NRP()) return fail(-4);
  // This ties the block's row count to JDOF, and JDOF is also the leading dimension used in the
  // products below.
  if (copy.rows(K) != JDOF) return fail(-5);
  std::array<Real, kLargest * kLargest> T{}, W{};
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int e = 0;
  // The same start index serves for row and column because block K lies on the diagonal.
  TRAM82(T.data(), IAMDI, IPMDI, copy.rowStart(K), copy.rowStart(K), JDOF, JDOF, wsub, -1, e);
  if (e < 0 || safe.IERR() < 0) return fail(-1);
  // W = A·T', then A = T·W.
  e = 0;
  // The product goes to W because A is still an input here; only the second product overwrites A.
  MULT10(A, T.data(), W.data(), JDOF, JDOF, JDOF, 3, e);
  if (e == 0) MULT10(T.data(), W.data(), A, JDOF, JDOF, JDOF, 1, e);
  if (e < 0) return fail(-2);
  if (safe.IPSW08() >= 3) {
    writeMessage(" TRANSFORMATION MATRIX:");
    PRRM30(T.data(), JDOF, JDOF, "T", ELID);
    writeMessage(" TRANSFORMED MATRIX:");
    PRRM30(A, JDOF, JDOF, "A", ELID);
  }
}

}  // namespace pelmox
