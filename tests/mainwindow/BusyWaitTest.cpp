// A database another program holds keeps the user waiting SQLite's busy
// timeout at most once before each box the user answers, and not at all
// after the command's last box: the window comes back at once. The waits are
// counted, not timed: while the test runs, SQLite's sleeps take no time and
// add up what they were asked for (BusyWaitCounter), so every busy wait of
// the program's connection adds exactly its busy timeout.
#include "ADOConnection.h"
#include "AuxInstrumentSimulator.h"
#include "BusyWaitCounter.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CGestioneMemMap.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CPrintTable.h"
#include "CScaleMisuraDisplay.h"
#include "CSerialComm.h"
#include "CTextDigitSpin.h"
#include "CommandScripts.h"
#include "CommandStage.h"
#include "ConfigurationWizard.h"
#include "DatabaseError.h"
#include "DatabaseErrorText.h"
#include "FAuxProgSetup.h"
#include "FMain.h"
#include "FSerialProgSetup.h"
#include "InstrumentSimulator.h"
#include "MemMapTypes.h"
#include "ModbusTransfer.h"
#include "MsgBox.h"
#include "OtherProgram.h"
#include "ProgramFolder.h"
#include "PtyPair.h"
#include "ResourceText.h"
#include "SerialTestSupport.h"
#include "StringTable.h"
#include "TransferCommands.h"

#include "../model/CollectionTestSupport.h"
#include "../model/ModelDatabase.h"
#include "../wizard/WizardTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using commandscripts::CommPage;
using commandscripts::ModbusConnection;
using commandscripts::Press;
using commandscripts::ScriptNew;

using colltest::Modules;
using serialtest::FastTimer;
using serialtest::ScopedSerialPorts;

using namespace commandstage;

// The program's own busy timeout: the wait a user meets.
constexpr int kTimeout = ADOConnection::kDefaultBusyTimeout;

enum class Command { Export, Delete, New, Import, Modify, Print, TransmitModbus, TransmitAux };

// What the other program did, and when it took the database.
enum class Road {
    Changed,        // committed a change (a counter row), then held it, before the command
    Moved,          // a copy of the file renamed over the path, then held, before the command
    AtLastPage,     // held while the configuration wizard's last page waits; End, then Cancel
    AtTransferForm, // held as the transfer window shows
};

struct BusyCase {
    const char *name;
    Command command;
    Road road;
};

void PrintTo(const BusyCase &c, std::ostream *os)
{
    *os << c.name;
}

const BusyCase kCases[] = {
    {"ExportAfterAChange", Command::Export, Road::Changed},
    {"DeleteAfterAChange", Command::Delete, Road::Changed},
    {"NewAfterAChange", Command::New, Road::Changed},
    {"ImportAfterAChange", Command::Import, Road::Changed},
    {"ModifyAfterAChange", Command::Modify, Road::Changed},
    {"PrintAfterAChange", Command::Print, Road::Changed},
    {"ExportOnACopyMovedIn", Command::Export, Road::Moved},
    {"DeleteOnACopyMovedIn", Command::Delete, Road::Moved},
    {"NewOnACopyMovedIn", Command::New, Road::Moved},
    {"ImportOnACopyMovedIn", Command::Import, Road::Moved},
    {"ModifyOnACopyMovedIn", Command::Modify, Road::Moved},
    {"PrintOnACopyMovedIn", Command::Print, Road::Moved},
    {"NewHeldAtTheLastPage", Command::New, Road::AtLastPage},
    {"TransmitOverModbusHeldAtItsWindow", Command::TransmitModbus, Road::AtTransferForm},
    {"TransmitOverTheAuxiliaryInterfaceHeldAtItsWindow", Command::TransmitAux, Road::AtTransferForm},
};

QString BusyText()
{
    return GetResourceText(kTextDatabaseBusy,
                           {QDir::toNativeSeparators(ProgramFile(QString::fromLatin1(kDatabaseFileName)))});
}

