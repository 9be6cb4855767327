// Supermatrix services of the eigen solvers: see the header.
#include "solution/eigen/eigen_supermatrix_services.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_prints.hpp"

namespace pelmox {

// Gives B the nonzero pattern of A: every nonzero word of A's MA array becomes -1 in B's, and zero
// stays 0. Both descriptions must already exist and agree in type, NRP and NCP, which is checked
// before B is written.
void CPMA03(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int* NBUFF, Int LBUFF, Int& IERR) {
  const bool trace = safe.IPSWCD() >= 2;
  if (trace) {
    writeMessage(" ENTERING CPMA03");
    writeMessage("    IAMDIA,IPMDIA,IAMDIB,IPMDIB,NBUFF,IERR" + intField(IAMDIA, 6) +
                 intField(IPMDIA, 10) + intField(IAMDIB, 6) + intField(IPMDIB, 10) +
                 intField(LBUFF, 10) + intField(IERR, 6));
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CPMA03, IERR =" + intField(flag, 5));
    if (flag == -4) {
      writeMessage("MDI OF MATRIX A :");
      DMCD03(IAMDIA, IPMDIA, 1);
      writeMessage("MDI OF MATRIX B :");
      DMCD03(IAMDIB, IPMDIB, 1);
    } else if (flag == -3) {
      DMCD03(IAMDIA, IPMDIA, 1);
    }
  };
  // Words 1..7 of a description: type in 3, MA array and pointer in 4 and 5, NRP and NCP.
  auto head = [](Int ia, Int ip, std::array<Int, 7>& w) {
    // NCDR01 advances the position it is given, so a copy is used and the second read continues at
    // word 4.
    Int at = ip;
    NCDR01(ia, at, 3, w.data());
    NCDR01(ia, at, 4, w.data() + 3);
    return safe.IERR() >= 0;
  };
  std::array<Int, 7> a{}, b{};
  if (!head(IAMDIA, IPMDIA, a)) return fail(-1);
  if (a[2] < 2 || a[2] > 5) return fail(-3);
  if (!head(IAMDIB, IPMDIB, b)) return fail(-1);
  if (b[2] != a[2] || b[5] != a[5] || b[6] != a[6]) return fail(-4);
  const Int type = a[2], nrp = a[5], ncp = a[6];
  Int h = 0;
  if (type == 2 || type == 3) {
    if (ncp != -1) return fail(-3);
    h = nrp;
  } else if (type == 4) {
    if (ncp != -1) return fail(-3);
    // Type 4 holds one triangle: nrp = 4 gives 10 words.
    h = nrp * (nrp + 1) / 2;
  } else {
    if (ncp < 1) return fail(-3);
    h = nrp * ncp;
  }
  if (nrp < 1) return fail(-3);
  if (LBUFF < 1 || NBUFF == nullptr) return fail(-1);
  Int from = a[4] + 2, to = b[4] + 2;
  for (Int done = 0; done < h;) {
    // With h = 10 and LBUFF = 4 the pieces are 4, 4 and 2 words; from and to move on inside the
    // calls.
    const Int piece = std::min(LBUFF, h - done);
    NCDR01(a[3], from, piece, NBUFF);
    if (safe.IERR() < 0) return fail(-1);
    for (Int k = 0; k < piece; ++k) NBUFF[k] = NBUFF[k] != 0 ? -1 : 0;
    NCDW01(b[3], to, piece, NBUFF);
    if (safe.IERR() < 0) return fail(-1);
    done += piece;
  }
  if (trace) {
    writeMessage(" LEAVING CPMA03");
    DMCD03(IAMDIB, IPMDIB, 1);
  }
}

// Prints A as a table whose rows and columns are numbered from IROW and ICOL. Unusable arguments
// give IERR = -1 before any line is written.
void PRNC05(const Real* A, Int LDA, Int M, Int N, Int IROW, Int ICOL, Int NDEC, Int IHEAD,
            Int& IERR) {
  IERR = 0;
  if (A == nullptr || NDEC < 0 || NDEC > 9 || M < 1 || N < 1 || LDA < M) {
    IERR = -1;
    return;
  }
  const std::string fmt = "(F13." + std::to_string(NDEC) + ")";
  if (IHEAD == 1) writeMessage(" TABLE OF VALUES");
  // Blocks of ten columns; the first block starts at ICOL truncated to a multiple of ten, + 1.
  const Int firstLabel = (ICOL / 10) * 10 + 1;
  for (Int label = firstLabel; label < ICOL + N; label += 10) {
    // For ICOL = 13 and N = 10 the labels are 11 and 21, and the blocks show columns 13 to 20 and
    // 21 to 22.
    const Int c0 = std::max(label, ICOL), c1 = std::min(label + 9, ICOL + N - 1);
    // Nine blanks match the width of " ROW" plus its five-digit number, and 13 matches the F13
    // fields, so headings stand over their values.
    std::string line(9, ' ');
    for (Int c = c0; c <= c1; ++c) line += intField(c, 13);
    writeMessageBlanks(1);
    writeMessage(line);
    for (Int i = 1; i <= M; ++i) {
      std::string row = " ROW" + intField(IROW + i - 1, 5);
      // The printed number c is turned back into a column of A by subtracting ICOL: with ICOL =
      // 13, number 15 is the third column.
      for (Int c = c0; c <= c1; ++c)
        row += realField(fmt, A[(i - 1) + (c - ICOL) * LDA]);
      writeMessage(row);
    }
  }
}

}  // namespace pelmox
