/*
 * Drives StartProgram through its start-up paths in a temporary program folder, with hooks that
 * record message boxes, pauses and scale initialisations instead of showing or waiting. The Start
 * fixture swaps in a fixed trace clock and a recording message box hook in SetUp. Its TearDown
 * deletes the main form, closes the global connection, resets the trace and puts back the saved
 * clock and hook, so no test sees another's globals. Each test then checks the folder's files, the
 * recorded boxes, g_MainForm, g_Connection, g_Trace and the trace file's lines. StartAsUser also
 * changes folder permissions, restores them in its TearDown, and runs the start under
 * UnprivilegedFileAccess.
 */
#include "ADOConnection.h"
#include "Avvio.h"
#include "CStatusBarHelp.h"
#include "CTraceCode.h"
#include "FMain.h"
#include "FSplash.h"
#include "MsgBox.h"
#include "ResourceText.h"
#include "StringTable.h"
#include "TestEnvironment.h"
#include "TraceCapture.h"
#include "UnprivilegedFileAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QStatusBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// Returned by the clock installed in SetUp, so the time written into the first trace line is the
// same on every run and can be compared as exact text.
const QDateTime kFixedTime(QDate(2024, 3, 5), QTime(7, 8, 9));

// A small configuration database: the query "Programmi" over one stored
// configuration.
void MakeDatabase(const QString &path, const QString &name)
{
    {
        // The connection lives only in this inner scope, so no QSqlDatabase handle is left when
        // removeDatabase runs at the end; Qt warns when a connection still in use is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        // A failed ASSERT here returns from MakeDatabase only; the test goes on and fails on its
        // own later checks.
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE CModInstr (IDProgramma INTEGER, m_NomeProgramma TEXT)")));
        // Row 2 is stored but the view drops it with IDProgramma <> 2. Only the named row 7 is
        // listed, and with an empty name the view has no rows at all: the list count of 0 in
        // MissingDatabaseIsCopiedFromTheTemplate.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO CModInstr VALUES (2, 'Actual instrument setting')")));
        if (!name.isEmpty()) {
            // The name is bound as a value rather than pasted into the SQL, so any text can be
            // stored.
            q.prepare(QStringLiteral("INSERT INTO CModInstr VALUES (7, ?)"));
            q.addBindValue(name);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW Programmi AS SELECT m_NomeProgramma, IDProgramma "
                                          "FROM CModInstr WHERE IDProgramma <> 2")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields empty bytes, so comparing two missing files passes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TraceLines(const QString &path)
{
    // The trace ends each line with CR LF, so splitting leaves one empty element after the last
    // line. It is dropped so that lines.last() is the last real line.
    QStringList lines = QString::fromLocal8Bit(FileBytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// True when every expected line occurs in the lines, in this order.
::testing::AssertionResult InOrder(const QStringList &lines, const QStringList &expected)
{
    // Each search starts after the previous match, so repeated expected lines need separate
    // occurrences. For example, expected {A, B} in {B, A, B} finds A at 1, then B at 2.
    qsizetype at = 0;
    for (const QString &e : expected) {
        const qsizetype found = lines.indexOf(e, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "missing or out of order: " << e.toStdString() << "\nin:\n"
                                                 << lines.join(QLatin1Char('\n')).toStdString();
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

class Start : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetClock and SetMsgBoxHook return what was installed before; both are kept for TearDown
        // to put back. Every box is recorded and answered OK without being shown.
        m_OldClock = CTraceCode::SetClock([] { return kFixedTime; });
        m_OldBox = SetMsgBoxHook([this](const MsgBoxRequest &r) {
            m_Boxes.push_back(r);
            return MsgBoxResult::OK;
        });
        m_Hooks.initGlobalScale = [this] { ++m_ScaleInits; };
        // The form built here ends up in g_MainForm, which TearDown deletes.
        m_Hooks.createMainForm = [] { return new FMain; };
        // Records the requested seconds instead of waiting. At that moment it also checks that a
        // splash is visible while the main form exists but is still hidden; only the last pause's
        // result is kept.
        m_Hooks.pause = [this](float seconds) {
            m_Pauses.push_back(seconds);
            // During the pause the splash is up and the main window not yet.
            bool splashShown = false;
            for (QWidget *w : QApplication::topLevelWidgets())
                splashShown = splashShown || (qobject_cast<FSplash *>(w) && w->isVisible());
            m_SplashDuringPause = splashShown && g_MainForm && !g_MainForm->isVisible();
        };
    }
    void TearDown() override
    {
        // These steps reset the globals StartProgram sets, so the next test starts without a main
        // form, open connection or trace state; the hooks go back last.
        delete g_MainForm;
        g_MainForm = nullptr;
        g_Connection.Close();
        g_Trace = CTraceCode();
        SetMsgBoxHook(m_OldBox);
        CTraceCode::SetClock(m_OldClock);
    }
    // Hidden files are included and sorted by name, so a test can assert the folder's exact
    // contents, such as no leftover temporary file of a copy.
    QStringList Entries() const { return QDir(m_Folder.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    testenv::ScopedProgramFolder m_Folder;
    StartHooks m_Hooks;
    std::vector<MsgBoxRequest> m_Boxes;
    std::vector<float> m_Pauses;
    int m_ScaleInits = 0;
    bool m_SplashDuringPause = false;
    CTraceCode::Clock m_OldClock;
    MsgBoxHook m_OldBox;
};

// Trace lines written up to the database check; kRestLines follow it. Tests join the two lists for
// InOrder, so other lines may come between them.
const QStringList kStartLines = {
    QStringLiteral("Pelvaro Version 1.301.1"),
    QStringLiteral("Inizio programma"),
    QStringLiteral("Impostazione del font utilizzato nel programma."),
    QStringLiteral("Mostra splash window"),
    QStringLiteral("Fine impostazione del font per i controlli del form"),
    QStringLiteral("Verifica esistenza DB..."),
};
const QStringList kRestLines = {
    QStringLiteral("Crea oggetto connection."), QStringLiteral("Crea form"),
    QStringLiteral("Visualizza form main"),     QStringLiteral("Creazione della classe per l'help sulla statusbar"),
    QStringLiteral("Caricamento testi menu"),   QStringLiteral("Form_Load step 1"),
    QStringLiteral("Form_Load step 2"),         QStringLiteral("Fine FMain_Load"),
    QStringLiteral("Sub Main() step 1"),        QStringLiteral("End Sub Main()"),
};

} // namespace

// With the database present, the folder must end up with only it and the trace file, and the
// database bytes must be unchanged.
TEST_F(Start, PresentDatabaseIsUsedAndTheTemplateNotLookedAt)
{
    MakeDatabase(m_Folder.File(QStringLiteral("IvrOxaProgram.cfg")), QStringLiteral("Forno 3"));
    const QByteArray before = FileBytes(m_Folder.File(QStringLiteral("IvrOxaProgram.cfg")));

    ASSERT_TRUE(StartProgram({}, m_Hooks));

    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("IvrOxaProgram.cfg"), QStringLiteral("pelvaro.DBG")}));
    EXPECT_EQ(FileBytes(m_Folder.File(QStringLiteral("IvrOxaProgram.cfg"))), before);
    EXPECT_EQ(m_ScaleInits, 1);
    // Exactly one pause of 3 seconds, shown with the splash up.
    EXPECT_EQ(m_Pauses, std::vector<float>{3.0f});
    EXPECT_TRUE(m_SplashDuringPause);
    ASSERT_NE(g_MainForm, nullptr);
    EXPECT_TRUE(g_MainForm->isVisible());
    EXPECT_TRUE(g_Connection.IsOpen());
    auto *list = g_MainForm->findChild<QListWidget *>(QStringLiteral("lvProgrammi"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Forno 3"));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FSplash *>(w)) << "the splash window is left";

    const QStringList lines = TraceLines(m_Folder.File(QStringLiteral("pelvaro.DBG")));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("Effettuata nuova esecuzione: 05-03-24 07:08:09"));
    // value() returns an empty string when the trace is shorter, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(lines.value(14), QStringLiteral("Pelvaro Version 1.301.1"));
    EXPECT_TRUE(InOrder(lines, kStartLines + kRestLines));
    EXPECT_EQ(lines.last(), QStringLiteral("End Sub Main()"));
    EXPECT_EQ(g_Trace.BugTraceMode(), 1); // no switch: traced as with "/DEBUG"
}

TEST_F(Start, MissingDatabaseIsCopiedFromTheTemplate)
{
    const QString templ = m_Folder.File(QStringLiteral("IvrOxaSetup.dll"));
    MakeDatabase(templ, QString());
    // An installed template may well be read-only; its copy must not be.
    ASSERT_TRUE(QFile::setPermissions(templ, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    // The /DEBUG_ALL switch is what makes BugTraceMode 2 at the end of this test.
    ASSERT_TRUE(StartProgram({QStringLiteral("/DEBUG_ALL")}, m_Hooks));

    EXPECT_TRUE(m_Boxes.empty());
    const QString database = m_Folder.File(QStringLiteral("IvrOxaProgram.cfg"));
    // The copy must match the template byte for byte.
    EXPECT_EQ(FileBytes(database), FileBytes(templ));
    EXPECT_TRUE(QFile::permissions(database) & QFileDevice::WriteOwner);
    // No temporary file of the copy is left behind.
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("IvrOxaProgram.cfg"), QStringLiteral("IvrOxaSetup.dll"),
                                      QStringLiteral("pelvaro.DBG")}));
    EXPECT_TRUE(g_Connection.IsOpen());
    // The template was made with no name, so the view and the list are empty.
    EXPECT_EQ(g_MainForm->findChild<QListWidget *>(QStringLiteral("lvProgrammi"))->count(), 0);
    EXPECT_TRUE(InOrder(TraceLines(m_Folder.File(QStringLiteral("pelvaro.DBG"))), kStartLines + kRestLines));
    EXPECT_EQ(g_Trace.BugTraceMode(), 2);
}

TEST_F(Start, MissingTemplateEndsWithMessage231AndCreatesNothing)
{
    // No database and no template: the start must fail before the splash pause, leaving only the
    // trace file, no main form and no override cursor.
    EXPECT_FALSE(StartProgram({}, m_Hooks));

    ASSERT_EQ(m_Boxes.size(), 1u);
    // Message 231 takes the template's file name as its argument.
    EXPECT_EQ(m_Boxes[0].text, GetResourceText(231, {QStringLiteral("IvrOxaSetup.dll")}));
    EXPECT_EQ(m_Boxes[0].style, MsgBoxStyle::Critical | MsgBoxStyle::OKOnly);
    EXPECT_EQ(m_Boxes[0].title, QStringLiteral("Pelvaro"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("pelvaro.DBG")});
    EXPECT_EQ(g_MainForm, nullptr);
    EXPECT_TRUE(m_Pauses.empty());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FSplash *>(w)) << "the splash window is left";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QStringList lines = TraceLines(m_Folder.File(QStringLiteral("pelvaro.DBG")));
    EXPECT_TRUE(InOrder(lines, kStartLines));
    // The trace stops at the database check, the last line written before the failure.
    EXPECT_EQ(lines.last(), QStringLiteral("Verifica esistenza DB..."));
}

// ---- A program folder the user may not reach ---------------------------------

namespace {

// Owner rights only; the variants below add or drop rights on top of this.
constexpr QFileDevice::Permissions kOwnerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Others may pass through the folder (execute) but may not list or change it.
constexpr QFileDevice::Permissions kOthersSearch = kOwnerAll | QFileDevice::ExeOther;
// No execute bit for anyone, so nobody may search the folder.
constexpr QFileDevice::Permissions kNoSearch = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Every right for owner, group and others.
constexpr QFileDevice::Permissions kAllOpen = kOwnerAll | QFileDevice::ReadOther | QFileDevice::WriteOther |
                                              QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ExeGroup;

// The start as an ordinary user, with the permissions of the program folder
// and of the folder above it.
struct FolderCase {
    const char *what;
    QFileDevice::Permissions above;
    QFileDevice::Permissions folder;
    std::int32_t text; // 1102 names the folder, 231 the template
};

// Google Test uses this to print a parameter, so a failing case is named by its description.
void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << c.what;
}

class StartAsUser : public Start, public ::testing::WithParamInterface<FolderCase> {
protected:
    void SetUp() override
    {
        Start::SetUp();
        // The parent of the program folder. Both its permissions and the folder's are saved here
        // and restored in TearDown before Start::TearDown and before m_Folder is destroyed.
        m_Above = QFileInfo(m_Folder.Path()).absolutePath();
        m_AbovePermissions = QFile::permissions(m_Above);
        m_FolderPermissions = QFile::permissions(m_Folder.Path());
    }
    void TearDown() override
    {
        QFile::setPermissions(m_Above, m_AbovePermissions);
        QFile::setPermissions(m_Folder.Path(), m_FolderPermissions);
        Start::TearDown();
    }
    QString m_Above;
    QFileDevice::Permissions m_AbovePermissions;
    QFileDevice::Permissions m_FolderPermissions;
};

// The first two cases expect message 1102 naming the program folder; the third reaches the folder
// and expects 231 for the absent template.
const FolderCase kFolderCases[] = {
    {"the program folder may not be searched", kOthersSearch, kNoSearch, 1102},
    {"a folder above it may not be searched", kNoSearch, kAllOpen, 1102},
    {"the folder is reached and holds no template", kOthersSearch, kAllOpen, 231},
};

// A program folder the user may not search is told as one, not as a
// missing template (whose file may well be there); a folder the user
// reaches that holds no template still is.
TEST_P(StartAsUser, AnUnreachableFolderIsToldApartFromAMissingTemplate)
{
    const FolderCase &c = GetParam();
    ASSERT_TRUE(QFile::setPermissions(m_Above, c.above));
    ASSERT_TRUE(QFile::setPermissions(m_Folder.Path(), c.folder));
    // Starts true, so the later EXPECT_FALSE passes only if StartProgram really returned false.
    bool started = true;
    {
        // Limited to this scope, so the checks below run with normal access again.
        UnprivilegedFileAccess asUser;
        started = StartProgram({}, m_Hooks);
    }
    EXPECT_FALSE(started);
    ASSERT_EQ(m_Boxes.size(), 1u);
    // Message 231 takes the template's file name, while 1102 takes the folder's path in native
    // separators.
    const QString expected = c.text == 231 ? GetResourceText(231, {QStringLiteral("IvrOxaSetup.dll")})
                                           : GetResourceText(c.text, {QDir::toNativeSeparators(m_Folder.Path())});
    // Compared as std::string so a mismatch prints both texts.
    EXPECT_EQ(m_Boxes[0].text.toStdString(), expected.toStdString());
    EXPECT_EQ(m_Boxes[0].style, MsgBoxStyle::Critical | MsgBoxStyle::OKOnly);
    EXPECT_EQ(g_MainForm, nullptr);
    EXPECT_TRUE(m_Pauses.empty());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FSplash *>(w)) << "the splash window is left";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Folders, StartAsUser, ::testing::ValuesIn(kFolderCases));

// A database that is a link into a folder this user may not open is no
// unreachable program folder: the start goes on, and the opening tells the
// file as one the user may not read and write, which the user can mend.
TEST_F(StartAsUser, ADatabaseLinkedIntoAFolderTheUserMayNotOpenIsToldAsSuch)
{
    // The real database sits in a subfolder, and the program folder holds only a symbolic link to
    // it.
    const QString locked = m_Folder.File(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    MakeDatabase(locked + QStringLiteral("/IvrOxaProgram.cfg"), QStringLiteral("Forno 3"));
    const QString database = m_Folder.File(QStringLiteral("IvrOxaProgram.cfg"));
    ASSERT_TRUE(QFile::link(locked + QStringLiteral("/IvrOxaProgram.cfg"), database));
    ASSERT_TRUE(QFile::setPermissions(m_Above, kOthersSearch));
    ASSERT_TRUE(QFile::setPermissions(m_Folder.Path(), kAllOpen));
    // Owner-only rights on the subfolder, so the unprivileged start may not enter it, although the
    // program folder itself is fully open.
    ASSERT_TRUE(QFile::setPermissions(locked, kOwnerAll));
    bool started = false;
    {
        UnprivilegedFileAccess asUser;
        started = StartProgram({}, m_Hooks);
    }
    // Reopened before any ASSERT below can return, so a failing check does not leave the subfolder
    // shut.
    QFile::setPermissions(locked, kOwnerAll | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_TRUE(started);
    ASSERT_EQ(m_Boxes.size(), 1u);
    // Message 1088 names the link's path in the program folder, not the target inside the locked
    // subfolder.
    EXPECT_EQ(m_Boxes[0].text.toStdString(), GetResourceText(1088, {QDir::toNativeSeparators(database)}).toStdString());
}

} // namespace

// The main window's load attaches the menu help with base 200, and the
// status bar follows its events: 0 "Ready", -1 an empty text, an id its text.
TEST_F(Start, MainWindowShowsTheMenuHelpInItsStatusBar)
{
    MakeDatabase(m_Folder.File(QStringLiteral("IvrOxaProgram.cfg")), QString());
    ASSERT_TRUE(StartProgram({}, m_Hooks));
    auto *main = qobject_cast<FMain *>(g_MainForm);
    ASSERT_NE(main, nullptr);
    auto *help = main->findChild<CStatusBarHelp *>();
    ASSERT_NE(help, nullptr);
    // Menu items map to help ids through the CStatusBarHelp attached during the form's load.
    EXPECT_EQ(help->HelpFor(main->mnuExit), 1202);
    EXPECT_EQ(help->HelpFor(main->mnuAbout), 1221);

    struct Case {
        std::int16_t id;
        QString shown;
    };
    const QString before = QStringLiteral("before");
    // Before each case the bar is reset to "before", so a case can show whether the text was
    // replaced, cleared (-1) or left alone (31999).
    const Case cases[] = {
        {-1, QString()},
        {0, LoadResourceString(240)},
        {301, LoadResourceString(301)},
        {31999, before}, // no text of that id
    };
    for (const Case &c : cases) {
        main->statusBar()->showMessage(before);
        emit help->HelpID(c.id);
        EXPECT_EQ(main->statusBar()->currentMessage(), c.shown) << c.id;
    }
}

// Each probe is a name and a check. One that returns false or throws is traced with its name, and
// the one returning true gives no line; TraceCapture collects what the trace writes.
TEST(StartComponents, MissingComponentsAreTraced)
{
    TraceCapture trace;
    CheckComponentRegistration({{QStringLiteral("present."), [] { return true; }},
                                {QStringLiteral("absent."), [] { return false; }},
                                {QStringLiteral("failing."), []() -> bool { throw std::runtime_error("probe"); }}});
    EXPECT_EQ(trace.Lines(), (QStringList{QStringLiteral("Non trovata la registrazione del componente absent."),
                                          QStringLiteral("Non trovata la registrazione del componente failing.")}));
}
