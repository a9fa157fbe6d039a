// What the condition editor's series lists hold, decided without a window:
// the fresh lists, where indicator outputs and typed constants go in, which
// item shows a series, and the series an item stands for, with exact
// constants and indicator positions beyond 256.
#include "support/TradingFakes.h"

#include "core/trading/QxSignal.h"
#include "trading/QxSeriesChoiceItems.h"

#include <gtest/gtest.h>

using tradingtest::catalogueIndicator;

namespace {

// Gathers each item's display text in list order, so a whole list can be compared against one
// expected vector.
std::vector<wxString> texts(const QxSeriesItems& items)
{
    std::vector<wxString> out;
    for (const QxSeriesItem& item : items)
        out.push_back(item.text());
    return out;
}

class SeriesChoiceItems : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the tests below build RSI, MACD and SMA indicators
    // by name through catalogueIndicator.
    static void SetUpTestSuite() { QxIndicatorRegistry::instance()->addBuiltInIndicators(); }
};

} // namespace

TEST_F(SeriesChoiceItems, FreshListsOfferPricesOutputsPresetsAndCommands)
{
    QxIndicatorList indicators;
    indicators.push_back(catalogueIndicator("RSI", 14));
    indicators.push_back(catalogueIndicator("MACD", 12));

    // Five price series come first, then one item per indicator output: RSI has one output and
    // takes one item, while MACD below takes three, each named with its full parameter list and
    // its output.
    const std::vector<wxString> head = {"Open", "High", "Low", "Close", "Volume", "RSI(14)"};
    const std::vector<wxString> macd = {"MACD(12, 26, 9).MACD", "MACD(12, 26, 9).MACDSignal",
                                        "MACD(12, 26, 9).MACDHist"};
    std::vector<wxString> first = head;
    first.insert(first.end(), macd.begin(), macd.end());
    first.push_back("Add indicator");
    // Without constants (false) the list ends after the outputs with the single command item.
    EXPECT_EQ(texts(seriesItems(indicators, false)), first);

    std::vector<wxString> second = head;
    second.insert(second.end(), macd.begin(), macd.end());
    // The fourteen preset constants, followed by the two commands.
    for (const char* preset : {"0", "5", "10", "15", "20", "25", "30", "40", "50", "70", "80", "100", "150", "200"})
        second.push_back(preset);
    second.push_back("Other fixed value");
    second.push_back("Add indicator");
    const QxSeriesItems items = seriesItems(indicators, true);
    EXPECT_EQ(texts(items), second);

    // Each item stands for its own series; the commands for none.
    EXPECT_EQ(items[3].seriesId(indicators).kind(), uint32_t(QxSeriesId::eSeriesClose));
    // The head fills indices 0 to 5, so MACD's outputs sit at 6, 7 and 8; index 7 is its second
    // output, output index 1.
    const QxSeriesId signalLine = items[7].seriesId(indicators);
    EXPECT_EQ(signalLine.indicator(), indicators[1].get());
    EXPECT_EQ(signalLine.outputIndex(), 1u);
    // Nine items precede the presets (five prices, RSI, three MACD outputs); preset 9 in the list
    // (0, 5, 10, 15, 20, 25, 30, 40, 50, 70) is 70, so item 18 stands for 70.
    EXPECT_EQ(items[9 + 9].seriesId(indicators).value(), 70.0);
    // The second-last item is "Other fixed value" and the last "Add indicator"; neither yields a
    // valid id.
    EXPECT_FALSE(items[items.size() - 2].seriesId(indicators).isValid());
    EXPECT_FALSE(items.back().seriesId(indicators).isValid());
}

