// How long the user waits to be told that another program holds the
// configuration database. For each command a fresh archive of two
// configurations is made in a temporary program folder, and a child process
// of this program runs the real main window on it (offscreen) while a
// grandchild, standing in for another program, holds the database through
// the sqlite3 C API (BEGIN EXCLUSIVE and a read). The child runs the command
// as a user does, answers every box through the box hook and every wizard
// page as a user pressing Next and End, and notes when each box appears.
//
// For each command it prints the seconds from the command to the first box
// that tells the database is in use by another program (string 1060, or 1093
// where the command offers Retry), how many busy waits of the connection
// (ADOConnection::BusyTimeout(), left at its default) that is, the string ids
// of that box and the seconds until the command gave the window back; then
// every box each command showed, in order.
//
// The commands (all by default, or those named):
//   import       File > Import of an exchange file exported before the lock
//   export       File > Export of the selected configuration
//   delete       Delete of the selected configuration, the question answered Yes
//   new          New
//   modify       Modify of the selected configuration
//   new-end      New, the lock taken while the wizard's last page waits, timed
//                from End
//   modify-end   Modify, the same
//   readback     Modify instrument parameters, reading a simulated Modbus
//                instrument on a pseudo-terminal at the transfer's own pace;
//                also timed without the read (from the transfer window's
//                showing to the store of what was read)
//
//   BusyBench [command ...]
#include "ADOConnection.h"
#include "Avvio.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CGestioneMemMap.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CSerialComm.h"
#include "CTemplateDatabase.h"
#include "CTextDigitSpin.h"
#include "CTraceCode.h"
#include "ConfigurationWizard.h"
#include "DatabaseError.h"
#include "DatabaseErrorText.h"
#include "FMain.h"
#include "FWizardPage.h"
#include "InstrumentSimulator.h"
#include "MsgBox.h"
#include "ProgramExit.h"
#include "ProgramFolder.h"
#include "PtyPair.h"
#include "SerialPorts.h"
#include "StringTable.h"
#include "TransferCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The instrument of the read-back: the address and speed it answers at, and
// the modules of the configuration it holds (a serial module, so Modbus).
constexpr int kAddress = 5;
constexpr int kBaud = 38400;
const QString kForno1 = QStringLiteral("Forno 1");
const QString kForno2 = QStringLiteral("Forno 2");

// The text that tells the database is held by another program where the
// command offers Retry (kTextDatabaseBusy, 1060, where it does not).
constexpr std::int32_t kTextDatabaseBusyRetry = 1093;

struct Command {
    const char *key;
    const char *label;
};

const Command kCommands[] = {
    {"import", "Import"},
    {"export", "Export"},
    {"delete", "Delete"},
    {"new", "New"},
    {"modify", "Modify"},
    {"new-end", "New, held at the last page (from End)"},
    {"modify-end", "Modify, held at the last page (from End)"},
    {"readback", "Modify instrument parameters"},
};

std::int32_t Coding(std::int16_t model, std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d)
{
    CModInstr mod;
    mod.SetModelloStrumento(model);
    mod.SetSlotA(a);
    mod.SetSlotB(b);
    mod.SetSlotC(c);
    mod.SetSlotD(d);
    return mod.CodificaModuli();
}

std::int32_t ModbusCoding()
{
    return Coding(1, 0, 2, 2, 0);
}

std::int32_t PlainCoding()
{
    return Coding(1, 0, 0, 0, 0);
}

double Seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// ---- the other program -----------------------------------------------------

