// PRIS78. The element loop reads each element's definition and reference record into GELM,
// and each BEAS element's beam record whether the element is treated or not, so that the beam
// records stay in step with the elements. The truss, two-node beam, SECB beam, hexahedron,
// solid, ring, membrane and shell routines exist in this program; every other type with stresses
// takes the warning branch (flag 1). With ISTIF 1 the beams and shells form their geometric
// stiffness from the stresses just computed; any other element stops the pass (-25).
// Runs of LHEX elements go through a window (lhexStressWindow): read ahead on this thread, formed
// on the run's threads, printed and stored here in their order. While elements wait in it, every
// read of the loop holds its unit writes back; a read that wrote or failed puts them, and its
// data handling flag, after the waiting elements' output, where the element-by-element loop has
// them.
#include "retracking/stress_print.hpp"

#include <array>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>
#include <string>
#include <tuple>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "loads/result_selection.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "platform/units.hpp"
#include "results/direct_records.hpp"
#include "retracking/beam_forces.hpp"
#include "retracking/curved_beam_stresses.hpp"
#include "retracking/curved_shell_stresses.hpp"
#include "retracking/element_record_streams.hpp"
#include "retracking/flat_shell_stresses.hpp"
#include "retracking/geometric_stiffness.hpp"
#include "retracking/hexahedron_stresses.hpp"
#include "retracking/transition_stresses.hpp"
#include "retracking/beam_geometric_stiffness.hpp"
#include "retracking/membrane_stresses.hpp"
#include "retracking/prism_stresses.hpp"
#include "retracking/local_axes_warnings.hpp"
#include "retracking/result_control_update.hpp"
#include "retracking/result_selection.hpp"
#include "retracking/ring_element_stresses.hpp"
#include "retracking/tetrahedron_stresses.hpp"
#include "retracking/truss_stresses.hpp"
#include "shell/print_module.hpp"
#include "superelement/output_selection.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

namespace {

constexpr Int kPacArray = 66, kSelectionArray = 74, kMarkArray = 83;

// Types that have no stresses: the loop passes over them.
bool withoutStresses(Int eltyp) {
  switch (eltyp) {
    case 11: case 12: case 13: case 16: case 17: case 18: case 19: case 23: case 40: case 57:
    case 70:
      return true;
    default:
      return false;
  }
}

}  // namespace

