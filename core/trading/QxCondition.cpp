/*
 * Implements the comparison conditions of trading systems. Each kind tests a first series against
 * a second series, a constant, or its own previous bar, either at one bar or over a stretch of
 * bars. evaluate fetches the series from a calculator, reads the values at bar and bar - 1 through
 * barValues, and hands both pairs to the kind's holds. fromXml clones the factory prototype named
 * in the element. A condition whose series ids could not be read keeps a copy of that element in
 * m_unread, so toXml writes it back unchanged; setting either series discards the copy. The macro
 * at the end defines each kind's name, description, test and loop.
 */
#include "core/trading/QxCondition.h"

#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"
#include "core/QxSeries.h"
#include "core/QxXmlAppender.h"
#include "core/trading/QxConditionFactory.h"
#include "core/QxSeriesText.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

namespace {

// Renders a series id through seriesIdText into a fresh string.
wxString text(const QxSeriesId& id)
{
    wxString out;
    seriesIdText(id, out);
    return out;
}

// Builds the specific sentence: first text "Close", between " is Above ", second "Open", after "."
// gives "Close is Above Open.". A single-series kind uses only first and between. The generic text
// is returned while a needed id is invalid.
wxString describe(const QxCondition& condition, const wxString& generic, const wxString& between,
                  const wxString& after)
{
    const QxSeriesId& first = condition.getFirstSeries();
    if (!first.isValid())
        return generic;
    if (condition.isSingleSeries())
        return text(first) + between;
    const QxSeriesId& second = condition.getSecondSeries();
    if (!second.isValid())
        return generic;
    return text(first) + between + text(second) + after;
}

// Returns the first element child whose name matches without regard to case, or null; text and
// other nodes are skipped.
const wxXmlNode* childNamed(const wxXmlNode* node, const char* name)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(name, false))
            return child;
    return nullptr;
}

} // namespace

QxCondition::~QxCondition() = default;

// The default loop calls the virtual holds for each bar. A null b compares a against the fixed
// value on both bars.
void QxCondition::testBars(const double* a, const double* b, double value, size_t n, unsigned char* out) const
{
    for (size_t i = 0; i < n; ++i)
        out[i] = b ? holds(a[i], a[i - 1], b[i], b[i - 1]) : holds(a[i], a[i - 1], value, value);
}

// Requires first < bar <= last, so bar - 1 also lies within the series: with first 5, bars 6 up to
// last are read. first and last are compared as uint32_t, so a negative first rejects every bar.
bool QxCondition::barValues(const QxSeries& series, unsigned bar, double& now, double& before)
{
    // A series' first valid bar is never evaluated.
    if (!series.values || !(static_cast<uint32_t>(series.first) < bar) || !(bar <= static_cast<uint32_t>(series.last)))
        return false;
    // Values before base are not stored; a view that claims them is not read.
    if (static_cast<int64_t>(bar) - 1 < series.base)
        return false;
    now = *series.at(static_cast<int32_t>(bar));
    before = *series.at(static_cast<int32_t>(bar) - 1);
    return true;
}

// The name's text doubles as the translation key.
wxString QxCondition::getDisplayName() const { return wxGetTranslation(getName().string()); }

int QxCondition::setFirstSeries(const QxSeriesId& id)
{
    if (!id.isValid())
        return eInvalidSeriesId;
    m_first = id;
    // Clearing the stored element makes the next toXml write the condition from its ids. An
    // invalid id returns early with an error and changes neither.
    m_unread.reset();
    return eNoError;
}

int QxCondition::setSecondSeries(const QxSeriesId& id)
{
    if (!id.isValid())
        return eInvalidSeriesId;
    m_second = id;
    m_unread.reset();
    return eNoError;
}

bool QxCondition::evaluate(QxCalculator* calculator, unsigned bar) const
{
    if (!calculator)
        return false;
    QxSeries first;
    double a = 0, a1 = 0;
    // An error fetching the first series, or a bar outside its valid span, makes the condition
    // false.
    if (calculator->getDataSeries(m_first, first) != eNoError || !barValues(first, bar, a, a1))
        return false;
    double b = 0, b1 = 0;
    if (!isSingleSeries()) {
        // A constant holds the same value on both bars. Against 50, CrossOverUp with a1 = 49 and a
        // = 51 fires.
        if (m_second.kind() == QxSeriesId::eSeriesConstant) {
            b = b1 = m_second.value();
        } else {
            QxSeries second;
            if (calculator->getDataSeries(m_second, second) != eNoError || !barValues(second, bar, b, b1))
                return false;
        }
    }
    // Every comparison below is false with a NaN operand.
    return holds(a, a1, b, b1);
}

wxXmlNode* QxCondition::toXml(wxXmlNode* parent) const
{
    // The stored element is copied back as read, so ids that could not be parsed survive a save.
    if (m_unread) {
        // First under the parent, as a condition written below is.
        wxXmlNode* node = qxCopyXmlNode(*m_unread);
        if (parent)
            parent->InsertChild(node, parent->GetChildren());
        return node;
    }
    // Without a valid first series nothing is written and null is returned.
    if (!m_first.isValid())
        return nullptr;
    auto* node = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "Condition");
    node->AddAttribute("Name", getName().string());
    // The series id writes its own element, renamed here so that fromXml finds it by name.
    m_first.toXml(node)->SetName("FirstSeries");
    if (!isSingleSeries())
        m_second.toXml(node)->SetName("SecondSeries");
    return node;
}

