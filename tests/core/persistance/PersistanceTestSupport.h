#pragma once

#include "ogf/OgfObject.h"
#include "ogf/ogf_convert.h"

#include <Poco/AutoPtr.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace SorvaneTest {

using Sorvane::Communication::Persistance::OgfObject;

// An owned object-tree node read from compact JSON, as the unit sends it.
inline Poco::AutoPtr<OgfObject> objectFromJson(const std::string& json)
{
    const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
    ogf_t* node = nullptr;
    if (ogf_json_import(json.c_str(), nullptr, 0, &node, &options) != 0)
        throw std::invalid_argument("not a JSON tree: " + json);
    Poco::AutoPtr<OgfObject> object(new OgfObject(node, true));
    ogf_unref(node);
    return object;
}

// The compact JSON text of a node as the unit would read it ("null" without one).
inline std::string jsonOf(const Poco::AutoPtr<OgfObject>& object)
{
    if (!object || !object->node())
        return "null";
    const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
    char* text = nullptr;
    size_t length = 0;
    if (ogf_json_export(object->node(), nullptr, &text, &length, &options) != 0 || !text)
        return "<no JSON form>";
    std::string result(text, length);
    std::free(text);
    // A scalar is written as the one element of an array: show it bare.
    if (!object->isHash() && !object->isList() && result.size() >= 2 && result.front() == '[')
        result = result.substr(1, result.size() - 2);
    return result;
}

} // namespace SorvaneTest
