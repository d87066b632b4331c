// A seeded random walk of the user's commands on the main window (the real
// archive, the real configuration wizard, the transfers against a simulated
// instrument, the print on a PDF printer), with the archive file moved away,
// replaced by an older copy, damaged or kept from the program between the
// commands and inside them. After every step the file holds exactly what the
// user's commands made of it, value by value (a command does what was asked
// on the configuration chosen, by its id and name, or nothing at all), the
// list shows it, the selection and the id the commands act on agree, the
// window is up, and the only boxes shown are the command's question and the
// texts of the fault made.
//
// The walk knows what each command is to do: with no fault made during it, a
// command does what was asked (stores, changes, deletes, exports, prints,
// sends); it does nothing only where the fault made explains it. A fault
// that leaves the command a file it can act on (an older or identical copy,
// a disk that only refuses writes to a command that reads, an ordinary
// user's rights taken from a file the command already holds open) leaves it
// to act. Either is taken only where the walk does not follow what decides:
// before a command that reads a file the user may no longer read, whether
// the program must open it anew; whether the print reads the file again
// after its PDF file chooser when the disk does not give the data or the
// folder hides the file; whether the read-back's send reads a file whose
// archived copy the disk refused (its journal to be rolled back first).
// What a command wrote is compared with the values of the configuration it
// acted on: the rows stored (every column of every table, read through a
// connection of the walk's own), the exchange file written or imported, the
// report, and the registers the instrument received.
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
// Modify instrument parameters stores the edited setup as configuration 2
// at the configuration wizard's End, and sends it when the file at the path
// still holds configuration 2 as stored (a file moved away and put back, or
// a byte-identical copy, is the same); another configuration 2 there (an
// older copy came at the archive question) is told (1101) and nothing is
// sent. Its archived copy is stored as any store. Print goes to a PDF
// printer without a file, so it asks for one: a configuration that left the
// file at the path while that chooser was up is not printed (1100), as
// Export does not write one that left while its file chooser was up.
//
// Faults also strike inside the archive's act, where no user waits: between
// the act's look at the file and its transaction's lock (as the statement
// that begins the transaction starts, before it takes any lock), another
// file is renamed over the path (a byte-identical copy, a copy without the
// chosen configuration or with it renamed, one with a configuration more,
// an older copy), the file is moved away, or another connection commits
// (the chosen configuration deleted or renamed, a configuration added, or
// nothing changed); as a write commits (its first write to the file
// itself), another file is renamed over the path, or the file is moved
// away or deleted. The walk knows where each act then goes:
// - struck at the act's first try, to the file now at the path, opened
//   anew (a file without the chosen configuration acts on nothing and
//   says so; no file at all is told as moved);
// - struck at its second try (after a byte-identical copy had it open the
//   file anew), where it does not look at the path again: another
//   connection's commit is met by the check of the chosen configuration in
//   the transaction; a read reads the file the program holds open, renamed
//   over or moved away; a write is refused as on a file moved away, since
//   SQLite opens no journal for a file no longer at its path (the
//   configuration wizard's store, tried again, goes to the file at the
//   path);
// - struck at its commit, to the file the program holds open, which the
//   look at the path after the commit tells: 1103 when another file was
//   renamed over (the list then shows the file at the path), 1104 with the
//   place the file was moved to, 1105 when it was deleted (the list shows
//   what the write made; the walk puts that file, or a copy of the deleted
//   one, back after the command). New, Modify and Import count such a
//   write as done.
// A file renamed over the path stays reachable to the walk, which checks
// that it holds the act's change exactly when the act went into it.
//
// The walk is deterministic: faults are made through the file system and
// SQLite's system-call and statement seams, never by waiting. A failing walk
// prints its seed, its steps and the setting that replays it:
//   PELVARO_WALK_SEED=<seed>    walks that seed only
//   PELVARO_WALK_SEEDS=<count>  walks seeds 1..count instead of the fixed set
//   PELVARO_WALK_STEPS=<steps>  steps of each walk (default 100)
//   PELVARO_WALK_PLAIN=1        no faults inside the acts (the walks of the
//                               seeds found before the acts were struck)
//   PELVARO_WALK_VERBOSE=1      prints each step as it starts
#include "ADOConnection.h"
#include "BeginHook.h"
#include "CAlarm.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CDisplay.h"
#include "CFiltroDigitale.h"
#include "CGestioneMemMap.h"
#include "CInOutScale.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CParameterClassBase.h"
#include "CPrintTable.h"
#include "CRangeMVAHVA.h"
#include "CScaleMisuraDisplay.h"
#include "CSerialComm.h"
#include "ColumnVisitor.h"
#include "ConfigurationWizard.h"
#include "DatabaseErrorText.h"
#include "DiskReadFailure.h"
#include "ExchangeFile.h"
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
#include <QSqlRecord>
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
constexpr std::int32_t kTextEditedSetupReplaced = 1101;
constexpr std::int32_t kTextInstrumentSetupName = 617;
constexpr std::int32_t kInstrumentId = TransferCommands::kInstrumentSetupId;
constexpr int kInstrumentAddress = 5;
constexpr int kInstrumentBaud = 38400;
constexpr int kMapWords = 89;
// The setup registers a write sends from 0xE000 (the address and speed
// registers after them change the instrument's line).
constexpr int kSentWords = 0x56;
constexpr std::uint16_t kFirstSetupRegister = 0xE000;
constexpr int kDefaultSteps = 100;
// One walk: its seed, and whether its faults also strike inside the
// archive's acts (the draws of the commands and of the other faults are the
// same either way).
struct WalkSeed {
    std::uint32_t seed = 0;
    bool inActs = true;
};

void PrintTo(const WalkSeed &walk, std::ostream *os)
{
    *os << "seed " << walk.seed << (walk.inActs ? "" : ", no faults inside the acts");
}

// Seeds the suite walks: the first sixteen, with faults inside the acts, and
// seeds a longer walk once found failing, walked as they were found, with no
// fault inside the acts (an import while the file may not be read, a
// leftover counter row brought back by an older copy, an id an older copy
// hands out again while another copy holds it as a New's leftover row).
constexpr std::array<WalkSeed, 21> kFixedSeeds{
    {{1},  {2},  {3},  {4},  {5},  {6},          {7},          {8},          {9},          {10},        {11},
     {12}, {13}, {14}, {15}, {16}, {112, false}, {190, false}, {272, false}, {473, false}, {512, false}}};

// Model 1, MVA input, serial module QE, two relays: a configuration that a
// Modbus transfer over RS232 can write.
const colltest::Modules kModules{1, 0, 2, 2, 0};

const QString kModInstrTable = QStringLiteral("CModInstr");
const QString kNameColumn = QStringLiteral("m_NomeProgramma");
const QString kFilterTable = QStringLiteral("CFiltroDigitale");
const QString kCoeffColumn = QStringLiteral("m_Coeff");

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

std::vector<WalkSeed> Seeds()
{
    const bool inActs = !qEnvironmentVariableIsSet("PELVARO_WALK_PLAIN");
    if (const auto one = EnvironmentNumber("PELVARO_WALK_SEED"))
        return {{*one, inActs}};
    std::vector<WalkSeed> seeds;
    if (const auto count = EnvironmentNumber("PELVARO_WALK_SEEDS")) {
        for (std::uint32_t s = 1; s <= *count; ++s)
            seeds.push_back({s, inActs});
        return seeds;
    }
    return {kFixedSeeds.begin(), kFixedSeeds.end()};
}

// ---- What the archive holds ----------------------------------------------

// id -> name of the configurations (the read-back configuration 2 left out).
using Names = std::map<std::int32_t, QString>;

// One stored row, column by column (IDProgramma left out): whole numbers as
// qlonglong, texts as QString, so that rows read at different times compare.
using Row = std::map<QString, QVariant>;
// One configuration's values: the row of each parameter table.
using Values = std::map<QString, Row>;

std::string Text(const Names &names)
{
    std::string text;
    for (const auto &[id, name] : names)
        text += (text.empty() ? "" : ", ") + std::to_string(id) + " \"" + name.toStdString() + "\"";
    return "{" + text + "}";
}

std::string Shown(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return "NULL";
    if (value.typeId() == QMetaType::QString)
        return "\"" + value.toString().toStdString() + "\"";
    return value.toString().toStdString();
}

// Where the values `got` differ from `want`, column by column.
std::string ValueDifferences(const Values &got, const Values &want)
{
    std::ostringstream out;
    for (const auto &[table, row] : want) {
        const auto it = got.find(table);
        if (it == got.end()) {
            out << table.toStdString() << " has no row; ";
            continue;
        }
        for (const auto &[column, value] : row) {
            const auto c = it->second.find(column);
            if (c == it->second.end())
                out << table.toStdString() << "." << column.toStdString() << " is missing; ";
            else if (c->second != value)
                out << table.toStdString() << "." << column.toStdString() << " is " << Shown(c->second) << ", not "
                    << Shown(value) << "; ";
        }
    }
    for (const auto &[table, row] : got)
        if (want.count(table) == 0)
            out << table.toStdString() << " has a row it should not have; ";
    return out.str();
}

std::int64_t Number(const Values &values, const QString &table, const QString &column)
{
    const auto row = values.find(table);
    if (row == values.end())
        return -1;
    const auto value = row->second.find(column);
    return value == row->second.end() ? -1 : value->second.toLongLong();
}

// What a file holds as far as the walk knows it: its configurations with
// their values, configuration 2, the counter rows no configuration uses
// that it may still hold (ids of a New that could not give them back), and
// its counter's sequence.
struct FileState {
    Names names;
    std::map<std::int32_t, Values> values;
    QString instrumentName;
    Values instrument; // configuration 2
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
    // Rows of each id over the parameter tables.
    std::map<std::int32_t, int> rows;
    std::map<std::int32_t, Values> values;
    Values instrument;
    std::set<std::int32_t> counters; // CounterProgrammi
    qint64 sequence = -1;            // sqlite_sequence of CounterProgrammi
};

QStringList ParameterTables()
{
    QStringList tables = ConfigurationWizard::PageKeys();
    tables.removeAll(QString());
    return tables;
}

