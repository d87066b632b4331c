// The dialog guard of every test executable (TestEnvironment.h): a standard
// dialog shown that the running test does not expect fails it, named by its
// class and title, and is rejected so its exec() returns; ExpectDialogs lets
// the classes it names through while it lives.
#include "CPrintTable.h"
#include "StringTable.h"
#include "TestEnvironment.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTextPdfTitle = 689;
// Long enough for any dialog to be built and shown, even under the
// sanitizers: the guard closes one on the first turn of its loop.
constexpr int kLastResortMs = 5000;

const QString kTitle = QStringLiteral("Unanswered");

// Rejects the modal dialog that is up `ms` after it starts (the test's own
// answer, or the last resort that keeps a broken guard from hanging the
// run), and counts the dialogs it had to close.
class Answer {
public:
    explicit Answer(int ms)
    {
        m_Timer.setSingleShot(true);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++m_Closed;
                dialog->reject();
            }
        });
        m_Timer.start(ms);
    }
    int Closed() const { return m_Closed; }

private:
    QTimer m_Timer;
    int m_Closed = 0;
};

struct GuardedCase {
    const char *what;
    std::function<QDialog *(QPrinter &)> make;
    std::string named; // the failure names this: class, title and a box's text
};

void PrintTo(const GuardedCase &c, std::ostream *os)
{
    *os << c.what;
}

QDialog *modalProgress(QPrinter &)
{
    auto *progress = new QProgressDialog;
    progress->setWindowModality(Qt::ApplicationModal);
    return progress;
}

const GuardedCase kGuardedCases[] = {
    {"file chooser", [](QPrinter &) { return new QFileDialog; }, "QFileDialog \"Unanswered\""},
    {"message box",
     [](QPrinter &) {
         return new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Replace it?"),
                                QMessageBox::Yes | QMessageBox::No);
     },
     "QMessageBox \"Unanswered\": Replace it?"},
    {"print dialog", [](QPrinter &p) { return new QPrintDialog(&p); }, "QPrintDialog \"Unanswered\""},
    {"page set-up", [](QPrinter &p) { return new QPageSetupDialog(&p); }, "QPageSetupDialog \"Unanswered\""},
    {"print preview", [](QPrinter &p) { return new QPrintPreviewDialog(&p); }, "QPrintPreviewDialog \"Unanswered\""},
    {"input", [](QPrinter &) { return new QInputDialog; }, "QInputDialog \"Unanswered\""},
    {"colour", [](QPrinter &) { return new QColorDialog; }, "QColorDialog \"Unanswered\""},
    {"font", [](QPrinter &) { return new QFontDialog; }, "QFontDialog \"Unanswered\""},
    {"modal progress", modalProgress, "QProgressDialog \"Unanswered\""},
};

class UnexpectedDialog : public ::testing::TestWithParam<GuardedCase> {};

TEST_P(UnexpectedDialog, FailsTheTestAndIsClosed)
{
    const GuardedCase &c = GetParam();
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QDialog> dialog(c.make(printer));
    dialog->setWindowTitle(kTitle);
    const Answer lastResort(kLastResortMs);
    int result = QDialog::Accepted;
    EXPECT_NONFATAL_FAILURE(result = dialog->exec(), "unexpected dialog, rejected: " + c.named);
    EXPECT_NE(result, QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(lastResort.Closed(), 0) << "the guard left the dialog up";
}

INSTANTIATE_TEST_SUITE_P(Guard, UnexpectedDialog, ::testing::ValuesIn(kGuardedCases));

// The chooser a print on a PDF printer without a file asks through when no
// test stands in for it: the print road of the main window's tests.
TEST(UnexpectedDialogOnARoad, ThePdfChooserOfAPrintFailsTheTestAndCancelsThePrint)
{
    CPrintTable table;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    table.SetPrinter(&pdf);
    const Answer lastResort(kLastResortMs);
    bool chosen = true;
    EXPECT_NONFATAL_FAILURE(chosen = table.ChooseOutputFile(),
                            "QFileDialog \"" + LoadResourceString(kTextPdfTitle).toStdString() + "\"");
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(pdf.outputFileName().isEmpty());
    EXPECT_EQ(lastResort.Closed(), 0);
}

struct ExpectedCase {
    const char *what;
    std::vector<const QMetaObject *> expected; // the classes the test expects
    std::function<QDialog *(QPrinter &)> make;
    bool fails;
};

void PrintTo(const ExpectedCase &c, std::ostream *os)
{
    *os << c.what;
}

const ExpectedCase kExpectedCases[] = {
    {"its own class", {&QColorDialog::staticMetaObject}, [](QPrinter &) { return new QColorDialog; }, false},
    {"a class it derives from",
     {&QAbstractPrintDialog::staticMetaObject},
     [](QPrinter &p) { return new QPrintDialog(&p); },
     false},
    {"one of several",
     {&QMessageBox::staticMetaObject, &QFileDialog::staticMetaObject},
     [](QPrinter &) { return new QFileDialog; },
     false},
    {"another class", {&QMessageBox::staticMetaObject}, [](QPrinter &) { return new QFileDialog; }, true},
};

class ExpectedDialog : public ::testing::TestWithParam<ExpectedCase> {};

// A dialog the test expects is left to the test's own answer.
TEST_P(ExpectedDialog, IsLeftToTheTestOfTheClassesNamed)
{
    const ExpectedCase &c = GetParam();
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QDialog> dialog(c.make(printer));
    dialog->setWindowTitle(kTitle);
    const testenv::ExpectDialogs expected(c.expected);
    const Answer answer(c.fails ? kLastResortMs : 0);
    if (c.fails)
        EXPECT_NONFATAL_FAILURE(dialog->exec(), "unexpected dialog");
    else
        dialog->exec();
    EXPECT_EQ(answer.Closed(), c.fails ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Guard, ExpectedDialog, ::testing::ValuesIn(kExpectedCases));

// The classes are let through only while the object lives, nested ones
// each for its own scope; a progress dialog shown without a modal loop
// waits for nobody and is left alone.
TEST(ExpectedDialogScope, EndsWithTheObject)
{
    const auto shows = [](QDialog &dialog, bool fails) {
        const Answer answer(fails ? kLastResortMs : 0);
        if (fails)
            EXPECT_NONFATAL_FAILURE(dialog.exec(), "QInputDialog");
        else
            dialog.exec();
        EXPECT_EQ(answer.Closed(), fails ? 0 : 1);
    };
    QInputDialog input;
    {
        const testenv::ExpectDialogs outer{&QInputDialog::staticMetaObject};
        {
            const testenv::ExpectDialogs inner{&QInputDialog::staticMetaObject};
            SCOPED_TRACE("both");
            shows(input, false);
        }
        SCOPED_TRACE("outer");
        shows(input, false);
    }
    SCOPED_TRACE("none");
    shows(input, true);

    QProgressDialog progress;
    progress.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(progress.isVisible());
}

} // namespace
