#include "trading/QxStockIdeaFinderDlg.h"

#include "core/QxCurrentDatabase.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "core/QxUtils.h"
#include "core/platform/QxFileDialogExt.h"
#include "securities/QxSymbolSelectionDlg.h"
#include "trading/DlgSystemManager.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "core/trading/QxIdeaScan.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/intl.h>

#include <wx/progdlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_set>

namespace {

// The application's store, which it makes the framework's.
wxConfigBase* config() { return wxConfigBase::Get(); }

// Runs with the configuration's current path set to the dialog's group.
template <class F>
void inDialogGroup(F f)
{
    wxConfigBase* cfg = config();
    if (!cfg)
        return;
    const wxString previous = cfg->GetPath();
    cfg->SetPath("/dlg/stock_idea_finder/");
    f(*cfg);
    cfg->SetPath(previous);
}

void showError(const wxString& text, wxWindow* parent)
{
    qxShowError(text, parent);
}

// How many securities the list took, chosen by the user or read from a
// file, then leftOut: how many more it did not take, and why.
void warnLeftOut(size_t taken, bool fromFile, const wxString& leftOut, wxWindow* parent)
{
    const wxString took =
        fromFile ? wxString::Format(wxPLURAL("%zu security was loaded.", "%zu securities were loaded.", taken), taken)
                 : wxString::Format(wxPLURAL("%zu security was chosen.", "%zu securities were chosen.", taken), taken);
    qxShowWarning(took + " " + leftOut, parent);
}

} // namespace

QxStockIdeaFinderDlg::QxStockIdeaFinderDlg(wxWindow* parent) : FBDlgStockIdeaFinder(parent)
{
    m_bitmap->SetBitmap(wxArtProvider::GetBitmap(wxART_INFORMATION, "wxART_OTHER_C"));
    const int w = m_listSymbols->GetClientSize().GetWidth();
    m_listSymbols->InsertColumn(0, _("Symbol"), wxLIST_FORMAT_LEFT, w / 3);
    m_listSymbols->InsertColumn(1, _("Name"), wxLIST_FORMAT_LEFT, w - w / 3);
    m_listSymbols->setTextOf([this](long row, long column) {
        if (row < 0 || static_cast<size_t>(row) >= m_symbols.size())
            return wxString();
        const QxIdeaFinderSymbolList::Row& symbol = m_symbols[static_cast<size_t>(row)];
        return wxString::FromUTF8(column == 0 ? symbol.ticker : symbol.name);
    });
    inDialogGroup([this](wxConfigBase& cfg) {
        const wxDateTime today = wxDateTime::Today();
        m_dateTill->SetValue(today);
        m_dateFrom->SetValue(today - wxDateSpan::Days(static_cast<int>(cfg.ReadLong("day_range", 3))));
    });
    const wxSize fitting = GetSizer()->Fit(this);
    const wxSize wanted(651, 520);
    SetSize(std::max(fitting.x, wanted.x), std::max(fitting.y, wanted.y));
    m_btnOk->SetDefault();
}

QxStockIdeaFinderDlg::~QxStockIdeaFinderDlg()
{
    const int days = ideaFinderDaysBefore(m_dateTill->GetValue(), m_dateFrom->GetValue());
    inDialogGroup([days](wxConfigBase& cfg) { cfg.Write("day_range", static_cast<long>(days)); });
}

void QxStockIdeaFinderDlg::getSecurityIds(std::vector<unsigned>& ids) const
{
    const std::vector<unsigned> listed = m_symbols.ids();
    ids.insert(ids.end(), listed.begin(), listed.end());
}

void QxStockIdeaFinderDlg::showSymbols()
{
    // Rows have moved: a selection of them would now name others.
    m_listSymbols->unselectAll();
    m_listSymbols->SetItemCount(static_cast<long>(m_symbols.size()));
    m_listSymbols->Refresh();
    m_btnRemoveSymbols->Enable(false);
}

