/*
 * Opens a raw pseudo-terminal pair for a test and runs an instrument on its master side in a
 * thread of its own. PtyPeer's thread polls the master, gathers bytes into a request by a quiet
 * gap or a fixed length, and records each request under a mutex for Requests. When the line speed
 * matches, or none is required, it writes the responder's answer pieces back through
 * PtyPair::Write.
 */
#include "PtyPair.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testpty {

namespace {

void makeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return;
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
}

} // namespace

PtyPair::PtyPair()
{
    char name[256] = {};
    int master = -1;
    int slave = -1;
    // On failure both descriptors stay -1, which IsOpen reports.
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    // Both ends raw, so bytes pass unchanged with no echo or line editing.
    makeRaw(slave);
    makeRaw(master);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_Master = master;
    m_Slave = slave;
    m_SlavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    CloseMaster();
    if (m_Slave >= 0)
        ::close(m_Slave);
}

// On Linux the master reports the terminal settings of the slave side.
speed_t PtyPair::LineSpeed() const
{
    termios t{};
    if (m_Master < 0 || ::tcgetattr(m_Master, &t) != 0)
        return 0;
    return ::cfgetospeed(&t);
}

bool PtyPair::Write(const QByteArray &bytes) const
{
    qsizetype done = 0;
    while (m_Master >= 0 && done < bytes.size()) {
        // A short write advances done and the loop writes the rest; EINTR retries.
        const ssize_t n = ::write(m_Master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    // A closed master stops the loop early and gives false, unless there was nothing to write.
    return done == bytes.size();
}

int PtyPair::WaitingForTheProgram() const
{
    int count = 0;
    if (m_Slave < 0 || ::ioctl(m_Slave, FIONREAD, &count) != 0)
        return -1;
    return count;
}

void PtyPair::CloseMaster()
{
    if (m_Master >= 0)
        ::close(m_Master);
    m_Master = -1;
}

// m_Thread is declared last, so it is built after every member run uses.
PtyPeer::PtyPeer(PtyPair &pair, Responder responder, speed_t requiredSpeed, qsizetype requestLength)
    : m_Pair(pair), m_Responder(std::move(responder)), m_RequiredSpeed(requiredSpeed), m_RequestLength(requestLength),
      m_Thread([this] { run(); })
{
}

PtyPeer::~PtyPeer()
{
    Stop();
}

void PtyPeer::Stop()
{
    // run checks the flag at each poll, at most 50 ms apart, and between answer pieces, so join
    // returns soon after.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

QList<PtyPeer::Request> PtyPeer::Requests() const
{
    std::lock_guard lock(m_Mutex);
    return m_Requests;
}

void PtyPeer::run()
{
    constexpr int kQuietMs = 20;
    QByteArray request;
    while (!m_Stop) {
        pollfd p{m_Pair.MasterFd(), POLLIN, 0};
        // Waits up to 50 ms while nothing is gathered, 20 ms otherwise: a timeout with bytes held
        // ends a request.
        const int ready = ::poll(&p, 1, request.isEmpty() ? 50 : kQuietMs);
        if (ready > 0 && (p.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(m_Pair.MasterFd(), buf, sizeof buf);
            if (n > 0) {
                request.append(buf, n);
                // Without a length, reading goes on until a poll times out; with length 4, until 4
                // or more bytes are held.
                if (m_RequestLength == 0 || request.size() < m_RequestLength)
                    continue;
            }
        }
        if (ready > 0 && !(p.revents & POLLIN)) {
            // Hang-up without data: the program has no end open right now.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // With a length, a timeout on a partial request keeps waiting, however long the pause.
        if (request.isEmpty() || request.size() < m_RequestLength)
            continue;
        // With a length, only one frame is taken and any surplus stays for the next: 6 bytes at
        // length 4 leave 2.
        const QByteArray received = m_RequestLength > 0 ? request.left(m_RequestLength) : request;
        request.remove(0, received.size());
        {
            // Recorded before the speed check, so Requests shows what the program sent even at a
            // wrong speed.
            std::lock_guard lock(m_Mutex);
            m_Requests.append({received});
        }
        if (m_RequiredSpeed != 0 && m_Pair.LineSpeed() != m_RequiredSpeed)
            continue; // wrong speed: the instrument hears only noise
        for (const Piece &piece : m_Responder(received)) {
            if (piece.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(piece.delayMs));
            if (m_Stop)
                return;
            m_Pair.Write(piece.bytes);
        }
    }
}

} // namespace testpty
