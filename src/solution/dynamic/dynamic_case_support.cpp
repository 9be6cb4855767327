// Messages and shared supermatrix helpers of the dynamic case-data and result routines (see the header).
#include "solution/dynamic/dynamic_case_support.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"

namespace pelmox {

// The input text is stored even when nothing is traced, because leave() prints it again on an
// error whatever the switch says.
DynamicRoutineMessages::DynamicRoutineMessages(std::string_view name, Int switchValue,
                                               Int traceAbove, Int parametersAbove,
                                               std::string inputs)
    : name_(name),
      inputs_(std::move(inputs)),
      trace_(switchValue > traceAbove),
      parameters_(switchValue > parametersAbove) {
  // Parameters need the trace as well, so a parametersAbove below traceAbove has no effect on its
  // own. With both at 3, as in caseDataKey, a switch of 4 prints everything and 3 prints nothing.
  if (!trace_) return;
  writeMessage(" ENTERING " + name_);
  if (!parameters_) return;
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage(inputs_);
}

// Call it once the outputs are final. The error block depends only on IERR, and a failing call
// that is traced still gets its exit lines after it.
void DynamicRoutineMessages::leave(Int IERR, const std::string& outputs) const {
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM " + name_);
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage(inputs_);
  }
  if (!trace_) return;
  writeMessage(" LEAVING  " + name_);
  if (!parameters_) return;
  writeMessage("     WITH OUTPUT PARAMETERS:");
  writeMessage(outputs);
}

std::string dynamicParameter(std::string_view name, Int value) {
  return "     " + std::string(name) + " =" + intField(value, 10);
}

Int caseDataKey(std::string_view routine, Int IELT, Int& KEY) {
  const DynamicRoutineMessages m(routine, safe.IPSW06(), 3, 3, dynamicParameter("IELT", IELT));
  KEY = 0;
  const Int e = mplcdStart(IELT);
  if (!dhsFailed() && e > 0) KEY = readMplcdSlot(e, 78);
  // The failure state is tested again after the read, so a KEY fetched by a failing read is reset
  // to 0 before it is traced or returned.
  const Int flag = dhsFailed() || e < 1 ? -1 : 0;
  if (flag < 0) KEY = 0;
  m.leave(flag, dynamicParameter("KEY", KEY));
  return flag;
}

Int newColumnTemplate(Int N) {
  const Int ip = MCDE03(kRectangular, 1, N, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  return dhsFailed() ? 0 : ip;
}

Int newShapedMatrix(Int A, Int B, Int IOP, Int FILE) {
  const Int ip = MPAR03(41, A, 41, B, 41, 42, kRectangular, IOP);
  if (ip < 1 || dhsFailed()) return 0;
  // The sign of IOP serves twice: MPAR03 receives it with the operation, and here it selects
  // between plain space and zero blocks.
  Int file = FILE;
  if (IOP > 0) ALSM03(41, ip, file);
  else ALSZ03(41, ip, file);
  return dhsFailed() ? 0 : ip;
}

Int newProduct(Int A, Int B, Int FILE, Int& FLAG) {
  FLAG = 0;
  const Int C = newShapedMatrix(A, B, -1, FILE);
  if (C < 1) {
    FLAG = -1;
    return 0;
  }
  MULT21(41, A, 41, B, 41, C, 1, FLAG);
  // A negative flag from MULT21 is passed on as it is; -1 is set only when the product reported
  // success but the data handling failed.
  if (FLAG >= 0 && dhsFailed()) FLAG = -1;
  return FLAG < 0 ? 0 : C;
}

Int newUnityDescriptor() {
  const Int ip = IACD03(41, 7);
  if (dhsFailed()) return 0;
  // The type sits in the third word, the one descriptorType reads at IP + 2.
  const Int words[7] = {0, 0, kUnityMatrix, 0, 0, 0, 0};
  Int at = ip;
  NCDW01(41, at, 7, words);
  return dhsFailed() ? 0 : ip;
}

Int descriptorType(Int IP) { return IP < 1 ? 0 : ICDR00(41, IP + 2); }

namespace {

// Last row (ROWS true) or column start of the MDI at IP of array IA, less one; -1 when there
// is none.
Int extent(Int IP, Int IA, bool rows) {
  std::vector<Int> w;
  if (IP < 1 || !readMdi(IA, IP, w) || w.size() < 7) return -1;
  const MdiCopy mdi{w.data()};
  // A unity descriptor falls below this range and gives -1, since its size cannot be read from
  // partition starts.
  if (mdi.type() < kDiagonalVector || mdi.type() > kRectangular) return -1;
  // Starts are 1-based with one extra entry behind the last partition, so that entry less one is
  // the extent: row starts 1, 151, 301, 351 for three partitions give 350. Types other than
  // rectangular are square and use the row starts for their columns too.
  if (rows || mdi.type() != kRectangular) return mdi.rowStart(mdi.NRP() + 1) - 1;
  return mdi.colStart(mdi.NCP() + 1) - 1;
}

}  // namespace

Int descriptorColumns(Int IP, Int IA) { return extent(IP, IA, false); }
Int descriptorRows(Int IP, Int IA) { return extent(IP, IA, true); }

void writeRetrackingRecord(Int W, Int IPLSTA) {
  const Int record[4] = {-1, IPLSTA, 0, -1};
  Int at = W;
  NCDW01(72, at, 4, record);
}

}  // namespace pelmox
