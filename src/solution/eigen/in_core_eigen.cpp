// In-core eigen solution: see the header. /WORK/ from word IW holds AK, AM and Z (N x N each)
// and the vectors V1, V2, V3 (N each); the supermatrix transfers use the rest of /WORK/ from
// V2 on as their submatrix buffer, which is checked to hold a whole submatrix first.
#include "solution/eigen/in_core_eigen.hpp"

#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/dense_eigen_kernels.hpp"

namespace pelmox {
namespace {

void writeParameters(const Int* JPAR, Int IMET, Int NDIM, Int IW, Int IPRINT) {
  writeMessage(" WITH INPUT PARAMETERS");
  writeMessage(" IMET    =" + intField(IMET, 7));
  writeMessage(" NDIM    =" + intField(NDIM, 7));
  writeMessage(" IW      =" + intField(IW, 7));
  writeMessage(" IPRINT  =" + intField(IPRINT, 7));
  writeJpar(JPAR);
}

}  // namespace

void writeJpar(const Int* JPAR) {
  for (Int i = 1; i <= 25; ++i)
    writeMessage(" JP(" + intField(i, 2) + ")  =" + intField(JPAR[i - 1], 7));
}

void EICO80(Int* JPAR, Int IMET, Int NDIM, Int IW, Int IU, Int IPRINT, Int& IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  const Int N = NDIM;
  if (safe.IPSW08() >= 2) {
    writeMessageBlanks(2);
    writeMessage(" ENTERING SUBROUTINE EICO80");
    if (safe.IPSW08() >= 3) writeParameters(JPAR, IMET, NDIM, IW, IPRINT);
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM EICO80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeParameters(JPAR, IMET, NDIM, IW, IPRINT);
  };
  // The data handling reports through the shared flag safe.IERR(), which is therefore tested after
  // its calls.
  auto dhsFailed = [] { return safe.IERR() < 0; };

  // Step 2: the input matrices.
  if (IPRINT >= 1) {
    const Int mode = IPRINT > 3 ? 3 : IPRINT;
    writeMessageBlanks(2);
    writeMessage(" STIFFNESS MATRIX");
    PRSM05(jp(2), jp(3), mode);
    writeMessageBlanks(2);
    writeMessage(" MASS MATRIX");
    PRSM05(jp(4), jp(5), mode);
    if (dhsFailed()) return fail(-1);
  }

  // Step 3: the size limit of /WORK/.
  const Int NMAX = nearestInt(std::sqrt(static_cast<Real>(safe.NWORK() - IW + 1) / 3.0));
  if (N >= NMAX || N < 1) {
    writeMessageBlanks(2);
    writeMessage(" COMMON WORK TOO SMALL TO HANDLE" + intField(N, 5) + "  DEGREES OF");
    writeMessage(" FREEDOM. MAXIMUM DEGREES OF FREEDOM PERMITTED FOR THIS");
    writeMessage(" SOLUTION IS" + intField(NMAX, 5));
    writeMessageBlanks(2);
    writeMessage(" USE OUT OF CORE SOLUTIONS");
    return fail(-8);
  }
  if (IPRINT >= 1) {
    writeMessage(" THE PROBLEM HAS" + intField(N, 4) + " DEGREES OF FREEDOM");
    writeMessage(" MAXIMUM SIZE IS" + intField(NMAX, 4) + " DEGREES OF FREEDOM");
  }
  const Int nn = N * N;
  Real* base = WORK() + (IW - 1);
  Real* AK = base;
  Real* AM = base + nn;
  Real* Z = base + 2 * nn;
  Real* V1 = base + 3 * nn;
  Real* V2 = V1 + N;
  Real* V3 = V2 + N;
  // The buffer runs from V2 to the end of /WORK/ and so covers V2 and V3. It may be used just
  // before rsg fills them or after their last use; V1 lies in front of it and survives.
  const Int bufferWords = safe.NWORK() - (IW - 1) - 3 * nn - N;
  const Int maxsub = safe.MAXSUB();
  if (bufferWords < maxsub * maxsub) {
    writeMessageBlanks(1);
    writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
    return fail(-8);
  }
  auto buffer = [&] { return std::span<Real>(V2, static_cast<std::size_t>(bufferWords)); };

  // Step 4: full copies of K and M with both triangles, and their values into AK and AM.
  const Int mdiT = jp(21), maT = jp(22);
  Int copies[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    // Both copies, that of M too, take their partitions from K.
    copies[k] = MPAR03(jp(2), jp(3), jp(2), jp(3), mdiT, maT, 5, 1);
    if (copies[k] < 1 || dhsFailed()) return fail(-1);
    // A local copy keeps JPAR(23) as it is, whatever ALSM03 does to its argument.
    Int file = jp(23);
    ALSM03(mdiT, copies[k], file);
    if (dhsFailed()) return fail(-1);
  }
  for (int k = 0; k < 2; ++k) {
    const Int code = k == 0 ? -2 : -3;
    Int f = 0;
    TRAM21(jp(2 + 2 * k), jp(3 + 2 * k), mdiT, copies[k], 1, f);
    if (f < 0 || dhsFailed()) return fail(code);
  }
  for (int k = 0; k < 2; ++k) {
    Int f = 0;
    // The -1 brings the supermatrix into the array; the +1 in step 7 stores the array.
    TRAM82(k == 0 ? AK : AM, mdiT, copies[k], 1, 1, N, N, buffer(), -1, f);
    if (f < 0 || dhsFailed()) return fail(k == 0 ? -2 : -3);
  }

  // Step 5: the solution.
  const Int MATZ = jp(25) == 0 ? 1 : 0;
  Int ierr = 0;
  Real* vectors = Z;
  if (IU < 2) {
    // rsg needs its second matrix positive definite, here M, and scales the vectors to z'Mz = 1.
    // In the other branch K takes that place.
    rsg(N, N, AK, AM, V1, MATZ, Z, V2, V3, ierr);
    if (ierr != 0) return fail(-9);
  } else {
    rsg(N, N, AM, AK, V2, MATZ, Z, V1, V3, ierr);
    if (ierr != 0) return fail(-9);
    // lambda = 1/mu, ascending for the positive mu, which come last in V2. A stored pair whose
    // mu is not positive has no mass-normalised vector (its root would not be finite): refused.
    const Int NOM = jp(24);
    // The i-th lowest lambda belongs to the i-th largest mu, V2[N - i]. The negated test refuses a
    // NaN too.
    for (Int i = 1; i <= NOM && i <= N; ++i) {
      if (!(V2[N - i] > 0.0)) {
        writeMessageBlanks(1);
        writeMessage("     EIGENVALUE OF THE INVERSE PROBLEM NOT POSITIVE");
        return fail(-9);
      }
    }
    for (Int i = 1; i <= N; ++i) {
      const Real mu = V2[N - i];
      // Pairs beyond NOM may have mu <= 0; they get the factor 0 instead of stopping the run. For
      // mu = (0, 0.01, 0.25, 1), lambda is 1, 4, 100, infinity and V3 is 1, 2, 10, 0.
      V1[i - 1] = mu != 0.0 ? 1.0 / mu : std::numeric_limits<Real>::infinity();
      V3[i - 1] = V1[i - 1] > 0.0 && std::isfinite(V1[i - 1]) ? std::sqrt(V1[i - 1]) : 0.0;
      if (MATZ != 0) {
        const Real* from = Z + (i - 1) * N;
        // The columns are reversed like the values. AK can receive them because rsg is done with
        // it, while reversing within Z would overwrite columns still to be copied.
        Real* to = AK + (N - i) * N;
        for (Int r = 0; r < N; ++r) to[r] = from[r];
      }
    }
    vectors = AK;
    if (MATZ != 0) {
      Int f = 0;
      // rsg has scaled to z'Kz = 1, so z'Mz = mu. Multiplying a column by sqrt(lambda) = 1 /
      // sqrt(mu) makes its mass norm 1.
      MULD11(AK, V3, AK, N, N, 1, 1, 1, f);
      if (f != 0) return fail(-8);
    }
  }

  const Int NOM = jp(24);
  // Step 6: the result print.
  if (IPRINT >= 1) {
    writeMessage(" EIGENVALUES");
    // Prints all N values, including those beyond NOM that are not stored.
    PRMA05(V1, 1, N, 1);
    if (IPRINT >= 3 && MATZ != 0) {
      writeMessage(" EIGENVECTORS");
      PRMA05(vectors, N, NOM, 2);
      if (IPRINT >= 4) {
        writeMessage(" ALL EIGENVECTORS");
        PRMA05(vectors, N, N, 2);
      }
    }
  }

  // Step 7: the result supermatrices.
  const Int R = MCDE03(5, 1, NOM, maxsub, maxsub, mdiT, maT);
  if (R < 1 || dhsFailed()) return fail(-1);
  jp(8) = 0;
  if (MATZ != 0) {
    jp(8) = MPAR03(mdiT, copies[0], mdiT, R, jp(7), jp(9), 5, 1);
    if (jp(8) < 1 || dhsFailed()) return fail(-1);
    Int file = jp(10);
    ALSM03(jp(7), jp(8), file);
    if (dhsFailed()) return fail(-1);
  }
  jp(12) = MPAR03(mdiT, R, mdiT, R, jp(11), jp(13), 2, 2);
  if (jp(12) < 1 || dhsFailed()) return fail(-1);
  Int file = jp(14);
  ALSM03(jp(11), jp(12), file);
  if (dhsFailed()) return fail(-1);
  Int f = 0;
  if (MATZ != 0) {
    TRAM82(vectors, jp(7), jp(8), 1, 1, N, NOM, buffer(), 1, f);
    if (f < 0) return fail(-4);
  }
  // V1 is still intact although the vector transfer has used the buffer, as it lies before V2.
  TRAM82(V1, jp(11), jp(12), 1, 1, NOM, 1, buffer(), 1, f);
  if (f < 0) return fail(-5);
  if (dhsFailed()) return fail(-1);
  // Reached after both results are stored; an error return leaves JPAR(26) unset.
  jp(26) = jp(24);

  if (safe.IPSW08() >= 3) {
    writeMessage(" LEAVING  SUBROUTINE EICO80");
    writeMessage(" WITH OUTPUT PARAMETERS");
    writeMessage(" IERR    =" + intField(IERR, 7));
    writeJpar(JPAR);
  }
}

}  // namespace pelmox
