// Small curved-shell layers shared by the curved-shell element tests: node coordinates,
// thicknesses and (when a test forms them) the nodal axes T.
#pragma once

#include <cmath>
#include <vector>

#include "elements/zorvu/curved_shell_kernels.hpp"

namespace pelmox::curved_shell_layers {

// One layer: node coordinates, thicknesses, 6 or 8 nodes.
struct Layer {
  int nnod = 8;
  std::vector<double> x, y, z, th, T;
};

// The 8-node square of side 2 centred on the origin, thickness T.
inline Layer square(double t) {
  Layer l;
  for (int i = 0; i < 8; ++i) {
    l.x.push_back(kQuadNodeXi[i]), l.y.push_back(kQuadNodeEt[i]), l.z.push_back(0.0);
    l.th.push_back(t);
  }
  return l;
}
// The right triangle (0,0), (2,0), (0,2) as nodes 3, 1, 2, thickness T.
inline Layer triangle(double t) {
  Layer l;
  l.nnod = 6;
  l.x = {2, 0, 0, 1, 0, 1};
  l.y = {0, 2, 0, 1, 1, 0};
  l.z.assign(6, 0.0);
  l.th.assign(6, t);
  return l;
}
// A distorted layer in a tilted plane (the map (x, y) -> (x, 0.6 y, 0.8 y) keeps lengths).
inline Layer tilted(Layer l) {
  for (int i = 0; i < l.nnod; ++i) {
    const double x = l.x[i] * (1.0 + 0.1 * l.y[i]), y = l.y[i] + 0.15 * l.x[i] * l.x[i];
    l.x[i] = x, l.y[i] = 0.6 * y, l.z[i] = 0.8 * y;
  }
  return l;
}
// The layer wrapped onto a cylinder of radius R about the Y axis.
inline Layer cylinder(Layer l, double R) {
  for (int i = 0; i < l.nnod; ++i) {
    const double phi = l.x[i] / R;
    l.x[i] = R * std::sin(phi), l.z[i] = R * std::cos(phi);
  }
  return l;
}

}  // namespace pelmox::curved_shell_layers
