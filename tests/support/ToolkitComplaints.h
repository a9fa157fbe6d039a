#pragma once
// What the toolkit says on the terminal of the program's windows: a window
// laid out before it has a size, or squeezed below what its parts need,
// makes it print criticals and warnings there.
#include <string>
#include <vector>

namespace TestSupport {

// The lines of what a program said in which the toolkit complains of its
// windows: a critical or a warning of the toolkit, a critical of the drawing
// layer or of the object system beneath it.
std::vector<std::string> toolkitComplaints(const std::string& said);

// While it lives, what this process writes to its standard error (where the
// toolkit complains) is kept in a file; it is passed on to the real
// standard error when the object goes.
class StderrKept {
public:
    StderrKept();
    ~StderrKept();
    // What was written so far.
    std::string text() const;
    // The toolkit's complaints in it (see above).
    std::vector<std::string> complaints() const { return toolkitComplaints(text()); }
    StderrKept(const StderrKept&) = delete;
    StderrKept& operator=(const StderrKept&) = delete;

private:
    std::string m_path;
    int m_saved = -1;
};

} // namespace TestSupport
