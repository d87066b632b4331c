#pragma once
#include "DatabaseError.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/stat.h>

// The connection to the configuration database, an SQLite file opened through
// QtSql. It is opened from the classic connection text; only its
// "Data Source=" entry counts (the file, whose folder separator may be
// written "\" or "/"). A missing file is an error: opening never creates a
// database.
//
// Each object owns a QtSql connection under a name of its own, so several
// connections (the program's and those of tests) can live side by side.
class ADOConnection {
public:
    ADOConnection();
    ~ADOConnection();
    ADOConnection(const ADOConnection &) = delete;
    ADOConnection &operator=(const ADOConnection &) = delete;

    // How long a statement waits for a lock another program holds before it
    // fails as busy (milliseconds). Taken at the next open; tests shorten it.
    static constexpr int kDefaultBusyTimeout = 2000;
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();

    // One busy wait before each box the user answers: once a statement or
    // an opening of this connection failed as busy, the wait is spent, and
    // every statement and opening after it fails at once on a database
    // another program still holds, until the wait is granted again (a new
    // command, the user's Retry). The user is told the first failure; what
    // the program does after it (giving a counter row back, bringing the
    // list up to date) does not keep the window waiting a second time.
    // Spent also by hand, for work after the last box. Kept across
    // openings and closes.
    void SpendBusyWait();
    void GrantBusyWait();

    // The rows of configurations are read and written inside acts only:
    // once acts are required (the archive requires them from its first
    // opening of the file on, through every new opening), a table opened, re-read,
    // written or a procedure run outside an ActScope is a program fault.
    // It is reported to the hook (tests fail at once on it) and thrown as
    // a DatabaseError, so nothing is read from or written to a file no act
    // looked at. Views (the list's query) are read outside acts.
    void RequireActs(bool required) { m_ActsRequired = required; }
    // Throws (after the hook) when acts are required and none is under way.
    void RequireAct(const QString &what) const;
    using OutsideActHook = std::function<void(const QString &what)>;
    static void SetOutsideActHook(OutsideActHook hook);
    // Marks an act under way on the connection while it lives.
    class ActScope {
    public:
        explicit ActScope(ADOConnection &connection) : m_Connection(connection) { ++m_Connection.m_ActDepth; }
        ~ActScope() { --m_Connection.m_ActDepth; }
        ActScope(const ActScope &) = delete;
        ActScope &operator=(const ActScope &) = delete;

    private:
        ADOConnection &m_Connection;
    };

    // Opens the database named by the "Data Source=" entry of the text
    // (entries separated by ";", keys without regard to case). Throws
    // DatabaseError when the text names no file, the file does not exist
    // (Moved, or CannotCreate when its folder cannot be written), may not be
    // read (NoAccess), is not a file or not a database (Damaged), or its schema cannot be read (of
    // the kind SQLite's code names: a failing disk is ReadFailed); a
    // database that another program keeps locked past the busy wait throws
    // a DatabaseError that is Busy(), and the same call succeeds once the
    // lock is gone. An open connection is closed first.
    void Open(const QString &connectionString);
    // Opens the database file itself.
    void OpenFile(const QString &filePath);
    // Rolls back an unfinished transaction and closes; closing a closed
    // connection does nothing and touches nothing of QtSql.
    void Close();
    bool IsOpen() const;
    // The database file of the open connection (empty when closed).
    QString DataSource() const { return m_DataSource; }
    // A statement failed read-only, or on a file moved away, since the
    // opening. SQLite opens a file it may not write read-only and stays so:
    // only a new opening writes once the file allows it, or finds it back.
    bool WriteRefused() const { return m_WriteRefused; }
    // The path still leads to the file this connection opened (one look at
    // the path, no read of the file): false once the file was moved away or
    // another file put in its place.
    bool AtItsPath() const { return !m_DataSource.isEmpty() && OpenedFileAtPath().has_value(); }
    // Where the file this connection has open is now, found through the
    // process's open files: its path (the same as DataSource while it is
    // at its path), an empty text when it has been deleted, nothing when
    // it cannot be told (closed, the system does not say, or the name the
    // system keeps no longer leads to the file: it was linked elsewhere and
    // its name unlinked).
    std::optional<QString> OpenedFilePlace() const;
    // A write was refused so, or a read or a write failed on a disk that did
    // not take or give the data, since the opening (SQLite keeps the error
    // number of that call for the life of the connection and would tell a
    // page damaged later as a failing disk too), or the file is no longer at
    // its path. Either way only a new opening serves the next command as it
    // should.
    bool NeedsNewOpening() const
    {
        return m_WriteRefused || m_DiskFailed || FileChanged() || (m_OpenedReadOnly && MayWrite(m_DataSource));
    }
    // The connection was opened read-only (the user could not write the
    // file then).
    bool OpenedReadOnly() const { return m_OpenedReadOnly; }
    // This user may write the file (folder: make files in the folder), as
    // the kernel checks the file access of the calling thread (its
    // file-system ids, ACLs included), the way opening the file would.
    static bool MayWrite(const QString &path, bool folder = false);
    static bool MayRead(const QString &path);
    // The file at the path is not the one this connection last saw: moved
    // or replaced (AtItsPath), written by another connection (SQLite's
    // data version), or written in place by another program, such as a copy
    // put over it: its size, modification time or status change time differ
    // from what this connection saw after its own last write. The kernel
    // sets the change time at every write, and no program can set it back:
    // a copier that keeps or restores the modification time (cp -p) is
    // found by it. A change of the file's permissions, a rename or a link
    // sets it too, and costs only a new opening. SQLite misses a copy whose
    // header equals the replaced file's and would go on serving pages of its
    // cache: only a new opening reads such a file as it is.
    // Not seen: a change made between this connection's own write and its
    // note (NoteOwnWrite); a copy not written through SQLite with the
    // file's size, header and times: written within one tick of the clock
    // the kernel stamps files with after this connection's last write, or
    // with its modification time set back on a file system that keeps no
    // change time of its own (FAT, some network shares).
    bool FileChanged() const;
    // Takes the file as it is now as this connection's own: called after a
    // write of this connection ended (a commit or a rollback of the
    // outermost write transaction, a statement outside any transaction), so that
    // FileChanged tells only what others did. Nothing inside a transaction.
    void NoteOwnWrite();
    // The DatabaseError of a statement on this connection that SQLite
    // refused (DatabaseError::FromSql, with the error number SQLite keeps
    // of the file, so a read the disk did not give is ReadFailed), noting a
    // refused write.
    DatabaseError Failure(const QString &context, const QSqlError &error) const;

