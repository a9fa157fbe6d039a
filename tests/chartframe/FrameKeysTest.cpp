// The keys of the chart windows typed on the real display, on a US, a German
// and a French keyboard: every key the manual and the menus name, the
// shortcuts the tooltips name, the zoom presets at the zoom limit, and the
// keys staying with the chart when dialogs, menus and pickers close.
#include "chart/QxChart.h"
#include "chartframe/QxChartGeneralToolbar.h"
#include "chartframe/QxChartOperationsToolbar.h"
#include "chartframe/QxChartOptionsToolbar.h"
#include "chartframe/QxChartPeriodicityToolbar.h"
#include "chartframe/QxGraphicPropsToolbar.h"
#include "chartframe/QxPatternRecognitionToolbar.h"
#include "chartframe/QxProToolsToolbar.h"
#include "chartframe/QxZoomHorzToolbar.h"
#include "configdlg/wxPenPicker.h"
#include "support/ChartUnderHands.h"
#include "support/ToolkitDesktop.h"

#include "app/FBCommonFrame.h"
#include "chart/QxChartist.h"
#include "chart/QxZone.h"
#include "chartframe/QxAnnotToolBar.h"
#include "chartview/QxAnnot.h"
#include "chartview/QxShapeAnnot.h"
#include "chartview/QxPointAndFigureFrame.h"
#include "chartview/QxPointAndFigureView.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "support/TestSupport.h"

#include <wx/clrpicker.h>
#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/regex.h>
#include <wx/vlbox.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <map>

using namespace TestSupport;

namespace {

class FrameKeysTest : public ChartUnderHands {
protected:
    wxSize frameSize() const override { return wxSize(1000, 650); }
    void TearDown() override
    {
        // New P&F Chart made the security picker, which keeps the database
        // of its first use.
        QxSymbolSelectionDlg::destroy();
        ChartUnderHands::TearDown();
    }

    // Commands the frame receives from now on; with swallow they do not run.
    void record(bool swallow)
    {
        m_frame->Bind(wxEVT_MENU, [this, swallow](wxCommandEvent& e) {
            m_seen.push_back(e.GetId());
            if (!swallow)
                e.Skip();
        });
    }
    std::vector<int> typed(const std::string& chord)
    {
        m_seen.clear();
        EXPECT_TRUE(pressKeys({chord})) << chord;
        return m_seen;
    }
    // Moves the chart to its first bar, so that the arrow key to the right
    // shows whether the keys reach it.
    bool keysReachTheChart()
    {
        m_view->scrollHorzTo(0);
        settle();
        if (m_view->getFirstVisibleBar() != 0)
            return false;
        return pressKeys({"Right"}) && first() == 1;
    }
    std::vector<int> m_seen;
};

// How a user types a key as the help or a menu names it ("Ctrl+Shift+1",
// "Ctrl++", "Ctrl with the keypad's +", "Page Up") on a keyboard layout:
// the key symbols xdotool presses, which are the layout's own, so it
// presses the key that carries them. A digit is the key of the number row
// that carries it (a French keyboard types "&" there, "1" with Shift);
// "+" is the key that carries it: "=" on a US or French keyboard, a key of
// its own on a German one.
std::string typedOn(const std::string& layout, const wxString& name)
{
    static const char* const azertyRow[] = {"agrave", "ampersand", "eacute", "quotedbl", "apostrophe",
                                            "parenleft", "minus", "egrave", "underscore", "ccedilla"};
    wxString held, key = name;
    if (name.Contains(" with the keypad's ")) { // "Ctrl+Shift with the keypad's +"
        held = name.BeforeFirst(' ') + "+";
        key = name.EndsWith("+") ? "KP_Add" : "KP_Subtract";
    } else if (name.EndsWith("++")) {
        held = name.Left(name.length() - 1);
        key = "+";
    } else {
        const int plus = name.Find('+', true);
        if (plus != wxNOT_FOUND && size_t(plus) + 1 < name.length()) {
            held = name.Left(size_t(plus) + 1);
            key = name.Mid(size_t(plus) + 1);
        }
    }
    std::string chord = held.Lower().utf8_string();
    if (key == "+")
        return chord + (layout == "de" ? "plus" : "equal");
    if (key == "-")
        return chord + "minus";
    if (key.length() == 1 && key[0] >= '0' && key[0] <= '9')
        return chord + (layout == "fr" ? azertyRow[key[0] - '0'] : key.utf8_string());
    if (key.length() == 1)
        return chord + key.Lower().utf8_string();
    static const std::map<wxString, std::string> named = {{"Page Up", "Prior"}, {"Page Down", "Next"},
                                                          {"Backspace", "BackSpace"}};
    const auto it = named.find(key);
    return chord + (it != named.end() ? it->second : key.utf8_string());
}

// Whether every key a chord presses is a key of the display's current
// layout: xdotool would otherwise borrow a spare key for a symbol the
// layout has not, which no user's keyboard does.
bool onTheKeyboard(const std::string& chord)
{
    // A connection of its own reads the key map as the server has it now.
    Display* display = XOpenDisplay(DisplayString(static_cast<Display*>(wxGetDisplay())));
    if (!display)
        return false;
    bool all = true;
    for (const wxString& part : wxSplit(wxString::FromUTF8(chord), '+')) {
        const wxString sym = part == "ctrl" ? "Control_L" : part == "shift" ? "Shift_L" : part == "alt" ? "Alt_L" : part;
        const KeySym keysym = XStringToKeysym(sym.utf8_str());
        all = all && keysym != NoSymbol && XKeysymToKeycode(display, keysym) != 0;
    }
    XCloseDisplay(display);
    return all;
}

} // namespace