bool QxStockIdeaFinderDlg::validate()
{
    m_lookFor = (m_checkLongEntry->IsChecked() ? 1u : 0u) | (m_checkLongExit->IsChecked() ? 2u : 0u) |
                (m_checkShortEntry->IsChecked() ? 4u : 0u) | (m_checkShortExit->IsChecked() ? 8u : 0u);
    if (m_lookFor == 0) {
        showError(_("You need to specify what signals you are looking for."), this);
        m_checkLongEntry->SetFocus();
        return false;
    }
    m_from = m_dateFrom->GetValue();
    m_till = m_dateTill->GetValue();
    if (m_from.IsLaterThan(m_till)) {
        showError(_("Invalid date range."), nullptr);
        return false;
    }
    m_from = m_from.GetDateOnly();
    m_till = m_till.GetDateOnly();
    m_periodicity = m_choicePeriodicity->getPeriodFromChoice();
    if (!m_system) {
        showError(_("Please specify what systems you want to use."), this);
        m_textSystem->SetFocus();
        return false;
    }
    if (m_symbols.empty()) {
        showError(_("Please specify symbols to look for ideas."), this);
        m_listSymbols->SetFocus();
        return false;
    }
    return true;
}

void QxStockIdeaFinderDlg::setSystem(QxTradingSystem* system)
{
    m_system = system;
    m_textSystem->SetValue(system ? system->getName().string() : wxString());
    if (!system)
        return;
    const Qx::QxTradingSystemType type = system->getType();
    const bool hasLong = (type & Qx::eLongOnly) != 0;
    const bool hasShort = (type & Qx::eShortOnly) != 0;
    if (!hasLong) {
        m_checkLongEntry->SetValue(false);
        m_checkLongExit->SetValue(false);
    }
    if (!hasShort) {
        m_checkShortEntry->SetValue(false);
        m_checkShortExit->SetValue(false);
    }
    m_checkLongEntry->Enable(hasLong);
    m_checkLongExit->Enable(hasLong);
    m_checkShortEntry->Enable(hasShort);
    m_checkShortExit->Enable(hasShort);
}

void QxStockIdeaFinderDlg::onSelectSystem(wxCommandEvent&)
{
    DlgSystemManager manager(this, true);
    if (manager.ShowModal() == wxID_OK)
        setSystem(manager.getSelectedSystem().get());
}

bool QxStockIdeaFinderDlg::hasSelectedRows() const
{
    // Asked row by row: the list's own count keeps deleted selected rows.
    return m_listSymbols->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1;
}

void QxStockIdeaFinderDlg::onListSelectionChanged(wxListEvent& event)
{
    m_btnRemoveSymbols->Enable(hasSelectedRows());
    event.Skip();
}

void QxStockIdeaFinderDlg::onListKeyDown(wxListEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        wxCommandEvent remove;
        onRemoveSymbols(remove);
    }
    event.Skip();
}

void QxStockIdeaFinderDlg::onRemoveSymbols(wxCommandEvent&)
{
    const std::vector<long> rows = m_listSymbols->selectedRows();
    if (rows.empty())
        return;
    m_symbols.remove(std::vector<size_t>(rows.begin(), rows.end()));
    showSymbols();
}

void QxStockIdeaFinderDlg::addSecurities(const std::vector<unsigned>& securityIds)
{
    QxDatabase* db = qxCurrentDatabase();
    if (!db)
        return;
    std::vector<QxIdeaFinderSymbolList::Row> rows;
    rows.reserve(securityIds.size());
    std::unordered_set<unsigned> asked;
    // The list is one the parameter file can hold: rows past that are not
    // added, and the user is told why.
    const size_t capacity = ideaFinderSymbolsCapacity();
    size_t bytes = m_symbols.fileBytes();
    size_t refused = 0;
    for (unsigned id : securityIds) {
        // Listed already, or asked for twice: looked up once.
        if (m_symbols.contains(id) || !asked.insert(id).second)
            continue;
        // The database hands the security out uncounted: held here, let go at the end.
        QxObjectSmartPtr<QxSecurity> security(db->getSecurity(id));
        QxIdeaFinderSymbol symbol;
        if (!security || !ideaFinderSymbolOf(db, id, symbol))
            continue;
        const size_t rowBytes = ideaFinderSymbolBytes(symbol);
        if (refused > 0 || bytes + rowBytes > capacity) {
            ++refused;
            continue;
        }
        bytes += rowBytes;
        rows.push_back({id, security->ticker() ? security->ticker() : "", security->name() ? security->name() : "",
                        rowBytes});
    }
    if (m_symbols.add(std::move(rows)) > 0)
        showSymbols();
    if (refused > 0)
        showError(wxString::Format(wxPLURAL("%zu security was not added", "%zu securities were not added", refused),
                                   refused) +
                      wxString::Format(_(": with it the list could not be saved, as its file would be more than the "
                                         "%zu bytes Trendoria reads back. The list holds %zu securities."),
                                       ideaFinderParamsMaxBytes(), m_symbols.size()),
                  this);
}

