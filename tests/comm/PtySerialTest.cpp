// The serial control and the frame transport on real pseudo-terminals, with
// a small instrument on the other end.
#include "SerialTestSupport.h"
#include "CTapiComm.h"
#include "LineWrites.h"
#include "PtyPair.h"
#include "SerialControl.h"
#include "SerialPorts.h"
#include "WindowTimer.h"

#include "TraceCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using testpty::Answer;
using testpty::PtyPair;
using testpty::PtyPeer;

namespace {

using serialtest::ScopedSerialPorts;

// Spins a local event loop for the given milliseconds, so the serial objects' timers and notifiers
// keep firing while the test waits; a plain sleep would let no input be read or dropped.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Both frames are built with an explicit size, because a QByteArray made from a bare C string
// stops at the first zero byte and the frames hold zero bytes.
const QByteArray kRequest("\x01\x04\x00\x00\x00\x01\x31\xCA", 8);
const QByteArray kReply("\x01\x04\x02\x00\x2A\x39\x2F", 7);

class PtyExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.IsOpen());
        // Binds the transport to the fixture's timer and serial control; every exchange and open
        // below goes through this pair.
        comm.Create(&timer, &control, -1);
        // Keeps every status code the control emits, in order, so a test can compare the whole
        // sequence, for example exactly one Received and nothing after it.
        QObject::connect(&control, &CommControl::CommStatus,
                         [this](std::int32_t code, const QString &) { statuses.push_back(code); });
    }

    void StartPeer(PtyPeer::Responder responder, speed_t speed = 0, qsizetype requestLength = 0)
    {
        // The peer is made per test, after the fixture, so each test picks its own responder and,
        // where it needs them, a line speed and request length.
        peer = std::make_unique<PtyPeer>(pair, std::move(responder), speed, requestLength);
    }

    // The owner's calling protocol of one exchange.
    std::int32_t Exchange(const QByteArray &frame, std::int16_t length)
    {
        // Cleared first so that only this exchange's statuses are compared, not those of an
        // earlier exchange in the same test.
        statuses.clear();
        comm.SetCommMode(1);
        comm.SetFrameTx(frame);
        // A length of 0, as the UntilTheSenderStops cases use, takes whatever arrives until the
        // sender stops, instead of a fixed byte count.
        comm.SetByteToReceive(length);
        comm.StartTxRx();
        WaitForEndOfTxRx(comm);
        return comm.Error();
    }

    // Until at least `count` bytes written towards the program wait unread
    // in its end of the line; false if they never get there.
    bool WaitUntilWaiting(int count) const
    {
        QElapsedTimer waited;
        waited.start();
        // Polls every millisecond for up to 10 s; the count is read again after the loop, so a
        // time-out returns false rather than a stale result.
        while (pair.WaitingForTheProgram() < count && waited.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return pair.WaitingForTheProgram() >= count;
    }

    PtyPair pair;
    // Members are built in declaration order, so `pair` exists and has its slave path before
    // `ports` is built from it.
    ScopedSerialPorts ports{pair.SlavePath()};
    WindowTimer timer;
    SerialControl control;
    CTapiComm comm;
    std::unique_ptr<PtyPeer> peer;
    std::vector<std::int32_t> statuses;
};

struct AnswerCase {
    const char *name;
    Answer answer;
    std::int16_t length;
    std::int32_t error;
    QByteArray frameRx; // checked when error is 0
    std::vector<std::int32_t> statuses;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class PtyAnswer : public PtyExchange, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PtyAnswer, EndsAsTheInstrumentAnswered)
{
    const AnswerCase &c = GetParam();
    // `c` refers into the static kAnswers table, so the captured reference lives as long as the
    // peer that calls the responder.
    StartPeer([&c](const QByteArray &) { return c.answer; });
    ASSERT_TRUE(comm.OpenRs232(1, 3, 0, 0));
    // A 1000 time-out and an error limit of 1 keep the time-out cases to a single wait; the
    // pulled-adapter test sets neither and reckons with three 3 s time-outs.
    comm.SetTimeOutRx(1000);
    comm.SetMaxErrorTimeOut(1);

    EXPECT_EQ(Exchange(kRequest, c.length), c.error);
    EXPECT_EQ(statuses, c.statuses);
    if (c.error == 0) {
        EXPECT_EQ(comm.FrameRx(), c.frameRx);
    }
    // The peer must have seen the request byte for byte, whatever the answer case did afterwards.
    ASSERT_FALSE(peer->Requests().isEmpty());
    EXPECT_EQ(peer->Requests().front().bytes, kRequest);
}

