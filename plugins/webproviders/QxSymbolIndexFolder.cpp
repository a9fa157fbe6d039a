#include "plugins/webproviders/QxSymbolIndexFolder.h"

#include "core/QxCategory.h"
#include "core/QxDatabase.h"
#include "core/QxErrorCode.h"
#include "core/QxSecurity.h"
#include "core/QxTime.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlFile.h"
#include "plugins/webproviders/QxSymbolIndexFile.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <vector>

namespace {

// Add results that say nothing about the database's state: an unusable line,
// or a category that does not report why.
bool addErrorIsBenign(int code)
{
    return code == eNoError || code == eInvalidInput || code == eNotImplemented;
}

} // namespace

QxSymbolIndexFolder::QxSymbolIndexFolder(const wxFileName& folder, const wxFileName& shipped)
    : m_folder(folder), m_shipped(shipped)
{
    {
        wxLogNull quiet; // a folder that cannot be made only means no index files
        m_folder.Mkdir(0777, wxPATH_MKDIR_FULL);
        m_shipped.Mkdir(0777, wxPATH_MKDIR_FULL);
    }
    seed();
}

void QxSymbolIndexFolder::seed()
{
    wxLogNull quiet;
    const wxString shippedDir = m_shipped.GetPath();
    if (!wxDir::Exists(shippedDir))
        return;
    wxDir dir(shippedDir);
    if (!dir.IsOpened())
        return;
    wxString fileName;
    for (bool more = dir.GetFirst(&fileName, symbolIndexFilePattern(), wxDIR_FILES); more;
         more = dir.GetNext(&fileName)) {
        const wxFileName shipped(shippedDir, fileName);
        const wxFileName user(m_folder.GetPath(), fileName);
        if (!user.FileExists()) {
            // Whole or not at all: a copy a full disk cut short would stand
            // for the shipped list at every later start.
            std::string bytes;
            if (qxReadWholeFile(shipped.GetFullPath(), static_cast<size_t>(kMaxSymbolIndexFileBytes), &bytes))
                (void)qxSaveBytesFile(bytes, user.GetFullPath());
        } else if (shipped.GetModificationTime().IsLaterThan(user.GetModificationTime())) {
            mergeSymbolIndexFiles(shipped.GetFullPath(), user.GetFullPath());
        }
    }
}

wxFileName QxSymbolIndexFolder::indexFile(const char* categoryName) const
{
    const std::string name = categoryName ? categoryName : "";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return wxFileName();
    return wxFileName(m_folder.GetPath(), wxString::FromUTF8(name.c_str()) + ".txt");
}

wxArrayString QxSymbolIndexFolder::indexFiles() const
{
    wxArrayString files;
    {
        wxLogNull quiet;
        if (wxDir::Exists(m_folder.GetPath()))
            wxDir::GetAllFiles(m_folder.GetPath(), &files, symbolIndexFilePattern(), wxDIR_FILES);
    }
    files.Sort();
    return files;
}

