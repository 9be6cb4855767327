// Rigid-body check of a reduced stiffness: see the header.
// The node-block check works node by node as the report needs it, but fetches each node's data
// (freedom codes, coordinates, transformation, rigid-body displacements) once per check and
// reads the stiffness a row strip of a node at a time, so that its cost stays a small multiple
// of one product of K with the six fields.
#include "matrixfile/rigid_body_check.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "model/node_transformations.hpp"
#include "retracking/superelement_index.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

constexpr Int kDescriptorArray = 41;
constexpr Int kMparArray = 13, kDirectoryArray = 57, kFirstFreedomArray = 15, kCodeArray = 55;
constexpr Int kSpecifiedList = 18, kRetainedList = 19;
// nodeGroup reads three words of array 57 from each of these positions; the first is the file and
// the second the start address.
constexpr Int kNodeRecords = 13, kCoordinateRecords = 16;  // words of array 57
// Six labels of exactly five characters, padded with blanks, because motionLabel cuts them out by
// position: motion 4 starts at offset 15 and gives "ANGX ".
constexpr const char* kMotionLabels = "XDISPYDISPZDISPANGX ANGY ANGZ ";

// Only a negative flag counts as a failure; a positive one passes here, which is why matrixMissing
// clears it itself after its warning.
bool failed() { return safe.IERR() < 0; }

// A block holds six freedom codes by six motions, column by column, both counted from 1: code 2 of
// motion 3 is element 1 + 6 * 2 = 13. The index is not checked, so callers must pass codes of 1 to
// 6.
Real& at(RigidBlock& b, Int code, Int motion) { return b[std::size_t((code - 1) + 6 * (motion - 1))]; }
Real at(const RigidBlock& b, Int code, Int motion) { return b[std::size_t((code - 1) + 6 * (motion - 1))]; }
// The sums have nine rows for each motion: 1-6 for the forces and moments by freedom code, 7-9 for
// the moments taken about the centre.
Real& sum(RigidSums& s, Int row, Int motion) { return s[std::size_t((row - 1) + 9 * (motion - 1))]; }
Real sum(const RigidSums& s, Int row, Int motion) { return s[std::size_t((row - 1) + 9 * (motion - 1))]; }

std::string motionLabel(Int m) { return std::string(kMotionLabels + 5 * (m - 1), 5); }

// A 132-character print line with TEXT put at column COL (1-based).
void put(std::string& line, std::size_t col, std::string_view text) {
  if (line.size() < 132) line.resize(132, ' ');
  // Text that starts outside the line is dropped, and text that runs past column 132 is cut, so
  // the line keeps its length.
  if (col < 1 || col > line.size()) return;
  line.replace(col - 1, std::min(text.size(), line.size() - (col - 1)), text.substr(0, line.size() - (col - 1)));
}

// The nine 10-character fields of a value row from column COL: fields 1-3, a blank, 4-6, a
// blank, 7-9; a field without a value stays blank.
void putFields(std::string& line, std::size_t col, const std::array<Real, 9>& v, const std::array<bool, 9>& has) {
  for (int f = 0; f < 9; ++f) {
    if (!has[std::size_t(f)]) continue;
    // The division by 3 adds the blank between groups: from column 32, field 4 (f = 3) starts at
    // 32 + 30 + 1 = 63 and field 9 at 32 + 80 + 2 = 114, ending in column 123.
    const std::size_t c = col + 10 * std::size_t(f) + std::size_t(f / 3);
    put(line, c, realField("(1PE10.2)", v[std::size_t(f)]));
  }
}

// Words 1..22 of IELT's MPAR block.
bool readMpar(Int IELT, std::array<Int, 22>& w) {
  // The block is read from word 1 into w[0], so each index used in this file is one below the word
  // number: w[4] is word 5.
  Int ip = 0;
  CDRD80(IELT, kMparArray, 1, 22, ip, w.data());
  return !failed();
}

// The matrix-data file and start address of a node data group of IELT (array 57 from word K).
bool nodeGroup(Int IELT, Int k, Int& file, Int& address) {
  Int ip = 0, w[3] = {0, 0, 0};
  CDRD80(IELT, kDirectoryArray, k, 3, ip, w);
  file = w[0], address = w[1];
  return !failed();
}

// The record of node ADDRESS-relative number N goes to W, which must have room for five words, as
// the callers here provide.
bool readRecord(Int file, Int address, Int n, Real* w) { return readNodeRecord(file, address, n, w); }

// The transformation of node INOD: false on failure; ITRANS 0 and the identity without one.
bool transformation(Int IELT, Int INOD, Int NIGT, Int& ITRANS, std::array<Real, 9>& T) {
  ITRANS = 0;
  T = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // A superelement whose count NIGT is zero has no transformations to look up, and the identity
  // set above stands.
  if (NIGT <= 0) return true;
  std::vector<Int> search(std::size_t(NIGT + 8), 0);
  Int flag = 0;
  GNTR80(IELT, INOD, search.data(), Int(search.size()), ITRANS, T.data(), flag);
  // Success is judged by the routine's own flag here, not by safe.IERR() as in the other reads.
  return flag >= 0;
}