QVariant Comparable(const QVariant &value)
{
    if (value.isNull() || value.typeId() == QMetaType::QString)
        return value;
    bool whole = false;
    const qlonglong number = value.toLongLong(&whole);
    return whole ? QVariant(number) : value;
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
            run(QStringLiteral("SELECT * FROM \"%1\"").arg(table), [&](const QSqlQuery &q) {
                const QSqlRecord record = q.record();
                const std::int32_t id = record.value(QStringLiteral("IDProgramma")).toInt();
                Row row;
                for (int i = 0; i < record.count(); ++i)
                    if (record.fieldName(i) != QLatin1String("IDProgramma"))
                        row[record.fieldName(i)] = Comparable(record.value(i));
                if (id == kInstrumentId) {
                    a.instrument[table] = row;
                } else {
                    ++a.rows[id];
                    a.values[id][table] = row;
                }
            });
        run(QStringLiteral("SELECT IDProgramma FROM CounterProgrammi WHERE IDProgramma <> 2"),
            [&](const QSqlQuery &q) { a.counters.insert(q.value(0).toInt()); });
        run(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'CounterProgrammi'"),
            [&](const QSqlQuery &q) { a.sequence = q.value(0).toLongLong(); });
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return a;
}

// What the file holds beyond or short of `expected`: its configurations,
// whole, each with its counter row and the values expected of it, and a
// sequence that no id is above. Counter rows no configuration uses are the
// caller's to judge, and so is configuration 2.
std::string Differences(const ArchiveContent &a, const FileState &expected)
{
    if (!a.failure.isEmpty())
        return "the archive does not read: " + a.failure.toStdString();
    std::ostringstream out;
    for (const auto &[id, name] : expected.names) {
        const auto it = a.names.find(id);
        if (it == a.names.end())
            out << "configuration " << id << " \"" << name.toStdString() << "\" is gone; ";
        else if (it->second != name)
            out << "configuration " << id << " is named \"" << it->second.toStdString() << "\", not \""
                << name.toStdString() << "\"; ";
    }
    for (const auto &[id, name] : a.names)
        if (expected.names.count(id) == 0)
            out << "configuration " << id << " \"" << name.toStdString() << "\" appeared; ";
    const int tables = static_cast<int>(ParameterTables().size());
    for (const auto &[id, name] : expected.names) {
        const auto it = a.rows.find(id);
        const int rows = it == a.rows.end() ? 0 : it->second;
        if (rows != tables)
            out << "configuration " << id << " has " << rows << " parameter rows, not " << tables << "; ";
        const auto want = expected.values.find(id);
        const auto got = a.values.find(id);
        if (want != expected.values.end() && got != a.values.end())
            if (const std::string wrong = ValueDifferences(got->second, want->second); !wrong.empty())
                out << "configuration " << id << " \"" << name.toStdString() << "\" holds other values: " << wrong;
    }
    for (const auto &[id, rows] : a.rows)
        if (expected.names.count(id) == 0)
            out << rows << " parameter rows of id " << id << ", which is no configuration; ";
    for (const auto &[id, name] : expected.names)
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

// Hands a stored row's values to an object's members, by column name.
class RowAssigner : public ColumnVisitor {
public:
    explicit RowAssigner(const Row &row) : m_Row(row) {}
    void Column(const QString &name, std::int16_t &member) override
    {
        if (const QVariant *value = Find(name))
            member = static_cast<std::int16_t>(value->toInt());
    }
    void Column(const QString &name, std::int32_t &member) override
    {
        if (const QVariant *value = Find(name))
            member = value->toInt();
    }
    void Column(const QString &name, QString &member) override
    {
        if (const QVariant *value = Find(name))
            member = value->toString();
    }
    bool Whole() const { return m_Whole; }

private:
    const QVariant *Find(const QString &name)
    {
        const auto it = m_Row.find(name);
        if (it == m_Row.end()) {
            m_Whole = false;
            return nullptr;
        }
        return &it->second;
    }
    const Row &m_Row;
    bool m_Whole = true;
};

// The memory map a configuration's stored values make (the words its
// objects write over a map of zeros, as an export or a transfer makes it),
// computed from the values alone on objects of the walk's own, never through
// the program's connection; the program's scales are left as they were.
// Nothing when the values do not make a configuration.
std::optional<MemMapWords> MapOf(const Values &values)
{
    const CScaleMisuraDisplay channelA = *g_Scala;
    const CScaleMisuraDisplay channelB = *g_ScalaB;
    std::optional<MemMapWords> map;
    try {
        CCollDatiSetup setup;
        const CCollDatiSetup::SetupObjectCollection &objects = setup.SetupObjects();
        bool whole = true;
        for (std::int16_t i = 1; i <= objects.Count(); ++i) {
            const auto row = values.find(objects.Key(i));
            auto *object = dynamic_cast<CParameterClassBase *>(&objects.Item(i));
            if (row == values.end() || object == nullptr) {
                whole = false;
                break;
            }
            RowAssigner assign(row->second);
            object->Columns(assign);
            whole = assign.Whole();
        }
        if (whole) {
            setup.SetCodificaModuli(setup.CodificaModuli());
            MemMapWords words{};
            setup.GetMemoryMap(words);
            map = words;
        }
    } catch (...) {
        map.reset();
    }
    *g_Scala = channelA;
    *g_ScalaB = channelB;
    return map;
}

// Where the words `got` differ from `want` (their first `count`).
template <class A, class B>
std::string WordDifferences(const A &got, const B &want, std::size_t count)
{
    std::ostringstream out;
    int shown = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (got[i] != want[i] && shown++ < 4)
            out << "word " << i << " is " << got[i] << ", not " << want[i] << "; ";
    return out.str();
}

std::optional<ExchangeFileData> ReadExchangeFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    ExchangeFileData data;
    QString error;
    if (!DecodeExchangeFile(f.readAll(), data, error))
        return std::nullopt;
    return data;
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
    // Inside the act that follows the command's point (an act strike).
    CopyAtLock,   // another file renamed over the path between the act's look and its lock
    AwayAtLock,   // the file moved away between the act's look and its lock, put back after the command
    CommitAtLock, // another connection commits between the act's look and its lock
    CopyAtCommit, // another file renamed over the path as the write commits
    AwayAtCommit, // the file moved away as the write commits, put back after the command
    GoneAtCommit, // the file deleted as the write commits; what the write made of it put back after the command
};

// What the file that comes to the path holds, or what another connection
// commits, beside the file as the act looked at it.
enum class Change {
    Identical,     // nothing: a byte-identical copy
    TargetDeleted, // the chosen configuration (or, with none chosen, another) deleted
    TargetRenamed, // the same renamed
    Added,         // a configuration more: a copy of one of it under a new id and name
    Older,         // an earlier copy of the archive (another file only)
};

// Where the act struck went.
enum class Landing {
    AtPath,    // the file at the path, opened anew or committed to by another connection
    Missing,   // nowhere: no file is at the path (the act's new opening finds none, or, at its second try, a
               // write is refused as on a file moved away)
    Refused,   // nowhere: a write into a file renamed over is refused as one moved (SQLite opens no
               // journal for it), and goes to the file at the path when tried again
    OldFile,   // the file the program holds open, renamed over: another one is at the path
    MovedFile, // the file the program holds open, moved away: none is at the path
    GoneFile,  // the file the program holds open, deleted
};

enum class When { Before, Inside };

// The points inside a command where a fault strikes: the user's time before
// the command's act.
enum class Point {
    DeleteQuestion,  // Delete's question
    FileChooser,     // Export's and Import's file chooser
    PdfChooser,      // Print's PDF file chooser
    WizardEnd,       // the configuration wizard's closing page, before End
    ConnectionEnd,   // Transmit's connection wizard's closing page, before End
    InstrumentRead,  // the instrument commands: the read's window, before the read
    ArchiveQuestion, // the instrument commands: the archive question after End
};

// The instrument commands' stages, as configuration 2 of the file shows them.
enum class Stage {
    Untouched, // as it was
    Read,      // the setup read from the instrument
    Edited,    // the setup edited in the configuration wizard
};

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
    case Fault::CopyAtLock: return "another file renamed over the path between the act's look and its lock";
    case Fault::AwayAtLock: return "file moved away between the act's look and its lock, back after the command";
    case Fault::CommitAtLock: return "another connection's commit between the act's look and its lock";
    case Fault::CopyAtCommit: return "another file renamed over the path as the write commits";
    case Fault::AwayAtCommit: return "file moved away as the write commits, back after the command";
    case Fault::GoneAtCommit:
        return "file deleted as the write commits, a copy of what the write made of it back after the command";
    }
    return "?";
}

const char *Name(Change c)
{
    switch (c) {
    case Change::Identical: return "byte-identical";
    case Change::TargetDeleted: return "without the configuration";
    case Change::TargetRenamed: return "the configuration renamed";
    case Change::Added: return "a configuration added";
    case Change::Older: return "an older copy";
    }
    return "?";
}

// A fault that strikes inside the act after the command's point.
bool InTheAct(Fault f)
{
    return f == Fault::CopyAtLock || f == Fault::AwayAtLock || f == Fault::CommitAtLock || f == Fault::CopyAtCommit ||
           f == Fault::AwayAtCommit || f == Fault::GoneAtCommit;
}

bool AtTheLock(Fault f)
{
    return f == Fault::CopyAtLock || f == Fault::AwayAtLock || f == Fault::CommitAtLock;
}

const char *Name(Point p)
{
    switch (p) {
    case Point::DeleteQuestion: return "at the delete question";
    case Point::FileChooser: return "at the file chooser";
    case Point::PdfChooser: return "at the PDF file chooser";
    case Point::WizardEnd: return "at the configuration wizard's last page";
    case Point::ConnectionEnd: return "at the connection wizard's last page";
    case Point::InstrumentRead: return "at the read";
    case Point::ArchiveQuestion: return "at the archive question";
    }
    return "?";
}

const char *Name(Stage s)
{
    switch (s) {
    case Stage::Untouched: return "as it was";
    case Stage::Read: return "the setup read";
    case Stage::Edited: return "the setup edited";
    }
    return "?";
}

bool AsOrdinaryUser(Fault f)
{
    return f == Fault::FileUnreadable || f == Fault::FileReadOnly || f == Fault::FolderUnreadable ||
           f == Fault::FolderReadOnly;
}

bool IsInstrumentCommand(Command c)
{
    return c == Command::InstrumentArchived || c == Command::InstrumentNotArchived;
}

