// Column access of the out-of-core elimination (see the header).
#include "solver/calls/out_of_core_columns.hpp"

#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

struct OocMatrix {
  Int4 base;
  MmfKey key;
};
OocMatrix matrixA() { return {qfxState.oocBaseA, qfxState.oocKeyA}; }
OocMatrix matrixB() { return {qfxState.oocBaseB, qfxState.oocKeyB}; }

void get(const OocMatrix& m, Int4 I, Int4& NEXT, Int4& ROWS, MmfBlock& BLOCK, Int4& STATUS) {
  Int4 cols = 0, info = 0;
  MMFGET(m.key, m.base + I - 1, ROWS, cols, BLOCK, STATUS, &info);
  NEXT = I + info;
}

void put(const OocMatrix& m, Int4 I, Int4 ROWS, MmfBlock& BLOCK, Int4& STATUS) {
  MMFPUT(m.key, m.base + I - 1, ROWS, 1, BLOCK, STATUS);
}

}  // namespace

void QFX_OOC_SET_MATRICES(Int4 BASEA, const MmfKey& KEYA, Int4 BASEB, const MmfKey& KEYB) {
  qfxState.oocBaseA = BASEA;
  qfxState.oocKeyA = KEYA;
  qfxState.oocBaseB = BASEB;
  qfxState.oocKeyB = KEYB;
}

void QFX_OOC_GET_A(Int4 I, Int4& NEXT, Int4& ROWS, MmfBlock& BLOCK, Int4& STATUS) {
  get(matrixA(), I, NEXT, ROWS, BLOCK, STATUS);
}
void QFX_OOC_PUT_A(Int4 I, Int4 ROWS, MmfBlock& BLOCK, Int4& STATUS) {
  put(matrixA(), I, ROWS, BLOCK, STATUS);
}
void QFX_OOC_GET_B(Int4 I, Int4& NEXT, Int4& ROWS, MmfBlock& BLOCK, Int4& STATUS) {
  get(matrixB(), I, NEXT, ROWS, BLOCK, STATUS);
}
void QFX_OOC_PUT_B(Int4 I, Int4 ROWS, MmfBlock& BLOCK, Int4& STATUS) {
  put(matrixB(), I, ROWS, BLOCK, STATUS);
}

}  // namespace pelmox
