/*
 * Builds the method table from the shared call list and finds entries by enumerator or name.
 */
#include "host/HostCalls.h"

namespace {

// Expanded from the same list as HostCall, so an entry's position equals its enumerator's value;
// hostMethod indexes by that.
constexpr std::array<HostMethod, kHostCallCount> kMethods{{
#define TOLPI_HOST_METHOD(ret, name, owner, signature, params, args) \
  {HostCall::name, #owner, #name, signature},
    TOLPI_HOST_CALLS(TOLPI_HOST_METHOD)
#undef TOLPI_HOST_METHOD
}};

}  // namespace

const std::array<HostMethod, kHostCallCount>& hostMethods() { return kMethods; }

const HostMethod& hostMethod(HostCall call) { return kMethods[static_cast<std::size_t>(call)]; }

const HostMethod* findHostMethod(std::string_view name) {
  for (const HostMethod& m : kMethods) {
    if (name == m.name) return &m;
  }
  return nullptr;
}
