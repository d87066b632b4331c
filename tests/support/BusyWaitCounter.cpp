#include "BusyWaitCounter.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Sleep = int (*)(sqlite3_vfs *, int);

std::atomic<std::int64_t> g_Slept{0};
sqlite3_vfs *g_Vfs = nullptr;
Sleep g_Original = nullptr;

// SQLite's sleep, counted and not slept. The return value is the time slept,
// as the file layer's own sleep returns it.
int CountedSleep(sqlite3_vfs *, int microseconds)
{
    g_Slept += microseconds;
    return microseconds;
}

} // namespace

BusyWaitCounter::BusyWaitCounter()
{
    EXPECT_EQ(g_Vfs, nullptr) << "one BusyWaitCounter at a time";
    g_Slept = 0;
    g_Vfs = sqlite3_vfs_find(nullptr);
    if (g_Vfs == nullptr) {
        ADD_FAILURE() << "SQLite has no default file layer";
        return;
    }
    g_Original = g_Vfs->xSleep;
    g_Vfs->xSleep = CountedSleep;
}

BusyWaitCounter::~BusyWaitCounter()
{
    if (g_Vfs != nullptr)
        g_Vfs->xSleep = g_Original;
    g_Vfs = nullptr;
    g_Original = nullptr;
}

std::int64_t BusyWaitCounter::Slept() const
{
    return g_Slept;
}

std::int64_t BusyWaitCounter::Waits(std::int64_t slept, int timeoutMs)
{
    return timeoutMs > 0 ? slept / (std::int64_t{timeoutMs} * 1000) : 0;
}
