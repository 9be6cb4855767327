// Modal equations of the harmonic response: MOSO26 forms w = λ − ω², the damping term d = ω·c + g
// and E = 1/(w² + d²) as diagonal vectors and the response as E·(w·P^R + d·P^I) and
// E·(w·P^I − d·P^R); MSTA66 subtracts Λ⁻¹·P, the eigenvalues inverted through /WORK/.
#include "solution/dynamic/modal_frequency_response.hpp"

#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"

namespace pelmox {

namespace {

// Solves the uncoupled modal equations for one excitation frequency and can afterwards remove the
// static part of the response. MOSO26 reads the damping handles that MDAM80 stores in words 148
// and 149, builds diagonal factors, and combines them with the real and imaginary loads into two
// new vectors. MSTA66 then works on those response vectors in place, using the same loads and
// eigenvalues. Temporary matrices come from establishLike and are released at the end of each
// routine.
constexpr Int kMdi = 41, kMa = 42, kMdfi = 58, kModalFileWord = 16;
constexpr Int kViscousWord = 148, kStructuralWord = 149;

// A new supermatrix of type IT with the partitions of A (rows and columns for type 5), given
// space on FILE; 0 on failure.
Int establishLike(Int A, Int IT, Int file) {
  // The descriptor is created first and file space is attached to it afterwards; a result of 0
  // covers failure of either step, so callers need a single test.
  const Int c = MPAR03(kMdi, A, kMdi, A, kMdi, kMa, IT, 1);
  if (c < 1 || dhsFailed()) return 0;
  Int f = file;
  ALSM03(kMdi, c, f);
  return dhsFailed() ? 0 : c;
}

}  // namespace

void MOSO26(Int IELT, Int IPYRR, Int IPYRI, Int IPOM, Real OMEGA, Int& IPYR, Int& IPYI,
            Int& IERR) {
  auto inputs = [&] {
    writeMessage(" IELT =" + intField(IELT, 10));
    writeMessage(" IPYRR =" + intField(IPYRR, 10));
    writeMessage(" IPYRI =" + intField(IPYRI, 10));
    writeMessage(" IPOM =" + intField(IPOM, 10));
    writeMessage(" OMEGA =" + realField("(1PE15.7)", OMEGA));
  };
  if (safe.IPSW02() > 1) {
    writeMessage(" ENTERING SUBROUTINE MOSO26");
    if (safe.IPSW02() > 2) inputs();
  }
  IERR = 0;
  IPYR = 0;
  IPYI = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MOSO26");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    inputs();
  };
  const Int file = ICDR00(kMdfi, kModalFileWord);
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  const Int viscous = readMplcdSlot(p, kViscousWord);
  const Int structural = readMplcdSlot(p, kStructuralWord);
  if (dhsFailed()) return fail(-1);

  // The responses take the partitions of the loads, and u is a work vector of the same shape that
  // serves the real part first and the imaginary part second.
  IPYR = establishLike(IPYRR, 5, file);
  if (IPYR == 0) return fail(-1);
  IPYI = establishLike(IPYRI, 5, file);
  if (IPYI == 0) return fail(-1);
  const Int u = establishLike(IPYRR, 5, file);
  if (u == 0) return fail(-1);
  Int diag[5] = {0, 0, 0, 0, 0};
  for (Int& v : diag) {
    v = establishLike(IPOM, 2, file);
    if (v == 0) return fail(-1);
  }
  const Int w = diag[0], D = diag[1], E = diag[2], V = diag[3], Q = diag[4];

  // w = λ − ω².
  Int f = 0;
  // The squared frequency is spread over a unit diagonal so that it can be subtracted as a matrix.
  // Eigenvalue 25 and OMEGA = 3 give w = 16.
  UNIT21(kMdi, Q, f);
  if (f >= 0) SCAL21(kMdi, Q, OMEGA * OMEGA, f);
  if (f >= 0) ADDM21(kMdi, IPOM, kMdi, Q, kMdi, w, -1, f);
  if (f < 0 || dhsFailed()) return fail(-2);

  // d = ω·c + g, E = d² + w².
  Int d = 0;
  // In the undamped case d stays 0, which also switches off the two damping products further down,
  // and E is just w squared.
  if (viscous == 0 && structural == 0) {
    MULT21(kMdi, w, kMdi, w, kMdi, E, 1, f);
    if (f < 0 || dhsFailed()) return fail(-3);
  } else {
    if (viscous == 0) {
      TRAM21(kMdi, structural, kMdi, D, 1, f);
      if (f < 0 || dhsFailed()) return fail(-3);
      d = D;
    } else {
      // Viscous damping is copied before it is scaled. Scaling the stored matrix itself would
      // carry this frequency into the next call.
      TRAM21(kMdi, viscous, kMdi, V, 1, f);
      if (f < 0 || dhsFailed()) return fail(-2);
      SCAL21(kMdi, V, OMEGA, f);
      if (f < 0 || dhsFailed()) return fail(-3);
      d = V;
      if (structural != 0) {
        ADDM21(kMdi, V, kMdi, structural, kMdi, D, 1, f);
        if (f < 0 || dhsFailed()) return fail(-3);
        d = D;
      }
    }
    MULT21(kMdi, d, kMdi, d, kMdi, E, 1, f);
    if (f < 0 || dhsFailed()) return fail(-2);
    // Code 11 adds the product to what E already holds, so d squared must have been written first
    // with code 1.
    MULT21(kMdi, w, kMdi, w, kMdi, E, 11, f);
    if (f < 0 || dhsFailed()) return fail(-3);
  }
  // Inverts E in place. Without damping, an entry is zero exactly when OMEGA squared equals an
  // eigenvalue, which is the case the message describes.
  DINV28(kMdi, E, f);
  if (f < 0) {
    if (f == -1) {
      writeMessage("     FREQUENCY EQUAL AN EIGENFREQUENCY WHEN NO DAMPING");
      writeMessage("     PRESENT GIVES INFINITE DISPLACEMENTS");
    }
    return fail(-2);
  }

