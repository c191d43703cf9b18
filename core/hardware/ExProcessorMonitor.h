#pragma once

#include "hardware/EuMonitorBasics.h"
#include "hardware/EuMonitorEntities.h"
#include "hardware/EuMonitorFoldowns.h"
#include "hardware/EuProcessor.h"

namespace Sorvane::Communication::Hardware::EuCon {

// The processor that mirrors the unit's monitoring state on a surface: the basics, the fold-downs and the
// entities over one shared part, with every surface action routed to the part that owns the control.
//
// Threads: Initialize, UpdateProcessor and the surface callback take the processor's one recursive mutex; the
// parts' notification handlers start observing once the whole processor is built and hand their work to the
// update queue, which runs it under the same mutex.
class ExProcessorMonitor : public EuProcessor,
                           public EuMonitorBasics,
                           public EuMonitorFoldowns,
                           public EuMonitorEntities {
public:
    using EuProcessor::library;

    explicit ExProcessorMonitor(const EuConContext& context);
    ~ExProcessorMonitor() override;

    void Initialize() override;
    void UpdateProcessor() override;

protected:
    void onPrimitive(int action, int control, std::uint16_t value, EuValueRecord& record) override;
};

} // namespace Sorvane::Communication::Hardware::EuCon
