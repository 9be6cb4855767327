// The pile-head exchange writers: see the header.
#include "matrixfile/pile_head_exchange.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "results/direct_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"

namespace pelmox {
namespace {

// Hands a structure's nodes with internal freedoms to the matrix interface file as one element of
// type 70, and brings displacements for the same nodes back into a supermatrix. pileHeadNodes
// fixes the numbering: a node's position in its vectors, counted from 1, is its node number in the
// records, both in writing and in reading. PILE88 writes the element, the control record and the
// stiffness blocks and returns NODPIL, which CONL88 needs for the load records under the same
// matrix number. INEQ88 copies stored records without that numbering. Data-handling failures show
// in the shared safe.IERR; record routines answer with a status.
constexpr Int kDescriptorArray = 41, kMparArray = 13, kDirectoryArray = 57;
// kMatno ties the records together: GELREF1 refers to it, and AMATRIX, AMDSTIFF and AMDLOAD carry
// it in word 2, so it has to be the same number in all of them.
constexpr Int kMatno = 1, kElementType = 70, kPieceWords = 1000;

bool failed() { return safe.IERR() < 0; }

// A value that is not exactly zero; a value that is not a number counts as not zero.
bool notZero(Real v) { return !(v == 0.0); }

// The array counts from 0 while the header counts words from 1, so w[10] is word 11 and w[13] is
// word 14.
bool readMpar(Int IELT, std::array<Int, 36>& w) {
  Int ip = 0;
  CDRD80(IELT, kMparArray, 1, 36, ip, w.data());
  return !failed();
}

// The work-size checks shared by PILE88 and INEQ88: 0, -2 or -4 (which takes precedence).
Int workChecks() {
  Int flag = 0;
  // With MAXSUB 60 the square is 3600, so NWORK has to be at least 7200 to pass.
  if (safe.NWORK() - safe.MAXSUB() * safe.MAXSUB() < 3600) flag = -2;
  if (safe.MAXSUB() % 6 != 0) flag = -4;
  return flag;
}

// Writes record REC (NW words) of NAME in double precision with a buffer of BUFFER words, the
// rest in pieces of at most 1000 words while the layer answers 7304. The layer's status.
Int writeInPieces(std::string_view name, std::vector<Real>& rec, Int buffer) {
  // Positions in the record count from 1, offsets into rec from 0. With 2500 words and a buffer of
  // 1000, the first call gives words 1 to 1000, the next pieces start at 1001 and 2001, and the
  // last one is cut to 500 words. The loop ends when nothing is left or when a status other than
  // 7304 comes back.
  const Int NW = Int(rec.size());
  Int nrec = std::min(NW, buffer), st = 0;
  PRES73_D(name, NW, rec.data(), nrec, st);
  Int pos = 1, piece = nrec;
  const Int ref = kMatno;
  while (st == 7304 && pos + piece <= NW) {
    pos += piece;
    piece = std::min(kPieceWords, NW - (pos - 1));
    Int n = piece;
    PREM73_D(name, NW, &ref, 1, pos, rec.data() + (pos - 1), n, st);
  }
  // A 7304 that remains once the last word has been handed over counts as success; other statuses
  // go to the caller unchanged.
  return st == 7304 ? 0 : st;
}

}  // namespace

// With word 11 at 0 and word 14 at 24 the answer is 4 heads; the integer division drops a
// remainder. This is the structure's own claim, which PILE88 and readPileHeadDisplacements compare
// with the nodes that pileHeadNodes really finds.
Int declaredPileHeads(Int IELT) {
  std::array<Int, 36> w{};
  if (!readMpar(IELT, w)) return -1;
  return w[10] != 0 ? w[10] : w[13] / 6;
}

// The three vectors grow together, so one index serves all of them. After a false return they may
// be partly filled and must not be used.
bool pileHeadNodes(Int IELT, PileHeadNodes& heads) {
  heads = {};
  std::array<Int, 36> w{};
  if (!readMpar(IELT, w)) return false;
  const Int NNOD = w[0], IFG = w[9], ILG = w[9] + w[10], IOFS = w[12];
  for (Int n = 1; n <= NNOD; ++n) {
    const Int f = IGNF80(IELT, n, NNOD, IFG, ILG);
    if (failed()) return false;
    // Nodes without internal freedoms leave no gap in the numbering: if just nodes 3 and 7 have
    // freedoms, they become pile heads 1 and 2.
    if (f <= 0) continue;
    heads.node.push_back(n);
    heads.freedoms.push_back(f);
    heads.firstRow.push_back(IZNF80(IELT, n, NNOD, IFG, ILG, IOFS, 0));
    if (failed()) return false;
  }
  return true;
}

// The size, node and freedom checks and the search for the stiffness come first, so those failures
// return before the first call that touches the interface file. After that come the pointer
// tables, the element, its reference, the coordinates, the control record and the blocks.
void PILE88(Int& NODPIL, Int IELT, Int& IERD) {
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING SUBROUTINE PILE88");
  IERD = 0;
  NODPIL = 0;
  auto outputParameters = [&] {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     NODPIL=" + intField(NODPIL, 6) + " IELT=" + intField(IELT, 6) + " IERD= " + intField(IERD, 6));
  };
  auto fail = [&](Int flag) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM PILE88");
    writeMessage("     ERROR FLAG =" + intField(IERD, 6));
    outputParameters();
  };
  // Here IERD takes the record layer's status as it stands, which need not be negative, so a
  // caller has to test for anything other than 0.
  auto boxed = [&](std::string_view l1, std::string_view l2, Int st, const std::vector<std::string>& labels,
                   const std::vector<Int>& values, std::string_view layer = "PRES73") {
    statusBox60("PILE88", layer, l1, l2, labels, values, st);
    IERD = st;
    outputParameters();
  };
  if (const Int flag = workChecks(); flag < 0) return fail(flag);
  const Int declared = declaredPileHeads(IELT);
  if (declared < 0) return fail(-1);
  PileHeadNodes heads;
  if (!pileHeadNodes(IELT, heads)) return fail(-1);
  // Set ahead of the comparison so that the messages below show the declared number; on earlier
  // failures NODPIL is still 0.
  NODPIL = declared;
  // From here on NODPIL is the loop limit and the vectors in heads are indexed with it, so both
  // counts have to agree.
  if (Int(heads.node.size()) != NODPIL) {
    writeMessage(" *** THE STRUCTURE HAS" + intField(Int(heads.node.size()), 6) + " NODES WITH FREE FREEDOMS, NOT" +
                 intField(NODPIL, 6));
    return fail(-1);
  }
  // A node-pair block has room for 36 values, 6 by 6, and a diagonal for 6, so a node with more
  // freedoms would run past them.
  for (Int f : heads.freedoms)
    if (f > 6) return fail(-3);
  // The coordinate records in node order.
  Int ip = 0, coord[3] = {0, 0, 0};
  // Words 16 to 18 form one directory entry of array, position and word count, the same layout
  // INEQ88 reads at 3k-2, here with k = 6.
  CDRD80(IELT, kDirectoryArray, 16, 3, ip, coord);
  if (failed()) return fail(-1);
  if (coord[2] > safe.NWORK()) return fail(-7);
  std::array<Int, 36> w{};
  if (!readMpar(IELT, w)) return fail(-1);
  // Done before the GCOORD loop, which asks for the coordinate records by node number.
  if (!sortCoordinateRecords(coord[0], coord[1], w[0])) return fail(-1);
  // ktype starts at -1, which selects neither branch in the block loop, so the blocks then stay
  // zero. Kind 1 asks for the stiffness here; CONL88 asks for the loads with kind 4.
  Int itrp = 0, ktype = -1;
  const Int stiffness = IGPM80(itrp, ktype, IELT, 1, w[0], 1, 1, 2);
  if (failed()) return fail(-1);

