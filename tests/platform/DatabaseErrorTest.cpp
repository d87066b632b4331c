// The kind of a database failure from SQLite's result code, as the SQLite
// driver hands it over: a primary code, or an extended one (a folder that
// cannot take the journal is 1544, a busy snapshot 517). And the kind the
// opening of a file tells, a disk that does not give the data against a
// file really damaged, and the new opening that a write refused read-only
// asks for.
#include "ADOConnection.h"
#include "ADORecordset.h"
#include "DatabaseError.h"
#include "DiskReadFailure.h"
#include "FileClock.h"
#include "UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(DatabaseError, KindFollowsSQLitesPrimaryResultCode)
{
    struct Case {
        const char *code;
        DatabaseFailure kind;
    };
    const Case cases[] = {
        {"5", DatabaseFailure::Busy},
        {"517", DatabaseFailure::Busy},
        {"13", DatabaseFailure::DiskFull},
        {"8", DatabaseFailure::ReadOnly},
        {"1544", DatabaseFailure::ReadOnly},
        // SQLITE_READONLY_DBMOVED: the file went away while open.
        {"1032", DatabaseFailure::Moved},
        {"11", DatabaseFailure::Damaged},
        {"26", DatabaseFailure::Damaged},
        // The I/O errors: reads (and whatever is not a write) and writes.
        // (A read the disk does not give comes as corrupt: see
        // AReadTheDiskDoesNotGiveIsNoDamagedFile.)
        {"10", DatabaseFailure::ReadFailed},
        {"266", DatabaseFailure::ReadFailed},
        {"522", DatabaseFailure::ReadFailed},
        {"3850", DatabaseFailure::ReadFailed},
        {"778", DatabaseFailure::WriteFailed},
        {"1034", DatabaseFailure::WriteFailed},
        {"1290", DatabaseFailure::WriteFailed},
        {"1546", DatabaseFailure::WriteFailed},
        // "Locked" is the program's own connection, not another program.
        {"6", DatabaseFailure::Other},
        {"262", DatabaseFailure::Other},
        {"1", DatabaseFailure::Other},
        {"14", DatabaseFailure::Other},
        {"", DatabaseFailure::Other},
        {"x", DatabaseFailure::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QSqlError error(QStringLiteral("driver text"), QStringLiteral("database text"), QSqlError::StatementError,
                              QString::fromLatin1(c.code));
        const DatabaseError e = DatabaseError::FromSql(QStringLiteral("CModInstr"), error);
        EXPECT_EQ(e.Kind(), c.kind);
        EXPECT_EQ(e.Busy(), c.kind == DatabaseFailure::Busy);
        // The description keeps what SQLite said, for the trace.
        EXPECT_TRUE(e.Description().startsWith(QLatin1String("CModInstr: "))) << e.Description().toStdString();
        EXPECT_TRUE(e.Description().contains(QLatin1String("database text"))) << e.Description().toStdString();
        // A lock of the program's own connection is traced as its fault.
        EXPECT_EQ(e.Description().contains(QLatin1String("errore del programma")),
                  (QString::fromLatin1(c.code).toInt() & 0xFF) == 6)
            << e.Description().toStdString();
    }
}

class DatabaseOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        // An ordinary user may reach the folder (tests may run as root).
        ASSERT_TRUE(QFile::setPermissions(m_Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                            QFileDevice::WriteOther | QFileDevice::ExeOther));
    }
    void TearDown() override
    {
        m_Connection.Close();
        QFile::setPermissions(m_Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString File() const { return m_Dir.filePath(QStringLiteral("IvrOxaProgram.cfg")); }

    // A small database: a table, a view over it as the list's view is, and
    // a procedure "Rinomina" that renames every row (a view whose INSTEAD OF
    // trigger does the work, as the template keeps its procedures).
    void MakeDatabase() const
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
            db.setDatabaseName(File());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE CModInstr (IDProgramma INTEGER, m_NomeProgramma TEXT)")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW Programmi AS SELECT m_NomeProgramma, IDProgramma FROM "
                                              "CModInstr")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW Rinomina AS SELECT m_NomeProgramma FROM CModInstr")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER RinominaDo INSTEAD OF INSERT ON Rinomina BEGIN UPDATE "
                                              "CModInstr SET m_NomeProgramma = NEW.m_NomeProgramma; END")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO CModInstr VALUES (3, 'Forno 1')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    }

    // The first page of the table is overwritten on the file with bytes no
    // page holds, as a disk that kept wrong data leaves it.
    void SpoilPageOf(const QString &table) const
    {
        int page = 0;
        int pageSize = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoiler"));
            db.setDatabaseName(File());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
            pageSize = q.value(0).toInt();
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)) &&
                        q.next());
            page = q.value(0).toInt();
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("spoiler"));
        ASSERT_GT(page, 1);
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(pageSize, '\xEE')), pageSize);
    }

    // A copy of the database with one row more (its header counts one
    // change more, as the connection's own write makes it count).
    QString CopyWithOneRowMore() const
    {
        const QString copy = File() + QStringLiteral(".copy");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(File(), copy));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            db.setDatabaseName(copy);
            EXPECT_TRUE(db.open());
            EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("INSERT INTO CModInstr VALUES (7, 'Copy')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
        return copy;
    }

    void Exec(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_Connection.QtConnectionName(), false));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // The kind the opening (and, when it opens, the list's view) tells.
    DatabaseFailure OpeningFailure()
    {
        try {
            m_Connection.OpenFile(File());
            ADORecordset list;
            list.Open(QStringLiteral("Programmi"), m_Connection);
        } catch (const DatabaseError &e) {
            return e.Kind();
        }
        return DatabaseFailure::Other;
    }

    QTemporaryDir m_Dir;
    ADOConnection m_Connection;
};