// Answers that come in pieces, each after its pause in milliseconds.
const Answer kReplyInPieces{{kReply.left(2), 5}, {kReply.mid(2, 3), 30}, {kReply.mid(5), 30}};
const Answer kLinePieces{{"inP>rAnG=1\r\n", 0}, {"diS>dEc=2\r\n", 60}, {"END\r\n", 60}};
// The three pieces of kLinePieces joined: UntilTheSenderStops expects them as one frame despite
// the 60 ms gaps between them.
const QByteArray kLines("inP>rAnG=1\r\ndiS>dEc=2\r\nEND\r\n");

// Worked cases: ExtraBytesAreCut sends 9 bytes, asks for 7 and expects exactly kReply;
// ShortAnswerTimesOut sends 5 of the 7 and expects error 2 with one TimeOut status.
const AnswerCase kAnswers[] = {
    {"ExactAnswer", {{kReply, 0}}, 7, 0, kReply, {CommStatusCode::Received}},
    {"AnswerInPieces", kReplyInPieces, 7, 0, kReply, {CommStatusCode::Received}},
    {"ExtraBytesAreCut", {{kReply + QByteArray("\xAA\xBB", 2), 0}}, 7, 0, kReply, {CommStatusCode::Received}},
    {"ShortAnswerTimesOut", {{kReply.left(5), 0}}, 7, 2, {}, {CommStatusCode::TimeOut}},
    {"NoAnswerTimesOut", {}, 7, 2, {}, {CommStatusCode::TimeOut}},
    {"UntilTheSenderStops", kLinePieces, 0, 0, kLines, {CommStatusCode::Received}},
    {"NothingUntilTheSenderStopsTimesOut", {}, 0, 2, {}, {CommStatusCode::TimeOut}},
};

// The case name becomes the test's suffix, for example
// PtyAnswer.EndsAsTheInstrumentAnswered/ExactAnswer.
INSTANTIATE_TEST_SUITE_P(Pty, PtyAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PtyExchange, LateAndExtraBytesNeverReachTheNextExchange)
{
    int n = 0;
    StartPeer([&n](const QByteArray &request) -> Answer {
        if (++n == 1) // answer and noise right behind it
            return {{kReply + "\x55\x66", 0}};
        // Later answers echo the request's first 3 bytes plus four bytes, so the second exchange
        // expects exactly 07 08 09 10 20 30 40; any leftover noise or LATE byte would shift these
        // 7 bytes.
        return {{request.left(3) + "\x10\x20\x30\x40", 0}};
    });
    ASSERT_TRUE(comm.OpenRs232(1, 3, 0, 0));

    ASSERT_EQ(Exchange(kRequest, 7), 0);
    EXPECT_EQ(comm.FrameRx(), kReply);
    // Late repeats of the answer. LATE1 arrives while the program is idle,
    // LATE2 while it does not even read: the first is dropped as it comes,
    // the second when the next frame leaves.
    ASSERT_TRUE(pair.Write("LATE1"));
    runEventsFor(250);
    // Snapshot of the bytes still unread after LATE1 was handled, so the wait below can tell when
    // LATE2's 5 bytes have arrived on top of them.
    const int unread = pair.WaitingForTheProgram();
    ASSERT_TRUE(pair.Write("LATE2"));
    ASSERT_TRUE(WaitUntilWaiting(unread + 5)) << "LATE2 waits in the program's end of the line";

    ASSERT_EQ(Exchange("\x07\x08\x09", 7), 0);
    EXPECT_EQ(comm.FrameRx(), QByteArray("\x07\x08\x09\x10\x20\x30\x40"));
}

