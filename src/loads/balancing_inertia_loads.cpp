// INAB80, LCOP82, INRE80, INRL80, INRB80. The relief accelerations of a first-level
// superelement are BRIGAC-form records (MGLADI words 10-12); elements with a mass matrix get
// M·(−a) at their nodes through LACC80, beams the consistent vectors of the span loads that
// BRIG80 made from the same records. Each element's block goes through the scratch file (array
// 58 word 31) into the load sums (PSUM80) and its load matrix (ADDP81).
#include "loads/balancing_inertia_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/beam_hinges.hpp"
#include "elements/element_load_addition.hpp"
#include "elements/span_load_warnings.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_loads.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "loads/element_inertia_loads.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/load_sums.hpp"
#include "loads/relief_accelerations.hpp"
#include "loads/rigid_body_accelerations.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {
// Balances first-level superelements after inertia relief in two stages that share a per-element
// address table in array 2 and the area triples in array 67. INAB80 must run first: it writes the
// span-load records of the beams, stores where each beam's records start, and ends by calling
// LCOP82. INRE80 then reads the two element record groups in step and hands each element to INRB80
// for beams or INRL80 for types with a known node count. Both build a block of load columns in a
// scratch file, pass it to PSUM80 and ADDP81, and release it. Errors travel upward as negative
// IERR values, and a called routine's failure becomes -2 in its caller.
constexpr Int kGcoord = 6, kGelmnt1 = 7, kGelref1 = 8, kBeload1 = 47;
constexpr Int kBeamWords = 35, kGelmWords = 100, kFirstFreeWork = 61;

// Array 11 holds 14 words per superelement, and both IELT and k count from 1. Word 5 of entry 2 is
// therefore at 14 * 1 + 5 = 19.
Int entryWord(Int IELT, Int k) { return ICDR00(11, 14 * (IELT - 1) + k); }

// Node count of the element types that get inertia loads from their mass matrix; 0 otherwise.
Int nodeCount(Int ELTYP) {
  // A zero sends INRE80 to its branches for unsupported or unknown types. Type 15 has a count here
  // too, so INRE80 has to test for it before it asks this function.
  switch (ELTYP) {
    case 3: case 22: case 23: case 25: case 59: return 3;
    case 6: case 26: case 27: case 32: case 34: return 6;
    case 8: case 21: case 28: case 29: case 35: return 8;
    case 9: case 24: case 33: case 60: return 4;
    case 10: case 12: case 15: return 2;
    case 11: return 1;
    case 20: return 20;
    case 30: return 15;
    case 31: return 10;
    default: return 0;
  }
}

// One line on the print file after an empty one, repeated on IW.
void printAndMessage(const std::string& line) {
  CHGLIN(1);
  WRLINE(std::string_view(line));
  writeMessage(line);
}

// The GELM trace of an element routine's error return.
void gelmTrace(const Real* GELM, Int NGELM, Int ISE) {
  if (NGELM > 0) PRRM30(GELM, 1, std::min<Int>(NGELM, kGelmWords), "GELM", ISE);
}
}  // namespace