// What stands under the database's name, or what is not there: the kind of
// each is its own, and only a file that is no database is damaged.
TEST_F(DatabaseOpening, TellsWhatStandsUnderTheNameOfTheDatabase)
{
    struct Case {
        const char *what;
        std::function<void(const QString &file)> arrange;
        bool unprivileged;
        DatabaseFailure kind;
    };
    const QFile::Permissions readOnlyFolder =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // A good database with one statement run on it.
    const auto changedBy = [this](const char *statement) {
        return [this, statement](const QString &) {
            MakeDatabase();
            m_Connection.OpenFile(File());
            Exec(QString::fromLatin1(statement));
            m_Connection.Close();
        };
    };
    const Case cases[] = {
        {"no file", [](const QString &) {}, false, DatabaseFailure::Moved},
        {"no file, its folder read-only",
         [&](const QString &) { ASSERT_TRUE(QFile::setPermissions(m_Dir.path(), readOnlyFolder)); }, true,
         DatabaseFailure::CannotCreate},
        {"a folder", [](const QString &file) { ASSERT_TRUE(QDir().mkdir(file)); }, false, DatabaseFailure::Damaged},
        {"not a database",
         [](const QString &file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         false, DatabaseFailure::Damaged},
        {"the list's table dropped", changedBy("DROP TABLE CModInstr"), false, DatabaseFailure::Damaged},
        {"the list's view dropped", changedBy("DROP VIEW Programmi"), false, DatabaseFailure::Damaged},
        {"a file the user may not read",
         [this](const QString &file) {
             MakeDatabase();
             ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
         },
         true, DatabaseFailure::NoAccess},
        {"a folder the user may not search",
         [this](const QString &) {
             MakeDatabase();
             // Searched by no one (root too, as the ordinary user it acts as).
             ASSERT_TRUE(QFile::setPermissions(m_Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ReadOther));
         },
         true, DatabaseFailure::NoAccess},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(File());
        {
            std::optional<UnprivilegedFileAccess> asUser;
            if (c.unprivileged)
                asUser.emplace();
            EXPECT_EQ(OpeningFailure(), c.kind);
        }
        m_Connection.Close();
        QFile::setPermissions(m_Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                QFileDevice::ExeOther);
        QDir().rmdir(File());
        QFile::remove(File());
    }
}

// A disk that does not give the data (EIO), whether at the opening or at a
// read after it, is told as such; SQLite reports it as a damaged page, and
// a page really damaged is still told as damaged, found at the opening or
// after it.
TEST_F(DatabaseOpening, AReadTheDiskDoesNotGiveIsNoDamagedFile)
{
    enum class When { AtTheOpening, AfterTheOpening };
    struct Case {
        const char *what;
        When when;
        bool diskFails; // else the list table's page is spoilt on the file
        std::function<void(ADOConnection &)> read;
        DatabaseFailure kind;
    };
    const auto list = [](ADOConnection &connection) {
        ADORecordset rs;
        rs.Open(QStringLiteral("Programmi"), connection);
    };
    const auto load = [](ADOConnection &connection) {
        ADORecordset rs;
        rs.Open(QStringLiteral("CModInstr"), connection, QStringLiteral("IDProgramma=3"));
    };
    const auto write = [](ADOConnection &connection) {
        ADOTransaction save(connection);
        ADORecordset rs;
        rs.OpenForAdding(QStringLiteral("CModInstr"), connection);
    };
    const Case cases[] = {
        {"the disk fails, at the opening", When::AtTheOpening, true, list, DatabaseFailure::ReadFailed},
        {"the disk fails, at the list", When::AfterTheOpening, true, list, DatabaseFailure::ReadFailed},
        {"the disk fails, at a load", When::AfterTheOpening, true, load, DatabaseFailure::ReadFailed},
        {"the disk fails, at a save", When::AfterTheOpening, true, write, DatabaseFailure::ReadFailed},
        {"a page damaged, found at the opening", When::AtTheOpening, false, list, DatabaseFailure::Damaged},
        {"a page damaged, found at the list", When::AfterTheOpening, false, list, DatabaseFailure::Damaged},
        {"a page damaged, found at a load", When::AfterTheOpening, false, load, DatabaseFailure::Damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeDatabase();
        std::optional<DiskReadFailure> disk;
        const auto fault = [&] {
            if (c.diskFails)
                disk.emplace(File());
            else
                SpoilPageOf(QStringLiteral("CModInstr"));
        };
        if (c.when == When::AtTheOpening)
            fault();
        std::optional<DatabaseFailure> told;
        try {
            m_Connection.OpenFile(File());
            if (c.when == When::AfterTheOpening)
                fault();
            c.read(m_Connection);
        } catch (const DatabaseError &e) {
            told = e.Kind();
            SCOPED_TRACE(e.Description().toStdString());
            EXPECT_EQ(e.Kind(), c.kind);
        }
        EXPECT_TRUE(told.has_value()) << "no failure told";
        if (disk) {
            EXPECT_GT(disk->FailedReads(), 0);
            // Once the disk answers again, the same connection reads.
            disk->Heal();
            if (m_Connection.IsOpen()) {
                EXPECT_NO_THROW(c.read(m_Connection));
            }
        }
        disk.reset();
        m_Connection.Close();
        ASSERT_TRUE(QFile::remove(File()));
    }
}

// SQLite keeps the error number of a failed read or write for the life of
// the connection: after one, the connection asks for a new opening (also
// once a later write of its own went through), on which a page damaged
// later is told as damaged again, not as a failing disk.
TEST_F(DatabaseOpening, AfterAFailedReadOrWriteANewOpeningTellsADamagedPageAsDamaged)
{
    MakeDatabase();
    const auto load = [this] {
        ADORecordset rs;
        rs.Open(QStringLiteral("CModInstr"), m_Connection, QStringLiteral("IDProgramma=3"));
    };
    const auto save = [this] {
        m_Connection.ExecuteProcedure(QStringLiteral("Rinomina"), {QStringLiteral("Forno 2")});
    };
    enum class Fault { Read, EveryWrite, OneWrite };
    struct Case {
        const char *what;
        Fault fault;
        DatabaseFailure told;
        // The file is as the connection's own last write left it, so only
        // the failure asks for the new opening. After a write it could
        // neither finish nor undo, SQLite drops its pages and counts a new
        // data version, which FileChanged tells too.
        bool onlyTheFailureTells;
    };
    const Case cases[] = {
        {"a read the disk did not give", Fault::Read, DatabaseFailure::ReadFailed, true},
        {"writes the disk did not take", Fault::EveryWrite, DatabaseFailure::WriteFailed, false},
        {"a write the disk did not take, then one it took", Fault::OneWrite, DatabaseFailure::WriteFailed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_Connection.OpenFile(File());
        {
            std::optional<DiskReadFailure> reads;
            std::optional<DiskWriteFailure> writes;
            if (c.fault == Fault::Read)
                reads.emplace(File());
            else
                writes.emplace(File(), c.fault == Fault::OneWrite ? 1 : -1);
            try {
                c.fault == Fault::Read ? load() : save();
                ADD_FAILURE() << "the disk did not fail";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(e.Kind(), c.told) << e.Description().toStdString();
            }
        }
        if (c.fault == Fault::OneWrite) {
            EXPECT_NO_THROW(save());
        }
        if (c.onlyTheFailureTells) {
            EXPECT_FALSE(m_Connection.FileChanged());
        }
        EXPECT_TRUE(m_Connection.NeedsNewOpening());
        EXPECT_FALSE(m_Connection.WriteRefused());

        m_Connection.OpenFile(File());
        EXPECT_FALSE(m_Connection.NeedsNewOpening());
        SpoilPageOf(QStringLiteral("CModInstr"));
        try {
            load();
            ADD_FAILURE() << "the damaged page was read";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Kind(), DatabaseFailure::Damaged) << e.Description().toStdString();
        }
        m_Connection.Close();
        ASSERT_TRUE(QFile::remove(File()));
        MakeDatabase();
    }
}

// The file at the path the connection was opened at is looked at again: a
// file moved away, or another file put in its place, asks for a new opening
// (SQLite would go on with the file it holds open). The file moved back is
// the one opened; its renames changed its status, as a write does, and a new
// opening reads it as it is.
TEST_F(DatabaseOpening, AFileNoLongerAtItsPathAsksForANewOpening)
{
    MakeDatabase();
    m_Connection.OpenFile(File());
    EXPECT_FALSE(m_Connection.NeedsNewOpening());
    const QString away = File() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(File(), away));
    EXPECT_FALSE(m_Connection.AtItsPath());
    EXPECT_TRUE(m_Connection.NeedsNewOpening());
    ASSERT_TRUE(QFile::rename(away, File()));
    EXPECT_TRUE(m_Connection.AtItsPath());
    m_Connection.OpenFile(File());
    EXPECT_FALSE(m_Connection.NeedsNewOpening());

    // A copy put in its place is another file.
    const QString copy = File() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(File(), copy));
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(File()).constData()), 0);
    EXPECT_TRUE(m_Connection.NeedsNewOpening());
    m_Connection.OpenFile(File());
    EXPECT_FALSE(m_Connection.NeedsNewOpening());
}

