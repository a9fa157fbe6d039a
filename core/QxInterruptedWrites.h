#pragma once
// Every file the program writes is written through a temporary file beside
// it, renamed over the file once complete. A write the program does not
// finish (it is killed, the machine goes down) leaves that temporary file
// behind. So that what is removed afterwards is only ever such a file, and
// never a file of the user's that merely has a name of that shape, each
// write notes the name of its temporary file in the user data folder before
// it makes that file, and takes the note away when it is done; what a note
// names is removed once no running write holds the note.
#include <wx/string.h>

// The note of one write through a temporary file; it is held (locked) for
// as long as the object lives, so that another Trendoria meanwhile leaves
// the write alone. Without a folder for notes a write goes ahead unnoted.
class QxWriteNote {
public:
    explicit QxWriteNote(const wxString& target);
    ~QxWriteNote(); // the note goes: the temporary file is renamed or removed
    QxWriteNote(const QxWriteNote&) = delete;
    QxWriteNote& operator=(const QxWriteNote&) = delete;

    // Notes temp (not yet made) as the write's temporary file, replacing
    // what was noted before; false when it could not be noted.
    bool name(const wxString& temp);

private:
    wxString m_target;
    int m_fd = -1;
    wxString m_path;
};

// At start: removes the temporary files of the noted writes that did not
// finish, and their notes. A write another running Trendoria is doing now is
// left alone.
void qxRemoveInterruptedWriteLeftovers();

// The same for the writes of one file only (done before it is read or
// written again).
void qxRemoveLeftoverTemporaryFiles(const wxString& target);

// Where the notes are kept: "writing" in the user data folder.
wxString qxInterruptedWritesFolder();
