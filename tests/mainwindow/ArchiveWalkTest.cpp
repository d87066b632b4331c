// A seeded random walk of the user's commands on the main window (the real
// archive, the real configuration wizard, the transfers against a simulated
// instrument), with the archive file moved away, replaced by an older copy,
// damaged or kept from the program between the commands and inside them.
// After every step the file holds exactly what the user's commands made of
// it (a command does what was asked on the configuration chosen, by its id
// and name, or nothing at all), the list shows it, the selection and the id
// the commands act on agree, the window is up, and the only boxes shown are
// the command's question and the texts of the fault made.
//
// The configuration chosen is the selected line's id and name when the
// command started; a command that finds the file at the path no longer
// holding it so acts on nothing and tells so. A command that stores is
// refused before its question or wizard when the user may not write the
// file. A New that cannot give its drawn id back leaves that counter row,
// which the next configuration stored deletes; no id is handed out twice.
// A byte-identical copy, or a file moved away and back while nothing was
// tried on it, is no failure.
//
// The walk is deterministic: faults are made through the file system and
// SQLite's system-call seam, never by waiting. A failing walk prints its seed,
// its steps and the setting that replays it:
//   PELVARO_WALK_SEED=<seed>    walks that seed only
//   PELVARO_WALK_SEEDS=<count>  walks seeds 1..count instead of the fixed set
//   PELVARO_WALK_STEPS=<steps>  steps of each walk (default 100)
//   PELVARO_WALK_VERBOSE=1      prints each step as it starts
#include "CAlarm.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CDisplay.h"
#include "CFiltroDigitale.h"
#include "CGestioneMemMap.h"
#include "CInOutScale.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CPrintTable.h"
#include "CRangeMVAHVA.h"
#include "CScaleMisuraDisplay.h"
#include "CSerialComm.h"
#include "ConfigurationWizard.h"
#include "DatabaseErrorText.h"
#include "DiskReadFailure.h"
#include "FMain.h"
#include "FSerialProgSetup.h"
#include "InstrumentSimulator.h"
#include "ModbusTransfer.h"
#include "MsgBox.h"
#include "ProgramExit.h"
#include "PtyPair.h"
#include "ResourceText.h"
#include "SerialTestSupport.h"
#include "SettingsStore.h"
#include "StringTable.h"
#include "TransferCommands.h"
#include "UnprivilegedFileAccess.h"

#include "../model/CollectionTestSupport.h"
#include "../model/ModelDatabase.h"
#include "../wizard/WizardTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t kTextDeleteQuestion = 795;
constexpr std::int32_t kTextReportNotRead = 688;
constexpr std::int32_t kTextReportNotPrinted = 691;
constexpr std::int32_t kTextArchiveReadOnly = 1062;
constexpr std::int32_t kTextArchiveNoAccess = 1088;
constexpr std::int32_t kInstrumentId = TransferCommands::kInstrumentSetupId;
constexpr int kInstrumentAddress = 5;
constexpr int kInstrumentBaud = 38400;
constexpr int kMapWords = 89;
constexpr int kDefaultSteps = 100;
// Seeds the plain suite walks: the first sixteen, and seeds a longer walk
// once found failing (an import while the file may not be read, a leftover
// counter row brought back by an older copy).
constexpr std::array<std::uint32_t, 19> kFixedSeeds{1,  2,  3,  4,  5,  6,  7,   8,   9,  10,
                                                    11, 12, 13, 14, 15, 16, 112, 190, 272};

// Model 1, MVA input, serial module QE, two relays: a configuration that a
// Modbus transfer over RS232 can write.
const colltest::Modules kModules{1, 0, 2, 2, 0};

// ---- Picks -----------------------------------------------------------------

// The engine's sequence is fixed by the standard; a pick is its remainder, so
// a seed gives the same steps on every machine.
class WalkRandom {
public:
    explicit WalkRandom(std::uint32_t seed) : m_Engine(seed) {}
    std::uint32_t Pick(std::uint32_t count) { return static_cast<std::uint32_t>(m_Engine() % count); }
    // An index drawn with the given weights.
    template <std::size_t N>
    std::size_t Weighted(const std::array<std::uint32_t, N> &weights)
    {
        std::uint32_t total = 0;
        for (const std::uint32_t w : weights)
            total += w;
        std::uint32_t draw = Pick(total);
        for (std::size_t i = 0; i < N; ++i) {
            if (draw < weights[i])
                return i;
            draw -= weights[i];
        }
        return N - 1;
    }

private:
    std::mt19937 m_Engine;
};

