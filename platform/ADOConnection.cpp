#include "ADOConnection.h"

#include "DatabaseError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <fcntl.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sqlite3.h>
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

// The program's connection ends with the run, whichever way the run ends,
// while QtSql can still close it (an open transaction is rolled back):
// - when the application's event loop ends (aboutToQuit: the main window's
//   Exit, the end of the session), before the application object goes, as
//   QtSql's connections go with it;
// - at exit() during the run (EndProgram, or Qt's X11 platform plugin when
//   the display is lost). exit() runs the atexit handlers and the destructors
//   of static objects in the reverse order of their registration, and
//   QtSql's statics are made at their first use: the handler is registered
//   once those the close needs exist, so it runs before they are destroyed.
//   g_Connection's own destructor, which runs after them, then finds nothing
//   to close.
void closeProgramConnection()
{
    g_Connection.Close();
}

// Called after a connection was added to QtSql (so its registry of
// connections and its driver loader exist).
void closeProgramConnectionAtTheEnd()
{
    [[maybe_unused]] static const bool atExit = [] {
        // The null database and the null query the close's query and
        // removeDatabase use, made now if nothing made them before.
        const QSqlQuery none;
        return std::atexit(closeProgramConnection) == 0;
    }();
    static QPointer<QCoreApplication> connected;
    QCoreApplication *app = QCoreApplication::instance();
    if (app != nullptr && connected != app) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, closeProgramConnection);
        connected = app;
    }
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

ADOConnection::LoadRunner &loadRunner()
{
    static ADOConnection::LoadRunner runner;
    return runner;
}
} // namespace

void ADOConnection::SetWriteRunner(WriteRunner runner)
{
    writeRunner() = std::move(runner);
}

void ADOConnection::RunWrite(std::int32_t id, const std::function<void()> &write)
{
    if (m_TransLevel > 0 || !writeRunner())
        write();
    else
        writeRunner()(id, write);
}

void ADOConnection::SetLoadRunner(LoadRunner runner)
{
    loadRunner() = std::move(runner);
}

void ADOConnection::RunLoad(std::int32_t id, const std::function<void()> &load)
{
    if (m_TransLevel > 0 || !loadRunner())
        load();
    else
        loadRunner()(id, load);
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
        m_AddedToQtSql = true;
        closeProgramConnectionAtTheEnd();
        db.setDatabaseName(info.absoluteFilePath());
        m_BusyTimeout = BusyTimeout();
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(EffectiveBusyTimeout()));
        if (!db.open()) {
            // Opening reads the file's header: a disk that does not give it
            // fails here already.
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_Name);
            m_AddedToQtSql = false;
            const DatabaseError e(QStringLiteral("The database %1 cannot be opened: %2").arg(filePath, error.text()),
                                  DatabaseError::KindOf(error));
            NoteFailure(e);
            throw e;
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
            m_AddedToQtSql = false;
            if (kind == DatabaseFailure::Busy) {
                const DatabaseError e(
                    QStringLiteral("The database %1 is in use by another program: %2").arg(filePath, error.text()),
                    kind);
                NoteFailure(e);
                throw e;
            }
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
    m_DataVersion = DataVersion(true);
}

std::int64_t ADOConnection::DataVersion(bool wait) const
{
    if (!IsOpen())
        return -1;
    const QSqlDatabase db = QSqlDatabase::database(m_Name, false);
    sqlite3 *handle = sqliteHandle(db);
    if (handle == nullptr)
        return -1;
    // A look, not a statement of a command: asked without the busy wait, so
    // a database another program holds is waited for once, by the command's
    // own statement, not once more by every look before it.
    if (!wait)
        sqlite3_busy_timeout(handle, 0);
    std::int64_t version = -1;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA data_version")) && q.next())
            version = q.value(0).toLongLong();
    }
    if (!wait)
        sqlite3_busy_timeout(handle, EffectiveBusyTimeout());
    return version;
}

void ADOConnection::NoteFailure(const DatabaseError &e) const
{
    if (e.Kind() != DatabaseFailure::Busy || m_BusyWaitSpent)
        return;
    m_BusyWaitSpent = true;
    ApplyBusyTimeout();
}

void ADOConnection::SpendBusyWait()
{
    m_BusyWaitSpent = true;
    ApplyBusyTimeout();
}

void ADOConnection::GrantBusyWait()
{
    m_BusyWaitSpent = false;
    // The wait set for the program now (tests shorten it) serves from here.
    m_BusyTimeout = BusyTimeout();
    ApplyBusyTimeout();
}

void ADOConnection::ApplyBusyTimeout() const
{
    if (!m_AddedToQtSql)
        return;
    if (sqlite3 *handle = sqliteHandle(QSqlDatabase::database(m_Name, false)))
        sqlite3_busy_timeout(handle, EffectiveBusyTimeout());
}

namespace {
ADOConnection::OutsideActHook &outsideActHook()
{
    static ADOConnection::OutsideActHook hook;
    return hook;
}
} // namespace

void ADOConnection::SetOutsideActHook(OutsideActHook hook)
{
    outsideActHook() = std::move(hook);
}

void ADOConnection::RequireAct(const QString &what) const
{
    if (!m_ActsRequired || m_ActDepth > 0)
        return;
    if (const OutsideActHook &hook = outsideActHook())
        hook(what);
    throw DatabaseError(QStringLiteral("Accesso a %1 fuori da un atto dell'archivio").arg(what));
}

std::optional<QString> ADOConnection::OpenedFilePlace() const
{
    if (m_DataSource.isEmpty())
        return std::nullopt;
    // The descriptor SQLite holds on the file: the kernel names the file's
    // path now, or tells it has been deleted.
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(descriptors.filePath(entry));
        struct stat st {};
        if (::stat(link.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_dev) != m_Device || static_cast<std::uint64_t>(st.st_ino) != m_Inode)
            continue;
        if (st.st_nlink == 0)
            return QString();
        // The kernel names the file by the name it was opened under, moved
        // with renames; a name unlinked after another link was made (a move
        // by a hard link, as backup and sync tools do) is shown as the old
        // path marked deleted, where nothing or another file is. Only a
        // name that leads to this very file is its place.
        char target[PATH_MAX + 1];
        const ssize_t length = ::readlink(link.constData(), target, PATH_MAX);
        if (length <= 0)
            return std::nullopt;
        const QByteArray place(target, static_cast<int>(length));
        struct stat there {};
        if (::stat(place.constData(), &there) != 0 || there.st_dev != st.st_dev || there.st_ino != st.st_ino)
            return std::nullopt;
        return QFile::decodeName(place);
    }
    return std::nullopt;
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
    // With AT_EACCESS the kernel checks the ids the calling thread's file
    // access runs under, as open() does, ACLs included.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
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

void ADOConnection::Close()
{
    // Not QSqlDatabase::contains: a closed connection touches nothing of
    // QtSql, whose registry may be gone already.
    if (!m_AddedToQtSql)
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
    m_AddedToQtSql = false;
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
    NoteFailure(e);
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
    RequireAct(name);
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
