/*
 * Replaces the read, write or fcntl system calls of SQLite's default unix file layer through
 * xSetSystemCall, so that calls on one file fail with EIO or run a one-shot hook first, and
 * otherwise go on to the original call. The file is matched by device and inode, not by descriptor
 * or path. DiskReadFailure, DiskWriteFailure and DiskWriteHook share replaceCalls and
 * restoreCalls, and FileLockHook replaces fcntl itself. All four keep the file identity, the
 * g_Active flag and the g_BeforeWrite hook in file-level globals, so only one of them may live at
 * a time.
 */
#include "DiskReadFailure.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The read calls of SQLite's unix file layer that may read a database page,
// and its write calls.
constexpr const char *kReadCalls[] = {"pread", "pread64", "read"};
constexpr const char *kWriteCalls[] = {"pwrite", "pwrite64", "write"};

using Pread = ssize_t (*)(int, void *, size_t, off_t);
using Read = ssize_t (*)(int, void *, size_t);
using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
using Write = ssize_t (*)(int, const void *, size_t);

// Set while one instance holds SQLite's calls; the exchange at construction reports a second one
// as a test failure.
std::atomic<bool> g_Active{false};
std::atomic<bool> g_Failing{false};
// Matching calls still to pass before failures begin; fails decrements it on each matching call.
std::atomic<int> g_LetThrough{0};
// How many more calls fail (any number when negative).
std::atomic<int> g_FailuresLeft{-1};
std::atomic<int> g_Failed{0};
// Identity of the watched file, taken by stat at construction; a descriptor matches only when
// fstat gives the same pair, so another file renamed over the path does not match.
dev_t g_Device = 0;
ino_t g_Inode = 0;
const char *const *g_Calls = nullptr;
// Originals in the order of the call-name arrays: index 0 pread or pwrite, 1 their 64 variants, 2
// read or write.
sqlite3_syscall_ptr g_Original[3] = {};

// True when this call on fd is to fail.
bool fails(int fd)
{
    if (!g_Failing)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != g_Device || st.st_ino != g_Inode)
        return false;
    // fetch_sub returns the value before the decrement: with reads 2, the first two matching calls
    // see 2 and 1 and pass, and the third sees 0 and is the first to fail.
    if (g_LetThrough.fetch_sub(1) > 0)
        return false;
    // Held at zero once failing begins, so later calls do not keep running the counter down.
    g_LetThrough = 0;
    // Zero left means a limited number of failures is used up; -1 fails every call and is never
    // decremented.
    if (g_FailuresLeft == 0)
        return false;
    if (g_FailuresLeft > 0)
        --g_FailuresLeft;
    ++g_Failed;
    errno = EIO;
    return true;
}

ssize_t failingPread(int fd, void *buffer, size_t count, off_t offset)
{
    return fails(fd) ? -1 : reinterpret_cast<Pread>(g_Original[0])(fd, buffer, count, offset);
}

ssize_t failingPread64(int fd, void *buffer, size_t count, off_t offset)
{
    return fails(fd) ? -1 : reinterpret_cast<Pread>(g_Original[1])(fd, buffer, count, offset);
}

ssize_t failingRead(int fd, void *buffer, size_t count)
{
    return fails(fd) ? -1 : reinterpret_cast<Read>(g_Original[2])(fd, buffer, count);
}

ssize_t failingPwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    return fails(fd) ? -1 : reinterpret_cast<Pwrite>(g_Original[0])(fd, buffer, count, offset);
}

ssize_t failingPwrite64(int fd, const void *buffer, size_t count, off_t offset)
{
    return fails(fd) ? -1 : reinterpret_cast<Pwrite>(g_Original[1])(fd, buffer, count, offset);
}

ssize_t failingWrite(int fd, const void *buffer, size_t count)
{
    return fails(fd) ? -1 : reinterpret_cast<Write>(g_Original[2])(fd, buffer, count);
}

// The hook of DiskWriteHook, run once at the first write of the file.
std::function<void()> g_BeforeWrite;
std::atomic<bool> g_HookRan{false};

void runHook(int fd)
{
    if (!g_BeforeWrite)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != g_Device || st.st_ino != g_Inode)
        return;
    // Moved out and cleared before it runs, so a hook that itself makes SQLite write the file does
    // not run again.
    const std::function<void()> hook = std::move(g_BeforeWrite);
    g_BeforeWrite = nullptr;
    hook();
    // Set only after the hook returns, so Ran reports a hook that finished.
    g_HookRan = true;
}

ssize_t hookedPwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    runHook(fd);
    return reinterpret_cast<Pwrite>(g_Original[0])(fd, buffer, count, offset);
}

ssize_t hookedPwrite64(int fd, const void *buffer, size_t count, off_t offset)
{
    runHook(fd);
    return reinterpret_cast<Pwrite>(g_Original[1])(fd, buffer, count, offset);
}

ssize_t hookedWrite(int fd, const void *buffer, size_t count)
{
    runHook(fd);
    return reinterpret_cast<Write>(g_Original[2])(fd, buffer, count);
}

// These never fail a call: they run the hook and always forward to the original.
const sqlite3_syscall_ptr kHookedWrites[] = {reinterpret_cast<sqlite3_syscall_ptr>(&hookedPwrite),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&hookedPwrite64),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&hookedWrite)};

