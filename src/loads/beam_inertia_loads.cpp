// Inertia loads of 2-node beams (see the header).
#include "loads/beam_inertia_loads.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/load_records.hpp"
#include "loads/rigid_body_accelerations.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Turns gravity, nodal accelerations and rigid-body accelerations into span-load records for the
// 2-node beams of a superelement. ACCB80 reserves one area for the largest possible output, then
// goes through the beams and writes their gravity records itself, followed by those of BNAC80 and
// BRIG80. All three append through IADBEL, whose address moves with each record, so the records of
// one beam lie together. At the end the area is described in array 67 and the unused words are
// given back.
constexpr Int kBgrav = 61;
constexpr Int kBrigac = 113;
constexpr Int kBeamWords = 35;

// The head of a span-load record (words 1-10) of load case LLC, complex flag CPLX, word 5 W5,
// for beam ISE.
void spanHead(std::array<float, 25>& rec, Int LLC, Int CPLX, Real w5, Int ISE) {
  // Clearing first matters because an end or an imaginary part without data is never written later
  // and has to read as zero. Word 1 counts the words that follow it, 24 for a complex record and
  // 16 for a real one.
  rec.fill(0.0f);
  rec[0] = CPLX == 1 ? 24.0f : 16.0f;
  rec[1] = static_cast<float>(LLC);
  rec[2] = 1.0f;
  rec[3] = static_cast<float>(CPLX);
  rec[4] = static_cast<float>(w5);
  rec[5] = static_cast<float>(ISE);
  rec[8] = 6.0f;
}

// Writes the record REC (17 or 25 words by its first word) at IADBEL(2), which moves on.
bool writeSpan(const std::array<float, 25>& rec, Int* IADBEL) {
  // The limit of 20 lies between the two possible counts. The address moves only after a
  // successful write, so IADBEL always points behind the last complete record.
  const Int n = rec[0] > 20.0f ? 25 : 17;
  Int at = IADBEL[1];
  MAWS02(IADBEL[0], at, n, rec.data());
  if (safe.IERR() < 0) return false;
  IADBEL[1] += n;
  return true;
}

}  // namespace

// Looks up the accelerations of both end nodes for each load case and merges them into a single
// span-load record, linear between the ends. The table in array 81 gives a row address per node,
// and the row gives a record address per load case.
void BNAC80(Int ISE, Int NR, const Int* NODE, Real RO, Real AREA, const Int* IADNAC, Int* IADBEL,
            Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 2, true, "BNAC80");
  const Int P = IADNAC[1];
  const Int file = ICDR00(81, P + 1);
  const Int NLCA = ICDR00(81, P + 2);
  // The row addresses follow the count NLCA, so node 5 has its entry at P + 7. A zero means that
  // the node has no accelerations, and with two zeros the loop does not run.
  const Int rows[2] = {ICDR00(81, P + 2 + NODE[0]), ICDR00(81, P + 2 + NODE[1])};
  const Real W = RO * AREA;
  if (safe.IERR() < 0) IERR = -1;
  for (Int c = 1; IERR == 0 && c <= NLCA && (rows[0] > 0 || rows[1] > 0); ++c) {
    std::array<float, 25> rec{};
    bool started = false;
    for (int e = 0; e < 2 && IERR == 0; ++e) {
      const Int address = rows[e] > 0 ? ICDR00(81, rows[e] + c - 1) : 0;
      if (safe.IERR() < 0) IERR = -1;
      // An end without data for this case is passed over and keeps zero intensities, while the
      // other end can still produce a record.
      if (IERR != 0 || address <= 0) continue;
      Real head = 0.0;
      if (!readRealWords(file, address, 1, &head)) {
        IERR = -1;
        break;
      }
      const Int count = nearestInt(head);
      // The buffer holds 21 words, so a larger count must be refused before the read.
      if (count > 21) {
        IERR = -3;
        break;
      }
      std::vector<Real> d(21, 0.0);
      if (count > 0 && !readRealWords(file, address + 1, count, d.data())) {
        IERR = -1;
        break;
      }
      const Int LLC = nearestInt(d[0]), CPLX = nearestInt(d[2]), node = nearestInt(d[4]);
      const Int ncomp = nearestInt(d[5]);
      if (count < 7 || LLC < 1 || LLC > NR || CPLX < 0 || CPLX > 1 || node != NODE[e] ||
          ncomp < 1 || ncomp > 6) {
        IERR = -5;
        CHGLIN(1);
        WRLINE(std::string_view(" *** ERROR *** in Input Interface File record BNACCLO"));
        writeMessage(" *** ERROR *** in Input Interface File record BNACCLO");
        PRRM30(d.data(), 1, std::max<Int>(count, 1), "BNAC", ISE);
        break;
      }
      // The head comes from the first end that has data, which may be end 2. If neither has any,
      // no record is written for the case.
      if (!started) {
        spanHead(rec, LLC, CPLX, 0.0, ISE);
        started = true;
      }
      // A complex end makes the whole record complex, whichever end it is.
      if (CPLX == 1) {
        rec[0] = 24.0f;
        rec[3] = 1.0f;
      }
      // Only the first three components enter the span load, even if the node has six. The minus
      // sign makes the load oppose the acceleration: W = 2 and an acceleration of 3 give -6.
      for (Int k = 0; k < std::min<Int>(ncomp, 3); ++k) {
        rec[static_cast<std::size_t>(10 + 3 * e + k)] = static_cast<float>(-W * d[6 + k]);
        // The imaginary values follow all ncomp real ones. With six components they start at
        // d[12], with three at d[9].
        if (CPLX == 1)
          rec[static_cast<std::size_t>(16 + 3 * e + k)] =
              static_cast<float>(-W * d[static_cast<std::size_t>(6 + ncomp + k)]);
      }
    }
    if (IERR == 0 && started && !writeSpan(rec, IADBEL)) IERR = -1;
  }
  if (IERR < 0) {
    loadErrorBlock("BNAC80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     ISE=" + intField(ISE, 8) + " NR=" + intField(NR, 6) + " NODE=" +
                 intField(NODE[0], 8) + intField(NODE[1], 8));
    writeMessage("     RO =" + realField("(1PE12.4)", RO) + " AREA =" + realField("(1PE12.4)", AREA));
    writeMessage("     IADNAC=" + intField(IADNAC[0], 6) + intField(IADNAC[1], 10) + " IADBEL=" +
                 intField(IADBEL[0], 6) + intField(IADBEL[1], 10));
  }
  loadTrace(safe.IPSW08() > 2, false, "BNAC80");
}

