#pragma once

#include <Poco/JSON/Object.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Sorvane::Service {

// What the service reads of an update command when its status changes.
struct UpdateCommandView {
    int type = 0;
    int srpid = 0;
    int status = 0;
    std::int64_t errorNumber = 0;
    std::string url;
    bool running = false;
    double progress = 0;
    std::string reply;
};

// Turns an update command's status change into its message, or none. The two queries ask the updates manager
// about the unit (a command of type 16/32/64 held for it; its software image downloaded). Parse failures of the
// reply are logged at level 1 and give none. Any thread.
class UpdateCommandMessage {
public:
    using UnitQuery = std::function<bool(int srpid)>;

    static Poco::JSON::Object::Ptr build(const UpdateCommandView& command, const UnitQuery& isUpdateInProgress,
                                         const UnitQuery& isSoftwareDownloaded);
};

} // namespace Sorvane::Service