// Collects two (file, address, words) triples, the input records from the load group table and the
// inertia records from array 67, and lets LCOP81 build one copy table from both. INAB80 calls it
// after storing its triple, since the inertia triple is read back from array 67 here.
void LCOP82(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING LCOP82 IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("LCOP82", IERR, IELT);
  };
  const Int p12 = mplcdStart(IELT);
  const Int NSE = entryWord(IELT, 1), NLT = entryWord(IELT, 5);
  const Int p57 = ICDR00(12, p12 + 56), p61 = ICDR00(12, p12 + 60),
            p67 = ICDR00(12, p12 + 66);
  std::array<Int, 3> input{}, inertia{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kBeload1, input)) return fail(-1);
  Int ip = p67 + 24;
  if (p67 > 0) NCDR01(67, ip, 3, inertia.data());
  if (safe.IERR() < 0) return fail(-1);
  // With no records of either kind nothing is allocated, and the call still counts as a success.
  if (input[2] < 1 && inertia[2] < 1) return;
  Int p68 = ICDR00(12, p12 + 67);
  // The six-word header is made once, cleared, and its address kept in word 68 of the
  // superelement's block in array 12. A later call finds it there and only replaces the table
  // address in its fifth word.
  if (p68 < 1) {
    p68 = IACD03(68, 6);
    ip = p68;
    CDAC01(68, ip, 6, 0);
    ip = p12 + 67;
    SCDW00(12, ip, p68);
  }
  // A request for zero words yields the next free address without claiming anything. LCOP81 fills
  // the table from Q, and its length is known only afterwards.
  const Int Q = IACD03(68, 0);
  ip = p68 + 4;
  SCDW00(68, ip, Q);
  if (safe.IERR() < 0) return fail(-1);
  Int length = 0, f = 0;
  LCOP81(NSE, NLT, {input[0], input[1], input[2], inertia[0], inertia[1], inertia[2]}, p61, Q,
         length, f);
  if (f < 0) return fail(-2);
  // Now the words are claimed. The address must come out as Q again; a difference means the space
  // in array 68 moved in the meantime, and the stored table address would be wrong.
  if (length > 0 && IACD03(68, length) != Q) return fail(-1);
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING LCOP82");
}

