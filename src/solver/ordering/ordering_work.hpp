// Shared vocabulary of the solver's node orderings: a 1-based view of the 4-byte integer
// arrays they work on, the element-node lists of a superelement, and the twelve work segments
// that every minimum-degree and minimum-fill method takes from the one integer work array
// the symbolic analysis sized. The orderings allocate nothing of their own.
#pragma once
#include <cstdint>

#include "platform/types.hpp"

namespace pelmox {

// A 1-based view of a 4-byte integer array: A(i) is the i-th entry, as the solver numbers it.
struct I4View {
  Int4* p = nullptr;
  Int4& operator()(Int4 i) const { return p[i - 1]; }
};
// The read-only form.
struct CI4View {
  const Int4* p = nullptr;
  Int4 operator()(Int4 i) const { return p[i - 1]; }
};

// The element-node lists of a superelement (all 1-based): nodes of element e are
// ELNOD(XELNOD(e)) .. ELNOD(XELNOD(e+1)-1), elements of node i NODEL(XNODEL(i)) ..
// NODEL(XNODEL(i+1)-1), equations of node i XNODES(i) .. XNODES(i+1)-1.
struct ElementNodeLists {
  Int4 NELEM = 0;
  Int4 NNODE = 0;
  Int4 NELNOD = 0;
  const Int4* XELNOD = nullptr;
  const Int4* ELNOD = nullptr;
  const Int4* XNODEL = nullptr;
  const Int4* NODEL = nullptr;
  const Int4* XNODES = nullptr;
};

// The twelve work segments of a minimum-degree or minimum-fill method, in the order they are
// carved: INVP (NNODE), ELSTART (NELEM), ELSTORE (NELEM+NELNOD), NDSTART (NNODE), NDSTORE
// (NNODE+NELNOD), BUCKET (NEQ+1), NSIZE, NWGT (NNODE each), ELIST (NELEM), NODWRK, NEWEL,
// MARK (NNODE each).
struct OrderingWork {
  Int4* INVP = nullptr;
  Int4* ELSTART = nullptr;
  Int4* ELSTORE = nullptr;
  Int4* NDSTART = nullptr;
  Int4* NDSTORE = nullptr;
  Int4* BUCKET = nullptr;
  Int4* NSIZE = nullptr;
  Int4* NWGT = nullptr;
  Int4* ELIST = nullptr;
  Int4* NODWRK = nullptr;
  Int4* NEWEL = nullptr;
  Int4* MARK = nullptr;
  Int4 ELLEN = 0;  // words of ELSTORE: NELEM+NELNOD and the room given beyond them
};

// Words the twelve segments take: 3·NELEM + 8·NNODE + 2·NELNOD + NEQ + 1, and ROOM more.
Int orderingWorkLength(Int4 NELEM, Int4 NNODE, Int4 NELNOD, Int4 NEQ, Int4 ROOM = 0);
// Carves the twelve segments one after another from IW (which must hold
// orderingWorkLength words), ELSTORE with ROOM words beyond the packed lists: new elements
// then find space at its end before the store has to be compressed. The room changes no
// ordering, only how often the element store is compressed.
OrderingWork carveOrderingWork(Int4* IW, Int4 NELEM, Int4 NNODE, Int4 NELNOD, Int4 NEQ,
                               Int4 ROOM = 0);

}  // namespace pelmox
