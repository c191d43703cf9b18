#pragma once

#include "ogf/OgfObject.h"
#include "persistance/PersistanceRecord.h"

#include <Poco/AutoPtr.h>

#include <string>

namespace Sorvane::Communication::Persistance {

// One request to the unit, or one message from it.
struct PersistanceMessage {
    std::string path;
    Poco::AutoPtr<OgfObject> data; // null for GET, SUB and UNSUB
    int type = PersistanceGet;
};

// The record body of a SET: a hash goes to its own path; any other value goes to the parent path, inside a hash
// of the last key or after as many nulls as the last index. False when the path cannot be parsed, has no parent,
// or the value has no JSON form.
bool persistanceSetPayload(const std::string& path, const OgfObject& value, std::string& sentPath,
                           std::string& json);

// Compact JSON text of a tree without wrapper, as the protocol carries it; false when it has no JSON form.
bool persistanceJson(const OgfObject& value, std::string& json);

} // namespace Sorvane::Communication::Persistance
