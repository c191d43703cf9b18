#include "update/SoftwareValuesObject.h"

#include <Poco/UUIDGenerator.h>

#include <utility>

namespace Sorvane::Communication::Update {

SoftwareValuesObject::SoftwareValuesObject(std::string imagePath, std::string expectedMD5)
    : _imagePath(std::move(imagePath)), _expectedMD5(std::move(expectedMD5))
{
    const auto slash = _imagePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : _imagePath.substr(0, slash + 1);
    _downloadPath = folder + Poco::UUIDGenerator::defaultGenerator().createRandom().toString() + ".download";
}

} // namespace Sorvane::Communication::Update
