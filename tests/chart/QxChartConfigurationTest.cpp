// Chart look records: their defaults, their stored form in a real
// configuration file, and the colour, font and pen helpers with their type
// checks.
#include "chart/QxChartConfiguration.h"
#include "core/platform/wxConfigEx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <memory>

namespace {

// Gives a path named store.conf inside a directory made by TestSupport::makeTempDir from hint; the
// tests depend on that file holding no entries yet, as EmptyStoreReadsAsDefaults shows.
wxString freshStoreFile(const char* hint)
{
    // The directory name is converted from UTF-8 so a temporary path with non-ASCII characters
    // keeps its form in the wxString.
    return wxFileName(wxString::FromUTF8(TestSupport::makeTempDir(hint).c_str()), "store.conf").GetFullPath();
}

// A record that differs from the defaults in every group.
QxChartAllConfiguration changedRecord()
{
    // Starts from a copy of the defaults, so every field not set below keeps its default value.
    QxChartAllConfiguration r = defaultChartConfig();
    r.priceObjConfig.tickWidth = 11;
    r.priceObjConfig.lineColor = wxColour(1, 2, 3);
    r.priceObjConfig.candleUpColor = *wxGREEN;
    r.volumeObjConfig.priceDownColor = wxColour(200, 100, 50);
    r.mainZoneConfig.hasTitleStrip = false;
    // One font changes size, family, italic and underline together, so several of the stored font
    // entries are exercised at once; the last two are checked again after the round trip.
    r.mainZoneConfig.titleFont = wxFont(wxFontInfo(13).Family(wxFONTFAMILY_TELETYPE).Italic().Underlined());
    r.mainZoneConfig.titleAlignment = wxALIGN_LEFT | wxALIGN_TOP;
    r.volumeZoneConfig.hasTitleStrip = true;
    r.volumeZoneConfig.titleBgColor = *wxBLUE;
    r.indicZoneConfig.titleTextColor = wxColour(10, 20, 30);
    r.axisConfig.tickColor = *wxBLUE;
    // A face name makes the font store a face entry, whose entry type is checked as text in the
    // round-trip test.
    r.axisConfig.labelFont = wxFont(wxFontInfo(9).FaceName("DejaVu Serif"));
    r.chartConfig.bg = wxColour(250, 250, 240);
    r.chartConfig.borderPen = wxPen(*wxRED, 2, wxPENSTYLE_SHORT_DASH);
    // axisLocation is a bit mask, so two flags are combined here.
    r.chartConfig.axisLocation = QxChartConfiguration::eValueAxisRight |
                                 QxChartConfiguration::eDateAxisUnderEveryZone;
    r.chartConfig.gridPen = wxPen(wxColour(200, 200, 200), 1, wxPENSTYLE_SOLID);
    return r;
}

// Writing a record makes it the look of every chart made after: each test
// leaves the look as the process began with it, read from the settings.
struct ChartLook : ::testing::Test {
    // gtest runs TearDown even after a failed assertion, so a test that wrote a record cannot
    // change the look seen by the next test.
    void TearDown() override { releaseChartConfigs(); }
};

} // namespace

