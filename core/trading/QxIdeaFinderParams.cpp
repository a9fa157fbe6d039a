#include "core/trading/QxIdeaFinderParams.h"

#include "core/QxCategory.h"
#include "core/QxDatabase.h"
#include "core/QxSecurity.h"
#include "core/QxSecurityKey.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlEvents.h"
#include "core/QxXmlFile.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include <strings.h>

namespace {

// Dates are calendar dates: subtracting two local midnights across a change
// of daylight-saving time gives 23 or 25 hours, which must still be a day.
wxDateTime dateOnly(const wxDateTime& dt)
{
    return dt.IsValid() ? dt.GetDateOnly() : wxDateTime::Today();
}

wxString daysText(int days)
{
    return wxString::Format("%d", days);
}

// The dates a file may place a range at: four-digit years, which the date
// pickers show and the scan's timestamps hold. Outside them a day count is
// not a date at all, and the file is refused rather than wrapped around.
constexpr int kFirstYear = 1000;
constexpr int kLastYear = 9999;
constexpr int kDayStep = 30000;

// The date day - the day count of attribute, in *date. A missing or
// non-numeric value counts as 0; false when the value is a number whose
// date lies outside the years above.
bool dateBefore(const wxXmlNode* node, const char* attribute, const wxDateTime& day, wxDateTime* date)
{
    const wxString text = node->GetAttribute(attribute, wxString()).Strip(wxString::both);
    wxLongLong_t days = 0;
    if (!text.ToLongLong(&days)) {
        // Digits that overflow are a number too large, not a missing one.
        const wxString digits = text.StartsWith("-") || text.StartsWith("+") ? text.Mid(1) : text;
        if (!digits.empty() && digits.find_first_not_of("0123456789") == wxString::npos)
            return false;
        days = 0;
    }
    static const double first = wxDateTime(1, wxDateTime::Jan, kFirstYear).GetJDN();
    static const double last = wxDateTime(31, wxDateTime::Dec, kLastYear).GetJDN();
    const double target = day.GetJDN() - static_cast<double>(days);
    if (!(target >= first && target <= last))
        return false;
    // The toolkit adds a span of days to a 16-bit day of the month (a
    // million days ahead came out in 2073): it is taken in steps it holds.
    wxDateTime moved = day;
    for (wxLongLong_t left = days; left != 0;) {
        const int step = static_cast<int>(std::clamp<wxLongLong_t>(left, -kDayStep, kDayStep));
        moved -= wxDateSpan::Days(step);
        left -= step;
    }
    *date = moved;
    return true;
}

// A file the user picked may hold anything: bound it before parsing. What
// is saved stays within the same bounds.
const QxXmlLimits kParamsLimits{16u << 20, 16};

} // namespace

int ideaFinderDaysBefore(const wxDateTime& today, const wxDateTime& date)
{
    const double seconds = (dateOnly(today) - dateOnly(date)).GetSeconds().ToDouble();
    return static_cast<int>(std::lround(seconds / 86400.0));
}

namespace {

void buildParamsDocument(const QxIdeaFinderParams& params, const wxDateTime& today, wxXmlDocument& doc)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "TrendoriaIdeaFinder");
    root->AddAttribute("Version", "1");
    doc.SetRoot(root);

    auto* data = new wxXmlNode(wxXML_ELEMENT_NODE, "Data");
    data->AddAttribute("System", params.system);
    data->AddAttribute("LookFor", wxString::Format("%d", static_cast<int>(params.lookFor)));
    data->AddAttribute("From", daysText(ideaFinderDaysBefore(today, params.from)));
    data->AddAttribute("Till", daysText(ideaFinderDaysBefore(today, params.till)));
    data->AddAttribute("Periodicity", wxString::Format("%d", static_cast<int>(params.periodicity)));
    root->AddChild(data);

    auto* symbols = new wxXmlNode(wxXML_ELEMENT_NODE, "Symbols");
    data->AddChild(symbols);
    QxXmlAppender children(symbols);
    for (const QxIdeaFinderSymbol& symbol : params.symbols) {
        auto* node = children.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Symbol"));
        node->AddAttribute("Category", symbol.category);
        node->AddAttribute("DataProvider", symbol.dataProvider);
        node->AddAttribute("Symbol", symbol.symbol);
    }
}

