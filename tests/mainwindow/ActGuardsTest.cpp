// The guards of the archive's rule, each seen at work through the main
// window: the rule of acts in force once the archive has opened the file,
// the busy wait granted again at the user's Retry, and the text interface's
// load made before its line opens. And every action of the window's menus
// and tool bar, found in the window itself, run once against a small
// archive, so a command no other test runs still meets the rule of acts.
#include "ADOConnection.h"
#include "ADORecordset.h"
#include "AuxInstrumentSimulator.h"
#include "BusyWaitCounter.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CGestioneMemMap.h"
#include "CLiveView.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CPrintTable.h"
#include "CScaleMisuraDisplay.h"
#include "CTextDigitSpin.h"
#include "CSerialComm.h"
#include "CommandScripts.h"
#include "CommandStage.h"
#include "ConfigurationArchive.h"
#include "ConfigurationWizard.h"
#include "DatabaseError.h"
#include "FAbout.h"
#include "FAuxProgSetup.h"
#include "FMain.h"
#include "FOption.h"
#include "FSerialProgSetup.h"
#include "FViewInstrData.h"
#include "InstrumentSimulator.h"
#include "ModbusTransfer.h"
#include "MsgBox.h"
#include "OtherProgram.h"
#include "PrinterPlatform.h"
#include "PtyPair.h"
#include "ResourceText.h"
#include "SerialControl.h"
#include "SerialTestSupport.h"
#include "TransferCommands.h"

#include "../model/CollectionTestSupport.h"
#include "../model/ModelDatabase.h"
#include "../wizard/WizardTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using colltest::Modules;
using commandscripts::CommPage;
using commandscripts::ModbusConnection;
using commandscripts::Press;
using commandscripts::Scale;
using commandscripts::ScriptNew;
using commandscripts::WalkToEnd;
using serialtest::FastTimer;
using serialtest::ScopedSerialPorts;

using namespace commandstage;
const QString kOutsideActFailure = QStringLiteral("configuration rows read or written outside an act of the archive: ");

// Answers the program's own modal windows as they show (the wizard pages,
// the transfer windows and the standard dialogs have answers of their own):
// a window of a class in the table gets its step on the next turn of the
// event loop; any other fails the test and is rejected, so no command waits
// on a person.
class WindowAnswers : public QObject {
public:
    using Step = std::function<void(QDialog &)>;

    WindowAnswers() { qApp->installEventFilter(this); }
    ~WindowAnswers() override { qApp->removeEventFilter(this); }

    void Answer(const char *className, Step step) { m_Steps[QString::fromLatin1(className)] = std::move(step); }
    // The windows shown, by class.
    std::vector<QString> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return QObject::eventFilter(watched, event);
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog == nullptr || !dialog->isWindow() || AnsweredElsewhere(*dialog))
            return QObject::eventFilter(watched, event);
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        shown.push_back(name);
        QPointer<QDialog> guard(dialog);
        const auto step = m_Steps.find(name);
        QTimer::singleShot(0, dialog, [this, guard, name, step] {
            if (!guard)
                return;
            if (step == m_Steps.end()) {
                ADD_FAILURE() << "window " << name.toStdString() << " shown with no answer";
                guard->reject();
                return;
            }
            step->second(*guard);
        });
        return QObject::eventFilter(watched, event);
    }

private:
    static bool AnsweredElsewhere(const QDialog &dialog)
    {
        // Wizard pages (PageScript), the windows the command's form hook
        // gets, and the standard dialogs the test environment's guard gets.
        static const char *const kElsewhere[] = {"FWizardPage",         "TransferWindow", "QFileDialog",
                                                 "QMessageBox",         "QPrintDialog",   "QPageSetupDialog",
                                                 "QPrintPreviewDialog", "QInputDialog",   "QColorDialog",
                                                 "QFontDialog",         "QProgressDialog"};
        for (const char *name : kElsewhere) {
            if (dialog.inherits(name))
                return true;
        }
        return false;
    }

    std::map<QString, Step> m_Steps;
};

// A printer system whose set-up dialog the user leaves with Cancel.
class CancelledPrinterSetup : public PrinterPlatform {
public:
    int setUpShown = 0;

