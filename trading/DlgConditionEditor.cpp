/*
 * Edits one trading-system condition made of a first series, a condition kind from the condition
 * factory and, unless the kind takes one series, a second series. The constructor gathers the
 * indicators of the system's four signals into m_indicators and fills both series choices with
 * copies of QxSeriesItem as client data, and the kind choice with the factory's names. Command
 * items in the series choices either add a chosen indicator's outputs to both lists or ask for a
 * fixed value, which becomes a constant row. m_secondShown remembers the last real second series
 * so a failed prompt can go back to it. setCondition preselects an existing condition, and onOk
 * checks the three choices and stores a configured clone of the chosen prototype in m_result.
 */
#include "trading/DlgConditionEditor.h"

#include "configdlg/DlgInputTaker.h"
#include "configdlg/QxIndicatorSelectionDlg.h"
#include "core/QxIndicator.h"
#include "core/QxUtils.h"
#include "core/trading/QxCondition.h"
#include "core/trading/QxConditionFactory.h"
#include "core/trading/QxTradingSystem.h"
#include "ui/QxMessages.h"

#include <wx/artprov.h>
#include <wx/sizer.h>

#include <cmath>

namespace {

// The condition list's item data: the kind's name.
class ConditionNameData : public wxClientData {
public:
    // The factory name of one kind row; the choice owns this object as client data.
    explicit ConditionNameData(const QxAtom& name) : name(name) {}
    QxAtom name;
};

// Gives a null atom for any position outside the list, wxNOT_FOUND included, and for a row without
// data.
QxAtom conditionNameAt(wxChoice* list, int position)
{
    if (position < 0 || position >= static_cast<int>(list->GetCount()))
        return QxAtom();
    auto* data = static_cast<ConditionNameData*>(list->GetClientObject(static_cast<unsigned>(position)));
    return data ? data->name : QxAtom();
}

} // namespace

// Indicators from all four signals are gathered, so any indicator used anywhere in the system can
// be compared against.
DlgConditionEditor::DlgConditionEditor(wxWindow* parent, QxTradingSystem* system) : FBDlgConditionEditor(parent)
{
    if (system) {
        collectIndicators(system->getLongEntrySignal(), m_indicators);
        collectIndicators(system->getLongExitSignal(), m_indicators);
        collectIndicators(system->getShortEntrySignal(), m_indicators);
        collectIndicators(system->getShortExitSignal(), m_indicators);
    }
    for (const QxSeriesItem& item : seriesItems(m_indicators, false))
        m_firstSeries->Append(item.text(), new QxSeriesItem(item));
    for (const QxSeriesItem& item : seriesItems(m_indicators, true))
        m_secondSeries->Append(item.text(), new QxSeriesItem(item));
    QxConditionFactory* factory = QxConditionFactory::instance();
    for (const QxAtom& name : factory->names()) {
        QxCondition* prototype = factory->find(name);
        // Shows the prototype's display name and falls back to the atom's own string when the
        // factory has no prototype under that name.
        m_condition->Append(prototype ? prototype->getDisplayName() : name.string(), new ConditionNameData(name));
    }
    m_bitmap->SetBitmap(wxArtProvider::GetBitmap("QxART_bulb", wxART_OTHER));
    // Sizes the dialog to its now filled choices.
    GetSizer()->Fit(this);
}

DlgConditionEditor::~DlgConditionEditor() = default;

// Returns null for -1 or past the end. The cast relies on every row of a series choice having been
// added with a QxSeriesItem, as the constructor and insertItem do.
const QxSeriesItem* DlgConditionEditor::itemAt(wxChoice* list, int position)
{
    if (position < 0 || position >= static_cast<int>(list->GetCount()))
        return nullptr;
    return static_cast<const QxSeriesItem*>(list->GetClientObject(static_cast<unsigned>(position)));
}

// Copies the items in list order, so an index that the find and insert helpers compute on the
// vector is also a row of the choice.
QxSeriesItems DlgConditionEditor::itemsOf(wxChoice* list)
{
    QxSeriesItems items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        items.push_back(*itemAt(list, static_cast<int>(i)));
    return items;
}

