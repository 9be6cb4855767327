// HLSU80: the records are taken subelement by subelement, each subelement's placement read once
// (its GELMNT2 record, R by columns in data words 5-13, t in 14-16).
#include "loads/higher_level_load_sums.hpp"

#include "control/working_file_attach.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"

namespace pelmox {

namespace {

// Adds to the stored load sums of a higher-level superelement what its subelements contribute
// through the load combinations. HLSU80 checks the directory entries, reads all placements into
// memory and then runs the same pass over the BSELL group and, if present, the imaginary group. A
// pass first sorts the records by subelement, so that each subelement's working file is attached
// and its rotation built once, then turns, scales and moves the sums. Totals are read, raised and
// written back record by record, so a second call for the same superelement would add everything
// again.
constexpr Int kBsell = 51, kGelmnt2 = 49;

// Head of one combination record: ilcomb is the load vector that receives the sum, iselno the
// subelement's place in the list. The factor pairs stay on file and are read through address and
// count when the subelement's turn comes.
struct Combination {
  Int ilcomb = 0, iselno = 0, address = 0, count = 0;  // address of the count word
};

// v := R·v for the triple at V.
void turn(const Real* R, Real* v) {
  // The three values are copied first because v is overwritten in place. R lies by columns, so row
  // i uses R[i], R[3+i] and R[6+i].
  const Real a = v[0], b = v[1], c = v[2];
  for (int i = 0; i < 3; ++i) v[i] = R[i] * a + R[3 + i] * b + R[6 + i] * c;
}

}  // namespace

void HLSU80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING HLSU80");
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("HLSU80", flag, IELT);
  };
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  // Each superelement has 14 words in array 11; for IELT = 3 the number of subelements is word 29
  // and the number of load vectors word 33.
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1), nlt = ICDR00(11, 14 * (IELT - 1) + 5);
  const Int p14 = ICDR00(12, p12 + 13), p57 = ICDR00(12, p12 + 56), p67 = ICDR00(12, p12 + 66);
  std::array<Int, 3> bsell{}, gelmnt2{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kBsell, bsell) ||
      !loadGroupEntry(p57, kGelmnt2, gelmnt2))
    return fail(-1);
  // Without load vectors, combinations or placements there is nothing to add, which is no error:
  // IERR stays 0.
  if (nlt < 1 || bsell[2] < 1 || gelmnt2[2] < 1) return;
  std::array<Int, 3> sums{}, imaginary{};
  // Triplets are file, address and word count; triplet n starts at p67 + 3(n-1), so triplet 2 is
  // at +3 and triplet 8 at +21.
  Int ip = p67 + 3;
  NCDR01(67, ip, 3, sums.data());
  ip = p67 + 21;
  NCDR01(67, ip, 3, imaginary.data());
  if (safe.IERR() < 0) return fail(-1);
  // The addresses below are computed as 9·(ilcomb-1) past the start, so the length must match
  // before anything is read or written.
  if (sums[2] != 9 * nlt) return fail(-3);
  // The placement of every subelement, in list order.
  std::vector<std::array<Real, 16>> placement(static_cast<std::size_t>(nse));
  {
    LoadRecordWalk walk(gelmnt2);
    for (auto& p : placement) {
      const auto step = walk.next(16, p.data());
      if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
      // Four leading words, nine of R and three of t make 16. Fewer records than subelements also
      // end here, as the walk runs out.
      if (step != LoadRecordWalk::Step::Record || walk.count() < 16) return fail(-7);
    }
  }
  bool ignoredPair = false, unloaded = false;
  // One pass over a group of combinations.
  auto pass = [&](const std::array<Int, 3>& group) -> Int {
    std::vector<std::vector<Combination>> bySub(static_cast<std::size_t>(nse));
    LoadRecordWalk walk(group);
    Real head[2];
    for (;;) {
      const auto step = walk.next(2, head);
      if (step == LoadRecordWalk::Step::End) break;
      if (step == LoadRecordWalk::Step::ReadFailed) return -1;
      // Four words precede the factor pairs, so a smaller count would make the pair length count -
      // 4 negative.
      if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return -7;
      const Combination c{nearestInt(head[0]), nearestInt(head[1]), walk.address(), walk.count()};
      if (c.iselno < 1 || c.iselno > nse) {
        writeMessage("     ISELNO REFERRED TO ON BSELL-RECORD:" + intField(c.iselno, 5));
        writeMessage("     IS LARGER THAN TOTAL NUMBER OF SUBELEMENTS:" + intField(nse, 5));
        return -4;
      }
      if (c.ilcomb < 1 || c.ilcomb > nlt) {
        writeMessage("     ILCOMB REFERRED TO ON BSELL-RECORD:" + intField(c.ilcomb, 5));
        writeMessage(" IS LARGER THAN NLT FOR IELT:" + intField(nlt, 5) + intField(IELT, 6));
        return -5;
      }
      bySub[static_cast<std::size_t>(c.iselno - 1)].push_back(c);
    }
    for (Int s = 1; s <= nse; ++s) {
      const auto& records = bySub[static_cast<std::size_t>(s - 1)];
      if (records.empty()) continue;
      const Int e = masterElement(ICDR00(14, p14 + s - 1));
      if (e < 1) return -1;
      const Int subNlt = ICDR00(11, 14 * (e - 1) + 5);
      // A subelement without load vectors adds nothing; its records are skipped and only the
      // warning at the end tells of it.
      if (subNlt < 1) {
        unloaded = true;
        continue;
      }
      // In a split run another process may have reduced the subelement: its working file
      // is attached while its sums are read (nothing happens otherwise).
      const AttachedWorkingFile attached(e);
      if (attached.flag() != 0) return -1;
      std::array<Int, 3> subSums{};
      Int q = ICDR00(12, mplcdStart(e) + 66) + 3;
      NCDR01(67, q, 3, subSums.data());
      if (safe.IERR() < 0) return -1;
      if (subSums[2] != 9 * subNlt) return -6;
      // R = T' and d = -R·t.
      const Real* T = placement[static_cast<std::size_t>(s - 1)].data() + 4;
      const Real* t = T + 9;
      Real R[9];
      // Both matrices lie by columns, so exchanging the two indices gives the transpose.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[j * 3 + i] = T[i * 3 + j];
      Real d[3];
      // d is the subelement's origin in the superelement's axes. With T the unit matrix and t =
      // (2, 0, 0), d = (-2, 0, 0).
      for (int i = 0; i < 3; ++i) d[i] = -(R[i] * t[0] + R[3 + i] * t[1] + R[6 + i] * t[2]);
      // The determinant is positive for a pure rotation and negative for a mirrored placement.
      const Real det = R[0] * (R[4] * R[8] - R[7] * R[5]) - R[3] * (R[1] * R[8] - R[7] * R[2]) +
                       R[6] * (R[1] * R[5] - R[4] * R[2]);
      for (const Combination& c : records) {
        Real total[9];
        Int at = sums[1] + 9 * (c.ilcomb - 1);
        // Read afresh for each record, since several records may add to the same load vector.
        MARD02(sums[0], at, 9, total);
        std::vector<Real> pairs(static_cast<std::size_t>(c.count - 4));
        // Address is the count word and four data words follow it, so the pairs start at address +
        // 5; a count of 8 gives two pairs.
        at = c.address + 5;
        if (!pairs.empty()) MARD02(group[0], at, static_cast<Int>(pairs.size()), pairs.data());
        if (safe.IERR() < 0) return -1;
        // A pair is load case and factor; a single value left over at the end is not used.
        for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
          const Int llc = nearestInt(pairs[k]);
          // A load case below 1 is passed over silently, one above the subelement's own count with
          // a warning.
          if (llc < 1) continue;
          if (llc > subNlt) {
            ignoredPair = true;
            continue;
          }
          Real v[9];
          at = subSums[1] + 9 * (llc - 1);
          MARD02(subSums[0], at, 9, v);
          if (safe.IERR() < 0) return -1;
          for (int k3 = 0; k3 < 9; k3 += 3) turn(R, v + k3);
          if (det < 0.0)
            for (int w = 3; w < 9; ++w) v[w] = -v[w];
          const Real f = pairs[k + 1];
          // Scaling comes before the move, so that the loads in the cross products already carry
          // the factor.
          for (Real& x : v) x *= f;
          for (int w = 0; w < 6; ++w) total[w] += v[w];
          // Adds d × loads. With d = (-2, 0, 0) and a load of 10 along z, the moment about y grows
          // by 20.
          total[6] += v[6] + d[1] * v[2] - d[2] * v[1];
          total[7] += v[7] + d[2] * v[0] - d[0] * v[2];
          total[8] += v[8] + d[0] * v[1] - d[1] * v[0];
        }
        at = sums[1] + 9 * (c.ilcomb - 1);
        MAWT02(sums[0], at, 9, total);
        if (safe.IERR() < 0) return -1;
      }
    }
    return 0;
  };
  if (const Int f = pass(bsell); f < 0) return fail(f);
  if (imaginary[2] > 0)
    if (const Int f = pass(imaginary); f < 0) return fail(f);
  // Ignored pairs and unloaded subelements leave IERR at 0; when both occur, only the text on load
  // cases is printed.
  if (ignoredPair || unloaded) {
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM HLSU80");
    writeMessage("     ERROR FLAG =" + intField(0, 5));
    if (ignoredPair) {
      writeMessage("     LLC REFERRED TO ON BSELL-RECORDS");
      writeMessage(" IS LARGER THAN NLT FOR THAT SUBELEMENT");
    } else {
      writeMessage("     LOADS FROM A SUPERELEMENT WITHOUT LOAD ARE");
      writeMessage(" SPECIFIED IN A LOAD COMBINATION.");
    }
    writeMessage("     THE SPECIFICATION IS IGNORED");
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING HLSU80");
}

}  // namespace pelmox