// Every tool whose tooltip names a shortcut runs its command when that
// shortcut is typed, whatever the keyboard.
TEST_F(FrameKeysTest, TooltipShortcutsRunTheirToolsOnEveryLayout)
{
    std::vector<std::pair<int, wxString>> shortcuts;
    for (wxAuiToolBar* toolbar : std::initializer_list<wxAuiToolBar*>{
             m_frame->chartGeneralToolbar(), m_frame->periodicityToolbar(), m_frame->optionsToolbar(),
             m_frame->zoomToolbar(), m_frame->operationsToolbar(), m_frame->patternToolbar(),
             m_frame->proToolsToolbar()}) {
        for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
            const wxAuiToolBarItem* tool = toolbar->FindToolByIndex(int(i));
            const wxString tip = tool->GetShortHelp();
            // The period in force is not chosen again: its radio item sends nothing.
            if (tool->GetKind() == wxITEM_RADIO && (tool->GetState() & wxAUI_BUTTON_STATE_CHECKED))
                continue;
            if (tip.Contains("\n"))
                shortcuts.emplace_back(tool->GetId(), tip.AfterLast('\n'));
        }
    }
    ASSERT_GE(shortcuts.size(), 20u);
    record(true);
    for (const char* layout : {"us", "de", "fr"}) {
        ScopedKeyboardLayout keyboard(layout);
        ASSERT_TRUE(keyboard.ok()) << layout;
        for (const auto& [id, shortcut] : shortcuts)
            EXPECT_EQ(typed(typedOn(layout, shortcut)), std::vector<int>{id}) << layout << " keyboard: " << shortcut;
    }
}

namespace {

// Each menu item's shortcut, as the menu writes it, with its command.
void shortcutsOf(const wxMenu* menu, std::map<wxString, int>& out)
{
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            shortcutsOf(item->GetSubMenu(), out);
        else if (item->GetItemLabel().Contains("\t"))
            out[item->GetItemLabel().AfterFirst('\t')] = item->GetId();
    }
}
std::map<wxString, int> menuShortcuts(wxFrame* frame)
{
    std::map<wxString, int> shortcuts;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
        shortcutsOf(bar->GetMenu(i), shortcuts);
    return shortcuts;
}

// The keys the manual's page on a chart's keys names: the first column of
// its tables of keys and shortcuts, one name between commas.
std::vector<wxString> keysNamedByTheManual()
{
    const std::string page = TestSupport::binDir() + "/help/manual/topics/chart_keys.htm";
    wxString html;
    wxFFile file(wxString::FromUTF8(page), "rb");
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&html, wxConvUTF8)) << page;
    std::vector<wxString> names;
    wxRegEx table("<table[^>]*>(.*?)</table>", wxRE_ADVANCED);
    wxRegEx firstCell("<tr><td>([^<]*)</td>", wxRE_ADVANCED);
    wxString rest = html;
    while (table.Matches(rest)) {
        size_t start = 0, length = 0;
        table.GetMatch(&start, &length, 0);
        wxString rows = table.GetMatch(rest, 1);
        rest = rest.Mid(start + length);
        if (!rows.StartsWith("\n<tr><th>Key<") && !rows.StartsWith("\n<tr><th>Shortcut<"))
            continue;
        while (firstCell.Matches(rows)) {
            size_t at = 0, cell = 0;
            firstCell.GetMatch(&at, &cell, 0);
            wxString cellText = firstCell.GetMatch(rows, 1);
            cellText.Replace("&amp;", "&");
            for (const wxString& name : wxSplit(cellText, ','))
                names.push_back(name.Strip(wxString::both));
            rows = rows.Mid(at + cell);
        }
    }
    return names;
}

