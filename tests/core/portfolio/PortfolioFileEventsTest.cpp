// The portfolio and watchlist files are read as a stream of events, and
// what they keep unread is held as recorded events: what they write back
// must be what keeping the elements as trees wrote, whatever the elements
// hold and wherever the parser's blocks of a large file end.
#include "core/portfolio/QxPortfolioFiles.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "core/QxXmlRecord.h"
#include "core/QxXmlWriter.h"

#include "support/SecuritiesTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <string>

namespace {

const QxXmlLimits kLimits{64u * 1024 * 1024, 16};

// The text the file's elements gave when each was kept as a tree: every
// element child of the root copied as qxKeptElement copies it, written
// under a root of that name.
std::string keptAsTrees(const wxString& file, const char* rootName)
{
    wxXmlDocument read;
    wxString why;
    EXPECT_EQ(qxLoadXmlFile(file, read, kLimits, wxString(), &why), QxXmlRead::eRead) << why;
    wxXmlDocument out;
    out.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, rootName));
    QxXmlAppender children(out.GetRoot());
    for (const wxXmlNode* child = read.GetRoot()->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            children.addChild(qxKeptElement(*child));
    const QxXmlText text = qxXmlTextFor(out, 2, kLimits);
    EXPECT_TRUE(text.taken) << text.why;
    return text.text;
}

} // namespace

TEST(PortfolioFileEvents, ElementsKeptAsEventsAreWrittenBackAsTreesWroteThem)
{
    const std::string dir = TestSupport::makeTempDir("portfolio-events");
    // One element of each kind of content, indented as a person or another
    // program might, and (large) so many that the parser takes the file in
    // several blocks, texts that start with white space among them.
    const std::string mixed =
        "<later version=\"2\">\n   text &amp; more\n\t<inner a=\"1\" b='&quot;'>  spaced  </inner>"
        "<!-- a note --><![CDATA[ <raw> ]]><?tool do this?>\n  tail\n</later>\n"
        "<portfolio><position security=\"Yahoo!|Gone|X\"/></portfolio>\n"
        "<empty/>\n";
    // A text whose white space runs past where the parser's first block
    // would end: a piece of white space alone there was left out.
    const std::string run(1536 * 1024, ' ');
    std::string large = "<big>" + run + "x</big>\n";
    for (int i = 0; large.size() < (3u << 20); ++i)
        large += "  <note n=\"" + std::to_string(i) + "\">\n      indented text " + std::to_string(i) +
                 "\n    <b/>   </note>\n";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {{"mixed", mixed}, {"large", large}, {"nested", "<a><b><c><d>deep<e/></d></c></b></a>"}};
    for (const auto& c : cases) {
        for (const char* kind : {"portfolios", "watchlists"}) {
            const wxString file = wxString::FromUTF8(dir + "/" + c.name + "-" + kind + ".xml");
            sectest::writeFile(file, std::string("<") + kind + ">\n" + c.body + "</" + kind + ">\n");
            QxKeptElements kept;
            QxListFileState state;
            const bool portfolios = std::string(kind) == "portfolios";
            const size_t lists = portfolios ? qxLoadPortfolios(file, nullptr, &state, &kept).size()
                                            : qxLoadWatchlists(file, nullptr, &state, &kept).size();
            EXPECT_EQ(lists, 0u) << c.name;
            EXPECT_TRUE(state.present) << c.name;
            const QxXmlText written = portfolios ? qxPortfoliosText({}, kept) : qxWatchlistsText({}, kept);
            ASSERT_TRUE(written.taken) << c.name << ": " << written.why;
            EXPECT_EQ(written.text, keptAsTrees(file, kind)) << c.name << " " << kind;
            if (c.body == large) {
                EXPECT_NE(written.text.find("<big>" + run + "x</big>"), std::string::npos) << "the whole text";
            }
        }
    }
}

// The record hands back the trees it was made of, and the same events.
TEST(PortfolioFileEvents, ARecordOfTreesGivesTheSameTreesBack)
{
    wxXmlDocument doc;
    wxString why;
    const std::string text = "<r><a x=\"1\">t<b/><!--c--></a><d><![CDATA[z]]><?p q?></d></r>";
    ASSERT_EQ(qxParseXml(text.data(), text.size(), doc, kLimits, wxString(), &why), QxXmlRead::eRead) << why;
    QxXmlRecord record;
    for (const wxXmlNode* child = doc.GetRoot()->GetChildren(); child; child = child->GetNext())
        record.append(*child);
    EXPECT_EQ(record.numElements(), 2u);
    wxXmlDocument back;
    back.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "r"));
    QxXmlAppender children(back.GetRoot());
    for (auto& node : record.toNodes())
        children.addChild(node.release());
    EXPECT_EQ(qxXmlTextFor(back, 2, kLimits).text, qxXmlTextFor(doc, 2, kLimits).text);
    std::string direct;
    QxXmlWriter writer(direct, kLimits, 2);
    writer.start("r");
    record.write(writer);
    writer.end();
    EXPECT_TRUE(writer.finish(nullptr));
    EXPECT_EQ(direct, qxXmlTextFor(doc, 2, kLimits).text);
}
