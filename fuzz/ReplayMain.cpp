// Runs a fuzz target over saved inputs without libFuzzer: every file named
// on the command line, or found below a folder named there, is handed to
// LLVMFuzzerTestOneInput once.  The tests use it to replay the seed corpora
// and the inputs that once made a reader fail.
//
// An input that takes more than a minute of processor time (or
// TRENDORIA_REPLAY_SECONDS, when set) is a hang, as one of 30 s is in the
// faster build of scripts/fuzz.sh: the replay stops there and fails, naming
// it. Processor time, not time on the clock: a loaded machine stretches the
// one without the input being any slower, and a hang spins either way (one
// that only waits is stopped by ctest's own time limit).
//
// Each input is also held to a memory bound: the most the process holds at
// once while reading it, above what it held before, may not pass
// TRENDORIA_REPLAY_BYTES_PER_BYTE (default 48) times the input's size and
// TRENDORIA_REPLAY_ALLOWANCE_MB (default 64) more, or the replay fails
// naming the input and the figures. An archive is counted as the bytes
// its target says it unpacks to (FuzzSupport::countInputAs), when more. What is held is counted by the
// sanitizer's allocator as the program allocates and frees; a build
// without one says that it does not count.
//
// A file whose name ends in ".gen" is not the input itself but the recipe
// of one too large to keep (megabytes of one element's attributes, or of
// siblings): each line that is not empty and does not start with '#' is a
// count, one space, and a text that is appended that many times, with
// "{i}" in it replaced by the number of the copy from 0, "{n}" by that
// number plus one, and "{r}" by the count less that number (counting down
// to 1). A recipe with the line "#! zip <name>" stands for a ZIP archive
// holding what the other lines make, deflated, as its one entry <name>
// (a chart file whose document unpacks to a hundred times its size). Each
// line "#! stored <name> <bytes>" adds, after that entry, one stored (not
// compressed) entry of so many bytes that do not repeat: filler that makes
// the archive larger without the deflated entry growing.
#include "FuzzSupport.h"

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/time.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// The sanitizer's allocator, when the build has one.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));

namespace {

// Bytes the process holds now, and the most it held since the last reset.
std::atomic<long long> g_held{0};
std::atomic<long long> g_mostHeld{0};

void onAllocate(const volatile void*, size_t size)
{
    const long long now = g_held += static_cast<long long>(size);
    long long most = g_mostHeld.load(std::memory_order_relaxed);
    while (now > most && !g_mostHeld.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* pointer)
{
    g_held -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
}

unsigned long numberFromEnvironment(const char* name, unsigned long fallback)
{
    const char* given = std::getenv(name);
    const unsigned long value = given ? std::strtoul(given, nullptr, 10) : 0;
    return value > 0 ? value : fallback;
}

unsigned secondsPerInput()
{
    const char* given = std::getenv("TRENDORIA_REPLAY_SECONDS");
    const unsigned long seconds = given ? std::strtoul(given, nullptr, 10) : 0;
    return seconds > 0 && seconds < 3600 ? static_cast<unsigned>(seconds) : 60;
}

// What the timer tells when it goes off: written before each input, read
// by the handler, which may call nothing that allocates.
char g_running[4096];

void onHang(int)
{
    static const char before[] = "replay: a hang: ";
    static const char after[] = " ran longer than the processor time allowed for one input\n";
    (void)!::write(STDERR_FILENO, before, sizeof before - 1);
    (void)!::write(STDERR_FILENO, g_running, std::strlen(g_running));
    (void)!::write(STDERR_FILENO, after, sizeof after - 1);
    ::_exit(3);
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A stored entry beside the deflated one: its name and size.
struct StoredEntry {
    std::string name;
    size_t bytes;
};

// A ZIP archive holding content, deflated, as the entry of that name, then
// the stored entries.
bool zipped(const std::string& entry, const std::vector<uint8_t>& content, const std::vector<StoredEntry>& stored,
            std::vector<uint8_t>& archive)
{
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out, 9);
        if (!zip.PutNextEntry(wxString::FromUTF8(entry)) || !zip.WriteAll(content.data(), content.size()) ||
            !zip.CloseEntry())
            return false;
        for (const StoredEntry& filler : stored) {
            auto* header = new wxZipEntry(wxString::FromUTF8(filler.name));
            header->SetMethod(wxZIP_METHOD_STORE);
            std::vector<uint8_t> bytes(filler.bytes);
            uint32_t state = 2463534242u; // xorshift: bytes that do not repeat
            for (uint8_t& b : bytes) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                b = static_cast<uint8_t>(state);
            }
            if (!zip.PutNextEntry(header) || !zip.WriteAll(bytes.data(), bytes.size()) || !zip.CloseEntry())
                return false;
        }
        if (!zip.Close())
            return false;
    }
    archive.resize(static_cast<size_t>(out.GetLength()));
    out.CopyTo(archive.data(), archive.size());
    return true;
}

