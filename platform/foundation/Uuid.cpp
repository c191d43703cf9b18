/*
 * GLib returns the random UUID in lower case, so makeUuidString raises the hex letters and frees
 * GLib's buffer.
 */
#include "foundation/Uuid.h"

#include <glib.h>

#include <cctype>

namespace Sorvane::Platform {

std::string makeUuidString()
{
    gchar* text = g_uuid_string_random();
    std::string uuid(text);
    g_free(text);
    for (char& c : uuid)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return uuid;
}

} // namespace Sorvane::Platform
