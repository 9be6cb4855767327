// Householder tridiagonalisation: see the header. Both reductions apply the rank-2 update of a
// step one step late: when a column is next touched it first receives the pending update of the
// previous step (vectors u and q) and then adds its share to the product p = A'u / H of the
// current step, so that each step passes over the trailing matrix once. The in-core HTRI15 keeps
// the pending u in the reduced column itself, q in the free part of E2 and p in the free part
// of D; HTRI25 keeps them in UV, QV and P and reads the columns on file in batches of whole
// columns, one transfer each.
#include "solution/eigen/householder_tridiagonalisation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/householder_package_matrices.hpp"
#include "matrix/incore_block_operations.hpp"
#include "solution/eigen/householder_back_transformation.hpp"
#include "solution/eigen/tridiagonal_eigen.hpp"

namespace pelmox {
namespace {

// Adds alpha x to y. A length of 0 does nothing: columnPass asks for len - 1 words, which is 0 on
// the last column.
void axpy(Int n, Real alpha, const Real* x, Real* y) {
  if (n < 1) return;
  const int nn = static_cast<int>(n), one = 1;
  daxpy_(&nn, &alpha, x, &one, y, &one);
}

// Column k (COL[0] = a(k,k), LEN = N - k + 1 words): the pending update of the previous step
// (UO, QO from row k) and, with a reflection, its share of the product (U and P from row k).
void columnPass(Real* col, Int len, const Real* uo, const Real* qo, bool pending, const Real* u,
                Real* p, bool reflection, Real invH) {
  // uo and qo start at row k, so their first words are the factors u(k) and q(k) of column k. The
  // update must come before the product below, which needs the column as the previous step leaves
  // it.
  if (pending) {
    axpy(len, -uo[0], qo, col);
    axpy(len, -qo[0], uo, col);
  }
  // With one triangle stored, a column serves twice: for row k by its dot product, and for later
  // rows by its words below the diagonal. With columns (a, b) and (c), the first pass gives p1 = a
  // u1 + b u2 and puts b u1 into p2; the second adds c u2.
  if (reflection) {
    const Real dot = DOTP10(col, u, 0.0, 1, 1, len, 0);
    axpy(len - 1, u[0], col + 1, p + 1);
    // The columns before k have added their shares, so p(k) is complete and can be divided by H.
    // This needs p zeroed beforehand and the columns taken in ascending order.
    p[0] = (p[0] + dot) * invH;
  }
}

// The reflection of a column (C[0] = a(j,j), C[1] = a(j+1,j), LEN >= 3 words): D(j), E2(j), the
// slot and u(j+1) in C; true, with 1/H, when a reflection is made.
bool reflectColumn(Real* c, Int len, Real TOL, Real& d, Real& e2, Real& invH) {
  d = c[0];
  const Real f = c[1];
  const Real g2 = DOTP10(c + 2, c + 2, 0.0, 1, 1, len - 2, 0);
  // Nothing worth eliminating: c[1] stays as the coupling, and the zero in c[0] sets the column
  // apart from a reflected one, whose c[0] is the nonzero g.
  if (g2 <= TOL) {
    c[0] = 0.0;
    e2 = f * f + g2 <= TOL ? 0.0 : f * std::abs(f);
    return false;
  }
  const Real h = f * f + g2;
  // g takes the sign opposite to f, so f - g cannot cancel. For f = 3 and one further element 4: h
  // = 25, g = -5, e2 = -25, u = (8, 4) and H = 40, which is u'u / 2.
  const Real g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
  e2 = g * std::abs(g);
  c[0] = g;
  c[1] = f - g;
  invH = 1.0 / std::abs(g * (f - g));
  return true;
}

void errorHead(const char* name, Int flag) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  writeMessage("     ERROR FLAG =" + intField(flag, 6));
}

std::string real(Real x) { return realField("(1PE16.8)", x); }

}  // namespace

