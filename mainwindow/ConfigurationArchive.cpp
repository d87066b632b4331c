#include "ConfigurationArchive.h"

#include "ADOConnection.h"
#include "CTraceCode.h"
#include "ConfigurationWizard.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

ConfigurationArchive g_Archive;

namespace {

const QString kProgrammi = QStringLiteral("Programmi");
const QString kNomeProgramma = QStringLiteral("m_NomeProgramma");
const QString kIDProgramma = QStringLiteral("IDProgramma");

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
    ADOConnection::SetWriteRunner([this](const std::function<void()> &write) { Write(write); });
}

ConfigurationArchive::~ConfigurationArchive()
{
    ADOConnection::SetWriteRunner({});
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
        m_OpenedOnce = true;
        ++m_Openings;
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
        return g_Connection.NeedsNewOpening();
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

void ConfigurationArchive::RequireHeld(const ChosenConfiguration &chosen)
{
    const bool reopened = Refresh();
    if (NameOf(chosen.id) == chosen.name)
        return;
    g_Trace.BugMessage(QStringLiteral("Configurazione scelta non nell'archivio: ") + Criterion(chosen.id));
    // The view shows what the file holds: told already by a new opening,
    // read again otherwise.
    if (!reopened)
        TellLinesAgain();
    throw NotHeld(chosen);
}

void ConfigurationArchive::RequireWritable() const
{
    const QString file = g_Connection.DataSource();
    if (file.isEmpty())
        return;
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

void ConfigurationArchive::Write(const std::function<void()> &write)
{
    // Inside a transaction of the caller the write is part of it.
    if (g_Connection.TransactionLevel() > 0) {
        write();
        return;
    }
    for (bool again = false;; again = true) {
        Refresh();
        ADOTransaction transaction(g_Connection);
        // Another program may have changed the file between the look and
        // the lock: the write goes to the file as it is now.
        if (!again && g_Connection.FileChanged()) {
            transaction.Rollback();
            Reopen();
            continue;
        }
        write();
        transaction.Commit();
        return;
    }
}

std::int32_t ConfigurationArchive::OwnNewID(std::int32_t drawn)
{
    if (drawn != kInstrumentIDProgramma && drawn > 0 && HasRowOf(QStringLiteral("CounterProgrammi"), drawn) &&
        !HasRowOf(QStringLiteral("CModInstr"), drawn))
        return drawn;
    // The id was drawn in another file (one that was at the path when the
    // command started): this file's counter hands out its own.
    const std::int32_t id = ConfigurationWizard::DrawNewIDProgramma();
    g_Trace.BugMessage(QStringLiteral("Numero di configurazione ") + QString::number(drawn) +
                       QStringLiteral(" non di questo archivio; nuovo numero ") + QString::number(id));
    return id;
}

void ConfigurationArchive::Delete(const ChosenConfiguration &chosen)
{
    if (chosen.id < 0 || chosen.id == kInstrumentIDProgramma)
        return;
    bool held = true;
    Write([&] {
        held = NameOf(chosen.id) == chosen.name;
        if (held)
            g_Connection.ExecuteProcedure(QStringLiteral("Canc_Programma"), {QVariant(chosen.id)});
    });
    if (!held) {
        g_Trace.BugMessage(QStringLiteral("Configurazione scelta non nell'archivio: ") + Criterion(chosen.id));
        TellLinesAgain();
        throw NotHeld(chosen);
    }
    Requery();
    if (m_View)
        m_View->ConfigurationDeleted(chosen.id);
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

bool ConfigurationArchive::StillTheFileOf(std::uint64_t openings) const
{
    return openings == m_Openings && g_Connection.IsOpen() && !g_Connection.FileChanged();
}

void ConfigurationArchive::StandOn(std::int32_t id)
{
    if (!IsOpen())
        return;
    m_rsProgrammi.MoveFirst();
    if (id >= 0)
        m_rsProgrammi.Find(Criterion(id));
}
