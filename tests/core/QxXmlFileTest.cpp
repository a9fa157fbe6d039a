// Bounded reading of XML files from a user's disk.
#include "core/QxInterruptedWrites.h"
#include "core/QxXmlAppender.h"
#include "core/QxXmlFile.h"
#include "core/QxXmlWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

// Only what the parser takes for elements counts; markup it reads as
// something else counts for nothing, whatever it looks like.
TEST(QxXmlFile, DepthIsWhatTheParserBuilds)
{
    const QxXmlLimits limits = {1u << 20, 3};
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"<a/>", true},
        {"<a><b><c/></b></a>", true},
        {"<a><b><c><d/></c></b></a>", false},
        {"<?xml version=\"1.0\"?><!-- <x><y><z> --><a x=\"&lt;b>&lt;c>\" y='/>'><![CDATA[<d><e><f>]]>"
         "<?pi <g><h><i><j> ?></a>",
         true},
        {"<a><b><c></c></b><b><c/></b></a>", true},
        {"<a><b><c><d>", false}, // cut short
    };
    for (const auto& c : cases) {
        wxXmlDocument doc;
        wxString why;
        EXPECT_EQ(qxParseXml(c.text, std::strlen(c.text), doc, limits, wxString(), &why) == QxXmlRead::eRead,
                  c.read)
            << c.text << " " << why;
    }
}

// Markup hidden from a textual scan, 200,000 levels deep: refused before a
// tree exists (building or freeing one that deep runs out of stack), with a
// reason. A document type is refused even when harmless: no file of the
// program has one.
TEST(QxXmlFile, HiddenNestingAndDocumentTypesAreRefused)
{
    const QxXmlLimits limits = {64u << 20, 256};
    for (const TestSupport::HiddenDeepXml& hostile : TestSupport::hiddenDeepXml("Root")) {
        wxXmlDocument doc;
        wxString why;
        EXPECT_EQ(qxParseXml(hostile.text.data(), hostile.text.size(), doc, limits, "Root", &why),
                  QxXmlRead::eDamaged)
            << hostile.kind;
        EXPECT_FALSE(why.empty()) << hostile.kind;
        EXPECT_EQ(doc.GetRoot(), nullptr) << hostile.kind;
    }
    const std::string doctype = "<!DOCTYPE Root [<!ELEMENT Root ANY>]><Root/>";
    wxXmlDocument doc;
    wxString why;
    EXPECT_EQ(qxParseXml(doctype.data(), doctype.size(), doc, limits, "Root", &why), QxXmlRead::eDamaged);
    EXPECT_TRUE(why.Contains("document type")) << why;
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    EXPECT_EQ(qxParseXml(deep.data(), deep.size(), doc, limits, wxString(), &why), QxXmlRead::eDamaged);
    EXPECT_TRUE(why.Contains("256")) << why;
}

namespace {

// Everything of a tree a reader may look at, in document order.
void dumpTree(const wxXmlNode* node, wxString& out)
{
    for (; node; node = node->GetNext()) {
        out << "[" << static_cast<int>(node->GetType()) << " " << node->GetName() << " {" << node->GetContent() << "}";
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out << " " << a->GetName() << "=" << a->GetValue();
        dumpTree(node->GetChildren(), out);
        out << "]";
    }
}

std::string dumpDocument(const wxXmlDocument& doc)
{
    wxString out;
    if (doc.GetDocumentNode())
        dumpTree(doc.GetDocumentNode()->GetChildren(), out);
    return out.utf8_string();
}

} // namespace