// Every translation and rotation triple of the columns of B (9 or 6 rows of LD) replaced by
// T (TRANSPOSE: T') times the triple.
void turnTriples(Real* B, Int LD, const std::array<Real, 9>& T, bool transpose) {
  for (Int m = 0; m < 6; ++m)
    for (Int t = 0; t < 2; ++t) {
      // With LD 9 the two triples cover rows 1-6 only; rows 7-9 are left as they are, so RFOR88
      // can fill them after the turn.
      Real* v = B + LD * m + 3 * t;
      // The product is gathered in r and copied back afterwards, since all three results need the
      // old values of v.
      Real r[3];
      for (int i = 0; i < 3; ++i) {
        r[i] = 0;
        // T is stored by columns: element (i, k) is T[i + 3 * k], and swapping the indices gives
        // the transpose.
        for (int k = 0; k < 3; ++k) r[i] += (transpose ? T[std::size_t(k + 3 * i)] : T[std::size_t(i + 3 * k)]) * v[k];
      }
      std::copy(r, r + 3, v);
    }
}

// The parameter block of the report (texts and columns of the print).
void printParameterBlock(const Real* PAR) {
  const std::vector<std::string> head = {
      "", " VALUES FROM 'RIGD' COMMAND FOR THIS SUPERELEMENT. THE ANGLES ARE IN DEGREES:", "",
      " " + std::string(76, '*'), ""};
  TABHDG(head, 5);
  // The heading is set before the page and line calls here, and the same order is kept in every
  // table of this file.
  CHGPAG(0);
  CHGLIN(1);
  std::string line;
  put(line, 1, " PRINT   = ");
  put(line, 12, intField(nearestInt(PAR[0]), 3));
  WRLINE(line);
  const char* rows[3] = {" XDISP   =                 YDISP   =                 ZDISP   = ",
                         " ANGX    =                 ANGY    =                 ANGZ    = ",
                         " XRCENT  =                 YRCENT  =                 ZRCENT  = "};
  // The angles follow the displacements directly, but the centre starts at PAR[9]; PAR[7] and
  // PAR[8] are not printed.
  const int first[3] = {1, 4, 9};
  for (int r = 0; r < 3; ++r) {
    line.clear();
    put(line, 1, rows[r]);
    for (int k = 0; k < 3; ++k) put(line, std::size_t(13 + 26 * k), realField("(1PE12.5)", PAR[first[r] + k]));
    WRLINE(line);
  }
  line.clear();
  put(line, 1, " FORCLIM =                 MOMLIM  =               ");
  put(line, 13, realField("(1PE12.5)", PAR[12]));
  put(line, 39, realField("(1PE12.5)", PAR[13]));
  WRLINE(line);
}

void printNodeTableHeading() {
  const std::vector<std::string> head = {
      "",
      " REACTION FORCES IN NODES DUE TO RIGID BODY MOTION.",
      " NODES MARKED WITH AN ASTERISK (*) TO THE RIGHT HAVE A LOCAL COORDINATE SYSTEM,",
      " BUT THE REACTION FORCES ARE REFERRED TO THE COORD. SYSTEM OF THE ACTUAL SUPERELEM.",
      "",
      " " + std::string(82, '*'),
      "",
      " RIGID  HLEV  1 LEV IND   1 LEV    X-REAC    Y-REAC    Z-REAC      X-MOM     Y-MOM     Z-MOM"
      "     X-RMOM    Y-RMOM    Z-RMOM",
      " MOTION NODE SUPEREL       NODE"};
  TABHDG(head, 9);
  CHGPAG(0);
  CHGLIN(1);
}

// What the check knows of one node: its matrix rows and their freedom codes, its coordinates
// relative to the centre and its transformation.
struct CheckedNode {
  // The node owns the consecutive matrix rows first to first + rows - 1, with first counted from
  // 1. codes[s] is the freedom code of row first + s, so codes must stay in matrix order.
  Int rows = 0, first = 0;
  Int codes[6] = {0, 0, 0, 0, 0, 0};
  Real d[3] = {0, 0, 0};
  Int ITRANS = 0;
  std::array<Real, 9> T{};
  RigidBlock U{};  // the rigid-body displacements in the node's own system
};

// Adds KL (NFJ x NFP, leading dimension LD) times the rigid-body displacements of P to REAC.
void addBlock(const Real* KL, Int LD, Int NFJ, const Int* codesJ, const CheckedNode& P, RigidBlock& REAC) {
  for (Int m = 1; m <= 6; ++m)
    for (Int s = 0; s < P.rows; ++s) {
      // Matrix position s is translated to a freedom code here. A node with codes 1, 3, 5 takes
      // rows 1, 3 and 5 of U for its three columns, and the result goes to the rows of REAC named
      // by codesJ.
      const Real u = at(P.U, P.codes[s], m);
      // A motion about one axis leaves many components at zero, and their columns of K need not be
      // touched.
      if (u == 0.0) continue;
      const Real* col = KL + LD * s;
      for (Int r = 0; r < NFJ; ++r) at(REAC, codesJ[r], m) += col[r] * u;
    }
}

// The rigid-body displacements of node P (coordinate record read and checked, transformation
// applied). False on a failed read or transformation; a record of another node stops the run.
bool nodeMotion(Int IELT, Int P, Int NIGT, Int coordFile, Int coordAddress, const Real* DISP,
                const Real* ANG, const Real* RCENT, CheckedNode& node) {
  Real rec[5];
  if (!readRecord(coordFile, coordAddress, P, rec)) return false;
  // The second word of the record names its node. Going on with another node's coordinates would
  // give plausible but wrong displacements, so a mismatch ends the run instead of returning an
  // error.
  if (nearestInt(rec[1]) != P) {
    ERTR00();
    PGSTOP(1);
  }
  for (int k = 0; k < 3; ++k) node.d[k] = rec[2 + k] - RCENT[k];
  node.U = rigidBodyDisplacements(DISP, ANG, node.d[0], node.d[1], node.d[2]);
  if (!transformation(IELT, P, NIGT, node.ITRANS, node.T)) return false;
  // The stiffness rows of a transformed node refer to its own axes, so the displacements are
  // turned with T' before the product; RFOR88 and RIGM88 turn the reactions back with T.
  if (node.ITRANS > 0) turnTriples(node.U.data(), 6, node.T, true);
  return true;
}

