// The grid of cantilevers of the end-to-end runs, written as a T-file: LINES cantilevers along
// X, each of STATIONS - 1 BEAS beams of 0.1 (L = 0.1·(STATIONS - 1)), clamped at x = 0 and
// joined at every station by cross beams along Y at spacing 1; E = 2.0E11, Iy = Iz = 1.0E-5,
// Fz = TIPLOAD at every tip. The cross beams stay unstrained: every tip has DZ = PL³/3EI and
// |RY| = PL²/2EI, and every clamp carries Fz = -P and My = PL.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace pelmox::e2e {

// One card of a T-file: the name in 8 columns, four numbers in 16 columns each, continued.
inline std::string tFileCard(const char* name, const std::vector<double>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); i += 4) {
    char line[128];
    double v[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < 4 && i + k < values.size(); ++k) v[k] = values[i + k];
    std::snprintf(line, sizeof line, "%-8s%16.8E%16.8E%16.8E%16.8E\n", i == 0 ? name : "", v[0],
                  v[1], v[2], v[3]);
    out += line;
  }
  return out;
}

struct CantileverGrid {
  int lines = 42, stations = 41;
  double tipLoad = 600;
  // Node number of station S (0 at the clamp) of cantilever LINE (0 first).
  int node(int line, int station) const { return line * stations + station + 1; }
  int beams() const { return lines * (stations - 1) + stations * (lines - 1); }
  // The T-file of the grid.
  std::string tFile() const {
    auto n = [&](int l, int s) { return double(node(l, s)); };
    std::string t = tFileCard("IDENT", {1, 1, 1, 0});
    for (int l = 0; l < lines; ++l)
      for (int s = 0; s < stations; ++s) t += tFileCard("GNODE", {n(l, s), n(l, s), 6, 123456});
    for (int l = 0; l < lines; ++l)
      for (int s = 0; s < stations; ++s) t += tFileCard("GCOORD", {n(l, s), 0.1 * s, 1.0 * l, 0});
    int e = 0;
    for (int l = 0; l < lines; ++l)
      for (int s = 0; s + 1 < stations; ++s) {
        ++e;
        t += tFileCard("GELMNT1", {double(e), double(e), 15, 0, n(l, s), n(l, s + 1), 0, 0});
      }
    for (int s = 0; s < stations; ++s)
      for (int l = 0; l + 1 < lines; ++l) {
        ++e;
        t += tFileCard("GELMNT1", {double(e), double(e), 15, 0, n(l, s), n(l + 1, s), 0, 0});
      }
    for (int k = 1; k <= e; ++k)
      t += tFileCard("GELREF1", {double(k), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
    for (int l = 0; l < lines; ++l) t += tFileCard("BNBCD", {n(l, 0), 6, 1, 1, 1, 1, 1, 1});
    t += tFileCard("MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
    t += tFileCard("GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    t += tFileCard("GUNIVEC", {1, 0, 0, 1});
    for (int l = 0; l < lines; ++l)
      t += tFileCard("BNLOAD", {1, 0, 0, 0, n(l, stations - 1), 6, 0, 0, tipLoad, 0, 0, 0});
    t += "IEND\n";
    return t;
  }
};

}  // namespace pelmox::e2e
