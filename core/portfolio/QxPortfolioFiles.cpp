/*
 * Reads and writes the portfolio and watchlist XML files. To load, loadLists builds a ListsReader
 * over a resolver for the database and streams the file's parse events into it through
 * loadListFile. Each finished list goes to the caller's take callback. Every other element goes
 * into the kept elements, so it can be written back as it was. Entries the readers refused are
 * reported, and the file as read is copied aside, through the shared QxListFileState (content,
 * present, writable, refused). To save, listText writes the lists and then the kept elements, and
 * qxWriteListFile hands the text and that same state on to be written.
 */
#include "core/portfolio/QxPortfolioFiles.h"

#include "core/QxSecurityKey.h"
#include "core/QxUserNotice.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlEvents.h"
#include "core/QxXmlFile.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Generous for a user's holdings, small enough to refuse a runaway file.
constexpr QxXmlLimits kListFileLimits{64u * 1024 * 1024, 16};

// Succeeds only when the whole text is consumed and is not empty. For example, "1.5x" fails
// because ptr stops before end, and "" fails outright.
bool parseC(const std::string& text, double* value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Reads the file at path with handler into the lists; false when there is
// nothing to read (then the handler's lists are to be dropped).
bool loadListFile(const wxString& path, QxXmlEventHandler& handler, QxListFileState* state)
{
    // A null state still needs a place to record content and flags, so a local one is used and
    // then dropped.
    QxListFileState local;
    QxListFileState& st = state ? *state : local;
    wxString why;
    // The bytes read are the bytes parsed: should another program write
    // after the read, the next write here finds the file changed and
    // leaves it alone.
    switch (qxLoadXmlEvents(path, kListFileLimits, handler, wxString(), &why, &st.content)) {
    case QxXmlRead::eRead:
        st.present = true;
        return true;
    case QxXmlRead::eMissing:
        st.present = false;
        return false;
    // A damaged file stays writable only if a copy of it could be set aside. Its content is
    // cleared because none of it was taken.
    case QxXmlRead::eDamaged:
        st.keptAside = qxKeepDamagedFileAside(path, why);
        st.writable = !st.keptAside.empty();
        st.present = false;
        st.content.clear();
        return false;
    }
    // Reached only if the read result is none of the three handled cases.
    return false;
}

template <class T>
QxXmlText listText(const char* rootName, const std::vector<const T*>& lists, const QxKeptElements& kept,
                   size_t sizeHint)
{
    QxXmlText result;
    // Half as much again as the hint: one change seldom adds more, and
    // elements kept as read may be written indented.
    if (sizeHint > 0)
        result.text.reserve(std::min(sizeHint + sizeHint / 2 + 4096, kListFileLimits.maxBytes + 1));
    QxXmlWriter writer(result.text, kListFileLimits, 2);
    writer.start(rootName);
    // Null entries are skipped. The kept elements follow all the lists, so a written file holds
    // the lists first and then what was kept.
    for (const T* list : lists)
        if (list)
            list->write(writer);
    kept.write(writer);
    writer.end();
    result.taken = writer.finish(&result.why);
    return result;
}

// Whether an element's name is the ASCII name given, regardless of case,
// as the toolkit compares them (other letters the long way).
bool sameNameIgnoringCase(const char* name, const char* ascii)
{
    // Any byte of 0x80 or above sends the whole comparison through wxString. Otherwise strcasecmp
    // decides, so "Portfolio" matches "portfolio".
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return wxString::FromUTF8(name).IsSameAs(ascii, false);
    return strcasecmp(name, ascii) == 0;
}

// Reads the lists of a file from its events: each child of the root named
// listName and holding a name is one, read by a T::Reader; every other
// element goes to kept as it was.
template <class T>
class ListsReader : public QxXmlEventHandler {
public:
    using Take = std::function<void(QxObjectSmartPtr<T>)>;
    ListsReader(const char* listName, QxSecurityResolver& resolver, QxKeptElements& kept, bool keepKeys, Take take)
        : m_listName(listName), m_resolver(resolver), m_kept(kept), m_keepKeys(keepKeys), m_take(std::move(take))
    {
    }

    void startElement(const char* name, const char** attributes) override
    {
        // m_depth counts open elements, so depth is this element's level: 0 is the root, which is
        // skipped. A child of the root becomes a list only if it has the list's element name and a
        // non-empty name attribute. The reader made for it then receives every event down to its
        // matching end.
        const int depth = m_depth++;
        if (depth == 0)
            return;
        if (depth == 1) {
            const char* listName = qxXmlAttribute(attributes, "name");
            if (listName && *listName && sameNameIgnoringCase(name, m_listName))
                m_list.reset(new typename T::Reader(m_resolver, m_keepKeys));
        }
        if (m_list)
            m_list->startElement(name, attributes);
        else
            m_kept.startElement(name, attributes);
    }
    void endElement() override
    {
        // After the decrement, depth is the level of the element that is closing.
        const int depth = --m_depth;
        if (depth == 0)
            return;
        if (!m_list) {
            m_kept.endElement();
            return;
        }
        m_list->endElement();
        // Refusals are summed across lists, but firstRefusal comes only from the first list that
        // refused anything. take() may give null, and then nothing reaches the callback. The
        // reader is dropped either way, so the next child of the root starts fresh.
        if (depth == 1) {
            if (m_list->refused() > 0) {
                if (refused == 0)
                    firstRefusal = m_list->firstRefusal();
                refused += m_list->refused();
            }
            if (T* list = m_list->take())
                m_take(QxObjectSmartPtr<T>(list));
            m_list.reset();
        }
    }
    void text(std::string_view content) override
    {
        // Text lying directly in the root, such as the whitespace between lists, is in neither a
        // list nor a kept element, so it is dropped.
        if (m_list)
            m_list->text(content);
        else if (m_depth > 1)
            m_kept.text(content);
    }
    void cdata(std::string_view content) override
    {
        if (m_list)
            m_list->cdata(content);
        else if (m_depth > 1)
            m_kept.cdata(content);
    }
    void comment(const char* content) override
    {
        if (m_list)
            m_list->comment(content);
        else if (m_depth > 1)
            m_kept.comment(content);
    }
    void instruction(const char* target, const char* content) override
    {
        if (m_list)
            m_list->instruction(target, content);
        else if (m_depth > 1)
            m_kept.instruction(target, content);
    }

    // The entries the lists' readers refused, and why the first was.
    size_t refused = 0;
    wxString firstRefusal;

private:
    const char* m_listName;
    QxSecurityResolver& m_resolver;
    QxKeptElements& m_kept;
    bool m_keepKeys;
    Take m_take;
    int m_depth = 0;
    std::unique_ptr<typename T::Reader> m_list;
};

// Tells the entries of the file at path that the reader refused, and
// keeps the file as read (bytes) beside it, so that the next write, which
// holds none of them, loses nothing; when it cannot be kept, the file is
// not written over.
void tellRefused(const wxString& path, bool portfolios, size_t refused, const wxString& first,
                 QxListFileState& state)
{
    // The copy is made from state.content, the bytes actually parsed, not the file as it stands
    // now.
    const wxString aside = qxKeepCopyAside(path, state.content);
    wxString text = portfolios
                        ? wxString::Format(wxPLURAL("%zu transaction in \"%s\" cannot be used and is left out: "
                                                    "it has %s.",
                                                    "%zu transactions in \"%s\" cannot be used and are left "
                                                    "out: the first has %s.",
                                                    refused),
                                           refused, path, first)
                        : wxString::Format(wxPLURAL("%zu watch item in \"%s\" cannot be used and is left out: it "
                                                    "has %s.",
                                                    "%zu watch items in \"%s\" cannot be used and are left out: "
                                                    "the first has %s.",
                                                    refused),
                                           refused, path, first);
    text << "\n\n";
    if (!aside.empty()) {
        text << wxString::Format(_("The file as it was read is kept as \"%s\"."), aside);
    } else {
        text << _("The file as it was read could not be kept beside it, so it is left as it is and not written "
                  "over.");
        // Marking the state unwritable means the book's load skips its immediate rewrite, which
        // leaves the file with the refused entries in place.
        state.writable = false;
    }
    qxNotifyUser(text);
}

template <class T>
bool loadLists(const wxString& path, QxDatabase* database, QxListFileState* state, QxKeptElements* kept,
               const char* listName, typename ListsReader<T>::Take take)
{
    // Clearing kept first stops elements from an earlier load from being written back. The second
    // clear below covers a read that failed partway.
    QxKeptElements local;
    QxKeptElements& keep = kept ? *kept : local;
    keep.clear();
    QxListFileState localState;
    QxListFileState& st = state ? *state : localState;
    QxSecurityResolver resolver(database);
    // Read without a database, every entry is kept by its key and read
    // as well, so that finding the securities later reads nothing again.
    ListsReader<T> reader(listName, resolver, keep, database == nullptr, std::move(take));
    // On failure, lists may already have gone to take before the damage was found. The false
    // result tells the caller to drop them.
    if (!loadListFile(path, reader, &st)) {
        keep.clear();
        return false;
    }
    st.refused = reader.refused;
    if (reader.refused > 0)
        tellRefused(path, std::strcmp(listName, "portfolio") == 0, reader.refused, reader.firstRefusal, st);
    return true;
}

template <class T>
std::vector<QxObjectSmartPtr<T>> loadLists(const wxString& path, QxDatabase* database, QxListFileState* state,
                                           QxKeptElements* kept, const char* listName)
{
    // The vector is emptied on failure, so a damaged file yields no lists rather than only some of
    // them.
    std::vector<QxObjectSmartPtr<T>> lists;
    if (!loadLists<T>(path, database, state, kept, listName,
                      [&lists](QxObjectSmartPtr<T> list) { lists.push_back(std::move(list)); }))
        lists.clear();
    return lists;
}

bool allAscii(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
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
    // Writing stops at sizeof text - 1, which leaves room for the terminator.
    result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return wxString::FromAscii(text);
}

// Chooses the text exactly as qxFileDoubleText does, but returns UTF-8 bytes and needs no
// terminator in the fallback.
std::string qxFileDoubleUtf8(double value)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 4);
    if (result.ec == std::errc()) {
        *result.ptr = '\0';
        double back = 0;
        if (parseC(text, &back) && back == value)
            return std::string(text, result.ptr);
    }
    result = std::to_chars(text, text + sizeof text - 1, value);
    return std::string(text, result.ptr);
}

