#include "update/SecureCheckUpdateLocalCommand.h"

#include "base/FileSystem.h"
#include "base/Logger.h"

#include <ctime>
#include <sstream>
#include <utility>

namespace Sorvane::Communication::Update::Command {

SecureCheckUpdateLocalCommand::SecureCheckUpdateLocalCommand(int srpid,
                                                             std::shared_ptr<SecureCheckUpdateValuesObject> values)
    : SimpleUpdateCommand(srpid, std::string()), _values(std::move(values))
{
}

void SecureCheckUpdateLocalCommand::execute()
{
    run("[update/status]", [this] { step(); });
}

void SecureCheckUpdateLocalCommand::step()
{
    using Network::FileSystem;
    using Network::FolderKind;
    const FileSystem& files = FileSystem::instance();
    const std::string& path = _values->cachePath();
    if (!files.isFile(path, FolderKind::None))
        return;
    const std::time_t modified = static_cast<std::time_t>(files.lastModified(path, FolderKind::None));
    std::tm local{};
    char when[32] = "";
    if (::localtime_r(&modified, &local) != nullptr)
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    logLine(LogInformation, "[update/status] Found secure file in cache for srpid %i (%s)", srpid(), when);
    std::ostringstream content;
    files.readFile(content, path, FolderKind::None);
    if (content.str().empty()) {
        report(kResultFailed);
        return;
    }
    setResult(content.str());
    report(kSucceeded);
}

} // namespace Sorvane::Communication::Update::Command