// The readers were written against the tree wxXmlDocument::Load builds;
// the tree built in one pass is that tree, node for node, whatever the
// text holds.
TEST(QxXmlFile, TheTreeIsTheOneLoadBuilds)
{
    const char* const documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before --><?first pi?>\n<Root z=\"1\" a=\"2\" m=\"3\">"
        "<b/><c x=\"&lt;&amp;&#65;&#x263A;\"><d/>text</c>\n  <e>\n  indented\n  </e></Root><!-- after -->",
        "<r>  \n  <a/>  <b/>\n</r>",                       // white space between elements goes
        "<r>\n  lead<a/>mid &amp; more\r\nend\n</r>",      // text in pieces, kept the way Load keeps them
        "<r>one<![CDATA[ <two> & ]]>three<![CDATA[]]>  <!-- c -->  four</r>",
        "<r><?target some data?><x xmlns:q=\"urn:q\" q:y=\"1\">\xC3\xA9t\xC3\xA9</x></r>",
        "<portfolios>\n  <portfolio name=\"A\">\n    <position security=\"Y|C|T\"/>\n  </portfolio>\n</portfolios>\n",
    };
    const QxXmlLimits limits = {1u << 20, 16};
    for (const char* text : documents) {
        wxXmlDocument built;
        wxString why;
        ASSERT_EQ(qxParseXml(text, std::strlen(text), built, limits, wxString(), &why), QxXmlRead::eRead)
            << text << " " << why;
        wxXmlDocument loaded;
        wxMemoryInputStream in(text, std::strlen(text));
        ASSERT_TRUE(loaded.Load(in, "UTF-8")) << text;
        EXPECT_EQ(dumpDocument(built), dumpDocument(loaded)) << text;
        EXPECT_EQ(built.GetRoot()->GetName(), loaded.GetRoot()->GetName()) << text;
    }
}

// One element of many attributes took time growing with their square to
// build (200,000 of them, an alert file of 2 MB, stopped every start). No
// file of the program holds more than a few per element: past the limit
// the file is refused before its tree is built, with the reason; within
// it, every attribute is there in order, however many the limit allows.
TEST(QxXmlFile, AttributesPerElementAreBoundedAndAllRead)
{
    auto element = [](size_t attributes) {
        std::string text = "<Root><e";
        for (size_t i = 0; i < attributes; ++i)
            text += " a" + std::to_string(i) + "=\"" + std::to_string(i % 7) + "\"";
        return text + "/></Root>";
    };
    const struct {
        size_t attributes;
        size_t limit;
        bool read;
    } cases[] = {
        {QxXmlLimits::kMaxAttributes, QxXmlLimits::kMaxAttributes, true},
        {QxXmlLimits::kMaxAttributes + 1, QxXmlLimits::kMaxAttributes, false},
        {200000, QxXmlLimits::kMaxAttributes, false},
        {3, 2, false},
        {200000, 200000, true},
    };
    for (const auto& c : cases) {
        const std::string text = element(c.attributes);
        QxXmlLimits limits = {64u << 20, 8};
        limits.maxAttributes = c.limit;
        wxXmlDocument doc;
        wxString why;
        const QxXmlRead result = qxParseXml(text.data(), text.size(), doc, limits, "Root", &why);
        EXPECT_EQ(result, c.read ? QxXmlRead::eRead : QxXmlRead::eDamaged) << c.attributes << " of " << c.limit;
        if (!c.read) {
            EXPECT_TRUE(why.Contains(wxString::Format("more than %zu attributes", c.limit))) << why;
            EXPECT_EQ(doc.GetRoot(), nullptr);
            continue;
        }
        size_t seen = 0;
        const wxXmlAttribute* a = doc.GetRoot()->GetChildren()->GetAttributes();
        for (; a && a->GetName() == wxString::Format("a%zu", seen) && a->GetValue() == wxString::Format("%zu", seen % 7);
             a = a->GetNext())
            ++seen;
        EXPECT_EQ(seen, c.attributes) << "attribute " << seen << " is not where it belongs";
    }
}

