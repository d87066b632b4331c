#pragma once
#include <cstdint>
#include <functional>

// While it lives, SQLite's sleeps take no time and are counted instead: the
// sleep of SQLite's default file layer (the one every connection of the
// program and of the tests opens on) adds the microseconds it is asked for
// and returns at once. SQLite's busy handler, set by a busy timeout, stops
// after the sleeps it asked for add up to the timeout (it counts its calls,
// it does not read the clock), so each busy wait adds exactly the timeout:
// the number of busy waits is the time asked for divided by the timeout. One
// at a time.
class BusyWaitCounter {
public:
    BusyWaitCounter();
    ~BusyWaitCounter();
    BusyWaitCounter(const BusyWaitCounter &) = delete;
    BusyWaitCounter &operator=(const BusyWaitCounter &) = delete;

    // The microseconds of sleep asked for since the counter began.
    std::int64_t Slept() const;
    // Runs `then` once, from within the sleep that brings what SQLite has
    // slept since this call to `microseconds` or more: another program that
    // lets go of the database while the program waits for it.
    void AfterSleeping(std::int64_t microseconds, std::function<void()> then);
    // The busy waits of a connection whose busy timeout is timeoutMs those
    // microseconds make, rounded down.
    static std::int64_t Waits(std::int64_t slept, int timeoutMs);
};
