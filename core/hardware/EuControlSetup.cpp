/*
 * Gives controls their number, attributes and primitives, and adds them to the processor last, so
 * that they are set up before it gets them. Array members go into their array instead and receive
 * no number here. The remaining functions translate between surface and unit: press values into
 * flags, and knob positions into levels and back with the same offset.
 */
#include "hardware/EuControlSetup.h"

#include "hardware/EuControlKnob.h"
#include "hardware/EuControlSwitch.h"
#include "hardware/EuControlSwitchArray.h"
#include "hardware/EuProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sorvane::Communication::Hardware::EuCon::EuControlSetup {

namespace {

constexpr int kAttributeKind = 35;
constexpr int kAttributeNamed = 56;

} // namespace

void levelKnob(EuProcessor& processor, EuControlKnob& knob, int id, int attribute, const std::string& name,
               const std::string& text4, const std::string& text8, const std::string& textLong)
{
    knob.setId(id);
    knob.setAttribute(kAttributeKind, attribute);
    knob.setAttribute(EuCommon::kAttributeName, name);
    knob.primitive(0).initialize(5, 101);
    EuPrimitiveControl label = knob.primitive(1);
    label.initialize(2, 1);
    label.loadLabels(0, text4, text8, textLong);
    processor.addControl(knob);
}

void onOffSwitch(EuProcessor& processor, EuControlSwitch& control, int id, int attribute, int mode)
{
    control.setId(id);
    control.setAttribute(kAttributeKind, attribute);
    EuPrimitiveControl value = control.primitive(0);
    value.initialize(0, 2);
    value.loadValueTable(0, 1);
    value.setSwitchMode(mode);
    processor.addControl(control);
}

void namedControl(EuProcessor& processor, EuControl& control, int id, const std::string& name)
{
    control.setId(id);
    control.setAttribute(EuCommon::kAttributeName, name);
    control.setAttribute(kAttributeNamed, 1);
    control.setPersistenceID(name);
    processor.addControl(control);
}

std::optional<int> arrayMember(EuControlSwitchArray& array, EuControlSwitch& member, const std::string& name,
                               const std::string& persistenceId)
{
    member.setAttribute(EuCommon::kAttributeName, name);
    member.setPersistenceID(persistenceId);
    EuPrimitiveControl value = member.primitive(0);
    value.initialize(0, 2);
    value.loadValueTable(0, 1);
    value.setSwitchMode(2);
    return array.pushBack(member);
}

int pressedValue(const EuPrimitiveControl& pressed, int valueIndex)
{
    return pressed.valueAt(valueIndex).value_or(0);
}

// The value is read before the switch is set. A press reporting 1 sets the switch to 0 and returns
// true; 0 or an unreadable value sets it to 1 and returns false.
bool answerPress(EuPrimitiveControl& pressed, int valueIndex)
{
    const int v = pressedValue(pressed, valueIndex);
    pressed.setCurrentValue(switchValue(v < 1));
    return v > 0;
}

// With offset 80, a level of -19.5 gives 60.5 and shows at 60, while -90 gives -10 and is limited
// to 0.
int knobPosition(float level, float offset)
{
    const float position = level + offset;
    // Converting a NaN to int is undefined, and the clamp below cannot be relied on to replace it.
    if (std::isnan(position))
        return 0;
    return static_cast<int>(std::clamp(position, 0.0f, 100.0f));
}

// Reverses knobPosition for whole positions: with offset 76, position 100 gives 24 dB. The lowest
// level must not exceed the highest, as std::clamp requires.
float knobLevel(int position, float offset, float lowest, float highest)
{
    return std::clamp(static_cast<float>(position) - offset, lowest, highest);
}

std::string decibelText(float level)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", static_cast<double>(level));
    return text;
}

} // namespace Sorvane::Communication::Hardware::EuCon::EuControlSetup
