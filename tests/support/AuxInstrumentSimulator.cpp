/*
 * Runs a simulated instrument's serial interface on the master side of a pseudo-terminal, in a
 * thread the constructor starts. The thread reads bytes, cuts them into CR-terminated commands and
 * records each one. It may then run a pending strike on another thread and skip silent or
 * wrong-speed lines. After the answer delay it writes the reply built by answer(), whole or in
 * pieces with pauses. Test-thread setters share state with that thread through m_Mutex (setup,
 * refused line, line reply, strike) or atomics (silence, delay, dump pause, stop). Stop, also run
 * by the destructor, sets the flag and joins.
 */
#include "AuxInstrumentSimulator.h"

#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace testsim {

namespace {

const QByteArray kLineEnd("\r\n");

// "menu>parameter=" of a command line; empty when it has no "=".
QString lineKey(const QString &line)
{
    // The key keeps the "=" so that "A>B=1" and "A>BC=1" give different keys, "A>B=" and "A>BC=".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq + 1);
}

void replaceOrAppend(QStringList &setup, const QString &line)
{
    const QString key = lineKey(line);
    for (QString &existing : setup) {
        // Keys compare without case, so "a>b=1" replaces "A>B=0" in place; only the first match is
        // replaced, otherwise the line is appended.
        if (lineKey(existing).compare(key, Qt::CaseInsensitive) == 0) {
            existing = line;
            return;
        }
    }
    setup << line;
}

} // namespace

AuxInstrumentSimulator::AuxInstrumentSimulator(testpty::PtyPair &pair, speed_t speed)
    : m_Pair(pair), m_Speed(speed), m_Thread([this] { run(); })
{
}

AuxInstrumentSimulator::~AuxInstrumentSimulator()
{
    Stop();
}

