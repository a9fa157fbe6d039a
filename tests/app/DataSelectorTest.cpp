// Opening the database to start with, and the data selector dialog.
#include "app/QxCab.h"
#include "app/QxDataSelectorDlg.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxUserNotice.h"
#include "core/platform/QxRunningInstance.h"
#include "core/platform/wxConfigEx.h"

#include "support/DialogAnswers.h"
#include "support/DialogsLookedAt.h"
#include "support/FramesTestSupport.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/ToolkitDesktop.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/sizer.h>

#include <sqlite3.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TestSupport::historyReader;
using TestSupport::xdotoolLater;

struct Fixture {
    Fixture()
        : dir(TestSupport::makeTempDir("selector")), data(dir + "/data"), config(dir + "/settings.ini")
    {
    }
    QxObjectSmartPtr<QxDatabase> load(wxString* why = nullptr)
    {
        return QxDataSelectorDlg::loadDefaultDataSource(config, data, why);
    }
    std::string dir, data;
    wxConfigEx config;
};

void writeGarbage(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "garbage, not a database" << std::string(2048, '\x01');
}

std::string pathOf(const QxObjectSmartPtr<QxDatabase>& db)
{
    return db && db->path() ? fs::weakly_canonical(db->path()).string() : std::string("(none)");
}

bool isLockCommand(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK ||
           command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

int refuseLock(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

// SQLite's own calls to the system.
int refuseLockToSqlite(int fd, int command, ...)
{
    va_list rest;
    va_start(rest, command);
    void* argument = va_arg(rest, void*);
    va_end(rest);
    if (isLockCommand(command))
        return refuseLock(fd, command, nullptr);
    return ::fcntl(fd, command, argument);
}

// A file system that refuses every file lock, as some network shares do:
// to SQLite, and to the program's own look at a file.
struct NoFileLocks {
    NoFileLocks()
    {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        ok = vfs && vfs->iVersion >= 3 &&
             vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&refuseLockToSqlite)) ==
                 SQLITE_OK;
        QxRunningInstance::setRecordLockForTests(refuseLock);
    }
    ~NoFileLocks()
    {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (ok)
            vfs->xSetSystemCall(vfs, "fcntl", nullptr);
        QxRunningInstance::setRecordLockForTests(nullptr);
    }
    bool ok = false;
};

} // namespace

TEST(DataSelector, AFirstStartCreatesTheDefaultFileAndStoresNothing)
{
    ASSERT_NE(historyReader(), nullptr) << "trddb.trdx did not load";
    Fixture f;
    QxObjectSmartPtr<QxDatabase> db = f.load();
    ASSERT_TRUE(db);
    EXPECT_EQ(pathOf(db), f.data + "/hist.trddb");
    EXPECT_EQ(db->readerId(), QxAtom(QxDataSelectorDlg::kDefaultReaderId));
    EXPECT_FALSE(f.config.HasGroup("/app"));
}