// The box that tells the user the database is held, with what the command
// did not do.
QString Told(const BusyCase &c)
{
    const auto then = [](std::int32_t id) { return BusyText() + QStringLiteral("\n\r") + LoadResourceString(id); };
    if (c.road == Road::AtLastPage)
        return DatabaseRetryText(DatabaseError(QString(), DatabaseFailure::Busy),
                                 LoadResourceString(kTextNothingSaved));
    switch (c.command) {
    case Command::Export: return then(1070);
    case Command::Import: return then(1071);
    case Command::Print: return GetResourceText(688, {BusyText()});
    case Command::TransmitModbus:
    case Command::TransmitAux: return then(kTextNothingTransferred);
    case Command::Delete:
    case Command::New:
    case Command::Modify: break;
    }
    return BusyText();
}

// A box as it appeared: its text, and the sleep SQLite had been asked for
// since the command began.
struct Shown {
    QString text;
    std::int64_t slept = 0;
};

class BusyWait : public ModelDatabase, public ::testing::WithParamInterface<BusyCase> {
protected:
    void SetUp() override
    {
        m_OldTimeout = ADOConnection::BusyTimeout();
        ADOConnection::SetBusyTimeout(kTimeout);
        ModelDatabase::SetUp();
        ASSERT_TRUE(m_Pair.IsOpen());
        m_Stage.Enter(m_Folder.Path(), [](const MsgBoxRequest &r) {
            ADD_FAILURE() << "a box before the command: " << r.text.toStdString();
            return MsgBoxResult::OK;
        });
        std::tie(m_Forno1, m_Forno2) = ListFornoOneAndTwo(m_Folder.Path());
    }

    void TearDown() override
    {
        m_Main.reset();
        m_Stage.Leave(m_Modbus.get(), m_Aux.get());
        ModelDatabase::TearDown();
        ADOConnection::SetBusyTimeout(m_OldTimeout);
    }

    // The instrument Transmit talks to, holding what id holds.
    void Connect(Command command, std::int32_t id)
    {
        CGestioneMemMap map;
        map.SetIDProgramma(id);
        const ADOConnection::ActScope testAct(g_Connection);
        if (command == Command::TransmitModbus) {
            ASSERT_TRUE(map.ConvertUserSetupToMemoryMap());
            m_Modbus = std::make_unique<testsim::InstrumentSimulator>(m_Pair);
            const int instrument = m_Modbus->AddInstrument(kAddress, colltest::Coding(kModbusModules), 38400);
            for (std::int16_t i = 0; i < 89; ++i)
                m_Modbus->SetRegister(instrument, static_cast<std::uint16_t>(0xE000 + i), map.MemMap(i));
        } else if (command == Command::TransmitAux) {
            ASSERT_TRUE(map.ConvertUserSetupToMemoryMapAux());
            m_Aux = std::make_unique<testsim::AuxInstrumentSimulator>(m_Pair);
        }
    }

    FMain &Open(const std::function<void()> &atTransferForm)
    {
        m_Main = commandstage::ShowWindow(kAddress, m_Folder.Path(), [atTransferForm](QDialog &) { atTransferForm(); });
        return *m_Main;
    }

    void SelectNamed(const QString &name)
    {
        for (int row = 0; row < m_Main->lvProgrammi->count(); ++row) {
            if (m_Main->lvProgrammi->item(row)->text() == name)
                m_Main->lvProgrammi->setCurrentRow(row);
        }
        ASSERT_NE(m_Main->lvProgrammi->currentItem(), nullptr);
        ASSERT_EQ(m_Main->lvProgrammi->currentItem()->text(), name);
    }

