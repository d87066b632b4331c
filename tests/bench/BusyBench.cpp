// How long the user waits to be told that another program holds the
// configuration database, and how long the command still keeps the window
// after the user answered. For each command and road a fresh archive of two
// configurations is made in a temporary program folder, and a child process
// of this program runs the real main window on it (offscreen) while a
// grandchild, standing in for another program, holds the database through
// the sqlite3 C API (BEGIN EXCLUSIVE and a read). The child runs the command
// as a user does, answers every box through the box hook and every wizard
// page as a user pressing Next and End, and notes when each box appears and
// when it was answered.
//
// For each command it prints the seconds from the command to the first box
// that tells the database is in use by another program (string 1060, or 1093
// where the command offers Retry), how many busy waits of the connection
// (ADOConnection::BusyTimeout(), left at its default) that is, the string ids
// of that box, the seconds from the answer to the last box to the command's
// end, the seconds until the command gave the window back, and whether the
// targets (the box within 2.1 s, the end within 0.1 s of the answer) were
// met; then every box each command showed, in order. A command offered
// that showed no such box, or did not end, gives no figure: the program
// then names it and ends with a non-zero status, as it does when a run
// fails (the child or the other program ending badly).
//
// The commands:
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
//   transmit     Transmit of Forno 1 over Modbus to a simulated instrument, the
//                lock taken as the transfer window shows, timed from there
//   transmit-aux Transmit of Forno 2 over the auxiliary text interface, the same
//   print        File > Print of the selected configuration to a PDF file (the
//                file chooser answered first)
//
// The roads, what happened before the command met the lock:
//   current      nothing: the program had the file open and nothing changed
//   changed      the other program committed a change (a counter row added)
//                and then held the database
//   moved        a byte-identical copy of the file was renamed over the path,
//                and the other program held the new file
//   started      the other program held the database before the main window
//                loaded: the load's box is answered, then the command runs
//                (not the -end commands, whose lock comes at the last page)
// Each command of a road is named by its key with "-" and the road's name
// (export-changed, new-end-moved, ...); the current road's are named by the
// command's key alone. A road's name alone runs all of its commands; no name
// runs every command of every road.
//
//   BusyBench [current|changed|moved|started|command[-road] ...]
#include "ADOConnection.h"
#include "AuxInstrumentSimulator.h"
#include "Avvio.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CGestioneMemMap.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CPrintTable.h"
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
#include "PrinterPlatform.h"
#include "ProgramExit.h"
#include "ProgramFolder.h"
#include "PtyPair.h"
#include "SerialPorts.h"
#include "StringTable.h"
#include "TransferCommands.h"
#include "TransferWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The instrument of the read-back and of Transmit over Modbus: the address
// and speed it answers at, and the modules of the configuration it holds (a
// serial module, so Modbus). Forno 2 has no module: it goes over the
// auxiliary interface.
constexpr int kAddress = 5;
constexpr int kBaud = 38400;
const QString kForno1 = QStringLiteral("Forno 1");
const QString kForno2 = QStringLiteral("Forno 2");

// The text that tells the database is held by another program where the
// command offers Retry (kTextDatabaseBusy, 1060, where it does not).
constexpr std::int32_t kTextDatabaseBusyRetry = 1093;

// What the user should wait at most: for the box telling the database is
// busy, from the command; for the window, from the answer to the last box.
constexpr double kTargetBox = 2.1;
constexpr double kTargetEnd = 0.1;

struct Command {
    const char *key;
    const char *label;
    // The lock can be taken before the program starts (not for a command
    // that takes it on its way).
    bool beforeStart;
};

const Command kCommands[] = {
    {"import", "Import", true},
    {"export", "Export", true},
    {"delete", "Delete", true},
    {"new", "New", true},
    {"modify", "Modify", true},
    {"new-end", "New, held at the last page (from End)", false},
    {"modify-end", "Modify, held at the last page (from End)", false},
    {"readback", "Modify instrument parameters", true},
    {"transmit", "Transmit, Modbus (from its window)", true},
    {"transmit-aux", "Transmit, auxiliary (from its window)", true},
    {"print", "Print", true},
};

