// FREA91 and MSUA91: see the header. FREA91 hands each load history to the step integrator
// (HIHB80, then HIHU80 and DVAT80 per output time, RELA80); MSUA91 carries every mode through
// the output times in /WORK/ (the load table, the output times and one mode's responses) and
// writes it as one column of the modal response, (3·NTOUT) × modes, which MTRA26 turns back.
#include "solution/time_response_drivers.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/condition_limit.hpp"
#include "control/eigen_command_decoders.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/column_vectors.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "solution/dynamic/direct_frequency_response.hpp"
#include "solution/dynamic/dynamic_results.hpp"
#include "solution/dynamic/initial_state.hpp"
#include "solution/dynamic/modal_damping.hpp"
#include "solution/dynamic/modal_step_integration.hpp"
#include "solution/dynamic/modal_transforms.hpp"
#include "solution/dynamic/time_case_data.hpp"
#include "solution/dynamic/time_integration.hpp"
#include "solution/eigen/mode_selection.hpp"
#include "solution/found_damping.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/static_condensation.hpp"

namespace pelmox {

namespace {

// Each supermatrix position in this file is passed to the matrix services together with this
// number.
constexpr Int kMdi = 41;
// The MPLCD slot read into ownLoads. A load matrix found there is kept when a load history ends,
// while one made for that history is released.
constexpr Int kLoadWord = 146;
constexpr Int kFrspSlot = 9, kCardWords = 32;

void errorReturn(const char* name, Int flag, Int IELT) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG= " + intField(flag, 5));
  writeMessage("     IELT =" + intField(IELT, 10));
}

// Trace level 2 prints the name alone, level 3 and above also IELT. leaving() steps the same way
// with IERR.
void entering(const char* name, Int IELT) {
  if (safe.IPSW09() <= 1) return;
  writeMessage(std::string(" ENTERING SUBROUTINE ") + name);
  if (safe.IPSW09() > 2) writeMessage(" IELT =" + intField(IELT, 10));
}

void leaving(const char* name, Int IERR) {
  if (safe.IPSW09() < 2) return;
  writeMessage(std::string(" LEAVING  SUBROUTINE ") + name);
  if (safe.IPSW09() >= 3) writeMessage(" IERR =" + intField(IERR, 5));
}

// A line on the print file and on the message unit.
void bothUnits(std::string_view line) {
  WRLINE(line);
  writeMessage(std::string(line));
}

// Whether the initial conditions INCO that load-history case ILOHI of KEY names exist on IELT;
// when not, the LOHI card, its identifier, the set and the superelement are named on the print
// file and the message unit.
bool initialConditionsExist(Int IELT, Int KEY, Int ILOHI, Int INCO) {
  // Zero or less names no set, so there is nothing to look up and no message.
  if (INCO < 1) return true;
  const Int sets = initialConditionSets(IELT);
  // A negative count means that the lookup failed and gives false without a message. With 2 sets,
  // INCO 2 passes here and INCO 3 goes on to the message below.
  if (sets < 0 || INCO <= sets) return sets >= 0;
  Int IDLOHI = 0, f = 0;
  GETH67("IDNR", KEY, ILOHI, IDLOHI, f);
  const Int at = FIAS00(IELT);
  // Word SELTYP of the IAS entry gives the type number for the message; without an entry IELT
  // itself is shown.
  const Int type = at > 0 ? ICDR00(iselty.IAIAS, at + iasWord::SELTYP - 1) : IELT;
  WRLINE(std::string_view(""));
  bothUnits(" *** INPUT ERROR *** LOHI with identification no. =" + intField(IDLOHI, 6) +
            " names initial conditions no. =" + intField(INCO, 6) + " (its field 2),");
  bothUnits(sets == 0 ? "     but superelement " + std::to_string(type) + " has no BNINCO records."
                      : "     but the BNINCO records of superelement " + std::to_string(type) +
                            " give the sets 1 to" + intField(sets, 6) + " only.");
  bothUnits(std::string_view("     LOHI field 2 names a set by word 1 of its BNINCO records; 0 names none."));
  return false;
}

// N reals of the triple (file, address, N) into TO; false on failure.
bool readList(Int file, Int address, Int n, Real* to) {
  // An empty list counts as a failure, so a caller that gets true has at least one value in TO.
  if (n < 1) return false;
  Int at = address;
  MARD02(file, at, n, to);
  return !dhsFailed();
}

// Releases the supermatrices of LIST that are positive and sets them 0.
void releaseAll(std::initializer_list<Int*> list) {
  for (Int* ip : list) {
    if (*ip > 0) RESM03(kMdi, *ip);
    *ip = 0;
  }
}

}  // namespace

