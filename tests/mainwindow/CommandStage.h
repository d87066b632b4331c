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
#include "ConfigurationArchive.h"
#include "InstrumentSimulator.h"
#include "MsgBox.h"

#include "../model/CollectionTestSupport.h"

#include <QDir>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace commandstage {

// The surroundings of a command: the scales cleared, the PDF printer's
// file chooser and the box hook replaced, and the current folder (where the
// Modbus dump files go) moved to the test's own. Leave puts them back.
class Stage {
public:
    void Enter(const QString &folder, CPrintTable::PdfFileChooser chooser, MsgBoxHook hook)
    {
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
inline std::int32_t StoreListed(const QString &name, const colltest::Modules &modules, int address)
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

// The boxes' texts, a line each, for a failure's message.
inline std::string Texts(const std::vector<MsgBoxRequest> &boxes)
{
    std::string text;
    for (const MsgBoxRequest &b : boxes)
        text += b.text.toStdString() + "\n";
    return text;
}

} // namespace commandstage
