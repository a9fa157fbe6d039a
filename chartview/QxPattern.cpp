/*
 * Base behaviour of detected chart patterns and how they are created from XML. An element's name
 * is looked up in the pattern registry, the registered prototype is cloned, and the clone reads
 * its settings from the element. The base class keeps only a calculator reference, which clones
 * copy along. Every other base virtual returns nothing, false or eNotImplemented.
 */
#include "chartview/QxPattern.h"

#include "chartview/QxPatternRegistry.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <map>

QxPattern::QxPattern() = default;
// A copy shares the original's calculator and starts with a fresh QxObject base.
QxPattern::QxPattern(const QxPattern& other) : QxObject(), m_calculator(other.m_calculator) {}
QxPattern::~QxPattern() = default;

void QxPattern::setCalculator(QxCalculator* calculator)
{
    m_calculator = calculator;
}

bool isPatternElementName(const wxString& name)
{
    return QxPatternRegistry::instance().getObj(QxAtom::existing(name)) != nullptr;
}

QxPattern* createPatternFromXml(const wxXmlNode* element)
{
    if (!element || element->GetType() != wxXML_ELEMENT_NODE || element->GetName().empty())
        return nullptr;
    const QxPattern* prototype = QxPatternRegistry::instance().getObj(QxAtom::existing(element->GetName()));
    QxPattern* pattern = prototype ? prototype->clone() : nullptr;
    if (pattern)
        pattern->fromXml(element);
    return pattern;
}

bool QxPattern::isPatternAt(unsigned, double) const { return false; }

wxString QxPattern::tooltip(unsigned) const { return wxString(); }

QxAtom QxPattern::getName() const { return QxAtom(); }

wxString QxPattern::getDisplayText() const { return wxString(); }

bool QxPattern::configure() { return false; }

int QxPattern::fromXml(const wxXmlNode*) { return eNotImplemented; }

int QxPattern::getMargins(unsigned, unsigned, const QxScale&, const QxScale&, wxPoint&, wxPoint&) const
{
    return eNotImplemented;
}