// Holds the database as another program does: an exclusive transaction with
// a read in it, kept until a line (or the end) comes on standard input.
// Prints "held" and the database's journal mode once it holds it.
int Hold(const char *file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "BusyBench: cannot open %s: %s\n", file, sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    // The program may be reading as the lock is asked for.
    sqlite3_busy_timeout(db, 30000);
    QString mode;
    const auto step = [&](const char *sql, bool keep) {
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                if (keep)
                    mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "BusyBench: %s: %s\n", sql, sqlite3_errmsg(db));
        return rc == SQLITE_DONE;
    };
    const bool held = step("BEGIN EXCLUSIVE", false) && step("SELECT count(*) FROM sqlite_master", false) &&
                      step("PRAGMA journal_mode", true);
    if (held) {
        std::printf("held\t%s\n", qPrintable(mode));
        std::fflush(stdout);
        // A line, or the end of the input when the bench is gone, lets go.
        char line[16];
        if (std::fgets(line, sizeof line, stdin) == nullptr && std::ferror(stdin))
            std::fprintf(stderr, "BusyBench: the other program cannot read its input\n");
        step("ROLLBACK", false);
    }
    sqlite3_close(db);
    return held ? 0 : 1;
}

// The other program as a process of its own, holding the database while
// the object lives (from Take on).
class OtherProgram {
public:
    explicit OtherProgram(QString file) : m_File(std::move(file)) {}
    ~OtherProgram() { Release(); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Returns once the other process holds the database; the journal mode.
    QString Take()
    {
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), m_File});
        while (!m_Process.canReadLine()) {
            if (!m_Process.waitForReadyRead(30000))
                throw std::runtime_error("the other program did not take the database");
        }
        const QStringList held = QString::fromUtf8(m_Process.readLine()).trimmed().split(QLatin1Char('\t'));
        if (held.value(0) != QLatin1String("held"))
            throw std::runtime_error("the other program did not take the database");
        return held.value(1);
    }
    void Release()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.write("\n");
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(30000))
            m_Process.kill();
        m_Process.waitForFinished(-1);
    }

private:
    QString m_File;
    QProcess m_Process;
};

// ---- what a box says -------------------------------------------------------

// A string-table text as a pattern: "|1".."|9" match any text.
struct TextPattern {
    std::int32_t id = 0;
    QRegularExpression re;
    qsizetype literal = 0;
};

std::vector<TextPattern> TextPatterns()
{
    static const QRegularExpression placeholder(QStringLiteral("\\|[1-9]"));
    std::vector<TextPattern> patterns;
    for (std::int32_t id = 1; id < 10000; ++id) {
        if (!HasResourceString(id))
            continue;
        const QStringList parts = LoadResourceString(id).split(placeholder);
        QStringList escaped;
        qsizetype literal = 0;
        for (const QString &part : parts) {
            escaped << QRegularExpression::escape(part);
            literal += part.size();
        }
        if (literal == 0)
            continue;
        patterns.push_back(
            {id,
             QRegularExpression(QStringLiteral("\\A") + escaped.join(QStringLiteral("(.*)")) + QStringLiteral("\\z"),
                                QRegularExpression::DotMatchesEverythingOption),
             literal});
    }
    return patterns;
}

struct TextIds {
    QString ids;            // "1060+1070", a text inside another in brackets
    std::vector<int> heads; // the ids of the texts one after the other
    qsizetype score = 0;    // the characters the ids account for
};

std::optional<TextIds> IdsOf(const std::vector<TextPattern> &patterns, QString text);

// The one text whose pattern matches the whole text, the most specific one
// (texts put into its placeholders named in brackets).
std::optional<TextIds> SingleIdOf(const std::vector<TextPattern> &patterns, const QString &text)
{
    std::optional<TextIds> best;
    for (const TextPattern &p : patterns) {
        const QRegularExpressionMatch m = p.re.match(text);
        if (!m.hasMatch() || (best && best->score >= p.literal))
            continue;
        TextIds found{QString::number(p.id), {p.id}, p.literal};
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
            if (const auto inner = IdsOf(patterns, m.captured(i)))
                found.ids += QLatin1Char('[') + inner->ids + QLatin1Char(']');
        }
        best = found;
    }
    return best;
}

