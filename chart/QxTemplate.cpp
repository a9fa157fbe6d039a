/*
 * Keeps an ordered list of shared indicator objects, with a flag that every edit sets and that a
 * successful load or save clears. loadFromFile() reads each indicator through an event reader into
 * a separate list and rebuilds the links between composite indicators. Only then does it replace
 * the held list. saveToFile() writes every indicator under one root element within the same size
 * and nesting limits that reading applies.
 */
#include "chart/QxTemplate.h"

#include "core/QxErrorCode.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorLinks.h"
#include "core/QxIndicatorListReader.h"
#include "core/QxXmlEvents.h"
#include "core/QxXmlFile.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>


QxTemplate::QxTemplate() : m_modified(false) {}

QxTemplate::QxTemplate(const QxTemplate& other) : QxObject(), m_modified(true)
{
    m_indicators.reserve(other.m_indicators.size());
    // Cloning the parameters, drawables and inputs keeps edits to the copy away from the source's
    // indicators.
    for (const auto& indicator : other.m_indicators)
        m_indicators.emplace_back(indicator->clone(QxIndicator::eCloneParams | QxIndicator::eCloneDrawables |
                                                   QxIndicator::eCloneInputs));
}

QxTemplate& QxTemplate::operator=(const QxTemplate& other)
{
    if (this != &other) {
        m_indicators = other.m_indicators;
        m_modified = other.m_modified;
    }
    return *this;
}

QxTemplate::~QxTemplate() = default;

const QxIndicator* QxTemplate::indicAt(unsigned index) const
{
    return index < m_indicators.size() ? m_indicators[index].get() : nullptr;
}

namespace {

// Nor is one nested deeper than a few levels.
const QxXmlLimits kTemplateLimits{QxTemplate::kMaxFileBytes, 256};

} // namespace

int QxTemplate::addIndicator(QxIndicator* indicator, unsigned index)
{
    if (!indicator)
        return eInvalidInput;
    // The list's smart pointer takes over the raw indicator.
    if (index >= m_indicators.size())
        m_indicators.emplace_back(indicator);
    else
        m_indicators.emplace(m_indicators.begin() + index, indicator);
    m_modified = true;
    return eNoError;
}

int QxTemplate::addIndicators(const IndicatorList& list)
{
    for (const auto& indicator : list) {
        if (!indicator)
            return eInvalidInput;
        // The list's objects are shared, not cloned, so the same indicator may be held twice.
        m_indicators.push_back(indicator);
        m_modified = true;
    }
    return eNoError;
}

int QxTemplate::removeAt(unsigned index)
{
    if (index >= m_indicators.size())
        return eInvalidIndex;
    m_indicators.erase(m_indicators.begin() + index);
    m_modified = true;
    return eNoError;
}

int QxTemplate::loadFromFile(const wxFileName& file, wxString* why)
{
    // Read into a fresh list first so a bad file changes nothing; each
    // indicator is made straight from its element, and no more of them
    // than a chart holds.
    size_t budget = kMaxIndicators;
    QxIndicatorListReader list(true, &budget);
    // The root, whatever its name, only holds the list.
    QxXmlInsideRoot reader(list);
    wxString reason;
    // The root's own name is not checked; any element holding an indicator list reads.
    switch (qxLoadXmlEvents(file.GetFullPath(), kTemplateLimits, reader, wxString(), &reason, nullptr)) {
    case QxXmlRead::eRead:
        break;
    case QxXmlRead::eMissing:
        if (why)
            *why = _("There is no file there.");
        return eErrorInOpeningTemplateFile;
    case QxXmlRead::eDamaged:
        if (why)
            *why = reason;
        return eErrorInOpeningTemplateFile;
    }
    // A file that parsed but held an inconsistent list also leaves the held indicators untouched.
    if (list.result() != eNoError)
        return list.result(); // its code says what is wrong

    std::vector<QxIndicatorListReader::Read> read = list.take();
    // Composites: an average of the template's RSI is over that RSI again.
    QxIndicatorLinks links;
    IndicatorList indicators;
    for (QxIndicatorListReader::Read& one : read) {
        links.noteRead(std::move(one.note), one.indicator.get());
        indicators.push_back(one.indicator);
    }
    // join() runs only after every indicator has been noted, so each note can be resolved against
    // the whole list read.
    links.join();
    // The held list changes only here, after reading and linking have succeeded.
    m_indicators.swap(indicators);
    m_leftOut = list.pastLimit();
    m_modified = false;
    return eNoError;
}

bool QxTemplate::isTemplateFile(const wxFileName& file)
{
    QxObjectSmartPtr<QxTemplate> probe(new QxTemplate);
    // Any error code, not only a missing file, makes the answer false.
    return probe->loadFromFile(file) == eNoError && probe->numIndics() > 0;
}

int QxTemplate::saveToFile(const wxFileName& file, wxString* why)
{
    if (m_indicators.empty())
        return eEmptyIndicatorList;

    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "TrendoriaTemplate");
    root->AddAttribute("Version", "2");
    doc.SetRoot(root);
    QxIndicator::toXml(m_indicators, root);

    // Writing uses the same limits as reading, so a file too large to be read back is not written.
    if (!qxSaveXmlFile(doc, file.GetFullPath(), 2, kTemplateLimits, why))
        return eErrorInSavingTemplate;
    m_modified = false;
    return eNoError;
}
