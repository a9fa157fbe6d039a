#include "core/portfolio/QxPortfolioFiles.h"

#include "core/QxSecurityKey.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Generous for a user's holdings, small enough to refuse a runaway file.
constexpr QxXmlLimits kListFileLimits{64u * 1024 * 1024, 16};

bool parseC(const std::string& text, double* value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Reads path into doc; false when there is nothing to read.
bool loadListFile(const wxString& path, wxXmlDocument& doc, QxListFileState* state)
{
    QxListFileState local;
    QxListFileState& st = state ? *state : local;
    // The bytes before the parse: should another program write in between,
    // the next write here finds the file changed and leaves it alone.
    st.present = qxReadWholeFile(path, kListFileLimits.maxBytes, &st.content);
    wxString why;
    switch (qxLoadXmlFile(path, doc, kListFileLimits, wxString(), &why)) {
    case QxXmlRead::eRead:
        return doc.GetRoot() != nullptr;
    case QxXmlRead::eMissing:
        st.present = false;
        return false;
    case QxXmlRead::eDamaged:
        st.keptAside = qxKeepDamagedFileAside(path, why);
        st.writable = !st.keptAside.empty();
        st.present = false;
        st.content.clear();
        return false;
    }
    return false;
}

template <class T>
QxXmlText listText(const char* rootName, const std::vector<const T*>& lists, const QxKeptElements& kept)
{
    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, rootName);
    doc.SetRoot(root);
    QxXmlAppender children(root);
    for (const T* list : lists)
        if (list)
            children.addChild(list->toXml(nullptr));
    for (const auto& element : kept)
        children.addChild(qxCopyXmlNode(*element));
    return qxXmlTextFor(doc, 2, kListFileLimits);
}

// Reads the lists of the file at path: each child of the root named
// listName and holding a name is one, read by make; every other element
// goes to kept as it was.
template <class T, class Make>
std::vector<QxObjectSmartPtr<T>> loadLists(const wxString& path, QxListFileState* state, QxKeptElements* kept,
                                           const char* listName, Make make)
{
    std::vector<QxObjectSmartPtr<T>> lists;
    if (kept)
        kept->clear();
    wxXmlDocument doc;
    if (!loadListFile(path, doc, state))
        return lists;
    for (const wxXmlNode* child = doc.GetRoot()->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName().IsSameAs(listName, false) && !child->GetAttribute("name").empty()) {
            if (T* list = make(child))
                lists.emplace_back(list);
        } else if (kept) {
            kept->emplace_back(qxKeptElement(*child));
        }
    }
    return lists;
}

} // namespace

wxString qxFileDoubleText(double value)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 4);
    if (result.ec == std::errc()) {
        *result.ptr = '\0';
        double back = 0;
        if (parseC(text, &back) && back == value)
            return wxString::FromAscii(text);
    }
    result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return wxString::FromAscii(text);
}

bool qxParseFileDouble(const wxString& text, double* value)
{
    double parsed = 0;
    if (!parseC(text.utf8_string(), &parsed) && !text.ToDouble(&parsed))
        return false;
    *value = parsed;
    return true;
}

wxString qxPortfoliosFilePath()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "portfolios.xml").GetFullPath();
}

wxString qxWatchlistsFilePath()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "watchlists.xml").GetFullPath();
}

std::vector<QxObjectSmartPtr<QxPortfolio>> qxLoadPortfolios(const wxString& path, QxDatabase* database,
                                                           QxListFileState* state, QxKeptElements* kept)
{
    QxSecurityResolver resolver(database);
    return loadLists<QxPortfolio>(path, state, kept, "portfolio", [&resolver](const wxXmlNode* element) {
        return QxPortfolio::fromXml(element, resolver);
    });
}

std::vector<QxObjectSmartPtr<QxWatchlist>> qxLoadWatchlists(const wxString& path, QxDatabase* database,
                                                           QxListFileState* state, QxKeptElements* kept)
{
    QxSecurityResolver resolver(database);
    return loadLists<QxWatchlist>(path, state, kept, "watchlist", [&resolver](const wxXmlNode* element) {
        return QxWatchlist::fromXml(element, resolver);
    });
}

QxXmlText qxPortfoliosText(const std::vector<const QxPortfolio*>& portfolios, const QxKeptElements& kept)
{
    return listText("portfolios", portfolios, kept);
}

QxXmlText qxWatchlistsText(const std::vector<const QxWatchlist*>& watchlists, const QxKeptElements& kept)
{
    return listText("watchlists", watchlists, kept);
}

QxListWrite qxWriteListFile(const wxString& path, const QxXmlText& text, QxListFileState& state, wxString* why)
{
    return qxWriteOwnedFile(path, text, kListFileLimits, state, why);
}
