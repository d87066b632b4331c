#pragma once
#include "ADORecordset.h"
#include "CommandBorder.h"
#include "ConfigurationArchive.h"
#include "DatabaseError.h"
#include "PrintLayoutRecord.h"
#include "ReportRecordset.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCommConfig;
class CNetworkAddMsgSetup;
class COption;
class CPrintTable;
class CStatusBarHelp;
class TransferCommands;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;

// The main window: the archive of stored configurations and every command of
// the program. Creating it loads nothing; its load runs when it is first
// shown: the status-bar menu help, menu texts, the window placement of the
// user, the database connection opened, the list filled from the stored
// query "Programmi", and the settings objects of the run loaded from the
// per-user store.
//
// The window stays thin: New and Modify run ConfigurationWizard, the
// transfer, import and export commands TransferCommands, the print commands
// PrintCommands; they reach this window through the public members below
// (the configuration the commands act on, the settings objects kept for the
// run, the recordset of "Programmi", the list bookkeeping and the report
// renderer). The archive (g_Archive, ConfigurationArchive.h) owns the
// database's opening and the rows; it tells this window, its view, what
// the file at the path holds and every configuration stored or deleted,
// and the window shows lines and keeps the selection. Each command keeps
// the configuration chosen for it (the selected line's id and name) and
// acts on it in the file at the path, or on none (1100).
//
// The list is filled in one pass and has uniform item sizes, so neither the
// load nor a later add or remove lays out every line (tests/bench/
// ArchiveBench shows the window about as fast with 10,000 configurations as
// with none). A database found busy at the load is reported with string
// 1060 and opened again by the next command (a menu item, a tool-bar
// button); a file that is not a database keeps its own message and is not
// retried. A settings object whose stored values do not read keeps its
// defaults and the user is told (message 1050); the start goes on.
//
// Selecting a line (mouse or keys) makes it CurrentIDProgramma; a double
// click runs Modify. Delete asks 795 and runs "Canc_Programma"
// (configuration 2 is never deleted). Menu enabling is evaluated when a menu
// opens, as the tool-bar buttons are enabled and without a look at the
// database (Export, Print, Modify, Delete, Transmit need a configuration;
// New, Import and Modify instrument parameters a database that is open or
// is to be opened again by the command). Every command ends with the list
// as the file at the path holds it.
//
// Placement: section "Settings" of the per-user store, in twips:
// "MainLeft"/"MainTop" the frame position, "MainWidth"/"MainHeight" the
// inner size, "WindowState" 0/2 (a minimized window is stored as 0; a
// minimized or maximized window leaves the stored position and size alone).
// A stored value that does not read takes its default (traced). A value the
// user did not change is stored again as it was read, a changed one as the
// roundest twips that show as its pixels, so the window comes back where it
// was left at every start; a place off every screen comes back on one.
class FMain : public QMainWindow, private ArchiveView {
    Q_OBJECT
public:
    // Placement used when the per-user store holds none (twips).
    static constexpr std::int32_t kDefaultLeft = 100;
    static constexpr std::int32_t kDefaultTop = 100;
    static constexpr std::int32_t kDefaultWidth = 6800;
    static constexpr std::int32_t kDefaultHeight = 3750;
    // The window is never made smaller than this (twips).
    static constexpr std::int32_t kMinimumWidth = 5000;
    static constexpr std::int32_t kMinimumHeight = 4000;

    explicit FMain(QWidget *parent = nullptr);
    ~FMain() override;

    // The connection text of the configuration database in the program folder.
    static QString ConnectionText();

    // Twips of the window's screen (1440 per logical inch) and pixels.
    std::int32_t PixelsToTwipsX(int pixels) const;
    std::int32_t PixelsToTwipsY(int pixels) const;
    int TwipsToPixelsX(std::int32_t twips) const;
    int TwipsToPixelsY(std::int32_t twips) const;

    // ---- Controls (named as designed) ----------------------------------
    QListWidget *lvProgrammi = nullptr;
    QLabel *cmdColumn = nullptr;
    QToolBar *tbToolBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuViewVariable = nullptr;
    QAction *mnuImport = nullptr;
    QAction *mnuExport = nullptr;
    QAction *mnuPrintOption = nullptr;
    QAction *mnuPrinterSetup = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuGestioneProgrammi = nullptr;
    QAction *mnuAddProgramma = nullptr;
    QAction *mnuEditProgramma = nullptr;
    QAction *mnuDelProgramma = nullptr;
    QAction *mnuSendProgramma = nullptr;
    QAction *mnuRxEditTxProgramma = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

