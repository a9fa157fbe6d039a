#include "core/QxErrorCode.h"

#include <wx/intl.h>

#include <iterator>

namespace {

const char* const g_errorTexts[] = {
    wxTRANSLATE("No Error"),
    wxTRANSLATE("eInvalidIndicatorName"),
    wxTRANSLATE("eInvalidIndicatorGroupName"),
    wxTRANSLATE("eIndicatorNameAlreadyExists"),
    wxTRANSLATE("eIndicatorNotFound"),
    wxTRANSLATE("eEmptyIndicatorList"),
    wxTRANSLATE("eFailedToLoadPlugin"),
    wxTRANSLATE("eNotInvalidPlugin"),
    wxTRANSLATE("eInvalidTemplateName"),
    wxTRANSLATE("eErrorInSavingTemplate"),
    wxTRANSLATE("eErrorInOpeningTemplateFile"),
    wxTRANSLATE("eSyntaxErrorInTemplateFile"),
    wxTRANSLATE("eTemplateFolderAlreadyExists"),
    wxTRANSLATE("eInvalidTemplateFolderName"),
    wxTRANSLATE("eTemplateNameAlreadyExists"),
    wxTRANSLATE("eWindowIsAlreadyAddedToPane"),
    wxTRANSLATE("eWindowDoesNotExists"),
    wxTRANSLATE("eFailedToCreateWindow"),
    wxTRANSLATE("eFailedToCloseWindow"),
    wxTRANSLATE("eCouldNotCreateDirOnDisk"),
    wxTRANSLATE("eKeyAlreadyPresent"),
    wxTRANSLATE("eKeyNotPresent"),
    wxTRANSLATE("eValueStoredIsOfDifferentType"),
    wxTRANSLATE("eInvalidPriceHistory"),
    wxTRANSLATE("eMainZoneNotPresent"),
    wxTRANSLATE("ePriceObjectNotFound"),
    wxTRANSLATE("eWidthOfChartTooSmall"),
    wxTRANSLATE("eChartConfigurationNotValid"),
    wxTRANSLATE("eDataNotFound"),
    wxTRANSLATE("eDataTypeMismatch"),
    wxTRANSLATE("eInvalidCalculatorObject"),
    wxTRANSLATE("eParamNotSet"),
    wxTRANSLATE("eSeriesNotAvailable"),
    wxTRANSLATE("eNotAllParamsValid"),
    wxTRANSLATE("eFailedToOpenDatabase"),
    wxTRANSLATE("eNoActiveTransaction"),
    wxTRANSLATE("eSqliteError"),
    wxTRANSLATE("eDataReaderAlreadyRegistered"),
    wxTRANSLATE("eInvalidSecurityType"),
    wxTRANSLATE("eInvalidData"),
    wxTRANSLATE("eFailedToGetHistory"),
    wxTRANSLATE("eDataOutOfRange"),
    wxTRANSLATE("eInvalidSeriesId"),
    wxTRANSLATE("eSetupNotCalled"),
    wxTRANSLATE("eInvalidColorScheme"),
    wxTRANSLATE("eMountainBaseNotSet"),
    wxTRANSLATE("eHorzLineOffsetNotSet"),
    wxTRANSLATE("eInvalidSignal"),
    wxTRANSLATE("eCancelledByUser"),
    wxTRANSLATE("eDatabaseAlreadyInUse"),
    wxTRANSLATE("eDbIncompatible"),
    wxTRANSLATE("eFailedToOpenFile"),
    wxTRANSLATE("eNotImplemented"),
    wxTRANSLATE("eInvalidOperation"),
    wxTRANSLATE("eInvalidName"),
    wxTRANSLATE("eTypeMismatch"),
    wxTRANSLATE("eInvalidIndex"),
    wxTRANSLATE("eInvalidInput"),
    wxTRANSLATE("eInvalidObject"),
    wxTRANSLATE("eInvalidInputObject"),
    wxTRANSLATE("eObjNotPersistent"),
    wxTRANSLATE("eInconsistentData"),
    wxTRANSLATE("eObjectNotFound"),
    wxTRANSLATE("eObjectWithSameNameAlreadyExists"),
    wxTRANSLATE("eIncorrectFormat"),
    wxTRANSLATE("eInvalidCountry"),
    wxTRANSLATE("eRequiredFilesNotFound"),
    wxTRANSLATE("eBadFormat"),
    wxTRANSLATE("eUnknownError"),
};

static_assert(std::size(g_errorTexts) == eUnknownError + 1, "one text per error code");

// The same codes in words, for messages: what a user can understand of
// each, in the order of the table.
const char* const g_errorCauses[] = {
    wxTRANSLATE("Nothing went wrong."),
    wxTRANSLATE("The indicator's name is not valid."),
    wxTRANSLATE("The name of the indicator group is not valid."),
    wxTRANSLATE("An indicator of that name exists already."),
    wxTRANSLATE("It names an indicator this version of Trendoria does not have."),
    wxTRANSLATE("It holds no indicator."),
    wxTRANSLATE("The plug-in could not be loaded."),
    wxTRANSLATE("The library is not a Trendoria plug-in."),
    wxTRANSLATE("The template's name is not valid."),
    wxTRANSLATE("The template could not be written."),
    wxTRANSLATE("The file could not be opened, or it is not well-formed XML."),
    wxTRANSLATE("The file is not written the way a template is."),
    wxTRANSLATE("A template folder of that name exists already."),
    wxTRANSLATE("The name of the template folder is not valid."),
    wxTRANSLATE("A template of that name exists already."),
    wxTRANSLATE("The window is shown there already."),
    wxTRANSLATE("The window no longer exists."),
    wxTRANSLATE("The window could not be created."),
    wxTRANSLATE("The window could not be closed."),
    wxTRANSLATE("A folder could not be created on the disk."),
    wxTRANSLATE("A setting of that name exists already."),
    wxTRANSLATE("A setting it needs is missing."),
    wxTRANSLATE("A stored setting holds a value of another kind."),
    wxTRANSLATE("The price history cannot be used."),
    wxTRANSLATE("The chart has no price zone."),
    wxTRANSLATE("The chart shows no prices."),
    wxTRANSLATE("The chart is too narrow."),
    wxTRANSLATE("The chart's settings are not valid."),
    wxTRANSLATE("There is no data for it."),
    wxTRANSLATE("The data is of another kind than expected."),
    wxTRANSLATE("There are no prices to calculate it over."),
    wxTRANSLATE("A parameter is not set."),
    wxTRANSLATE("A series it needs is not available."),
    wxTRANSLATE("Not every parameter has a valid value."),
    wxTRANSLATE("The database could not be opened."),
    wxTRANSLATE("The database had no change under way to end."),
    wxTRANSLATE("The database reported an error."),
    wxTRANSLATE("A data reader of that name is registered already."),
    wxTRANSLATE("The security's type does not fit the prices."),
    wxTRANSLATE("The data is not valid."),
    wxTRANSLATE("The price history could not be read."),
    wxTRANSLATE("A value lies outside the range it may take."),
    wxTRANSLATE("It refers to a series that does not exist."),
    wxTRANSLATE("It was used before it was set up."),
    wxTRANSLATE("Its colour scheme is not valid."),
    wxTRANSLATE("The base of the mountain graphic is not set."),
    wxTRANSLATE("The level of the horizontal line is not set."),
    wxTRANSLATE("The signal is not valid."),
    wxTRANSLATE("It was cancelled."),
    wxTRANSLATE("A database is in use already."),
    wxTRANSLATE("The database was not written by a compatible version of the program."),
    wxTRANSLATE("The file could not be opened."),
    wxTRANSLATE("This version of Trendoria cannot do that."),
    wxTRANSLATE("That is not possible now."),
    wxTRANSLATE("The name is not valid."),
    wxTRANSLATE("A value is of another kind than expected."),
    wxTRANSLATE("A position lies outside the list."),
    wxTRANSLATE("A value given is not valid."),
    wxTRANSLATE("Something it needs is not valid."),
    wxTRANSLATE("Something it was given is missing or not valid."),
    wxTRANSLATE("It cannot be stored."),
    wxTRANSLATE("Its contents contradict each other (it is damaged)."),
    wxTRANSLATE("Something it refers to no longer exists."),
    wxTRANSLATE("Something of that name exists already."),
    wxTRANSLATE("It is not written in the expected form."),
    wxTRANSLATE("The country is not valid."),
    wxTRANSLATE("Files it needs were not found."),
    wxTRANSLATE("It is not in a format Trendoria reads."),
    wxTRANSLATE("An error occurred that Trendoria cannot name."),
};

static_assert(std::size(g_errorCauses) == eUnknownError + 1, "words for every error code");

} // namespace

