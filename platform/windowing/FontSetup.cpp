/*
 * Builds a fontconfig configuration in which the chosen families are scanned afresh under the
 * caller's rules, then makes it current for the process. The files are first looked up in the
 * configuration in force, next rejected by generated XML, and finally added back one by one as
 * application fonts. A failure before the final switch leaves the configuration in force
 * untouched.
 */
#include "windowing/FontSetup.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

namespace Sorvane::Platform {

namespace {

// File names go into the XML as text, so "A&B.ttf" must become "A&amp;B.ttf" or the generated
// document would not parse.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

std::vector<std::string> filesOf(FcConfig* config, const std::string& family)
{
    std::vector<std::string> files;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, nullptr);
    // A null config means fontconfig's current one.
    FcFontSet* set = FcFontList(config, pattern, wanted);
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            // The string belongs to the pattern, so it is copied before the set is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.emplace_back(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return files;
}

} // namespace

std::vector<std::string> fontFilesOf(const std::string& family)
{
    return filesOf(nullptr, family);
}

bool installApplicationFonts(const std::vector<std::string>& families, const std::string& scanRules)
{
    if (!FcInit()) {
        g_warning("[ui/fonts] fontconfig did not start; the system's fonts stay as they are");
        return false;
    }
    std::vector<std::string> files;
    for (const auto& family : families) {
        auto found = filesOf(nullptr, family);
        files.insert(files.end(), found.begin(), found.end());
    }
    if (files.empty()) {
        g_message("[ui/fonts] none of the application's font families is installed; the system's sans serves");
        return false;
    }
    // The system's cache holds the faces as the files tag them; taken out and scanned again as application
    // fonts, they get the weights the rules give.
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n<selectfont><rejectfont>\n";
    for (const auto& file : files)
        xml += "<glob>" + xmlEscaped(file) + "</glob>\n";
    xml += "</rejectfont></selectfont>\n</fontconfig>\n";

    FcConfig* config = FcConfigCreate();
    // The order matters: the rejections must be known before the system's fonts are built, and the
    // scan rules before the files are added below. The first failing step skips the rest.
    bool made = FcConfigParseAndLoad(config, nullptr, FcTrue) &&
                FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
                FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(scanRules.c_str()), FcTrue) &&
                FcConfigBuildFonts(config);
    for (const auto& file : files) {
        // One file that cannot be added is only logged; the other files still take effect.
        if (made && !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            g_warning("[ui/fonts] cannot add the font file %s", file.c_str());
    }
    if (!made || !FcConfigSetCurrent(config)) {
        g_warning("[ui/fonts] cannot make the application's font configuration; the system's stays");
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration holds its own reference now.
    FcConfigDestroy(config);
    return true;
}

} // namespace Sorvane::Platform