// What the window manager's Alt+F4 does: it asks the window to close.
constexpr int kCloseAsked = -100;

} // namespace

// Every key the manual's page on a chart's keys names, and every shortcut of
// the chart and point-and-figure windows' menus, typed on a US, a German
// and a French keyboard under a window manager as a user types it, runs its
// command or moves the chart as the page says.
TEST_F(FrameKeysTest, EveryKeyOfTheManualAndTheMenusWorksOnEveryLayout)
{
    QxChart* chart = m_view->getChartist()->getChart();
    chart->zoneAt(0)->setHeight(1600); // taller than the window: Up and Down scroll
    m_view->refreshChart();
    settle();
    ASSERT_GT(m_view->scrollModel().vMax(), 3 * m_view->lineHeight());
    const int line = m_view->lineHeight();
    const unsigned page = visible();
    const int tall = m_view->scrollModel().vMax();
    unsigned from = 0;
    // The chart at a bar (shown first) and a height of the zones.
    auto at = [this, &from, page](unsigned bar, int y) {
        m_view->scrollHorzTo(m_view->scrollModel().barToPos(bar + page - 1));
        m_view->Scroll(-1, y);
        settle();
        from = first();
    };
    auto near = [](unsigned got, unsigned want) { return std::abs(int(got) - int(want)) <= 2; };
    auto annotations = [this] { return m_view->getAnnots(0)->size(); };
    // A rectangle, selected with a click on its top side.
    auto selectADrawing = [this, &at] {
        at(300, 0);
        QxAnnot* annot = m_view->createAnnotForTool(31010);
        const wxPoint corner = m_view->getZoneInnerRect(0).GetTopLeft() + wxPoint(100, 100);
        annot->setPoint(0, m_view->deviceToChart(0, corner, 0));
        annot->setPoint(1, m_view->deviceToChart(0, corner + wxPoint(100, 60), 0));
        m_view->addAnnot(0, annot);
        m_view->refreshChart();
        settle();
        // Under a window manager the click reaches the chart once the
        // manager has let it through, which a busy one does later.
        EXPECT_TRUE(clickAt(m_view, corner + wxPoint(50, 0)));
        EXPECT_TRUE(pumpUntil([&] { return m_view->getActiveAnnot() == annot; }, 5000)) << "the drawing is selected";
    };
    // A name of a menu shortcut runs that shortcut's command; the others are
    // the chart's own keys, with what they do.
    struct Key {
        const char* name;
        const char* sameAs;           // the menu shortcut it is another key of
        std::function<void()> before; // for a key of the chart
        std::function<bool()> done;
    };
    const std::vector<Key> keys = {
        {"Left", nullptr, [&] { at(300, 0); }, [&] { return first() == from - 1; }},
        {"Right", nullptr, [&] { at(300, 0); }, [&] { return first() == from + 1; }},
        {"Ctrl+Left", nullptr, [&] { at(300, 0); }, [&] { return near(first(), from - page); }},
        {"Ctrl+Right", nullptr, [&] { at(300, 0); }, [&] { return near(first(), from + page); }},
        {"Page Up", nullptr, [&] { at(300, 0); }, [&] { return near(first(), from - page); }},
        {"Page Down", nullptr, [&] { at(300, 0); }, [&] { return near(first(), from + page); }},
        {"Home", nullptr, [&] { at(300, 0); }, [&] { return first() == 0; }},
        {"End", nullptr, [&] { at(300, 0); }, [&] { return last() == kBars - 1; }},
        {"Ctrl+Home", nullptr, [&] { at(300, tall); }, [&] { return first() == 0 && m_view->vertPos() == 0; }},
        {"Ctrl+End", nullptr, [&] { at(300, 0); },
         [&] { return last() == kBars - 1 && m_view->vertPos() == tall; }},
        {"Up", nullptr, [&] { at(300, 2 * line); }, [&] { return m_view->vertPos() == line; }},
        {"Down", nullptr, [&] { at(300, 0); }, [&] { return m_view->vertPos() == line; }},
        {"Escape", nullptr, [&] { m_view->setAnnotTool(31010); }, [&] { return m_view->getAnnotTool() == 0; }},
        {"Delete", nullptr, selectADrawing, [&] { return annotations() == 0; }},
        {"Backspace", nullptr, selectADrawing, [&] { return annotations() == 0; }},
        {"Ctrl with the keypad's +", "Ctrl++", nullptr, nullptr},
        {"Ctrl with the keypad's -", "Ctrl+-", nullptr, nullptr},
        {"Ctrl+Shift with the keypad's +", "Ctrl+Shift++", nullptr, nullptr},
        {"Ctrl+Shift with the keypad's -", "Ctrl+Shift+-", nullptr, nullptr},
    };
    auto find = [&keys](const wxString& name) {
        return std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return name == k.name; });
    };

    // The point-and-figure window of the same security.
    QxPointAndFigureView* pnf = QxPointAndFigureView::create(m_security.get());
    ASSERT_NE(pnf, nullptr);
    QxPointAndFigureFrame* pnfFrame = pnf->getFrame();
    const std::map<wxString, int> chartShortcuts = menuShortcuts(m_frame), pnfShortcuts = menuShortcuts(pnfFrame);
    ASSERT_GE(chartShortcuts.size(), 30u);
    ASSERT_GE(pnfShortcuts.size(), 15u);

    // The page names every menu shortcut, and each key it names is typed
    // below: a menu's shortcut, or one of the table's.
    const std::vector<wxString> named = keysNamedByTheManual();
    ASSERT_GE(named.size(), 50u);
    for (const auto* shortcuts : {&chartShortcuts, &pnfShortcuts})
        for (const auto& [shortcut, command] : *shortcuts)
            EXPECT_NE(std::find(named.begin(), named.end(), shortcut), named.end())
                << "the manual names " << shortcut << " (" << command << ")";
    for (const wxString& name : named)
        EXPECT_TRUE(chartShortcuts.count(name) || find(name) != keys.end()) << "typed below: " << name;
    for (const Key& k : keys)
        EXPECT_NE(std::find(named.begin(), named.end(), wxString(k.name)), named.end()) << k.name;

    // Commands are seen and not run (they would open dialogs and frames),
    // but for the periods, so that each key chooses one not in force; the
    // window manager's Alt+F4 asks the window to close.
    std::vector<int> seen;
    for (wxFrame* frame : {static_cast<wxFrame*>(m_frame), static_cast<wxFrame*>(pnfFrame)}) {
        frame->Bind(wxEVT_MENU, [&seen](wxCommandEvent& e) {
            seen.push_back(e.GetId());
            if (e.GetId() >= 1005 && e.GetId() <= 1009)
                e.Skip();
        });
        frame->Bind(wxEVT_CLOSE_WINDOW, [&seen](wxCloseEvent& e) {
            seen.push_back(kCloseAsked);
            e.Veto();
        });
    }
    auto expected = [](const std::map<wxString, int>& shortcuts, const wxString& shortcut) {
        const int command = shortcuts.at(shortcut);
        return std::vector<int>{command == QxID_CLOSE_VIEW ? int(kCloseAsked) : command};
    };

    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    for (const char* layout : {"us", "de", "fr"}) {
        SCOPED_TRACE(std::string(layout) + " keyboard");
        ScopedKeyboardLayout keyboard(layout);
        ASSERT_TRUE(keyboard.ok());
        auto type = [&](const wxString& name) {
            const std::string chord = typedOn(layout, name);
            EXPECT_TRUE(onTheKeyboard(chord)) << chord;
            seen.clear();
            EXPECT_TRUE(pressKeys({chord})) << chord;
            return chord;
        };
        // Alt+F4 is the window manager's: the window hears of it once the
        // manager has handled the key, which a busy one does later.
        auto commandSeen = [&] { return pumpUntil([&] { return !seen.empty(); }, 2000); };

        ASSERT_TRUE(focusFrame(m_frame, m_view));
        // Weekly before Daily: a period in force chosen again sends nothing.
        std::vector<wxString> order = named;
        const auto daily = std::find(order.begin(), order.end(), "Ctrl+D");
        const auto weekly = std::find(order.begin(), order.end(), "Ctrl+W");
        ASSERT_TRUE(daily != order.end() && weekly != order.end());
        std::iter_swap(daily, weekly);
        for (const wxString& name : order) {
            const auto key = find(name);
            if (key != keys.end() && key->before) {
                key->before();
                ASSERT_TRUE(focusFrame(m_frame, m_view));
                const std::string chord = type(name);
                EXPECT_TRUE(pumpUntil(key->done, 2000)) << name << " typed as " << chord << ": bars " << first()
                                                        << "-" << last() << " from " << from << ", page " << page
                                                        << ", top " << m_view->vertPos() << ", drawings "
                                                        << annotations();
                EXPECT_TRUE(seen.empty()) << name << " runs no command";
                continue;
            }
            const wxString shortcut = key != keys.end() ? wxString(key->sameAs) : name;
            const std::string chord = type(name);
            commandSeen();
            EXPECT_EQ(seen, expected(chartShortcuts, shortcut)) << name << " typed as " << chord;
        }

        ASSERT_TRUE(focusFrame(pnfFrame, pnf));
        for (const wxString& name : named) {
            const auto key = find(name);
            const wxString shortcut = key != keys.end() && key->sameAs ? wxString(key->sameAs) : name;
            if (!pnfShortcuts.count(shortcut))
                continue;
            const std::string chord = type(name);
            commandSeen();
            EXPECT_EQ(seen, expected(pnfShortcuts, shortcut)) << "point and figure: " << name << " typed as " << chord;
        }
    }
}