QxCondition* QxCondition::fromXml(const wxXmlNode* node)
{
    if (!node || node->GetType() != wxXML_ELEMENT_NODE)
        return nullptr;
    const wxString name = node->GetAttribute("Name");
    if (name.empty())
        return nullptr;
    // The Name attribute is looked up by its text in the factory; an unknown name gives null
    // rather than a default kind.
    const QxCondition* prototype = QxConditionFactory::instance()->findByText(name);
    if (!prototype)
        return nullptr;
    // The clone takes the prototype's kind and therefore its holds.
    QxCondition* condition = prototype->clone();
    if (!condition)
        return nullptr;
    // Unreadable or invalid ids leave the null id: such a condition is
    // kept and evaluates to false.
    const wxXmlNode* first = childNamed(node, "FirstSeries");
    // A single-series kind ignores any SecondSeries child.
    const wxXmlNode* second = condition->isSingleSeries() ? nullptr : childNamed(node, "SecondSeries");
    condition->setFirstSeries(QxSeriesId::fromXml(first));
    if (second)
        condition->setSecondSeries(QxSeriesId::fromXml(second));
    // A series that is there but could not be read is not dropped from the
    // file when the system is written again.
    if ((first && !condition->m_first.isValid()) || (second && !condition->m_second.isValid())) {
        // Set after both setters, because each setter clears m_unread.
        condition->m_unread.reset(qxCopyXmlNode(*node));
    }
    return condition;
}

// The kinds. Names are interned once per process; generic descriptions are
// translated once.
#define QX_DEFINE_CONDITION(Class, Name, Generic, Between, After, Test)                                           \
    QxAtom Class::getName() const                                                                                \
    {                                                                                                            \
        static const QxAtom name(Name);                                                                          \
        return name;                                                                                             \
    }                                                                                                            \
    wxString Class::getDescription() const                                                                       \
    {                                                                                                            \
        static const wxString generic = wxGetTranslation(Generic);                                               \
        return describe(*this, generic, Between, After);                                                         \
    }                                                                                                            \
    bool Class::holds(double a, double a1, double b, double b1) const                                            \
    {                                                                                                            \
        (void)a1;                                                                                                \
        (void)b;                                                                                                 \
        (void)b1;                                                                                                \
        return Test;                                                                                             \
    }                                                                                                            \
    void Class::testBars(const double* as, const double* bs, double value, size_t n,                             \
                         unsigned char* out) const                                                               \
    {                                                                                                            \
        const auto holdsAt = [](double a, double a1, double b, double b1) {                                      \
            (void)a1;                                                                                            \
            (void)b;                                                                                             \
            (void)b1;                                                                                            \
            return Test;                                                                                         \
        };                                                                                                       \
        if (bs)                                                                                                  \
            for (size_t i = 0; i < n; ++i)                                                                       \
                out[i] = holdsAt(as[i], as[i - 1], bs[i], bs[i - 1]);                                           \
        else                                                                                                     \
            for (size_t i = 0; i < n; ++i)                                                                       \
                out[i] = holdsAt(as[i], as[i - 1], value, value);                                                \
    }

// Test is expanded both into holds and into the lambda in testBars, so the single-bar and stretch
// paths cannot disagree. Parameters a test does not read are cast to void. Equal uses exact
// floating-point equality. Worked CrossOverUp: with a1 = 10, b1 = 10, a = 11, b = 10, the result
// is !(10 > 10) & (11 > 10), true; with a1 = 11 instead, it is false. MovesUp and MovesDown read
// only a and a1.
QX_DEFINE_CONDITION(QxAbove, wxTRANSLATE("Above"), wxTRANSLATE("Tests if first series is above second one."),
                    " is Above ", ".", a > b)
QX_DEFINE_CONDITION(QxBelow, wxTRANSLATE("Below"), wxTRANSLATE("Tests if first series is Below second one."),
                    " is Below ", ".", a < b)
QX_DEFINE_CONDITION(QxEqual, wxTRANSLATE("Equal"), wxTRANSLATE("Tests if first series is equal to second one."),
                    " is Equal to ", ".", a == b)
// The crossovers fire when the bar before was level, on the other side or
// unordered, and the bar itself is strictly across (both compared, without
// a branch: a stretch of bars is then one straight loop).
QX_DEFINE_CONDITION(QxCrossOverUp, wxTRANSLATE("CrossOverUp"),
                    wxTRANSLATE("Tests if first series CrossOverUp second series from below"), " CrossOverUp ",
                    " from below.", !(a1 > b1) & (a > b))
QX_DEFINE_CONDITION(QxCrossOverDown, wxTRANSLATE("CrossOverDown"),
                    wxTRANSLATE("Tests if first series CrossOverDown second series from above"), " CrossOverDown ",
                    " from above.", !(b1 > a1) & (b > a))
QX_DEFINE_CONDITION(QxMovesUp, wxTRANSLATE("MovesUp"), wxTRANSLATE("Tests if first series MovesUp."), " MovesUp.",
                    "", a > a1)
QX_DEFINE_CONDITION(QxMovesDown, wxTRANSLATE("MovesDown"), wxTRANSLATE("Tests if first series MovesDown."),
                    " MovesDown.", "", a1 > a)

#undef QX_DEFINE_CONDITION
