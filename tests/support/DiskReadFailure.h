#pragma once
#include <QString>
#include <functional>

// While it lives, the reads SQLite makes of one file fail as a disk that does
// not answer fails them: the read system call returns -1 with errno EIO.
// It stands in for the read calls of SQLite's file layer (through SQLite's
// own way of replacing them), so SQLite handles the failure as it handles
// one of the disk. Other files, and the reads of other code, are not
// touched. One at a time (of this and DiskWriteFailure).
class DiskReadFailure {
public:
    // Reads of the file fail from the first one on, or after `reads` more
    // have been let through.
    explicit DiskReadFailure(const QString &file, int reads = 0);
    ~DiskReadFailure();
    DiskReadFailure(const DiskReadFailure &) = delete;
    DiskReadFailure &operator=(const DiskReadFailure &) = delete;

    // The disk answers again, or stops answering again.
    void Heal();
    void Fail(int reads = 0);
    // How many reads have failed.
    int FailedReads() const;
};

// The same for the writes SQLite makes of one file: a disk that does not
// take the data (EIO).
class DiskWriteFailure {
public:
    // Every write of the file fails, or only the next `writes` ones (a disk
    // that dropped one write and took the next).
    explicit DiskWriteFailure(const QString &file, int writes = -1);
    ~DiskWriteFailure();
    DiskWriteFailure(const DiskWriteFailure &) = delete;
    DiskWriteFailure &operator=(const DiskWriteFailure &) = delete;

    // How many writes have failed.
    int FailedWrites() const;
};

// While it lives, the first write SQLite makes to the file itself (not its
// journal) runs `before` first, another file renamed over its path say; the
// write then goes on as SQLite asked, into the file it holds open. One at a
// time, as the failures above.
class DiskWriteHook {
public:
    DiskWriteHook(const QString &file, std::function<void()> before);
    ~DiskWriteHook();
    DiskWriteHook(const DiskWriteHook &) = delete;
    DiskWriteHook &operator=(const DiskWriteHook &) = delete;

    // The hook ran.
    bool Ran() const;
};

// While it lives, the first write lock SQLite takes on the file (a write
// transaction's, after any look at the file before it) runs `before` first;
// the lock is then taken as SQLite asked, on the file it holds open.
class FileLockHook {
public:
    FileLockHook(const QString &file, std::function<void()> before);
    ~FileLockHook();
    FileLockHook(const FileLockHook &) = delete;
    FileLockHook &operator=(const FileLockHook &) = delete;

    // The hook ran.
    bool Ran() const;
};
