// Speed benchmark and estimates table of a split run: the floating-point speed of this computer
// from two products of 100 x 100 matrices (SPED85), and the table of estimated data size, work
// and times of the reduction and retracking of every superelement task of the pool (PEST85),
// printed before the reductions start.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kBenchmarkOrder = 100;     // order of the benchmark's matrices
inline constexpr Int kBenchmarkLeading = 201;   // their leading dimension

// Fills M (kBenchmarkLeading x kBenchmarkOrder, column by column) with the benchmark's values:
// a := 1325, then per element a := a * 3125 mod 65536 and the element (a - 32768) / 16384 in
// single precision. Rows beyond the order stay as they are.
void fillBenchmarkMatrix(std::span<Real> M);

// SPEED := the speed in MFLOP/s of C := C + A·B and C := C + A'·B on the benchmark matrices,
// from the processor time they take (infinite when it is below one hundredth of a second).
void SPED85(Real4& SPEED);

// Prints the estimates table of the pool's task records for a computer of SPEED MFLOP/s on the
// print file; IERR 0.
void PEST85(Real4 SPEED, Int& IERR);

}  // namespace pelmox
