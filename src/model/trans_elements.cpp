// TREL80, TLIN80, TROT80 and TMUL80. The retained-freedom lists MIGR and MIGRO of a subelement
// hold, node by node, the node number followed by its freedom numbers negated; the routines
// read them into per-node freedom lists in list order, which give the rows (MIGR) and columns
// (MIGRO) of L and the diagonal blocks of R.
#include "model/trans_elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/datagen_prints.hpp"
#include "model/input_groups.hpp"
#include "model/stored_records.hpp"
#include "model/subelement_data.hpp"
#include "model/superelement_coupling.hpp"
#include "model/transformation_allocation.hpp"

namespace pelmox {

namespace {

// Matrix positions such as IPMDI point into array 41; array 42 is passed along with it when a
// matrix is created.
constexpr Int kMdi = 41, kMa = 42;
// Thirteen words are just enough to reach slot 13, where writeWord13 puts the position of the
// transformation matrix.
constexpr Int kTransMplcdWords = 13;

// The nodes of a retained-freedom list in list order, each with its freedom numbers.
struct NodeFreedoms {
  Int node = 0;
  Int first = 0;  // position of its first freedom in list order (1-based)
  std::vector<Int> freedoms;
};

// Splits LIST into nodes; false for a list that does not begin with a node. TOOMANY returns
// the first node of more than 6 freedoms (0 for none).
bool splitList(const std::vector<Int>& list, std::vector<NodeFreedoms>& out, Int& tooMany) {
  out.clear();
  tooMany = 0;
  // Position counts freedoms, not list words, because it becomes a matrix row or column. The list
  // 12 -1 -2 -3 15 -1 gives node 12 first = 1 with freedoms 1, 2, 3, and node 15 first = 4.
  Int position = 1;
  for (Int w : list) {
    if (w > 0) {
      out.push_back({w, position, {}});
    } else if (w < 0) {
      if (out.empty()) return false;
      out.back().freedoms.push_back(-w);
      ++position;
      // Splitting goes on after an oversized node, and the function still returns true; the caller
      // has to test tooMany itself.
      if (out.back().freedoms.size() > 6 && tooMany == 0) tooMany = out.back().node;
    } else {
      // A zero word is neither a node nor a freedom and makes the list invalid.
      return false;
    }
  }
  return true;
}

// The retained-freedom list of SUB held in array IA (MIGR 19, length MPAR word 3; MIGRO 82,
// length MPAR word 24).
bool readFreedomList(Int sub, Int ia, Int lengthWord, std::vector<Int>& out) {
  const Int ipmplc = topology::mplcdOf(sub);
  const Int ip13 = topology::slotOf(ipmplc, 13);
  if (ip13 < 1) return false;
  const Int n = ICDR00(13, ip13 + lengthWord - 1);
  if (safe.IERR() < 0 || n < 0) return false;
  // An empty list is a valid result and needs no array read; callers that need freedoms test for
  // them afterwards.
  if (n == 0) return out.clear(), true;
  return topology::readWords(ia, topology::slotOf(ipmplc, ia), n, out);
}

// Returns null for an absent node. The pointer refers into the vector, so it is good only while
// the vector is left unchanged.
const NodeFreedoms* findNode(const std::vector<NodeFreedoms>& nodes, Int node) {
  for (const auto& n : nodes)
    if (n.node == node) return &n;
  return nullptr;
}

void writeWord13(Int ipmplc, Int value) {
  Int ip = ipmplc + 12;
  SCDW00(12, ip, value);
}

void errorLines(std::string_view name, Int flag, const std::string& parameters) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS:" + parameters);
}

}  // namespace