TEST_F(PtyExchange, InputWaitingWhenTheFrameLeavesIsDropped)
{
    StartPeer([](const QByteArray &) { return Answer{{kReply, 20}}; });
    // Drives the serial control directly, without the transport, to show that the control itself
    // drops stale input.
    ASSERT_TRUE(control.SetPortOpen(true));
    // Bytes the program has not read yet when it sends: still in the driver.
    ASSERT_TRUE(pair.Write("STALE"));
    ASSERT_TRUE(WaitUntilWaiting(5));
    control.SetByteToReceive(7);
    control.SetFrameTx(kRequest);
    control.SendReceive();
    QElapsedTimer elapsed;
    elapsed.start();
    // Pumps events until a status arrives, with a 5 s cap so a missing status fails the test
    // instead of hanging it.
    while (statuses.empty() && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(statuses, std::vector<std::int32_t>{CommStatusCode::Received});
    EXPECT_EQ(control.FrameRx(), kReply);
}

TEST_F(PtyExchange, InstrumentAnswersOnlyAtTheSpeedThatWasSet)
{
    StartPeer([](const QByteArray &) { return Answer{{kReply, 0}}; }, B9600);
    // The peer answers only at 9600, so this exchange at 4800 is expected to time out with error
    // 2.
    ASSERT_TRUE(comm.OpenRs232(1, 2, 0, 0)); // 4800
    EXPECT_EQ(pair.LineSpeed(), speed_t(B4800));
    comm.SetTimeOutRx(1000);
    comm.SetMaxErrorTimeOut(1);
    EXPECT_EQ(Exchange(kRequest, 7), 2);

    std::int32_t baud = 3, parity = -1, stop = -1;
    // Open code 3 moves the line to 9600, as LineSpeed then shows; the second exchange succeeds on
    // the same open port.
    comm.Settings(baud, parity, stop);
    EXPECT_EQ(pair.LineSpeed(), speed_t(B9600));
    EXPECT_EQ(Exchange(kRequest, 7), 0);
    EXPECT_EQ(comm.FrameRx(), kReply);
}

TEST_F(PtyExchange, PacedFrameArrivesWholeAndSpread)
{
    // The request is its 8 bytes, however long the program is held between
    // two of them.
    StartPeer([](const QByteArray &) { return Answer{{kReply, 0}}; }, 0, kRequest.size());
    ASSERT_TRUE(comm.OpenRs232(1, 3, 0, 0));
    std::int16_t chunk = 1, pause = 10;
    // Both values are passed by reference, and the checks below require them to come back
    // unchanged.
    comm.SplitWriteCommFrame(chunk, pause);
    EXPECT_EQ(chunk, 1);
    EXPECT_EQ(pause, 10);

    // Started before the exchange so that every write the program makes on the slave end is
    // recorded with its time.
    linewrites::Recorder writes(pair.SlavePath());
    ASSERT_EQ(Exchange(kRequest, 7), 0);
    ASSERT_EQ(peer->Requests().size(), 1);
    EXPECT_EQ(peer->Requests().front().bytes, kRequest);
    // The pacing as the program wrote it: a reader on the far end that is
    // held back takes several bytes at once and sees them closer together.
    const std::vector<linewrites::LineWrite> sent = writes.Writes();
    ASSERT_EQ(sent.size(), std::size_t{8}) << "one write a byte";
    for (const linewrites::LineWrite &w : sent)
        EXPECT_EQ(w.bytes, std::size_t{1});
    // Seven 10 ms pauses make 70 ms nominally; the bound of 60 leaves room for timer jitter.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(sent.back().at - sent.front().at).count(), 60)
        << "7 pauses of 10 ms between 8 bytes";
}

TEST_F(PtyExchange, PulledAdapterEndsTheExchangeWithAnErrorAndNoHang)
{
    TraceCapture trace;
    StartPeer([](const QByteArray &) { return Answer{}; }); // never answers
    ASSERT_TRUE(comm.OpenRs232(1, 3, 0, 0));
    // After 300 ms the peer stops and the master end closes, so the program loses its line in the
    // middle of the exchange.
    QTimer::singleShot(300, [this] {
        peer->Stop();
        pair.CloseMaster();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    const std::int32_t error = Exchange(kRequest, 7);
    EXPECT_EQ(error, CommErrorCode::Reception);
    // Three 3 s time-outs would take 9 s; a busy machine may hold the 300 ms
    // strike back by a second or two, never by that much.
    EXPECT_LT(elapsed.elapsed(), 9000) << "ended by the lost port, not by three 3 s time-outs";
    EXPECT_FALSE(control.PortOpen());
    const QStringList lines = trace.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("Porta seriale ")) && l.contains(QStringLiteral("persa"));
    })) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Errore UART")));
}

