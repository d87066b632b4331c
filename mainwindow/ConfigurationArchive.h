#pragma once
#include "ADORecordset.h"
#include "DatabaseError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A configuration as the user chose it for a command: the id and the name
// of the selected line when the command started. The command keeps it for
// itself, whatever the list or the file at the path does meanwhile.
struct ChosenConfiguration {
    std::int32_t id = -1;
    QString name;
};

// One line of the archive's list: a configuration's name and id.
struct ArchiveLine {
    QString name;
    std::int32_t id = -1;
};
using ArchiveLines = std::vector<ArchiveLine>;

// What shows the archive (the main window's list). It is told of every
// change the archive makes or finds, as it happens, so that it shows what
// the file at the path holds without asking.
class ArchiveView {
public:
    virtual ~ArchiveView() = default;
    // The file at the path was opened anew: the configurations it holds.
    virtual void ArchiveReopened(const ArchiveLines &lines) = 0;
    // An opening failed: the archive is closed (perhaps to be opened again
    // by the next command).
    virtual void ArchiveClosed() = 0;
    // A configuration was stored under a new id, stored again (its name as
    // stored now) or deleted here.
    virtual void ConfigurationStored(const ArchiveLine &line) = 0;
    virtual void ConfigurationDeleted(std::int32_t id) = 0;
};

// The archive of configurations: the one owner of the database
// connection's opening and reopening (g_Connection), of the failure kinds
// of an opening, of the rows of the query "Programmi", and of the identity
// of the file it opened.
//
// The rule it keeps for every command: a command acts on the configuration
// the user chose for it, in the file now at the path, or on none. Before
// any question, wizard, file dialog or write, Refresh opens the file at the
// path anew when it is not the one this connection last saw (moved away,
// replaced, copied over in place, written by another program, or left by a
// failure that may pass); just before each act, RequireHeld checks that
// this file holds the chosen configuration under its id and name; the
// writes run in one transaction on that file (Write), and a new
// configuration's rows go in under a counter row of that very file
// (OwnNewID). Every change is told to the view, so the list is the file's.
//
// Configuration 2 (the instrument's read-back) is never listed.
class ConfigurationArchive {
public:
    static constexpr std::int32_t kInstrumentIDProgramma = 2;

    // Installs Write as the connection's write runner (a store made deep in
    // a transfer, such as the setup read from an instrument, goes through it).
    ConfigurationArchive();
    ~ConfigurationArchive();
    ConfigurationArchive(const ConfigurationArchive &) = delete;
    ConfigurationArchive &operator=(const ConfigurationArchive &) = delete;

    // The view told of every change (none: nobody is told). The view must
    // outlive its registration.
    void SetView(ArchiveView *view) { m_View = view; }

    // The connection text of the database in the program folder.
    static QString ConnectionText();

    // The load's opening: the configurations of "Programmi" in the query's
    // order. DatabaseError on failure: the connection is closed, and
    // ReopenPending says whether the next command tries again.
    ArchiveLines Open();
    bool IsOpen() const;
    // Closed by a failure that may pass: the next command opens it again.
    bool ReopenPending() const { return m_ReopenPending; }
    // Open, or to be opened again by the next command.
    bool Usable() const { return IsOpen() || m_ReopenPending; }
    // "Programmi" has rows.
    bool HasConfigurations() const;
    // The database must be opened anew before it serves a command (never
    // inside a transaction: that is the transaction's to undo).
    bool NeedsReopening() const;

    // Brings the archive up to the file at the path: opened anew when it
    // must be (NeedsReopening), the view told the lines. True when it was
    // opened anew. DatabaseError on failure (the view told it is closed).
    bool Refresh();
    // A new opening now, whatever the state; the view told. DatabaseError
    // on failure.
    void Reopen();

    // The name of configuration id in the file open now; nothing when the
    // file holds none (configuration 2 is never one).
    std::optional<QString> NameOf(std::int32_t id);
    // Refresh, then the file at the path must hold the chosen configuration
    // under its id and name. When it does not, the view is told what the
    // file holds and a DatabaseError NotInArchive placed in the chosen
    // configuration is thrown.
    void RequireHeld(const ChosenConfiguration &chosen);
    // The file and its folder (its journal goes there) may be written by
    // this user; DatabaseError ReadOnly otherwise. One look at each, so a
    // command that would store is refused before its question or wizard.
    void RequireWritable() const;

    // Runs write in one write transaction on the file at the path (opened
    // anew first when it must be; a file changed between that look and the
    // transaction's lock is opened anew and the write starts again). The
    // write's own DatabaseError leaves nothing of it stored.
    void Write(const std::function<void()> &write);
    // Inside a write transaction: the id a new configuration's rows go in
    // under. The drawn id when its counter row is in this file and no
    // configuration uses it; otherwise an id drawn anew in this file, so
    // that no id is ever handed out twice.
    std::int32_t OwnNewID(std::int32_t drawn);
    // The chosen configuration deleted, its check and its delete in one
    // transaction ("Canc_Programma"); the view told. Configuration 2 is
    // never deleted. DatabaseError on failure (NotInArchive: not held).
    void Delete(const ChosenConfiguration &chosen);
    // After a configuration's rows were committed: the view told its line as
    // stored (read from the file). Nothing when the file holds none.
    void TellStored(std::int32_t id);

    // Counts the good openings: a number that changes whenever another
    // opening serves the archive (perhaps of another file).
    std::uint64_t Openings() const { return m_Openings; }
    // What was stored when the count was openings is in the file at the
    // path: the same opening serves, and nobody changed the file since.
    bool StillTheFileOf(std::uint64_t openings) const;

    // The rows of "Programmi" (standing on the line the view selects).
    ADORecordset &Recordset() { return m_rsProgrammi; }
    // The recordset stands on the row of id (its first row when none).
    void StandOn(std::int32_t id);

    // The NotInArchive failure of a chosen configuration.
    static DatabaseError NotHeld(const ChosenConfiguration &chosen);

private:
    ArchiveLines OpenAndRead(const QString &file);
    ArchiveLines ReadLines();
    // A failure of an opening as the user is to read it.
    DatabaseError OpeningFailure(const DatabaseError &e) const;
    void TellReopened(const ArchiveLines &lines);
    // The list's query run again; the view told the lines it reads now.
    void Requery();
    void TellLinesAgain();

    ArchiveView *m_View = nullptr;
    // The file opened last (empty: the program's).
    QString m_Path;
    ADORecordset m_rsProgrammi;
    bool m_ReopenPending = false;
    // A good opening was made in this run: a failure after it is one of a
    // file that came to the path, not of the file the program started with.
    bool m_OpenedOnce = false;
    std::uint64_t m_Openings = 0;
};

// The program's archive over g_Connection.
extern ConfigurationArchive g_Archive;
