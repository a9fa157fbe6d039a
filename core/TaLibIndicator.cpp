/*
 * Wraps one TA-Lib function as a chart indicator. The constructor reads the function's description
 * once into FunctionLists: input series kinds, optional parameters with defaults, and output
 * names, all shared by every copy. Each instance takes its own parameter copy on first use.
 * compute() intersects the input windows and hands the arrays to the function through a parameter
 * holder in callFunction; for ADX it then adds +DI and -DI via computeDirectional. clone() can
 * carry parameters, indicator inputs and drawables, cloning each referenced indicator once. toXml
 * and fromXml store parameters by name and pass drawables on.
 */
#include "core/TaLibIndicator.h"

#include "chart/QxColorScheme.h"
#include "chart/QxDrawable.h"
#include "core/QxErrorCode.h"
#include "core/ta/QxTaFunctionSet.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

// What every instance of one function shares: made with the indicator and
// never changed, so any thread reads it without a lock.
struct TaLibIndicator::FunctionLists {
    // One series kind per price field or real input, in the function's input order. A price input
    // adds one entry for each flag it sets.
    std::vector<uint32_t> inputs;
    std::vector<QxParamInfo> params;
    std::vector<QxAtom> outputs;
};

namespace {

using FunctionLists = TaLibIndicator::FunctionLists;

// Parallel tables: kPriceFlags[f] in a price input selects the series kind kPriceKinds[f]. The
// same order gives the six price pointers setInputParamPricePtr takes.
const uint32_t kPriceKinds[] = {QxSeriesId::eSeriesOpen,   QxSeriesId::eSeriesHigh,
                                QxSeriesId::eSeriesLow,    QxSeriesId::eSeriesClose,
                                QxSeriesId::eSeriesVolume, QxSeriesId::eSeriesOpenInterest};
const int kPriceFlags[] = {TA_IN_PRICE_OPEN,  TA_IN_PRICE_HIGH,   TA_IN_PRICE_LOW,
                           TA_IN_PRICE_CLOSE, TA_IN_PRICE_VOLUME, TA_IN_PRICE_OPENINTEREST};

// Strips a leading "out", then a leading "Real", and falls back to the function name when nothing
// is left. "outRealUpperBand" gives "UpperBand"; "outReal" and a null name both give the function
// name.
wxString outputName(const char* paramName, const char* functionName)
{
    wxString name(paramName ? paramName : "");
    if (name.StartsWith("out"))
        name.Remove(0, 3);
    if (name.StartsWith("Real"))
        name.Remove(0, 4);
    return name.empty() ? wxString(functionName) : name;
}

FunctionLists buildLists(const TA_FuncInfo* info)
{
    FunctionLists lists;
    // Any input, optional input or output whose info cannot be read is skipped, and input types
    // other than price and real add nothing. The lists may therefore be shorter than the
    // function's counts.
    for (unsigned i = 0; i < info->nbInput; ++i) {
        const TA_InputParameterInfo* input = nullptr;
        if (QxTaFunctionSet::getInputParameterInfo(info->handle, i, &input) != TA_SUCCESS || !input)
            continue;
        if (input->type == TA_Input_Price) {
            for (int f = 0; f < 6; ++f)
                if (input->flags & kPriceFlags[f])
                    lists.inputs.push_back(kPriceKinds[f]);
        } else if (input->type == TA_Input_Real) {
            lists.inputs.push_back(QxSeriesId::eSeriesIndicator);
        }
    }
    for (unsigned i = 0; i < info->nbOptInput; ++i) {
        const TA_OptInputParameterInfo* opt = nullptr;
        if (QxTaFunctionSet::getOptInputParameterInfo(info->handle, i, &opt) != TA_SUCCESS || !opt)
            continue;
        // Real ranges and lists keep the default as a double. Other kinds become integers by
        // adding 0.5 and truncating, so 2.5 becomes 3 and 14.0 stays 14.
        const bool real = opt->type == TA_OptInput_RealRange || opt->type == TA_OptInput_RealList;
        const QxValue value = real ? QxValue(static_cast<double>(opt->defaultValue))
                                   : QxValue(static_cast<int32_t>(opt->defaultValue + 0.5));
        lists.params.emplace_back(QxAtom(opt->displayName), wxString(opt->hint ? opt->hint : ""), value);
    }
    if (std::strcmp(info->name, "ADX") == 0) {
        // One output in the function's record; compute() adds the two
        // directional lines.
        lists.outputs = {QxAtom("ADX"), QxAtom("+DI"), QxAtom("-DI")};
        return lists;
    }
    for (unsigned i = 0; i < info->nbOutput; ++i) {
        const TA_OutputParameterInfo* out = nullptr;
        if (QxTaFunctionSet::getOutputParameterInfo(info->handle, i, &out) != TA_SUCCESS || !out)
            continue;
        lists.outputs.emplace_back(outputName(out->paramName, info->name));
    }
    return lists;
}

void makeEmpty(QxSeries& out)
{
    // Leaves first above last: base 20 gives first 20 and last 0, and base -5 gives first 1.
    out.first = std::max<int32_t>(1, out.base);
    out.last = 0;
}

// Room of an output array that covers bars base..last.
int64_t capacity(const QxSeries& s)
{
    // A series with no array has room 0; base 10 with last 59 gives 50.
    return s.values ? static_cast<int64_t>(s.last) - s.base + 1 : 0;
}

// Returns the first element child whose name matches ignoring case, or null. Children of other
// node kinds are skipped.
const wxXmlNode* findChildNoCase(const wxXmlNode* node, const char* name)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(name, false))
            return child;
    return nullptr;
}

