#include "FMain.h"

#include "ADOConnection.h"
#include "CCommConfig.h"
#include "CNetworkAddMsgSetup.h"
#include "CommandBorder.h"
#include "ConfigurationWizard.h"
#include "COption.h"
#include "CPrintTable.h"
#include "CStatusBarHelp.h"
#include "CTraceCode.h"
#include "DatabaseError.h"
#include "DatabaseErrorText.h"
#include "FAbout.h"
#include "FormText.h"
#include "MErrors.h"
#include "ModelError.h"
#include "MsgBox.h"
#include "MUtility.h"
#include "NumberText.h"
#include "PrintCommands.h"
#include "ProgramFolder.h"
#include "ResourceText.h"
#include "SettingsStore.h"
#include "StringTable.h"
#include "ToolBarPictures.h"
#include "TransferCommands.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

const QString kSettingsSection = QStringLiteral("Settings");

constexpr std::int32_t kTextReady = 240;
constexpr std::int32_t kTextProgramTitle = 301;
constexpr std::int32_t kTextColumnHeading = 796;
constexpr std::int32_t kTextDeleteQuestion = 795;
constexpr std::int32_t kTextSettingsUnreadable = 1050;
// What a command on a configuration did not do when the archive did not give it.
constexpr std::int32_t kTextNotPrinted = 688;
constexpr std::int32_t kTextNotExported = 1070;
constexpr std::int32_t kTextNotImported = 1071;

// The tool-bar buttons by key, their designed tool tips and pictures.
struct ToolBarButtonDesign {
    const char *key;
    std::int32_t toolTipId;
};
constexpr ToolBarButtonDesign kToolBarButtons[] = {
    {"ViewIVRVar", 260}, {"NewProg", 261}, {"EditProg", 262}, {"DelProg", 263}, {"SendProg", 264}, {"RxTxProg", 265},
};

// Shows the hourglass on the window while it lives, also when a command
// ends with an error.
class HourGlassScope {
public:
    explicit HourGlassScope(QWidget *window) : m_Window(window) { HourGlass(m_Window); }
    ~HourGlassScope() { HourGlass(m_Window); }
    HourGlassScope(const HourGlassScope &) = delete;
    HourGlassScope &operator=(const HourGlassScope &) = delete;

private:
    QWidget *m_Window;
};