void QxStockIdeaFinderDlg::onAddSymbols(wxCommandEvent&)
{
    QxSymbolSelectionDlg* selection = QxSymbolSelectionDlg::get(false);
    if (selection->ShowModal() != wxID_OK)
        return;
    addSecurities(selection->getSelectedIds());
    if (!selection->leftOutOfSelection().empty())
        warnLeftOut(selection->getSelectedIds().size(), false, selection->leftOutOfSelection(), this);
}

void QxStockIdeaFinderDlg::onAddFromLastFinding(wxCommandEvent&)
{
    const std::vector<unsigned>& ids = lastFindingSecurityIds();
    if (ids.empty()) {
        qxShowInformation(_("There is no data from last report."), nullptr);
        return;
    }
    // The finding holds a row per signal; the list holds each security once.
    addSecurities(std::vector<unsigned>(ids));
}

bool QxStockIdeaFinderDlg::saveTo(const wxString& path, wxString* why)
{
    QxIdeaFinderParams params;
    params.system = m_system ? m_system->getName().string() : wxString();
    params.lookFor = m_lookFor;
    params.from = m_from;
    params.till = m_till;
    params.periodicity = m_periodicity;
    QxDatabase* db = qxCurrentDatabase();
    for (unsigned id : m_symbols.ids()) {
        QxIdeaFinderSymbol symbol;
        if (ideaFinderSymbolOf(db, id, symbol))
            params.symbols.push_back(symbol);
    }
    return saveIdeaFinderParams(path, params, wxDateTime::Today(), why);
}

