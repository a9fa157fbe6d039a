/*
 * Holds a signal's conditions as smart pointers, together with its evaluation rule. It evaluates
 * the conditions at a bar, stopping as soon as the answer is known, and round-trips them through a
 * "Signal" XML element with a "Conditions" child.
 */
#include "core/trading/QxSignal.h"

#include "core/QxErrorCode.h"
#include "core/trading/QxCondition.h"

#include <wx/xml/xml.h>

QxSignal::QxSignal() : m_rule(Qx::eEvalAll) {}

QxSignal::QxSignal(const QxSignal& other) : QxObject(other), m_rule(other.m_rule), m_conditions(other.m_conditions) {}

QxSignal::QxSignal(std::vector<QxObjectSmartPtr<QxCondition>>& conditions, Qx::QxSignalEvalRule rule) : m_rule(rule)
{
    // The swap leaves the caller's vector holding the member's former list, which is empty at this
    // point.
    m_conditions.swap(conditions);
}

QxSignal::~QxSignal() = default;

int QxSignal::addCondition(QxCondition* condition)
{
    if (!condition)
        return eInvalidInputObject;
    // The smart pointer is built from the pointer as given, with no copy, so the caller's object
    // itself becomes part of this signal.
    m_conditions.emplace_back(condition);
    return eNoError;
}

int QxSignal::removeConditionAt(unsigned index)
{
    if (index >= m_conditions.size())
        return eInvalidIndex;
    m_conditions.erase(m_conditions.begin() + index);
    return eNoError;
}

QxCondition* QxSignal::getConditionAt(unsigned index) const
{
    return index < m_conditions.size() ? m_conditions[index].get() : nullptr;
}

bool QxSignal::evaluate(QxCalculator* calculator, unsigned bar) const
{
    if (m_conditions.empty())
        return false;
    // This stops at the first failing condition under "all" and at the first holding one under
    // "any", so later conditions are not evaluated at that bar.
    if (m_rule == Qx::eEvalAll) {
        for (const auto& condition : m_conditions)
            if (!condition->evaluate(calculator, bar))
                return false;
        return true;
    }
    for (const auto& condition : m_conditions)
        if (condition->evaluate(calculator, bar))
            return true;
    return false;
}

wxXmlNode* QxSignal::toXML(wxXmlNode* parent) const
{
    auto* node = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "Signal");
    node->AddAttribute("EvalRule", wxString::Format("%u", m_rule));
    auto* conditions = new wxXmlNode(node, wxXML_ELEMENT_NODE, "Conditions");
    for (const auto& condition : m_conditions)
        condition->toXml(conditions);
    return node;
}

QxSignal* QxSignal::fromXML(const wxXmlNode* node)
{
    if (!node)
        return nullptr;
    unsigned long rule = 0;
    // A missing or unparsable attribute, or one that does not fit in 32 bits, falls back to "any".
    if (!node->GetAttribute("EvalRule").ToULong(&rule, 10) || rule > 0xFFFFFFFFul)
        rule = Qx::eEvalAny;
    const wxXmlNode* list = node->GetChildren();
    // Text and other children are skipped up to the first element named Conditions, with the name
    // compared regardless of case.
    while (list && !(list->GetType() == wxXML_ELEMENT_NODE && list->GetName().IsSameAs("Conditions", false)))
        list = list->GetNext();
    if (!list)
        return nullptr;
    std::vector<QxObjectSmartPtr<QxCondition>> conditions;
    for (const wxXmlNode* child = list->GetChildren(); child; child = child->GetNext())
        if (QxCondition* condition = QxCondition::fromXml(child))
            conditions.emplace_back(condition);
    if (conditions.empty())
        return nullptr;
    return new QxSignal(conditions, static_cast<Qx::QxSignalEvalRule>(rule));
}
