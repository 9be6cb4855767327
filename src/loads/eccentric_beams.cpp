// ECBE81 and DIME80. Element records (GELMNT1, data type 7) and their reference records
// (GELREF1, type 8) are walked in step; an element record and its reference record together
// fit a fixed buffer of 50 words. Node n's GCOORD record (type 6) is the n-th of its group.
#include "loads/eccentric_beams.hpp"

#include <array>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/beam_section_data.hpp"
#include "loads/load_record_walk.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kGcoord = 6, kGelmnt1 = 7, kGelref1 = 8;
constexpr Int kBeam = 15, kMatr = 70, kRecordWords = 35, kBuffer = 50;

// Whether element type T gives a length between its first two nodes.
bool usableForLength(Int t) {
  return t == 3 || t == 6 || t == 8 || t == 9 || t == 10 || t == 15 || (t >= 20 && t <= 38) ||
         (t >= 41 && t <= 44);
}

// Coordinates of internal node N from the GCOORD group: its record must carry node number N.
// 0, -1 (data handling) or -5.
Int nodeCoordinates(const std::array<Int, 3>& gcoord, Int n, Real* xyz) {
  // The record is its count word, the node number and three coordinates, which is why the count
  // must be at least 4 and x stands in rec[2].
  std::array<Real, 5> rec{};
  const Int got = nodeCoordinateRecord(gcoord, n, rec);
  if (got != 0) return got < 0 ? -1 : -5;
  if (nearestInt(rec[0]) < 4 || nearestInt(rec[1]) != n) return -5;
  for (int k = 0; k < 3; ++k) xyz[k] = rec[2 + k];
  return 0;
}

Real distance(const Real* a, const Real* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// A failed read is -1 in both routines; any other bad step gets the flag the caller passes,
// because elements (-4) and references (-7) are reported differently.
Int walkFailure(LoadRecordWalk::Step step, Int pastGroup) {
  return step == LoadRecordWalk::Step::ReadFailed ? -1 : pastGroup;
}

}  // namespace

void DIME80(Int IELT, Real& DLENG, Int& IERR) {
  const bool trace = safe.IPSW08() >= 4;
  auto leave = [&] {
    if (!trace) return;
    writeMessage(" LEAVING DIME80");
    writeMessage("     DLENG =" + realField("(1PE10.3)", DLENG) + "IERR =" + intField(IERR, 4));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM DIME80");
    writeMessage("     ERROR FLAG =" + intField(flag, 4));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 9));
    leave();
  };
  if (trace) writeMessage(" ENTERING DIME80");
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  // Slots are addressed from the first word of the superelement's block, so offset 56 is slot 57,
  // as the name p57 says.
  const Int p57 = ICDR00(12, p12 + 56);
  if (safe.IERR() < 0) return fail(-1);
  if (p57 < 1) return fail(-3);
  std::array<Int, 3> elements{}, gcoord{};
  if (!loadGroupEntry(p57, kGelmnt1, elements) || !loadGroupEntry(p57, kGcoord, gcoord))
    return fail(-1);
  // This return comes before DLENG is set, so the caller's value survives; ECBE81 therefore starts
  // from 0.
  if (elements[2] < 1) return leave();
  DLENG = 0.0;
  // Array 11 holds 14 words per superelement: IELT = 1 reads word 1, IELT = 3 reads word 29.
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1);
  if (safe.IERR() < 0) return fail(-1);
  Int usable = 0;
  LoadRecordWalk walk(elements);
  Real data[6];
  // The limit of 100 counts elements that gave a length, not records read; skipped types do not
  // use it up.
  for (Int i = 1; i <= nse && usable < 100; ++i) {
    const auto step = walk.next(6, data);
    if (step == LoadRecordWalk::Step::End) break;
    if (step != LoadRecordWalk::Step::Record) return fail(walkFailure(step, -4));
    // Six words are enough here: data[2] is the type, data[4] and data[5] are the first two nodes.
    if (!usableForLength(nearestInt(data[2]))) continue;
    Real a[3], b[3];
    Int e = nodeCoordinates(gcoord, nearestInt(data[4]), a);
    if (e == 0) e = nodeCoordinates(gcoord, nearestInt(data[5]), b);
    if (e < 0) return fail(e);
    DLENG = std::max(DLENG, distance(a, b));
    ++usable;
  }
  if (usable == 0) {
    IERR = 1;
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM DIME80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
    writeMessage("     THERE ARE NO ELEMENTS THAT CAN BE USED TO FIND A TYPICAL ELEMENT LENGTH");
  }
  leave();
}

