#include "ADOConnection.h"

#include "DatabaseError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <fcntl.h>
#include <cerrno>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

ADOConnection g_Connection;

namespace {

std::atomic<int> g_BusyTimeout{ADOConnection::kDefaultBusyTimeout};

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("pelvaro-db-%1").arg(++counter);
}

// True when this process may make a file in the folder: checked with the
// ids its file access runs under (as opening the file would), not the real
// ones.
bool mayCreateIn(const QString &folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The error number SQLite keeps of the last system call on the database
// file that failed (a read the disk did not give is EIO), 0 when none or
// when the connection is not open. QtSql hands over SQLite's result code
// only, which tells such a read as a damaged page.
int fileErrno(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return 0;
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    int number = 0;
    if (sqlite == nullptr || sqlite3_file_control(sqlite, "main", SQLITE_FCNTL_LAST_ERRNO, &number) != SQLITE_OK)
        return 0;
    return number;
}

} // namespace

ADOConnection::FileState ADOConnection::StateOf(const struct stat &st)
{
    FileState state;
    state.mtimeSec = st.st_mtim.tv_sec;
    state.mtimeNsec = st.st_mtim.tv_nsec;
    state.ctimeSec = st.st_ctim.tv_sec;
    state.ctimeNsec = st.st_ctim.tv_nsec;
    state.size = st.st_size;
    return state;
}

namespace {
ADOConnection::WriteRunner &writeRunner()
{
    static ADOConnection::WriteRunner runner;
    return runner;
}
} // namespace

void ADOConnection::SetWriteRunner(WriteRunner runner)
{
    writeRunner() = std::move(runner);
}

void ADOConnection::RunWrite(const std::function<void()> &write)
{
    if (m_TransLevel > 0 || !writeRunner())
        write();
    else
        writeRunner()(write);
}

void ADOConnection::SetBusyTimeout(int milliseconds)
{
    g_BusyTimeout = milliseconds < 0 ? 0 : milliseconds;
}

int ADOConnection::BusyTimeout()
{
    return g_BusyTimeout;
}

ADOConnection::ADOConnection() : m_Name(nextConnectionName()) {}

ADOConnection::~ADOConnection()
{
    // The global connection is destroyed after the application object and
    // perhaps after QtSql's own registry: then the process is ending anyway
    // and QtSql must not be touched.
    if (QCoreApplication::instance() != nullptr)
        Close();
}

QString ADOConnection::DataSourceOf(const QString &connectionString)
{
    const QStringList entries = connectionString.split(QLatin1Char(';'));
    for (const QString &entry : entries) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (entry.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) != 0)
            continue;
        QString file = entry.mid(eq + 1).trimmed();
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return file;
    }
    return QString();
}

bool ADOConnection::IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString ADOConnection::Quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void ADOConnection::Open(const QString &connectionString)
{
    const QString file = DataSourceOf(connectionString);
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral("The connection text names no data source: %1").arg(connectionString));
    OpenFile(file);
}

void ADOConnection::OpenFile(const QString &filePath)
{
    Close();
    const QFileInfo info(filePath);
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno == EACCES)
            throw DatabaseError(QStringLiteral("The database file %1 cannot be reached: a folder of its path may "
                                               "not be searched")
                                    .arg(filePath),
                                DatabaseFailure::NoAccess);
        // Nothing there: moved away, or never made because its folder takes
        // no new file.
        const bool folderWritable = mayCreateIn(info.absolutePath());
        throw DatabaseError(QStringLiteral("The database file %1 does not exist%2")
                                .arg(filePath, folderWritable ? QString() : QStringLiteral(" (folder read-only)")),
                            folderWritable ? DatabaseFailure::Moved : DatabaseFailure::CannotCreate);
    }
    if (!S_ISREG(st.st_mode))
        throw DatabaseError(QStringLiteral("%1 is not a file").arg(filePath), DatabaseFailure::Damaged);
    // SQLite tells a file it may not open only as one it "cannot open".
    if (::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw DatabaseError(QStringLiteral("The database file %1 may not be read").arg(filePath),
                            DatabaseFailure::NoAccess);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_Name);
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeout()));
        if (!db.open()) {
            // Opening reads the file's header: a disk that does not give it
            // fails here already.
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_Name);
            throw DatabaseError(QStringLiteral("The database %1 cannot be opened: %2").arg(filePath, error.text()),
                                DatabaseError::KindOf(error));
        }
        // SQLite opens anything lazily: read the schema now so a file that is
        // not a database fails here, not at the first row.
        // A file another program keeps locked fails here too, as busy: it
        // may well be a good database. A disk that does not give the data
        // fails as what it is: the file itself may well be good.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QSqlError error = probe.lastError();
            const DatabaseFailure kind = DatabaseError::KindOf(error, fileErrno(db));
            probe = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_Name);
            if (kind == DatabaseFailure::Busy)
                throw DatabaseError(
                    QStringLiteral("The database %1 is in use by another program: %2").arg(filePath, error.text()),
                    kind);
            throw DatabaseError(QStringLiteral("The schema of %1 cannot be read: %2").arg(filePath, error.text()),
                                kind);
        }
    }
    m_DataSource = info.absoluteFilePath();
    m_Device = st.st_dev;
    m_Inode = st.st_ino;
    m_TransLevel = 0;
    m_WriteRefused = false;
    m_DiskFailed = false;
    // SQLite opens a file this user may not write read-only, and the
    // connection stays so when writing is allowed again.
    {
        sqlite3 *handle = sqliteHandle(QSqlDatabase::database(m_Name, false));
        m_OpenedReadOnly = handle != nullptr && sqlite3_db_readonly(handle, "main") == 1;
    }
    // The file as the opening left it: reading the schema may have rolled
    // back a journal left by a write that did not end (a hot journal).
    m_Seen = StateOf(st);
    NoteOwnWrite();
    m_DataVersion = DataVersion();
}

