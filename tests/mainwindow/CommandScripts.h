#pragma once
// Scripted answers to the wizards the main window's commands show: the
// connection wizards' pages and the configuration wizard of New.
#include "CCommConfig.h"
#include "CTextDigitSpin.h"
#include "FWizardPage.h"

#include "../wizard/WizardTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace commandscripts {

// The communication page: COM1 and the interface of that code, then the
// button (Next by default).
inline PageScript::Step CommPage(std::int16_t interfaceType, const char *button = "cmdNext")
{
    return [=](FWizardPage &page) {
        EXPECT_EQ(page.objectName(), QStringLiteral("FWCommConfig"));
        page.findChild<QComboBox *>(QStringLiteral("cmbComPort"))->setCurrentIndex(0);
        auto *option = page.findChild<QRadioButton *>(QStringLiteral("optInterfaceType%1").arg(interfaceType));
        ASSERT_NE(option, nullptr) << interfaceType;
        ASSERT_TRUE(option->isEnabled()) << interfaceType;
        option->click();
        PageScript::Press(page, button);
    };
}

// The page of that name, left with the button.
inline PageScript::Step Press(const char *pageName, const char *button)
{
    return [=](FWizardPage &page) {
        EXPECT_EQ(page.objectName(), QString::fromLatin1(pageName));
        PageScript::Press(page, button);
    };
}

// The connection wizard of a command that talks to an instrument over
// Modbus: COM1, the address as set, End.
inline void ModbusConnection(PageScript &script)
{
    script.Then(CommPage(CCommConfig::kInterfaceRS232))
        .Then(Press("FWNetworkAddMsgSetup", "cmdNext"))
        .Then(Press("FWFinalSetupMessage", "cmdEnd"));
}

// The connection wizard of Modify instrument parameters: over the text
// interface (its instrument page left as it is) or over Modbus, then End.
inline void ReadBackConnection(PageScript &script, bool auxiliary)
{
    if (!auxiliary) {
        ModbusConnection(script);
        return;
    }
    script.Then(CommPage(CCommConfig::kInterfaceAux))
        .Then(Press("FWModInstr", "cmdNext"))
        .Then(Press("FWFinalSetupMessage", "cmdEnd"));
}

// What a walk through a configuration wizard does on the page of the
// input's scale: leaves it as shown, or sets its electrical full scale to
// its highest value (a new configuration's default range is not accepted
// for every input).
enum class Scale { AsShown, AtMax };

// A configuration wizard from the page shown next on: every page left with
// Next, and on the closing page `atEnd` runs before End. The pages shown
// depend on the configuration's modules: one step answers each, and queues
// the next until the closing page.
inline void WalkToEnd(
    PageScript &script, Scale scale, std::function<void()> atEnd = [] {})
{
    auto step = std::make_shared<PageScript::Step>();
    *step = [&script, step, scale, atEnd](FWizardPage &p) {
        if (p.objectName() == QLatin1String("FWFinalSetupMessage")) {
            atEnd();
            PageScript::Press(p, "cmdEnd");
            *step = nullptr; // breaks the cycle of the step holding itself
            return;
        }
        if (scale == Scale::AtMax && p.objectName() == QLatin1String("FWInOutScale")) {
            auto *max = p.findChild<CTextDigitSpin *>(QStringLiteral("m_MaxElectricScale"));
            max->SetValue(max->Max());
        }
        script.Then(*step);
        PageScript::Press(p, "cmdNext");
    };
    script.Then(*step);
}

// The configuration wizard of New: the name given on the first page, every
// page left with Next, and on the closing page `atEnd` runs before End.
inline void ScriptNew(PageScript &script, const QString &name, std::function<void()> atEnd)
{
    script.Then([name](FWizardPage &p) {
        p.findChild<QLineEdit *>(QStringLiteral("txtProgramName"))->setText(name);
        PageScript::Press(p, "cmdNext");
    });
    WalkToEnd(script, Scale::AtMax, std::move(atEnd));
}

} // namespace commandscripts