void ECBE81(Int IELT, Int& IERR) {
  const Int ipsw = safe.IPSW08();
  const Int p12 = mplcdStart(IELT);
  // Slot 67 points into array 67, where the triplet (file, first word, number of words) of the
  // beam records is kept.
  const Int mgladi = ICDR00(12, p12 + 66);
  auto inputs = [&] { writeMessage("     IELT =" + intField(IELT, 6)); };
  auto leave = [&] {
    if (ipsw >= 3) writeMessage(" LEAVING ECBE81 ");
    if (ipsw >= 4) {
      Int triplet[3] = {0, 0, 0};
      Int ip = mgladi;
      if (mgladi > 0) NCDR01(67, ip, 3, triplet);
      writeMessage("     IERR =" + intField(IERR, 4) + " IADEC =" + intField(triplet[0], 6) +
                   intField(triplet[1], 6) + intField(triplet[2], 6));
    }
  };
  // The failure; a beam that BSEC80 refused is named by its external and internal numbers.
  auto fail = [&](Int flag, Int external = 0, Int internal = 0) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ECBE81");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    inputs();
    const std::string line =
        " *** An ERROR occurred when reading data on T-file (.FEM) for 2-noded beam elements.";
    CHGLIN(1);
    WRLINE(std::string_view(line));
    writeMessage(line);
    if (internal > 0) {
      const std::string named = "     The failing element was element number" + intField(external, 7);
      const std::string number =
          "     (with internal element number         " + intField(internal, 7) + ")";
      WRLINE(std::string_view(named));
      WRLINE(std::string_view(number));
      writeMessage(named);
      writeMessage(number);
    }
    leave();
  };
  if (ipsw >= 3) writeMessage(" ENTERING ECBE81");
  if (ipsw >= 4) inputs();
  IERR = 0;
  const Int p53 = ICDR00(12, p12 + 52);
  // The number of 2-node beams is taken from the stored count in array 53; it fixes the space
  // reserved below and limits how many records may be written.
  const Int nb = p53 > 0 ? ICDR00(53, p53 + 14) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (nb < 1) return leave();
  Real dleng = 0.0;
  Int e = 0;
  DIME80(IELT, dleng, e);
  // The warning 1 of DIME80 is a failure here too, since BSEC80 needs a typical length to judge
  // the beams against.
  if (e != 0) return fail(-2);
  const Int p57 = ICDR00(12, p12 + 56);
  std::array<Int, 3> elements{}, references{}, gcoord{};
  if (!loadGroupEntry(p57, kGelmnt1, elements) || !loadGroupEntry(p57, kGelref1, references) ||
      !loadGroupEntry(p57, kGcoord, gcoord))
    return fail(-1);
  if (elements[2] < 1) return leave();
  if (references[2] < 1) return fail(-7);
  Int file = ICDR00(58, 23);
  if (safe.IERR() < 0 || mgladi < 1) return fail(-1);
  // Three beams, for example, take 35 * 3 = 105 words in one group, and the stored triplet is then
  // (file, address, 105).
  const Int words = kRecordWords * nb;
  const Int address = IAMD03(file, words);
  const Int triplet[3] = {file, address, words};
  Int ip = mgladi;
  NCDW01(67, ip, 3, triplet);
  if (safe.IERR() < 0) return fail(-1);
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1);
  const Int p15 = ICDR00(12, p12 + 14);
  if (safe.IERR() < 0) return fail(-1);
  LoadRecordWalk elementWalk(elements), referenceWalk(references);
  std::array<Real, kBuffer> buffer{};
  Int to = address, written = 0;
  for (Int i = 1; i <= nse; ++i) {
    auto step = elementWalk.next(kBuffer, buffer.data());
    if (step == LoadRecordWalk::Step::End) break;
    if (step == LoadRecordWalk::Step::BadCount) return fail(-4);
    if (step != LoadRecordWalk::Step::Record) return fail(walkFailure(step, -4));
    const Int ecount = elementWalk.count();
    const Int type = nearestInt(buffer[2]);
    // The reference record is read directly behind the element record. With ecount = 8 it starts
    // at buffer[8] and has 42 words of room; with ecount of 50 or more the room is 0, but the walk
    // is still stepped so that both groups stay paired.
    Real* ref = buffer.data() + std::min<Int>(ecount, kBuffer);
    const Int room = kBuffer - std::min<Int>(ecount, kBuffer);
    step = referenceWalk.next(room, ref);
    if (step != LoadRecordWalk::Step::Record) return fail(walkFailure(step, -7));
    // This test stands before the length checks, so a type 70 record may be longer than the
    // buffer. Its reference record has already been passed by then.
    if (type == kMatr) continue;
    if (ecount > kBuffer) return fail(-3);
    const Int c = referenceWalk.count();
    if (ecount + c > kBuffer) return fail(-6);
    const Int internal = nearestInt(buffer[1]);
    // Both records must name the same internal element. This is tested for other types as well as
    // beams, so a slip between the two walks shows up at the first pair that differs.
    if (internal != nearestInt(ref[0])) return fail(-6);
    if (type != kBeam) continue;
    // For a beam the internal number must equal its position in the group, and the record must
    // have exactly 8 words.
    if (internal != i || ecount != 8) return fail(-4);
    Real coor[2][3];
    for (int end = 0; end < 2; ++end) {
      const Int n = nearestInt(buffer[4 + end]);
      const Int got = nodeCoordinates(gcoord, n, coor[end]);
      if (got < 0) return fail(got);
      // Array 15 holds running freedom positions, so the difference between a node's entry and the
      // one before it is its number of freedoms. The coordinate lookup above has already matched n
      // against its GCOORD record.
      if (ICDR00(15, p15 + n) - ICDR00(15, p15 + n - 1) != 6) return fail(-8);
      if (safe.IERR() < 0) return fail(-1);
    }
    // Guards the reserved space: a further beam would be written behind the nb * 35 words.
    if (written >= nb) return fail(-4);
    const Int external = nearestInt(buffer[0]);
    std::array<Real, kRecordWords> ec{};
    BSEC80(IELT, internal, external, ref, c, coor[0], coor[1], dleng,
           kRecordWords, ec.data(), e);
    if (e < 0) return fail(-2, external, internal);
    // Word 31 carries the external element number, taken over as the Real that stands in the
    // element record.
    ec[30] = buffer[0];
    // The loop does not change the position itself; consecutive records rely on MAWT02 moving it
    // on by 35 words.
    MAWT02(file, to, kRecordWords, ec.data());
    if (safe.IERR() < 0) return fail(-1);
    ++written;
    if (ipsw == -21 || ipsw >= 4) PRRM30(ec.data(), 1, kRecordWords, "EC  ", internal);
  }
  leave();
}

}  // namespace pelmox
