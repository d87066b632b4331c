#include "ConfigurationArchive.h"

#include "ADOConnection.h"
#include "CTraceCode.h"
#include "ProgramFolder.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ConfigurationArchive g_Archive;

namespace {

const QString kProgrammi = QStringLiteral("Programmi");
const QString kNomeProgramma = QStringLiteral("m_NomeProgramma");
const QString kIDProgramma = QStringLiteral("IDProgramma");
const QString kCounterTable = QStringLiteral("CounterProgrammi");
const QString kModInstr = QStringLiteral("CModInstr");

QString Criterion(std::int32_t id)
{
    return kIDProgramma + QLatin1Char('=') + QString::number(id);
}

// True when table has a row of id in the file open now.
bool HasRowOf(const QString &table, std::int32_t id)
{
    ADORecordset rows;
    rows.Open(table, g_Connection, Criterion(id));
    return !rows.Eof();
}

} // namespace

ConfigurationArchive::ConfigurationArchive()
{
    ADOConnection::SetWriteRunner([this](std::int32_t id, const std::function<void()> &write) { Write(write, id); });
    ADOConnection::SetLoadRunner([this](std::int32_t id, const std::function<void()> &load) {
        if (m_LoadsOf && m_LoadsOf->id == id)
            Act(*m_LoadsOf, ArchiveAct::Read, load);
        else
            load();
    });
}

ConfigurationArchive::~ConfigurationArchive()
{
    ADOConnection::SetWriteRunner({});
    ADOConnection::SetLoadRunner({});
}

QString ConfigurationArchive::ConnectionText()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ProgramFolder() + QLatin1Char('/') +
           QString::fromLatin1(kDatabaseFileName) + QLatin1Char(';');
}

DatabaseError ConfigurationArchive::NotHeld(const ChosenConfiguration &chosen)
{
    return DatabaseError(QStringLiteral("La configurazione ") + Criterion(chosen.id) +
                             QStringLiteral(" non e' nell'archivio ora al suo posto"),
                         DatabaseFailure::NotInArchive)
        .InConfiguration(chosen.id, chosen.name, QString());
}

bool ConfigurationArchive::IsOpen() const
{
    return g_Connection.IsOpen() && m_rsProgrammi.IsOpen();
}

bool ConfigurationArchive::HasConfigurations() const
{
    return IsOpen() && m_rsProgrammi.RecordCount() > 0;
}

ArchiveLines ConfigurationArchive::Open()
{
    // A new start of the window: the database of the program folder, and
    // nothing of an earlier opening counts.
    m_OpenedOnce = false;
    m_ReopenPending = false;
    return OpenAndRead(ADOConnection::DataSourceOf(ConnectionText()));
}

DatabaseError ConfigurationArchive::OpeningFailure(const DatabaseError &e) const
{
    // A file the program never opened was not moved away while it ran: it
    // was not there at the start (the template could not be copied, or it
    // was taken away before).
    if (e.Kind() == DatabaseFailure::Moved && !m_OpenedOnce)
        return DatabaseError(e.Description(), DatabaseFailure::Missing);
    // A damaged file where a good one was opened before was put there while
    // the program runs (a copy not finished, a folder in its place): a good
    // copy put back serves the next command.
    if (e.Kind() == DatabaseFailure::Damaged && m_OpenedOnce)
        return DatabaseError(e.Description(), DatabaseFailure::DamagedAtReopening);
    return e;
}

ArchiveLines ConfigurationArchive::OpenAndRead(const QString &file)
{
    m_Path = file;
    try {
        g_Connection.OpenFile(file);
        m_rsProgrammi.Open(kProgrammi, g_Connection);
        // The lines are read inside the opening's error handling: a file
        // whose rows do not read is a failed opening, and the view keeps
        // what it showed.
        ArchiveLines lines = ReadLines();
        m_ReopenPending = false;
        m_ListStale = false;
        m_OpenedOnce = true;
        // From now on every read and write of configurations' rows on the
        // file is an act of this archive.
        g_Connection.RequireActs(true);
        return lines;
    } catch (const DatabaseError &failure) {
        // Nothing reads on a closed connection: the list's query goes with
        // it. A failure that may pass (a database another program holds, a
        // file that is not there, a disk that does not answer) is opened
        // again by the next command.
        const DatabaseError e = OpeningFailure(failure);
        m_rsProgrammi.Close();
        g_Connection.Close();
        m_ReopenPending = e.MayPass();
        throw e;
    }
}

