#pragma once
// What the tests of the main window's commands put in place around the
// program and put back after it, and the configurations they list.
#include "ADOConnection.h"
#include "AuxInstrumentSimulator.h"
#include "CCollDatiSetup.h"
#include "CModInstr.h"
#include "CPrintTable.h"
#include "CScaleMisuraDisplay.h"
#include "CSerialComm.h"
#include "FAuxProgSetup.h"
#include "FMain.h"
#include "FSerialProgSetup.h"
#include "FViewInstrData.h"
#include "ConfigurationArchive.h"
#include "CGestioneMemMap.h"
#include "CLiveView.h"
#include "InstrumentSimulator.h"
#include "ModbusTransfer.h"
#include "MsgBox.h"
#include "SerialTestSupport.h"
#include "TransferCommands.h"

#include "../model/CollectionTestSupport.h"

#include <QDir>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace commandstage {

// The instruments' address on the line.
constexpr int kAddress = 5;
// The two configurations listed: Forno 1 has a serial module (its transfers
// go over Modbus), Forno 2 nothing fitted (the text interface, whose model
// page then needs no change).
const colltest::Modules kModbusModules{1, 0, 2, 2, 0};
const colltest::Modules kAuxModules{1, 0, 0, 0, 0};
const QString kForno1 = QStringLiteral("Forno 1");
const QString kForno2 = QStringLiteral("Forno 2");

// The surroundings of a command: the scales cleared, the PDF printer's
// file chooser (by default: report.pdf in the folder) and the box hook
// replaced, and the current folder (where the
// Modbus dump files go) moved to the test's own. Leave puts them back.
class Stage {
public:
    void Enter(const QString &folder, MsgBoxHook hook, CPrintTable::PdfFileChooser chooser = nullptr)
    {
        if (!chooser)
            chooser = [folder](QWidget *, const QString &) {
                return QDir(folder).filePath(QStringLiteral("report.pdf"));
            };
        g_Scala.Reset();
        g_ScalaB.Reset();
        m_OldChooser = CPrintTable::SetPdfFileChooser(std::move(chooser));
        m_OldHook = SetMsgBoxHook(std::move(hook));
        m_OldCurrent = QDir::currentPath();
        QDir::setCurrent(folder);
    }

    // Once the window is closed: the simulators (either may be null) stop
    // and the surroundings are put back.
    void Leave(testsim::InstrumentSimulator *modbus, testsim::AuxInstrumentSimulator *aux)
    {
        if (modbus != nullptr)
            modbus->Stop();
        if (aux != nullptr)
            aux->Stop();
        CPrintTable::SetPdfFileChooser(m_OldChooser);
        QDir::setCurrent(m_OldCurrent);
        SetMsgBoxHook(m_OldHook);
        g_Scala.Reset();
        g_ScalaB.Reset();
    }

private:
    CPrintTable::PdfFileChooser m_OldChooser;
    MsgBoxHook m_OldHook;
    QString m_OldCurrent;
};

// A listed configuration of that name and modules, the instrument at that
// address, stored under an id drawn from the archive.
inline std::int32_t StoreListed(const QString &name, const colltest::Modules &modules, int address = kAddress)
{
    CCollDatiSetup c;
    c.ModInstr().SetNomeProgramma(name);
    c.SetCodificaModuli(colltest::Coding(modules));
    c.SerialComm().SetNetworkAdd(address);
    c.SetIDProgramma(g_Archive.DrawNewID());
    const ADOConnection::ActScope testAct(g_Connection);
    c.SaveDataInADORS(true);
    return c.IDProgramma();
}

// Forno 1 (Modbus) and Forno 2 (text interface) listed, and Forno 1
// exported to good.OXA in the folder (the file an import is given): their
// ids.
inline std::pair<std::int32_t, std::int32_t> ListFornoOneAndTwo(const QString &folder)
{
    const std::int32_t forno1 = StoreListed(kForno1, kModbusModules);
    const std::int32_t forno2 = StoreListed(kForno2, kAuxModules);
    const ADOConnection::ActScope testAct(g_Connection);
    EXPECT_TRUE(CGestioneMemMap().Export(QDir(folder).filePath(QStringLiteral("good.OXA")), forno1));
    return {forno1, forno2};
}

// The boxes' texts, a line each, for a failure's message.
inline std::string Texts(const std::vector<MsgBoxRequest> &boxes)
{
    std::string text;
    for (const MsgBoxRequest &b : boxes)
        text += b.text.toStdString() + "\n";
    return text;
}

// Short pacing and time-outs on the real transfer windows.
inline void SpeedUp(QDialog &form)
{
    if (auto *serial = dynamic_cast<FSerialProgSetup *>(&form)) {
        serial->Rs232Manager = new serialtest::FastTimer(serial);
        serial->Engine()->SetScanTimeOutRx(serialtest::kScanTimeOutRx);
    } else if (auto *aux = dynamic_cast<FAuxProgSetup *>(&form)) {
        aux->TapiComm->SetIdleGap(30);
        aux->Engine().SetLine(aux->TapiComm, new serialtest::FastTimer(aux), -1);
        aux->Engine().SetTimeOuts(serialtest::kAuxReadTimeOutMs, serialtest::kAuxCommandTimeOutMs);
        aux->Engine().SetSettleTime(0);
    } else if (auto *view = dynamic_cast<FViewInstrData *>(&form)) {
        view->Rs232Manager = new serialtest::FastTimer(view);
        view->Engine()->SetScanTimeOutRx(serialtest::kScanTimeOutRx);
    }
}

// The main window shown, the instrument at that address on port 1. Its
// transfers' file chooser answers out.OXA to a save and good.OXA to an open,
// both in the folder; its transfer windows are sped up, then atForm sees
// each.
inline std::unique_ptr<FMain> ShowWindow(int address, const QString &folder, std::function<void(QDialog &)> atForm)
{
    auto main = std::make_unique<FMain>();
    main->show();
    main->NetworkAddMsg().SetSelNetworkAdd(1);
    main->NetworkAddMsg().SetNetworkAdd(address);
    TransferCommands *transfer = main->Transfer();
    EXPECT_NE(transfer, nullptr);
    if (transfer == nullptr)
        return main;
    transfer->SetFileDialog([folder](QWidget *, const TransferCommands::FileDialogRequest &r) {
        return QDir(folder).filePath(r.save ? QStringLiteral("out.OXA") : QStringLiteral("good.OXA"));
    });
    transfer->SetFormHook([atForm = std::move(atForm)](QDialog &form) {
        SpeedUp(form);
        atForm(form);
    });
    return main;
}

} // namespace commandstage