// Frees the parameter holder on every path.
struct HolderGuard {
    QxTaParamHolder* holder = nullptr;
    ~HolderGuard() { QxTaFunctionSet::paramHolderFree(holder); }
};

} // namespace

// When the function info cannot be had, the indicator is left without a function and lists.
// lists() then yields empty lists, and compute() empties every output.
TaLibIndicator::TaLibIndicator(const TA_FuncHandle* handle)
{
    const TA_FuncInfo* info = nullptr;
    if (QxTaFunctionSet::getFuncInfo(handle, &info) != TA_SUCCESS || !info)
        return;
    m_function = info;
    m_name = QxAtom(info->name);
    m_group = QxAtom(info->group);
    m_description = wxString(info->hint ? info->hint : "");
    m_lists = std::make_shared<const FunctionLists>(buildLists(info));
}

// Copies only the name, group, description, function and the shared lists. clone() decides whether
// parameters and drawables follow.
TaLibIndicator::TaLibIndicator(const TaLibIndicator& other)
    : QxIndicator(other), m_name(other.m_name), m_group(other.m_group), m_description(other.m_description),
      m_function(other.m_function), m_lists(other.m_lists)
{
}

TaLibIndicator::~TaLibIndicator() = default;

const TaLibIndicator::FunctionLists& TaLibIndicator::lists() const
{
    // A shared empty set stands in when there are no lists, so callers always get a valid
    // reference.
    static const FunctionLists none;
    return m_lists ? *m_lists : none;
}

const std::vector<uint32_t>& TaLibIndicator::inputInfos() const
{
    return lists().inputs;
}

const std::vector<QxParamInfo>& TaLibIndicator::defaultParamInfos() const
{
    return lists().params;
}

const std::vector<QxAtom>& TaLibIndicator::outputInfos() const
{
    return lists().outputs;
}

// Copies the defaults into this instance's own parameters the first time any caller needs them,
// even from const methods.
void TaLibIndicator::takeParams() const
{
    if (m_paramsTaken)
        return;
    m_params = defaultParamInfos();
    m_paramsTaken = true;
}

const std::vector<QxParamInfo>& TaLibIndicator::paramInfos() const
{
    takeParams();
    return m_params;
}

// The index must fall within both the function's optional input count and the parameter list,
// which can be shorter. A value of another type is refused rather than converted; fromXml converts
// before calling.
int TaLibIndicator::setParam(unsigned index, const QxValue& value)
{
    takeParams();
    if (!m_function || index >= m_function->nbOptInput || index >= m_params.size())
        return eInvalidIndex;
    if (value.type() != m_params[index].value.type())
        return eTypeMismatch;
    m_params[index].value = value;
    return eNoError;
}

// A non-overlap function goes in its own zone, or over volume when flagged as a volume function.
// An overlap function follows its first real-series input. If that input is another indicator's
// output, it takes that indicator's placement; otherwise it goes over price.
int TaLibIndicator::getPlacement() const
{
    if (!m_function || !(m_function->flags & TA_FUNC_FLG_OVERLAP))
        return m_function && (m_function->flags & TA_FUNC_FLG_VOLUME) ? ePlaceOverVolume : ePlaceOwnZone;
    const std::vector<uint32_t>& kinds = inputInfos();
    for (unsigned i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != QxSeriesId::eSeriesIndicator)
            continue;
        // An overlap over another indicator's output sits where that one does.
        const QxSeriesId& id = getInputSeries(i);
        if (id.isValid() && id.kind() == QxSeriesId::eSeriesIndicator && id.indicator())
            return id.indicator()->getPlacement();
        return ePlaceOverPrice;
    }
    return ePlaceOverPrice;
}