  Int st = 0;
  {
    const Int table[1] = {kMatno};
    PTAB73("AMATRIX", table, 1, st);
    if (st != 0)
      return boxed("NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA", "GROUP TYPE 'AMATRIX' ON MATR. INTERFACE FILE.",
                   st, {}, {}, "PTAB73");
    const Int stiff[3] = {kMatno, NODPIL, NODPIL};
    PTAB73("AMDSTIFF", stiff, 203, st);
    if (st != 0)
      return boxed("NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA", "GROUP TYPE 'AMDSTIFF' ON MATR. INTERFACE FILE.",
                   st, {"NUMBER OF 'NODES':"}, {NODPIL}, "PTAB73");
  }
  // Up to 995 heads the buffer is longer than the record and one call is enough: 20 heads give 25
  // words against a buffer of 44. From 996 heads the record passes 1000 words and goes out in
  // pieces.
  const Int buffer = std::max<Int>(NODPIL + 8, 44);
  // Words 1 to 5 are the length, the external and internal element number, the type and a matrix
  // reference. The reference is left 0, which sends a reader to the GELREF1 record, as
  // readPileHeadDisplacements does. The nodes follow as 1 to NODPIL, not as the structure's own
  // numbers.
  std::vector<Real> rec = {Real(NODPIL + 5), 1, 1, Real(kElementType), 0};
  for (Int i = 1; i <= NODPIL; ++i) rec.push_back(Real(i));
  st = writeInPieces("GELMNT1", rec, NODPIL + 5 > kPieceWords ? kPieceWords : buffer);
  if (st != 0)
    return boxed("NOT POSSIBLE TO WRITE 'GELMNT1' RECORD FOR 'MORVAT'", "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                 {"EXTERNAL ELEMENT NO.:", "INTERNAL ELEMENT NO.:", "ELEMENT TYPE NO.:",
                  "REF. NO. TO CORRESP. 'AMATRIX' RECORD:"},
                 {1, 1, kElementType, 0});
  // Meant for short records, the longest being a 6 by 6 block with 41 words. There is no
  // continuation here, so the callers treat 7304 as a failure like other nonzero statuses.
  auto put = [&](std::string_view name, std::vector<Real> r) {
    Int nrec = Int(r.size()), s = 0;
    PRES73_D(name, Int(r.size()), r.data(), nrec, s);
    return s;
  };
  std::vector<Real> gelref(13, 0.0);
  gelref[0] = 13, gelref[1] = 1, gelref[2] = kMatno;
  if ((st = put("GELREF1", gelref)) != 0)
    return boxed("NOT POSSIBLE TO WRITE 'GELREF1' RECORD FOR 'MORVAT'", "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                 {"EXTERNAL ELEMENT NO.:", "INTERNAL ELEMENT NO.:", "ELEMENT TYPE NO.:",
                  "REF. NO. ('MATNO') TO CORRESP. 'AMATRIX' RECORD:"},
                 {1, 1, kElementType, 1});
  for (Int i = 1; i <= NODPIL; ++i) {
    Real c[5];
    if (!readNodeRecord(coord[0], coord[1], heads.node[std::size_t(i - 1)], c)) return fail(-1);
    // The record carries the pile-head number i, matching the node list in GELMNT1, while the
    // coordinates were fetched with the structure's own node number.
    if ((st = put("GCOORD", {5, Real(i), c[2], c[3], c[4]})) != 0)
      return boxed("NOT POSSIBLE TO WRITE 'GCOORD' RECORD FOR 'STRUCTURE'", "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                   {"INTERNAL NODE NO.:"}, {i});
  }
  std::vector<Real> amatrix(24, 0.0);
  // Word 4 holds the number of nodes and word 5 the group length, 8. The groups start at word 9,
  // so two of them fill 24 words. They open with codes 1 and 4, the kinds used with IGPM80 for
  // stiffness and loads, followed by the matrix number of their records. readPileHeadDisplacements
  // walks the same layout in search of code 5.
  amatrix[0] = 24, amatrix[1] = kMatno, amatrix[3] = Real(NODPIL), amatrix[4] = 8;
  amatrix[8] = 1, amatrix[9] = kMatno, amatrix[10] = 1;
  amatrix[16] = 4, amatrix[17] = kMatno, amatrix[18] = 0;
  if ((st = put("AMATRIX", amatrix)) != 0)
    return boxed("NOT POSSIBLE TO WRITE 'AMATRIX' RECORD FOR 'MORVAT'", "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                 {"REFERENCE NO. FOR AMATRIX RECORD:", "NO. OF NODES ON ELEMENT:"}, {1, NODPIL});
  // The node-pair blocks of the upper triangle; an off-diagonal block of zeros is left out.
  std::vector<Real> wsub(std::size_t(std::max<Int>(safe.MAXSUB(), 6) * std::max<Int>(safe.MAXSUB(), 6)));
  for (Int i = 1; i <= NODPIL; ++i)
    for (Int j = i; j <= NODPIL; ++j) {
      const Int nr = heads.freedoms[std::size_t(i - 1)], nc = heads.freedoms[std::size_t(j - 1)];
      std::array<Real, 36> block{};
      // Type 2 is read as a single column of diagonal values, so it contributes to blocks with i
      // equal to j alone. Type 1 needs no transfer and gives ones on the diagonal. Higher types
      // are read as full blocks, and for the remaining types the block stays zero.
      if (stiffness > 0 && ktype >= 2) {
        Int e = 0;
        if (ktype == 2) {
          if (i == j) {
            std::array<Real, 6> d{};
            TRAM82(d.data(), kDescriptorArray, stiffness, heads.firstRow[std::size_t(i - 1)], 1, nr, 1, wsub, -1, e);
            // Blocks are stored column by column with nr rows, so for nr = 3 the diagonal falls on
            // offsets 0, 4 and 8.
            for (Int k = 0; k < nr; ++k) block[std::size_t(k + nr * k)] = d[std::size_t(k)];
          }
        } else {
          TRAM82(block.data(), kDescriptorArray, stiffness, heads.firstRow[std::size_t(i - 1)],
                 heads.firstRow[std::size_t(j - 1)], nr, nc, wsub, -1, e);
        }
        if (e < 0) return fail(-3);
      } else if (ktype == 1 && i == j) {
        for (Int k = 0; k < nr; ++k) block[std::size_t(k + nr * k)] = 1.0;
      }
      const bool any = std::any_of(block.begin(), block.begin() + nr * nc, notZero);
      // Diagonal blocks are written even when they are zero, so each pile head has at least one
      // AMDSTIFF record.
      if (i != j && !any) continue;
      // Word 5 packs both sizes: a block of 6 rows and 3 columns gives 6003 and a length of 23
      // words.
      std::vector<Real> r = {Real(nr * nc + 5), kMatno, Real(i), Real(j), Real(nr * 1000 + nc)};
      r.insert(r.end(), block.begin(), block.begin() + nr * nc);
      if ((st = put("AMDSTIFF", r)) != 0)
        return boxed("NO SUCCESS IN TRANSFERRING NODAL STIFFNESS ('AMDSTIFF' REC.)",
                     "WHEN WRITING TO MATRIX INTERFACE FILE.", st, {"NODE I:", "NODE J:"}, {i, j});
    }
  if (failed()) return fail(-1);
  if (trace) writeMessage(" LEAVING SUBROUTINE PILE88");
}

// NODPIL is the count returned by PILE88. The node list is built again in the same way, so node j
// here is node j of the element. A zero load vector is listed but gets no record.
void CONL88(Int NODPIL, Int IELT, Int& IERD) {
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING SUBROUTINE CONL88");
  IERD = 0;
  Int NLC = 0, current = 0;
  // With boxed set, the load case reached is printed too; current is still 0 if the pointer table
  // was the step that failed.
  auto fail = [&](Int flag, bool boxed = false) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM CONL88");
    writeMessage("     ERROR FLAG= " + intField(IERD, 6));
    if (boxed)
      writeMessage(" ERROR, LOADCASE NO., TOT. NO. OF LOADCASES:" + intField(current, 10) + intField(NLC, 10));
  };
  PileHeadNodes heads;
  if (!pileHeadNodes(IELT, heads)) return fail(-1);
  if (Int(heads.node.size()) < NODPIL) return fail(-1);
  std::array<Int, 36> w{};
  if (!readMpar(IELT, w)) return fail(-1);
  Int itrp = 0, ktype = -1;
  const Int IPRI = IGPM80(itrp, ktype, IELT, 4, w[0], 1, 1, 2);
  // A structure's entry takes 14 words and the number of load cases is the fifth, so structure 3
  // has it in word 33.
  NLC = ICDR00(kMpcdArray, 14 * (IELT - 1) + 5);
  if (failed()) return fail(-1);
  writeMessage("1");
  writeMessage("");
  writeMessage("     LOADVECTOR TO MORVAT :");
  writeMessage("");
  writeMessage("");
  Int st = 0;
  const Int table[3] = {kMatno, NODPIL, NLC};
  PTAB73("AMDLOAD", table, 203, st);
  if (st != 0) {
    statusBox60("CONL88", "PTAB73", "NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA",
                "GROUP TYPE 'AMDLOAD' ON MATR. INTERFACE FILE.", {"NUMBER OF 'NODES':", "NUMBER OF LOADCASES:"},
                {NODPIL, NLC}, st);
    return fail(st, true);
  }
  std::vector<Real> wsub(std::size_t(std::max<Int>(safe.MAXSUB(), 6) * std::max<Int>(safe.MAXSUB(), 6)));
  for (Int l = 1; l <= NLC; ++l) {
    current = l;
    writeMessage("");
    writeMessage("     TOT. NO. OF LOADCASES =" + intField(NLC, 4) + "     LOADCASE NO. =" + intField(l, 4));
    writeMessage("     NODPIL =" + intField(NODPIL, 4));
    for (Int j = 1; j <= NODPIL; ++j) {
      // v has room for six values, and this routine has no check of its own like the one in
      // PILE88, hence the cap.
      const Int nr = std::min<Int>(heads.freedoms[std::size_t(j - 1)], 6);
      std::array<Real, 6> v{};
      // Without a load matrix, or with a type below 2, v stays zero: the node appears in the
      // listing and no record follows.
      if (IPRI > 0 && ktype >= 2) {
        Int e = 0;
        // Load case l is the column, and the rows begin at the node's first row in the structure's
        // matrices.
        TRAM82(v.data(), kDescriptorArray, IPRI, heads.firstRow[std::size_t(j - 1)], l, nr, 1, wsub, -1, e);
        if (e < 0) return fail(-3);
      }
      std::string line = "   " + intField(j, 4);
      for (Int k = 0; k < nr; ++k) line += realField("(1PE15.7)", v[std::size_t(k)]);
      writeMessage(line);
      if (!std::any_of(v.begin(), v.begin() + nr, notZero)) continue;
      // Six words precede the values: length, matrix number, node, load case, a zero and the
      // number of values. Six freedoms make 12 words.
      std::vector<Real> r = {Real(nr + 6), kMatno, Real(j), Real(l), 0, Real(nr)};
      r.insert(r.end(), v.begin(), v.begin() + nr);
      Int nrec = std::min<Int>(Int(r.size()), 200);
      PRES73_D("AMDLOAD", Int(r.size()), r.data(), nrec, st);
      if (st != 0) {
        statusBox60("CONL88", "PRES73", "NO SUCCESS IN TRANSFERRING NODAL LOAD (AMDLOAD REC.)",
                    "WHEN WRITING TO MATRIX INTERFACE FILE.", {"NODE I:", "LOADCASE NO.:", "TOT. NO. OF LOADCASES:"},
                    {j, l, NLC}, st);
        return fail(st, true);
      }
    }
  }
  if (trace) writeMessage(" LEAVING SUBROUTINE CONL88");
}

