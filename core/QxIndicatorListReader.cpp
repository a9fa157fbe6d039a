/*
 * Turns the XML events of a list's children into indicators, one top-level element at a time. At
 * depth 0, startElement decides whether to skip the element: after a strict failure, once the
 * budget is spent, or when the name is not a registered indicator. Events of a kept element feed
 * m_builder. When the element closes, finishElement turns the built tree into an indicator, takes
 * one from the budget, and files the indicator with its links Note under its "Index". take hands
 * them out in index order.
 */
#include "core/QxIndicatorListReader.h"

#include "core/QxErrorCode.h"
#include "core/QxIndicator.h"
#include "core/QxIndicatorRegistry.h"

#include <wx/xml/xml.h>

QxIndicatorListReader::Read::Read() = default;
QxIndicatorListReader::Read::Read(QxIndicator* made, QxIndicatorLinks::Note noted)
    : indicator(made), note(std::move(noted))
{
}
QxIndicatorListReader::Read::~Read() = default;
QxIndicatorListReader::Read::Read(Read&&) noexcept = default;
QxIndicatorListReader::Read& QxIndicatorListReader::Read::operator=(Read&&) noexcept = default;

QxIndicatorListReader::QxIndicatorListReader(bool strict, size_t* budget) : m_strict(strict), m_budget(budget) {}

QxIndicatorListReader::~QxIndicatorListReader() = default;

void QxIndicatorListReader::startElement(const char* name, const char** attributes)
{
    // The post-increment makes depth 0 here mean a new child of the list, and nested events reach
    // only the checks below.
    if (m_depth++ == 0) {
        m_skipping = m_failed || (m_budget && *m_budget == 0);
        if (m_skipping) {
            // After a strict failure, skipped elements are not counted as past the budget.
            if (!m_failed)
                ++m_pastLimit;
            return;
        }
        // An element that names no indicator is passed over unbuilt: it
        // gives nothing, whatever it holds.
        if (!QxIndicatorRegistry::instance()->getIndicator(QxAtom::existing(wxString::FromUTF8(name)))) {
            m_skipping = true;
            // In strict mode an unknown name is skipped without a count or an error code.
            if (!m_strict) {
                ++m_leftOut;
                if (m_result == eNoError)
                    m_result = eInconsistentData;
            }
            return;
        }
    }
    if (!m_skipping)
        m_builder.startElement(name, attributes);
}

void QxIndicatorListReader::endElement()
{
    // An end event with no matching start is ignored.
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_skipping) {
        // Skipping lasts until the skipped element's own end brings depth back to 0.
        m_skipping = m_depth > 0;
        return;
    }
    m_builder.endElement();
    if (m_depth == 0)
        finishElement();
}

void QxIndicatorListReader::text(std::string_view content)
{
    if (m_depth > 0 && !m_skipping)
        m_builder.text(content);
}

void QxIndicatorListReader::cdata(std::string_view content)
{
    if (m_depth > 0 && !m_skipping)
        m_builder.cdata(content);
}

void QxIndicatorListReader::comment(const char* content)
{
    if (m_depth > 0 && !m_skipping)
        m_builder.comment(content);
}

void QxIndicatorListReader::instruction(const char* target, const char* content)
{
    if (m_depth > 0 && !m_skipping)
        m_builder.instruction(target, content);
}

void QxIndicatorListReader::finishElement()
{
    const std::unique_ptr<wxXmlNode> element = m_builder.take();
    if (!element)
        return;
    int rc = eNoError;
    QxObjectSmartPtr<QxIndicator> indicator(QxIndicator::createFromXml(element.get(), &rc));
    // Only an indicator that was made spends budget; an element that fails to create costs
    // nothing.
    if (indicator && m_budget)
        --*m_budget;
    wxString text;
    long index = 0;
    const bool usable = indicator && element->GetAttribute("Index", &text) && text.ToLong(&index, 10);
    // In strict mode, an element with no numeric "Index" and no error code is dropped silently,
    // without failing or counting.
    if (m_strict) {
        // A damaged list gives nothing of it.
        if (rc != eNoError || (usable && m_byIndex.count(index))) {
            m_failed = true;
            m_result = rc != eNoError ? rc : eInconsistentData;
            // Everything read so far is dropped, and m_failed makes every later element be
            // skipped.
            m_byIndex.clear();
            return;
        }
    } else if (!usable) {
        // Keeping what can be read: a damaged element loses only itself,
        // and a repeated index nothing.
        ++m_leftOut;
        if (m_result == eNoError)
            m_result = rc != eNoError ? rc : eInconsistentData;
    }
    if (usable)
        m_byIndex.emplace(index, Read(indicator.get(), QxIndicatorLinks::noteOf(element.get())));
}

std::vector<QxIndicatorListReader::Read> QxIndicatorListReader::take()
{
    std::vector<Read> out;
    if (m_failed)
        return out;
    out.reserve(m_byIndex.size());
    // Multimap order gives ascending index, and insertion order within one index.
    for (auto& entry : m_byIndex)
        out.push_back(std::move(entry.second));
    m_byIndex.clear();
    return out;
}
