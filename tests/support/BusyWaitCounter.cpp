/*
 * Swaps the sleep of SQLite's default file layer for CountedSleep, which adds to a shared total
 * and returns at once, and the destructor puts the original back. The total, the layer and the
 * pending callback are file-level globals, so only one counter can work at a time. AfterSleeping
 * arms a one-shot callback that fires from inside whichever sleep reaches its threshold.
 */
#include "BusyWaitCounter.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Sleep = int (*)(sqlite3_vfs *, int);

std::atomic<std::int64_t> g_Slept{0};
sqlite3_vfs *g_Vfs = nullptr;
Sleep g_Original = nullptr;
std::int64_t g_ThenAt = 0;
std::function<void()> g_Then;

// SQLite's sleep, counted and not slept. The return value is the time slept,
// as the file layer's own sleep returns it.
int CountedSleep(sqlite3_vfs *, int microseconds)
{
    g_Slept += microseconds;
    if (g_Then && g_Slept >= g_ThenAt) {
        // Moved out and cleared before it runs, so it runs once even if SQLite sleeps again while
        // it runs.
        const std::function<void()> then = std::move(g_Then);
        g_Then = nullptr;
        then();
    }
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
    g_Then = nullptr;
}

std::int64_t BusyWaitCounter::Slept() const
{
    return g_Slept;
}

void BusyWaitCounter::AfterSleeping(std::int64_t microseconds, std::function<void()> then)
{
    // The threshold is counted from now: with 3000000 already slept and 500000 asked, the callback
    // fires once the total reaches 3500000.
    g_ThenAt = g_Slept + microseconds;
    g_Then = std::move(then);
}

std::int64_t BusyWaitCounter::Waits(std::int64_t slept, int timeoutMs)
{
    // 7000000 slept at a 2000 ms timeout gives 7000000 / 2000000 = 3 waits; a zero or negative
    // timeout gives 0 and no division.
    return timeoutMs > 0 ? slept / (std::int64_t{timeoutMs} * 1000) : 0;
}