  // Real part E·(w·P^R + d·P^I), imaginary part E·(w·P^I − d·P^R).
  MULT21(kMdi, w, kMdi, IPYRR, kMdi, u, 1, f);
  if (f < 0 || dhsFailed()) return fail(-4);
  if (d != 0) {
    MULT21(kMdi, d, kMdi, IPYRI, kMdi, u, 11, f);
    if (f < 0 || dhsFailed()) return fail(-5);
  }
  MULT21(kMdi, E, kMdi, u, kMdi, IPYR, 1, f);
  if (f < 0 || dhsFailed()) return fail(-6);
  ZERO21(kMdi, u, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  MULT21(kMdi, w, kMdi, IPYRI, kMdi, u, 1, f);
  if (f < 0 || dhsFailed()) return fail(-7);
  if (d != 0) {
    // Code -11 subtracts the product; this minus sign is what makes damping delay the response
    // behind the load.
    MULT21(kMdi, d, kMdi, IPYRR, kMdi, u, -11, f);
    if (f < 0 || dhsFailed()) return fail(-8);
  }
  MULT21(kMdi, E, kMdi, u, kMdi, IPYI, 1, f);
  if (f < 0 || dhsFailed()) return fail(-9);

  // Only the work vector and the five diagonals are released; IPYR and IPYI remain for the caller.
  RESM03(kMdi, u);
  for (const Int v : diag) RESM03(kMdi, v);
  if (dhsFailed()) return fail(-1);
  if (safe.IPSW02() >= 2) {
    writeMessage(" LEAVING  SUBROUTINE MOSO26");
    if (safe.IPSW02() >= 3) {
      writeMessage(" IPYR =" + intField(IPYR, 10));
      writeMessage(" IPYI =" + intField(IPYI, 10));
      writeMessage(" IERR =" + intField(IERR, 5));
    }
  }
}

// Expects the responses already computed, for instance by MOSO26, and changes them in place, so a
// second call would subtract the static part again. For eigenvalue 25, load 1, no damping and
// OMEGA = 0 the response 0.04 equals the static part, and 0 remains.
void MSTA66(Int IPYRR, Int IPYRI, Int IPOM, Int IPYR, Int IPYI, Int& IERR) {
  const bool trace = safe.IPSW06() > 4;
  auto inputs = [&] {
    writeMessage(" IPYRR =" + intField(IPYRR, 10));
    writeMessage(" IPYRI =" + intField(IPYRI, 10));
    writeMessage(" IPOM =" + intField(IPOM, 10));
  };
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MSTA66");
    inputs();
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MSTA66");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    inputs();
  };
  const Int L = establishLike(IPOM, 2, ICDR00(kMdfi, kModalFileWord));
  if (L == 0) return fail(-1);
  std::vector<Int> mdi;
  if (!readMdi(kMdi, L, mdi) || mdi.size() < 8) return fail(-1);
  const MdiCopy m{mdi.data()};
  const Int NOMS = m.rowStart(m.NRP() + 1) - 1;
  const Int MAXSUB = safe.MAXSUB();
  // Unlike CDAM82, this routine moves all eigenvalues in one transfer. NOMS words hold them, which
  // leaves the scratch area at least NOMS + MAXSUB squared words.
  if (safe.NWORK() < 2 * NOMS + MAXSUB * MAXSUB) {
    writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
    return fail(-4);
  }
  Real* values = WORK();
  const std::span<Real> scratch(values + NOMS, static_cast<std::size_t>(safe.NWORK() - NOMS));
  Int f = 0;
  TRAM82(values, kMdi, IPOM, 1, 1, NOMS, NOMS, scratch, -1, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  // A mode without stiffness has no static part: refused instead of divided by zero.
  for (Int i = 0; i < NOMS; ++i) {
    if (values[i] == 0.0) {
      writeMessage("     EIGENVALUE OF MODE" + intField(i + 1, 6) +
                   " IS ZERO: NO STATIC BACK SUBSTITUTION");
      return fail(-5);
    }
    values[i] = 1.0 / values[i];
  }
  // The reciprocals go into the new diagonal L, so the eigenvalues in IPOM stay untouched for
  // later frequencies.
  TRAM82(values, kMdi, L, 1, 1, NOMS, NOMS, scratch, 1, f);
  if (f < 0 || dhsFailed()) return fail(-3);
  // Real and imaginary parts are reduced one after the other; if the second product fails, the
  // routine returns with IPYR already changed.
  MULT21(kMdi, L, kMdi, IPYRR, kMdi, IPYR, -11, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  MULT21(kMdi, L, kMdi, IPYRI, kMdi, IPYI, -11, f);
  if (f < 0 || dhsFailed()) return fail(-3);
  RESM03(kMdi, L);
  if (dhsFailed()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING  SUBROUTINE MSTA66");
    writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
