#pragma once
#include <QString>
#include <functional>

// While it lives, each transaction begun on one QtSql connection runs
// `before` first: as its statement "BEGIN IMMEDIATE" or "BEGIN DEFERRED"
// starts, before SQLite takes any lock for it, so another connection may
// still commit there and another file may still come to the path. It
// watches the connection by its name through every opening: a connection
// closed and opened again (a new SQLite handle) is watched as well.
// `before` is given the number of the transaction begun (1 for the first)
// and answers whether to go on watching; once it answers false it runs no
// more. One at a time.
class BeginHook {
public:
    BeginHook(const QString &qtConnectionName, std::function<bool(int begun)> before);
    ~BeginHook();
    BeginHook(const BeginHook &) = delete;
    BeginHook &operator=(const BeginHook &) = delete;

    // The transactions begun on the connection while `before` was run for
    // them.
    int Begun() const;
};