bool modalHistoryFits(Int NTILO, Int NTOUT) {
  const Int MAXSUB = safe.MAXSUB();
  // The 4·NTOUT words are the output times and three results per output. For MAXSUB 100, 50 load
  // points and 200 outputs the need is 10000 + 100 + 800 + 3 = 10903 words.
  if (safe.NWORK() >= MAXSUB * MAXSUB + 2 * NTILO + 4 * NTOUT + 3) return true;
  for (const char* line :
       {"     COMMON WORK TOO SMALL FOR THIS ANALYSIS", "     POSSIBLE WAYS AROUND:",
        "       1 REDUCE NUMBER OF TIMESTEPS ON TILO- AND/OR", "         TOUT CARDS",
        "       2 TRY DIRECT INTEGRATION"})
    writeMessage(line);
  return false;
}

// Y and TIN carry the state from one output to the next, so Y is overwritten and the caller must
// set it up again for each mode. OUTS should ascend, since an output that does not lie after TIN
// is not integrated to.
Int modalHistory(const Real* COFF, Real* Y, Int NTILO, const Real* TIMES, const Real* LOADS,
                 Int NTOUT, const Real* OUTS, Int INTERPOLATE, Int SCORR, Real* RESP) {
  auto store = [&](Int k, Real load) {
    Real* r = RESP + 3 * (k - 1);
    // The correction takes the static part out of the displacement: q 0.5, load 8 and COFF[1] 20
    // store 0.5 - 0.4 = 0.1. A mode with zero stiffness has no static part to divide out and keeps
    // q.
    r[0] = SCORR == 1 && COFF[1] != 0.0 ? Y[0] - load / COFF[1] : Y[0];
    r[1] = Y[1];
    // The acceleration follows from the equation of motion with the uncorrected q, whatever SCORR
    // is. Load 8, COFF 2 and 20, q 0.5 and q' 1 give 8 - 2 - 10 = -4.
    r[2] = load - COFF[0] * Y[1] - COFF[1] * Y[0];
  };
  // This must come first, because the code below reads TIMES[0] and OUTS[0] unconditionally.
  if (NTILO < 1 || NTOUT < 1) return -2;
  Int k = 1;
  // An output at (or before) the first load time holds the initial state.
  if (!(OUTS[0] > TIMES[0])) {
    // Output 1 takes the first load point even when INTERPOLATE is set, so an output time before
    // the table is accepted here, though the loop below would reject it. The loop then starts at
    // output 2.
    store(1, LOADS[0]);
    k = 2;
  }
  Real TIN = TIMES[0];
  for (; k <= NTOUT; ++k) {
    const Real t = OUTS[k - 1];
    Int f = 0;
    // A repeated output time needs no integration and stores the state as it stands. TIN is not
    // set again in this loop; moving it on to t is left to DHML17.
    if (t > TIN) {
      DHML17(TIN, t, COFF, NTILO, TIMES, LOADS, Y, safe.IW(), safe.IPSW09(), f);
      if (f < 0) return -2;
    }
    Real load = 0.0;
    if (INTERPOLATE > 0) {
      // Both ends of the table are allowed. The test stands before FORC17, so the interpolation is
      // asked only for times within the table.
      if (t < TIMES[0] || t > TIMES[NTILO - 1]) {
        writeMessage("     OUTPUT TIME" + realField("(1PE13.5)", t) + " OUTSIDE THE LOAD TABLE");
        return -2;
      }
      load = FORC17(t, NTILO, TIMES, LOADS, safe.IW());
    } else {
      // Here the load goes by number and the times are not compared: output 3 takes LOADS[2]. More
      // outputs than load points therefore end in an error.
      if (k > NTILO) {
        writeMessage("     NO LOAD POINT FOR OUTPUT NO." + intField(k, 6));
        return -2;
      }
      load = LOADS[k - 1];
    }
    store(k, load);
  }
  return 0;
}