ArchiveLines ConfigurationArchive::ReadLines()
{
    ArchiveLines lines;
    m_rsProgrammi.MoveFirst();
    while (!m_rsProgrammi.Eof()) {
        lines.push_back({m_rsProgrammi.Value(kNomeProgramma).toString(), m_rsProgrammi.Value(kIDProgramma).toInt()});
        m_rsProgrammi.MoveNext();
    }
    return lines;
}

bool ConfigurationArchive::NeedsReopening() const
{
    if (g_Connection.TransactionLevel() > 0)
        return false;
    if (g_Connection.IsOpen())
        return m_ListStale || g_Connection.NeedsNewOpening();
    return m_ReopenPending;
}

void ConfigurationArchive::TellReopened(const ArchiveLines &lines)
{
    if (m_View)
        m_View->ArchiveReopened(lines);
}

void ConfigurationArchive::Reopen()
{
    g_Trace.BugMessage(QStringLiteral("Nuova apertura del database"));
    // The file the connection has open (a caller may have opened it), else
    // the one opened last, else the program's.
    QString file = g_Connection.IsOpen() ? g_Connection.DataSource() : m_Path;
    if (file.isEmpty())
        file = ADOConnection::DataSourceOf(ConnectionText());
    ArchiveLines lines;
    try {
        lines = OpenAndRead(file);
    } catch (const DatabaseError &) {
        if (m_View)
            m_View->ArchiveClosed();
        throw;
    }
    TellReopened(lines);
}

bool ConfigurationArchive::Refresh()
{
    if (!NeedsReopening())
        return false;
    Reopen();
    return true;
}

void ConfigurationArchive::GrantBusyWait()
{
    g_Connection.GrantBusyWait();
}

bool ConfigurationArchive::RefreshWithoutWaiting()
{
    g_Connection.SpendBusyWait();
    return Refresh();
}

std::optional<QString> ConfigurationArchive::NameOf(std::int32_t id)
{
    if (id < 0 || id == kInstrumentIDProgramma)
        return std::nullopt;
    ADORecordset row;
    row.Open(kProgrammi, g_Connection, Criterion(id));
    if (row.Eof())
        return std::nullopt;
    return row.Value(kNomeProgramma).toString();
}

void ConfigurationArchive::Look(ArchiveAct kind, const ChosenConfiguration *chosen)
{
    const bool reopened = Refresh();
    // A command that will write is refused before its question or wizard
    // when the user may not write the file.
    if (kind == ArchiveAct::Write)
        RequireWritable();
    if (chosen != nullptr && !Holds(*chosen))
        Refuse(*chosen, !reopened);
}

void ConfigurationArchive::Refuse(const ChosenConfiguration &chosen, bool tellLines)
{
    g_Trace.BugMessage(QStringLiteral("Configurazione scelta non nell'archivio: ") + Criterion(chosen.id));
    if (tellLines)
        TellLinesAgain();
    throw NotHeld(chosen);
}

void ConfigurationArchive::RequireWritable() const
{
    const QString file = g_Connection.DataSource();
    if (file.isEmpty())
        return;
    // The file open left the path since the look (moved away, or another
    // file put in its place): the rights at the path are not its own, and a
    // write would go into a file the user no longer has there.
    if (!g_Connection.AtItsPath())
        throw DatabaseError(QStringLiteral("The database file %1 is no longer at its path").arg(file),
                            DatabaseFailure::Moved);
    const QString folder = QFileInfo(file).absolutePath();
    if (ADOConnection::MayWrite(file) && ADOConnection::MayWrite(folder, true))
        return;
    // A file the user may not even read is told as one the user may not
    // open: making it only writable would not do.
    if (!ADOConnection::MayRead(file))
        throw DatabaseError(QStringLiteral("The database file %1 may not be read or written").arg(file),
                            DatabaseFailure::NoAccess);
    throw DatabaseError(QStringLiteral("The database file %1 or its folder may not be written").arg(file),
                        DatabaseFailure::ReadOnly);
}

