/*
 * Picks out the toolkit's complaint lines from text, and sends this process's standard error into
 * a temporary file while a StderrKept lives. The constructor, text() and the destructor share that
 * file's path, and the destructor replays the kept text onto the real standard error; m_saved
 * stays -1 when the file could not be opened, and the destructor then does nothing.
 */
#include "support/ToolkitComplaints.h"

#include "support/TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace TestSupport {

std::vector<std::string> toolkitComplaints(const std::string& said)
{
    static const char* const kinds[] = {"Gtk-CRITICAL", "Gtk-WARNING", "Gdk-CRITICAL", "GLib-GObject-CRITICAL"};
    std::vector<std::string> found;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        for (const char* kind : kinds)
            if (line.find(kind) != std::string::npos) {
                found.push_back(line);
                // A line naming several kinds is still kept only once.
                break;
            }
    return found;
}

StderrKept::StderrKept() : m_path(makeTempDir("stderr") + "/stderr.txt")
{
    // Flushes first so output buffered before redirection still reaches the old standard error.
    std::fflush(stderr);
    const int file = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return;
    m_saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

StderrKept::~StderrKept()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    // Read after restoring, so the kept output is passed on and not lost.
    const std::string kept = text();
    if (!kept.empty())
        (void)::write(STDERR_FILENO, kept.data(), kept.size());
}

std::string StderrKept::text() const
{
    // Flushes so text still in stdio's buffer is in the file before reading.
    std::fflush(stderr);
    std::ifstream in(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace TestSupport