// A look at the file while another program holds the whole database does
// not wait for it: the one busy wait of a command is its own statement's.
// Once the opener requires acts, a table's rows are read or written, and a
// procedure run, only inside an act: outside one the access reaches the
// connection's hook (the tests' own fails the running test) and is refused
// before it touches the file. The list's view reads outside acts; a new
// opening keeps the rule.
struct OutsideActCase {
    const char *what;
    std::function<void(ADOConnection &)> access;
    bool refusedOutside;
};

// What open does, inside an act of the connection: a recordset opened so
// and kept past its act.
void InAnAct(ADOConnection &c, const std::function<void()> &open)
{
    const ADOConnection::ActScope act(c);
    open();
}

// Adds configuration 9's row through rs.
void AddRowOfNine(ADORecordset &rs)
{
    rs.AddNew();
    rs.SetValue(QStringLiteral("IDProgramma"), 9);
    rs.Update();
}

TEST_F(DatabaseOpening, RowsAreReadAndWrittenInsideActsOnly)
{
    MakeDatabase();
    const std::vector<OutsideActCase> cases{
        {"a table read",
         [](ADOConnection &c) {
             ADORecordset rs;
             rs.Open(QStringLiteral("CModInstr"), c);
         },
         true},
        {"a table's rows of one key",
         [](ADOConnection &c) {
             ADORecordset rs;
             rs.Open(QStringLiteral("CModInstr"), c, QStringLiteral("IDProgramma=3"));
         },
         true},
        {"a row added",
         [](ADOConnection &c) {
             ADORecordset rs;
             rs.OpenForAdding(QStringLiteral("CModInstr"), c);
             AddRowOfNine(rs);
         },
         true},
        // A recordset opened in an act and kept past it: what it does after
        // the act is checked by itself, not by its opening.
        {"a row changed through a recordset kept from an act",
         [](ADOConnection &c) {
             ADORecordset rs;
             InAnAct(c, [&] { rs.Open(QStringLiteral("CModInstr"), c, QStringLiteral("IDProgramma=3")); });
             rs.SetValue(QStringLiteral("m_NomeProgramma"), QStringLiteral("Forno 9"));
             rs.Update();
             // Where it is let through, the row is as it was for the cases
             // after it.
             rs.SetValue(QStringLiteral("m_NomeProgramma"), QStringLiteral("Forno 1"));
             rs.Update();
         },
         true},
        {"a row added through a recordset kept from an act",
         [](ADOConnection &c) {
             ADORecordset rs;
             InAnAct(c, [&] { rs.OpenForAdding(QStringLiteral("CModInstr"), c); });
             AddRowOfNine(rs);
         },
         true},
        {"a row deleted through a recordset kept from an act",
         [](ADOConnection &c) {
             ADORecordset rs;
             InAnAct(c, [&] { rs.Open(QStringLiteral("CModInstr"), c, QStringLiteral("IDProgramma=3")); });
             rs.Delete();
             rs.AddNew();
             rs.SetValue(QStringLiteral("IDProgramma"), 3);
             rs.SetValue(QStringLiteral("m_NomeProgramma"), QStringLiteral("Forno 1"));
             rs.Update();
         },
         true},
        {"rows read again through a recordset kept from an act",
         [](ADOConnection &c) {
             ADORecordset rs;
             InAnAct(c, [&] { rs.Open(QStringLiteral("CModInstr"), c); });
             rs.Requery();
         },
         true},
        {"a procedure", [](ADOConnection &c) { c.ExecuteProcedure(QStringLiteral("Rinomina"), {QStringLiteral("X")}); },
         true},
        {"the list's view",
         [](ADOConnection &c) {
             ADORecordset rs;
             rs.Open(QStringLiteral("Programmi"), c);
         },
         false},
    };
    std::vector<QString> hooked;
    ADOConnection::SetOutsideActHook([&](const QString &what) { hooked.push_back(what); });
    struct Restore {
        ~Restore()
        {
            ADOConnection::SetOutsideActHook([](const QString &what) {
                ADD_FAILURE() << "configuration rows read or written outside an act of the archive: "
                              << what.toStdString();
            });
        }
    } restore;
    m_Connection.OpenFile(File());
    for (const OutsideActCase &c : cases) {
        SCOPED_TRACE(c.what);
        hooked.clear();
        // Before the opener requires them, and inside an act, anything goes.
        m_Connection.RequireActs(false);
        EXPECT_NO_THROW(c.access(m_Connection));
        m_Connection.RequireActs(true);
        {
            const ADOConnection::ActScope act(m_Connection);
            EXPECT_NO_THROW(c.access(m_Connection));
        }
        EXPECT_TRUE(hooked.empty());
        const auto rowsBefore = [&] {
            QSqlQuery q(QSqlDatabase::database(m_Connection.QtConnectionName(), false));
            q.exec(QStringLiteral("SELECT count(*), group_concat(m_NomeProgramma) FROM CModInstr"));
            q.next();
            return q.value(0).toString() + q.value(1).toString();
        };
        const QString before = rowsBefore();
        if (c.refusedOutside) {
            EXPECT_THROW(c.access(m_Connection), DatabaseError);
            EXPECT_EQ(hooked.size(), 1u);
            EXPECT_EQ(rowsBefore(), before) << "the refused access changed the file";
        } else {
            EXPECT_NO_THROW(c.access(m_Connection));
            EXPECT_TRUE(hooked.empty());
        }
    }
    // A new opening of the file keeps the rule.
    m_Connection.Close();
    m_Connection.OpenFile(File());
    hooked.clear();
    EXPECT_THROW(cases.front().access(m_Connection), DatabaseError);
    EXPECT_EQ(hooked.size(), 1u);
}

