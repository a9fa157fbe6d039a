#include "support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace TestSupport {

namespace {

std::atomic<bool> g_full{false};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_wrapper;

// A copy of a file layer's methods with its write replaced; the file's own
// methods pointer is turned to it once the real layer has opened the file,
// so the file is the real layer's in every other respect.
struct Methods {
    sqlite3_io_methods copy; // first: the file's pMethods points here
    const sqlite3_io_methods* real;
};

int fullWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (g_full)
        return SQLITE_FULL;
    const Methods* methods = reinterpret_cast<const Methods*>(file->pMethods);
    return methods->real->xWrite(file, data, amount, offset);
}

// One copy per kind of file the real layer makes (few), kept for the
// process's life: open files point at them.
const sqlite3_io_methods* wrapped(const sqlite3_io_methods* real)
{
    static std::mutex guard;
    static Methods copies[8];
    static int used = 0;
    std::lock_guard<std::mutex> lock(guard);
    for (int i = 0; i < used; ++i)
        if (copies[i].real == real)
            return &copies[i].copy;
    if (used == 8)
        return real; // not expected: writes of such files stay real
    Methods& m = copies[used++];
    m.copy = *real;
    m.copy.xWrite = fullWrite;
    m.real = real;
    return &m.copy;
}

int wrapperOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = g_real->xOpen(g_real, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods)
        file->pMethods = wrapped(file->pMethods);
    return rc;
}

} // namespace

void FullDisk::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find(nullptr);
        g_wrapper = *g_real;
        g_wrapper.zName = "trendoria-test-full-disk";
        g_wrapper.pNext = nullptr;
        g_wrapper.xOpen = wrapperOpen;
        sqlite3_vfs_register(&g_wrapper, 1);
    });
}

FullDisk::FullDisk()
{
    install();
    g_full = true;
}

FullDisk::~FullDisk() { g_full = false; }

} // namespace TestSupport
