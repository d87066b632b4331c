#pragma once
#include <QFile>
#include <QString>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Sleeps until the clock the kernel stamps files with has passed the file's
// status change time, so that the next change of the file is stamped with
// another time. The kernel takes that clock at its tick (a few
// milliseconds): two changes within one tick may be stamped alike, and no
// look at the file's times tells them apart.
inline void WaitForTheFileClockToPass(const QString &file)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    for (;;) {
        timespec now{};
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
        if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
            return;
        const timespec step{0, 1'000'000};
        ::nanosleep(&step, nullptr);
    }
}
