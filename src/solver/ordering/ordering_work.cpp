// Carving of the twelve work segments of the minimum-degree and minimum-fill methods from the
// one integer work array of the renumbering.
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

Int orderingWorkLength(Int4 NELEM, Int4 NNODE, Int4 NELNOD, Int4 NEQ, Int4 ROOM) {
  return 3 * Int{NELEM} + 8 * Int{NNODE} + 2 * Int{NELNOD} + Int{NEQ} + 1 + ROOM;
}

OrderingWork carveOrderingWork(Int4* IW, Int4 NELEM, Int4 NNODE, Int4 NELNOD, Int4 NEQ,
                               Int4 ROOM) {
  OrderingWork w;
  Int4* p = IW;
  auto take = [&p](Int n) {
    Int4* s = p;
    p += n;
    return s;
  };
  w.INVP = take(NNODE);
  w.ELSTART = take(NELEM);
  w.ELLEN = NELEM + NELNOD + ROOM;
  w.ELSTORE = take(w.ELLEN);
  w.NDSTART = take(NNODE);
  w.NDSTORE = take(Int{NNODE} + NELNOD);
  w.BUCKET = take(Int{NEQ} + 1);
  w.NSIZE = take(NNODE);
  w.NWGT = take(NNODE);
  w.ELIST = take(NELEM);
  w.NODWRK = take(NNODE);
  w.NEWEL = take(NNODE);
  w.MARK = take(NNODE);
  return w;
}

}  // namespace pelmox
