/*
 * Reports how the main sources are selected, with the two modes folded into one flag.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringMainSourceSelectModeChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringMainSourceSelectModeChangeNotification(bool isSumming, Client* client)
        : MonitoringChangeNotification("MonitoringMainSourceSelectModeChange", client), _summing(isSumming)
    {
    }

    // true "sum", false "toggle"
    bool isSumming() const noexcept { return _summing; }

protected:
    ~MonitoringMainSourceSelectModeChangeNotification() override = default;

private:
    // A bool leaves room for two modes only; a third would need another payload type and a change
    // in each observer.
    bool _summing;
};

} // namespace Sorvane::Notification
