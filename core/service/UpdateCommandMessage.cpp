#include "service/UpdateCommandMessage.h"

#include "base/Logger.h"
#include "service/ServiceMessages.h"
#include "service/sorvane_messages.h"

#include <Poco/Exception.h>
#include <Poco/JSON/Parser.h>

#include <exception>

namespace Sorvane::Service {

namespace Key = Messages::Key;
namespace Member = Messages::Member;

namespace {

constexpr int kCheckTypeA = 2;
constexpr int kCheckTypeB = 4;
constexpr int kSoftwareDownload = 16;
constexpr int kSoftwareUpload = 32;
constexpr int kInstallVerification = 64;
constexpr int kSecureCheckCommit = 0x20000;
constexpr int kSecureCheckLocal = 0x40000;

Poco::JSON::Object::Ptr parseReply(const std::string& reply)
{
    Poco::JSON::Parser parser;
    Poco::Dynamic::Var parsed = parser.parse(reply);
    return parsed.extract<Poco::JSON::Object::Ptr>();
}

} // namespace

Poco::JSON::Object::Ptr UpdateCommandMessage::build(const UpdateCommandView& command,
                                                    const UnitQuery& isUpdateInProgress,
                                                    const UnitQuery& isSoftwareDownloaded)
{
    switch (command.type) {
    case kSoftwareDownload:
    case kSoftwareUpload:
    case kInstallVerification: {
        const char* key = command.type == kSoftwareDownload ? Key::download
                          : command.type == kSoftwareUpload ? Key::upload
                                                            : Key::verifyInstall;
        return ServiceMessages::updateProgress(key, command.srpid, command.status, command.errorNumber,
                                               command.url, command.running, command.progress);
    }
    case kCheckTypeA:
    case kCheckTypeB:
    case kSecureCheckCommit:
    case kSecureCheckLocal:
        break;
    default:
        return nullptr;
    }
    if (command.status != 0)
        return nullptr;

    try {
        Poco::JSON::Object::Ptr object = parseReply(command.reply);
        if (object.isNull())
            throw Poco::JSON::JSONException("reply is not an object");
        if (command.type == kCheckTypeA || command.type == kCheckTypeB) {
            if (!object->has(Member::status))
                throw Poco::JSON::JSONException("reply has no status");
            if (!object->get(Member::status).convert<bool>())
                return nullptr;
            object->set(Member::key, std::string(Key::checkUpdates));
            return object;
        }
        object->set(Member::key, std::string(Key::checkSecureUpdates));
        object->set(Member::srpid, command.srpid);
        object->set(Member::isSoftwareUpdateInProgress, isUpdateInProgress ? isUpdateInProgress(command.srpid) : false);
        object->set(Member::isSoftwareUpdateDownloaded,
                    isSoftwareDownloaded ? isSoftwareDownloaded(command.srpid) : false);
        return object;
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[sorvane/service] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[sorvane/service] %s", e.what());
    }
    return nullptr;
}

} // namespace Sorvane::Service
