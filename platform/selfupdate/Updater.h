#pragma once

#include "foundation/ObservableObject.h"
#include "foundation/Published.h"
#include "foundation/Signal.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sorvane::Platform {

class MainQueue;
class ServiceThreads;

// Checks the release feed for a newer version of the application. The feed is one JSON object fetched over
// HTTPS with the certificate checked:
//   {"releases": [{"version": "0.2.0", "notes": "What changed", "page": "https://example.org/0.2.0"}]}
// The newest release by the core's version order is compared with ours. Nothing is downloaded or run: the
// outcome says whether a newer version exists and where its release page is.
// Main thread only; the fetch runs on a service thread of its own.
class Updater : public ObservableObject {
public:
    struct Release {
        std::string version;
        std::string notes;
        std::string page; // an https address, or empty
        bool operator==(const Release&) const = default;
    };
    struct Outcome {
        enum class Kind { upToDate, newer, failed };
        Kind kind = Kind::failed;
        std::string currentVersion;
        Release newest;     // upToDate, newer: the feed's newest release
        std::string error;  // failed: what went wrong, for the user
    };
    // Below 0: the first is older; 0: the same; above 0: the first is newer.
    using VersionOrder = std::function<int(const std::string&, const std::string&)>;

    struct Options {
        std::string feedUrl;        // empty: checking is off
        std::string currentVersion;
        VersionOrder order;
        std::string caFile;         // certificates to trust besides the system's; empty: the system's only
        long timeoutSeconds = 20;
    };

    Updater(Options options, MainQueue& mainQueue);
    ~Updater();

    // True while a feed is configured and no check runs.
    Published<bool> canCheckForUpdates;

    // Starts a check when one may start; the outcome arrives through `checked` on the main thread.
    void checkForUpdates();
    Signal<Outcome> checked;

    // The feed address is usable: an https address.
    static bool isUsableFeed(const std::string& url);
    // A version written as the units write theirs ("1.2.3", "1.2.3rc4", "1.2.3+").
    static bool isVersion(const std::string& text);
    // The newest release of a feed text; none (and the reason in `error`) when the text is no feed or names no
    // release with a valid version. Releases with a page that is not an https address keep no page.
    static std::optional<Release> newestOf(const std::string& feed, const VersionOrder& order, std::string& error);
    // The outcome of a fetched feed for our version.
    static Outcome outcomeOf(const std::string& feed, const std::string& currentVersion, const VersionOrder& order);

private:
    struct Shared;
    Options options_;
    MainQueue& mainQueue_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<ServiceThreads> threads_;
};

} // namespace Sorvane::Platform