// The bytes of value as the writer puts it in an attribute: UTF-8, with
// what it escapes there.
size_t attributeBytes(const char* name, const wxString& value)
{
    size_t bytes = 1 + std::strlen(name) + 2 + 1; // ' name="' and '"'
    for (wxUniChar c : value) {
        const wxUint32 code = c.GetValue();
        switch (code) {
        case '<':
        case '>': bytes += 4; break;                    // &lt; &gt;
        case '&':
        case '\t':
        case '\n':
        case '\r': bytes += 5; break;                   // &amp; &#x9; &#xA; &#xD;
        case '"': bytes += 6; break;                    // &quot;
        default: bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        }
    }
    return bytes;
}

} // namespace

bool saveIdeaFinderParams(const wxString& path, const QxIdeaFinderParams& params, const wxDateTime& today,
                          wxString* why)
{
    wxXmlDocument doc;
    buildParamsDocument(params, today, doc);
    return qxSaveXmlFile(doc, path, 2, kParamsLimits, why);
}

size_t ideaFinderSymbolBytes(const QxIdeaFinderSymbol& symbol)
{
    // A line of its own, three levels in: "\n      <Symbol ... />".
    return 1 + 3 * 2 + std::strlen("<Symbol") + attributeBytes("Category", symbol.category) +
           attributeBytes("DataProvider", symbol.dataProvider) + attributeBytes("Symbol", symbol.symbol) +
           std::strlen("/>");
}

size_t ideaFinderParamsMaxBytes() { return kParamsLimits.maxBytes; }

size_t ideaFinderSymbolsCapacity()
{
    // The rest of the file at its largest: the longest system name, each of
    // its bytes one the writer escapes, and dates at the ends of the years
    // a range can lie at.
    static const size_t capacity = [] {
        QxIdeaFinderParams largest;
        largest.system = wxString(255, '"');
        largest.lookFor = 15;
        largest.from = wxDateTime(1, wxDateTime::Jan, kFirstYear);
        largest.till = wxDateTime(31, wxDateTime::Dec, kLastYear);
        largest.periodicity = -2147483647 - 1;
        largest.symbols.resize(1); // the list's own closing tag
        wxXmlDocument doc;
        buildParamsDocument(largest, wxDateTime(1, wxDateTime::Jan, 2000), doc);
        const size_t rest = qxXmlText(doc, 2).size() - ideaFinderSymbolBytes(largest.symbols[0]);
        return kParamsLimits.maxBytes - rest;
    }();
    return capacity;
}

namespace {

// The attribute's text as the toolkit's tree would give it: empty when missing.
wxString attributeText(const char** attributes, const char* name)
{
    const char* value = qxXmlAttribute(attributes, name);
    return value ? wxString::FromUTF8(value) : wxString();
}

// Whether an element's name is the ASCII name given, regardless of case,
// as the toolkit compares them (other letters the long way).
bool sameName(const char* name, const char* ascii)
{
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return wxString::FromUTF8(name).IsSameAs(ascii, false);
    return strcasecmp(name, ascii) == 0;
}

// Reads the parameters from the events of a file: the first "Data" below
// the root, the first "Symbols" in it, and each element in that a symbol,
// handed on where it first stands and then passed over. Nothing else of
// the file is held.
class ParamsReader : public QxXmlEventHandler {
public:
    ParamsReader(const std::function<bool(const QxIdeaFinderSymbol&)>& onSymbol, bool eachOnce)
        : m_onSymbol(onSymbol), m_eachOnce(eachOnce)
    {
    }