// The three groups are handled one after another: the whole group is read into memory, cut into
// records by their count words and written in single precision.
void INEQ88(Int IELT, Int& IERD) {
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING SUBROUTINE INEQ88");
  IERD = 0;
  auto outputParameters = [&] {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT= " + intField(IELT, 6) + " IERD= " + intField(IERD, 6));
  };
  auto fail = [&](Int flag) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM INEQ88");
    writeMessage("     ERROR FLAG =" + intField(IERD, 6));
    outputParameters();
  };
  auto boxed = [&](Int st) {
    statusBox60("INEQ88", "", "", "", {}, {}, st);
    IERD = st;
    outputParameters();
  };
  if (const Int flag = workChecks(); flag < 0) return fail(flag);
  const std::pair<Int, const char*> groups[] = {{5, "GNODE"}, {37, "BLDEP"}, {115, "BNIEQ"}};
  for (auto [k, name] : groups) {
    Int ip = 0, entry[3] = {0, 0, 0};
    CDRD80(IELT, kDirectoryArray, 3 * k - 2, 3, ip, entry);
    if (failed()) return fail(-1);
    if (safe.IPSW08() > 7)
      writeMessage(" " + std::string(name) + intField(entry[0], 8) + intField(entry[1], 10) + intField(entry[2], 8));
    // An empty group gets neither records nor the closing PTCL73 call.
    if (entry[2] <= 0) continue;
    std::vector<Real> words(static_cast<std::size_t>(entry[2]));
    Int at = entry[1];
    MARD02(entry[0], at, entry[2], words.data());
    if (failed()) return fail(-1);
    bool abandoned = false;
    for (std::size_t d = 0; d < words.size();) {
      // The stored count leaves out its own word, while the interface record begins with its full
      // length. A stored 4 thus gives a record of 5 words starting with 5, and the next record
      // begins 5 words further on.
      const Int u = nearestInt(words[d]) + 1;
      // A negative count gives no usable length. The rest of this group is dropped and the loop
      // goes on with the next one. It also guarantees that d moves forward by at least one word.
      if (u < 1) {
        writeMessage(" " + std::string(name) + intField(u, 8));
        abandoned = true;
        break;
      }
      if (d + std::size_t(u) > words.size()) {
        safe.IERR() = -4;
        writeMessage(" *** IDGR " + std::string(name) + " IPMLA" + intField(entry[1], 10) + " IWG" +
                     intField(Int(d) + 1, 8) + " NW " + intField(Int(words.size() - d), 8));
        writeMessage("                   NWMLA" + intField(entry[2], 10) + " NWG" + intField(u, 8) + " NWORK" +
                     intField(safe.NWORK(), 10));
        return;
      }
      std::vector<Real4> rec(static_cast<std::size_t>(u));
      rec[0] = Real4(u);
      for (Int i = 1; i < u; ++i) rec[std::size_t(i)] = Real4(words[d + std::size_t(i)]);
      Int nrec = u, st = 0;
      PRES73_R(name, u, rec.data(), nrec, st);
      if (st != 0) return boxed(st);
      d += std::size_t(u);
    }
    if (abandoned) continue;
    Int st = 0;
    PTCL73(name, st);
    if (st != 0) return boxed(st);
  }
  if (failed()) return fail(-1);
  if (trace) writeMessage(" LEAVING SUBROUTINE INEQ88");
}