const sqlite3_syscall_ptr kFailingReads[] = {reinterpret_cast<sqlite3_syscall_ptr>(&failingPread),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&failingPread64),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&failingRead)};
const sqlite3_syscall_ptr kFailingWrites[] = {reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite),
                                              reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite64),
                                              reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite)};

// Replaces the three calls of SQLite's file layer for the calls on file.
void replaceCalls(const QString &file, const char *const *calls, const sqlite3_syscall_ptr *failing)
{
    // exchange returns the previous flag, true when another instance still holds the calls.
    EXPECT_FALSE(g_Active.exchange(true)) << "one disk failure at a time";
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    g_Device = st.st_dev;
    g_Inode = st.st_ino;
    g_Calls = calls;
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    int replaced = 0;
    for (int i = 0; i < 3; ++i) {
        // A name the layer does not know gives nullptr; it is not replaced and the restore skips
        // it.
        g_Original[i] = vfs->xGetSystemCall(vfs, calls[i]);
        // SQLite is built to use one of pread and pread64 (pwrite and
        // pwrite64) only.
        if (g_Original[i] != nullptr && vfs->xSetSystemCall(vfs, calls[i], failing[i]) == SQLITE_OK)
            ++replaced;
    }
    EXPECT_GE(replaced, 2) << "SQLite's system calls cannot be replaced";
    // FailedReads and FailedWrites count from here on.
    g_Failed = 0;
}

void restoreCalls()
{
    // Failing is switched off before the original calls are put back.
    g_Failing = false;
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    for (int i = 0; i < 3; ++i) {
        if (g_Original[i] != nullptr)
            vfs->xSetSystemCall(vfs, g_Calls[i], nullptr);
        g_Original[i] = nullptr;
    }
    g_Active = false;
}

} // namespace

DiskReadFailure::DiskReadFailure(const QString &file, int reads)
{
    replaceCalls(file, kReadCalls, kFailingReads);
    Fail(reads);
}

DiskReadFailure::~DiskReadFailure()
{
    restoreCalls();
}
void DiskReadFailure::Heal()
{
    g_Failing = false;
}

void DiskReadFailure::Fail(int reads)
{
    // Unlimited failures (-1) after `reads` are let through; g_Failing is set last so the counts
    // are in place when fails reads them.
    g_LetThrough = reads;
    g_FailuresLeft = -1;
    g_Failing = true;
}

int DiskReadFailure::FailedReads() const
{
    return g_Failed;
}

DiskWriteFailure::DiskWriteFailure(const QString &file, int writes)
{
    replaceCalls(file, kWriteCalls, kFailingWrites);
    // Nothing let through and failures limited to `writes`: with 1, the first write fails and the
    // next goes on, while -1 fails every write.
    g_LetThrough = 0;
    g_FailuresLeft = writes;
    g_Failing = true;
}

DiskWriteFailure::~DiskWriteFailure()
{
    restoreCalls();
}

int DiskWriteFailure::FailedWrites() const
{
    return g_Failed;
}

DiskWriteHook::DiskWriteHook(const QString &file, std::function<void()> before)
{
    // The hook is stored before the calls are replaced, so the first write after replacement
    // already finds it.
    g_HookRan = false;
    g_BeforeWrite = std::move(before);
    replaceCalls(file, kWriteCalls, kHookedWrites);
}

DiskWriteHook::~DiskWriteHook()
{
    restoreCalls();
    g_BeforeWrite = nullptr;
}

bool DiskWriteHook::Ran() const
{
    return g_HookRan;
}

namespace {

using Fcntl = int (*)(int, int, ...);
sqlite3_syscall_ptr g_OriginalFcntl = nullptr;

int hookedFcntl(int fd, int op, ...)
{
    va_list arguments;
    va_start(arguments, op);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    // Only a non-blocking write-lock request (F_SETLK with F_WRLCK) runs the hook; read locks and
    // unlocks go straight through, and runHook still checks the file and runs once.
    if (op == F_SETLK && argument != nullptr && static_cast<struct flock *>(argument)->l_type == F_WRLCK)
        runHook(fd);
    return reinterpret_cast<Fcntl>(g_OriginalFcntl)(fd, op, argument);
}

} // namespace

FileLockHook::FileLockHook(const QString &file, std::function<void()> before)
{
    // Shares g_Active with the disk classes, so none of them may live alongside this hook.
    EXPECT_FALSE(g_Active.exchange(true)) << "one hook at a time";
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    g_Device = st.st_dev;
    g_Inode = st.st_ino;
    g_HookRan = false;
    g_BeforeWrite = std::move(before);
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    // fcntl is kept apart from g_Original and is put back by the destructor with a null pointer.
    g_OriginalFcntl = vfs->xGetSystemCall(vfs, "fcntl");
    EXPECT_EQ(vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&hookedFcntl)), SQLITE_OK);
}

FileLockHook::~FileLockHook()
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    vfs->xSetSystemCall(vfs, "fcntl", nullptr);
    g_OriginalFcntl = nullptr;
    // Dropped so a hook that never ran releases what it captured.
    g_BeforeWrite = nullptr;
    g_Active = false;
}

bool FileLockHook::Ran() const
{
    return g_HookRan;
}
