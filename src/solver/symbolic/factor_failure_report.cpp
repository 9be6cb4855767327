// Factorisation failure report (see the header).
#include "solver/symbolic/factor_failure_report.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "solver/calls/psl_trace_lines.hpp"

namespace pelmox {

namespace {

// Turns the words a factorisation left in INFO and DECAY into printed lines and, when a stopping
// equation was recorded, an error record in QFXDIM. Control runs from pivots and decay to a trace
// through solver equation, host equation, host node and elements, where each stage needs the index
// found by the one before. A UNIT of 0 or less silences the lines, while QFXDIM is still filled.
std::string realText(Real v) {
  char b[32];
  std::snprintf(b, sizeof b, "%14.6E", v);
  return b;
}

}  // namespace

void QFX_FACTOR_ERROR_REPORT(const QfxDataContext& DATA, const QfxInfo& INFO, QfxDim& QFXDIM,
                             I4View XLINDX, I4View LINDX, const Real* DECAY, Int LEVEL,
                             Int UNIT) {
  auto line = [&](const std::string& text) {
    if (UNIT > 0) writeQfxLine(UNIT, text);
  };
  auto value = [&](const char* label, Int v) { line(std::string(label) + rightAligned(v, 10)); };
  const Int NEL = INFO(5), NNODH = QFXDIM(1), NEQ = QFXDIM(11);
  // 1-2. Pivots and decay.
  if (INFO(32) > 0) {
    line(" *** Warning: Negative pivot elements on diagonal,");
    value("     the factorized matrix is not positive definite :", INFO(32));
  }
  // The root is taken only for T of 0 or more. For T below 1 it is the larger bound: with T 1E-12,
  // D 1E-8 gives only the warning against 1E-6, while D 1E-13 gives both the error and the
  // warning.
  const Real T = DECAY[0], D = DECAY[1];
  if (D < T) line(" *** Error: The actual diagonal decay is too small  :" + realText(D));
  if (T >= 0.0 && D < std::sqrt(T)) {
    line(" *** Warning: The actual diagonal decay             :" + realText(D));
    line("              is smaller than                       :" + realText(std::sqrt(T)));
    line("              the factorized matrix may be numerically inaccurate.");
  }
  // 3. The equation where the factorisation stopped.
  if (INFO(33) > 0) {
    value(" *** Error detected in equation group number        :", INFO(34));
    value("           equation number within group             :", INFO(33));
    // INFO(33) counts from 1 inside the group's row list: with XLINDX(3) = 11 and INFO(33) = 2 the
    // equation is LINDX(12).
    const Int E = LINDX(Int4(XLINDX(Int4(INFO(34))) + INFO(33) - 1));
    value("     Error detected in Equation number              :", E);
    const Int NDOF = DATA.xnod(NNODH + 1) - 1;
    Int q = 0;
    for (Int k = 1; k <= NDOF && q == 0; ++k)
      if (DATA.meqn(k) == E) q = k;
    // An equation that no host equation carries has nothing more to trace.
    if (q > 0) {
      value("     Degree of freedom number                       :", q);
      Int h = 0;
      // The first node whose successor starts beyond q holds it, which also passes over nodes
      // without equations: for starts 1, 4, 4, 7 and q = 4 the result is node 3.
      for (Int i = 1; i <= NNODH && h == 0; ++i)
        if (DATA.xnod(i + 1) > q) h = i;
      if (h > 0) {
        value("     Node number                                    :", h);
        value("          degree of freedom within node             :", q - DATA.xnod(h) + 1);
        QFXDIM(31) = -1002;
        QFXDIM(32) = 107;
        QFXDIM(35) = h;
        // The freedom within the node, negated: q = 5 in a node starting at 4 gives -2, where the
        // printed line shows 2.
        QFXDIM(36) = DATA.xnod(h) - q - 1;
        QFXDIM(37) = 0;
        if (h <= DATA.minex.size && DATA.minex(h) != h)
          value("     External Node number                           :", DATA.minex(h));
        bool any = false;
        for (Int k = 1; k <= NEL; ++k)
          for (Int p = DATA.xnpc(k); p < DATA.xnpc(k + 1); ++p)
            if (DATA.npc(p) == h) {
              value("     Connected to Element number                    :", k);
              any = true;
            }
        if (!any) {
          line("     No Element is connected to this Node.");
          QFXDIM(31) = -6005;
        } else if (QFXDIM(31) == -1002 && E >= NEQ - 6) {
          line("     The error may be due to Rigid body motion.");
          QFXDIM(31) = -6004;
        }
      }
    }
  }
  // 4. The node-to-equation table.
  if (LEVEL >= 4) {
    line("    Node     Dof Neq Equation numbers");
    for (Int h = 1; h <= NNODH; ++h) {
      const Int first = DATA.xnod(h), count = DATA.xnod(h + 1) - first;
      std::string text = rightAligned(h, 8) + rightAligned(first, 8) + rightAligned(count, 4);
      Int onLine = 0, perLine = 6;
      for (Int k = 0; k < count; ++k) {
        // Testing before the append avoids an empty continuation line: 20 freedoms print as 6, 12
        // and 2, while exactly 6 stay on one line.
        if (onLine == perLine) {
          line(text);
          text = std::string(20, ' ');
          onLine = 0;
          perLine = 12;
        }
        text += rightAligned(DATA.meqn(first + k), 8);
        ++onLine;
      }
      line(text);
    }
  }
}

}  // namespace pelmox
