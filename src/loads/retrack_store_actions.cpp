// Registered retrack-store services (see the header).
#include "loads/retrack_store_actions.hpp"

namespace pelmox {

namespace {
RetrackStoreActions registered;
}  // namespace

void setRetrackStoreActions(const RetrackStoreActions& actions) { registered = actions; }

const RetrackStoreActions& retrackStoreActions() { return registered; }

}  // namespace pelmox
