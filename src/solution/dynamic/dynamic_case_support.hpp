// Messages of the dynamic case-data and result routines on the message unit IW: the entry and
// exit traces under a print switch (" ENTERING name" with "     WITH INPUT PARAMETERS:", " LEAVING
// name" with "     WITH OUTPUT PARAMETERS:") and the error return (" *** ERROR RETURN FROM name",
// "     ERROR FLAG =" and the input parameters); and the few supermatrix helpers they share.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Traces of one call: the entry lines are written on construction when SWITCHVALUE exceeds
// TRACEABOVE (the parameters only when it exceeds PARAMETERSABOVE).
class DynamicRoutineMessages {
 public:
  DynamicRoutineMessages(std::string_view name, Int switchValue, Int traceAbove,
                         Int parametersAbove, std::string inputs);
  // The error return when IERR is negative, then the exit lines with OUTPUTS.
  void leave(Int IERR, const std::string& outputs) const;

 private:
  std::string name_, inputs_;
  bool trace_, parameters_;
};

// "     NAME =" followed by VALUE in I10.
std::string dynamicParameter(std::string_view name, Int value);

// The key getter ROUTINE: KEY = MPLCD word 78 of IELT (0 on failure), with its traces and error
// return. Returns 0, or -1 when the data handling failed.
Int caseDataKey(std::string_view routine, Int IELT, Int& KEY);

// A 1 x N rectangular descriptor without space (MAXSUB partitions), the column template of new
// matrices; 0 when it cannot be made.
Int newColumnTemplate(Int N);
// A new rectangular supermatrix shaped for operation |IOP| of A and B (MPAR03, arrays 41/42),
// with space on FILE (IOP > 0) or every block zero on FILE (IOP < 0); 0 when it cannot be made.
Int newShapedMatrix(Int A, Int B, Int IOP, Int FILE);
// A new product A·B (every block zero on FILE until MULT21 writes it): 0 and the product's flag
// in FLAG when it cannot be made.
Int newProduct(Int A, Int B, Int FILE, Int& FLAG);

// Makes a 7-word unity descriptor (0, 0, 1, 0, 0, 0, 0) in array 41: the load-combination
// matrix of result cases that are the load cases themselves. 0 when the data handling failed.
Int newUnityDescriptor();
// Type word (MDI word 3) of the supermatrix at word IP of array 41; 0 for IP below 1.
Int descriptorType(Int IP);
// Number of columns of the supermatrix at word IP of array IA (types 2 to 4: its rows); -1
// when it has none or cannot be read.
Int descriptorColumns(Int IP, Int IA = 41);
// Number of rows likewise; -1 when it has none or cannot be read.
Int descriptorRows(Int IP, Int IA = 41);
// Writes the retracking record -1, IPLSTA, 0, -1 at word W of array 72.
void writeRetrackingRecord(Int W, Int IPLSTA);

}  // namespace pelmox
