// MIGT80, TRCH80, GNTR80 and TRAN80. A reference's nine direction cosines, column by column,
// form M; the block is M' with its columns made orthonormal by MODG11 after a relative test of
// their independence. Nodes with equal keys ((reference, 0) for 3 freedoms, (-TRANSD, -TRANSR)
// for 6) share one block. The supermatrix is block diagonal (type 3): MDI in array 41, MA in
// array 42, blocks on the transformation file (MDFI word 21).
#include "model/node_transformations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/property_lookup.hpp"
#include "loads/reference_index.hpp"
#include "matrix/gram_schmidt.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// MIGT80 reads the first 3 * kBntrcos = 120 words of MLADI, three for each group number up to the
// higher of these two; a group with a higher number would need a longer read.
constexpr Int kBndof = 39, kBntrcos = 40;
// The slot in the block of IPMPLC that points to a list has the list's array number, so readList
// takes one argument for both: MIGT is in array 20 and its pointer in word IPMPLC + 19.
constexpr Int kMigtArray = 20, kMgttArray = 28, kMdiArray = 41, kMaArray = 42;


// Words 1..N of the list at MPLCD slot SLOT (array SLOT) of the block IPMPLC.
bool readList(Int ipmplc, Int slot, Int n, std::vector<Int>& out, bool& failed) {
  out.assign(static_cast<std::size_t>(std::max<Int>(n, 0)), 0);
  const Int first = elements::readControlWord(12, ipmplc + slot - 1, failed);
  if (failed) return false;
  if (n > 0) {
    // A count above zero with no pointer returns false but leaves FAILED unset. TRCH80 uses the
    // difference to give -2 here and -1 for a failed transfer, so a caller must test the result as
    // well as FAILED.
    if (first < 1) return false;
    Int ip = first;
    NCDR01(slot, ip, n, out.data());
    if (safe.IERR() < 0) failed = true;
  }
  return !failed;
}

// Reserves the words of LIST at the end of array IA and writes them; the first word.
Int storeList(Int ia, const std::vector<Int>& list, bool& failed) {
  const Int first = IACD03(ia, static_cast<Int>(list.size()));
  if (safe.IERR() < 0) {
    failed = true;
    return 0;
  }
  // The transfer gets its own copy of the address, because the caller stores FIRST as the pointer
  // to the list. An empty list gets a first word but writes nothing.
  Int ip = first;
  if (!list.empty()) NCDW01(ia, ip, static_cast<Int>(list.size()), list.data());
  if (safe.IERR() < 0) failed = true;
  return first;
}

// Nothing is written once FAILED is set, so a row of calls can be tested once at its end and the
// stores after a failure leave their words alone.
void store(Int ia, Int ip, Int value, bool& failed) {
  if (failed) return;
  NCDW01(ia, ip, 1, &value);
  if (safe.IERR() < 0) failed = true;
}

void printTen(const std::vector<Int>& list) {
  for (std::size_t i = 0; i < list.size(); i += 10) {
    std::string l;
    for (std::size_t k = i; k < std::min(list.size(), i + 10); ++k) l += intField(list[k], 8);
    writeMessage(l);
  }
}

}  // namespace