// The input a ".gen" recipe stands for; false when a line is no recipe line.
bool expandRecipe(const std::vector<uint8_t>& recipe, std::vector<uint8_t>& input)
{
    input.clear();
    std::string text(recipe.begin(), recipe.end());
    std::string zipEntry;
    std::vector<StoredEntry> stored;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("#! zip ", 0) == 0)
            zipEntry = line.substr(7);
        if (line.rfind("#! stored ", 0) == 0) {
            const std::string rest = line.substr(10);
            const size_t space = rest.rfind(' ');
            if (space == std::string::npos || space == 0)
                return false;
            stored.push_back({rest.substr(0, space), std::strtoul(rest.c_str() + space + 1, nullptr, 10)});
        }
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        char* past = nullptr;
        const unsigned long count = std::strtoul(line.c_str(), &past, 10);
        if (space == std::string::npos || past != line.c_str() + space)
            return false;
        const std::string piece = line.substr(space + 1);
        const bool numbered = piece.find('{') != std::string::npos;
        for (unsigned long i = 0; i < count; ++i) {
            std::string copy = piece;
            if (numbered) {
                replaceAll(copy, "{i}", std::to_string(i));
                replaceAll(copy, "{n}", std::to_string(i + 1));
                replaceAll(copy, "{r}", std::to_string(count - i));
            }
            input.insert(input.end(), copy.begin(), copy.end());
        }
    }
    if (zipEntry.empty())
        return stored.empty();
    std::vector<uint8_t> archive;
    if (!zipped(zipEntry, input, stored, archive))
        return false;
    input.swap(archive);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().filename() != "README.md")
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(arg)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: no such input %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    const unsigned seconds = secondsPerInput();
    const bool counting = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                          __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
    if (!counting)
        std::fprintf(stderr, "replay: this build has no allocator that counts: no memory bound\n");
    const unsigned long perByte = numberFromEnvironment("TRENDORIA_REPLAY_BYTES_PER_BYTE", 48);
    const unsigned long allowance = numberFromEnvironment("TRENDORIA_REPLAY_ALLOWANCE_MB", 64) << 20;
    std::signal(SIGPROF, onHang);
    // The input's own processor time, whatever else the machine runs.
    const auto limitCpu = [](unsigned s) {
        itimerval limit{};
        limit.it_value.tv_sec = s;
        ::setitimer(ITIMER_PROF, &limit, nullptr);
    };
    for (const fs::path& path : inputs) {
        std::vector<uint8_t> bytes(fs::file_size(path));
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        if (path.extension() == ".gen") {
            std::vector<uint8_t> expanded;
            if (!expandRecipe(bytes, expanded)) {
                std::fprintf(stderr, "replay: %s is no recipe of an input\n", path.c_str());
                return 2;
            }
            bytes.swap(expanded);
        }
        std::snprintf(g_running, sizeof g_running, "%s", path.c_str());
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        const auto started = std::chrono::steady_clock::now();
        const long long before = g_held.load();
        g_mostHeld = before;
        limitCpu(seconds);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        limitCpu(0);
        // Above what was held before, the input's own bytes (which the
        // replay holds) left out. An archive counts as the bytes its target
        // said it unpacks to.
        const long long most = g_mostHeld.load() - before;
        const size_t counted = std::max(bytes.size(), FuzzSupport::takeCountedInput());
        std::fprintf(stderr, "replay: %.2f s, at most %lld bytes held (%.1f per input byte%s)\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), most,
                     counted == 0 ? 0.0 : double(most) / double(counted),
                     counted > bytes.size() ? ", counted as unpacked" : "");
        if (counting && most > static_cast<long long>(perByte * counted + allowance)) {
            std::fprintf(stderr,
                         "replay: %s held %lld bytes at once, more than %lu per input byte and %lu MB (%zu "
                         "bytes)\n",
                         path.c_str(), most, perByte, allowance >> 20, counted);
            return 4;
        }
    }
    std::printf("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
