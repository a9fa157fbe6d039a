/*
 * Holds the shared machinery of every drawable. setup() fetches the series of each non-constant
 * role through qxFetchRoleSeries and stores them, then sets up the colour scheme. getDataRange()
 * folds those series and the constant bindings into one cached value range that painters and zones
 * read. toXml() and fromXml() carry the bindings and the scheme through an element named after the
 * type, and createFromXml() picks the prototype by that name. The protected helpers give painters
 * one colour or a per-bar scheme, and pixels kept inside a scale.
 */
#include "chart/QxDrawable.h"

#include "chart/QxColorScheme.h"
#include "chart/QxColorSchemeRegistry.h"
#include "chart/QxDrawableRegistry.h"
#include "chart/QxScale.h"
#include "chart/QxUniformScale.h"
#include "core/QxCalculator.h"
#include "core/QxErrorCode.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>

namespace {
// What setup() and stored series leave: empty, and any value widens it.
const QxRange<double> kClearedRange(1e100, -1e100);
} // namespace

int qxFetchRoleSeries(QxCalculator* calculator, const QxDataInfo& role, const QxSeriesId& binding,
                      QxSeries& out)
{
    if (!calculator)
        return eInvalidCalculatorObject;
    // Relies on every indicator kind being ordered at or above eSeriesIndicator; a price-field
    // role ignores its binding and fetches the field of its own kind.
    QxSeriesId id = role.kind >= QxSeriesId::eSeriesIndicator ? binding : QxSeriesId(role.kind);
    if (!id.isValid())
        id = QxSeriesId(QxSeriesId::eSeriesClose);
    return calculator->getDataSeries(id, out);
}

// Starts with upper below lower, so the range is empty and the first getDataRange() computes it.
QxDrawable::QxDrawable() : m_range(0.0, -1.0), m_rangeFirst(0), m_rangeLast(0) {}

QxDrawable::QxDrawable(const QxDrawable& other)
    : QxObject(other), m_bindings(other.m_bindings), m_range(0.0, -1.0), m_rangeFirst(0), m_rangeLast(0),
      m_colorScheme(other.m_colorScheme)
{
}

QxDrawable& QxDrawable::operator=(const QxDrawable& other)
{
    QxObject::operator=(other);
    m_bindings = other.m_bindings;
    // Unlike the copy constructor, assignment also takes the fetched series and the cached range
    // with its bars.
    m_dataSeries = other.m_dataSeries;
    m_range = other.m_range;
    m_rangeFirst = other.m_rangeFirst;
    m_rangeLast = other.m_rangeLast;
    m_colorScheme = other.m_colorScheme;
    return *this;
}

QxDrawable::~QxDrawable() = default;

int QxDrawable::display(wxDC&, unsigned, unsigned, const QxScale&, const QxScale&, bool) const
{
    return eNotImplemented;
}

int QxDrawable::getMargins(unsigned, unsigned, const QxScale&, const QxScale&, wxPoint&, wxPoint&) const
{
    return eNotImplemented;
}

wxBitmap QxDrawable::getLegend(const wxFont&, const wxColour&, const wxColour&, int, int) const
{
    return wxNullBitmap;
}

int QxDrawable::setup(QxCalculator* calculator)
{
    // Dropping the previous series first means a fetch that fails part way leaves only the roles
    // before it stored, and the colour scheme is not set up.
    reset();
    for (const QxDataInfo& role : getParamInfos()) {
        // A constant role carries its value in the binding; nothing is fetched, and the value
        // enters the range through the bindings in getDataRange().
        if (role.kind == QxSeriesId::eSeriesConstant)
            continue;
        QxSeries series;
        const int rc = qxFetchRoleSeries(calculator, role, getSeries(role.name), series);
        if (rc != eNoError)
            return rc;
        // An unusable series is left out without failing.
        setDataSeries(role.name, series);
    }
    // The drawable's result reflects its own roles; a scheme that could not
    // fetch its series keeps none and colours every bar alike.
    if (m_colorScheme)
        m_colorScheme->setup(calculator);
    return eNoError;
}

