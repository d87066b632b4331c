/*
 * Replaces write(2) for the whole test program: each call goes on to the next write definition in
 * link order. While a Recorder lives, every write that moved at least one byte to the character
 * device the Recorder found by stat is stored with its byte count and a steady-clock time. The
 * Recorder constructor resets the count and turns recording on, its destructor turns it off, and
 * Writes returns the stored entries, at most 1024 of them.
 */
#include "LineWrites.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace linewrites {

namespace {

constexpr std::size_t kCapacity = 1024;
std::atomic<bool> g_Recording{false};
dev_t g_Device = 0;
std::array<LineWrite, kCapacity> g_Writes;
std::atomic<std::size_t> g_Count{0};

using WriteFunction = ssize_t (*)(int, const void *, size_t);

WriteFunction nextWrite()
{
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    return next;
}

void note(int fd, ssize_t written)
{
    if (written <= 0 || !g_Recording.load(std::memory_order_acquire))
        return;
    const auto at = std::chrono::steady_clock::now();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != g_Device)
        return;
    const std::size_t n = g_Count.fetch_add(1);
    if (n < kCapacity)
        g_Writes[n] = {static_cast<std::size_t>(written), at};
}

} // namespace

Recorder::Recorder(const QString &path)
{
    struct stat st {};
    g_Device = ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_rdev : 0;
    g_Count = 0;
    g_Recording.store(true, std::memory_order_release);
}

Recorder::~Recorder()
{
    g_Recording = false;
}

std::vector<LineWrite> Recorder::Writes() const
{
    const std::size_t n = std::min(g_Count.load(), kCapacity);
    return {g_Writes.begin(), g_Writes.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace linewrites

// Every write(2) of this test program, the serial port's among them, goes
// through here on its way to the C library.
extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    const ssize_t written = linewrites::nextWrite()(fd, buffer, count);
    // Saved because the fstat in note may change errno; the caller sees the errno of its own
    // write.
    const int error = errno;
    linewrites::note(fd, written);
    errno = error;
    return written;
}
