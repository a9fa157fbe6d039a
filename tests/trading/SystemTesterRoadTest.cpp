// The road a user takes through the system tester: Tools → Simple System
// Tester, a shipped system and a security with a real history, the report
// frame with its page, and the page's two links.
#include "SystemTesterTestSupport.h"

#include "app/QxCommonFrame.h"
#include "app/QxGlobalVars.h"
#include "chartframe/QxChartFrame.h"
#include "core/QxCalculator.h"
#include "core/trading/QxSimpleSystemTest.h"
#include "trading/QxSimpleSystemTestReportView.h"
#include "trading/QxSimpleSystemTesterDlg.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/html/htmlwin.h>
#include <wx/stopwatch.h>
#include <wx/webview.h>

#include <sys/resource.h>

#include <csignal>

using namespace systemtestertest;
using TestSupport::ModalScript;

namespace {

// Windows already being deleted are skipped, because Destroy only schedules deletion and a
// just-closed frame would otherwise still be counted. The static_cast relies on each predicate
// matching only frame classes.
std::vector<wxFrame*> framesOf(const std::function<bool(wxWindow*)>& kind)
{
    std::vector<wxFrame*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (kind(w) && !w->IsBeingDeleted())
            out.push_back(static_cast<wxFrame*>(w));
    return out;
}

std::vector<wxFrame*> chartFrames()
{
    return framesOf([](wxWindow* w) { return dynamic_cast<QxChartFrame*>(w) != nullptr; });
}

// Null is returned unless exactly one report view exists, so a second report frame fails the
// caller's ASSERT_NE as well.
QxSimpleSystemTestReportView* reportView()
{
    std::vector<wxFrame*> views =
        framesOf([](wxWindow* w) { return dynamic_cast<QxSimpleSystemTestReportView*>(w) != nullptr; });
    return views.size() == 1 ? static_cast<QxSimpleSystemTestReportView*>(views[0]) : nullptr;
}

// Runs the event loop until done() holds or ms have passed; done().
bool pumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    wxStopWatch watch;
    // done() is tested again after the loop, so a condition met during the last settle still
    // counts even when time has run out.
    while (!done() && watch.Time() < ms)
        TestSupport::settle();
    return done();
}

wxString script(wxWebView* view, const wxString& js)
{
    // out starts empty, so a script that returns nothing compares as an empty string.
    wxString out;
    view->RunScript(js, &out);
    return out;
}

void clickLink(wxWebView* view, const char* href)
{
    // The href is placed inside a single-quoted attribute selector within a double-quoted
    // JavaScript string, so it must contain neither kind of quote.
    view->RunScript(wxString::Format("document.querySelector(\"a[href='%s']\").click();", href));
}

void closeAll(std::vector<wxFrame*> frames)
{
    // Destroy only schedules deletion, and settle lets those deletions happen before the caller
    // counts frames again. The vector is taken by value so callers can pass a brace list.
    for (wxFrame* f : frames)
        f->Destroy();
    TestSupport::settle();
}

} // namespace

