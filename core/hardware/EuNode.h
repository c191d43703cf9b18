#pragma once

#include "hardware/EuCommon.h"

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

class EuProcessor;

// A node of the control-surface network, with its processors and the callback of its events.
// Threads: events come on the library's threads while the node is registered with the manager.
class EuNode : public EuCommon {
public:
    explicit EuNode(EuConLibrary& library);
    virtual ~EuNode();

    void setPersistenceID(const std::string& id);
    void freeze();
    void thaw();
    void refresh();
    bool isFrozen() const;
    void registerProcessor(EuProcessor& processor);
    // Waits for the processor's callbacks in progress; never call it from one of them.
    void unregisterProcessor(EuProcessor& processor);

protected:
    virtual void onNodeEvent(int type, const EuNodeEventRecord* record) = 0;

private:
    static void eventCallback(void* context, std::int32_t type, const EuNodeEventRecord* record);
};

} // namespace Sorvane::Communication::Hardware::EuCon
