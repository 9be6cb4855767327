// ALLK83: at most 27 partitions of MAXSUB rows, the last one the remainder; ALLM83, ALDM83, ALLD83,
// ALKG83: at most 5, the partition table of their callers holding six starts. ADSK80 checks
// every block before it changes one, so that a refused addition leaves the matrix as it was.
#include "elements/allocate_stiffness.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrix/incore_block_operations.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/column_vectors.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

std::vector<Int> elementPartitionStarts(Int N, Int maxsub) {
  std::vector<Int> starts;
  appendPartitionStarts(starts, N, maxsub);
  return starts;
}

void appendPartitionStarts(std::vector<Int>& starts, Int N, Int maxsub) {
  for (Int s = 1; s <= N; s += maxsub) starts.push_back(s);
  starts.push_back(N + 1);
}

namespace {

// The starts of elementPartitionStarts for at most 27 partitions, kept on the stack: the
// element loop stores two matrices per element and should not allocate for their tables.
struct PartitionStarts {
  std::array<Int, 28> starts{};
  PartitionStarts(Int N, Int maxsub) {
    std::size_t k = 0;
    for (Int s = 1; s <= N; s += maxsub) starts[k++] = s;
    starts[k] = N + 1;
  }
};

// Whether the N words of A are all finite: x - x is +0 for a finite x and NaN for an infinity or
// a NaN, so the sum of the differences is 0 exactly when every word is finite, in whatever order
// it is summed. Eight words at a time in four pairs of the compiler's vector type (the check
// runs on every stored element matrix).
bool allFinite(const Real* A, Int N) {
  RealPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
  Int k = 0;
  for (; k + 8 <= N; k += 8) {
    RealPair a, b, c, d;
    std::memcpy(&a, A + k, sizeof a);
    std::memcpy(&b, A + k + 2, sizeof b);
    std::memcpy(&c, A + k + 4, sizeof c);
    std::memcpy(&d, A + k + 6, sizeof d);
    s0 += a - a;
    s1 += b - b;
    s2 += c - c;
    s3 += d - d;
  }
  Real tail = 0.0;
  for (; k < N; ++k) tail += A[k] - A[k];
  const RealPair sum = (s0 + s1) + (s2 + s3);
  return sum[0] + sum[1] + tail == 0.0;
}

// ALLM83 (type 4) and ALDM83 (type 2): the mass of element type IELT into MPCD word 8;
// ALLD83 (type 4) the damping into word 9.
void storeMass(std::string_view name, Int type, Int IELT, Int IFIL, Int N, const Real* EM,
               Int* IWA, Real* WA, Int& IERR, Int mpcdTarget = mpcdWord::IPMDIM) {
  IERR = 0;
  const std::string routine(name);
  if (safe.IPSW03() > 0) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING " + routine + " FOR ELEMENT TYPE NUMBER" + intField(IELT, 8));
  }
  auto fail = [&]() {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + routine + " ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
  };
  constexpr Int kMostPartitions = 5;
  const Int maxsub = safe.MAXSUB();
  if (N < 1 || maxsub < 1 || IELT < 1 || EM == nullptr) return fail();
  const Int np = (N - 1) / maxsub + 1;
  if (np > kMostPartitions) return fail();
  const PartitionStarts part(N, maxsub);
  Int ncp = -1, ip41 = 0, ip42 = 0, e = 0;
  MRIT82(type, np, ncp, part.starts.data(), IFIL, 41, 42, ip41, ip42, EM, IWA, WA, safe.IPSW03(), e);
  if (e < 0 || safe.IERR() < 0) return fail();
  Int word = safe.NMPCD() * (IELT - 1) + mpcdTarget;
  SCDW00(kMpcdArray, word, ip41);
  if (safe.IERR() < 0) return fail();
  if (safe.IPSW03() > 0) {
    writeMessageBlanks(1);
    writeMessage(" LEAVING " + routine);
  }
}

}  // namespace