void errorReturnRIGD88(Int NNOD, Int IELT) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM RIGD88");
  writeMessage("     ERROR FLAG =" + intField(-1, 5));
  writeMessage("     WITH OUTPUT PARAMETERS:");
  writeMessage("     NNOD=" + intField(NNOD, 5) + " IELT=" + intField(IELT, 5) + " IERD=" + intField(-1, 5));
}

// The warning box of a check whose stiffness does not exist.
void matrixMissing(std::string_view routine, std::string_view l1, std::string_view l2, Int ISELT, Int IELT) {
  errorBox60(routine, l1, l2, {"SUPERELEMENT NO.:", "KELDAT ELEMENT NO.:"}, {ISELT, IELT}, 1);
  // A missing matrix is a warning to the caller, so the positive flag is cleared and later reads
  // start from zero. A negative flag is kept.
  if (safe.IERR() > 0) safe.IERR() = 0;
  // The check asked for was not made: the run goes on, but ends as one that did not do all it
  // was asked.
  noteRunWentOnWithout("RIGID BODY MOTION CHECK");
  runLog.errorWentOn = true;
}

}  // namespace

// Column m is the unit motion m scaled by its own input: 1-3 are translations, 4-6 small rotations
// about the centre, each giving the angle crossed with (dx, dy, dz). With ax = 0.1, dy = 2 and dz
// = 3, motion 4 gives y = -0.3, z = 0.2 and a rotation of 0.1. Angles are in radians.
RigidBlock rigidBodyDisplacements(const Real* DISP, const Real* ANG, Real dx, Real dy, Real dz) {
  RigidBlock U{};
  const Real ax = ANG[0], ay = ANG[1], az = ANG[2];
  at(U, 1, 1) = DISP[0], at(U, 2, 2) = DISP[1], at(U, 3, 3) = DISP[2];
  at(U, 2, 4) = -ax * dz, at(U, 3, 4) = ax * dy, at(U, 4, 4) = ax;
  at(U, 1, 5) = ay * dz, at(U, 3, 5) = -ay * dx, at(U, 5, 5) = ay;
  at(U, 1, 6) = -az * dy, at(U, 2, 6) = az * dx, at(U, 6, 6) = az;
  return U;
}

// Starts from all freedom codes of the node and, if their number differs from NF, reduces them by
// the node's entry in a superelement list: specified freedoms for MODE 2, retained ones otherwise.
// IDOF needs room for six codes, and unused places are zero. IERD is -1 after an error box and -2
// after a failed read.
void GETF80(Int IELT, Int& ISELT, Int INOD, Int NF, Int MODE, Int* IDOF, Int& IERD) {
  IERD = 0;
  std::fill(IDOF, IDOF + 6, Int{0});
  Int NN = 0;
  auto errorLines = [&] {
    writeMessage(" *** ERROR RETURN FROM 'GETF80'");
    writeMessage("     ERROR FLAG = " + intField(IERD, 5));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT= " + intField(IELT, 5) + " ISELT= " + intField(ISELT, 5) + " INOD= " + intField(INOD, 5) +
                 " IDOF= " + intField(NF, 5) + " NF= " + intField(NN, 5));
  };
  auto readFailed = [&] {
    IERD = -2;
    errorLines();
  };
  auto fatal = [&](std::string_view text) {
    errorBox60("GETF80", text, "FATAL PROGRAM ERROR.",
               {"LOCAL NODE NO.:", "INTERNAL/RET. DEGREES OF FREEDOM IN 'PELMOX':", "USER'S SUPERELEMENT TYPE NO.:"},
               {INOD, NF, ISELT}, -3);
    IERD = -1;
    errorLines();
  };
  std::array<Int, 22> mpar{};
  if (!readMpar(IELT, mpar)) return readFailed();
  ISELT = mpar[4];
  const Int NS = MODE == 2 ? mpar[1] : mpar[2];
  // The node's freedom codes in its own order.
  Int ip = 0, range[2] = {0, 0};
  // Two neighbouring words give the node's range in the code array: starts 13 and 16 mean three
  // codes, read from word 13. The clamp to 0-6 keeps the read within list.
  CDRD80(IELT, kFirstFreedomArray, INOD, 2, ip, range);
  if (failed()) return readFailed();
  NN = std::clamp<Int>(range[1] - range[0], 0, 6);
  Int list[6] = {0, 0, 0, 0, 0, 0};
  if (NN > 0) {
    CDRD80(IELT, kCodeArray, range[0], NN, ip, list);
    if (failed()) return readFailed();
  }
  std::copy(list, list + NN, IDOF);
  const bool structure = MODE == 2;
  // With no specified freedoms the structure keeps them all, and the full list already stands in
  // IDOF.
  if (structure && NS <= 0) return;
  // When the counts agree nothing has been taken out, and the list need not be read.
  if (NN == NF) return;
  if (!structure && NS <= 0) {
    std::fill(IDOF, IDOF + 6, Int{0});
    return fatal("SUPERELEMENT WITH NO SUPER DEGR. OF FREED. FOUND");
  }
  std::vector<Int> words(std::size_t(NS), 0);
  CDRD80(IELT, structure ? kSpecifiedList : kRetainedList, 1, NS, ip, words.data());
  if (failed()) return readFailed();
  const auto found = std::find(words.begin(), words.end(), INOD);
  // A node that the list does not name keeps its full list of codes.
  if (found == words.end()) return;
  bool early = false, marks[6] = {false, false, false, false, false, false};
  Int marked = 0;
  // An entry is the node number followed by negated positions, at most six, and the next positive
  // word belongs to another node. early tells that such a word ended the scan, not the six-word
  // limit or the end of the list.
  for (auto it = found + 1; it != words.end() && it <= found + 6; ++it) {
    if (*it > 0) {
      early = true;
      break;
    }
    const Int k = -*it;
    // A position is counted once even if the list repeats it, so that marked can be compared with
    // NN.
    if (k >= 1 && k <= 6 && !marks[k - 1]) {
      marks[k - 1] = true;
      ++marked;
    }
  }
  if (early && marked == 0) return;  // IDOF = the node's list
  if (structure) {
    if (!early && (marked == 0 || marked >= NN)) return fatal("NODES WITH ALL DEGR. OF FREED. AS SPECIFIED FOUND");
  } else if (!early && marked == 0) {
    return fatal("SUPERNODE WITH NO SUPER DEGR. OF FREED. FOUND");
  }
  // The structure keeps the unmarked (free) freedoms, a superelement the marked (retained) ones.
  std::fill(IDOF, IDOF + 6, Int{0});
  Int n = 0;
  // The marks are positions in the node's own list, not codes. For MODE 2 with codes 1, 2, 3, 5
  // and the words 7, -2, 9 for node 7, position 2 is dropped and IDOF becomes 1, 3, 5. The order
  // of the list is kept, as it is the order of the matrix rows.
  for (Int k = 0; k < NN; ++k)
    if (marks[k] != structure) IDOF[n++] = list[k];
}

