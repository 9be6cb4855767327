// Column vectors of supermatrices: GCOL20, PCOL20 and the level-1 family. A column is stored
// in runs, one per row partition (a submatrix is stored column by column), which GCOL20 and
// PCOL20 move straight between file and caller; the family passes each vector through W one
// chunk at a time (one read and at most one write per vector and chunk), so that no vector is
// ever held whole.
#include "matrix/column_vectors.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/random_numbers.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox {

namespace {

// Moves N elements of a column between the file and V: READ true for GCOL20.
void columnTransfer(const char* name, bool read, Int N, const Int* IDX, Real* V, Int& IERR) {
  IERR = 0;
  Int file = 0, ipt = 0, nw = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeIW("(1X,'*** ERROR RETURN FROM ',A,' ***')", {std::string(name)});
    switch (flag) {
      case -1:
        writeIW("(1X,'SUPERMATRIX IS NOT TYPE 5')");
        break;
      case -2:
        writeIW("(1X,'ID(4) OUT OF RANGE, ID(4),IERR=',2I10)", {IDX[3], IERR});
        break;
      case -3:
        writeIW("(1X,'ID(3) OUT OF RANGE, ID(3),IERR=',2I10)", {IDX[2], IERR});
        break;
      case -4:
        writeIW("(1X,A,' CANNOT HANDLE ZERO SUBMATRICES')", {std::string(name)});
        break;
      case -5:
        writeIW("(1X,'ID(3) + N, TOO LARGE, N,ID(3),IERR=',3I10)", {N, IDX[2], IERR});
        break;
      default:
        writeIW(flag == -6 ? "(1X,'ERROR RETURN FROM MARD02, IFIL,IP,NC,IERR=',4I10)"
                           : "(1X,'ERROR RETURN FROM MARD02, IFIL,IP,NN,IERR=',4I10)",
                {file, ipt, nw, IERR});
    }
  };
  if (N < 1) return;
  std::vector<Int> mdiWords;
  if (!validArray(IDX[0]) || IDX[1] < 1 || !readMdi(IDX[0], IDX[1], mdiWords) ||
      mdiWords.size() < 7)
    return fail(-6);
  const MdiCopy mdi{mdiWords.data()};
  if (mdi.NCP() == -1 || mdi.type() != kRectangular || !mdiConsistent(mdi)) return fail(-1);
  file = maFile(mdi);
  if (safe.IERR() < 0) return fail(-6);
  Int j = 0, i = 0;
  for (Int p = 1; p <= mdi.NCP() && j == 0; ++p)
    if (IDX[3] >= mdi.colStart(p) && IDX[3] < mdi.colStart(p + 1)) j = p;
  if (j == 0) return fail(-2);
  for (Int p = 1; p <= mdi.NRP() && i == 0; ++p)
    if (IDX[2] >= mdi.rowStart(p) && IDX[2] < mdi.rowStart(p + 1)) i = p;
  if (i == 0) return fail(-3);
  Int v = IDX[2] - mdi.rowStart(i), done = 0;
  while (true) {
    const Int ld = mdi.rows(i);
    const Int run = ld - v;
    const Int entry = maEntry(mdi, i + mdi.NRP() * (j - 1));
    if (safe.IERR() < 0) return fail(-6);
    if (entry <= 0) return fail(-4);
    ipt = entry + v + (IDX[3] - mdi.colStart(j)) * ld;
    const bool last = N - done <= run;
    nw = last ? N - done : run;
    Int at = ipt;
    if (read)
      MARD02(file, at, nw, V + done);
    else
      MAWT02(file, at, nw, V + done);
    if (safe.IERR() < 0) return fail(last ? -7 : -6);
    done += nw;
    if (last) return;
    v = 0;
    if (++i > mdi.NRP()) return fail(-5);
  }
}

// How a member of the family treats its vectors.
struct Member {
  const char* name;
  bool twoVectors;
  bool readY;      // y's span is read
  Int writeXFlag;  // 0: x not written; else the flag of a failed write
  Int writeYFlag;  // 0: y not written
};

