// Writes of files are noted while they run, so that
// the next start removes what one that was stopped left beside its file.
#include "core/QxInterruptedWrites.h"
#include "core/QxXmlFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/stream.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    if (std::filesystem::is_directory(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.insert(e.path().filename().string());
    return names;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A chart save killed in the middle leaves its temporary file beside the
// chart; the next start removes it and the note, and the chart keeps what it
// had. A save that another Trendoria runs at that moment is left to finish.
TEST(InterruptedWrites, TheNextStartRemovesWhatAStoppedWriteLeftAndNothingARunningOneHolds)
{
    const std::string dir = TestSupport::makeTempDir("charts");
    const wxString killed = wxString::FromUTF8(dir + "/killed.trdc");
    const wxString running = wxString::FromUTF8(dir + "/running.trdc");
    ASSERT_TRUE(qxSaveBytesFile("old chart", killed));
    const std::string notes(qxInterruptedWritesFolder().utf8_str());

    TestSupport::killedWrite(dir + "/killed.trdc", "new ch");
    ASSERT_EQ(namesIn(dir).size(), 2u) << "the killed save left its temporary file";
    ASSERT_EQ(namesIn(notes).size(), 1u) << "and its note";

    // The other save waits in the middle until told to go on.
    int go[2], ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const bool written = qxWriteFileReplacing(running, [&](wxOutputStream& out) {
            out.Write("running", 7);
            char c = 0;
            return ::write(ready[1], "r", 1) == 1 && ::read(go[0], &c, 1) == 1;
        });
        ::_exit(written ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(namesIn(dir).size(), 3u);
    ASSERT_EQ(namesIn(notes).size(), 2u);

    qxRemoveInterruptedWriteLeftovers();
    std::set<std::string> names = namesIn(dir);
    EXPECT_EQ(names.count("killed.trdc"), 1u);
    EXPECT_EQ(names.size(), 2u) << "the running save's temporary file stays";
    EXPECT_EQ(namesIn(notes).size(), 1u) << "and so does its note";
    EXPECT_EQ(bytesOf(dir + "/killed.trdc"), "old chart");

    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {go[0], go[1], ready[0], ready[1]})
        ::close(fd);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"killed.trdc", "running.trdc"}));
    EXPECT_EQ(bytesOf(dir + "/running.trdc"), "running");
    EXPECT_TRUE(namesIn(notes).empty()) << "a finished save takes its note away";
}

namespace {

void makeFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Sets a file's modification time seconds before now.
void age(const std::string& path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

} // namespace

// The version before this one noted a write by the bare path of its file
// and made ".<name>." and six letters or digits beside it. Its notes are
// read once at the first start: the temporary file each stands for goes,
// and so does the note; files of the user that look like one stay.
TEST(InterruptedWrites, TheEarlierVersionsNotesAreReadOnceAndOnlyTheirTemporariesGo)
{
    const std::string data = TestSupport::makeTempDir("data");
    const std::string charts = data + "/charts";
    std::filesystem::create_directories(charts);
    const std::string notes(qxInterruptedWritesFolder().utf8_str());
    std::filesystem::create_directories(notes);

    // Files the user had before the interrupted writes began.
    makeFile(charts + "/orcl.trdc", "chart", 0644);
    makeFile(charts + "/.orcl.trdc.Backup", "a file of the user's", 0600);
    age(charts + "/.orcl.trdc.Backup", 3600);
    makeFile(data + "/portfolios.xml", "<TrendoriaPortfolios/>", 0644);

    // The notes, then what their writes made.
    makeFile(notes + "/Ab12Cd", charts + "/orcl.trdc", 0600);
    makeFile(notes + "/Ef34Gh", data + "/portfolios.xml", 0600);
    makeFile(notes + "/Ij56Kl", data + "/running.xml", 0600);
    makeFile(notes + "/Mn78Op", "charts/relative.trdc", 0600);
    makeFile(charts + "/.orcl.trdc.x7Kq2Z", "PK\x03\x04", 0600);
    makeFile(data + "/.portfolios.xml.9fQ2aB", "<Trendo", 0600);
    // Look-alikes made meanwhile: a name of another shape, a file that is
    // not private, a link, a temporary of a file no note names.
    makeFile(charts + "/.orcl.trdc.x7Kq2Z1", "not of that shape", 0600);
    makeFile(charts + "/.orcl.trdc.Shared", "readable by others", 0644);
    ASSERT_EQ(::symlink((charts + "/orcl.trdc").c_str(), (charts + "/.orcl.trdc.Linked").c_str()), 0);
    makeFile(charts + "/.other.trdc.Q1w2E3", "no note names other.trdc", 0600);
    // A write of the earlier version that still runs (another Trendoria)
    // holds its note and its file locked.
    makeFile(data + "/.running.xml.R5t6Y7", "<", 0600);
    std::vector<int> held;
    for (const std::string& path : {notes + "/Ij56Kl", data + "/.running.xml.R5t6Y7"}) {
        held.push_back(::open(path.c_str(), O_RDONLY));
        ASSERT_GE(held.back(), 0);
        ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }

    qxRemoveInterruptedWriteLeftovers();

    EXPECT_EQ(namesIn(charts), (std::set<std::string>{"orcl.trdc", ".orcl.trdc.Backup", ".orcl.trdc.x7Kq2Z1",
                                                      ".orcl.trdc.Shared", ".orcl.trdc.Linked",
                                                      ".other.trdc.Q1w2E3"}));
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"charts", "portfolios.xml", ".running.xml.R5t6Y7"}));
    EXPECT_EQ(bytesOf(charts + "/orcl.trdc"), "chart");
    EXPECT_EQ(bytesOf(charts + "/.orcl.trdc.Backup"), "a file of the user's");
    // Read once: the notes whose writes are over are gone (the relative
    // path names no file and goes too); the running write's stays.
    EXPECT_EQ(namesIn(notes), (std::set<std::string>{"Ij56Kl"}));

    for (int fd : held)
        ::close(fd);
    qxRemoveInterruptedWriteLeftovers();
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"charts", "portfolios.xml"}));
    EXPECT_TRUE(namesIn(notes).empty());
}