bool qxParseFileDouble(const char* text, double* value)
{
    if (!text)
        return false;
    double parsed = 0;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || end == text) {
        if (!wxString::FromUTF8(text).ToDouble(&parsed))
            return false;
    }
    *value = parsed;
    return true;
}

bool qxParseFileInteger(const char* text, long long* value)
{
    if (!text)
        return false;
    // Text with non-ASCII bytes is read by the toolkit's ToLongLong instead.
    if (!allAscii(text)) {
        wxLongLong_t parsed = 0;
        if (!wxString::FromUTF8(text).ToLongLong(&parsed, 10))
            return false;
        *value = parsed;
        return true;
    }
    // As the toolkit's strings read one: strtoll over all of it.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || *end)
        return false;
    *value = parsed;
    return true;
}

bool qxParseTransaction(const char* price, const char* time, const char* quantity, const char* load,
                        QxTransaction& transaction, wxString* why)
{
    // Parsing into a local copy leaves transaction untouched on any failure. The check order fixes
    // which reason is given: a bad figure is reported before a bad date, and both before
    // t.fault().
    QxTransaction t;
    long long when = 0;
    if (!qxParseFileDouble(price, &t.price) || !qxParseFileDouble(quantity, &t.quantity) ||
        !qxParseFileDouble(load, &t.load)) {
        if (why)
            *why = _("a figure that is not a number");
        return false;
    }
    if (!qxParseFileInteger(time, &when)) {
        if (why)
            *why = _("no date");
        return false;
    }
    t.time = when;
    const wxString fault = t.fault();
    if (!fault.empty()) {
        if (why)
            *why = fault;
        return false;
    }
    transaction = t;
    return true;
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
    // Both files sit in the user data folder under fixed names.
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "portfolios.xml").GetFullPath();
}

