#include "update/SecureCheckUpdateValuesObject.h"

#include "update/StatusSettingsSource.h"

#include "sveclient/sveclient_StatusUpdateSession.h"

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_Ops.h"

#include <utility>

namespace Sorvane::Communication::Update {

namespace {

void replace(std::string& token, std::string value)
{
    svcrypto::wipeString(token);
    token = std::move(value);
}

} // namespace

SecureCheckUpdateValuesObject::SecureCheckUpdateValuesObject(std::string cachePath)
    : _session(std::make_unique<sveclient::StatusUpdateSession>(svcrypto::Identifier::generate(), kSessionLifetime)),
      _cachePath(std::move(cachePath))
{
    // Each check reads the deployment's values afresh, before its session seals or opens a record.
    StatusSettingsSource::install();
}

SecureCheckUpdateValuesObject::~SecureCheckUpdateValuesObject()
{
    svcrypto::wipeString(_serverToken);
    svcrypto::wipeString(_clientToken);
    svcrypto::wipeString(_machineToken);
}

void SecureCheckUpdateValuesObject::setClientToken(std::string token)
{
    replace(_clientToken, std::move(token));
}

void SecureCheckUpdateValuesObject::setServerToken(std::string token)
{
    replace(_serverToken, std::move(token));
}

void SecureCheckUpdateValuesObject::setMachineToken(std::string token)
{
    replace(_machineToken, std::move(token));
}

} // namespace Sorvane::Communication::Update