void ConfigurationArchive::Act(const ChosenConfiguration &chosen, ArchiveAct kind, const std::function<void()> &act,
                               const std::function<void()> &committed)
{
    Transact(kind, &chosen, act, chosen.id, committed);
}

void ConfigurationArchive::Write(const std::function<void()> &write, std::int32_t stores,
                                 const std::function<void()> &committed)
{
    Transact(ArchiveAct::Write, nullptr, write, stores, committed);
}

void ConfigurationArchive::Transact(ArchiveAct kind, const ChosenConfiguration *chosen,
                                    const std::function<void()> &act, std::int32_t stores,
                                    const std::function<void()> &committed)
{
    // Every read and write of configurations' rows runs here.
    const ADOConnection::ActScope inAct(g_Connection);
    // Inside a caller's transaction the act is part of it: that transaction
    // looked at the file and holds its lock, and its end is the caller's.
    if (g_Connection.TransactionLevel() > 0) {
        if (chosen != nullptr && !Holds(*chosen))
            throw NotHeld(*chosen);
        act();
        if (committed)
            committed();
        return;
    }
    const bool writes = kind == ArchiveAct::Write;
    for (bool again = false;; again = true) {
        Refresh();
        ADOTransaction transaction(g_Connection, writes ? ADOConnection::TransactionKind::Write
                                                        : ADOConnection::TransactionKind::Read);
        // A read transaction takes its lock with its first read: the check.
        const bool held = chosen == nullptr || Holds(*chosen);
        // Another program may have changed the file between the look and
        // the lock: the act goes to the file as it is now.
        if (!again && g_Connection.FileChanged()) {
            transaction.Rollback();
            Reopen();
            continue;
        }
        if (!held) {
            transaction.Rollback();
            Refuse(*chosen, true);
        }
        // Its owner may have taken writing away while a question or a
        // wizard was up: the open connection could still write.
        if (writes)
            RequireWritable();
        act();
        std::optional<QByteArray> instrumentRows;
        std::vector<std::int32_t> deleted;
        if (writes) {
            if (stores == kInstrumentIDProgramma)
                instrumentRows = InstrumentRows();
            // Once the write's own rows are in, so that a leftover id the
            // file handed out again to this very configuration stays.
            for (const std::int32_t id : m_LeftoverCounterRows)
                if (DeleteCounterRow(id))
                    deleted.push_back(id);
        }
        transaction.Commit();
        const bool atItsPath = !writes || g_Connection.AtItsPath();
        // A leftover row is done with once the file at the path has lost
        // it; one deleted in a file that left the path may come back with
        // it.
        if (atItsPath)
            std::erase_if(m_LeftoverCounterRows, [&](std::int32_t id) {
                return std::find(deleted.begin(), deleted.end(), id) != deleted.end();
            });
        // The setup as stored, also in a file that left the path: that file
        // put back holds it.
        if (instrumentRows)
            m_StoredInstrumentRows = std::move(instrumentRows);
        // The view learns what the write did, from the file it went into.
        // The write is committed whatever that reading meets: its failure
        // (another program took the database right after the commit) is no
        // failure of the write, which a caller would offer to make again
        // and so store twice. The list is read anew by the next look.
        if (committed) {
            try {
                committed();
            } catch (const DatabaseError &e) {
                g_Trace.BugMessage(QStringLiteral("Aggiornamento griglia configurazioni non riuscito: ") +
                                   e.Description());
                m_ListStale = true;
            }
        }
        if (!atItsPath)
            CommittedAway();
        return;
    }
}

