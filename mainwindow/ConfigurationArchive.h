#pragma once
#include "ADORecordset.h"
#include "DatabaseError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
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

// What an act does with the file: reads it (Export, Print's report, a
// transfer's load of the configuration it sends) or writes it (Delete,
// Modify's store).
enum class ArchiveAct { Read, Write };

// The archive of configurations: the one owner of the database
// connection's opening and reopening (g_Connection), of the failure kinds
// of an opening, of the rows of the query "Programmi", of the counter of
// configuration ids, and of the identity of the file it opened.
//
// The rule it keeps for every command: a command acts on the configuration
// the user chose for it, in the file now at the path, or on none. The rule
// lives here, in two calls every command makes:
// - Look, before any question, wizard or file dialog: the file at the path
//   opened anew when it is not the one this connection last saw (moved
//   away, replaced, copied over in place, written by another program, or
//   left by a failure that may pass), the user allowed to write it when the
//   command will, and the chosen configuration held by it;
// - Act, the act itself: one transaction on the file at the path, in which
//   the chosen configuration is checked to be held (and the file to be
//   writable, for a write) before the act runs; after the commit the path
//   is looked at once more, so a file renamed over it or moved away
//   during the act is told (DatabaseFailure::Replaced, MovedAway), not
//   passed over.
// A store that no user chose a configuration for (New, Import, the setup
// read from an instrument, its archived copy) runs as Write, the same
// transaction without the check; a new configuration's rows go in under a
// counter row of that very file (OwnNewID). Every change is told to the
// view, so the list is the file's.
//
// Configuration 2 (the instrument's read-back) is never listed. As a
// chosen configuration it stands for the setup this program last stored
// as configuration 2 (InstrumentSetup): the file holds it when its rows
// are those stored.
class ConfigurationArchive {
public:
    static constexpr std::int32_t kInstrumentIDProgramma = 2;

    // Installs Write and the read act as the connection's write and load
    // runners (a store or load made deep in a transfer goes through them).
    // Once the archive has opened the file, the connection requires acts
    // (ADOConnection::RequireActs): a load or store that skips them fails.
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

    // The one busy wait before each box the user answers
    // (ADOConnection::SpendBusyWait): granted as a command starts and at
    // the user's Retry; a failure as busy spends it. RefreshWithoutWaiting
    // is Refresh after the last box, which keeps no window waiting.
    void GrantBusyWait();
    bool RefreshWithoutWaiting();

    // The name of configuration id in the file open now; nothing when the
    // file holds none (configuration 2 is never one).
    std::optional<QString> NameOf(std::int32_t id);

    // ---- The rule of every command ------------------------------------
    // Before a command's question, wizard or file dialog: Refresh; for a
    // command that will write, the file and its folder writable by this
    // user (DatabaseError ReadOnly, or NoAccess when the file may not even
    // be read); with a chosen configuration, the file holds it (otherwise
    // the view is told what the file holds and NotHeld(chosen) is thrown).
    void Look(ArchiveAct kind, const ChosenConfiguration *chosen = nullptr);
    // The command's act on the chosen configuration, in one transaction
    // (of kind) on the file at the path: opened anew first when it must be,
    // and again when it changed between that look and the transaction's
    // lock. Inside it the file must hold chosen (NotHeld otherwise, the
    // view told, nothing done) and, for a write, be writable by this user;
    // then act runs and the transaction is committed, and committed runs
    // (a write tells the view what it did there: TellStored, or a line
    // deleted; its own failure is traced, the write stays done, and the
    // next look reads the list anew). A write committed to a file that left the path meanwhile is
    // told by what became of it, its work being done there: Replaced when
    // another file was renamed over the path (the view then told what the
    // file at the path holds), MovedAway when nothing is at the path (its
    // Place the file's place now, empty when deleted, nothing when it cannot
    // be told; the view told the write and then that the archive is closed,
    // to be opened again by the next command). The act's own DatabaseError leaves nothing of it
    // stored. The act runs inside the connection's ActScope: configurations'
    // rows are read and written nowhere else.
    void Act(const ChosenConfiguration &chosen, ArchiveAct kind, const std::function<void()> &act,
             const std::function<void()> &committed = {});
    // A store no user chose a configuration for: Act's write transaction
    // without the check of a chosen configuration. stores is the id the
    // write stores, when known (configuration 2's rows are then noted as
    // the instrument setup stored). Inside a caller's transaction the write
    // is part of it, and committed runs as soon as it has run.
    void Write(const std::function<void()> &write, std::int32_t stores = -1,
               const std::function<void()> &committed = {});
    // Runs run (a transfer window) with every load of chosen's
    // configuration made below it (ADOConnection::RunLoad) as a read Act
    // on chosen, so what a transfer sends is the configuration chosen, read
    // from the file at the path when it is read.
    void WithLoadsOf(const ChosenConfiguration &chosen, const std::function<void()> &run);
    // Configuration 2 as a chosen configuration: the setup this program
    // last stored as configuration 2 in this run.
    static ChosenConfiguration InstrumentSetup() { return {kInstrumentIDProgramma, QString()}; }

