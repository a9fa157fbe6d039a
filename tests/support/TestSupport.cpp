/*
 * Shared test helpers: plug-in readers loaded once and registered again on demand, paths below the
 * build folder, the artifact folder and the private HOME, file and string utilities, guards that
 * set TZ or the numeric locale and restore them, XML texts whose nesting is hidden from a text
 * scan, and a write killed half-way in a child process. g_guiAvailable is set by the test main
 * once the GUI toolkit has started and is read through guiAvailable.
 */
#include "support/TestSupport.h"

#include <wx/string.h>

#include <ostream>

#include "app/QxPluginLoader.h"
#include "core/QxAtom.h"
#include "core/QxDataReaderRepository.h"
#include "core/QxXmlFile.h"

#include <gtest/gtest.h>

#include <wx/stream.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_str() << '"'; }

namespace TestSupport {

bool g_guiAvailable = false;

std::string binDir() { return TRENDORIA_BIN_DIR; }

QxDataReader* pluginReader(const std::string& fileName, const char* id)
{
    // Static, so neither the loaders nor the held readers count as a leak.
    struct Loaded {
        QxPluginLoader* loader;
        QxDataReader* reader;
    };
    // Allocated with new and never freed. Entries are keyed by file name alone, so a later call
    // with the same file and another id returns the first reader.
    static auto* loaded = new std::map<std::string, Loaded>;
    auto it = loaded->find(fileName);
    if (it == loaded->end()) {
        auto* loader = new QxPluginLoader;
        // The load's result is not looked at; a null reader is cached too, so a failed load is not
        // tried again.
        loader->loadPlugin(binDir() + "/" + fileName);
        QxDataReader* r = QxDataReaderRepository::instance()->getObj(QxAtom(id));
        // The extra reference keeps the reader alive after a registry that is emptied lets go of
        // it.
        if (r)
            r->addRef();
        it = loaded->emplace(fileName, Loaded{loader, r}).first;
    }
    QxDataReader* reader = it->second.reader;
    QxDataReaderRepository* registry = QxDataReaderRepository::instance();
    // Added again only when the registry no longer holds its id.
    if (reader && !registry->getObj(reader->id()))
        registry->addObj(reader);
    return reader;
}

QxDataReader* historyReader() { return pluginReader("trddb.trdx", "com.Corvane.Trendoria.trddb"); }

std::string artifactPath(const std::string& fileName)
{
    fs::path dir(TRENDORIA_ARTIFACT_DIR);
    fs::create_directories(dir);
    return (dir / fileName).string();
}

std::string homeDir()
{
    const char* home = std::getenv("HOME");
    // Without HOME, /tmp is used.
    return home ? home : "/tmp";
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream at its end, giving an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one past each match's start, so overlaps count: "aa" in "aaa" gives 2. An
    // empty what matches at every position, giving the text's size plus one.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string makeTempDir(const std::string& hint)
{
    // The counter runs for the whole process, so names stay unique across tests ("tmp-1", then
    // "tmp-2"); remove_all clears any leftover folder of that name.
    static std::atomic<int> counter{0};
    fs::path dir = fs::path(homeDir()) / "tmp" / (hint + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

bool guiAvailable() { return g_guiAvailable; }

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
    // Whether TZ existed is kept apart from its value, so the destructor can unset it instead of
    // setting it empty.
    const char* old = std::getenv("TZ");
    m_hadOld = old != nullptr;
    if (old)
        m_old = old;
    setenv("TZ", tz, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (m_hadOld)
        setenv("TZ", m_old.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

std::vector<HiddenDeepXml> hiddenDeepXml(const std::string& root, int levels)
{
    std::string body = "<" + root + ">";
    // Each level adds "<a>" and "</a>", 7 characters; 40 spare cover the wrapper. The default
    // 200,000 levels make about 1.4 MB.
    body.reserve(body.size() + 7u * static_cast<size_t>(levels) + 40);
    for (int i = 0; i < levels; ++i)
        body += "<a>";
    for (int i = 0; i < levels; ++i)
        body += "</a>";
    // The comment a scan believes open closes here.
    body += "</" + root + "><!-- -->";
    return {
        {"entity value", "<!DOCTYPE " + root + " [<!ENTITY e \"]><!--\">]>" + body},
        {"instruction in a document type", "<!DOCTYPE " + root + " [<?hide ]><!-- ?>]>" + body},
        {"instruction", "<?hide ><!-- ?>" + body},
    };
}

CommaLocale::CommaLocale()
{
    // localedef runs once per process; when it fails the folder is empty and every later
    // CommaLocale stays not ok.
    static const std::string folder = [] {
        const std::string dir = makeTempDir("locale");
        const std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 ? dir : std::string();
    }();
    if (folder.empty())
        return;
    // LOCPATH makes setlocale look in the generated folder; it stays set after the object goes.
    setenv("LOCPATH", folder.c_str(), 1);
    // Copied into a string, as the returned name may be overwritten by the next setlocale call.
    m_old = std::setlocale(LC_NUMERIC, nullptr);
    m_ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

CommaLocale::~CommaLocale()
{
    // Restored only when the switch succeeded.
    if (m_ok)
        std::setlocale(LC_NUMERIC, m_old.c_str());
}

void killedWrite(const std::string& path, const std::string& bytes)
{
    const pid_t child = ::fork();
    if (child == 0) {
        (void)qxWriteFileReplacing(wxString::FromUTF8(path), [&bytes](wxOutputStream& out) {
            out.Write(bytes.data(), bytes.size());
            ::kill(::getpid(), SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    // On failure these ASSERTs return from this helper only.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

} // namespace TestSupport
