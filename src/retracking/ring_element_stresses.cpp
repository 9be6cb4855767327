// The ring stress routines (see the header). One routine runs the four types; a row gives the
// type's name, node count, material word, cross-section point count and tag. The element's
// nodes and matrices come through the stress frame; the harmonic bookkeeping is here.
#include "retracking/ring_element_stresses.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/ring_stresses.hpp"
#include "retracking/results_driver.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// Computes the stresses of a ring element for one harmonic and prints, stores or sums them. The
// four public routines differ only in the constant row they hand to the common routine, which gets
// nodes, displacements and initial strains from the stress frame and calls the kernel for the node
// count. The harmonic state decides among three ways: a single pass prints and stores directly,
// the first of several passes creates a sum area, and a later pass adds to it in place. Passes
// must therefore run in order and with the same points, as the sums are found by position alone.
constexpr Int kPacArray = 66, kDescriptorArray = 41, kSumMark = 105, kRecordRoom = 100;

// The node count also selects the kernel, and nstpa must not exceed 4, because the kernel arrays
// are laid out with four places per station.
struct RingStressKind {
  const char* name;
  Int eltyp, nnod, materialWord, nstpa;
  const char* tag;
  Int noi;  // NOI = NOJ of RDPOINTS
};
constexpr RingStressKind kSXCS{"SXCS78", 41, 3, 10, 1, " AXCS", 1};
constexpr RingStressKind kSXLQ{"SXLQ78", 42, 4, 10, 4, " AXLQ", 2};
constexpr RingStressKind kSXLS{"SXLS78", 43, 6, 14, 4, " AXLS", 3};
constexpr RingStressKind kSXQQ{"SXQQ78", 44, 8, 14, 4, " AXQQ", 2};

// ILOOP up to 4 labels the result column DDVECTOR and above that LOADCASE; the trace passes 5 to
// get the second form.
std::string ringStressHeading(Int ILOOP) {
  return std::string(ILOOP <= 4 ? " ELEMENT DDVECTOR POINT    R          Z         TH"
                                : " ELEMENT LOADCASE POINT    R          Z         TH") +
         std::string(9, ' ') + "SIGRR      SIGZZ      SIGTT" + std::string(7, ' ') +
         "TAURZ      TAURT      TAUZT";
}

// The element data are printed only when present, so the block can also be written for a call
// without them.
void ringErrorBlock(std::string_view name, Int IERR, const StressCall& c, std::string_view why) {
  writeMessage("  *** ERROR RETURN FROM " + std::string(name));
  writeMessage("      ERROR FLAG=" + intField(IERR, 5));
  if (!why.empty()) writeMessage(why);
  writeMessage("   WITH INPUT PARAMETERS:");
  writeMessage("   IELT=" + intField(c.IELT, 4) + "   ISE=" + intField(c.ISE, 4) + "   IPRINT=" +
               intField(c.IPRINT, 4) + "   ISTOR=" + intField(c.ISTOR, 4) + "   IPMPAC=" +
               intField(c.IPMPAC, 8) + "   NGELM=" + intField(c.NGELM, 4));
  writeMessage("   IPMRES=" + intField(c.IPMRES, 8) + "   ILOOP=" + intField(c.ILOOP, 4));
  if (c.GELM != nullptr && c.NGELM > 0) PRRM30(c.GELM, 1, c.NGELM, "GELM", c.ISE);
}

// The 15 words of the element control block that array 66 names at word AT.
bool controlBlock(Int at, std::array<Int, 15>& macd, Int& position) {
  // The position is handed back apart from the read pointer, which the read moves on, because the
  // first pass later writes word 8 of this same block.
  position = ICDR00(kPacArray, at);
  if (safe.IERR() < 0) return false;
  Int ip = position;
  NCDR01(retrackArray::MACD, ip, 15, macd.data());
  return safe.IERR() >= 0;
}

