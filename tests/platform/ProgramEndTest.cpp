// The process ending while the program's connection is open: through
// EndProgram, through exit() called inside the event loop, as Qt's X11
// platform plugin does when the display goes away, and through the end of
// the application's event loop. Each end runs in a child process of its own
// (a fork of the test), on a real configuration database with or without a
// write transaction open; the child must end with its own status, never by a
// signal, and leave the file whole with the open transaction rolled back.
#include "ADOConnection.h"
#include "CTemplateDatabase.h"
#include "ProgramExit.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Statuses the child uses for its own troubles, none of them an end tested.
constexpr int kChildSetupFailed = 90;
constexpr int kChildLoopReturned = 91;
constexpr int kChildConnectionLeftOpen = 92;

// The configuration row the open transaction adds (never one the template
// holds).
constexpr int kUncommittedId = 77;

enum class End {
    // EndProgram, the program's fatal end.
    EndProgram,
    // exit() inside the event loop, as Qt's X11 platform plugin calls it
    // when the display is lost.
    Exit,
    // The application's event loop quits (the main window's Exit, the end of
    // the session) and the process ends as main does, with exec's status.
    Quit,
};

struct Case {
    const char *name;
    End end;
    int status;
    bool transactionOpen;
    // The end comes inside a nested event loop, as while a box is open.
    bool nestedLoop;
};

// The child: opens the program's connection on the database, starts what
// the case asks for and ends in the event loop. Never returns.
[[noreturn]] void RunChild(const QString &database, const Case &c)
{
    // A crash must not leave a core file behind.
    const rlimit noCore{};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The program's own EndProgram, which exits the process.
    SetEndProgramHook({});
    try {
        g_Connection.OpenFile(database);
        if (c.transactionOpen) {
            g_Connection.BeginTrans();
            QSqlQuery q(QSqlDatabase::database(g_Connection.QtConnectionName(), false));
            if (!q.exec(QStringLiteral("INSERT INTO CounterProgrammi (IDProgramma) VALUES (%1)").arg(kUncommittedId)))
                ::_exit(kChildSetupFailed);
        }
    } catch (...) {
        ::_exit(kChildSetupFailed);
    }
    const auto endNow = [c] {
        switch (c.end) {
        case End::EndProgram: EndProgram(c.status);
        case End::Exit: std::exit(c.status);
        case End::Quit: QCoreApplication::exit(c.status); return;
        }
    };
    QTimer::singleShot(0, [c, endNow] {
        if (!c.nestedLoop) {
            endNow();
            return;
        }
        QEventLoop box;
        QTimer::singleShot(0, endNow);
        box.exec();
    });
    if (c.end == End::Quit) {
        const int status = QCoreApplication::exec();
        // main returns here and the application object goes, taking QtSql's
        // connections with it: the connection must be closed by now.
        std::exit(g_Connection.IsOpen() ? kChildConnectionLeftOpen : status);
    }
    QEventLoop loop;
    loop.exec();
    ::_exit(kChildLoopReturned);
}

std::string Describe(int wstatus)
{
    if (WIFEXITED(wstatus))
        return "exit status " + std::to_string(WEXITSTATUS(wstatus));
    if (WIFSIGNALED(wstatus))
        return std::string("signal ") + ::strsignal(WTERMSIG(wstatus));
    return "status " + std::to_string(wstatus);
}

TEST(ProgramEnd, ClosesTheProgramsConnectionOnEveryEnd)
{
    const Case cases[] = {
        {"EndProgram, write transaction open", End::EndProgram, 3, true, false},
        {"exit(1) in the event loop, idle", End::Exit, 1, false, false},
        {"exit(1) in a box's event loop, write transaction open", End::Exit, 1, true, true},
        {"the application's event loop quits, write transaction open", End::Quit, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScopedProgramFolder folder;
        const QString database = folder.File(QString::fromLatin1(kProgramDatabaseFileName));
        CreateTemplateDatabase(database);

        std::fflush(nullptr); // nothing buffered is written twice
        const pid_t child = ::fork();
        ASSERT_NE(child, -1) << std::strerror(errno);
        if (child == 0)
            RunChild(database, c);
        int wstatus = 0;
        ASSERT_EQ(::waitpid(child, &wstatus, 0), child) << std::strerror(errno);
        EXPECT_EQ(Describe(wstatus), "exit status " + std::to_string(c.status));

        // Closed, not abandoned: no journal is left for the next opening to
        // roll back.
        EXPECT_FALSE(QFile::exists(database + QStringLiteral("-journal")));
        ADOConnection db;
        db.OpenFile(database);
        QSqlQuery q(QSqlDatabase::database(db.QtConnectionName(), false));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(
            q.exec(
                QStringLiteral("SELECT count(*) FROM CounterProgrammi WHERE IDProgramma = %1").arg(kUncommittedId)) &&
            q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        q = QSqlQuery();
        db.Close();
    }
}

} // namespace
