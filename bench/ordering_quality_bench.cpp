// Quality and speed of the solver's node orderings against METIS 5's own nested dissection
// (METIS_NodeND with equation weights on the node graph) on clamped HEX8 cubes, a shell grid
// and a cube with a retained face (labelled path, reported without a reference). For every
// order one routine counts the factor by equation columns: nnz(L) = sum of c and flops = sum
// of c^2, c the entries of an equation column, diagonal included. The counters give each
// option's counts and time, and their ratios to METIS's (nnz_x, flops_x, time_x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ordering_counts.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox {
namespace {

using bench::cubeMesh;
using bench::FactorCounts;
using bench::makeProblem;
using bench::Problem;
using bench::shellGrid;

// Problems are built on first use and kept for the run.
const Problem& problem(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Problem>> cache;
  auto& slot = cache[name];
  if (!slot) {
    if (name == "shell200") {
      slot = std::make_unique<Problem>(makeProblem(shellGrid(200)));
    } else if (name == "cube20_retained") {
      const auto c = testing::makeHex8Cube(20);
      std::vector<Int4> labels(c.nnode, 0);
      for (Int4 v : c.retainedFace) labels[v - 1] = 1;
      slot = std::make_unique<Problem>(makeProblem(cubeMesh(20), labels));
    } else {
      slot = std::make_unique<Problem>(makeProblem(cubeMesh(std::stoi(name.substr(4)))));
    }
  }
  return *slot;
}

void orderingBench(benchmark::State& state, std::string name, Int option) {
  const Problem& p = problem(name);
  const bool labelled = !p.labels.empty();
  double seconds = 0.0;
  Int4 flag = 0;
  FactorCounts c;
  for (auto _ : state) {
    double s = 0.0;
    c = bench::orderedCounts(p, option, s, flag);
    seconds += s;
  }
  if (flag != 0) {
    state.SkipWithError("the renumbering failed");
    return;
  }
  state.counters["freedoms"] = static_cast<double>(p.freedoms);
  state.counters["nnz"] = c.nnz;
  state.counters["flops"] = c.flops;
  if (!labelled) {
    state.counters["nnz_x"] = c.nnz / p.metis.nnz;
    state.counters["flops_x"] = c.flops / p.metis.flops;
    state.counters["time_x"] = seconds / state.iterations() / p.metisSeconds;
  }
}

// The runs: every cube and the shell grid with options -1, 10, 110, 3, 40, 41 and 1000, the
// exact-fill options 2 and 20 below 30,000 freedoms, and the labelled cube with 1, 2 and 11.
const bool registered = [] {
  const std::vector<Int> common{-1, 10, 110, 3, 40, 41, 1000};
  auto add = [](const std::string& name, Int option) {
    benchmark::RegisterBenchmark(("Ordering/" + name + "/option:" + std::to_string(option)).c_str(),
                                 orderingBench, name, option)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  };
  for (const std::string name : {"cube10", "cube20", "cube30", "cube43", "shell200"}) {
    for (Int option : common) add(name, option);
    if (name == "cube10" || name == "cube20")
      for (Int option : {2, 20}) add(name, option);
  }
  for (Int option : {1, 2, 11}) add("cube20_retained", option);
  return true;
}();

}  // namespace
}  // namespace pelmox