QAction *NewMenuItem(QMenu *menu, const char *name, const char *captionId)
{
    QAction *item = menu->addAction(QString::fromLatin1(captionId));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

void NewSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

FMain::FMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));

    // Menu items are designed with their string ids as text; the load puts
    // the texts in (after the menu help has read the ids).
    mnuFile = menuBar()->addMenu(QStringLiteral("1000"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuViewVariable = NewMenuItem(mnuFile, "mnuViewVariable", "1001");
    NewSeparator(mnuFile, "mnuMainLine1");
    mnuImport = NewMenuItem(mnuFile, "mnuImport", "1003");
    mnuExport = NewMenuItem(mnuFile, "mnuExport", "1004");
    NewSeparator(mnuFile, "mnuMainLine2");
    mnuPrintOption = NewMenuItem(mnuFile, "mnuPrintOption", "1007");
    mnuPrinterSetup = NewMenuItem(mnuFile, "mnuPrinterSetup", "1005");
    mnuPrint = NewMenuItem(mnuFile, "mnuPrint", "1006");
    NewSeparator(mnuFile, "mnuMainLine3");
    mnuExit = NewMenuItem(mnuFile, "mnuExit", "1002");

    mnuGestioneProgrammi = menuBar()->addMenu(QStringLiteral("1010"));
    mnuGestioneProgrammi->setObjectName(QStringLiteral("mnuGestioneProgrammi"));
    mnuAddProgramma = NewMenuItem(mnuGestioneProgrammi, "mnuAddProgramma", "1011");
    mnuEditProgramma = NewMenuItem(mnuGestioneProgrammi, "mnuEditProgramma", "1012");
    mnuDelProgramma = NewMenuItem(mnuGestioneProgrammi, "mnuDelProgramma", "1013");
    mnuSendProgramma = NewMenuItem(mnuGestioneProgrammi, "mnuSendProgramma", "1014");
    mnuRxEditTxProgramma = NewMenuItem(mnuGestioneProgrammi, "mnuRxEditTxProgramma", "1015");

    mnuHelp = menuBar()->addMenu(QStringLiteral("1020"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = NewMenuItem(mnuHelp, "mnuAbout", "1021");

    const std::pair<QAction *, void (FMain::*)()> items[] = {
        {mnuViewVariable, &FMain::mnuViewVariable_Click},
        {mnuImport, &FMain::mnuImport_Click},
        {mnuExport, &FMain::mnuExport_Click},
        {mnuPrintOption, &FMain::mnuPrintOption_Click},
        {mnuPrinterSetup, &FMain::mnuPrinterSetup_Click},
        {mnuPrint, &FMain::mnuPrint_Click},
        {mnuAddProgramma, &FMain::mnuAddProgramma_Click},
        {mnuEditProgramma, &FMain::mnuEditProgramma_Click},
        {mnuDelProgramma, &FMain::mnuDelProgramma_Click},
        {mnuSendProgramma, &FMain::mnuSendProgramma_Click},
        {mnuRxEditTxProgramma, &FMain::mnuRxEditTxProgramma_Click},
        {mnuAbout, &FMain::mnuAbout_Click},
    };
    for (const auto &[item, handler] : items)
        connect(item, &QAction::triggered, this, Guarded(handler));
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuFile, &QMenu::aboutToShow, this, Guarded(&FMain::mnuFile_Click));
    connect(mnuGestioneProgrammi, &QMenu::aboutToShow, this, Guarded(&FMain::mnuGestioneProgrammi_Click));

    tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    for (const ToolBarButtonDesign &b : kToolBarButtons) {
        QAction *button = tbToolBar->addAction(toolbarpictures::Picture(QString::fromLatin1(b.key)), QString());
        button->setObjectName(QString::fromLatin1(b.key));
        button->setToolTip(QString::number(b.toolTipId));
    }
    connect(tbToolBar, &QToolBar::actionTriggered, this, Guarded(&FMain::tbToolBar_ButtonClick));

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cmdColumn = new QLabel(body);
    cmdColumn->setObjectName(QStringLiteral("cmdColumn"));
    cmdColumn->setFrameStyle(QFrame::Panel | QFrame::Raised);
    cmdColumn->setMargin(2);
    layout->addWidget(cmdColumn);
    lvProgrammi = new QListWidget(body);
    lvProgrammi->setObjectName(QStringLiteral("lvProgrammi"));
    // Every line is one name in the same font, so every line has the same
    // height: the view need not measure each line whenever a line is added
    // or removed, which grows with the archive.
    lvProgrammi->setUniformItemSizes(true);
    layout->addWidget(lvProgrammi);
    setCentralWidget(body);
    // The report renderer covers the heading and the list while it prints.
    PrintTable = new CPrintTable(body);
    PrintTable->setObjectName(QStringLiteral("PrintTable"));
    PrintTable->hide();
    body->installEventFilter(this);
    connect(PrintTable, &CPrintTable::PrintEnd, this, Guarded(&FMain::PrintTable_PrintEnd));
    connect(lvProgrammi, &QListWidget::currentRowChanged, this, Guarded(&FMain::lvProgrammi_Click));
    connect(lvProgrammi, &QListWidget::itemDoubleClicked, this, Guarded(&FMain::mnuEditProgramma_Click));
    connect(lvProgrammi, &QListWidget::itemSelectionChanged, this, &FMain::KeepLineHighlighted);

    // Made with the window, so it is shown with it (a child created during
    // the first show would stay hidden).
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));

    // The smallest size the window takes (the resize rule of the design).
    setMinimumSize(TwipsToPixelsX(kMinimumWidth), TwipsToPixelsY(kMinimumHeight));
    resize(TwipsToPixelsX(kDefaultWidth), TwipsToPixelsY(kDefaultHeight));

    // The list shows what the archive holds: it is told of every change.
    g_Archive.SetView(this);
}

FMain::~FMain()
{
    g_Archive.SetView(nullptr);
}

namespace {
FMain::HandlerHook &HandlerHookFunction()
{
    static FMain::HandlerHook hook;
    return hook;
}
} // namespace

FMain::HandlerHook FMain::SetHandlerHook(HandlerHook hook)
{
    return std::exchange(HandlerHookFunction(), std::move(hook));
}

void FMain::RunHandlerHook()
{
    if (const HandlerHook &hook = HandlerHookFunction())
        hook();
}

QString FMain::ConnectionText()
{
    return ConfigurationArchive::ConnectionText();
}

// ---- twips -----------------------------------------------------------------

std::int32_t FMain::PixelsToTwipsX(int pixels) const
{
    return windowplacement::PixelsToTwips(pixels, logicalDpiX());
}

std::int32_t FMain::PixelsToTwipsY(int pixels) const
{
    return windowplacement::PixelsToTwips(pixels, logicalDpiY());
}

int FMain::TwipsToPixelsX(std::int32_t twips) const
{
    return windowplacement::TwipsToPixels(twips, logicalDpiX());
}

int FMain::TwipsToPixelsY(std::int32_t twips) const
{
    return windowplacement::TwipsToPixels(twips, logicalDpiY());
}

// ---- state for the commands ------------------------------------------------

QAction *FMain::ToolBarButton(const QString &key) const
{
    for (QAction *button : tbToolBar->actions())
        if (button->objectName() == key)
            return button;
    return nullptr;
}