TEST(PtyOpen, FailsCleanlyWithTheReasonInTheTrace)
{
    PtyPair pair;
    ASSERT_TRUE(pair.IsOpen());
    SerialControl holder;
    // Port 1 is the pseudo-terminal, port 2 is a path that does not exist, and port 3 has no entry
    // at all, which gives three different reasons for failure.
    ScopedSerialPorts ports(pair.SlavePath() + QStringLiteral(";/dev/pelvaro-no-such-tty"));
    ASSERT_TRUE(holder.SetPortOpen(true)) << "port 1 is the pseudo-terminal";

    struct Case {
        std::int32_t port;
        QString reason;
    };
    const Case cases[] = {
        {1, QStringLiteral("Porta seriale %1 già in uso da un altro programma.").arg(pair.SlavePath())},
        {2, QStringLiteral("Porta seriale /dev/pelvaro-no-such-tty non presente sul sistema.")},
        {3, QStringLiteral("Porta COM3: nessun dispositivo seriale con questo numero (dispositivi: %1, "
                           "/dev/pelvaro-no-such-tty).")
                .arg(pair.SlavePath())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        TraceCapture trace;
        WindowTimer timer;
        SerialControl control;
        CTapiComm comm;
        comm.Create(&timer, &control, -1);
        EXPECT_FALSE(comm.OpenRs232(c.port, 3, 0, 0));
        EXPECT_FALSE(control.PortOpen());
        // Each failure leaves exactly two trace lines: the specific reason first, then the general
        // message naming the COM number.
        EXPECT_EQ(
            trace.Lines(),
            QStringList({c.reason, QStringLiteral("Porta COM%1 già aperta o non presente sul sistema.").arg(c.port)}));
    }
}

TEST(PtyOpen, AnotherPortNumberWhileOpenIsRefused)
{
    PtyPair first, second;
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    ScopedSerialPorts ports(first.SlavePath() + QStringLiteral(";") + second.SlavePath());
    WindowTimer timer;
    SerialControl control;
    CTapiComm comm;
    comm.Create(&timer, &control, -1);
    ASSERT_TRUE(comm.OpenRs232(1, 3, 0, 0));
    // Opening the port already open succeeds; asking for another number while one is open fails
    // and leaves the first port open.
    EXPECT_TRUE(comm.OpenRs232(1, 3, 0, 0)) << "the same port again";

    TraceCapture trace;
    EXPECT_FALSE(comm.OpenRs232(2, 3, 0, 0)) << "success would leave the owner on port 1";
    EXPECT_TRUE(control.PortOpen()) << "port 1 stays open";
    EXPECT_TRUE(trace.Lines().contains(QStringLiteral("Porta COM2 già aperta o non presente sul sistema.")));
    comm.CloseRs232();
    // Once port 1 is closed, the same request for port 2 succeeds.
    EXPECT_TRUE(comm.OpenRs232(2, 3, 0, 0));
}

TEST(PtyOpen, RefusesCodesWithoutAPosixMeaning)
{
    SerialControl control;
    for (std::int32_t code : {4, 7, 10, -1})
        EXPECT_FALSE(control.SetBaudCode(code)) << code;
    EXPECT_FALSE(control.SetStopCode(1)) << "one and a half stop bits";
    EXPECT_FALSE(control.SetParityCode(3));
    // 3 is the fresh control's own code, since every code offered above was refused.
    EXPECT_EQ(control.BaudCode(), 3) << "a refused code keeps the previous one";
}

TEST(LineErrors, EachKindThatGrewIsReportedOnce)
{
    LineCounters before;
    LineCounters after = before;
    EXPECT_TRUE(LineErrorCodes(before, after).empty());
    after.frame = 2;
    after.parity = 1;
    after.bufferOverrun = 5;
    // One code per kind that grew, however much it grew (the buffer overrun count rose by 5, yet
    // gives one code), in the fixed order frame, parity, buffer overrun, and then overrun and
    // break.
    EXPECT_EQ(LineErrorCodes(before, after),
              (std::vector<std::int32_t>{CommStatusCode::FramingError, CommStatusCode::ParityError,
                                         CommStatusCode::RxBufferOverflow}));
    after = before;
    after.overrun = 1;
    after.brk = 1;
    EXPECT_EQ(LineErrorCodes(before, after),
              (std::vector<std::int32_t>{CommStatusCode::Overrun, CommStatusCode::Break}));
}

} // namespace
