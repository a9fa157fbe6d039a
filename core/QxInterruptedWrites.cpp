#include "core/QxInterruptedWrites.h"

#include "core/QxXmlFile.h"
#include "core/platform/wxeStandardPaths.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A note names one file whose write runs; it is locked while the write runs,
// so that another Trendoria starting meanwhile leaves it alone.
class WriteNote {
public:
    explicit WriteNote(const wxString& path)
    {
        wxLogNull quiet; // a write goes ahead without its note
        const wxString folder = qxInterruptedWritesFolder();
        if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
            return;
        const wxCharBuffer pattern = wxFileName(folder, "XXXXXX").GetFullPath().fn_str();
        std::vector<char> name(pattern.data(), pattern.data() + pattern.length() + 1);
        m_fd = ::mkstemp(name.data());
        if (m_fd < 0)
            return;
        m_name.assign(name.data());
        const wxCharBuffer text = path.utf8_str();
        const size_t length = text.length();
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 ||
            ::write(m_fd, text.data(), length) != static_cast<ssize_t>(length) || ::fdatasync(m_fd) != 0) {
            forget();
        }
    }
    ~WriteNote() { forget(); }
    WriteNote(const WriteNote&) = delete;
    WriteNote& operator=(const WriteNote&) = delete;

private:
    void forget()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_name.c_str());
        ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    std::string m_name;
};

} // namespace

wxString qxInterruptedWritesFolder()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "writing").GetFullPath();
}

bool qxWriteNotedFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write,
                               wxString* why)
{
    WriteNote note(path);
    return qxWriteFileReplacing(path, write, why);
}

void qxRemoveInterruptedWriteLeftovers()
{
    wxLogNull quiet; // what cannot be removed now is tried at the next start
    const wxString folder = qxInterruptedWritesFolder();
    if (!wxFileName::DirExists(folder))
        return;
    std::vector<wxString> notes;
    {
        wxDir dir(folder);
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            notes.push_back(wxFileName(folder, name).GetFullPath());
    }
    for (const wxString& note : notes) {
        const int fd = ::open(note.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A path is short; a note longer than any is no note of ours.
            char text[8192];
            const ssize_t length = ::read(fd, text, sizeof text);
            if (length > 0 && static_cast<size_t>(length) < sizeof text) {
                const wxString path = wxString::FromUTF8(text, static_cast<size_t>(length));
                if (!path.empty() && wxFileName(path).IsAbsolute())
                    qxRemoveLeftoverTemporaryFiles(path);
            }
            ::unlink(note.fn_str());
        }
        ::close(fd);
    }
}