// L gets its unit entries first and the BLDEP coefficients second, both as node blocks placed by
// the first positions of the row and column nodes. IPMDI returns the position of L, which is also
// stored in word 13 of the block at IPMPLC.
void TLIN80(Int IELT, Int IPMPLC, Int& IPMDI, Int& IERR) {
  IERR = 0;
  IPMDI = 0;
  const std::string params = "   IELT =" + intField(IELT, 8) + "   IPMPLC =" + intField(IPMPLC, 8);
  if (safe.IPSW08() > 2) writeMessage(" ENTERING TLIN80" + params);
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("TLIN80", flag, params);
  };
  std::vector<Int> migr, migro;
  if (!readFreedomList(IELT, kMigrArray, 3, migr) || !readFreedomList(IELT, kMigroArray, 24, migro)) return fail(-1);
  std::vector<NodeFreedoms> rows, cols;
  Int tooMany = 0;
  // Both lists pass the same tests, and ia is carried along only to tell in the message which list
  // holds the faulty node.
  for (auto [list, out, ia] : {std::tuple{&migr, &rows, kMigrArray}, std::tuple{&migro, &cols, kMigroArray}}) {
    if (!splitList(*list, *out, tooMany)) return fail(-85);
    if (tooMany > 0) {
      const auto* n = findNode(*out, tooMany);
      writeMessage(" *** NDOF =" + intField(static_cast<Int>(n->freedoms.size()), 4) + " IS WRONG FOR NODE =" +
                   intField(tooMany, 8) + " IN IAMIGR =" + intField(ia, 4));
      return fail(-8);
    }
  }
  // L has its own shape, MIGR rows by MIGRO columns, in partitions of MAXSUB.
  Int nrows = 0, ncols = 0, e = 0;
  for (const auto& r : rows) nrows += static_cast<Int>(r.freedoms.size());
  for (const auto& c : cols) ncols += static_cast<Int>(c.freedoms.size());
  // Either dimension being zero would leave no matrix to create, so it is refused like a malformed
  // list.
  if (nrows < 1 || ncols < 1) return fail(-85);
  IPMDI = MCDE03(kRectangular, nrows, ncols, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
  if (IPMDI < 1 || safe.IERR() < 0) return fail(-1);
  writeWord13(IPMPLC, IPMDI);
  Int file = ICDR00(kMdfiTable, 21);
  ALSM03(kMdi, IPMDI, file);
  if (safe.IERR() < 0) return fail(-1);
  // A node has at most 6 freedoms after the test above, so the work area is kept at 6 by 6 or
  // larger even if MAXSUB is smaller.
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 6);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub)), block;
  auto blockOf = [&](const NodeFreedoms& r, const NodeFreedoms& c) {
    // Blocks are stored column by column with the row node's freedom count as leading dimension,
    // and start at zero.
    block.assign(r.freedoms.size() * c.freedoms.size(), 0.0);
  };
  // Identity part: 1 where a row's freedom is the column's.
  for (const auto& c : cols) {
    // A node with independent freedoms must also be among the rows, since its own freedoms map
    // onto themselves. With row freedoms 1, 2, 3 and column freedoms 1, 3, the ones land at
    // block[0] and block[5].
    const auto* r = findNode(rows, c.node);
    if (r == nullptr) return fail(-85);
    blockOf(*r, c);
    for (std::size_t j = 0; j < c.freedoms.size(); ++j)
      for (std::size_t i = 0; i < r->freedoms.size(); ++i)
        if (r->freedoms[i] == c.freedoms[j]) block[j * r->freedoms.size() + i] = 1.0;
    TRAM82(block.data(), kMdi, IPMDI, r->first, c.first, static_cast<Int>(r->freedoms.size()),
           static_cast<Int>(c.freedoms.size()), wsub, 1, e);
    if (e < 0) return fail(-2);
  }
  // The coefficients of the BLDEP records.
  std::array<Int, 3> g{};
  if (!topology::groupOf(IELT, grp::BLDEP, g)) return fail(-1);
  if (g[2] < 1) {
    writeMessage(" *** LINEAR DEPENDENCIES ARE SPECIFIED ON BNBCD,");
    writeMessage("     BUT BLDEP RECORDS CONTAINING COEFFICIENTS ARE NOT FOUND.");
    return fail(-3);
  }
  RecordWalker walk(GroupEntry{g[0], g[1], g[2]});
  Int count = 0;
  std::vector<Real> data;
  // The limit allows 4 leading words and 36 groups of 4, one for each pair of 6 dependent and 6
  // independent freedoms, 148 words in all.
  while (walk.next(count, data, 4 + 4 * 6 * 6)) {
    const Int nodeno = nearestInt(data[0]), cnod = nearestInt(data[1]), ndep = nearestInt(data[3]);
    // The record length must match NDEP exactly, for instance 12 words for NDEP = 2, and must fit
    // the buffer before the groups are indexed.
    if (ndep < 0 || count != 4 + 4 * ndep || 4 + 4 * ndep > static_cast<Int>(data.size())) {
      writeMessage(" *** ERROR READING BLDEP RECORDS. IS NDEP =" + intField(ndep, 6) + " WRONG?");
      return fail(-7);
    }
    const auto* r = findNode(rows, nodeno);
    if (r == nullptr) {
      writeMessage(" *** NODE WITH DEPENDENT DOFS NODENO =" + intField(nodeno, 8) + " WAS NOT");
      writeMessage(" FOUND ON CD GENERATED FROM BNBCD.");
      return fail(-4);
    }
    const auto* c = findNode(cols, cnod);
    if (c == nullptr) {
      writeMessage(" *** NODE WITH INDEPENDENT DOFS CNOD =" + intField(cnod, 8) + " WAS NOT");
      writeMessage(" FOUND ON CD GENERATED FROM BNBCD.");
      return fail(-5);
    }
    const Int nr = static_cast<Int>(r->freedoms.size()), nc = static_cast<Int>(c->freedoms.size());
    blockOf(*r, *c);
    // Argument -1 fetches the block as it stands, and 1 puts it back below. Without the fetch, the
    // write would erase unit entries or coefficients that an earlier record placed in the same
    // block.
    TRAM82(block.data(), kMdi, IPMDI, r->first, c->first, nr, nc, wsub, -1, e);
    if (e < 0) return fail(-2);
    for (Int k = 0; k < ndep; ++k) {
      // Group k starts at word 4 + 4k counted from 0: for k = 1 the dependent freedom is data[8],
      // the independent one data[9] and the coefficient data[10].
      const Int dep = nearestInt(data[static_cast<std::size_t>(4 + 4 * k)]);
      const Int ind = nearestInt(data[static_cast<std::size_t>(5 + 4 * k)]);
      const auto i = std::find(r->freedoms.begin(), r->freedoms.end(), dep);
      const auto j = std::find(c->freedoms.begin(), c->freedoms.end(), ind);
      if (i == r->freedoms.end() || j == c->freedoms.end()) {
        writeMessage(" *** DOF SPECIFIED ON TLDEP RECORD WAS NOT FOUND ON CD GENERATED FROM BNBCD.");
        writeMessage("     NODENO =" + intField(nodeno, 8) + " CNOD =" + intField(cnod, 8));
        return fail(-6);
      }
      // The coefficient replaces the entry rather than being added, so a repeated pair of freedoms
      // keeps the last value.
      block[static_cast<std::size_t>((j - c->freedoms.begin()) * nr + (i - r->freedoms.begin()))] =
          data[static_cast<std::size_t>(6 + 4 * k)];
    }
    TRAM82(block.data(), kMdi, IPMDI, r->first, c->first, nr, nc, wsub, 1, e);
    if (e < 0) return fail(-2);
  }
  // The loop ends both at the last record and on a read failure, and only this test tells them
  // apart.
  if (walk.failed()) return fail(-1);
  REFM03(kMdi, IPMDI);
  if (safe.IERR() != 0) return fail(-1);
  if (safe.IPSW08() > 3) PRSM05(kMdi, IPMDI, 3);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING TLIN80");
}