int TaLibIndicator::compute(const std::vector<QxSeries>& inputs, std::vector<QxSeries>& outputs)
{
    // The window every input covers; an input without values leaves none.
    bool usable = m_function && !inputs.empty() && inputs.size() >= inputInfos().size() &&
                  outputs.size() >= outputInfos().size();
    int32_t s = 0;
    int32_t e = 0;
    for (size_t i = 0; usable && i < inputs.size(); ++i) {
        if (inputs[i].empty()) {
            usable = false;
            break;
        }
        // For inputs covering bars 5..100 and 20..90, s is 20 and e is 90.
        s = i == 0 ? inputs[i].first : std::max(s, inputs[i].first);
        e = i == 0 ? inputs[i].last : std::min(e, inputs[i].last);
    }
    // Any failure leaves every output empty and still returns eNoError. Callers therefore tell
    // failure by the outputs.
    if (!usable || e < s || !callFunction(inputs, s, e, outputs)) {
        for (QxSeries& out : outputs)
            makeEmpty(out);
        return eNoError;
    }
    if (m_name == "ADX")
        computeDirectional(inputs, s, e, outputs);
    return eNoError;
}

bool TaLibIndicator::callFunction(const std::vector<QxSeries>& inputs, int32_t s, int32_t e,
                                  std::vector<QxSeries>& outputs) const
{
    // Arrays are handed over from bar s, so index 0 in the call is bar s and endIdx is e - s.
    const TA_Integer endIdx = e - s;
    HolderGuard guard;
    if (QxTaFunctionSet::paramHolderAlloc(m_function->handle, &guard.holder) != TA_SUCCESS)
        return false;
    QxTaParamHolder* holder = guard.holder;

    // Inputs are consumed in order: each price flag of a price input and each real input takes the
    // next series.
    size_t next = 0;
    for (unsigned i = 0; i < m_function->nbInput; ++i) {
        const TA_InputParameterInfo* input = nullptr;
        if (QxTaFunctionSet::getInputParameterInfo(m_function->handle, i, &input) != TA_SUCCESS || !input)
            return false;
        TA_RetCode rc = TA_BAD_PARAM;
        if (input->type == TA_Input_Price) {
            const double* fields[6] = {};
            for (int f = 0; f < 6; ++f)
                if (input->flags & kPriceFlags[f]) {
                    if (next >= inputs.size())
                        return false;
                    fields[f] = inputs[next++].at(s);
                }
            rc = QxTaFunctionSet::setInputParamPricePtr(holder, i, fields[0], fields[1], fields[2], fields[3],
                                                        fields[4], fields[5]);
        } else if (input->type == TA_Input_Real) {
            if (next >= inputs.size())
                return false;
            rc = QxTaFunctionSet::setInputParamRealPtr(holder, i, inputs[next++].at(s));
        }
        if (rc != TA_SUCCESS)
            return false;
    }

    // Parameter i is set as optional input i. eInt32 values go as integers, and any other type as
    // a real.
    const std::vector<QxParamInfo>& params = paramInfos();
    for (unsigned i = 0; i < params.size(); ++i) {
        const QxValue& v = params[i].value;
        const TA_RetCode rc = v.type() == QxValue::eInt32
                                  ? QxTaFunctionSet::setOptInputParamInteger(holder, i, v.toInt32())
                                  : QxTaFunctionSet::setOptInputParamReal(holder, i, v.toDouble());
        if (rc != TA_SUCCESS)
            return false;
    }

    // The function writes one value per bar of the window at most; an array
    // too short for that is not handed over.
    for (unsigned k = 0; k < m_function->nbOutput; ++k) {
        if (k >= outputs.size() || capacity(outputs[k]) < static_cast<int64_t>(endIdx) + 1)
            return false;
        if (QxTaFunctionSet::setOutputParamRealPtr(holder, k, outputs[k].values) != TA_SUCCESS)
            return false;
    }

    // outBeg counts from s and skips the function's lookback bars.
    TA_Integer outBeg = 0;
    TA_Integer outNb = 0;
    if (QxTaFunctionSet::callFunc(holder, 0, endIdx, &outBeg, &outNb) != TA_SUCCESS || outNb <= 0)
        return false;
    // Only the bars the call wrote are handed out as valid.
    for (unsigned k = 0; k < m_function->nbOutput; ++k) {
        // values[0] receives the first written value, so base moves with first. With s 20, outBeg
        // 13 and outNb 58, first = base = 33 and last = 90.
        outputs[k].first = outputs[k].base = s + outBeg;
        outputs[k].last = s + outBeg + outNb - 1;
    }
    return true;
}