// One pass over the BNDOF records collects nodes, types and blocks in memory, while each new block
// goes to the transformation file at once. The lists, pointers and counts follow only when every
// record has passed, so a bad record leaves the pointers and counts of MIGT and MGTT as they were.
void MIGT80(Int IELT, Int& IERR) {
  IERR = 0;
  Int node = 0;  // the node of the record being handled, 0 between records
  auto fail = [&] {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM MIGT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
    WRLINE(std::string_view(" *** ERROR *** Generation of node transformation failed"));
    // Cleared before the control words are read for the message, and again below if those reads
    // fail, so that the caller learns of the failure through IERR.
    safe.IERR() = 0;
    Int seltyp = 0, element = IELT;
    NSNO00('N', seltyp, element);
    Int external = 0;
    if (node > 0) {
      bool failed = false;
      // Array 11 has 14 words per superelement and the 13th points to its block in array 12; for
      // IELT 3 that is word 14 * 2 + 13 = 41.
      const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
      const Int ip77 = elements::readControlWord(12, ipmplc + 76, failed);
      if (ip77 > 0) external = elements::readControlWord(77, ip77 + node - 1, failed);
      if (failed) safe.IERR() = 0;
    }
    WRLINE("     for superelement number" + intField(seltyp, 8) + " node number" + intField(external, 8));
  };
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int ip15 = elements::readControlWord(12, ipmplc + 14, failed);
  Int ip63 = elements::readControlWord(12, ipmplc + 62, failed);
  const Int nnod = elements::readControlWord(13, ip13, failed);
  std::vector<Int> mladi(3 * kBntrcos);
  if (!failed && !readControlWords(57, ip57, 3 * kBntrcos, mladi.data())) failed = true;
  if (failed) return fail();
  const GroupEntry bndof = groupEntry(mladi.data(), kBndof);
  const GroupEntry cosines = groupEntry(mladi.data(), kBntrcos);
  // No BNDOF group is a normal case: IERR stays 0 and no transformation data are written. The test
  // comes before that for cosines, which are an error only when BNDOF records ask for them.
  if (bndof.words < 1) return;
  if (cosines.words < 1) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR *** TRANSFORMATIONS SPECIFIED BUT DIRECTION COSINES ARE NOT GIVEN");
    CHGLIN(1);
    WRLINE(std::string_view(" *** ERROR *** Transformations are specified but the transformation matrix is missing."));
    return fail();
  }
  // Without a pointer in slot 63 CREF80 runs first, ahead of the FREF80 look-ups that rotation
  // makes for each new reference.
  if (ip63 < 1) {
    Int f = 0;
    CREF80(IELT, f);
    if (f < 0) return fail();
  }
  const Int file = elements::readControlWord(kMdfiTable, 21, failed);
  if (failed) return fail();

  const Int trace = safe.IPSW08();
  // STARTS holds the first row of each block, counted from 1, and one closing entry, so it is
  // always one longer than ADDRESSES. A 3x3 block followed by a 6x6 block gives 1, 4, 10.
  std::vector<Int> migt, mgtt, starts = {1}, addresses;
  std::vector<std::pair<Int, Int>> keys;
  // A key takes two words, hence half of NIWORK. Beyond this limit equal keys are no longer
  // recognised and each further node gets a block of its own: more blocks, but the same
  // transformations.
  const std::size_t keyLimit = static_cast<std::size_t>(std::max<Int>(safe.NIWORK() / 2, 0));
  // The orthonormal 3x3 matrix of reference REF (identity for 0), false after the messages.
  auto rotation = [&](Int ref, std::array<Real, 9>& R) {
    R = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (ref == 0) return true;
    std::array<Real, 13> rec{};
    Int idtype = 0, e = 0;
    FREF80(IELT, 10, ref, 13, rec, idtype, e);
    if (e < 0) return false;
    if (idtype != kBntrcos) {
      // A reference without its direction cosines cannot give a transformation.
      const std::string text =
          " *** ERROR *** TRANSFORMATIONS SPECIFIED BUT NO DIRECTION COSINES GIVEN FOR TRANSFORMATION NUMBER:" +
          intField(ref, 8);
      writeMessageBlanks(1);
      writeMessage(text);
      CHGLIN(1);
      WRLINE(text);
      return false;
    }
    const Real* c = &rec[1];
    // This transposes while copying: the cosines hold M column by column after the leading word of
    // the record, and R is M' in column order. R[3], row 1 and column 2 of M', therefore comes
    // from c[1], row 2 and column 1 of M.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) R[static_cast<std::size_t>(i + 3 * j)] = c[j + 3 * i];
    // Cosines that are dependent up to rounding would be normalised from their remainder.
    const Real det = R[0] * (R[4] * R[8] - R[7] * R[5]) - R[3] * (R[1] * R[8] - R[7] * R[2]) +
                     R[6] * (R[1] * R[5] - R[4] * R[2]);
    // SCALE is the product of the three column lengths, which makes the test independent of the
    // length of the given vectors: perpendicular columns of length 2 give a determinant of size 8
    // against a scale of 8.
    Real scale = 1.0;
    for (int j = 0; j < 3; ++j)
      scale *= std::sqrt(R[3 * j] * R[3 * j] + R[3 * j + 1] * R[3 * j + 1] + R[3 * j + 2] * R[3 * j + 2]);
    // Written as a negated "greater than" so that a column of zeros (0 > 0 is false) and a
    // determinant that is not a number are refused too. MODG11 below then never gets such columns.
    if (!(std::fabs(det) > 1.0e-10 * scale)) {
      writeMessageBlanks(1);
      writeMessage(" *** ERROR *** DIRECTION COSINES OF TRANSFORMATION NUMBER" + intField(ref, 8) +
                   " ARE DEPENDENT");
      return false;
    }
    MODG11(3, 3, R.data(), safe.IW(), e);
    return e >= 0;
  };

  RecordWalker walk(bndof);
  Int count = 0;
  std::vector<Real> data;
  while (walk.next(count, data, 3)) {
    // Set before any check of the record, so that fail can name the node. The record has the
    // internal number, which fail turns into the external one through array 77.
    node = nearestInt(data[0]);
    const Int transd = nearestInt(data[1]), transr = nearestInt(data[2]);
    if (trace > 3)
      writeMessage("BNDOF-RECORD   : NODENO=" + intField(node, 8) + " TRANSD=" + intField(transd, 8) +
                   " TRANSR=" + intField(transr, 8));
    // The range must hold before the next step, which uses the node number as an index into array
    // 15.
    if (node < 1 || node > nnod) return fail();
    // Array 15 holds the first freedom of each node, and the entry after it closes the node's
    // range: entries 13 and 19 mean six freedoms.
    const Int n = elements::readControlWord(15, ip15 + node, failed) - elements::readControlWord(15, ip15 + node - 1, failed);
    if (failed) return fail();
    if (n != 3 && n != 6) {
      const std::string text = " *** ERROR *** NO. OF FREEDOMS IS NOT THREE OR SIX, NDOF =" + intField(n, 4);
      writeMessageBlanks(1);
      writeMessage(text);
      CHGLIN(1);
      WRLINE(text);
      return fail();
    }
    std::pair<Int, Int> key;
    if (n == 3) {
      // The node is left out of both lists and the walk goes on. IERR keeps the value 2 to the end
      // unless a later failure sets -1. If every record is skipped, the lists are stored empty
      // with count 0, and GNTR80 and TRAN80 then find nothing to do.
      if (transd == 0 && transr == 0) {
        writeMessage(" *** WARNING FROM MIGT80");
        writeMessage("     BNDOF - RECORD SKIPPED AS BOTH TRANSFORMATION REFERENCE NUMBERS WERE ZERO");
        IERR = 2;
        continue;
      }
      if (transd != 0 && transr != 0) {
        writeMessage(" *** WARNING FROM MIGT80");
        writeMessage("     NODE" + intField(node, 8) +
                     " NDOF=3 AND BOTH TRANSFORMATION REFERENCE NUMBERS WERE DIFFERENT FROM ZERO. TRANSNOD IS USED.");
      }
      key = {transd != 0 ? transd : transr, 0};
    } else {
      // The minus signs keep the two sizes apart: with reference 5 for the translations and none
      // for the rotations the key is (-5, 0), while a node of three freedoms with reference 5 has
      // (5, 0). Without them a 6-freedom node could be given a 3x3 block. Two zero references are
      // not skipped here but give an identity block.
      key = {-transd, -transr};
    }
    const auto known = std::find(keys.begin(), keys.end(), key);
    Int type = 0;
    if (known != keys.end()) {
      // KEYS gets one entry for every block, in the order of the blocks, so the position counted
      // from 1 is the block number that MGTT needs.
      type = static_cast<Int>(known - keys.begin()) + 1;
    } else {
      std::array<Real, 9> R1{}, R2{};
      if (!rotation(std::abs(key.first), R1)) return fail();
      std::vector<Real> block(static_cast<std::size_t>(n * n), 0.0);
      if (n == 3) {
        std::copy(R1.begin(), R1.end(), block.begin());
      } else {
        if (transd == transr) R2 = R1;
        else if (!rotation(transr, R2)) return fail();
        // The block is stored by columns with six rows. R1 fills rows and columns 1 to 3, R2 rows
        // and columns 4 to 6, and the coupling parts stay zero. The first word of R2 lands at
        // index 3 + 6 * 3 = 21, the offset at which nodeBlock reads it back.
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            block[static_cast<std::size_t>(i + 6 * j)] = R1[static_cast<std::size_t>(i + 3 * j)];
            block[static_cast<std::size_t>(3 + i + 6 * (3 + j))] = R2[static_cast<std::size_t>(i + 3 * j)];
          }
      }
      Int f = file;
      const Int address = IAMD03(f, n * n);
      // MAWT02 works on a copy, since ADDRESS must still be the first word of the block when it is
      // added to the list for MA.
      Int p = address;
      if (safe.IERR() >= 0) MAWT02(f, p, n * n, block.data());
      if (safe.IERR() < 0) return fail();
      addresses.push_back(address);
      starts.push_back(starts.back() + n);
      if (keys.size() < keyLimit) keys.push_back(key);
      else keys.emplace_back(0, 1);  // not remembered: never matched (no real key is (0, 1))
      type = static_cast<Int>(starts.size()) - 1;
      if (trace > 3)
        writeMessage("KELDAT GROUP TRANSFORMATION TYPE " + intField(type, 5) + "  GENERATED. NDOF =" + intField(n, 3));
    }
    migt.push_back(node);
    mgtt.push_back(type);
  }
  if (walk.failed()) return fail();
  // From here on a failure belongs to no single record, so the message shows node number 0.
  node = 0;
  const Int ntr = static_cast<Int>(addresses.size());
  // Word 3 is the type, word 4 the array of MA, word 5 its first word (filled in below), word 6
  // the number of blocks, and the block starts follow from word 8. GNTR80 and TRAN80 use these
  // positions, so the layout cannot change here alone.
  std::vector<Int> mdi = {0, 0, 3, kMaArray, 0, ntr, -1};
  mdi.insert(mdi.end(), starts.begin(), starts.end());
  // Two words precede the addresses, so block number k has its address in word k + 2 of MA, which
  // nodeBlock reads at PMA + 1 + ITRANS.
  std::vector<Int> ma = {file, 0};
  ma.insert(ma.end(), addresses.begin(), addresses.end());
  // MA has to be stored before MDI, because its first word is part of the MDI that is written
  // next.
  const Int pma = storeList(kMaArray, ma, failed);
  mdi[4] = pma;
  const Int pmdi = storeList(kMdiArray, mdi, failed);
  const Int p20 = storeList(kMigtArray, migt, failed);
  const Int p28 = storeList(kMgttArray, mgtt, failed);
  store(12, ipmplc + 19, p20, failed);
  store(12, ipmplc + 27, p28, failed);
  store(12, ipmplc + 100, pmdi, failed);
  store(13, ip13 + 3, static_cast<Int>(migt.size()), failed);
  store(13, ip13 + 6, static_cast<Int>(mgtt.size()), failed);
  if (failed) return fail();
  if (trace >= 1) {
    writeMessage(" MATRIX OF INPUT GROUPS WITH TRANSFORMATIONS (MIGT):");
    writeMessage(" " + std::string(51, '*'));
    printTen(migt);
    writeMessageBlanks(6);
    writeMessage(" MATRIX OF GROUP TRANSFORMATION TYPES (MGTT):");
    writeMessage(" " + std::string(44, '*'));
    printTen(mgtt);
  }
}