CCommConfig &FMain::CommConfigSetup()
{
    if (!m_CommConfigSetup)
        m_CommConfigSetup = std::make_unique<CCommConfig>();
    return *m_CommConfigSetup;
}

CNetworkAddMsgSetup &FMain::NetworkAddMsg()
{
    if (!m_NetworkAddMsg)
        m_NetworkAddMsg = std::make_unique<CNetworkAddMsgSetup>();
    return *m_NetworkAddMsg;
}

COption &FMain::Option()
{
    if (!m_Option)
        m_Option = std::make_unique<COption>();
    return *m_Option;
}

QString FMain::SelectedProgramName() const
{
    const QListWidgetItem *item = lvProgrammi->currentItem();
    return item ? item->text() : QString();
}

// ---- list bookkeeping ------------------------------------------------------

void FMain::AddProgramToList(const QString &name, std::int32_t id)
{
    auto *item = new QListWidgetItem(name, lvProgrammi);
    item->setData(Qt::UserRole, id);
    m_LineOf.insert(id, item);
    lvProgrammi->setCurrentItem(item);
}

void FMain::UpdateProgramInList(const QString &name, std::int32_t id)
{
    QListWidgetItem *item = lvProgrammi->currentItem();
    if (!item)
        return;
    m_LineOf.remove(item->data(Qt::UserRole).toInt());
    item->setText(name);
    item->setData(Qt::UserRole, id);
    m_LineOf.insert(id, item);
}

void FMain::RemoveProgramFromList()
{
    const int i = lvProgrammi->currentRow();
    if (i < 0)
        return;
    {
        // Removing moves Qt's current line on its own; only the line chosen
        // below counts as selected.
        const QSignalBlocker block(lvProgrammi);
        DeleteLine(i);
        lvProgrammi->setCurrentRow(-1);
    }
    if (i >= lvProgrammi->count())
        lvProgrammi->setCurrentRow(lvProgrammi->count() - 1);
    else
        lvProgrammi->setCurrentRow(i);
}

void FMain::UpdateCommandState()
{
    if (g_Archive.IsOpen())
        m_CurrentIDProgramma = SelectedID();
    EnableToolBarButtons();
}

bool FMain::DatabaseOffered() const
{
    // A database closed by a failure that may pass is opened again by the
    // command; one that cannot be used at all is not offered.
    return g_Archive.Usable();
}

bool FMain::ConfigurationsOffered() const
{
    // While the database waits to be opened again, the list keeps the lines
    // it showed and the line the user selected: the commands on it stay
    // offered, and the command opens the database first.
    return g_Archive.IsOpen() ? g_Archive.HasConfigurations() : g_Archive.ReopenPending() && lvProgrammi->count() > 0;
}

void FMain::EnableToolBarButtons()
{
    const bool rows = ConfigurationsOffered();
    for (const char *key : {"EditProg", "DelProg", "SendProg"})
        ToolBarButton(QString::fromLatin1(key))->setEnabled(rows);
    const bool usable = DatabaseOffered();
    for (const char *key : {"NewProg", "RxTxProg"})
        ToolBarButton(QString::fromLatin1(key))->setEnabled(usable);
}

// ---- load and unload -------------------------------------------------------

void FMain::showEvent(QShowEvent *event)
{
    if (!m_Loaded) {
        m_Loaded = true;
        RunGuarded(this, QString(), [this] { formLoad(); });
    }
    QMainWindow::showEvent(event);
}

void FMain::closeEvent(QCloseEvent *event)
{
    if (m_Loaded)
        SaveWindowSettings();
    event->accept();
}

void FMain::formLoad()
{
    const QDateTime now = QDateTime::currentDateTime();
    g_Trace.BugMessage(now.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char(' ') +
                       now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Nuova esecuzione di ") +
                       ExecutableName());
    m_Loading = true;
    // The help table is built from the designed captions (the string ids),
    // so before the menu texts replace them.
    g_Trace.BugMessage(QStringLiteral("Creazione della classe per l'help sulla statusbar"));
    m_StatusBarHelp = new CStatusBarHelp(this);
    connect(m_StatusBarHelp, &CStatusBarHelp::HelpID, this, Guarded(&FMain::m_StatusBarHelp_HelpID));
    m_StatusBarHelp->Create(this, 200);
    LoadMenuCaptions(this);

    LoadWindowSettings();
    LoadToolBarToolTip();
    AddMinimizeMenuItem();

    g_Trace.BugMessage(QStringLiteral("Form_Load step 1"));
    statusBar()->showMessage(LoadResourceString(kTextReady));
    setWindowTitle(LoadResourceString(kTextProgramTitle));

    g_Trace.BugMessage(QStringLiteral("Form_Load step 2"));
    OpenDatabase();
    cmdColumn->setText(LoadResourceString(kTextColumnHeading));
    UpdateCommandState();

    LoadSettingsObjects();
    m_Transfer = std::make_unique<TransferCommands>(this, *m_CommConfigSetup, *m_NetworkAddMsg);
    PrintCommands::SetUpPrintTable(*PrintTable);

    m_Loading = false;
    g_Trace.BugMessage(QStringLiteral("Fine FMain_Load"));
}