// What happened to the file before the command met the lock.
enum class RoadKind {
    Current, // nothing: the program had the file open and nothing changed
    Changed, // another program committed a change, then held the database
    Moved,   // a copy renamed over the path, then held
    Started, // held before the program started
};

struct Road {
    RoadKind kind;
    const char *name;
    // What the other program does before it takes the lock (--hold's last
    // argument): "" nothing, "commit" a change, "move" a copy over the path.
    const char *before;
    const char *label;
};

const Road kRoads[] = {
    {RoadKind::Current, "current", "",
     "The archive current: the program had the file open and nothing changed before the lock"},
    {RoadKind::Changed, "changed", "commit",
     "Another program committed a change first (a counter row added), then held the database"},
    {RoadKind::Moved, "moved", "move",
     "A copy moved in: a byte-identical copy renamed over the path, then held by the other program"},
    {RoadKind::Started, "started", "", "The program started under the lock: the load's box answered, then the command"},
};

// One measurement: a command on a road.
struct Case {
    const Command *command = nullptr;
    const Road *road = nullptr;

    // The command's key, with the road's name after it but on the current road.
    QString Key() const
    {
        const QString key = QString::fromLatin1(command->key);
        return road->kind == RoadKind::Current ? key : key + QLatin1Char('-') + QString::fromLatin1(road->name);
    }
};

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const Road &road : kRoads) {
        for (const Command &command : kCommands) {
            if (road.kind != RoadKind::Started || command.beforeStart)
                cases.push_back({&command, &road});
        }
    }
    return cases;
}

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

// Renames a byte-identical copy of the file over it, as a user putting back
// a copy does: the path then leads to another file.
bool MoveCopyIn(const char *file)
{
    const std::filesystem::path path(file);
    std::filesystem::path copy = path;
    copy += ".copy";
    std::error_code error;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        std::filesystem::rename(copy, path, error);
    if (error)
        std::fprintf(stderr, "BusyBench: cannot move a copy over %s: %s\n", file, error.message().c_str());
    return !error;
}

// Holds the database as another program does: an exclusive transaction with
// a read in it, kept until a line (or the end) comes on standard input.
// Before: "commit" commits a change first (another program's own row), "move"
// renames a copy over the file and holds the copy. Prints "held" and the
// database's journal mode once it holds it.
int Hold(const char *file, const std::string &before)
{
    if (before == "move" && !MoveCopyIn(file))
        return 1;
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
    // The change: a configuration id drawn as another copy of the program
    // does when its user starts a New; no configuration the program lists or
    // acts on changes.
    const bool changed = before != "commit" || step("INSERT INTO CounterProgrammi DEFAULT VALUES", false);
    const bool held = changed && step("BEGIN EXCLUSIVE", false) && step("SELECT count(*) FROM sqlite_master", false) &&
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
// the object lives (from Take on), after what it does before (Hold).
class OtherProgram {
public:
    OtherProgram(QString file, QString before) : m_File(std::move(file)), m_Before(std::move(before)) {}
    ~OtherProgram() { Release(); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Returns once the other process holds the database; the journal mode.
    QString Take()
    {
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Started = true;
        m_Process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), m_File, m_Before});
        while (!m_Process.canReadLine()) {
            if (!m_Process.waitForReadyRead(30000))
                throw std::runtime_error("the other program did not take the database");
        }
        const QStringList held = QString::fromUtf8(m_Process.readLine()).trimmed().split(QLatin1Char('\t'));
        if (held.value(0) != QLatin1String("held"))
            throw std::runtime_error("the other program did not take the database");
        return held.value(1);
    }
    // Lets go of the database. False when the other program, once started,
    // did not end well (it could not hold the database, or was killed).
    bool Release()
    {
        if (!m_Started)
            return true;
        m_Started = false;
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.write("\n");
            m_Process.closeWriteChannel();
            if (!m_Process.waitForFinished(30000))
                m_Process.kill();
            m_Process.waitForFinished(-1);
        }
        return m_Process.exitStatus() == QProcess::NormalExit && m_Process.exitCode() == 0;
    }