void ConfigurationArchive::CommittedAway()
{
    // Where the file written is now, asked before the connection lets go
    // of it.
    const std::optional<QString> place = g_Connection.OpenedFilePlace();
    const QString path = g_Connection.DataSource();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        // Another file was renamed over the path during the write: the
        // change is in the file that was there. The user learns it, and the
        // list shows what the file at the path holds.
        g_Trace.BugMessage(QStringLiteral("Archivio sostituito durante la scrittura: ") + path);
        try {
            Reopen();
        } catch (const DatabaseError &e) {
            g_Trace.BugMessage(QStringLiteral("Nuova apertura del database non riuscita: ") + e.Description());
        }
        throw DatabaseError(QStringLiteral("The database file was replaced during a write"), DatabaseFailure::Replaced);
    }
    // Moved away or deleted, nothing in its place: the list keeps the lines
    // of the file written (what it holds, put back), and the archive waits
    // to be opened again by the next command, as when the file is missing.
    g_Trace.BugMessage(QStringLiteral("Archivio spostato durante la scrittura: ") + path + QStringLiteral(" -> ") +
                       place.value_or(QStringLiteral("?")));
    m_rsProgrammi.Close();
    g_Connection.Close();
    m_ReopenPending = true;
    if (m_View)
        m_View->ArchiveClosed();
    throw DatabaseError(QStringLiteral("The database file was moved away during a write"), DatabaseFailure::MovedAway)
        .AtPlace(place);
}

void ConfigurationArchive::WithLoadsOf(const ChosenConfiguration &chosen, const std::function<void()> &run)
{
    struct Restore {
        std::optional<ChosenConfiguration> &slot;
        std::optional<ChosenConfiguration> outer;
        ~Restore() { slot = std::move(outer); }
    } restore{m_LoadsOf, std::exchange(m_LoadsOf, chosen)};
    run();
}

bool ConfigurationArchive::Holds(const ChosenConfiguration &chosen)
{
    if (chosen.id != kInstrumentIDProgramma)
        return NameOf(chosen.id) == chosen.name;
    // The setup read from an instrument: the file holds it when its rows
    // are those this program stored, read as one.
    if (!m_StoredInstrumentRows)
        return false;
    if (g_Connection.TransactionLevel() > 0)
        return InstrumentRows() == *m_StoredInstrumentRows;
    ADOTransaction reading(g_Connection, ADOConnection::TransactionKind::Read);
    const bool same = InstrumentRows() == *m_StoredInstrumentRows;
    reading.Commit();
    return same;
}

QByteArray ConfigurationArchive::InstrumentRows()
{
    // Every table of configuration rows (a column IDProgramma) but the
    // counter, in name order, its rows of configuration 2 in row order.
    const QSqlDatabase db = QSqlDatabase::database(g_Connection.QtConnectionName(), false);
    QStringList tables;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            throw g_Connection.Failure(QStringLiteral("sqlite_master"), q.lastError());
        while (q.next())
            tables << q.value(0).toString();
    }
    QByteArray rows;
    QDataStream out(&rows, QIODevice::WriteOnly);
    for (const QString &table : tables) {
        if (table == kCounterTable || !ADOConnection::IsPlainIdentifier(table))
            continue;
        // A table without the column holds no configuration's rows.
        if (!db.record(table).contains(kIDProgramma))
            continue;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3 ORDER BY rowid")
                        .arg(ADOConnection::Quoted(table), kIDProgramma)
                        .arg(kInstrumentIDProgramma)))
            throw g_Connection.Failure(table, q.lastError());
        out << table;
        while (q.next()) {
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                out << record.value(i);
        }
    }
    return rows;
}

std::int32_t ConfigurationArchive::DrawNewID()
{
    std::int32_t id = -1;
    Write([&] {
        for (;;) {
            ADORecordset counter;
            counter.OpenForAdding(kCounterTable, g_Connection);
            counter.AddNew();
            counter.Update();
            const QVariant value = counter.Value(kIDProgramma);
            counter.Close();
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            if (!ok || number <= 0 || number > std::numeric_limits<std::int32_t>::max())
                throw DatabaseError(QStringLiteral("CounterProgrammi: numero di configurazione non valido"),
                                    DatabaseFailure::Damaged);
            id = static_cast<std::int32_t>(number);
            if (m_DrawnIDs.count(id) == 0)
                return;
            // An older copy of the file put back hands out again an id this
            // run drew from a newer one, where a configuration or a New's
            // counter row may have it: the row goes at once, and the next id
            // is drawn.
            g_Trace.BugMessage(QStringLiteral("Numero di configurazione ") + QString::number(id) +
                               QStringLiteral(" gia' assegnato in questa esecuzione; nuovo numero"));
            DeleteCounterRow(id);
        }
    });
    m_DrawnIDs.insert(id);
    return id;
}

