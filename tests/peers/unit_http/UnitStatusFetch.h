#pragma once

#include "UnitHttpPeer.h"

#include "UnitStatusPeer.h"

#include <functional>

namespace SorvaneTest {

// The fake unit's answer to the status fetch: the unit's side of the status exchange signs its statement for the
// client token of the request and answers {"envelopeData"} with the machine token in "sv-machine-token"; a
// request it refuses gets 400. The status peer must outlive the fake unit's use of the function.
std::function<UnitHttpPeer::Reply(const UnitHttpPeer::Request&)> statusFetch(StatusPeers::UnitStatusPeer& unit);

} // namespace SorvaneTest
