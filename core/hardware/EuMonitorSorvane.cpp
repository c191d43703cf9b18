/*
 * Moves observed notifications to the update thread and gives the processor parts their clients,
 * clock and warnings from the shared context. A handler runs on the posting thread and calls post,
 * whose job later takes the mutex and runs the work. The provider is asked for a client on each
 * call, so none is kept here.
 */
#include "hardware/EuMonitorSorvane.h"

#include "hardware/EuConLocalNode.h"
#include "hardware/EuConUpdateQueue.h"

#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/MonitoringClientProvider.h"

#include <chrono>

namespace Sorvane::Communication::Hardware::EuCon {

std::int64_t EuConContext::steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

EuMonitorSorvane::EuMonitorSorvane(EuProcessor& processor, const EuConContext& context)
    : _processor(processor), _context(context)
{
    // now() calls the clock unchecked, so a context without one gets the steady clock.
    if (!_context.clock)
        _context.clock = &EuConContext::steadyMicroseconds;
}

EuMonitorSorvane::~EuMonitorSorvane()
{
    removeObservers();
}

void EuMonitorSorvane::removeObservers()
{
    // Unregister first: the removal needs the observer objects that clear destroys. A second call
    // finds an empty list.
    for (const auto& observer : _observers)
        Notification::removeNotificationObserver(*observer);
    _observers.clear();
}

std::shared_ptr<Monitoring::AbstractMonitoringClient> EuMonitorSorvane::monitoring() const
{
    return _context.provider.currentMonitoringClient();
}

std::shared_ptr<Monitoring::AbstractAdvancedMonitoringClient> EuMonitorSorvane::advancedMonitoring() const
{
    return _context.provider.advancedMonitoringClient();
}

void EuMonitorSorvane::post(const char* tag, int index, std::function<void()> work)
{
    _context.updates.post({this, tag, index}, [this, work = std::move(work)] {
        // Locked inside the job, so posting does not itself wait for the processor's mutex.
        std::lock_guard lock(_mutex);
        work();
    });
}

void EuMonitorSorvane::surfaceWarning(const std::string& title, const std::string& text)
{
    _context.node.surfaceWarning(title, text);
}

} // namespace Sorvane::Communication::Hardware::EuCon