// The texts a box is made of: one text, or texts on lines after each other
// (a failure, then what the command did not do).
std::optional<TextIds> IdsOf(const std::vector<TextPattern> &patterns, QString text)
{
    const QString lineBreak = QStringLiteral("\n\r");
    // A text put before another ends with the line break.
    if (text.endsWith(lineBreak))
        text.chop(lineBreak.size());
    if (text.trimmed().isEmpty())
        return std::nullopt;
    std::optional<TextIds> best = SingleIdOf(patterns, text);
    for (qsizetype at = text.indexOf(lineBreak); at > 0; at = text.indexOf(lineBreak, at + 1)) {
        const auto head = SingleIdOf(patterns, text.left(at));
        if (!head)
            continue;
        const auto tail = IdsOf(patterns, text.mid(at + lineBreak.size()));
        if (!tail || (best && best->score >= head->score + tail->score))
            continue;
        TextIds joined{head->ids + QLatin1Char('+') + tail->ids, head->heads, head->score + tail->score};
        joined.heads.insert(joined.heads.end(), tail->heads.begin(), tail->heads.end());
        best = joined;
    }
    return best;
}

// ---- the child: one command on the real main window ------------------------

// Answers each page of a wizard as a user going straight through: the
// communication page on port 0 over RS232, the scale page with a full-scale
// value it accepts, Next, and End where it is offered. A page that stays
// open is cancelled, so a run never waits.
class PageAnswers : public QObject {
public:
    using BeforeEnd = std::function<void()>;
    explicit PageAnswers(BeforeEnd beforeEnd) : m_BeforeEnd(std::move(beforeEnd)) { qApp->installEventFilter(this); }
    ~PageAnswers() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *page = qobject_cast<FWizardPage *>(watched); page && page->isWindow()) {
                QPointer<FWizardPage> guard(page);
                QTimer::singleShot(0, page, [this, guard] {
                    if (guard && guard->isVisible())
                        Answer(*guard);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QPushButton *Offered(FWizardPage &page, const char *name)
    {
        auto *b = page.findChild<QPushButton *>(QString::fromLatin1(name));
        return b != nullptr && b->isEnabled() && b->isVisibleTo(&page) ? b : nullptr;
    }

    void Answer(FWizardPage &page)
    {
        const QString name = page.objectName();
        if (name == QLatin1String("FWCommConfig")) {
            if (auto *port = page.findChild<QComboBox *>(QStringLiteral("cmbComPort")))
                port->setCurrentIndex(0);
            if (auto *rs232 = page.findChild<QRadioButton *>(
                    QStringLiteral("optInterfaceType%1").arg(CCommConfig::kInterfaceRS232)))
                rs232->click();
        } else if (name == QLatin1String("FWInOutScale")) {
            if (auto *max = page.findChild<CTextDigitSpin *>(QStringLiteral("m_MaxElectricScale")))
                max->SetValue(max->Max());
        }
        if (QPushButton *end = Offered(page, "cmdEnd")) {
            if (m_BeforeEnd)
                m_BeforeEnd();
            end->click();
        } else if (QPushButton *next = Offered(page, "cmdNext")) {
            next->click();
        }
        if (page.isVisible()) {
            std::fprintf(stderr, "BusyBench: page %s stayed open; cancelled\n", qPrintable(name));
            if (QPushButton *cancel = Offered(page, "cmdCancel"))
                cancel->click();
            else
                page.reject();
        }
    }

    BeforeEnd m_BeforeEnd;
};

struct Box {
    double seconds = 0.0;
    QString text;
};

// An archive of two configurations in the folder: Forno 1 with a serial
// module (the instrument of the read-back holds it), Forno 2 without.
void BuildArchive(const QString &folder)
{
    SetProgramFolder(folder);
    const QString templ = QDir(folder).filePath(QString::fromLatin1(kTemplateFileName));
    const QString database = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
    CreateTemplateDatabase(templ);
    if (!QFile::copy(templ, database))
        throw std::runtime_error("cannot copy the template");
    g_Connection.OpenFile(database);
    for (const auto &[name, coding] : {std::pair{kForno1, ModbusCoding()}, std::pair{kForno2, PlainCoding()}}) {
        CCollDatiSetup setup;
        setup.ModInstr().SetNomeProgramma(name);
        setup.SetCodificaModuli(coding);
        setup.SerialComm().SetNetworkAdd(kAddress);
        setup.SetIDProgramma(g_Archive.DrawNewID());
        setup.SaveDataInADORS(true);
    }
    g_Connection.Close();
}

// Runs the command in the folder and prints what it met, one line each:
//   held <journal mode>
//   box <seconds from the command> <string ids> <text, line breaks as \n>
//   ended <seconds from the command>   (the command gave the window back)
//   read <seconds> <seconds>           (the read-back's transfer window shown,
//                                       the store of what it read)
//   offered 0                          (the command was not offered)
int Measure(const QString &key, const QString &folder)
{
    SetProgramFolder(folder);
    // The transfer's dump files go to the current folder.
    QDir::setCurrent(folder);
    SetExecutableName(QStringLiteral("pelvaro"));
    SetEndProgramHook([](int code) { throw std::runtime_error("program ended with code " + std::to_string(code)); });
    const bool atEnd = key.endsWith(QLatin1String("-end"));
    const bool readBack = key == QLatin1String("readback");
    const QString database = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));

    // The instrument of the read-back on a pseudo-terminal named as port 0.
    std::optional<testpty::PtyPair> pair;
    std::unique_ptr<testsim::InstrumentSimulator> instrument;
    if (readBack) {
        pair.emplace();
        if (!pair->IsOpen())
            throw std::runtime_error("no pseudo-terminal");
        qputenv(kSerialPortsVariable, pair->SlavePath().toLocal8Bit());
    }

    InitTrace(LoadResourceString(301) + QLatin1Char(' ') + LoadResourceString(303), {});
    FMain main;
    main.show();
    QCoreApplication::processEvents();
    main.NetworkAddMsg().SetSelNetworkAdd(1);
    main.NetworkAddMsg().SetNetworkAdd(kAddress);
    const QString exchangeFile = QDir(folder).filePath(QStringLiteral("good.OXA"));
    const QString exportFile = QDir(folder).filePath(QStringLiteral("out.OXA"));
    bool prepared = false;
    main.Transfer()->SetFileDialog([&](QWidget *, const TransferCommands::FileDialogRequest &r) {
        return r.save && prepared ? exportFile : exchangeFile;
    });

    std::int32_t forno1 = -1;
    for (int row = 0; row < main.lvProgrammi->count(); ++row) {
        if (main.lvProgrammi->item(row)->text() == kForno1) {
            main.lvProgrammi->setCurrentRow(row);
            forno1 = main.lvProgrammi->item(row)->data(Qt::UserRole).toInt();
        }
    }
    if (forno1 < 0)
        throw std::runtime_error("Forno 1 is not listed");

    std::vector<Box> boxes;
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    SetMsgBoxHook([&](const MsgBoxRequest &r) {
        boxes.push_back({Seconds(sinceCommand), r.text});
        switch (r.style & 7) {
        case MsgBoxStyle::YesNo:
        case MsgBoxStyle::YesNoCancel: return MsgBoxResult::Yes;
        case MsgBoxStyle::RetryCancel:
        case MsgBoxStyle::AbortRetryIgnore: return MsgBoxResult::Cancel;
        case MsgBoxStyle::OKCancel: return MsgBoxResult::OK;
        default: return MsgBoxResult::OK;
        }
    });

    // The exchange file Import reads, exported before the lock.
    if (key == QLatin1String("import")) {
        emit main.mnuFile->aboutToShow();
        main.mnuExport->trigger();
        if (!QFile::exists(exchangeFile))
            throw std::runtime_error("the exchange file was not exported");
    }
    prepared = true;
    if (readBack) {
        CGestioneMemMap map;
        map.SetIDProgramma(forno1);
        if (!map.ConvertUserSetupToMemoryMap())
            throw std::runtime_error("no memory map of Forno 1");
        instrument = std::make_unique<testsim::InstrumentSimulator>(*pair);
        const int n = instrument->AddInstrument(kAddress, ModbusCoding(), kBaud);
        for (std::int16_t i = 0; i < 89; ++i)
            instrument->SetRegister(n, static_cast<std::uint16_t>(0xE000 + i), map.MemMap(i));
    }
    boxes.clear();

    // The read-back's read: from its transfer window to the store of what
    // it read (through the archive's write, as the archive runs it).
    std::optional<double> readStart;
    std::optional<double> store;
    if (readBack) {
        main.Transfer()->SetFormHook([&](QDialog &) {
            if (!readStart)
                readStart = Seconds(sinceCommand);
        });
        ADOConnection::SetWriteRunner([&](std::int32_t id, const std::function<void()> &write) {
            if (!store)
                store = Seconds(sinceCommand);
            g_Archive.Write(write, id);
        });
    }

    OtherProgram other(database);
    QString journal;
    PageAnswers pages([&] {
        if (atEnd && journal.isEmpty()) {
            journal = other.Take();
            sinceCommand.restart();
        }
    });
    QAction *item = nullptr;
    QMenu *menu = main.mnuGestioneProgrammi;
    if (key == QLatin1String("import") || key == QLatin1String("export")) {
        menu = main.mnuFile;
        item = key == QLatin1String("import") ? main.mnuImport : main.mnuExport;
    } else if (key == QLatin1String("delete")) {
        item = main.mnuDelProgramma;
    } else if (key.startsWith(QLatin1String("new"))) {
        item = main.mnuAddProgramma;
    } else if (key.startsWith(QLatin1String("modify"))) {
        item = main.mnuEditProgramma;
    } else if (readBack) {
        item = main.mnuRxEditTxProgramma;
    } else {
        throw std::runtime_error("no command " + key.toStdString());
    }
    if (!atEnd)
        journal = other.Take();
    emit menu->aboutToShow();
    if (!item->isEnabled()) {
        std::printf("offered\t0\n");
    } else {
        sinceCommand.restart();
        item->trigger();
        std::printf("ended\t%.3f\n", Seconds(sinceCommand));
    }
    other.Release();
    if (readBack) {
        ADOConnection::SetWriteRunner(
            [](std::int32_t id, const std::function<void()> &write) { g_Archive.Write(write, id); });
        instrument->Stop();
    }

    std::printf("held\t%s\n", qPrintable(journal));
    const std::vector<TextPattern> patterns = TextPatterns();
    for (const Box &box : boxes) {
        const auto ids = IdsOf(patterns, box.text);
        QString text = box.text;
        text.replace(QStringLiteral("\n\r"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        text.replace(QDir::toNativeSeparators(folder), QStringLiteral("<program folder>"));
        std::printf("box\t%.3f\t%s\t%s\n", box.seconds, ids ? qPrintable(ids->ids) : "?", qPrintable(text));
    }
    if (readBack && readStart && store)
        std::printf("read\t%.3f\t%.3f\n", *readStart, *store);
    std::fflush(stdout);
    main.hide();
    return 0;
}

// ---- the parent ------------------------------------------------------------

struct Result {
    const Command *command = nullptr;
    QString journal;
    bool offered = true;
    std::optional<double> ended;
    std::optional<double> read; // the read-back's read from the instrument
    struct Shown {
        double seconds;
        QString ids;
        QString text;
    };
    std::vector<Shown> boxes;
};

// The first box that tells the database is busy.
const Result::Shown *BusyBox(const Result &r)
{
    for (const Result::Shown &box : r.boxes) {
        for (const QString &id : box.ids.split(QLatin1Char('+'))) {
            const QString head = id.section(QLatin1Char('['), 0, 0);
            if (head == QString::number(kTextDatabaseBusy) || head == QString::number(kTextDatabaseBusyRetry))
                return &box;
        }
    }
    return nullptr;
}

Result Run(const Command &command, const QString &folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELVARO_BENCH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), QString::fromLatin1(command.key), folder});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(-1);
        throw std::runtime_error(std::string("the measurement of ") + command.key + " failed");
    }
    Result r;
    r.command = &command;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("held"))
            r.journal = f.value(1);
        else if (f[0] == QLatin1String("offered"))
            r.offered = false;
        else if (f[0] == QLatin1String("ended"))
            r.ended = f.value(1).toDouble();
        else if (f[0] == QLatin1String("read"))
            r.read = f.value(2).toDouble() - f.value(1).toDouble();
        else if (f[0] == QLatin1String("box"))
            r.boxes.push_back({f.value(1).toDouble(), f.value(2), f.mid(3).join(QLatin1Char('\t'))});
    }
    return r;
}