// Returns 0 or the negative error flag. Every failure leaves through the local exit, which prints
// the error block first.
Int ringStresses(const RingStressKind& kind, const StressCall& c) {
  const Int trace = safe.IPSW07();
  const std::string name = kind.name;
  auto fail = [&](Int flag, std::string_view why = {}) {
    ringErrorBlock(name, flag, c, why);
    return flag;
  };
  if (trace >= 3) {
    writeMessageBlanks(2);
    writeMessage(std::string(10, ' ') + "ENTERING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
  }
  if (trace >= 4) {
    writeMessage("   WITH INPUT PARAMETERS:");
    PRRM30(c.GELM, 1, c.NGELM, "GELM", c.ISE);
  }
  // Kept from call to call, one per thread, so it must be cleared before the frame fills it or
  // data of the previous element could remain.
  static thread_local StressFrameElement e;
  e.clear();
  if (const Int f = frameNodes(c, kind.nnod, e); f < 0) return fail(f);
  const Int nnod = kind.nnod, ndof = 3 * nnod;
  Real R[8], Z[8];
  for (Int i = 0; i < nnod; ++i) R[i] = e.X[static_cast<std::size_t>(i)], Z[i] = e.Y[static_cast<std::size_t>(i)];
  Real D[36] = {}, T[9] = {};
  {
    Int f = 0;
    DMAT86(D, T, c.IELT, c.ISE, gelmInteger(c, kind.materialWord), safe.IW(), safe.IPSW03(), f);
    if (f < 0) return fail(-9);
  }
  const Int nstpa = kind.nstpa, nstpc = axma.NSTPC;
  // Eight stations with at most four points each give 32 points, the size of the coordinate and
  // stress arrays below.
  if (nstpc < 1 || nstpc > 8) return fail(-5, " NUMBER OF STRESS STATIONS OUTSIDE 1 TO 8");
  const Int nsp = nstpa * nstpc;

  // Element control blocks: this pass's and, in a closing harmonic-0 pass, the first pass's.
  std::array<Int, 15> macd{}, first{};
  Int position = 0, firstPosition = 0;
  if (!controlBlock(c.IPMPAC + c.ISE - 1, macd, position)) return fail(-1);
  // By default the sum area is looked up through this pass's own block; only the closing harmonic
  // 0 pass replaces it.
  first = macd, firstPosition = position;
  // The first pass's blocks are those of its result pointer, kept by the harmonic store: the
  // closing pass has pointed the driver's own at this pass's blocks.
  const Int firstPass = axma.IHARM >= 2 && harmonicRetrackStore.IPFP > 0 ? harmonicRetrackStore.IPFP
                                                                          : resultsDriverState.IPFP;
  if (axma.NFH == 0 && axma.IHARM >= 1 && firstPass > 0) {
    if (!controlBlock(firstPass + c.ISE - 1, first, firstPosition)) return fail(-1);
  }
  // The frame's -6 is turned into -7 because -6 is the flag of a failed kernel here.
  if (const Int f = frameMatrices(c, e, 6); f < 0) return fail(f == -6 ? -7 : f);
  const Int nres = e.V.columns();

  // Sum area.
  const bool single = axma.IHARM <= 1 && axma.IPRT == 1;
  const bool firstOfSeveral = axma.IHARM <= 1 && axma.IPRT != 1;
  // The head is five header words, three coordinates per cross-section point and one word holding
  // 6. Four points give 18; with one station and two result cases the area is 18 + 6 * 4 * 2 = 66
  // words.
  const Int head = 3 * nstpa + 6;
  Int IFSUM = 0, IPSUM = 0, IPDSUM = 0, LENSUM = head + 6 * nsp * nres, writeAt = 0;
  if (firstOfSeveral) {
    IFSUM = ICDR00(58, 33);
    if (safe.IERR() < 0) return fail(-1);
    IPSUM = IAMD03(IFSUM, LENSUM);
    IPDSUM = IACD03(kDescriptorArray, 7);
    if (safe.IERR() < 0) return fail(-1);
    // Word 8 of the control block receives the descriptor's position, which is how later passes
    // find the sums.
    Int ip = position + 7;
    SCDW00(retrackArray::MACD, ip, IPDSUM);
    const Real header[5] = {static_cast<Real>(head), static_cast<Real>(c.ISE),
                            static_cast<Real>(kind.eltyp), 0.0, static_cast<Real>(nstpa)};
    writeAt = IPSUM;
    MAWT02(IFSUM, writeAt, 5, header);
    if (safe.IERR() < 0) return fail(-1);
  } else if (!single) {
    IPDSUM = first[7];
    std::array<Int, 7> descriptor{};
    if (IPDSUM >= 1) {
      Int ip = IPDSUM;
      NCDR01(kDescriptorArray, ip, 7, descriptor.data());
      if (safe.IERR() < 0) return fail(-1);
    }
    // The mark, the file and the position are all tested before use, so a pass without a finished
    // first pass stops here and does not add into unrelated data.
    if (IPDSUM < 1 || descriptor[2] != kSumMark || descriptor[3] < 1 || descriptor[4] < 1)
      return fail(-8, " NO HARMONIC SUM AREA FROM THE FIRST PASS FOR THIS ELEMENT");
    IFSUM = descriptor[3], IPSUM = descriptor[4];
    // Fewer result cases than in the first pass are accepted, more are not: for four points and
    // one station, two cases took 66 words and a third would need 90.
    if (descriptor[5] < LENSUM)
      return fail(-8, " MORE RESULT CASES THAN THE FIRST PASS SUMMED");
    // The header and the points were written by the first pass, so adding starts at the stresses
    // of result case 1.
    writeAt = IPSUM + head;
  }

  std::array<Real, 24> column{};
  std::array<Real, 48> eps0{};
  std::array<Real, 6 * 4 * 8> SIG{};
  std::array<Real, 32> XS{}, YS{}, ZS{};
  // Twice the largest stress vector: the lower half holds this pass's values, the upper half the
  // sums read back.
  std::array<Real, 2 * 6 * 32> vec{};
  std::array<Real, kRecordRoom> record{};
  std::array<Real, 4 * 32> sinput{};
  Int ICOREF = kind.eltyp, NCUT = 0;
  std::array<Int, 4> IPOINT{1, 2, 3, 4}, IXPOS{1, 5, 9, 13};
  const Int user = gelmInteger(c, 1);
  // These live outside the loop because the frame carries them from one result case to the next;
  // the cases must be taken in ascending order.
  bool realPart = false;
  Int ires = 0, handled = 0;
  for (Int k = 1; k <= nres; ++k) {
    ++handled;
    Int icplx = 0;
    if (c.ISTOR > 0) {
      frameResultCase(c, k, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    bool nonzero = false;
    // The return value is the column's length, or -1 for a data error. It must equal three
    // freedoms per node, or the kernel would read displacements that do not belong to this
    // element.
    const Int got = frameColumn(e.V, k, column.data(), 24, nonzero);
    if (got == -1) return fail(-1);
    if (got != ndof) return fail(-7);
    // Without an initial-strain matrix the kernel gets zeros; with one, the column must have six
    // values per node.
    eps0.fill(0.0);
    if (e.eps.present) {
      const Int n = frameColumn(e.eps, k, eps0.data(), 6 * nnod, nonzero);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-7);
    }
    if (trace >= 3) PRRM30(column.data(), ndof, 1, "DISG", c.ISE);
    Int f = 0;
    const Int iw = safe.IW(), ipsw = safe.IPSW03();
    switch (nnod) {
      case 3: AXCS32(SIG.data(), XS.data(), YS.data(), ZS.data(), column.data(), eps0.data(), R, Z, D, nstpa, c.ISE, iw, ipsw, f); break;
      case 4: AXLQ32(SIG.data(), XS.data(), YS.data(), ZS.data(), column.data(), eps0.data(), R, Z, D, nstpa, c.ISE, iw, ipsw, f); break;
      case 6: AXLS32(SIG.data(), XS.data(), YS.data(), ZS.data(), column.data(), eps0.data(), R, Z, D, nstpa, 6, c.ISE, iw, ipsw, f); break;
      default: AXQQ32(SIG.data(), XS.data(), YS.data(), ZS.data(), column.data(), eps0.data(), R, Z, D, nstpa, c.ISE, iw, ipsw, f); break;
    }
    if (f < 0) return fail(-6);

    // Stress points, once: behind the sum area's header, or RDPOINTS in a stored single pass.
    if (axma.IHARM <= 1 && k == 1) {
      // Only the points of the first station are taken, as the cross section repeats round the
      // circumference.
      std::array<Real, 12> xyz{};
      for (Int i = 0; i < nstpa; ++i) xyz[3 * i] = XS[i], xyz[3 * i + 1] = YS[i], xyz[3 * i + 2] = 0.0;
      if (firstOfSeveral) {
        MAWT02(IFSUM, writeAt, 3 * nstpa, xyz.data());
        // This word ends the head. The write pointer then stands at IPSUM + head, the place where
        // later passes begin.
        const Real six = 6.0;
        MAWT02(IFSUM, writeAt, 1, &six);
        if (safe.IERR() < 0) return fail(-1);
      } else if (single && c.ISTOR > 0 && nsp <= 4) {
        Int g = 0;
        // The three-node ring skips this call and keeps the initial values of its arguments. The
        // point record is written only if this step succeeded.
        if (nnod != 3) POMB74(c.ISE, kind.eltyp, 1, 4, ICOREF, NCUT, IPOINT.data(), IXPOS.data(), g);
        if (g >= 0)
          DPOI74(c.ISE, kind.eltyp, kind.noi, kind.noi, 1, nsp, 0, NCUT, ICOREF, IPOINT.data(),
                 IXPOS.data(), xyz.data(), nullptr, kRecordRoom, record.data(), g);
        if (g < 0) return fail(-3);
      }
    }
    // The stress vector: stations one after the other, cross-section points within.
    for (Int j = 0; j < nstpc; ++j)
      for (Int i = 0; i < nstpa; ++i)
        for (Int q = 0; q < 6; ++q) vec[6 * (j * nstpa + i) + q] = SIG[q + 6 * (i + 4 * j)];
    // The vector is now packed without the kernel's gaps. With one point per station, station 3
    // starts at word 12 here but at word 48 in SIG.
    if (!single) {
      if (!firstOfSeveral) {
        // Reading uses a copy of the pointer so that the write below lands on the same words; only
        // the write moves on to the next result case.
        Int ip = writeAt;
        MARD02(IFSUM, ip, 6 * nsp, vec.data() + 6 * nsp);
        if (safe.IERR() < 0) return fail(-1);
        for (Int q = 0; q < 6 * nsp; ++q) vec[q] += vec[6 * nsp + q];
      }
      MAWT02(IFSUM, writeAt, 6 * nsp, vec.data());
      if (safe.IERR() < 0) return fail(-1);
    }
    // Takes the stresses from the packed vector, so in a later pass the line shows the sum so far,
    // not this harmonic alone.
    auto point = [&](Int p) {
      const Int j = p / nstpa, i = p % nstpa;
      return solidStressLine(user, k, p + 1, XS[i + 4 * j], YS[i + 4 * j], ZS[i + 4 * j],
                             vec.data() + 6 * p, kind.tag);
    };
    // In a run of several passes the stresses are printed only in the pass with IPRT 1, when its
    // own share has been added.
    if (axma.IPRT == 1 && c.IPRINT >= 2) {
      CHGPAG(static_cast<Int4>(nsp + 2));
      WRLINE(std::string_view(ringStressHeading(c.ILOOP)));
      for (Int p = 0; p < nsp; ++p) {
        std::string line = point(p);
        line.resize(132, ' ');
        WRLINE(std::string_view(line));
      }
    }
    // Unlike the printed table, the trace shows SIG, the contribution of the current harmonic
    // before summing.
    if (trace >= 3) {
      writeMessageBlanks(1);
      writeMessage(" STRESSES FOR THE" + intField(axma.NFH, 3) + " HARMONIC");
      writeMessageBlanks(2);
      writeMessage(ringStressHeading(5));
      for (Int p = 0; p < nsp; ++p) {
        const Int j = p / nstpa, i = p % nstpa;
        writeMessage(solidStressLine(user, k, p + 1, XS[i + 4 * j], YS[i + 4 * j], ZS[i + 4 * j],
                                     SIG.data() + 6 * (i + 4 * j), kind.tag));
      }
    }
    // Only a single pass with at most four points stores stresses. Of the six components of each
    // point the first four go into the record, so the packing changes from six to four values per
    // point.
    if (c.ISTOR > 0 && single && nsp <= 4) {
      for (Int p = 0; p < nsp; ++p)
        for (Int q = 0; q < 4; ++q) sinput[q + 4 * p] = vec[6 * p + q];
      Int g = 0;
      VSTR74("RVSTRESS", ires, c.ISE, kind.eltyp, icplx, -1, nsp, 4, IPOINT.data(), sinput.data(),
             kRecordRoom, record.data(), g);
      if (g < 0) return fail(-3);
    }
  }
  if (handled != nres) return fail(-8);
  if (firstOfSeveral) {
    // Written after the sums of all result cases, so the mark tested by later passes appears only
    // when the first pass has got through. Words 4 to 6 give the file, the position and the
    // length.
    const Int descriptor[7] = {0, 0, kSumMark, IFSUM, IPSUM, LENSUM, 1};
    Int ip = IPDSUM;
    NCDW01(kDescriptorArray, ip, 7, descriptor);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (trace >= 3) {
    writeMessageBlanks(4);
    writeMessage(std::string(10, ' ') + "LEAVING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
  }
  return 0;
}

void run(const RingStressKind& kind, Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC,
         const Real* GELM, Int NGELM, Int IPMRES, Int ILOOP, Int& IERR) {
  // Filled by position, so the order here must follow the members of StressCall.
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  IERR = ringStresses(kind, c);
}

}  // namespace

// This and the three routines below only choose the constant row; all checks and error flags come
// from the common routine.
void SXCS78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  run(kSXCS, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP, IERR);
}
void SXLQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  run(kSXLQ, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP, IERR);
}
void SXLS78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  run(kSXLS, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP, IERR);
}
void SXQQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  run(kSXQQ, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP, IERR);
}

}  // namespace pelmox
