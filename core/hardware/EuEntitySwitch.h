#pragma once

#include "hardware/EuControlSwitch.h"

#include <cstdint>

namespace Sorvane::Communication::Hardware::EuCon {

// A switch of a source array that stands for one source of the unit, or for a talkback or listenback entry.
class EuEntitySwitch : public EuControlSwitch {
public:
    using EuControlSwitch::EuControlSwitch;

    int sourceId() const noexcept { return _sourceId; }
    void setSourceId(int id) noexcept { _sourceId = id; }
    bool isTalkback() const noexcept { return _talkback; }
    void setTalkback(bool on) noexcept { _talkback = on; }
    bool isTalkback2() const noexcept { return _talkback2; }
    void setTalkback2(bool on) noexcept { _talkback2 = on; }
    bool isListenback() const noexcept { return _listenback; }
    void setListenback(bool on) noexcept { _listenback = on; }
    bool isListenback2() const noexcept { return _listenback2; }
    void setListenback2(bool on) noexcept { _listenback2 = on; }
    // The index that the array gave the switch; the callbacks report it for a press.
    int arrayIndex() const noexcept { return _arrayIndex; }
    void setArrayIndex(int index) noexcept { _arrayIndex = index; }

private:
    std::int32_t _sourceId = 0;
    std::uint8_t _talkback = 0;
    std::uint8_t _talkback2 = 0;
    std::uint8_t _listenback = 0;
    std::uint8_t _listenback2 = 0;
    std::int32_t _arrayIndex = 0;
};

} // namespace Sorvane::Communication::Hardware::EuCon
