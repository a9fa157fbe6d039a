#pragma once
// The text of an alert file holding a month of read alerts, as a user who
// watches many securities has them: price settings "above 100", "above
// 101", ..., each on every security, with perPair alerts a pair, one every
// 20 hours back from now (all within the month the file keeps), the pair
// last evaluated now. Shared by the tests and the benchmarks.
#include "core/QxTime.h"

#include <wx/datetime.h>

#include <functional>
#include <string>

namespace TestSupport {

// keyOf(i) is the key ("provider|category|ticker") of security i; no more
// than total alerts are written (the last pair may hold fewer).
inline std::string monthOfAlerts(int settings, int securities, int perPair, int total,
                                 const std::function<std::string(int security)>& keyOf)
{
    std::string text = "<AlertSettings>";
    const wxDateTime now = wxDateTime::Now();
    const std::string evaluated = std::to_string(timestampNow());
    for (int s = 0; s < settings && total > 0; ++s) {
        text += "<AlertSetting Type=\"9\" PriceOfInterest=\"" + std::to_string(100 + s) + ".0000\">";
        for (int i = 0; i < securities && total > 0; ++i) {
            text += "<Security Name=\"" + keyOf(i) + "\" LastEvaluationTime=\"" + evaluated + "\">";
            for (int k = 1; k <= perPair && total > 0; ++k, --total) {
                const wxDateTime at = now - wxTimeSpan::Hours(20 * k);
                text += "<Alert TimeStamp=\"" +
                        std::to_string(makeTimestamp(at.GetDay(), at.GetMonth() + 1, at.GetYear(), at.GetHour())) +
                        "\" Status=\"0\"/>";
            }
            text += "</Security>";
        }
        text += "</AlertSetting>";
    }
    return text + "</AlertSettings>";
}

} // namespace TestSupport
