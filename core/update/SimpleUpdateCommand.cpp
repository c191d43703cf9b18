#include "update/SimpleUpdateCommand.h"

#include <utility>

namespace Sorvane::Communication::Update {

SimpleUpdateCommand::SimpleUpdateCommand(int type, int srpid, std::string url)
    : _type(type), _srpid(srpid), _url(std::move(url))
{
}

} // namespace Sorvane::Communication::Update
