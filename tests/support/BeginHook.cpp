#include "BeginHook.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

std::atomic<bool> g_Active{false};
// Runs `before` for the transactions begun (false once it answered false).
bool g_Watching = false;
// `before` is running: the statements it makes itself are not watched.
bool g_Running = false;
QString g_Connection;
std::function<bool(int)> g_Before;
int g_Begun = 0;

// The SQLite handle of the QtSql connection of that name, when it is open.
sqlite3 *HandleOf(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return nullptr;
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen() || db.driver() == nullptr)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool IsBegin(const char *sql)
{
    return sql != nullptr && (std::strcmp(sql, "BEGIN IMMEDIATE") == 0 || std::strcmp(sql, "BEGIN DEFERRED") == 0);
}

// SQLite's statement trace: called as a statement starts to run, before
// its first instruction (a BEGIN's lock comes after).
int OnStatement(unsigned type, void *, void *statement, void *)
{
    if (type != SQLITE_TRACE_STMT || !g_Watching || g_Running)
        return 0;
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    if (!IsBegin(sqlite3_sql(stmt)) || sqlite3_db_handle(stmt) != HandleOf(g_Connection))
        return 0;
    g_Running = true;
    const bool goOn = g_Before(++g_Begun);
    g_Running = false;
    if (!goOn)
        g_Watching = false;
    return 0;
}

void Trace(sqlite3 *db)
{
    if (db != nullptr)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, OnStatement, nullptr);
}

// Every connection opened while the hook lives is traced (the statement
// tells whether it is the one watched): the connection watched may be
// opened anew under its name.
int TraceNewConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    Trace(db);
    return SQLITE_OK;
}

using Entry = void (*)();

Entry EntryPoint()
{
    return reinterpret_cast<Entry>(&TraceNewConnection);
}

} // namespace

BeginHook::BeginHook(const QString &qtConnectionName, std::function<bool(int begun)> before)
{
    EXPECT_FALSE(g_Active.exchange(true)) << "one begin hook at a time";
    g_Connection = qtConnectionName;
    g_Before = std::move(before);
    g_Begun = 0;
    g_Running = false;
    g_Watching = true;
    EXPECT_EQ(sqlite3_auto_extension(EntryPoint()), SQLITE_OK);
    Trace(HandleOf(g_Connection));
}

BeginHook::~BeginHook()
{
    g_Watching = false;
    sqlite3_cancel_auto_extension(EntryPoint());
    // Connections opened meanwhile keep a trace that does nothing now; the
    // one watched loses it.
    if (sqlite3 *db = HandleOf(g_Connection))
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
    g_Before = nullptr;
    g_Active = false;
}

int BeginHook::Begun() const
{
    return g_Begun;
}
