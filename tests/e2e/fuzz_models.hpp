// The models that the robustness sweeps mutate: one or a few of every element family and every
// analysis (shells, solids, springs, rings, eigenvalues, buckling, harmonic and transient
// response, a hierarchy, a split run, a restart, the matrix interface file, a hydromass), how
// each is run, and the check of every run (expectOrderlyEnd).
#pragma once
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {

struct FuzzModel {
  const char* folder;         // under tests/models
  int processes = 0;          // a split run of that many processes when above 0
  bool restarts = false;      // PELMOX.INP saves, then RESTART.INP restarts from the kept files
};

// The groups of models, each swept by its own test of every sweep.
extern const std::vector<FuzzModel> kFuzzShells, kFuzzSolids, kFuzzSpringsAndRings,
    kFuzzEigenAndBuckling, kFuzzHarmonicAndTransient, kFuzzHierarchies,
    kFuzzRestartMatrixFileAndHydromass;

// Copies MODEL into RUN's folder as it runs (a split run with PARA and PPAR in front of its
// input).
void prepareFuzzModel(const RunFolder& run, const FuzzModel& model);

// The input decks of MODEL that a sweep may mutate: PELMOX.INP, and RESTART.INP of a restart.
std::vector<std::string> fuzzDecks(const FuzzModel& model);

// The T-files of MODEL (T<n>.FEM), in the order of their names.
std::vector<std::string> fuzzModelFiles(const FuzzModel& model);

// Runs MODEL in RUN (its files in the folder, as mutated) under a time limit: one run of
// PELMOX.INP, or for a restart the saving run and then the restart from RESTART.INP; checks
// that every run ended in order, NAME naming the case.
void runFuzzCase(const RunFolder& run, const FuzzModel& model, const std::string& name);

}  // namespace pelmox::e2e
