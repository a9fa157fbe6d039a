/*
 * Keeps the program's global settings in one process-wide record and moves them to and from a
 * wxConfigBase under "/global/". Each setting is read with its current value as the default, so a
 * missing key leaves that field as it was. write uses the same keys as read, except that the
 * default template is stored only by its file name. Frame sizes are split into an "/x" and a "/y"
 * key. Date-times are stored as ISO text.
 */
#include "app/QxGlobalVars.h"

#include "core/QxErrorCode.h"
#include "core/QxUserNotice.h"
#include "core/platform/wxConfigEx.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace {

// Reads through a long because that is what wxConfigBase::Read takes. When the key is absent, Read
// returns false and the field keeps its value.
void readInt(wxConfigBase& config, const wxString& key, int32_t& field)
{
    long value = field;
    if (config.Read(key, &value, static_cast<long>(field)))
        field = static_cast<int32_t>(value);
}

} // namespace

// A function-local static, so the record is built on the first call and every caller shares that
// one object.
QxGlobalVars& QxGlobalVars::get()
{
    static QxGlobalVars record;
    return record;
}

// Returns the loaded template, or null after telling the user why. When loadFromFile gives no
// reason, the message falls back to the text for its error code.
QxObjectSmartPtr<QxTemplate> qxReadDefaultTemplate(const wxString& path)
{
    QxObjectSmartPtr<QxTemplate> read(new QxTemplate());
    wxString why;
    const int rc = read->loadFromFile(wxFileName(path), &why);
    if (rc == eNoError)
        return read;
    qxNotifyUser(wxString::Format(_("The default template \"%s\" could not be read. %s\nNew charts are "
                                    "made without it until it is mended or another is chosen in "
                                    "Preferences."),
                                  path, why.empty() ? qxErrorCause(rc) : why));
    return nullptr;
}

void QxGlobalVars::read(wxConfigBase& config)
{
    config.Read("showTooltip", &showTooltip, showTooltip);
    config.Read("showLegends", &showLegends, showLegends);
    config.Read("defaultTemplateFileName", &defaultTemplateFileName, defaultTemplateFileName);
    // Loads the template only when the name points at an existing file or folder. If loading
    // fails, defaultTemplate keeps whatever it held before.
    if (!defaultTemplateFileName.empty() &&
        (wxFileName::FileExists(defaultTemplateFileName) || wxFileName::DirExists(defaultTemplateFileName))) {
        if (QxObjectSmartPtr<QxTemplate> read = qxReadDefaultTemplate(defaultTemplateFileName))
            defaultTemplate = read;
    }
    config.Read("useDefaultTemplate", &useDefaultTemplate, useDefaultTemplate);
    // Read into a local so that an out-of-range stored value is dropped. For example, a stored 7
    // leaves priceObjType unchanged, while a stored 2 is taken.
    int32_t type = priceObjType;
    readInt(config, "priceObjType", type);
    if (type >= 0 && type <= 3)
        priceObjType = type;
    readInt(config, "mainZoneHeight", mainZoneHeight);
    readInt(config, "volmZoneHeight", volmZoneHeight);
    readInt(config, "indcZoneHeight", indcZoneHeight);
    gatewayFrameSize = readConfigSize(config, "gatewayFrameSize", gatewayFrameSize);
    config.Read("isGatewayFrameMaximized", &isGatewayFrameMaximized, isGatewayFrameMaximized);
    chartFrameSize = readConfigSize(config, "chartFrameSize", chartFrameSize);
    config.Read("isChartFrameMaximized", &isChartFrameMaximized, isChartFrameMaximized);
    pnfFrameSize = readConfigSize(config, "pnfFrameSize", pnfFrameSize);
    config.Read("isPnfFrameMaximized", &isPnfFrameMaximized, isPnfFrameMaximized);
    config.Read("chartFramePerspective", &chartFramePerspective, chartFramePerspective);
    stockIdeaFinderFrameSize = readConfigSize(config, "stockIdeaFinderFrameSize", stockIdeaFinderFrameSize);
    config.Read("stockIdeaFinderFrameMaximized", &stockIdeaFinderFrameMaximized,
                stockIdeaFinderFrameMaximized);
    simpleSystemTestReportFrameSize =
        readConfigSize(config, "simpleSystemTestReportFrameSize", simpleSystemTestReportFrameSize);
    config.Read("simpleSystemTestReportFrameIsMaximized", &simpleSystemTestReportFrameIsMaximized,
                simpleSystemTestReportFrameIsMaximized);
    alertMgrFrameSize = readConfigSize(config, "alertMgrFrameSize", alertMgrFrameSize);
    portfolioMgrFrameSize = readConfigSize(config, "portfolioMgrFrameSize", portfolioMgrFrameSize);
}