    bool hasData = false;
    bool stopped = false; // onSymbol said to stop
    wxString system, lookFor, from, till, periodicity;

    void startElement(const char* name, const char** attributes) override
    {
        const int depth = m_depth++;
        if (depth == 1 && !hasData && sameName(name, "Data")) {
            hasData = true;
            m_inData = true;
            system = attributeText(attributes, "System");
            lookFor = attributeText(attributes, "LookFor");
            from = attributeText(attributes, "From");
            till = attributeText(attributes, "Till");
            periodicity = attributeText(attributes, "Periodicity");
        } else if (depth == 2 && m_inData && !m_symbolsSeen && sameName(name, "Symbols")) {
            m_symbolsSeen = true;
            m_inSymbols = true;
        } else if (depth == 3 && m_inSymbols && !stopped) {
            if (m_eachOnce) {
                const char* category = qxXmlAttribute(attributes, "Category");
                const char* provider = qxXmlAttribute(attributes, "DataProvider");
                const char* ticker = qxXmlAttribute(attributes, "Symbol");
                std::string triple = provider ? provider : "";
                triple.append(1, '\0').append(category ? category : "").append(1, '\0');
                triple.append(ticker ? ticker : "");
                if (!m_seen.insert(std::move(triple)).second)
                    return;
            }
            if (!m_onSymbol({attributeText(attributes, "Category"), attributeText(attributes, "DataProvider"),
                             attributeText(attributes, "Symbol")}))
                stopped = true;
        }
    }
    void endElement() override
    {
        const int depth = --m_depth;
        if (depth == 1)
            m_inData = false;
        else if (depth == 2)
            m_inSymbols = false;
    }

private:
    const std::function<bool(const QxIdeaFinderSymbol&)>& m_onSymbol;
    const bool m_eachOnce;
    int m_depth = 0;
    bool m_inData = false;
    bool m_symbolsSeen = false;
    bool m_inSymbols = false;
    // Each symbol once: a file may name one many times.
    std::unordered_set<std::string> m_seen;
};

long numberOfText(const wxString& text)
{
    long value = 0;
    return text.ToLong(&value) ? value : 0;
}

// The date day - the day count text, as dateBefore reads an attribute.
bool dateBeforeText(const wxString& text, const wxDateTime& day, wxDateTime* date)
{
    wxXmlNode node(wxXML_ELEMENT_NODE, "Data");
    node.AddAttribute("Days", text);
    return dateBefore(&node, "Days", day, date);
}

// Why a day count was refused, for the user: which date, how far from
// today, as the file has it (a count too large for any number included).
wxString outOfRangeText(const wxString& which, const wxString& days)
{
    wxString count = days.Strip(wxString::both);
    const bool after = count.StartsWith("-");
    if (after || count.StartsWith("+"))
        count.Remove(0, 1);
    return wxString::Format(after ? _("%s, %s days after today, lies outside the years %d to %d that a date range "
                                      "may take.")
                                  : _("%s, %s days before today, lies outside the years %d to %d that a date range "
                                      "may take."),
                            which, count, kFirstYear, kLastYear);
}

} // namespace