void DlgConditionEditor::insertItem(wxChoice* list, size_t position, const QxSeriesItem& item)
{
    list->Insert(item.text(), static_cast<unsigned>(position), new QxSeriesItem(item));
}

// Gives a null id when nothing is selected. A command row yields an id that is not valid.
QxSeriesId DlgConditionEditor::selectedSeries(wxChoice* list) const
{
    const QxSeriesItem* item = itemAt(list, list->GetSelection());
    return item ? item->seriesId(m_indicators) : QxSeriesId::null();
}

// Returns the factory's own prototype, not a copy, so callers must clone it before changing it.
QxCondition* DlgConditionEditor::selectedPrototype() const
{
    const QxAtom name = conditionNameAt(m_condition, m_condition->GetSelection());
    return name.isNull() ? nullptr : QxConditionFactory::instance()->find(name);
}

// Returns the row of an equal constant if there is one. Otherwise it inserts a new constant row at
// constantInsertPosition and returns that row, so the list grows by one.
int DlgConditionEditor::selectConstant(wxChoice* list, double value)
{
    // A damaged file's NaN or infinity is not offered as a value to pick.
    if (!std::isfinite(value))
        return -1;
    const QxSeriesItems items = itemsOf(list);
    const int found = findConstant(items, value);
    if (found != -1)
        return found;
    const size_t position = constantInsertPosition(items);
    insertItem(list, position, QxSeriesItem::constant(value));
    return static_cast<int>(position);
}

// Only constants are added when missing. Any other series must already be listed, or -1 comes
// back.
int DlgConditionEditor::selectSeries(wxChoice* list, const QxSeriesId& id)
{
    if (id.kind() == QxSeriesId::eSeriesConstant)
        return selectConstant(list, id.value());
    return findSeries(itemsOf(list), id, m_indicators);
}

int DlgConditionEditor::insertIndicatorOutputs(wxChoice* list, size_t position)
{
    // Inserts the outputs of the indicator at index position of m_indicators one after another and
    // returns the row of the first, for selection.
    size_t at = outputInsertPosition(itemsOf(list));
    const int first = static_cast<int>(at);
    for (const QxSeriesItem& item : outputItems(m_indicators, position))
        insertItem(list, at++, item);
    return first;
}

// m_result takes the condition even when it is null. The kind loop keeps the last row whose name
// matches, or wxNOT_FOUND if none does.
void DlgConditionEditor::setCondition(QxCondition* condition)
{
    m_result = condition;
    if (!condition)
        return;
    m_firstSeries->SetSelection(selectSeries(m_firstSeries, condition->getFirstSeries()));
    int kind = wxNOT_FOUND;
    for (unsigned i = 0; i < m_condition->GetCount(); ++i)
        if (conditionNameAt(m_condition, static_cast<int>(i)) == condition->getName())
            kind = static_cast<int>(i);
    m_condition->SetSelection(kind);
    // A one-series kind has no second series: it is cleared and the control is disabled.
    if (condition->isSingleSeries()) {
        selectSecond(wxNOT_FOUND);
        m_secondSeries->Enable(false);
    } else {
        selectSecond(selectSeries(m_secondSeries, condition->getSecondSeries()));
        m_secondSeries->Enable(true);
    }
}

// Keeps m_secondShown in step with every programmatic selection of the second list.
void DlgConditionEditor::selectSecond(int position)
{
    m_secondSeries->SetSelection(position);
    m_secondShown = selectedSeries(m_secondSeries);
}

// If the choice is cancelled or the indicator has no outputs, list goes back to row 0. If its
// first output is already listed, that row is selected and nothing is added. Otherwise the outputs
// go into both lists, so both offer the same series, and the dialog is refitted for the wider
// choices.
void DlgConditionEditor::addIndicatorThrough(wxChoice* list, wxChoice* other)
{
    QxObjectSmartPtr<QxIndicator> chosen(QxIndicatorSelectionDlg::get()->chooseIndicator(5, false));
    // An indicator without outputs gives nothing to compare.
    if (!chosen || chosen->outputInfos().empty()) {
        list->SetSelection(0);
        return;
    }
    const int found = findSeries(itemsOf(list), QxSeriesId(chosen.get(), 0), m_indicators);
    if (found != -1) {
        list->SetSelection(found);
        return;
    }
    const size_t position = addIndicator(m_indicators, chosen.get());
    const int first = insertIndicatorOutputs(list, position);
    insertIndicatorOutputs(other, position);
    GetSizer()->Fit(this);
    list->SetSelection(first);
}

