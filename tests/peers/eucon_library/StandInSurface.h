#pragma once

// What a test reads off the stand-in library's surface, in the tests' own terms: names, values, the texts knobs
// show, an array's members, and the calls made against the library's contract.

#include "eucon_standin.h"

#include <string>
#include <vector>

namespace SorvaneTest::StandIn {

inline std::string name(EuObject* object)
{
    char text[128] = "";
    eucon_standin_text_attribute(object, 5, text, sizeof text);
    return text;
}

inline std::string persistenceId(EuObject* object)
{
    char text[128] = "";
    eucon_standin_persistence_id(object, text, sizeof text);
    return text;
}

// The current value of a control's primitive 0; -1 when it has none.
inline int value(EuControlRef control)
{
    int32_t v = -1;
    eucon_standin_value(control, &v);
    return v;
}

// "position text" of what a knob shows, "nothing" before it showed anything.
inline std::string shown(EuControlRef knob)
{
    int32_t position = -1;
    char text[128] = "";
    if (!eucon_standin_shown_text(knob, &position, text, sizeof text))
        return "nothing";
    return std::to_string(position) + " " + text;
}

inline EuControlRef member(EuControlRef array, int k)
{
    return eucon_standin_member(array, k, nullptr);
}

inline std::vector<std::string> memberNames(EuControlRef array)
{
    std::vector<std::string> names;
    for (int k = 0; k < eucon_standin_member_count(array); ++k)
        names.push_back(name(member(array, k)));
    return names;
}

// The members as "name=value", in index order.
inline std::vector<std::string> members(EuControlRef array)
{
    std::vector<std::string> out;
    for (int k = 0; k < eucon_standin_member_count(array); ++k)
        out.push_back(name(member(array, k)) + "=" + std::to_string(value(member(array, k))));
    return out;
}

// The member of that name; null when none.
inline EuControlRef memberNamed(EuControlRef array, const std::string& wanted)
{
    for (int k = 0; k < eucon_standin_member_count(array); ++k)
        if (name(member(array, k)) == wanted)
            return member(array, k);
    return nullptr;
}

// The reply to a knob turn: its long text, "unanswered", or "not delivered".
inline std::string turn(EuControlRef knob, int position)
{
    EuValueRecord reply{};
    if (eucon_standin_request_text(knob, static_cast<uint16_t>(position), &reply) != 0)
        return "not delivered";
    return reply.answered ? std::string(reply.textLong) : "unanswered";
}

inline std::vector<std::string> violations()
{
    std::vector<std::string> found;
    for (int i = 0; i < eucon_standin_violations(); ++i) {
        char text[512] = "";
        eucon_standin_violation(i, text, sizeof text);
        found.emplace_back(text);
    }
    return found;
}

} // namespace SorvaneTest::StandIn
