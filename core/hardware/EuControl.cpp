/*
 * Ties a control's life and identifiers to the EuCon library: each library call is made only with
 * a handle, while the number is stored either way.
 */
#include "hardware/EuControl.h"

namespace Sorvane::Communication::Hardware::EuCon {

EuControl::~EuControl()
{
    if (handle())
        library().EuControlDestroy(handle());
}

void EuControl::setId(int id)
{
    _id = id;
    if (handle())
        library().EuControlSetId(handle(), std::int32_t(id));
}

void EuControl::setPersistenceID(const std::string& id)
{
    if (handle())
        library().EuControlSetPersistenceID(handle(), id.c_str());
}

} // namespace Sorvane::Communication::Hardware::EuCon