    QStringList PrinterNames() override { return {QStringLiteral("Ufficio")}; }
    bool PrintDlg(PrintDlgRecord &record) override
    {
        if ((record.Flags & PrintDlgFlags::PD_RETURNDEFAULT) != 0) {
            record.DevMode = m_Current;
            record.DevNamesDevice = m_Current.DeviceName;
            return true;
        }
        ++setUpShown;
        return false;
    }
    PrinterDevMode CurrentPrinter() override { return m_Current; }
    void SelectCurrentPrinter(const QString &name) override { m_Current.DeviceName = name; }
    bool SetCurrentPaperSize(std::int16_t) override { return true; }
    bool SetCurrentOrientation(std::int16_t) override { return true; }

private:
    PrinterDevMode m_Current{QStringLiteral("Ufficio"), 1, 9, 2970, 2100};
};

// The main window on a small archive: Forno 1 (Modbus) and Forno 2 (text
// interface) listed, an exchange file of Forno 1 to import, a Modbus
// instrument holding Forno 1 on port 1, stand-ins for the file choosers.
class ArchiveWindow : public ModelDatabase {
protected:
    void SetUp() override
    {
        ModelDatabase::SetUp();
        ASSERT_TRUE(m_Pair.IsOpen());
        m_Stage.Enter(m_Folder.Path(), [this](const MsgBoxRequest &r) {
            boxes.push_back(r);
            if (answerBox)
                return answerBox(r);
            ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
            return MsgBoxResult::OK;
        });
        std::tie(m_Forno1, m_Forno2) = ListFornoOneAndTwo(m_Folder.Path());
    }

    void TearDown() override
    {
        m_Main.reset();
        m_Stage.Leave(m_Modbus.get(), m_Aux.get());
        ADOConnection::SetOutsideActHook(
            [](const QString &what) { ADD_FAILURE() << kOutsideActFailure.toStdString() << what.toStdString(); });
        ModelDatabase::TearDown();
    }

    // The Modbus instrument, its setup registers holding configuration id.
    int ModbusInstrument(std::int32_t id)
    {
        CGestioneMemMap map;
        map.SetIDProgramma(id);
        {
            const ADOConnection::ActScope testAct(g_Connection);
            EXPECT_TRUE(map.ConvertUserSetupToMemoryMap());
        }
        m_Modbus = std::make_unique<testsim::InstrumentSimulator>(m_Pair);
        const int instrument = m_Modbus->AddInstrument(kAddress, colltest::Coding(kModbusModules), 38400);
        for (std::int16_t i = 0; i < 89; ++i)
            m_Modbus->SetRegister(instrument, static_cast<std::uint16_t>(0xE000 + i), map.MemMap(i));
        return instrument;
    }

    FMain &Open()
    {
        m_Main = commandstage::ShowWindow(kAddress, m_Folder.Path(), [this](QDialog &form) {
            ++formsShown;
            if (atForm)
                atForm(form);
        });
        return *m_Main;
    }

    // Selects the line of that name (the first of that name).
    void SelectNamed(const QString &name)
    {
        for (int row = m_Main->lvProgrammi->count() - 1; row >= 0; --row) {
            if (m_Main->lvProgrammi->item(row)->text() == name)
                m_Main->lvProgrammi->setCurrentRow(row);
        }
        ASSERT_NE(m_Main->lvProgrammi->currentItem(), nullptr) << name.toStdString();
        ASSERT_EQ(m_Main->lvProgrammi->currentItem()->text(), name);
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (int row = 0; row < m_Main->lvProgrammi->count(); ++row)
            lines << m_Main->lvProgrammi->item(row)->text();
        return lines;
    }

    std::string BoxTexts() const { return commandstage::Texts(boxes); }

    testpty::PtyPair m_Pair;
    ScopedSerialPorts m_Ports{m_Pair.SlavePath()};
    std::unique_ptr<testsim::InstrumentSimulator> m_Modbus;
    std::unique_ptr<testsim::AuxInstrumentSimulator> m_Aux;
    std::unique_ptr<FMain> m_Main;
    std::int32_t m_Forno1 = -1;
    std::int32_t m_Forno2 = -1;
    std::vector<MsgBoxRequest> boxes;
    std::function<int(const MsgBoxRequest &)> answerBox;
    std::function<void(QDialog &)> atForm;
    int formsShown = 0;

private:
    commandstage::Stage m_Stage;
};