TEST(DataSelector, TheStoredChoiceIsOpenedWhenItCanBe)
{
    ASSERT_NE(historyReader(), nullptr);
    Fixture f;
    const std::string chosen = f.dir + "/mine.trddb";
    {
        int error = 0;
        QxObjectSmartPtr<QxDatabase> created(historyReader()->openDatabase(chosen, wxString(), &error));
        ASSERT_TRUE(created) << error;
    }
    f.config.Write("/app/db/default_data_path", wxString(chosen));
    f.config.Write("/app/db/default_data_provider", QxDataSelectorDlg::kDefaultReaderId);
    EXPECT_EQ(pathOf(f.load()), chosen);

    // A stored choice whose reader is not registered, or whose file is gone,
    // damaged or no file falls back to the program's own file, and the user
    // is told which file, why, and what is used instead.
    struct Case {
        const char* name;
        std::string path;
        const char* reader;
        bool damage;
        const char* reason;
    };
    const std::string folder = TestSupport::makeTempDir("not-a-file");
    const Case cases[] = {
        {"unknown reader", chosen, "com.example.nothing", false, "is not available"},
        {"missing file", f.dir + "/gone.trddb", QxDataSelectorDlg::kDefaultReaderId, false, "no longer exists"},
        {"damaged file", f.dir + "/damaged.trddb", QxDataSelectorDlg::kDefaultReaderId, true,
         "damaged or is not a database"},
        {"a folder", folder, QxDataSelectorDlg::kDefaultReaderId, false, "damaged or is not a database"},
    };
    std::vector<wxString> told;
    qxSetUserNoticeSink([&](const wxString& text) { told.push_back(text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.damage)
            writeGarbage(c.path);
        f.config.Write("/app/db/default_data_path", wxString(c.path));
        f.config.Write("/app/db/default_data_provider", c.reader);
        told.clear();
        EXPECT_EQ(pathOf(f.load()), f.data + "/hist.trddb");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].Contains(wxString(c.path))) << told[0];
        EXPECT_TRUE(told[0].Contains(c.reason)) << told[0];
        EXPECT_TRUE(told[0].Contains(wxString(f.data + "/hist.trddb\" is used instead"))) << told[0];
        EXPECT_EQ(f.config.Read("/app/db/default_data_path", wxString()), wxString(c.path));
        if (c.damage) {
            EXPECT_EQ(fs::file_size(c.path), 23u + 2048u) << "the damaged file was touched";
        }
    }
    qxSetUserNoticeSink(nullptr);
}