// Adds one node block K(J,P) times the motion of P to REAC, which the caller must clear before the
// first P of a node J. Unlike the strip loop of RIGD88, it reads all data of P again on each call.
void NFOR88(Int IELT, Int ISELT, Int MODE, Int IADR, Int IZJ, Int IZP, Int NFJ, Int NFP, Int NNOD,
            Int J, Int P, Int KTYPE, const Real* DISP, const Real* ANG, const Real* RCENT,
            RigidBlock& REAC, Int* IDOFJ, Int& IERD) {
  IERD = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING SUBROUTINE NFOR88");
  auto fail = [&](Int flag) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM NFOR88");
    writeMessage("     ERROR FLAG =" + intField(IERD, 5));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     NNOD=" + intField(NNOD, 5) + " IERD=" + intField(IERD, 5));
  };
  // KL and block hold 36 values, so more than six freedoms on either side must be refused before
  // anything is read.
  if (NFJ < 1 || NFJ > 6 || NFP < 1 || NFP > 6) return fail(-1);
  RigidBlock KL{};
  switch (KTYPE) {
    case 1:
      // These two matrix types couple a node only with itself, so a pair of different nodes adds
      // nothing. The return leaves IERD 0, and IDOFJ is not filled.
      if (J != P) return;
      // KL is stored with NFJ as its leading dimension, not 6: with three freedoms the diagonal
      // lies at elements 0, 4 and 8.
      for (Int k = 0; k < NFJ; ++k) KL[std::size_t(k + NFJ * k)] = 1.0;
      break;
    case 2:
    case 4:
    case 5: {
      if (KTYPE == 2 && J != P) return;
      std::vector<Real> wsub(std::size_t(std::max<Int>(safe.MAXSUB(), 6) * std::max<Int>(safe.MAXSUB(), 6)));
      Real block[36] = {};
      Int e = 0;
      // Type 2 is fetched as one column of NFJ diagonal values, the others as a full NFJ by NFP
      // block.
      TRAM82(block, kDescriptorArray, IADR, IZJ, IZP, NFJ, KTYPE == 2 ? 1 : NFP, wsub, -1, e);
      if (e < 0) return fail(-3);
      if (KTYPE == 2) {
        for (Int k = 0; k < NFJ; ++k) KL[std::size_t(k + NFJ * k)] = block[k];
      } else {
        std::copy(block, block + NFJ * NFP, KL.begin());
      }
      break;
    }
    case 3:
      return fail(-6);
    default:
      return;
  }
  Int coordFile = 0, coordAddress = 0;
  if (!nodeGroup(IELT, kCoordinateRecords, coordFile, coordAddress)) return fail(-1);
  std::array<Int, 22> mpar{};
  if (!readMpar(IELT, mpar)) return fail(-1);
  CheckedNode node;
  if (!nodeMotion(IELT, P, mpar[3], coordFile, coordAddress, DISP, ANG, RCENT, node)) return fail(-1);
  Int e = 0, iselt = ISELT;
  GETF80(IELT, iselt, J, NFJ, MODE, IDOFJ, e);
  if (e < 0) return fail(-1);
  GETF80(IELT, iselt, P, NFP, MODE, node.codes, e);
  if (e < 0) return fail(-1);
  node.rows = NFP;
  addBlock(KL.data(), NFJ, NFJ, IDOFJ, node, REAC);
  if (trace) writeMessage(" LEAVING SUBROUTINE NFOR88");
}

