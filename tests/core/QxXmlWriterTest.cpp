// The XML writer: the text of the toolkit's document writer, byte for byte,
// and the verdict of the program's reader on it, decided while writing,
// so that a write of the program parses nothing.
#include "core/QxXmlFile.h"
#include "core/QxXmlWriter.h"
#include "core/portfolio/QxPortfolioBook.h"
#include "core/trading/QxIdeaFinderParams.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <expat.h>

#include <dlfcn.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

namespace {

std::atomic<int> g_parsersMade{0};

} // namespace

// Every parser the program makes passes here first (this definition stands
// before the library's for the program's library), so a test can see
// whether a step parsed anything.
extern "C" XML_Parser XML_ParserCreate(const XML_Char* encoding)
{
    ++g_parsersMade;
    using Create = XML_Parser (*)(const XML_Char*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "XML_ParserCreate"));
    return real(encoding);
}

namespace {

// Random documents made of the pieces that matter to the reader: names good
// and bad, texts of white space alone or not, characters XML refuses,
// markup that must not stand inside comments, CDATA and instructions, and
// long runs of tiny elements that reach the reader's density bound.
class RandomDocument {
public:
    explicit RandomDocument(unsigned seed) : m_random(seed) {}

    // Fills a new document.
    void make(wxXmlDocument& doc)
    {
        auto* node = doc.GetDocumentNode();
        if (!node) {
            doc.SetDocumentNode(new wxXmlNode(wxXML_DOCUMENT_NODE, ""));
            node = doc.GetDocumentNode();
        }
        if (chance(10))
            node->AddChild(new wxXmlNode(wxXML_COMMENT_NODE, "comment", pick(kComments)));
        if (chance(10))
            node->AddChild(new wxXmlNode(wxXML_PI_NODE, pick(kTargets), pick(kTexts)));
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, chance(10) ? pick(kNames) : wxString("Root"));
        node->AddChild(root);
        if (chance(5))
            node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", pick(kTexts)));
        if (chance(3))
            node->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "second"));
        if (chance(30)) {
            // A run of tiny elements, with or without texts between.
            const int n = 200 + int(m_random() % 400);
            const bool texts = chance(50);
            const wxString name = wxString('a', 1 + m_random() % 4);
            for (int i = 0; i < n; ++i) {
                root->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, name));
                if (texts)
                    root->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", "x"));
            }
        } else {
            fill(root, 1);
        }
    }

private:
    inline static const std::vector<const char*> kNames = {"a", "Root", "x:y", "\xC3\xA9t\xC3\xA9", "_1", "a-b.c",
                                                           "bad name", "1a", "a\x01", "\xE2\x80\x8B", "x\xEF\xBF\xBE"};
    inline static const std::vector<const char*> kValues = {"", "1", "<>&\"'", "a\r\nb\tc", "\x01", "\xC3\xA9",
                                                            "]]>", "\xEF\xBF\xBE", "  "};
    inline static const std::vector<const char*> kTexts = {"", "  ", "\n  \n", "x", "a<b>&c", "]]>", "\x01",
                                                           "\r", "\t", "caf\xC3\xA9", " y "};
    inline static const std::vector<const char*> kComments = {"", "x", " a b ", "a--b", "x-", "\x02"};
    inline static const std::vector<const char*> kCdata = {"", "x", "<&>", "a]]>b", "\x03", " "};
    inline static const std::vector<const char*> kTargets = {"pi", "xml", "XmL", "1pi", "a1"};

    bool chance(int percent) { return int(m_random() % 100) < percent; }
    wxString pick(const std::vector<const char*>& from) { return wxString::FromUTF8(from[m_random() % from.size()]); }

    void fill(wxXmlNode* element, int depth)
    {
        const int attributes = int(m_random() % 5);
        for (int i = 0; i < attributes; ++i)
            element->AddAttribute(chance(80) ? wxString::Format("a%d", int(m_random() % 4)) : pick(kNames),
                                  pick(kValues));
        if (depth > 6)
            return;
        const int children = int(m_random() % 5);
        for (int i = 0; i < children; ++i) {
            const int kind = int(m_random() % 10);
            if (kind < 4) {
                auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, chance(85) ? wxString("e") : pick(kNames));
                element->AddChild(child);
                fill(child, depth + 1);
            } else if (kind < 7) {
                element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", pick(kTexts)));
            } else if (kind < 8) {
                element->AddChild(new wxXmlNode(wxXML_CDATA_SECTION_NODE, "cdata", pick(kCdata)));
            } else if (kind < 9) {
                element->AddChild(new wxXmlNode(wxXML_COMMENT_NODE, "comment", pick(kComments)));
            } else {
                element->AddChild(new wxXmlNode(wxXML_PI_NODE, pick(kTargets), pick(kTexts)));
            }
        }
    }

    std::mt19937 m_random;
};

} // namespace

