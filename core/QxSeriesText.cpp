/*
 * Composes the names of series shown to the user; seriesIdText dispatches on the kind to a
 * constant's number, an indicator's name or a price field's name.
 */
#include "core/QxSeriesText.h"

#include "core/QxIndicator.h"
#include "core/QxSeriesId.h"

#include <wx/intl.h>

bool priceFieldName(uint32_t kind, wxString& text)
{
    switch (kind) {
    case QxSeriesId::eSeriesOpen:
        text = _("Open");
        return true;
    case QxSeriesId::eSeriesHigh:
        text = _("High");
        return true;
    case QxSeriesId::eSeriesLow:
        text = _("Low");
        return true;
    case QxSeriesId::eSeriesClose:
        text = _("Close");
        return true;
    case QxSeriesId::eSeriesVolume:
        text = _("Volume");
        return true;
    case QxSeriesId::eSeriesOpenInterest:
        text = _("Open Interest");
        return true;
    default:
        return false;
    }
}

bool indicatorSeriesText(QxIndicator* indicator, uint32_t outputIndex, wxString& text)
{
    // No indicator: false, and text is left untouched.
    if (!indicator)
        return false;
    wxString result = indicator->getDisplayName();
    const std::vector<QxAtom>& outputs = indicator->outputInfos();
    // With one output, or an index outside the outputs, the display name stands alone.
    if (outputs.size() > 1 && outputIndex < outputs.size())
        result << "." << outputs[outputIndex].string();
    text = result;
    return true;
}

bool seriesIdText(const QxSeriesId& id, wxString& text)
{
    switch (id.kind()) {
    case QxSeriesId::eSeriesConstant:
        text = wxString::FromDouble(id.value());
        return true;
    case QxSeriesId::eSeriesIndicator: {
        // Our own reference: naming the indicator may run code that drops
        // the caller's last one.
        QxObjectSmartPtr<QxIndicator> indicator(id.indicator());
        return indicatorSeriesText(indicator.get(), id.outputIndex(), text);
    }
    default:
        // Price kinds get their name; any other kind, including 0, makes priceFieldName return
        // false.
        return priceFieldName(id.kind(), text);
    }
}