int QxDrawable::setSeries(const QxAtom& role, const QxSeriesId& id)
{
    m_bindings.set(role, id);
    return eNoError;
}

const QxSeriesId& QxDrawable::getSeries(const QxAtom& role) const
{
    return m_bindings.get(role);
}

int QxDrawable::getDataSeries(const QxAtom& role, QxSeries& out) const
{
    auto it = m_dataSeries.find(role);
    if (it == m_dataSeries.end())
        return eSeriesNotAvailable;
    out = it->second;
    return eNoError;
}

int QxDrawable::setDataSeries(const QxAtom& role, const QxSeries& series)
{
    if (series.empty())
        return eInvalidInput;
    m_dataSeries[role] = series;
    // Emptying the range makes the next getDataRange() recompute even for the same bars.
    m_range = kClearedRange;
    return eNoError;
}

void QxDrawable::reset()
{
    m_dataSeries.clear();
    // A range cached over the dropped series must not survive them.
    m_range = kClearedRange;
}

int QxDrawable::setColorScheme(QxColorScheme* scheme)
{
    if (!scheme)
        return eInvalidObject;
    // The smart pointer takes the scheme; copies made earlier keep sharing the scheme held before.
    m_colorScheme.reset(scheme);
    return eNoError;
}

QxColorScheme* QxDrawable::getColorScheme(bool createDefault) const
{
    // Creating the default works through the mutable member, so even a const drawable gains a held
    // scheme; without a registered prototype the result stays null.
    if (!m_colorScheme && createDefault) {
        const QxColorScheme* prototype = QxColorSchemeRegistry::instance().find(QxAtom("UniColorScheme"));
        if (prototype)
            m_colorScheme.reset(prototype->clone());
    }
    return m_colorScheme.get();
}

QxRange<double> QxDrawable::getDataRange(unsigned first, unsigned last) const
{
    // Only a non-empty range is reused, so bars where nothing contributed are scanned again on
    // every call.
    if (!m_range.isEmpty() && first == m_rangeFirst && last == m_rangeLast)
        return m_range;

    auto widen = [this](double lo, double hi) {
        // An empty range is replaced rather than widened; with kClearedRange the min and max would
        // give the same result.
        if (m_range.isEmpty()) {
            m_range = QxRange<double>(lo, hi);
        } else {
            m_range.lower = std::min(m_range.lower, lo);
            m_range.upper = std::max(m_range.upper, hi);
        }
    };
    // For example a constant binding of 50 and series values from 20 to 40 give 20..50. The range
    // is not cleared when the bars change: a cached 20..50 followed by bars whose values run
    // 10..30 gives 10..50.
    for (const auto& binding : m_bindings.all()) {
        const QxSeriesId& id = binding.second;
        if (id.kind() != QxSeriesId::eSeriesConstant)
            continue;
        // A NaN constant would make the range unusable.
        if (!std::isnan(id.value()))
            widen(id.value(), id.value());
    }
    for (const auto& entry : m_dataSeries) {
        const QxSeries& series = entry.second;
        if (series.empty() || first > last)
            continue;
        // Only bars both asked for and held by the series are read; when they do not overlap lo
        // exceeds hi and the loop is skipped.
        const int64_t lo = std::max<int64_t>(first, series.first);
        const int64_t hi = std::min<int64_t>(last, series.last);
        double least = 0.0, greatest = 0.0;
        bool any = false;
        for (int64_t i = lo; i <= hi; ++i) {
            const double v = *series.at(static_cast<int32_t>(i));
            // A gap in a series says nothing about its range.
            if (std::isnan(v))
                continue;
            if (!any) {
                least = greatest = v;
                any = true;
            } else {
                least = std::min(least, v);
                greatest = std::max(greatest, v);
            }
        }
        // A series holding only NaN over the bars leaves the range as it was.
        if (any)
            widen(least, greatest);
    }
    // The bars are recorded even when the range stays empty, but the empty result is never reused.
    m_rangeFirst = first;
    m_rangeLast = last;
    return m_range;
}