bool FMain::OpenDatabase()
{
    try {
        LoadProgramList(g_Archive.Open());
        return true;
    } catch (const DatabaseError &e) {
        // The window stays up with an empty list; the user learns why.
        MsgBox(DatabaseErrorText(e), MsgBoxStyle::Critical | MsgBoxStyle::OKOnly, QString(), this);
        return false;
    }
}

// ---- what the archive tells the list ----------------------------------------

void FMain::ArchiveReopened(const ArchiveLines &lines)
{
    // The list as the file at the path holds it, filled without a line
    // taking the selection on its way. The user's line is found again by
    // its id; one that is gone gives its place to the line after it, as
    // after Delete. A list that never showed starts on its first line. The
    // id a running command works on (New's drawn id) does not change here:
    // the selection rule applies as the command ends.
    const std::int32_t selected = SelectedID();
    const int position = lvProgrammi->currentRow();
    const bool listed = lvProgrammi->count() > 0;
    ShowProgramLines(lines, false);
    const QSignalBlocker block(lvProgrammi);
    int row = RowOf(selected);
    if (row < 0 && lvProgrammi->count() > 0)
        row = listed ? std::clamp(position, 0, lvProgrammi->count() - 1) : 0;
    lvProgrammi->setCurrentRow(row);
    StandOnSelectedRow();
    EnableToolBarButtons();
}

void FMain::ArchiveClosed()
{
    // The list keeps what it showed for the next try.
    EnableToolBarButtons();
}

void FMain::ConfigurationStored(const ArchiveLine &line)
{
    // A line per configuration: one stored again keeps its line, a new one
    // is added at the end; either is selected.
    const int row = RowOf(line.id);
    if (row >= 0) {
        lvProgrammi->setCurrentRow(row);
        UpdateProgramInList(line.name, line.id);
    } else {
        AddProgramToList(line.name, line.id);
    }
    StandOnSelectedRow();
    EnableToolBarButtons();
}

void FMain::ConfigurationDeleted(std::int32_t id)
{
    const int row = RowOf(id);
    if (row >= 0) {
        if (row == lvProgrammi->currentRow()) {
            RemoveProgramFromList();
        } else {
            const QSignalBlocker block(lvProgrammi);
            DeleteLine(row);
        }
    }
    StandOnSelectedRow();
    EnableToolBarButtons();
}

int FMain::RowOf(std::int32_t id) const
{
    const auto line = m_LineOf.constFind(id);
    return line == m_LineOf.constEnd() ? -1 : lvProgrammi->row(*line);
}

void FMain::DeleteLine(int row)
{
    QListWidgetItem *item = lvProgrammi->takeItem(row);
    if (item == nullptr)
        return;
    m_LineOf.remove(item->data(Qt::UserRole).toInt());
    delete item;
}

void FMain::KeepLineHighlighted()
{
    // A list box: while it has lines one of them is highlighted, and the
    // commands act on it. A click on the list's empty part, or a control
    // click on the highlighted line, takes the highlight away in a list
    // view; here the current line keeps it.
    if (lvProgrammi->count() == 0 || !lvProgrammi->selectedItems().isEmpty())
        return;
    QListWidgetItem *item = lvProgrammi->currentItem();
    if (item == nullptr)
        item = lvProgrammi->item(0);
    lvProgrammi->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
}

void FMain::StandOnSelectedRow()
{
    g_Archive.StandOn(SelectedID());
}

void FMain::ShowProgramLines(const ArchiveLines &lines, bool takeEach)
{
    const QSignalBlocker block(lvProgrammi);
    lvProgrammi->clear();
    m_LineOf.clear();
    m_LineOf.reserve(static_cast<qsizetype>(lines.size()));
    for (const ArchiveLine &line : lines) {
        auto *item = new QListWidgetItem(line.name);
        item->setData(Qt::UserRole, line.id);
        lvProgrammi->addItem(item);
        m_LineOf.insert(line.id, item);
        if (takeEach)
            TakeSelectedID(line.id);
    }
}

void FMain::LoadProgramList(const ArchiveLines &lines)
{
    // One line per row in the query's order, each selected as it is added
    // (m_CurrentIDProgramma and its trace line follow every line), but the
    // list view itself selects only the last line, once: selecting each new
    // line would lay out every line already there, which made the load grow
    // with the square of the archive.
    ShowProgramLines(lines, true);
    {
        const QSignalBlocker block(lvProgrammi);
        lvProgrammi->setCurrentRow(lvProgrammi->count() - 1);
    }
    if (lvProgrammi->count() > 0) {
        g_Archive.Recordset().MoveFirst();
        lvProgrammi->setCurrentRow(0);
    }
}

