#pragma once
// Scripted answers to the wizards the main window's commands show: the
// connection wizards' pages and the configuration wizard of New.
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

// The configuration wizard of New: the name given on the first page, every
// page left with Next, and on the closing page `atEnd` runs before End.
inline void ScriptNew(PageScript &script, const QString &name, std::function<void()> atEnd)
{
    script.Then([name](FWizardPage &p) {
        p.findChild<QLineEdit *>(QStringLiteral("txtProgramName"))->setText(name);
        PageScript::Press(p, "cmdNext");
    });
    // The pages a new configuration shows depend on its defaults: one step
    // answers each, and queues the next until the closing page.
    auto step = std::make_shared<PageScript::Step>();
    *step = [&script, step, atEnd](FWizardPage &p) {
        if (p.objectName() == QLatin1String("FWFinalSetupMessage")) {
            atEnd();
            PageScript::Press(p, "cmdEnd");
            *step = nullptr; // breaks the cycle of the step holding itself
            return;
        }
        if (p.objectName() == QLatin1String("FWInOutScale")) {
            auto *max = p.findChild<CTextDigitSpin *>(QStringLiteral("m_MaxElectricScale"));
            max->SetValue(max->Max());
        }
        script.Then(*step);
        PageScript::Press(p, "cmdNext");
    };
    script.Then(*step);
}

} // namespace commandscripts