wxString qxWatchlistsFilePath()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "watchlists.xml").GetFullPath();
}

// These forms collect every list into a vector. The overloads below with take hand each list to
// the caller as soon as it has been read.
std::vector<QxObjectSmartPtr<QxPortfolio>> qxLoadPortfolios(const wxString& path, QxDatabase* database,
                                                           QxListFileState* state, QxKeptElements* kept)
{
    return loadLists<QxPortfolio>(path, database, state, kept, "portfolio");
}

std::vector<QxObjectSmartPtr<QxWatchlist>> qxLoadWatchlists(const wxString& path, QxDatabase* database,
                                                           QxListFileState* state, QxKeptElements* kept)
{
    return loadLists<QxWatchlist>(path, database, state, kept, "watchlist");
}

bool qxLoadPortfolios(const wxString& path, QxDatabase* database, QxListFileState* state, QxKeptElements* kept,
                      const std::function<void(QxObjectSmartPtr<QxPortfolio>)>& take)
{
    return loadLists<QxPortfolio>(path, database, state, kept, "portfolio", take);
}

bool qxLoadWatchlists(const wxString& path, QxDatabase* database, QxListFileState* state, QxKeptElements* kept,
                      const std::function<void(QxObjectSmartPtr<QxWatchlist>)>& take)
{
    return loadLists<QxWatchlist>(path, database, state, kept, "watchlist", take);
}

QxXmlText qxPortfoliosText(const std::vector<const QxPortfolio*>& portfolios, const QxKeptElements& kept,
                           size_t sizeHint)
{
    // The root element names differ from the list element names ("portfolio", "watchlist") that
    // the readers match.
    return listText("portfolios", portfolios, kept, sizeHint);
}

QxXmlText qxWatchlistsText(const std::vector<const QxWatchlist*>& watchlists, const QxKeptElements& kept,
                           size_t sizeHint)
{
    return listText("watchlists", watchlists, kept, sizeHint);
}

QxListWrite qxWriteListFile(const wxString& path, QxXmlText text, QxListFileState& state, wxString* why)
{
    return qxWriteOwnedFile(path, std::move(text), state, why);
}
