#pragma once

#include <optional>
#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

class EuControl;
class EuPrimitiveControl;
class EuControlKnob;
class EuControlSwitch;
class EuControlSwitchArray;
class EuProcessor;

// The set-ups the monitor parts give their controls, and the arithmetic of their 101-position knobs.
namespace EuControlSetup {

// A knob of 101 positions with its name and a label in three lengths, added to the processor.
void levelKnob(EuProcessor& processor, EuControlKnob& knob, int id, int attribute, const std::string& name,
               const std::string& text4, const std::string& text8, const std::string& textLong);
// An on/off switch in a switch mode, added to the processor.
void onOffSwitch(EuProcessor& processor, EuControlSwitch& control, int id, int attribute, int mode);
// A control known by its name (an array), added to the processor.
void namedControl(EuProcessor& processor, EuControl& control, int id, const std::string& name);
// An on/off member of a switch array; its index in the array, empty when the library refused it.
std::optional<int> arrayMember(EuControlSwitchArray& array, EuControlSwitch& member, const std::string& name,
                               const std::string& persistenceId);

// A switch's value for a flag.
inline int switchValue(bool on)
{
    return on ? 1 : 0;
}
// The value a press reports (the value at its index), 0 when it cannot be read.
int pressedValue(const EuPrimitiveControl& pressed, int valueIndex);
// A press on an on/off switch: sets the pressed switch as the surface expects, off for a press to on and on for a
// press to off, and tells whether the press asks for on.
bool answerPress(EuPrimitiveControl& pressed, int valueIndex);

// The position that shows a level on a knob whose position n stands for n - offset dB: limited to 0 to 100 and
// truncated toward zero; a level that is not a number shows at 0.
int knobPosition(float level, float offset);
// The level a position asks for, limited to the knob's range.
float knobLevel(int position, float offset, float lowest, float highest);
// "%.1f dB"
std::string decibelText(float level);

} // namespace EuControlSetup

} // namespace Sorvane::Communication::Hardware::EuCon
