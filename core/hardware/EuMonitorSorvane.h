#pragma once

#include "hardware/EuConContext.h"

#include "base/NotificationPosting.h"

#include <Poco/NObserver.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Communication::Monitoring {
class AbstractMonitoringClient;
class AbstractAdvancedMonitoringClient;
} // namespace Sorvane::Communication::Monitoring

namespace Sorvane::Communication::Hardware::EuCon {

class EuProcessor;

// The part every processor of this program shares: its processor, what the gateway handed it, the processor's one
// recursive mutex and the observers of its parts. The monitor parts derive from it virtually, so that the
// processor monitor holds one.
//
// Threads: notification handlers run on the posting thread and hand their copies to the update queue, whose jobs
// run with the mutex held; surface callbacks and the two virtual operations run with it held as well.
class EuMonitorSorvane {
public:
    virtual ~EuMonitorSorvane();
    EuMonitorSorvane(const EuMonitorSorvane&) = delete;
    EuMonitorSorvane& operator=(const EuMonitorSorvane&) = delete;

    virtual void Initialize() {}
    virtual void UpdateProcessor() {}

    // Removes every observer, waiting for handlers in progress; nothing is posted from then on.
    void removeObservers();

protected:
    EuMonitorSorvane(EuProcessor& processor, const EuConContext& context);

    EuProcessor& processor() const noexcept { return _processor; }
    EuConLibrary& library() const noexcept { return _context.library; }
    EuConLocalNode& node() const noexcept { return _context.node; }
    std::recursive_mutex& mutex() const noexcept { return _mutex; }
    std::int64_t now() const { return _context.clock(); }

    // The current client, held for the length of a call; null without one (or without the advanced interface).
    std::shared_ptr<Monitoring::AbstractMonitoringClient> monitoring() const;
    std::shared_ptr<Monitoring::AbstractAdvancedMonitoringClient> advancedMonitoring() const;

    template <class Part, class N>
    void observe(Part& part, void (Part::*handler)(const Poco::AutoPtr<N>&))
    {
        auto observer = std::make_unique<Poco::NObserver<Part, N>>(part, handler);
        Notification::addNotificationObserver(*observer);
        _observers.push_back(std::move(observer));
    }

    // Runs the work on the update thread with the mutex held; it must carry copies, never the notification. A work
    // of the same tag (and index) still waiting is replaced: only the unit's latest state is shown.
    void post(const char* tag, std::function<void()> work) { post(tag, 0, std::move(work)); }
    void post(const char* tag, int index, std::function<void()> work);

    void surfaceWarning(const std::string& title, const std::string& text);

private:
    EuProcessor& _processor;
    EuConContext _context;
    mutable std::recursive_mutex _mutex;
    std::vector<std::unique_ptr<Poco::AbstractObserver>> _observers;
};

} // namespace Sorvane::Communication::Hardware::EuCon