// ---- The rule of acts ---------------------------------------------------------

// Once the main window's load has opened the archive, a table's rows read
// outside an act are refused: the connection's hook hears of it and the
// read throws, whatever the test before required.
TEST_F(ArchiveWindow, TheArchiveRequiresActsFromItsOpeningOn)
{
    std::vector<QString> heard;
    ADOConnection::SetOutsideActHook([&](const QString &what) { heard.push_back(what); });
    {
        // Before the archive opened the file, the program's connection
        // (opened by the fixture) reads rows as it likes.
        ADORecordset rs;
        EXPECT_NO_THROW(rs.Open(QStringLiteral("CModInstr"), g_Connection));
        EXPECT_TRUE(heard.empty());
    }
    Open();
    ASSERT_TRUE(g_Archive.IsOpen());
    ADORecordset rs;
    EXPECT_THROW(rs.Open(QStringLiteral("CModInstr"), g_Connection), DatabaseError);
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("CModInstr")});
    EXPECT_EQ(Lines(), (QStringList{kForno1, kForno2}));
}

// ---- The busy wait at the user's Retry ----------------------------------------

// Where the other program took the database, and what the user asked for
// again.
enum class RetryRoad {
    NewsSave,      // New: held as the wizard's last page shows; Retry at the save's box
    ReadBacksSend, // Modify instrument parameters: held at the archive question; Retry at the send's box
};

struct RetryCase {
    const char *name;
    RetryRoad road;
};

void PrintTo(const RetryCase &c, std::ostream *os)
{
    *os << c.name;
}

class RetryWaits : public ArchiveWindow, public ::testing::WithParamInterface<RetryCase> {};

// The user answers Retry while the other program still holds the database;
// it lets go within the busy wait. The Retry waits for it once more (the
// wait spent on the first failure is granted again), so it goes through:
// New stores its configuration, the read-back's send writes the edited
// setup to the instrument, and no second box comes.
TEST_P(RetryWaits, TheUsersRetryWaitsOnceMoreForTheOtherProgram)
{
    const RetryCase &c = GetParam();
    const bool send = c.road == RetryRoad::ReadBacksSend;
    const int instrument = send ? ModbusInstrument(m_Forno1) : -1;
    BusyWaitCounter counter;
    FMain &main = Open();
    OtherProgram other(DatabaseFile(), OtherProgram::ProgramWait::AsSet);

    int retries = 0;
    answerBox = [&](const MsgBoxRequest &r) {
        if (r.text == LoadResourceString(ConfigurationWizard::kAskArchive)) {
            other.Lock();
            return MsgBoxResult::No;
        }
        if ((r.style & 7) != MsgBoxStyle::RetryCancel || !other.Locked()) {
            ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
            return MsgBoxResult::Cancel;
        }
        // A second Retry box: the Retry did not wait.
        if (++retries > 1)
            return MsgBoxResult::Cancel;
        // The other program lets go half a busy wait into the Retry.
        counter.AfterSleeping(std::int64_t{ADOConnection::kDefaultBusyTimeout} * 500, [&other] { other.Unlock(); });
        return MsgBoxResult::Retry;
    };

    PageScript script;
    if (send) {
        ModbusConnection(script);
        WalkToEnd(script, Scale::AtMax);
    } else {
        ScriptNew(script, QStringLiteral("Delta"), [&other] { other.Lock(); });
    }
    emit main.mnuGestioneProgrammi->aboutToShow();
    (send ? main.mnuRxEditTxProgramma : main.mnuAddProgramma)->trigger();

    EXPECT_EQ(retries, 1) << BoxTexts();
    EXPECT_FALSE(other.Locked());
    if (send) {
        EXPECT_EQ(formsShown, 2);
        ASSERT_NE(m_Modbus, nullptr);
        EXPECT_GT(m_Modbus->WriteRequests(instrument), 0);
    } else {
        EXPECT_TRUE(Lines().contains(QStringLiteral("Delta"))) << Lines().join(QLatin1Char('|')).toStdString();
    }
}