void writeArguments(const Member& m, Int N, const Real* A, const Int* IDX, Int INCX, const Int* IDY,
                    Int INCY, Int NW) {
  writeIW("(' WITH INPUT PARAMETERS')");
  writeIW("(' N      =',I10)", {N});
  if (A != nullptr) writeIW("(' A      =',1PE16.8)", {*A});
  for (Int k = 0; k < 4; ++k) writeIW("(' IDX(',I1,') =',I10)", {k + 1, IDX[k]});
  writeIW("(' INCX   =',I10)", {INCX});
  if (m.twoVectors) {
    for (Int k = 0; k < 4; ++k) writeIW("(' IDY(',I1,') =',I10)", {k + 1, IDY[k]});
    writeIW("(' INCY   =',I10)", {INCY});
  }
  writeIW("(' NW     =',I10)", {NW});
}

// Runs a member: KERNEL(n, x, y) on each chunk of n elements, x at W(1) with stride INCX and y
// at W(INCX C + 1) with stride INCY (null for one-vector members).
template <class Kernel>
void runMember(const Member& m, Int N, const Real* A, const Int* IDX, Int INCX, const Int* IDY,
               Int INCY, Int NW, Real* W, Int& IERR, Kernel kernel) {
  IERR = 0;
  const Int trace = safe.IPSW02();
  const std::string name(m.name);
  if (trace > 1) writeIW("(' ENTERING SUBROUTINE ',A)", {name});
  if (trace > 2) writeArguments(m, N, A, IDX, INCX, IDY, INCY, NW);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeIW("(' *** ERROR RETURN FROM ',A)", {name});
    writeIW("('     ERROR FLAG =',I4)", {flag});
    writeArguments(m, N, A, IDX, INCX, IDY, INCY, NW);
  };
  const Int minimum = (m.twoVectors ? 2 : 1) * safe.MAXSUB();
  if (NW < minimum || INCX < 1 || (m.twoVectors && INCY < 1)) return fail(-1);
  const Int c = m.twoVectors ? NW / (INCX + INCY) : NW / INCX;
  if (c < 1) return fail(-1);
  Int x[4] = {IDX[0], IDX[1], IDX[2], IDX[3]};
  Int y[4] = {0, 0, 0, 0};
  if (m.twoVectors) std::copy(IDY, IDY + 4, y);
  Real* wx = W;
  Real* wy = W + INCX * c;
  for (Int remaining = N; remaining > 0;) {
    const Int n = std::min(c, remaining);
    const bool last = n == remaining;
    const Int sx = last ? INCX * (n - 1) + 1 : n * INCX;
    const Int sy = last ? INCY * (n - 1) + 1 : n * INCY;
    Int flag = 0;
    GCOL20(sx, x, wx, flag);
    if (flag != 0) return fail(-2);
    if (m.readY) {
      GCOL20(sy, y, wy, flag);
      if (flag != 0) return fail(-3);
    }
    kernel(n, wx, m.twoVectors ? wy : nullptr);
    if (trace > 3) {
      std::vector<FmtItem> items;
      items.emplace_back(n);
      appendItems(items, wx, static_cast<std::size_t>(sx));
      writeIWItems("(' ENTER " + name + " : NC,X =',I8,/,(1X,1P,6E14.6))", items);
    }
    if (m.writeXFlag != 0) {
      PCOL20(sx, x, wx, flag);
      if (flag != 0) return fail(m.writeXFlag);
    }
    if (m.writeYFlag != 0) {
      PCOL20(sy, y, wy, flag);
      if (flag != 0) return fail(m.writeYFlag);
    }
    x[2] += sx;
    y[2] += sy;
    remaining -= n;
  }
  if (trace > 1) writeIW("(' LEAVING SUBROUTINE ',A)", {name});
  if (trace > 2) {
    writeIW("(' WITH OUTPUT PARAMETERS')");
    writeIW("(' IERR   =',I6)", {IERR});
  }
}

int i32(Int v) { return static_cast<int>(v); }

}  // namespace

