// The frame that the element stress routines of the retracking share: the checks of the
// element record, the node coordinates from the superelement's node table, the element's
// displacement matrix V and its initial-strain and initial-stress matrices read from the
// element's MACD record, the walk over the result columns with complex pairs, the stress table
// of the print file and the error block. Each stress routine keeps its own name, element data,
// stress points, kernel and error codes; solidStresses runs the whole sequence for the solids
// with three freedoms per node, given their kernel.
#pragma once
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "elements/fixed_word_moves.hpp"
#include "matrix/supermatrix_control.hpp"
#include "platform/types.hpp"

namespace pelmox {

// The arguments every element stress routine takes.
struct StressCall {
  Int IELT = 0, ISE = 0, IPRINT = 0, ISTOR = 0, IPMPAC = 0;
  const Real* GELM = nullptr;
  Int NGELM = 0, IPMRES = 0, ILOOP = 0;
};

// A rectangular supermatrix of the element (its MDI and MA words) held for column reads.
struct FrameMatrix {
  bool present = false;
  std::vector<Int> mdi, ma;
  MdiCopy view() const { return MdiCopy{mdi.data()}; }
  // Number of columns and rows; words of control data held.
  Int columns() const;
  Int rows() const;
  Int controlWords() const { return static_cast<Int>(mdi.size() + ma.size()); }
  // Back to no matrix, keeping the room of the words for the next element's.
  void clear() {
    present = false;
    mdi.clear(), ma.clear();
  }
};

// What a stress routine reads of its element before the result columns: node numbers and
// coordinates (room for 20 nodes), the MPLCD start, the freedom index of IBLO80 and the
// element's matrices.
struct StressFrameElement {
  static constexpr Int kMaxNodes = 20;
  Int ipmplc = 0, nnod = 0, ndoft = 0;
  std::array<Int, kMaxNodes> node{};
  std::array<Real, kMaxNodes> X{}, Y{}, Z{};
  std::array<Int, 3 * kMaxNodes> iblo{};
  FrameMatrix V, eps, sig;
  // Back to the state of a new element (as a value-initialised one), the matrices keeping the
  // room of their words: an element loop allocates nothing once they have grown. The arrays
  // are cleared two words a store (a fill of them would be a string store each).
  void clear() {
    ipmplc = nnod = ndoft = 0;
    clearWordsInPairs<kMaxNodes>(node.data());
    clearWordsInPairs<3 * kMaxNodes>(iblo.data());
    clearWordsInPairs<kMaxNodes>(X.data());
    clearWordsInPairs<kMaxNodes>(Y.data());
    clearWordsInPairs<kMaxNodes>(Z.data());
    V.clear(), eps.clear(), sig.clear();
  }
};

// Reads the MDI at IP of array 41 and its MA into M: 0, -1 data handling, -6 not a rectangular
// supermatrix with row and column partitions.
Int frameMatrix(Int ip, FrameMatrix& m);

// GELM word K (1-based) rounded to the nearest integer; 0 outside the record.
Int gelmInteger(const StressCall& c, Int k);

// The parameter lines of a routine's error block whose columns differ from the frame's.
using StressParameterLines = void (*)(const StressCall& c);

// The error block of stress routine NAME on IW: " *** ERROR RETURN FROM", the flag, the input
// parameters (the frame's two lines, or LINES) and GELM.
void stressErrorBlock(std::string_view name, Int IERR, const StressCall& c,
                      StressParameterLines lines = nullptr);

// Checks GELM word 2 against ISE and reads the coordinates of the NNOD nodes named from GELM
// word 5 on. 0; -1 data handling; -2 GELM of another element, a node number below 1 or a node
// beyond the node table.
Int frameNodes(const StressCall& c, Int nnod, StressFrameElement& e);

// IBLO80 for the element's nodes with three translations each: e.iblo and e.ndoft. 0 or -3.
Int frameFreedoms(StressFrameElement& e);

// The element's MACD record and the MDI and MA of V (word 5), of the initial strains (word
// 15) and the initial stresses (word 14) when present. 0; -1 data handling; -6 a matrix that is
// not rectangular, or an initial-value matrix whose columns differ from V's or whose rows are
// not ROWSPERNODE (6 for solids, 3 for membranes) per node; -25 more control data than NIWORK.
Int frameMatrices(const StressCall& c, StressFrameElement& e, Int rowsPerNode = 6);

// Column COL (1-based over all column partitions) of M, all its row partitions in order, into
// OUT (room ROOM): the number of values, -1 on a read failure, -7 when they do not fit. A block
// at address 0 or below reads as zeros. NONZERO tells whether any block was read.
Int frameColumn(const FrameMatrix& m, Int col, Real* out, Int room, bool& nonzero);

// All columns of column partition CP (1-based) of M, each with all its row partitions in order,
// into OUT (room ROOM) column after column: one transfer per stored block. The number of rows,
// -1 on a read failure, -7 when the partition does not fit. Blocks at address 0 or below read
// as zeros.
Int frameColumnPartition(const FrameMatrix& m, Int cp, Real* out, Int room);

// The column partition of M holding column COL (1-based) and COL's place in it (0-based).
void frameColumnPlace(const FrameMatrix& m, Int col, Int& cp, Int& j);

// The result case IRES and complex flag ICPLX of result column K of NRES (REALPART carries a
// complex pair between the columns); the last column is never a real part. A failed read is
// left in IERR of /SAFE/.
void frameResultCase(const StressCall& c, Int k, Int nres, bool& realPart, Int& ires, Int& icplx);

// Initial state flag of the solid kernels: 0 none, 1 initial strains, 2 both, 3 stresses.
inline Int initialStateFlag(bool strains, bool stresses) {
  return strains ? (stresses ? 2 : 1) : (stresses ? 3 : 0);
}

// One block of the stress table of six components: CHGPAG(NSP + 2), the heading ("LOADCASE"
// from ILOOP 5 on, else "DDVECTOR") and a line per point: element USER, result column K, point
// number, X Y Z, SIGX SIGY SIGZ, TAUXY TAUXZ TAUYZ (SIG 6 by NSP) and TAG ("LHEX"). ORDER, when
// given (NSP kernel points, 1-based), is the order of the lines; each shows its own number.
void printSolidStressBlock(Int ILOOP, Int user, Int k, Int NSP, const Real* XS, const Real* YS,
                           const Real* ZS, const Real* SIG, std::string_view tag,
                           const Int* order = nullptr);
// The heading line and the point line of that table.
std::string solidStressHeading(Int ILOOP);
std::string solidStressLine(Int user, Int k, Int point, Real x, Real y, Real z, const Real* sig,
                            std::string_view tag);

// A solid family as the frame runs it: its routine name, type, node count, tag, the GELM word
// of its material, the largest NDOFT it accepts, and its error codes for a count of handled
// columns that does not add up and for too many values gathered.
struct SolidStressKind {
  const char* name;
  Int eltyp, nnod;
  const char* tag;
  Int materialWord, maxFreedoms, countFlag, gatherFlag;
  StressParameterLines parameterLines = nullptr;  // its own error-block lines, if any
};

// The stress points a solid chose: grid NOI x NOJ x NOK of NSP points, ICOREF, and where its
// kernel's points go: NCUT empty words, the record number IPOINT and point-list position IXPOS
// of each kernel point and the kernel points in the order of the printed table (1-based). Empty
// tables: kernel order throughout, four words a point and no empty words.
struct SolidStressPoints {
  Int NOI = 1, NOJ = 1, NOK = 1, NSP = 1, ICOREF = 0;
  Int NCUT = 0;
  std::vector<Int> IPOINT{}, IXPOS{}, printOrder{};
};

// The kernel of a solid: from DISG (3 per node), the initial-state flag, EPSOI and SIGOI (6 per
// node) and D (6 x 6) the stresses SIG (6 by NSP) and the points' coordinates; its flag
// (negative: failed).
using SolidStressKernel =
    std::function<Int(const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                      Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS)>;
// Chooses the stress points once nodes, freedoms and material are known (a positive flag: the
// defaults taken after a warning; negative: the routine's error flag).
using SolidStressChoice =
    std::function<Int(const StressFrameElement& e, const Real* D, SolidStressPoints& p)>;

// Copies the first N points of a kernel's own buffers (SIG 6 per point, X, Y, Z) into the
// frame's SIG, XS, YS, ZS.
void takeKernelPoints(Int n, const Real* sig, const Real* x, const Real* y, const Real* z,
                      Real* SIG, Real* XS, Real* YS, Real* ZS);

// Runs the frame for a solid of KIND: nodes, IBLO80 (-3; NDOFT outside 3·NNOD..maxFreedoms
// -65), DMAT86 (-3), CHOOSE, the matrices, then per result column the displacements, initial
// values, KERNEL (-3), RDPOINTS with the first stored column (-3), the print and RVSTRESS (-3;
// records sized by the points, never cut). The error block is printed here; the result is the
// routine's IERR (0, or CHOOSE's positive flag).
Int solidStresses(const StressCall& c, const SolidStressKind& kind,
                  const SolidStressChoice& choose, const SolidStressKernel& kernel);

}  // namespace pelmox