void TRCH80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR) {
  IERR = 0;
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int nmigr = elements::readControlWord(13, ip13 + 2, failed), nigt = elements::readControlWord(13, ip13 + 3, failed);
  if (failed) {
    IERR = -1;
    return;
  }
  // A negative count ends the check quietly with IERR 0; a count of zero gives an empty list and
  // so no warning either.
  if (nmigr < 0 || nigt < 0) return;
  std::vector<Int> migr, migt;
  if (!readList(ipmplc, 19, nmigr, migr, failed) || !readList(ipmplc, 20, nigt, migt, failed)) {
    IERR = failed ? -1 : -2;
    return;
  }
  // Entries of zero or below in the list of retained nodes are passed over before the search. One
  // common node is enough, as the warning is given once for the superelement and names no node.
  const bool any = std::any_of(migr.begin(), migr.end(), [&](Int n) {
    return n > 0 && std::find(migt.begin(), migt.end(), n) != migt.end();
  });
  if (!any) return;
  for (const std::string& l :
       {std::string(""),
        " *** WARNING from data check of superelement " + intField(ISETYP, 8) + " on level" + intField(LEVEL, 3),
        std::string(""), std::string("     The superelement has got supernodes with transformations."),
        std::string("     Note that other superelements coupled to the current superelement"),
        std::string("     must have the same transformation in corresponding supernodes."),
        std::string("     The node keeps the transformation on the levels above."),
        std::string("     See also the user manual.")}) {
    WRLINE(std::string_view(l));
    writeMessage(l);
  }
}

