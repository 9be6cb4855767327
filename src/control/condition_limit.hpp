// The shared condition limit of the reductions: the lowest accepted reciprocal condition number
// of a diagonal block when a superelement's internal stiffness is factorised. It starts at 50
// times the relative machine precision; the analysis commands may set another value.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
struct ConditionLimit {
  Real EPSSOL = 50.0 * 2.220446049250313e-16;
};
inline ConditionLimit conditionLimit;
// Sets the limit back to its initial value.
void resetConditionLimit();
}  // namespace pelmox