void PRIS78(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES,
            Int& IERR) {
  IERR = 0;
  std::array<Real, kGelmWords> gelm{};
  std::array<Real, kBeamRecordWords> beam{};
  Int ISTIF = 0, NSE = 0, PSELX = 0, IPLOCE = 0;
  bool noPointsAtStart = true;  // the results file held no RDPOINTS record when the loop began
  Real clock0 = 0.0, cpu0 = 0.0, channel0 = 0.0;
  if (safe.IPSW07() > 1) {
    writeMessage("ENTERING PRIS78");
    TIMR00(clock0, cpu0, channel0, 0);
  }
  if (safe.IPSW07() > 2)
    elementLoopParameters(IELT, IPMDIL, IPMPAC, IPRINT, JSTOR, ILOOP, IPMRES);
  // Normal end: marks and selection released, heading cleared.
  auto finish = [&] {
    if (IPLOCE > 0) RECD03(kMarkArray, IPLOCE, NSE + 1);
    if (PSELX > 0) RECD03(kSelectionArray, PSELX, NSE);
    TABHDG({}, 0);
    if (safe.IPSW07() > 1) {
      writeMessage(" LEAVING PRIS78 ");
      TIMR00(clock0, cpu0, channel0, 3);
    }
    if (safe.IPSW07() > 3) {
      writeMessage("     SOME CONTROL PARAMETERS:");
      writeMessage("     NSE =" + intField(NSE, 4));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    elementLoopError("PRIS78", IERR, IELT, IPMDIL, IPMPAC, IPRINT, JSTOR, ILOOP, IPMRES);
    TABHDG({}, 0);
  };

  // Storage flags of stresses and of beam forces.
  Int stressStore = JSTOR, forceStore = JSTOR;
  for (const auto& [kind, name, store] :
       {std::tuple<Int, const char*, Int*>{4, "RVSTRESS", &stressStore},
        std::tuple<Int, const char*, Int*>{5, "RVFORCES", &forceStore}}) {
    Int value = 0, f = 0, st = 0;
    RSEL78(IELT, kind, value, f);
    if (f < 0) return fail(-2);
    if (value == 0) *store = 0;
    if (value > 0) {
      SFIR73(name, value, st);
      if (st < 0) return fail(-2);
    }
  }
  {
    Int f = 0;
    SELX78(IELT, 2, kSelectionArray, PSELX, f);
    if (f < 0) return fail(-2);
  }
  if (axma.IPRT == 1 && IPRINT > 1) {
    const std::vector<std::string> h = {
        " ",
        "      STRESSES IN THE BASIC ELEMENTS (FORCES IF BEAM ELEMENTS BEAS)",
        "      SIGX IS FOR SHELLS AND MEMBRANES REFERRED TO THE PROJECTION ON THE ELEMENT PLANE "
        "OF THE SUPERELEMENT ",
        "      X-AXIS BY DEFAULT OR OF A USERDEFINED VECTOR IF GIVEN (TRANSF=0). PROBLEM ELEMENTS "
        "ARE LISTED BELOW.",
        "      " + std::string(100, '*'),
        " ",
        std::string(31, ' ') + "CARTESIAN COORDINATES" + std::string(12, ' ') +
            "STRESS COMPONENTS (FORCES IF BEAS ELEMENTS)",
        " "};
    TABHDG(h, static_cast<Int4>(h.size()));
    CHGPAG(0);
  }
  NSE = elementEntryWord(IELT, 1);
  const Int pac1 = ICDR00(kPacArray, IPMPAC);
  if (safe.IERR() < 0) return fail(-1);
  if (pac1 < 1) {
    WRLINE(std::string_view("     RETRACKING OF BASIC ELEMENTS IS NOT SPECIFIED"));
    return finish();
  }

  // Geometric-stiffness requests: r1, r2 of the slot-60 block, and array 59's own.
  const Int E = mplcdStart(IELT);
  const Int p60 = E > 0 ? readMplcdSlot(E, 60) : 0;
  Int reqArray = 0, reqAt = 0, r1 = 0, r2 = 0, IFILE = 0;
  if (p60 > 0) {
    Int w[3] = {};
    Int ip = p60 + 27;
    NCDR01(60, ip, 3, w);
    if (safe.IERR() < 0) return fail(-1);
    if (w[2] > 0) {
      reqArray = w[0], reqAt = w[1];
      r1 = ICDR00(reqArray, reqAt);
      r2 = w[2] > 1 ? ICDR00(reqArray, reqAt + 1) : 0;
      if (safe.IERR() < 0) return fail(-1);
      if (r2 < 0 && r1 <= 0) return fail(-26);
      if (r1 < 0) ISTIF = 1;
      else if (r1 > 0 && r2 < 0) ISTIF = 2;
    }
  }
  {
    Int w[3] = {};
    Int ip = 37;
    NCDR01(59, ip, 3, w);
    if (safe.IERR() < 0) return fail(-1);
    if (w[2] > 0 && w[0] > 0 && ICDR00(w[0], w[1]) < 0) {
      ISTIF = 1;
      IFILE = ICDR00(58, 3);
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  if (IPRINT < 2 && stressStore == 0 && forceStore == 0 && ISTIF != 1) return finish();

  // Problem marks, streams.
  {
    Int nrec = 0, nref = 0, st = 0;
    Int iref[3] = {};
    // An earlier pass of a harmonic series has no results file to ask.
    if (axma.IPRT == 1) GNRC73("RDPOINTS", nrec, iref, nref, st);
    noPointsAtStart = axma.IPRT != 1 || st < 0 || nrec <= 0;
  }
  IPLOCE = IACD03(kMarkArray, NSE + 1);
  if (safe.IERR() < 0) return fail(-1);
  {
    std::vector<Int> zero(static_cast<std::size_t>(NSE + 1), 0);
    Int ip = IPLOCE;
    NCDW01(kMarkArray, ip, NSE + 1, zero.data());
  }
  ElementStreams streams;
  if (!openElementStreams(IELT, true, streams)) return fail(-1);
  if (streams.elementWords < 1) return finish();

  // RBMC78's time account: its clock seconds element by element, its share of the processor
  // seconds from one reading around the whole loop.
  LoopStepTimer rbmcTimer;
  bool geometric = false;
  Int NGELM = 0;
  // The element routines look their properties and node records up element after element; the
  // places and the records are kept while the loop runs (neither changes in the retracking).
  const PropertyPlaceCacheScope propertyPlaces;
  const LoopLookupCacheScope repeatedLookups;
  // The beams' force matrix R: where RBMC78 releases each element's R after its forces, they
  // share one (-1 until the first allocates it; pris78SharedForceMatrix), else 0.
  Int sharedForces = 0;
  if (pris78SharedForceMatrix && axma.IPRT == 1 && !pris78StressRoutine) {
    Int odis[10] = {}, f = 0;
    UnitWritesHeld held;
    elementOutputSelection(IELT, 10, odis, f);
    if (f >= 0 && held.held() == 0 && odis[4] > 0) sharedForces = -1;
  }
  // Whether the shared R fits element ISE: its row partitions those of the element's stiffness,
  // its column partitions those of its displacements (what MALL03 gives a new one). The first
  // element's set them. Reads that write or fail answer no (the element then takes its own R,
  // whose reads meet the same).
  std::vector<Int> sharedRows, sharedColumns;
  auto forcesFit = [&](Int ISE) {
    const Int ierr0 = safe.IERR();
    UnitWritesHeld held;
    Int macd[5] = {};
    Int ip = ICDR00(kPacArray, IPMPAC + ISE - 1);
    if (safe.IERR() >= 0) NCDR01(40, ip, 5, macd);
    std::vector<Int> k, v;
    const bool read = safe.IERR() >= 0 && macd[0] > 0 && macd[4] > 0 &&
                      readMdi(41, elementEntryWord(macd[0], 6), k) && readMdi(41, macd[4], v) &&
                      k.size() >= 7 && v.size() >= 7 && v[2] == 5;
    if (!read || held.held() > 0 || safe.IERR() != ierr0) {
      safe.IERR() = ierr0;
      return false;
    }
    const MdiCopy km{k.data()}, vm{v.data()};
    std::vector<Int> rows, columns;
    for (Int p = 1; p <= km.NRP() + 1; ++p) rows.push_back(km.rowStart(p));
    for (Int p = 1; p <= vm.NCP() + 1; ++p) columns.push_back(vm.colStart(p));
    if (sharedForces < 0) {
      sharedRows = rows, sharedColumns = columns;
      return true;
    }
    return rows == sharedRows && columns == sharedColumns;
  };
  // RBMC78 after an element's stresses: 0, or PRIS78's flag.
  auto releaseResults = [&](Int ISE) -> Int {
    if (axma.IPRT != 1) return 0;
    Int f = 0;
    rbmcTimer.stepStarts();
    RBMC78(IELT, ISE, IPMPAC, f);
    rbmcTimer.stepEnds();
    return f < 0 ? -2 : 0;
  };
  // The stress routine of element ISE of type ELTYP and what follows it: 0, or PRIS78's flag.
  auto treat = [&](Int ISE, Int eltyp) -> Int {
    const bool ring = eltyp >= 41 && eltyp <= 44;
    const bool curvedShell = (eltyp >= 26 && eltyp <= 29) || eltyp == 34 || eltyp == 35;
    const bool flatShell = eltyp == 24 || eltyp == 25 || eltyp == 59 || eltyp == 60;
    const bool transition = eltyp >= 36 && eltyp <= 38;
      Int f = 0;
    Real stfo[3] = {};
    std::array<Real, 72> sigt{};
    // The curved shells' nodal axes (NNOD, 3, 3) and the stress tensors of their integration
    // points in the points' own axes: what their geometric stiffness takes.
    static thread_local std::array<Real, 72> shellAxes;
    static thread_local std::array<Real, 9 * kCurvedShellSigSlots> shellSig;
    const bool quadShell = eltyp == 28 || eltyp == 29 || eltyp == 35;
    // The two-node beam's routine stores forces; every other routine stores stresses.
    const Int istor = eltyp == 15 ? forceStore : stressStore;
    if (pris78StressRoutine) {
      pris78StressRoutine(eltyp, ISE, gelm.data(), NGELM, eltyp == 15 ? beam.data() : nullptr,
                          istor, ISTIF, f);
    } else if (eltyp == 10) {
      STRU78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 22) {
      SSSE78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, ISTIF, IPMRES, ILOOP,
             sigt.data(), f);
    } else if (eltyp == 20) {
      SVHI78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 33) {
      SVTE78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 31) {
      SVTI78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 32) {
      SVTP78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 30) {
      SVPI78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 21) {
      SVLH78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (transition) {
      SVTR78(eltyp, IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (ring) {
      using RingStressRoutine = void (*)(Int, Int, Int, Int, Int, const Real*, Int, Int, Int, Int&);
      constexpr RingStressRoutine kRing[4] = {SXCS78, SXLQ78, SXLS78, SXQQ78};
      kRing[eltyp - 41](IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, ILOOP, f);
    } else if (eltyp == 9) {
      SMQU78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE, ILOOP, f);
    } else if (eltyp == 8) {
      SMQQ78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE, ILOOP, f);
    } else if (eltyp == 6) {
      SMPL78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE, ILOOP, f);
    } else if (eltyp == 3 || eltyp == 4) {
      SMPC78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE, ILOOP, f);
    } else if (curvedShell) {
      (quadShell ? SSQU78 : SSCT78)(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE,
                              ISTIF, ILOOP, shellAxes.data(), shellSig.data(), f);
    } else if (eltyp == 25 || eltyp == 59) {
      SSFT78(IELT, ISE, IPRINT, istor, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE, ISTIF, ILOOP, stfo, f);
    } else if (flatShell) {
      SSFQ78(IELT, ISE, IPRINT, istor, noPointsAtStart ? 1 : 0, IPMPAC, gelm.data(), NGELM, IPMRES, IPLOCE,
             ISTIF, ILOOP, stfo, f);
    } else {
      const bool share = sharedForces != 0 && forcesFit(ISE);
      Int ipwcom = share ? sharedForces : 0;
      FBES78(IELT, IPMDIL, ISE, IPRINT, istor, IPMPAC, beam.data(), kBeamRecordWords, ISTIF,
             IPMRES, ILOOP, stfo, ipwcom, f);
      if (share) sharedForces = ipwcom;
    }
    if (f < 0) return -2;
    if (ISTIF == 1 && eltyp != 15 && eltyp != 22 && !curvedShell && !flatShell) {
      // Only the beams and shells hand their geometric stiffness on from their stresses so far: a
      // stiffened or buckling solution without that of the other elements would be wrong, so it
      // stops here.
      writeMessage(" *** ERROR *** The geometric stiffness of element type" + intField(eltyp, 4) +
                   " (element" + intField(ISE, 8) + ") is not available in this version of PELMOX.");
      return -25;
    }
    if (ISTIF == 1 && curvedShell) {
      (quadShell ? SSQU79 : SSCT79)(IELT, ISE, gelm.data(), NGELM, shellAxes.data(), shellSig.data(), IFILE, f);
      if (f < 0) return -25;
      geometric = true;
    }
    if (ISTIF == 1 && flatShell) {
      // SM: the membrane forces Nx, Ny, Nxy at the centroid in the element axes of COPL80.
      (eltyp == 25 || eltyp == 59 ? SSFT79 : SSFQ79)(IELT, ISE, gelm.data(), NGELM, stfo, IFILE, f);
      if (f < 0) return -25;
      geometric = true;
    }
    if (eltyp == 22 && ISTIF == 1) {
      SSSE79(IELT, ISE, gelm.data(), NGELM, sigt.data(), IFILE, f);
      if (f < 0) return -25;
      geometric = true;
    }
    if (eltyp == 15 && ISTIF == 1) {
      FBES79(IELT, ISE, beam.data(), kBeamRecordWords, stfo, IFILE, f);
      if (f < 0) return -25;
      geometric = true;
    }
    return releaseResults(ISE);
  };

  // The LHEX window: coming LHEX elements read ahead into one half of the jobs while the other
  // half, formed on the run's threads meanwhile, is printed and stored in the element order by
  // this thread (lhexStressWindow).
  const bool windowed = lhexStressWindow && lhexStressesCondenseOnly && !pris78StressRoutine &&
                        ISTIF != 1 && safe.IPSW07() <= 2 && safe.IPSW03() < 2 && safe.IPSW01() == 0;
  const Int windowLength = std::max<Int>(lhexStressWindowLength, 1);
  std::array<std::vector<LhexStressJob>, 2> jobs;
  std::size_t filling = 0;  // the half being read ahead
  Int pending = 0, ready = 0;  // jobs read ahead, and jobs formed awaiting their output
  std::unique_ptr<QfxFrontTeam> team;
  // Prints and stores the formed jobs: 0, or PRIS78's flag.
  auto writeReady = [&]() -> Int {
    std::vector<LhexStressJob>& formed = jobs[1 - filling];
    const Int n = ready;
    ready = 0;
    for (Int k = 0; k < n; ++k) {
      LhexStressJob& job = formed[static_cast<std::size_t>(k)];
      if (lhexStressWrite(job) < 0) return -2;
      if (const Int f = releaseResults(job.c.ISE); f < 0) return f;
    }
    return 0;
  };
  // Forms the jobs read ahead while this thread writes the formed ones out; those read ahead are
  // the formed ones then. 0, or PRIS78's flag (/MATDAT/ as the failed element left it).
  auto advance = [&]() -> Int {
    const Int n = pending;
    pending = 0;
    // /MATDAT/ as the reads ahead left it, for the next reads: the output sets each element's.
    const MATDAT readState = matdat;
    bool written = ready == 0;
    Int fault = 0;
    if (n > 0) {
      if (!team) team = std::make_unique<QfxFrontTeam>(std::max(openblas_get_num_threads(), 1));
      const std::thread::id caller = std::this_thread::get_id();
      std::vector<LhexStressJob>& read = jobs[filling];
      // The team's tasks must not throw: an orderly stop in the output goes on once they end.
      std::exception_ptr stop;
      auto task = [&](Int k) {
        if (!written && std::this_thread::get_id() == caller) {
          written = true;
          try {
            fault = writeReady();
          } catch (...) {
            stop = std::current_exception();
          }
        }
        lhexStressCompute(read[static_cast<std::size_t>(k)]);
      };
      {
        const OneBlasThread oneBlas(team->size() > 1);
        team->run(n, task);
      }
      if (stop) std::rethrow_exception(stop);
    }
    if (!written) fault = writeReady();
    if (fault < 0) return fault;
    matdat = readState;
    ready = n;
    filling = 1 - filling;
    return 0;
  };
  // Every job out: 0, or PRIS78's flag.
  auto flushWindow = [&]() -> Int {
    if (const Int g = advance(); g < 0) return g;
    return advance();
  };
  // A read of the loop while elements are pending: what it writes and a data handling error it
  // raises come after their output, where the plain loop has them. WINDOWFAULT receives the flag
  // of an output that failed meanwhile (the plain loop ended there, before the read).
  Int windowFault = 0;
  // READ under HELD; an orderly stop within it comes after the pending elements' output and
  // what READ wrote, as in the plain loop.
  auto heldRead = [&](UnitWritesHeld& held, auto&& read) {
    try {
      return read();
    } catch (...) {
      const std::exception_ptr stop = std::current_exception();
      held.stop();
      flushWindow();
      held.release();
      std::rethrow_exception(stop);
    }
  };
  auto readAhead = [&](auto&& read) {
    if (pending == 0 && ready == 0) return read();
    const Int ierr0 = safe.IERR();
    UnitWritesHeld held;
    auto r = heldRead(held, read);
    if (held.held() == 0 && safe.IERR() == ierr0) return r;
    held.stop();
    const Int ierr1 = safe.IERR();
    safe.IERR() = ierr0;
    windowFault = flushWindow();
    if (windowFault < 0) return r;
    safe.IERR() = ierr1;
    held.release();
    return r;
  };
  // PRIS78's failure with FLAG once the pending elements are out.
  auto failAfterWindow = [&](Int flag) {
    if (windowFault < 0) return fail(windowFault);
    const Int g = flushWindow();
    return fail(g < 0 ? g : flag);
  };
  for (Int ISE = 1; ISE <= NSE; ++ISE) {
    Int nw = 0, eltyp = 0;
    if (const StreamFault f = readAhead([&] { return peekElement(streams, nw, eltyp); });
        windowFault < 0 || f != StreamFault::none)
      return failAfterWindow(elementLoopFlag(f));
    if (eltyp == 70) {
      if (const StreamFault f = readAhead([&] { return passOverElement(streams); });
          windowFault < 0 || f != StreamFault::none)
        return failAfterWindow(elementLoopFlag(f));
      continue;
    }
    if (const StreamFault f = readAhead([&] { return readElement(streams, gelm.data(), NGELM); });
        windowFault < 0 || f != StreamFault::none)
      return failAfterWindow(elementLoopFlag(f));
    if (eltyp == 15) {
      if (const StreamFault f = readAhead([&] { return readBeamRecord(streams, beam.data()); });
          windowFault < 0 || f != StreamFault::none)
        return failAfterWindow(elementLoopFlag(f));
      if (nearestInt(gelm[3]) == 1) continue;
    }
    if (PSELX > 0) {
      Int selected = 0;
      const bool read = readAhead([&] {
        selected = ICDR00(kSelectionArray, PSELX + ISE - 1);
        return safe.IERR() >= 0;
      });
      if (windowFault < 0 || !read) return failAfterWindow(-1);
      if (selected != 1) continue;
    }
    if (withoutStresses(eltyp)) continue;
    if (windowed && eltyp == 21 && lhexStressWindowElement(gelm.data(), NGELM)) {
      std::vector<LhexStressJob>& half = jobs[filling];
      if (half.size() < static_cast<std::size_t>(windowLength))
        half.resize(static_cast<std::size_t>(windowLength));
      LhexStressJob& job = half[static_cast<std::size_t>(pending)];
      job.gelm = gelm;
      job.c = StressCall{IELT, ISE, IPRINT, stressStore, IPMPAC, nullptr, NGELM, IPMRES, ILOOP};
      const Int ierr0 = safe.IERR();
      {
        // Its reads write nothing where they succeed; one that writes or fails is read again at
        // its turn, by SVLH78 itself.
        UnitWritesHeld held;
        const bool read = heldRead(held, [&] { return lhexStressReadAhead(job); });
        job.plain = !read || held.held() > 0 || safe.IERR() != ierr0;
      }
      safe.IERR() = ierr0;
      if (++pending == windowLength)
        if (const Int g = advance(); g < 0) return fail(g);
      continue;
    }
    if (const Int g = flushWindow(); g < 0) return fail(g);
    const bool solid = eltyp == 20 || eltyp == 21 || (eltyp >= 30 && eltyp <= 33);
    const bool membrane = eltyp == 3 || eltyp == 4 || eltyp == 6 || eltyp == 8 || eltyp == 9;
    const bool ring = eltyp >= 41 && eltyp <= 44;
    const bool curvedShell = (eltyp >= 26 && eltyp <= 29) || eltyp == 34 || eltyp == 35;
    const bool flatShell = eltyp == 24 || eltyp == 25 || eltyp == 59 || eltyp == 60;
    const bool transition = eltyp >= 36 && eltyp <= 38;
    if (eltyp != 10 && eltyp != 15 && eltyp != 22 && !solid && !membrane && !ring && !curvedShell &&
        !flatShell && !transition) {
      IERR = 1;
      writeMessage(" *** WARNING FROM PRIS78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     ELTYP =" + intField(eltyp, 6) + " FOR ISE =" + intField(ISE, 6) +
                   " IS NOT IMPLEMENTED");
      continue;
    }
    if (const Int g = treat(ISE, eltyp); g < 0) return fail(g);
  }
  if (const Int g = flushWindow(); g < 0) return fail(g);
  if (sharedForces > 0) {
    RESM03(41, sharedForces);
    if (safe.IERR() < 0) return fail(-1);
  }
  Real rbmcClock = 0.0, rbmcCpu = 0.0, rbmcChannel = 0.0;
  rbmcTimer.charged(rbmcClock, rbmcCpu, rbmcChannel);
  writeMessage("");
  writeMessage(" TIME CONSUMED IN RBMC78 FOR IELT=" + intField(IELT, 8) + " CPU TIME:" +
               realField("(F10.2)", rbmcCpu) + "   CLOCK TIME:" + realField("(F10.2)", rbmcClock) +
               "   CHANNEL TIME:" + realField("(F10.2)", rbmcChannel));
  if (IPRINT > 2) {
    Int f = 0;
    PLOC78(IELT, IPLOCE, f);
  }
  if (r1 < 0) {
    Int ip = reqAt;
    SCDW00(reqArray, ip, std::abs(r1));
    if (safe.IERR() < 0) return fail(-1);
  }
  if (geometric) {
    CHGLIN(1);
    std::string line(82, ' ');
    line.replace(36, 41, "- GEOMETRIC STIFFNESS MATRICES CALCULATED");
    line.replace(80, 2, " -");
    WRLINE(line);
    writeMessage("");
    writeMessage("     GEOMETRIC STIFFNES MATRICES CALCULATED");
  }
  finish();
}

}  // namespace pelmox