    // The tool-bar button of a key ("ViewIVRVar", "NewProg", "EditProg",
    // "DelProg", "SendProg", "RxTxProg"); null for any other key.
    QAction *ToolBarButton(const QString &key) const;

    // ---- State the commands work on ------------------------------------
    // The IDProgramma the commands act on; -1 when there is none.
    std::int32_t CurrentIDProgramma() const { return m_CurrentIDProgramma; }
    void SetCurrentIDProgramma(std::int32_t id) { m_CurrentIDProgramma = id; }
    // The settings objects of the run, loaded at the window's load (before
    // it they hold their defaults).
    CCommConfig &CommConfigSetup();
    CNetworkAddMsgSetup &NetworkAddMsg();
    COption &Option();
    // The rows of "Programmi" ("m_NomeProgramma", "IDProgramma").
    ADORecordset &ProgrammiRecordset() { return g_Archive.Recordset(); }
    // The text of the selected list line (empty when none is selected).
    QString SelectedProgramName() const;

    // The report renderer: it lies over the list area (hidden but while it
    // prints). While it prints, Print and Printer setup are not offered in
    // the File menu.
    CPrintTable *PrintTable = nullptr;
    // The transfer, import and export commands (made at the load).
    TransferCommands *Transfer() const { return m_Transfer.get(); }

    // ---- List bookkeeping ----------------------------------------------
    // Adds a line with the name and the id as item data and selects it.
    void AddProgramToList(const QString &name, std::int32_t id);
    // Rewrites the text and the id of the selected line.
    void UpdateProgramInList(const QString &name, std::int32_t id);
    // Removes the selected line and selects the line that took its place
    // (the new last line when the last was removed; none when empty).
    void RemoveProgramFromList();
    // CurrentIDProgramma from the selected line (-1 without one); the
    // tool-bar buttons enabled as the archive allows.
    void UpdateCommandState();
    // The help text of the highlighted menu item in the status bar: 0 (the
    // menu closed) shows "Ready", -1 (a drop-down title) shows an empty text,
    // any other id shows its text (an id without a text changes nothing).
    void m_StatusBarHelp_HelpID(std::int16_t id);

    // Tests replace the configuration wizard of New and Modify (mode 0 new,
    // 1 modify; true when the configuration was stored). An empty function
    // restores the wizard.
    using EditProgrammaFunction = std::function<bool(FMain &, std::int32_t mode)>;
    void SetEditNewProgramma(EditProgrammaFunction edit) { m_EditNewProgramma = std::move(edit); }
    // Tests: a function run as every handler of the window starts, behind
    // the command border (one that throws shows the border at work). An
    // empty function runs none. The old one is answered.
    using HandlerHook = std::function<void()>;
    static HandlerHook SetHandlerHook(HandlerHook hook);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void mnuViewVariable_Click();
    void mnuImport_Click();
    void mnuExport_Click();
    void mnuPrintOption_Click();
    void mnuPrinterSetup_Click();
    void mnuPrint_Click();
    void mnuAddProgramma_Click();
    void mnuEditProgramma_Click();
    void mnuDelProgramma_Click();
    void mnuSendProgramma_Click();
    void mnuRxEditTxProgramma_Click();
    void mnuAbout_Click();
    void mnuFile_Click();
    void mnuGestioneProgrammi_Click();
    void tbToolBar_ButtonClick(QAction *button);
    void lvProgrammi_Click();
    void PrintTable_PrintEnd();

private:
    void formLoad();
    // The placement read at the load (left, top, width, height, in twips):
    // a value still shown as the same pixels at the exit is stored as read.
    std::array<std::int32_t, 4> m_StoredPlace{};
    void LoadWindowSettings();
    // The frame is known only once the window manager has framed the shown
    // window: then the place and size are fitted again with it, once.
    bool m_PlacementWithoutFrame = false;
    void FitPlacementToFrame();
    void SaveWindowSettings();
    void LoadToolBarToolTip();
    void AddMinimizeMenuItem();
    void LoadSettingsObjects();
    // The load's opening: a failure is shown to the user and leaves the list
    // empty.
    bool OpenDatabase();
    // What the archive tells the list (ArchiveView).
    void ArchiveReopened(const ArchiveLines &lines) override;
    void ArchiveClosed() override;
    void ConfigurationStored(const ArchiveLine &line) override;
    void ConfigurationDeleted(std::int32_t id) override;
    // The commands the tool bar and the menus offer, the same in both: the
    // database is usable (open, or closed by a failure the next command
    // tries again), and there are configurations to act on.
    bool DatabaseOffered() const;
    bool ConfigurationsOffered() const;
    void EnableToolBarButtons();
    // The list made of the lines, without a line taking the selection on its
    // way (takeEach: each line's id is taken in turn, as at the load).
    void ShowProgramLines(const ArchiveLines &lines, bool takeEach);
    // The list filled from the lines, the first line selected.
    void LoadProgramList(const ArchiveLines &lines);
    // The row of the line of id; -1 when none.
    int RowOf(std::int32_t id) const;
    // The line at row taken out of the list and deleted.
    void DeleteLine(int row);
    // The current line highlighted again when nothing is (a list box).
    void KeepLineHighlighted();
    // The id of the selected line; -1 when none is selected.
    std::int32_t SelectedID() const;
    // The rows of "Programmi" stand on the selected line.
    void StandOnSelectedRow();
    // The id of the line just selected becomes the current one (traced).
    void TakeSelectedID(std::int32_t id);
    // Between commands the id the commands act on is the selected line's:
    // applied as every handler of the window ends, so every command gets
    // it however it left the list.
    void KeepSelectionRule();

