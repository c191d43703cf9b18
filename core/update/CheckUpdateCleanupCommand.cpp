/*
 * Deletes one cached file as an update command: execute passes the work to the base's run, under
 * the tag "[update/status]".
 */
#include "update/CheckUpdateCleanupCommand.h"

#include "base/FileSystem.h"

#include <utility>

namespace Sorvane::Communication::Update::Command {

CheckUpdateCleanupCommand::CheckUpdateCleanupCommand(int srpid, std::string cachePath)
    : SimpleUpdateCommand(srpid, std::string()), _cachePath(std::move(cachePath))
{
}

void CheckUpdateCleanupCommand::execute()
{
    run("[update/status]", [this] {
        using Sorvane::Communication::Network::FileSystem;
        using Sorvane::Communication::Network::FolderKind;
        const FileSystem& files = FileSystem::instance();
        // A file that is already gone is skipped, so the cleanup does not depend on the document
        // having been cached.
        if (files.isFile(_cachePath, FolderKind::None))
            files.removeFile(_cachePath, FolderKind::None);
    });
}

} // namespace Sorvane::Communication::Update::Command
