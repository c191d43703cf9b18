/*
 * Wraps a node handle of the library and passes a call on only when there is a handle; otherwise
 * the call does nothing. Events go the other way, from the library through the static
 * eventCallback to the derived class's onNodeEvent.
 */
#include "hardware/EuNode.h"

#include "hardware/EuProcessor.h"

#include "base/Logger.h"

#include <exception>

namespace Sorvane::Communication::Hardware::EuCon {

// The library gets this pointer before the derived part is built; that works because events come
// only while the node is registered with the manager.
EuNode::EuNode(EuConLibrary& library) : EuCommon(library, library.EuNodeCreate(&EuNode::eventCallback, this)) {}

EuNode::~EuNode()
{
    if (handle())
        library().EuNodeDestroy(handle());
}

void EuNode::setPersistenceID(const std::string& id)
{
    if (handle())
        library().EuNodeSetPersistenceID(handle(), id.c_str());
}

void EuNode::freeze()
{
    if (handle())
        library().EuNodeFreeze(handle());
}

void EuNode::thaw()
{
    if (handle())
        library().EuNodeThaw(handle());
}

void EuNode::refresh()
{
    if (handle())
        library().EuNodeRefresh(handle());
}

bool EuNode::isFrozen() const
{
    std::int32_t frozen = 0;
    // A missing handle or a non-zero result also gives false, so false does not prove that the
    // node is thawed.
    return handle() && library().EuNodeNodeIsFrozen(handle(), &frozen) == 0 && frozen != 0;
}

void EuNode::registerProcessor(EuProcessor& processor)
{
    if (handle() && processor.handle())
        library().EuNodeRegisterProcessor(handle(), processor.handle());
}

void EuNode::unregisterProcessor(EuProcessor& processor)
{
    if (handle() && processor.handle())
        library().EuNodeUnregisterProcessor(handle(), processor.handle());
}

void EuNode::eventCallback(void* context, std::int32_t type, const EuNodeEventRecord* record)
{
    if (!context)
        return;
    // No exception may unwind into the library, so each ends here as a log line.
    try {
        static_cast<EuNode*>(context)->onNodeEvent(type, record);
    } catch (const std::exception& e) {
        logLine(LogError, "[hardware/eucon] Node event %d: %s", type, e.what());
    } catch (...) {
        logLine(LogError, "[hardware/eucon] Node event %d: unknown exception", type);
    }
}

} // namespace Sorvane::Communication::Hardware::EuCon
