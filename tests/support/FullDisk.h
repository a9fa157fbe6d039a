#pragma once
// A full disk under the history database, in the test's own process: SQLite
// files opened after install() take their writes through a wrapper that,
// while a FullDisk lives, answers every write with SQLite's "disk full"
// (as its own file layer answers a write the system refused for want of
// room). Reading, locking and closing go on as before.
namespace TestSupport {

class FullDisk {
public:
    // Makes the wrapper the process's default way to files; databases opened
    // before this call are not affected. Idempotent.
    static void install();

    FullDisk();  // the disk is full from now on
    ~FullDisk(); // room again
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

} // namespace TestSupport
