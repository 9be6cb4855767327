// Reaction sums up the hierarchy. A point x of the parent has the coordinates B x + t in the
// subelement, so the subelement's origin lies at s = -B't in the parent; a force F there is
// B'F in the parent and a moment about the subelement's origin B'M (negated for a reflection),
// to which the moment s x B'F of the moved force is added.
#include "retracking/reaction_sums.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "results/direct_records.hpp"
#include "retracking/reaction_tables.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Determinant of the 3 x 3 matrix A stored by columns.
Real det3(const Real* A) {
  // Expansion along the first row, A[0], A[3] and A[6]. A rotation gives 1 and a reflection such
  // as diag(1, 1, -1) gives -1.
  return A[0] * (A[4] * A[8] - A[7] * A[5]) - A[3] * (A[1] * A[8] - A[7] * A[2]) +
         A[6] * (A[1] * A[5] - A[4] * A[2]);
}

// G = (B'F, sigma B'M + s x B'F) for the rotation B (by columns), s = -B't.
Int transformSums(const Real* B, const Real* t, const Real* U, Real* G) {
  Real s[3] = {0, 0, 0}, f[3] = {0, 0, 0}, m[3] = {0, 0, 0};
  Int flag = 0;
  // Code -2 forms the negated product with B transposed, code 2 the plain one. The flag is tested
  // before the next product starts, and G is filled after all three, so a failed product leaves
  // the caller's G untouched.
  MULT10(B, t, s, 3, 3, 1, -2, flag);
  if (flag >= 0) MULT10(B, U, f, 3, 3, 1, 2, flag);
  if (flag >= 0) MULT10(B, U + 3, m, 3, 3, 1, 2, flag);
  if (flag < 0) return flag;
  // A moment is an axial vector: under a reflection B' alone gives it the wrong sign, and sigma =
  // -1 puts that right. The force and the arm s are true vectors and take no such factor.
  const Real sigma = det3(B) < 0.0 ? -1.0 : 1.0;
  G[0] = f[0], G[1] = f[1], G[2] = f[2];
  // Components of s x f added to the turned moment. With s = (2, 0, 0) and f = (0, 0, 5) the y
  // moment gains 0 * 0 - 2 * 5 = -10, the x and z moments nothing.
  G[3] = sigma * m[0] + s[1] * f[2] - s[2] * f[1];
  G[4] = sigma * m[1] + s[2] * f[0] - s[0] * f[2];
  G[5] = sigma * m[2] + s[0] * f[1] - s[1] * f[0];
  return 0;
}

std::string sixValues(const Real* v, const char* fmt) {
  std::string line;
  for (int k = 0; k < 6; ++k) line += realField(fmt, v[k]);
  return line;
}

}  // namespace

// Shares transformSums with ILRF78, so both turn sums by the same rule; here the placement comes
// from a stored record instead of the parent's element records. REACTR is written only after all
// products have succeeded.
void AGRF78(Int IFLAG, const Real* REACSU, Real* REACTR, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 2) {
    writeMessage(" ENTERING AGRF78");
    writeMessage("  REACSU  =" + sixValues(REACSU, "(E16.8)"));
  }
  std::array<Real, 16> D{};
  // Entries 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix. If the record is not fetched, R
  // is the identity and t is zero, so the sums pass through unchanged.
  for (int k = 0; k < 4; ++k) D[static_cast<std::size_t>(5 * k)] = 1.0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM AGRF78");
    writeMessage("     ERROR FLAG = " + intField(IERR, 3));
  };
  if ((IFLAG & 1) == 0) {
    std::array<Real4, 18> rec{};
    const Int one[1] = {1};
    Int nwg = 0, st = 0;
    GRES73("RSUPTRAN", nwg, one, 1, rec.data(), 18, st);
    if (st != 0) {
      writeMessage(" *** ERROR FROM GRES73 WITH IERR =" + intField(st, 6));
      return fail(-1);
    }
    // The two leading words of the 18-word record are skipped; the 16 after them are D by columns,
    // widened from Real4 to Real.
    for (std::size_t k = 0; k < 16; ++k) D[k] = rec[k + 2];
  }
  if (safe.IPSW07() > 3) {
    writeMessage(" DSUP");
    for (int r = 0; r < 4; ++r) {
      std::string line;
      for (int c = 0; c < 4; ++c) line += realField("(1P,E16.8)", D[static_cast<std::size_t>(4 * c + r)]);
      writeMessage(line);
    }
  }
  // R is the upper 3 x 3 block of D (leading dimension 4): copy it by columns.
  Real R[9], t[3] = {D[12], D[13], D[14]};
  // Column 2 starts at D[4] and goes to R[3]; the fourth row, D[3], D[7] and D[11], is left out.
  // MULT10 is given the leading dimension 3 and would misread D itself.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) R[3 * c + r] = D[static_cast<std::size_t>(4 * c + r)];
  if (transformSums(R, t, REACSU, REACTR) < 0) return fail(-2);
  if (safe.IPSW07() > 2) writeMessage(" LEAVING  AGRF78");
}

