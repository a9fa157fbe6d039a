/*
 * Turns numeric error codes into text for the user. Codes from 0 to eUnknownError index two
 * parallel tables: short names in g_errorTexts and sentences in g_causes. Both are marked with
 * wxTRANSLATE, so translation happens only at lookup, through wxGetTranslation. Negative codes are
 * the database engine's result codes, negated. qxEngineErrorSentence describes the ones a disk or
 * another program causes, and engineCause describes the rest it knows. Both take priority over the
 * tables in qxErrorDesc and qxErrorCause. A code that nothing covers gets a fallback text instead
 * of a read past the table's end.
 */
#include "core/QxErrorCode.h"

#include <wx/intl.h>

#include <iterator>

namespace {

// Indexed by code: entry k must name error code k. A new code needs its text at the same position
// here and in g_causes. wxTRANSLATE only marks the strings for extraction; qxErrorDesc translates
// them.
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

// Catches a table whose length has drifted from the enumeration. It cannot catch two entries in
// swapped order.
static_assert(std::size(g_errorTexts) == eUnknownError + 1, "one text per error code");

// What each code means, in the order of the codes.
const char* const g_causes[] = {
    wxTRANSLATE("Nothing went wrong."),
    wxTRANSLATE("No indicator has that name."),
    wxTRANSLATE("No indicator group has that name."),
    wxTRANSLATE("An indicator of that name exists already."),
    wxTRANSLATE("It names an indicator this version of Trendoria does not have."),
    wxTRANSLATE("It holds no indicator."),
    wxTRANSLATE("The plug-in could not be loaded."),
    wxTRANSLATE("The library is not a plug-in of Trendoria."),
    wxTRANSLATE("The template's name is not valid."),
    wxTRANSLATE("The template could not be saved."),
    wxTRANSLATE("The file could not be opened, or it is not well-formed XML."),
    wxTRANSLATE("The file is not written the way a template is."),
    wxTRANSLATE("A template folder of that name exists already."),
    wxTRANSLATE("The template folder's name is not valid."),
    wxTRANSLATE("A template of that name exists already."),
    wxTRANSLATE("The window is shown already."),
    wxTRANSLATE("The window no longer exists."),
    wxTRANSLATE("The window could not be made."),
    wxTRANSLATE("The window could not be closed."),
    wxTRANSLATE("A folder could not be made on the disk."),
    wxTRANSLATE("The entry exists already."),
    wxTRANSLATE("The entry was not found."),
    wxTRANSLATE("The value stored is of another kind."),
    wxTRANSLATE("The prices are not a valid price history."),
    wxTRANSLATE("The chart has no price pane."),
    wxTRANSLATE("The chart shows no prices."),
    wxTRANSLATE("The chart is too narrow to be drawn."),
    wxTRANSLATE("The chart's settings are not valid."),
    wxTRANSLATE("The data asked for was not found."),
    wxTRANSLATE("The data is of another kind than expected."),
    wxTRANSLATE("The prices of the security could not be read."),
    wxTRANSLATE("A setting the calculation needs is not set."),
    wxTRANSLATE("A series the calculation needs is not available."),
    wxTRANSLATE("Not all settings are valid."),
    wxTRANSLATE("The database could not be opened."),
    wxTRANSLATE("The database had no change under way to finish."),
    wxTRANSLATE("The database could not write the change."),
    wxTRANSLATE("The data format is registered already."),
    wxTRANSLATE("The kind of security does not fit."),
    wxTRANSLATE("The data is not valid."),
    wxTRANSLATE("The price history could not be read."),
    wxTRANSLATE("A value lies outside the range allowed."),
    wxTRANSLATE("The series named does not exist."),
    wxTRANSLATE("The calculation was not prepared."),
    wxTRANSLATE("The colour scheme is not valid."),
    wxTRANSLATE("The base of the mountain graph is not set."),
    wxTRANSLATE("The offset of the horizontal line is not set."),
    wxTRANSLATE("The signal is not valid."),
    wxTRANSLATE("It was cancelled."),
    wxTRANSLATE("The database is in use."),
    wxTRANSLATE("The database was not written by a compatible version of the program."),
    wxTRANSLATE("The file could not be opened."),
    wxTRANSLATE("This version of Trendoria cannot do that."),
    wxTRANSLATE("That cannot be done in the present state."),
    wxTRANSLATE("The name is not valid."),
    wxTRANSLATE("The kinds do not match."),
    wxTRANSLATE("An item asked for does not exist."),
    wxTRANSLATE("A value given is not valid."),
    wxTRANSLATE("The data does not fit where it was to go."),
    wxTRANSLATE("Nothing was given to work on."),
    wxTRANSLATE("It is not stored."),
    wxTRANSLATE("Its contents contradict each other (it is damaged)."),
    wxTRANSLATE("It was not found; it may have been deleted meanwhile."),
    wxTRANSLATE("Something of the same name exists already."),
    wxTRANSLATE("The format is not correct."),
    wxTRANSLATE("The country is not known."),
    wxTRANSLATE("Files it needs were not found."),
    wxTRANSLATE("The format is not valid."),
    wxTRANSLATE("An unexpected error occurred."),
};

// The same check for g_causes. Both tables must stay in step with the codes and with each other.
static_assert(std::size(g_causes) == eUnknownError + 1, "one cause per error code");

// The database engine's other result codes, negated as the history
// database hands them on.
wxString engineCause(int code)
{
    // Reached only from qxErrorCause, after qxEngineErrorSentence has given nothing. Its codes are
    // kept apart from that function's, since a code in both would always take the other's
    // sentence.
    switch (code) {
    case -1: // generic error
    case -21: // misuse
        return _("The database could not carry out the operation.");
    case -3:
    case -23:
        return _("The database file may not be written.");
    case -4:
        return _("The database abandoned the change.");
    case -7:
        return _("There was not enough memory.");
    case -9:
        return _("The database operation was interrupted.");
    case -15:
        return _("The database is in use by another program.");
    case -17:
        return _("Another program changed the database's layout meanwhile.");
    case -18:
        return _("The data is too large for the database.");
    case -19:
        return _("The database refused the change, as it conflicts with what is stored.");
    case -20:
        return _("The database holds data of an unexpected kind.");
    case -22:
        return _("The database file is too large for this system.");
    // An empty result tells qxErrorCause to fall back to the cause table.
    default:
        return wxString();
    }
}

} // namespace