TEST(QxXmlWriter, WritesTheDocumentWritersTextAndDecidesAsTheReaderDoes)
{
    RandomDocument random(20240611);
    int taken = 0;
    int dense = 0;
    for (int i = 0; i < 2000; ++i) {
        wxXmlDocument doc;
        random.make(doc);
        QxXmlLimits limits{100000, 1 + i % 6};
        limits.maxAttributes = i % 4;
        limits.bytesPerNode = 4 + i % 13;
        for (int step : {-1, 0, 2}) {
            SCOPED_TRACE(testing::Message() << "document " << i << ", step " << step);
            const std::string expected = qxXmlText(doc, step);
            const QxXmlText written = qxXmlTextFor(doc, step, limits);
            ASSERT_EQ(written.text, expected);
            wxString why;
            const bool readerTakes = qxReaderTakes(expected, limits, &why);
            ASSERT_EQ(written.taken, readerTakes) << why << "\n" << expected;
            ASSERT_EQ(written.why.utf8_string(), why.utf8_string()) << expected;
            taken += written.taken ? 1 : 0;
            dense += why.Contains("for its size") ? 1 : 0;
        }
    }
    // The documents reach every side of the bounds.
    EXPECT_GT(taken, 500);
    EXPECT_GT(dense, 100);

    // Size: at the limit and one byte past it.
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Root"));
    const size_t size = qxXmlText(doc, 2).size();
    for (size_t max : {size, size - 1}) {
        const QxXmlText written = qxXmlTextFor(doc, 2, {max, 4});
        EXPECT_EQ(written.taken, max == size);
        EXPECT_EQ(written.taken, qxReaderTakes(written.text, {max, 4}, nullptr));
    }
    EXPECT_FALSE(qxXmlTextFor(wxXmlDocument(), 2, {1000, 4}).taken) << "no document";
}

TEST(QxXmlWriter, TheProgramsWritesParseNothing)
{
    const std::string dir = TestSupport::makeTempDir("writer-parses");
    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Root");
    doc.SetRoot(root);
    for (int i = 0; i < 1000; ++i)
        (new wxXmlNode(root, wxXML_ELEMENT_NODE, "Item"))->AddAttribute("Value", wxString::Format("%d", i));
    const QxXmlLimits limits{1u << 20, 8};

    // The counting reaches the program's parsers: a check of a text parses.
    g_parsersMade = 0;
    EXPECT_TRUE(qxReaderTakes(qxXmlText(doc, 2), limits, nullptr));
    ASSERT_GT(g_parsersMade.load(), 0);

    g_parsersMade = 0;
    EXPECT_TRUE(qxSaveXmlFile(doc, wxString::FromUTF8(dir + "/saved.xml"), 2, limits));
    QxOwnedFile state;
    EXPECT_EQ(qxWriteOwnedFile(wxString::FromUTF8(dir + "/owned.xml"), qxXmlTextFor(doc, 2, limits), state, nullptr),
              QxOwnedWrite::eWritten);
    QxIdeaFinderParams params;
    params.symbols.assign(500, {"US.NYSE.STOCK", "", "IBM"});
    EXPECT_TRUE(saveIdeaFinderParams(wxString::FromUTF8(dir + "/ideas.xml"), params, wxDateTime::Today()));
    QxPortfolioBook book(wxString::FromUTF8(dir + "/portfolios.xml"), wxString::FromUTF8(dir + "/watchlists.xml"));
    for (int i = 0; i < 50; ++i)
        book.addPortfolio();
    book.addWatchlist();
    EXPECT_TRUE(book.portfoliosSaved() && book.watchlistsSaved());
    EXPECT_EQ(g_parsersMade.load(), 0) << "a write parsed its text again";
}