// Fills array 2 for INRB80: word 1 is the number of records per beam and word 1 + ISE the address
// of the first record of element ISE. The outputs get their values before the first return, so the
// caller has them even when there are no beams.
void INAB80(Int IELT, Int& IAIRLO, Int& IPIRLO, Int& IERR) {
  IERR = 0;
  IAIRLO = 2;
  IPIRLO = 1;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING INAB80 IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    CHGLIN(1);
    WRLINE(std::string_view(" *** ERROR *** Processing inertia load for beam elements failed"));
    loadErrorReturn("INAB80", IERR, IELT);
  };
  const Int p12 = mplcdStart(IELT);
  const Int NSE = entryWord(IELT, 1), NLT = entryWord(IELT, 5);
  const Int p53 = ICDR00(12, p12 + 52), p61 = ICDR00(12, p12 + 60), p67 = ICDR00(12, p12 + 66);
  const Int nbeams = p53 > 0 ? ICDR00(53, p53 + 14) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (nbeams < 1) return;
  Int ip = 2;
  // Clears the address words of all NSE elements. Those that have no beam record keep 0, which
  // INRB80 takes as "no span loads".
  if (NSE > 0) CDAC01(2, ip, NSE, 0);
  std::vector<Real> area;
  Int nlt = 0;
  if (reliefCard(IELT, area, nlt) < 0) return fail(-1);
  if (area.size() < 2 || nearestInt(area[0]) < 1) return fail(-4);
  const Int IHLC = ICDR00(61, p61);
  Int first = 0, last = 0, reserve = 0;
  if (!reliefRange(area, IHLC, std::max<Int>(NLT, IHLC), first, last, reserve)) return fail(-3);
  // One record is expected per load case of the range, so cases 3 to 7 give 5. INRB80 walks this
  // many records for each beam.
  ip = 1;
  SCDW00(2, ip, last - first + 1);
  std::array<Int, 3> acc{};
  std::array<Int, 6> beamArea{};  // MGLADI words 25-30
  ip = p67 + 9;
  NCDR01(67, ip, 3, acc.data());
  ip = p67 + 24;
  NCDR01(67, ip, 6, beamArea.data());
  if (safe.IERR() < 0) return fail(-1);
  // The acceleration records must exist by now, because both CRIG80 and BRIG80 read them through
  // this triple.
  if (acc[2] < 1) return fail(-6);
  Int nwrig = 0, f = 0;
  CRIG80(acc.data(), nwrig, f);
  if (f < 0) return fail(-2);
  if (nwrig < 1) return fail(-3);
  // ACCB80 may already have reserved the relief area. If not, it is reserved here for the longest
  // record, 25 words: 3 load cases and 2 beams need 150 words.
  if (beamArea[5] < 1) {
    Int file = ICDR00(58, 43);
    const Int words = (last - first + 1) * 25 * nbeams;
    const Int address = IAMS03(file, words);
    if (safe.IERR() > 0) safe.IERR() = 0;
    if (safe.IERR() < 0) return fail(-1);
    // With no earlier span loads, the triple for all records starts at the same place as the
    // relief triple, so that adding the written words below gives its full length.
    if (beamArea[2] < 1) beamArea[0] = file, beamArea[1] = address;
    beamArea[3] = file, beamArea[4] = address, beamArea[5] = words;
  }
  std::array<Int, 3> beams{};
  ip = p67;
  NCDR01(67, ip, 3, beams.data());
  if (safe.IERR() < 0) return fail(-1);
  Int IADBEL[3] = {beamArea[3], beamArea[4], 0};
  Int read = 0;
  Real ec[kBeamWords] = {};
  // Returns false both at the end of the beam records and on a read error. The status test after
  // the loop tells the two apart.
  auto nextBeam = [&] {
    if (read + kBeamWords > beams[2]) return false;
    Int at = beams[1] + read;
    MARD02(beams[0], at, kBeamWords, ec);
    read += kBeamWords;
    return safe.IERR() >= 0;
  };
  bool more = nextBeam();
  // Merges the element numbers with the beam records, which must be in ascending order of ISE. For
  // beams 3 and 7, elements 1 and 2 pass by, 3 takes the first record and 7 the next. A record
  // with a number already passed would match nothing and hold up the ones behind it.
  for (Int ISE = 1; more && ISE <= NSE; ++ISE) {
    if (nearestInt(ec[0]) != ISE) continue;
    ip = 1 + ISE;
    // The address has to be stored before BRIG80, which moves IADBEL[1] past the records it
    // writes.
    SCDW00(2, ip, IADBEL[1]);
    // The beam record keeps the coordinates axis by axis, three values each from ec[2], ec[5] and
    // ec[8]. BRIG80 gets them end by end: x, y, z of end 1, then of end 2.
    const Real XYZ[6] = {ec[2], ec[5], ec[8], ec[3], ec[6], ec[9]};
    BRIG80(ISE, IHLC, XYZ, ec[11], ec[16], acc.data(), IADBEL, f);
    if (f < 0) return fail(-2);
    more = nextBeam();
  }
  if (safe.IERR() < 0) return fail(-1);
  const Int written = IADBEL[1] - beamArea[4];
  writeMessage("     INAB80: NWALLO =" + intField(beamArea[5], 10));
  writeMessage("             NWBELO =" + intField(written, 10));
  if (written > beamArea[5]) return fail(-5);
  // Returns the unused tail. If 2 beams with 3 real cases reserved 150 words but wrote records of
  // 17, 102 words are used and 48 go back, starting 102 words into the area.
  if (beamArea[5] > written) REMS03(beamArea[3], beamArea[4] + written, beamArea[5] - written);
  if (safe.IERR() > 0) safe.IERR() = 0;
  beamArea[5] = written;
  // The first triple grows to cover the relief records as well. ACCB80 places the relief area
  // directly behind its own records, so one address and one length describe both.
  beamArea[2] += written;
  ip = p67 + 24;
  NCDW01(67, ip, 6, beamArea.data());
  if (safe.IERR() < 0) return fail(-1);
  LCOP82(IELT, f);
  if (f < 0) return fail(-2);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING INAB80");
}