    // What runs a write of a configuration that is not already part of a
    // transaction: the archive installs one that opens the file at the path
    // anew when it must and runs the write in one transaction on it, so a
    // store made deep in a transfer meets the file as every other store
    // does. Without one (or inside a transaction) the write runs as it is.
    // id is the configuration the write stores.
    using WriteRunner = std::function<void(std::int32_t id, const std::function<void()> &write)>;
    static void SetWriteRunner(WriteRunner runner);
    void RunWrite(std::int32_t id, const std::function<void()> &write);
    // The same for a load of a configuration made deep in a transfer (the
    // configuration a transfer window sends): the archive installs one that
    // checks the file at the path still holds the configuration the command
    // chose, in the read transaction the load runs in. Without one (or
    // inside a transaction) the load runs as it is.
    using LoadRunner = std::function<void(std::int32_t id, const std::function<void()> &load)>;
    static void SetLoadRunner(LoadRunner runner);
    void RunLoad(std::int32_t id, const std::function<void()> &load);

    // Transactions nest: the outermost BeginTrans starts a transaction, inner
    // ones a savepoint, so an object's row save inside a configuration save
    // is part of it. Commit and rollback act on the innermost level. A
    // rollback or commit without a BeginTrans throws DatabaseError.
    //
    // A write transaction takes the database's write lock at once, so a save
    // either gets it (after the busy wait) or changes nothing. A read
    // transaction takes no lock until its first read, and then only the
    // shared one: it reads one consistent state while another connection
    // holds an open write transaction.
    enum class TransactionKind { Write, Read };
    void BeginTrans(TransactionKind kind = TransactionKind::Write);
    void CommitTrans();
    void RollbackTrans();
    int TransactionLevel() const { return m_TransLevel; }

    // Runs a stored procedure of the database. SQLite has none: the template
    // keeps each procedure as a view whose INSTEAD OF INSERT trigger does
    // the work, and its columns are the procedure's parameters in order
    // ("Canc_Programma" has the one column "IDProgramma"). The values are
    // bound, never pasted into the statement.
    void ExecuteProcedure(const QString &name, const QVariantList &parameters);

    // "table" or "view" for a table or view of exactly that name, else
    // empty. The schema that cannot be read (a busy database) throws.
    QString ObjectType(const QString &name) const;
    // True when the database holds a table or a view of exactly that name.
    bool HasTable(const QString &name) const;
    // True when the name is a table (not a view).
    bool IsTable(const QString &name) const;