// The failure texts the user may read for a fault (the Retry forms of the
// save included).
std::vector<std::int32_t> FailureTexts(Fault f)
{
    switch (f) {
    case Fault::Away:
    case Fault::AwayBackAtRetry:
    case Fault::AwayAtLock:
    // The acts after a write that went into a file moved away or deleted
    // find none at the path.
    case Fault::AwayAtCommit:
    case Fault::GoneAtCommit: return {1091, 1098, 1099, 1085};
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
    // Drawn from the bits of `garbage`, so that the walks of the fixed
    // seeds keep their commands and faults: the filter coefficient the
    // configuration wizard is given, and for the instrument commands the
    // point a fault inside strikes.
    std::int16_t coeff = 1;
    Point instrumentPoint = Point::InstrumentRead;
    // An act strike: what the file that comes holds or the commit changes,
    // the configuration it changes when none is chosen (a remainder of
    // their number), and whether it strikes at the act's second try (at
    // the first, a byte-identical copy makes the act open the file anew).
    Change change = Change::Identical;
    std::uint32_t target = 0;
    bool secondTry = false;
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

// What a command may have done: what was asked, or nothing.
struct Allowance {
    bool done = false;
    bool notDone = false;
};

// What an instrument command does: configuration 2 left at a stage, the
// edited setup archived as a new configuration or not, sent or not.
struct ReadBack {
    Stage stage = Stage::Untouched;
    bool archived = false;
    bool sent = false;
    // Sent or not: a failed store may leave its journal in the file, which
    // then reads only once it is rolled back, a write the disk may refuse.
    bool sentOrNot = false;
};

std::string Text(const ReadBack &r)
{
    const char *send = r.sentOrNot ? ", sent or not" : r.sent ? ", sent" : ", not sent";
    return std::string("configuration 2 ") + Name(r.stage) + (r.archived ? ", archived" : ", not archived") + send;
}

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

class ArchiveWalk : public ModelDatabase, public ::testing::WithParamInterface<WalkSeed> {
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
            {
                const ADOConnection::ActScope testAct(g_Connection);
                setup.SaveDataInADORS(true);
            }
            m_Model.names[setup.IDProgramma()] = name;
        }
        const ArchiveContent start = ReadArchive(DatabaseFile());
        ASSERT_TRUE(start.failure.isEmpty()) << start.failure.toStdString();
        m_Model.values = start.values;
        m_Model.instrument = start.instrument;
        m_Model.instrumentName = start.instrumentName;
        // What the simulated instrument holds when it is read back: the
        // first configuration's map.
        CGestioneMemMap map;
        map.SetIDProgramma(m_Model.names.begin()->first);
        {
            const ADOConnection::ActScope testAct(g_Connection);
            ASSERT_TRUE(map.ConvertUserSetupToMemoryMap());
        }
        for (int i = 0; i < kMapWords; ++i)
            m_InstrumentMap.push_back(map.MemMap(static_cast<std::int16_t>(i)));

        // A PDF printer without a file: each print asks for one.
        m_Pdf.setOutputFormat(QPrinter::PdfFormat);
        m_Pdf.setOutputFileName(QString());
        m_OldPdfChooser = CPrintTable::SetPdfFileChooser([this](QWidget *, const QString &) {
            ++m_PdfAsked;
            AsPrivileged([this] { StrikeAt(Point::PdfChooser); });
            return PdfFile();
        });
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
        Disarm();
        HealFault();
        RemoveStrikeFiles();
        m_Main.reset();
        CPrintTable::SetPdfFileChooser(m_OldPdfChooser);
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

    void Walk(const WalkSeed &walk)
    {
        const std::uint32_t seed = walk.seed;
        m_Seed = seed;
        m_InActs = walk.inActs;
        m_Random.emplace(seed);
        // The strikes inside the acts are drawn apart, so that the commands
        // and the other faults of a seed are the same with them or without.
        m_StrikeRandom.emplace(seed ^ 0x5eed5eedu);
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
        s.coeff = static_cast<std::int16_t>(1 + (s.garbage >> 8) % CFiltroDigitale::kCoeffMax);
        constexpr std::array<Point, 3> instrumentPoints{Point::InstrumentRead, Point::WizardEnd,
                                                        Point::ArchiveQuestion};
        s.instrumentPoint = instrumentPoints[(s.garbage >> 16) % instrumentPoints.size()];
        if (s.command == Command::Import && m_Exports.empty())
            s.command = Command::Export;
        if (m_InActs)
            DrawStrike(s);
        return s;
    }

    // A third of the steps strike inside the act that follows the command's
    // point instead of making the fault drawn: a write's act at its lock or
    // at its commit, a read's at its lock. Delete answered No acts on
    // nothing. Modify instrument parameters answered No after the archive
    // question looks at its setup before its next act (the look's own read
    // would be struck): it is struck at its wizard's last page instead.
    void DrawStrike(Step &s)
    {
        WalkRandom &r = *m_StrikeRandom;
        const bool strike = r.Pick(3) == 0;
        const std::uint32_t kind = r.Pick(6);
        const bool secondTry = r.Pick(2) == 0;
        const auto change = static_cast<Change>(r.Pick(5));
        const std::uint32_t target = r.Pick(1000);
        if (!strike || s.command == Command::DeleteNo)
            return;
        constexpr std::array<Fault, 6> strikes{Fault::CopyAtLock,   Fault::AwayAtLock,   Fault::CommitAtLock,
                                               Fault::CopyAtCommit, Fault::AwayAtCommit, Fault::GoneAtCommit};
        s.fault = Writes(s.command) ? strikes[kind] : strikes[kind % 3];
        s.when = When::Inside;
        // Another connection's commit brings no older copy: it changes no
        // configuration then, as for a byte-identical copy.
        s.change = s.fault == Fault::CommitAtLock && change == Change::Older ? Change::Identical : change;
        s.target = target;
        s.secondTry = secondTry && AtTheLock(s.fault);
        if (s.command == Command::InstrumentNotArchived && s.instrumentPoint == Point::ArchiveQuestion)
            s.instrumentPoint = Point::WizardEnd;
    }

    // The command's act after its point writes the file.
    static bool Writes(Command c)
    {
        return c == Command::New || c == Command::Modify || c == Command::DeleteYes || c == Command::Import ||
               IsInstrumentCommand(c);
    }

    // Where a fault made inside the step's command strikes.
    static Point InsidePoint(const Step &s)
    {
        switch (s.command) {
        case Command::New:
        case Command::Modify: return Point::WizardEnd;
        case Command::DeleteYes:
        case Command::DeleteNo: return Point::DeleteQuestion;
        case Command::Import:
        case Command::Export: return Point::FileChooser;
        case Command::Print: return Point::PdfChooser;
        case Command::Transmit: return Point::ConnectionEnd;
        case Command::InstrumentArchived:
        case Command::InstrumentNotArchived: return s.instrumentPoint;
        }
        return Point::WizardEnd;
    }

    std::string Describe(const Step &s) const
    {
        std::string text = Name(s.command);
        if (s.row % 3 != 0)
            text += ", line " + std::to_string(s.row) + " (mod lines) selected first";
        if (InTheAct(s.fault)) {
            text += "; " + std::string(Name(s.fault));
            if (s.fault == Fault::CopyAtLock || s.fault == Fault::CommitAtLock || s.fault == Fault::CopyAtCommit) {
                const bool noChange = s.fault == Fault::CommitAtLock && s.change == Change::Identical;
                text += std::string(" (") + (noChange ? "changing no configuration" : Name(s.change));
                if (s.change == Change::Older)
                    text += " " + std::to_string(s.copy) + " mod copies";
                if (s.change != Change::Identical && s.change != Change::Older)
                    text += ", configuration " + std::to_string(s.target) + " mod configurations when none is chosen";
                text += ")";
            }
            if (s.secondTry)
                text += ", at the act's second try";
            text += ", in the act after " + std::string(Name(InsidePoint(s))).substr(3);
        } else if (s.fault != Fault::None) {
            text += "; " + std::string(Name(s.fault)) +
                    (s.when == When::Before ? std::string(" before it") : std::string(" ") + Name(InsidePoint(s)));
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
        out << "Replay: PELVARO_WALK_SEED=" << m_Seed << (m_InActs ? "" : " PELVARO_WALK_PLAIN=1")
            << " build/bin/tests_mainwindow --gtest_filter='ArchiveWalk*'";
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
        m_PdfAsked = 0;
        m_FilesChosen = 0;
        m_FaultMade = false;
        m_FaultHealed = false;
        m_ChosenMissing = false;
        m_Exported.clear();
        m_Imported.clear();
        m_ImportedFile.clear();
        m_PageName.clear();
        m_InConnectionWizard = false;
        m_Offered = false;
        m_PagesShown = 0;
        m_FilterSet = false;
        m_Edited.reset();
        m_Struck = false;
        m_StrikeWrong.clear();
        RemoveStrikeFiles();
        QFile::remove(PdfFile());

        if (step.row % 3 != 0 && main.lvProgrammi->count() > 0)
            main.lvProgrammi->setCurrentRow(static_cast<int>(step.row % main.lvProgrammi->count()));
        if (const QListWidgetItem *line = main.lvProgrammi->currentItem())
            m_Chosen = {line->data(Qt::UserRole).toInt(), line->text()};
        else
            m_Chosen = {};
        m_Base = m_Model;
        NoteBase();
        if (step.command == Command::Transmit || IsInstrumentCommand(step.command))
            StartInstrument(step.command == Command::Transmit);

        if (step.when == When::Before)
            MakeFault();
        m_MissingAtStart = m_ChosenMissing;
        m_Started = m_Base;
        {
            PageAnswers pages([this](FWizardPage &page) { AnswerPage(page); });
            if (AsOrdinaryUser(step.fault))
                m_AsUser.emplace();
            RunCommand(step.command);
            m_AsUser.reset();
            Disarm();
            if (!pages.Stuck().isEmpty())
                return "wizard pages did not close: " + pages.Stuck().join(QLatin1Char(' ')).toStdString();
        }
        std::string wrong;
        if (m_WronglyRefused)
            wrong += std::string("the menu did not offer ") + Name(step.command) + "; ";
        // Another file at the path at the act's first try has it open that
        // file anew and begin again.
        if (step.secondTry && m_FaultMade && !m_Struck)
            wrong += "the act did not begin again after another file came to the path between its look and its lock; ";
        if (step.command == Command::Print)
            wrong += PrintedWrongly();
        HealFault();
        wrong += m_StrikeWrong + RefusedWrongly();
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
        // Every fault the walk makes may pass, so the archive stays usable:
        // a command that needs no configuration is always offered, one that
        // needs a configuration whenever the list shows one.
        const bool needsLine = command != Command::New && command != Command::Import && !IsInstrumentCommand(command);
        m_WronglyRefused = !m_Offered && (!needsLine || main.lvProgrammi->count() > 0);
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

    // A fault made inside the command strikes at its point: the time the
    // user or the line takes before the command's act (the delete question,
    // a file chooser, the closing page of a wizard, the instrument
    // commands' read and archive question).
    void StrikeAt(Point point)
    {
        if (m_Step.when != When::Inside || point != InsidePoint(m_Step))
            return;
        if (InTheAct(m_Step.fault))
            Arm();
        else
            MakeFault();
    }

    // ---- Hooks ----

    int Box(const MsgBoxRequest &r)
    {
        m_Boxes.push_back(r);
        ForgetUnmadeStrike();
        if (r.text == LoadResourceString(kTextDeleteQuestion)) {
            AsPrivileged([this] { StrikeAt(Point::DeleteQuestion); });
            return m_Step.command == Command::DeleteYes ? MsgBoxResult::Yes : MsgBoxResult::No;
        }
        if (r.text == LoadResourceString(ConfigurationWizard::kAskArchive)) {
            AsPrivileged([this] {
                // The edited setup as the wizard's End stored it: what the
                // archived copy and the send are to carry (in the file that
                // store went into, when a strike took it away from the path).
                const ArchiveContent a = ReadWritten();
                if (a.failure.isEmpty())
                    m_Edited = a.instrument;
                StrikeAt(Point::ArchiveQuestion);
            });
            return m_Step.command == Command::InstrumentArchived ? MsgBoxResult::Yes : MsgBoxResult::No;
        }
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
        ++m_FilesChosen;
        AsPrivileged([this] { StrikeAt(Point::FileChooser); });
        if (request.save) {
            m_Exported = m_Files.filePath(QStringLiteral("export-%1.OXA").arg(m_ExportFiles++));
            return m_Exported;
        }
        if (m_Exports.empty())
            return QString();
        const ExportedFile &chosen = m_Exports[m_Step.exported % m_Exports.size()];
        m_Imported = chosen.name;
        m_ImportedFile = chosen.file;
        return chosen.file;
    }

    void TransferForm(QDialog &form)
    {
        ++m_Forms;
        if (auto *serial = dynamic_cast<FSerialProgSetup *>(&form)) {
            serial->Rs232Manager = new serialtest::FastTimer(serial);
            serial->Engine()->SetScanTimeOutRx(serialtest::kScanTimeOutRx);
        }
        // The instrument commands' first window reads the instrument.
        if (IsInstrumentCommand(m_Step.command) && m_Forms == 1)
            AsPrivileged([this] { StrikeAt(Point::InstrumentRead); });
    }

    void AnswerPage(FWizardPage &page)
    {
        ForgetUnmadeStrike();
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
        } else if (name == QLatin1String("FWFiltroDigitale")) {
            // A value of the step's own, which the rows stored, the map
            // sent and the exchange file written must then carry.
            if (auto *coeff = page.findChild<CTextDigitSpin *>(QStringLiteral("m_Coeff"))) {
                coeff->SetValue(m_Step.coeff);
                m_FilterSet = true;
            }
        } else if (name == QLatin1String("FWFinalSetupMessage")) {
            AsPrivileged([this] { StrikeAt(m_InConnectionWizard ? Point::ConnectionEnd : Point::WizardEnd); });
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
                m_Simulator->SetRegister(m_Instrument, static_cast<std::uint16_t>(kFirstSetupRegister + i),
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
        ForgetDeletedLeftovers();
        switch (m_Step.fault) {
        case Fault::None:
        case Fault::CopyAtLock:
        case Fault::AwayAtLock:
        case Fault::CommitAtLock:
        case Fault::CopyAtCommit:
        case Fault::AwayAtCommit:
        case Fault::GoneAtCommit: break;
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
        case Fault::AwayAtLock:
        case Fault::AwayAtCommit:
        case Fault::GoneAtCommit:
            // The archive was closed on a file that is not at the path; the
            // file the walk puts back (the one moved away, or a copy of the
            // one deleted, read through the walk's descriptor) is opened by
            // the next command.
            if (!m_Struck)
                break;
            m_Touched = true;
            QFile::remove(file);
            if (m_Step.fault == Fault::GoneAtCommit)
                CopyGoneFile();
            if (std::rename(QFile::encodeName(m_Step.fault == Fault::GoneAtCommit ? GoneCopy() : Parked()).constData(),
                            QFile::encodeName(file).constData()) != 0)
                m_StrikeWrong += "the walk could not put the file back at the path; ";
            break;
        default: break;
        }
    }

    // A leftover counter row the command deleted before the fault is
    // forgotten by the program: an older copy that brings it back brings a
    // spare row of its own.
    void ForgetDeletedLeftovers()
    {
        const QString file = DatabaseFile();
        if (!m_Pending.empty() && QFileInfo::exists(file)) {
            const ArchiveContent now = ReadArchive(file);
            std::erase_if(m_Pending, [&](std::int32_t id) { return now.counters.count(id) == 0; });
        }
    }

    // ---- Strikes inside the act ----

    // Files beside the archive, so that a rename puts them at its path at
    // once: the file that comes, the byte-identical copy of an act's first
    // try, the file renamed over (a second link to it, for the walk to read
    // what the act made of it), a copy of the file deleted as a write
    // committed.
    QString Beside(const char *what) const { return DatabaseFile() + QLatin1Char('.') + QLatin1String(what); }
    QString Arriving() const { return Beside("arriving"); }
    QString IdenticalCopy() const { return Beside("identical"); }
    QString Replaced() const { return Beside("replaced"); }
    QString GoneCopy() const { return Beside("gone"); }

    void RemoveStrikeFiles()
    {
        if (m_GoneFile >= 0)
            ::close(m_GoneFile);
        m_GoneFile = -1;
        for (const QString &file : {Arriving(), IdenticalCopy(), Replaced(), GoneCopy()})
            QFile::remove(file);
    }

    // The file the act struck went into (renamed over, moved away or
    // deleted), as it is now; the file at the path for an act that went
    // there.
    ArchiveContent ReadWritten()
    {
        switch (Struck() ? StruckLanding() : Landing::AtPath) {
        case Landing::OldFile: return ReadArchive(Replaced());
        case Landing::MovedFile: return ReadArchive(m_FaultHealed ? DatabaseFile() : Parked());
        case Landing::GoneFile:
            if (m_FaultHealed)
                return ReadArchive(DatabaseFile());
            CopyGoneFile();
            return ReadArchive(GoneCopy());
        default: return ReadArchive(DatabaseFile());
        }
    }

    // The bytes of the deleted file, read through the walk's descriptor.
    void CopyGoneFile()
    {
        QFile::remove(GoneCopy());
        QFile gone(QStringLiteral("/proc/self/fd/%1").arg(m_GoneFile));
        QFile copy(GoneCopy());
        if (m_GoneFile >= 0 && gone.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(gone.readAll());
        else
            m_StrikeWrong += "the walk cannot read the deleted file; ";
        copy.close();
        Chmod(GoneCopy(), 0666);
    }

    // At the command's point: the strike waits for the act that follows,
    // with everything it brings made ready (nothing of SQLite runs at a
    // commit's strike).
    void Arm()
    {
        if (m_FaultMade || m_BeginHook || m_WriteHook)
            return;
        const QString file = DatabaseFile();
        // The read's store over the setup the file holds already changes
        // nothing and writes nothing: it has no act of its own to strike.
        if (m_Step.instrumentPoint == Point::InstrumentRead && IsInstrumentCommand(m_Step.command) &&
            StagesOf(ReadArchive(file)).count(Stage::Read) != 0)
            return;
        ForgetDeletedLeftovers();
        RemoveStrikeFiles();
        m_Acted = m_Base;
        ChooseTarget();
        const Fault f = m_Step.fault;
        if (f == Fault::CopyAtLock || f == Fault::CopyAtCommit) {
            if (m_Step.change == Change::Older) {
                const Snapshot &copy = m_Snapshots[m_Step.copy % m_Snapshots.size()];
                QFile::copy(copy.file, Arriving());
                m_Arrived = copy.state;
            } else {
                QFile::copy(file, Arriving());
                m_Arrived = m_Step.change == Change::Identical ? m_Base : Changed(m_Base, ApplyChange(Arriving()));
            }
            Chmod(Arriving(), 0666);
        }
        if (m_Step.secondTry) {
            QFile::copy(file, IdenticalCopy());
            Chmod(IdenticalCopy(), 0666);
        }
        if (AtTheLock(f))
            m_BeginHook.emplace(g_Connection.QtConnectionName(), [this](int begun) { return OnBegin(begun); });
        else
            m_WriteHook.emplace(file, [this] { Strike(); });
    }

    void Disarm()
    {
        m_BeginHook.reset();
        m_WriteHook.reset();
    }

    // The act after the point is over when the user's time comes again: a
    // strike that did not come in it (a transaction never begun, a store
    // that changed nothing and so wrote nothing, as the read's store over
    // the same setup) is not made in a later act.
    void ForgetUnmadeStrike()
    {
        if (m_BeginHook && m_BeginHook->Begun() == 0)
            m_BeginHook.reset();
        if (m_WriteHook && !m_Struck)
            m_WriteHook.reset();
    }

    // The configuration the change deletes, renames or copies: the chosen
    // one for a command on it, otherwise one the file holds (none: the
    // change changes no configuration).
    void ChooseTarget()
    {
        m_Target = -1;
        m_TargetName.clear();
        const Command c = m_Step.command;
        const bool onChosen = c == Command::Modify || c == Command::DeleteYes || c == Command::Export ||
                              c == Command::Print || c == Command::Transmit;
        if (onChosen && Holds(m_Base.names, m_Chosen.id, m_Chosen.name)) {
            m_Target = m_Chosen.id;
        } else if (!m_Base.names.empty()) {
            auto it = m_Base.names.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(m_Step.target % m_Base.names.size()));
            m_Target = it->first;
        }
        if (m_Target >= 0 && (m_Step.change == Change::TargetRenamed || m_Step.change == Change::Added))
            m_TargetName = NextName();
    }

    // What `state` holds after the change (`added`: the id the added
    // configuration got).
    FileState Changed(FileState state, std::int32_t added) const
    {
        if (m_Target < 0)
            return state;
        switch (m_Step.change) {
        case Change::TargetDeleted:
            state.names.erase(m_Target);
            state.values.erase(m_Target);
            break;
        case Change::TargetRenamed:
            state.names[m_Target] = m_TargetName;
            state.values[m_Target][kModInstrTable][kNameColumn] = m_TargetName;
            break;
        case Change::Added:
            if (added < 0)
                break;
            state.names[added] = m_TargetName;
            state.values[added] = state.values[m_Target];
            state.values[added][kModInstrTable][kNameColumn] = m_TargetName;
            break;
        case Change::Identical:
        case Change::Older: break;
        }
        return state;
    }

    // The change made on `file` by a connection of the walk's own (another
    // program), committed as one transaction: the id the added
    // configuration got (-1 for none). With no change to make, the counter's
    // row 2 is written again: a commit that changes no configuration.
    std::int32_t ApplyChange(const QString &file)
    {
        const QString connection = QStringLiteral("archive-walk-writer");
        std::int32_t added = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral("file:") + file + QStringLiteral("?mode=rw"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            const auto run = [&](const QString &sql, const QVariantList &binds = {}) {
                QSqlQuery q(db);
                if (!q.prepare(sql)) {
                    m_StrikeWrong += "the walk's change \"" + sql.toStdString() +
                                     "\" failed: " + q.lastError().text().toStdString() + "; ";
                    return q;
                }
                for (const QVariant &b : binds)
                    q.addBindValue(b);
                if (!q.exec())
                    m_StrikeWrong += "the walk's change \"" + sql.toStdString() +
                                     "\" failed: " + q.lastError().text().toStdString() + "; ";
                return q;
            };
            if (!db.open()) {
                m_StrikeWrong += "the walk cannot open " + file.toStdString() + "; ";
            } else {
                db.transaction();
                const Change change = m_Target < 0 ? Change::Identical : m_Step.change;
                switch (change) {
                case Change::TargetDeleted:
                    run(QStringLiteral("INSERT INTO Canc_Programma (IDProgramma) VALUES (?)"), {m_Target});
                    break;
                case Change::TargetRenamed:
                    run(QStringLiteral("UPDATE CModInstr SET m_NomeProgramma = ? WHERE IDProgramma = ?"),
                        {m_TargetName, m_Target});
                    break;
                case Change::Added: {
                    added = run(QStringLiteral("INSERT INTO CounterProgrammi DEFAULT VALUES")).lastInsertId().toInt();
                    for (const QString &table : ParameterTables()) {
                        QStringList columns;
                        QStringList copied;
                        for (const QString &column : ColumnsOf(db, table)) {
                            columns << column;
                            copied << (column == QLatin1String("IDProgramma") ? QString::number(added) : column);
                        }
                        run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE IDProgramma = ?")
                                .arg(table, columns.join(QLatin1Char(',')), copied.join(QLatin1Char(','))),
                            {m_Target});
                    }
                    run(QStringLiteral("UPDATE CModInstr SET m_NomeProgramma = ? WHERE IDProgramma = ?"),
                        {m_TargetName, added});
                    break;
                }
                case Change::Identical:
                case Change::Older:
                    run(QStringLiteral("UPDATE CounterProgrammi SET IDProgramma = 2 WHERE IDProgramma = 2"));
                    break;
                }
                if (!db.commit())
                    m_StrikeWrong += "the walk's change did not commit: " + db.lastError().text().toStdString() + "; ";
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return added;
    }

    static QStringList ColumnsOf(const QSqlDatabase &db, const QString &table)
    {
        QStringList columns;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            while (q.next())
                columns << q.value(1).toString();
        return columns;
    }

    // As each transaction of the act begins: at the act's second try, a
    // byte-identical copy comes first, which has the act open the file at
    // the path anew and try again.
    bool OnBegin(int begun)
    {
        if (m_Step.secondTry && begun == 1) {
            m_FaultMade = true;
            RenameOver(IdenticalCopy());
            return true;
        }
        Strike();
        return false;
    }

    void RenameOver(const QString &from)
    {
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(DatabaseFile()).constData()) != 0)
            m_StrikeWrong += "the walk could not rename " + from.toStdString() + " over the archive; ";
    }

    // The strike: between the act's look and its lock, or at its commit.
    void Strike()
    {
        m_FaultMade = true;
        m_Struck = true;
        const QString file = DatabaseFile();
        const QByteArray path = QFile::encodeName(file);
        switch (m_Step.fault) {
        case Fault::CopyAtLock:
        case Fault::CopyAtCommit:
            // The file renamed over stays reachable through a link of its own.
            if (::link(path.constData(), QFile::encodeName(Replaced()).constData()) != 0)
                m_StrikeWrong += "the walk could not link the archive; ";
            RenameOver(Arriving());
            m_Base = m_Arrived;
            NoteBase();
            break;
        case Fault::AwayAtLock:
        case Fault::AwayAtCommit:
            QFile::remove(Parked());
            if (std::rename(path.constData(), QFile::encodeName(Parked()).constData()) != 0)
                m_StrikeWrong += "the walk could not move the archive away; ";
            break;
        case Fault::GoneAtCommit:
            // The walk reads what the write made of the deleted file through
            // a descriptor of its own (which leaves it deleted: no name
            // links it).
            m_GoneFile = ::open(path.constData(), O_RDONLY);
            ::unlink(path.constData());
            break;
        case Fault::CommitAtLock:
            m_Base = Changed(m_Base, ApplyChange(file));
            NoteBase();
            break;
        default: break;
        }
    }

    // Where the act struck went. At its second try the act does not look at
    // the path again: it reads the file it holds open, but SQLite refuses
    // to write one that is no longer at its path (its journal could not be
    // found by that name), which the program tells as a file moved away.
    Landing StruckLanding() const
    {
        const bool writes = Writes(m_Step.command);
        switch (m_Step.fault) {
        case Fault::CopyAtLock:
            return !m_Step.secondTry ? Landing::AtPath : writes ? Landing::Refused : Landing::OldFile;
        case Fault::AwayAtLock: return m_Step.secondTry && !writes ? Landing::MovedFile : Landing::Missing;
        case Fault::CopyAtCommit: return Landing::OldFile;
        case Fault::AwayAtCommit: return Landing::MovedFile;
        case Fault::GoneAtCommit: return Landing::GoneFile;
        default: return Landing::AtPath;
        }
    }

    // The strike inside the act was made.
    bool Struck() const { return InTheAct(m_Step.fault) && m_Struck; }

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

    // A box holds a text of the pattern.
    bool ToldMatching(const QString &pattern) const
    {
        const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
        for (const MsgBoxRequest &box : m_Boxes)
            if (re.match(box.text).hasMatch())
                return true;
        return false;
    }

    QString ChosenNotHeldText() const { return GetResourceText(kTextChosenNotInArchive, {m_Chosen.name}); }
    QString EditedSetupReplacedText() const
    {
        return GetResourceText(kTextEditedSetupReplaced, {QDir::toNativeSeparators(DatabaseFile())});
    }

    static bool Stores(Command c)
    {
        return c == Command::New || c == Command::Modify || c == Command::DeleteYes || c == Command::DeleteNo ||
               c == Command::Import || IsInstrumentCommand(c);
    }

    // A storing command is refused, before its question, wizard or file
    // chooser, when the user may not write the file or its folder; a
    // command finding the file without the configuration chosen for it
    // tells so.
    std::string RefusedWrongly() const
    {
        const Command c = m_Step.command;
        std::string wrong;
        const bool onChosen = c == Command::Modify || c == Command::DeleteYes || c == Command::DeleteNo ||
                              c == Command::Export || c == Command::Print || c == Command::Transmit;
        if (Stores(c) && m_Offered && m_Step.when == When::Before && AsOrdinaryUser(m_Step.fault) &&
            !(onChosen && m_MissingAtStart)) {
            const bool unreadable = m_Step.fault == Fault::FileUnreadable || m_Step.fault == Fault::FolderUnreadable;
            const QString kind = GetResourceText(unreadable ? kTextArchiveNoAccess : kTextArchiveReadOnly,
                                                 {QDir::toNativeSeparators(DatabaseFile())});
            // Import tells what it did not do, as on every road of its failures.
            const QString told = c == Command::Import ? WithOutcome(kind, LoadResourceString(1071)) : kind;
            if (m_Boxes.size() != 1 || m_Boxes.front().text != told)
                wrong += "the command was not refused with \"" + told.toStdString() + "\" alone; ";
            if (m_PagesShown > 0 || m_FilesChosen > 0)
                wrong += "its wizard or file chooser was shown though the user may not write the file; ";
        }
        // The file stayed in place and readable: a command whose chosen
        // configuration it did not hold as the command started, or just
        // before its act after a copy came in, tells so.
        const bool inPlace = !m_FaultMade || m_Step.fault == Fault::OlderMovedIn ||
                             m_Step.fault == Fault::OlderWrittenInPlace || m_Step.fault == Fault::IdenticalMovedIn;
        const bool checksAfterInside = c == Command::Modify || c == Command::DeleteYes || c == Command::Export ||
                                       c == Command::Print || c == Command::Transmit;
        if (m_Offered && inPlace && m_Chosen.id >= 0 &&
            ((onChosen && m_MissingAtStart) ||
             (checksAfterInside && m_ChosenMissing && m_FaultMade && m_Step.when == When::Inside)) &&
            !Told(ChosenNotHeldText()))
            wrong +=
                "the command did not tell that the chosen " + m_Chosen.name.toStdString() + " is not in the file; ";
        // A strike inside the act is told as the act met it.
        if (m_Offered)
            for (const QString &told : StruckTold())
                if (!ToldMatching(told))
                    wrong += "the command did not tell \"" + told.toStdString() + "\"; ";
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
        // A New whose store went into a file another file replaced counts
        // as done, and its drawn row goes from the file at the path as well.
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
        const bool instrument = IsInstrumentCommand(m_Step.command);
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
    // holds it: on the PDF file asked for.
    std::string PrintedWrongly()
    {
        if (m_Main->PrintTable->Printing())
            return "the print did not end; ";
        m_Printed = QFile::exists(PdfFile());
        if (!m_Printed)
            return {};
        if (m_PdfAsked != 1)
            return "the PDF file was asked for " + std::to_string(m_PdfAsked) + " times, not once; ";
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {PdfFile(), QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return "pdftotext failed on the report; ";
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        if (!Holds(ReadFrom().names, m_Chosen.id, m_Chosen.name))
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

    // The exchange file written: the configuration chosen, with the name and
    // the map of its values in the file the command read it from. It is kept
    // for a later Import.
    std::string ExportedWrongly()
    {
        const std::optional<ExchangeFileData> file = ReadExchangeFile(m_Exported);
        if (!file)
            return "the exchange file written does not read; ";
        if (file->name != m_Chosen.name)
            return "Export wrote " + file->name.toStdString() + ", not the chosen " + m_Chosen.name.toStdString() +
                   "; ";
        const std::optional<MemMapWords> map = MapOf(ValuesOf(ReadFrom(), m_Chosen.id));
        if (!map)
            return "the values of the chosen configuration make no map; ";
        if (const std::string wrong = WordDifferences(file->words, *map, map->size()); !wrong.empty())
            return "the exchange file does not hold the map of the chosen configuration's values: " + wrong;
        m_Exports.push_back({m_Exported, file->name});
        return {};
    }

    // The registers the instrument received: the map of `values`.
    std::string SentWrongly(const Values &values) const
    {
        const std::optional<MemMapWords> map = MapOf(values);
        if (!map)
            return "the values sent make no map; ";
        const std::vector<std::int16_t> got = m_Simulator->Registers(m_Instrument, kFirstSetupRegister, kSentWords);
        if (const std::string wrong = WordDifferences(got, *map, kSentWords); !wrong.empty())
            return "the instrument did not receive the map of the configuration's values: " + wrong;
        return {};
    }

    // A configuration's stored values after the configuration wizard ran on
    // `values`: the name and the filter coefficient the pages were given.
    Values AsEdited(Values values) const
    {
        values[kModInstrTable][kNameColumn] = m_PageName;
        if (m_FilterSet)
            values[kFilterTable][kCoeffColumn] = static_cast<qlonglong>(m_Step.coeff);
        return values;
    }

    // What the command is to do: what was asked, unless a fault the walk
    // made explains that it did nothing; either, where it depends on what
    // the walk does not follow (whether the program must open the file anew
    // as the command starts, or whether the print reads the file again
    // after its PDF file chooser).
    Allowance Expected() const
    {
        const Command c = m_Step.command;
        const Allowance done{true, false};
        const Allowance notDone{false, true};
        const Allowance either{true, true};
        if (!m_Offered || c == Command::DeleteNo)
            return notDone;
        if (Struck())
            return StruckAllowance();
        const bool onChosen = c == Command::Modify || c == Command::DeleteYes || c == Command::Export ||
                              c == Command::Print || c == Command::Transmit;
        if (onChosen && (m_MissingAtStart || !Holds(m_Base.names, m_Chosen.id, m_Chosen.name)))
            return notDone;
        if (!m_FaultMade || Unnoticed())
            return done;
        const bool reads = c == Command::Export || c == Command::Print || c == Command::Transmit;
        const bool before = m_Step.when == When::Before;
        switch (m_Step.fault) {
        case Fault::None:
        case Fault::OlderMovedIn:
        case Fault::OlderWrittenInPlace:
        case Fault::IdenticalMovedIn: return done;
        // Only the configuration wizard's store offers Retry.
        case Fault::AwayBackAtRetry: return !before && (c == Command::New || c == Command::Modify) ? done : notDone;
        case Fault::Away:
        case Fault::Damaged: return notDone;
        // The file stays the one the command chose from: whether the print
        // reads it again after its PDF file chooser is the program's to say.
        case Fault::ReadFails: return c == Command::Print && !before ? either : notDone;
        case Fault::WriteFails: return reads ? done : notDone;
        // An ordinary user's rights: a storing command is refused, whether
        // they were taken before it or while its question, wizard or file
        // dialog was up (its act looks again). A command that reads goes on
        // with a file it may still read; one it may not read is opened anew,
        // and refused, once the program sees the change, which a change
        // within one tick of the file clock after its own last write hides.
        case Fault::FileReadOnly: return reads ? done : notDone;
        case Fault::FileUnreadable: return reads ? either : notDone;
        // A read-only folder takes no journal, so no store; reads go on.
        case Fault::FolderReadOnly: return reads ? done : notDone;
        // An unreadable folder hides the file at the path.
        case Fault::FolderUnreadable: return c == Command::Print && !before ? either : notDone;
        // A strike inside the act not made (only the byte-identical copy of
        // its first try came) leaves the file as it was.
        case Fault::CopyAtLock:
        case Fault::AwayAtLock:
        case Fault::CommitAtLock:
        case Fault::CopyAtCommit:
        case Fault::AwayAtCommit:
        case Fault::GoneAtCommit: return done;
        }
        return done;
    }

    // What a command is to do after a strike inside its act, by where the
    // act went; the file at the path is then the one that came (m_Base),
    // or the file the act looked at, put back after the command.
    // - At the path (the file that came, opened anew; another connection's
    //   commit): the act acts there, on the chosen configuration when that
    //   file holds it, or on nothing (1100).
    // - Missing: the act's new opening finds no file, and it acts on
    //   nothing.
    // - Refused: a write at its second try into a file renamed over is
    //   refused as moved (1091); the configuration wizard's store, tried
    //   again, goes to the file at the path.
    // - The file renamed over: a write at its commit goes into it and is
    //   told (1103); a read at its second try reads it (Export, Print, the
    //   one load of Transmit).
    // - The file moved away: a write at its commit goes into it (1104 names
    //   where), and it comes back after the command; a read at its second
    //   try reads it.
    // - The file deleted: a write at its commit goes into it (1105); a copy
    //   of it comes back after the command.
    Allowance StruckAllowance() const
    {
        const Command c = m_Step.command;
        const Allowance done{true, false};
        const Allowance notDone{false, true};
        const bool onChosen = c == Command::Modify || c == Command::DeleteYes || c == Command::Export ||
                              c == Command::Print || c == Command::Transmit;
        const bool held = Holds(m_Base.names, m_Chosen.id, m_Chosen.name);
        const bool reads = c == Command::Export || c == Command::Print || c == Command::Transmit;
        switch (StruckLanding()) {
        case Landing::AtPath: return onChosen && !held ? notDone : done;
        case Landing::Missing: return notDone;
        // The configuration wizard's store is tried again (Retry), on the
        // file at the path.
        case Landing::Refused:
            return (c == Command::New || c == Command::Modify) && (!onChosen || held) ? done : notDone;
        case Landing::OldFile: return reads ? done : notDone;
        case Landing::MovedFile:
        case Landing::GoneFile: return done;
        }
        return done;
    }

    // The file the command's read read the configuration from: the one act
    // of Export, Print and Transmit reads the file the program holds open
    // when the strike came at its second try.
    const FileState &ReadFrom() const
    {
        const Command c = m_Step.command;
        const bool reads = c == Command::Export || c == Command::Print || c == Command::Transmit;
        if (Struck() && reads && (StruckLanding() == Landing::OldFile || StruckLanding() == Landing::MovedFile))
            return m_Acted;
        return m_Base;
    }

    // The texts a strike inside the act has the command tell (as patterns,
    // one of which each told box matches): the chosen configuration not in
    // the file at the path, the file at the path gone, a write gone into a
    // file renamed over, moved away or deleted, another setup read from an
    // instrument at the send.
    std::vector<QString> StruckTold() const
    {
        std::vector<QString> told;
        if (!Struck())
            return told;
        const Command c = m_Step.command;
        const bool onChosen = c == Command::Modify || c == Command::DeleteYes || c == Command::Export ||
                              c == Command::Print || c == Command::Transmit;
        const bool held = Holds(m_Base.names, m_Chosen.id, m_Chosen.name);
        const QString file = QDir::toNativeSeparators(DatabaseFile());
        const auto text = [&](std::int32_t id, const QString &second = QString()) {
            return Escaped(LoadResourceString(id))
                .replace(Escaped(QStringLiteral("|1")), Escaped(file))
                .replace(Escaped(QStringLiteral("|2")), second.isEmpty() ? QStringLiteral(".*") : Escaped(second))
                .replace(Escaped(QStringLiteral("|3")), QStringLiteral(".*"));
        };
        const QString missing = text(kTextDatabaseMoved) + QLatin1Char('|') + text(1098);
        const bool otherSetup = IsInstrumentCommand(c) && m_Step.instrumentPoint == Point::ArchiveQuestion &&
                                m_Step.change == Change::Older && m_Step.fault != Fault::CommitAtLock;
        switch (StruckLanding()) {
        case Landing::AtPath:
            if (onChosen && !held)
                told.push_back(Escaped(ChosenNotHeldText()));
            if (otherSetup)
                told.push_back(Escaped(EditedSetupReplacedText()));
            break;
        case Landing::Missing: told.push_back(missing); break;
        case Landing::Refused:
            told.push_back(missing);
            if (c == Command::Modify && !held)
                told.push_back(Escaped(ChosenNotHeldText()));
            if (otherSetup)
                told.push_back(Escaped(EditedSetupReplacedText()));
            break;
        case Landing::OldFile:
            if (Writes(c))
                told.push_back(text(kTextDatabaseReplaced));
            if (otherSetup || (IsInstrumentCommand(c) && m_Step.instrumentPoint == Point::WizardEnd))
                told.push_back(Escaped(EditedSetupReplacedText()));
            break;
        case Landing::MovedFile:
            if (Writes(c))
                told.push_back(text(kTextDatabaseMovedAway, QDir::toNativeSeparators(Parked())));
            break;
        case Landing::GoneFile: told.push_back(text(kTextDatabaseDeletedAway)); break;
        }
        return told;
    }

    // What an instrument command is to do, by the fault and where it struck:
    // the read stored as configuration 2, the edited setup stored over it at
    // End, archived on Yes, and sent when the file at the path holds
    // configuration 2 as stored.
    ReadBack ExpectedReadBack() const
    {
        const bool yes = m_Step.command == Command::InstrumentArchived;
        const ReadBack all{Stage::Edited, yes, true};
        const ReadBack none{Stage::Untouched, false, false};
        const ReadBack readOnly{Stage::Read, false, false};
        const ReadBack editedOnly{Stage::Edited, false, false};
        if (!m_Offered)
            return none;
        if (Struck())
            return StruckReadBack();
        if (!m_FaultMade || Unnoticed())
            return all;
        const Fault f = m_Step.fault;
        const bool before = m_Step.when == When::Before;
        const Point point = m_Step.instrumentPoint;
        if (f == Fault::IdenticalMovedIn)
            return all;
        if (f == Fault::OlderMovedIn || f == Fault::OlderWrittenInPlace) {
            // The copy is the file the command works on; after End it is
            // another file, whose configuration 2 is not the one stored.
            if (!before && point == Point::ArchiveQuestion)
                return {Stage::Untouched, yes, false};
            return all;
        }
        // The other faults fail the opening as the command starts, or the
        // read's store; an ordinary user's is refused as the command starts.
        if (before)
            return none;
        // An ordinary user's rights taken while the command holds the file
        // open: every store looks again and is refused, as in a read-only
        // folder; the send reads a file the user may still read, and one
        // the user may not read once the program sees the change (see
        // Expected).
        if (f == Fault::FileReadOnly || f == Fault::FileUnreadable) {
            switch (point) {
            case Point::InstrumentRead: return none;
            case Point::WizardEnd: return readOnly;
            default: return {Stage::Edited, false, true, f == Fault::FileUnreadable};
            }
        }
        switch (point) {
        case Point::InstrumentRead: return none;
        case Point::WizardEnd: return f == Fault::AwayBackAtRetry ? all : readOnly;
        default:
            // At the archive question, configuration 2 is stored already:
            // the archived copy fails, and the send goes on where the file
            // still reads as stored.
            switch (f) {
            // The file put back at the archived copy's Retry, or at the
            // send's: the edited setup is sent.
            case Fault::AwayBackAtRetry: return {Stage::Edited, yes, true};
            // A read-only folder refuses the archived copy's journal, so
            // the file stays as stored; a disk that refuses the archived
            // copy's writes may leave its journal to be rolled back.
            case Fault::FolderReadOnly: return {Stage::Edited, false, true};
            case Fault::WriteFails: return {Stage::Edited, false, true, yes};
            default: return editedOnly;
            }
        }
    }

    // What an instrument command is to do after a strike inside the act
    // after its point: the read's store, the store at the configuration
    // wizard's End, or the archived copy's store. A file that comes holds
    // configuration 2 as the program stored it (a copy of the file at the
    // point, or the same file written by another connection), unless it is
    // an older copy.
    // - At the path: every act after goes to that file; an older copy that
    //   came for the archived copy holds another setup, and nothing is sent
    //   (1101).
    // - Missing: the store fails, and so does every act after it.
    // - Refused (a store at its second try into a file renamed over): the
    //   read's store fails; the others, tried again, go to the file at the
    //   path.
    // - The file renamed over (at the commit): the store goes into it
    //   (1103). The read's store ends the command. The store at End counts
    //   as done: the archived copy goes to the file at the path, whose
    //   configuration 2 is not the setup stored, and nothing is sent
    //   (1101). The archived copy's store does not keep the send from the
    //   file at the path, when it holds the setup stored.
    // - The file moved away or deleted (at the commit): the store goes into
    //   it (1104, 1105) and counts as done, but every act after it finds no
    //   file at the path. The file (a copy of the deleted one) comes back
    //   with the store.
    ReadBack StruckReadBack() const
    {
        const bool yes = m_Step.command == Command::InstrumentArchived;
        const ReadBack all{Stage::Edited, yes, true};
        const ReadBack none{Stage::Untouched, false, false};
        const Point point = m_Step.instrumentPoint;
        const bool sameSetup = m_Step.change != Change::Older || m_Step.fault == Fault::CommitAtLock;
        switch (StruckLanding()) {
        case Landing::AtPath:
            if (point == Point::ArchiveQuestion && !sameSetup)
                return {Stage::Untouched, yes, false};
            return all;
        case Landing::Missing:
            switch (point) {
            case Point::InstrumentRead: return none;
            case Point::WizardEnd: return {Stage::Read, false, false};
            default: return {Stage::Edited, false, false};
            }
        // The read's store is not tried again; the others are (Retry), on
        // the file at the path.
        case Landing::Refused:
            if (point == Point::InstrumentRead)
                return none;
            if (point == Point::ArchiveQuestion && !sameSetup)
                return {Stage::Untouched, yes, false};
            return all;
        case Landing::OldFile:
            switch (point) {
            case Point::InstrumentRead: return none;
            case Point::WizardEnd: return {sameSetup ? Stage::Read : Stage::Untouched, yes, false};
            default: return {sameSetup ? Stage::Edited : Stage::Untouched, false, sameSetup};
            }
        case Landing::MovedFile:
        case Landing::GoneFile:
            switch (point) {
            case Point::InstrumentRead: return {Stage::Read, false, false};
            case Point::WizardEnd: return {Stage::Edited, false, false};
            default: return {Stage::Edited, yes, false};
            }
        }
        return all;
    }

    // The stages configuration 2 of the file may be at.
    std::set<Stage> StagesOf(const ArchiveContent &a) const
    {
        std::set<Stage> stages;
        if (a.instrumentName == m_Base.instrumentName && ValueDifferences(a.instrument, m_Base.instrument).empty())
            stages.insert(Stage::Untouched);
        if (a.instrumentName == LoadResourceString(kTextInstrumentSetupName)) {
            const std::optional<MemMapWords> map = MapOf(a.instrument);
            if (map && WordDifferences(*map, m_InstrumentMap, kSentWords).empty())
                stages.insert(Stage::Read);
        }
        if (a.instrumentName == m_PageName && !m_PageName.isEmpty() &&
            (!m_FilterSet || Number(a.instrument, kFilterTable, kCoeffColumn) == m_Step.coeff) &&
            (!m_Edited || ValueDifferences(a.instrument, *m_Edited).empty()))
            stages.insert(Stage::Edited);
        return stages;
    }

    static Values ValuesOf(const FileState &state, std::int32_t id)
    {
        const auto it = state.values.find(id);
        return it == state.values.end() ? Values{} : it->second;
    }

    // The new configurations of the file: those under an id `base` did not
    // hold.
    static std::vector<std::int32_t> Appeared(const ArchiveContent &a, const FileState &base)
    {
        std::vector<std::int32_t> ids;
        for (const auto &[id, name] : a.names)
            if (base.names.count(id) == 0)
                ids.push_back(id);
        return ids;
    }

    // Why the command was to do what was asked (`done`), or nothing.
    std::string Reason(bool done) const
    {
        const std::string fault = std::string("the fault made (") + Name(m_Step.fault) + ")";
        if (done)
            return m_FaultMade && !Unnoticed() ? fault + " leaves it a file it can act on"
                                               : "no fault was made during it";
        if (!m_Offered)
            return "the menu did not offer it";
        const Command c = m_Step.command;
        if (m_ChosenMissing && c != Command::New && c != Command::Import && !IsInstrumentCommand(c))
            return "the file at the path did not hold the chosen configuration";
        return fault + " keeps it from it";
    }

    // The file `base` as the step's command leaves it when it does what was
    // asked; `a` is the file read after it (a New's or an Import's
    // configuration is the one `a` holds beyond `base`). False for a command
    // that changes no configuration. What of `a` cannot be the command's
    // doing goes to `doneWrong`.
    bool AsDone(const FileState &base, const ArchiveContent &a, FileState &done, std::string &doneWrong) const
    {
        const Command c = m_Step.command;
        done = base;
        switch (c) {
        case Command::New:
        case Command::Import: {
            const std::vector<std::int32_t> fresh = Appeared(a, base);
            if (fresh.size() != 1) {
                doneWrong = "not one new configuration; ";
                break;
            }
            const std::int32_t id = fresh.front();
            done.names[id] = c == Command::New ? m_PageName : m_Imported;
            done.values[id] = a.values.count(id) != 0 ? a.values.at(id) : Values{};
            if (c == Command::New && m_FilterSet && Number(done.values[id], kFilterTable, kCoeffColumn) != m_Step.coeff)
                doneWrong += "the new configuration's filter coefficient is not the one given on its page; ";
            if (c == Command::Import) {
                const std::optional<ExchangeFileData> file = ReadExchangeFile(m_ImportedFile);
                const std::optional<MemMapWords> map = MapOf(done.values[id]);
                if (!file || !map)
                    doneWrong += "the imported configuration's values make no map; ";
                else if (const std::string wrong = WordDifferences(*map, file->words, map->size()); !wrong.empty())
                    doneWrong += "the imported configuration does not hold the exchange file's map: " + wrong;
            }
            break;
        }
        case Command::Modify:
        case Command::DeleteYes:
            if (!Holds(base.names, m_Chosen.id, m_Chosen.name)) {
                doneWrong = "the file does not hold the chosen configuration; ";
            } else if (c == Command::Modify) {
                done.names[m_Chosen.id] = m_PageName;
                // The wizard's pages hold the values it loaded as it
                // started: a copy that came later may hold another
                // configuration under the same id and name (an imported
                // one), and the store puts the pages' values over it.
                done.values[m_Chosen.id] = AsEdited(ValuesOf(m_Started, m_Chosen.id));
            } else {
                done.names.erase(m_Chosen.id);
                done.values.erase(m_Chosen.id);
            }
            break;
        default: return false;
        }
        return true;
    }

    // The file a strike renamed away from the path (a link of the walk's
    // keeps it): it holds the act's change when the act went into it (a
    // write struck at its commit), and is as the act looked at it otherwise
    // (a read, or an act that went to the file at the path or was refused).
    std::string ReplacedWrongly() const
    {
        if (!Struck() || (m_Step.fault != Fault::CopyAtLock && m_Step.fault != Fault::CopyAtCommit))
            return {};
        const ArchiveContent old = ReadArchive(Replaced());
        FileState expected = m_Acted;
        std::string wrong;
        const Command c = m_Step.command;
        if (StruckLanding() == Landing::OldFile && Writes(c)) {
            if (!IsInstrumentCommand(c)) {
                AsDone(m_Acted, old, expected, wrong);
            } else if (c == Command::InstrumentArchived && m_Step.instrumentPoint == Point::ArchiveQuestion) {
                const std::vector<std::int32_t> fresh = Appeared(old, m_Acted);
                if (fresh.size() == 1 && m_Edited) {
                    expected.names[fresh.front()] = m_PageName;
                    expected.values[fresh.front()] = *m_Edited;
                } else {
                    wrong = "it does not hold the archived copy; ";
                }
            }
        }
        const std::string differences = Differences(old, expected) + wrong;
        if (differences.empty())
            return {};
        return "the file renamed away from the path is not what the act made of it (" + Text(expected.names) +
               "): " + differences;
    }

    // What the command did, checked against what it was to do: the file,
    // value by value, and the exchange file, the report or the registers it
    // wrote. The model takes the file's state.
    std::string ActWrongly(const ArchiveContent &a)
    {
        if (IsInstrumentCommand(m_Step.command))
            return ReadBackWrongly(a);
        std::ostringstream out;
        const Command c = m_Step.command;
        const Allowance allowed = Expected();
        // The file as the act leaves it.
        FileState done;
        std::string doneWrong;
        const bool changes = AsDone(m_Base, a, done, doneWrong);
        std::string asBase = Differences(a, m_Base);
        if (a.instrumentName != m_Base.instrumentName || a.instrument != m_Base.instrument)
            asBase += "configuration 2 changed: " + ValueDifferences(a.instrument, m_Base.instrument);
        const std::string asDone = changes ? Differences(a, done) + doneWrong : asBase;
        bool didIt = false;
        if (changes) {
            didIt = asDone.empty();
            if (!didIt && !asBase.empty())
                out << "the archive is not what the user made of it (" << Text(m_Base.names)
                    << "): " << (allowed.done ? asDone : asBase);
        } else {
            if (!asBase.empty())
                out << "the archive is not what the user made of it (" << Text(m_Base.names) << "): " << asBase;
            if (c == Command::Export)
                didIt = !m_Exported.isEmpty() && QFile::exists(m_Exported);
            else if (c == Command::Print)
                didIt = m_Printed;
            else if (c == Command::Transmit)
                didIt = m_Simulator && m_Simulator->WriteRequests(m_Instrument) > 0;
        }
        if (out.str().empty()) {
            if (didIt && !allowed.done)
                out << Name(c) << " did what was asked, though " << Reason(false) << "; ";
            if (!didIt && !allowed.notDone)
                out << Name(c) << " did not do what was asked, though " << Reason(true) << "; ";
            if (didIt && c == Command::Export)
                out << ExportedWrongly();
            if (didIt && c == Command::Transmit)
                out << SentWrongly(ValuesOf(ReadFrom(), m_Chosen.id));
            if (didIt && (c == Command::New || c == Command::Modify) && !m_FilterSet)
                out << "the configuration wizard did not show the digital filter page; ";
        }
        const FileState &outcome = didIt ? done : m_Base;
        m_Model.names = outcome.names;
        m_Model.values = outcome.values;
        m_Model.instrumentName = a.instrumentName;
        m_Model.instrument = a.instrument;
        out << CountersWrongly(a, outcome.names);
        return out.str();
    }

    // What an instrument command did: configuration 2's stage, the archived
    // copy (the edited setup as stored, under the page's name) and the
    // registers sent (the edited setup's map, or the instrument's setup as
    // it was).
    std::string ReadBackWrongly(const ArchiveContent &a)
    {
        std::ostringstream out;
        FileState expected = m_Base;
        const std::vector<std::int32_t> fresh = Appeared(a, m_Base);
        bool archived = false;
        if (fresh.size() == 1 && a.names.at(fresh.front()) == m_PageName) {
            archived = true;
            expected.names[fresh.front()] = m_PageName;
            if (!m_Edited)
                out << "a copy was archived with no archive question; ";
            expected.values[fresh.front()] = m_Edited ? *m_Edited : a.values.at(fresh.front());
        }
        if (const std::string wrong = Differences(a, expected); !wrong.empty())
            out << "the archive is not what the user made of it (" << Text(m_Base.names) << "): " << wrong;
        const std::set<Stage> stages = StagesOf(a);
        const bool sent = m_Simulator->WriteRequests(m_Instrument) > 0;
        const ReadBack expectedAct = ExpectedReadBack();
        if (stages.count(expectedAct.stage) == 0 || expectedAct.archived != archived ||
            (expectedAct.sent != sent && !expectedAct.sentOrNot)) {
            out << "the command left configuration 2 \"" << a.instrumentName.toStdString() << "\" (";
            for (const Stage s : stages)
                out << Name(s) << "; ";
            out << ")" << (archived ? ", archived" : ", not archived") << (sent ? ", sent" : ", not sent")
                << "; the walk expected " << Text(expectedAct) << " ("
                << Reason(expectedAct.sent || expectedAct.archived) << "); ";
        }
        if (sent) {
            if (!m_Edited)
                out << "the instrument was written with no archive question; ";
            else
                out << SentWrongly(*m_Edited);
        } else {
            const std::vector<std::int16_t> got = m_Simulator->Registers(m_Instrument, kFirstSetupRegister, kSentWords);
            if (const std::string wrong = WordDifferences(got, m_InstrumentMap, kSentWords); !wrong.empty())
                out << "the instrument's setup changed though nothing was sent: " << wrong;
        }
        if (stages.count(Stage::Edited) != 0 && !m_FilterSet)
            out << "the configuration wizard did not show the digital filter page; ";
        const bool otherSetupCame = m_FaultMade && m_Step.when == When::Inside &&
                                    m_Step.instrumentPoint == Point::ArchiveQuestion &&
                                    (m_Step.fault == Fault::OlderMovedIn || m_Step.fault == Fault::OlderWrittenInPlace);
        if (otherSetupCame && m_Offered && !Told(EditedSetupReplacedText()))
            out << "the command did not tell that the file now at the path holds another configuration 2 (1101); ";
        m_Model.names = expected.names;
        m_Model.values = expected.values;
        m_Model.instrumentName = a.instrumentName;
        m_Model.instrument = a.instrument;
        out << CountersWrongly(a, expected.names);
        return out.str();
    }

    // A fault at the archive question left another file at the path, or
    // none, at the instrument command's send.
    bool OtherFileAtTheSend() const
    {
        const Fault f = m_Step.fault;
        return IsInstrumentCommand(m_Step.command) && m_FaultMade && m_Step.when == When::Inside &&
               m_Step.instrumentPoint == Point::ArchiveQuestion &&
               (f == Fault::Away || f == Fault::AwayBackAtRetry || f == Fault::OlderMovedIn ||
                f == Fault::OlderWrittenInPlace || f == Fault::Damaged);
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
            return IsInstrumentCommand(m_Step.command);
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
                                .replace(Escaped(QStringLiteral("|2")), QStringLiteral(".*"))
                                .replace(Escaped(QStringLiteral("|3")), QStringLiteral(".*"));
        if (m_ChosenMissing)
            failures << Escaped(ChosenNotHeldText());
        for (const QString &told : StruckTold())
            failures << told;
        // An instrument command whose edited setup is not in the file at the
        // path at its send (another file came there, or none is there)
        // sends nothing, and tells so.
        if (OtherFileAtTheSend())
            failures << Escaped(EditedSetupReplacedText());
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
        // A New whose drawn id the failing database kept (a New whose store
        // went into a file moved away or deleted gives nothing back).
        return m_FaultMade && m_Step.command == Command::New && (!Struck() || StruckLanding() == Landing::Missing) &&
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
        if (!a.failure.isEmpty())
            out << "the archive does not read: " << a.failure.toStdString() << "; ";
        else
            out << ActWrongly(a) << ReplacedWrongly();

        // A command that told the chosen configuration is not in the file
        // shows what the file holds, unless the file changed after it.
        if (m_Chosen.id >= 0 && Told(ChosenNotHeldText()) &&
            (!m_FaultMade || m_Step.fault == Fault::OlderMovedIn || m_Step.fault == Fault::OlderWrittenInPlace ||
             m_Step.fault == Fault::IdenticalMovedIn))
            wholeList = true;
        // After a strike inside the act the list is the file's: the one at
        // the path, opened anew, or the one a write went into as it left the
        // path, back there now (a copy of it, when it was deleted).
        if (Struck())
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
    bool m_InActs = true;
    std::optional<WalkRandom> m_Random;
    std::optional<WalkRandom> m_StrikeRandom;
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
    FileState m_Base;              // what the file holds as the command acts, before its own change
    FileState m_Started;           // what the file held as the command started
    bool m_Offered = false;        // the command's menu item was enabled
    bool m_WronglyRefused = false; // not offered, though the archive and the list allow it
    int m_PagesShown = 0;          // configuration wizard pages answered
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
    QString m_ImportedFile;
    int m_PdfAsked = 0;       // times the PDF file was asked for
    int m_FilesChosen = 0;    // times an exchange file was asked for
    bool m_FilterSet = false; // the filter page was given the step's coefficient
    // Configuration 2 as the configuration wizard's End stored it, read at
    // the archive question.
    std::optional<Values> m_Edited;
    bool m_InConnectionWizard = false;
    std::optional<DiskReadFailure> m_ReadFailure;
    std::optional<DiskWriteFailure> m_WriteFailure;
    std::optional<UnprivilegedFileAccess> m_AsUser;
    // A strike inside the act: the seams that wait for it, whether it was
    // made (at the act's second try: at the second begin), the file as the
    // act looked at it, what the file that comes holds, the configuration
    // the change deletes, renames or copies and the name it then gets, and
    // what the walk could not do for it.
    std::optional<BeginHook> m_BeginHook;
    std::optional<DiskWriteHook> m_WriteHook;
    bool m_Struck = false;
    int m_GoneFile = -1;
    FileState m_Acted;
    FileState m_Arrived;
    std::int32_t m_Target = -1;
    QString m_TargetName;
    std::string m_StrikeWrong;

private:
    MsgBoxHook m_OldBox;
    EndProgramHook m_OldEnd;
    CPrintTable::PdfFileChooser m_OldPdfChooser;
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
                         [](const ::testing::TestParamInfo<WalkSeed> &info) {
                             return "Seed" + std::to_string(info.param.seed) + (info.param.inActs ? "" : "Plain");
                         });

} // namespace
