#pragma once
// Files the user keeps anywhere on the disk (chart files) are written through
// a temporary file beside them, renamed over the file once complete. A write
// the program does not finish (it is killed, the machine goes down) leaves
// that temporary file behind, where the program would find it only when it
// writes the same file again. Such writes are therefore noted in the user
// data folder while they run, and the next start removes what an unfinished
// one left.
#include <wx/string.h>

#include <functional>

class wxOutputStream;

// qxWriteFileReplacing (same arguments and result), noted while it runs.
bool qxWriteNotedFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write,
                               wxString* why = nullptr);

// At start: removes the temporary files of the noted writes that did not
// finish, and their notes. A write another running Trendoria is doing now is
// left alone.
void qxRemoveInterruptedWriteLeftovers();

// Where the notes are kept: "writing" in the user data folder.
wxString qxInterruptedWritesFolder();