// The checks against the structure come first, then IPV is created, and after that the file is
// read. A failure while reading therefore returns with IPV already set.
void readPileHeadDisplacements(Int IELT, Int& IPV, Int& NODPIL, Int& IERD) {
  IERD = 0;
  IPV = 0;
  NODPIL = 0;
  // The record layer's status is shown in the box alone; the caller gets -2 whatever it was.
  auto box = [&](std::string_view layer, std::string_view l1, Int st, const std::vector<std::string>& labels = {},
                 const std::vector<Int>& values = {}) {
    statusBox60("PILE91", layer, l1, "WHEN READING FROM MATRIX INTERFACE FILE.", labels, values, st);
    IERD = -2;
  };
  auto check = [&](std::string_view l1, std::string_view l2, const std::vector<std::string>& labels,
                   const std::vector<Int>& values) {
    errorBox60("PILE91", l1, l2, labels, values, -1);
    IERD = -1;
  };
  const Int declared = declaredPileHeads(IELT);
  PileHeadNodes heads;
  if (declared < 0 || !pileHeadNodes(IELT, heads)) {
    IERD = -1;
    return;
  }
  NODPIL = declared;
  if (Int(heads.node.size()) != NODPIL) {
    writeMessage(" *** THE STRUCTURE HAS" + intField(Int(heads.node.size()), 6) + " NODES WITH FREE FREEDOMS, NOT" +
                 intField(NODPIL, 6));
    IERD = -1;
    return;
  }
  Int rows = 0;
  // The highest row reached by a pile head: first row 19 with 6 freedoms reaches row 24.
  for (std::size_t k = 0; k < heads.node.size(); ++k)
    rows = std::max(rows, heads.firstRow[k] + heads.freedoms[k] - 1);
  // The displacement matrix takes the rows and load-case columns of the structure's loads.
  const Int entry = 14 * (IELT - 1);
  const Int E = ICDR00(kMpcdArray, entry + mpcdWord::IPMPLC), NLC = ICDR00(kMpcdArray, entry + 5);
  const Int file = ICDR00(58, 19);
  if (failed()) {
    IERD = -1;
    return;
  }
  Int loads = 0;
  // The first slot with a positive pointer wins, in the order 111, 112, 115.
  for (Int slot : {111, 112, 115})
    if (loads <= 0) loads = ICDR00(kMplcdArray, E + slot - 1);
  if (failed() || loads <= 0) {
    writeMessage(" *** THE STRUCTURE HAS NO LOAD MATRIX TO SHAPE THE DISPLACEMENTS FROM THE PILE PROGRAM");
    IERD = -1;
    return;
  }
  Int e = 0;
  COPY21(kDescriptorArray, loads, kDescriptorArray, IPV, 42, file, 1, 5, 0, e);
  if (e < 0) {
    IERD = -1;
    return;
  }
  // NODPIL + 8 words hold the whole GELMNT1 record that PILE88 writes, which has NODPIL + 5.
  const Int size = std::max<Int>(NODPIL + 8, 64);
  std::vector<Real> rec(static_cast<std::size_t>(size)), ADIS(std::size_t(std::max<Int>(6 * NODPIL, rows)), 0.0);
  Int st = 0;
  // GREC73 is given no record number, so the reading position has to be set to the first record
  // before the search loop.
  SFIR73("GELMNT1", 0, st);
  if (st != 0) return box("SFIR73", "NOT POSSIBLE TO SET FIRST 'GELMNT1' RECORD.", st);
  Int count = 0, nref = 0, extents[3] = {0, 0, 0};
  GNRC73("GELMNT1", count, extents, nref, st);
  if (st != 0) return box("GNRC73", "NOT POSSIBLE TO FIND NO. OF 'GELMNT1' RECORDS.", st);
  bool found = false;
  for (Int r = 1; r <= count && !found; ++r) {
    std::string name = "GELMNT1";
    Int nwg = 0, maxw = size;
    GREC73_D(name, nwg, rec.data(), maxw, st);
    // A cut-off record (7304) will do, because the search looks at the type in word 4.
    if (st != 0 && st != 7304) return box("GREC73", "'GELMNT1' RECORD NOT FOUND.", st, {"RECORD NO.:"}, {r});
    found = nwg >= 4 && nearestInt(rec[3]) == kElementType;
  }
  if (!found) return box("GREC73", "NO STIFFNESS MATRIX ELEMENT (TYPE 70) FOUND.", -1);
  Int matno = nearestInt(rec[4]);
  if (matno == 0) {
    // Both numbers are saved first because the next call reads into the same rec.
    const Int internal = nearestInt(rec[2]), external = nearestInt(rec[1]);
    Int nwg = 0;
    GRES73_D("GELREF1", nwg, &internal, 1, rec.data(), size, st);
    if (st != 0 || nwg < 3)
      return box("GRES73", "NOT FOUND 'GELREF1' REC. FOR STIFFNES FOR SUPER-", st != 0 ? st : -1,
                 {"INTERN. ELEMENT NO.:", "EXTERN. ELEMENT NO.:"}, {internal, external});
    matno = nearestInt(rec[2]);
  }
  Int nwg = 0;
  GRES73_D("AMATRIX", nwg, &matno, 1, rec.data(), size, st);
  if ((st != 0 && st != 7304) || nwg < 8)
    return box("GRES73", "NOT FOUND MATRIX CONTROL DATA FOR DISP. VECTORS FROM MORVAT,", st != 0 ? st : -1);
  // The displacement records are asked for by node numbers 1 to NODPIL, so another node count
  // would assign values to the wrong nodes.
  if (nearestInt(rec[3]) != NODPIL)
    return check("NUMBER OF CONN. PLUS PILE NODES FOUND ON MATRIX", "INT. FILE IS NOT EQUAL TO NO. OF NODES IN PELMOX.",
                 {"NO. OF 'MORVAT' NODES:", "NO. OF NODES IN PELMOX:"}, {nearestInt(rec[3]), NODPIL});
  const Int L = nearestInt(rec[4]);
  Int reference = 0;
  if (L == 4 || L == 8)
    for (Int g = 0; 8 + (g + 1) * L <= std::min(nwg, size) && reference == 0; ++g)
      if (nearestInt(rec[std::size_t(8 + g * L)]) == 5) reference = nearestInt(rec[std::size_t(9 + g * L)]);
  if (reference == 0) return box("GRES73", "RESULTING DISPLACEMENTS FROM 'MORVAT' NOT FOUND,", -1);
  // The value count sits in word 5 for groups of 4 words and in word 6 for groups of 8, where
  // CONL88 also puts it; the values follow directly.
  const std::size_t countWord = L == 4 ? 4 : 5;  // word 5 or 6
  std::vector<Real> wsub(std::size_t(std::max<Int>(safe.MAXSUB(), 6) * std::max<Int>(safe.MAXSUB(), 6)));
  for (Int j = 1; j <= NLC; ++j) {
    // Cleared for each load case, since a node without a record (7306) is skipped and would
    // otherwise keep the values of the case before.
    std::fill(ADIS.begin(), ADIS.end(), 0.0);
    for (Int k = 1; k <= NODPIL; ++k) {
      const Int refs[3] = {reference, k, j};
      GRES73_D("AMDDISP", nwg, refs, 3, rec.data(), size, st);
      if (st == 7306) continue;
      if (st != 0) return box("GRES73", "NODAL DISPLACEMENT VECTORS FROM 'MORVAT' NOT FOUND", st, {"NODE I:", "LOCAL LOADCASE:"}, {k, j});
      const Int freedoms = heads.freedoms[std::size_t(k - 1)];
      // A record too short to hold the count gives -1, which fails the comparison below. With 6
      // freedoms and the count in word 6, at least 12 words must have been read.
      const Int n = nwg > Int(countWord) ? nearestInt(rec[countWord]) : -1;
      if (n != freedoms || Int(countWord) + 1 + n > std::min(nwg, size))
        return check("NUMBER OF DEGREES OF FREEDOM DOES NOT CORRESPOND WITH MODEL", "WHEN READING FROM MATRIX INTERFACE FILE.",
                     {"NODE NO.:", "DEGREES OF FREEDOM:", "LOCAL LOADCASE:"}, {k, n, j});
      for (Int i = 0; i < n; ++i)
        ADIS[std::size_t(heads.firstRow[std::size_t(k - 1)] - 1 + i)] = rec[countWord + 1 + std::size_t(i)];
    }
    Int t = 0;
    // The 1 before the error word makes this transfer store column j, where the calls with -1 in
    // PILE88 and CONL88 read.
    TRAM82(ADIS.data(), kDescriptorArray, IPV, 1, j, rows, 1, wsub, 1, t);
    if (t < 0) {
      IERD = -3;
      return;
    }
    if (safe.IPSW09() > 4) {
      writeMessage(" ADIS FROM MORVAT (PILE91):");
      for (Int r = 0; r < rows; ++r) writeMessage(realField("(1PE15.7)", ADIS[std::size_t(r)]));
    }
  }
}

}  // namespace pelmox
