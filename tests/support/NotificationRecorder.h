/*
 * An observer registered for the common base class receives the notifications, drops those of
 * other clients, turns each remaining one into a line of text and stores it under a mutex. Tests
 * fetch the lines with take, which also empties the store, and can join them into one string to
 * compare. The registration lasts as long as the recorder.
 */
#pragma once

// Records the monitoring change notifications one client posts, each as a short text in the protocol's terms:
// "mute 1", "volume -20 '-20.0 dB'", "currentPreset 0 'Builtin'", "presets {1:Movie,2:Music Mix}" ...

#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"

#include <Poco/NObserver.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace SorvaneTest {

class NotificationRecorder {
public:
    using Base = Sorvane::Notification::MonitoringChangeNotification;

    explicit NotificationRecorder(const Sorvane::Communication::Monitoring::AbstractMonitoringClient* client) : _client(client)
    {
        Sorvane::Notification::addNotificationObserver(Poco::NObserver<NotificationRecorder, Base>(*this, &NotificationRecorder::onNotification));
    }
    ~NotificationRecorder()
    {
        // Poco treats two NObservers as equal when object and method match, so this temporary
        // identifies the one the constructor registered.
        Sorvane::Notification::removeNotificationObserver(Poco::NObserver<NotificationRecorder, Base>(*this, &NotificationRecorder::onNotification));
    }

    // Swapping under the lock hands over the lines and empties the store in one step, so a line
    // recorded meanwhile lands in this result or in the next one, never in both.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        std::vector<std::string> out;
        out.swap(_seen);
        return out;
    }

    // "mute 1" and "dim 0" become "mute 1 | dim 0"; an empty list gives "".
    static std::string join(const std::vector<std::string>& items)
    {
        std::string out;
        for (const auto& item : items)
            out += (out.empty() ? "" : " | ") + item;
        return out;
    }

private:
    template <class M>
    static std::string table(const M& map)
    {
        std::ostringstream out;
        out << '{';
        bool first = true;
        // Entries keep the map's own iteration order, and an empty map gives {}.
        for (const auto& [number, name] : map) {
            out << (first ? "" : ",") << number << ':' << name;
            first = false;
        }
        out << '}';
        return out.str();
    }

    // Ids 1 and 2 with keys a and b, and 2 as the current one, give "[1:a,2:b] current 2".
    static std::string downmixes(const Sorvane::Communication::Monitoring::DownmixList& list)
    {
        std::ostringstream out;
        out << '[';
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            out << (i ? "," : "") << list.entries[i].id << ':' << list.entries[i].key;
        out << "] current " << list.current;
        return out.str();
    }

    // The first cast that succeeds decides the text, so a type deriving from another in the chain
    // must be tested before its base. A type with no branch falls back to the notification's own
    // name. Flags print as 1 or 0 because the stream has no boolalpha.
    static std::string describe(const Base* n)
    {
        using namespace Sorvane::Notification;
        // std::hex stays in force once set: in the speaker function line the mode comes out
        // decimal, while channels 5 and available 63 come out as 0x5 and 0x3f.
        std::ostringstream out;
        if (auto* m = dynamic_cast<const MonitoringMuteChangeNotification*>(n))
            out << "mute " << m->isMuted();
        else if (auto* d = dynamic_cast<const MonitoringDimChangeNotification*>(n))
            out << "dim " << d->isDimmed();
        else if (auto* b = dynamic_cast<const MonitoringBypassChangeNotification*>(n))
            out << "bypass " << b->isBypassed();
        else if (auto* v = dynamic_cast<const MonitoringVolumeChangeNotification*>(n))
            out << "volume " << v->volume() << " '" << v->text() << "'";
        else if (auto* r = dynamic_cast<const MonitoringDRCEnableChangeNotification*>(n))
            out << "drc " << r->isEnabled();
        else if (auto* c = dynamic_cast<const MonitoringDownmixCurrentChangeNotification*>(n))
            out << "downmixCurrent " << downmixes(c->downmixes());
        else if (auto* a = dynamic_cast<const MonitoringDownmixAvailableChangeNotification*>(n))
            out << "downmixes " << downmixes(a->downmixes());
        else if (auto* p = dynamic_cast<const MonitoringPresetsChangeNotification*>(n))
            out << "presets " << table(p->presets());
        else if (auto* cp = dynamic_cast<const MonitoringCurrentPresetChangeNotification*>(n))
            out << "currentPreset " << cp->id() << " '" << cp->presetName() << "'";
        else if (auto* pr = dynamic_cast<const MonitoringProfilesChangeNotification*>(n))
            out << "profiles " << table(pr->profiles());
        else if (auto* cr = dynamic_cast<const MonitoringCurrentProfileChangeNotification*>(n))
            out << "currentProfile " << cr->id() << " '" << cr->profileName() << "'";
        else if (auto* s = dynamic_cast<const MonitoringAudioStatusChangeNotification*>(n))
            out << "audioStatus rate " << s->status().samplingRate << " sync " << s->status().syncError << " master "
                << s->status().master;
        else if (auto* f = dynamic_cast<const MonitoringSpeakerFunctionChangeNotification*>(n))
            out << "speakerFunction mode " << f->state().mode << " channels 0x" << std::hex << f->state().channels
                << " available 0x" << f->state().available;
        else
            out << n->name();
        return out.str();
    }

    void onNotification(const Poco::AutoPtr<Base>& n)
    {
        // The object's address decides, so another client with the same srpid is ignored too.
        // _client does not change after construction, so the check needs no lock.
        if (n->client() != _client)
            return;
        std::lock_guard<std::mutex> guard(_mutex);
        _seen.push_back(describe(n.get()));
    }

    const Sorvane::Communication::Monitoring::AbstractMonitoringClient* _client;
    std::mutex _mutex;
    std::vector<std::string> _seen;
};

} // namespace SorvaneTest
