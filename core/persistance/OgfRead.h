#pragma once

// Typed reads of object-tree nodes with the unit's conventions: booleans are the symbols true and false,
// entity flags also accept TRUE, channel masks may come as double, int or 64-bit int. Every read has a default
// for a missing node or a node of another type, so nothing a unit publishes can make a read fail.

#include "ogf/OgfObject.h"

#include <Poco/AutoPtr.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Sorvane::Communication::Persistance::OgfRead {

using Object = Poco::AutoPtr<OgfObject>;

unsigned symbol(const char* name);
std::string symbolName(unsigned id);

// A key or symbol name fixed in the code, as key<"name">(): interned at its first use and kept, where asking the
// shared symbol table would take its lock at every read of every field.
template <std::size_t N>
struct Name {
    constexpr Name(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    char chars[N];
};

template <Name N>
unsigned key()
{
    static const unsigned id = symbol(N.chars);
    return id;
}

// A borrowed handle of the member `key` of a hash; when absent or not a hash, one shared handle without node
// (which every setter refuses).
Object member(const Object& hash, unsigned key);
Object member(const Object& hash, const char* key);
// A borrowed handle of the node at the path below `base`.
Object at(const Object& base, const std::string& path);

bool isHash(const Object& node);
bool isList(const Object& node);
bool isBoolean(const Object& node);

bool readBool(const Object& node, bool fallback);
// true or TRUE.
bool entityFlag(const Object& hash, unsigned key);
int readInt(const Object& node, int fallback);
double readDouble(const Object& node, double fallback);
// An int, int64 or double node.
double readNumber(const Object& node, double fallback);
// `present` tells whether the node was a string.
std::string readString(const Object& node, bool* present = nullptr);
unsigned readSymbol(const Object& node, unsigned fallback);
std::uint64_t readMask(const Object& node);
// The elements of an int array (or of a list of ints); false when the node is neither.
bool readIntArray(const Object& node, std::vector<int>& values);
// A two-dimensional int array with at least one row and an element above 0.
bool hasPositiveCell(const Object& node);

// Calls `visit` for every element of a list with its position (empty slots count and are passed without node).
void forEachElement(const Object& list, const std::function<void(int, const Object&)>& visit);

// "%.1f dB" and friends, always with a dot, whatever the process locale.
std::string fixed(double value, int decimals);
// A level's text: one decimal and " dB".
std::string dbText(double value);

} // namespace Sorvane::Communication::Persistance::OgfRead