// Writers append through QxXmlAppender and copies of elements read from a
// file are made by qxCopyXmlNode, both linking behind the last node at once
// (AddChild and the copy constructor walk the list every time).
TEST(QxXmlFile, AppendingAndCopyingKeepTheOrderOfLongLists)
{
    const char* text = "<r k=\"v\"><a x=\"1\" y=\"2\">t<b/><!-- c --><![CDATA[d]]></a><e/></r>";
    wxXmlDocument doc;
    ASSERT_EQ(qxParseXml(text, std::strlen(text), doc, {1u << 20, 8}, wxString(), nullptr), QxXmlRead::eRead);
    wxXmlNode* root = doc.GetRoot();
    {
        // Behind what the element held, attributes included.
        QxXmlAppender appender(root);
        appender.addAttribute("k2", "w");
        for (int i = 0; i < 20000; ++i)
            appender.addChild(new wxXmlNode(wxXML_ELEMENT_NODE, wxString::Format("n%d", i)));
        EXPECT_EQ(appender.addChild(nullptr), nullptr);
    }
    std::unique_ptr<wxXmlNode> copy(qxCopyXmlNode(*root));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetNext(), nullptr);
    wxString original, copied;
    dumpTree(root, original);
    dumpTree(copy.get(), copied);
    EXPECT_TRUE(copied == original);
    EXPECT_TRUE(original.StartsWith("[1 r {} k=v k2=w[1 a {} x=1 y=2[3 text {t}][1 b {}][8 comment { c }][4 cdata {d}]]"
                                    "[1 e {}][1 n0 {}][1 n1 {}]"))
        << original.Left(200);
    EXPECT_TRUE(original.EndsWith("[1 n19998 {}][1 n19999 {}]]")) << original.Right(100);
    for (const wxXmlNode* child = copy->GetChildren(); child; child = child->GetNext())
        ASSERT_EQ(child->GetParent(), copy.get());
}

TEST(QxXmlFile, LoadRefusesWhatItsReaderCannotHold)
{
    const std::string dir = TestSupport::makeTempDir("xmlfile");
    const QxXmlLimits limits = {100, 3};
    const struct {
        const char* text;
        QxXmlRead result;
    } cases[] = {
        {"<Root><a><b/></a></Root>", QxXmlRead::eRead},
        {"<Root><a><b><c/></b></a></Root>", QxXmlRead::eDamaged},
        {"<Root><a>", QxXmlRead::eDamaged},
        {"<Other/>", QxXmlRead::eDamaged},
        {"<Root></Root>", QxXmlRead::eDamaged}, // padded past 100 bytes below
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/file.xml";
        std::string text = c.text;
        if (text == "<Root></Root>")
            text.insert(6, 120, ' ');
        std::ofstream(path, std::ios::binary) << text;
        wxXmlDocument doc;
        wxString why;
        EXPECT_EQ(qxLoadXmlFile(path, doc, limits, "Root", &why), c.result) << c.text;
        EXPECT_EQ(why.empty(), c.result == QxXmlRead::eRead) << c.text;
        EXPECT_EQ(doc.GetRoot() != nullptr, c.result == QxXmlRead::eRead) << c.text;
    }
    wxXmlDocument doc;
    EXPECT_EQ(qxLoadXmlFile(dir + "/none.xml", doc, limits, "Root", nullptr), QxXmlRead::eMissing);
    wxString why;
    EXPECT_EQ(qxLoadXmlFile(dir, doc, limits, "Root", &why), QxXmlRead::eDamaged) << "a folder";
}

// A reader counts the nodes (elements, attributes, texts, comments,
// instructions) as they come and refuses a file holding more than one for
// every few bytes read so far, as no file of the program does, before it
// holds more: "x<a/>" cost eighty times its size. The check a writer makes
// counts the same.
TEST(QxXmlFile, MoreNodesThanTheBytesHoldAreRefusedAsTheyCome)
{
    const QxXmlLimits limits = {64u << 20, 8};
    std::string shortAttributes; // ' ab=""' and the like, each name once
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char first : letters)
        for (char second : letters)
            shortAttributes += std::string(" ") + first + second + "=\"\"";
    auto repeated = [](const std::string& piece) {
        std::string body;
        while (body.size() < 64000)
            body += piece;
        return "<Root>" + body + "</Root>";
    };
    const struct {
        const char* kind;
        std::string text;
        bool taken;
    } cases[] = {
        {"lines as the program writes them", repeated("\n  <Alert TimeStamp=\"20140228000000000\" Status=\"2\"/>"),
         true},
        {"an element and a text in 20 bytes", repeated("<abcdefghijklmno/>tx"), true},
        {"x<a/>", repeated("x<a/>"), false},
        {"<a/>", repeated("<a/>"), false},
        {"short attributes", "<Root><a" + shortAttributes + "/></Root>", false},
        {"comments", repeated("<!---->"), false},
        {"texts and CDATA", repeated("x<![CDATA[]]>"), false},
        {"instructions", repeated("<?a?>"), false},
        {"a dense tail after a sparse start", "<Root>" + std::string(30000, ' ') + repeated("<a/>") + "</Root>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QxXmlLimits few = limits;
        few.maxAttributes = 1u << 20;
        wxXmlDocument doc;
        wxString why;
        EXPECT_EQ(qxParseXml(c.text.data(), c.text.size(), doc, few, "Root", &why) == QxXmlRead::eRead, c.taken)
            << why;
        EXPECT_EQ(why.Contains("more elements, attributes and texts for its size"), !c.taken) << why;
        EXPECT_EQ(qxReaderTakes(c.text, few, nullptr), c.taken);
    }
}