std::optional<std::uint32_t> EnvironmentNumber(const char *name)
{
    bool ok = false;
    const std::uint32_t value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

std::vector<std::uint32_t> Seeds()
{
    if (const auto one = EnvironmentNumber("PELVARO_WALK_SEED"))
        return {*one};
    std::vector<std::uint32_t> seeds;
    if (const auto count = EnvironmentNumber("PELVARO_WALK_SEEDS")) {
        for (std::uint32_t s = 1; s <= *count; ++s)
            seeds.push_back(s);
        return seeds;
    }
    return {kFixedSeeds.begin(), kFixedSeeds.end()};
}

// ---- What the archive holds ----------------------------------------------

// id -> name of the configurations (the read-back configuration 2 left out).
using Names = std::map<std::int32_t, QString>;

std::string Text(const Names &names)
{
    std::string text;
    for (const auto &[id, name] : names)
        text += (text.empty() ? "" : ", ") + std::to_string(id) + " \"" + name.toStdString() + "\"";
    return "{" + text + "}";
}

// What a file holds as far as the walk knows it: its configurations, the
// counter rows no configuration uses that it may still hold (ids of a New
// that could not give them back), and its counter's sequence.
struct FileState {
    Names names;
    std::set<std::int32_t> spare;
    qint64 sequence = 0;
};

// The file holds configuration `id` under `name`.
bool Holds(const Names &names, std::int32_t id, const QString &name)
{
    const auto it = names.find(id);
    return id >= 0 && it != names.end() && it->second == name;
}

std::string Text(const std::set<std::int32_t> &ids)
{
    std::string text;
    for (const std::int32_t id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return "{" + text + "}";
}

// The archive file as another program sees it, on a connection of its own
// that is closed again at once. It may write (a transaction the program left
// in the file's journal is rolled back, as any other program would), but it
// does not create a missing file.
struct ArchiveContent {
    QString failure;        // empty when every query ran
    Names names;            // CModInstr
    QString instrumentName; // of the read-back configuration 2
    // Rows of each id over the parameter tables; an id with a row in more
    // than one place of a table counts each.
    std::map<std::int32_t, int> rows;
    std::set<std::int32_t> counters; // CounterProgrammi
    qint64 sequence = -1;            // sqlite_sequence of CounterProgrammi
};

QStringList ParameterTables()
{
    QStringList tables = ConfigurationWizard::PageKeys();
    tables.removeAll(QString());
    return tables;
}

ArchiveContent ReadArchive(const QString &file)
{
    ArchiveContent a;
    const QString connection = QStringLiteral("archive-walk-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral("file:") + file + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open())
            a.failure = db.lastError().text();
        const auto run = [&](const QString &sql, const std::function<void(const QSqlQuery &)> &row) {
            if (!a.failure.isEmpty())
                return;
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                a.failure = sql + QStringLiteral(": ") + q.lastError().text();
                return;
            }
            while (q.next())
                row(q);
        };
        run(QStringLiteral("SELECT IDProgramma, m_NomeProgramma FROM CModInstr WHERE IDProgramma <> 2"),
            [&](const QSqlQuery &q) { a.names[q.value(0).toInt()] = q.value(1).toString(); });
        run(QStringLiteral("SELECT m_NomeProgramma FROM CModInstr WHERE IDProgramma = 2"),
            [&](const QSqlQuery &q) { a.instrumentName = q.value(0).toString(); });
        for (const QString &table : ParameterTables())
            run(QStringLiteral("SELECT IDProgramma, COUNT(*) FROM \"%1\" WHERE IDProgramma <> 2 GROUP BY IDProgramma")
                    .arg(table),
                [&](const QSqlQuery &q) { a.rows[q.value(0).toInt()] += q.value(1).toInt(); });
        run(QStringLiteral("SELECT IDProgramma FROM CounterProgrammi WHERE IDProgramma <> 2"),
            [&](const QSqlQuery &q) { a.counters.insert(q.value(0).toInt()); });
        run(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'CounterProgrammi'"),
            [&](const QSqlQuery &q) { a.sequence = q.value(0).toLongLong(); });
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return a;
}

// What the file holds beyond or short of `expected`; empty when it is
// exactly that, with whole configurations, each with its counter row, and a
// sequence that no id is above. Counter rows no configuration uses are the
// caller's to judge.
std::string Differences(const ArchiveContent &a, const Names &expected)
{
    if (!a.failure.isEmpty())
        return "the archive does not read: " + a.failure.toStdString();
    std::ostringstream out;
    for (const auto &[id, name] : expected) {
        const auto it = a.names.find(id);
        if (it == a.names.end())
            out << "configuration " << id << " \"" << name.toStdString() << "\" is gone; ";
        else if (it->second != name)
            out << "configuration " << id << " is named \"" << it->second.toStdString() << "\", not \""
                << name.toStdString() << "\"; ";
    }
    for (const auto &[id, name] : a.names)
        if (expected.count(id) == 0)
            out << "configuration " << id << " \"" << name.toStdString() << "\" appeared; ";
    const int tables = static_cast<int>(ParameterTables().size());
    std::set<std::int32_t> ids;
    for (const auto &[id, name] : expected)
        ids.insert(id);
    for (const std::int32_t id : ids) {
        const auto it = a.rows.find(id);
        const int rows = it == a.rows.end() ? 0 : it->second;
        if (rows != tables)
            out << "configuration " << id << " has " << rows << " parameter rows, not " << tables << "; ";
    }
    for (const auto &[id, rows] : a.rows)
        if (ids.count(id) == 0)
            out << rows << " parameter rows of id " << id << ", which is no configuration; ";
    for (const std::int32_t id : ids)
        if (a.counters.count(id) == 0)
            out << "configuration " << id << " has no counter row; ";
    std::int32_t highest = 0;
    for (const std::int32_t id : a.counters)
        highest = std::max(highest, id);
    for (const auto &[id, rows] : a.rows)
        highest = std::max(highest, id);
    if (a.sequence < highest)
        out << "the counter's sequence " << a.sequence << " is below id " << highest << "; ";
    return out.str();
}

// ---- Pages answered ----------------------------------------------------------

// Answers every wizard page shown while it lives with one function, as the
// user would. Unlike a script it may go unused: a command of the walk can stop
// before its wizard shows. A page still open after five answers is closed.
class PageAnswers : public QObject {
public:
    using Answer = std::function<void(FWizardPage &)>;
    explicit PageAnswers(Answer answer) : m_Answer(std::move(answer)) { qApp->installEventFilter(this); }
    ~PageAnswers() override { qApp->removeEventFilter(this); }
    PageAnswers(const PageAnswers &) = delete;
    PageAnswers &operator=(const PageAnswers &) = delete;

    // Pages that stayed open after every answer.
    QStringList Stuck() const { return m_Stuck; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *page = qobject_cast<FWizardPage *>(watched); page && page->isWindow())
                Schedule(page, 0);
        return QObject::eventFilter(watched, event);
    }

private:
    void Schedule(FWizardPage *page, int answered)
    {
        QPointer<FWizardPage> guard(page);
        QTimer::singleShot(0, page, [this, guard, answered] {
            if (!guard || !guard->isVisible())
                return;
            if (answered >= 5) {
                m_Stuck << guard->objectName();
                guard->reject();
                return;
            }
            m_Answer(*guard);
            if (guard && guard->isVisible())
                Schedule(guard, answered + 1);
        });
    }

    Answer m_Answer;
    QStringList m_Stuck;
};

// ---- Steps -------------------------------------------------------------------

enum class Command {
    New,
    Modify,
    DeleteYes,
    DeleteNo,
    Import,
    Export,
    Print,
    Transmit,
    InstrumentArchived,    // Modify instrument parameters, archived as new (Yes)
    InstrumentNotArchived, // the same, No
};

enum class Fault {
    None,
    Away,                // moved away, put back after the command
    AwayBackAtRetry,     // moved away, put back at a Retry box (else after the command)
    OlderMovedIn,        // an earlier copy renamed over it
    OlderWrittenInPlace, // an earlier copy written into the same inode, its time kept
    IdenticalMovedIn,    // a byte-identical copy renamed over it
    Damaged,             // garbage in its place, the file put back after the command
    ReadFails,           // the disk does not give its data
    WriteFails,          // the disk does not take its data
    FileUnreadable,
    FileReadOnly,
    FolderUnreadable,
    FolderReadOnly,
};

enum class When { Before, Inside };

const char *Name(Command c)
{
    switch (c) {
    case Command::New: return "New";
    case Command::Modify: return "Modify";
    case Command::DeleteYes: return "Delete (Yes)";
    case Command::DeleteNo: return "Delete (No)";
    case Command::Import: return "Import";
    case Command::Export: return "Export";
    case Command::Print: return "Print";
    case Command::Transmit: return "Transmit";
    case Command::InstrumentArchived: return "Modify instrument parameters (archived)";
    case Command::InstrumentNotArchived: return "Modify instrument parameters (not archived)";
    }
    return "?";
}

const char *Name(Fault f)
{
    switch (f) {
    case Fault::None: return "no fault";
    case Fault::Away: return "file moved away and back";
    case Fault::AwayBackAtRetry: return "file moved away, back at the Retry box";
    case Fault::OlderMovedIn: return "older copy moved in";
    case Fault::OlderWrittenInPlace: return "older copy written in place";
    case Fault::IdenticalMovedIn: return "identical copy moved in";
    case Fault::Damaged: return "damaged file";
    case Fault::ReadFails: return "reads fail";
    case Fault::WriteFails: return "writes fail";
    case Fault::FileUnreadable: return "file unreadable";
    case Fault::FileReadOnly: return "file read-only";
    case Fault::FolderUnreadable: return "folder unreadable";
    case Fault::FolderReadOnly: return "folder read-only";
    }
    return "?";
}

bool AsOrdinaryUser(Fault f)
{
    return f == Fault::FileUnreadable || f == Fault::FileReadOnly || f == Fault::FolderUnreadable ||
           f == Fault::FolderReadOnly;
}

// The failure texts the user may read for a fault (the Retry forms of the
// save included).
std::vector<std::int32_t> FailureTexts(Fault f)
{
    switch (f) {
    case Fault::Away:
    case Fault::AwayBackAtRetry: return {1091, 1098, 1099, 1085};
    case Fault::Damaged: return {1064, 1086, 1087};
    case Fault::ReadFails: return {1069, 1096};
    case Fault::WriteFails: return {1090, 1097};
    case Fault::FileUnreadable:
    case Fault::FolderUnreadable: return {kTextArchiveNoAccess, 1089};
    case Fault::FileReadOnly:
    case Fault::FolderReadOnly: return {kTextArchiveReadOnly, 1095};
    default: return {};
    }
}

struct Step {
    Command command = Command::New;
    Fault fault = Fault::None;
    When when = When::Before;
    std::uint32_t row = 0;      // the line selected first (a remainder of the list's size; 0 keeps it)
    std::uint32_t copy = 0;     // the older copy (a remainder of their number)
    std::uint32_t exported = 0; // the file imported (a remainder of their number)
    std::uint32_t garbage = 0;  // seed of a damaged file's bytes
};

// An earlier state of the archive: a copy of its file and what it held.
struct Snapshot {
    QString file;
    FileState state;
};

struct ExportedFile {
    QString file;
    QString name;
};

// The configuration a command was chosen for: the selected line's id and name
// when it started.
struct Chosen {
    std::int32_t id = -1;
    QString name;
};

// Configurations 1..3 of the archive the walk starts from, with the modules a
// Modbus transfer can write and a valid channel A scale.
void Build(CCollDatiSetup &c, const QString &name)
{
    c.ModInstr().SetNomeProgramma(name);
    c.ModInstr().SetModelloStrumento(kModules.model);
    c.ModInstr().SetSlotA(kModules.a);
    c.ModInstr().SetSlotB(kModules.b);
    c.ModInstr().SetSlotC(kModules.c);
    c.RangeMVAHVA().SetRange(3);
    c.InOutScale().SetMeasureDigitalPoint(1);
    c.InOutScale().SetMinMeasureScale(-1000);
    c.InOutScale().SetMaxMeasureScale(1999);
    c.Alarm(1).SetMinAlarmScale(-1000);
    c.Alarm(1).SetMaxAlarmScale(1999);
    c.SerialComm().SetNetworkAdd(17);
    c.SetCodificaModuli(colltest::Coding(kModules));
    c.InOutScale().SetElectricDigitalPoint(g_Scala->DPScalaElettricaMin());
    c.InOutScale().SetMinElectricScale(g_Scala->InizioScalaElettrica());
    c.InOutScale().SetMaxElectricScale(g_Scala->FineScalaElettrica());
    c.SetCodificaModuli(c.CodificaModuli());
}

QString Escaped(const QString &text)
{
    return QRegularExpression::escape(text);
}

// ---- The walk ------------------------------------------------------------------

class ArchiveWalk : public ModelDatabase, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    void SetUp() override
    {
        ModelDatabase::SetUp();
        ASSERT_TRUE(m_Pair.IsOpen());
        ASSERT_TRUE(m_Files.isValid());
        ClearSettings();
        g_Scala.Reset();
        g_ScalaB.Reset();
        m_OldCurrent = QDir::currentPath();
        QDir::setCurrent(m_Files.path()); // the transfers' dump files
        // An ordinary user reaches the program folder, the exchange files
        // and the archive, and may write them: the faults take that away.
        for (const QString &folder : {testenv::Root(), QDir(m_Folder.Path()).absolutePath()}) {
            m_OpenedFolders.emplace_back(folder, QFile::permissions(folder));
            QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther);
        }
        Chmod(m_Folder.Path(), 0777);
        Chmod(m_Files.path(), 0777);
        Chmod(DatabaseFile(), 0666);
        Chmod(m_Pair.SlavePath(), 0666); // the line, for the program acting as an ordinary user

        m_OldBox = SetMsgBoxHook([this](const MsgBoxRequest &r) { return Box(r); });
        m_OldEnd = SetEndProgramHook([this](int code) {
            ++m_Exits;
            throw std::runtime_error("program ended with code " + std::to_string(code));
        });

        for (int i = 0; i < 3; ++i) {
            CCollDatiSetup setup;
            const QString name = NextName();
            Build(setup, name);
            setup.SetIDProgramma(g_Archive.DrawNewID());
            setup.SaveDataInADORS(true);
            m_Model.names[setup.IDProgramma()] = name;
        }
        // What the simulated instrument holds when it is read back: the
        // first configuration's map.
        CGestioneMemMap map;
        map.SetIDProgramma(m_Model.names.begin()->first);
        ASSERT_TRUE(map.ConvertUserSetupToMemoryMap());
        for (int i = 0; i < kMapWords; ++i)
            m_InstrumentMap.push_back(map.MemMap(static_cast<std::int16_t>(i)));

        m_Pdf.setOutputFormat(QPrinter::PdfFormat);
        m_Pdf.setOutputFileName(PdfFile());
        m_Main = std::make_unique<FMain>();
        m_Main->show();
        m_Main->CommConfigSetup().SetComPort(0);
        m_Main->CommConfigSetup().SetInterfaceType(CCommConfig::kInterfaceRS232);
        m_Main->NetworkAddMsg().SetSelNetworkAdd(1);
        m_Main->NetworkAddMsg().SetNetworkAdd(kInstrumentAddress);
        m_Main->PrintTable->SetPrinter(&m_Pdf);
        m_Main->Transfer()->SetFileDialog(
            [this](QWidget *, const TransferCommands::FileDialogRequest &request) { return FileChosen(request); });
        m_Main->Transfer()->SetFormHook([this](QDialog &form) { TransferForm(form); });
    }

    void TearDown() override
    {
        HealFault();
        m_Main.reset();
        if (m_Simulator)
            m_Simulator->Stop();
        SetMsgBoxHook(m_OldBox);
        SetEndProgramHook(m_OldEnd);
        QDir::setCurrent(m_OldCurrent);
        for (const auto &[folder, permissions] : m_OpenedFolders)
            QFile::setPermissions(folder, permissions);
        ClearSettings();
        g_Scala.Reset();
        g_ScalaB.Reset();
        ModelDatabase::TearDown();
    }

    static void ClearSettings()
    {
        for (const char *section : {"Settings", "CCommConfig", "CNetworkAddMsgSetup", "COption"})
            DeleteSetting(QString::fromLatin1(kApplicationTitle), QString::fromLatin1(section));
    }

    static void Chmod(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

    // Names that no other name holds, so that a report's text tells which
    // configuration it shows.
    QString NextName() { return QStringLiteral("Cfg-%1-Q").arg(++m_Names, 4, 10, QLatin1Char('0')); }

    QString Parked() const { return m_Files.filePath(QStringLiteral("parked.cfg")); }
    QString PdfFile() const { return m_Files.filePath(QStringLiteral("report.pdf")); }

    // ---- The walk ----

    void Walk(std::uint32_t seed)
    {
        m_Seed = seed;
        m_Random.emplace(seed);
        const int steps = static_cast<int>(EnvironmentNumber("PELVARO_WALK_STEPS").value_or(kDefaultSteps));
        const bool verbose = qEnvironmentVariableIsSet("PELVARO_WALK_VERBOSE");
        m_Base = m_Model;
        if (const std::string wrong = Check(true); !wrong.empty())
            return Fail("the archive the walk starts from", wrong);
        TakeSnapshot();
        for (int n = 1; n <= steps; ++n) {
            const Step step = Draw();
            m_Log.push_back(std::to_string(n) + ": " + Describe(step));
            if (verbose)
                std::cerr << "[walk " << seed << "] " << m_Log.back() << std::endl;
            const std::string wrong = Run(step);
            if (verbose) {
                std::cerr << "    forms " << m_Forms << (m_Printed ? ", printed" : "") << ", archive "
                          << Text(m_Model.names) << ", spare counter rows " << Text(m_Model.spare) << ", pending "
                          << Text(m_Pending) << '\n';
                for (const MsgBoxRequest &box : m_Boxes)
                    std::cerr << "    box: " << box.text.toStdString() << '\n';
            }
            if (!wrong.empty())
                return Fail(m_Log.back(), wrong);
            if (m_Snapshots.size() < 6 && m_Random->Pick(3) == 0)
                TakeSnapshot();
        }
    }

    Step Draw()
    {
        WalkRandom &r = *m_Random;
        Step s;
        // New, Modify, Delete Yes, Delete No, Import, Export, Print, Transmit, archived, not archived.
        s.command = static_cast<Command>(r.Weighted(std::array<std::uint32_t, 10>{5, 5, 3, 1, 3, 3, 2, 1, 1, 1}));
        s.fault = r.Pick(5) < 2 ? Fault::None : static_cast<Fault>(1 + r.Pick(12));
        s.when = r.Pick(2) == 0 ? When::Before : When::Inside;
        s.row = r.Pick(1000);
        s.copy = r.Pick(1000);
        s.exported = r.Pick(1000);
        s.garbage = r.Pick(1u << 30);
        if (s.command == Command::Import && m_Exports.empty())
            s.command = Command::Export;
        // Print has no point inside it where the walk can strike.
        if (s.command == Command::Print)
            s.when = When::Before;
        return s;
    }

    std::string Describe(const Step &s) const
    {
        std::string text = Name(s.command);
        if (s.row % 3 != 0)
            text += ", line " + std::to_string(s.row) + " (mod lines) selected first";
        if (s.fault != Fault::None) {
            text += "; " + std::string(Name(s.fault)) + (s.when == When::Before ? " before it" : " inside it");
            if (s.fault == Fault::OlderMovedIn || s.fault == Fault::OlderWrittenInPlace)
                text += " (copy " + std::to_string(s.copy) + " mod copies)";
        }
        return text;
    }

    void Fail(const std::string &where, const std::string &wrong)
    {
        std::ostringstream out;
        out << "Archive walk, seed " << m_Seed << ", at step " << where << ":\n  " << wrong << "\nSteps:\n";
        for (const std::string &line : m_Log)
            out << "  " << line << '\n';
        out << "Replay: PELVARO_WALK_SEED=" << m_Seed << " build/bin/tests_mainwindow --gtest_filter='ArchiveWalk*'";
        ADD_FAILURE() << out.str();
    }

    void TakeSnapshot()
    {
        const QString file = m_Files.filePath(QStringLiteral("copy-%1.cfg").arg(m_Snapshots.size()));
        if (QFile::copy(DatabaseFile(), file))
            m_Snapshots.push_back({file, m_Model});
    }

    // ---- One step ----

    std::string Run(const Step &step)
    {
        FMain &main = *m_Main;
        m_Step = step;
        m_Boxes.clear();
        m_Retries = 0;
        m_Forms = 0;
        m_Printed = false;
        m_FaultMade = false;
        m_FaultHealed = false;
        m_ChosenMissing = false;
        m_Exported.clear();
        m_Imported.clear();
        m_PageName.clear();
        m_InConnectionWizard = false;
        m_Offered = false;
        m_PagesShown = 0;
        QFile::remove(PdfFile());

        if (step.row % 3 != 0 && main.lvProgrammi->count() > 0)
            main.lvProgrammi->setCurrentRow(static_cast<int>(step.row % main.lvProgrammi->count()));
        if (const QListWidgetItem *line = main.lvProgrammi->currentItem())
            m_Chosen = {line->data(Qt::UserRole).toInt(), line->text()};
        else
            m_Chosen = {};
        m_Base = m_Model;
        NoteBase();
        if (step.command == Command::Transmit || step.command == Command::InstrumentArchived ||
            step.command == Command::InstrumentNotArchived)
            StartInstrument(step.command == Command::Transmit);

        if (step.when == When::Before)
            MakeFault();
        m_MissingAtStart = m_ChosenMissing;
        {
            PageAnswers pages([this](FWizardPage &page) { AnswerPage(page); });
            if (AsOrdinaryUser(step.fault))
                m_AsUser.emplace();
            RunCommand(step.command);
            m_AsUser.reset();
            if (!pages.Stuck().isEmpty())
                return "wizard pages did not close: " + pages.Stuck().join(QLatin1Char(' ')).toStdString();
        }
        std::string wrong;
        if (step.command == Command::Print)
            wrong += PrintedWrongly();
        HealFault();
        wrong += RefusedWrongly();
        if (m_Simulator && step.command == Command::Transmit && m_Simulator->WriteRequests(m_Instrument) > 0 &&
            !Holds(m_Base.names, m_Chosen.id, m_Chosen.name))
            wrong += "Transmit wrote a configuration the file does not hold; ";
        if (m_Exported.isEmpty() == false)
            wrong += ExportedWrongly();
        if (!wrong.empty())
            return wrong;
        return Check(!m_Touched);
    }

    void RunCommand(Command command)
    {
        FMain &main = *m_Main;
        // The user opens the menu first: its items are offered as it says.
        emit main.mnuGestioneProgrammi->aboutToShow();
        emit main.mnuFile->aboutToShow();
        // A command the program does not offer is no command: the list it
        // shows may still be of an earlier file.
        m_Offered = Item(command)->isEnabled();
        if (m_Offered)
            m_Touched = false;
        switch (command) {
        case Command::New:
            m_PageName = NextName();
            main.mnuAddProgramma->trigger();
            break;
        case Command::Modify:
            m_PageName = NextName();
            main.mnuEditProgramma->trigger();
            break;
        case Command::DeleteYes:
        case Command::DeleteNo: main.mnuDelProgramma->trigger(); break;
        case Command::Import:
        case Command::Export: (command == Command::Import ? main.mnuImport : main.mnuExport)->trigger(); break;
        case Command::Print:
            main.mnuPrint->trigger();
            // The print runs on the next turns of the event loop.
            for (int turn = 0; turn < 100 && main.PrintTable->Printing(); ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            break;
        case Command::Transmit: main.mnuSendProgramma->trigger(); break;
        case Command::InstrumentArchived:
        case Command::InstrumentNotArchived:
            m_PageName = NextName();
            main.mnuRxEditTxProgramma->trigger();
            break;
        }
    }

    QAction *Item(Command command) const
    {
        const FMain &main = *m_Main;
        switch (command) {
        case Command::New: return main.mnuAddProgramma;
        case Command::Modify: return main.mnuEditProgramma;
        case Command::DeleteYes:
        case Command::DeleteNo: return main.mnuDelProgramma;
        case Command::Import: return main.mnuImport;
        case Command::Export: return main.mnuExport;
        case Command::Print: return main.mnuPrint;
        case Command::Transmit: return main.mnuSendProgramma;
        case Command::InstrumentArchived:
        case Command::InstrumentNotArchived: return main.mnuRxEditTxProgramma;
        }
        return nullptr;
    }

    // The command's point where a fault made inside it strikes: the delete
    // question, the file chooser, the closing page of the configuration
    // wizard, and for the transfers the time the user or the line takes
    // before the act: Transmit's connection wizard (its send checks the
    // chosen configuration after it), the instrument commands' read.
    void InsideCommand()
    {
        if (m_Step.when == When::Inside)
            MakeFault();
    }

    // ---- Hooks ----

    int Box(const MsgBoxRequest &r)
    {
        m_Boxes.push_back(r);
        if (r.text == LoadResourceString(kTextDeleteQuestion)) {
            AsPrivileged([this] { InsideCommand(); });
            return m_Step.command == Command::DeleteYes ? MsgBoxResult::Yes : MsgBoxResult::No;
        }
        if (r.text == LoadResourceString(ConfigurationWizard::kAskArchive))
            return m_Step.command == Command::InstrumentArchived ? MsgBoxResult::Yes : MsgBoxResult::No;
        if ((r.style & 7) == MsgBoxStyle::RetryCancel) {
            if (m_Step.fault == Fault::AwayBackAtRetry && m_FaultMade && !m_FaultHealed) {
                AsPrivileged([this] { HealFault(); });
                return MsgBoxResult::Retry;
            }
            // One Retry on a fault still in place, then the user gives up.
            return ++m_Retries <= 1 ? MsgBoxResult::Retry : MsgBoxResult::Cancel;
        }
        if ((r.style & 7) == MsgBoxStyle::YesNo)
            return MsgBoxResult::Yes;
        return MsgBoxResult::OK;
    }

    QString FileChosen(const TransferCommands::FileDialogRequest &request)
    {
        AsPrivileged([this] { InsideCommand(); });
        if (request.save) {
            m_Exported = m_Files.filePath(QStringLiteral("export-%1.OXA").arg(m_ExportFiles++));
            return m_Exported;
        }
        if (m_Exports.empty())
            return QString();
        const ExportedFile &chosen = m_Exports[m_Step.exported % m_Exports.size()];
        m_Imported = chosen.name;
        return chosen.file;
    }

    void TransferForm(QDialog &form)
    {
        ++m_Forms;
        if (auto *serial = dynamic_cast<FSerialProgSetup *>(&form)) {
            serial->Rs232Manager = new serialtest::FastTimer(serial);
            serial->Engine()->SetScanTimeOutRx(serialtest::kScanTimeOutRx);
        }
        if (m_Step.command != Command::Transmit)
            AsPrivileged([this] { InsideCommand(); });
    }

    void AnswerPage(FWizardPage &page)
    {
        const QString name = page.objectName();
        ++m_PagesShown;
        if (name == QLatin1String("FWCommConfig")) {
            m_InConnectionWizard = true;
            page.findChild<QComboBox *>(QStringLiteral("cmbComPort"))->setCurrentIndex(0);
            if (auto *rs232 = page.findChild<QRadioButton *>(
                    QStringLiteral("optInterfaceType%1").arg(CCommConfig::kInterfaceRS232)))
                rs232->click();
        } else if (name == QLatin1String("FWModInstr")) {
            m_InConnectionWizard = false;
            if (!m_PageName.isEmpty())
                page.findChild<QLineEdit *>(QStringLiteral("txtProgramName"))->setText(m_PageName);
            // A new configuration gets the serial module a transfer needs.
            if (m_Step.command == Command::New)
                if (auto *qe = page.findChild<QRadioButton *>(QStringLiteral("optSlotB%1").arg(kModules.b));
                    qe && qe->isEnabled())
                    qe->click();
        } else if (name == QLatin1String("FWInOutScale")) {
            auto *max = page.findChild<CTextDigitSpin *>(QStringLiteral("m_MaxElectricScale"));
            max->SetValue(max->Max());
        } else if (name == QLatin1String("FWFinalSetupMessage")) {
            if (!m_InConnectionWizard || m_Step.command == Command::Transmit)
                AsPrivileged([this] { InsideCommand(); });
            PageScript::Press(page, "cmdEnd");
            return;
        }
        PageScript::Press(page, "cmdNext");
    }

    // A fresh instrument on the line: for Transmit one with the modules of
    // the configuration chosen, for a read one holding the walk's first
    // configuration.
    void StartInstrument(bool forTransmit)
    {
        if (m_Simulator)
            m_Simulator->Stop();
        m_Simulator.reset();
        m_Simulator = std::make_unique<testsim::InstrumentSimulator>(m_Pair);
        std::int32_t coding = colltest::Coding(kModules);
        if (forTransmit && m_Chosen.id >= 0)
            coding = StoredCoding(m_Chosen.id).value_or(coding);
        m_Instrument = m_Simulator->AddInstrument(kInstrumentAddress, coding, kInstrumentBaud);
        if (!forTransmit)
            for (int i = 0; i < kMapWords; ++i)
                m_Simulator->SetRegister(m_Instrument, static_cast<std::uint16_t>(0xE000 + i),
                                         m_InstrumentMap[static_cast<std::size_t>(i)]);
    }

    std::optional<std::int32_t> StoredCoding(std::int32_t id)
    {
        const QString connection = QStringLiteral("archive-walk-modules");
        std::optional<std::int32_t> coding;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(DatabaseFile());
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT m_ModelloStrumento, m_SlotA, m_SlotB, m_SlotC, m_SlotD FROM "
                                          "CModInstr WHERE IDProgramma = %1")
                               .arg(id)) &&
                    q.next())
                    coding = colltest::Coding(
                        {static_cast<std::int16_t>(q.value(0).toInt()), static_cast<std::int16_t>(q.value(1).toInt()),
                         static_cast<std::int16_t>(q.value(2).toInt()), static_cast<std::int16_t>(q.value(3).toInt()),
                         static_cast<std::int16_t>(q.value(4).toInt())});
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return coding;
    }

    // ---- Faults ----

    // Runs what the walk does to the files with the test's own rights, also
    // while the program acts as an ordinary user.
    void AsPrivileged(const std::function<void()> &f)
    {
        const bool user = m_AsUser.has_value();
        m_AsUser.reset();
        f();
        if (user)
            m_AsUser.emplace();
    }

    // The file at `from` becomes the archive by a rename over its path.
    void MoveIn(const QString &from)
    {
        const QString incoming = DatabaseFile() + QStringLiteral(".incoming");
        QFile::remove(incoming);
        QFile::copy(from, incoming);
        Chmod(incoming, 0666);
        std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(DatabaseFile()).constData());
    }

    // The bytes of `from` written into the archive's own inode, with the
    // times of `from` (as `cp -p` leaves them).
    void WriteInPlace(const QString &from)
    {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = source.readAll();
        const QByteArray path = QFile::encodeName(DatabaseFile());
        const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC);
        if (fd < 0)
            return;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
        struct stat st {};
        if (::stat(QFile::encodeName(from).constData(), &st) == 0) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::utimensat(AT_FDCWD, path.constData(), times, 0);
        }
    }

    void MakeFault()
    {
        if (m_FaultMade || m_Step.fault == Fault::None)
            return;
        m_FaultMade = true;
        m_Touched = m_Touched || !Unnoticed();
        const QString file = DatabaseFile();
        switch (m_Step.fault) {
        case Fault::None: break;
        case Fault::Away:
        case Fault::AwayBackAtRetry:
            QFile::remove(Parked());
            QFile::rename(file, Parked());
            break;
        case Fault::OlderMovedIn:
        case Fault::OlderWrittenInPlace: {
            const Snapshot &copy = m_Snapshots[m_Step.copy % m_Snapshots.size()];
            if (m_Step.fault == Fault::OlderMovedIn)
                MoveIn(copy.file);
            else
                WriteInPlace(copy.file);
            m_Base = copy.state;
            NoteBase();
            break;
        }
        case Fault::IdenticalMovedIn: MoveIn(file); break;
        case Fault::Damaged: {
            QFile::remove(Parked());
            QFile::rename(file, Parked());
            WalkRandom bytes(m_Step.garbage);
            QByteArray garbage(3 * 4096, '\0');
            for (char &b : garbage)
                b = static_cast<char>(bytes.Pick(256));
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(garbage);
            out.close();
            Chmod(file, 0666);
            break;
        }
        case Fault::ReadFails: m_ReadFailure.emplace(file); break;
        case Fault::WriteFails: m_WriteFailure.emplace(file); break;
        case Fault::FileUnreadable: Chmod(file, 0); break;
        case Fault::FileReadOnly: Chmod(file, 0444); break;
        case Fault::FolderUnreadable: Chmod(m_Folder.Path(), 0); break;
        case Fault::FolderReadOnly: Chmod(m_Folder.Path(), 0555); break;
        }
    }

    void HealFault()
    {
        if (!m_FaultMade || m_FaultHealed)
            return;
        m_FaultHealed = true;
        const QString file = DatabaseFile();
        switch (m_Step.fault) {
        case Fault::Away:
        case Fault::AwayBackAtRetry:
        case Fault::Damaged:
            m_Touched = m_Touched || !Unnoticed();
            QFile::remove(file);
            QFile::rename(Parked(), file);
            break;
        case Fault::ReadFails:
            m_Touched = true;
            m_ReadFailure.reset();
            break;
        case Fault::WriteFails:
            m_Touched = true;
            m_WriteFailure.reset();
            break;
        case Fault::FileUnreadable:
        case Fault::FileReadOnly:
            m_Touched = true;
            Chmod(file, 0666);
            break;
        case Fault::FolderUnreadable:
        case Fault::FolderReadOnly:
            m_Touched = true;
            Chmod(m_Folder.Path(), 0777);
            break;
        default: break;
        }
    }

    // A fault the program has no cause to notice: a byte-identical copy, or
    // the file moved away and back while the program tried nothing on it
    // (the delete question answered No).
    bool Unnoticed() const
    {
        if (m_Step.fault == Fault::IdenticalMovedIn)
            return true;
        return (m_Step.fault == Fault::Away || m_Step.fault == Fault::AwayBackAtRetry) && m_Step.when == When::Inside &&
               m_Step.command == Command::DeleteNo;
    }

    // The chosen configuration, by its id and name, was not in the file at
    // some moment of the step.
    void NoteBase()
    {
        if (m_Chosen.id >= 0 && !Holds(m_Base.names, m_Chosen.id, m_Chosen.name))
            m_ChosenMissing = true;
    }

    // ---- Checks ----

    bool Told(const QString &text) const
    {
        for (const MsgBoxRequest &box : m_Boxes)
            if (box.text.contains(text))
                return true;
        return false;
    }

    QString ChosenNotHeldText() const { return GetResourceText(kTextChosenNotInArchive, {m_Chosen.name}); }

    // A storing command is refused, before its question or wizard, when the
    // user may not write the file or its folder; a command finding the file
    // without the configuration chosen for it tells so.
    std::string RefusedWrongly() const
    {
        const Command c = m_Step.command;
        std::string wrong;
        const bool stores =
            c == Command::New || c == Command::Modify || c == Command::DeleteYes || c == Command::DeleteNo;
        if (stores && m_Offered && m_Step.when == When::Before && AsOrdinaryUser(m_Step.fault) && !m_MissingAtStart) {
            const bool unreadable = m_Step.fault == Fault::FileUnreadable || m_Step.fault == Fault::FolderUnreadable;
            const QString told = GetResourceText(unreadable ? kTextArchiveNoAccess : kTextArchiveReadOnly,
                                                 {QDir::toNativeSeparators(DatabaseFile())});
            if (m_Boxes.size() != 1 || m_Boxes.front().text != told)
                wrong += "the command was not refused with \"" + told.toStdString() + "\" alone; ";
            if (m_PagesShown > 0)
                wrong += "its wizard was shown though the user may not write the file; ";
        }
        // The file stayed in place and readable: a command whose chosen
        // configuration it did not hold as the command started, or just
        // before its act after a copy came in, tells so.
        const bool inPlace = !m_FaultMade || m_Step.fault == Fault::OlderMovedIn ||
                             m_Step.fault == Fault::OlderWrittenInPlace || m_Step.fault == Fault::IdenticalMovedIn;
        const bool checksAtStart = c == Command::Modify || c == Command::DeleteYes || c == Command::DeleteNo ||
                                   c == Command::Export || c == Command::Print || c == Command::Transmit;
        const bool checksAfterInside =
            c == Command::Modify || c == Command::DeleteYes || c == Command::Export || c == Command::Transmit;
        if (m_Offered && inPlace && m_Chosen.id >= 0 &&
            ((checksAtStart && m_MissingAtStart) ||
             (checksAfterInside && m_ChosenMissing && m_FaultMade && m_Step.when == When::Inside)) &&
            !Told(ChosenNotHeldText()))
            wrong +=
                "the command did not tell that the chosen " + m_Chosen.name.toStdString() + " is not in the file; ";
        return wrong;
    }

    // The counter rows no configuration uses: those the file had, or the
    // one of a New that told in this step it was not created, drawn now.
    // Once a configuration is stored, the rows of the New commands told
    // before it that the file still held are gone from the file. A new configuration's id is one the
    // file's counter had not handed out.
    std::string CountersWrongly(const ArchiveContent &a, const Names &outcome)
    {
        std::ostringstream out;
        std::set<std::int32_t> spare;
        std::set<std::int32_t> fresh;
        for (const std::int32_t id : a.counters)
            if (outcome.count(id) == 0) {
                spare.insert(id);
                if (m_Base.spare.count(id) == 0)
                    fresh.insert(id);
            }
        bool notCreated = false;
        for (const MsgBoxRequest &box : m_Boxes)
            notCreated = notCreated || box.text == LoadResourceString(ConfigurationWizard::kTextNotCreated);
        if (!notCreated && !fresh.empty())
            out << "counter rows " << Text(fresh) << " no configuration uses, with no New told not created; ";
        if (fresh.size() > 1)
            out << "counter rows " << Text(fresh) << " of one New not created; ";
        for (const std::int32_t id : fresh)
            if (id <= m_Base.sequence)
                out << "the counter row " << id << " of the New not created was not drawn now (the sequence was "
                    << m_Base.sequence << "); ";
        for (const auto &[id, name] : outcome)
            if (m_Base.names.count(id) == 0 && id <= m_Base.sequence)
                out << "configuration " << id << " \"" << name.toStdString()
                    << "\" is stored under an id the file's counter had handed out (the sequence was "
                    << m_Base.sequence << "); ";
        // The instrument commands store the parameters read and edited as
        // configuration 2, under the name given on the wizard's page.
        const bool instrument =
            m_Step.command == Command::InstrumentArchived || m_Step.command == Command::InstrumentNotArchived;
        const bool stored = (outcome != m_Base.names && m_Step.command != Command::DeleteYes) ||
                            (instrument && !m_PageName.isEmpty() && a.instrumentName == m_PageName);
        // A row the file no longer holds was deleted (or another file came
        // without it): the program forgets a leftover row once it deleted
        // it, and an older copy that brings the row back brings a spare row
        // of its own.
        std::erase_if(m_Pending, [&](std::int32_t id) { return a.counters.count(id) == 0; });
        if (stored) {
            for (const std::int32_t id : m_Pending)
                if (spare.count(id) != 0)
                    out << "the counter row " << id << " of a New not created is in the file after a configuration "
                        << "was stored; ";
            m_Pending.clear();
        }
        if (notCreated)
            m_Pending.insert(fresh.begin(), fresh.end());
        m_Model.spare = spare;
        m_Model.sequence = a.sequence;
        return out.str();
    }

    // A report printed for the configuration chosen, and only when the file
    // holds it.
    std::string PrintedWrongly()
    {
        if (m_Main->PrintTable->Printing())
            return "the print did not end; ";
        m_Printed = QFile::exists(PdfFile());
        if (!m_Printed)
            return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {PdfFile(), QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return "pdftotext failed on the report; ";
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        if (!Holds(m_Base.names, m_Chosen.id, m_Chosen.name))
            return "a report was printed for a configuration the file does not hold under the chosen id and name; ";
        const QString held = m_Chosen.name;
        if (!text.contains(held))
            return "the report does not show the chosen " + held.toStdString() + "; ";
        std::set<QString> others;
        for (const Names *names : {&m_Model.names, &m_Base.names})
            for (const auto &[id, name] : *names)
                if (id != m_Chosen.id && name != held && text.contains(name))
                    others.insert(name);
        std::string wrong;
        for (const QString &name : others)
            wrong += "the report shows " + name.toStdString() + ", not the chosen configuration; ";
        return wrong;
    }

    // An exchange file written of the configuration chosen, which the file
    // held; it is kept for a later Import.
    std::string ExportedWrongly()
    {
        if (!QFile::exists(m_Exported))
            return {};
        QFile f(m_Exported);
        if (!f.open(QIODevice::ReadOnly))
            return "the exchange file does not read; ";
        const QString name = QString::fromLatin1(f.readAll().mid(56, 50)).trimmed();
        if (!Holds(m_Base.names, m_Chosen.id, m_Chosen.name))
            return "Export wrote a configuration the file does not hold under the chosen id and name: " +
                   name.toStdString() + "; ";
        if (name != m_Chosen.name)
            return "Export wrote " + name.toStdString() + ", not the chosen " + m_Chosen.name.toStdString() + "; ";
        m_Exports.push_back({m_Exported, name});
        return {};
    }

    // What the command asked made of `base`: nothing for a refused or failed
    // command is always a possible outcome and comes first.
    std::vector<Names> Outcomes(const ArchiveContent &a) const
    {
        std::vector<Names> outcomes{m_Base.names};
        const bool chosenHeld = Holds(m_Base.names, m_Chosen.id, m_Chosen.name);
        // A new configuration under an id the file did not hold.
        const auto added = [&](const QString &name) {
            for (const auto &[id, stored] : a.names)
                if (m_Base.names.count(id) == 0 && stored == name) {
                    Names with = m_Base.names;
                    with[id] = name;
                    outcomes.push_back(with);
                }
        };
        switch (m_Step.command) {
        case Command::New: added(m_PageName); break;
        case Command::Modify:
            if (chosenHeld) {
                Names with = m_Base.names;
                with[m_Chosen.id] = m_PageName;
                outcomes.push_back(with);
            }
            break;
        case Command::DeleteYes:
            if (chosenHeld) {
                Names without = m_Base.names;
                without.erase(m_Chosen.id);
                outcomes.push_back(without);
            }
            break;
        case Command::Import: added(m_Imported); break;
        case Command::InstrumentArchived: added(m_PageName); break;
        default: break;
        }
        return outcomes;
    }

    static bool Matches(const QString &text, const QString &pattern)
    {
        return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"),
                                  QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    }

    // A box the step may show: the command's question, a failure text of the
    // fault made (with what was not done after it, or inside a report's or a
    // transfer's text), or that the chosen configuration is not in the file.
    bool Allowed(const MsgBoxRequest &box) const
    {
        if (box.text == LoadResourceString(kTextDeleteQuestion))
            return m_Step.command == Command::DeleteYes || m_Step.command == Command::DeleteNo;
        if (box.text == LoadResourceString(ConfigurationWizard::kAskArchive))
            return m_Step.command == Command::InstrumentArchived || m_Step.command == Command::InstrumentNotArchived;
        QStringList failures;
        std::vector<std::int32_t> texts = Unnoticed() ? std::vector<std::int32_t>{} : FailureTexts(m_Step.fault);
        // A file put in the archive's place while a command works on it is
        // another file than the one it opened: it may be told as moved. A
        // byte-identical copy is no failure at all.
        if ((m_Step.fault == Fault::OlderMovedIn || m_Step.fault == Fault::Damaged) && m_Step.when == When::Inside) {
            if (m_Step.fault == Fault::Damaged)
                for (const std::int32_t id : FailureTexts(Fault::Damaged))
                    texts.push_back(id);
            else
                texts.clear();
            for (const std::int32_t id : FailureTexts(Fault::Away))
                texts.push_back(id);
        }
        if (m_FaultMade)
            for (const std::int32_t id : texts)
                failures << Escaped(LoadResourceString(id))
                                .replace(Escaped(QStringLiteral("|1")),
                                         Escaped(QDir::toNativeSeparators(DatabaseFile())))
                                .replace(Escaped(QStringLiteral("|2")), QStringLiteral(".*"));
        if (m_ChosenMissing)
            failures << Escaped(GetResourceText(kTextChosenNotInArchive, {m_Chosen.name}));
        QStringList outcomes;
        for (const std::int32_t id : {1070, 1071, 1072, 1073, 1075, 1076, kTextReportNotPrinted})
            outcomes << Escaped(LoadResourceString(id));
        const QString prefix =
            QStringLiteral("(?:") +
            Escaped(LoadResourceString(kTextReportNotRead)).replace(Escaped(QStringLiteral("|1")), QString()) +
            QStringLiteral(")?");
        const QString outcome = QStringLiteral("(?:\n\r(?:") + outcomes.join(QLatin1Char('|')) + QStringLiteral("))*");
        if (!failures.isEmpty() &&
            Matches(box.text, prefix + QStringLiteral("(?:") + failures.join(QLatin1Char('|')) + ')' + outcome))
            return true;
        // A New whose drawn id the failing database kept.
        return m_FaultMade && m_Step.command == Command::New &&
               box.text == LoadResourceString(ConfigurationWizard::kTextNotCreated);
    }

    // The whole check after a step; `wholeList`: the program had the command
    // after the last change of the file, so its list shows the file.
    std::string Check(bool wholeList)
    {
        FMain &main = *m_Main;
        std::ostringstream out;
        if (m_Exits > 0)
            out << "the program ended (" << m_Exits << " internal check(s)); ";
        if (!main.isVisible())
            out << "the main window is not up; ";
        for (const MsgBoxRequest &box : m_Boxes)
            if (!Allowed(box))
                out << "a box the step does not allow: \"" << box.text.toStdString() << "\"; ";

        const ArchiveContent a = ReadArchive(DatabaseFile());
        std::string closest;
        bool matched = false;
        for (const Names &outcome : Outcomes(a)) {
            const std::string wrong = Differences(a, outcome);
            if (wrong.empty()) {
                m_Model.names = outcome;
                out << CountersWrongly(a, outcome);
                matched = true;
                break;
            }
            if (closest.empty())
                closest = wrong;
        }
        if (!matched)
            out << "the archive is not what the user made of it (" << Text(m_Base.names) << "): " << closest;

        // A command that told the chosen configuration is not in the file
        // shows what the file holds, unless the file changed after it.
        if (m_Chosen.id >= 0 && Told(ChosenNotHeldText()) &&
            (!m_FaultMade || m_Step.fault == Fault::OlderMovedIn || m_Step.fault == Fault::OlderWrittenInPlace ||
             m_Step.fault == Fault::IdenticalMovedIn))
            wholeList = true;

        std::set<std::int32_t> listed;
        Names lines;
        for (int i = 0; i < main.lvProgrammi->count(); ++i) {
            const QListWidgetItem *line = main.lvProgrammi->item(i);
            const std::int32_t id = line->data(Qt::UserRole).toInt();
            if (!listed.insert(id).second)
                out << "id " << id << " is listed twice; ";
            lines[id] = line->text();
            const auto it = a.names.find(id);
            if (a.failure.isEmpty() && (it == a.names.end() || it->second != line->text()))
                out << "line " << i << " \"" << line->text().toStdString() << "\" (" << id
                    << ") is no configuration of the file; ";
        }
        if (wholeList && a.failure.isEmpty() && lines != a.names)
            out << "the list shows " << Text(lines) << ", the file holds " << Text(a.names) << "; ";
        const QListWidgetItem *selected = main.lvProgrammi->currentItem();
        const std::int32_t selectedId = selected ? selected->data(Qt::UserRole).toInt() : -1;
        if (main.CurrentIDProgramma() != selectedId)
            out << "the commands act on " << main.CurrentIDProgramma() << ", the selected line is " << selectedId
                << "; ";
        if (!out.str().empty() && !m_Boxes.empty()) {
            out << "boxes shown:";
            for (const MsgBoxRequest &box : m_Boxes)
                out << " \"" << box.text.toStdString() << "\"";
        }
        return out.str();
    }

    testpty::PtyPair m_Pair;
    serialtest::ScopedSerialPorts m_Ports{m_Pair.SlavePath()};
    QTemporaryDir m_Files;
    QPrinter m_Pdf;
    std::unique_ptr<FMain> m_Main;
    std::unique_ptr<testsim::InstrumentSimulator> m_Simulator;
    int m_Instrument = -1;
    std::vector<std::int16_t> m_InstrumentMap;

    std::uint32_t m_Seed = 0;
    std::optional<WalkRandom> m_Random;
    std::vector<std::string> m_Log;
    int m_Names = 0;
    FileState m_Model;
    // Ids of New commands that told their counter row was not given back,
    // since the last configuration stored: that store deletes their rows.
    std::set<std::int32_t> m_Pending;
    std::vector<Snapshot> m_Snapshots;
    std::vector<ExportedFile> m_Exports;
    int m_ExportFiles = 0;

    // The step under way.
    Step m_Step;
    Chosen m_Chosen;
    FileState m_Base;       // what the file holds as the command acts, before its own change
    bool m_Offered = false; // the command's menu item was enabled
    int m_PagesShown = 0;   // configuration wizard pages answered
    bool m_ChosenMissing = false;
    bool m_MissingAtStart = false; // the chosen configuration was not in the file as the command started
    bool m_FaultMade = false;
    bool m_FaultHealed = false;
    bool m_Touched = false; // the file changed since the last command the program ran
    std::vector<MsgBoxRequest> m_Boxes;
    int m_Retries = 0;
    int m_Forms = 0;
    bool m_Printed = false;
    int m_Exits = 0;
    QString m_PageName;
    QString m_Exported;
    QString m_Imported;
    bool m_InConnectionWizard = false;
    std::optional<DiskReadFailure> m_ReadFailure;
    std::optional<DiskWriteFailure> m_WriteFailure;
    std::optional<UnprivilegedFileAccess> m_AsUser;

private:
    MsgBoxHook m_OldBox;
    EndProgramHook m_OldEnd;
    QString m_OldCurrent;
    std::vector<std::pair<QString, QFileDevice::Permissions>> m_OpenedFolders;
};

// Every command leaves the archive as the user made it, on the configuration
// the user chose or on none, whatever happened to the file.
TEST_P(ArchiveWalk, KeepsTheArchiveAsTheUserMadeIt)
{
    Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ArchiveWalkSeeds, ArchiveWalk, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<std::uint32_t> &info) {
                             return "Seed" + std::to_string(info.param);
                         });

} // namespace