std::int64_t ADOConnection::DataVersion() const
{
    if (!IsOpen())
        return -1;
    QSqlQuery q(QSqlDatabase::database(m_Name, false));
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool ADOConnection::MayWrite(const QString &path, bool folder)
{
    return MayAccess(path, folder ? (W_OK | X_OK) : W_OK);
}

bool ADOConnection::MayRead(const QString &path)
{
    return MayAccess(path, R_OK);
}

bool ADOConnection::MayAccess(const QString &path, int mode)
{
    const QByteArray p = QFile::encodeName(path);
    // The ids this thread's file access runs under (an invalid id changes
    // nothing and answers the current one).
    const auto fsuid = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
    const auto fsgid = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));
    if (fsuid == ::geteuid() && fsgid == ::getegid())
        return ::faccessat(AT_FDCWD, p.constData(), mode, AT_EACCESS) == 0;
    // The thread's file access runs under other ids than the process's:
    // the permission bits for those ids.
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return false;
    if (fsuid == 0)
        return true;
    // The owner's, the group's or the others' bits: read, write, execute
    // (search) as access() numbers them, 4, 2, 1.
    const int shift = st.st_uid == fsuid ? 6 : st.st_gid == fsgid ? 3 : 0;
    const int granted = static_cast<int>((st.st_mode >> shift) & 7);
    return (granted & mode) == mode;
}

std::optional<struct stat> ADOConnection::OpenedFileAtPath() const
{
    // Any path that does not lead to the same file (gone, another file,
    // a folder that may no longer be searched) answers nothing.
    struct stat st {};
    if (m_DataSource.isEmpty() || ::stat(QFile::encodeName(m_DataSource).constData(), &st) != 0)
        return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_dev) != m_Device || static_cast<std::uint64_t>(st.st_ino) != m_Inode)
        return std::nullopt;
    return st;
}

bool ADOConnection::FileChanged() const
{
    if (m_DataSource.isEmpty())
        return false;
    const std::optional<struct stat> st = OpenedFileAtPath();
    if (!st || !(StateOf(*st) == m_Seen))
        return true;
    // Asked last: the look SQLite takes at the file's header. A version
    // that cannot be read is left to the statement that fails on it.
    const std::int64_t version = DataVersion();
    return version >= 0 && m_DataVersion >= 0 && version != m_DataVersion;
}

void ADOConnection::NoteOwnWrite()
{
    if (m_TransLevel > 0)
        return;
    if (const std::optional<struct stat> st = OpenedFileAtPath())
        m_Seen = StateOf(*st);
}

bool ADOConnection::FileMoved() const
{
    // A new opening then tells what it finds.
    return !m_DataSource.isEmpty() && !OpenedFileAtPath();
}