void HTRI15(Real* D, Real* E2, Real* A, Int NR1, Int N, Int MAX, Real TOL, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag, const std::string& line) {
    IERR = flag;
    errorHead("HTRI15", flag);
    writeMessage(line);
  };
  if (N < 1) return fail(-1, "     N.LT.0   N=" + intField(N, 8) + "  NR1=" + intField(NR1, 8));
  if (MAX < N * (N + 1) / 2)
    return fail(-2, "     MAX TOO SMALL. MAX=" + intField(MAX, 12) + "  N=" + intField(N, 8));
  if (!(TOL > 0.0)) return fail(-3, "     TOL NON POSITIVE. TOL=" + real(TOL));
  auto warn = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** WARNING FROM HTRI15 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 6));
  };
  // Offset of a(j,j) in the packed triangle. For N = 4 the columns start at 0, 4, 7 and 9, with 10
  // words in all.
  auto off = [&](Int j) { return (j - 1) * N - (j - 1) * (j - 2) / 2; };
  // Orders 1 and 2 are tridiagonal already, so the values are copied. The flags are positive, and
  // HTRI25 goes on after them.
  if (N == 1) {
    D[0] = A[0];
    E2[0] = 0.0;
    return warn(2);
  }
  if (N == 2) {
    D[0] = A[0];
    D[1] = A[2];
    E2[0] = A[1] * std::abs(A[1]);
    E2[1] = 0.0;
    return warn(1);
  }
  bool pending = false;
  for (Int j = 1; j <= N - 2; ++j) {
    Real* cj = A + off(j);
    const Int len = N - j + 1;
    // u and q of step j-1 from row j: u in column j-1, q in E2.
    const Real* uo = pending ? A + off(j - 1) + 1 : nullptr;
    // Column j is brought up to date first, because reflectColumn reads it and then overwrites
    // E2(j), the place of q(j).
    if (pending) columnPass(cj, len, uo, E2 + j - 1, true, nullptr, nullptr, false, 0.0);
    Real invH = 0.0;
    const bool refl = reflectColumn(cj, len, TOL, D[j - 1], E2[j - 1], invH);
    if (refl) std::fill(D + j, D + N, 0.0);
    if (pending || refl)
      for (Int k = j + 1; k <= N; ++k)
        columnPass(A + off(k), N - k + 1, pending ? uo + (k - j) : nullptr, E2 + k - 1, pending,
                   cj + (k - j), D + k - 1, refl, invH);
    if (refl) {
      // q = p - K u with K = u'p / (2H) turns the two-sided reflection into A - u q' - q u'. E2
      // can take the new q now, since the old one has been applied to the whole trailing triangle.
      const Real K = DOTP10(cj + 1, D + j, 0.0, 1, 1, N - j, 0) * invH * 0.5;
      for (Int i = j + 1; i <= N; ++i) E2[i - 1] = D[i - 1] - K * cj[i - j];
    }
    pending = refl;
  }
  // The update of step N - 2 is still owed to the last two columns. It must precede the lines
  // below, which read them as the final 2 by 2 block and overwrite q in E2.
  if (pending) {
    const Real* uo = A + off(N - 2) + 1;
    columnPass(A + off(N - 1), 2, uo, E2 + N - 2, true, nullptr, nullptr, false, 0.0);
    columnPass(A + off(N), 1, uo + 1, E2 + N - 1, true, nullptr, nullptr, false, 0.0);
  }
  const Real last = A[off(N - 1) + 1];
  D[N - 2] = A[off(N - 1)];
  D[N - 1] = A[off(N)];
  E2[N - 2] = last * std::abs(last);
  E2[N - 1] = 0.0;
}

