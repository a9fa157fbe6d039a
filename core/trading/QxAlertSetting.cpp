/*
 * Implements alert settings and alert records. A setting either compares a bar's daily close with
 * a price of interest, or checks that a trading system's evaluation at a bar returns exactly the
 * setting's signal mask. A signal setting holds a counted reference to its system and also a
 * stored name, so systemName, describe, compare and the XML writer read the live system first and
 * fall back to the name. fromXml looks systems up through the trading-system manager and, when the
 * lookup fails, builds a withoutSystem setting that isEvaluated reports as never firing. Alerts
 * are stored as a timestamp and a status, written with std::to_chars.
 */
#include "core/trading/QxAlertSetting.h"

#include "core/QxAtom.h"
#include "core/QxCalculator.h"
#include "core/QxPriceHistory.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <charconv>
#include <limits>

// Only 2, 4 and 8 have their own names; 1, 0 and every combined mask such as 3 fall to the
// default.
wxString signalKindText(unsigned type)
{
    switch (type) {
    case 2: return _("Long Exit");
    case 4: return _("Short Entry");
    case 8: return _("short Exit");
    default: return _("Long Entry");
    }
}

QxAlertSetting::QxAlertSetting(QxTradingSystem* system, unsigned type) : m_type(type), m_system(system) {}

QxAlertSetting::~QxAlertSetting() = default;

// m_system stays null and only the name is set, so for types 1 to 8 isEvaluated is false and
// whyNotEvaluated has a name to report.
QxAlertSetting* QxAlertSetting::withoutSystem(const QxAtom& systemName, unsigned type)
{
    auto* setting = new QxAlertSetting(nullptr, type);
    setting->m_systemName = systemName;
    return setting;
}

QxAtom QxAlertSetting::systemName() const
{
    // Read from the system while there is one: it may be named after the
    // setting was made.
    return m_system ? m_system->getName() : m_systemName;
}

void QxAlertSetting::forgetSystem()
{
    // The name is copied before the reference is dropped, because systemName reads the system
    // while m_system is still set; in the other order the live name would be lost.
    m_systemName = systemName();
    m_system = nullptr;
}

// A setting of any type outside 1 to 8, price settings and type 0 included, counts as evaluated
// without a system.
bool QxAlertSetting::isEvaluated() const { return m_system || !(m_type >= 1 && m_type <= 8); }

wxString QxAlertSetting::whyNotEvaluated() const
{
    if (isEvaluated())
        return wxString();
    const wxString name = m_systemName.string();
    // The manager separates a name it still lists, whose system could not be loaded, from one it
    // no longer has.
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
    return store->hasSystem(m_systemName)
               ? wxString::Format(_("Not evaluated: the trading system \"%s\" could not be read."), name)
               : wxString::Format(_("Not evaluated: there is no trading system \"%s\" any more."), name);
}

bool QxAlertSetting::isTriggered(QxCalculator* calculator, unsigned bar) const
{
    // Only the daily history is read. A null calculator, a missing history or a bar past its end
    // means the setting does not fire.
    QxPriceHistory* history = calculator ? calculator->prices(Qx::eDaily, false) : nullptr;
    if (!history || bar >= history->numBars())
        return false;
    if (m_type == ePriceAbove || m_type == ePriceBelow) {
        // A fund has no close: its price is the net asset value.
        const bool fund = history->getSecurityType() == Qx::eFund;
        const double close = fund ? history->nav()[bar] : history->close()[bar];
        // Strict on both sides: with a price of 50.0, a close of 50.0 fires neither ePriceAbove
        // nor ePriceBelow, and a NaN close fires neither.
        return m_type == ePriceAbove ? close > m_price : m_price > close;
    }
    if (m_type >= 1 && m_type <= 8)
        return m_system && m_system->evaluate(m_type, calculator, bar) == m_type;
    return false;
}

wxString QxAlertSetting::describe(bool pastTense) const
{
    if (m_type == ePriceAbove)
        return wxString::Format(pastTense ? _("Price went above %.2lf") : _("When price goes above %.2lf"), m_price);
    if (m_type == ePriceBelow)
        return wxString::Format(pastTense ? _("Price went below %.2lf") : _("When price goes below %.2lf"), m_price);
    // Price types are handled above, so this catches a signal setting with neither a system nor a
    // name, and type 0.
    if ((!m_system && m_systemName.isNull()) || m_type == 0)
        return _("Invalid Alert Settings");
    const wxString name = systemName().string();
    const wxString signal = signalKindText(m_type);
    return pastTense ? _("Trading system '") + name + _("' generated '") + signal + _("' signal")
                     : _("When trading system '") + name + _("' generates '") + signal + _("' signal");
}