// Integration parameters and damping are set up once. Each load history then gets its own load
// vector, initial state and result matrix, which are integrated, handed to XRET67 and released
// before the next history starts.
void FREA91(Int IELT, Int& IERR) {
  entering("FREA91", IELT);
  IERR = 0;
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) {
    IERR = -1;
    return errorReturn("FREA91", IERR, IELT);
  }
  // Constructed before FDAM80 makes the damping matrices, because it has to hold the words as they
  // were found.
  const FoundDamping found(p);
  bool damping = false;
  auto fail = [&](Int flag) {
    IERR = flag;
    Int f = 0;
    // RELA80 gets a flag of its own, so that its outcome does not replace the error being
    // reported. It runs on every failure through here, including those before HIHB80.
    RELA80(f);
    if (damping) found.restore();
    errorReturn("FREA91", flag, IELT);
  };
  // The integration parameters of FRSP (and VAST).
  std::vector<Real> card;
  if (!readCommandArea(globalCommand(1, kFrspSlot), card)) return fail(-1);
  // A shorter stored card is filled up with zeros, so that IDTI80 can be given the full 32 words.
  card.resize(kCardWords, 0.0);
  Real BETA = 0, THETA = 0, H = 0, RTOL = 0.001, ATOL = 0.001, HMIN = 1.0e-8, HMAX = 10.0;
  Int ICNT = 0, IDIRIT = 10, f = 0;
  IDTI80(card.data(), kCardWords, BETA, THETA, H, ICNT, IDIRIT, RTOL, ATOL, HMIN, HMAX, f);
  if (f < 0) return fail(-2);
  const Int CNTRL = ICNT > 0 ? -1 : 0;
  const Real FACTOR = conditionLimit.EPSSOL;
  Int KEY = 0, NLOH = 0, IPXRET[3] = {0, 0, 0}, IPLSTA = 0;
  GKEY67(IELT, KEY, f);
  // Once a service sets f negative, the calls after it are skipped and the one test at the end
  // catches the failure. The same chain is used in the loop below.
  if (f >= 0) GETM67("NLOH", KEY, NLOH, f);
  if (f >= 0) ALLX67(IELT, KEY, IPXRET, IPLSTA, f);
  if (f < 0) return fail(-2);
  FDAM80(IELT, f);
  damping = f >= 0;
  if (f < 0) return fail(-2);
  const Int ownLoads = readMplcdSlot(p, kLoadWord);
  for (Int ILOHI = 1; ILOHI <= NLOH; ++ILOHI) {
    Int IPRC = 0, INCO = 0, U0 = 0, V0 = 0, IPY = 0;
    Int tout[3] = {0, 0, 0}, tilo[3] = {0, 0, 0};
    ALOA67(IELT, KEY, ILOHI, IPRC, f);
    if (f >= 0 && safe.IPSW09() > 4 && IPRC > 0) {
      writeMessage("  LOAD VECTOR : ");
      PRSM05(kMdi, IPRC, 0);
    }
    if (f >= 0) GETH67("INCO", KEY, ILOHI, INCO, f);
    if (f >= 0 && !initialConditionsExist(IELT, KEY, ILOHI, INCO)) return fail(-2);
    if (f >= 0) MEIN80(IELT, INCO, 4, U0, V0, f);
    if (f >= 0) GETA67("TOUT", KEY, ILOHI, tout[0], tout[1], tout[2], f);
    if (f >= 0) ALLA67(IELT, U0, tout[2], 2, IPY, f);
    if (f >= 0) GETA67("TILO", KEY, ILOHI, tilo[0], tilo[1], tilo[2], f);
    if (f < 0) return fail(-2);
    Int IDR[3] = {0, 0, 0};
    HIHB80(IELT, tilo[2], IPRC, U0, V0, IDR, f);
    // Puts the state set up by HIHB80 into the result matrix from column 1. Output 1 writes to the
    // same place later, since 3·1 - 2 = 1.
    if (f >= 0) DVAT80(kMdi, IPY, 1, f);
    if (f < 0) return fail(-2);
    // The first load and output times decide where integration starts.
    Real t0 = 0.0, first = 0.0;
    if (!readList(tilo[0], tilo[1], 1, &t0) || !readList(tout[0], tout[1], 1, &first))
      return fail(-1);
    // Output 1 at (or before) the first load time is the initial state, which the first call
    // gives with its acceleration.
    Real T = first > t0 ? t0 : first;
    Int NSTP = 0;
    std::vector<Int> record(21, 0);
    for (Int k = 1; k <= tout[2]; ++k) {
      Real TTERM = 0.0;
      // The output times are fetched one at a time, the address moving by one per real.
      if (!readList(tout[0], tout[1] + k - 1, 1, &TTERM)) return fail(-1);
      HIHU80(BETA, THETA, T, TTERM, H, NSTP, CNTRL, ATOL, RTOL, IDIRIT, HMIN, HMAX, FACTOR, kMdi,
             tilo, IDR, record.data());
      // The order of the tests matters: codes below -1000 are explained by RMSG60 and RMSG90 from
      // the record, -10 is the zero mass case, and any other nonzero code ends with -9 and no
      // further text.
      if (record[0] < -1000) {
        CHGLIN(1);
        RMSG60(IELT, 0, record.data());
        RMSG90(IELT, record.data());
        WRLINE(std::string_view(""));
        bothUnits("     Note that all degrees of freedom must have mass.");
        return fail(-9);
      }
      if (record[0] == -10) {
        WRLINE(std::string_view(""));
        bothUnits(" *** ERROR *** The diagonal mass matrix contains zero elements.");
        bothUnits("               All degrees of freedom must have mass.");
        return fail(-8);
      }
      if (record[0] != 0) return fail(-9);
      // Each output takes three columns, so output 3 starts at column 7 and output 4 at column 10.
      DVAT80(kMdi, IPY, 3 * k - 2, f);
      if (f < 0) return fail(-2);
    }
    // The integrator's data belong to one load history and are released before the next HIHB80
    // sets up new ones.
    RELA80(f);
    if (f < 0) return fail(-2);
    if (safe.IPSW09() > 5) {
      writeMessage("  SOLUTION: ");
      PRSM05(kMdi, IPY, 0);
    }
    XRET67(IELT, KEY, ILOHI, IPY, IPXRET, IPLSTA, f);
    if (f < 0) return fail(-2);
    releaseAll({&IPY});
    // ALOA67 may give the load matrix that slot 146 already names. Releasing that one would take
    // it from the superelement and from the histories that follow.
    if (IPRC > 0 && IPRC != ownLoads) releaseAll({&IPRC});
  }
  found.restore();
  if (dhsFailed()) return fail(-1);
  leaving("FREA91", IERR);
}

