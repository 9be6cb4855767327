// Modal transformations MTRA26: each result is established for its product (MPAR03, type 5),
// given space on the file of MD-file table word 16 and formed by MULT21.
#include "solution/dynamic/modal_transforms.hpp"

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"

namespace pelmox {

// Forms the product of IPFI with the real part IPRI and, where asked for, with the imaginary part
// IPII. Both results are established before the first multiplication, so a failure to make either
// one returns -1 with nothing multiplied; -2 and -3 then tell a failed real product from a failed
// imaginary one. After an error, a nonzero IPRO or IPIO names a matrix that was already
// established.
void MTRA26(Int& IPRO, Int& IPIO, Int IPRI, Int IPII, Int IPFI, Int ITR, Int& IERR) {
  constexpr Int kMdi = 41, kMa = 42, kMdfi = 58, kModalFileWord = 16;
  const bool trace = safe.IPSW02() > 1;
  auto inputs = [&] {
    writeMessage(" IPRI =" + intField(IPRI, 10));
    writeMessage(" IPII =" + intField(IPII, 10));
    writeMessage(" IPFI =" + intField(IPFI, 10));
    writeMessage(" ITR =" + intField(ITR, 5));
  };
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MTRA26");
    if (safe.IPSW02() > 2) inputs();
  }
  IERR = 0;
  IPRO = 0;
  IPIO = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MTRA26");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    inputs();
  };
  if (ITR < 1 || ITR > 4) return fail(-1);
  const Int file = ICDR00(kMdfi, kModalFileWord);
  if (dhsFailed()) return fail(-1);
  // ITR 4 is the operation of ITR 2 for the real part alone: op becomes 2, while the test for the
  // imaginary part below still sees 4.
  const Int op = ITR == 4 ? 2 : ITR;
  auto establish = [&](Int x) -> Int {
    const Int c = MPAR03(kMdi, IPFI, kMdi, x, kMdi, kMa, 5, op);
    if (c < 1 || dhsFailed()) return 0;
    // A copy goes to ALSM03, so the second result starts from the same file number.
    Int f = file;
    ALSM03(kMdi, c, f);
    return dhsFailed() ? 0 : c;
  };
  // With ITR 3 or 4, or IPII 0, IPIO stays 0.
  const bool imaginary = (ITR == 1 || ITR == 2) && IPII != 0;
  IPRO = establish(IPRI);
  if (IPRO == 0) return fail(-1);
  if (imaginary) {
    IPIO = establish(IPII);
    if (IPIO == 0) return fail(-1);
  }
  Int f = 0;
  MULT21(kMdi, IPFI, kMdi, IPRI, kMdi, IPRO, op, f);
  if (f < 0 || dhsFailed()) return fail(-2);
  if (imaginary) {
    MULT21(kMdi, IPFI, kMdi, IPII, kMdi, IPIO, op, f);
    if (f < 0 || dhsFailed()) return fail(-3);
  }
  if (trace) {
    writeMessage(" LEAVING  SUBROUTINE MTRA26");
    if (safe.IPSW02() > 2) {
      writeMessage(" IPRO =" + intField(IPRO, 10));
      writeMessage(" IPIO =" + intField(IPIO, 10));
    }
  }
}

}  // namespace pelmox