// Mirrors read key for key. The loaded template object is not written, only
// defaultTemplateFileName, which read uses to load it again.
void QxGlobalVars::write(wxConfigBase& config) const
{
    config.Write("showTooltip", showTooltip);
    config.Write("showLegends", showLegends);
    config.Write("defaultTemplateFileName", defaultTemplateFileName);
    config.Write("useDefaultTemplate", useDefaultTemplate);
    config.Write("priceObjType", static_cast<long>(priceObjType));
    config.Write("mainZoneHeight", static_cast<long>(mainZoneHeight));
    config.Write("volmZoneHeight", static_cast<long>(volmZoneHeight));
    config.Write("indcZoneHeight", static_cast<long>(indcZoneHeight));
    writeConfigSize(config, "gatewayFrameSize", gatewayFrameSize);
    config.Write("isGatewayFrameMaximized", isGatewayFrameMaximized);
    writeConfigSize(config, "chartFrameSize", chartFrameSize);
    config.Write("isChartFrameMaximized", isChartFrameMaximized);
    writeConfigSize(config, "pnfFrameSize", pnfFrameSize);
    config.Write("isPnfFrameMaximized", isPnfFrameMaximized);
    config.Write("chartFramePerspective", chartFramePerspective);
    writeConfigSize(config, "stockIdeaFinderFrameSize", stockIdeaFinderFrameSize);
    config.Write("stockIdeaFinderFrameMaximized", stockIdeaFinderFrameMaximized);
    writeConfigSize(config, "simpleSystemTestReportFrameSize", simpleSystemTestReportFrameSize);
    config.Write("simpleSystemTestReportFrameIsMaximized", simpleSystemTestReportFrameIsMaximized);
    writeConfigSize(config, "alertMgrFrameSize", alertMgrFrameSize);
    writeConfigSize(config, "portfolioMgrFrameSize", portfolioMgrFrameSize);
}

void QxGlobalVars::readGlobal(wxConfigBase& config)
{
    // The guard puts the config's previous path back when this returns, so the callers' own
    // relative keys are unaffected.
    QxConfigPathGuard guard(config);
    config.SetPath("/global/");
    read(config);
}

void QxGlobalVars::writeGlobal(wxConfigBase& config) const
{
    QxConfigPathGuard guard(config);
    config.SetPath("/global/");
    write(config);
}

// Compares the stored settings only. The loaded defaultTemplate object plays no part.
bool QxGlobalVars::operator==(const QxGlobalVars& o) const
{
    return showTooltip == o.showTooltip && showLegends == o.showLegends &&
           defaultTemplateFileName == o.defaultTemplateFileName &&
           useDefaultTemplate == o.useDefaultTemplate && priceObjType == o.priceObjType &&
           mainZoneHeight == o.mainZoneHeight && volmZoneHeight == o.volmZoneHeight &&
           indcZoneHeight == o.indcZoneHeight && gatewayFrameSize == o.gatewayFrameSize &&
           isGatewayFrameMaximized == o.isGatewayFrameMaximized && chartFrameSize == o.chartFrameSize &&
           isChartFrameMaximized == o.isChartFrameMaximized && pnfFrameSize == o.pnfFrameSize &&
           isPnfFrameMaximized == o.isPnfFrameMaximized &&
           chartFramePerspective == o.chartFramePerspective &&
           stockIdeaFinderFrameSize == o.stockIdeaFinderFrameSize &&
           stockIdeaFinderFrameMaximized == o.stockIdeaFinderFrameMaximized &&
           simpleSystemTestReportFrameSize == o.simpleSystemTestReportFrameSize &&
           simpleSystemTestReportFrameIsMaximized == o.simpleSystemTestReportFrameIsMaximized &&
           alertMgrFrameSize == o.alertMgrFrameSize && portfolioMgrFrameSize == o.portfolioMgrFrameSize;
}

// Each half falls back on its own. If only "gatewayFrameSize/x" is stored, the width comes from
// the store and the height from def.
wxSize readConfigSize(wxConfigBase& config, const wxString& key, const wxSize& def)
{
    wxSize size;
    size.y = static_cast<int>(config.ReadLong(key + "/y", def.y));
    size.x = static_cast<int>(config.ReadLong(key + "/x", def.x));
    return size;
}

void writeConfigSize(wxConfigBase& config, const wxString& key, const wxSize& size)
{
    config.Write(key + "/x", static_cast<long>(size.x));
    config.Write(key + "/y", static_cast<long>(size.y));
}

// A missing or empty key gives def. Text that does not parse gives an invalid wxDateTime, not def.
wxDateTime readConfigDateTime(wxConfigBase& config, const wxString& key, const wxDateTime& def)
{
    const wxString text = config.Read(key, wxString());
    if (text.empty())
        return def;
    wxDateTime value;
    if (!value.ParseISOCombined(text, 'T'))
        return wxDateTime();
    return value;
}

void writeConfigDateTime(wxConfigBase& config, const wxString& key, const wxDateTime& value)
{
    // An invalid value is written as empty text, which readConfigDateTime turns back into the
    // caller's default.
    config.Write(key, value.IsValid() ? value.FormatISOCombined('T') : wxString());
}
