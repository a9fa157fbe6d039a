// Signals and trading systems: "all" and "any", the evaluation mask, the
// result codes of their setters and of the store's, and their XML: mirrored
// systems, reverse sibling order and a golden file.
#include "support/TradingFakes.h"

#include "core/QxIndicatorRegistry.h"
#include "core/QxErrorCode.h"
#include "core/QxIndicator.h"
#include "core/QxValue.h"
#include "core/QxXmlFile.h"
#include "core/trading/QxSignal.h"
#include "core/trading/QxTradingSystem.h"
#include "core/trading/QxTradingSystemMgr.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tradingtest;
namespace fs = std::filesystem;

namespace {

// Conditions that hold, or not, at every bar from 1 on.
QxObjectSmartPtr<QxCondition> truth(bool holds)
{
    return makeCondition("Above", closeId(), QxSeriesId::constant(holds ? -1e9 : 1e9));
}

// Builds a signal with the given rule and one condition per flag, in order. The smart pointer from
// truth() is released at the end of each statement, so each condition lives on only through the
// signal's own hold on it.
QxObjectSmartPtr<QxSignal> signalOf(Qx::QxSignalEvalRule rule, std::initializer_list<bool> conditions)
{
    QxObjectSmartPtr<QxSignal> signal(new QxSignal);
    signal->setSignalEvalRule(rule);
    for (bool holds : conditions)
        signal->addCondition(truth(holds).get());
    return signal;
}

// No store yet, an empty user folder and no shipped systems.
void freshStore() { resetStore(TestSupport::makeTempDir("noprogram")); }

} // namespace

// Each row is evaluated at bar 2. An empty signal never fires under either rule, so "all" over no
// conditions is false here.
TEST(Signal, AllNeedsEveryConditionAnyNeedsOne)
{
    FakeMarket market({1, 2, 3});
    const struct {
        Qx::QxSignalEvalRule rule;
        std::initializer_list<bool> conditions;
        bool fires;
    } cases[] = {
        {Qx::eEvalAll, {}, false},
        {Qx::eEvalAny, {}, false},
        {Qx::eEvalAny, {false, true}, true},
        {Qx::eEvalAll, {false, true}, false},
        {Qx::eEvalAll, {true, true}, true},
        {Qx::eEvalAny, {false, false}, false},
        {7, {false, true}, true}, // any rule other than 1 is "any"
    };
    for (const auto& c : cases) {
        QxObjectSmartPtr<QxSignal> signal = signalOf(c.rule, c.conditions);
        // The failure message prints the rule and the flags, so a failing row can be told apart
        // from the others.
        EXPECT_EQ(signal->evaluate(market.calc(), 2), c.fires)
            << "rule " << c.rule << " over " << ::testing::PrintToString(std::vector<bool>(c.conditions));
    }
}

// The mask passed to evaluate selects bits: 1 long entry, 2 long exit, 4 short entry, 8 short
// exit. The result holds only the selected bits whose signal fires on the system's sides.
TEST(TradingSystem, EvaluatesTheMaskedSignalsOnly)
{
    FakeMarket market({1, 2, 3});
    QxObjectSmartPtr<QxTradingSystem> shortOnly(new QxTradingSystem);
    shortOnly->setType(Qx::eShortOnly);
    ASSERT_EQ(shortOnly->setShortEntrySignal(signalOf(Qx::eEvalAll, {true}).get()), eNoError);
    ASSERT_EQ(shortOnly->setShortExitSignal(signalOf(Qx::eEvalAll, {true}).get()), eNoError);
    // Mask 3 selects only bits 1 and 2, the long pair, and a short-only system has neither.
    EXPECT_EQ(shortOnly->evaluate(3, market.calc(), 2), 0u) << "long bits of a short-only system";
    // Mask 15 selects all four bits, but only 4 and 8 belong to the short side, and both of its
    // signals hold, so 4 + 8 = 12.
    EXPECT_EQ(shortOnly->evaluate(15, market.calc(), 2), 12u);
    // 0x10 | 4 = 20; bit 16 lies outside the four, leaving the short entry's 4.
    EXPECT_EQ(shortOnly->evaluate(0x10 | 4, market.calc(), 2), 4u) << "bits beyond 8 are ignored";

    QxObjectSmartPtr<QxTradingSystem> both(new QxTradingSystem);
    both->setLongEntrySignal(signalOf(Qx::eEvalAll, {true}).get());
    both->setLongExitSignal(signalOf(Qx::eEvalAll, {false}).get());
    // The short entry is the very signal object used as the long exit, so it never holds either.
    both->setShortEntrySignal(both->getLongExitSignal());
    // Of mask 15, only the long entry holds: the long exit and the shared short entry fail and
    // there is no short exit, so the result is 1.
    EXPECT_EQ(both->evaluate(15, market.calc(), 2), 1u) << "missing short exit never fires";
    // At bar 0, not even the always-true long entry fires.
    EXPECT_EQ(both->evaluate(15, market.calc(), 0), 0u) << "bar 0";

    // Dropping a side drops its signals for good.
    both->setType(Qx::eLongOnly);
    // After the switch to long-only, the short entry signal is gone.
    EXPECT_EQ(both->getShortEntrySignal(), nullptr);
    both->setType(Qx::eLongAndShort);
    // Switching back to long-and-short does not bring the short signals back, while the long ones
    // stay.
    EXPECT_EQ(both->getShortEntrySignal(), nullptr);
    EXPECT_NE(both->getLongEntrySignal(), nullptr);
}

