/*
 * Offers the Control Room downmixes and the DRC simulation as one array of switches, and carries
 * their state between surface and client. InitControlRoomFolddown gives a switch to each available
 * downmix it examines, in list order, and puts the DRC switch last. No table links switches to
 * list entries: UpdateFolddownCurrent and SurfSetFolddown find the pairs again by walking the list
 * and skipping unavailable entries. These walks have to follow the same rule as the build, so a
 * change in availability leads to a rebuild.
 */
#include "hardware/EuMonitorFoldowns.h"

#include "hardware/EuControlSetup.h"
#include "hardware/EuProcessor.h"

#include "base/Logger.h"
#include "monitoring/AbstractMonitoringClient.h"
#include "monitoring/MonitoringDRCEnableChangeNotification.h"
#include "monitoring/MonitoringDownmixAvailableChangeNotification.h"
#include "monitoring/MonitoringDownmixCurrentChangeNotification.h"

namespace Sorvane::Communication::Hardware::EuCon {

using namespace Sorvane::Notification;

namespace {

// Only the first entries of a list are offered; the DRC switch takes the last place.
constexpr std::size_t kExaminedDownmixes = EuMonitorFoldowns::kMaxNumMonitorFolddown - 1;

} // namespace

EuMonitorFoldowns::EuMonitorFoldowns(EuProcessor& processor, const EuConContext& context)
    : EuMonitorSorvane(processor, context),
      _folddownArray(context.library),
      _folddownSwitches(makeControls<EuControlSwitch, kMaxNumMonitorFolddown>(context.library))
{
}

void EuMonitorFoldowns::observeFoldowns()
{
    observe(*this, &EuMonitorFoldowns::onDrc);
    observe(*this, &EuMonitorFoldowns::onDownmixAvailable);
    observe(*this, &EuMonitorFoldowns::onDownmixCurrent);
}

void EuMonitorFoldowns::onDrc(const Poco::AutoPtr<MonitoringDRCEnableChangeNotification>& n)
{
    post("drc", [this, enabled = n->isEnabled()] { UpdateDrc(enabled); });
}

void EuMonitorFoldowns::onDownmixAvailable(const Poco::AutoPtr<MonitoringDownmixAvailableChangeNotification>&)
{
    post("downmixAvailable", [this] { InitControlRoomFolddown(); });
}

void EuMonitorFoldowns::onDownmixCurrent(const Poco::AutoPtr<MonitoringDownmixCurrentChangeNotification>& n)
{
    post("downmixCurrent", [this, state = n->downmixes()] { UpdateFolddownCurrent(state); });
}

void EuMonitorFoldowns::InitializeFoldowns()
{
    logLine(LogInformation, "[hardware/eucon] InitializeFoldowns");
    EuControlSetup::namedControl(processor(), _folddownArray, 24, "Folddowns");
    _folddownArray.setAttribute(35, 20);
    // With no switches counted, the updates and presses do nothing until the first build.
    _numFoldownSwitches = 0;
}

void EuMonitorFoldowns::UpdateProcessorFoldowns()
{
    logLine(LogInformation, "[hardware/eucon] UpdateProcessorFoldowns");
    InitControlRoomFolddown();
}

void EuMonitorFoldowns::InitControlRoomFolddown()
{
    std::lock_guard lock(mutex());
    logLine(LogInformation, "[hardware/eucon] InitControlRoomFolddown");
    // The old members go first, while the count and indexes still describe them.
    for (std::uint32_t k = 0; k < _numFoldownSwitches; ++k) {
        _folddownArray.remove(_folddownIndexes[k]);
        _folddownIndexes[k] = 0;
    }
    _numFoldownSwitches = 0;
    const auto client = monitoring();
    // Without a client not even the DRC switch exists.
    if (!client)
        return;
    const Monitoring::DownmixList list = client->downmixes();

    const auto add = [this](const std::string& name, const std::string& persistenceId) {
        const auto index = EuControlSetup::arrayMember(_folddownArray, _folddownSwitches[_numFoldownSwitches], name,
                                                       persistenceId);
        // A failed entry gets -1 but still counts, because skipping it would shift the following
        // switches against the list.
        _folddownIndexes[_numFoldownSwitches] = index.value_or(-1);
        ++_numFoldownSwitches;
    };
    // The limit applies to list positions, available or not, and leaves room for the DRC switch.
    for (std::size_t i = 0; i < list.entries.size() && i < kExaminedDownmixes; ++i)
        if (list.entries[i].available)
            add(list.entries[i].name, list.entries[i].key);
    add("DRC\nsimulation", "DRC");
    for (std::uint32_t k = _numFoldownSwitches; k < kMaxNumMonitorFolddown; ++k)
        _folddownIndexes[k] = 0;
}

void EuMonitorFoldowns::UpdateDrc(bool enabled)
{
    std::lock_guard lock(mutex());
    // The count is one above the DRC switch's number, so zero has to be ruled out first.
    if (_numFoldownSwitches > 0)
        _folddownSwitches[_numFoldownSwitches - 1].setValue(enabled ? 1 : 0);
}

void EuMonitorFoldowns::UpdateFolddownCurrent(const Monitoring::DownmixList& state)
{
    std::lock_guard lock(mutex());
    if (_numFoldownSwitches == 0)
        return;
    std::uint32_t k = 0;
    // The bound k + 1 keeps the walk off the DRC switch. With entries available, unavailable,
    // available and current 2, the count is 3: switch 0 goes off, entry 1 is skipped and switch 1
    // goes on.
    for (std::size_t i = 0; i < state.entries.size() && k + 1 < _numFoldownSwitches; ++i) {
        if (!state.entries[i].available)
            continue;
        _folddownSwitches[k++].setValue(static_cast<int>(i) == state.current ? 1 : 0);
    }
}

void EuMonitorFoldowns::SurfSetFolddown(EuPrimitiveControl pressed, int valueIndex, int switchIndex)
{
    if (_numFoldownSwitches == 0)
        return;
    const auto client = monitoring();
    if (switchIndex == _folddownIndexes[_numFoldownSwitches - 1]) {
        // A primitive without a value counts as off.
        const int c = pressed.currentValue().value_or(0);
        if (client)
            client->setDRC(c > 0);
        logLine(LogInformation, "[hardware/eucon] DRC change to %s", c > 0 ? " ON" : "OFF");
    } else if (client) {
        const Monitoring::DownmixList list = client->downmixes();
        std::uint32_t k = 0;
        for (std::size_t i = 0; i < list.entries.size() && k + 1 < _numFoldownSwitches; ++i) {
            const Monitoring::DownmixEntry& entry = list.entries[i];
            if (!entry.available)
                continue;
            // The increment is part of the test, so k moves on for each available entry, whether
            // it matches or not.
            if (_folddownIndexes[k++] != switchIndex)
                continue;
            if (const auto c = pressed.currentValue()) {
                if (*c > 0) {
                    client->setDownmix(entry.key);
                    logLine(LogInformation, "[hardware/eucon] Folddown change to %i", entry.id);
                } else {
                    // Switching a downmix off selects none, rather than going back to an earlier
                    // one.
                    client->setDownmix(kNoDownmix);
                    logLine(LogInformation, "[hardware/eucon] Folddown change to <none>");
                }
            }
            break;
        }
    }
    // Reached by downmix and DRC presses alike, even without a client or a matching entry, so the
    // surface gets its answer; the value was read before this.
    EuControlSetup::answerPress(pressed, valueIndex);
}

} // namespace Sorvane::Communication::Hardware::EuCon