void ALLK83(Int IELT, const Real* A, Int N, Int IFILE, Int* IWK, Real* WSUB, Int& IERR) {
  IERR = 0;
  if (safe.IPSW03() > 0)
    writeMessage(" ENTERING ALLK83 FOR ELEMENT TYPE NUMBER" + intField(IELT, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM ALLK83 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
  };
  constexpr Int kMostPartitions = 27;
  const Int maxsub = safe.MAXSUB();
  if (N < 1 || maxsub < 1) return fail(-3);
  // One look at the finished matrix: a value that overflowed or has no value (extreme section
  // or material data) would otherwise travel into the reduction and the results.
  if (!allFinite(A, N * N)) {
    const std::string_view line =
        " *** ERROR *** An element stiffness matrix holds a value that is not finite (Infinity or NaN).";
    CHGLIN(1);
    WRLINE(line);
    writeMessage(line);
    return fail(kStiffnessNotFinite);
  }
  const Int np = (N - 1) / maxsub + 1;
  if (np > kMostPartitions) return fail(-3);
  const PartitionStarts part(N, maxsub);
  Int ncp = -1, ip41 = 0, ip42 = 0;
  MRIT82(Int{4}, np, ncp, part.starts.data(), IFILE, 41, 42, ip41, ip42, A, IWK, WSUB,
         safe.IPSW03(), IERR);
  if (IERR != 0) return fail(IERR);
  Int word = safe.NMPCD() * (IELT - 1) + mpcdWord::IPMDIK;
  SCDW00(kMpcdArray, word, ip41);
  if (safe.IERR() < 0) return fail(-2);
}

}  // namespace pelmox

namespace pelmox {

void ALLM83(Int IELT, Int IFIL, Int N, const Real* EM, Int* IWA, Real* WA, Int& IERR) {
  storeMass("ALLM83", 4, IELT, IFIL, N, EM, IWA, WA, IERR);
}

void ALDM83(Int IELT, Int IFIL, Int N, const Real* EM, Int* IWA, Real* WA, Int& IERR) {
  storeMass("ALDM83", 2, IELT, IFIL, N, EM, IWA, WA, IERR);
}

void ALLD83(Int ITYP, Int IFILE, Int N, const Real* D, Int* IWA, Real* WA, Int& IERR) {
  storeMass("ALLD83", 4, ITYP, IFILE, N, D, IWA, WA, IERR, mpcdWord::IPMDIC);
}

void ALLS83(Int IELT, Int IFNO, Int IOP, Int NR, Int NC, const Real* ES, Int IW, Int IPSW,
            Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ALLS83 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 6) + "   IFNO =" + intField(IFNO, 3) + "   IOP =" +
                 intField(IOP, 3) + "   NR =" + intField(NR, 5) + "   NC =" + intField(NC, 5));
    if (NR > 0 && NC > 0) PRM630(ES, NR, NC, IW);
  };
  if (IPSW > 2) writeMessage(" ENTERING ALLS83 FOR ELEMENT TYPE NUMBER" + intField(IELT, 8));
  const Int maxsub = safe.MAXSUB(), n = NR * NC;
  if (NR < 1 || NC < 1 || IOP < 1 || maxsub < 1) return fail(-11);
  // The array as one column of NR·NC rows in partitions of MAXSUB² rows.
  const Int mdi = MCDE03(kRectangular, n, 1, maxsub * maxsub, 1, 41, 42);
  if (mdi < 1 || safe.IERR() < 0) return fail(-11);
  Int file = IFNO;
  ALSM03(41, mdi, file);
  if (safe.IERR() < 0) return fail(-11);
  Int e = 0;
  ZERO20(41, mdi, e);
  if (e < 0 || safe.IERR() < 0) return fail(-21);
  const Int idx[4] = {41, mdi, 1, 1};
  PCOL20(n, idx, ES, e);
  if (e < 0 || safe.IERR() < 0) return fail(-21);
  // Word IOP + l + 3m + 4 of the element's pointer table (l, m its header words 2 and 3).
  const Int b = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC);
  const Int l = ICDR00(12, b + 1), m = ICDR00(12, b + 2);
  if (safe.IERR() < 0 || b < 1) return fail(-11);
  Int word = b + IOP + l + 3 * m + 3;
  SCDW00(12, word, mdi);
  if (safe.IERR() < 0) return fail(-11);
  if (IPSW > 3) PRM630(ES, NR, NC, IW);
  if (IPSW > 2) writeMessage(" LEAVING ALLS83");
}

