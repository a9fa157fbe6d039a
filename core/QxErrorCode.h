#pragma once
// The system-wide result codes: 0 is success, every failure has its own code.
#include <wx/string.h>

enum QxErrorCode : int {
    eNoError = 0,
    eInvalidIndicatorName = 1,
    eInvalidIndicatorGroupName = 2,
    eIndicatorNameAlreadyExists = 3,
    eIndicatorNotFound = 4,
    eEmptyIndicatorList = 5,
    eFailedToLoadPlugin = 6,
    eNotInvalidPlugin = 7,
    eInvalidTemplateName = 8,
    eErrorInSavingTemplate = 9,
    eErrorInOpeningTemplateFile = 10,
    eSyntaxErrorInTemplateFile = 11,
    eTemplateFolderAlreadyExists = 12,
    eInvalidTemplateFolderName = 13,
    eTemplateNameAlreadyExists = 14,
    eWindowIsAlreadyAddedToPane = 15,
    eWindowDoesNotExists = 16,
    eFailedToCreateWindow = 17,
    eFailedToCloseWindow = 18,
    eCouldNotCreateDirOnDisk = 19,
    eKeyAlreadyPresent = 20,
    eKeyNotPresent = 21,
    eValueStoredIsOfDifferentType = 22,
    eInvalidPriceHistory = 23,
    eMainZoneNotPresent = 24,
    ePriceObjectNotFound = 25,
    eWidthOfChartTooSmall = 26,
    eChartConfigurationNotValid = 27,
    eDataNotFound = 28,
    eDataTypeMismatch = 29,
    eInvalidCalculatorObject = 30,
    eParamNotSet = 31,
    eSeriesNotAvailable = 32,
    eNotAllParamsValid = 33,
    eFailedToOpenDatabase = 34,
    eNoActiveTransaction = 35,
    eSqliteError = 36,
    eDataReaderAlreadyRegistered = 37,
    eInvalidSecurityType = 38,
    eInvalidData = 39,
    eFailedToGetHistory = 40,
    eDataOutOfRange = 41,
    eInvalidSeriesId = 42,
    eSetupNotCalled = 43,
    eInvalidColorScheme = 44,
    eMountainBaseNotSet = 45,
    eHorzLineOffsetNotSet = 46,
    eInvalidSignal = 47,
    eCancelledByUser = 48,
    eDatabaseAlreadyInUse = 49,
    eDbIncompatible = 50,
    eFailedToOpenFile = 51,
    eNotImplemented = 52,
    eInvalidOperation = 53,
    eInvalidName = 54,
    eTypeMismatch = 55,
    eInvalidIndex = 56,
    eInvalidInput = 57,
    eInvalidObject = 58,
    eInvalidInputObject = 59,
    eObjNotPersistent = 60,
    eInconsistentData = 61,
    eObjectNotFound = 62,
    eObjectWithSameNameAlreadyExists = 63,
    eIncorrectFormat = 64,
    eInvalidCountry = 65,
    eRequiredFilesNotFound = 66,
    eBadFormat = 67,
    eUnknownError = 68,
};

// The text of a code ("No Error" for 0, otherwise the code's name), translated;
// "UNKNOWN ERROR" for any value outside the table. Negated result codes of
// the database engine (busy, locked, read-only, disk error, damaged, full,
// cannot open) get a sentence that says what happened.
wxString qxErrorDesc(int code);
// That sentence alone: empty for every other code.
wxString qxEngineErrorSentence(int code);

// Why something failed, in a sentence for the user: what a code means in
// words, never its name, so that a message names its cause once and in
// words ("The disk is full."). Every value has one; a value outside the
// table is an unexpected error and keeps its number for whoever helps.
wxString qxErrorCause(int code);

