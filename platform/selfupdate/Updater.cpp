/*
 * Fetches the release feed on a service thread, picks the newest release in it and reports the
 * result on the main thread. checkForUpdates turns canCheckForUpdates off, runs the transfer and
 * passes the body to outcomeOf, which relies on newestOf. The result then travels through the main
 * queue to the checked signal. The thread works on copies and on the shared block, because the
 * updater itself may be destroyed while a transfer is still running.
 */
#include "selfupdate/Updater.h"

#include "foundation/MainQueue.h"
#include "foundation/ServiceThreads.h"

#include "http/CurlLibrary.h"

#include <glib.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace Sorvane::Platform {

namespace {

constexpr std::size_t kMaxFeedBytes = 1024 * 1024;
constexpr std::size_t kMaxNotes = 8000;

struct Download {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

// Returning a count other than the one curl delivered aborts the transfer with a write error. With
// 1,048,000 bytes held, a chunk of 1,000 would pass the 1,048,576 limit, so nothing of it is kept;
// a feed of exactly the limit still passes.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* download = static_cast<Download*>(user);
    size_t bytes = size * count;
    if (download->body.size() + bytes > kMaxFeedBytes) {
        download->tooLarge = true;
        return 0;
    }
    download->body.append(data, bytes);
    return bytes;
}

// Curl calls this regularly during the transfer; a nonzero return aborts it, which is how a
// destroyed updater stops its fetch.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* download = static_cast<Download*>(user);
    return download->cancelled->load() ? 1 : 0;
}

} // namespace

// What the fetch thread and the updater share: the fetch may end after the updater is gone.
struct Updater::Shared {
    std::atomic<bool> cancelled{false};
    Updater* owner = nullptr; // main thread only
};

Updater::Updater(Options options, MainQueue& mainQueue)
    : canCheckForUpdates(this, false),
      options_(std::move(options)),
      mainQueue_(mainQueue),
      shared_(std::make_shared<Shared>()),
      threads_(std::make_unique<ServiceThreads>())
{
    shared_->owner = this;
    if (!options_.feedUrl.empty() && !isUsableFeed(options_.feedUrl))
        g_warning("[ui/selfupdate] the release feed %s is not an https address; update checks are off",
                  options_.feedUrl.c_str());
    canCheckForUpdates.set(isUsableFeed(options_.feedUrl));
}

Updater::~Updater()
{
    // The owner is cleared on the main thread, where posted results read it, so a result still in
    // the queue finds null and is dropped.
    shared_->owner = nullptr;
    shared_->cancelled = true;
    threads_.reset();
}

bool Updater::isUsableFeed(const std::string& url)
{
    return url.rfind("https://", 0) == 0 && url.size() > 8;
}

bool Updater::isVersion(const std::string& text)
{
    // The whole text must match, so "v1.2.3" and "1.2" fail while "1.2.3rc4+" passes. Nine digits
    // at most keep each number within a 32-bit int.
    static const std::regex pattern(R"(\d{1,9}\.\d{1,9}\.\d{1,9}(rc\d{1,9})?\+?)");
    return std::regex_match(text, pattern);
}

std::optional<Updater::Release> Updater::newestOf(const std::string& feed, const VersionOrder& order,
                                                  std::string& error)
{
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // takes the error path below.
    auto parsed = nlohmann::json::parse(feed, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("releases") || !parsed["releases"].is_array()) {
        error = "the release feed is not a list of releases";
        return std::nullopt;
    }
    std::optional<Release> newest;
    for (const auto& entry : parsed["releases"]) {
        if (!entry.is_object() || !entry.contains("version") || !entry["version"].is_string())
            continue;
        Release release;
        release.version = entry["version"].get<std::string>();
        if (!isVersion(release.version))
            continue;
        if (entry.contains("notes") && entry["notes"].is_string())
            release.notes = entry["notes"].get<std::string>().substr(0, kMaxNotes);
        if (entry.contains("page") && entry["page"].is_string() && isUsableFeed(entry["page"].get<std::string>()))
            release.page = entry["page"].get<std::string>();
        // Only a strictly newer release replaces the one held, so of two equal versions the
        // earlier entry stays.
        if (!newest || order(release.version, newest->version) > 0)
            newest = std::move(release);
    }
    if (!newest)
        error = "the release feed names no release";
    return newest;
}

Updater::Outcome Updater::outcomeOf(const std::string& feed, const std::string& currentVersion,
                                    const VersionOrder& order)
{
    Outcome outcome;
    outcome.currentVersion = currentVersion;
    auto newest = newestOf(feed, order, outcome.error);
    if (!newest)
        return outcome;
    outcome.newest = *newest;
    // A feed behind ours counts as up to date: with 0.3.0 running and 0.2.0 newest, the order is
    // below 0.
    outcome.kind = order(newest->version, currentVersion) > 0 ? Outcome::Kind::newer : Outcome::Kind::upToDate;
    return outcome;
}

void Updater::checkForUpdates()
{
    if (!canCheckForUpdates.get())
        return;
    // Turned off before the thread starts, so a second call returns early until the posted result
    // turns it on again.
    canCheckForUpdates.set(false);
    auto shared = shared_;
    MainQueue* queue = &mainQueue_;
    Options options = options_;
    threads_->run("SorvaneThread for update check", [shared, queue, options] {
        Download download;
        download.cancelled = &shared->cancelled;
        std::string failure;
        const CurlLibrary::Functions* library = CurlLibrary::functions(failure);
        CURL* curl = library != nullptr ? library->easy_init() : nullptr;
        if (curl == nullptr) {
            if (failure.empty())
                failure = "the network library did not start";
        } else {
            library->easy_setopt(curl, CURLOPT_URL, options.feedUrl.c_str());
            library->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
            library->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
            library->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            library->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            library->easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
            library->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            library->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
            library->easy_setopt(curl, CURLOPT_WRITEDATA, &download);
            library->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
            library->easy_setopt(curl, CURLOPT_XFERINFODATA, &download);
            // Progress callbacks are off by default; without this line cancellation would have no
            // effect.
            library->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            if (!options.caFile.empty())
                library->easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
            CURLcode result = library->easy_perform(curl);
            long status = 0;
            library->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            library->easy_cleanup(curl);
            // Checked first, because the aborted write also makes result an error, with a less
            // helpful text.
            if (download.tooLarge)
                failure = "the release feed is too large";
            else if (result != CURLE_OK)
                failure = library->easy_strerror(result);
            else if (status != 200)
                failure = "the release feed answered HTTP " + std::to_string(status);
        }
        Outcome outcome;
        if (failure.empty()) {
            outcome = outcomeOf(download.body, options.currentVersion, options.order);
        } else {
            outcome.currentVersion = options.currentVersion;
            outcome.error = failure;
        }
        if (outcome.kind == Outcome::Kind::failed)
            g_warning("[ui/selfupdate] update check failed: %s", outcome.error.c_str());
        queue->post([shared, outcome] {
            Updater* owner = shared->owner;
            if (owner == nullptr)
                return;
            // Turned on before the signal goes out, so a receiver may start the next check from
            // its handler.
            owner->canCheckForUpdates.set(true);
            owner->checked.send(outcome);
        });
    });
}

} // namespace Sorvane::Platform
