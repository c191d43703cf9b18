#include "hardware/EuConLocalNode.h"

#include "base/Logger.h"

namespace Sorvane::Communication::Hardware::EuCon {

namespace {

enum NodeEvent : int {
    kEventSync = 0,
    kEventAttention = 1,
    kEventSurfaceRegistration = 12,
    kEventSurfaceUnregistration = 15,
    kEventSurfaceRequestingData = 19,
    kEventSurfaceID = 48,
    kEventVisibilityChanged = 65,
};

const char* text(const char* value)
{
    return value ? value : "";
}

} // namespace

EuConLocalNode::EuConLocalNode(EuConLibrary& library) : EuNode(library) {}

void EuConLocalNode::beginModification()
{
    std::lock_guard lock(_modificationMutex);
    if (_freezeCount.load() == 0)
        freeze();
    _freezeCount.fetch_add(1);
}

void EuConLocalNode::endModification()
{
    std::lock_guard lock(_modificationMutex);
    if (_freezeCount.load() <= 0)
        return;
    if (_freezeCount.fetch_sub(1) == 1) {
        thaw();
        refresh();
    }
}

void EuConLocalNode::surfaceWarning(const std::string&, const std::string&) {}

int EuConLocalNode::registrationCount() const
{
    std::lock_guard lock(_eventMutex);
    return m_nRegistrationCount;
}

std::pair<std::string, std::string> EuConLocalNode::surfaceIdentifier() const
{
    std::lock_guard lock(_eventMutex);
    return {_surfaceName, _surfaceId};
}

void EuConLocalNode::onNodeEvent(int type, const EuNodeEventRecord* record)
{
    std::lock_guard lock(_eventMutex);
    switch (type) {
    case kEventSync:
        logLine(LogInformation, "[hardware/eucon] EuCon local node kEVT_Sync");
        break;
    case kEventAttention:
        if (record && record->code == 77 && record->selectors[0] == 1 && record->selectors[1] == 0 &&
            record->selectors[2] == 1)
            logLine(LogInformation, "[hardware/eucon] EuCon local node new attn channel with PID: %s",
                    text(record->text1));
        break;
    case kEventSurfaceRegistration:
        if (m_nRegistrationCount == 0)
            logLine(LogInformation,
                    "[hardware/eucon] EuCon local node kEVT_NODE_NewSurfaceRegistration onNodeChanged");
        ++m_nRegistrationCount;
        logLine(LogInformation,
                "[hardware/eucon] EuCon local node kEVT_NODE_NewSurfaceRegistration m_nRegistrationCount:%d",
                m_nRegistrationCount);
        break;
    case kEventSurfaceUnregistration:
        --m_nRegistrationCount;
        logLine(LogInformation,
                "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceUnregistration m_nRegistrationCount:%d",
                m_nRegistrationCount);
        if (m_nRegistrationCount < 0) {
            logLine(LogInformation, "[hardware/eucon] EuCon local node m_nRegistrationCount:");
            m_nRegistrationCount = 0;
        }
        break;
    case kEventSurfaceRequestingData:
        logLine(LogInformation, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceRequestingData");
        break;
    case kEventSurfaceID:
        _surfaceName = record ? text(record->text1) : "";
        _surfaceId = record ? text(record->text2) : "";
        logLine(LogInformation, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceID %s %s", _surfaceName.c_str(),
                _surfaceId.c_str());
        break;
    case kEventVisibilityChanged:
        logLine(LogInformation, "[hardware/eucon] EuCon local node kEVT_NODE_VisibilityChanged");
        break;
    default:
        logLine(LogInformation, "[hardware/eucon] EuCon local node EventType:%d", type);
        break;
    }
}

} // namespace Sorvane::Communication::Hardware::EuCon