    // ---- Configurations ---------------------------------------------------
    // The chosen configuration deleted ("Canc_Programma"), an Act of its
    // own; the view told. Configuration 2 is never deleted. DatabaseError on
    // failure (NotInArchive: not held).
    void Delete(const ChosenConfiguration &chosen);
    // After a configuration's rows were committed: the view told its line as
    // stored (read from the file). Nothing when the file holds none.
    void TellStored(std::int32_t id);

    // ---- The counter of configuration ids ---------------------------------
    // A new id: a "CounterProgrammi" row added in the file at the path (the
    // database numbers it: never 2, never reused), in a write of its own or
    // as part of the caller's transaction. Never an id this run drew before
    // (an older copy of the file put back would hand it out again).
    // DatabaseError on failure.
    std::int32_t DrawNewID();
    // Inside a write transaction: the id a new configuration's rows go in
    // under. The drawn id when its counter row is in this file and no
    // configuration uses it; otherwise an id drawn anew in this file, so
    // that no id is ever handed out twice.
    std::int32_t OwnNewID(std::int32_t drawn);
    // Gives back the counter row of a New that ended without its
    // configuration, on the file at the path; an id without a row, 2, and
    // the id of a configuration the file holds change nothing. When the
    // database does not let the row go, the failure is traced and false is
    // answered: the row is kept in mind for the run and deleted by every
    // write here once it can be (an older copy of the file put back may
    // bring it back; the id stays unique meanwhile).
    bool GiveBackNewID(std::int32_t id);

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
    // A new opening now, whatever the state; the view told. DatabaseError
    // on failure.
    void Reopen();
    void TellReopened(const ArchiveLines &lines);
    // The list's query run again; the view told the lines it reads now.
    void Requery();
    void TellLinesAgain();
    // The file and its folder may be written by this user.
    void RequireWritable() const;
    // The one transaction of Act and Write.
    void Transact(ArchiveAct kind, const ChosenConfiguration *chosen, const std::function<void()> &act,
                  std::int32_t stores, const std::function<void()> &committed);
    // After a write committed into a file that is no longer at the path:
    // Replaced or MovedAway thrown, the view told.
    [[noreturn]] void CommittedAway();
    // A chosen configuration the file does not hold: traced, the view told
    // what the file holds (tellLines: unless a new opening told it), and
    // NotHeld thrown.
    [[noreturn]] void Refuse(const ChosenConfiguration &chosen, bool tellLines);
    // The file open now holds chosen (a read: inside a transaction, it
    // takes the transaction's lock).
    bool Holds(const ChosenConfiguration &chosen);
    // The rows of configuration 2 in the file open now, as one value.
    QByteArray InstrumentRows();
    // The counter row of id deleted when no configuration uses it. True
    // when the row is done with (deleted now, or a configuration's); false
    // when the file holds none (an older copy may bring it back).
    bool DeleteCounterRow(std::int32_t id);
    void DeleteLeftoverCounterRows();

    ArchiveView *m_View = nullptr;
    // The file opened last (empty: the program's).
    QString m_Path;
    ADORecordset m_rsProgrammi;
    bool m_ReopenPending = false;
    // The view could not be told a committed write: the next look opens
    // the file anew, so the list is the file's again.
    bool m_ListStale = false;
    // A good opening was made in this run: a failure after it is one of a
    // file that came to the path, not of the file the program started with.
    bool m_OpenedOnce = false;
    // Counter rows of News given up that the database did not let go.
    std::vector<std::int32_t> m_LeftoverCounterRows;
    // The ids drawn in this run.
    std::set<std::int32_t> m_DrawnIDs;
    // The rows of configuration 2 as this program last stored them.
    std::optional<QByteArray> m_StoredInstrumentRows;
    // The configuration whose loads below WithLoadsOf are read acts.
    std::optional<ChosenConfiguration> m_LoadsOf;
};

// The program's archive over g_Connection.
extern ConfigurationArchive g_Archive;