const RetryCase kRetryCases[] = {
    {"NewsSave", RetryRoad::NewsSave},
    {"ReadBacksSend", RetryRoad::ReadBacksSend},
};

INSTANTIATE_TEST_SUITE_P(Roads, RetryWaits, ::testing::ValuesIn(kRetryCases),
                         [](const ::testing::TestParamInfo<RetryCase> &info) { return std::string(info.param.name); });

// ---- The text interface loads before its line opens --------------------------

// Transmit over the text interface, the file moved away as the transfer
// window shows: the load of what it would send fails, and it is told while
// the line is still closed; nothing reaches the instrument.
TEST_F(ArchiveWindow, TheTextInterfaceTellsAFailedLoadBeforeItOpensTheLine)
{
    m_Aux = std::make_unique<testsim::AuxInstrumentSimulator>(m_Pair);
    FMain &main = Open();
    ASSERT_NO_FATAL_FAILURE(SelectNamed(kForno2));
    const QString away = DatabaseFile() + QStringLiteral(".away");
    QPointer<FAuxProgSetup> window;
    atForm = [&](QDialog &form) {
        window = dynamic_cast<FAuxProgSetup *>(&form);
        ASSERT_EQ(std::rename(QFile::encodeName(DatabaseFile()).constData(), QFile::encodeName(away).constData()), 0);
    };
    std::vector<bool> lineOpenAtBox;
    answerBox = [&](const MsgBoxRequest &) {
        lineOpenAtBox.push_back(window && window->TapiComm->PortOpen());
        return MsgBoxResult::OK;
    };
    PageScript script;
    script.Then(CommPage(CCommConfig::kInterfaceAux)).Then(Press("FWFinalSetupMessage", "cmdEnd"));
    emit main.mnuGestioneProgrammi->aboutToShow();
    main.mnuSendProgramma->trigger();

    EXPECT_EQ(formsShown, 1);
    ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
    EXPECT_EQ(lineOpenAtBox, std::vector<bool>{false});
    EXPECT_TRUE(m_Aux->Received().isEmpty()) << m_Aux->Received().join(QLatin1Char(' ')).toStdString();
}

// ---- Every action of the window -----------------------------------------------

// The actions of the window's menus (through every submenu) and tool bars,
// as the window holds them, in order.
std::vector<QAction *> WindowActions(QMainWindow &window)
{
    std::vector<QAction *> actions;
    std::function<void(QAction *)> take = [&](QAction *action) {
        if (action->isSeparator())
            return;
        if (QMenu *menu = action->menu()) {
            for (QAction *item : menu->actions())
                take(item);
            return;
        }
        actions.push_back(action);
    };
    for (QAction *action : window.menuBar()->actions())
        take(action);
    for (QToolBar *bar : window.findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions())
            take(action);
    }
    return actions;
}

// How the test answers one command, and what shows it ran to its end.
struct CommandAnswer {
    // Scripts the command's pages, windows and boxes and chooses its line.
    std::function<void()> arrange;
    // After the command: what it did.
    std::function<void()> check;
    // The command closes the window: it runs after every other.
    bool closesTheWindow = false;
};

