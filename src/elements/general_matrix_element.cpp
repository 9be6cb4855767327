// MATR80. The AMATRIX record chosen is read whole (a header and its entries); a data record is
// recognised by its length word and first five data words before its values are read into WORK
// and written into the supermatrix with TRAM82 (a later record for the same block replaces the
// earlier values). Freedom positions of the element's nodes are kept for the call only.
#include "elements/general_matrix_element.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/control_words.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/kept_load_sums.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox {

namespace {

// Group number under which the matrix control records are looked up. An entry found by
// loadGroupEntry is used as three words: the array, the first position and the length.
constexpr Int kAmatrix = 88;
// Per kind 1..4: the LCTR entry, the data group and the word of the element entry.
constexpr Int kLctrEntry[4] = {1, 3, 2, 4};
// The kinds run stiffness, damping, mass, load, but LCTR, the data groups and the element entry
// put mass before damping. Kind 2 therefore takes LCTR entry 3, group 33 and word 9, and kind 3
// takes entry 2, group 32 and word 8. The tables share one index, so they must be changed
// together.
constexpr Int kDataGroup[4] = {31, 33, 32, 34};
constexpr Int kEntryWord[4] = {6, 9, 8, 7};
constexpr const char* kKindName[4] = {"STIFFNESS", "DAMPING", "MASS", "LOAD"};
constexpr const char* kGroupName[4] = {"AMDSTIFF", "AMDDAMP", "AMDMASS", "AMDLOAD"};

// Records carry their integers as reals. Counts, numbers and codes go through this rounding before
// they are compared or used as an index.
Int rounded(Real v) { return elements::nearestInteger(v); }

}  // namespace