// Multiplies through LACC80 in a scratch block of NBGLOB rows and NLC columns, then adds the
// result to the load sums and the load matrix. An element without mass or without degrees of
// freedom returns early with IERR 0 and leaves no block behind.
void INRL80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int NLC, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING INRL80 ISE =" + intField(ISE, 8));
  // IP stays 0 until the scratch block exists, which tells the error return whether there is
  // something to release.
  Int IFMDSR = 0, IP = 0;
  auto fail = [&](Int flag) {
    if (IP > 0) REMD03(IFMDSR, IP, 1);
    IERR = flag;
    loadErrorReturn("INRL80", IERR, IELT);
    writeMessage("     ISE =" + intField(ISE, 8) + " NLC =" + intField(NLC, 6));
    gelmTrace(GELM, NGELM, ISE);
  };
  // In GELM, index 1 is the element number, index 2 the type and the nodes start at index 4. An
  // 8-node element thus needs at least 12 words.
  if (NGELM < 4 || nearestInt(GELM[1]) != ISE) return fail(-3);
  const Int NNOD = nodeCount(nearestInt(GELM[2]));
  if (NNOD < 1 || NGELM < 4 + NNOD) return fail(-3);
  const Int p12 = mplcdStart(IELT);
  const Int p14 = ICDR00(12, p12 + 13), p15 = ICDR00(12, p12 + 14), p57 = ICDR00(12, p12 + 56);
  const Int NIG = ICDR00(13, ICDR00(12, p12 + 12));
  const Int IELTBA = ICDR00(14, p14 + ISE - 1);
  if (safe.IERR() < 0) return fail(-1);
  // An element without a mass matrix has no inertia loads.
  if (IELTBA < 1 || entryWord(IELTBA, 8) < 1) return;
  std::array<Int, 3> coord{};
  if (!loadGroupEntry(p57, kGcoord, coord)) return fail(-1);
  std::vector<Int> nodes(static_cast<std::size_t>(NNOD));
  std::vector<Real> X(nodes.size()), Y(nodes.size()), Z(nodes.size());
  Int NBGLOB = 0;
  for (Int k = 0; k < NNOD; ++k) {
    const Int n = nearestInt(GELM[4 + k]);
    if (n < 1 || n > NIG) return fail(-3);
    nodes[static_cast<std::size_t>(k)] = n;
    // Array 15 holds running start positions, so the difference of neighbouring entries is the
    // number of rows of node n. Entries 13 and 19 give 6 rows.
    NBGLOB += ICDR00(15, p15 + n) - ICDR00(15, p15 + n - 1);
    std::array<Real, 5> rec{};
    const Int got = nodeCoordinateRecord(coord, n, rec);
    // A negative result is a read failure, while a positive one means that the node has no usable
    // coordinate record. They get different error flags.
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-3);
    X[static_cast<std::size_t>(k)] = rec[2];
    Y[static_cast<std::size_t>(k)] = rec[3];
    Z[static_cast<std::size_t>(k)] = rec[4];
  }
  if (safe.IERR() < 0) return fail(-1);
  if (NBGLOB < 1) return;
  IFMDSR = ICDR00(58, 31);
  IP = IAMD03(IFMDSR, 1);
  if (safe.IERR() < 0 || IP < 1) {
    // Without a valid address the error return must not try to release the block.
    IP = 0;
    return fail(-1);
  }
  Int at = IP;
  // Clears two halves of NBGLOB * NLC words. With 24 rows and 2 columns that is 96 words, the
  // second half starting at IP + 48. LACC80 gets both addresses; PSUM80 and ADDP81 get the first.
  MDAC02(IFMDSR, at, 2 * NBGLOB * NLC, 0.0);
  Int icfree = kFirstFreeWork, f = 0;
  LACC80(IELT, IELTBA, IFMDSR, IP, IP + NBGLOB * NLC, -NLC, NNOD, nodes.data(), icfree, WORK(),
         f);
  if (f < 0) return fail(-2);
  PSUM80(IELT, IFMDSR, IP, NLC, NNOD, nodes.data(), X.data(), Y.data(), Z.data(), f);
  if (f < 0) return fail(-2);
  ADDP81(IELTBA, 1, NBGLOB, NLC, IFMDSR, IP, ICDR00(58, 4), f);
  if (f < 0) return fail(-2);
  REMD03(IFMDSR, IP, 1);
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 3) writeMessage(" LEAVING INRL80");
}