// IPMDI works both ways: with ILIN = 1 it brings in the position of L, and on success it returns
// the position of R. The position of R also replaces that of L in word 13 of the block at IP12.
void TROT80(Int IELT, Int MDFILE, Int IP, Int ITYPE, Int ILIN, Int IP12, Int& IPMDI, Int& IERR) {
  IERR = 0;
  const Int ipmdiL = IPMDI;
  const std::string params = "   IELT =" + intField(IELT, 8) + "   ITYPE =" + intField(ITYPE, 3) +
                             "   ILIN =" + intField(ILIN, 3);
  if (safe.IPSW08() > 2) writeMessage(" ENTERING TROT80" + params);
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("TROT80", flag, params);
  };
  std::array<Real, 17> rec{};
  Int at = IP;
  MARD02(MDFILE, at, 17, rec.data());
  if (safe.IERR() < 0) return fail(-1);
  // The nine words after the first four are the 3 by 3 matrix, column by column; word 17 gives the
  // number of supernodes.
  const Real* A = rec.data() + 4;
  const Real det = A[0] * (A[4] * A[8] - A[7] * A[5]) - A[1] * (A[3] * A[8] - A[6] * A[5]) +
                   A[2] * (A[3] * A[7] - A[6] * A[4]);
  // A negative determinant means the transformation contains a reflection, under which rotations
  // change sign relative to translations. For the diagonal 1, 1, -1 the determinant is -1, so the
  // six factors become 1, 1, -1, -1, -1, 1.
  const Real s = det < 0.0 ? -1.0 : 1.0;
  const std::array<Real, 6> diagonal = {A[0], A[4], A[8], s * A[0], s * A[4], s * A[8]};
  if (ITYPE != kDiagonalVector && ITYPE != kBlockDiagonal && ITYPE != kRectangular) return fail(-4);
  if (safe.IPSW08() > 2) {
    if (ITYPE == kDiagonalVector) PRRM30(diagonal.data(), 1, 6, "TD: ", IELT);
    else PRRM30(A, 3, 3, "T3; ", IELT);
  }
  std::vector<Int> list;
  // After a linear dependency, R acts on the independent freedoms, so it must follow the order of
  // MIGRO, which is the column order of L. Otherwise it follows MIGR.
  if (!readFreedomList(IELT, ILIN == 1 ? kMigroArray : kMigrArray, ILIN == 1 ? 24 : 3, list)) return fail(-1);
  std::vector<NodeFreedoms> nodes;
  Int tooMany = 0;
  if (!splitList(list, nodes, tooMany)) return fail(-1);
  Int n = 0;
  for (const auto& x : nodes) n += static_cast<Int>(x.freedoms.size());
  Int e = 0;
  if (ILIN == 1) {
    // R is laid out from the descriptor of L so that the two can be multiplied. A block diagonal
    // transformation is created as rectangular here; only the diagonal vector keeps its type.
    IPMDI = MPAR03(kMdi, ipmdiL, kMdi, ipmdiL, kMdi, kMa, ITYPE == kDiagonalVector ? ITYPE : kRectangular, 2);
    if (IPMDI < 1 || safe.IERR() < 0) return fail(-1);
  } else {
    Int itype = ITYPE;
    TALL44(IELT, n, kMdi, IPMDI, kMa, itype, e);
    if (e < 0 || IPMDI < 1) return fail(-1);
  }
  writeWord13(IP12, IPMDI);
  Int file = ICDR00(kMdfiTable, 21);
  ALSM03(kMdi, IPMDI, file);
  if (safe.IERR() < 0) return fail(-1);
  // The type is read back from the descriptor rather than taken from ITYPE, because the matrix
  // actually created decides whether diagonal terms go in as a vector or as square blocks.
  const bool diagonalR = ICDR00(kMdi, IPMDI + 2) == kDiagonalVector;
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 6);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub)), block(36);
  const Int supernodes = nearestInt(rec[16]);
  Int position = 1;
  // Nodes are taken in list order, up to the smaller of the record's supernode count and the list
  // length.
  for (Int i = 1; i <= std::min<Int>(supernodes, static_cast<Int>(nodes.size())); ++i) {
    const Int k = static_cast<Int>(nodes[static_cast<std::size_t>(i - 1)].freedoms.size());
    if (ITYPE == kDiagonalVector) {
      std::copy(diagonal.begin(), diagonal.begin() + std::min<Int>(k, 6), block.begin());
      if (diagonalR) {
        TRAM82(block.data(), kMdi, IPMDI, position, 1, k, 1, wsub, 1, e);
      } else {
        std::vector<Real> square(static_cast<std::size_t>(k * k), 0.0);
        for (Int j = 0; j < k; ++j) square[static_cast<std::size_t>(j * k + j)] = block[static_cast<std::size_t>(j)];
        TRAM82(square.data(), kMdi, IPMDI, position, position, k, k, wsub, 1, e);
      }
    } else {
      // The 3 by 3 matrix can only be applied to whole groups of three freedoms, so other counts
      // cannot be transformed.
      if (k != 3 && k != 6) {
        writeMessage(" *** ERROR RETURN FROM TROT80");
        writeMessage(" NUMBER OF DEGREES OF FREEDOM NDOF=" + intField(k, 3) + " IN RETAINED NODE NO" +
                     intField(i, 6) + " IN SUPERELEMENT TYPE" + intField(nearestInt(rec[2]), 8) + " (IELT=)" +
                     intField(IELT, 8) + " IS NOT EQUQL TO 3" + " OR 6 ");
        return fail(-3);
      }
      // For k = 6 the matrix is placed twice on the diagonal, the second time with the sign s. Its
      // first term in the second group goes to t[21], row 4 and column 4.
      std::vector<Real> t(static_cast<std::size_t>(k * k), 0.0);
      for (Int b = 0; b < k / 3; ++b)
        for (Int c = 0; c < 3; ++c)
          for (Int r = 0; r < 3; ++r)
            t[static_cast<std::size_t>((3 * b + c) * k + 3 * b + r)] = (b == 0 ? 1.0 : s) * A[3 * c + r];
      TRAM82(t.data(), kMdi, IPMDI, position, position, k, k, wsub, 1, e);
    }
    if (e < 0) return fail(-2);
    // The next node's block starts after this node's freedoms, which keeps R in step with the
    // freedom list.
    position += k;
  }
  REFM03(kMdi, IPMDI);
  if (safe.IERR() != 0) return fail(-1);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING TROT80");
}

