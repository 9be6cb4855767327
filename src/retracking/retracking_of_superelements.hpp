// Retracking of all superelements (RETR95), the last top-level step: for every RETR command
// record it carries every wanted top-level solution of the retracking control array MPMARS
// down the hierarchy and lets the results driver compute, print and store the results of the
// superelements the record names, inside an opened results interface file; then it prints the
// global sums of the static solutions and the retracking control data and asks for the
// retracked data to be saved. The save of the working files belongs to the analysis driver,
// which registers it here at start-up.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// FSAV91's form as the retracking calls it (two zero words; IERR out).
using WorkingFileSave = void (*)(Int KSAV, Int WORD, Int& IERR);
// Registers the save of the working files (null: none; nothing is saved then).
void setWorkingFileSave(WorkingFileSave save);

// When set, RETR95 calls this in place of PRET78 to select the superelements of a RETR record
// (the arguments of PRET78); tests follow the walk over the records through it.
inline void (*retr95Selection)(Int IELTS, Int IFCRET, Int IPCR, Int NWCR, Int& IPMPAI, Int& NAR,
                               Int& IERR) = nullptr;
// When set, RETR95 calls these in place of RINI74 (IELTS, IOPT, IERR), RESP91 (IELTS, IPMPAI,
// NAR, IPRINT, ISTORE, IEQUI, IERR) and RFIN74 (IOPT, IERR); tests follow the walk through them.
struct Retr95ResultsSteps {
  void (*open)(Int, Int, Int&) = nullptr;
  void (*generate)(Int, Int, Int, Int, Int, Int, Int&) = nullptr;
  void (*finish)(Int, Int&) = nullptr;
};
inline Retr95ResultsSteps retr95ResultsSteps;
// Retracks the solutions of structure IELTS (replaced when an RTYP command names another
// structure). IERR 0; -1 data handling while reading commands, records or releasing an
// entry; -3 a called step failed.
void RETR95(Int& IELTS, Int& IERR);

}  // namespace pelmox