private:
    QString m_File;
    QString m_Before;
    QProcess m_Process;
    bool m_Started = false;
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
// communication page on port 0 over the interface given (RS232, or the
// auxiliary interface), the scale page with a full-scale value it accepts,
// Next, and End where it is offered. A page that stays open is cancelled,
// so a run never waits.
class PageAnswers : public QObject {
public:
    using BeforeEnd = std::function<void()>;
    PageAnswers(std::int16_t interfaceType, BeforeEnd beforeEnd)
        : m_InterfaceType(interfaceType), m_BeforeEnd(std::move(beforeEnd))
    {
        qApp->installEventFilter(this);
    }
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
            if (auto *choice =
                    page.findChild<QRadioButton *>(QStringLiteral("optInterfaceType%1").arg(m_InterfaceType)))
                choice->click();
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

    std::int16_t m_InterfaceType;
    BeforeEnd m_BeforeEnd;
};

// Runs `shown` when a transfer window first shows, before its transfer
// starts (the window starts it from the event loop after its showing).
class TransferWindowShown : public QObject {
public:
    explicit TransferWindowShown(std::function<void()> shown) : m_Shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~TransferWindowShown() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_Shown) {
            if (auto *window = qobject_cast<TransferWindow *>(watched); window && window->isWindow()) {
                const std::function<void()> shown = std::move(m_Shown);
                m_Shown = nullptr;
                shown();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_Shown;
};

struct Box {
    double shown = 0.0;    // seconds from the command
    double answered = 0.0; // seconds from the command to the user's answer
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

// The id of the configuration listed under name, read as another program
// reads it (the program's connection is not opened for it).
std::int32_t IdOf(const QString &database, const QString &name)
{
    sqlite3 *db = nullptr;
    std::int32_t id = -1;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT IDProgramma FROM Programmi WHERE m_NomeProgramma = ?", -1, &statement,
                               nullptr) == SQLITE_OK) {
            const QByteArray text = name.toUtf8();
            sqlite3_bind_text(statement, 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                id = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    if (id < 0)
        throw std::runtime_error(name.toStdString() + " is not in the archive");
    return id;
}

void PrintBox(const char *kind, const Box &box, const std::vector<TextPattern> &patterns, const QString &folder)
{
    const auto ids = IdsOf(patterns, box.text);
    QString text = box.text;
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QDir::toNativeSeparators(folder), QStringLiteral("<program folder>"));
    std::printf("%s\t%.3f\t%.3f\t%s\t%s\n", kind, box.shown, box.answered, ids ? qPrintable(ids->ids) : "?",
                qPrintable(text));
}

// Runs the command on the road in the folder and prints what it met, one
// line each:
//   held <journal mode>
//   loadbox <seconds> <seconds> <string ids> <text>
//                                      (a box of the load, from the showing
//                                       of the main window to the box and to
//                                       its answer)
//   box <seconds> <seconds> <string ids> <text, line breaks as \n>
//                                      (from the command to the box and to
//                                       its answer)
//   ended <seconds from the command>   (the command gave the window back)
//   read <seconds> <seconds>           (the read-back's transfer window shown,
//                                       the store of what it read)
//   offered 0                          (the command was not offered)
int Measure(const QString &key, const Road &road, const QString &folder)
{
    SetProgramFolder(folder);
    // The transfer's dump files go to the current folder.
    QDir::setCurrent(folder);
    SetExecutableName(QStringLiteral("pelvaro"));
    SetEndProgramHook([](int code) { throw std::runtime_error("program ended with code " + std::to_string(code)); });
    const bool atEnd = key.endsWith(QLatin1String("-end"));
    const bool readBack = key == QLatin1String("readback");
    const bool transmit = key.startsWith(QLatin1String("transmit"));
    const bool aux = key == QLatin1String("transmit-aux");
    const bool print = key == QLatin1String("print");
    const bool started = road.kind == RoadKind::Started;
    const QString database = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
    const QString exchangeFile = QDir(folder).filePath(QStringLiteral("good.OXA"));
    const QString exportFile = QDir(folder).filePath(QStringLiteral("out.OXA"));
    const QString reportFile = QDir(folder).filePath(QStringLiteral("report.pdf"));
    // Forno 2 has no serial module: its Transmit goes over the auxiliary
    // interface.
    const QString chosenName = aux ? kForno2 : kForno1;
    const std::int32_t forno1 = IdOf(database, kForno1);

    // What the command needs of the file, made before the program starts
    // (the lock may be there from its start on): the exchange file Import
    // reads, and the setup registers of the Modbus instrument (Forno 1).
    const bool import = key == QLatin1String("import");
    const bool modbusInstrument = readBack || key == QLatin1String("transmit");
    std::vector<std::int16_t> registers;
    if (import || modbusInstrument) {
        g_Connection.OpenFile(database);
        CGestioneMemMap map;
        if (import && !map.Export(exchangeFile, forno1))
            throw std::runtime_error("the exchange file was not exported");
        if (modbusInstrument) {
            map.SetIDProgramma(forno1);
            if (!map.ConvertUserSetupToMemoryMap())
                throw std::runtime_error("no memory map of Forno 1");
            for (std::int16_t i = 0; i < 89; ++i)
                registers.push_back(map.MemMap(i));
        }
        g_Connection.Close();
    }

    // The instrument on a pseudo-terminal named as port 0.
    std::optional<testpty::PtyPair> pair;
    std::unique_ptr<testsim::InstrumentSimulator> instrument;
    std::unique_ptr<testsim::AuxInstrumentSimulator> auxInstrument;
    if (readBack || transmit) {
        pair.emplace();
        if (!pair->IsOpen())
            throw std::runtime_error("no pseudo-terminal");
        qputenv(kSerialPortsVariable, pair->SlavePath().toLocal8Bit());
        if (aux) {
            auxInstrument = std::make_unique<testsim::AuxInstrumentSimulator>(*pair);
        } else {
            instrument = std::make_unique<testsim::InstrumentSimulator>(*pair);
            const int n = instrument->AddInstrument(kAddress, ModbusCoding(), kBaud);
            for (std::size_t i = 0; i < registers.size(); ++i)
                instrument->SetRegister(n, static_cast<std::uint16_t>(0xE000 + i), registers[i]);
        }
    }

    std::vector<Box> boxes;
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    SetMsgBoxHook([&](const MsgBoxRequest &r) {
        Box box{Seconds(sinceCommand), 0.0, r.text};
        int answer = MsgBoxResult::OK;
        switch (r.style & 7) {
        case MsgBoxStyle::YesNo:
        case MsgBoxStyle::YesNoCancel: answer = MsgBoxResult::Yes; break;
        case MsgBoxStyle::RetryCancel:
        case MsgBoxStyle::AbortRetryIgnore: answer = MsgBoxResult::Cancel; break;
        default: answer = MsgBoxResult::OK; break;
        }
        box.answered = Seconds(sinceCommand);
        boxes.push_back(box);
        return answer;
    });

    OtherProgram other(database, QString::fromLatin1(road.before));
    QString journal;
    if (started)
        journal = other.Take();

    InitTrace(LoadResourceString(301) + QLatin1Char(' ') + LoadResourceString(303), {});
    sinceCommand.restart();
    FMain main;
    main.show();
    QCoreApplication::processEvents();
    std::vector<Box> loadBoxes;
    loadBoxes.swap(boxes);
    main.NetworkAddMsg().SetSelNetworkAdd(1);
    main.NetworkAddMsg().SetNetworkAdd(kAddress);
    main.Transfer()->SetFileDialog(
        [&](QWidget *, const TransferCommands::FileDialogRequest &r) { return r.save ? exportFile : exchangeFile; });
    // A PDF printer without a file, as on a machine with no printer: the
    // file is asked for first, and answered.
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString());
    CPrintTable::SetPdfFileChooser([&](QWidget *, const QString &) { return reportFile; });

    for (int row = 0; row < main.lvProgrammi->count(); ++row) {
        if (main.lvProgrammi->item(row)->text() == chosenName)
            main.lvProgrammi->setCurrentRow(row);
    }
    // A load under the lock lists nothing.
    if (!started &&
        (main.lvProgrammi->currentItem() == nullptr || main.lvProgrammi->currentItem()->text() != chosenName))
        throw std::runtime_error(chosenName.toStdString() + " is not listed");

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

    // The lock taken on the command's way: at the wizard's last page, or as
    // Transmit's transfer window shows; timed from there.
    const auto takeOnTheWay = [&] {
        if (!started && journal.isEmpty()) {
            journal = other.Take();
            sinceCommand.restart();
        }
    };
    PageAnswers pages(aux ? CCommConfig::kInterfaceAux : CCommConfig::kInterfaceRS232, [&] {
        if (atEnd)
            takeOnTheWay();
    });
    std::optional<TransferWindowShown> window;
    if (transmit)
        window.emplace(takeOnTheWay);

    QAction *item = nullptr;
    QMenu *menu = main.mnuGestioneProgrammi;
    if (import || key == QLatin1String("export") || print) {
        menu = main.mnuFile;
        item = print ? main.mnuPrint : import ? main.mnuImport : main.mnuExport;
    } else if (key == QLatin1String("delete")) {
        item = main.mnuDelProgramma;
    } else if (key.startsWith(QLatin1String("new"))) {
        item = main.mnuAddProgramma;
    } else if (key.startsWith(QLatin1String("modify"))) {
        item = main.mnuEditProgramma;
    } else if (readBack) {
        item = main.mnuRxEditTxProgramma;
    } else if (transmit) {
        item = main.mnuSendProgramma;
    } else {
        throw std::runtime_error("no command " + key.toStdString());
    }
    if (!started && !atEnd && !transmit)
        journal = other.Take();
    emit menu->aboutToShow();
    if (!item->isEnabled()) {
        std::printf("offered\t0\n");
    } else {
        sinceCommand.restart();
        item->trigger();
        // A print started goes on in the event loop until its end.
        if (print && main.PrintTable->Printing()) {
            QEventLoop loop;
            QObject::connect(main.PrintTable, &CPrintTable::PrintEnd, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            if (main.PrintTable->Printing())
                loop.exec();
        }
        std::printf("ended\t%.3f\n", Seconds(sinceCommand));
    }
    window.reset();
    if (!other.Release())
        throw std::runtime_error("the other program did not hold the database to its end");
    if (readBack) {
        ADOConnection::SetWriteRunner(
            [](std::int32_t id, const std::function<void()> &write) { g_Archive.Write(write, id); });
    }
    if (instrument)
        instrument->Stop();
    if (auxInstrument)
        auxInstrument->Stop();

    std::printf("held\t%s\n", qPrintable(journal));
    const std::vector<TextPattern> patterns = TextPatterns();
    for (const Box &box : loadBoxes)
        PrintBox("loadbox", box, patterns, folder);
    for (const Box &box : boxes)
        PrintBox("box", box, patterns, folder);
    if (readBack && readStart && store)
        std::printf("read\t%.3f\t%.3f\n", *readStart, *store);
    std::fflush(stdout);
    main.hide();
    return 0;
}

// ---- the parent ------------------------------------------------------------

struct Result {
    Case run;
    QString journal;
    bool offered = true;
    std::optional<double> ended;
    std::optional<double> read; // the read-back's read from the instrument
    struct Shown {
        double seconds;
        double answered;
        QString ids;
        QString text;
    };
    std::vector<Shown> loadBoxes;
    std::vector<Shown> boxes;
};

// The first box that tells the database is busy, by itself or inside
// another text.
const Result::Shown *BusyBox(const Result &r)
{
    static const QRegularExpression busy(
        QStringLiteral("(?<![0-9])(%1|%2)(?![0-9])").arg(kTextDatabaseBusy).arg(kTextDatabaseBusyRetry));
    for (const Result::Shown &box : r.boxes) {
        if (busy.match(box.ids).hasMatch())
            return &box;
    }
    return nullptr;
}

Result Run(const Case &run, const QString &folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELVARO_BENCH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), QString::fromLatin1(run.command->key),
                 QString::fromLatin1(run.road->name), folder});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(-1);
        throw std::runtime_error("the measurement of " + run.Key().toStdString() + " failed");
    }
    Result r;
    r.run = run;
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
        else if (f[0] == QLatin1String("box") || f[0] == QLatin1String("loadbox"))
            (f[0] == QLatin1String("box") ? r.boxes : r.loadBoxes)
                .push_back(
                    {f.value(1).toDouble(), f.value(2).toDouble(), f.value(3), f.mid(4).join(QLatin1Char('\t'))});
    }
    return r;
}