void QxStockIdeaFinderDlg::onSave(wxCommandEvent&)
{
    if (!validate())
        return;
    wxFileDialog dialog(this, _("Save Idea Finding details as"), wxString(), wxString(), _("XML Files (*.xml)|*.xml"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    const wxString path = qxChooseFile(dialog);
    if (path.empty())
        return;
    // The user would otherwise believe the parameters kept.
    wxString why;
    if (!saveTo(path, &why))
        showError(wxString::Format(_("The idea finding details could not be saved to \"%s\": %s."), path, why),
                  this);
}

namespace {

// What the thread reading a parameter file hands back.
struct QxLoadRun {
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    std::atomic<size_t> symbols{0}; // read so far
    QxIdeaFinderParams params;
    QxIdeaFinderLoad loaded = QxIdeaFinderLoad::eUnreadable;
    wxString why;
    // Found over the reader's own handle on the database; or, where the
    // database offers none, the symbols read, found afterwards here.
    std::vector<QxIdeaFinderSymbolList::Row> rows;
    std::vector<QxIdeaFinderSymbol> symbolsRead;
};

QxIdeaFinderSymbolList::Row rowOf(const QxResolvedSymbol& symbol)
{
    return {symbol.id, symbol.ticker.utf8_string(), symbol.name.utf8_string(), symbol.fileBytes};
}

} // namespace

void QxStockIdeaFinderDlg::loadFrom(const wxString& path)
{
    QxDatabase* db = qxCurrentDatabase();
    // The file is read, and its securities found, on a thread of its own
    // over a handle on the database for that thread alone, so that a long
    // file neither holds the program nor leaves the dialog blank: after
    // half a second a progress window shows how far it is, and can stop it.
    QxDatabase* reader = db ? db->openReader() : nullptr;
    if (reader)
        reader->addRef();
    auto run = std::make_shared<QxLoadRun>();
    const std::wstring file = path.ToStdWstring();
    const wxDateTime today = wxDateTime::Today();
    std::thread worker([run, file, today, reader] {
        {
            // The reading drops repeats before the database is asked.
            std::unique_ptr<QxIdeaFinderSymbolResolver> resolver(
                reader ? new QxIdeaFinderSymbolResolver(reader, false) : nullptr);
            QxResolvedSymbol found;
            run->loaded = readIdeaFinderParams(
                wxString(file), today, run->params,
                [&](const QxIdeaFinderSymbol& symbol) {
                    if (run->cancelled)
                        return false;
                    ++run->symbols;
                    if (!resolver)
                        run->symbolsRead.push_back(symbol);
                    else if (resolver->resolve(symbol, found))
                        run->rows.push_back(rowOf(found));
                    return true;
                },
                true, &run->why);
        }
        if (reader)
            reader->release();
        run->done = true;
    });
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<wxProgressDialog> progress;
    while (!run->done) {
        if (!progress && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(500))
            progress.reset(new wxProgressDialog(_("Load Idea Finding details"), _("Reading the file..."), 100, this,
                                                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME));
        if (progress && !run->cancelled &&
            !progress->Pulse(wxString::Format(_("Reading the file: %zu symbols so far..."), run->symbols.load())))
            run->cancelled = true; // the list stays as it was
        std::this_thread::sleep_for(std::chrono::milliseconds(progress ? 50 : 5));
    }
    worker.join();
    progress.reset();
    if (run->cancelled)
        return;
    const QxIdeaFinderParams& params = run->params;
    // A file that cannot be used is refused whole, with its reason; the
    // file the user chose is left as it is: it is theirs, not the program's.
    const auto refuse = [&](const wxString& why) {
        showError(_("Error reading details of idea finding parameters.") + "\n\n" +
                      wxString::Format(_("The file \"%s\" cannot be used. %s"), path, why),
                  this);
    };
    switch (run->loaded) {
    case QxIdeaFinderLoad::eUnreadable:
        showError(_("Error reading details of idea finding parameters.") + "\n\n" +
                      wxString::Format(_("The file \"%s\" could not be read. %s"), path, run->why),
                  this);
        return;
    case QxIdeaFinderLoad::eNoData:
    case QxIdeaFinderLoad::eDamaged: refuse(run->why); return;
    case QxIdeaFinderLoad::eLoaded: break;
    }
    // Without its system the rest of the file finds nothing: not half of it.
    // Names reading alike are one name: a file of "my  system" loads "My System".
    QxObjectSmartPtr<QxTradingSystem> system;
    if (!params.system.empty()) {
        QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
        const QxAtom listed = store->listedNameLike(params.system);
        system = store->getSystem(listed.isNull() ? QxAtom(params.system) : listed);
    }
    if (!system) {
        refuse(params.system.empty()
                   ? _("It names no trading system.")
                   : wxString::Format(_("It names the trading system \"%s\", which does not exist."), params.system));
        return;
    }
    std::vector<QxIdeaFinderSymbolList::Row> rows = std::move(run->rows);
    if (!reader && db) {
        QxIdeaFinderSymbolResolver resolver(db, false);
        QxResolvedSymbol found;
        for (const QxIdeaFinderSymbol& symbol : run->symbolsRead)
            if (resolver.resolve(symbol, found))
                rows.push_back(rowOf(found));
    }
    // Each symbol of the file was handed on once: those not found are left out.
    const size_t leftOut = run->symbols - rows.size();
    m_symbols.clear();
    m_symbols.add(std::move(rows));
    showSymbols();
    if (leftOut > 0)
        warnLeftOut(m_symbols.size(), true,
                    wxString::Format(wxPLURAL("%zu more security of the file is not among them: the database holds "
                                              "no security of its category and ticker.",
                                              "%zu more securities of the file are not among them: the database "
                                              "holds no securities of their categories and tickers.",
                                              leftOut),
                                     leftOut),
                    this);

    m_system = system;
    m_textSystem->SetValue(system->getName().string());
    // Loaded signals are checked even where the system's type disabled the box.
    m_checkLongEntry->SetValue((params.lookFor & 1) != 0);
    m_checkLongExit->SetValue((params.lookFor & 2) != 0);
    m_checkShortEntry->SetValue((params.lookFor & 4) != 0);
    m_checkShortExit->SetValue((params.lookFor & 8) != 0);
    m_dateFrom->SetValue(params.from);
    m_dateTill->SetValue(params.till);
    m_choicePeriodicity->setPeriodChoice(params.periodicity);
}

void QxStockIdeaFinderDlg::onLoad(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Load Idea Finding details"), wxString(), wxString(), _("XML Files (*.xml)|*.xml"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const wxString path = qxChooseFile(dialog);
    if (!path.empty())
        loadFrom(path);
}

void QxStockIdeaFinderDlg::onCancel(wxCommandEvent&)
{
    if (!m_symbols.empty() && !qxAskYesNo(_("Are you sure you want to cancel?"), this))
        return;
    EndModal(wxID_CANCEL);
}

void QxStockIdeaFinderDlg::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/find_stock_ideas.htm"); }

void QxStockIdeaFinderDlg::onOk(wxCommandEvent&)
{
    if (validate())
        EndModal(wxID_OK);
}