// Needs the beam records and their triple in array 67 to be in place. The steps run only while
// IERR is 0, so a failure falls through to the common message block at the end.
void ACCB80(Int IELT, Int& IERR) {
  IERR = 0;
  loadEntry("ACCB80", IELT, 3, 4);
  SuperelementWords se;
  Int p16 = 0, p17 = 0, p61 = 0, ipmgla = 0, p81 = 0, nbeams = 0;
  GroupEntry gravity, rigid;
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    p16 = se.slot(16);
    p17 = se.slot(17);
    p61 = se.slot(61);
    ipmgla = se.slot(67);
    p81 = se.slot(81);
    const Int p53 = se.slot(53);
    nbeams = p53 > 0 ? ICDR00(53, p53 + 14) : 0;
    gravity = mladiGroup(se.slot(57), kBgrav);
    rigid = mladiGroup(se.slot(57), kBrigac);
    if (safe.IERR() < 0) IERR = -1;
  }
  Int nwallo = 0, written = 0;
  if (IERR == 0 && nbeams > 0) {
    const Int IHLC = p61 > 0 ? ICDR00(61, p61) : 0;
    const bool relief = globalCommand(1, globalCommandSlot("INRF")).length > 0;
    // If the INRF command is given, room for the later relief records is reserved together with
    // the others: 25 words per load case and beam.
    const Int reserveRelief = relief ? IHLC * 25 * nbeams : 0;
    const Int NG = gravity.words / 9;
    const Int NLCA = p81 > 0 ? ICDR00(81, p81 + 2) : 0;
    Int NRW = 0;
    if (rigid.words > 0) {
      const Int desc[3] = {rigid.file, rigid.address, rigid.words};
      Int f = 0;
      CRIG80(desc, NRW, f);
      if (f < 0) IERR = -2;
    }
    if (safe.IERR() < 0) IERR = -1;
    if (IERR == 0 && (NG > 0 || NLCA > 0 || NRW > 0)) {
      // Upper limit over all beams. One gravity record, NRW = 25, two nodal cases and 10 beams
      // give (17 + 25 + 50) * 10 = 920 words.
      nwallo = (NG * 17 + NRW + NLCA * 25) * nbeams;
      Int file = ICDR00(58, 43);
      const Int address = safe.IERR() >= 0 ? IAMS03(file, nwallo + reserveRelief) : 0;
      if (safe.IERR() > 0) safe.IERR() = 0;
      Int IADBEL[3] = {file, address, 0};
      const Int IADNAC[3] = {81, p81, 0};
      const Int IADGRO[3] = {rigid.file, rigid.address, rigid.words};
      std::vector<Real> grav(static_cast<std::size_t>(std::max<Int>(gravity.words, 0)));
      if (safe.IERR() < 0) IERR = -1;
      else if (gravity.words > safe.NWORK()) IERR = -3;
      else if (!readRealWords(gravity.file, gravity.address, gravity.words, grav.data())) IERR = -1;
      Int beamFile[3] = {0, 0, 0};
      if (IERR == 0 && !readControlWords(67, ipmgla, 3, beamFile)) IERR = -1;
      Real beam[kBeamWords] = {};
      Int read = 0;
      auto nextBeam = [&] {
        // Stops when less than a whole 35-word record is left.
        if (read + kBeamWords > beamFile[2]) return false;
        if (!readRealWords(beamFile[0], beamFile[1] + read, kBeamWords, beam)) return false;
        read += kBeamWords;
        return true;
      };
      bool more = IERR == 0 && nextBeam();
      for (Int ISE = 1; IERR == 0 && more && ISE <= se.NSE; ++ISE) {
        if (ISE != nearestInt(beam[0])) continue;
        const Real RO = beam[11], AREA = beam[16], m = RO * AREA;
        const Real XYZ[6] = {beam[2], beam[5], beam[8], beam[3], beam[6], beam[9]};
        for (Int g = 0; IERR == 0 && g < NG; ++g) {
          const Real* r = grav.data() + 9 * g;
          // A gravity record has 9 words, the first counting the other 8. Another count means that
          // the fixed step of 9 does not fit the data.
          if (nearestInt(r[0]) != 8) {
            IERR = -4;
            break;
          }
          std::array<float, 25> rec{};
          spanHead(rec, nearestInt(r[1]), 0, r[4], ISE);
          // Both ends get the same intensity, so the load is uniform. Here the sign is kept: m = 2
          // and a component of -9.81 give -19.62.
          for (int e = 0; e < 2; ++e)
            for (int k = 0; k < 3; ++k)
              rec[static_cast<std::size_t>(10 + 3 * e + k)] = static_cast<float>(m * r[5 + k]);
          if (!writeSpan(rec, IADBEL)) IERR = -1;
        }
        const Int pos = p16 > 0 ? ICDR00(16, p16 + ISE - 1) : 0;
        // Array 16 gives the position of the element's first node in array 17, counted from 1, and
        // the second node is the next entry.
        const Int NODE[2] = {ICDR00(17, p17 + pos - 1), ICDR00(17, p17 + pos)};
        if (safe.IERR() < 0) IERR = -1;
        Int f = 0;
        if (IERR == 0 && NLCA > 0) BNAC80(ISE, IHLC, NODE, RO, AREA, IADNAC, IADBEL, f);
        // Skipped when BNAC80 has failed, so that its flag in f is not overwritten before the test
        // below.
        if (IERR == 0 && f == 0 && rigid.words > 0)
          BRIG80(ISE, IHLC, XYZ, RO, AREA, IADGRO, IADBEL, f);
        if (IERR == 0 && f < 0) IERR = -2;
        if (IERR == 0) more = nextBeam();
        if (IERR == 0 && safe.IERR() < 0) IERR = -1;
      }
      written = IADBEL[1] - address;
      writeMessage("     ACCB80: NWALLO =" + intField(nwallo, 10));
      writeMessage("             NWBELO =" + intField(written, 10));
      // The written length is compared with the limit without the relief reserve, which has to
      // remain whole for INAB80.
      if (IERR == 0 && written > nwallo) IERR = -5;
      if (IERR == 0) {
        // The relief area is moved up to start right behind the written records. Without INRF only
        // the first triple is stored.
        const Int triples[6] = {file, address, written, relief ? file : 0,
                                relief ? address + written : 0, reserveRelief};
        Int ip = ipmgla + 24;
        NCDW01(67, ip, relief ? 6 : 3, triples);
        const Int rest = nwallo - written;
        // Moving the relief area leaves the spare words at the very end. With 920 words planned,
        // 700 written and 500 reserved for relief, the relief area starts at address + 700 and 220
        // words are released from address + 1200.
        if (rest > 0 && safe.IERR() >= 0) REMS03(file, address + written + reserveRelief, rest);
        if (safe.IERR() > 0) safe.IERR() = 0;
        if (safe.IERR() < 0) IERR = -1;
      }
    }
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR *** Processing inertia load for beam elements failed");
    if (IERR == -5)
      writeMessage("     possibly because less than 50 % of the nodes have got accelerations.");
    loadErrorBlock("ACCB80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  loadExit("ACCB80", IERR, 3, 4);
}

}  // namespace pelmox