QString Figure(double v, int decimals)
{
    return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', decimals);
}

void PrintTable(const std::vector<Result> &results)
{
    const double wait = ADOConnection::BusyTimeout() / 1000.0;
    const char *row = "%-44s %9s %9s  %-10s %9s %9s  %s\n";
    const Road *road = nullptr;
    for (const Result &r : results) {
        if (r.run.road != road) {
            road = r.run.road;
            std::printf("\n%s (%s)\n", road->label, road->name);
            std::printf(row, "command", "busy box", "timeouts", "string id", "answer>", "ended", "targets");
        }
        const Result::Shown *busy = BusyBox(r);
        const double at = busy ? busy->seconds : -1.0;
        const QString ids = !r.offered ? QStringLiteral("not offered") : busy ? busy->ids : QStringLiteral("none");
        // From the answer to the last box to the window given back.
        const double afterAnswer = r.ended && !r.boxes.empty() ? *r.ended - r.boxes.back().answered : -1.0;
        // The read-back's box is judged without the read from the instrument.
        const bool withoutRead = busy && r.read && *r.read < at;
        const double judged = withoutRead ? at - *r.read : at;
        QStringList missed;
        if (!busy)
            missed << QStringLiteral("no busy box");
        else if (judged > kTargetBox)
            missed << QStringLiteral("box");
        if (afterAnswer > kTargetEnd)
            missed << QStringLiteral("end");
        // A box that comes long after the answer to the one before keeps the
        // user waiting as an end does.
        for (std::size_t i = 1; i < r.boxes.size(); ++i) {
            if (r.boxes[i].seconds - r.boxes[i - 1].answered > kTargetEnd) {
                missed << QStringLiteral("next box");
                break;
            }
        }
        const QString verdict = !r.offered         ? QStringLiteral("-")
                                : missed.isEmpty() ? QStringLiteral("met")
                                                   : QStringLiteral("missed: ") + missed.join(QStringLiteral(", "));
        std::printf(row, r.run.command->label, qPrintable(Figure(at, 2)),
                    qPrintable(Figure(at < 0 ? at : at / wait, 1)), qPrintable(ids), qPrintable(Figure(afterAnswer, 2)),
                    qPrintable(Figure(r.ended.value_or(-1.0), 2)), qPrintable(verdict));
        if (withoutRead) {
            const double after = at - *r.read;
            std::printf(row, qPrintable(QStringLiteral("  without the read (%1 s)").arg(*r.read, 0, 'f', 2)),
                        qPrintable(Figure(after, 2)), qPrintable(Figure(after / wait, 1)), "", "",
                        qPrintable(Figure(r.ended ? *r.ended - *r.read : -1.0, 2)), "");
        }
    }
}

