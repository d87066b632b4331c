#pragma once
#include <QString>
#include <chrono>
#include <cstddef>
#include <vector>

// The writes this test program makes to a terminal device, timed by the
// writing thread as each write call returns. The program starts its pause
// before the next piece of a paced frame only after that, so the gaps between
// these times cannot be shorter than the program's pauses however late a
// reader on the other end of the line gets to the bytes.
namespace linewrites {

struct LineWrite {
    std::size_t bytes = 0;
    std::chrono::steady_clock::time_point at;
};

// Records the writes to the device at `path` while it lives (one recorder
// at a time).
class Recorder {
public:
    explicit Recorder(const QString &path);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    std::vector<LineWrite> Writes() const;
};

} // namespace linewrites
