/*
 * Wraps the C tree calls in reads that turn a missing or mistyped node into a default. Navigation
 * through member and at yields handles, which the typed readers accept even when null or without a
 * node. Names become ids through the shared symbol table, and list and array readers go straight
 * to the underlying nodes.
 */
#include "persistance/OgfRead.h"

#include "monitoring/ChannelLabels.h"
#include "ogf/ogf_symbol.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace Sorvane::Communication::Persistance::OgfRead {

unsigned symbol(const char* name)
{
    return ogf_str2sym(name);
}

std::string symbolName(unsigned id)
{
    // An unknown id gives an empty string; the name is copied here, so the result does not depend
    // on the table's lifetime.
    const char* name = ogf_sym2str(id);
    return name ? name : std::string();
}

namespace {

const Object& noNode()
{
    // One handle shared by all misses, so member never returns null and its callers may
    // dereference the result.
    static const Object empty(new OgfObject(nullptr, false));
    return empty;
}

} // namespace

Object member(const Object& hash, unsigned key)
{
    _ogf_t* child = hash && hash->isHash() ? ogf_hash_get(hash->node(), key) : nullptr;
    return child ? Object(new OgfObject(child, false)) : noNode();
}

Object member(const Object& hash, const char* key)
{
    // Looking up by text interns the name, so a key not seen before takes an id in the symbol
    // table even if the hash lacks it.
    return member(hash, symbol(key));
}

Object at(const Object& base, const std::string& path)
{
    if (!base)
        return noNode();
    return base->child(path);
}

bool isHash(const Object& node)
{
    return node && node->isHash();
}

bool isList(const Object& node)
{
    return node && node->isList();
}

bool isBoolean(const Object& node)
{
    return node && node->isBoolean();
}

bool readBool(const Object& node, bool fallback)
{
    return node ? node->getBool(fallback) : fallback;
}

bool entityFlag(const Object& hash, unsigned key)
{
    const Object flag = member(hash, key);
    // Numbers and strings do not count as flags, and neither does an absent member.
    if (flag->type() != OGF_TYPE_SYMBOL)
        return false;
    return flag->getBool(false) || flag->getSymbol() == OgfRead::key<"TRUE">();
}

int readInt(const Object& node, int fallback)
{
    return node ? node->getInt(fallback) : fallback;
}

double readDouble(const Object& node, double fallback)
{
    return node ? node->getDouble(fallback) : fallback;
}

double readNumber(const Object& node, double fallback)
{
    return node ? node->getNumber(fallback) : fallback;
}

std::string readString(const Object& node, bool* present)
{
    // Tells an empty string apart from a missing or mistyped node, which both return empty text.
    const bool isString = node && node->type() == OGF_TYPE_STRING;
    if (present)
        *present = isString;
    return isString ? node->getString() : std::string();
}

unsigned readSymbol(const Object& node, unsigned fallback)
{
    return node ? node->getSymbol(fallback) : fallback;
}

// Brings each accepted number type to 64 bits, then keeps only the bits of existing channels.
// Other types, and reals out of range, give 0.
std::uint64_t readMask(const Object& node)
{
    if (!node || !node->node())
        return 0;
    std::uint64_t mask = 0;
    switch (node->type()) {
    case OGF_TYPE_INT: {
        int32_t value = 0;
        ogf_get_int(node->node(), &value);
        // Going through uint32_t avoids sign extension: -1 becomes 0xFFFFFFFF, not 64 set bits.
        mask = std::uint32_t(value);
        break;
    }
    case OGF_TYPE_INT64: {
        int64_t value = 0;
        ogf_get_int64(node->node(), &value);
        mask = std::uint64_t(value);
        break;
    }
    case OGF_TYPE_DOUBLE: {
        double value = 0;
        ogf_get_double(node->node(), &value);
        // A mask sent as a real: only whole values inside the channel range mean anything.
        if (std::isfinite(value) && value >= 0 && value < 18446744073709551616.0)
            mask = std::uint64_t(value);
        break;
    }
    default:
        return 0;
    }
    // Sets the low kChannelCount bits; a count of 8 would give 255. The count must stay below 64
    // for the shift to be defined.
    const std::uint64_t channels = (std::uint64_t(1) << Network::kChannelCount) - 1;
    return mask & channels;
}

bool readIntArray(const Object& node, std::vector<int>& values)
{
    values.clear();
    if (!node || !node->node())
        return false;
    if (node->type() == OGF_TYPE_INT_ARRAY) {
        const int32_t count = ogf_array_dim(node->node(), 1);
        const auto* data = static_cast<const int32_t*>(ogf_array_data(node->node()));
        // An empty array is still an array: values stays empty and the result is true.
        if (count > 0 && data)
            values.assign(data, data + count);
        return true;
    }
    if (node->type() != OGF_TYPE_LIST)
        return false;
    for (const ogf_list_item_t* item = ogf_list_head(node->node()); item; item = item->next) {
        int32_t value = 0;
        // One empty slot or non-int element rejects the whole list, and clearing drops the
        // elements already read, so no partial result is left.
        if (!item->node || !ogf_get_int(item->node, &value)) {
            values.clear();
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool hasPositiveCell(const Object& node)
{
    if (!node || node->type() != OGF_TYPE_INT_ARRAY2)
        return false;
    const int32_t rows = ogf_array_dim(node->node(), 1);
    const int32_t columns = ogf_array_dim(node->node(), 2);
    for (int32_t row = 0; row < rows; ++row) {
        const auto* cells = static_cast<const int32_t*>(ogf_array_row(node->node(), row));
        // A row without data is skipped. For rows {0, 0} and {0, 3} the search stops at row 1,
        // column 1.
        for (int32_t column = 0; cells && column < columns; ++column)
            if (cells[column] > 0)
                return true;
    }
    return false;
}

void forEachElement(const Object& list, const std::function<void(int, const Object&)>& visit)
{
    if (!isList(list))
        return;
    int position = 0;
    // The next pointer is read after visit returns, so visit must not remove the current item from
    // the list.
    for (ogf_list_item_t* item = ogf_list_head(list->node()); item; item = item->next)
        visit(position++, Object(new OgfObject(item->node, false)));
}

std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot; dbText(-12.5) gives "-12.5 dB".
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

std::string dbText(double value)
{
    return fixed(value, 1) + " dB";
}

} // namespace Sorvane::Communication::Persistance::OgfRead