    // A byte-identical copy of the file renamed over its path, as a user
    // putting a copy back does: the path leads to another file.
    void MoveCopyIn()
    {
        const QString copy = DatabaseFile() + QStringLiteral(".copy");
        ASSERT_TRUE(QFile::copy(DatabaseFile(), copy));
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(DatabaseFile()).constData()), 0);
    }

    void Trigger(Command command)
    {
        FMain &main = *m_Main;
        const bool fileMenu = command == Command::Export || command == Command::Import || command == Command::Print;
        emit(fileMenu ? main.mnuFile : main.mnuGestioneProgrammi)->aboutToShow();
        QAction *item = nullptr;
        switch (command) {
        case Command::Export: item = main.mnuExport; break;
        case Command::Delete: item = main.mnuDelProgramma; break;
        case Command::New: item = main.mnuAddProgramma; break;
        case Command::Import: item = main.mnuImport; break;
        case Command::Modify: item = main.mnuEditProgramma; break;
        case Command::Print: item = main.mnuPrint; break;
        case Command::TransmitModbus:
        case Command::TransmitAux: item = main.mnuSendProgramma; break;
        }
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        // A print that started goes on from the event loop to its end.
        while (main.PrintTable->Printing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    testpty::PtyPair m_Pair;
    ScopedSerialPorts m_Ports{m_Pair.SlavePath()};
    std::unique_ptr<testsim::InstrumentSimulator> m_Modbus;
    std::unique_ptr<testsim::AuxInstrumentSimulator> m_Aux;
    std::unique_ptr<FMain> m_Main;
    std::int32_t m_Forno1 = -1;
    std::int32_t m_Forno2 = -1;

private:
    int m_OldTimeout = 0;
    commandstage::Stage m_Stage;
};

// The command meets the database another program holds: the user is told
// after one busy wait, each box comes after at most one wait, and the
// command gives the window back after the last box without waiting again.
TEST_P(BusyWait, OnceBeforeEachBoxAndNeverAfterTheLast)
{
    const BusyCase &c = GetParam();
    const bool transmit = c.command == Command::TransmitModbus || c.command == Command::TransmitAux;
    const bool aux = c.command == Command::TransmitAux;
    if (transmit)
        Connect(c.command, aux ? m_Forno2 : m_Forno1);

    std::unique_ptr<OtherProgram> other;
    const auto hold = [&] {
        if (!other)
            other = std::make_unique<OtherProgram>(DatabaseFile(), OtherProgram::ProgramWait::AsSet);
        other->Lock();
    };
    BusyWaitCounter counter;
    FMain &main = Open([&] {
        if (c.road == Road::AtTransferForm)
            hold();
    });
    ASSERT_NO_FATAL_FAILURE(SelectNamed(aux ? kForno2 : kForno1));

    std::vector<Shown> boxes;
    std::int64_t start = 0;
    SetMsgBoxHook([&](const MsgBoxRequest &r) {
        boxes.push_back({r.text, counter.Slept() - start});
        switch (r.style & 7) {
        case MsgBoxStyle::YesNo:
        case MsgBoxStyle::YesNoCancel: return MsgBoxResult::Yes;
        case MsgBoxStyle::RetryCancel:
        case MsgBoxStyle::AbortRetryIgnore: return MsgBoxResult::Cancel;
        default: return MsgBoxResult::OK;
        }
    });

    if (c.road == Road::Changed) {
        other = std::make_unique<OtherProgram>(DatabaseFile(), OtherProgram::ProgramWait::AsSet);
        other->Exec(QStringLiteral("INSERT INTO CounterProgrammi DEFAULT VALUES"));
        hold();
    } else if (c.road == Road::Moved) {
        ASSERT_NO_FATAL_FAILURE(MoveCopyIn());
        hold();
    }

    // A page shown beyond the script fails the test and is cancelled.
    PageScript script;
    if (c.road == Road::AtLastPage)
        ScriptNew(script, QStringLiteral("Delta"), hold);
    if (c.command == Command::TransmitModbus)
        ModbusConnection(script);
    else if (aux)
        script.Then(CommPage(CCommConfig::kInterfaceAux)).Then(Press("FWFinalSetupMessage", "cmdEnd"));

    start = counter.Slept();
    ASSERT_NO_FATAL_FAILURE(Trigger(c.command));
    const std::int64_t slept = counter.Slept() - start;
    other.reset();

    // What the user met, wait by wait.
    std::ostringstream met;
    std::int64_t before = 0;
    for (const Shown &box : boxes) {
        met << "[" << BusyWaitCounter::Waits(box.slept - before, kTimeout) << " wait(s)] " << box.text.toStdString()
            << "\n";
        before = box.slept;
    }
    met << "[" << BusyWaitCounter::Waits(slept - before, kTimeout) << " wait(s)] the command's end";

    ASSERT_FALSE(boxes.empty()) << met.str();
    // Delete asks its question first, when it gets that far.
    const std::size_t told = c.command == Command::Delete && boxes[0].text == LoadResourceString(795) ? 1 : 0;
    ASSERT_LT(told, boxes.size()) << met.str();
    // The box that tells the user, after exactly one wait.
    EXPECT_EQ(boxes[told].text.toStdString(), Told(c).toStdString()) << met.str();
    EXPECT_EQ(BusyWaitCounter::Waits(boxes[told].slept, kTimeout), 1) << met.str();
    // Nothing after it but, once New's save was refused, the box that New
    // made no configuration.
    for (std::size_t i = told + 1; i < boxes.size(); ++i) {
        const bool notCreated =
            c.road == Road::AtLastPage && boxes[i].text == LoadResourceString(ConfigurationWizard::kTextNotCreated);
        EXPECT_TRUE(notCreated) << "box " << i << ": " << boxes[i].text.toStdString() << "\n" << met.str();
    }
    // At most one wait before each box, none after the last one, and each
    // wait a whole busy timeout.
    before = 0;
    for (const Shown &box : boxes) {
        EXPECT_LE(BusyWaitCounter::Waits(box.slept - before, kTimeout), 1) << met.str();
        before = box.slept;
    }
    EXPECT_EQ(slept - before, 0) << met.str();
    // No box was answered Retry: the boxes after the one that told the
    // user come without a wait.
    for (std::size_t i = told + 1; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].slept - boxes[i - 1].slept, 0) << "box " << i << "\n" << met.str();
    EXPECT_EQ(slept % (std::int64_t{kTimeout} * 1000), 0) << met.str();
    EXPECT_TRUE(main.isVisible());
}