void Print(const std::vector<Result> &results)
{
    const double wait = ADOConnection::BusyTimeout() / 1000.0;
    std::printf("Busy wait of the connection (ADOConnection::BusyTimeout()): %d ms\n", ADOConnection::BusyTimeout());
    if (!results.empty())
        std::printf("The database held by another process: sqlite3, BEGIN EXCLUSIVE and a read (journal mode %s)\n",
                    qPrintable(results.front().journal));
    std::printf("Seconds from the command to the first box telling the database is busy, that time in busy\n"
                "waits, the box's string ids, and the seconds until the command gave the window back.\n\n");
    const char *row = "%-44s %9s %9s  %-10s %9s\n";
    std::printf(row, "command", "busy box", "timeouts", "string id", "ended");
    const auto number = [](double v, int decimals) {
        return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', decimals);
    };
    for (const Result &r : results) {
        const Result::Shown *busy = BusyBox(r);
        const double at = busy ? busy->seconds : -1.0;
        const QString ids = !r.offered ? QStringLiteral("not offered") : busy ? busy->ids : QStringLiteral("none");
        std::printf(row, r.command->label, qPrintable(number(at, 2)), qPrintable(number(at < 0 ? at : at / wait, 1)),
                    qPrintable(ids), qPrintable(number(r.ended.value_or(-1.0), 2)));
        if (busy && r.read && *r.read < at) {
            const double after = at - *r.read;
            std::printf(row, qPrintable(QStringLiteral("  without the read (%1 s)").arg(*r.read, 0, 'f', 2)),
                        qPrintable(number(after, 2)), qPrintable(number(after / wait, 1)), "",
                        qPrintable(number(r.ended ? *r.ended - *r.read : -1.0, 2)));
        }
    }
    std::printf("\nEvery box, in order (seconds from the command; string ids; text):\n");
    for (const Result &r : results) {
        std::printf("%s\n", r.command->label);
        if (r.boxes.empty())
            std::printf("  (none)\n");
        for (const Result::Shown &box : r.boxes)
            std::printf("  %7.2f  %-10s %s\n", box.seconds, qPrintable(box.ids), qPrintable(box.text));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--hold")
        return Hold(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    // Nothing of the user's own settings is read or written.
    if (qEnvironmentVariableIsEmpty("PELVARO_BENCH_CHILD")) {
        const QString config = QDir(root.path()).filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == QLatin1String("--measure"))
            return Measure(args[1], args[2]);

        std::vector<const Command *> chosen;
        for (const QString &a : args) {
            const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                         [&a](const Command &c) { return a == QLatin1String(c.key); });
            if (it == std::end(kCommands)) {
                std::fprintf(stderr,
                             "usage: BusyBench [import|export|delete|new|modify|new-end|modify-end|readback ...]\n");
                return 2;
            }
            chosen.push_back(&*it);
        }
        if (chosen.empty()) {
            for (const Command &c : kCommands)
                chosen.push_back(&c);
        }
        std::vector<Result> results;
        for (const Command *command : chosen) {
            const QString folder = QDir(root.path()).filePath(QString::fromLatin1(command->key));
            QDir().mkpath(folder);
            BuildArchive(folder);
            results.push_back(Run(*command, folder));
            std::fprintf(stderr, "(%s done)\n", command->key);
            QDir(folder).removeRecursively();
        }
        Print(results);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "BusyBench: %s\n", qPrintable(e.Description()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "BusyBench: %s\n", e.what());
        return 1;
    }
    return 0;
}
