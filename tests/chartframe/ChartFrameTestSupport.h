#pragma once
// Helpers of the chart frame tests: the program's art for every test,
// commands run as the menus run them, the pointer resting on a chart, text
// typed into a field, charts of many drawings, and screenshots.
#include "support/Waits.h"
#include "support/WindowShot.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/QxObject.h"

#include <cstdint>
#include <set>
#include <string>

class QxChartist;
class QxSecurity;
struct QxLeftOut;
class wxXmlDocument;
class QxChartFrame;
class QxChartView;
class QxZone;
class wxSpinCtrlDouble;
class wxWindow;

namespace cframetest {

using TestSupport::saveWindowShot;

// The chart frames open and not on their way out.
std::set<QxChartFrame*> liveChartFrames();
// Destroys every chart frame and waits until they are gone.
bool destroyChartFrames();

// Runs a menu command of the frame as choosing it does (checked for a check
// item), then waits until the toolkit is idle again.
void command(wxWindow* frame, int id, bool checked = false);

// The pointer moved to a point of the view (device coordinates) and left to
// rest there until the view's tooltip timer has run out: the tooltip text
// the view then shows.
wxString tooltipAfterRest(QxChartView* view, const wxPoint& at);

// Types text into a spin field as a user does (the field focused, its text
// selected, the keys through the display); true once the field shows it.
bool typeInto(wxSpinCtrlDouble* field, const wxString& text);

// Sentences as a user types them into a note, at least letters long; each
// seed its own.
wxString sentences(size_t letters, uint32_t seed);

// Adds n drawings to the zone's daily list as a user draws them: every kind
// of the annotation toolbar in turn, their points on whole bars below bars
// at prices of six decimals, the text notes a sentence or two long.
void addDrawings(QxZone& zone, unsigned n, unsigned bars);

// The text of the chart's document as Save writes it.
std::string chartText(const QxChartist& chartist);
// The same parsed into a tree, for a look at its elements.
wxXmlDocument chartTree(const QxChartist& chartist);
// A new daily chart of the security with the zones of a chart document's
// text read into it, as Open Saved Chart reads them; what could not be read
// goes to leftOut. The text must hold a chart.
QxObjectSmartPtr<QxChartist> readBack(QxSecurity* security, const std::string& text, QxLeftOut& leftOut);

} // namespace cframetest
