#pragma once
// Reading and writing XML files the way every file of the program is
// handled. Writing goes into a temporary file beside the target, renamed
// over it only once complete, so a failed write keeps the old file.
// Reading treats the file as hostile (a user's disk may hold anything):
// its size, nesting and attributes per element are bounded, its tree is
// built in time linear in its size, and a file that cannot be read is set
// aside rather than ever written over. Every XML file
// the program reads goes through qxLoadXmlFile or qxParseXml, and a writer
// never writes a file its reader would refuse.
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>

class wxOutputStream;
class wxXmlDocument;

// What a reader accepts of a file: at most maxBytes, elements nested at
// most maxDepth deep (the root is depth 1), at most maxAttributes
// attributes on any element, and, wherever the reading is, no more nodes
// (elements, attributes, texts, comments) than one for each bytesPerNode
// bytes read so far, and kNodeAllowance more. The elements the program
// writes have a few attributes each, stand on lines of their own and
// have names of several letters: its files never hold a node for fewer
// than 12 bytes (15 to 60 in those a user makes). A node costs the reader
// some hundred bytes, so the count keeps what a file costs within a small
// multiple of its size.
struct QxXmlLimits {
    size_t maxBytes;
    int maxDepth;
    size_t maxAttributes = kMaxAttributes;
    size_t bytesPerNode = kBytesPerNode;
    static constexpr size_t kMaxAttributes = 256;
    static constexpr size_t kBytesPerNode = 8;
    static constexpr size_t kNodeAllowance = 256;
};

// What a reader with limits makes of a text: it fits, or the first thing
// that makes it refuse the text.
enum class QxXmlShape {
    eFits,
    eTooDeep,
    eTooManyAttributes,
    eTooDense,
    eDocumentType,
    eMalformed,
    eTooLarge,   // more bytes than limits.maxBytes (a text read as it comes)
    eUnreadable, // where the text comes from failed before its end
};
// Why a reader refuses a text of that shape (not eFits), in a sentence for
// the user; nodes and bytesRead are the count that went past the limits'
// density and where.
wxString qxXmlRefusalReason(QxXmlShape shape, const QxXmlLimits& limits, size_t nodes, size_t bytesRead);
// The words of a refused write: the text would be size bytes, and reason
// (from qxXmlRefusalReason; ignored when size is past limits.maxBytes) is
// why its reader refuses it.
wxString qxNotReadBack(size_t size, const QxXmlLimits& limits, const wxString& reason);

// Whether a reader with limits accepts text, checked by the same parse
// qxParseXml runs (without building the tree); when not, why says so in a
// few words for a message about a write that was not made. Writers check
// what they write with it, so that the program never writes a file its
// own reader refuses.
bool qxReaderTakes(const std::string& text, const QxXmlLimits& limits, wxString* why);

// Runs write on a stream into a temporary file beside path and, when it
// returns true and every byte reached the disk, renames that file over
// path. True when the new content now stands at path; on failure the file
// that was there is untouched and no temporary file is left behind, and why
// (when given) says what went wrong, in a few words for the user. What an
// earlier write of path left when the program was stopped in the middle of
// it is removed first (see QxInterruptedWrites.h).
bool qxWriteFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write,
                          wxString* why = nullptr);

// The same for an XML document saved with the given indentation, unless
// its reader (which accepts what limits allow) would refuse the text: then
// nothing is written and why says so.
bool qxSaveXmlFile(const wxXmlDocument& doc, const wxString& path, int indent, const QxXmlLimits& limits,
                   wxString* why = nullptr);

// The text of an XML document saved with the given indentation, in time
// linear in its length.
std::string qxXmlText(const wxXmlDocument& doc, int indent);

// The same for a file of the given bytes.
bool qxSaveBytesFile(const std::string& bytes, const wxString& path, wxString* why = nullptr);

// Tests stand in for a full disk: from now on the writes of
// qxWriteFileReplacing may put only this many bytes more on the disk, and
// fail past them; a negative number lifts the limit.
void qxSetWriteSpaceForTests(long long bytes);
// For tests: every write fails where its temporary file is made, with the
// system's error (EACCES, EROFS), as in a folder that may not be written;
// 0 ends it.
void qxRefuseWritesForTests(int error);

// The system's error (errno) of the last write through qxWriteFileReplacing
// on this thread that failed (ENOSPC for a full disk, EACCES or EROFS for a
// folder that may not be written), 0 after one that succeeded: what the
// user can do about a failure depends on it.
int qxLastWriteError();