// Each action of the window taken once, as the user takes it (its menu
// opened first; a tool-bar button clicked), with the rule of acts in force:
// a load or store outside an act fails the test at once (the test
// executable's hook). An action the table below does not answer fails the
// test and still runs, its windows, pages and boxes refused, so its loads
// meet the rule. Exit runs last and must close the window; About shows its
// box, which is closed.
TEST_F(ArchiveWindow, EveryActionOfTheWindowRunsInsideTheRuleOfActs)
{
    const int instrument = ModbusInstrument(m_Forno1);
    FMain &main = Open();
    ASSERT_TRUE(g_Archive.IsOpen());

    WindowAnswers windows;
    std::unique_ptr<PageScript> script;
    const auto pages = [&]() -> PageScript & {
        script = std::make_unique<PageScript>();
        return *script;
    };
    CancelledPrinterSetup printers;
    PrinterPlatform *oldPrinters = nullptr;
    int newLines = 0;
    int writesBefore = 0;
    int formsBefore = 0;
    QString victim;
    QString valueShown;
    const auto windowShown = [&](const char *className) {
        return std::count(windows.shown.begin(), windows.shown.end(), QString::fromLatin1(className));
    };

    windows.Answer("FAbout", [](QDialog &about) { static_cast<FAbout &>(about).cmdOK->click(); });

    const CommandAnswer viewVariables{[&] {
                                          ModbusConnection(pages());
                                          formsBefore = formsShown;
                                          valueShown.clear();
                                          atForm = [&](QDialog &form) {
                                              auto *view = dynamic_cast<FViewInstrData *>(&form);
                                              ASSERT_NE(view, nullptr);
                                              // The first value shown ends the view.
                                              QObject::connect(view->Engine(), &CLiveView::SingleDisplayChanged, view,
                                                               [&valueShown, view] {
                                                                   if (valueShown.isEmpty()) {
                                                                       valueShown = view->txtMeasureValue->text();
                                                                       view->close();
                                                                   }
                                                               });
                                          };
                                      },
                                      [&] {
                                          EXPECT_EQ(formsShown, formsBefore + 1);
                                          EXPECT_FALSE(valueShown.isEmpty());
                                      }};
    const CommandAnswer newConfiguration{
        [&] {
            ++newLines;
            ScriptNew(pages(), QStringLiteral("Nuova %1").arg(newLines), [] {});
        },
        [&] { EXPECT_TRUE(Lines().contains(QStringLiteral("Nuova %1").arg(newLines))); }};
    const CommandAnswer modify{[&] {
                                   ASSERT_NO_FATAL_FAILURE(SelectNamed(kForno2));
                                   WalkToEnd(pages(), Scale::AtMax);
                               },
                               [&] { EXPECT_TRUE(Lines().contains(kForno2)); }};
    const CommandAnswer deleteOne{[&] {
                                      // A configuration of its own, so the others stay for the
                                      // commands after it.
                                      victim = QStringLiteral("Via %1").arg(Lines().size());
                                      const std::int32_t id = g_Archive.DrawNewID();
                                      g_Archive.Write(
                                          [&] {
                                              CCollDatiSetup c;
                                              c.ModInstr().SetNomeProgramma(victim);
                                              c.SetCodificaModuli(colltest::Coding(kAuxModules));
                                              c.SetIDProgramma(id);
                                              c.SaveDataInADORS(true);
                                          },
                                          id, [id] { g_Archive.TellStored(id); });
                                      ASSERT_NO_FATAL_FAILURE(SelectNamed(victim));
                                      answerBox = [](const MsgBoxRequest &r) {
                                          EXPECT_EQ(r.text, LoadResourceString(795));
                                          return MsgBoxResult::Yes;
                                      };
                                  },
                                  [&] { EXPECT_FALSE(Lines().contains(victim)); }};
    const CommandAnswer transmit{[&] {
                                     ASSERT_NO_FATAL_FAILURE(SelectNamed(kForno1));
                                     ModbusConnection(pages());
                                     writesBefore = m_Modbus->WriteRequests(instrument);
                                 },
                                 [&] { EXPECT_GT(m_Modbus->WriteRequests(instrument), writesBefore); }};
    const CommandAnswer readBack{[&] {
                                     ModbusConnection(pages());
                                     WalkToEnd(*script, Scale::AtMax);
                                     writesBefore = m_Modbus->WriteRequests(instrument);
                                     formsBefore = formsShown;
                                     answerBox = [](const MsgBoxRequest &r) {
                                         EXPECT_EQ(r.text, LoadResourceString(ConfigurationWizard::kAskArchive));
                                         return MsgBoxResult::No;
                                     };
                                 },
                                 [&] {
                                     EXPECT_EQ(formsShown, formsBefore + 2);
                                     EXPECT_GT(m_Modbus->WriteRequests(instrument), writesBefore);
                                 }};
    const std::map<QString, CommandAnswer> answers{
        {QStringLiteral("mnuViewVariable"), viewVariables},
        {QStringLiteral("ViewIVRVar"), viewVariables},
        {QStringLiteral("mnuImport"),
         {[&] { newLines = static_cast<int>(Lines().size()); },
          [&] { EXPECT_EQ(Lines().size(), newLines + 1) << "imported"; }}},
        {QStringLiteral("mnuExport"),
         {[&] {
              ASSERT_NO_FATAL_FAILURE(SelectNamed(kForno1));
              QFile::remove(m_Folder.File(QStringLiteral("out.OXA")));
          },
          [&] { EXPECT_TRUE(QFile::exists(m_Folder.File(QStringLiteral("out.OXA")))); }}},
        {QStringLiteral("mnuPrintOption"),
         {[&] {
              // The print options are a page of their own, left with Cancel.
              pages().Then([](FWizardPage &page) {
                  EXPECT_TRUE(page.inherits("FOption")) << page.metaObject()->className();
                  PageScript::Press(page, "cmdDialogCancel");
              });
          },
          [] {}}},
        {QStringLiteral("mnuPrinterSetup"),
         {[&] { oldPrinters = SetPrinterPlatform(&printers); },
          [&] {
              SetPrinterPlatform(oldPrinters);
              EXPECT_EQ(printers.setUpShown, 1);
          }}},
        {QStringLiteral("mnuPrint"),
         {[&] {
              ASSERT_NO_FATAL_FAILURE(SelectNamed(kForno1));
              QFile::remove(m_Folder.File(QStringLiteral("report.pdf")));
          },
          [&] { EXPECT_TRUE(QFile::exists(m_Folder.File(QStringLiteral("report.pdf")))); }}},
        {QStringLiteral("mnuExit"), {[] {}, [&] { EXPECT_FALSE(main.isVisible()); }, true}},
        {QStringLiteral("mnuAddProgramma"), newConfiguration},
        {QStringLiteral("NewProg"), newConfiguration},
        {QStringLiteral("mnuEditProgramma"), modify},
        {QStringLiteral("EditProg"), modify},
        {QStringLiteral("mnuDelProgramma"), deleteOne},
        {QStringLiteral("DelProg"), deleteOne},
        {QStringLiteral("mnuSendProgramma"), transmit},
        {QStringLiteral("SendProg"), transmit},
        {QStringLiteral("mnuRxEditTxProgramma"), readBack},
        {QStringLiteral("RxTxProg"), readBack},
        {QStringLiteral("mnuAbout"), {[] {}, [&] { EXPECT_EQ(windowShown("FAbout"), 1); }}},
    };

    std::vector<QAction *> actions = WindowActions(main);
    ASSERT_FALSE(actions.empty()) << "the window offers no action";
    // What closes the window runs last.
    std::stable_partition(actions.begin(), actions.end(), [&](QAction *action) {
        const auto answer = answers.find(action->objectName());
        return answer == answers.end() || !answer->second.closesTheWindow;
    });
    std::set<QString> taken;
    for (QAction *action : actions) {
        const QString name = action->objectName();
        SCOPED_TRACE(name.toStdString());
        taken.insert(name);
        boxes.clear();
        answerBox = nullptr;
        atForm = nullptr;
        script.reset();
        const auto answer = answers.find(name);
        if (answer == answers.end())
            ADD_FAILURE() << "no answer for the action " << name.toStdString() << " (" << action->text().toStdString()
                          << ")";
        else
            answer->second.arrange();
        // A page nothing scripted fails the test and is cancelled.
        if (!script)
            script = std::make_unique<PageScript>();

        // As the user takes it: its menu opened, or its tool-bar button
        // clicked.
        QAbstractButton *button = nullptr;
        for (QObject *holder : action->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(holder))
                emit menu->aboutToShow();
            else if (auto *bar = qobject_cast<QToolBar *>(holder))
                button = qobject_cast<QAbstractButton *>(bar->widgetForAction(action));
        }
        EXPECT_TRUE(action->isEnabled());
        if (button != nullptr)
            button->click();
        else
            action->trigger();
        // A print that started goes on from the event loop to its end.
        while (main.PrintTable->Printing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Every page the script held was shown (PageScript's end checks it).
        script.reset();

        if (answer != answers.end())
            answer->second.check();
    }
    // Each name in the table is an action of the window: a command taken
    // off a menu leaves no answer behind.
    for (const auto &[name, answer] : answers)
        EXPECT_TRUE(taken.count(name) == 1) << name.toStdString() << " is no action of the window";
}

} // namespace
