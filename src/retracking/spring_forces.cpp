// FSPR78 and TSPR78. The points of a spring are its nodes; the forces of a node are the first
// (up to six) of its freedoms' values, in the order of its freedoms.
#include "retracking/spring_forces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/element_forces.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// Computes the end forces of one spring, lists them and stores them. FSPR78 reads the nodes and
// coordinates, has TSPR78 build the local-axis matrix and RRST78 form the force matrix, then takes
// that matrix one column partition at a time and turns, signs, prints and stores each column.
// TSPR78 draws the axes from the node positions for type 16 and from referenced records for the
// other types. Stored words, nodes and matrix columns count from 1, and matrices lie column by
// column. Both routines give up at the first failure through a local fail that logs the inputs at
// whatever print level.
constexpr Int kMdi = 41, kRecordWords = 200, kMaxFreedoms = 12, kTransformationRecord = 40;

Int nodesOf(Int type) { return type == 18 ? 1 : 2; }

const char* nameOf(Int type) { return type == 16 ? "AXIS" : type == 18 ? "GSPR" : "GLSH"; }

// Freedoms of internal node N from the node table at word S15 of array 15.
Int freedomsOf(Int s15, Int n) { return ICDR00(15, s15 + n) - ICDR00(15, s15 + n - 1); }

// The 3 x 3 matrix of BNTRCOS record IREF (words 2 to 10, column by column) into M.
Int transformationRecord(Int IELT, Int IREF, Real* M) {
  std::array<Real, 10> words{};
  Int idtype = 0, f = 0;
  FREF80(IELT, 10, IREF, 10, words, idtype, f);
  if (f < 0) return -2;
  if (idtype != kTransformationRecord) return -5;
  // Word 1 of the record is not part of the matrix, so the copy starts at the second and fills
  // nine values.
  std::copy(words.begin() + 1, words.end(), M);
  return 0;
}

}  // namespace

void TSPR78(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* X, const Real* Y,
            const Real* Z, Real* TRA, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM TSPR78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 8) + " NGELM =" +
                 intField(NGELM, 8));
    PRRM30(GELM, std::max<Int>(NGELM, 0), 1, "GELM", ISE);
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING TSPR78");
  const Int type = nearestInt(GELM[2]);
  if (type != 16 && type != 18 && type != 40) return fail(-3);
  const Int nn = nodesOf(type);
  const Int s15 = readMplcdSlot(mplcdStart(IELT), 15);
  Int freedoms[2] = {}, ndof = 0;
  for (Int k = 0; k < nn; ++k) {
    // A node's freedoms are the difference of two neighbouring starts in array 15: starts of 13
    // and 19 give 6.
    freedoms[k] = freedomsOf(s15, nearestInt(GELM[4 + k]));
    ndof += freedoms[k];
  }
  // One test after the loop covers all the reads; the sum means nothing until it passes.
  if (safe.IERR() < 0) return fail(-1);
  if (ndof > kMaxFreedoms || ndof < 1) return fail(-4);
  Real blocks[2][9] = {};
  if (type == 16) {
    const Real L = std::sqrt((X[1] - X[0]) * (X[1] - X[0]) + (Y[1] - Y[0]) * (Y[1] - Y[0]) +
                             (Z[1] - Z[0]) * (Z[1] - Z[0]));
    // Guiding point: node 1 moved by L along global Z, or along Y for a spring along Z.
    const bool alongZ = std::abs(Z[1] - Z[0]) >= 0.1 * L;
    // The guide changes at a tilt of 0.1 L, well short of a spring lying along Z. From (0,0,0) to
    // (3,0,4), L is 5 and 4 >= 0.5, so the guide is (0,5,0); from (0,0,0) to (5,0,0) it is
    // (0,0,5).
    const Real px[3] = {X[0], X[1], X[0]}, py[3] = {Y[0], Y[1], Y[0] + (alongZ ? L : 0.0)},
               pz[3] = {Z[0], Z[1], Z[0] + (alongZ ? 0.0 : L)};
    BAXS30(blocks[0], px, py, pz);
    // Both ends of the straight spring share one set of axes.
    std::copy(blocks[0], blocks[0] + 9, blocks[1]);
  } else {
    // Word 20 above zero is one reference for all nodes; below zero it sends each node to its own,
    // in word 21 or 22. Zero means no local axes and returns with IERR 0.
    const Int r = nearestInt(GELM[19]);
    if (r == 0) return;
    // The matrix is built from 3 x 3 blocks, so a node's freedoms must make up one or two of them.
    // This is checked for all nodes before a record is read.
    for (Int k = 0; k < nn; ++k)
      if (freedoms[k] != 3 && freedoms[k] != 6) return fail(-6);
    for (Int k = 0; k < nn; ++k) {
      const Int ref = r > 0 ? r : nearestInt(GELM[20 + k]);
      if (ref == 0) continue;  // the node's block stays zero
      if (const Int f = transformationRecord(IELT, ref, blocks[k]); f < 0) return fail(f);
    }
  }
  std::fill(TRA, TRA + ndof * ndof, 0.0);
  // First freedom of the next block, running on over the nodes. With 6 and 6 freedoms the blocks
  // start at 1, 4, 7 and 10, the first two from node 1's matrix and the last two from node 2's.
  Int row = 1;
  for (Int k = 0; k < nn; ++k)
    for (Int b = 0; b < freedoms[k] / 3; ++b, row += 3)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          TRA[(row - 1 + i) + ndof * (row - 1 + j)] = blocks[k][i + 3 * j];
  if (safe.IPSW07() > 3) {
    writeMessage(" TRANSFORMATION MATRIX:");
    PRRM30(TRA, ndof, ndof, "TRA", ISE);
  }
  if (safe.IPSW07() > 2) writeMessage(" LEAVING TSPR78");
}