// A writer checks what it writes with the reader's own limits: what the
// reader takes is written, anything else (a byte too many, a level too
// deep, an attribute too many) is not, with the reason, and the file there
// stays as it was and readable.
TEST(QxXmlFile, AWriteItsReaderWouldRefuseIsNotMadeAndTheFileStays)
{
    const std::string dir = TestSupport::makeTempDir("writerlimits");
    QxXmlLimits limits = {120, 3};
    limits.maxAttributes = 2;
    const std::string fits = "<Root><a x=\"1\" y=\"2\"><b/></a></Root>";
    const struct {
        const char* kind;
        std::string text;
        bool taken;
    } cases[] = {
        {"well within", "<Root><a/></Root>", true},
        {"at every bound", fits + std::string(limits.maxBytes - fits.size(), '\n'), true},
        {"a byte too many", fits + std::string(limits.maxBytes - fits.size() + 1, '\n'), false},
        {"a level too deep", "<Root><a><b><c/></b></a></Root>", false},
        {"an attribute too many", "<Root><a x=\"1\" y=\"2\" z=\"3\"/></Root>", false},
    };
    const wxString path = wxString::FromUTF8(dir + "/file.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        wxXmlDocument read;
        ASSERT_EQ(qxParseXml(c.text.data(), c.text.size(), read, limits, wxString(), nullptr) == QxXmlRead::eRead,
                  c.taken);
        for (bool owned : {true, false}) {
            ASSERT_TRUE(qxSaveBytesFile("<Root/>", path));
            // The text as the writer makes it from the document, when not
            // given whole.
            wxXmlDocument doc;
            ASSERT_EQ(qxParseXml(c.text.data(), c.text.size(), doc, {1u << 20, 10}, wxString(), nullptr),
                      QxXmlRead::eRead);
            const std::string text = qxXmlText(doc, owned ? 2 : 0);
            const bool readable =
                qxParseXml(text.data(), text.size(), read, limits, wxString(), nullptr) == QxXmlRead::eRead;
            QxOwnedFile state;
            state.present = qxReadWholeFile(path, limits.maxBytes, &state.content);
            wxString why;
            const bool written =
                owned ? qxWriteOwnedFile(path, qxXmlTextFor(doc, 2, limits), state, &why) == QxOwnedWrite::eWritten
                      : qxSaveXmlFile(doc, path, 0, limits, &why);
            EXPECT_EQ(written, readable) << owned;
            EXPECT_EQ(why.empty(), written) << owned << ": " << why;
            std::string onDisk;
            ASSERT_TRUE(qxReadWholeFile(path, 1u << 20, &onDisk));
            EXPECT_EQ(onDisk, written ? text : std::string("<Root/>")) << owned;
            EXPECT_EQ(qxLoadXmlFile(path, read, limits, "Root", nullptr), QxXmlRead::eRead) << owned;
        }
    }
}

namespace {

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

bool isTemporaryName(const std::string& name)
{
    return name.rfind(".index.xml.", 0) == 0 && name.size() == std::strlen(".index.xml.") + 6;
}

} // namespace