void Print(const std::vector<Result> &results)
{
    std::printf("Busy wait of the connection (ADOConnection::BusyTimeout()): %d ms\n", ADOConnection::BusyTimeout());
    if (!results.empty())
        std::printf("The database held by another process: sqlite3, BEGIN EXCLUSIVE and a read (journal mode %s)\n",
                    qPrintable(results.front().journal));
    std::printf("Targets: the box telling the database is busy <= %.1f s from the command; the command's end\n"
                "<= %.1f s after the user's answer to its last box.\n",
                kTargetBox, kTargetEnd);
    std::printf("Seconds from the command to the first box telling the database is busy, that time in busy\n"
                "waits, the box's string ids, the seconds from the answer to the last box to the command's end\n"
                "(answer>), the seconds until the command gave the window back, and the targets missed (next\n"
                "box: a box came more than %.1f s after the answer to the box before it).\n",
                kTargetEnd);
    PrintTable(results);
    std::printf("\nEvery box, in order (seconds from the command; string ids; text), and the command's end:\n");
    const Road *road = nullptr;
    for (const Result &r : results) {
        if (r.run.road != road) {
            road = r.run.road;
            std::printf("-- %s\n", road->label);
        }
        std::printf("%s\n", r.run.command->label);
        for (const Result::Shown &box : r.loadBoxes)
            std::printf("  %7.2f  %-10s %s   (at the load, from its start)\n", box.seconds, qPrintable(box.ids),
                        qPrintable(box.text));
        if (r.boxes.empty())
            std::printf("  (none)\n");
        for (const Result::Shown &box : r.boxes)
            std::printf("  %7.2f  %-10s %s\n", box.seconds, qPrintable(box.ids), qPrintable(box.text));
        if (r.ended)
            std::printf("  %7.2f  (ended)\n", *r.ended);
        else if (!r.offered)
            std::printf("           (not offered)\n");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--hold")
        return Hold(argv[2], argc == 4 ? argv[3] : "");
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
        const std::vector<Case> all = AllCases();
        if (args.size() == 4 && args[0] == QLatin1String("--measure")) {
            const auto road = std::find_if(std::begin(kRoads), std::end(kRoads),
                                           [&](const Road &r) { return args[2] == QLatin1String(r.name); });
            if (road == std::end(kRoads))
                return 2;
            return Measure(args[1], *road, args[3]);
        }

        std::vector<Case> chosen;
        for (const QString &a : args) {
            const auto road = std::find_if(std::begin(kRoads), std::end(kRoads),
                                           [&a](const Road &r) { return a == QLatin1String(r.name); });
            const auto one = std::find_if(all.begin(), all.end(), [&a](const Case &c) { return a == c.Key(); });
            if (road != std::end(kRoads)) {
                std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                             [&road](const Case &c) { return c.road == &*road; });
            } else if (one != all.end()) {
                chosen.push_back(*one);
            } else {
                std::fprintf(stderr, "usage: BusyBench [road|command[-road] ...]\n  roads:");
                for (const Road &r : kRoads)
                    std::fprintf(stderr, " %s", r.name);
                std::fprintf(stderr, "\n  commands:");
                for (const Command &c : kCommands)
                    std::fprintf(stderr, " %s", c.key);
                std::fprintf(stderr, "\n  (the -end commands not on the road started)\n");
                return 2;
            }
        }
        if (chosen.empty())
            chosen = all;
        std::vector<Result> results;
        for (const Case &run : chosen) {
            const QString folder = QDir(root.path()).filePath(run.Key());
            QDir().mkpath(folder);
            BuildArchive(folder);
            results.push_back(Run(run, folder));
            std::fprintf(stderr, "(%s done)\n", qPrintable(run.Key()));
            QDir(folder).removeRecursively();
        }
        Print(results);
        // An offered command without the busy box or its end measured nothing.
        int unmeasured = 0;
        for (const Result &r : results) {
            if (r.offered && (BusyBox(r) == nullptr || !r.ended)) {
                std::fprintf(stderr, "BusyBench: %s: %s\n", qPrintable(r.run.Key()),
                             r.ended ? "no box told the database busy" : "the command did not end");
                ++unmeasured;
            }
        }
        if (unmeasured != 0) {
            std::fprintf(stderr, "BusyBench: %d of %zu measurements failed\n", unmeasured, results.size());
            return 1;
        }
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "BusyBench: %s\n", qPrintable(e.Description()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "BusyBench: %s\n", e.what());
        return 1;
    }
    return 0;
}