enum class QxXmlRead {
    eRead,    // doc holds the file
    eMissing, // no file there: nothing to read, nothing damaged
    eDamaged, // there is a file, but not one this reader accepts; see why
};

// Reads size bytes of XML text (UTF-8) into doc within limits, in time
// linear in their size: the tree is built in one pass of the parser, which
// stops at the first element nested deeper than limits.maxDepth or holding
// more than limits.maxAttributes attributes, at the first node past the
// count the bytes read so far allow, and at a declaration of a
// document type (no file of the program has one, and entities defined there
// could expand into markup), before any of it is built. The tree is the one
// wxXmlDocument::Load would build. rootName, when not empty, is the name
// the root element must have. eRead or eDamaged; on eDamaged, why says what
// is wrong in a sentence for the user and doc is left empty.
QxXmlRead qxParseXml(const char* text, size_t size, wxXmlDocument& doc, const QxXmlLimits& limits,
                     const wxString& rootName, wxString* why);

// Loads the file at path with qxParseXml, first refusing a file larger than
// limits.maxBytes unread. Also removes what an interrupted write of path
// left (see QxInterruptedWrites.h).
QxXmlRead qxLoadXmlFile(const wxString& path, wxXmlDocument& doc, const QxXmlLimits& limits,
                        const wxString& rootName, wxString* why);

// Renames a file the program could not read to "<name>.damaged-<date>"
// beside it (a number is added when that name is taken), so the file the
// program writes next never replaces it. The new path, or empty when the
// rename failed.
wxString qxSetAsideDamagedFile(const wxString& path);

// Renames a file that another program changed since this one read it to
// "<name>.other-<date>" beside it, the same way, so that what this program
// writes next stands beside it rather than in its place.
// The file is also listed, so that the next start tells it once more
// (qxTellFilesKeptAside).
wxString qxSetAsideChangedFile(const wxString& path);
// The name qxSetAsideChangedFile would give the file now, for a question
// asked before it is set aside.
wxString qxChangedFileAsideName(const wxString& path);
// Writes bytes (a file as it was read, of which the reader left something
// out) to "<name>.as-read-<date>" beside path, the same way, so that what
// the program writes next at path loses nothing of it. The new path, or
// empty when it could not be written.
wxString qxKeepCopyAside(const wxString& path, const std::string& bytes);
// At start: tells (qxNotifyUser) each file an earlier run set aside because
// another program had changed it, and where it is, while the kept file is
// still there; then forgets them.
void qxTellFilesKeptAside();

// Sets aside a damaged file with qxSetAsideDamagedFile and tells the user
// once, through qxNotifyUser, which file could not be read, why, and where
// it was kept. The path it was kept under (empty when it could not be moved:
// then the caller must not write over it either).
wxString qxKeepDamagedFileAside(const wxString& path, const wxString& why);

// A file that holds the user's work (portfolios, watchlists, alerts) as
// this program last read or wrote it, so that what another program (a
// second Trendoria on the same home) wrote there since is never written over.
struct QxOwnedFile {
    bool writable = true; // false: a damaged file stayed in place
    wxString keptAside;   // where a damaged file was moved to
    // Whether there was a file, and its bytes.
    bool present = false;
    std::string content;
};

// The whole file at path, when there is one and it holds at most limit
// bytes; false otherwise (bytes then empty).
bool qxReadWholeFile(const wxString& path, size_t limit, std::string* bytes);

enum class QxOwnedWrite {
    eWritten,
    eFailed,           // why says what went wrong; the file there is as it was
    eChangedElsewhere, // the file is not what this program last read or wrote: left alone
    eRefused,          // a damaged file that could not be kept aside stays in place
};
struct QxXmlText;
// Writes text (see QxXmlWriter.h) to path through a temporary file (its
// folder made when missing), unless its reader would refuse it (eFailed,
// the file there kept) or the file there is no longer what state says this
// program last read or wrote: a file changed or made since is left alone.
// Whether the reader takes the text was settled when it was made (text.taken).
// On success state holds the text.
QxOwnedWrite qxWriteOwnedFile(const wxString& path, const QxXmlText& text, QxOwnedFile& state, wxString* why);
// The same, the text moved into state when written (a large file is then
// not held twice).
QxOwnedWrite qxWriteOwnedFile(const wxString& path, QxXmlText&& text, QxOwnedFile& state, wxString* why);
