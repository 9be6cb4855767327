// PMAS80 and MEST88. Each vector is added into the diagonal through the block transfer, which
// splits a node's rows over the row partitions they fall in; vectors of one node add up.
#include "loads/point_masses.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"

namespace pelmox {

namespace {
constexpr Int kBnmass = 48, kPointMassSlot = 127;
}  // namespace

// The arguments, head and triples are checked before a matrix is made or zeroed, so a bad list
// leaves slot 127 as it was. IFQ works both ways: it chooses between a new and the existing
// matrix, and returns the matrix's file.
void MEST88(Int IELT, Int MIAQ, Int IPMIAQ, Int& IFQ, Int& IERR) {
  if (safe.IPSW08() > 0) writeMessage("ENTERING MEST88. ELEMENT TYPE " + intField(IELT, 6));
  auto fail = [&](Int flag, const std::string& cause) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM MEST88 ***");
    writeMessage("     ERROR FLAG=" + intField(flag, 5));
    if (!cause.empty()) writeMessage(cause);
  };
  IERR = 0;
  if (IELT < 1 || IELT > safe.lastElementNumber() || IPMIAQ < 1 || MIAQ < 1 ||
      MIAQ > safe.NCDA() || IFQ < 0 || IFQ > storageControl.NMDF())
    return fail(-1, "     INPUT ARGUMENTS:     IELT=" + intField(IELT, 6) + "  MIAQ=" +
                        intField(MIAQ, 4) + "  IPMIAQ=" + intField(IPMIAQ, 8) + "  IFQ=" +
                        intField(IFQ, 4));
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1);
  const Int p12 = mplcdStart(IELT);
  const Int p15 = ICDR00(12, p12 + 14);
  const Int nig = ICDR00(13, ICDR00(12, p12 + 12));
  // The entry after the last node is one past the last row: 61 there means 60 rows.
  const Int nriq = ICDR00(15, p15 + nig) - 1;
  if (safe.IERR() < 0) return fail(-4, "");
  if (nse < 1) return fail(-1, "     NUMBER OF SUB ELEMENTS=" + intField(nse, 6));
  std::array<Int, 3> head{};
  Int ip = IPMIAQ;
  NCDR01(MIAQ, ip, 3, head.data());
  if (safe.IERR() < 0) return fail(-4, "");
  const Int nadmar = head[0], nmiaq = head[1], midq = head[2];
  if (nadmar < 3) return fail(-2, "     LENGTH OF ADM. ARRAY=" + intField(nadmar, 6));
  if (midq < 1 || midq > storageControl.NMDF())
    return fail(-2, "     NO. OF MD-FILE CONTAINING LOADS, MIDQ =" + intField(midq, 6));
  if (nmiaq < 0)
    return fail(-2, "     NUMBER OF LOAD GROUPS IN MIAQ, NMIAQ =" + intField(nmiaq, 6));
  // An empty list is no error: IFQ and slot 127 keep their values.
  if (nmiaq == 0) return;
  std::vector<Int> triples(static_cast<std::size_t>(3 * nmiaq));
  // The triples start after the head by its own stated length, so a head of more than three words
  // is accepted.
  ip = IPMIAQ + nadmar;
  NCDR01(MIAQ, ip, 3 * nmiaq, triples.data());
  if (safe.IERR() < 0) return fail(-4, "");
  Int longest = 1;
  for (Int v = 0; v < nmiaq; ++v) {
    const Int lc = triples[3 * v], node = triples[3 * v + 1], ptr = triples[3 * v + 2];
    // The load case must be 1 because a diagonal matrix is stored as a single column.
    if (lc != 1 || node < 1 || node > nig || ptr < 1)
      return fail(-2, "     LOADCASE=" + intField(lc, 6) + "  INPUT GROUP=" + intField(node, 8) +
                          "  POINTER=" + intField(ptr, 10));
    longest = std::max(longest, ICDR00(15, p15 + node) - ICDR00(15, p15 + node - 1));
  }
  const Int maxsub = safe.MAXSUB();
  // One submatrix plus the longest node vector: maxsub 50 and six freedoms need 2506 words.
  const Int basic = maxsub * maxsub + longest;
  if (safe.NWORK() < basic)
    return fail(-2, "     MAX. BUFFER SIZE EXCEEDED. NECESSARY NWORK=" + intField(basic, 10));
  Int mdi = 0;
  if (IFQ >= 1) {
    mdi = MCDE03(kDiagonalVector, nriq, 1, maxsub, maxsub, 41, 42);
    if (mdi < 1) return fail(-4, "");
    ALSM03(41, mdi, IFQ);
  } else {
    mdi = ICDR00(12, p12 + kPointMassSlot - 1);
    Int f = 0;
    // The vectors are added further down, so a matrix used again must start from zero or the old
    // masses would count twice.
    ZERO21(41, mdi, f);
    if (f < 0) return fail(-1, "     INCOMPATIBLE INPUT");
  }
  ip = p12 + kPointMassSlot - 1;
  SCDW00(12, ip, mdi);
  std::vector<Int> desc;
  if (safe.IERR() < 0 || !readMdi(41, mdi, desc)) return fail(-4, "");
  const MdiCopy m{desc.data()};
  // Every block entry must have space or be reserved.
  {
    // A zero entry means a block with neither space nor a reservation, and adding into it could
    // not work; hence this pass over the entries before any vector is moved.
    MaWalker walk(m.IAMA(), m.IPMA(), storedBlockCount(kDiagonalVector, m.NRP(), -1));
    for (Int entry = 0; walk.next(entry);)
      if (entry == 0) return fail(-3, "     MA OF SUBMATRIX");
    if (safe.IERR() < 0) return fail(-4, "");
  }
  // The first entry names the file, which tells a caller that passed IFQ 0 where the existing
  // matrix lies.
  IFQ = ICDR00(m.IAMA(), m.IPMA());
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub)), vec;
  for (Int v = 0; v < nmiaq; ++v) {
    const Int node = triples[3 * v + 1];
    const Int r0 = ICDR00(15, p15 + node - 1), r1 = ICDR00(15, p15 + node);
    // The node's rows run from r0 to r1 - 1 and must lie within 1..nriq.
    if (r0 < 1 || r1 - 1 > nriq) return fail(-1, "     INCOMPATIBLE INPUT");
    if (r1 <= r0) continue;
    vec.assign(static_cast<std::size_t>(r1 - r0), 0.0);
    // The address is copied because MARD02 takes it by reference; the triple stays unchanged.
    Int at = triples[3 * v + 2];
    MARD02(midq, at, r1 - r0, vec.data());
    Int f = 0;
    TRAM82(vec.data(), 41, mdi, r0, 1, r1 - r0, 1, wsub, 2, f);
    if (safe.IERR() < 0 || f < 0) return fail(-4, "");
  }
  if (safe.IPSW08() > 0) writeMessage(" LEAVING MEST88");
}