// A drawing whose pen or colour the user has just changed with the pickers
// of the graphic properties toolbar, all with the mouse, is deleted by the
// next Delete or Backspace: the keys went back to the chart.
TEST_F(FrameKeysTest, DeleteReachesTheChartAfterAPenOrAColourIsChosenForADrawing)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ASSERT_TRUE(focusFrame(m_frame, m_view));
    QxGraphicPropsToolbar* graphics = m_frame->graphicPropsToolbar();
    wxPenPicker* pen = graphics->penPicker();
    wxColourPickerCtrl* colour = graphics->colourPicker();
    auto drawings = [this] { return m_view->getAnnots(0)->size(); };
    // A rectangle drawn with the tool and selected with a click on its side.
    const wxPoint corner = m_view->getZoneInnerRect(0).GetTopLeft() + wxPoint(120, 80);
    auto drawAndSelect = [&] {
        ASSERT_TRUE(clickTool(m_frame->annotationToolbar(), 31010));
        ASSERT_TRUE(clickAt(m_view, corner));
        ASSERT_TRUE(clickAt(m_view, corner + wxPoint(140, 90)));
        // The clicks are on the display once xdotool ends; the chart may
        // take them a little later on a loaded machine.
        ASSERT_TRUE(pumpUntil([&] { return drawings() == 1u; }, 5000)) << "drawn";
        auto* drawn = static_cast<QxShapeAnnot*>(m_view->getAnnots(0)->front().get());
        const wxPoint a = m_view->chartToDevice(0, drawn->getPoint(0)), b = m_view->chartToDevice(0, drawn->getPoint(1));
        ASSERT_TRUE(pressKeys({"Escape"}));
        ASSERT_TRUE(pumpUntil([&] { return m_view->getActiveAnnot() == nullptr; }, 5000)) << "let go";
        ASSERT_TRUE(clickAt(m_view, wxPoint((a.x + b.x) / 2, a.y - m_view->vertPos())));
        ASSERT_TRUE(pumpUntil([&] { return m_view->getActiveAnnot() != nullptr; }, 5000)) << "selected";
    };

    struct Way {
        const char* picker;
        const char* key;
        std::function<void()> choose;
        std::function<bool(const wxPen&)> chosen;
    };
    const Way ways[] = {
        {"pen", "Delete",
         [&] {
             // The drop-down arrow, then the entry of width 3, dashed.
             ASSERT_TRUE(clickAt(pen, wxPoint(pen->GetSize().x - 8, pen->GetSize().y / 2)));
             ASSERT_TRUE(pumpUntil([&] { return pen->IsPopupShown(); }, 5000));
             auto* list = dynamic_cast<wxVListBox*>(pen->GetPopupControl()->GetControl());
             ASSERT_NE(list, nullptr);
             const int entry = penPickerEntry(3, wxPENSTYLE_LONG_DASH);
             list->ScrollToRow(size_t(entry));
             ASSERT_TRUE(pumpUntil([&] { return list->IsVisible(size_t(entry)); }));
             settle();
             const wxRect row = list->GetItemRect(size_t(entry));
             ASSERT_TRUE(saveWindowShot(pen->GetPopupWindow(), "pen-picker-open-over-a-drawing.png"));
             ASSERT_TRUE(clickAt(list, wxPoint(row.x + row.width / 2, row.y + row.height / 2)));
             ASSERT_TRUE(pumpUntil([&] { return !pen->IsPopupShown(); }, 5000));
         },
         [](const wxPen& p) { return p.GetWidth() == 3 && p.GetStyle() == wxPENSTYLE_LONG_DASH; }},
        {"colour", "BackSpace",
         [&] {
             ASSERT_TRUE(clickAt(colour, wxPoint(colour->GetSize().x / 2, colour->GetSize().y / 2)));
             // The toolkit's colour dialog, found on the display by its
             // title: a double click on its first swatch (light blue, at the
             // top left) chooses that colour.
             const unsigned long dialog = waitForWindowTitled("colou?r");
             ASSERT_NE(dialog, 0u) << "no colour dialog";
             ASSERT_TRUE(activateWindow(dialog));
             settle();
             ASSERT_TRUE(saveScreenShot("colour-dialog-over-a-drawing.png"));
             ASSERT_TRUE(xdotool({"search", "--onlyvisible", "--name", "Colou?r", "mousemove", "--window", "%1", "30",
                                  "28", "click", "--repeat", "2", "--delay", "80", "1"}));
         },
         [](const wxPen& p) { return p.GetColour().Blue() > p.GetColour().Red(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.picker);
        drawAndSelect();
        QxAnnot* drawing = m_view->getActiveAnnot();
        ASSERT_NE(drawing, nullptr);
        way.choose();
        EXPECT_TRUE(pumpUntil([&] { return way.chosen(drawing->getPen()); }, 5000)) << "the drawing took it";
        ASSERT_TRUE(pressKeys({way.key}));
        EXPECT_TRUE(pumpUntil([&] { return drawings() == 0; }, 3000)) << way.key << " deleted the drawing";
        EXPECT_EQ(wxWindow::FindFocus(), m_view);
    }
}

// At the largest zoom Zoom In is disabled, and its arrow still opens the
// presets: Normal brings the chart back.
TEST_F(FrameKeysTest, ZoomPresetsStayWithinReachAtTheLargestZoom)
{
    QxZoomHorzToolbar* zoom = m_frame->zoomToolbar();
    QxChart* chart = m_view->getChartist()->getChart();
    const int normal = chart->candleWidth();
    ASSERT_TRUE(pressKeys({"ctrl+shift+KP_Add"}));
    ASSERT_FALSE(chart->canZoomIn());
    ASSERT_TRUE(pumpUntil([&] { return !zoom->GetToolEnabled(1018); }, 5000)) << "Zoom In is disabled";
    ASSERT_TRUE(saveWindowShot(zoom, "zoom-toolbar-at-largest-zoom.png"));

    bool opened = false;
    zoom->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& e) {
        if (!opened)
            xdotoolLater({"key", "--delay", "60", "Down", "Return"}); // "Normal"
        opened = true;
        e.Skip();
    });
    const wxRect tool = zoom->GetToolRect(1018);
    const wxPoint arrow(tool.GetRight() - 3, tool.y + tool.height / 2);
    ASSERT_TRUE(clickAt(zoom, arrow));
    ASSERT_TRUE(waitForInput());
    EXPECT_TRUE(opened) << "the preset menu opened";
    EXPECT_TRUE(chart->canZoomIn());
    EXPECT_EQ(chart->candleWidth(), normal);
    EXPECT_TRUE(pumpUntil([&] { return zoom->GetToolEnabled(1018); }, 5000));
    EXPECT_TRUE(keysReachTheChart()) << "the keys are back with the chart after the menu";
}

