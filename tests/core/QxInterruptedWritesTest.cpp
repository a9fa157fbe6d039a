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

#include <sys/wait.h>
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