std::int32_t ConfigurationArchive::OwnNewID(std::int32_t drawn)
{
    if (drawn != kInstrumentIDProgramma && drawn > 0 && HasRowOf(kCounterTable, drawn) && !HasRowOf(kModInstr, drawn))
        return drawn;
    // The id was drawn in another file (one that was at the path when the
    // command started): this file's counter hands out its own.
    const std::int32_t id = DrawNewID();
    g_Trace.BugMessage(QStringLiteral("Numero di configurazione ") + QString::number(drawn) +
                       QStringLiteral(" non di questo archivio; nuovo numero ") + QString::number(id));
    return id;
}

bool ConfigurationArchive::GiveBackNewID(std::int32_t id)
{
    try {
        // On the file at the path, opened anew when it must be: a file put
        // back while the wizard was up gives its row back now.
        Write([this, id] { DeleteCounterRow(id); });
        return true;
    } catch (const DatabaseError &e) {
        // The id stays unique whatever happens to its row: the row only has
        // to go some time, with a later write.
        g_Trace.BugMessage(QStringLiteral("Riga del contatore ") + QString::number(id) +
                           QStringLiteral(" non cancellata: ") + e.Description());
        if (std::find(m_LeftoverCounterRows.begin(), m_LeftoverCounterRows.end(), id) == m_LeftoverCounterRows.end())
            m_LeftoverCounterRows.push_back(id);
        return false;
    }
}

bool ConfigurationArchive::DeleteCounterRow(std::int32_t id)
{
    if (id == kInstrumentIDProgramma)
        return true;
    // The file at the path may not be the one the id was drawn in: a row a
    // configuration of this file uses is its own.
    if (HasRowOf(kModInstr, id)) {
        g_Trace.BugMessage(QStringLiteral("Riga del contatore ") + QString::number(id) +
                           QStringLiteral(" di una configurazione: non cancellata"));
        return true;
    }
    const QString criterion = Criterion(id);
    ADORecordset counter;
    counter.Open(kCounterTable, g_Connection, criterion);
    if (counter.Eof())
        return false;
    counter.Delete();
    counter.Close();
    return true;
}

void ConfigurationArchive::Delete(const ChosenConfiguration &chosen)
{
    if (chosen.id < 0 || chosen.id == kInstrumentIDProgramma)
        return;
    Act(
        chosen, ArchiveAct::Write,
        [&] { g_Connection.ExecuteProcedure(QStringLiteral("Canc_Programma"), {QVariant(chosen.id)}); },
        [&] {
            Requery();
            if (m_View)
                m_View->ConfigurationDeleted(chosen.id);
        });
}

void ConfigurationArchive::TellStored(std::int32_t id)
{
    const std::optional<QString> name = NameOf(id);
    if (!name)
        return;
    Requery();
    if (m_View)
        m_View->ConfigurationStored({*name, id});
}

void ConfigurationArchive::Requery()
{
    // The list's query is open only on an archive this object opened.
    if (m_rsProgrammi.IsOpen())
        m_rsProgrammi.Requery();
}

void ConfigurationArchive::TellLinesAgain()
{
    if (!m_rsProgrammi.IsOpen())
        return;
    m_rsProgrammi.Requery();
    TellReopened(ReadLines());
}

void ConfigurationArchive::StandOn(std::int32_t id)
{
    if (!IsOpen())
        return;
    m_rsProgrammi.MoveFirst();
    if (id >= 0)
        m_rsProgrammi.Find(Criterion(id));
}