TEST_F(SystemTesterTest, FromTheToolsMenuToTheReportItsChartAndItsFile)
{
    QxGlobalVars& globals = QxGlobalVars::get();
    // The size is preset and the frame is not maximized, so the report frame's size can be checked
    // against it below.
    globals.simpleSystemTestReportFrameSize = wxSize(1000, 760);
    globals.simpleSystemTestReportFrameIsMaximized = false;
    auto* home = new QxCommonFrame(nullptr, wxID_ANY, "home");
    home->Show();
    TestSupport::MessageBoxes boxes;
    {
        ModalScript user;
        user.when<QxSimpleSystemTesterDlg>([](QxSimpleSystemTesterDlg* d) {
                d->CallAfter([d] { ModalScript::press(d, d->selectSystemButton()->GetId()); });
            })
            .when<DlgSystemManager>([](DlgSystemManager* m) { chooseSystem(m, "SMA 50-200 Cross"); })
            .when<QxSimpleSystemTesterDlg>([](QxSimpleSystemTesterDlg* d) {
                d->CallAfter([d] { ModalScript::press(d, d->selectSymbolButton()->GetId()); });
            })
            .when<QxSymbolSelectionDlg>([this](QxSymbolSelectionDlg* s) { chooseSecurity(s, "NVDA"); })
            .when<QxSimpleSystemTesterDlg>([](QxSimpleSystemTesterDlg* d) {
                d->startPicker()->SetValue(wxDateTime(1, wxDateTime::Jan, 2001));
                d->endPicker()->SetValue(wxDateTime(31, wxDateTime::Dec, 2014));
                d->stopLossField()->ChangeValue("15");
                EXPECT_TRUE(TestSupport::saveWindowShot(d, "system_tester_dialog_filled.png"));
                ModalScript::press(d, wxID_OK);
            });
        // The menu command goes straight to the home frame, which opens the tester dialog modally.
        // The script then drives it until the last step presses OK.
        wxCommandEvent command(wxEVT_MENU, 30008);
        command.SetEventObject(home);
        home->ProcessWindowEvent(command);
        EXPECT_EQ(user.pending(), 0u);
    }
    // No box was shown at all, so the first OK passed every check.
    EXPECT_TRUE(boxes.texts().empty());

    QxSimpleSystemTestReportView* view = reportView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitle(), "Corvane Trendoria 2014 [Simple System Test Report]");
    EXPECT_TRUE(view->GetIcons().GetIconCount() > 0);
    EXPECT_EQ(view->GetSize(), wxSize(1000, 760));

    // The page is what the simulation writes for these choices.
    {
        // The expected page is computed independently from the same daily prices and system. The
        // stops are 15 percent as typed and the untouched 20 percent default, both as fractions.
        QxObjectSmartPtr<QxCalculator> calc(new QxCalculator(nvda, Qx::eDaily));
        QxObjectSmartPtr<QxTradingSystem> system = QxTradingSystemMgr::getInstance(true)->getSystem(QxAtom("SMA 50-200 Cross"));
        QxSimpleTestParams p;
        p.startDate = makeTimestamp(1, 1, 2001);
        p.endDate = makeTimestamp(31, 12, 2014);
        p.stopLoss = 0.15;
        p.stopErosion = 0.20;
        p.systemName = "SMA 50-200 Cross";
        p.ticker = "NVDA";
        QxSimpleTestResult expected;
        // Only the bars between the two dates are simulated. Each evaluation request goes to the
        // system together with this calculator.
        ASSERT_TRUE(simulateSimpleSystemTest(
            runBarsOfDates(calc->prices(Qx::eDaily, false), Qx::eDaily, p.startDate, p.endDate),
            [&](unsigned mask, unsigned bar) { return system->evaluate(mask, calc.get(), bar); }, p, expected));
        EXPECT_GE(expected.trades.size(), 3u) << "the fixture's crosses trade";
        EXPECT_EQ(view->reportText(), expected.report);
    }

    wxWebView* web = view->webView();
    ASSERT_NE(web, nullptr) << "a web engine is installed";
    // Scripts run against the page only after it reports itself loaded, since loading does not
    // finish inside the constructor.
    ASSERT_TRUE(pumpUntil([&] { return view->pageLoaded(); }));
    EXPECT_EQ(script(web, "document.title"), "Trendoria Simple System Test Report");
    EXPECT_EQ(script(web, "document.querySelector('h1').textContent"), " Analysis of 'SMA 50-200 Cross' for NVDA");
    EXPECT_TRUE(TestSupport::saveWindowShot(view, "system_test_report.png"));
    // The page is scrolled to its end so the second shot shows the summary at the bottom.
    web->RunScript("window.scrollTo(0, document.body.scrollHeight);");
    EXPECT_TRUE(TestSupport::saveWindowShot(view, "system_test_report_summary.png"));

    // Show Chart opens a daily chart of the tested security.
    const size_t charts = chartFrames().size();
    clickLink(web, "command:ShowChart");
    ASSERT_TRUE(pumpUntil([&] { return chartFrames().size() == charts + 1; }));
    EXPECT_TRUE(chartFrames().back()->GetTitle().Contains("NVIDIA Corporation"));
    closeAll(chartFrames());

    // Export as HTML writes the report's bytes, as they are.
    const std::string path = TestSupport::makeTempDir("export") + "/Test Report.html";
    wxString message, name, wildcard;
    // The handler records what the file dialog asked for and answers with the chosen path.
    boxes.files([&](wxFileDialog& d) {
        message = d.GetMessage();
        name = d.GetFilename();
        wildcard = d.GetWildcard();
        return wxString::FromUTF8(path);
    });
    clickLink(web, "command:ExportHTML");
    // The test waits for the file to exist, because the export runs from the link's event and not
    // from this call.
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(path); }));
    EXPECT_EQ(message, "Export Simple Test Report");
    EXPECT_EQ(name, "Test Report");
    EXPECT_EQ(wildcard, "HTML File (*.html)|*.html");
    // The file must equal reportText byte for byte.
    EXPECT_EQ(tradingtest::readFile(path), view->reportText());

    // Any other address leaves the page as it is; so does a command in other letter case.
    web->RunScript("window.location.href = 'https://example.invalid/';");
    // "command:showchart" is refused even though "command:ShowChart" is handled, because the
    // comparison is case-sensitive.
    const wxString other[] = {"command:showchart", "https://example.invalid/", "about:blank", "file:///etc/passwd"};
    for (const wxString& url : other)
        EXPECT_FALSE(view->allowNavigation(url)) << url;
    TestSupport::settle();
    // The refused navigation leaves the page on about:blank, the address the report is shown
    // under, with its title unchanged.
    EXPECT_EQ(script(web, "location.href"), "about:blank");
    EXPECT_EQ(script(web, "document.title"), "Trendoria Simple System Test Report");
    EXPECT_TRUE(chartFrames().empty());
    EXPECT_TRUE(boxes.texts().empty());

    closeAll({view, home});
}