TEST(TradingSystem, SettersAndStoreGiveTheirResultCodes)
{
    freshStore();
    QxObjectSmartPtr<QxCondition> condition = truth(true);
    QxObjectSmartPtr<QxSignal> signal(new QxSignal);
    QxObjectSmartPtr<QxTradingSystem> shortOnly(new QxTradingSystem);
    shortOnly->setType(Qx::eShortOnly);
    QxObjectSmartPtr<QxTradingSystem> named(new QxTradingSystem);
    ASSERT_EQ(named->setName(QxAtom("Codes")), eNoError);
    // The singleton store, just reset empty by freshStore, holds "Codes" once named is added.
    QxTradingSystemMgr* store = QxTradingSystemMgr::getInstance(true);
    ASSERT_EQ(store->addSystem(named), eNoError);
    QxObjectSmartPtr<QxTradingSystem> unnamed(new QxTradingSystem);
    // Named while the name was free, added after another took it.
    QxObjectSmartPtr<QxTradingSystem> first(new QxTradingSystem), second(new QxTradingSystem);
    // Both systems can take "Twin" because the store does not hold it yet; only first is added, so
    // adding second later meets a held name.
    ASSERT_EQ(first->setName(QxAtom("Twin")), eNoError);
    ASSERT_EQ(second->setName(QxAtom("Twin")), eNoError);
    ASSERT_EQ(store->addSystem(first), eNoError);

    // The calls run as the array is initialized, in the listed order, which matters. The refused
    // setName calls keep unnamed nameless for the "unnamed system" row, and "Codes" is already in
    // the store for the later rows.
    const struct {
        const char* what;
        int code;
        int expected;
    } cases[] = {
        {"invalid first series", condition->setFirstSeries(QxSeriesId()), eInvalidSeriesId},
        {"long entry on a short-only system", shortOnly->setLongEntrySignal(signal.get()), eInvalidSignal},
        {"long exit on a short-only system", shortOnly->setLongExitSignal(signal.get()), eInvalidSignal},
        {"a second name", named->setName(QxAtom("Other")), eInvalidOperation},
        {"the same name again", named->setName(QxAtom("Codes")), eInvalidOperation},
        {"the null atom as name", unnamed->setName(QxAtom()), eInvalidName},
        {"a name with a slash", unnamed->setName(QxAtom("../x")), eInvalidName},
        {"a name that is ..", unnamed->setName(QxAtom("..")), eInvalidName},
        {"condition index out of range", signal->removeConditionAt(0), eInvalidIndex},
        {"empty description", named->setDescription(wxString()), eInvalidInput},
        {"null condition", signal->addCondition(nullptr), eInvalidInputObject},
        {"null system for the store", store->addSystem(nullptr), eInvalidInputObject},
        {"unnamed system for the store", store->addSystem(unnamed), eInvalidName},
        {"a name the store holds", unnamed->setName(QxAtom("Codes")), eObjectWithSameNameAlreadyExists},
        {"a system of a held name", store->addSystem(second), eObjectWithSameNameAlreadyExists},
        {"removing the null atom", store->removeSystem(QxAtom()), eInvalidName},
        {"removing an unknown name", store->removeSystem(QxAtom("Nowhere")), eObjectNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, c.expected) << c.what;
    // Every setName on unnamed was refused, and none of them left a name behind.
    EXPECT_TRUE(unnamed->getName().isNull()) << "refused names are not taken";
    // A refused setter leaves the slot empty.
    EXPECT_EQ(shortOnly->getLongEntrySignal(), nullptr);

    // A copy is unnamed until a free name is given.
    QxObjectSmartPtr<QxTradingSystem> copy(named->clone());
    // clone does not copy the name.
    EXPECT_TRUE(copy->getName().isNull());
    // "Codes" is refused because the store holds it under named, even though the copy is not in
    // the store.
    EXPECT_EQ(copy->setName(QxAtom("Codes")), eObjectWithSameNameAlreadyExists);
    EXPECT_EQ(copy->setName(QxAtom("Codes 2")), eNoError);
    // Destroys the singleton; the next test that needs a store resets it.
    QxTradingSystemMgr::destroy();
}

TEST(TradingSystemXml, MirroredSystemWritesTwoSignalsAndReadsBackShared)
{
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
    QxObjectSmartPtr<QxSignal> entry = signalOf(Qx::eEvalAll, {true, false});
    QxObjectSmartPtr<QxSignal> exit = signalOf(Qx::eEvalAny, {false});
    system->setLongEntrySignal(entry.get());
    system->setLongExitSignal(exit.get());
    system->setShortEntrySignal(exit.get());
    system->setShortExitSignal(entry.get());
    system->setDescription("Mirror");

    // With a null parent, the returned node is owned by the caller, here through unique_ptr.
    std::unique_ptr<wxXmlNode> node(system->toXML(nullptr));
    ASSERT_NE(node, nullptr);
    // The system element's first child is expected to be the Signals element.
    const wxXmlNode* signals = node->GetChildren();
    ASSERT_NE(signals, nullptr);
    std::vector<wxString> written;
    for (const wxXmlNode* s = signals->GetChildren(); s; s = s->GetNext())
        written.push_back(s->GetAttribute("Name"));
    // Only two signal elements are written: the short side reuses the long pair and is not written
    // again. They come out in reverse of long entry, long exit.
    EXPECT_EQ(written, (std::vector<wxString>{"LongExit", "LongEntry"}));

    QxObjectSmartPtr<QxTradingSystem> back(QxTradingSystem::fromXML(node.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getType(), Qx::eLongAndShort);
    // Reading back restores the sharing: the short signals are the same objects as the crossed
    // long ones, not equal copies.
    EXPECT_EQ(back->getShortEntrySignal(), back->getLongExitSignal());
    EXPECT_EQ(back->getShortExitSignal(), back->getLongEntrySignal());
    EXPECT_EQ(back->getLongEntrySignal()->getNumConditions(), 2u);
    EXPECT_EQ(back->getLongExitSignal()->getSignalEvalRule(), Qx::eEvalAny);
    EXPECT_EQ(back->getDescription(), "Mirror");

    // A copy keeps the mirror with signals of its own over the same conditions.
    QxObjectSmartPtr<QxTradingSystem> copy(back->clone());
    // The clone's signals are new objects, yet the mirror holds within the clone.
    EXPECT_NE(copy->getLongEntrySignal(), back->getLongEntrySignal());
    EXPECT_EQ(copy->getShortExitSignal(), copy->getLongEntrySignal());
    // The clone's signals point at the very same condition objects as the source's.
    EXPECT_EQ(copy->getLongEntrySignal()->getConditionAt(0), back->getLongEntrySignal()->getConditionAt(0));

    // A side of the type without a signal writes nothing; a first child
    // other than "Signals" reads as nothing.
    system->setShortExitSignal(nullptr);
    // The type is still long-and-short, so the missing short exit makes the whole write yield
    // null.
    EXPECT_EQ(system->toXML(nullptr), nullptr);
    wxXmlNode wrong(wxXML_ELEMENT_NODE, "TradingSystem");
    // A wxXmlNode built with a parent is appended to it and freed with it. The lowercase name
    // differs from "Signals", so the read fails.
    new wxXmlNode(&wrong, wxXML_ELEMENT_NODE, "signals");
    EXPECT_EQ(QxTradingSystem::fromXML(&wrong), nullptr);
}

TEST(TradingSystemXml, DefinitionMatchesTheGoldenFileByteForByte)
{
    // Registers the built-in indicators so getIndicator can find "RSI" and "SMA" by name.
    QxIndicatorRegistry::instance()->addBuiltInIndicators();
    auto indicator = [](const char* name, int period) {
        // Clones the registered prototype with its parameters and sets parameter 0 to the period.
        QxObjectSmartPtr<QxIndicator> ind(QxIndicatorRegistry::instance()->getIndicator(QxAtom(name))->clone(
            QxIndicator::eCloneParams));
        ind->setParam(0, QxValue(int32_t(period)));
        return ind;
    };
    QxObjectSmartPtr<QxIndicator> rsi = indicator("RSI", 14);
    QxObjectSmartPtr<QxIndicator> sma = indicator("SMA", 50);

    QxObjectSmartPtr<QxSignal> entry(new QxSignal);
    entry->addCondition(makeCondition("CrossOverUp", QxSeriesId(rsi.get(), 0), QxSeriesId::constant(30)).get());
    entry->addCondition(makeCondition("Above", closeId(), QxSeriesId(sma.get(), 0)).get());
    QxObjectSmartPtr<QxSignal> exit(new QxSignal);
    exit->setSignalEvalRule(Qx::eEvalAny);
    exit->addCondition(makeCondition("CrossOverDown", QxSeriesId(rsi.get(), 0), QxSeriesId::constant(70.5)).get());
    // MovesDown compares volume against an empty second series.
    exit->addCondition(makeCondition("MovesDown", QxSeriesId(QxSeriesId::eSeriesVolume), QxSeriesId()).get());
    QxObjectSmartPtr<QxTradingSystem> system(new QxTradingSystem);
    system->setType(Qx::eLongOnly);
    system->setLongEntrySignal(entry.get());
    system->setLongExitSignal(exit.get());
    // The description holds & and <, which must be escaped in the written text for it to match the
    // golden bytes.
    system->setDescription("RSI & trend <golden>");
    // Naming needs a store to check for a held name. An empty one is made for this, then
    // destroyed; the system keeps the name.
    freshStore();
    ASSERT_EQ(system->setName(QxAtom("Golden RSI")), eNoError);
    QxTradingSystemMgr::destroy();

    wxXmlDocument doc;
    // The document takes ownership of the node returned by toXML.
    doc.SetRoot(system->toXML(nullptr));
    const std::string out = TestSupport::artifactPath("golden_system_written.xml");
    // The text is saved to the artifact path so a mismatch can be inspected after the run.
    ASSERT_TRUE(qxSaveBytesFile(qxXmlText(doc, 2), wxString::FromUTF8(out)));
    const std::string golden = std::string(TRENDORIA_SOURCE_DIR) + "/tests/core/trading/data/golden_system.xml";
    EXPECT_EQ(readFile(out), readFile(golden)) << "written to " << out;

    // Read back, it evaluates like the original (its conditions in reverse).
    wxXmlDocument read;
    // Reads the golden file itself, not the freshly written one, so the file is checked as input
    // too.
    ASSERT_TRUE(read.Load(wxString::FromUTF8(golden), "UTF-8"));
    QxObjectSmartPtr<QxTradingSystem> back(QxTradingSystem::fromXML(read.GetRoot()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getType(), Qx::eLongOnly);
    EXPECT_EQ(back->getShortEntrySignal(), nullptr);
    ASSERT_EQ(back->getLongExitSignal()->getNumConditions(), 2u);
    // Conditions read back in reverse: MovesDown comes first, and the CrossOverDown with constant
    // 70.5 comes second.
    EXPECT_EQ(back->getLongExitSignal()->getConditionAt(0)->getName(), QxAtom("MovesDown"));
    EXPECT_EQ(back->getLongExitSignal()->getConditionAt(1)->getSecondSeries().value(), 70.5);
    // Entry condition 1 is the RSI crossover after reversal. Its indicator is a rebuilt,
    // equivalent RSI(14), not the same object.
    EXPECT_TRUE(back->getLongEntrySignal()->getConditionAt(1)->getFirstSeries().indicator()->isEquivalent(rsi.get()));
}
