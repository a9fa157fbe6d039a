#include "core/QxInterruptedWrites.h"

#include "core/platform/wxeStandardPaths.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// The first line of a note; a file of the folder without it is no note of
// this program's writes (nothing it names is touched).
const char kNoteHeader[] = "Trendoria write";

struct Note {
    wxString temp;
    wxString target;
};

bool parseNote(const std::string& text, Note& note)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; begin = end + 1, end = text.find('\n', begin))
        lines.push_back(text.substr(begin, end - begin));
    if (begin != text.size() || lines.size() != 3 || lines[0] != kNoteHeader)
        return false;
    note.temp = wxString::FromUTF8(lines[1]);
    note.target = wxString::FromUTF8(lines[2]);
    return !note.temp.empty() && !note.target.empty();
}

// Whether temp can be what a write of target made: a plain file beside
// target named "." + target's name + "." and more. A note is ours, but what
// it names is checked as well before anything is removed.
bool mayBeTemporaryOf(const wxString& temp, const wxString& target)
{
    const wxFileName t(temp), f(target);
    if (!t.IsAbsolute() || !f.IsAbsolute() || t.GetPath() != f.GetPath() ||
        !t.GetFullName().StartsWith("." + f.GetFullName() + ".") || t.GetFullName() == f.GetFullName())
        return false;
    struct stat info;
    return ::lstat(temp.fn_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The notes of the version before this one held nothing but the absolute
// path of the file being written (no header, no line end), and its write
// made its temporary file after the note: ".<name>." and six letters or
// digits beside that file, private (mkstemp's 0600) until renamed. Such a
// note is read once: the temporary files it stands for are removed, and the
// note goes.
bool parseEarlierNote(const std::string& text, wxString& target)
{
    if (text.find('\n') != std::string::npos || text.find('\0') != std::string::npos)
        return false;
    target = wxString::FromUTF8(text.data(), text.size());
    return !target.empty() && wxFileName(target).IsAbsolute() && !wxFileName(target).GetFullName().empty();
}

// Whether name is what the earlier writer made for a file named targetName.
bool hasEarlierTemporaryName(const wxString& name, const wxString& targetName)
{
    const wxString prefix = "." + targetName + ".";
    if (!name.StartsWith(prefix) || name.length() != prefix.length() + 6)
        return false;
    for (size_t i = prefix.length(); i < name.length(); ++i)
        if (!name[i].IsAscii() || !std::isalnum(static_cast<unsigned char>(name[i].GetValue())))
            return false;
    return true;
}

// Removes the temporary files of the interrupted write that an earlier
// version's note (made at noted) stands for: beside target, of the earlier
// writer's name, a plain private file of this user made no earlier than the
// note, and held by no running write (the earlier writer locked its
// temporary file while it wrote). A file of that name the user had before
// the write began, or one of another shape, stays.
void removeEarlierTemporaries(const wxString& target, const struct timespec& noted)
{
    const wxFileName file(target);
    std::vector<wxString> found;
    {
        wxDir dir(file.GetPath());
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, "." + file.GetFullName() + ".*",
                                                        wxDIR_FILES | wxDIR_HIDDEN);
             more; more = dir.GetNext(&name))
            if (hasEarlierTemporaryName(name, file.GetFullName()))
                found.push_back(wxFileName(file.GetPath(), name).GetFullPath());
    }
    for (const wxString& temp : found) {
        const int fd = ::open(temp.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info;
        // Timestamps of some file systems are kept to two seconds.
        const bool madeByTheWrite =
            ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & 07777) == 0600 && info.st_nlink == 1 && info.st_mtim.tv_sec + 2 >= noted.tv_sec;
        if (madeByTheWrite && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(temp.fn_str());
        ::close(fd);
    }
}

// Removes the leftovers of the notes no running write holds: of every
// target, or of target only when it is not empty.
void removeNoted(const wxString& target)
{
    wxLogNull quiet; // what cannot be removed now is tried the next time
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
    for (const wxString& path : notes) {
        const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Two paths are short; a note longer than any is no note of ours.
            char text[16384];
            const ssize_t length = ::read(fd, text, sizeof text);
            Note note;
            const bool whole = length > 0 && static_cast<size_t>(length) < sizeof text;
            const std::string content = whole ? std::string(text, static_cast<size_t>(length)) : std::string();
            const bool parsed = whole && parseNote(content, note);
            wxString earlier;
            struct stat noted;
            if (parsed && (target.empty() || note.target == target)) {
                if (mayBeTemporaryOf(note.temp, note.target))
                    ::unlink(note.temp.fn_str());
                ::unlink(path.fn_str());
            } else if (!parsed && whole && parseEarlierNote(content, earlier) && ::fstat(fd, &noted) == 0) {
                if (target.empty() || earlier == target) {
                    removeEarlierTemporaries(earlier, noted.st_mtim);
                    ::unlink(path.fn_str());
                }
            } else if (!parsed && target.empty()) {
                ::unlink(path.fn_str()); // names nothing that may be removed
            }
        }
        ::close(fd);
    }
}

} // namespace

QxWriteNote::QxWriteNote(const wxString& target) : m_target(wxFileName(target).GetAbsolutePath())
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
    m_path = wxString(name.data(), *wxConvFileName);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::unlink(name.data());
        ::close(m_fd);
        m_fd = -1;
    }
}

QxWriteNote::~QxWriteNote()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.fn_str());
    ::close(m_fd);
}

bool QxWriteNote::name(const wxString& temp)
{
    if (m_fd < 0)
        return false;
    const std::string text = std::string(kNoteHeader) + "\n" + std::string(temp.utf8_str()) + "\n" +
                             std::string(m_target.utf8_str()) + "\n";
    return ::ftruncate(m_fd, 0) == 0 &&
           ::pwrite(m_fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
           ::fdatasync(m_fd) == 0;
}

wxString qxInterruptedWritesFolder()
{
    return wxFileName(wxeStandardPaths().GetUserDataDir(), "writing").GetFullPath();
}

void qxRemoveInterruptedWriteLeftovers() { removeNoted(wxString()); }

void qxRemoveLeftoverTemporaryFiles(const wxString& target)
{
    removeNoted(wxFileName(target).GetAbsolutePath());
}