// Each mass record is written out as a vector while the list that points to the vectors grows in
// array 6. The list is then claimed and handed to MEST88, which does the adding.
void PMAS80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING SUBROUTINE PMAS80 ");
  auto fail = [&] {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM PMAS80");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:" + intField(IELT, 6));
    writeMessage(" LEAVING SUBROUTINE PMAS80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:" + intField(IERR, 5));
  };
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  const Int p15 = ICDR00(12, p12 + 14);
  const Int nig = ICDR00(13, ICDR00(12, p12 + 12));
  std::array<Int, 3> group{};
  if (safe.IERR() < 0 || !loadGroupEntry(ICDR00(12, p12 + 56), kBnmass, group)) return fail();
  // Without mass records nothing is written and slot 127 is left alone.
  if (group[2] < 1) return;
  Int file = ICDR00(58, 6);
  // Claiming zero words gives the next free address without taking it. The list is written from
  // there and claimed when its length is known, so nothing else may claim space in array 6 in
  // between.
  const Int h = IACD03(6, 0);
  Int ip = h;
  // The zero stands in for the vector count, which is filled in at h + 1 after the loop.
  const Int header[3] = {3, 0, file};
  NCDW01(6, ip, 3, header);
  if (safe.IERR() < 0) return fail();
  LoadRecordWalk walk(group);
  Real d[8];
  Int count = 0;
  std::vector<Real> buffer;
  for (;;) {
    const auto step = walk.next(8, d);
    if (step == LoadRecordWalk::Step::End) break;
    if (step != LoadRecordWalk::Step::Record) return fail();
    const Int node = nearestInt(d[0]);
    if (node < 1 || node > nig) return fail();
    const Int F = ICDR00(15, p15 + node) - ICDR00(15, p15 + node - 1);
    if (safe.IERR() < 0 || F < 0) return fail();
    // The masses beyond the node's freedoms are not taken.
    const Int n = std::clamp<Int>(std::min(nearestInt(d[1]), walk.count() - 2), 0, F);
    buffer.assign(static_cast<std::size_t>(std::max<Int>(F, 1)), 0.0);
    Int at = walk.address() + 3;
    if (n > 0) MARD02(group[0], at, n, buffer.data());
    Int f = file;
    // A node without freedoms still gets one word, because MEST88 rejects an address below 1; it
    // later skips the node.
    const Int address = IAMD03(f, std::max<Int>(F, 1));
    at = address;
    MAWT02(f, at, std::max<Int>(F, 1), buffer.data());
    const Int triple[3] = {1, node, address};
    // The write moves ip on, so each triple lands right behind the one before.
    NCDW01(6, ip, 3, triple);
    if (safe.IERR() < 0) return fail();
    ++count;
  }
  Int w = h + 1;
  SCDW00(6, w, count);
  // Head and triples are claimed together, 15 words for four vectors. An address other than h
  // would mean that the space was taken meanwhile.
  if (IACD03(6, 3 + 3 * count) != h || safe.IERR() < 0) return fail();
  Int e = 0;
  // The vectors' file is also passed as IFQ, so a number of 1 or more makes a new matrix on that
  // same file.
  MEST88(IELT, 6, h, file, e);
  if (e < 0 || safe.IERR() < 0) return fail();
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING SUBROUTINE PMAS80 ");
}

}  // namespace pelmox
