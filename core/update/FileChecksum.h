#pragma once

#include <istream>
#include <optional>
#include <string>

namespace Sorvane::Communication::Update {

// MD5 digests of unit software images, as the update service announces them: 32 lower-case hexadecimal digits.
// Read in 8192-byte blocks, so an image of any size takes no more memory than one block.
// Threads: any.
class FileChecksum {
public:
    // The digest of what is left of the stream; none when the stream failed before its end.
    static std::optional<std::string> md5(std::istream& input);
    // The digest of the file; none when it cannot be read to its end.
    static std::optional<std::string> md5(const std::string& path);
};

} // namespace Sorvane::Communication::Update