// Turns the reactions of one node to the superelement's axes, adds the moments about the centre
// and adds everything to SUMS. The sums are updated before the print choice is looked at, so they
// include nodes that are not printed.
void RFOR88(Int IELT, Int ISELT, Int INOD, Int NF, Int IFIRST, Int INDEX, const Real* PAR,
            const Real* RCENT, const RigidBlock& REAC, const Int* IDOF, RigidSums& SUMS, Int& IERD) {
  IERD = 0;
  auto fail = [&] {
    IERD = -2;
    writeMessage(" *** ERROR RETURN FROM 'RFOR88'");
    writeMessage("     ERROR FLAG = " + intField(-2, 5));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT= " + intField(IELT, 5) + " ISELT= " + intField(ISELT, 5) + " INOD= " + intField(INOD, 5) +
                 " IDOF= " + intField(NF, 5));
  };
  // PRINT 1 asks for the node table; with any other value this routine only sums.
  const Int PRINT = nearestInt(PAR[0]);
  Int nodeFile = 0, nodeAddress = 0, coordFile = 0, coordAddress = 0;
  if (!nodeGroup(IELT, kNodeRecords, nodeFile, nodeAddress) || !nodeGroup(IELT, kCoordinateRecords, coordFile, coordAddress))
    return fail();
  Real nrec[5], crec[5];
  if (!readRecord(nodeFile, nodeAddress, INOD, nrec)) return fail();
  if (nearestInt(nrec[2]) != INOD) {
    ERTR00();
    PGSTOP(1);
  }
  const Int external = nearestInt(nrec[1]);
  if (!readRecord(coordFile, coordAddress, INOD, crec)) return fail();
  if (nearestInt(crec[1]) != INOD) {
    ERTR00();
    PGSTOP(1);
  }
  const Real dx = crec[2] - RCENT[0], dy = crec[3] - RCENT[1], dz = crec[4] - RCENT[2];
  std::array<Real, 54> N{};
  // REAC has six rows for each motion and N has nine, so the rows are moved by code; codes the
  // node lacks stay zero in N.
  for (Int i = 0; i < NF && i < 6; ++i) {
    const Int k = IDOF[i];
    if (k < 1 || k > 6) continue;
    for (Int m = 1; m <= 6; ++m) N[std::size_t((k - 1) + 9 * (m - 1))] = at(REAC, k, m);
  }
  std::array<Int, 22> mpar{};
  if (!readMpar(IELT, mpar)) return fail();
  Int ITRANS = 0;
  std::array<Real, 9> T{};
  if (!transformation(IELT, INOD, mpar[3], ITRANS, T)) return fail();
  // The turn must come before the moments below, because dx, dy and dz are in the superelement's
  // axes.
  if (ITRANS > 0) turnTriples(N.data(), 9, T, false);
  for (Int m = 0; m < 6; ++m) {
    Real* n = N.data() + 9 * m;
    n[6] = n[3] + n[1] * dz - n[2] * dy;
    n[7] = n[4] - n[0] * dz + n[2] * dx;
    n[8] = n[5] + n[0] * dy - n[1] * dx;
  }
  for (std::size_t k = 0; k < 54; ++k) SUMS[k] += N[k];
  if (PRINT != 1) return;
  // An odd IFIRST asks for the headings. RIGD88 passes -1 for the first node and 0 afterwards, and
  // -1 % 2 is -1 in C++, so the test against zero also works for the negative value. The headings
  // come even if this node stays within the limits.
  if (IFIRST % 2 != 0) {
    printParameterBlock(PAR);
    printNodeTableHeading();
  }
  bool over = false;
  for (Int i = 0; i < NF && i < 6 && !over; ++i) {
    const Int k = IDOF[i];
    if (k < 1 || k > 6) continue;
    // Codes 1-3 are compared with the force limit and 4-6 with the moment limit. A value equal to
    // the limit does not count as over, and the moments in rows 7-9 are not compared.
    const Real limit = k <= 3 ? PAR[12] : PAR[13];
    for (Int m = 0; m < 6; ++m)
      if (std::fabs(N[std::size_t((k - 1) + 9 * m)]) > limit) over = true;
  }
  if (!over) return;
  Int trip[3] = {0, 0, 0}, istat = 0, e = 0;
  FTRI78(IELT, INOD, INDEX, trip, istat, e);
  if (failed()) return fail();
  CHGLIN(1);
  // One component over its limit in one motion is enough to print all six motions of the node.
  for (Int m = 1; m <= 6; ++m) {
    std::string line;
    put(line, 2, motionLabel(m));
    // The four numbers take 6 + 7 + 3 + 8 = 24 columns, 7 to 30, which leaves column 31 blank
    // before the values.
    put(line, 7, intField(external, 6) + intField(trip[0], 7) + intField(trip[1], 3) + intField(trip[2], 8));
    std::array<Real, 9> v{};
    std::array<bool, 9> has{};
    for (Int i = 0; i < NF && i < 6; ++i) {
      const Int k = IDOF[i];
      if (k < 1 || k > 6) continue;
      v[std::size_t(k - 1)] = N[std::size_t((k - 1) + 9 * (m - 1))];
      has[std::size_t(k - 1)] = true;
    }
    // The moments about the centre exist for a node without rotations too, so these three fields
    // are printed for every node in the table.
    for (int r = 6; r < 9; ++r) v[std::size_t(r)] = N[std::size_t(r + 9 * (m - 1))], has[std::size_t(r)] = true;
    putFields(line, 32, v, has);
    if (ITRANS > 0) put(line, 125, "*");
    WRLINE(line);
  }
}

