// Feeds arbitrary bytes as a LIST reply through the listing reader, and holds it to what the backup relies on: a
// plain file name stays one file name inside the folder it is joined to, and printable text has no controls.

#include "backup/FTPListing.h"

#include "base/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Sorvane::Communication::Network::FileSystem;
    using Sorvane::Legacy::FTPListing;
    static const FTPListing listing;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : FTPListing::splitLines(reply)) {
        for (const char c : FTPListing::printable(line))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                std::abort();
        const auto entry = listing.parseLine(line);
        if (!entry || !FileSystem::isPlainFileName(entry->name))
            continue;
        const std::string folder = "/backup/1234/2024-03-05 07.08/";
        const std::string local = FileSystem::joinPath(folder, entry->name);
        if (local != folder + entry->name)
            std::abort();
    }
    return 0;
}