TEST_F(SeriesChoiceItems, NewOutputsAndConstantsGoWhereTheirKindEnds)
{
    QxIndicatorList indicators;
    indicators.push_back(catalogueIndicator("RSI", 14));
    QxSeriesItems first = seriesItems(indicators, false);
    QxSeriesItems second = seriesItems(indicators, true);
    // Five prices plus RSI put the end of the outputs at 6 in both lists; with no indicators the
    // outputs end right after the five prices, at 5.
    EXPECT_EQ(outputInsertPosition(first), 6u);
    EXPECT_EQ(outputInsertPosition(second), 6u);
    EXPECT_EQ(outputInsertPosition(seriesItems(QxIndicatorList(), true)), 5u);

    // Typed constants go behind 200, in front of "Other fixed value";
    // the next one behind the last typed one.
    EXPECT_EQ(constantInsertPosition(second), 6u + 14u);
    // The presets occupy 6 to 19, so the typed constant goes in at 20 and pushes "Other fixed
    // value" to 21, which then becomes the next insertion point.
    second.insert(second.begin() + 20, QxSeriesItem::constant(1234.5678));
    EXPECT_EQ(second[21].text(), "Other fixed value");
    EXPECT_EQ(constantInsertPosition(second), 21u);
    // A list without constants takes them behind its outputs.
    EXPECT_EQ(constantInsertPosition(first), 6u);
}

TEST_F(SeriesChoiceItems, ConstantsKeepTheirExactValueBehindTheirText)
{
    QxSeriesItems items = seriesItems(QxIndicatorList(), true);
    struct Case {
        double value;
        const char* text;
    };
    // Each case pairs an exact value with its shown text, which is rounded to six significant
    // digits (1234.5678 shows as 1234.57).
    for (const Case& c : {Case{1234.5678, "1234.57"}, Case{0.000123456789, "0.000123457"}, Case{-2.5, "-2.5"}}) {
        SCOPED_TRACE(c.text);
        const QxSeriesItem item = QxSeriesItem::constant(c.value);
        EXPECT_EQ(item.text(), c.text);
        EXPECT_EQ(item.value(), c.value);
        EXPECT_EQ(item.seriesId(QxIndicatorList()).value(), c.value);
        // With no indicators the presets fill 5 to 18, so the three typed constants land at 19, 20
        // and 21 in the order they are inserted.
        items.insert(items.begin() + long(constantInsertPosition(items)), item);
    }
    // Lookup goes by the exact stored value, so the rounded text's number, such as 1234.57,
    // matches nothing.
    EXPECT_EQ(findConstant(items, 1234.5678), 19);
    EXPECT_EQ(findConstant(items, 1234.57), -1) << "the text's value is another number";
    EXPECT_EQ(findConstant(items, 0.000123456789), 20);
    EXPECT_EQ(findConstant(items, 0.000123457), -1);
    // The preset 70 is preset 9, after five prices: 5 + 9 = 14.
    EXPECT_EQ(findConstant(items, 70), 14) << "the preset";
    EXPECT_EQ(findSeries(items, QxSeriesId::constant(-2.5), QxIndicatorList()), 21);
    EXPECT_EQ(findConstant(items, 71), -1);
}

TEST_F(SeriesChoiceItems, SeriesAreFoundByKindAndIndicatorsByEquivalence)
{
    QxIndicatorList indicators;
    indicators.push_back(catalogueIndicator("MACD", 12));
    indicators.push_back(catalogueIndicator("RSI", 14));
    const QxSeriesItems items = seriesItems(indicators, true);

    // Volume is the fifth price series, at index 4; Open Interest is not offered, so it is not
    // found.
    EXPECT_EQ(findSeries(items, QxSeriesId(QxSeriesId::eSeriesVolume), indicators), 4);
    EXPECT_EQ(findSeries(items, QxSeriesId(QxSeriesId::eSeriesOpenInterest), indicators), -1);
    // Another object with the same parameters is the listed indicator.
    QxObjectSmartPtr<QxIndicator> rsi = catalogueIndicator("RSI", 14);
    // MACD comes first here, so its outputs fill 5 to 7 and RSI sits at 8; a separate object with
    // equal parameters still matches its item.
    EXPECT_EQ(findSeries(items, QxSeriesId(rsi.get(), 0), indicators), 8);
    QxObjectSmartPtr<QxIndicator> macd = catalogueIndicator("MACD", 12);
    EXPECT_EQ(findSeries(items, QxSeriesId(macd.get(), 2), indicators), 7);
    // A different period makes the indicator a different one, so it has no item.
    EXPECT_EQ(findSeries(items, QxSeriesId(catalogueIndicator("RSI", 9).get(), 0), indicators), -1);
    EXPECT_EQ(findSeries(items, QxSeriesId(), indicators), -1) << "the null id";

    bool added = true;
    // An equivalent indicator is already listed, so its index 1 comes back with added false; an
    // RSI(9) is new, is appended at index 2 and sets added true.
    EXPECT_EQ(addIndicator(indicators, rsi.get(), &added), 1u);
    EXPECT_FALSE(added);
    EXPECT_EQ(addIndicator(indicators, catalogueIndicator("RSI", 9).get(), &added), 2u);
    EXPECT_TRUE(added);
    EXPECT_EQ(indicators.size(), 3u);
}