int QxAlertSetting::compare(const QxAlertSetting& other) const
{
    if (m_type != other.m_type)
        return m_type < other.m_type ? -1 : 1;
    // Names are compared by atom id rather than by text.
    const QxAtom mine = systemName(), theirs = other.systemName();
    if (!mine.isNull() && !theirs.isNull()) {
        const unsigned a = mine.id(), b = theirs.id();
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    // Reached when either name is null, as for two price settings. std::less gives a total order
    // even over unrelated pointers, so two null systems fall through to the price.
    if (m_system.get() != other.m_system.get())
        return std::less<const QxTradingSystem*>()(m_system.get(), other.m_system.get()) ? -1 : 1;
    // Equal type, system and price give 0, which QxLessAlertSetting treats as equivalent.
    if (m_price == other.m_price)
        return 0;
    return m_price < other.m_price ? -1 : 1;
}

bool QxAlertSetting::xmlAttributes(std::vector<std::string>& attributes, bool* utf8) const
{
    if (utf8)
        *utf8 = true;
    if (m_type == 0)
        return false;
    char text[64];
    attributes.emplace_back("Type");
    // to_chars writes no terminator, so the string is built from the buffer up to the returned end
    // pointer.
    attributes.emplace_back(text, std::to_chars(text, text + sizeof text, m_type).ptr);
    if (m_system || !m_systemName.isNull()) {
        attributes.emplace_back("TradingSystem");
        const wxString name = systemName().string();
        const wxScopedCharBuffer bytes = name.utf8_str();
        // An empty utf8_str from a non-empty name means the conversion failed. The flag reports it
        // while an empty value is still appended, which keeps name and value paired.
        if (utf8 && !name.empty() && bytes.length() == 0)
            *utf8 = false;
        attributes.emplace_back(bytes.data(), bytes.length());
    } else {
        // "%.4lf" of the C locale, whatever locale the program runs in.
        attributes.emplace_back("PriceOfInterest");
        // A price of 12.5 is written as 12.5000.
        attributes.emplace_back(text, std::to_chars(text, text + sizeof text, m_price, std::chars_format::fixed, 4).ptr);
    }
    return true;
}

wxXmlNode* QxAlertSetting::toXml(wxXmlNode* parent) const
{
    std::vector<std::string> attributes;
    if (!xmlAttributes(attributes))
        return nullptr;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "AlertSetting");
    // Walks name/value pairs; the test i + 1 < size stops before an unpaired last entry.
    for (size_t i = 0; i + 1 < attributes.size(); i += 2)
        element->AddAttribute(attributes[i], wxString::FromUTF8(attributes[i + 1]));
    if (parent)
        parent->AddChild(element);
    return element;
}

QxAlertSetting* QxAlertSetting::fromXml(const wxXmlNode* element, bool* unresolved)
{
    if (unresolved)
        *unresolved = false;
    if (!element)
        return nullptr;
    unsigned long type = 0;
    // ToCULong can return values wider than unsigned, so the range is checked before the casts
    // below. A missing or non-numeric Type gives null.
    if (!element->GetAttribute("Type").ToCULong(&type) || type > std::numeric_limits<unsigned>::max())
        return nullptr;
    if (type >= 1 && type <= 8) {
        const wxString name = element->GetAttribute("TradingSystem");
        if (name.empty())
            return nullptr;
        QxObjectSmartPtr<QxTradingSystem> system =
            QxTradingSystemMgr::getInstance(true)->getSystem(QxAtom(name));
        // An unknown system still yields a setting under its name, so its alerts survive;
        // unresolved tells the caller.
        if (!system) {
            if (unresolved)
                *unresolved = true;
            return withoutSystem(QxAtom(name), static_cast<unsigned>(type));
        }
        return new QxAlertSetting(system.get(), static_cast<unsigned>(type));
    }
    if (type == ePriceAbove || type == ePriceBelow) {
        double price = 0.0;
        // ToCDouble parses in the C locale, matching to_chars. !(price > 0.0) also rejects NaN,
        // zero and negative prices.
        if (!element->GetAttribute("PriceOfInterest").ToCDouble(&price) || !(price > 0.0))
            return nullptr;
        auto* setting = new QxAlertSetting(nullptr, static_cast<unsigned>(type));
        setting->setPriceOfInterest(price);
        return setting;
    }
    // Type 0 and types above 10 describe no setting.
    return nullptr;
}

wxString QxAlertSetting::describeStored(const wxXmlNode* element)
{
    // The setting is built only to be described; describe works from the stored name, so an
    // unresolved system still gets its sentence.
    QxObjectSmartPtr<QxAlertSetting> setting(fromXml(element));
    return setting ? setting->describe(false) : _("Invalid Alert Settings");
}

QxAlert::XmlTexts QxAlert::xmlTexts() const
{
    // Each to_chars gets one byte fewer than the buffer, leaving room for the terminator placed at
    // the returned end. 24 bytes hold any int64_t (20 characters with sign) and 12 hold any 32-bit
    // unsigned (10 digits).
    XmlTexts texts;
    *std::to_chars(texts.timestamp, texts.timestamp + sizeof texts.timestamp - 1, timestamp).ptr = '\0';
    *std::to_chars(texts.status, texts.status + sizeof texts.status - 1, status).ptr = '\0';
    return texts;
}

wxXmlNode* QxAlert::toXml(wxXmlNode* parent) const
{
    const XmlTexts texts = xmlTexts();
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Alert");
    // FromAscii suffices because the texts hold only digits and a minus sign.
    element->AddAttribute("TimeStamp", wxString::FromAscii(texts.timestamp));
    element->AddAttribute("Status", wxString::FromAscii(texts.status));
    if (parent)
        parent->AddChild(element);
    return element;
}

QxAlert QxAlert::fromXml(const wxXmlNode* element)
{
    QxAlert alert;
    if (!element)
        return alert;
    wxLongLong_t ts = 0;
    // A timestamp that does not parse leaves 0.
    if (element->GetAttribute("TimeStamp").ToLongLong(&ts))
        alert.timestamp = ts;
    long status = 0;
    if (element->GetAttribute("Status").ToLong(&status))
        alert.status = (status < 0 || status > 4) ? eMarker : static_cast<unsigned>(status); // as unsigned, negatives are large
    return alert;
}