namespace {

// GNTR80's search and read: the 3x3 block of the translations (ROTATIONS false) or, of a 6x6
// block, of the rotations; a 3x3 block serves both.
void nodeBlock(Int IELT, Int INOD, Int* IWARR, Int NWARR, Int& ITRANS, Real* T, bool rotations,
               Int& IERR) {
  ITRANS = 0;
  // The identity is set before anything is looked up (indices 0, 4 and 8 are the diagonal), so a
  // node without a transformation returns a usable T with ITRANS 0 and IERR 0.
  for (int k = 0; k < 9; ++k) T[k] = k % 4 == 0 ? 1.0 : 0.0;
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM GNTR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + "   INOD =" + intField(INOD, 8) + "   NWARR=" + intField(NWARR, 8));
  };
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int nigt = elements::readControlWord(13, ip13 + 3, failed), nmgtt = elements::readControlWord(13, ip13 + 6, failed);
  if (failed) return fail(-1);
  if (nigt < 1) return;
  const Int ip20 = elements::readControlWord(12, ipmplc + 19, failed);
  if (failed) return fail(-1);
  Int hit = 0, e = 0;
  ICDS01(kMigtArray, ip20, nigt, INOD, IWARR, NWARR, hit, e);
  if (e < 0 || NWARR < 1) return fail(-2);
  if (hit == 0) return;
  // HIT is an address in array 20, not a position in the list: with the list starting at word 101,
  // a hit at 103 is the third node.
  const Int k = hit - ip20 + 1;
  // Without an MGTT list every listed node has a block of its own, and its position serves as the
  // type. TRAN80 follows the same rule.
  ITRANS = nmgtt < 1 ? k : elements::readControlWord(kMgttArray, elements::readControlWord(12, ipmplc + 27, failed) + k - 1, failed);
  const Int pmdi = elements::readControlWord(12, ipmplc + 100, failed);
  if (failed) return fail(-1);
  if (pmdi < 1) return fail(-3);
  if (elements::readControlWord(kMdiArray, pmdi + 2, failed) != 3) return fail(failed ? -1 : -4);
  // The type is checked against the number of blocks before it is used as an index, since the
  // block starts and the addresses read below are found from it.
  if (ITRANS < 1 || ITRANS > elements::readControlWord(kMdiArray, pmdi + 5, failed)) return fail(failed ? -1 : -5);
  const Int n = elements::readControlWord(kMdiArray, pmdi + 7 + ITRANS, failed) - elements::readControlWord(kMdiArray, pmdi + 6 + ITRANS, failed);
  if (failed) return fail(-1);
  if (n != 3 && n != 6) return fail(-6);
  const Int pma = elements::readControlWord(kMdiArray, pmdi + 4, failed);
  const Int file = elements::readControlWord(kMaArray, pma, failed), address = elements::readControlWord(kMaArray, pma + 1 + ITRANS, failed);
  if (failed) return fail(-1);
  const Int first = rotations && n == 6 ? 3 : 0;
  for (Int c = 0; c < 3; ++c) {
    // The address is worked out afresh for each column. The rotations of a 6x6 block start at
    // offsets 21, 27 and 33, its translations at 0, 6 and 12, and a 3x3 block is read at 0, 3 and
    // 6.
    Int p = address + (first + c) * n + first;
    MARD02(file, p, 3, T + 3 * c);
  }
  if (safe.IERR() < 0) return fail(-1);
}

}  // namespace

