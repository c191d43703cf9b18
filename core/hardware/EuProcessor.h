#pragma once

#include "hardware/EuCommon.h"

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

class EuControl;

// A processor of the local node: a set of controls and the callback through which the surface acts on them.
// Threads: the callback comes on the library's threads, only while the processor is registered with a registered
// node; once the node's unregistration of the processor returned, none runs.
class EuProcessor : public EuCommon {
public:
    explicit EuProcessor(EuConLibrary& library);
    virtual ~EuProcessor();

    void addControl(EuControl& control);
    void removeControl(EuControl& control);
    void setPersistenceID(const std::string& id);

    // The reply of a text request: the text in all three variants, cut to fit, and marked as answered.
    static void answer(EuValueRecord& record, const std::string& text);

protected:
    // A surface action: the action code, the control's number, the 16-bit value and the value record.
    virtual void onPrimitive(int action, int control, std::uint16_t value, EuValueRecord& record) = 0;

private:
    static void primitiveCallback(void* context, std::int32_t action, std::int32_t control, std::uint16_t value,
                                  EuValueRecord* record);
    static void otherCallback(void* context, std::int32_t action, std::int32_t control, std::uint16_t value,
                              EuValueRecord* record);
};

} // namespace Sorvane::Communication::Hardware::EuCon
