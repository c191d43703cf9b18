#pragma once

#include <cstdint>
#include <functional>

namespace Sorvane::Communication::Monitoring {
class MonitoringClientProvider;
}

namespace Sorvane::Communication::Hardware::EuCon {

class EuConLibrary;
class EuConLocalNode;
class EuConUpdateQueue;

// What the gateway hands each processor it builds; all of it outlives the processors.
struct EuConContext {
    // Microseconds of a steady clock; tests replace it to step time.
    using Clock = std::function<std::int64_t()>;

    EuConLibrary& library;
    EuConLocalNode& node;
    Monitoring::MonitoringClientProvider& provider;
    EuConUpdateQueue& updates;
    Clock clock;

    static std::int64_t steadyMicroseconds();
};

} // namespace Sorvane::Communication::Hardware::EuCon