// Turns the span-load records of one beam into 12 end forces per load column, condenses them if
// the beam has hinges, and adds them to the load sums and load matrix. INRE80 must call it once
// per beam in record order, because IADEC is a cursor shared by all these calls.
void INRB80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int* IADEC, Int IAIRLO, Int IPIRLO,
            Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING INRB80 ISE =" + intField(ISE, 8));
  Real ec[kBeamWords] = {};
  Int ILC = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("INRB80", IERR, IELT);
    writeMessage("     ISE =" + intField(ISE, 8));
    writeMessage("     ILC =" + intField(ILC, 6));
    gelmTrace(GELM, NGELM, ISE);
    PRRM30(ec, 1, kBeamWords, " EC ", ISE);
  };
  const Int maxsub = safe.MAXSUB();
  if (maxsub < 12) return fail(-5);
  // The cursor moves as soon as the beam record is read, before any check on its content, so the
  // next call starts at the following beam.
  if (IADEC[2] < kBeamWords) return fail(-3);
  Int at = IADEC[1];
  MARD02(IADEC[0], at, kBeamWords, ec);
  IADEC[1] += kBeamWords;
  IADEC[2] -= kBeamWords;
  if (safe.IERR() < 0) return fail(-1);
  // Both the element record and the beam record must carry this number. A mismatch shows that the
  // two sequences have got out of step.
  if (NGELM < 6 || nearestInt(GELM[1]) != ISE || nearestInt(ec[0]) != ISE) return fail(-3);
  const Int p12 = mplcdStart(IELT);
  const Int NLT = entryWord(IELT, 5);
  const Int p14 = ICDR00(12, p12 + 13), p57 = ICDR00(12, p12 + 56), p61 = ICDR00(12, p12 + 60),
            p67 = ICDR00(12, p12 + 66);
  const Int NIG = ICDR00(13, ICDR00(12, p12 + 12));
  const Int IELTBA = ICDR00(14, p14 + ISE - 1);
  const Int IHLC = ICDR00(61, p61);
  std::array<Int, 3> coord{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kGcoord, coord)) return fail(-1);
  Int nodes[2] = {nearestInt(GELM[4]), nearestInt(GELM[5])};
  Real X[2], Y[2], Z[2];
  for (int e = 0; e < 2; ++e) {
    if (nodes[e] < 1 || nodes[e] > NIG) return fail(-3);
    std::array<Real, 5> rec{};
    const Int got = nodeCoordinateRecord(coord, nodes[e], rec);
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-3);
    X[e] = rec[2], Y[e] = rec[3], Z[e] = rec[4];
  }
  Real TRAN[18] = {};
  Int IFIX = 0, f = 0;
  HING81(IELT, ISE, GELM, NGELM, ec, kBeamWords, TRAN, 18, IFIX, f);
  if (f < 0) return fail(-2);
  Real R[9] = {};
  BAXS30(R, ec + 2, ec + 5, ec + 8);
  // Work words for the hinge condensation: with MAXSUB 12 it is max(288, 450) + 154 + 144 = 748,
  // with MAXSUB 40 it is 624 + 154 + 480 = 1258.
  const Int need = std::max<Int>(12 * (maxsub + 12), 450) + 154 + 12 * maxsub;
  if (safe.NWORK() < need) return fail(-3);
  if (NLT < 1) return;
  // Stored column by column, 12 rows each. A column that no record addresses stays zero.
  std::vector<Real> loads(static_cast<std::size_t>(12 * NLT), 0.0);
  const Int nrange = ICDR00(IAIRLO, IPIRLO);
  const Int first = ICDR00(IAIRLO, IPIRLO + ISE);
  std::array<Int, 3> spanArea{};
  Int ip = p67 + 27;
  NCDR01(67, ip, 3, spanArea.data());
  if (safe.IERR() < 0) return fail(-1);
  const Real zero2[2] = {0.0, 0.0};
  Int pos = first;
  for (Int k = 0; nrange > 0 && first > 0 && k < nrange; ++k) {
    float head[1] = {};
    Real rec[25] = {};
    const auto outside = [&](Int nwi) {
      writeMessage("     NRI =" + intField(k + 1, 6) + " IPLISE =" + intField(first, 10) +
                   " IPBELO =" + intField(spanArea[1], 10) + " NWBELO =" +
                   intField(spanArea[2], 10));
      writeMessage("     IPI =" + intField(pos, 10) + " NWI =" + intField(nwi, 6));
      return fail(-4);
    };
    // The start is checked against the relief area before reading, and the end once the length is
    // known, so a bad address or length is reported instead of being read as a record.
    if (pos < spanArea[1] || pos >= spanArea[1] + spanArea[2]) return outside(0);
    at = pos;
    MARS02(spanArea[0], at, 1, head);
    if (safe.IERR() < 0) return fail(-1);
    const Int nwi = nearestInt(head[0]);
    // The first word counts the words behind it. A record with 24 at address 1000 fills 1000 to
    // 1024, and the next one starts at 1025.
    if (nwi < 16 || nwi > 24 || pos + nwi + 1 > spanArea[1] + spanArea[2]) return outside(nwi);
    float words[25] = {};
    at = pos;
    MARS02(spanArea[0], at, nwi + 1, words);
    if (safe.IERR() < 0) return fail(-1);
    for (Int i = 0; i <= nwi; ++i) rec[i] = words[i];
    pos += nwi + 1;
    const Int LLC = nearestInt(rec[1]), owner = nearestInt(rec[5]), cplx = nearestInt(rec[3]);
    ILC = LLC;
    // The owner test also catches a beam with fewer records than the common count, since the walk
    // would then run into the records of the next beam.
    if (LLC < 1 || LLC > IHLC || owner != ISE) {
      writeMessage("     ISETST =" + intField(owner, 8) + " LLC =" + intField(LLC, 6) +
                   " NR =" + intField(IHLC, 6));
      return fail(-6);
    }
    // A complex record is handled twice, with the real intensities at indexes 10 to 15 and the
    // imaginary ones at 16 to 21. The length test makes sure that index 21 belongs to the record.
    for (int part = 0; part < (cplx == 1 && nwi >= 21 ? 2 : 1); ++part) {
      Int column = LLC;
      if (part == 1) {
        // The imaginary part has its own load column, found in array 61 behind the count IHLC. The
        // real part uses the load case number itself.
        column = ICDR00(61, p61 + LLC);
        if (column < 1 || column > NLT) {
          writeMessage("     ILC =" + intField(column, 6) + " NLC =" + intField(NLT, 6));
          return fail(-7);
        }
      }
      if (column > NLT) return fail(-7);
      // Local intensities, axis by axis, end 1 before end 2.
      const Real* q = rec + 10 + 6 * part;
      Real P[6];
      // Multiplies the global vector of each end by the column-wise stored matrix R. P then holds
      // x of ends 1 and 2, y of both, and z of both.
      for (int i = 0; i < 3; ++i) {
        P[2 * i] = R[i] * q[0] + R[i + 3] * q[1] + R[i + 6] * q[2];
        P[2 * i + 1] = R[i] * q[3] + R[i + 3] * q[4] + R[i + 6] * q[5];
      }
      const Real D[2] = {rec[6], rec[7]};
      Real FP[12] = {};
      BEAS33(FP, P, D, ec + 2, ec + 5, ec + 8, ec + 14, ec + 20, ec + 22, zero2, ec + 24,
             nearestInt(rec[4]), nearestInt(ec[30]), safe.IW(), safe.IPSW08() > 5 ? 3 : 0, f);
      if (f < 0) return fail(-2);
      // A positive flag from BEAS33 is passed to BLDC80, and the forces in FP are kept unless that
      // returns a negative value.
      if (f > 0 && BLDC80(f, safe.IW(), ISE, nearestInt(ec[30]), LLC, k + 1, P, D, ec + 2,
                          ec + 5, ec + 8, ec + 24, nearestInt(rec[4])) < 0)
        return fail(-2);
      // The forces are copied, not added, so each column expects one record; a second one for the
      // same column would replace the first.
      std::copy(FP, FP + 12, loads.begin() + 12 * (column - 1));
    }
  }
  // Only a beam with released ends needs this. The stiffness goes into the first 144 work words,
  // the FLIN80 call with 1 works on it, and the calls with 3 work on the load columns. All share
  // the areas from work + 144 and work + 153, so WORK must not be used for anything else in
  // between.
  if (IFIX > 0) {
    Real* work = WORK();
    Int e = 0;
    BEAS31(work, ec + 2, ec + 5, ec + 8, ec + 14, ec + 20, ec + 22, ec + 24, ISE, safe.IW(), 0,
           e);
    if (e < 0) return fail(-2);
    Int ncol = 1;
    FLIN80(2, 6, ncol, 3, TRAN, 1, work + 144, work + 153, 450, work, e);
    if (e < 0) return fail(-2);
    // At most MAXSUB columns go in one call: 100 columns with MAXSUB 40 are done as 40, 40 and 20.
    for (Int c0 = 0; c0 < NLT; c0 += maxsub) {
      ncol = std::min(maxsub, NLT - c0);
      FLIN80(2, 6, ncol, 3, TRAN, 3, work + 144, work + 153, 450, loads.data() + 12 * c0, e);
      if (e < 0) return fail(-2);
    }
  }
  Int IFMDSR = ICDR00(58, 31);
  const Int IP = IAMD03(IFMDSR, 12 * NLT);
  if (safe.IERR() < 0) return fail(-1);
  at = IP;
  MAWT02(IFMDSR, at, 12 * NLT, loads.data());
  if (safe.IERR() < 0) return fail(-1);
  PSUM80(IELT, IFMDSR, IP, NLT, 2, nodes, X, Y, Z, f);
  // A failure of PSUM80 skips ADDP81 but not the release below, and f is tested only after the
  // block is gone.
  if (f >= 0) ADDP81(IELTBA, 1, 12, NLT, IFMDSR, IP, ICDR00(58, 4), f);
  REMD03(IFMDSR, IP, 12 * NLT);
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (f < 0) return fail(-2);
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 3) writeMessage(" LEAVING INRB80");
}