// A database another program holds is never replaced by a fresh one: the
// start-up stops and says it is in use.
TEST(DataSelector, ABusyDatabaseIsInUseNeverAFallback)
{
    ASSERT_NE(historyReader(), nullptr);
    Fixture f;
    ASSERT_TRUE(f.load());
    const std::string own = f.data + "/hist.trddb";
    const std::string chosen = f.dir + "/mine.trddb";
    {
        int error = 0;
        QxObjectSmartPtr<QxDatabase> created(historyReader()->openDatabase(chosen, wxString(), &error));
        ASSERT_TRUE(created) << error;
    }
    for (const std::string& held : {own, chosen}) {
        SCOPED_TRACE(held);
        f.config.Write("/app/db/default_data_path", held == chosen ? wxString(chosen) : wxString());
        f.config.Write("/app/db/default_data_provider", QxDataSelectorDlg::kDefaultReaderId);
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(held.c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        wxString why;
        EXPECT_FALSE(f.load(&why));
        EXPECT_TRUE(why.Contains("in use")) << why;
        EXPECT_TRUE(why.Contains(wxString(held))) << why;
        sqlite3_close(writer);
    }
    EXPECT_FALSE(fs::exists(f.data + "/hist1.trddb")) << "a fresh database was made";
}

// No database can be used where the file system refuses every lock: the
// start says so, blames no other program, and leaves the data folder as it
// found it, whether it was to make the database or open the one there.
TEST(DataSelector, AFileSystemWithoutLocksIsToldAsSuchAndLeftAsItWas)
{
    ASSERT_NE(historyReader(), nullptr);
    Fixture first, later;
    ASSERT_TRUE(later.load());
    const auto made = fs::last_write_time(later.data + "/hist.trddb");
    {
        NoFileLocks refused;
        ASSERT_TRUE(refused.ok) << "SQLite takes no stand-in for its calls";
        for (Fixture* f : {&first, &later}) {
            SCOPED_TRACE(f == &first ? "first start" : "a later start");
            wxString why;
            EXPECT_FALSE(f->load(&why));
            EXPECT_TRUE(why.Contains(wxString::Format("The file system of the folder \"%s\" does not support file "
                                                      "locking",
                                                      f->data)))
                << why;
            EXPECT_FALSE(why.Contains("another program")) << why;
        }
    }
    EXPECT_FALSE(fs::exists(first.data)) << "the folder the start made stayed";
    EXPECT_EQ(std::distance(fs::directory_iterator(later.data), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::last_write_time(later.data + "/hist.trddb"), made);
    EXPECT_EQ(pathOf(first.load()), first.data + "/hist.trddb") << "locks had again";
}

TEST(DataSelector, DamagedDefaultFilesAreStepsToTheNextNumber)
{
    ASSERT_NE(historyReader(), nullptr);
    Fixture f;
    fs::create_directories(f.data);
    writeGarbage(f.data + "/hist.trddb");
    EXPECT_EQ(pathOf(f.load()), f.data + "/hist1.trddb");
    writeGarbage(f.data + "/hist1.trddb");
    EXPECT_EQ(pathOf(f.load()), f.data + "/hist2.trddb");
    EXPECT_EQ(fs::file_size(f.data + "/hist.trddb"), 23u + 2048u);
}

// The empty files an earlier build's first start on a full disk left, one
// for every name it tried, hold nothing of the user's: the start takes the
// first as its new database and says nothing.
TEST(DataSelector, EmptyFilesLeftByAnEarlierStartAreNewDatabases)
{
    ASSERT_NE(historyReader(), nullptr);
    Fixture f;
    fs::create_directories(f.data);
    for (int n = 0; n <= QxDataSelectorDlg::kMaxNumberedFiles; ++n)
        std::ofstream(f.data + (n == 0 ? std::string("/hist.trddb") : "/hist" + std::to_string(n) + ".trddb"));
    std::vector<wxString> told;
    qxSetUserNoticeSink([&told](const wxString& text) { told.push_back(text); });
    wxString why;
    const QxObjectSmartPtr<QxDatabase> db = f.load(&why);
    qxSetUserNoticeSink(nullptr);
    EXPECT_EQ(pathOf(db), f.data + "/hist.trddb") << why;
    EXPECT_TRUE(told.empty()) << told.front();
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->isReadOnly());
    EXPECT_GT(fs::file_size(f.data + "/hist.trddb"), 0u);
    EXPECT_EQ(fs::file_size(f.data + "/hist1.trddb"), 0u) << "only the file used is made a database";
}

TEST(DataSelector, NoDatabasePossibleSaysWhy)
{
    ASSERT_NE(historyReader(), nullptr);
    Fixture f;
    // A file where the data folder belongs.
    std::ofstream(f.data) << "in the way";
    wxString why;
    EXPECT_FALSE(f.load(&why));
    EXPECT_TRUE(why.Contains("could not be created")) << why;

    // Without the history-database reader there is no default at all.
    Fixture g;
    QxObjectSmartPtr<QxDataReader> reader(historyReader());
    QxDataReaderRepository::instance()->delObj(reader.get());
    EXPECT_FALSE(g.load(&why));
    EXPECT_TRUE(why.Contains(QxDataSelectorDlg::kDefaultReaderId)) << why;
    EXPECT_FALSE(fs::exists(g.data)) << "nothing is created without a reader";
    QxDataReaderRepository::instance()->addObj(reader.get());
}

namespace {

// The dialog with its controls reachable and its messages recorded.
class TestSelectorDlg : public QxDataSelectorDlg {
public:
    TestSelectorDlg(wxConfigBase& store, const QxDatabase* open)
        : QxDataSelectorDlg(nullptr), m_store(store), m_open(open)
    {
    }
    void init()
    {
        wxInitDialogEvent ev(GetId());
        ProcessWindowEvent(ev);
    }
    void click(wxButton* button)
    {
        wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
        ev.SetEventObject(button);
        button->ProcessWindowEvent(ev);
    }
    void chooseFormat(int index)
    {
        m_format->SetSelection(index);
        wxCommandEvent ev(wxEVT_CHOICE, m_format->GetId());
        ev.SetEventObject(m_format);
        ev.SetInt(index);
        m_format->ProcessWindowEvent(ev);
    }
    using FBDataSelectorDlg::m_browse;
    using FBDataSelectorDlg::m_details;
    using FBDataSelectorDlg::m_format;
    using FBDataSelectorDlg::m_location;
    using FBDataSelectorDlg::m_ok;
    std::vector<wxString> messages;

protected:
    int showMessage(const wxString& text, long) override
    {
        messages.push_back(text);
        return wxNO;
    }
    const QxDatabase* openDatabaseOfProgram() const override { return m_open; }
    wxConfigBase& config() const override { return m_store; }

private:
    wxConfigBase& m_store;
    const QxDatabase* m_open;
};

int formatIndex(wxChoice* choice, const wxString& display)
{
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (choice->GetString(i) == display)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

} // namespace

TEST(DataSelectorDialog, OkOpensTheChosenDatabaseAndStoresTheChoice)
{
    QxDataReader* reader = historyReader();
    ASSERT_NE(reader, nullptr);
    Fixture f;
    QxObjectSmartPtr<QxDatabase> open = f.load();
    ASSERT_TRUE(open);

    auto* dlg = new TestSelectorDlg(f.config, open.get());
    dlg->init();
    const int index = formatIndex(dlg->m_format, reader->displayName());
    ASSERT_NE(index, wxNOT_FOUND);
    EXPECT_FALSE(dlg->m_ok->IsEnabled()) << "OK without a format";
    EXPECT_FALSE(dlg->m_browse->IsEnabled());
    dlg->chooseFormat(index);
    EXPECT_TRUE(dlg->m_browse->IsEnabled());
    EXPECT_FALSE(dlg->m_ok->IsEnabled()) << "OK without a location";
    EXPECT_FALSE(dlg->m_details->IsEnabled()) << "the reader has no options";

    // The database the program has open already is refused.
    dlg->m_location->ChangeValue(open->path());
    dlg->m_ok->Enable();
    dlg->click(dlg->m_ok);
    ASSERT_EQ(dlg->messages.size(), 1u);
    EXPECT_EQ(dlg->messages[0], "Selected database is already in use.");
    EXPECT_FALSE(dlg->database());

    // A damaged file is reported with its error and nothing is stored.
    const std::string damaged = f.dir + "/damaged.trddb";
    writeGarbage(damaged);
    dlg->m_location->ChangeValue(damaged);
    dlg->click(dlg->m_ok);
    ASSERT_EQ(dlg->messages.size(), 2u);
    EXPECT_TRUE(dlg->messages[1].StartsWith("There was an error while trying to open database:\n"))
        << dlg->messages[1];
    EXPECT_FALSE(dlg->database());
    EXPECT_FALSE(f.config.HasEntry("/app/db/default_data_path"));

    // A new file in a folder that does not exist yet is created and stored.
    // (Showing the dialog initialises it again, so the location is typed in then.)
    const std::string chosen = f.dir + "/new/folder/chosen.trddb";
    dlg->CallAfter([dlg, chosen] {
        dlg->m_location->ChangeValue(chosen);
        dlg->click(dlg->m_ok);
    });
    EXPECT_EQ(dlg->ShowModal(), wxID_OK);
    ASSERT_TRUE(dlg->database());
    EXPECT_EQ(pathOf(dlg->database()), chosen);
    EXPECT_EQ(f.config.Read("/app/db/default_data_path", wxString()), wxString(chosen));
    EXPECT_EQ(f.config.Read("/app/db/default_data_provider", wxString()),
              wxString(QxDataSelectorDlg::kDefaultReaderId));

    // Choosing the same format again keeps the location.
    dlg->chooseFormat(index);
    EXPECT_EQ(dlg->m_location->GetValue(), wxString(chosen));
    dlg->Destroy();
}

namespace {

// The Quillbar reader, registered again after a stand-in application
// emptied the registry.
QxDataReader* quillbarReader()
{
    return TestSupport::pluginReader("quillbar.trdx", "com.Corvane.Trendoria.quillbar");
}

// Whether every control of the dialog lies wholly inside its client area
// and none stands on another; what is wrong, when not.
std::string laidOutWhole(wxDialog* dialog)
{
    const wxRect client(dialog->GetClientSize());
    std::vector<wxWindow*> shown;
    for (wxWindow* child : dialog->GetChildren())
        if (child->IsShown())
            shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxRect r = shown[i]->GetRect();
        if (!client.Contains(r))
            return wxString(shown[i]->GetClassInfo()->GetClassName()).utf8_string() + " " +
                   shown[i]->GetLabel().utf8_string() + " reaches out of the dialog";
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (r.Intersects(shown[j]->GetRect()))
                return shown[i]->GetLabel().utf8_string() + " and " + shown[j]->GetLabel().utf8_string() +
                       " overlap";
    }
    return std::string();
}

} // namespace

// Change Database under a window manager, with the user's keys: the dialog
// shows all of itself; a database file's path typed into Location and
// Return open it; a Quillbar folder's path typed into the folder chooser and
// Return choose it.
TEST(DataSelectorDialog, TheUserTypesTheLocationOrTheFolderAndEverythingShows)
{
    TestSupport::Desktop desktop(1000);
    ASSERT_TRUE(desktop.ok());
    framestest::ScopedDatabase scoped;
    QxDataReader* history = historyReader();
    QxDataReader* quillbar = quillbarReader();
    ASSERT_TRUE(history && quillbar);
    const std::string dir = TestSupport::makeTempDir("change-database");

    const std::string newFile = dir + "/typed/new.trddb";
    const std::string folder = TestSupport::fixturePath("quillbar/daily-40");
    const struct {
        const char* what;
        QxDataReader* format;
        std::string typed;
        bool browsed; // typed into the folder chooser Browse opens, else into Location
        std::string opened;
    } ways[] = {
        {"location typed", history, newFile, false, newFile},
        {"folder typed in the chooser", quillbar, folder, true, folder},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QxDataSelectorDlg dialog(nullptr);
        std::string laidOut = "not looked at";
        wxString shownLocation;
        TestSupport::DialogAnswers answers(TestSupport::DialogAnswers::kShowBoxes,
                                           TestSupport::DialogAnswers::Others::Show);
        TestSupport::DialogsLookedAt looked(
            [&](wxDialog* d) {
                if (d != &dialog) {
                    // Browse's folder chooser: the path typed, then Return.
                    EXPECT_TRUE(TestSupport::xdotool({"key", "ctrl+l"}));
                    EXPECT_TRUE(TestSupport::xdotool({"type", "--delay", "20", way.typed}));
                    xdotoolLater({"key", "Return"});
                    return;
                }
                laidOut = laidOutWhole(d);
                auto* format = static_cast<wxChoice*>(d->FindWindow(wxWindow::FindWindowByLabel("Data &Format:", d)
                                                                        ->GetNextSibling()->GetId()));
                ASSERT_NE(format, nullptr);
                format->SetStringSelection(way.format->displayName());
                wxCommandEvent chosen(wxEVT_CHOICE, format->GetId());
                chosen.SetEventObject(format);
                format->ProcessWindowEvent(chosen);
                wxWindow* browse = wxWindow::FindWindowByLabel("&Browse ...", d);
                auto* location = static_cast<wxTextCtrl*>(browse->GetPrevSibling());
                if (way.browsed) {
                    EXPECT_TRUE(TestSupport::clickAt(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2)));
                    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !location->GetValue().empty(); }, 10000))
                        << "the chooser gave its folder";
                    shownLocation = location->GetValue();
                    wxWindow* ok = d->FindWindow(wxID_OK);
                    // The chooser's frame stays over OK until a busy window
                    // manager has taken its closing in; the dialog activated
                    // through the manager comes after that.
                    EXPECT_TRUE(TestSupport::focusFrame(d, ok));
                    EXPECT_TRUE(TestSupport::clickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
                } else {
                    EXPECT_TRUE(TestSupport::clickAt(location, wxPoint(20, location->GetSize().y / 2)));
                    EXPECT_TRUE(TestSupport::xdotool({"type", "--delay", "20", way.typed}));
                    shownLocation = location->GetValue();
                    xdotoolLater({"key", "Return"});
                }
            },
            "change-database-");
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(laidOut, "") << "laid out whole";
        EXPECT_EQ(shownLocation, wxString(way.typed));
        ASSERT_TRUE(dialog.database());
        EXPECT_EQ(pathOf(dialog.database()), fs::weakly_canonical(way.opened).string());
    }
}