wxString qxErrorDesc(int code)
{
    // Engine sentences come first, so a full disk or a busy database reads as a sentence rather
    // than as a code name.
    const wxString sentence = qxEngineErrorSentence(code);
    if (!sentence.empty())
        return sentence;
    // Compared as unsigned so other negative codes fall outside the table too.
    const unsigned index = static_cast<unsigned>(code);
    // A negative code that no sentence covers becomes a huge index. For example, -1 becomes the
    // largest unsigned value, so the engine's generic error reads as UNKNOWN ERROR here, while
    // qxErrorCause describes it.
    if (index >= std::size(g_errorTexts))
        return wxString("UNKNOWN ERROR");
    // The table holds the English key. wxGetTranslation looks it up in the loaded catalogs and
    // returns the key itself when no catalog has it.
    return wxGetTranslation(wxString(g_errorTexts[index]));
}

// Both other public functions call this first, so a code added here changes what both of them
// return for it.
wxString qxEngineErrorSentence(int code)
{
    // The history database hands on its engine's result codes negated; the
    // ones a user's disk or another program cause are described.
    switch (code) {
    // Two engine codes share one sentence.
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
    // Empty means "not one of these", and callers go on to their other sources.
    default:
        return wxString();
    }
}

wxString qxErrorCause(int code)
{
    // The order matters: shared engine sentences, then engineCause's, then the table. At each step
    // an empty string means the code was not handled there.
    wxString sentence = qxEngineErrorSentence(code);
    if (sentence.empty())
        sentence = engineCause(code);
    if (!sentence.empty())
        return sentence;
    const unsigned index = static_cast<unsigned>(code);
    // Unlike qxErrorDesc, this fallback keeps the number. For example, -2 matches neither switch
    // and reads "An unexpected error occurred (number -2)."
    if (index >= std::size(g_causes))
        return wxString::Format(_("An unexpected error occurred (number %d)."), code);
    return wxGetTranslation(wxString(g_causes[index]));
}