void FMain::LoadSettingsObjects()
{
    // Objects already asked for before the load are kept (their owners hold
    // references to them).
    g_Trace.BugMessage(QStringLiteral("Istanziamento classe m_CommConfigSetup"));
    CommConfigSetup();
    g_Trace.BugMessage(QStringLiteral("Istanziamento classe m_NetworkAddMsg"));
    NetworkAddMsg();
    g_Trace.BugMessage(QStringLiteral("Istanziamento classe m_Option"));
    Option();

    // A stored value that does not read leaves its object at the defaults
    // (LoadData changes nothing then); the user is told and the start goes on.
    const std::pair<const char *, ICopyClass *> objects[] = {
        {"m_CommConfigSetup", m_CommConfigSetup.get()},
        {"m_NetworkAddMsg", m_NetworkAddMsg.get()},
        {"m_Option", m_Option.get()},
    };
    for (const auto &[name, object] : objects) {
        g_Trace.BugMessage(QStringLiteral("LoadData ") + QString::fromLatin1(name));
        try {
            object->LoadData(QString());
        } catch (const ProgramError &e) {
            g_Trace.BugMessage(QStringLiteral("Impostazioni non leggibili di ") + object->ClassName() +
                               QStringLiteral(": ") + e.Description());
            MsgBox(GetResourceText(kTextSettingsUnreadable, {object->ClassName(), e.Description()}),
                   MsgBoxStyle::Exclamation, QString(), this);
        }
    }
}

void FMain::LoadWindowSettings()
{
    const auto setting = [](const char *key, std::int32_t defaultValue) {
        const QString text = GetSetting(QString::fromLatin1(kApplicationTitle), kSettingsSection,
                                        QString::fromLatin1(key), QString::number(defaultValue));
        if (const auto value = ParseDecimalLong(text))
            return *value;
        // A placement that does not read is not worth a question: the
        // window takes the default and the next exit stores a good one.
        g_Trace.BugMessage(QStringLiteral("Valore non valido di ") + QString::fromLatin1(key) + QStringLiteral(": ") +
                           text);
        return defaultValue;
    };
    const std::int32_t left = setting("MainLeft", kDefaultLeft);
    const std::int32_t top = setting("MainTop", kDefaultTop);
    const std::int32_t width = setting("MainWidth", kDefaultWidth);
    const std::int32_t height = setting("MainHeight", kDefaultHeight);
    const std::int32_t state = setting("WindowState", 0);
    // The size is the inner size; the place is that of the frame, as x() and
    // y() give it at the exit. Both are outside data: the size is fitted to
    // the available area of the screen the window shows on (a stored 400000
    // twips would make a window of thousands of pixels and gigabytes), the
    // place brought back onto the screens, frame counted. The window already
    // exists (this runs as it is first shown) but is not yet on the screen,
    // so the frame position goes to the window itself: move() would now place
    // the inner area there and the window would climb by its title bar at
    // every start. The frame is the one known now (none yet under a window
    // manager that frames the window as it maps it: FitPlacementToFrame then
    // fits again).
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const windowplacement::Placement placement = windowplacement::PlaceWindow(
        QPoint(TwipsToPixelsX(left), TwipsToPixelsY(top)), QSize(TwipsToPixelsX(width), TwipsToPixelsY(height)),
        minimumSize(), frame, windowplacement::AvailableScreenAreas());
    resize(placement.size);
    move(placement.framePosition);
    if (QWindow *window = windowHandle())
        window->setFramePosition(placement.framePosition);
    m_PlacementWithoutFrame = frame.isNull() && state == 0;
    // What was read: a value still shown as its pixels at the exit is
    // stored again as it was read.
    m_StoredPlace = {left, top, width, height};
    switch (state) {
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
}

void FMain::SaveWindowSettings()
{
    const QString app = QString::fromLatin1(kApplicationTitle);
    const Qt::WindowStates state = windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = !minimized && state.testFlag(Qt::WindowMaximized);
    if (!minimized && !maximized && !state.testFlag(Qt::WindowFullScreen)) {
        const auto save = [&](const char *key, std::int32_t read, int pixels, bool vertical) {
            const int shownAsRead = vertical ? TwipsToPixelsY(read) : TwipsToPixelsX(read);
            const std::int32_t twips = pixels == shownAsRead ? read
                                       : vertical            ? PixelsToTwipsY(pixels)
                                                             : PixelsToTwipsX(pixels);
            SaveSetting(app, kSettingsSection, QString::fromLatin1(key), QString::number(twips));
        };
        save("MainLeft", m_StoredPlace[0], x(), false);
        save("MainTop", m_StoredPlace[1], y(), true);
        save("MainWidth", m_StoredPlace[2], width(), false);
        save("MainHeight", m_StoredPlace[3], height(), true);
    }
    SaveSetting(app, kSettingsSection, QStringLiteral("WindowState"), QString::number(maximized ? 2 : 0));
}

void FMain::LoadToolBarToolTip()
{
    g_Trace.BugMessage(QStringLiteral("Start LoadToolBarToolTip()"));
    for (const ToolBarButtonDesign &b : kToolBarButtons)
        ToolBarButton(QString::fromLatin1(b.key))->setToolTip(LoadResourceString(b.toolTipId));
    g_Trace.BugMessage(QStringLiteral("End LoadToolBarToolTip()"));
}

void FMain::AddMinimizeMenuItem()
{
    g_Trace.BugMessage(QStringLiteral("Start AddMinimizeMenuItem()"));
    // Changing the flags of a shown window would hide it: only when missing.
    if (!windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
        setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    g_Trace.BugMessage(QStringLiteral("End AddMinimizeMenuItem()"));
}

// ---- events ----------------------------------------------------------------

bool FMain::eventFilter(QObject *watched, QEvent *event)
{
    // The renderer takes the whole area below the tool bar: the heading's
    // top and left, the free height and the inner width.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        PrintTable->setGeometry(centralWidget()->rect());
    return QMainWindow::eventFilter(watched, event);
}

bool FMain::event(QEvent *event)
{
    // Qt sends the status tip of every item the pointer or the keyboard
    // reaches, in menus and on the tool bar, and the main window shows it in
    // the status bar. No item here has one, so each would blank the menu help
    // just written and "Ready" once it is back: the status bar's text is the
    // menu help's alone.
    if (event->type() == QEvent::StatusTip)
        return true;
    const bool handled = QMainWindow::event(event);
    if (m_PlacementWithoutFrame &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate))
        FitPlacementToFrame();
    return handled;
}

void FMain::FitPlacementToFrame()
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (!isVisible() || frame.isNull())
        return; // not framed yet
    m_PlacementWithoutFrame = false;
    if (windowState() != Qt::WindowNoState)
        return;
    const windowplacement::Placement placement = windowplacement::PlaceWindow(
        outer.topLeft(), size(), minimumSize(), frame, windowplacement::AvailableScreenAreas());
    if (placement.size != size())
        resize(placement.size);
    if (placement.framePosition != outer.topLeft())
        move(placement.framePosition); // a shown window is placed by its frame
}

