#pragma once

// Trees for the object-tree tests: from and to compact JSON (no root wrapper), and small int lists.

#include "ogf/OgfObject.h"
#include "ogf/ogf.h"
#include "ogf/ogf_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace OgfTest {

inline const ogf_convert_options kCompact = {OGF_CONVERT_NO_ROOT, nullptr};

// The tree of text (refcnt 1); a text that does not import fails the test.
inline ogf_t* import(const std::string& text, const ogf_convert_options* options = &kCompact)
{
    ogf_t* root = nullptr;
    EXPECT_EQ(ogf_json_import(text.c_str(), nullptr, 0, &root, options), 0) << text;
    return root;
}

inline std::string exportText(const ogf_t* tree, const ogf_convert_options* options = &kCompact)
{
    char* text = nullptr;
    size_t length = 0;
    if (ogf_json_export(tree, nullptr, &text, &length, options) != 0)
        return "<export failed>";
    EXPECT_EQ(std::strlen(text), length) << "a terminated text of the given length";
    std::string out(text, length);
    std::free(text);
    return out;
}

// The tree of text in a handle that holds its only reference.
inline Sorvane::Communication::Persistance::OgfObject::Ptr fromJson(const std::string& text)
{
    ogf_t* node = import(text);
    Sorvane::Communication::Persistance::OgfObject::Ptr object =
        new Sorvane::Communication::Persistance::OgfObject(node, true);
    ogf_unref(node);
    return object;
}

inline ogf_t* intList(std::initializer_list<int> values)
{
    ogf_t* list = ogf_new_list();
    for (int v : values)
        ogf_list_append(list, ogf_new_int(v));
    return list;
}

} // namespace OgfTest
