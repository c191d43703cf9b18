/*
 * Joins the basics, the fold-downs and the entities into one surface processor. Construction,
 * Initialize and UpdateProcessor go through the parts in that same order, and onPrimitive sends
 * each surface event to a handler chosen by its action and control number.
 */
#include "hardware/ExProcessorMonitor.h"

#include "base/Logger.h"

namespace Sorvane::Communication::Hardware::EuCon {

ExProcessorMonitor::ExProcessorMonitor(const EuConContext& context)
    : EuMonitorSorvane(*this, context),
      EuProcessor(context.library),
      EuMonitorBasics(*this, context),
      EuMonitorFoldowns(*this, context),
      EuMonitorEntities(*this, context)
{
    setAttribute(17, 2);
    setAttribute(27, 6);
    // Only now: a notification that came while a part was still being built would find the rest unmade.
    observeBasics();
    observeFoldowns();
    observeEntities();
}

ExProcessorMonitor::~ExProcessorMonitor()
{
    // Runs in the body, while the parts that receive the notifications still exist; the base
    // classes are destroyed after it.
    removeObservers();
}

void ExProcessorMonitor::Initialize()
{
    // Held across all three parts, so a surface callback cannot run between them and find only
    // some set up.
    std::lock_guard lock(mutex());
    InitializeBasics();
    InitializeFoldowns();
    InitializeEntities();
}

void ExProcessorMonitor::UpdateProcessor()
{
    std::lock_guard lock(mutex());
    UpdateProcessorBasics();
    UpdateProcessorFoldowns();
    UpdateProcessorEntities();
}

void ExProcessorMonitor::onPrimitive(int action, int control, std::uint16_t value, EuValueRecord& record)
{
    std::lock_guard lock(mutex());
    if (action == kEuActionTextRequest) {
        switch (control) {
        case 0: SurfSetVolume(record); break;
        case 4: SurfSetDimLevel(record); break;
        case 6: SurfSetTalkbackLevel(record); break;
        case 8: SurfSetListenbackLevel(record); break;
        case 15:
        case 17:
        case 19:
        // The odd controls 15 to 21 map to monitors 0 to 3: 19 gives (19 - 15) / 2 = 2.
        case 21: SurfSetMonitor((control - 15) / 2, record); break;
        default: logLine(LogWarning, "[hardware/eucon] Processor monitor algorithmic callback not found !"); break;
        }
        return;
    }
    if (action != kEuActionValueChange)
        return;
    // Built only after the action check, as the text requests above work on the record alone.
    const EuPrimitiveControl pressed(library(), record.primitive);
    const int valueIndex = value;
    switch (control) {
    case 2: SurfSetMute(pressed, valueIndex); break;
    case 3: SurfSetDim(pressed, valueIndex); break;
    case 5: SurfSetTalkback(pressed, valueIndex); break;
    case 7: SurfSetListenback(pressed, valueIndex); break;
    case 9:
    case 10:
    // One handler serves three controls, so it is given the control number to tell them apart.
    case 11: SurfSetSpeakerTarget(control, pressed, valueIndex); break;
    case 12: SurfSetSpeakerFunctions(pressed, valueIndex); break;
    case 13: SurfSetControlRoomSource(pressed, valueIndex, record.switchIndex); break;
    case 14: SurfSetMainSourceSelectMode(pressed, valueIndex); break;
    case 23: SurfSetPhonesMute(pressed, valueIndex); break;
    case 16:
    case 18:
    case 20:
    // The even controls 16 to 22 select the source of the same four monitors: 20 gives (20 - 16) /
    // 2 = 2, the monitor whose text request is control 19.
    case 22: SurfSetMonitorSource((control - 16) / 2, pressed, valueIndex, record.switchIndex); break;
    case 24: SurfSetFolddown(pressed, valueIndex, record.switchIndex); break;
    default: logLine(LogWarning, "[hardware/eucon] Processor monitor callback not found !"); break;
    }
}

} // namespace Sorvane::Communication::Hardware::EuCon
