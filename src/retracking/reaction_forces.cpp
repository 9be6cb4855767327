// Reaction forces. PRIR78 reads the list of specified freedoms (node, then the negative local
// freedoms, or nothing for a fully fixed node), takes each listed node's reactions from the
// reaction supermatrix column by column, prints them in the node's own system, turns them into
// the superelement's system for the sums and adds their moments about the origin. The sums go
// into a 6 x NRH supermatrix that outlives the call (MACD word 8).
#include "retracking/reaction_forces.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/node_transformations.hpp"
#include "platform/large_memory.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/superelement_index.hpp"
#include "retracking/support_reaction_records.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/specified_freedom_lists.hpp"
#include "shell/print_module.hpp"
#include "solution/sum_tables.hpp"

namespace pelmox {
namespace {

// Prints the reactions at the specified freedoms of a superelement and sums them per result
// column. PRIR78 first recovers the reactions as full vectors and prepares the node index, then
// makes one pass over the columns to print node lines and store each sum, and a second pass to
// print the sums read back from their supermatrix. For an axisymmetric structure with several
// points round the circumference both passes are repeated for each point. The early exits go
// through the leave lambda, except the warning that no reactions are available.
constexpr std::size_t kLine = 132;

// The last column is the start of the partition behind the last one, less 1: partitions starting
// at 1 and 51 with an end entry of 81 give 80 columns. An unreadable matrix or one of another type
// counts as 0.
Int columnsOf(Int ipmdi) {
  std::vector<Int> mdi;
  if (!readMdi(41, ipmdi, mdi) || mdi.size() < 8) return 0;
  const MdiCopy m{mdi.data()};
  return m.type() == 5 ? m.colStart(m.NCP() + 1) - 1 : 0;
}

}  // namespace

// MACD must have room for 16 words. Word 16 is cleared here and becomes -11 once the sums are
// about to be printed; word 8 receives the sum matrix only after the printing has succeeded.
void PRIR78(Int IELTS, Int IPMPA, Int* MACD, Int JSTOR, Int IPMRES, Int& IERR) {
  IERR = 0;
  MACD[15] = 0;
  const Int NMACD = 16;
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELTS  = " + intField(IELTS, 8) + "   IPMPA  =" + intField(IPMPA, 9));
    writeMessage("     JSTOR  = " + intField(JSTOR, 2) + "   IPMRES =" + intField(IPMRES, 9));
    std::string line = "     MACD   = ";
    for (Int k = 0; k < NMACD; ++k) {
      line += intField(MACD[k], 8);
      if (k % 10 == 9 || k == NMACD - 1) {
        writeMessage(line);
        line = "              ";
      }
    }
  };
  if (safe.IPSW07() > 2) {
    writeMessage(std::string(100, '-'));
    writeMessage("ENTERING SUBROUTINE PRIR78");
  }
  if (safe.IPSW07() > 3) parameters();
  // Sets the flag and writes the closing trace; a negative flag is reported with the parameters
  // whatever the print level. Returning its void result lets a failure leave PRIR78 in one
  // statement.
  auto leave = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessage("");
      writeMessage(" *** ERROR RETURN FROM PRIR78");
      writeMessage("     ERROR FLAG = " + intField(IERR, 3));
      parameters();
    }
    if (IERR < 0 || safe.IPSW07() >= 3) writeMessage(" LEAVING SUBROUTINE PRIR78");
    if (IERR < 0 || safe.IPSW07() >= 5) {
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IERR   = " + intField(IERR, 6));
    }
  };
  // The element entry, following the sharing chain (at most as many steps as elements).
  Int IELT = MACD[0], owner = IELT;
  for (Int steps = 0; owner > 0 && steps < 100000; ++steps) {
    const Int w = ICDR00(kMpcdArray, safe.NMPCD() * (owner - 1) + 1);
    if (safe.IERR() < 0 || w >= 0) break;
    owner = -w;
  }
  // The owner only supplies the tables; IELT remains the element itself in the calls below.
  const Int E = owner > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (owner - 1) + mpcdWord::IPMPLC) : 0;
  auto slot = [&](Int s) { return E > 0 ? ICDR00(kMplcdArray, E + s - 1) : 0; };
  const Int p13 = slot(13), p15 = slot(15), p55 = slot(55), p57 = slot(57);
  const Int NIG = p13 > 0 ? ICDR00(13, p13) : 0;
  if (safe.IERR() < 0 || E < 1) return leave(-1);
  // The list of specified freedoms.
  std::vector<SpecifiedNode> fixed;
  if (const Int code = specifiedNodes(IELT, E, fixed); code < 0) return leave(code);
  if (fixed.empty()) return leave(0);
  if (MACD[5] < 1 && MACD[6] < 1) {
    IERR = 1;
    writeMessage(" *** WARNING FROM PRIR78     FLAG = " + intField(IERR, 3));
    writeMessage("     REACTION FORCES NOT AVAILABLE.");
    return;
  }
  // The matrix of word 6 goes before that of word 7 when both exist, and its columns fix NRH for
  // all the loops below.
  const Int NRH = columnsOf(MACD[5] >= 1 ? MACD[5] : MACD[6]);
  const Int resultFile = ICDR00(58, 19), sumFile = ICDR00(58, 38);
  if (safe.IERR() < 0) return leave(-1);
  Int flag = 0;

  // RVOI84 gets its matrices through MACD, so the reactions are put in words 3 and 10 of a copy
  // and the caller's array stays as it was. The result is a full vector per column that can be
  // addressed by freedom number.
  std::array<Int, 16> copy{};
  std::copy(MACD, MACD + NMACD, copy.begin());
  if (MACD[5] > 0) copy[2] = MACD[5];
  if (MACD[6] > 0) copy[9] = MACD[6];
  Int IPREAC = 0, nrh = 0;
  RVOI84(copy.data(), resultFile, 41, IPREAC, 42, nrh, flag);
  if (flag < 0) return leave(-2);
  // A stored result handed back (flag 1) belongs to the retracking; only a matrix made here
  // is released at the end.
  const bool ownReaction = flag == 0;
  if (JSTOR > 0) {
    SREA74(IELT, IPREAC, 4, IPMRES, flag);
    if (flag < 0) return leave(-2);
  }
  // CTRI78's work space of NIWORK words, zero; it writes a path and the hierarchy records at its
  // front, so only the pages written are touched.
  ZeroedWords<Int> search(static_cast<std::size_t>(std::max<Int>(safe.NIWORK(), 8)));
  Int INDEX = -1;
  CTRI78(IELTS, IELT, IPMPA, search.data(), static_cast<Int>(search.size()), INDEX, flag);
  // The entry behind the last node holds the next free freedom number, so one less is the number
  // of freedoms.
  const Int NDOF = ICDR00(15, p15 + NIG) - 1;
  if (safe.IERR() < 0) return leave(-1);
  if (axma.NSTPC > 1) {
    AXRE78(NRH, 3 * NIG, IPREAC, resultFile, flag);
    if (flag < 0) return leave(-4);
  }
  // File, start and length in words of the coordinate table, which has five words per node: the
  // second is the node number and the last three are X, Y, Z.
  const Int coordFile = ICDR00(57, p57 + 15), coordAt = ICDR00(57, p57 + 16), coordWords = ICDR00(57, p57 + 17);
  if (safe.IERR() < 0) return leave(-1);
  std::vector<Real> subBuffer(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()), 0.0);
  Int IPSUM = 0;
  if (axma.IPRT != 0) {
    // Six rows for the force and moment sums and a column for each result column; ALSM03 then
    // gives the matrix its space on sumFile before anything is transferred.
    IPSUM = MCDE03(5, 6, NRH, 6, safe.MAXSUB(), 41, 42);
    Int file = sumFile;
    if (IPSUM > 0) ALSM03(41, IPSUM, file);
    if (safe.IERR() < 0 || IPSUM < 1) return leave(-2);
    // Flag -4 is accepted here and means the default. A negative first field leaves out zero
    // lines; a negative second field suppresses the node table but not the sums, and 0 counts as
    // 1.
    Int field1 = 0, field2 = 0;
    CARP80("CPRI", 0, 1, field1, flag);
    if (flag < 0 && flag != -4) return leave(-2);
    if (flag == -4) field1 = 0;
    CARP80("CPRI", 0, 2, field2, flag);
    if (flag < 0 && flag != -4) return leave(-2);
    if (flag == -4 || field2 == 0) field2 = 1;
    const bool dropZero = field1 < 0, table = field2 > 0;
    std::vector<Real> column(static_cast<std::size_t>(std::max<Int>(NDOF, 1)), 0.0);
    const std::string head6 =
        " LOADCASE (INDEX) NODE NO.      X             Y             Z            RX            RY            RZ";
    // Every point uses the same columns of IPSUM, so its sums have to be printed before the next
    // point writes its own.
    for (Int p = 1; p <= axma.NSTPC; ++p) {
      const std::string pointLine =
          axma.NSTPC > 1 ? std::string(31, ' ') + intField(p, 5) + " POINT AROUND THE CIRCUMFERENCE" : "";
      if (table) {
        std::vector<std::string> h = {"", " REACTION FORCES IN NODES WITH SPECIFIED (FIXED) DEGREES OF FREEDOM.",
                                      " NODES MARKED WITH AN ASTERISK (*) TO THE RIGHT HAVE A LOCAL COORDINATE SYSTEM.",
                                      " " + std::string(78, '*'), pointLine};
        if (INDEX == -1) {
          h.push_back(head6);
        } else {
          h.push_back(" LOADCASE (INDEX) ");
          h.push_back("      SUP.EL. IND NODE NO.      X             Y             Z            RX            RY            RZ");
        }
        for (std::string& l : h) l.resize(kLine, ' ');
        TABHDG(h, static_cast<Int4>(h.size()));
        CHGPAG(0);
      }
      // RESC78 carries its position from column to column in these two, so it has to be called for
      // each column in order, even one that prints nothing.
      Int IRES = 0, ICPLX = 0;
      bool printedInLast = true;
      for (Int c = 1; c <= NRH; ++c) {
        std::array<Real, 6> S{};
        Int ICASE = 0, KIND = 0, CINDEX = 0;
        Real VALUE = 0.0;
        RESC78(IRES, ICPLX, ICASE, KIND, CINDEX, VALUE, flag);
        std::string label = sumCaseLabel(ICASE, CINDEX, ICPLX);
        if (table) {
          // Spacing is added only after a column that had a node to show, so columns dropped as
          // zero leave no gaps of their own.
          if (printedInLast) CHGLIN(1);
          if (INDEX != -1) WRLINE(label);
        }
        printedInLast = false;
        // The column's reactions: of the reaction matrix, or of point p round the circumference.
        if (axma.NSTPC == 1) {
          if (NDOF > 0) TRAM82(column.data(), 41, IPREAC, 1, c, NDOF, 1, subBuffer, -1, flag);
          if (flag < 0) return leave(-2);
        } else {
          // The points of a column lie one behind the other with 3 * NIG words each. With 4 points
          // and 10 nodes, column 2, point 3 starts (4 + 2) * 30 = 180 words after IPN.
          Int at = axma.IPN + ((c - 1) * axma.NSTPC + p - 1) * 3 * NIG;
          MARD02(resultFile, at, std::min<Int>(3 * NIG, NDOF), column.data());
        }
        if (safe.IERR() < 0) return leave(-1);
        for (const SpecifiedNode& f : fixed) {
          const Int first = ICDR00(15, p15 + f.node - 1), n = ICDR00(15, p15 + f.node) - first;
          if (safe.IERR() < 0) return leave(-1);
          // R collects values by direction for the sums, while text keeps the printed form, in
          // which a freedom that is not specified stays blank instead of showing zero.
          std::array<Real, 6> R{};
          std::array<std::string, 6> text;
          text.fill(std::string(12, ' '));
          for (Int j = 1; j <= std::min<Int>(n, 6); ++j) {
            if ((f.mask & (1u << (j - 1))) == 0) continue;
            const Int fdof = first + j - 1;
            // j is the freedom's place in the node and k its direction. With codes 1, 2, 6 a mask
            // of 5 selects places 1 and 3, which go to X and RZ. Without a code table the place
            // serves as the direction.
            const Int k = p55 > 0 ? ICDR00(55, p55 + fdof - 1) : j;
            if (safe.IERR() < 0) return leave(-1);
            if (k < 1 || k > 6 || fdof < 1 || fdof > NDOF) return leave(-3);
            R[static_cast<std::size_t>(k - 1)] = column[static_cast<std::size_t>(fdof - 1)];
            text[static_cast<std::size_t>(k - 1)] = realField("(1PE12.5)", R[static_cast<std::size_t>(k - 1)]);
          }
          // Skipping the node here cannot change the sums, since its whole contribution is zero.
          if (dropZero && std::all_of(R.begin(), R.end(), [](Real v) { return v == 0.0; })) continue;
          Int ITRANS = 0;
          std::array<Real, 9> T{1, 0, 0, 0, 1, 0, 0, 0, 1};
          GNTR80(IELT, f.node, search.data(), static_cast<Int>(search.size()), ITRANS, T.data(), flag);
          if (flag < 0) return leave(-2);
          if (ITRANS != 0) {
            // Forces and moments are turned separately, from copies because R is overwritten. T[0]
            // to T[2] are the node's first axis in superelement axes: if they are 0, 1, 0, a local
            // force of 10 along x becomes 10 along Y. The printed texts were made before this and
            // stay in the node's system.
            for (int b = 0; b < 6; b += 3) {
              const Real x = R[b], y = R[b + 1], z = R[b + 2];
              for (int r = 0; r < 3; ++r) R[b + r] = T[r] * x + T[3 + r] * y + T[6 + r] * z;
            }
          }
          std::array<Real, 5> xyz{};
          Int at = coordAt + 5 * (f.node - 1);
          if (5 * f.node > coordWords) return leave(-4);
          MARD02(coordFile, at, 5, xyz.data());
          if (safe.IERR() < 0) return leave(-1);
          // The row must carry the number of the node it was read for; otherwise the moment arms
          // would be those of another node.
          if (nearestInt(xyz[1]) != f.node) return leave(-4);
          const Real X = xyz[2], Y = xyz[3], Z = xyz[4];
          // Adds the moment of the force about the origin, which is right only after the turn
          // because arm and force must share axes. A force of 10 along Y at X = 2 adds 20 to RZ.
          R[3] += Y * R[2] - Z * R[1];
          R[4] += Z * R[0] - X * R[2];
          R[5] += X * R[1] - Y * R[0];
          for (int k = 0; k < 6; ++k) S[k] += R[k];
          printedInLast = true;
          if (!table) continue;
          Int trip[3] = {0, 0, 0}, ISTAT = 0;
          FTRI78(IELT, f.node, INDEX, trip, ISTAT, flag);
          // Each form of the start is 23 characters long, so the six value columns line up
          // whatever FTRI78 found.
          std::string line;
          if (ISTAT == -5) {
            line = "HIGHER LEV. INT." + intField(f.node, 7);
          } else if (ISTAT == -4) {
            line = "HIGHER LEV. EXT." + intField(trip[2], 7);
          } else if (INDEX == -1) {
            line = label;
            line.resize(16, ' ');
            line += intField(trip[2], 7);
            // Emptied after its first use, so the following nodes of this column show blanks in
            // place of the load case.
            label.clear();
          } else {
            line = "    " + intField(trip[0], 8) + intField(trip[1], 4) + intField(trip[2], 7);
          }
          for (const std::string& t : text) line += "  " + t;
          line.resize(kLine, ' ');
          // The values end in column 107; the asterisk stands in column 111.
          if (ITRANS > 0) line[110] = '*';
          WRLINE(line);
        }
        // The last argument gives the direction of TRAM82: 1 stores S as column c, -1 reads it
        // back for the sum table.
        TRAM82(S.data(), 41, IPSUM, 1, c, 6, 1, subBuffer, 1, flag);
        if (flag < 0) return leave(-2);
      }
      MACD[15] = -11;
      std::vector<std::string> h = {"", " SUM OF REACTION FORCES FROM SPECIFIED DEGREES OF FREEDOM.",
                                    " THE FORCES AND MOMENTS ARE REFFERED TO THE COORDINATE SYSTEM OF THE ACTUAL SUPERELEMENT.",
                                    " " + std::string(88, '*'), pointLine,
                                    " LOADCASE (INDEX)        X             Y             Z            RX            RY            RZ"};
      for (std::string& l : h) l.resize(kLine, ' ');
      TABHDG(h, 6);
      CHGPAG(0);
      CHGLIN(1);
      // The second pass goes through the result cases again from the start, so RESC78's position
      // is reset.
      IRES = 0;
      ICPLX = 0;
      for (Int c = 1; c <= NRH; ++c) {
        Int ICASE = 0, KIND = 0, CINDEX = 0;
        Real VALUE = 0.0;
        RESC78(IRES, ICPLX, ICASE, KIND, CINDEX, VALUE, flag);
        std::array<Real, 6> S{};
        TRAM82(S.data(), 41, IPSUM, 1, c, 6, 1, subBuffer, -1, flag);
        if (flag < 0) return leave(-2);
        if (dropZero && std::all_of(S.begin(), S.end(), [](Real v) { return v == 0.0; })) continue;
        std::string line = sumCaseLabel(ICASE, CINDEX, ICPLX);
        line.resize(16, ' ');
        for (Real v : S) line += realField("(1PE14.4)", v);
        WRLINE(line);
      }
    }
    MACD[7] = IPSUM;
  }
  // Takes the table heading off so that it does not appear over later output.
  TABHDG({}, 0);
  if (ownReaction && IPREAC > 0) RESM03(41, IPREAC);
  leave(safe.IERR() < 0 ? -1 : 0);
}

}  // namespace pelmox