TEST_F(DatabaseOpening, ALookAtTheFileDoesNotWaitForAnotherProgramsLock)
{
    MakeDatabase();
    m_Connection.OpenFile(File());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        other.setDatabaseName(File());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(hold.exec(QStringLiteral("INSERT INTO CModInstr VALUES (4, 'Forno 2')")));

        // Every wait SQLite would make on the connection is counted, and
        // given up at once.
        const QSqlDatabase db = QSqlDatabase::database(m_Connection.QtConnectionName(), false);
        sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
        int waits = 0;
        const auto counting = [](void *count, int) {
            ++*static_cast<int *>(count);
            return 0;
        };
        sqlite3_busy_handler(handle, counting, &waits);
        EXPECT_FALSE(m_Connection.FileChanged());
        EXPECT_EQ(waits, 0) << "the look waited for the lock";
        // A statement of the connection does wait (the count sees it).
        sqlite3_busy_handler(handle, counting, &waits);
        EXPECT_FALSE(QSqlQuery(db).exec(QStringLiteral("SELECT count(*) FROM CModInstr")));
        EXPECT_EQ(waits, 1);

        ASSERT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
        hold = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

// A copy written over the file in place, its header (SQLite's change counter
// and page count) equal to the file's, is found by the file's time and
// size against the connection's own last write; a read that ends after it
// came is no write of the connection's own and hides nothing.
TEST_F(DatabaseOpening, ACopyWrittenInPlaceStaysFoundAfterARead)
{
    MakeDatabase();
    const QString copy = CopyWithOneRowMore();
    const timespec old[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), old, 0), 0);

    m_Connection.OpenFile(File());
    m_Connection.BeginTrans();
    Exec(QStringLiteral("INSERT INTO CModInstr VALUES (7, 'Own')"));
    m_Connection.CommitTrans();
    EXPECT_FALSE(m_Connection.FileChanged());

    QFile from(copy);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    const QByteArray bytes = from.readAll();
    QFile to(File());
    ASSERT_TRUE(to.open(QIODevice::ReadWrite));
    ASSERT_EQ(to.read(32).mid(24, 8), bytes.mid(24, 8)) << "the copy's header is to equal the file's";
    to.seek(0);
    to.resize(0);
    to.write(bytes);
    to.close();
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(File()).constData(), old, 0), 0);

    m_Connection.BeginTrans(ADOConnection::TransactionKind::Read);
    ADORecordset rs;
    rs.Open(QStringLiteral("CModInstr"), m_Connection);
    m_Connection.CommitTrans();
    EXPECT_TRUE(m_Connection.FileChanged());
}

