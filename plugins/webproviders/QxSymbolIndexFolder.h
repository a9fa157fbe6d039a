#pragma once
// A provider's folder of symbol-index files and the categories of the
// history database they become: seeded from the lists shipped with the
// program, read into the provider's categories when a database opens, and
// kept in step with the securities the user adds and deletes.
#include <wx/arrstr.h>
#include <wx/filename.h>

#include <set>
#include <string>

class QxDatabase;
class QxSecurity;

class QxSymbolIndexFolder {
public:
    // folder: the user's index files; shipped: the copies that come with the
    // program. Both are made when missing, and the user's folder takes the
    // shipped files it lacks and what newer shipped files add.
    QxSymbolIndexFolder(const wxFileName& folder, const wxFileName& shipped);

    const wxFileName& folder() const { return m_folder; }
    // The index file of a category name; invalid when the name cannot be a
    // plain file name (it would reach outside the folder).
    wxFileName indexFile(const char* categoryName) const;
    // The index files of the folder, sorted.
    wxArrayString indexFiles() const;

    // Adds the securities of files to the categories of provider in
    // database, making the categories that are missing; a category read
    // after its file last changed is passed over. What cannot be stored is
    // told, once.
    void fill(QxDatabase* database, const std::string& provider, const wxArrayString& files);

    // A security added to a category of the provider: a line for it.
    void securityAdded(const char* categoryName, QxSecurity* security);
    // A security of the category goes: its file is rewritten when the
    // database closes.
    void securityWillBeDeleted(const char* categoryName);
    // The category goes, and its file with it.
    void categoryWillBeDeleted(const char* categoryName);
    // Rewrites the files of the categories whose securities were deleted
    // from the categories of provider in database.
    void databaseWillBeClosed(QxDatabase* database, const std::string& provider);

private:
    void seed();

    wxFileName m_folder;
    wxFileName m_shipped;
    // Categories whose files must be rewritten when the database closes.
    std::set<std::string> m_dirtyCategories;
};