    // The configuration the user chose for a command: CurrentIDProgramma
    // and the text of its line.
    ChosenConfiguration Chosen() const;
    // The archive brought up to the file at the path before a command
    // (g_Archive.Refresh) and, for a command that stores, the file found
    // writable by this user; a failure is told (told: the box's text made
    // of the failure's, what the command did not do added) and false
    // answered.
    bool BringArchiveUp(bool writes = false, const std::function<QString(const QString &)> &told = {});
    // The same after a command, without waiting for a database another
    // program holds (the command has told its own failure): a failure here
    // is traced only.
    void RefreshQuietly();
    // The chosen configuration is in the file at the path (and, for a
    // command that stores, the file may be written); otherwise the user is
    // told and false answered: the command acts on no other configuration.
    // told: the box's text made of the failure's (what the command did not
    // do added).
    bool StillHeld(const ChosenConfiguration &chosen, bool writes = false,
                   const std::function<QString(const QString &)> &told = {});
    // A failure of the archive told to the user (told: the box's text made
    // of the failure's, what the command did not do added; not to a change
    // committed into a file that left the path, which is done).
    void TellFailure(const DatabaseError &e, const std::function<QString(const QString &)> &told = {});
    // The configuration wizard of New and Modify (or the tests' stand-in):
    // true when the configuration was stored. Its line is listed (once,
    // selected) as the save is committed.
    bool EditNewProgramma(std::int32_t mode, const ChosenConfiguration &chosen);
    // Runs a command behind the command border.
    void RunCommand(const std::function<void()> &command);
    // A handler of this window as a slot: it runs behind the command border
    // (RunGuarded), so nothing it throws leaves the event loop's call.
    template <typename... Args>
    auto Guarded(void (FMain::*handler)(Args...))
    {
        return [this, handler](Args... args) {
            RunGuarded(this, QString(), [&] {
                RunHandlerHook();
                (this->*handler)(args...);
            });
            KeepSelectionRule();
        };
    }
    static void RunHandlerHook();

    CStatusBarHelp *m_StatusBarHelp = nullptr;
    std::int32_t m_CurrentIDProgramma = -1;
    // Each line by its configuration's id, so a command finds its line
    // without reading the whole list.
    QHash<std::int32_t, QListWidgetItem *> m_LineOf;
    bool m_Loading = false;
    bool m_Loaded = false;
    std::unique_ptr<CCommConfig> m_CommConfigSetup;
    std::unique_ptr<CNetworkAddMsgSetup> m_NetworkAddMsg;
    std::unique_ptr<COption> m_Option;
    std::unique_ptr<TransferCommands> m_Transfer;
    // The recordsets of a print, kept from Print until the renderer's end.
    PrintLayoutRecordset m_rsHeaderLayout;
    PrintLayoutRecordset m_rsTableLayout;
    ReportRecordset m_rsReport;
    EditProgrammaFunction m_EditNewProgramma;
};