void FMain::PrintTable_PrintEnd()
{
    PrintCommands::PrintTableEnded(*lvProgrammi, *PrintTable, m_rsHeaderLayout, m_rsTableLayout, m_rsReport);
}

void FMain::m_StatusBarHelp_HelpID(std::int16_t id)
{
    if (!statusBar()->isVisible() || !statusBar()->isEnabled())
        return;
    // A drop-down title clears the help text.
    if (id == -1) {
        statusBar()->showMessage(QString());
        return;
    }
    const std::int32_t textId = id == 0 ? kTextReady : id;
    if (HasResourceString(textId))
        statusBar()->showMessage(LoadResourceString(textId));
}

void FMain::lvProgrammi_Click()
{
    const QListWidgetItem *item = lvProgrammi->currentItem();
    if (!item)
        return;
    TakeSelectedID(item->data(Qt::UserRole).toInt());
}

std::int32_t FMain::SelectedID() const
{
    const QListWidgetItem *item = lvProgrammi->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void FMain::TakeSelectedID(std::int32_t id)
{
    m_CurrentIDProgramma = id;
    g_Trace.BugMessage(QStringLiteral("m_CurrentIDProgramma=") + QString::number(m_CurrentIDProgramma));
}

void FMain::KeepSelectionRule()
{
    if (m_CurrentIDProgramma != SelectedID())
        TakeSelectedID(SelectedID());
}

void FMain::mnuFile_Click()
{
    // Opening a menu asks nothing of the database: its items are offered as
    // the tool bar offers its buttons, and the command the user chooses
    // opens the database again when it must (and tells a failure once).
    // Import stores a configuration, as New does; Export and Print need a
    // configuration, as Modify does.
    mnuImport->setEnabled(DatabaseOffered());
    const bool rows = ConfigurationsOffered();
    mnuExport->setEnabled(rows);
    const bool printing = PrintTable->Printing();
    mnuPrint->setEnabled(rows && !printing);
    mnuPrinterSetup->setEnabled(!printing);
}

void FMain::mnuGestioneProgrammi_Click()
{
    // As the tool bar's buttons: New and Modify instrument parameters store
    // configurations, the others need one.
    const bool usable = DatabaseOffered();
    mnuAddProgramma->setEnabled(usable);
    mnuRxEditTxProgramma->setEnabled(usable);
    const bool rows = ConfigurationsOffered();
    mnuEditProgramma->setEnabled(rows);
    mnuDelProgramma->setEnabled(rows);
    mnuSendProgramma->setEnabled(rows);
}

void FMain::tbToolBar_ButtonClick(QAction *button)
{
    const QString key = button->objectName();
    g_Trace.BugMessage(QStringLiteral("ButtonKey=") + key);
    // Each command opens the database again itself when it must, before it
    // asks or shows anything.
    if (key == QLatin1String("ViewIVRVar"))
        mnuViewVariable_Click();
    else if (key == QLatin1String("NewProg"))
        mnuAddProgramma_Click();
    else if (key == QLatin1String("EditProg"))
        mnuEditProgramma_Click();
    else if (key == QLatin1String("DelProg"))
        mnuDelProgramma_Click();
    else if (key == QLatin1String("SendProg"))
        mnuSendProgramma_Click();
    else if (key == QLatin1String("RxTxProg"))
        mnuRxEditTxProgramma_Click();
}

void FMain::RunCommand(const std::function<void()> &command)
{
    RunGuarded(this, QString(), [&] {
        // The command may wait once for a database another program holds
        // before the box that tells it.
        g_Archive.GrantBusyWait();
        command();
        // Whatever the command met on its way (another file put at the path
        // while a dialog or a transfer was up), the list ends as the file
        // at the path holds it.
        RefreshQuietly();
    });
}

ChosenConfiguration FMain::Chosen() const
{
    // The highlighted line: between commands its id is the current one.
    return {SelectedID(), SelectedProgramName()};
}

void FMain::TellFailure(const DatabaseError &e, const std::function<QString(const QString &)> &told)
{
    // A write committed into a file that left the path is done: told where
    // it went, with nothing of what the command did not do.
    MsgBox(DatabaseErrorTextAs(e, told), MsgBoxStyle::Critical | MsgBoxStyle::OKOnly, QString(), this);
}

bool FMain::BringArchiveUp(bool writes, const std::function<QString(const QString &)> &told)
{
    try {
        // A command that stores is refused before its question, wizard or
        // file dialog when the user may not write the file.
        g_Archive.Look(writes ? ArchiveAct::Write : ArchiveAct::Read);
        return true;
    } catch (const DatabaseError &e) {
        g_Trace.BugMessage(QStringLiteral("Nuova apertura del database non riuscita: ") + e.Description());
        TellFailure(e, told);
        return false;
    }
}

void FMain::RefreshQuietly()
{
    try {
        // After the command's last box: a database another program holds
        // is not waited for; the next command opens it.
        g_Archive.RefreshWithoutWaiting();
    } catch (const DatabaseError &e) {
        // The command has told its failure already; the next command tells
        // this one.
        g_Trace.BugMessage(QStringLiteral("Aggiornamento griglia configurazioni non riuscito: ") + e.Description());
    }
}

bool FMain::StillHeld(const ChosenConfiguration &chosen, bool writes,
                      const std::function<QString(const QString &)> &told)
{
    // A failed opening, a file the user may not write, or a configuration
    // the file no longer holds, is told as every command tells it, with
    // what the command did not do.
    try {
        g_Archive.Look(writes ? ArchiveAct::Write : ArchiveAct::Read, &chosen);
        return true;
    } catch (const DatabaseError &e) {
        g_Trace.BugMessage(QStringLiteral("Comando non eseguito: ") + e.Description());
        TellFailure(e, told);
        return false;
    }
}

// ---- archive commands ------------------------------------------------------

bool FMain::EditNewProgramma(std::int32_t mode, const ChosenConfiguration &chosen)
{
    if (m_EditNewProgramma) {
        if (!m_EditNewProgramma(*this, mode))
            return false;
        // The stand-in stored the rows itself: its line is the file's.
        try {
            g_Archive.TellStored(chosen.id);
        } catch (const DatabaseError &e) {
            g_Trace.BugMessage(QStringLiteral("Aggiornamento griglia configurazioni non riuscito: ") + e.Description());
        }
        return true;
    }
    ConfigurationWizard wizard(this);
    return wizard.EditNewProgramma(mode, chosen.id, chosen.name);
}

void FMain::mnuAddProgramma_Click()
{
    RunCommand([this] {
        if (!BringArchiveUp(true))
            return;
        std::int32_t drawn = -1;
        try {
            drawn = g_Archive.DrawNewID();
        } catch (const DatabaseError &e) {
            TellFailure(e);
            return;
        }
        // The wizard stores the new configuration under the drawn id, or
        // under one of the file its save finds at the path.
        m_CurrentIDProgramma = drawn;
        if (EditNewProgramma(ConfigurationWizard::kModeNew, {drawn, QString()})) {
            // Listed as its save was committed.
            g_Trace.BugMessage(QStringLiteral("Creata nuova configurazione; aggiornamento griglia configurazioni"));
        } else {
            // Cancelled, or not stored: no id stays drawn without its rows. A
            // row the database does not let go now goes with the next write;
            // there is nothing for the user to do again.
            g_Trace.BugMessage(QStringLiteral("Annullata nuova configurazione"));
            if (!g_Archive.GiveBackNewID(drawn))
                MsgBox(LoadResourceString(ConfigurationWizard::kTextNotCreated),
                       MsgBoxStyle::Exclamation | MsgBoxStyle::OKOnly, QString(), this);
        }
    });
}

void FMain::mnuEditProgramma_Click()
{
    if (m_CurrentIDProgramma < 0)
        return;
    RunCommand([this] {
        const ChosenConfiguration chosen = Chosen();
        if (!StillHeld(chosen, true))
            return;
        // A stored configuration's line is brought up to date as its save is
        // committed.
        EditNewProgramma(ConfigurationWizard::kModeModify, chosen);
    });
}

void FMain::mnuDelProgramma_Click()
{
    // Configuration 2 is the instrument's read-back: it is never listed
    // and never deleted.
    if (m_CurrentIDProgramma < 0 || m_CurrentIDProgramma == ConfigurationWizard::kInstrumentIDProgramma)
        return;
    RunCommand([this] {
        // The question is about the configuration the file holds under the
        // chosen line, and the delete deletes that one or none.
        const ChosenConfiguration chosen = Chosen();
        if (!StillHeld(chosen, true))
            return;
        if (MsgBox(LoadResourceString(kTextDeleteQuestion), MsgBoxStyle::YesNo | MsgBoxStyle::Information, QString(),
                   this) != MsgBoxResult::Yes)
            return;
        const HourGlassScope hourGlass(this);
        try {
            g_Archive.Delete(chosen);
        } catch (const DatabaseError &e) {
            g_Trace.BugMessage(QStringLiteral("Cancellazione non eseguita: ") + e.Description());
            TellFailure(e);
        }
    });
}

// ---- other commands --------------------------------------------------------

void FMain::mnuViewVariable_Click()
{
    if (m_Transfer)
        m_Transfer->ViewVariables();
}

void FMain::mnuImport_Click()
{
    if (!m_Transfer)
        return;
    RunCommand([this] {
        if (!BringArchiveUp(
                true, [](const QString &kind) { return WithOutcome(kind, LoadResourceString(kTextNotImported)); }))
            return;
        // The configuration imported is listed as it is committed.
        m_Transfer->Import();
    });
}

void FMain::mnuExport_Click()
{
    if (!m_Transfer || m_CurrentIDProgramma < 0)
        return;
    RunCommand([this] {
        const ChosenConfiguration chosen = Chosen();
        if (!StillHeld(chosen, false,
                       [](const QString &kind) { return WithOutcome(kind, LoadResourceString(kTextNotExported)); }))
            return;
        m_Transfer->Export(chosen);
    });
}

void FMain::mnuSendProgramma_Click()
{
    if (!m_Transfer || m_CurrentIDProgramma < 0)
        return;
    RunCommand([this] {
        const ChosenConfiguration chosen = Chosen();
        if (!StillHeld(chosen, false, [](const QString &kind) {
                return WithOutcome(kind, LoadResourceString(kTextNothingTransferred));
            }))
            return;
        // The transfer window tells its own failures, and gives no result.
        m_Transfer->Transmit(chosen);
    });
}

void FMain::mnuRxEditTxProgramma_Click()
{
    if (!m_Transfer)
        return;
    RunCommand([this] {
        if (!BringArchiveUp(true))
            return;
        // A configuration the user archives is listed as it is stored,
        // before the write to the instrument.
        m_Transfer->ModifyInstrumentParameters();
    });
}

// The print options, the printer and About need no database.
void FMain::mnuPrintOption_Click()
{
    PrintCommands::PrintOption(this, Option());
}

void FMain::mnuPrinterSetup_Click()
{
    PrintCommands::PrinterSetup();
}

void FMain::mnuPrint_Click()
{
    if (m_CurrentIDProgramma < 0)
        return;
    RunCommand([this] {
        const ChosenConfiguration chosen = Chosen();
        if (!StillHeld(chosen, false, [](const QString &kind) { return GetResourceText(kTextNotPrinted, {kind}); }))
            return;
        PrintCommands::PrintReport(this, *PrintTable, chosen, Option(), m_rsHeaderLayout, m_rsTableLayout, m_rsReport);
    });
}

void FMain::mnuAbout_Click()
{
    FAbout about(this);
    about.exec();
}