void SFOR88(Int IELT, Int ISELT, const Real* PAR, const RigidSums& SUMS, Int MAXDOF, Int& IERD) {
  (void)IELT;
  (void)ISELT;
  IERD = 0;
  const Int PRINT = nearestInt(PAR[0]);
  // With PRINT 1, RFOR88 has already printed the parameter block above the node table; here it is
  // printed for PRINT 0 only.
  if (PRINT == 0) {
    printParameterBlock(PAR);
    CHGLIN(1);
  }
  const std::vector<std::string> head = {
      "",
      " SUM OF REACTION FORCES DUE TO RIGID BODY MOTION.",
      " THE FORCES AND MOMENTS ARE REFFERED TO THE COORDINATE SYSTEM OF THE ACTUAL SUPERELEMENT.",
      " " + std::string(88, '*'),
      "",
      " RIGID MOTION                X-REAC    Y-REAC    Z-REAC      X-MOM     Y-MOM     Z-MOM"
      "     X-RMOM    Y-RMOM    Z-RMOM",
      ""};
  TABHDG(head, 7);
  CHGPAG(0);
  CHGLIN(1);
  for (Int m = 1; m <= 6; ++m) {
    std::string line;
    put(line, 3, motionLabel(m));
    std::array<Real, 9> v{};
    std::array<bool, 9> has{};
    for (Int r = 1; r <= 9; ++r) {
      v[std::size_t(r - 1)] = sum(SUMS, r, m);
      // MAXDOF is the highest freedom code met in the check. With MAXDOF 3, fields 4-6 stay blank
      // while 7-9 are printed.
      has[std::size_t(r - 1)] = r >= 7 || r <= std::min<Int>(MAXDOF, 6);
    }
    putFields(line, 26, v, has);
    WRLINE(line);
  }
  if (MAXDOF <= 3) {
    // Superelements that keep translations only cannot resist a rotation at a node: say that
    // the moments were not part of the check instead of printing zeros as checked values.
    CHGLIN(1);
    WRLINE(std::string_view(" NO ROTATIONAL DEGREES OF FREEDOM: ONLY THE TRANSLATIONAL REACTIONS WERE CHECKED."));
  }
  // An empty heading replaces the one of this table, now that its rows are written.
  TABHDG(std::span<const std::string>(), 0);
}

// Collects the data of all nodes first, then forms the reactions node by node from strips of K,
// passes them to RFOR88 for sums and print, and ends with SFOR88. NNOD is set as soon as the MPAR
// block is read. A stiffness that does not exist gives a warning and IERR 0.
void RIGD88(Int IELT, const Real* PAR, Int MODE, Int& NNOD, Int& IERR) {
  IERR = 0;
  NNOD = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING SUBROUTINE RIGD88");
  auto fail = [&] {
    IERR = -1;
    errorReturnRIGD88(NNOD, IELT);
  };
  const Real DISP[3] = {PAR[1], PAR[2], PAR[3]};
  const Real ANG[3] = {PAR[4] * kDegreesToRadians, PAR[5] * kDegreesToRadians, PAR[6] * kDegreesToRadians};
  const Real RCENT[3] = {PAR[9], PAR[10], PAR[11]};
  RigidSums SUMS{};
  Int MAXDOF = 0, IFIRST = -1;
  std::array<Int, 22> w{};
  if (!readMpar(IELT, w)) return fail();
  NNOD = w[0];
  const Int ISELT = w[4], NIGT = w[3];
  // The two modes take neighbouring ranges: with w[8] = 20, w[9] = 4 and w[10] = 10, MODE 1 gives
  // 14 and 20, MODE 2 gives 4 and 14. MODE should be 1 or 2: any value but 1 takes the second
  // range here, while GETF80 treats any value but 2 as a superelement.
  const Int A = MODE == 1 ? w[9] + w[10] : w[9];
  const Int B = MODE == 1 ? w[8] : w[9] + w[10];
  const Int C = MODE == 1 ? w[12] + w[13] : w[12];
  Int ITRP = 0, KTYPE = -1;
  const Int IADR = IGPM80(ITRP, KTYPE, IELT, 1, NNOD, NNOD, NNOD, MODE);
  if (failed()) return fail();
  if (IADR == 0 || KTYPE == -1) {
    matrixMissing("RIGD88", "NOT POSSIBLE TO CHECK STIFFNESS MATRIX FOR RIGID BODY", "MOTION, SINCE IT DOES NOT EXIST.",
                  ISELT, IELT);
    return;
  }
  Int coordFile = 0, coordAddress = 0;
  if (!nodeGroup(IELT, kCoordinateRecords, coordFile, coordAddress)) return fail();
  // nodeMotion reads coordinates by node number and stops the run on another node's record, so the
  // sort has to come before the node loop.
  if (!sortCoordinateRecords(coordFile, coordAddress, NNOD)) return fail();
  std::vector<Int> search(200, 0);
  Int INDEX = -1, ignored = 0;
  // INDEX is obtained once here and handed through RFOR88 to FTRI78 for each printed node.
  CTRI78(IELT, IELT, 0, search.data(), Int(search.size()), INDEX, ignored);
  if (failed()) return fail();

  // Each node with rows in the range once: rows, first row, codes and rigid-body motion.
  std::vector<CheckedNode> nodes(std::size_t(std::max<Int>(NNOD, 0)));
  Int colLow = 0, colHigh = 0;
  for (Int P = 1; P <= NNOD; ++P) {
    CheckedNode& n = nodes[std::size_t(P - 1)];
    n.rows = IGNF80(IELT, P, NNOD, A, B);
    if (failed()) return fail();
    if (n.rows == 0) continue;
    // codes and the blocks have room for six freedoms, so a larger count is refused before GETF80
    // is called.
    if (n.rows > 6) return fail();
    n.first = IZNF80(IELT, P, NNOD, A, B, C, 0);
    Int e = 0, iselt = ISELT;
    GETF80(IELT, iselt, P, n.rows, MODE, n.codes, e);
    if (e < 0 || failed()) return fail();
    if (!nodeMotion(IELT, P, NIGT, coordFile, coordAddress, DISP, ANG, RCENT, n)) return fail();
    // Rows count from 1, so 0 can stand for "no node yet". The two bounds enclose the columns of
    // every node with rows, which fixes the width of the strips.
    colLow = colLow == 0 ? n.first : std::min(colLow, n.first);
    colHigh = std::max(colHigh, n.first + n.rows - 1);
  }
  const bool blocks = KTYPE == 4 || KTYPE == 5;
  if (KTYPE == 3) {
    Int e = 0;
    RigidBlock REAC{};
    Int idof[6];
    // The block-diagonal refusal of the block routine, with its lines.
    for (Int J = 1; J <= NNOD && e == 0; ++J)
      if (nodes[std::size_t(J - 1)].rows > 0)
        NFOR88(IELT, ISELT, MODE, IADR, 1, 1, 1, 1, NNOD, J, J, KTYPE, DISP, ANG, RCENT, REAC, idof, e);
    return fail();
  }
  const Int width = colHigh - colLow + 1;
  std::vector<Real> strip;
  std::vector<Real> wsub(std::size_t(std::max<Int>(safe.MAXSUB(), 6) * std::max<Int>(safe.MAXSUB(), 6)));
  for (Int J = 1; J <= NNOD; ++J) {
    const CheckedNode& nj = nodes[std::size_t(J - 1)];
    if (nj.rows == 0) continue;
    RigidBlock REAC{};
    if (blocks && width > 0) {
      // Node J's rows across every column of the checked nodes, in one transfer.
      strip.assign(std::size_t(nj.rows * width), 0.0);
      Int e = 0;
      // Columns in the strip that belong to no checked node are read but not used.
      TRAM82(strip.data(), kDescriptorArray, IADR, nj.first, colLow, nj.rows, width, wsub, -1, e);
      if (e < 0) {
        writeMessage(" *** ERROR RETURN FROM NFOR88");
        writeMessage("     ERROR FLAG =" + intField(-3, 5));
        writeMessage("     WITH OUTPUT PARAMETERS:");
        writeMessage("     NNOD=" + intField(NNOD, 5) + " IERD=" + intField(-3, 5));
        return fail();
      }
      for (Int P = 1; P <= NNOD; ++P) {
        const CheckedNode& np = nodes[std::size_t(P - 1)];
        if (np.rows == 0) continue;
        // The strip has nj.rows values for each column and starts at colLow: with 3 rows, colLow 1
        // and np.first 7, the block of P starts at element 18.
        addBlock(strip.data() + nj.rows * (np.first - colLow), nj.rows, nj.rows, nj.codes, np, REAC);
      }
    } else if (KTYPE == 1 || KTYPE == 2) {
      RigidBlock KL{};
      if (KTYPE == 1) {
        for (Int k = 0; k < nj.rows; ++k) KL[std::size_t(k + nj.rows * k)] = 1.0;
      } else {
        Real diag[6] = {};
        Int e = 0;
        TRAM82(diag, kDescriptorArray, IADR, nj.first, nj.first, nj.rows, 1, wsub, -1, e);
        if (e < 0) return fail();
        for (Int k = 0; k < nj.rows; ++k) KL[std::size_t(k + nj.rows * k)] = diag[k];
      }
      // A unit or diagonal matrix couples the node only with itself, so nj stands on both sides.
      addBlock(KL.data(), nj.rows, nj.rows, nj.codes, nj, REAC);
    }
    Int e = 0;
    RFOR88(IELT, ISELT, J, nj.rows, IFIRST, INDEX, PAR, RCENT, REAC, nj.codes, SUMS, e);
    if (e < 0) return fail();
    // Cleared after the first node with rows, not after node 1, so that the headings are printed
    // once even if the first nodes have no rows.
    IFIRST = 0;
    for (Int k = 0; k < nj.rows; ++k) MAXDOF = std::max(MAXDOF, nj.codes[k]);
  }
  Int e = 0;
  SFOR88(IELT, ISELT, PAR, SUMS, MAXDOF, e);
  if (trace) writeMessage(" LEAVING SUBROUTINE RIGD88");
}