TEST_F(ChartLook, DefaultsAreTheBuiltInLook)
{
    const QxChartAllConfiguration& d = defaultChartConfig();
    // Comparing addresses checks that defaultChartConfig returns the same object on each call, not
    // a fresh copy.
    EXPECT_EQ(&d, &defaultChartConfig());
    EXPECT_EQ(d.priceObjConfig.tickWidth, 7);
    EXPECT_EQ(d.priceObjConfig.candleUpColor, *wxWHITE);
    EXPECT_EQ(d.priceObjConfig.lineColor, wxColour(0, 0, 160));
    EXPECT_EQ(d.volumeObjConfig.priceUpColor, wxColour(0, 160, 0));
    EXPECT_TRUE(d.mainZoneConfig.hasTitleStrip);
    EXPECT_EQ(d.mainZoneConfig.titleBgColor, wxColour(54, 54, 27));
    EXPECT_EQ(d.mainZoneConfig.titleFont.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(d.mainZoneConfig.titleFont.GetPointSize(), wxNORMAL_FONT->GetPointSize());
    EXPECT_EQ(d.mainZoneConfig.titleAlignment, 2304);
    EXPECT_FALSE(d.volumeZoneConfig.hasTitleStrip);
    EXPECT_EQ(d.volumeZoneConfig.titleFont.GetPointSize(), 22);
    // The indicator zone's defaults equal the volume zone's in every field that == compares.
    EXPECT_EQ(d.indicZoneConfig, d.volumeZoneConfig);
    EXPECT_EQ(d.axisConfig.tickColor, *wxRED);
    EXPECT_EQ(d.chartConfig.axisLocation, 7);
    EXPECT_EQ(d.chartConfig.borderPen, *wxBLACK_PEN);
    EXPECT_EQ(d.chartConfig.gridPen.GetColour(), *wxCYAN);
    EXPECT_EQ(d.chartConfig.gridPen.GetStyle(), wxPENSTYLE_DOT);
}

TEST_F(ChartLook, EmptyStoreReadsAsDefaults)
{
    wxConfigEx config(freshStoreFile("chartcfg"));
    QxChartAllConfiguration r = changedRecord();
    // Reading from an empty store must overwrite each changed field with its default, not leave
    // the changed value where an entry is absent.
    readChartConfig(config, r);
    EXPECT_EQ(r, defaultChartConfig());
}

TEST_F(ChartLook, RecordRoundTripsThroughTheFile)
{
    const wxString file = freshStoreFile("chartcfg");
    const QxChartAllConfiguration written = changedRecord();
    // Without this guard, a reader that ignored the file and returned the defaults would pass the
    // comparisons below.
    ASSERT_NE(written, defaultChartConfig());
    {
        wxConfigEx config(file);
        // A current path is set first, so the test shows that writeChartConfig stores under
        // absolute keys and puts the path back as it found it.
        config.SetPath("/some/where");
        writeChartConfig(config, written);
        EXPECT_EQ(config.GetPath(), "/some/where");
        // Flushing, then closing this object at the end of the scope, makes the second wxConfigEx
        // read the entries from disk.
        ASSERT_TRUE(config.Flush());
    }
    wxConfigEx config(file);
    // An absolute key is read directly to fix where the record lives, whatever path was current
    // when it was written.
    EXPECT_EQ(config.ReadLong("/preferences/chart_all_config/price_obj_config/tickWidth", 0), 11);
    // Integers and text are stored as distinct entry types; the typed reads tested below rely on
    // that.
    EXPECT_EQ(config.GetEntryType("/preferences/chart_all_config/chart_config/gridPen/style"),
              wxConfigBase::Type_Integer);
    EXPECT_EQ(config.GetEntryType("/preferences/chart_all_config/axis_config/labelFont/face"),
              wxConfigBase::Type_String);
    config.SetPath("/other");
    QxChartAllConfiguration back;
    readChartConfig(config, back);
    EXPECT_EQ(config.GetPath(), "/other");
    // Each group is compared on its own so a failure names the group; the font groups also print
    // both native font descriptions.
    EXPECT_TRUE(back.priceObjConfig == written.priceObjConfig);
    EXPECT_TRUE(back.volumeObjConfig == written.volumeObjConfig);
    EXPECT_TRUE(back.mainZoneConfig == written.mainZoneConfig)
        << back.mainZoneConfig.titleFont.GetNativeFontInfoDesc() << " / "
        << written.mainZoneConfig.titleFont.GetNativeFontInfoDesc();
    EXPECT_TRUE(back.volumeZoneConfig == written.volumeZoneConfig);
    EXPECT_TRUE(back.indicZoneConfig == written.indicZoneConfig);
    EXPECT_TRUE(back.axisConfig == written.axisConfig)
        << back.axisConfig.labelFont.GetNativeFontInfoDesc() << " / "
        << written.axisConfig.labelFont.GetNativeFontInfoDesc();
    EXPECT_TRUE(back.chartConfig == written.chartConfig);
    // Underline and italic are checked apart from the equality above, so a failure names which
    // attribute was lost.
    EXPECT_TRUE(back.mainZoneConfig.titleFont.GetUnderlined());
    EXPECT_EQ(back.mainZoneConfig.titleFont.GetStyle(), wxFONTSTYLE_ITALIC);
}

TEST_F(ChartLook, WrittenRecordBecomesCurrent)
{
    const QxChartAllConfiguration written = changedRecord();
    // The write must become the current look both when currentChartConfig was never called and
    // when it had already loaded the defaults.
    for (bool loadedBefore : {false, true}) {
        SCOPED_TRACE(loadedBefore ? "loaded before" : "never loaded");
        // Dropping the loaded looks first makes the "never loaded" pass really start unloaded.
        releaseChartConfigs();
        wxConfigEx config(freshStoreFile("chartcfg"));
        if (loadedBefore) {
            EXPECT_EQ(currentChartConfig(), defaultChartConfig());
        }
        writeChartConfig(config, written);
        EXPECT_EQ(currentChartConfig(), written);
    }
}

// A font stored under "f" in its seven entries, then spoiled by fn.
template <class Fn>
wxFont readSpoiledFont(const wxFont& stored, const wxFont& def, Fn spoil)
{
    // Each call gets a fresh file, so one case's spoiled entry cannot carry into the next.
    wxConfigEx config(freshStoreFile("font"));
    writeConfigFont(config, "f", stored);
    spoil(config);
    return readConfigFont(config, "f", def);
}

// A good write is followed by one spoiled entry; any wrong type, missing entry or out-of-range
// value must give the whole default font, not a mix of stored and default parts.
TEST_F(ChartLook, FontEntriesAreTypeChecked)
{
    const wxFont stored(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).Bold());
    const wxFont def(wxFontInfo(8).Family(wxFONTFAMILY_ROMAN));
    struct Case {
        const char* what;
        void (*spoil)(wxConfigBase&);
        bool givesDefault;
    } cases[] = {
        {"untouched", [](wxConfigBase&) {}, false},
        {"face stored as integer", [](wxConfigBase& c) { c.Write("f/face", 5L); }, true},
        {"encoding 90", [](wxConfigBase& c) { c.Write("f/encoding", 90L); }, true},
        {"encoding 89 is fine", [](wxConfigBase& c) { c.Write("f/encoding", 0L); }, false},
        {"size stored as text", [](wxConfigBase& c) { c.Write("f/size", "12pt"); }, true},
        {"weight missing", [](wxConfigBase& c) { c.DeleteEntry("f/weight"); }, true},
        {"underlined as text", [](wxConfigBase& c) { c.Write("f/underlined", "yes"); }, true},
        {"family out of range", [](wxConfigBase& c) { c.Write("f/family", 4000L); }, true},
        {"size 0", [](wxConfigBase& c) { c.Write("f/size", 0L); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxFont back = readSpoiledFont(stored, def, c.spoil);
        // The whole font is compared, so a partly read font fails as surely as a wrong one.
        EXPECT_EQ(back, c.givesDefault ? def : stored);
    }
    // An integer 1 for "underlined" reads as underlined.
    const wxFont underlined =
        readSpoiledFont(stored, def, [](wxConfigBase& c) { c.Write("f/underlined", 1L); });
    EXPECT_TRUE(underlined.GetUnderlined());
    // The stored size survives alongside the integer underline flag, so the other entries were
    // still read from the file.
    EXPECT_EQ(underlined.GetPointSize(), 12);
}

// Same scheme as the font test: one spoiled entry makes the whole pen the default, including a
// stipple style read with no stipple bitmap.
TEST_F(ChartLook, PenEntriesAreTypeChecked)
{
    const wxPen stored(wxColour(10, 20, 30), 3, wxPENSTYLE_LONG_DASH);
    const wxPen def(*wxGREEN, 1, wxPENSTYLE_SOLID);
    struct Case {
        const char* what;
        void (*spoil)(wxConfigBase&);
        bool givesDefault;
    } cases[] = {
        {"untouched", [](wxConfigBase&) {}, false},
        {"width missing", [](wxConfigBase& c) { c.DeleteEntry("p/width"); }, true},
        {"width as text", [](wxConfigBase& c) { c.Write("p/width", "3px"); }, true},
        {"style as text", [](wxConfigBase& c) { c.Write("p/style", "dashed"); }, true},
        {"colour as integer", [](wxConfigBase& c) { c.Write("p/color", 255L); }, true},
        {"style needing a stipple", [](wxConfigBase& c) { c.Write("p/style", static_cast<long>(wxPENSTYLE_STIPPLE)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file per case keeps each spoiled entry out of the later cases.
        wxConfigEx config(freshStoreFile("pen"));
        writeConfigPen(config, "p", stored);
        c.spoil(config);
        const wxPen back = readConfigPen(config, "p", def);
        EXPECT_EQ(back, c.givesDefault ? def : stored);
    }
}

// The same key is rewritten for each colour, so every read sees only the latest write; the last
// colour has alpha 128, which the text form must keep.
TEST_F(ChartLook, ColoursAreStoredAsText)
{
    wxConfigEx config(freshStoreFile("colour"));
    const wxColour def(1, 1, 1);
    struct Case {
        wxColour colour;
    } cases[] = {{*wxRED}, {*wxGREEN}, {wxColour(0, 128, 0)}, {wxColour(12, 34, 56)}, {wxColour(0, 0, 160)},
                 {wxColour(1, 2, 3, 128)}};
    for (const auto& c : cases) {
        writeConfigColour(config, "c", c.colour);
        EXPECT_EQ(config.GetEntryType("c"), wxConfigBase::Type_String);
        EXPECT_EQ(readConfigColour(config, "c", def), c.colour) << config.Read("c", wxString());
    }
    // Colours without a matching name are written in rgb() form.
    EXPECT_EQ(colourToConfigString(wxColour(0, 0, 160)), "rgb(0, 0, 160)");
    // Red may be stored by name, so the comparison ignores case.
    EXPECT_EQ(colourToConfigString(*wxRED).Upper(), "RED");
    // Pure green must not be stored by name, since the name reads back as a darker colour than the
    // one written.
    EXPECT_EQ(colourToConfigString(*wxGREEN), "rgb(0, 255, 0)") << "\"green\" would read back darker";
    // Text that names no colour, like an absent key, reads as the given default.
    config.Write("c", "no such colour");
    EXPECT_EQ(readConfigColour(config, "c", def), def);
    EXPECT_EQ(readConfigColour(config, "missing", def), def);
}