void ALKG83(Int E, Int IFILE, Int N, const Real* EKG, Int* IWORK, Real* WORK, Int& IERR) {
  IERR = 0;
  const Int word = safe.NMPCD() * (E - 1) + mpcdWord::IPMDIG;
  const Int old = E >= 1 ? ICDR00(kMpcdArray, word) : 0;
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ALKG83 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
    return;
  }
  // The matrix replaced goes back first, so that its description is the one the new matrix
  // takes: a repeated pass does not grow the control data (a failed store ends the run).
  if (old > 0) RESM03(41, old);
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  storeMass("ALKG83", 4, E, IFILE, N, EKG, IWORK, WORK, IERR, mpcdWord::IPMDIG);
  if (IERR == 0 && safe.IERR() < 0) IERR = -1;
}

void ADSK80(Int MDI, Int IPMDI, const Real* A, Int NB, Real* WORK, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  auto parameters = [&] {
    writeMessage(" MDI      =" + intField(MDI, 8));
    writeMessage(" IPMDI    =" + intField(IPMDI, 8));
    writeMessage(" NB       =" + intField(NB, 8));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** Error return from ADSK80");
    writeMessage(" error flag =" + intField(IERR, 5));
    parameters();
  };
  if (trace >= 2) writeMessage(" Entering subroutine ADSK80");
  if (trace >= 3) {
    writeMessage(" With input parameters");
    parameters();
  }
  if (safe.IERR() < 0) return fail(-1);
  if (MDI < 1 || IPMDI < 1) return fail(-2);
  std::vector<Int> mdi;
  if (!readMdi(MDI, IPMDI, mdi) || safe.IERR() < 0) return fail(-1);
  if (mdi.size() < 8) return fail(-3);
  const MdiCopy m{mdi.data()};
  const Int nrp = m.NRP();
  if (m.type() != 4 || nrp < 1 || m.rowStart(nrp + 1) - 1 != NB) return fail(-3);
  const Int nma = nrp * (nrp + 1) / 2 + 2;
  if (safe.NIWORK() < nrp + 8 + 2 * nma) return fail(-5);
  std::vector<Int> ma(static_cast<std::size_t>(nma));
  Int at = m.IPMA();
  NCDR01(m.IAMA(), at, nma, ma.data());
  if (safe.IERR() < 0) return fail(-1);
  // Upper blocks (J, I), J <= I, I outer: their MA words in turn from word 3.
  auto forBlocks = [&](auto&& visit) -> Int {
    Int k = 2;
    for (Int I = 1; I <= nrp; ++I)
      for (Int J = 1; J <= I; ++J, ++k)
        if (const Int f = visit(J, I, ma[static_cast<std::size_t>(k)]); f < 0) return f;
    return 0;
  };
  const Int check = forBlocks([&](Int J, Int I, Int address) -> Int {
    if (address > 0) return 0;
    for (Int c = m.rowStart(I) - 1; c < m.rowStart(I + 1) - 1; ++c)
      for (Int r = m.rowStart(J) - 1; r < m.rowStart(J + 1) - 1; ++r)
        if (A[r + NB * c] != 0.0) return -6;
    return 0;
  });
  if (check < 0) return fail(check);
  const Int added = forBlocks([&](Int J, Int I, Int address) -> Int {
    if (address <= 0) return 0;
    const Int h = m.rows(J), w = m.rows(I);
    Int ip = address;
    MARD02(ma[0], ip, h * w, WORK);
    if (safe.IERR() < 0) return -1;
    Int f = 0;
    ADDM10(A, WORK, NB, NB, h, w, m.rowStart(J), m.rowStart(I), 1, 1, h, w, 1, f);
    if (f < 0) return -4;
    ip = address;
    MAWT02(ma[0], ip, h * w, WORK);
    return safe.IERR() < 0 ? -1 : 0;
  });
  if (added < 0) return fail(added);
  if (trace >= 2) writeMessage(" Leaving  subroutine ADSK80");
  if (trace >= 3) {
    writeMessage(" with output parameters");
    writeMessage(" IERR     =" + intField(IERR, 8));
  }
}

}  // namespace pelmox