void DlgConditionEditor::onFirstSeriesChanged(wxCommandEvent&)
{
    const QxSeriesItem* item = itemAt(m_firstSeries, m_firstSeries->GetSelection());
    if (item && item->kind() == QxSeriesItem::eAddIndicator)
        addIndicatorThrough(m_firstSeries, m_secondSeries);
}

// Cancelling the prompt selects row 0 of the second list.
void DlgConditionEditor::askFixedValue()
{
    DlgInputTaker prompt(_("Fixed value"), _("Provide a fixed value for series"), _("Fixed &Value:"), wxString(),
                         this);
    if (prompt.ShowModal() != wxID_OK) {
        selectSecond(0);
        return;
    }
    double value = 0.0;
    if (!parseFixedValue(prompt.value(), value)) {
        qxShowError(wxString::Format(_("\"%s\" is not a number. Please provide a fixed value such as 70 or 0.5."),
                                     prompt.value()),
                    this);
        // Back to what was shown before "Other fixed value" was chosen.
        selectSecond(m_secondShown.isValid() ? selectSeries(m_secondSeries, m_secondShown) : wxNOT_FOUND);
        return;
    }
    // selectConstant reuses an equal constant row or inserts one. A non-finite value gives
    // wxNOT_FOUND and clears the selection.
    selectSecond(selectConstant(m_secondSeries, value));
}

// Runs after any command item is handled, so m_secondShown ends on whatever row the handler left
// selected.
void DlgConditionEditor::onSecondSeriesChanged(wxCommandEvent&)
{
    const QxSeriesItem* item = itemAt(m_secondSeries, m_secondSeries->GetSelection());
    if (item && item->kind() == QxSeriesItem::eOtherValue)
        askFixedValue();
    else if (item && item->kind() == QxSeriesItem::eAddIndicator)
        addIndicatorThrough(m_secondSeries, m_firstSeries);
    m_secondShown = selectedSeries(m_secondSeries);
}

// Enabling the second list again does not restore a selection cleared for a one-series kind.
void DlgConditionEditor::onConditionChanged(wxCommandEvent&)
{
    QxCondition* prototype = selectedPrototype();
    if (prototype && prototype->isSingleSeries()) {
        selectSecond(wxNOT_FOUND);
        m_secondSeries->Enable(false);
    } else {
        m_secondSeries->Enable(true);
    }
}

void DlgConditionEditor::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/trading_systems.htm#condition_editor"); }

// Focus moves to the offending control only after the error box has been answered.
void DlgConditionEditor::showError(const wxString& message, wxWindow* focus)
{
    qxShowError(message, this);
    focus->SetFocus();
}

// The checks go in order: first series, then kind, then second series, and each failure stops at
// its own message. The clone keeps the factory's prototype unchanged.
void DlgConditionEditor::onOk(wxCommandEvent&)
{
    // A command item ("Add indicator", "Other fixed value") left selected
    // names no series and counts as no choice.
    const QxSeriesId first = selectedSeries(m_firstSeries);
    if (!first.isValid()) {
        showError(_("Please select valid value for first series."), m_firstSeries);
        return;
    }
    QxCondition* prototype = selectedPrototype();
    if (!prototype) {
        showError(_("Please select valid value for condition you want to test."), m_condition);
        return;
    }
    const QxSeriesId second = selectedSeries(m_secondSeries);
    if (!prototype->isSingleSeries() && !second.isValid()) {
        showError(_("Please select valid value for second series."), m_secondSeries);
        return;
    }
    QxObjectSmartPtr<QxCondition> result(prototype->clone());
    result->setFirstSeries(first);
    if (!prototype->isSingleSeries())
        result->setSecondSeries(second);
    m_result = result;
    // Outside a modal loop only the return code is set, so the caller reads wxID_OK without the
    // dialog closing itself.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK); // answered without a loop of its own
}