// Forms the product of L and R and makes it the matrix of the trans element: word 13, which held R
// until now, is set to the product.
void TMUL80(Int IPMPLC, Int IPMDIL, Int IPMDIR, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("    *** ERROR RETURN FROM TMUL80");
    writeMessage("        ERROR FLAG =" + intField(flag, 5));
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int c = MPAR03(kMdi, IPMDIL, kMdi, IPMDIR, kMdi, kMa, kRectangular, 1);
  if (c < 1 || safe.IERR() < 0) return fail(-1);
  writeWord13(IPMPLC, c);
  Int file = ICDR00(kMdfiTable, 21);
  ALSM03(kMdi, c, file);
  if (safe.IERR() < 0) return fail(-1);
  Int flag = 0;
  MULT21(kMdi, IPMDIL, kMdi, IPMDIR, kMdi, c, 1, flag);
  if (safe.IERR() < 0) return fail(-2);
  // The factors are given up only after the multiplication has used them.
  RESM03(kMdi, IPMDIL);
  RESM03(kMdi, IPMDIR);
  REFM03(kMdi, c);
  if (safe.IERR() < 0) return fail(-1);
  // A negative flag from the multiplication is passed on as IERR only after the three matrices
  // have been dealt with.
  if (flag < 0) IERR = flag;
}