TEST_F(SeriesChoiceItems, PositionsBeyond256AddressTheirOwnIndicator)
{
    QxIndicatorList indicators;
    // Three hundred SMAs with periods 2 through 301.
    for (int period = 2; period < 2 + 300; ++period)
        indicators.push_back(catalogueIndicator("SMA", period));
    const QxSeriesItems items = seriesItems(indicators, false);
    // Five prices, 300 single-output indicators and the one command item.
    ASSERT_EQ(items.size(), 5u + 300u + 1u);
    // Positions on both sides of 256 must each round-trip to their own indicator and back to their
    // own item index.
    for (size_t position : {0u, 255u, 256u, 257u, 299u}) {
        const QxSeriesId id = items[5 + position].seriesId(indicators);
        EXPECT_EQ(id.indicator(), indicators[position].get()) << position;
        EXPECT_EQ(findSeries(items, id, indicators), int(5 + position));
    }
}

TEST_F(SeriesChoiceItems, IndicatorsAreCollectedFromConditionsOnce)
{
    QxObjectSmartPtr<QxIndicator> rsi = catalogueIndicator("RSI", 14);
    QxObjectSmartPtr<QxIndicator> sameRsi = catalogueIndicator("RSI", 14);
    QxObjectSmartPtr<QxIndicator> sma = catalogueIndicator("SMA", 50);
    QxObjectSmartPtr<QxSignal> signal(new QxSignal);
    signal->addCondition(tradingtest::makeCondition("CrossOverUp", QxSeriesId(rsi.get(), 0),
                                                    QxSeriesId::constant(30)).get());
    signal->addCondition(tradingtest::makeCondition("Above", tradingtest::closeId(), QxSeriesId(sma.get(), 0)).get());
    signal->addCondition(tradingtest::makeCondition("Below", QxSeriesId(sameRsi.get(), 0), QxSeriesId(sma.get(), 0))
                             .get());
    QxIndicatorList indicators;
    // rsi and sameRsi are equivalent and sma appears twice, so only two indicators remain, kept in
    // first-seen order; a null signal adds nothing.
    collectIndicators(signal.get(), indicators);
    collectIndicators(nullptr, indicators);
    ASSERT_EQ(indicators.size(), 2u);
    EXPECT_EQ(indicators[0].get(), rsi.get());
    EXPECT_EQ(indicators[1].get(), sma.get());
}

TEST(SeriesChoiceFixedValue, OnlyFiniteNumbersAreTaken)
{
    struct Case {
        const char* text;
        bool taken;
        double value;
    };
    // Surrounding spaces and an exponent are accepted; empty text, trailing letters, nan and inf
    // are refused.
    for (const Case& c : {Case{"70", true, 70}, Case{" 1234.5678 ", true, 1234.5678}, Case{"-0.5", true, -0.5},
                          Case{"1e3", true, 1000}, Case{"", false, 0}, Case{"abc", false, 0},
                          Case{"12abc", false, 0}, Case{"nan", false, 0}, Case{"inf", false, 0}}) {
        double value = -99;
        EXPECT_EQ(parseFixedValue(c.text, value), c.taken) << c.text;
        EXPECT_EQ(value, c.taken ? c.value : -99) << c.text << ": a refused text leaves the value alone";
    }
}