// Works in three stages: the element's nodes give the freedom positions, the control record with
// the element's matrix number gives the list of matrices, and each requested matrix is created,
// filled from its data records and entered in the element's control words. IERR is 0 on success,
// otherwise -1 data handling, -2 placing values, -3 an inconsistent record, -4 more freedoms than
// the node has, -5 a reference not found, -7 an unsupported form, -8 a load column error.
void MATR80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IADR,
            Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08();
  // Both readers are 1-based and give 0 outside the array. A GELM too short for word 3 thus reads
  // as another element type and the routine returns at once, and an LCTR entry beyond NLCTR counts
  // as not requested.
  auto gelm = [&](Int k) { return k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0; };
  auto lctr = [&](Int k) { return k >= 1 && k <= NLCTR ? LCTR[k - 1] : 0; };
  auto parameters = [&] {
    writeMessage("     IELT =" + intField(IELT, 5) + "   ISE =" + intField(ISE, 6) + "   NGELM =" +
                 intField(NGELM, 4) + "   IFILE =" + intField(IFILE, 3));
  };
  auto fail = [&](Int flag, const std::vector<std::string>& lines) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM MATR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    for (const std::string& l : lines) writeMessage(l);
    writeMessage("     WITH INPUT PARAMETERS:");
    parameters();
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
    if (trace >= 3) writeMessage(" LEAVING MATR80 ");
  };
  const std::vector<std::string> none;
  const std::string nnodLine =
      "     NNOD from Matrix Control record is not equal to NNOD from GELMNT.";
  IERR = 0;
  if (trace >= 3 || safe.IPSW03() >= 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING MATR80");
  }
  if (trace >= 4) {
    writeMessage("     WITH INPUT PARAMETERS:");
    parameters();
    if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  }
  // Any other element type is left alone, with IERR still 0.
  if (rounded(gelm(3)) != 70) return;
  const Int NNOD = rounded(gelm(4));
  if (NNOD < 1) return fail(-3, {nnodLine});

  // One flag gathers the failures of the control reads below and is tested before the group
  // entries are looked up.
  bool failed = false;
  // Each superelement owns 14 words of array 11. For IELT 2 the block position is word 27 and the
  // number of load columns is word 19.
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int NLC = elements::readControlWord(11, 14 * (IELT - 1) + 5, failed);
  Int slot[6] = {};
  const Int slots[6] = {14, 15, 55, 57, 61, 67};
  for (int k = 0; k < 6; ++k) slot[k] = elements::readControlWord(12, ipmplc + slots[k] - 1, failed);
  const Int p14 = slot[0], p15 = slot[1], p55 = slot[2], p57 = slot[3], p61 = slot[4], p67 = slot[5];
  // The first word at p61 is the highest load number the table covers, and the word c places after
  // it is the second column of load c. Without the table IHLC is 0, so every load record that is
  // reached ends in -8.
  const Int IHLC = p61 > 0 ? elements::readControlWord(61, p61, failed) : 0;
  std::array<Int, 3> gelmnt{}, gcoord{}, amatrix{};
  if (failed || !loadGroupEntry(p57, 7, gelmnt) || !loadGroupEntry(p57, 6, gcoord) ||
      !loadGroupEntry(p57, kAmatrix, amatrix))
    return fail(-1, none);

  // Freedom positions: node i owns pos[i-1] .. pos[i]-1.
  std::vector<Int> node(static_cast<std::size_t>(NNOD)), pos(static_cast<std::size_t>(NNOD + 1));
  // For nodes with 6, 3 and 6 freedoms pos becomes 1, 7, 10, 16. Node 2 then owns rows 7 to 9, and
  // N below is 15.
  pos[0] = 1;
  {
    std::vector<Real> words(static_cast<std::size_t>(NNOD));
    Int ip = IADR + 4;
    MARD02(gelmnt[0], ip, NNOD, words.data());
    if (safe.IERR() < 0) return fail(-1, none);
    for (Int i = 0; i < NNOD; ++i) {
      const Int n = rounded(words[static_cast<std::size_t>(i)]);
      if (n < 1) return fail(-3, {nnodLine});
      // A node's count is the difference of two neighbouring table words, so the word after the
      // node's own is needed as well.
      const Int first = elements::readControlWord(15, p15 + n - 1, failed);
      const Int next = elements::readControlWord(15, p15 + n, failed);
      if (failed) return fail(-1, none);
      node[static_cast<std::size_t>(i)] = n;
      pos[static_cast<std::size_t>(i + 1)] = pos[static_cast<std::size_t>(i)] + (next - first);
    }
  }
  const Int N = pos[static_cast<std::size_t>(NNOD)] - 1;
  auto freedomsOf = [&](Int i) { return pos[static_cast<std::size_t>(i)] - pos[static_cast<std::size_t>(i - 1)]; };
  const Int element = elements::readControlWord(14, p14 + ISE - 1, failed);
  // Array, first word and length of the load sums. They stay zero without a table at p67, which
  // turns the summing further down off.
  std::array<Int, 3> sums{};
  if (p67 > 0)
    for (Int k = 0; k < 3; ++k) sums[static_cast<std::size_t>(k)] = elements::readControlWord(67, p67 + 3 + k, failed);
  if (failed) return fail(-1, none);

  // The control record of the element's matrix number.
  const Int number = rounded(gelm(6));
  const Int groupEnd = amatrix[1] + amatrix[2];
  Int at = amatrix[1];
  std::vector<Real> control;
  // A record is a length word n followed by n data words, so one at position 100 with n 20 is
  // followed by the next at 121. Requiring n of at least 1 keeps the walk moving forward. The
  // second data word, head[2], is the matrix number compared with GELM word 6.
  for (;;) {
    if (amatrix[2] < 1 || groupEnd - at < 7)
      return fail(-5, {"     Error in reference on GELREF record, correct reference not found."});
    std::array<Real, 6> head{};
    Int ip = at;
    MARD02(amatrix[0], ip, 6, head.data());
    if (safe.IERR() < 0) return fail(-1, none);
    const Int n = rounded(head[0]);
    if (n < 1 || at + n + 1 > groupEnd) return fail(-3, {nnodLine});
    if (rounded(head[2]) == number) {
      control.assign(static_cast<std::size_t>(n), 0.0);
      ip = at + 1;
      MARD02(amatrix[0], ip, n, control.data());
      if (safe.IERR() < 0) return fail(-1, none);
      break;
    }
    at += n + 1;
  }
  auto cword = [&](Int k) { return k >= 1 && k <= static_cast<Int>(control.size()) ? control[static_cast<std::size_t>(k - 1)] : 0.0; };
  if (rounded(cword(4)) != NNOD) return fail(-3, {nnodLine});
  // M is the number of words per entry. Kind, reference and form take the first three, hence the
  // lower limit.
  const Int M = rounded(cword(5));
  if (M < 3) return fail(-3, {"     Entry length of the Matrix Control record below 3."});

  const Int maxsub = safe.MAXSUB();
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  bool warned = false;  // the freedom warning's first line is printed once a call
  auto freedomWarning = [&](const std::string& sizes, bool always) {
    if (!warned) {
      writeMessage(" *** WARNING  Degrees of freedom in Matrix element" + intField(ISE, 7) +
                   " is not equal to degrees of freedom in Node.");
      writeMessage(sizes);
      warned = true;
    } else if (always) {
      writeMessage(sizes);
    }
  };
  // Eight words precede the entries. A record of 16 words with M 4 holds two, in words 9 to 12 and
  // 13 to 16; a trailing part shorter than M is ignored.
  const Int entries = (static_cast<Int>(control.size()) - 8) / M;
  for (Int en = 0; en < entries; ++en) {
    const Int base = 8 + en * M;
    const Int kind = rounded(cword(base + 1)), ref = rounded(cword(base + 2)),
              form = rounded(cword(base + 3));
    if (kind < 1 || ref < 1) continue;
    const std::string formLine = "     Matrix form not supported, MATRTYP" + intField(kind, 5) +
                                 " MATRREF" + intField(ref, 8) + " MATRFORM" + intField(form, 5);
    // The fifth word of an entry marks a complex matrix. It exists only when M exceeds 4, and such
    // an entry is skipped with a warning, not treated as an error.
    if (M > 4 && cword(base + 5) != 0.0) {
      writeMessage(" *** WARNING  Complex matrices not supported for matrix element:" + intField(ISE, 7));
      writeMessage(formLine);
      continue;
    }
    // A kind without a matrix, a form without a layout, or loads not given as load columns
    // would leave a matrix without values or of the wrong shape.
    if (kind > 4 || form < 0 || form > 3 || (kind == 4) != (form == 0)) return fail(-7, {formLine});
    const std::size_t k = static_cast<std::size_t>(kind - 1);
    // Only a negative LCTR entry asks for the matrix; zero or a positive value skips the kind.
    if (lctr(kLctrEntry[k]) >= 0) continue;
    std::array<Int, 3> group{};
    if (!loadGroupEntry(p57, kDataGroup[k], group)) return fail(-1, none);
    if (group[2] < 1)
      return fail(-5, {std::string("     No ") + kGroupName[k] + " records for the " + kKindName[k] +
                           " entry of the matrix element."});
    // Form 3 and the load form both use the rectangular type. They differ in the columns: N for a
    // matrix, NLC for loads.
    const Int type = form == 1 ? kSymmetric : form == 2 ? kBlockDiagonal : kRectangular;
    const Int ncol = form == 0 ? NLC : N;
    if (ncol < 1) return fail(-8, {"     Error on load record read, "});
    const Int mdi = MCDE03(type, N, ncol, maxsub, maxsub, 41, 42);
    if (mdi < 1 || safe.IERR() < 0) return fail(-1, none);
    // A copy goes to the allocation, so IFILE stays as given for the next entry.
    Int file = IFILE;
    ALSM03(41, mdi, file);
    if (safe.IERR() < 0) return fail(-1, none);

    // The data records of the entry.
    const Int end = group[1] + group[2];
    // The first record is tried whatever the group's length. After it, the walk goes on only while
    // six words remain for the next head.
    for (Int a = group[1]; a == group[1] || end - a >= 6;) {
      std::array<Real, 6> head{};
      Int ip = a;
      MARD02(group[0], ip, 6, head.data());
      if (safe.IERR() < 0) return fail(-1, none);
      const Int W = rounded(head[0]);
      if (W < 1 || a + W + 1 > end) return fail(-3, {nnodLine});
      if (rounded(head[2]) != ref) {
        a += W + 1;
        continue;
      }
      if (form == 2) return fail(-7, {formLine});
      Real* rec = WORK();
      // The record must fit the work array before it is read into it.
      if (W > safe.NWORK()) return fail(-1, none);
      ip = a + 1;
      MARD02(group[0], ip, W, rec);
      if (safe.IERR() < 0) return fail(-1, none);
      auto word = [&](Int w) { return w >= 1 && w <= W ? rec[w - 1] : 0.0; };
      const Int I = rounded(word(3));
      if (I < 1 || I > NNOD) return fail(-3, {nnodLine});
      const Int nI = freedomsOf(I);
      Int e = 0;
      if (form == 1 || form == 3) {
        const Int J = rounded(word(4));
        if (J < 1 || J > NNOD) return fail(-3, {nnodLine});
        const Int nJ = freedomsOf(J);
        // One word packs both dimensions as 1000 times rows plus columns: 6003 means 6 rows by 3
        // columns. Those values follow five leading words, so such a record needs W of at least
        // 23.
        const Int size = rounded(word(5)), rows = size / 1000, cols = size % 1000;
        const std::string sizes = "     " + intField(rows, 5) + " x" + intField(cols, 5) + "   " +
                                  intField(nI, 5) + " x" + intField(nJ, 5) + "   " + intField(I, 5) +
                                  intField(J, 5);
        if (rows > nI || cols > nJ)
          return fail(-4, {"     NDOF from Matrix data record is not equal to NDOF from MSFIG.", sizes});
        if (rows < 1 || cols < 1 || W < 5 + rows * cols) return fail(-3, {nnodLine});
        // A block smaller than the nodes' freedoms is accepted and fills only their leading rows
        // and columns. After the first warning, sizes are printed only for diagonal blocks, which
        // keeps the list to the nodes themselves.
        if (rows < nI || cols < nJ) freedomWarning(sizes, I == J);
        // The block starts at the first freedom of each node. With pos 1, 7, 10, 16, the block I
        // 3, J 1 starts at row 10, column 1.
        TRAM82(rec + 5, 41, mdi, pos[static_cast<std::size_t>(I - 1)], pos[static_cast<std::size_t>(J - 1)],
               rows, cols, wsub, 1, e);
        if (e < 0 || safe.IERR() < 0) return fail(-2, none);
        if (safe.IPSW03() >= 3) {
          writeMessage(" ELEMENT MATRIX IN LOCAL COORDINATE SYSTEM");
          writeMessage(" DEFINED IN MATRIX DATA FOR ELEMENT" + intField(ISE, 7));
          writeMessage(" NUMBER OF DOF IN LOCAL NODE" + intField(I, 5) + " IS:" + intField(nI, 4) + " AND");
          writeMessage(" NUMBER OF DOF IN LOCAL NODE" + intField(J, 5) + " IS:" + intField(nJ, 4));
          PRMA05(rec + 5, rows, cols, ref);
        }
      } else {
        const Int c = rounded(word(4));
        const bool second = word(5) != 0.0;
        const Int rows = rounded(word(6));
        // Both limits are needed: IHLC bounds the table read for the second column, NLC bounds the
        // columns of the matrix.
        if (c < 1 || c > IHLC || c > NLC) return fail(-8, {"     Error on load record read, "});
        Int c2 = 0;
        if (second) {
          c2 = elements::readControlWord(61, p61 + c, failed);
          if (failed) return fail(-1, none);
          if (c2 < 1 || c2 > NLC) return fail(-8, {"     Error on load record read, "});
        }
        const std::string sizes = "     " + intField(rows, 5) + "   " + intField(nI, 5) + "   " + intField(I, 5);
        if (rows > nI)
          return fail(-4, {"     NDOF from Matrix data record is not equal to NDOF from MSFIG.", sizes});
        if (rows < 1 || W < 6 + rows * (second ? 2 : 1)) return fail(-3, {nnodLine});
        if (rows < nI) freedomWarning(sizes, c == 1);
        const Int row = pos[static_cast<std::size_t>(I - 1)];
        TRAM82(rec + 6, 41, mdi, row, c, rows, 1, wsub, 1, e);
        // The second column's values follow directly after the first's, so six rows with both
        // parts need W of at least 18. It is placed only if the first part succeeded.
        if (e >= 0 && second) TRAM82(rec + 6 + rows, 41, mdi, row, c2, rows, 1, wsub, 1, e);
        if (e < 0 || safe.IERR() < 0) return fail(-2, none);
        if (safe.IPSW03() >= 3) {
          writeMessage(" ELEMENT MATRIX IN LOCAL COORDINATE SYSTEM");
          writeMessage(" DEFINED IN MATRIX DATA FOR ELEMENT" + intField(ISE, 7));
          writeMessage(" NUMBER OF DOF IN LOCAL NODE" + intField(I, 5) + " IS:" + intField(nI, 4));
          PRMA05(rec + 6, rows, second ? 2 : 1, ref);
        }
        // Load sums of the columns: the forces, local moments and moments about the axes.
        if (sums[2] > 0) {
          const Int n = node[static_cast<std::size_t>(I - 1)];
          std::array<Real, 5> xyz{};
          const Int got = nodeCoordinateRecord(gcoord, n, xyz);
          if (got < 0) return fail(-1, none);
          // The coordinate record repeats its node number in its second word; a mismatch means
          // another node's coordinates were found.
          if (got > 0 || rounded(xyz[1]) != n) return fail(-3, {nnodLine});
          const Int first = elements::readControlWord(15, p15 + n - 1, failed);
          std::vector<Int> codes(static_cast<std::size_t>(rows));
          Int cp = p55 + first - 1;
          if (failed) return fail(-1, none);
          // One code per freedom, starting at the node's first freedom. Codes 1 to 3 are used
          // below as forces and 4 to 6 as moments; values with other codes do not enter the sums.
          NCDR01(55, cp, rows, codes.data());
          if (safe.IERR() < 0) return fail(-1, none);
          for (Int part = 0; part < (second ? 2 : 1); ++part) {
            const Int column = part == 0 ? c : c2;
            const Real* v = rec + 6 + part * rows;
            Real F[6] = {};
            for (Int r = 0; r < rows; ++r) {
              const Int code = codes[static_cast<std::size_t>(r)];
              if (code >= 1 && code <= 6) F[code - 1] += v[r];
            }
            std::array<Real, 9> copy{};
            Int sp = sums[1] + 9 * (column - 1);
            // Each load column owns nine words, so column 3 needs a sum block of at least 27.
            if (9 * column > sums[2]) return fail(-1, none);
            // The sums kept for the element loop are added to in place.
            Real* kept = keptLoadSums(sums[0], sums[1], sums[2], sp, 9);
            Real* s = kept != nullptr ? kept : copy.data();
            if (kept == nullptr) MARD02(sums[0], sp, 9, s);
            const Real X = xyz[2], Y = xyz[3], Z = xyz[4];
            for (int q = 0; q < 6; ++q) s[q] += F[q];
            // The last three sums are moments about the coordinate axes: the nodal moment plus
            // position times force. A force of 10 along Z at X 2, Y 0 adds -20 to the moment about
            // Y and nothing to the other two.
            s[6] += F[3] + Y * F[2] - Z * F[1];
            s[7] += F[4] + Z * F[0] - X * F[2];
            s[8] += F[5] + X * F[1] - Y * F[0];
            // Set again so that the write starts at the column's first word whatever the read did
            // to sp.
            sp = sums[1] + 9 * (column - 1);
            if (kept == nullptr) MAWT02(sums[0], sp, 9, s);
            if (safe.IERR() < 0) return fail(-1, none);
          }
        }
      }
      a += W + 1;
    }
    // The matrix is entered in the element's control words only after its data records are placed,
    // so a failure among them leaves this word as it was.
    Int word = safe.NMPCD() * (element - 1) + kEntryWord[k];
    SCDW00(11, word, mdi);
    if (safe.IERR() < 0) return fail(-1, none);
    if (safe.IPSW03() >= 2) {
      writeMessage(std::string(" ") + kKindName[k] + " MATRIX FOR MATRIX ELEMENT , ISE =" + intField(ISE, 7));
      Int stored = 0, reserved = 0;
      PSMS05(41, mdi, 1, stored, reserved);
    }
  }
  if (trace >= 3) writeMessage(" LEAVING MATR80 ");
}

}  // namespace pelmox