// Records that need neither rotation nor dependency handling are passed over. For the others a new
// element is placed between IELT and the subelement: MSETN of IELT then refers to the new element,
// which refers to the original one and holds the transformation in slot 13.
void TREL80(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING TREL80   IELT =" + intField(IELT, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("TREL80", flag, "   IELT =" + intField(IELT, 8));
  };
  const Int ipmplc = topology::mplcdOf(IELT);
  if (ipmplc < 1) return fail(-1);
  const Int nig = ICDR00(11, 14 * (IELT - 1) + 1);
  const Int ip14 = topology::slotOf(ipmplc, kMsetnArray);
  std::array<Int, 3> gel{};
  if (safe.IERR() < 0 || !topology::groupOf(IELT, grp::GELMNT2, gel)) return fail(-1);
  std::vector<Real> arr(14);
  RecordWalker walk(GroupEntry{gel[0], gel[1], gel[2]});
  Int count = 0;
  std::vector<Real> data;
  bool made = false;
  while (walk.next(count, data, 17)) {
    const Int isub = nearestInt(data[0]), type = nearestInt(data[2]);
    // The IAS entry of the subelement's type.
    Int sub = 0;
    // IAS entries have five words, with the type in word 1 and the element number in word 2; entry
    // k = 2 is read at 11 and 12. The first match ends the search.
    for (Int k = 0; k < iselty.NIAS && sub == 0; ++k)
      if (ICDR00(iselty.IAIAS, 5 * k + 1) == type) sub = ICDR00(iselty.IAIAS, 5 * k + 2);
    if (safe.IERR() < 0) return fail(-1);
    if (sub == 0) {
      writeMessage(" *** ERROR RETURN FROM TREL80");
      writeMessage(" SUPERELEMENT TYPE" + intField(type, 8) + " REFERRED TO ON A GELMENT2-RECORD" +
                   " NOT GIVEN AS LOWER LEVEL SUPERELEMENT");
      return fail(-1);
    }
    std::array<Int, 3> bldep{};
    if (!topology::groupOf(sub, grp::BLDEP, bldep)) return fail(-1);
    Int ilin = bldep[2] > 0 ? 1 : 0, irot = 0, itype = 0;
    IROT80(data.data() + 4, irot, itype);
    if (irot == 0 && ilin == 0) continue;
    // The multifrontal solver or a direct eigenvalue analysis takes dependent freedoms of a
    // first-level subelement as they are.
    Int found = 0, e = 0;
    bool solm = false;
    // SOLM is looked for on the superelement, then on the subelement, then globally, and the first
    // one found decides. Code -3 lets the search go on.
    for (Int where : {IELT, sub, Int(0)}) {
      CARD80("SOLM", where, 14, arr, found, e);
      if (e < 0 && e != -3) return fail(-1);
      if (e == 0 && found > 0) {
        solm = true;
        break;
      }
    }
    for (Int where : {IELT, Int(0)}) {
      if (solm) break;
      CARD80("EIGA", where, 14, arr, found, e);
      if (e < 0 && e != -3) return fail(-1);
      if (e == 0 && found > 0) solm = true;
    }
    const Int subLevel = ICDR00(11, 14 * (sub - 1) + 2);
    if (safe.IERR() < 0) return fail(-1);
    // Above the first level the dependency is still handled by L. At the first level only a
    // rotation remains, and clearing ilin makes TROT80 build R on the MIGR list without L.
    if (solm && subLevel == 1) {
      if (irot == 0) continue;
      ilin = 0;
    }
    // The trans element.
    const Int NEW = ++safe.lastElementNumber();
    const Int ip12 = IACD03(12, kTransMplcdWords);
    // The words not listed are zero, so slot 13 is empty until a matrix has been created.
    std::array<Int, kTransMplcdWords> mplcd{1, 8, 0, 1, -1};
    std::array<Int, 14> mpcd{};
    // Word 1, read above as the number of subelements of IELT, holds minus the number of the
    // element that the trans element stands for.
    mpcd[0] = -sub;
    mpcd[1] = subLevel + 1;
    mpcd[4] = ICDR00(11, 14 * (sub - 1) + 5);
    mpcd[12] = ip12;
    mpcd[13] = kTransMplcdWords;
    Int ip = ip12;
    NCDW01(12, ip, kTransMplcdWords, mplcd.data());
    ip = 14 * (NEW - 1) + 1;
    NCDW01(11, ip, 14, mpcd.data());
    const Int superLevel = ICDR00(11, 14 * (IELT - 1) + 2);
    // A parent has to lie above its subelements. With a subelement at level 1 the trans element is
    // at 2, and an IELT at level 2 is raised to 3.
    if (superLevel <= mpcd[1]) {
      ip = 14 * (IELT - 1) + 2;
      SCDW00(11, ip, mpcd[1] + 1);
    }
    // A position outside 1 to nig reads as 0 and is then rejected. The comparison also rejects a
    // second transformed record for the same position, because its entry already names a trans
    // element.
    const Int current = isub >= 1 && isub <= nig ? ICDR00(kMsetnArray, ip14 + isub - 1) : 0;
    if (safe.IERR() < 0) return fail(-1);
    if (current != sub) {
      writeMessage(" PARENT ELEMENT, KELDAT EL. TYPE NO." + intField(sub, 8) + " DOES NOT CORRESPOND TO SUBEL. NO." +
                   intField(isub, 6) + " IN MSETN");
      return fail(-1);
    }
    ip = ip14 + isub - 1;
    SCDW00(kMsetnArray, ip, NEW);
    Int seltyp = 0, level = 0;
    if (!topology::iasEntry(sub, seltyp, level)) return fail(-1);
    // The type is stored negated, so a later record that names the same positive type still finds
    // the original element and not this entry.
    const Int entry[5] = {-seltyp, NEW, level, -sub, 0};
    ip = 5 * iselty.NIAS + 1;
    NCDW01(iselty.IAIAS, ip, 5, entry);
    if (safe.IERR() < 0) return fail(-1);
    // Raised only after the entry has been written, since the count also decides where the next
    // one goes: with NIAS = 4 the new entry takes words 21 to 25.
    ++iselty.NIAS;
    made = true;
    writeMessage(" FOR SUBELEMENT NO" + intField(isub, 6) + " (KELDAT ELEMENT TYPE=" + intField(sub, 8) +
                 "), A TRANS ELEMENT IS GENERATED WITH KELDAT ELEMENT TYPE=" + intField(NEW, 8));
    Int ipmdiL = 0, ipmdiR = 0;
    if (ilin == 1) {
      Int nlist = 0, area = 0;
      attachWorkingFile(sub, nlist, area, e);
      if (e < 0) return fail(-1);
      TLIN80(sub, ip12, ipmdiL, e);
      // Done before the result of TLIN80 is tested, so the area attached for the subelement is
      // given back on failure as well.
      if (nlist > 0) MACL02(area);
      if (e < 0) return fail(-2);
    }
    if (irot == 1) {
      // TROT80 receives L through this argument and overwrites it with R, so a copy is passed and
      // ipmdiL stays available for the product.
      ipmdiR = ipmdiL;
      // The address is moved on by one word so that the record read there begins with the same
      // word as data[0].
      TROT80(sub, gel[0], walk.recordAddress() + 1, itype, ilin, ip12, ipmdiR, e);
      if (e < 0) return fail(-3);
    }
    // Word 13 already holds L or R when only one of them was made; the product is needed only when
    // both exist.
    if (ilin == 1 && irot == 1) {
      TMUL80(ip12, ipmdiL, ipmdiR, e);
      if (e < 0) return fail(-4);
    }
  }
  if (walk.failed()) return fail(-1);
  if (made) {
    writeMessage(" SUBELEMENT TYPE NUMBERS (MSETN) AFTER CORRECTION FOR TRANS ELEMENTS:");
    PRII81(kMsetnArray, ip14, nig, 10);
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING TREL80");
}

}  // namespace pelmox