// Keys typed after a dialog, a menu, a picker or a toolbar tool was used
// go to the chart without a click into it first.
TEST_F(FrameKeysTest, KeysStayWithTheChartAfterDialogsMenusAndPickers)
{
    {
        KeysIntoDialogs escape({"Escape"});
        ASSERT_TRUE(pressKeys({"ctrl+k"})); // Preferences
        ASSERT_TRUE(waitForInput());
        EXPECT_EQ(escape.shown(), 1);
    }
    EXPECT_TRUE(keysReachTheChart()) << "after the preferences dialog";
    {
        KeysIntoDialogs escape({"Escape"});
        ASSERT_TRUE(pressKeys({"ctrl+shift+n"})); // New P&F chart asks for a security
        ASSERT_TRUE(waitForInput());
        EXPECT_EQ(escape.shown(), 1);
    }
    EXPECT_TRUE(keysReachTheChart()) << "after the security selection";

    // A menu of the menu bar, and the chart's context menu, closed with Escape.
    bool opened = false;
    auto escapeMenus = [&opened](wxMenuEvent& e) {
        opened = true;
        xdotoolLater({"key", "--delay", "60", "Escape"});
        e.Skip();
    };
    m_frame->Bind(wxEVT_MENU_OPEN, escapeMenus);
    m_view->Bind(wxEVT_MENU_OPEN, escapeMenus);
    ASSERT_TRUE(pressKeys({"alt+c"})); // "&Chart"
    ASSERT_TRUE(waitForInput());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(keysReachTheChart()) << "after the Chart menu";
    opened = false;
    ASSERT_TRUE(clickAt(m_view, wxPoint(300, 200), 3));
    ASSERT_TRUE(waitForInput());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(keysReachTheChart()) << "after the context menu";
    m_frame->Unbind(wxEVT_MENU_OPEN, escapeMenus);
    m_view->Unbind(wxEVT_MENU_OPEN, escapeMenus);

    // A toolbar tool, the pen picker's list and the colour picker's dialog.
    ASSERT_TRUE(clickTool(m_frame->zoomToolbar(), 1019));
    EXPECT_TRUE(keysReachTheChart()) << "after a toolbar tool";
    QxGraphicPropsToolbar* graphics = m_frame->graphicPropsToolbar();
    wxWindow* pen = reinterpret_cast<wxWindow*>(graphics->penPicker());
    ASSERT_TRUE(clickAt(pen, wxPoint(pen->GetSize().x - 8, pen->GetSize().y / 2)));
    ASSERT_TRUE(pressKeys({"Down", "Return"}));
    EXPECT_TRUE(keysReachTheChart()) << "after the pen picker";
    // The toolkit's own colour dialog is a window of the desktop's: with a
    // window manager, as on a desktop, the frame is handed back when it goes.
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ASSERT_TRUE(focusFrame(m_frame, m_view));
    ASSERT_TRUE(keysReachTheChart()) << "under the window manager";
    wxColourPickerCtrl* colour = graphics->colourPicker();
    ASSERT_TRUE(clickAt(colour, wxPoint(colour->GetSize().x / 2, colour->GetSize().y / 2)));
    // The toolkit's own colour dialog, found on the display by its title.
    // Escape is typed on the keyboard, not sent to the dialog's window: a
    // key sent to a window goes by the server's keyboard only while that
    // window has the focus, so its release, after the dialog has gone,
    // would leave Escape held down on the display, and the next press of
    // it would be taken for a repeat and lost.
    const unsigned long dialog = waitForWindowTitled("colou?r");
    ASSERT_NE(dialog, 0u) << "no colour dialog";
    ASSERT_TRUE(keysInto(dialog, {"Escape"}));
    // The frame is active again once the dialog has gone.
    EXPECT_TRUE(pumpUntil([this] { return m_frame->IsActive(); }));
    settle();
    EXPECT_TRUE(keysReachTheChart()) << "after the colour dialog";
    // Escape acts again at once: it puts a chosen drawing tool down.
    ASSERT_TRUE(clickTool(m_frame->annotationToolbar(), 31010)); // Rectangle
    ASSERT_EQ(m_view->getAnnotTool(), 31010);
    ASSERT_TRUE(focusFrame(m_frame, m_view));
    ASSERT_TRUE(pressKeys({"Escape"}));
    EXPECT_TRUE(pumpUntil([this] { return m_view->getAnnotTool() == 0; }, 3000)) << "Escape put the tool down";
}