// Joins the two records of each element into one GELM array and picks the routine by element type.
// Elements it has to skip despite their mass raise IERR to 1 and the walk goes on, whereas a
// negative flag ends it at once.
void INRE80(Int IELT, Int IAIRLO, Int IPIRLO, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING INRE80 IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("INRE80", IERR, IELT);
  };
  const Int p12 = mplcdStart(IELT);
  const Int NSE = entryWord(IELT, 1), NLT = entryWord(IELT, 5);
  const Int p14 = ICDR00(12, p12 + 13), p57 = ICDR00(12, p12 + 56), p67 = ICDR00(12, p12 + 66);
  std::array<Int, 3> g7{}, g8{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kGelmnt1, g7) || !loadGroupEntry(p57, kGelref1, g8))
    return fail(-1);
  if (NLT < 1) return fail(-9);
  if (g7[2] < 1) return;
  Int IADEC[3] = {};
  Int ip = p67;
  // One cursor for all beams. Only INRB80 moves it, so other element types between two beams do
  // not disturb the order.
  NCDR01(67, ip, 3, IADEC);
  if (safe.IERR() < 0) return fail(-1);
  LoadRecordWalk w7(g7), w8(g8);
  std::vector<Real> gelm(kGelmWords), ref(kGelmWords);
  for (Int ISE = 1; ISE <= NSE; ++ISE) {
    std::fill(gelm.begin(), gelm.end(), 0.0);
    auto s7 = w7.next(kGelmWords, gelm.data());
    // The first group may end before NSE elements without an error, but the second must have a
    // record for each one read from the first.
    if (s7 == LoadRecordWalk::Step::End) break;
    if (s7 == LoadRecordWalk::Step::PastGroup) return fail(-4);
    if (s7 != LoadRecordWalk::Step::Record) return fail(-1);
    const Int ELTYP = nearestInt(gelm[2]);
    Int NW7 = w7.count();
    // A matrix element keeps just its first 4 words. A long record of this type therefore passes
    // the length test and reaches its own message below.
    if (ELTYP == 70) NW7 = std::min<Int>(NW7, 4);
    else if (NW7 > kGelmWords) return fail(-3);
    auto s8 = w8.next(kGelmWords, ref.data());
    if (s8 == LoadRecordWalk::Step::PastGroup || s8 == LoadRecordWalk::Step::End) return fail(-7);
    if (s8 != LoadRecordWalk::Step::Record) return fail(-1);
    const Int NW8 = w8.count();
    // The joined record must fit into 100 words: 12 and 30 words make an NGELM of 42, while 60 and
    // 50 are refused before the copy.
    if (NW7 + NW8 > kGelmWords) return fail(-6);
    std::copy(ref.begin(), ref.begin() + NW8, gelm.begin() + NW7);
    std::fill(gelm.begin() + NW7 + NW8, gelm.end(), 0.0);
    const Int NGELM = NW7 + NW8;
    if (nearestInt(gelm[1]) != nearestInt(ref[0])) return fail(-5);
    Int f = 0;
    if (ELTYP == 15) {
      INRB80(IELT, ISE, gelm.data(), NGELM, IADEC, IAIRLO, IPIRLO, f);
      if (f < 0) return fail(-2);
    } else if (nodeCount(ELTYP) > 0) {
      INRL80(IELT, ISE, gelm.data(), NGELM, NLT, f);
      if (f < 0) return fail(-2);
    } else if (ELTYP >= 41 && ELTYP <= 44) {
      printAndMessage(" *** ERROR *** ");
      printAndMessage("     Inertia relief is not implemented foraxisymmetric elements.");
      writeMessage("     AXISYMM. ELEMENT FOUND, ELTYP =" + intField(ELTYP, 4) + " ISE =" +
                   intField(ISE, 8));
      return fail(-8);
    } else if (ELTYP == 70) {
      printAndMessage(" *** ERROR *** ");
      printAndMessage("     Inertia relief is not implemented formatrix elements.");
      writeMessage("     MATRIX ELEMENT FOUND, ELTYP =" + intField(ELTYP, 4) + " ISE =" +
                   intField(ISE, 8));
      return fail(-8);
    } else {
      const bool quiet = ELTYP == 13 || (ELTYP >= 16 && ELTYP <= 19) ||
                         (ELTYP >= 36 && ELTYP <= 38) || ELTYP == 57;
      const Int IELTBA = ICDR00(14, p14 + ISE - 1);
      const bool mass = IELTBA > 0 && entryWord(IELTBA, 8) > 0;
      if (safe.IERR() < 0) return fail(-1);
      // These types are passed over silently as long as they have no mass, since nothing is then
      // missing from the balance. An unknown type gives a warning either way.
      if (quiet && !mass) continue;
      // A skipped element with a stored mass is in GMASS, so its load case stays unbalanced.
      IERR = 1;
      if (quiet) {
        printAndMessage(" *** WARNING *** Element with mass gets no inertia relief load, ISE =" +
                        intField(ISE, 8) + " ELTYP =" + intField(ELTYP, 4));
        continue;
      }
      writeMessage(" *** WARNING *** UNKNOWN ELEMENT TYPE FOUND IN INRE80");
      writeMessage(" ELTYP =" + intField(ELTYP, 4) + " ISE =" + intField(ISE, 8));
      CHGLIN(1);
      WRLINE(std::string_view(" *** WARNING *** Unkown element type =" + intField(ELTYP, 4) +
                              " in INRE80"));
    }
  }
  if (IERR > 0) {
    writeMessage(" *** WARNING FROM INRE80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING INRE80");
}

}  // namespace pelmox
