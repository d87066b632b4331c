#pragma once
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <vector>

struct QMetaObject;

// Every test process runs with a temporary program folder and a temporary
// per-user settings folder (XDG_CONFIG_HOME), never the user's real ones.
// TestMain sets both up before any test runs.
namespace testenv {

// The process-wide temporary root (holds "config" and "program").
QString Root();

// A fresh, empty program folder for one test; the program folder is pointed
// at it while the object lives and restored to the process default after.
class ScopedProgramFolder {
public:
    ScopedProgramFolder();
    ~ScopedProgramFolder();
    QString Path() const;
    QString File(const QString &name) const;

private:
    std::unique_ptr<QTemporaryDir> m_Dir;
};

// Path of a file in the source tree (for reading resources/strings.txt etc.).
QString SourceFile(const QString &relative);

// A standard dialog that a test does not answer would wait for a person
// until the run's time-out. TestMain watches every window shown: a file
// chooser (QFileDialog and the program's choosers derived from it), a
// QMessageBox, a print, page set-up or print preview dialog, a QInputDialog,
// QColorDialog or QFontDialog, or a modal QProgressDialog fails the running
// test as it shows, naming its class and title, and is rejected (a progress
// dialog cancelled) on the next turn of its event loop, so its exec()
// returns and the test goes on to its end.
//
// A test that answers such a dialog itself says so while the object lives:
// dialogs of the classes named (and of classes derived from them) are let
// through, e.g.
//     testenv::ExpectDialogs expected{&QPrintDialog::staticMetaObject};
// Objects may nest; a dialog any living one names is let through.
class ExpectDialogs {
public:
    ExpectDialogs(std::initializer_list<const QMetaObject *> classes);
    explicit ExpectDialogs(std::vector<const QMetaObject *> classes);
    ~ExpectDialogs();
    ExpectDialogs(const ExpectDialogs &) = delete;
    ExpectDialogs &operator=(const ExpectDialogs &) = delete;

    // True when `dialogClass` is one of the classes named or derives from one.
    bool Allows(const QMetaObject &dialogClass) const;

private:
    std::vector<const QMetaObject *> m_Classes;
};

} // namespace testenv
