#pragma once
// The history database the program works on, for code of any layer that is
// not handed one. Only the application sets it: when it opens the database
// at start and when the user changes it.
#include "core/QxDatabase.h"
#include "core/QxObject.h"

// The current database, or null (before start-up, after the end, and where
// no application set one).
QxDatabase* qxCurrentDatabase();

// Makes database the current one (null: none), holding a reference to it
// and letting go of the one before.
void qxSetCurrentDatabase(QxObjectSmartPtr<QxDatabase> database);