wxXmlNode* QxDrawable::toXml(const QxIndicator* owner, wxXmlNode* parent) const
{
    // The element's name is the type name that createFromXml() looks up in the registry.
    auto* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, getName().string());
    const std::vector<QxDataInfo>& roles = getParamInfos();
    if (!roles.empty()) {
        // Stays in the element even when no binding is stored.
        auto* params = new wxXmlNode(element, wxXML_ELEMENT_NODE, "Params");
        m_bindings.toXml(roles, owner, params);
    }
    // Linked as the first child, so it comes before "Params".
    if (m_colorScheme)
        m_colorScheme->toXml(owner, element);
    return element;
}

int QxDrawable::fromXml(const QxIndicator* owner, const wxXmlNode* node)
{
    // When the bindings do not read, the scheme is left untouched.
    if (!m_bindings.fromXml(QxSeriesBindings::findChild(node, "Params"), getParamInfos(), owner))
        return eInconsistentData;
    if (const wxXmlNode* schemeNode = QxSeriesBindings::findChild(node, "ColorScheme")) {
        int rc = eNoError;
        QxColorScheme* scheme = QxColorScheme::createFromXml(owner, schemeNode, &rc);
        // A scheme error fails the read, keeping the bindings already read; a null scheme without
        // an error keeps the held one.
        if (rc != eNoError)
            return rc;
        if (scheme)
            m_colorScheme.reset(scheme);
    }
    return eNoError;
}

QxDrawable* QxDrawable::createFromXml(const QxIndicator* owner, const wxXmlNode* node, int* rc)
{
    if (rc)
        *rc = eNoError;
    if (!node)
        return nullptr;
    const QxAtom name(node->GetName());
    const QxDrawable* prototype = QxDrawableRegistry::instance().find(name);
    if (!prototype)
        return nullptr;
    // The clone starts with the prototype's bindings and scheme, which fromXml() then overrides.
    QxDrawable* drawable = prototype->clone();
    if (!drawable)
        return nullptr;
    const int read = drawable->fromXml(owner, node);
    if (read != eNoError) {
        if (rc)
            *rc = read;
        // Wrapping the clone releases it when this scope ends.
        QxObjectSmartPtr<QxDrawable> dropped(drawable);
        return nullptr;
    }
    return drawable;
}

const QxColorScheme* QxDrawable::perBarScheme() const
{
    const QxColorScheme* scheme = m_colorScheme.get();
    return scheme && !scheme->isUniform() ? scheme : nullptr;
}

wxColour QxDrawable::uniformColour(const wxColour& fallback) const
{
    return m_colorScheme ? m_colorScheme->colorAt(0) : fallback;
}

QxRange<double> QxDrawable::scaleRange(const QxScale& scale)
{
    // Only a QxUniformScale reports its ends; any other scale yields an empty range, and
    // clampedPixel() then returns the pixel unclamped.
    if (const auto* uniform = dynamic_cast<const QxUniformScale*>(&scale))
        return QxRange<double>(uniform->lower(), uniform->upper());
    return QxRange<double>(0.0, -1.0);
}

int QxDrawable::clampedPixel(const QxScale& scale, double value)
{
    const int y = scale.map(value);
    const QxRange<double> range = scaleRange(scale);
    if (range.isEmpty())
        return y;
    // min and max are needed because a y scale may map its upper end to the smaller pixel. With
    // ends at pixels 200 and 0, a value mapped to -100 is drawn at 0.
    const int a = scale.map(range.lower), b = scale.map(range.upper);
    return std::clamp(y, std::min(a, b), std::max(a, b));
}
