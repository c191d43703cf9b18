#pragma once

#include <curl/curl.h>

#include <string>

namespace Sorvane::Platform {

// The libcurl functions of the update check and the crash reports, without their "curl_" (curl.h makes macros of
// some of the full names).
#define SORVANE_CURL_FUNCTIONS(X)                                                                                    \
    X(easy_init)                                                                                                     \
    X(easy_setopt)                                                                                                   \
    X(easy_perform)                                                                                                  \
    X(easy_getinfo)                                                                                                  \
    X(easy_cleanup)                                                                                                  \
    X(easy_strerror)                                                                                                 \
    X(slist_append)                                                                                                  \
    X(slist_free_all)

// libcurl, opened at the first transfer: linked, it and the two dozen libraries it needs would be mapped at
// every start, before the first frame, for transfers that come later if at all. Any thread.
class CurlLibrary {
public:
    struct Functions {
#define SORVANE_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
        SORVANE_CURL_FUNCTIONS(SORVANE_CURL_MEMBER)
#undef SORVANE_CURL_MEMBER
    };

    // The functions; null when the library cannot be opened, with the reason in `error`.
    static const Functions* functions(std::string& error);
};

} // namespace Sorvane::Platform
