/*
 * Turns an event into one readable line, adding a design event's value with at most nine
 * significant digits, so 3 prints as "3", not "3.000000".
 */
#include "platform/analytics_sdk/Event.h"

#include <cstdio>

namespace analytics_sdk {

std::string Describe(const Event& event) {
    if (event.kind == EventKind::Progression)
        return std::string("progression ") + StatusName(event.status) + ' ' + event.id;
    std::string line = "design " + event.id;
    if (event.value) {
        char number[32];
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*event.value));
        line += std::string(" = ") + number;
    }
    return line;
}

} // namespace analytics_sdk
