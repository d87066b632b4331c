/*
 * Builds and prints the report of a chosen configuration for the main window, working on a
 * renderer and recordsets the caller owns. PrintReport is the path through the file: it refuses
 * while a print runs, asks for the output file, fills the layouts with PrepareReportForms and the
 * report rows with BuildReport inside a read act on the archive, then hands options and recordsets
 * to the renderer and starts it. PrintTableEnded must follow each started print, because it
 * empties the same three recordsets PrintReport filled.
 */
#include "PrintCommands.h"

#include "CCollDatiSetup.h"
#include "ConfigurationArchive.h"
#include "CPrintDlg.h"
#include "CTraceCode.h"
#include "CVersion.h"
#include "DatabaseError.h"
#include "DatabaseErrorText.h"
#include "FGriglia.h"
#include "FIntestazioneDoc.h"
#include "FOption.h"
#include "MBytes.h"
#include "ModelError.h"
#include "MsgBox.h"
#include "ProgramFolder.h"
#include "ResourceText.h"
#include "SettingsStore.h"
#include "StringTable.h"

#include <QWidget>
#include <exception>

namespace {

constexpr int kTextReportTitle = 682;
constexpr int kTextParameterName = 683;
constexpr int kTextParameterValue = 684;
constexpr int kTextReportNotRead = 688;
constexpr int kTextReportRefusedData = 3168; // "The configuration cannot be read for the report: |1."

// Page margins of the report, millimetres: left, top, right, bottom.
constexpr std::int16_t kMarginLeft = 10;
constexpr std::int16_t kMarginTop = 10;
constexpr std::int16_t kMarginRight = 20;
constexpr std::int16_t kMarginBottom = 10;
// Two columns match the rows BuildReport writes: a name and a value, with the title row leaving
// its second field empty.
constexpr std::int16_t kTableColumns = 2;

} // namespace

namespace PrintCommands {

std::int16_t ProgramRevision()
{
    // Takes the low 16 bits of the least significant version word and returns them as a signed
    // 16-bit value.
    return LoWord(CVersion::ProgramVersionData().Fixed.FileVersionLS);
}

void SetUpPrintTable(CPrintTable &printTable)
{
    printTable.SetExeName(ExecutableName());
    printTable.SetRevision(ProgramRevision());
    printTable.SetPageMargins(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
    printTable.SetColumnCount(kTableColumns);
}

void PrepareReportForms(PrintLayoutRecordset &headerLayout, PrintLayoutRecordset &tableLayout)
{
    // Both layouts are reset before Create fills them, so no rows from an earlier print stay
    // behind.
    headerLayout = PrintLayoutRecordset();
    tableLayout = PrintLayoutRecordset();
    FIntestazioneDoc::Create(headerLayout);
    FGriglia::Create(tableLayout);
}

void BuildReport(std::int32_t idProgramma, ReportRecordset &report)
{
    // Any old rows are dropped, and the title and heading rows always come before the parameter
    // rows.
    report = ReportRecordset();
    report.Append({1, LoadResourceString(kTextReportTitle), QString()});
    report.Append({2, LoadResourceString(kTextParameterName), LoadResourceString(kTextParameterValue)});

    CCollDatiSetup setup;
    setup.SetIDProgramma(idProgramma);
    setup.LoadDataFromADORS();
    const CCollDatiSetup::SetupObjectCollection &objects = setup.SetupObjects();
    // The collection is indexed from 1 through Count inclusive; an empty collection leaves the
    // report with its two heading rows only.
    for (std::int16_t i = 1; i <= objects.Count(); ++i) {
        if (setup.ValidData(i))
            objects.Item(i).SetReport(report);
    }
}

bool PrintReport(QWidget *owner, CPrintTable &printTable, const ChosenConfiguration &chosen, const COption &option,
                 PrintLayoutRecordset &headerLayout, PrintLayoutRecordset &tableLayout, ReportRecordset &report)
{
    // A print in progress still uses the recordsets, so filling them again now would change the
    // report under it.
    if (printTable.Printing())
        return false;
    // A PDF file is asked for first: the report is then read from the file
    // at the path as it is after the user chose, in a read act on the
    // configuration chosen.
    if (!printTable.ChooseOutputFile())
        return false;
    // The id is copied before the try block so the failure trace can name it.
    const std::int32_t idProgramma = chosen.id;
    try {
        PrepareReportForms(headerLayout, tableLayout);
        g_Archive.Act(chosen, ArchiveAct::Read, [&] { BuildReport(idProgramma, report); });
    } catch (const std::exception &e) {
        // The output file chosen above is let go, since nothing will be printed to it.
        printTable.ForgetOutputFile();
        const QString description = QString::fromUtf8(e.what());
        g_Trace.BugMessage(QStringLiteral("Report non creato per IDProgramma=%1: ").arg(idProgramma) + description);
        // Half-built layouts and report rows are emptied so none of them reach a later print.
        headerLayout.Clear();
        tableLayout.Clear();
        report.Clear();
        // A failure of the database is told by its kind; a stored value its
        // field's rules refuse is named in the user's words (the check text
        // stays in the trace).
        const auto *database = dynamic_cast<const DatabaseError *>(&e);
        const auto *refused = dynamic_cast<const SetupReadError *>(&e);
        // The database check comes first, then the refused stored value; any other exception shows
        // its own what() text in message 688.
        MsgBox(database != nullptr  ? GetResourceText(kTextReportNotRead, {DatabaseErrorText(*database)})
               : refused != nullptr ? GetResourceText(kTextReportRefusedData, {refused->UserText()})
                                    : GetResourceText(kTextReportNotRead, {description}),
               MsgBoxStyle::Exclamation, QString(), owner);
        return false;
    }

    // Every option, layout and report row is handed over before StartPrint, which comes last.
    printTable.SetPrintHeaderPage(option.PrintHeaderPage());
    printTable.SetHeaderPagePath(option.HeaderPagePath());
    printTable.SetNotePiePagina1(option.NotePiePagina1());
    printTable.SetNotePiePagina2(option.NotePiePagina2());
    printTable.SetPrintNotePiePagina(option.PrintNotePiePagina());
    printTable.SetPrintPageNumber(option.PrintPageNumber());
    printTable.SetLayout(headerLayout, tableLayout);
    printTable.SetReport(report);
    printTable.StartPrint();
    return true;
}

void PrintTableEnded(QWidget &lvProgrammi, CPrintTable &printTable, PrintLayoutRecordset &headerLayout,
                     PrintLayoutRecordset &tableLayout, ReportRecordset &report)
{
    lvProgrammi.setVisible(true);
    printTable.setVisible(false);
    headerLayout.Clear();
    tableLayout.Clear();
    report.Clear();
}

void PrinterSetup()
{
    CPrintDlg dialog;
    dialog.SetApplicationName(QString::fromLatin1(kApplicationTitle));
    dialog.ShowPrintSetupDlg();
}

void PrintOption(QWidget *owner, COption &option)
{
    FOption dialog(owner);
    dialog.SetFormType(0);
    dialog.SetData(option);
    dialog.Show(1);
    // Any result other than 0 returns here, leaving option and the stored settings as they were.
    if (dialog.ButtonRet() != 0)
        return;
    dialog.GetData(option);
    // Kept for the next start, as the connection settings are.
    option.SaveData(QString());
}

} // namespace PrintCommands