// Every write of the connection's own, whichever way it ends, is noted as
// its own: the times it sets on the file are no change of another program.
TEST_F(DatabaseOpening, AWriteOfTheConnectionsOwnIsNoChange)
{
    MakeDatabase();
    m_Connection.OpenFile(File());
    const auto addRow = [this](int id) {
        ADORecordset rs;
        rs.OpenForAdding(QStringLiteral("CModInstr"), m_Connection);
        rs.AddNew();
        rs.SetValue(QStringLiteral("IDProgramma"), id);
        rs.Update();
    };
    const auto openRow = [this](ADORecordset &rs, int id) {
        rs.Open(QStringLiteral("CModInstr"), m_Connection, QStringLiteral("IDProgramma=%1").arg(id));
        ASSERT_FALSE(rs.Eof());
    };
    const std::pair<const char *, std::function<void()>> writes[] = {
        {"a write transaction",
         [&] {
             ADOTransaction save(m_Connection);
             addRow(4);
             save.Commit();
         }},
        {"a row added outside a transaction", [&] { addRow(5); }},
        {"a row changed outside a transaction",
         [&] {
             ADORecordset rs;
             openRow(rs, 5);
             rs.SetValue(QStringLiteral("m_NomeProgramma"), QStringLiteral("Forno 5"));
             rs.Update();
         }},
        {"a row deleted outside a transaction",
         [&] {
             ADORecordset rs;
             openRow(rs, 5);
             rs.Delete();
         }},
        {"a procedure",
         [&] { m_Connection.ExecuteProcedure(QStringLiteral("Rinomina"), {QStringLiteral("Forno 2")}); }},
    };
    for (const auto &[what, write] : writes) {
        SCOPED_TRACE(what);
        WaitForTheFileClockToPass(File());
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(File()).constData(), &before), 0);
        write();
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(File()).constData(), &after), 0);
        ASSERT_NE(after.st_ctim.tv_nsec + after.st_ctim.tv_sec * 1'000'000'000LL,
                  before.st_ctim.tv_nsec + before.st_ctim.tv_sec * 1'000'000'000LL)
            << "the write did not reach the file";
        EXPECT_FALSE(m_Connection.FileChanged());
    }
}