void TaLibIndicator::computeDirectional(const std::vector<QxSeries>& inputs, int32_t s, int32_t e,
                                        std::vector<QxSeries>& outputs) const
{
    // Reads inputs 0, 1 and 2 as high, low and close, the order ADX's price flags produce, and the
    // first parameter as the period. +DI goes to output 1 and -DI to output 2, each with its own
    // lookback.
    if (inputs.size() < 3 || outputs.size() < 3)
        return;
    const int endIdx = e - s;
    const std::vector<QxParamInfo>& params = paramInfos();
    // With no parameters, the period falls back to TA_INTEGER_DEFAULT.
    const int period = params.empty() ? TA_INTEGER_DEFAULT : params[0].value.toInt32();
    const double* high = inputs[0].at(s);
    const double* low = inputs[1].at(s);
    const double* close = inputs[2].at(s);
    for (int k = 1; k <= 2; ++k) {
        QxSeries& out = outputs[k];
        int outBeg = 0;
        int outNb = 0;
        TA_RetCode rc = TA_BAD_PARAM;
        if (capacity(out) >= static_cast<int64_t>(endIdx) + 1)
            rc = k == 1 ? QxTaFunctionSet::plusDI(0, endIdx, high, low, close, period, &outBeg, &outNb, out.values)
                        : QxTaFunctionSet::minusDI(0, endIdx, high, low, close, period, &outBeg, &outNb, out.values);
        // A line that could not be had is empty, not whatever the array held.
        if (rc != TA_SUCCESS || outNb <= 0) {
            makeEmpty(out);
            continue;
        }
        out.first = out.base = s + outBeg;
        out.last = s + outBeg + outNb - 1;
    }
}

QxIndicator* TaLibIndicator::clone(unsigned flags) const
{
    auto* copy = new TaLibIndicator(*this);
    // With eCloneParams alone, the copy gets this instance's parameters and nothing is repointed.
    if (flags & eCloneParams) {
        copy->m_params = m_params;
        copy->m_paramsTaken = m_paramsTaken;
        if (flags == eCloneParams)
            return copy;
    }

    // One clone per source indicator for the whole operation, so that inputs
    // and drawables naming the same indicator name the same clone.
    std::map<const QxIndicator*, QxIndicator*> clones;
    std::vector<QxObjectSmartPtr<QxIndicator>> made; // held until the ids hold them
    auto repoint = [&](const QxSeriesId& id) -> QxSeriesId {
        QxIndicator* source = id.kind() == QxSeriesId::eSeriesIndicator ? id.indicator() : nullptr;
        if (!source)
            return id;
        auto it = clones.find(source);
        if (it == clones.end()) {
            // Cloned with its parameters and inputs, so its own indicator inputs are repointed to
            // clones in turn.
            QxIndicator* fresh = source->clone(eCloneParams | eCloneInputs);
            made.emplace_back(fresh);
            it = clones.emplace(source, fresh).first;
        }
        return QxSeriesId(it->second, id.outputIndex());
    };

    if (flags & eCloneInputs) {
        // Every assigned series input is carried, not only the first: the
        // calculation cache tells MAVPs apart by their second input too.
        const std::vector<uint32_t>& kinds = inputInfos();
        for (unsigned i = 0; i < kinds.size(); ++i) {
            const QxSeriesId& id = getInputSeries(i);
            // Only inputs that take indicator series and are assigned are repointed; the copy
            // keeps the other inputs as its copy constructor left them.
            if (kinds[i] == QxSeriesId::eSeriesIndicator && id.isValid())
                copy->setInputSeries(i, repoint(id));
        }
    }

    if (flags & eCloneDrawables) {
        // Registered here so that drawable series on this indicator's own outputs land on the copy
        // rather than the original.
        clones[this] = copy;
        for (const auto& source : m_drawables) {
            if (!source)
                continue;
            QxObjectSmartPtr<QxDrawable> drawable(source->clone());
            if (!drawable)
                continue;
            for (const QxDataInfo& role : source->getParamInfos()) {
                const QxSeriesId& id = source->getSeries(role.name);
                drawable->setSeries(role.name, id.isValid() ? repoint(id) : QxSeriesId::null());
            }
            // The color scheme is cloned and its series are repointed the same way. If the scheme
            // fails to clone, the drawable keeps whatever its own clone carried.
            if (QxColorScheme* sourceScheme = source->getColorScheme()) {
                QxObjectSmartPtr<QxColorScheme> scheme(sourceScheme->clone());
                if (scheme) {
                    for (const QxDataInfo& role : sourceScheme->getDataParamInfos()) {
                        const QxSeriesId& id = sourceScheme->getSeries(role.name);
                        scheme->setSeries(role.name, id.isValid() ? repoint(id) : QxSeriesId::null());
                    }
                    drawable->setColorScheme(scheme.get());
                }
            }
            copy->m_drawables.push_back(drawable);
        }
    }
    return copy;
}