void GNTR80(Int IELT, Int INOD, Int* IWARR, Int NWARR, Int& ITRANS, Real* T, Int& IERR) {
  nodeBlock(IELT, INOD, IWARR, NWARR, ITRANS, T, false, IERR);
}

void nodeRotationTransformation(Int IELT, Int INOD, Int* IWARR, Int NWARR, Int& ITRANS, Real* T,
                                Int& IERR) {
  nodeBlock(IELT, INOD, IWARR, NWARR, ITRANS, T, true, IERR);
}

// The supermatrix B is changed in place, node by node and column partition by column partition. A
// second call for the same B would turn the rows again, and a failure on the way leaves the parts
// already handled turned.
void TRAN80(Int IELT, Int INDEX, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM TRAN80");
    writeMessage("     ERROR FLAG= " + intField(IERR, 4));
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT =" + intField(IELT, 6) + "INDEX =" + intField(INDEX, 6));
  };
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int mdiB = INDEX > 0 ? elements::readControlWord(12, ipmplc + INDEX - 1, failed) : -INDEX;
  if (failed) return fail(-1);
  // No supermatrix in the slot, or INDEX 0, means there is nothing to turn; IERR stays 0.
  if (mdiB == 0) return;
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int nigt = elements::readControlWord(13, ip13 + 3, failed), nmgtt = elements::readControlWord(13, ip13 + 6, failed);
  if (failed) return fail(-1);
  if (nigt < 1) return;
  std::vector<Int> migt, mgtt;
  if (!readList(ipmplc, 20, nigt, migt, failed)) return fail(-1);
  if (nmgtt > 0 && !readList(ipmplc, 28, nigt, mgtt, failed)) return fail(-1);
  const Int mdiT = elements::readControlWord(12, ipmplc + 100, failed);
  const Int ip15 = elements::readControlWord(12, ipmplc + 14, failed);
  if (failed || mdiT < 1) return fail(-1);

  // B's description; a vector becomes a rectangular matrix of one column in place.
  std::array<Int, 7> head{};
  Int ip = mdiB;
  NCDR01(kMdiArray, ip, 7, head.data());
  if (safe.IERR() < 0) return fail(-1);
  const Int nrp = head[5];
  // The change of type is stored and stays after the call. The column starts 1 and 2 go right
  // behind the NRP + 1 row starts, so the description of a vector must have room for 10 + NRP
  // words: with NRP 4 they are its 13th and 14th words.
  if (head[2] == 2) {
    store(kMdiArray, mdiB + 2, 5, failed);
    store(kMdiArray, mdiB + 6, 1, failed);
    store(kMdiArray, mdiB + 8 + nrp, 1, failed);
    store(kMdiArray, mdiB + 9 + nrp, 2, failed);
    if (failed) return fail(-1);
    head[6] = 1;
  } else if (head[2] != 5) {
    return fail(-4);
  }
  const Int ncp = head[6];
  std::vector<Int> rows(static_cast<std::size_t>(nrp + 1)), cols(static_cast<std::size_t>(ncp + 1));
  ip = mdiB + 7;
  NCDR01(kMdiArray, ip, nrp + 1, rows.data());
  // IP is not set again: this read carries on behind the row starts, where the column starts lie.
  NCDR01(kMdiArray, ip, ncp + 1, cols.data());
  if (safe.IERR() < 0) return fail(-1);
  // The last row start is one past the end, so this is the number of rows of B.
  const Int lastRow = rows.back() - 1;
  // At least 6, so that the work area can always take a whole node block, however small the
  // submatrices are.
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 6);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub + 36)), T(36), B, C;
  for (Int k = 0; k < nigt; ++k) {
    const Int node = migt[static_cast<std::size_t>(k)];
    const Int j = nmgtt > 0 ? mgtt[static_cast<std::size_t>(k)] : k + 1;
    const Int s0 = elements::readControlWord(kMdiArray, mdiT + 6 + j, failed), s1 = elements::readControlWord(kMdiArray, mdiT + 7 + j, failed);
    const Int i1 = elements::readControlWord(15, ip15 + node - 1, failed);
    if (failed) return fail(-1);
    const Int n = s1 - s0;
    // A node whose first freedom lies beyond the last row of B has no rows there and is passed
    // over, which lets B cover only the leading freedoms. The test comes before that of the block
    // size, so such a node cannot cause -3.
    if (i1 > lastRow) continue;
    if (n != 3 && n != 6) return fail(-3);
    Int e = 0;
    // With -1 TRAM82 fetches into T, with 1 it stores, as for C below. The same start serves for
    // row and column because the blocks lie on the diagonal.
    TRAM82(T.data(), kMdiArray, mdiT, s0, s0, n, n, wsub, -1, e);
    if (e < 0) return fail(-3);
    for (Int c = 0; c < ncp; ++c) {
      // B is taken one column partition at a time, which limits the work arrays to N rows by the
      // width of the partition; starts 1 and 7 give a width of 6.
      const Int c0 = cols[static_cast<std::size_t>(c)], w = cols[static_cast<std::size_t>(c + 1)] - c0;
      B.assign(static_cast<std::size_t>(n * w), 0.0);
      C.assign(static_cast<std::size_t>(n * w), 0.0);
      TRAM82(B.data(), kMdiArray, mdiB, i1, c0, n, w, wsub, -1, e);
      if (e < 0) return fail(-3);
      Int m = 0;
      // The product needs an array of its own, as each row of the result uses all N rows of B. C
      // then replaces the same rows and columns that B was read from.
      MULT10(T.data(), B.data(), C.data(), n, n, w, 2, m);
      if (m < 0) return fail(-2);
      TRAM82(C.data(), kMdiArray, mdiB, i1, c0, n, w, wsub, 1, e);
      if (e < 0) return fail(-3);
    }
  }
}

}  // namespace pelmox
