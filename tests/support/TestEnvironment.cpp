/*
 * Holds the test process's temporary root, points the program folder at a fresh temporary folder
 * per test, and installs an application-wide event filter that fails the running test when a
 * dialog waiting for a person is shown. ExpectDialogs instances register themselves in a static
 * list while they live, and the filter asks every one before rejecting, so nested allowances add
 * up. The rejection is queued onto the dialog, so it runs inside the dialog's own event loop.
 */
#include "TestEnvironment.h"

#include "ProgramFolder.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <utility>

namespace testenv {

namespace {
// A function-local static is built on first use, so it exists whenever SetRoot or Root is first
// called.
QString &rootRef()
{
    static QString root;
    return root;
}

std::vector<const ExpectDialogs *> &allowances()
{
    static std::vector<const ExpectDialogs *> living;
    return living;
}

// The standard dialogs that wait for a person. A QProgressDialog waits only
// when modal (it is checked apart).
const QMetaObject *const kGuardedDialogs[] = {
    &QFileDialog::staticMetaObject,          &QMessageBox::staticMetaObject,
    &QAbstractPrintDialog::staticMetaObject, &QPageSetupDialog::staticMetaObject,
    &QPrintPreviewDialog::staticMetaObject,  &QInputDialog::staticMetaObject,
    &QColorDialog::staticMetaObject,         &QFontDialog::staticMetaObject,
};

bool guarded(const QDialog &dialog)
{
    const QMetaObject *type = dialog.metaObject();
    // Progress dialogs are checked first: a non-modal one does not wait, so it is never rejected.
    if (type->inherits(&QProgressDialog::staticMetaObject))
        return dialog.isModal();
    return std::any_of(std::begin(kGuardedDialogs), std::end(kGuardedDialogs),
                       [type](const QMetaObject *g) { return type->inherits(g); });
}

bool allowed(const QDialog &dialog)
{
    const std::vector<const ExpectDialogs *> &living = allowances();
    return std::any_of(living.begin(), living.end(),
                       [&dialog](const ExpectDialogs *a) { return a->Allows(*dialog.metaObject()); });
}

// The dialog's own class (a chooser derived from QFileDialog without a meta
// object of its own is named as itself), with its Qt class when they differ.
std::string className(const QDialog &dialog)
{
    // typeid of a reference to a polymorphic class gives the dynamic type, so a subclass without
    // its own meta object shows its own name where metaObject gives its Qt base.
    const char *mangled = typeid(dialog).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    // Frees the buffer __cxa_demangle allocated; freeing a null pointer when it failed does
    // nothing.
    std::free(demangled);
    const std::string qtName = dialog.metaObject()->className();
    if (name != qtName)
        name += " (a " + qtName + ")";
    return name;
}

// Fails the running test on every guarded dialog shown that no living
// ExpectDialogs lets through, and closes it once its exec() runs its loop.
class DialogGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous shows come from the window system; only shows the program makes count.
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        // The filter sees every object's events; only a top-level dialog of a guarded class that
        // no allowance covers is acted on.
        if (dialog == nullptr || !dialog->isWindow() || !guarded(*dialog) || allowed(*dialog))
            return false;
        std::string what = className(*dialog) + " \"" + dialog->windowTitle().toStdString() + "\"";
        if (const auto *box = qobject_cast<const QMessageBox *>(dialog))
            what += ": " + box->text().toStdString();
        ADD_FAILURE() << "unexpected dialog, rejected: " << what;
        // Queued: the dialog is being shown by exec() (or show()), whose
        // loop then runs this and returns. Dropped with the dialog.
        QMetaObject::invokeMethod(
            dialog,
            [dialog] {
                // Skipped when the test closed the dialog before the queued call ran.
                if (!dialog->isVisible())
                    return;
                if (auto *progress = qobject_cast<QProgressDialog *>(dialog))
                    progress->cancel();
                else
                    dialog->reject();
            },
            Qt::QueuedConnection);
        // False lets the show go on, so exec() starts its loop and runs the queued rejection.
        return false;
    }
};
} // namespace

void InstallDialogGuard()
{
    // Parented to qApp, so the filter lives as long as the application.
    qApp->installEventFilter(new DialogGuard(qApp));
}

ExpectDialogs::ExpectDialogs(std::initializer_list<const QMetaObject *> classes)
    : ExpectDialogs(std::vector<const QMetaObject *>(classes))
{
}

ExpectDialogs::ExpectDialogs(std::vector<const QMetaObject *> classes) : m_Classes(std::move(classes))
{
    // The list holds this address until the destructor removes it, so the object must stay where
    // it is; copying is deleted.
    allowances().push_back(this);
}

ExpectDialogs::~ExpectDialogs()
{
    std::vector<const ExpectDialogs *> &living = allowances();
    // Removed by pointer, so instances may end in any order.
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
}

bool ExpectDialogs::Allows(const QMetaObject &dialogClass) const
{
    // inherits is true for the class itself too, so naming QMessageBox allows it and its
    // subclasses.
    return std::any_of(m_Classes.begin(), m_Classes.end(),
                       [&dialogClass](const QMetaObject *c) { return dialogClass.inherits(c); });
}

void SetRoot(const QString &root)
{
    rootRef() = root;
}
QString Root()
{
    return rootRef();
}

// QTemporaryDir fills in the XXXXXX under the root, and the folder is removed with m_Dir.
ScopedProgramFolder::ScopedProgramFolder()
    : m_Dir(std::make_unique<QTemporaryDir>(QDir(Root()).filePath(QStringLiteral("pf-XXXXXX"))))
{
    SetProgramFolder(m_Dir->path());
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    // Restored to the root's "program" folder, not to whatever folder was set at construction.
    SetProgramFolder(QDir(Root()).filePath(QStringLiteral("program")));
}

QString ScopedProgramFolder::Path() const
{
    return m_Dir->path();
}
QString ScopedProgramFolder::File(const QString &name) const
{
    return QDir(m_Dir->path()).filePath(name);
}

QString SourceFile(const QString &relative)
{
    // PELVARO_SOURCE_DIR is a definition given at build time; relative paths are resolved against
    // it.
    return QDir(QStringLiteral(PELVARO_SOURCE_DIR)).filePath(relative);
}

} // namespace testenv