void FSPR78(Int IELT, Int IPLMOR, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int ILOOP, Int IPWCOM, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM FSPR78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("IELT =" + intField(IELT, 8) + " IPLMOR =" + intField(IPLMOR, 8) + " ISE =" +
                 intField(ISE, 8) + " IPRINT =" + intField(IPRINT, 4) + " ISTOR =" +
                 intField(ISTOR, 4) + " IPMPAC=" + intField(IPMPAC, 8));
    writeMessage("NGELM =" + intField(NGELM, 8) + " IPMRES =" + intField(IPMRES, 8) +
                 " ILOOP =" + intField(ILOOP, 4) + " IPWCOM =" + intField(IPWCOM, 8));
    PRRM30(GELM, std::max<Int>(NGELM, 0), 1, "GELM", ISE);
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING FSPR78");
  const Int ipmplc = mplcdStart(IELT);
  const Int s15 = readMplcdSlot(ipmplc, 15), s57 = readMplcdSlot(ipmplc, 57),
            s77 = readMplcdSlot(ipmplc, 77);
  // Directory of the node table: file, first word and length in words. Without slot 57 it stays
  // zero, and the node check below then ends with -3.
  Int table[3] = {};
  if (s57 > 0) {
    Int ip = s57 + 15;
    NCDR01(57, ip, 3, table);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (nearestInt(GELM[1]) != ISE) return fail(-3);
  const Int type = nearestInt(GELM[2]);
  // The positive flag tells a skipped spring from a failed one.
  if (type != 16 && type != 18 && type != 40) {
    IERR = 1;
    writeMessage("");
    writeMessage(" *** WARNING FROM FSPR78      ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     ELEMENT TYPE " + intField(type, 3) + " IS NOT IMPLEMENTED.");
    return;
  }
  const Int nsp = nodesOf(type), nsv = type == 16 ? 1 : 6;
  Int node[2] = {}, freedoms[2] = {}, printedNode[2] = {}, ndof = 0;
  Real X[2] = {}, Y[2] = {}, Z[2] = {};
  for (Int k = 0; k < nsp; ++k) {
    node[k] = nearestInt(GELM[4 + k]);
    freedoms[k] = freedomsOf(s15, node[k]);
    ndof += freedoms[k];
    // Used in the listing only; the table lookups go by the internal number.
    printedNode[k] = ICDR00(77, s77 + node[k] - 1);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (ndof > kMaxFreedoms) return fail(-4);
  for (Int k = 0; k < nsp; ++k) {
    // A node takes five words, its coordinates being the last three. A table of 50 words holds
    // nodes 1 to 10; node 11 would need 55 and gives -3.
    if (node[k] < 1 || 5 * node[k] > table[2]) return fail(-3);
    Real rec[5] = {};
    Int ipt = table[1] + 5 * (node[k] - 1);
    MARD02(table[0], ipt, 5, rec);
    if (safe.IERR() < 0) return fail(-1);
    X[k] = rec[2], Y[k] = rec[3], Z[k] = rec[4];
  }
  // Local axes.
  const Int r20 = nearestInt(GELM[19]);
  std::vector<Real> TRA(static_cast<std::size_t>(std::max<Int>(ndof * ndof, 1)), 0.0);
  const bool transformed = type == 16 || r20 != 0;
  // Zero stands for forces left in global axes, which the listing marks G instead of L.
  const Int nsptra = type == 16 || r20 > 0 ? 1 : (r20 < 0 ? 2 : 0);
  if (transformed) {
    Int f = 0;
    TSPR78(IELT, ISE, GELM, NGELM, X, Y, Z, TRA.data(), f);
    if (f < 0) return fail(-2);
  }
  // The blocks of TRA at the first freedom of node 1 (and 2), row by row.
  Real rows[18] = {};
  // TRA lies by columns but rows is filled by rows, so that the three cosines of one local axis
  // lie together for the listing and the points record.
  for (Int m = 0; m < nsptra; ++m) {
    const Int f0 = m == 0 ? 0 : freedoms[0];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rows[9 * m + 3 * i + j] = TRA[(f0 + i) + ndof * (f0 + j)];
  }
  std::vector<Real> buffer(kRecordWords, 0.0);
  const Int ipoint[2] = {1, 2}, ixpos[2] = {1, 5};
  const Real xyz[6] = {X[0], Y[0], Z[0], X[1], Y[1], Z[1]};
  // The points are written once per spring, ahead of the force records below, which refer to the
  // same point numbers.
  if (ISTOR > 0) {
    Int f = 0;
    DPOI74(ISE, type, nsp, 1, 1, nsp, nsptra, 0, type, ipoint, ixpos, xyz, rows, kRecordWords,
           buffer.data(), f);
  }
  // The listing shows this number, whereas the stored records carry ISE.
  const Int user = nearestInt(GELM[0]);
  if (IPRINT > 1) {
    CHGLIN(1);
    if (nsptra > 0) {
      CHGPAG(static_cast<Int4>(nsp + nsptra + 3));
      auto cosines = [&](const Real* m) {
        auto three = [&](int r) {
          std::string s;
          for (int j = 0; j < 3; ++j) s += realField("(F8.4)", m[3 * r + j]);
          return s;
        };
        return ": XL = (" + three(0) + " ) YL = (" + three(1) + " ) ZL = (" + three(2) + " )";
      };
      // The label already ends in a colon, so the one that cosines puts first is cut off here; the
      // line for end 2 keeps it.
      WRLINE(" ELEMENT" + intField(user, 6) + ", Dir.Cos.:" + cosines(rows).substr(1));
      if (nsptra == 2) WRLINE("      end 2             " + cosines(rows + 9));
      CHGLIN(1);
    }
  }
  // R = K V - P L*.
  const Int ipmacd = ICDR00(66, IPMPAC + ISE - 1);
  Int macd[15] = {};
  // Called again after RRST78, so that word 7 is read afresh to learn which matrix holds the
  // forces.
  auto readMacd = [&] {
    Int ip = ipmacd;
    NCDR01(retrackArray::MACD, ip, 15, macd);
  };
  readMacd();
  if (safe.IERR() < 0 || ipmacd < 1) return fail(-1);
  // A force matrix already named in the spring's record goes before the shared one. IPWCOM is
  // passed by value, so this change ends with the call.
  if (macd[6] > 0) IPWCOM = macd[6];
  {
    Int f = 0;
    // With ILOOP 1, 0 is handed over in place of the load matrix number IPLMOR.
    RRST78(ISE, ipmacd, ILOOP == 1 ? 0 : IPLMOR, ipmplc, IPWCOM, f);
    if (f < 0) return fail(-2);
  }
  readMacd();
  if (safe.IERR() < 0) return fail(-1);
  const Int R = macd[6] > 0 ? macd[6] : IPWCOM;
  std::vector<Int> mdi;
  // The number is tested before it is used for a read, and the copy must have 8 words before rm
  // looks into it.
  if (R < 1 || !readMdi(kMdi, R, mdi) || mdi.size() < 8) return fail(-7);
  const MdiCopy rm{mdi.data()};
  if (rm.type() != 5 || rm.NRP() < 1) return fail(-7);
  // The start of row partition 2 less one is the row count of the first: a start of 13 means 12
  // rows. With several partitions the count is not compared here.
  if (rm.NRP() == 1 && rm.rowStart(2) - 1 != ndof) return fail(-5);
  const Int k = safe.MAXSUB();
  // Sized for MAXSUB columns, which is why the loop refuses a wider partition before the transfer.
  std::vector<Real> block(static_cast<std::size_t>(ndof * std::max<Int>(k, 1))),
      local(block.size()), wsub(static_cast<std::size_t>(k * k));
  const std::string header =
      std::string(ILOOP <= 4 ? " ELEMENT DDVECTOR NODE        X          Y     "
                             : " ELEMENT LOADCASE NODE        X          Y     ") +
      std::string(5, ' ') +
      (type == 16 ? std::string("Z         PX ")
                  : "Z         PX         PY         PZ" + std::string(4, ' ') +
                        "     MX         MY         MZ  ");
  // Declared outside the loops because columnCase is handed them again at each column, across
  // partitions too.
  bool realPartBefore = false;
  Int ires = 0;
  for (Int cp = 1; cp <= rm.NCP(); ++cp) {
    const Int c0 = rm.colStart(cp), nc = rm.cols(cp);
    if (nc < 1) continue;
    if (nc > k) return fail(-2);
    Int f = 0;
    TRAM82(block.data(), kMdi, R, 1, c0, ndof, nc, wsub, -1, f);
    if (f < 0) return fail(-2);
    // F points to the plain block or to its turned copy, so the code below need not tell them
    // apart.
    const Real* F = block.data();
    if (transformed) {
      MULT10(TRA.data(), block.data(), local.data(), ndof, ndof, nc, 1, f);
      if (f < 0) return fail(-2);
      F = local.data();
    }
    for (Int jj = 0; jj < nc; ++jj) {
      // Column number in the whole matrix: the third column of a partition starting at 5 is 7.
      const Int j = c0 + jj;
      Int icplx = 0;
      columnCase(IPMRES, j, realPartBefore, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
      // Values that a node lacks stay zero. For a GLSH with 6 and 3 freedoms, node 2 goes from
      // F[6] to F[8] into S[6] to S[8], and S[9] to S[11] remain 0. AXIS takes just the first
      // value of each node, into S[0] and S[1].
      Real S[12] = {};
      for (Int p = 0, f0 = 0; p < nsp; f0 += freedoms[p], ++p)
        for (Int v = 0; v < std::min(nsv, freedoms[p]); ++v)
          S[nsv * p + v] = F[ndof * jj + f0 + v];
      if (type == 16) {
        // Only end 1 changes sign, so end forces of -10 and 10 both read 10.
        S[0] = -S[0];
      } else {
        // In a GLSH each component is turned at just one end, so equal and opposite end values
        // come out alike: (1,2,3,4,5,6) at node 1 becomes (-1,2,-3,-4,5,-6), and its opposite at
        // node 2 becomes the same. A GSPR has the first step only.
        for (int v : {0, 2, 3, 5}) S[v] = -S[v];
        if (type == 40)
          for (int v : {1, 4}) S[6 + v] = -S[6 + v];
      }
      if (ISTOR > 0) {
        VSTR74("RVFORCES", ires, ISE, type, icplx, -1, nsp, nsv, ipoint, S, kRecordWords,
               buffer.data(), f);
        if (f < 0) return fail(-2);
      }
      if (IPRINT > 1) {
        CHGPAG(static_cast<Int4>(nsp + 2));
        WRLINE(header);
        for (Int p = 0; p < nsp; ++p) {
          std::string line = intField(user, 7) + intField(j, 7) + intField(printedNode[p], 7) +
                             " " + realField("(1PE11.3)", X[p]) + realField("(1PE11.3)", Y[p]) +
                             realField("(1PE11.3)", Z[p]);
          for (Int v = 0; v < nsv; ++v) line += realField("(1PE11.3)", S[nsv * p + v]);
          // An AXIS line lacks five force columns of 11 characters; 55 plus the usual 2 blanks
          // make 57, which keeps the closing letters in line with the other types.
          line += std::string(type == 16 ? 57 : 2, ' ') + (nsptra > 0 ? "L" : "G") + "  " +
                  nameOf(type);
          WRLINE(line);
        }
      }
    }
  }
  if (safe.IPSW07() > 2) writeMessage(" LEAVING FSPR78");
}

}  // namespace pelmox
