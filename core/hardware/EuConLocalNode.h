#pragma once

#include "hardware/EuNode.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

namespace Sorvane::Communication::Hardware::EuCon {

// This program's one node on the control-surface network: it carries the command and monitor processors and
// counts the surfaces registered with it. Changes of controls run between a begin and an end of modification
// (ScopeNodeFreeze), so that nested changes reach the surface as one refresh.
//
// Threads: modifications from any thread, serialised here; node events on the library's threads.
class EuConLocalNode : public EuNode {
public:
    explicit EuConLocalNode(EuConLibrary& library);
    ~EuConLocalNode() override = default;

    // The outermost begin freezes the node; the outermost end thaws and refreshes it.
    void beginModification();
    void endModification();
    int freezeCount() const noexcept { return _freezeCount.load(); }

    // Where the monitor parts ask for a warning on the surfaces; this program shows none there.
    void surfaceWarning(const std::string& title, const std::string& text);

    int registrationCount() const;
    // The two texts of the last surface identification.
    std::pair<std::string, std::string> surfaceIdentifier() const;

protected:
    void onNodeEvent(int type, const EuNodeEventRecord* record) override;

private:
    mutable std::mutex _eventMutex;
    std::int32_t m_nRegistrationCount = 0;
    std::string _surfaceName;
    std::string _surfaceId;
    std::mutex _modificationMutex;
    std::atomic<std::int32_t> _freezeCount{0};
};

} // namespace Sorvane::Communication::Hardware::EuCon