wxString qxErrorDesc(int code)
{
    const wxString sentence = qxEngineErrorSentence(code);
    if (!sentence.empty())
        return sentence;
    // Compared as unsigned so other negative codes fall outside the table too.
    const unsigned index = static_cast<unsigned>(code);
    if (index >= std::size(g_errorTexts))
        return wxString("UNKNOWN ERROR");
    return wxGetTranslation(wxString(g_errorTexts[index]));
}

wxString qxErrorCause(int code)
{
    const wxString sentence = qxEngineErrorSentence(code);
    if (!sentence.empty())
        return sentence;
    if (code >= 0 && static_cast<unsigned>(code) < std::size(g_errorCauses))
        return wxGetTranslation(wxString(g_errorCauses[code]));
    // The engine hands on its codes negated; anything else is ours, unknown.
    if (code < 0)
        return wxString::Format(_("The database reported error %d."), code);
    return wxString::Format(_("An error occurred that Trendoria cannot name (%d)."), code);
}

wxString qxEngineErrorSentence(int code)
{
    // The history database hands on its engine's result codes negated; the
    // ones a user's disk or another program cause are described.
    switch (code) {
    case -5: // busy
    case -6: // locked
        return _("The database is in use by another program.");
    case -8:
        return _("The database is read-only.");
    case -10:
        return _("A disk error occurred while the database was read or written.");
    case -11:
    case -26:
        return _("The database file is damaged or is not a database.");
    case -13:
        return _("The disk is full.");
    case -14:
        return _("The database file could not be opened.");
    case -19: // a constraint (or a trigger of another program) refused it
        return _("The database refused the change.");
    default:
        return wxString();
    }
}