namespace {

// What the toolkit's own widget of a menu item draws: a check or radio
// mark (GTK shows no picture beside one), and whether it is on.
struct ToolkitMark {
    bool check = false;
    bool radio = false;
    bool on = false;
};
ToolkitMark markOf(wxMenuItem* item)
{
    using Type = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Active = int (*)(void*);
    static const auto checkType = reinterpret_cast<Type>(dlsym(RTLD_DEFAULT, "gtk_check_menu_item_get_type"));
    static const auto radioType = reinterpret_cast<Type>(dlsym(RTLD_DEFAULT, "gtk_radio_menu_item_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto active = reinterpret_cast<Active>(dlsym(RTLD_DEFAULT, "gtk_check_menu_item_get_active"));
    ToolkitMark mark;
    void* widget = item->GetMenuItem();
    if (!widget || !checkType || !radioType || !isA || !active)
        return mark;
    mark.check = isA(widget, checkType()) != 0;
    mark.radio = isA(widget, radioType()) != 0;
    mark.on = mark.check && active(widget) != 0;
    return mark;
}

void checkableItems(wxMenu* menu, std::vector<wxMenuItem*>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            checkableItems(item->GetSubMenu(), out);
        else if (item->IsCheckable())
            out.push_back(item);
    }
}


} // namespace

// Every check and radio item of the chart window's menus shows its state
// with the toolkit's own mark while its menu is open: the chosen drawing
// tool, the price style, the period, the switches.
TEST_F(FrameKeysTest, CheckAndRadioItemsShowTheirStateInTheOpenMenus)
{
    ASSERT_TRUE(clickTool(m_frame->annotationToolbar(), 31010)); // Rectangle
    ASSERT_EQ(m_view->getAnnotTool(), 31010);
    ASSERT_TRUE(focusFrame(m_frame, m_view));
    std::vector<wxMenu*> opened;
    m_frame->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& e) {
        opened.push_back(e.GetMenu());
        e.Skip();
    });
    const std::map<int, bool> expected = {
        {31010, true},  {31000, false}, {31015, false}, {31016, true}, // tools, snap to price
        {1000, true},   {1001, false},  {1002, false},                // candles
        {1003, false},  {1004, true},                                 // log scale, volume
        {1005, true},   {1006, false},  {1009, false},                // daily
        {1025, true},                                                 // legends
    };
    auto look = [&](const char* shot) {
        settle();
        EXPECT_TRUE(saveScreenShot(shot, m_frame->GetScreenRect())); // open menus and all
        std::vector<wxMenuItem*> items;
        wxMenuBar* bar = m_frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            checkableItems(bar->GetMenu(i), items);
        return items;
    };

    ASSERT_TRUE(pressKeys({"alt+a"})); // "&Annotations"
    const std::vector<wxMenuItem*> items = look("annotations-menu-open.png");
    ASSERT_FALSE(opened.empty());
    ASSERT_TRUE(pressKeys({"Escape", "alt+c", "Right"})); // "&Chart", then "Chart &Options"
    look("chart-options-menu-open.png");
    ASSERT_TRUE(pressKeys({"Left", "Down", "Right"})); // "&Periodicity"
    look("periodicity-menu-open.png");
    ASSERT_TRUE(pressKeys({"Escape", "Escape"}));
    EXPECT_GE(opened.size(), 4u);

    ASSERT_GE(items.size(), 29u); // 17 drawing tools and snap, 10 chart options and periods, 2 switches
    size_t found = 0;
    for (wxMenuItem* item : items) {
        SCOPED_TRACE(item->GetItemLabelText());
        const ToolkitMark mark = markOf(item);
        EXPECT_TRUE(mark.check) << "the toolkit draws the item's mark";
        EXPECT_EQ(mark.radio, item->GetKind() == wxITEM_RADIO);
        EXPECT_EQ(mark.on, item->IsChecked());
        const auto it = expected.find(item->GetId());
        if (it != expected.end()) {
            ++found;
            EXPECT_EQ(mark.on, it->second);
        }
    }
    EXPECT_EQ(found, expected.size());
    EXPECT_TRUE(keysReachTheChart()) << "after the menus";
}

