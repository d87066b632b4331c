#pragma once
#include "CCollDatiSetup.h"
#include "CWizardTabs.h"
#include "ConfigurationArchive.h"
#include "DatabaseErrorText.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The configuration wizard of the main window: 19 pages, one parameter
// object each, run through CWizardTabs (m_WizardInstrSetup), with the page
// skipping that follows the model and modules chosen on the first page.
//
// What FMain calls
// ----------------
// New (mnuAddProgramma): an id drawn (g_Archive.DrawNewID), the wizard in
// mode 0 on it; when it stored, the rows went in under the drawn id, or
// under one drawn anew in the file the save found at the path; when it did
// not, g_Archive.GiveBackNewID(drawn).
// Modify (mnuEditProgramma, double click): the wizard in mode 1 on the
// selected line's id and name (the configuration chosen): it is loaded and
// stored by acts of the archive on it, so only into that configuration in
// the file at the path.
// Modify instrument parameters (after the read into configuration 2): the
// wizard in mode 2 on the setup the read stored; ArchivedIDProgramma() is
// the copy the user archived.
// Every configuration stored is told to the archive's view (g_Archive) as
// its transaction is committed, so its line is listed with no user time
// between. The wizard asks the archive for ids; it keeps no counter.
//
// EditNewProgramma(mode, idProgramma, listName) returns true when the wizard
// ended with End and the configuration was stored (mode 0: new rows under
// idProgramma, whose "CounterProgrammi" row the caller drew; mode 1: the
// rows of idProgramma updated; mode 2: the rows of configuration 2 updated,
// idProgramma is not used). It returns false on Cancel (nothing stored) and
// when the configuration could not be loaded or stored: the user has then
// seen the database's description of the failure and the database is as it
// was (every save of a run is one transaction). listName is the text of the
// selected list line, shown in the caption of mode 1.
//
// A save at End that fails for a reason the user can clear while the
// program runs (the database held by another program, a full disk, a
// database that cannot be written, a file moved away, a disk that did not
// take the data) is told with the failure, what was not
// done ("Nothing has been saved.", in mode 2 also "Nothing has been
// transferred.") and a Retry / Cancel choice: Retry stores the very entries
// of the pages again, as often as the user asks; Cancel ends the run as a
// failed save. Any other failure is told with OK only.
//
// In mode 2 the user is asked (message 799) whether to archive the edited
// setup as a new configuration; on Yes a "CounterProgrammi" row is drawn and
// the 18 rows are added under it, all in one transaction, and
// ArchivedIDProgramma() gives the new id (-1 otherwise, also when that
// archive failed; configuration 2 itself stays stored then). A failed
// archive says that the configuration was not added (kTextNotArchived) and
// offers Retry as the save at End does.
//
// Every database failure is caught here (DatabaseError, ProgramError,
// SetupReadError): nothing escapes into FMain's handlers.
class ConfigurationWizard : public QObject {
    Q_OBJECT

public:
    static constexpr std::int32_t kModeNew = 0;
    static constexpr std::int32_t kModeModify = 1;
    static constexpr std::int32_t kModeInstrument = 2;

    // The configuration read from an instrument.
    static constexpr std::int32_t kInstrumentIDProgramma = 2;

    // Caption ids and the archive question.
    static constexpr std::int32_t kCaptionModify = 790;
    static constexpr std::int32_t kCaptionNew = 791;
    static constexpr std::int32_t kCaptionInstrument = 792;
    static constexpr std::int32_t kAskArchive = 799;
    // What the user reads when the archive of mode 2 failed, and when a New
    // ended without its configuration but its drawn id could not be given
    // back.
    static constexpr std::int32_t kTextNotArchived = 1075;
    static constexpr std::int32_t kTextNotCreated = 1076;

    static constexpr std::int16_t kPages = 19;

    // The ClassName keys of the 19 pages in the order they are added (the
    // closing page has none: empty text).
    static const QStringList &PageKeys();

    // The values the page skipping decides on, read from the pages already
    // filled: model page (model and slots), frequency page (function), the
    // two scale pages (their linearization switches).
    using PageContext = CCollDatiSetup::ApplyContext;

    // Whether the page of that key applies: the setup collection's rule of
    // which objects apply (CCollDatiSetup::ObjectApplies), so a page is shown
    // exactly when its object belongs to the configuration. A key of no
    // object (the closing page's empty key) always applies.
    static bool PageApplies(const QString &key, const PageContext &context);

    // The context of the pages' current contents.
    static PageContext ReadPageContext(const CWizardTabs::DialogCollection &dialogs);

    // owner: the window the pages and boxes belong to.
    explicit ConfigurationWizard(QWidget *owner = nullptr);
    ~ConfigurationWizard() override;

    bool EditNewProgramma(std::int32_t mode, std::int32_t idProgramma, const QString &listName);
    std::int32_t ArchivedIDProgramma() const { return m_ArchivedIDProgramma; }
    // The handlers of m_WizardInstrSetup's events. Next: a page that does not
    // apply moves index one further; a page that applies first takes the
    // context values from the pages before it. Back: a page that does not
    // apply moves index one back; nothing is set.
    void m_WizardInstrSetup_AfterShowNextTabs(const QString &className, const CWizardTabs::DialogCollection &dialogs,
                                              std::int16_t &index);
    void m_WizardInstrSetup_AfterShowBackTabs(const QString &className, const CWizardTabs::DialogCollection &dialogs,
                                              std::int16_t &index);

private:
    struct Run;

    bool RunWizard(Run &run, std::int32_t mode, std::int32_t idProgramma, const QString &listName);
    // The stored configuration chosen, loaded through the setup collection
    // (CCollDatiSetup::LoadDataFromADORS) into the run's objects, in a read
    // act of the archive on it.
    static void LoadStoredConfiguration(Run &run, const ChosenConfiguration &chosen);
    // The configuration a run of mode works on: the one chosen (its id and
    // the list's name), or the instrument's setup for mode 2.
    static ChosenConfiguration ChosenOf(std::int32_t mode, std::int32_t idProgramma, const QString &listName);
    void ArchiveInstrumentSetup();
    // Runs store (one transaction); on a failure that may pass
    // (DatabaseError::MayPass), the box with Retry and Cancel (retry: what
    // Retry goes on to do), store again on Retry. True once it stored;
    // false after Cancel or any other failure (told with outcome).
    bool StoreOfferingRetry(const std::function<void()> &store, const QString &what, const QString &outcome,
                            RetryOf retry = RetryOf::Save);
    void ShowCurrentError(const QString &what, const QString &outcome = QString());

    QPointer<QWidget> m_Owner;
    std::unique_ptr<CWizardTabs> m_WizardInstrSetup;
    std::int32_t m_ArchivedIDProgramma = -1;
};
