#include "update/FileChecksum.h"

#include <Poco/Crypto/DigestEngine.h>
#include <Poco/DigestStream.h>
#include <Poco/StreamCopier.h>

#include <fstream>

namespace Sorvane::Communication::Update {

std::optional<std::string> FileChecksum::md5(std::istream& input)
{
    // OpenSSL's MD5 through Poco's digest interface: Poco's own MD5 engine reaches only about 0.8 of md5sum.
    Poco::Crypto::DigestEngine engine("MD5");
    Poco::DigestOutputStream digest(engine);
    Poco::StreamCopier::copyStream(input, digest, 8192);
    digest.flush();
    if (input.bad() || !input.eof())
        return std::nullopt;
    return Poco::DigestEngine::digestToHex(engine.digest());
}

std::optional<std::string> FileChecksum::md5(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return std::nullopt;
    return md5(input);
}

} // namespace Sorvane::Communication::Update