// A change another program made to the file is seen by the look at the file
// at the path, each of these by one part of the look alone: the file's
// status change time (no copier can set it: a copy written in place whose
// size, header and modification time equal the file's), the file at the
// path (another file renamed over it) and SQLite's data version (another
// connection's commit). The last two are asked after a write of the
// connection's own that ended after the change: its note takes the file's
// times as its own, but neither another file nor another connection's
// commit.
TEST_F(DatabaseOpening, AChangeOfAnotherProgramIsSeenByTheLookAtTheFile)
{
    // A write transaction of the connection's own that writes nothing (SQLite
    // refuses a write to a file no longer at its path).
    const auto ownWrite = [this] {
        m_Connection.BeginTrans();
        m_Connection.CommitTrans();
    };
    const auto statOf = [](const QString &file) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st;
    };
    struct Case {
        const char *what;
        std::function<void(const QString &copy)> change;
    };
    const Case cases[] = {
        {"a copy written in place, its size, header and modification time the file's",
         [&](const QString &copy) {
             // A change within the tick of the connection's own last write
             // is stamped with its time: no look at the times sees it.
             WaitForTheFileClockToPass(File());
             const struct stat own = statOf(File());
             QFile from(copy);
             ASSERT_TRUE(from.open(QIODevice::ReadOnly));
             const QByteArray bytes = from.readAll();
             const int fd = ::open(QFile::encodeName(File()).constData(), O_WRONLY | O_TRUNC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
             const timespec times[2] = {own.st_atim, own.st_mtim};
             ASSERT_EQ(::futimens(fd, times), 0);
             ::close(fd);
             const struct stat now = statOf(File());
             ASSERT_EQ(now.st_size, own.st_size);
             ASSERT_EQ(now.st_mtim.tv_sec, own.st_mtim.tv_sec);
             ASSERT_EQ(now.st_mtim.tv_nsec, own.st_mtim.tv_nsec);
         }},
        {"another file renamed over the path before a write of the connection's own ended",
         [&](const QString &) {
             const QString same = File() + QStringLiteral(".same");
             ASSERT_TRUE(QFile::copy(File(), same));
             ASSERT_EQ(std::rename(QFile::encodeName(same).constData(), QFile::encodeName(File()).constData()), 0);
             ownWrite();
         }},
        {"another connection's commit before a write of the connection's own ended",
         [&](const QString &) {
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                 db.setDatabaseName(File());
                 ASSERT_TRUE(db.open());
                 ASSERT_TRUE(QSqlQuery(db).exec(
                     QStringLiteral("UPDATE CModInstr SET m_NomeProgramma = 'Forno 9' WHERE IDProgramma = 3")));
                 db.close();
             }
             QSqlDatabase::removeDatabase(QStringLiteral("other"));
             ownWrite();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeDatabase();
        // A copy with one change, as the connection's own write makes one:
        // both headers count one change more.
        const QString copy = CopyWithOneRowMore();

        m_Connection.OpenFile(File());
        m_Connection.BeginTrans();
        Exec(QStringLiteral("INSERT INTO CModInstr VALUES (7, 'Own')"));
        m_Connection.CommitTrans();
        EXPECT_FALSE(m_Connection.FileChanged());
        QFile own(File());
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        QFile theirs(copy);
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
        // SQLite's change counter, page count and free-page list.
        ASSERT_EQ(own.read(40).mid(24), theirs.read(40).mid(24)) << "the copy's header is to equal the file's";
        own.close();
        theirs.close();

        c.change(copy);
        EXPECT_TRUE(m_Connection.FileChanged());
        m_Connection.Close();
        ASSERT_TRUE(QFile::remove(File()));
        ASSERT_TRUE(QFile::remove(copy));
    }
}

// The rows of a table are read page by page while the cursor walks them: a
// read failing half-way through is a failure, never a table shorter than
// the one stored.
TEST_F(DatabaseOpening, AReadFailingHalfWayThroughTheRowsIsNoEndOfTheRows)
{
    MakeDatabase();
    m_Connection.OpenFile(File());
    Exec(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 10 UNION ALL SELECT n + 1 FROM k WHERE n < 2009) INSERT INTO "
                        "CModInstr SELECT n, printf('%.200c', 'x') FROM k"));
    const int stored = 2001;
    int failedHalfWay = 0;
    for (int reads = 0; reads < 40; ++reads) {
        SCOPED_TRACE(reads);
        // A new opening reads every page of the table from the disk.
        m_Connection.OpenFile(File());
        DiskReadFailure disk(File(), reads);
        ADORecordset rs;
        try {
            rs.Open(QStringLiteral("CModInstr"), m_Connection);
            EXPECT_EQ(rs.RecordCount(), stored);
            EXPECT_EQ(disk.FailedReads(), 0);
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Kind(), DatabaseFailure::ReadFailed) << e.Description().toStdString();
            EXPECT_FALSE(rs.IsOpen());
            failedHalfWay += reads > 2 ? 1 : 0;
        }
    }
    // The failures did fall among the table's pages, not only at its start.
    EXPECT_GT(failedHalfWay, 10);
}

