#pragma once

#include "hardware/EuConLocalNode.h"

namespace Sorvane::Communication::Hardware::EuCon {

// One modification of the local node for the length of a scope.
class ScopeNodeFreeze {
public:
    explicit ScopeNodeFreeze(EuConLocalNode& node) : _node(node) { _node.beginModification(); }
    ~ScopeNodeFreeze() { _node.endModification(); }
    ScopeNodeFreeze(const ScopeNodeFreeze&) = delete;
    ScopeNodeFreeze& operator=(const ScopeNodeFreeze&) = delete;

private:
    EuConLocalNode& _node;
};

} // namespace Sorvane::Communication::Hardware::EuCon