    // The QtSql connection name (for the recordsets over this connection).
    QString QtConnectionName() const { return m_Name; }

    // Extracts the file of the "Data Source=" entry (empty when none).
    static QString DataSourceOf(const QString &connectionString);
    // True for a plain SQL identifier (letters, digits, "_", not starting
    // with a digit): the only names this layer ever puts into a statement.
    static bool IsPlainIdentifier(const QString &name);
    // The identifier in double quotes.
    static QString Quoted(const QString &identifier);

private:
    void exec(const QString &statement);
    void requireOpen() const;

    QString m_Name;
    // QtSql holds a connection under m_Name (added by OpenFile, removed by
    // Close).
    bool m_AddedToQtSql = false;
    QString m_DataSource;
    int m_TransLevel = 0;
    // The kind of the outermost transaction: only a write's end is a write
    // of this connection's own (NoteOwnWrite).
    TransactionKind m_OuterKind = TransactionKind::Write;
    void NoteEndOfTransaction();
    mutable bool m_WriteRefused = false;
    mutable bool m_DiskFailed = false;
    bool m_OpenedReadOnly = false;
    // The file opened (device and inode), to know it again at its path.
    std::uint64_t m_Device = 0;
    std::uint64_t m_Inode = 0;
    // The file as this connection last saw it after its own writes: its
    // modification time, its status change time and its size.
    struct FileState {
        std::int64_t mtimeSec = 0;
        std::int64_t mtimeNsec = 0;
        std::int64_t ctimeSec = 0;
        std::int64_t ctimeNsec = 0;
        std::int64_t size = 0;
        bool operator==(const FileState &) const = default;
    };
    FileState m_Seen;
    // SQLite's data version at the opening: it changes when another
    // connection commits to the file.
    std::int64_t m_DataVersion = -1;
    // The data version now: -1 when it cannot be read. A look asks it
    // without the busy wait (wait false), so another program holding the
    // database answers -1 at once: the statement that follows waits for it
    // once, and fails as busy. The opening's own reading waits.
    std::int64_t DataVersion(bool wait = false) const;
    // The busy wait this connection was opened with (milliseconds).
    int m_BusyTimeout = kDefaultBusyTimeout;
    mutable bool m_BusyWaitSpent = false;
    // The wait a statement makes now: none once it is spent.
    int EffectiveBusyTimeout() const { return m_BusyWaitSpent ? 0 : m_BusyTimeout; }
    // SQLite's wait of the open connection set to EffectiveBusyTimeout.
    void ApplyBusyTimeout() const;
    // A failure as busy spends the wait.
    void NoteFailure(const DatabaseError &e) const;
    bool m_ActsRequired = false;
    int m_ActDepth = 0;
    static FileState StateOf(const struct stat &st);
    // The file's status when the path leads to the file opened.
    std::optional<struct stat> OpenedFileAtPath() const;
    // access() with mode (R_OK, W_OK, X_OK) as the kernel answers it for
    // the ids the calling thread's file access runs under.
    static bool MayAccess(const QString &path, int mode);
};

// Rolls back unless committed: one object's row, or a whole configuration,
// is saved all or nothing even when an error leaves the save half-way.
class ADOTransaction {
public:
    explicit ADOTransaction(ADOConnection &connection,
                            ADOConnection::TransactionKind kind = ADOConnection::TransactionKind::Write)
        : m_Connection(connection)
    {
        m_Connection.BeginTrans(kind);
    }
    ~ADOTransaction()
    {
        if (!m_Done) {
            try {
                m_Connection.RollbackTrans();
            } catch (...) {
            }
        }
    }
    ADOTransaction(const ADOTransaction &) = delete;
    ADOTransaction &operator=(const ADOTransaction &) = delete;

    void Commit()
    {
        m_Connection.CommitTrans();
        m_Done = true;
    }
    void Rollback()
    {
        m_Done = true;
        m_Connection.RollbackTrans();
    }

private:
    ADOConnection &m_Connection;
    bool m_Done = false;
};

// The program's connection to the configuration database "IvrOxaProgram.cfg".
// It exists, closed, from the start of the run: the start routine's step
// "Crea oggetto connection." stands for this object's creation; the main
// window's load opens it (Open with the connection text) and nothing closes
// it before the run ends. The end of the run closes it, rolling back an open
// transaction, whichever way the run ends: when the application's event loop
// ends, or at exit() during the run (EndProgram, a lost display), always
// before QtSql's own statics are destroyed. Every row save and load of a
// parameter object and every database access of the main window goes
// through it.
extern ADOConnection g_Connection;
