#include "backup/FTPBackupSettings.h"

namespace Sorvane::Legacy {

bool FTPBackupSettings::isValidCredential(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

} // namespace Sorvane::Legacy