void QxSymbolIndexFolder::fill(QxDatabase* database, const std::string& provider, const wxArrayString& files)
{
    // What a file held that its category could not take, told once at the end.
    wxString refused;
    // The first add the database failed (a full disk, say): the database may
    // have undone the whole transaction then, so that the commit's own
    // result no longer says why.
    int failed = 0;
    // Why the time a file was read could not be written: alone it only
    // makes the next start read the file again, but a database that could
    // not write (a full disk) may have undone the whole transaction with
    // it, and then the commit fails for want of one.
    int stampFailed = 0;
    const int token = database->beginTransaction();
    for (const wxString& path : files) {
        if (failed)
            break;
        const wxFileName file(path);
        const std::string categoryName = file.GetName().utf8_string();
        QxObjectSmartPtr<QxCategory> category(database->findCategory(categoryName.c_str(), provider.c_str()));
        if (category) {
            const int64_t fileTime = timestampFromDateTime(file.GetModificationTime());
            if (category->updateTimestamp() > fileTime)
                continue;
        } else {
            category = database->createCategory(categoryName.c_str(), provider.c_str());
            if (!category) {
                // A name the database refuses skips its file; a database
                // that cannot write (a full disk) may have undone the whole
                // transaction, and is told as such.
                const int why = database->lastCreateError();
                if (!addErrorIsBenign(why) && why != eObjectWithSameNameAlreadyExists)
                    failed = why;
                continue;
            }
        }
        QxSymbolMap map;
        readSymbolIndexFile(path, map);
        std::vector<std::string> caseTwins;
        size_t notAdded = 0;
        bool full = false;
        for (auto entry = map.begin(); entry != map.end(); ++entry) {
            if (full) {
                // No id is left: what is not there already is not added.
                QxObjectSmartPtr<QxSecurity> there(category->findSecurity(entry->first.c_str()));
                notAdded += there ? 0 : 1;
                continue;
            }
            QxObjectSmartPtr<QxSecurity> added(category->addSecurity(entry->first.c_str(), entry->second.c_str()));
            if (added || category->lastAddError() != eObjectWithSameNameAlreadyExists) {
                if (!added && category->lastAddError() == eDataOutOfRange) {
                    full = true;
                    ++notAdded;
                } else if (!added && !addErrorIsBenign(category->lastAddError())) {
                    failed = category->lastAddError();
                    break;
                }
                continue;
            }
            // Already there is the common case (the file is read again);
            // the same letters in another case is a ticker lost.
            QxObjectSmartPtr<QxSecurity> same(category->findSecurity(entry->first.c_str()));
            if (!same)
                caseTwins.push_back(entry->first);
        }
        if (notAdded > 0)
            refused << wxString::Format(_("\"%s\": the category holds the 65,535 securities its ids allow; %zu "
                                          "securities of the file were not added."),
                                        path, notAdded)
                    << "\n";
        if (!caseTwins.empty()) {
            wxString list;
            for (size_t i = 0; i < caseTwins.size() && i < 10; ++i)
                list << (i ? ", " : "") << wxString::FromUTF8(caseTwins[i].c_str());
            if (caseTwins.size() > 10)
                list << ", ...";
            refused << wxString::Format(_("\"%s\": %zu tickers were not added because they differ from another "
                                          "only in letter case: %s"),
                                        path, caseTwins.size(), list)
                    << "\n";
        }
        if (const int stamped = category->setUpdateTimestamp(timestampNow()); stamped != 0 && !stampFailed)
            stampFailed = stamped;
    }
    const int committed = database->commit(token);
    if (const int code = failed ? failed : (committed && stampFailed ? stampFailed : committed))
        qxNotifyUser(wxString::Format(_("The securities of the symbol-index files could not be stored in the "
                                        "database \"%s\": %s"),
                                      wxString::FromUTF8(database->path()), qxErrorCause(code)));
    if (!refused.empty())
        qxNotifyUser(_("Some securities of the symbol-index files were not added:") + "\n" + refused);
}

void QxSymbolIndexFolder::securityAdded(const char* categoryName, QxSecurity* security)
{
    const wxFileName file = indexFile(categoryName);
    const std::string line = symbolIndexLine(security->ticker(), security->name());
    if (!file.IsOk() || line.empty())
        return;
    wxLogNull quiet;
    wxFFile out(file.GetFullPath(), "a+");
    if (!out.IsOpened())
        return;
    out.SeekEnd();
    out.Write(("\n" + line).data(), line.size() + 1);
}

void QxSymbolIndexFolder::securityWillBeDeleted(const char* categoryName)
{
    if (categoryName)
        m_dirtyCategories.insert(categoryName);
}

void QxSymbolIndexFolder::categoryWillBeDeleted(const char* categoryName)
{
    const wxFileName file = indexFile(categoryName);
    if (!file.IsOk())
        return;
    m_dirtyCategories.erase(categoryName);
    wxLogNull quiet;
    if (file.FileExists())
        wxRemoveFile(file.GetFullPath());
}

void QxSymbolIndexFolder::databaseWillBeClosed(QxDatabase* database, const std::string& provider)
{
    for (const std::string& name : m_dirtyCategories) {
        QxObjectSmartPtr<QxCategory> category(database->findCategory(name.c_str(), provider.c_str()));
        const wxFileName file = indexFile(name.c_str());
        if (!category || !file.IsOk())
            continue;
        std::vector<QxObjectSmartPtr<QxSecurity>> securities;
        // An index file is written only from a full list: a failed one
        // would empty it.
        if (category->listSecurities(securities) != 0)
            continue;
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& security : securities)
            entries.emplace_back(security->ticker() ? security->ticker() : "",
                                 security->name() ? security->name() : "");
        // Not written, the file keeps the deleted securities, which the next
        // start adds again.
        (void)writeSymbolIndexFile(file.GetFullPath(), entries);
        // Not stored, it only makes the next start read the index again.
        (void)category->setUpdateTimestamp(timestampNow());
    }
}