// Does the check with one product of the whole matrix: X gets the six motions for all retained
// freedoms, MULV21 forms Y, and a second walk through the list turns and sums the reactions. MODE
// only selects the matrix, and there is no table of single nodes.
void RIGM88(Int IELT, const Real* PAR, Int MODE, Int& NNOD, Int& IERR) {
  IERR = 0;
  NNOD = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM RIGM88");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
  };
  const Real DISP[3] = {PAR[1], PAR[2], PAR[3]};
  const Real ANG[3] = {PAR[4] * kDegreesToRadians, PAR[5] * kDegreesToRadians, PAR[6] * kDegreesToRadians};
  const Real RCENT[3] = {PAR[9], PAR[10], PAR[11]};
  RigidSums SUMS{};
  Int MAXDOF = 0;
  std::array<Int, 22> w{};
  if (!readMpar(IELT, w)) return fail(-1);
  NNOD = w[0];
  const Int NS = w[2], ISELT = w[4], NEQ = w[14], NIGT = w[3];
  Int ITRP = 0, KTYPE = -1;
  const Int IADR = IGPM80(ITRP, KTYPE, IELT, 1, NNOD, NNOD, NNOD, MODE);
  if (failed()) return fail(-1);
  if (IADR == 0 || KTYPE == -1) {
    matrixMissing("RIGM88", "NOT POSSIBLE TO CHECK STIFFNESS MATRIX FOR ", "RIGID BODY MOTION, SINCE MATRIX DOES NOT EXIST.",
                  ISELT, IELT);
    return;
  }
  // Tested after the lookup, so that a missing stiffness still gives the warning and not this
  // error.
  if (NEQ < 1 || NS < 1) return fail(-1);
  std::vector<Real> X(std::size_t(NEQ * 6), 0.0), Y(std::size_t(NEQ * 6), 0.0);
  // The extra word stays zero and ends the list, so both walks stop there even when NS words are
  // filled.
  std::vector<Int> list(std::size_t(NS + 1), 0);
  Int nodeFile = 0, nodeAddress = 0, coordFile = 0, coordAddress = 0, ip = 0;
  if (!nodeGroup(IELT, kNodeRecords, nodeFile, nodeAddress) || !nodeGroup(IELT, kCoordinateRecords, coordFile, coordAddress))
    return fail(-1);
  CDRD80(IELT, kRetainedList, 1, NS, ip, list.data());
  if (failed()) return fail(-1);
  // The codes of node V's retained freedoms from list position I on (the node's own codes when
  // the list gives none); false when its node record is not V's.
  auto codesOf = [&](std::size_t i, Int V, std::vector<Int>& codes, std::size_t& next) {
    codes.clear();
    next = i + 1;
    while (next < list.size() && list[next] < 0) codes.push_back(-list[next++]);
    if (!codes.empty()) return true;
    Real rec[5];
    if (!readRecord(nodeFile, nodeAddress, V, rec) || nearestInt(rec[2]) != V) return false;
    const Int n = std::clamp<Int>(nearestInt(rec[3]), 0, 6);
    Int digits = nearestInt(rec[4]);
    std::vector<Int> all;
    // The codes are packed as decimal digits and come out last first: n = 3 and 123 give 3, 2, 1,
    // which the reversed copy turns to 1, 2, 3. The order matters because it decides the matrix
    // row of each freedom.
    for (Int k = 0; k < n; ++k, digits /= 10) all.push_back(digits % 10);
    codes.assign(all.rbegin(), all.rend());
    return true;
  };
  std::vector<Int> codes;
  // r runs through the matrix rows in list order. It is checked against NEQ in this walk; the
  // second walk repeats the same steps and so meets the same rows.
  Int r = 0;
  for (std::size_t i = 0; i < list.size() && list[i] != 0;) {
    const Int V = list[i];
    std::size_t next = i;
    if (V < 0 || !codesOf(i, V, codes, next)) return fail(-1);
    CheckedNode node;
    if (!nodeMotion(IELT, V, NIGT, coordFile, coordAddress, DISP, ANG, RCENT, node)) return fail(-1);
    for (Int c : codes) {
      if (c < 1 || c > 6 || r >= NEQ) return fail(-1);
      for (Int m = 1; m <= 6; ++m) X[std::size_t(r + NEQ * (m - 1))] = at(node.U, c, m);
      ++r;
      MAXDOF = std::max(MAXDOF, c);
    }
    i = next;
  }
  if (safe.IPSW08() > 3) {
    writeMessage("before matvec:");
    for (Int k = 0; k < NEQ; ++k) {
      std::string line = intField(k + 1, 6);
      for (Int m = 0; m < 6; ++m) line += realField("(1PE24.16)", X[std::size_t(k + NEQ * m)]);
      writeMessage(line);
    }
  }
  Int flag = 0;
  MULV21(kDescriptorArray, IADR, X.data(), NEQ, 6, Y.data(), NEQ, 6, 1, flag);
  if (flag < 0) {
    writeMessage("");
    writeMessage(" *** Error from subroutine with with error flag =" + intField(flag, 5));
    // The printed line carries -4, but the caller gets the flag of MULV21, which must therefore be
    // set after fail.
    fail(-4);
    IERR = flag;
    return;
  }
  if (safe.IPSW08() > 3) {
    writeMessage("after multiplication:");
    for (Int k = 0; k < NEQ; ++k) {
      std::string line = intField(k + 1, 6);
      for (Int m = 0; m < 6; ++m) line += realField("(1PE24.16)", Y[std::size_t(k + NEQ * m)]);
      writeMessage(line);
    }
  }
  // The row counter starts again, because Y has the same row order as X.
  r = 0;
  for (std::size_t i = 0; i < list.size() && list[i] != 0;) {
    const Int V = list[i];
    std::size_t next = i;
    if (V < 0 || !codesOf(i, V, codes, next)) return fail(-1);
    Real rec[5];
    if (!readRecord(coordFile, coordAddress, V, rec) || nearestInt(rec[1]) != V) return fail(-1);
    const Real dx = rec[2] - RCENT[0], dy = rec[3] - RCENT[1], dz = rec[4] - RCENT[2];
    RigidBlock R{};
    for (Int c : codes) {
      for (Int m = 1; m <= 6; ++m) at(R, c, m) = Y[std::size_t(r + NEQ * (m - 1))];
      ++r;
    }
    Int ITRANS = 0;
    std::array<Real, 9> T{};
    if (!transformation(IELT, V, NIGT, ITRANS, T)) return fail(-1);
    // R has six rows, hence LD 6. The forces must be in the superelement's axes before they are
    // combined with dx, dy and dz below.
    if (ITRANS > 0) turnTriples(R.data(), 6, T, false);
    for (Int m = 1; m <= 6; ++m) {
      const Real Fx = at(R, 1, m), Fy = at(R, 2, m), Fz = at(R, 3, m);
      for (Int k = 1; k <= 6; ++k) sum(SUMS, k, m) += at(R, k, m);
      sum(SUMS, 7, m) += at(R, 4, m) + Fy * dz - Fz * dy;
      sum(SUMS, 8, m) += at(R, 5, m) - Fx * dz + Fz * dx;
      sum(SUMS, 9, m) += at(R, 6, m) + Fx * dy - Fy * dx;
    }
    i = next;
  }
  Int e = 0;
  SFOR88(IELT, ISELT, PAR, SUMS, MAXDOF, e);
}

}  // namespace pelmox