// The parent decides the course: IELT 0 prints the table, a parent without subelements takes over
// the matrix as it is, and otherwise the turned sums are added column by column. A subelement's
// own sums must be complete before its call, because they are released here.
void ILRF78(Int IFILE, Int ISUBNO, Int* MACDP, Int* MACDS, Int& IERR) {
  IERR = 0;
  const Int IELT = MACDP[0], IELTS = MACDS[0];
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM ILRF78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 8) + " IELTS =" + intField(IELTS, 8));
  };
  if (safe.IPSW07() > 2) {
    writeMessage(" ENTERING ILRF78");
    writeMessage("     IELT =" + intField(IELT, 8) + " IELTS =" + intField(IELTS, 8) + " ISUBNO =" +
                 intField(ISUBNO, 6));
  }
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  if (IELT == 0) {
    // The top: the table of the total sums.
    if (safe.IPSW07() < 1 || MACDS[7] <= 0) return;
    // The array and position behind the matrix's MDI must both be positive and the word at offset
    // 2 there not negative. Otherwise no table is printed and IERR stays 0.
    const Int maArray = ICDR00(41, MACDS[7] + 3), ma = ICDR00(41, MACDS[7] + 4);
    const Int first = maArray > 0 && ma > 0 ? ICDR00(maArray, ma + 2) : -1;
    if (safe.IERR() < 0) return fail(-1);
    if (first < 0) return;
    Int zeroLines = 0, flag = 0;
    CARP80("CPRI", 0, 1, zeroLines, flag);
    // Flag -4 is the one negative flag that does not stop the table.
    if (flag < 0 && flag != -4) return fail(-2);
    const std::string pointLine =
        axma.NSTPC > 1 ? std::string(31, ' ') + intField(0, 5) + " POINT AROUND THE CIRCUMFERENCE" : "";
    const std::vector<std::string> heading = {
        "", " TOTAL SUM OF REACTION FORCES.",
        " THE FORCES AND MOMENTS ARE REFERRED TO THE COORDINATE SYSTEM OF THE TOP LEVEL SUPERELEMENT.",
        " " + std::string(91, '*'), pointLine,
        " LOADCASE (INDEX)        X             Y             Z            RX            RY"
        "            RZ"};
    TABHDG(heading, static_cast<Int4>(heading.size()));
    CHGPAG(0);
    CHGLIN(1);
    const Int ncol = supermatrixColumns(41, MACDS[7]);
    Int ires = 0, icplx = 0;
    for (Int c = 1; c <= ncol; ++c) {
      const std::string label = nextReactionCaseLabel(ires, icplx, c);
      // The label has already fallen back to the column number if the case lookup failed, so the
      // error is cleared to keep it from stopping the transfer below.
      if (safe.IERR() < 0) safe.IERR() = 0;
      std::array<Real, 6> sums{};
      TRAM82(sums.data(), 41, MACDS[7], 1, c, 6, 1, wsub, -1, flag);
      if (flag < 0) {
        TABHDG(std::span<const std::string>(), 0);
        return fail(-2);
      }
      // A negative zeroLines drops lines whose six sums are exactly zero. The label was fetched
      // before this test, so the following lines still carry their own cases.
      if (zeroLines < 0 && std::all_of(sums.begin(), sums.end(), [](Real v) { return v == 0.0; })) continue;
      WRLINE(std::string_view(label + sixValues(sums.data(), "(1P,E14.4)")));
    }
    TABHDG(std::span<const std::string>(), 0);
    return;
  }
  const Int b = elementEntryWord(IELT, 1);
  if (safe.IERR() < 0) return fail(-1);
  // With no subelements listed in the parent there is nothing to turn or add. The matrix changes
  // owner, and zeroing the subelement's word leaves one holder of the address.
  if (b <= 0) {
    MACDP[7] = MACDS[7];
    MACDS[7] = 0;
    return;
  }
  if (b < ISUBNO) return fail(-4);
  const Int p57 = readMplcdSlot(mplcdStart(IELT), 57);
  Int group[3] = {0, 0, 0}, ip = p57 + 144;
  // The three words are the array holding the element records, their first address and their total
  // length in words.
  if (p57 > 0) NCDR01(57, ip, 3, group);
  if (safe.IERR() < 0) return fail(-1);
  if (group[2] <= 0 || MACDS[7] <= 0) return;
  // The subelement's record: a length word L and L words, word 1 its number in the parent.
  std::array<Real, 16> rec{};
  bool found = false;
  for (Int address = group[1]; address < group[1] + group[2];) {
    Real head = 0.0;
    Int ipt = address;
    MARD02(group[0], ipt, 1, &head);
    if (safe.IERR() < 0) return fail(-1);
    const Int L = nearestInt(head);
    // B and t end at word 16, so a shorter record cannot supply them. The test also keeps the
    // search moving: a length of -1 would leave address unchanged for ever.
    if (L < 16) return fail(-2);
    MARD02(group[0], ipt, 16, rec.data());
    if (safe.IERR() < 0) return fail(-1);
    if (nearestInt(rec[0]) == ISUBNO) {
      found = true;
      break;
    }
    // Steps over the length word and its L words: from address 100 with L = 20 to 121.
    address += L + 1;
  }
  if (!found) return fail(-5);
  const Int ns = supermatrixColumns(41, MACDS[7]);
  if (safe.IERR() < 0) return fail(-1);
  // The first subelement to arrive creates the parent's matrix of six rows; later ones find it and
  // add to it. It must be zeroed because the loop below adds in the first case too, and its
  // address is stored only once that has succeeded.
  if (MACDP[7] <= 0) {
    const Int p = MCDE03(5, 6, std::max<Int>(ns, 1), safe.MAXSUB(), safe.MAXSUB(), 41, 42);
    if (safe.IERR() < 0 || p <= 0) return fail(-1);
    Int f = IFILE, flag = 0;
    ALSM03(41, p, f);
    if (safe.IERR() < 0) return fail(-1);
    ZERO21(41, p, flag);
    if (flag < 0) return fail(-2);
    MACDP[7] = p;
  }
  const Int np = supermatrixColumns(41, MACDP[7]);
  if (safe.IERR() < 0) return fail(-1);
  // Column c is added to column c, so both matrices must hold the same number of cases.
  if (np != ns) return fail(-6);
  // Words 5 to 13 of the record are B by columns, words 14 to 16 are t.
  const Real* B = rec.data() + 4;
  const Real* t = rec.data() + 13;
  if (safe.IPSW07() > 3) {
    writeMessage(" GELM");
    writeMessage(sixValues(rec.data(), "(1P,E14.6)"));
  }
  for (Int c = 1; c <= ns; ++c) {
    std::array<Real, 6> S{}, U{}, G{};
    Int flag = 0;
    // Direction -1 reads six rows of column c, and 1 in the later call writes them back. Both
    // columns are read and the turn has succeeded before the parent's column is changed.
    TRAM82(S.data(), 41, MACDP[7], 1, c, 6, 1, wsub, -1, flag);
    if (flag >= 0) TRAM82(U.data(), 41, MACDS[7], 1, c, 6, 1, wsub, -1, flag);
    if (flag < 0) return fail(-2);
    if (transformSums(B, t, U.data(), G.data()) < 0) return fail(-2);
    for (std::size_t k = 0; k < 6; ++k) S[k] += G[k];
    if (safe.IPSW07() > 4) {
      writeMessage(" SUMS" + sixValues(U.data(), "(1P,E14.6)"));
      writeMessage(" GSUM" + sixValues(G.data(), "(1P,E14.6)"));
    }
    TRAM82(S.data(), 41, MACDP[7], 1, c, 6, 1, wsub, 1, flag);
    if (flag < 0) return fail(-2);
  }
  // The subelement's matrix is given up only when all its columns are in the parent; the zero then
  // marks it as gone.
  RESM03(41, MACDS[7]);
  if (safe.IERR() < 0) return fail(-1);
  MACDS[7] = 0;
  if (safe.IPSW07() > 2) writeMessage(" LEAVING  ILRF78");
}

}  // namespace pelmox