// A text note written with the tool and ended by a click beside it or by
// Escape: the keys typed next act at once, the first as every other - a
// zoom key zooms, Delete takes the note still selected, the arrows move
// the chart.
TEST_F(FrameKeysTest, KeysAfterATextNoteActAtOnce)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ASSERT_TRUE(focusFrame(m_frame, m_view));
    QxChart* chart = m_view->getChartist()->getChart();
    const wxPoint at = m_view->getZoneInnerRect(0).GetTopLeft() + wxPoint(200, 120);
    auto notes = [this] { return m_view->getAnnots(0)->size(); };
    const struct {
        const char* end;
        const char* key;
        std::function<std::function<bool()>()> acted; // taken before the key: whether it acted since
    } cases[] = {
        {"click", "ctrl+KP_Add",
         [&] { return [&, width = chart->candleWidth()] { return chart->candleWidth() > width; }; }},
        {"Escape", "Delete", [&] { return [&, written = notes()] { return notes() == written - 1; }; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        m_view->scrollHorzTo(300);
        settle();
        const size_t before = notes();
        ASSERT_TRUE(clickTool(m_frame->annotationToolbar(), 31015));
        ASSERT_TRUE(clickAt(m_view, at));
        ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() != m_view && wxWindow::FindFocus(); }, 5000))
            << "the note's editor has the keys";
        ASSERT_TRUE(pressKeys({"g", "h"}));
        if (std::string(c.end) == "click")
            ASSERT_TRUE(clickAt(m_view, at + wxPoint(300, 150)));
        else
            ASSERT_TRUE(pressKeys({"Escape"}));
        ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == m_view && notes() == before + 1; }, 5000));
        const std::function<bool()> acted = c.acted();
        ASSERT_TRUE(pressKeys({c.key}));
        EXPECT_TRUE(pumpUntil(acted, 2000)) << c.key << " acted at once";
        unsigned was = first();
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(pressKeys({"Left"}));
            EXPECT_TRUE(pumpUntil([&] { return first() < was; }, 2000)) << "Left number " << i + 1;
            was = first();
        }
        EXPECT_TRUE(saveWindowShot(m_frame, std::string("keys-after-a-note-ended-by-") + c.end + ".png"));
    }
}