void GCOL20(Int N, const Int* IDX, Real* V, Int& IERR) {
  columnTransfer("GCOL20", true, N, IDX, V, IERR);
}

void PCOL20(Int N, const Int* IDX, const Real* V, Int& IERR) {
  columnTransfer("PCOL20", false, N, IDX, const_cast<Real*>(V), IERR);
}

void COPYS(Int N, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W, Int& IERR) {
  // With a stride above 1 y's span is read first, so that the elements between its strided
  // positions are written back as they were.
  const Member m{"COPYS", true, INCY > 1, 0, -3};
  runMember(m, N, nullptr, IDX, INCX, IDY, INCY, NW, W, IERR, [&](Int n, Real* x, Real* y) {
    const int nn = i32(n), ix = i32(INCX), iy = i32(INCY);
    dcopy_(&nn, x, &ix, y, &iy);
  });
}

void SCALS(Int N, Real A, const Int* IDX, Int INCX, Int NW, Real* W, Int& IERR) {
  const Member m{"SCALS", false, false, -3, 0};
  runMember(m, N, &A, IDX, INCX, nullptr, 0, NW, W, IERR, [&](Int n, Real* x, Real*) {
    const int nn = i32(n), ix = i32(INCX);
    dscal_(&nn, &A, x, &ix);
  });
}

void AXPYS(Int N, Real A, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W,
           Int& IERR) {
  const Member m{"AXPYS", true, true, 0, -4};
  runMember(m, N, &A, IDX, INCX, IDY, INCY, NW, W, IERR, [&](Int n, Real* x, Real* y) {
    const int nn = i32(n), ix = i32(INCX), iy = i32(INCY);
    daxpy_(&nn, &A, x, &ix, y, &iy);
  });
}

Real DOTS(Int N, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W, Int& IERR) {
  const Member m{"DOTS", true, true, 0, 0};
  Real sum = 0.0;
  runMember(m, N, nullptr, IDX, INCX, IDY, INCY, NW, W, IERR, [&](Int n, Real* x, Real* y) {
    const int nn = i32(n), ix = i32(INCX), iy = i32(INCY);
    sum += ddot_(&nn, x, &ix, y, &iy);
  });
  return sum;
}

Real ANRM2S(Int N, const Int* IDX, Int INCX, Int NW, Real* W, Int& IERR) {
  const Member m{"ANRM2S", false, false, 0, 0};
  // The chunk norms g are combined as scale * sqrt(ssq) with scale the largest g so far.
  Real scale = 0.0, ssq = 1.0;
  runMember(m, N, nullptr, IDX, INCX, nullptr, 0, NW, W, IERR, [&](Int n, Real* x, Real*) {
    const int nn = i32(n), ix = i32(INCX);
    const Real g = dnrm2_(&nn, x, &ix);
    if (g == 0.0) return;
    if (scale < g) {
      ssq = 1.0 + ssq * (scale / g) * (scale / g);
      scale = g;
    } else {
      ssq += (g / scale) * (g / scale);
    }
  });
  const Real norm = scale * std::sqrt(ssq);
  if (safe.IPSW02() > 2) writeIW("(' IERR,ANRM2S =',I6,1PE16.8)", {IERR, norm});
  return norm;
}

void RANDS(Int N, const Int* IDX, Int INCX, Int NW, Real* W, Int& IERR) {
  const Member m{"RANDS", false, false, -3, 0};
  runMember(m, N, nullptr, IDX, INCX, nullptr, 0, NW, W, IERR,
            [&](Int n, Real* x, Real*) { RANDV(n, x, INCX); });
}

void SWAPS(Int N, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W, Int& IERR) {
  const Member m{"SWAPS", true, true, -4, -5};
  runMember(m, N, nullptr, IDX, INCX, IDY, INCY, NW, W, IERR, [&](Int n, Real* x, Real* y) {
    const int nn = i32(n), ix = i32(INCX), iy = i32(INCY);
    dswap_(&nn, x, &ix, y, &iy);
  });
}

}  // namespace pelmox
