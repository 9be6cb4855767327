// The cantilever grid of the run-level solver benchmarks: LINES cantilevers of BEAS beams along
// X (STATIONS nodes 0.1 apart, clamped at x = 0, Fz = 600 at each tip) joined at every station by
// cross beams along Y (1.0 apart). Steel (E 2.0E11, nu 0.3, rho 7850), A 1.0E-2, IT 2.0E-5,
// IY = IZ 1.0E-5, no shear deformation. Nodes are numbered line after line.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "run_level_support.hpp"

namespace pelmox::bench {

struct CantileverGrid {
  static constexpr double kE = 2.0e11, kNu = 0.3, kRho = 7.85e3;
  static constexpr double kArea = 1.0e-2, kTorsion = 2.0e-5, kBending = 1.0e-5;
  static constexpr double kStep = 0.1, kLineSpacing = 1.0;
};

// Writes T1.FEM of the grid and PELMOX.INP (INPUT) into FOLDER.
inline void writeCantileverGrid(const std::filesystem::path& folder, int lines, int stations,
                                const std::string& input) {
  using G = CantileverGrid;
  auto node = [&](int l, int s) { return double(l * stations + s + 1); };
  std::string t;
  t.reserve(std::size_t(lines) * std::size_t(stations) * 900);
  card(t, "IDENT", {1, 1, 1, 0});
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s < stations; ++s) card(t, "GNODE", {node(l, s), node(l, s), 6, 123456});
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s < stations; ++s) card(t, "GCOORD", {node(l, s), G::kStep * s, G::kLineSpacing * l, 0});
  double e = 0;
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s + 1 < stations; ++s) {
      ++e;
      card(t, "GELMNT1", {e, e, 15, 0, node(l, s), node(l, s + 1), 0, 0});
    }
  for (int s = 0; s < stations; ++s)
    for (int l = 0; l + 1 < lines; ++l) {
      ++e;
      card(t, "GELMNT1", {e, e, 15, 0, node(l, s), node(l + 1, s), 0, 0});
    }
  for (double k = 1; k <= e; ++k) card(t, "GELREF1", {k, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  for (int l = 0; l < lines; ++l) card(t, "BNBCD", {node(l, 0), 6, 1, 1, 1, 1, 1, 1});
  card(t, "MISOSEL", {1, G::kE, G::kNu, G::kRho});
  card(t, "GBEAMG", {1, 0, G::kArea, G::kTorsion, G::kBending, G::kBending, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  card(t, "GUNIVEC", {1, 0, 0, 1});
  for (int l = 0; l < lines; ++l)
    card(t, "BNLOAD", {1, 0, 0, 0, node(l, stations - 1), 6, 0, 0, 600, 0, 0, 0});
  t += "IEND\n";
  std::ofstream(folder / "T1.FEM") << t;
  std::ofstream(folder / "PELMOX.INP") << input;
}

}  // namespace pelmox::bench