void HTRI25(Real* D, Real* E2, Real* UV, Real* QV, Real* COL, Real* BUF, Real* P, Int N, Int MAXQ,
            Int MAXC, Int IAMA, Int& IPT, Real TOL, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("HTRI25", flag);
    for (const auto& l : lines) writeMessage(l);
  };
  if (N < 1 || MAXQ < 3 * N || MAXC < N)
    return fail(-1, {"     MAXQ AND/OR MAXC TOO SMALL. MAXQ=" + intField(MAXQ, 12) + "  MAXC=" +
                     intField(MAXC, 12) + "  N=" + intField(N, 8)});
  const Int start = IPT;
  auto colStart = [&](Int j) { return start + (j - 1) * N - (j - 1) * (j - 2) / 2; };
  auto read = [&](Int at, Int words, Real* to) {
    // The transfer gets a copy of the address, so the message can still show where it began.
    Int pos = at;
    MARD02(IAMA, pos, words, to);
    if (safe.IERR() >= 0) return true;
    fail(-2, {"     DHS-ERROR", "     MARD02:  IAMA=" + intField(IAMA, 4) + "  IPT=" + intField(at, 12)});
    return false;
  };
  auto write = [&](Int at, Int words, const Real* from) {
    Int pos = at;
    MAWT02(IAMA, pos, words, from);
    if (safe.IERR() >= 0) return true;
    fail(-3, {"     DHS-ERROR", "     MAWT02:  IAMA=" + intField(IAMA, 4) + "  IPT=" + intField(at, 12)});
    return false;
  };
  const Int k = packedOrderWithin(MAXQ);
  // The first V columns are reduced on file, the rest in core. For N = 10 and MAXQ = 30, order 7
  // takes 28 words and order 8 would take 36, so V = 3.
  const Int V = k >= N ? 0 : N - k;
  bool pending = false;
  // The extra pass j = V + 1 makes no reflection. It applies the update pending from step V, so
  // that the trailing triangle on file is current before it is read into QV.
  for (Int j = 1; j <= V + 1 && V >= 1; ++j) {
    const Int len = N - j + 1;
    Real* cj = COL + j - 1;
    if (!read(colStart(j), len, cj)) return;
    if (pending) columnPass(cj, len, UV + j - 1, QV + j - 1, true, nullptr, nullptr, false, 0.0);
    bool refl = false;
    Real invH = 0.0;
    if (j <= V) {
      // UV may share E2 and P may share D: u(j) has been used by now, so E2(j) and D(j) can be
      // stored, while u and p live from row j + 1 on.
      refl = reflectColumn(cj, len, TOL, D[j - 1], E2[j - 1], invH);
      if (refl) std::fill(P + j, P + N, 0.0);
    }
    if (pending || refl) {
      Int batchAt = colStart(j + 1);
      for (Int first = j + 1; first <= N;) {
        Int last = first, words = N - first + 1;
        // Adds whole columns while they fit; MAXC >= N ensures that the first one does. With N =
        // 10, MAXC = 20 and first = 2, columns 2 and 3 take 9 + 8 = 17 words, and column 4 would
        // make 24.
        while (last < N && words + (N - last) <= MAXC) {
          ++last;
          words += N - last + 1;
        }
        if (!read(batchAt, words, BUF)) return;
        for (Int c = first; c <= last; ++c)
          columnPass(BUF + (colStart(c) - batchAt), N - c + 1, UV + c - 1, QV + c - 1, pending,
                     COL + c - 1, P + c - 1, refl, invH);
        // A pass that just adds to the product leaves the columns unchanged, so they need no
        // writing.
        if (pending && !write(batchAt, words, BUF)) return;
        batchAt += words;
        first = last + 1;
      }
    }
    if (refl) {
      const Real K = DOTP10(COL + j, P + j, 0.0, 1, 1, N - j, 0) * invH * 0.5;
      // u moves to UV because the next column read reuses COL.
      std::copy(COL + j, COL + N, UV + j);
      for (Int i = j; i < N; ++i) QV[i] = P[i] - K * COL[i];
    }
    // A pending update has changed the whole column. Without one, reflectColumn has changed at
    // most the first two words, and the rest of u is the column as it was read.
    if (pending) {
      if (!write(colStart(j), len, cj)) return;
    } else if (j <= V && !write(colStart(j), 2, cj)) {
      return;
    }
    pending = refl;
  }
  // The trailing triangle in core.
  const Int t = N - V;
  // The triangle is the end of the packed matrix: for N = 10 and t = 7 it starts 55 - 28 = 27
  // words in, where column 4 begins.
  const Int words = t * (t + 1) / 2, tail = start + N * (N + 1) / 2 - words;
  if (!read(tail, words, QV)) return;
  Int f = 0;
  // QV no longer holds a pending q and can take the triangle. Its reflections go back to the same
  // place on file.
  HTRI15(D + V, E2 + V, QV, V + 1, t, MAXQ, TOL, f);
  if (f < 0) return fail(-4, {"     ERROR RETURN FROM HTRI15"});
  if (!write(tail, words, QV)) return;
  IPT = start;
  // Moves the couplings from index j to j + 1, from the top down so that none is overwritten
  // before it is copied: (a, b, 0) becomes (0, a, b).
  for (Int i = N - 1; i >= 1; --i) E2[i] = E2[i - 1];
  E2[0] = 0.0;
}