void ADOConnection::Close()
{
    if (!QSqlDatabase::contains(m_Name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_Name, false);
        if (m_TransLevel > 0 && db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_Name);
    m_DataSource.clear();
    m_TransLevel = 0;
    m_WriteRefused = false;
    m_DiskFailed = false;
    m_Device = 0;
    m_Inode = 0;
    m_Seen = FileState();
    m_DataVersion = -1;
    m_OpenedReadOnly = false;
}

DatabaseError ADOConnection::Failure(const QString &context, const QSqlError &error) const
{
    const int number = QSqlDatabase::contains(m_Name) ? fileErrno(QSqlDatabase::database(m_Name, false)) : 0;
    DatabaseError e = DatabaseError::FromSql(context, error, number);
    if (e.Kind() == DatabaseFailure::ReadOnly || e.Kind() == DatabaseFailure::Moved)
        m_WriteRefused = true;
    if (e.Kind() == DatabaseFailure::ReadFailed || e.Kind() == DatabaseFailure::WriteFailed)
        m_DiskFailed = true;
    return e;
}

bool ADOConnection::IsOpen() const
{
    return QSqlDatabase::contains(m_Name) && QSqlDatabase::database(m_Name, false).isOpen();
}

void ADOConnection::requireOpen() const
{
    if (!IsOpen())
        throw DatabaseError(QStringLiteral("The configuration database is not open"));
}

void ADOConnection::exec(const QString &statement)
{
    requireOpen();
    QSqlQuery q(QSqlDatabase::database(m_Name, false));
    if (!q.exec(statement))
        throw Failure(statement, q.lastError());
}

void ADOConnection::BeginTrans(TransactionKind kind)
{
    if (m_TransLevel == 0) {
        exec(kind == TransactionKind::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
        m_OuterKind = kind;
    } else
        exec(QStringLiteral("SAVEPOINT pelvaro_%1").arg(m_TransLevel));
    ++m_TransLevel;
}

void ADOConnection::CommitTrans()
{
    if (m_TransLevel <= 0)
        throw DatabaseError(QStringLiteral("Commit without a transaction"));
    if (m_TransLevel == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE pelvaro_%1").arg(m_TransLevel - 1));
    --m_TransLevel;
    NoteEndOfTransaction();
}

void ADOConnection::NoteEndOfTransaction()
{
    // The end of a read changes nothing of the file: noting it would take
    // another program's change made meanwhile for this connection's own.
    if (m_TransLevel == 0 && m_OuterKind == TransactionKind::Write)
        NoteOwnWrite();
}

void ADOConnection::RollbackTrans()
{
    if (m_TransLevel <= 0)
        throw DatabaseError(QStringLiteral("Rollback without a transaction"));
    // The level is given up even when the statement fails: SQLite may
    // already have rolled the transaction back by itself.
    const int level = m_TransLevel--;
    if (level == 1) {
        exec(QStringLiteral("ROLLBACK"));
        NoteEndOfTransaction();
    } else {
        exec(QStringLiteral("ROLLBACK TO pelvaro_%1").arg(level - 1));
        exec(QStringLiteral("RELEASE pelvaro_%1").arg(level - 1));
    }
}

QString ADOConnection::ObjectType(const QString &name) const
{
    if (!IsOpen() || !IsPlainIdentifier(name))
        return QString();
    QSqlQuery q(QSqlDatabase::database(m_Name, false));
    q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE type IN ('table','view') AND name = ?"));
    q.addBindValue(name);
    if (!q.exec())
        throw Failure(name, q.lastError());
    return q.next() ? q.value(0).toString() : QString();
}

bool ADOConnection::HasTable(const QString &name) const
{
    return !ObjectType(name).isEmpty();
}

bool ADOConnection::IsTable(const QString &name) const
{
    return ObjectType(name) == QLatin1String("table");
}

void ADOConnection::ExecuteProcedure(const QString &name, const QVariantList &parameters)
{
    requireOpen();
    QSqlDatabase db = QSqlDatabase::database(m_Name, false);
    // A schema that cannot be read (a database another program holds) is
    // told as what it is, not as a procedure the database lacks.
    if (ObjectType(name) != QLatin1String("view"))
        throw DatabaseError(QStringLiteral("The database has no procedure %1").arg(name), DatabaseFailure::Damaged);

    QStringList columns;
    {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(name))))
            throw Failure(name, info.lastError());
        while (info.next())
            columns << info.value(1).toString();
    }
    if (columns.size() != parameters.size())
        throw DatabaseError(QStringLiteral("The procedure %1 takes %2 parameters, not %3")
                                .arg(name)
                                .arg(columns.size())
                                .arg(parameters.size()),
                            DatabaseFailure::Damaged);
    QStringList quotedColumns;
    QStringList marks;
    for (const QString &c : columns) {
        if (!IsPlainIdentifier(c))
            throw DatabaseError(QStringLiteral("The procedure %1 has an unusable parameter name").arg(name),
                                DatabaseFailure::Damaged);
        quotedColumns << Quoted(c);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Quoted(name), quotedColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant &p : parameters)
        q.addBindValue(p);
    if (!q.exec())
        throw Failure(name, q.lastError());
    NoteOwnWrite();
}
