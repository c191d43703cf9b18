#include "svecommon/svecommon_StatusSettings.h"

#include "svenvelope/svenvelope_ScrambledText.h"

#include <mutex>

namespace svecommon {

IStatusSettings::~IStatusSettings() = default;

namespace {

using svenvelope::ScrambledText;

// Built-in values; a deployment overrides them through its settings.
constexpr ScrambledText RecordValueFirst{"RfNPbazRrpA8/EuiktnkpbmNamrZe5muIUg0v0zNgwjw8FRn", 0x5b};
constexpr ScrambledText RecordValueSecond{"SynFDyL/QuahyVYu/p8knor/b24d/yHfzoxNFmS0rnlVjt2W", 0x36};
constexpr ScrambledText RecordLabel{"svRecord1", 0x6e};
constexpr ScrambledText SaveSecret{"x1g83kv9SSGlB2EJsUZqnICv9OUNxoI9xmps7ScnOFIPF4rQ", 0x29};
constexpr ScrambledText SaveLabel{"svSession", 0x17};
constexpr ScrambledText SaveContext{"svCacheV1", 0x44};
static_assert(RecordValueFirst.size() == 48 && RecordValueSecond.size() == 48 && RecordLabel.size() == 9);
static_assert(SaveSecret.size() == 48 && SaveLabel.size() == 9 && SaveContext.size() == 9);

template <std::size_t N>
void builtIn(const ScrambledText<N>& value, svcrypto::MixedBuffer<64>& out)
{
    const auto text = value.reveal();
    out.assign(text.bytes());
}

std::mutex sourceMutex;
std::shared_ptr<const IStatusSettings> installed;

std::shared_ptr<const IStatusSettings> source()
{
    const std::lock_guard lock(sourceMutex);
    return installed;
}

} // namespace

std::string_view StatusSettings::key(Item item) noexcept
{
    switch (item) {
    case Item::RecordValueFirst: return "statusRecordValueA";
    case Item::RecordValueSecond: return "statusRecordValueB";
    case Item::RecordLabel: return "statusRecordLabel";
    case Item::SaveSecret: return "statusSaveSecret";
    case Item::SaveLabel: return "statusSaveLabel";
    case Item::SaveContext: return "statusSaveContext";
    }
    return {};
}

void StatusSettings::setSource(std::shared_ptr<const IStatusSettings> source)
{
    const std::lock_guard lock(sourceMutex);
    installed = std::move(source);
}

void StatusSettings::read(Item item, svcrypto::MixedBuffer<64>& out)
{
    if (const auto settings = source(); settings && settings->read(key(item), out))
        return;
    switch (item) {
    case Item::RecordValueFirst: builtIn(RecordValueFirst, out); break;
    case Item::RecordValueSecond: builtIn(RecordValueSecond, out); break;
    case Item::RecordLabel: builtIn(RecordLabel, out); break;
    case Item::SaveSecret: builtIn(SaveSecret, out); break;
    case Item::SaveLabel: builtIn(SaveLabel, out); break;
    case Item::SaveContext: builtIn(SaveContext, out); break;
    }
}

} // namespace svecommon