void HEIG25(Int* JPAR, Real* CONST, Real* W, Int MAX, Real* WD, Int MAXD, Int& IERR) {
  auto jp = [&](Int k) -> Int& { return JPAR[k - 1]; };
  auto cn = [&](Int k) -> Real& { return CONST[k - 1]; };
  IERR = 0;
  const Int ipsw = safe.IPSW02();
  const Int mode = ipsw < 3 ? 1 : 3;
  Real timer[3] = {0.0, 0.0, 0.0};
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    errorHead("HEIG25", flag);
    for (const auto& l : lines) writeMessage(l);
  };
  auto readFail = [&] { fail(-3, {"     ERROR OCCURED WHEN READING MDI OR MD"}); };
  auto storeFail = [&] { fail(-4, {"     ERROR WHEN ALLOCATING OR STORING MDI OR MD"}); };
  auto stepFail = [&] { fail(-5, {"     ERROR RETURN FROM A SUBROUTINE CALLED BY HEIG25"}); };
  auto title = [&](const char* text, Int ia, Int ip) {
    writeMessage(std::string("     ") + text);
    PRHM25(ia, ip, mode);
    return safe.IERR() >= 0;
  };
  if (ipsw > 0) {
    writeMessage(" ENTERING HEIG25");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (ipsw > 1) {
    writeMessage("     JPAR(1) =" + intField(jp(1), 6) + "  JPAR(24)=" + intField(jp(24), 6) +
                 "  JPAR(25)=" + intField(jp(25), 6) + "  JPAR(30)=" + intField(jp(30), 6));
    writeMessage("     CONST(1..4) =" + real(cn(1)) + real(cn(2)) + real(cn(3)) + real(cn(4)));
    writeMessage("     MAX =" + intField(MAX, 12) + "  MAXD =" + intField(MAXD, 12));
    if (jp(1) <= 0) {
      if (!title("INPUT MATRIX", jp(15), jp(16))) return readFail();
    } else {
      writeMessage("     R E S T A R T   R U N");
      if (!title("HOUSEHOLDER TRANSFORMATION DETAILS", jp(15), jp(16))) return readFail();
    }
  }
  Hmdi a;
  if (!readHmdi(jp(15), jp(16), a)) return readFail();
  if (a.type() < kPackageSymmetric)
    return fail(-2, {"     INPUT MATRIX (MATRICES) WRONG TYPE OR  (RESTART RUN:) NOT EQUAL ORDERS"});
  const Int IAMA = a.file(), IPA = a.address(), N = a.rows();
  // The interval CONST(3) to CONST(4) has to be nonempty just when JPAR(24) is 0. The 11N words
  // are the eleven vectors that TSTU25 is given, and they also meet the size checks of HTRI25.
  if (jp(24) < 0 || (jp(24) == 0 && cn(3) >= cn(4)) || N < 1 || MAXD < N || MAX < 11 * N ||
      !(cn(1) > 0.0) || !(cn(2) > 0.0))
    return fail(-1, {"     INPUT ARGUMENT(S) OUT OF RANGE. CHECK WITH SPECIFICATIONS",
                     "     N=" + intField(N, 8) + "  MAX=" + intField(MAX, 12) + "  MAXD=" +
                         intField(MAXD, 12) + "  CONST(1)=" + real(cn(1)) + "  CONST(2)=" + real(cn(2))});
  const Real TOL = cn(2) / cn(1);
  Real *D = W, *E = W + N, *E2 = W + 2 * N;
  if (jp(1) != 1) {
    Int ipt = IPA, f = 0;
    HTRI25(D, E2, E2, W + 3 * N, W + 4 * N, W + 5 * N, WD, N, MAX - 3 * N, MAX - 5 * N, IAMA, ipt,
           TOL, f);
    if (f < 0) return stepFail();
    Int file = jp(20);
    const Int adr = IAMD03(file, 2 * N - 1);
    if (safe.IERR() < 0 || adr < 1) return storeFail();
    Int at = adr;
    MAWT02(file, at, N, D);
    // E2(1) is zero by definition and is left out, hence 2N - 1 words. The restart branch reads
    // this same layout.
    if (N > 1) MAWT02(file, at, N - 1, E2 + 1);
    if (safe.IERR() < 0) return storeFail();
    jp(19) = writeHmdi(jp(18), kPackageTridiagonal, file, adr, N, 0);
    if (jp(19) < 1) return storeFail();
  } else {
    if (ipsw > 1 && !title("INPUT TRI-DIAGONAL MATRIX", jp(18), jp(19))) return readFail();
    Hmdi t;
    if (!readHmdi(jp(18), jp(19), t)) return readFail();
    // The stored matrix must be of the order of A: a smaller one would be read past its end.
    if (t.type() < kPackageTridiagonal || t.rows() != N)
      return fail(-2, {"     INPUT MATRIX (MATRICES) WRONG TYPE OR  (RESTART RUN:) NOT EQUAL ORDERS"});
    Int at = t.address();
    MARD02(t.file(), at, N, D);
    if (N > 1) MARD02(t.file(), at, N - 1, E2 + 1);
    if (safe.IERR() < 0) return readFail();
    E2[0] = 0.0;
  }
  E[0] = 0.0;
  for (Int j = 1; j < N; ++j) {
    // The root must be taken while E2 still has its sign: -25 gives E = -5 and then E2 = 25.
    E[j] = std::copysign(std::sqrt(std::abs(E2[j])), E2[j]);
    E2[j] = std::abs(E2[j]);
  }
  auto warning = [&] {
    IERR = 1;
    writeMessage(" *** WARNING FROM HEIG25 ***");
    writeMessage("     ERROR FLAG =" + intField(1, 6));
  };
  Int M = 0, f = 0;
  NUME15(D, E, E2, N, jp(24), M, cn(3), cn(4), cn(1), cn(9), cn(10), cn(11), jp(30), f);
  if (f < 0) return stepFail();
  if (M < 1) return warning();
  const Int file23 = jp(23);
  Int ipz = 0;
  // Room for M vectors is reserved before they are computed. TSTU25 is given file23, so space on
  // another file is refused.
  if (jp(25) == 0) {
    Int file = file23;
    ipz = IAMD03(file, M * N);
    if (safe.IERR() < 0 || ipz < 1 || file != file23) return storeFail();
  }
  // TSTU25 works on a copy of the address, since ipz is needed again below.
  Int mfound = 0, at = ipz;
  Real eps1 = 0.0;
  TSTU25(N, eps1, D, E, E2, cn(3), cn(4), M, mfound, W + 3 * N, W + 4 * N, file23, at, jp(25),
         cn(1), f, W + 5 * N, W + 6 * N, W + 7 * N, W + 8 * N, W + 9 * N, W + 10 * N);
  if (f < 0) return stepFail();
  jp(26) = mfound;
  // Gives back the unused end of the reservation before the empty case returns. With N = 100, M =
  // 5 and 4 found, these are the 100 words from ipz + 400.
  if (jp(25) == 0 && mfound < M) {
    REMD03(file23, ipz + mfound * N, (M - mfound) * N);
    if (safe.IERR() < 0) return storeFail();
  }
  if (mfound < 1) return warning();
  if (jp(25) == 0) {
    jp(35) = writeHmdi(jp(21), kPackageRectangular, file23, ipz, N, mfound);
    if (jp(35) < 1) return storeFail();
  }
  Int file = file23;
  const Int adr = IAMD03(file, mfound);
  if (safe.IERR() < 0 || adr < 1) return storeFail();
  at = adr;
  // The eigenvalues must be on file before HBAK25, which is handed all of W.
  MAWT02(file, at, mfound, W + 3 * N);
  if (safe.IERR() < 0) return storeFail();
  jp(34) = writeHmdi(jp(21), kPackageVector, file, adr, mfound, 0);
  if (jp(34) < 1) return storeFail();
  if (jp(25) == 0) {
    HBAK25(W, N, MAX, IAMA, IPA, file23, ipz, mfound, TOL, f);
    if (f < 0) return stepFail();
  }
  if (ipsw > 1) {
    writeMessage("     R E S U L T S");
    writeMessage("     JPAR(25)=" + intField(jp(25), 6) + "  JPAR(26)=" + intField(jp(26), 6) +
                 "  CONST(3)=" + real(cn(3)) + "  CONST(4)=" + real(cn(4)));
    writeMessage("     SMALLEST EIGENVALUE:" + real(cn(9)));
    writeMessage("     LARGEST EIGENVALUE :" + real(cn(10)));
    writeMessage("     EIGENVALUE ERROR   :" + real(cn(11)));
    if (!title("HOUSEHOLDER TRANSFORMATION DETAILS", jp(15), jp(16)) ||
        !title("TRI-DIAGONAL MATRIX", jp(18), jp(19)) || !title("EIGENVALUES", jp(21), jp(34)) ||
        (jp(25) == 0 && !title("EIGENVECTORS", jp(21), jp(35))))
      return readFail();
  }
  if (ipsw > 0) {
    TIMR00(timer[0], timer[1], timer[2], 3);
    writeMessage(" LEAVING HEIG25");
  }
}

}  // namespace pelmox
