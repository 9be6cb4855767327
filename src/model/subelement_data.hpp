// What the topology steps of a higher-level superelement read of their subelements: an
// element's MPLCD slots, its IAS entry, a list of control words, and its supernodes in the
// order of its BNBCD records (a supernode is a record with at least one retained code 4).
#pragma once
#include <array>
#include <vector>

#include "control/working_file_attach.hpp"
#include "platform/types.hpp"

namespace pelmox::topology {

// One supernode of a subelement: its internal node number, the count of code-4 freedoms and
// the node's codes as the record gives them.
struct Supernode {
  Int node = 0;
  Int retained = 0;
  std::vector<Int> codes;
};

// First word of the MPLCD block of element IELT; 0 after a failure or for IELT below 1.
Int mplcdOf(Int IELT);
// MPLCD slot K of the block that starts at IPMPLC; 0 after a failure.
Int slotOf(Int IPMPLC, Int K);
// SELTYP and LEVEL of the IAS entry of IELT; false when there is none.
bool iasEntry(Int IELT, Int& SELTYP, Int& LEVEL);
// N words of control-data array IA from word IP; false on a failure (IP below 1 too).
bool readWords(Int IA, Int IP, Int N, std::vector<Int>& OUT);
// The supernodes of element IELT from its BNBCD records, in record order; false when a read
// fails or a record is damaged.
bool supernodesOf(Int IELT, std::vector<Supernode>& OUT);
// External node number of internal node NODE of element IELT (array 77); the internal number
// itself when the element has none or NODE lies outside it.
Int externalNode(Int IELT, Int NODE);
// The three MLADI words of data group G of element IELT (zeros when it has none); false on a
// failure.
bool groupOf(Int IELT, Int G, std::array<Int, 3>& OUT);

// A subelement's data made readable for the time of one step: in a split run its working file is
// attached (and closed again when the object goes); its SELTYP and LEVEL from IAS.
class AttachedSubelement {
 public:
  explicit AttachedSubelement(Int IELT);
  // Whether the attach succeeded and the subelement has an IAS entry.
  bool ok() const { return ok_; }
  Int SELTYP = 0, LEVEL = 0;

 private:
  AttachedWorkingFile file_;
  bool ok_ = false;
};

}  // namespace pelmox::topology