QxIdeaFinderLoad readIdeaFinderParams(const wxString& path, const wxDateTime& today, QxIdeaFinderParams& params,
                                      const std::function<bool(const QxIdeaFinderSymbol&)>& onSymbol,
                                      bool eachOnce, wxString* why)
{
    ParamsReader reader(onSymbol, eachOnce);
    switch (qxLoadXmlEvents(path, kParamsLimits, reader, wxString(), why, nullptr)) {
    case QxXmlRead::eRead:
        break;
    case QxXmlRead::eMissing:
        if (why)
            *why = _("There is no such file.");
        return QxIdeaFinderLoad::eUnreadable;
    case QxXmlRead::eDamaged:
        return QxIdeaFinderLoad::eUnreadable;
    }
    if (!reader.hasData) {
        if (why)
            *why = _("It holds no idea finding parameters (no \"Data\" element).");
        return QxIdeaFinderLoad::eNoData;
    }

    const wxDateTime day = dateOnly(today);
    params = QxIdeaFinderParams();
    params.system = reader.system;
    params.lookFor = static_cast<unsigned>(numberOfText(reader.lookFor));
    const bool fromRead = dateBeforeText(reader.from, day, &params.from);
    if (!fromRead || !dateBeforeText(reader.till, day, &params.till)) {
        if (why)
            *why = outOfRangeText(fromRead ? _("Its end date") : _("Its start date"),
                                  fromRead ? reader.till : reader.from);
        params = QxIdeaFinderParams();
        return QxIdeaFinderLoad::eDamaged;
    }
    params.periodicity = static_cast<int32_t>(numberOfText(reader.periodicity));
    return QxIdeaFinderLoad::eLoaded;
}

QxIdeaFinderLoad loadIdeaFinderParams(const wxString& path, const wxDateTime& today,
                                      QxIdeaFinderParams& params, wxString* why)
{
    std::vector<QxIdeaFinderSymbol> symbols;
    const QxIdeaFinderLoad loaded = readIdeaFinderParams(
        path, today, params,
        [&symbols](const QxIdeaFinderSymbol& symbol) {
            symbols.push_back(symbol);
            return true;
        },
        false, why);
    if (loaded == QxIdeaFinderLoad::eLoaded)
        params.symbols = std::move(symbols);
    return loaded;
}

QxIdeaFinderSymbolResolver::QxIdeaFinderSymbolResolver(QxDatabase* db, bool dropRepeats)
    : m_resolver(new QxSecurityResolver(db)), m_dropRepeats(dropRepeats)
{
}

QxIdeaFinderSymbolResolver::~QxIdeaFinderSymbolResolver() = default;

bool QxIdeaFinderSymbolResolver::resolve(const QxIdeaFinderSymbol& symbol, QxResolvedSymbol& found)
{
    const std::string provider = symbol.dataProvider.utf8_string();
    const std::string category = symbol.category.utf8_string();
    const std::string ticker = symbol.symbol.utf8_string();
    if (m_dropRepeats) {
        std::string triple = provider;
        triple.append(1, '\0').append(category).append(1, '\0').append(ticker);
        if (!m_seen.insert(std::move(triple)).second)
            return false;
    }
    // Asked for once each, the security is not remembered.
    const QxObjectSmartPtr<QxSecurity> security = m_resolver->findOnce(provider, category, ticker);
    if (!security)
        return false;
    found = {security->id(), symbol.symbol, wxString::FromUTF8(security->name()), ideaFinderSymbolBytes(symbol)};
    return true;
}

std::vector<QxResolvedSymbol> resolveIdeaFinderSymbols(const std::vector<QxIdeaFinderSymbol>& symbols,
                                                       QxDatabase* db)
{
    std::vector<QxResolvedSymbol> found;
    if (!db)
        return found;
    // A file may name one security many times: each is looked up once.
    QxIdeaFinderSymbolResolver resolver(db);
    QxResolvedSymbol one;
    for (const QxIdeaFinderSymbol& symbol : symbols)
        if (resolver.resolve(symbol, one))
            found.push_back(one);
    return found;
}

bool ideaFinderSymbolOf(QxDatabase* db, unsigned securityId, QxIdeaFinderSymbol& symbol)
{
    QxObjectSmartPtr<QxSecurity> security(db ? db->getSecurity(securityId) : nullptr);
    QxCategory* category = security ? security->category() : nullptr;
    if (!category)
        return false;
    symbol.category = wxString::FromUTF8(category->name());
    symbol.dataProvider = wxString::FromUTF8(category->dataProvider());
    symbol.symbol = wxString::FromUTF8(security->ticker());
    return true;
}
