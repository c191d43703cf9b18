#pragma once

#include <string>
#include <vector>

namespace Sorvane::Platform {

// The application's own font configuration: the system's, with the files of the named families taken out and
// added again as the application's fonts, scanned under the given rules. Debian's files of some families carry
// wrong weight tags; rules that assign the weight from each face's style name make every weight of such a
// family resolve. Call before the toolkit looks up its first font (any thread). Returns false (and logs) when the
// configuration could not be made; the system's stays then.
bool installApplicationFonts(const std::vector<std::string>& families, const std::string& scanRules);

// The font files fontconfig lists for a family; empty when none is installed.
std::vector<std::string> fontFilesOf(const std::string& family);

} // namespace Sorvane::Platform
