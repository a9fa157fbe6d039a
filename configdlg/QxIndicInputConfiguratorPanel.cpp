/*
 * Builds the input page as a choice whose entries are the input price kinds followed by the
 * outputs of each added source indicator, with m_values holding each entry's client value in step
 * with the choice's items. Source indicators are kept alive in m_sources, and an entry's value
 * packs the source's position and output index through inputEntryValue, read back by
 * inputEntrySeries. A pick goes through applySelection, which asks mayTake whether the input tree
 * stays within the build limit before writing the series into the indicator; a refused pick
 * restores the entry of the input as it stands.
 */
#include "configdlg/QxIndicInputConfiguratorPanel.h"

#include "ui/QxAppContext.h"
#include "configdlg/QxGraphicConfigRules.h"
#include "configdlg/QxIndicatorSelectionDlg.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorLinks.h"
#include "core/QxSeriesText.h"
#include "ui/QxMessages.h"

#include <wx/button.h>

#include <algorithm>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

QxIndicInputConfiguratorPanel::QxIndicInputConfiguratorPanel(QxIndicator* indicator, unsigned inputIndex,
                                                             wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL), m_indicator(indicator),
      m_inputIndex(inputIndex)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                _("You can use price field or output of another indicator as input to this "
                                  "indicator.")),
               0, wxALL, 5);
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Input &Series:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_choice = new wxChoice(this, wxID_ANY);
    grid->Add(m_choice, 1, wxEXPAND | wxALL, 5);
    sizer->Add(grid, 0, wxEXPAND);
    m_add = new wxButton(this, wxID_ANY, _("Add series from indicator output..."));
    sizer->Add(m_add, 0, wxALL, 5);
    SetSizer(sizer);

    // Price entries go in first, so every indicator-output entry follows them and the last entry
    // appended is always the newest source's last output.
    for (uint32_t kind : inputPriceKinds()) {
        wxString text;
        priceFieldName(kind, text);
        appendEntry(text, kind);
    }
    // Only an input fed by a valid indicator gets that indicator listed here, so its entry exists
    // for selectSeries; a price input is found among the price entries.
    const QxSeriesId current = indicator->getInputSeries(inputIndex);
    if (current.kind() == QxSeriesId::eSeriesIndicator && current.isValid())
        addIndicatorOutputs(current.indicator());
    selectSeries(current);

    m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { applySelection(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addFromIndicatorOutput(); });
}

void QxIndicInputConfiguratorPanel::appendEntry(const wxString& text, uint32_t value)
{
    // Every entry must go through here so m_values stays index-aligned with the choice's items;
    // applySelection reads m_values by the choice's index.
    m_choice->Append(text);
    m_values.push_back(value);
}

bool QxIndicInputConfiguratorPanel::addIndicatorOutputs(QxIndicator* source)
{
    if (!source || m_sources.size() >= kMaxInputSources)
        return false;
    // Taken before push_back, so it is the new source's index, which inputEntryValue packs with
    // each output index.
    const unsigned position = static_cast<unsigned>(m_sources.size());
    m_sources.push_back(QxObjectSmartPtr<QxIndicator>(source));
    // Outputs past kMaxInputSources get no entry.
    const size_t outputs = std::min<size_t>(source->outputInfos().size(), kMaxInputSources);
    for (unsigned i = 0; i < outputs; ++i) {
        wxString text;
        indicatorSeriesText(source, i, text);
        appendEntry(text, inputEntryValue(position, i));
    }
    // Past the last position an entry value can name, nothing more is added.
    m_add->Enable(m_sources.size() < kMaxInputSources);
    Layout();
    return true;
}

void QxIndicInputConfiguratorPanel::selectSeries(const QxSeriesId& id)
{
    // A value of 0 leaves the selection untouched, as does a value no entry holds; otherwise the
    // first entry with that value is selected.
    const uint32_t value = inputEntryValueOf(id, m_sources);
    if (value == 0)
        return;
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value) {
            m_choice->SetSelection(static_cast<int>(i));
            return;
        }
}

bool QxIndicInputConfiguratorPanel::mayTake(const QxSeriesId& id)
{
    if (!id.indicator())
        return true;
    // A price series has no indicator and is always taken; for an indicator, the size of this
    // indicator's input tree with id on inputIndex is counted and must not exceed
    // kMaxBuiltIndicators.
    const size_t count = QxIndicatorLinks::inputTreeSizeWith(*m_indicator, m_inputIndex, id,
                                                             QxIndicatorLinks::kMaxJoinedIndicators);
    if (count <= QxIndicatorLinks::kMaxBuiltIndicators)
        return true;
    qxShowError(QxIndicatorLinks::tooManyIndicatorsText(*id.indicator(), count, _("The input stays as it was.")),
                this);
    return false;
}

void QxIndicInputConfiguratorPanel::applySelection()
{
    const int sel = m_choice->GetSelection();
    if (sel == wxNOT_FOUND || static_cast<size_t>(sel) >= m_values.size())
        return;
    const QxSeriesId id = inputEntrySeries(m_values[sel], m_sources);
    if (!mayTake(id)) {
        // The entry of the input as it stays (none when it has none).
        m_choice->SetSelection(wxNOT_FOUND);
        selectSeries(m_indicator->getInputSeries(m_inputIndex));
        return;
    }
    // A refused input (a cycle) leaves the indicator's as it was.
    m_indicator->setInputSeries(m_inputIndex, id);
}

bool QxIndicInputConfiguratorPanel::TransferDataFromWindow()
{
    // Applied again on OK; always true, so a refused pick never holds the dialog open.
    applySelection();
    return true;
}

void QxIndicInputConfiguratorPanel::addFromIndicatorOutput()
{
    if (m_sources.size() >= kMaxInputSources)
        return;
    // A private dialog: the shared one may be running already.
    QxIndicatorSelectionDlg dlg(qxActiveFrame());
    // Flags 5 are 1 and 4: the copy's configure shows the parameters and input series pages,
    // without graphics, and no drag is allowed. The smart pointer takes the first reference of the
    // returned copy.
    QxObjectSmartPtr<QxIndicator> chosen(dlg.chooseIndicator(5, false));
    if (!chosen || chosen->outputInfos().empty())
        return;
    // Checked on output 0 before listing, so a refused indicator is neither kept nor given
    // entries.
    if (!mayTake(QxSeriesId(chosen.get(), 0)) || !addIndicatorOutputs(chosen.get()))
        return;
    // Selects the new source's last output and applies it, which runs mayTake again for that
    // output.
    m_choice->SetSelection(static_cast<int>(m_choice->GetCount()) - 1);
    applySelection();
}