// The modes, their eigenvalues and damping are obtained once. For each load history the loads and
// the initial state are then transformed with the mode shapes, every mode is integrated on its
// own, and the responses are transformed back for XRET67.
void MSUA91(Int IELT, Int& IERR) {
  entering("MSUA91", IELT);
  IERR = 0;
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) {
    IERR = -1;
    return errorReturn("MSUA91", IERR, IELT);
  }
  const FoundDamping found(p);
  bool damping = false;
  auto fail = [&](Int flag) {
    IERR = flag;
    if (damping) found.restore();
    errorReturn("MSUA91", flag, IELT);
  };
  Int KEY = 0, NLOH = 0, SCORR = 0, IPXRET[3] = {0, 0, 0}, IPLSTA = 0, f = 0;
  GKEY67(IELT, KEY, f);
  if (f >= 0) GETM67("NLOH", KEY, NLOH, f);
  if (f >= 0) CARP80("FRSP", 0, 3, SCORR, f);
  if (f >= 0) ALLX67(IELT, KEY, IPXRET, IPLSTA, f);
  if (f < 0) return fail(-2);
  resetModalSearchPositions();
  Int IPOM = 0, IPFI = 0, NOMS = 0;
  EXEI80(IELT, IPOM, IPFI, NOMS, 1, 56, f);
  // At least one mode is needed from here on, among others for the largest eigenvalue below.
  if (f < 0 || NOMS < 1) return fail(-2);
  if (safe.IPSW09() > 2) {
    writeMessage("  EIGENVALUES FOR MODE SHAPES INCLUDED :");
    PRSM05(kMdi, IPOM, 0);
  }
  if (safe.IPSW09() > 4) {
    writeMessage("  EXTRACTED EIGENVECTORS : ");
    PRSM05(kMdi, IPFI, 0);
  }
  Int IPMD = 0;
  MDAM80(IELT, IPOM, IPFI, IPMD, f);
  // Set before f is tested, so that the found words are put back even when MDAM80 itself fails.
  damping = true;
  if (f < 0) return fail(-2);
  const Int MAXSUB = safe.MAXSUB();
  std::vector<Real> wsub(static_cast<std::size_t>(MAXSUB * MAXSUB));
  // Eigenvalues and damping terms of the modes.
  std::vector<Real> lambda(static_cast<std::size_t>(NOMS)), c(lambda.size(), 0.0);
  // In these calls of TRAM82 a last number of -1 reads from the matrix into the array, and 1
  // writes the array into the matrix.
  TRAM82(lambda.data(), kMdi, IPOM, 1, 1, NOMS, 1, wsub, -1, f);
  if (f < 0) return fail(-2);
  // Without a damping matrix the terms in c keep their zeros and the modes are integrated
  // undamped.
  if (IPMD > 0) {
    TRAM82(c.data(), kMdi, IPMD, 1, 1, NOMS, 1, wsub, -1, f);
    if (f < 0) return fail(-3);
  }
  const Real lambdaMax = *std::max_element(lambda.begin(), lambda.end());
  const Int ownLoads = readMplcdSlot(p, kLoadWord);
  for (Int ILOHI = 1; ILOHI <= NLOH; ++ILOHI) {
    Int IPRC = 0, modalLoads = 0, dummy = 0, INCO = 0, X0 = 0, V0 = 0, Q0 = 0, QV0 = 0, IPY = 0,
        IPX = 0, interpolate = 0;
    Int tout[3] = {0, 0, 0}, tilo[3] = {0, 0, 0};
    ALOA67(IELT, KEY, ILOHI, IPRC, f);
    if (f < 0) return fail(-2);
    // A history without a load vector leaves modalLoads at 0. The modes then move from their
    // initial conditions alone.
    if (IPRC > 0) {
      if (safe.IPSW09() > 4) {
        writeMessage("  LOAD VECTOR : ");
        PRSM05(kMdi, IPRC, 0);
      }
      MTRA26(modalLoads, dummy, IPRC, 0, IPFI, 4, f);
      if (f < 0) return fail(-2);
      if (safe.IPSW09() > 3) {
        writeMessage("  MODAL LOAD VECTOR : ");
        PRSM05(kMdi, modalLoads, 0);
      }
    }
    GETH67("INCO", KEY, ILOHI, INCO, f);
    if (f >= 0 && !initialConditionsExist(IELT, KEY, ILOHI, INCO)) return fail(-2);
    if (f >= 0) MEIN80(IELT, INCO, 3, X0, V0, f);
    if (f < 0) return fail(-2);
    MTRA26(Q0, dummy, X0, 0, IPFI, 4, f);
    if (f < 0) return fail(-3);
    MTRA26(QV0, dummy, V0, 0, IPFI, 4, f);
    if (f < 0) return fail(-4);
    std::vector<Real> q0(static_cast<std::size_t>(NOMS)), v0(q0.size());
    const Int atQ0[4] = {kMdi, Q0, 1, 1}, atV0[4] = {kMdi, QV0, 1, 1};
    GCOL20(NOMS, atQ0, q0.data(), f);
    if (f < 0) return fail(-5);
    GCOL20(NOMS, atV0, v0.data(), f);
    if (f < 0) return fail(-6);
    // The initial values now stand in q0 and v0, so neither the full vectors nor the modal ones
    // are needed any longer.
    releaseAll({&X0, &V0, &Q0, &QV0});
    GETA67("TOUT", KEY, ILOHI, tout[0], tout[1], tout[2], f);
    if (f >= 0) ALLA67(IELT, IPFI, tout[2], 1, IPY, f);
    if (f >= 0) GETL67("TOUT", KEY, ILOHI, interpolate, f);
    if (f >= 0) GETA67("TILO", KEY, ILOHI, tilo[0], tilo[1], tilo[2], f);
    if (f < 0) return fail(-2);
    const Int NTILO = tilo[2], NTOUT = tout[2];
    // Must come before the pointers below are formed, as they divide up /WORK/ on the strength of
    // this test.
    if (!modalHistoryFits(NTILO, NTOUT)) return fail(-8);
    // The first MAXSUB² words stay free as the submatrix buffer of TRAM82. With MAXSUB 100, 50
    // load points and 200 outputs, times starts at offset 10000, loads at 10050, outs at 10100 and
    // resp at 10300.
    Real* times = WORK() + MAXSUB * MAXSUB;
    Real* loads = times + NTILO;
    Real* outs = loads + NTILO;
    Real* resp = outs + NTOUT;
    if (!readList(tilo[0], tilo[1], NTILO, times) || !readList(tout[0], tout[1], NTOUT, outs))
      return fail(-1);
    for (Int i = 1; i <= NOMS; ++i) {
      // loads is shared by all modes, so it is cleared for each one, and it stays zero when the
      // history has no load vector.
      std::fill(loads, loads + NTILO, 0.0);
      if (modalLoads > 0) {
        // Row i of the modal load matrix holds this mode's load at the NTILO load times, one
        // column per time.
        TRAM82(loads, kMdi, modalLoads, i, 1, 1, NTILO,
               std::span<Real>(WORK(), static_cast<std::size_t>(MAXSUB * MAXSUB)), -1, f);
        if (f < 0) return fail(-4);
      }
      const Real lam = lambda[static_cast<std::size_t>(i - 1)];
      const Real COFF[2] = {c[static_cast<std::size_t>(i - 1)],
                            modalStiffnessForStep(lam, lambdaMax)};
      // A fresh copy of the initial values, because modalHistory changes Y while it integrates.
      Real Y[2] = {q0[static_cast<std::size_t>(i - 1)], v0[static_cast<std::size_t>(i - 1)]};
      if (modalHistory(COFF, Y, NTILO, times, loads, NTOUT, outs, interpolate, SCORR, resp) < 0)
        return fail(-2);
      // Mode i becomes column i, with q, q' and acceleration of each output below one another:
      // output 2 fills rows 4 to 6.
      TRAM82(resp, kMdi, IPY, 1, i, 3 * NTOUT, 1,
             std::span<Real>(WORK(), static_cast<std::size_t>(MAXSUB * MAXSUB)), 1, f);
      if (f < 0) return fail(-7);
    }
    if (safe.IPSW09() > 3) {
      writeMessage("  MODAL DISPLACEMENTS : ");
      PRSM05(kMdi, IPY, 0);
    }
    MTRA26(IPX, dummy, IPY, 0, IPFI, 3, f);
    if (f < 0) return fail(-5);
    if (safe.IPSW09() > 5) {
      writeMessage("  DISPLACEMENTS : ");
      PRSM05(kMdi, IPX, 0);
    }
    XRET67(IELT, KEY, ILOHI, IPX, IPXRET, IPLSTA, f);
    if (f < 0) return fail(-2);
    // Released only after XRET67 has taken the displacements, so that the matrices do not pile up
    // over the load histories.
    releaseAll({&IPY, &IPX, &modalLoads});
    if (IPRC > 0 && IPRC != ownLoads) releaseAll({&IPRC});
  }
  found.restore();
  if (dhsFailed()) return fail(-1);
  leaving("MSUA91", IERR);
}

}  // namespace pelmox