const QxDrawableList& TaLibIndicator::drawables(bool create)
{
    // Default drawables are made only when asked for and none exist. With create false, an empty
    // list may be returned.
    if (m_drawables.empty() && create)
        m_drawables = createDefaultDrawables();
    return m_drawables;
}

void TaLibIndicator::setDrawables(const QxDrawableList& list)
{
    // The old list may hold the last references to this indicator (its own
    // drawables bind its outputs): release it only after the swap.
    QxDrawableList old(list);
    old.swap(m_drawables);
}

wxXmlNode* TaLibIndicator::toXml(wxXmlNode* parent, unsigned flags) const
{
    // With a null parent, nothing is written and null is returned. Otherwise the element is named
    // after the function, and parameters go under OptionalParameters as OptParam elements with
    // Name and Value attributes.
    if (!parent)
        return nullptr;
    // Each node made with a parent becomes its first child: lists are
    // written from the back so that the document keeps their order.
    auto* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, m_name.string());
    if (flags & eXmlParams) {
        auto* list = new wxXmlNode(element, wxXML_ELEMENT_NODE, "OptionalParameters");
        const std::vector<QxParamInfo>& params = paramInfos();
        // i-- > 0 walks from size − 1 down to 0, and does nothing for an empty list.
        for (size_t i = params.size(); i-- > 0;) {
            auto* param = new wxXmlNode(list, wxXML_ELEMENT_NODE, "OptParam");
            param->AddAttribute("Name", params[i].name.string());
            param->AddAttribute("Value", params[i].value.toString());
        }
    }
    // Made after the parameters so that it ends up before them.
    if (flags & eXmlDrawables)
        drawablesToXml(element);
    return element;
}

int TaLibIndicator::fromXml(const wxXmlNode* element)
{
    if (!element)
        return eNoError;
    // The list element is found ignoring case, but parameter names must match exactly. Entries
    // that lack an attribute, hold an unreadable value or name an unknown parameter are skipped.
    // Each value is converted to its parameter's type before setParam. Drawables are read
    // regardless, and their result is returned.
    if (const wxXmlNode* list = findChildNoCase(element, "OptionalParameters")) {
        const std::vector<QxParamInfo>& params = paramInfos();
        std::map<wxString, unsigned> byName;
        for (unsigned i = 0; i < params.size(); ++i)
            byName.emplace(params[i].name.string(), i); // the lower index wins
        for (const wxXmlNode* child = list->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            wxString name;
            wxString text;
            if (!child->GetAttribute("Name", &name) || !child->GetAttribute("Value", &text))
                continue; // incomplete parameter
            QxValue value;
            if (!QxValue::fromString(text, value))
                continue; // unreadable value
            auto it = byName.find(name);
            if (it == byName.end())
                continue;
            setParam(it->second, value.convert(params[it->second].value.type()));
        }
    }
    return drawablesFromXml(element);
}

wxString TaLibIndicator::drawablesText() const
{
    // Serialises only the drawables, inside a temporary Holder root, with indentation step 0.
    // SetRoot hands holder to the document, which frees it.
    auto* holder = new wxXmlNode(wxXML_ELEMENT_NODE, "Holder");
    wxXmlDocument doc;
    doc.SetRoot(holder);
    toXml(holder, eXmlDrawables);
    wxStringOutputStream text;
    doc.Save(text, 0);
    return text.GetString();
}