// A write stopped between making its temporary file and renaming it leaves
// that file behind; the next read or write of the same file removes it, but
// never a temporary file a running write still holds, nor a file of the
// user's, whatever its name.
TEST(QxXmlFile, WhatAnInterruptedWriteLeftIsRemoved)
{
    const std::string dir = TestSupport::makeTempDir("leftovers");
    const wxString path = wxString::FromUTF8(dir + "/index.xml");
    ASSERT_TRUE(qxSaveBytesFile("<Systems/>", path));
    // The user's files beside it, one of the very shape of a temporary file.
    for (const char* name : {".index.xml.notours", "index.xml.bak", ".index.xml.backup"})
        std::ofstream(dir + "/" + name) << "<Systems><S/></Systems>";
    const std::set<std::string> kept = {"index.xml", ".index.xml.notours", "index.xml.bak", ".index.xml.backup"};

    TestSupport::killedWrite(path.utf8_string(), "<Systems>");
    std::set<std::string> names = namesIn(dir);
    ASSERT_EQ(names.size(), kept.size() + 1) << "the killed write left its temporary file";
    wxXmlDocument doc;
    EXPECT_EQ(qxLoadXmlFile(path, doc, {1u << 20, 4}, "Systems", nullptr), QxXmlRead::eRead);
    EXPECT_EQ(namesIn(dir), kept) << "reading removed it";

    TestSupport::killedWrite(path.utf8_string(), "<Systems>");
    TestSupport::killedWrite(path.utf8_string(), "<Systems>");
    bool ran = false;
    EXPECT_TRUE(qxWriteFileReplacing(path, [&](wxOutputStream& out) {
        ran = true;
        // Ours is the one temporary file left while we write, and a clean-up
        // now leaves it alone.
        qxRemoveLeftoverTemporaryFiles(path);
        names = namesIn(dir);
        EXPECT_EQ(std::count_if(names.begin(), names.end(), isTemporaryName), 2) << "ours and the user's";
        return out.WriteAll("<Systems><S/></Systems>", 23);
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(namesIn(dir), kept);
    EXPECT_EQ(qxLoadXmlFile(path, doc, {1u << 20, 4}, "Systems", nullptr), QxXmlRead::eRead);
    EXPECT_NE(doc.GetRoot()->GetChildren(), nullptr) << "the write went through";
}

// A write that cannot finish (a full disk stood in for) says why, keeps the
// file that was there and leaves no temporary file; so does a folder that
// cannot be written into.
TEST(QxXmlFile, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    const std::string dir = TestSupport::makeTempDir("replace");
    const wxString path = wxString::FromUTF8(dir + "/kept.xml");
    ASSERT_TRUE(qxSaveBytesFile("old contents", path));
    const std::string bigger(5000, 'x');
    for (long long space : {0LL, 10LL, 4999LL}) {
        qxSetWriteSpaceForTests(space);
        wxString why;
        EXPECT_FALSE(qxWriteFileReplacing(
            path, [&bigger](wxOutputStream& out) { return out.WriteAll(bigger.data(), bigger.size()); }, &why))
            << space;
        qxSetWriteSpaceForTests(-1);
        EXPECT_EQ(why, "writing the file failed (No space left on device)") << space;
        std::ifstream in(dir + "/kept.xml");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents") << space;
    }
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(dir), &files, "*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u);

    wxString why;
    EXPECT_FALSE(qxSaveBytesFile("x", wxString::FromUTF8(dir + "/missing/x.xml")));
    EXPECT_FALSE(qxWriteFileReplacing(
        wxString::FromUTF8(dir + "/missing/x.xml"), [](wxOutputStream&) { return true; }, &why));
    EXPECT_EQ(why, "no file can be made in the folder \"" + wxString::FromUTF8(dir) + "/missing\" (No such file or "
                   "directory)");
    EXPECT_FALSE(qxWriteFileReplacing(wxString::FromUTF8(dir), [](wxOutputStream&) { return true; }, &why));
    EXPECT_EQ(why, "there is a folder of that name");
}