TEST_F(SystemTesterTest, ReportFrameWithoutAWebEngineAndItsFailures)
{
    QxGlobalVars& globals = QxGlobalVars::get();
    globals.simpleSystemTestReportFrameSize = wxSize(700, 500);
    globals.simpleSystemTestReportFrameIsMaximized = false;
    // The non-ASCII UTF-8 bytes check that the fallback window decodes the page as UTF-8. The
    // trailing newline lets the export be compared byte for byte.
    const std::string page = "<html><title>Trendoria Simple System Test Report</title><body>"
                             "<a href='command:ShowChart'>Show Chart</a> <a href='http://example.invalid/'>away</a>"
                             " Gr\xC3\xB6\xC3\x9F" "e</body></html>\n";
    // The switch matters only while the view is being constructed. It is turned back on right
    // away, yet this view still gets the plain HTML window.
    QxSimpleSystemTestReportView::setWebViewEnabled(false);
    auto* view = new QxSimpleSystemTestReportView(nvda->id(), Qx::eDaily, page);
    QxSimpleSystemTestReportView::setWebViewEnabled(true);
    view->Show();
    TestSupport::settle();
    ASSERT_NE(view->htmlWindow(), nullptr);
    EXPECT_EQ(view->webView(), nullptr);
    EXPECT_EQ(view->GetSize(), wxSize(700, 500));
    EXPECT_EQ(view->htmlWindow()->ToText().Trim(), wxString::FromUTF8("Show Chart away Gr\xC3\xB6\xC3\x9F" "e"));

    auto followLink = [view](const char* href) {
        // This builds the event a click on a link in the HTML window would send.
        wxHtmlLinkEvent event(view->htmlWindow()->GetId(), wxHtmlLinkInfo(href));
        event.SetEventObject(view->htmlWindow());
        view->htmlWindow()->ProcessWindowEvent(event);
        TestSupport::settle();
    };
    followLink("http://example.invalid/");
    // The outside link is not followed, so no page is opened over the report.
    EXPECT_TRUE(view->htmlWindow()->GetOpenedPage().empty()) << "the window stays on the report";
    EXPECT_TRUE(chartFrames().empty());
    followLink("command:ShowChart");
    ASSERT_EQ(chartFrames().size(), 1u);
    closeAll(chartFrames());
    // The shared menu's Open command is Show Chart here.
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    open.SetEventObject(view);
    view->ProcessWindowEvent(open);
    EXPECT_EQ(chartFrames().size(), 1u);
    closeAll(chartFrames());

    // A security gone from the database opens nothing.
    auto* orphan = new QxSimpleSystemTestReportView(4242, Qx::eDaily, page);
    orphan->showChart();
    TestSupport::settle();
    EXPECT_TRUE(chartFrames().empty());

    // The frame's size is kept for the next one.
    view->SetSize(wxSize(820, 610));
    TestSupport::settle();
    EXPECT_FALSE(globals.simpleSystemTestReportFrameIsMaximized);
    EXPECT_EQ(globals.simpleSystemTestReportFrameSize, wxSize(820, 610));

    // Export failures: a place where no file can be made, and a write that fails midway.
    TestSupport::MessageBoxes boxes;
    const std::string dir = TestSupport::makeTempDir("export-fail");
    // A directory named like the target makes opening that path for writing fail.
    std::filesystem::create_directory(dir + "/folder.html");
    std::string target;
    boxes.files([&target](wxFileDialog&) { return wxString::FromUTF8(target); });
    struct Case {
        const char* what;
        std::string path;
        // With a 16-byte limit, the page, which is longer than that, cannot be written in full.
        rlim_t fileSizeLimit;
        const char* message;
    } cases[] = {
        {"missing folder", dir + "/missing/report.html", RLIM_INFINITY,
         "An error occurred while opening file for write."},
        {"a folder at the path", dir + "/folder.html", RLIM_INFINITY, "An error occurred while opening file for write."},
        {"the disk refuses the bytes", dir + "/report.html", 16,
         "An error occurred while writing the file. The report was not saved."},
        {"written", dir + "/report.html", RLIM_INFINITY, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target = c.path;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = c.fileSizeLimit;
        const size_t messagesBefore = boxes.texts().size();
        auto* previous = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        // The limit is set only around exportReport and restored right after, so the test's own
        // output is never cut short.
        setrlimit(RLIMIT_FSIZE, &limited);
        view->exportReport();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        if (c.message) {
            ASSERT_EQ(boxes.texts().size(), messagesBefore + 1);
            EXPECT_EQ(boxes.texts().back(), c.message);
            // Every failure leaves no regular file at the target, not even a partial report.
            EXPECT_FALSE(std::filesystem::is_regular_file(c.path));
        } else {
            EXPECT_EQ(boxes.texts().size(), messagesBefore);
            EXPECT_EQ(tradingtest::readFile(c.path), page);
        }
        size_t leftovers = 0;
        // Any entry other than the two expected names counts, such as a temporary file left after
        // a failed write.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            leftovers += entry.path().filename() != "report.html" && entry.path().filename() != "folder.html";
        EXPECT_EQ(leftovers, 0u) << "no temporary file stays behind";
    }
    closeAll({view, orphan});
}