// Another program changes the database and holds it while the command's
// last box is up (the import refused a file that is no exchange file): the
// list is brought up to the file without waiting for it, and the window
// comes back as the box is answered; the next command opens it.
TEST_F(BusyWait, TheListIsNotWaitedForAfterTheLastBox)
{
    const QString bad = m_Folder.File(QStringLiteral("bad.OXA"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no exchange file\r\n");
    }
    BusyWaitCounter counter;
    FMain &main = Open([] {});
    main.Transfer()->SetFileDialog([&](QWidget *, const TransferCommands::FileDialogRequest &) { return bad; });
    std::unique_ptr<OtherProgram> other;
    std::vector<QString> boxes;
    std::int64_t atBox = -1;
    SetMsgBoxHook([&](const MsgBoxRequest &r) {
        boxes.push_back(r.text);
        atBox = counter.Slept();
        other = std::make_unique<OtherProgram>(DatabaseFile(), OtherProgram::ProgramWait::AsSet);
        other->Exec(QStringLiteral("INSERT INTO CounterProgrammi DEFAULT VALUES"));
        other->Lock();
        return MsgBoxResult::OK;
    });
    const std::int64_t start = counter.Slept();
    ASSERT_NO_FATAL_FAILURE(Trigger(Command::Import));
    const std::int64_t end = counter.Slept();
    other.reset();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].toStdString(), GetResourceText(802, {bad}).toStdString());
    EXPECT_EQ(atBox, start);
    EXPECT_EQ(BusyWaitCounter::Waits(end - atBox, kTimeout), 0);
    EXPECT_TRUE(main.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Roads, BusyWait, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BusyCase> &info) { return std::string(info.param.name); });

} // namespace