// SQLite opens a file it may not write read-only, and stays so when the file
// becomes writable: the connection notes the refused write, and a new
// opening writes. A read-only folder is told apart by its own code.
TEST_F(DatabaseOpening, AWriteRefusedReadOnlyAsksForANewOpeningThatThenWrites)
{
    MakeDatabase();
    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    const QString insert = QStringLiteral("INSERT INTO CModInstr VALUES (4, 'Forno 2')");
    {
        UnprivilegedFileAccess asUser;
        m_Connection.OpenFile(File());
        EXPECT_FALSE(m_Connection.WriteRefused());
        ADORecordset list;
        list.Open(QStringLiteral("CModInstr"), m_Connection);
        list.AddNew();
        list.SetValue(QStringLiteral("IDProgramma"), 4);
        try {
            list.Update();
            ADD_FAILURE() << "the row was written";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Kind(), DatabaseFailure::ReadOnly) << e.Description().toStdString();
        }
        EXPECT_TRUE(m_Connection.WriteRefused());
    }
    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadOther | QFileDevice::WriteOther));
    {
        UnprivilegedFileAccess asUser;
        // The same connection is still read-only...
        QSqlQuery q(QSqlDatabase::database(m_Connection.QtConnectionName(), false));
        EXPECT_FALSE(q.exec(insert));
        // ...a new opening is not.
        m_Connection.OpenFile(File());
        EXPECT_FALSE(m_Connection.WriteRefused());
        ADORecordset list;
        list.Open(QStringLiteral("CModInstr"), m_Connection);
        list.AddNew();
        list.SetValue(QStringLiteral("IDProgramma"), 4);
        EXPECT_NO_THROW(list.Update());
        m_Connection.Close();
    }
}

} // namespace
