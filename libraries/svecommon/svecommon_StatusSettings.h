#pragma once
// The process-wide values that status record keys and saved sessions are derived from: the built-in ones, or a
// deployment's from the installed settings source. Any thread.

#include "svecommon/svecommon_IStatusSettings.h"

#include "svcrypto/svcrypto_MixedBuffer.h"

#include <memory>
#include <string_view>

namespace svecommon {

class StatusSettings {
public:
    enum class Item {
        RecordValueFirst,  // base-64 text: the public value of the record keys of kinds 1, 3 and 5
        RecordValueSecond, // base-64 text: the public value of the record keys of kinds 2, 4 and 6
        RecordLabel,       // the label of the record key derivation
        SaveSecret,        // the secret, label and context of the key of saved sessions
        SaveLabel,
        SaveContext,
    };

    // The setting name of an item.
    static std::string_view key(Item item) noexcept;
    // Installs the source that later reads ask first; null goes back to the built-in values.
    static void setSource(std::shared_ptr<const IStatusSettings> source);
    // The item's value into out: the source's when it holds one, else the built-in value.
    static void read(Item item, svcrypto::MixedBuffer<64>& out);
};

} // namespace svecommon