void AuxInstrumentSimulator::Stop()
{
    // The thread checks m_Stop at least every 20 ms of poll and every 5 ms of sleepFor. The
    // joinable check lets Stop run twice, as it does when the destructor follows an explicit Stop.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

void AuxInstrumentSimulator::SetSetup(const QStringList &lines)
{
    std::lock_guard lock(m_Mutex);
    m_Setup = lines;
}

QStringList AuxInstrumentSimulator::Setup() const
{
    std::lock_guard lock(m_Mutex);
    return m_Setup;
}

void AuxInstrumentSimulator::SetSilent(bool silent)
{
    m_Silent = silent;
}

void AuxInstrumentSimulator::SetAnswerDelay(int ms)
{
    m_AnswerDelayMs = ms;
}

void AuxInstrumentSimulator::SetDumpPause(int ms, int count)
{
    // The two values are separate atomics, and run reads each once per command.
    m_DumpPauseMs = ms;
    m_DumpPauseCount = count;
}

void AuxInstrumentSimulator::SetLineReply(const QByteArray &reply)
{
    std::lock_guard lock(m_Mutex);
    m_LineReply = reply;
}

void AuxInstrumentSimulator::RefuseLine(const QString &line)
{
    std::lock_guard lock(m_Mutex);
    m_Refused = line;
}

void AuxInstrumentSimulator::BeforeAnswering(CommandPredicate when, QObject *context, std::function<void()> action)
{
    std::lock_guard lock(m_Mutex);
    m_StrikeWhen = std::move(when);
    m_StrikeContext = context;
    m_StrikeAction = std::move(action);
}

QStringList AuxInstrumentSimulator::Received() const
{
    std::lock_guard lock(m_Mutex);
    return m_Received;
}

QList<QByteArray> AuxInstrumentSimulator::answer(const QString &command)
{
    std::lock_guard lock(m_Mutex);
    // Every reply starts with the command's echo. A READ reply is a list of pieces, the echo first
    // and then one piece per setup line, which are the points where a dump may pause.
    const QByteArray echo = command.toLatin1() + kLineEnd;
    if (command == QLatin1String("READ")) {
        QList<QByteArray> pieces{echo};
        for (const QString &line : m_Setup)
            pieces << line.toLatin1() + kLineEnd;
        return pieces;
    }
    if (command == QLatin1String("WRITE")) {
        m_Writing = true;
        // Writing starts from a copy of the setup, so a WRITE without END leaves the setup as it
        // was.
        m_Pending = m_Setup;
        return {echo + QByteArray("\xAF?", 2) + kLineEnd};
    }
    if (command == QLatin1String("END")) {
        // END commits the pending lines only after a WRITE, and answers the same way either way.
        if (m_Writing)
            m_Setup = m_Pending;
        m_Writing = false;
        return {echo + "EX" + kLineEnd};
    }
    if (!m_Writing || lineKey(command).isEmpty() || command == m_Refused)
        return {echo + "ER" + kLineEnd};
    replaceOrAppend(m_Pending, command);
    // A custom line reply goes out as given, with no CR LF added.
    return {echo + (m_LineReply.isEmpty() ? QByteArray("OK") + kLineEnd : m_LineReply)};
}

bool AuxInstrumentSimulator::strikeOn(const QString &command)
{
    std::unique_lock lock(m_Mutex);
    // The predicate sees the count including this command, because run appends it to m_Received
    // first. Without a strike, the answer proceeds at once.
    if (!m_StrikeWhen || !m_StrikeContext || !m_StrikeWhen(command, m_Received.size()))
        return true;
    // Cleared before the action is queued, so the strike fires once.
    m_StrikeWhen = {};
    m_StrikeDone = false;
    // The action runs in context's thread through its event loop. It takes m_Mutex, which wait_for
    // releases while waiting; if that loop never runs, only Stop ends the wait.
    QMetaObject::invokeMethod(
        m_StrikeContext,
        [this, action = std::move(m_StrikeAction)] {
            if (action)
                action();
            std::lock_guard done(m_Mutex);
            m_StrikeDone = true;
            m_StrikeRan.notify_all();
        },
        Qt::QueuedConnection);
    // The answer waits for the action however long its thread takes to get
    // there; only the end of the simulator stops the wait.
    while (!m_StrikeDone && !m_Stop)
        m_StrikeRan.wait_for(lock, std::chrono::milliseconds(20));
    return !m_Stop;
}

bool AuxInstrumentSimulator::sleepFor(int ms)
{
    // Sleeps in steps of 5 ms, so 12 ms actually sleeps 15 ms, and a stop is noticed within one
    // step.
    for (int waited = 0; waited < ms && !m_Stop; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m_Stop;
}

void AuxInstrumentSimulator::run()
{
    QByteArray pending;
    while (!m_Stop) {
        pollfd p{m_Pair.MasterFd(), POLLIN, 0};
        // The 20 ms timeout lets the loop see m_Stop even when nothing arrives.
        const int ready = ::poll(&p, 1, 20);
        if (ready <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // The program has no end open right now.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(m_Pair.MasterFd(), buf, sizeof buf);
        if (n <= 0)
            continue;
        // Bytes are kept until a CR arrives, so a command split across reads is joined.
        pending.append(buf, n);
        qsizetype cr;
        while ((cr = pending.indexOf('\r')) >= 0) {
            QByteArray bytes = pending.left(cr);
            pending.remove(0, cr + 1);
            // Every LF is removed, so the LF of a CR LF, which arrives at the start of the next
            // command, does not end up in it.
            bytes.replace('\n', QByteArray());
            const QString command = QString::fromLatin1(bytes);
            {
                std::lock_guard lock(m_Mutex);
                // Recorded before the strike and the silence check, so Received lists commands
                // never answered.
                m_Received << command;
            }
            if (!strikeOn(command))
                return;
            // Wrong speed: the instrument hears only noise.
            if (m_Silent || m_Pair.LineSpeed() != m_Speed)
                continue;
            if (!sleepFor(m_AnswerDelayMs))
                return;
            const QList<QByteArray> pieces = answer(command);
            // Both pause settings are read once, so changes during a dump take effect from the
            // next command.
            const int pause = m_DumpPauseMs;
            const int pauses = m_DumpPauseCount;
            if (pause <= 0) {
                // One write: a reply without pauses reaches the program
                // whole, even when this thread is held between two pieces
                // longer than the program's quiet gap.
                m_Pair.Write(pieces.join());
                continue;
            }
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                // A pause comes before piece i when i is at most the count, or always with a
                // negative count. For example, a count of 1 with echo and three lines pauses only
                // before the first line.
                if (i > 0 && pause > 0 && (pauses < 0 || i <= pauses)) {
                    // Bytes written so far reach the program before the pause.
                    if (!sleepFor(pause))
                        return;
                }
                m_Pair.Write(pieces[i]);
            }
        }
    }
}

::testing::AssertionResult SentInOrder(const QStringList &received, const QStringList &expected,
                                       const QStringList &trace)
{
    // Runs of the same command collapse into one entry. For example, {A, A, B} gives once {A, B}
    // and repeats 1, which needs at least one time-out line in the trace.
    QStringList once;
    qsizetype repeats = 0;
    for (const QString &command : received) {
        if (!once.isEmpty() && once.last() == command)
            ++repeats;
        else
            once << command;
    }
    // Counts the trace lines that contain this text anywhere.
    const qsizetype timeOuts = trace.filter(QStringLiteral("Errore di timeout nr.")).size();
    if (once == expected && repeats <= timeOuts)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (once == expected ? "a command repeated without a time-out before it"
                                                              : "other commands than expected")
                                         << "\nexpected:\n"
                                         << expected.join('\n').toStdString() << "\nreceived:\n"
                                         << received.join('\n').toStdString() << "\ntrace:\n"
                                         << trace.join('\n').toStdString();
}

} // namespace testsim
