/*
 * Lays out a report of caption, heading and data rows as a table and prints it on the program's
 * printer or into a PDF file, with a status label shown while it runs. StartPrint shows the widget
 * and defers runPrint to the event loop; runPrint asks for a PDF file when one is needed, prints
 * through printPdf or printOn, tells any failure, forgets a file it asked for and emits PrintEnd.
 * printOn computes the content area from the margins and builds a ReportLayout, which measures the
 * heading block, builds each line with its height, and splits the lines into pages that each start
 * with the column titles line. printPdf prints onto a temporary file through FileReplacement and
 * replaces the target only when the result is a whole PDF.
 */
#include "CPrintTable.h"

#include "CTraceCode.h"
#include "FileReplacement.h"
#include "FileWriteErrorText.h"
#include "MsgBox.h"
#include "PrinterPlatform.h"
#include "ResourceText.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// String-table ids of the texts the print shows; GetResourceText fills the placeholders of those
// that take arguments.
constexpr int kTextPageNumber = 685;
constexpr int kTextPrinting = 686;
constexpr int kTextPrintFailed = 687;
constexpr int kTextPdfTitle = 689;
constexpr int kTextPdfFilter = 690;
constexpr int kTextNotPrinted = 691;
constexpr int kTextHeaderPictureUnreadable = 692;

// Layout rows are in twips (1440 per inch) and margins in millimetres; Units turns both into
// device pixels at the printer's resolution.
constexpr qreal kTwipsPerInch = 1440.0;
constexpr qreal kMillimetresPerInch = 25.4;
// Line widths of the layout rows are screen pixels of the template forms.
constexpr qreal kLineUnitsPerInch = 96.0;
// Space inside a table cell, and between the page's blocks, in twips.
constexpr qreal kCellPaddingX = 60.0;
constexpr qreal kCellPaddingY = 30.0;
// Gap below the heading block and above the footer; the footer's rule is drawn halfway into this
// gap.
constexpr qreal kBlockGap = 120.0;
constexpr qreal kFooterFontSize = 8.0;

// Box sides of a layout row's DrawBox code.
constexpr int kBoxLeft = 1;
// Bits of one DrawBox code: 5 draws only the left and right sides, 15 the full box.
constexpr int kBoxTop = 2;
constexpr int kBoxRight = 4;
constexpr int kBoxBottom = 8;

// One chooser for every CPrintTable, kept in a function-local static; while it is empty,
// choosePdfFile opens the file dialog.
CPrintTable::PdfFileChooser &pdfFileChooser()
{
    static CPrintTable::PdfFileChooser chooser;
    return chooser;
}

// An empty string means the user cancelled or chose nothing, and the caller then treats the print
// as cancelled.
QString choosePdfFile(QWidget *parent, const QString &suggested)
{
    if (pdfFileChooser())
        return pdfFileChooser()(parent, suggested);
    QFileDialog dialog(parent, LoadResourceString(kTextPdfTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(LoadResourceString(kTextPdfFilter));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

// A label with the layout marks of the parameter objects taken off.
struct CellText {
    QString text;
    bool bold = false;
    bool centred = false;
};

// "#SBAC#" is tested before "#SBA" because any label with the first prefix also has the second:
// "#SBAC#Title" gives "Title", bold and centred, while "#SBAX" gives "X", bold and left.
CellText parseLabel(const QString &label)
{
    static const QString title = QStringLiteral("#SBAC#");
    static const QString parameter = QStringLiteral("#SB#");
    static const QString plainTitle = QStringLiteral("#SBA");
    if (label.startsWith(title))
        return {label.mid(title.size()), true, true};
    if (label.startsWith(parameter))
        return {label.mid(parameter.size()), true, false};
    if (label.startsWith(plainTitle))
        return {label.mid(plainTitle.size()), true, false};
    return {label, false, false};
}

// Device units of the printer at hand.
struct Units {
    // 1200 dpi applies only until printOn sets the printer's resolution. At 1200 dpi, 1440 twips
    // are 1200 px, the 60-twip padding is 50 px and line(1) is 12.5 px; a line is never thinner
    // than 1 px.
    qreal dpi = 1200.0;
    qreal twips(qreal v) const { return v * dpi / kTwipsPerInch; }
    qreal mm(qreal v) const { return v * dpi / kMillimetresPerInch; }
    qreal line(qreal v) const { return std::max<qreal>(1.0, v * dpi / kLineUnitsPerInch); }
};

// Code 1 aligns right and 2 centres; any other code, or none, aligns left.
int horizontalAlignment(std::optional<std::int16_t> alignment)
{
    switch (alignment.value_or(0)) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// A missing font name falls back to kLayoutFontName. A missing, zero or negative size falls back
// to 8 points. The font is bold when the label asks for it or the row's FontBold is set.
QFont layoutFont(const PrintLayoutRecord &row, bool bold)
{
    QFont font(row.FontName.value_or(QString::fromLatin1(kLayoutFontName)));
    const std::int16_t size = row.FontSize.value_or(8);
    font.setPointSizeF(size > 0 ? size : 8);
    font.setBold(bold || row.FontBold.value_or(false));
    return font;
}

// A style row of the table layout, in device units.
struct CellStyle {
    PrintLayoutRecord row;
    qreal minHeight = 0;
    qreal width = 0; // 0: a share of the table's width
};

PrintLayoutRecord defaultStyleRow()
{
    PrintLayoutRecord row;
    row.Height = 336;
    row.FontSize = 8;
    row.FontBold = false;
    row.FontName = QString::fromLatin1(kLayoutFontName);
    row.Multiline = true;
    row.Alignment = 0;
    row.LineWidth = 1;
    row.DrawBox = kLayoutDrawBox;
    return row;
}

// The first row with the key wins. A negative Height or Width counts as 0, and a width of 0 makes
// the column take a share of the free width in columnsLine.
CellStyle styleOf(const PrintLayoutRecordset &layout, const QString &key, const Units &u)
{
    PrintLayoutRecord row = defaultStyleRow();
    for (const PrintLayoutRecord &r : layout.Rows()) {
        if (r.Key == key) {
            row = r;
            break;
        }
    }
    CellStyle style;
    style.row = row;
    style.minHeight = u.twips(std::max<std::int16_t>(row.Height, 0));
    style.width = u.twips(std::max<std::int16_t>(row.Width, 0));
    return style;
}

// A centred label (the title mark) overrides the row's alignment; the text is always centred
// vertically.
int textFlags(const PrintLayoutRecord &row, bool centred)
{
    int flags = (centred ? int(Qt::AlignHCenter) : horizontalAlignment(row.Alignment)) | Qt::AlignVCenter;
    if (row.Multiline.value_or(false))
        flags |= Qt::TextWordWrap;
    return flags;
}

// Draws nothing when none of the four side bits is set. A line width below 1 is raised to 1, so
// every drawn side is at least one device pixel.
void drawBox(QPainter &p, const QRectF &r, const PrintLayoutRecord &row, const Units &u)
{
    const int box = row.DrawBox;
    if ((box & (kBoxLeft | kBoxTop | kBoxRight | kBoxBottom)) == 0)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(u.line(std::max<std::int16_t>(row.LineWidth, 1)));
    p.setPen(pen);
    if (box & kBoxLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (box & kBoxTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (box & kBoxRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (box & kBoxBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

struct Cell {
    qreal x = 0;
    qreal width = 0;
    CellText text;
    CellStyle style;
};

// The cells of one printed row; height is that of its tallest cell, so all cells of the row share
// one height.
struct Line {
    std::vector<Cell> cells;
    qreal height = 0;
};

// The report laid out in pages on one printer.
class ReportLayout {
public:
    // The order matters: measureHeading sets m_BodyTop, which paginate needs along with the line
    // heights computed by buildLines.
    ReportLayout(QPrinter &printer, const QRectF &content, const Units &units, const PrintLayoutRecordset &header,
                 const PrintLayoutRecordset &table, const ReportRecordset &report, int columns, int footerLines)
        : m_Printer(printer), m_Content(content), m_Units(units), m_Header(header)
    {
        measureHeading();
        buildLines(table, report, columns);
        paginate(footerLines);
    }

    int PageCount() const { return static_cast<int>(m_Pages.size()); }
    qreal FooterTop() const { return m_FooterTop; }

    // Every page repeats the heading block, then stacks its lines downward from m_BodyTop; page
    // must lie in 0..PageCount()-1, since at() throws outside it.
    void PaintPage(QPainter &p, int page) const
    {
        paintHeading(p);
        qreal y = m_BodyTop;
        for (int index : m_Pages.at(static_cast<std::size_t>(page))) {
            paintLine(p, m_Lines.at(static_cast<std::size_t>(index)), y);
            y += m_Lines.at(static_cast<std::size_t>(index)).height;
        }
    }

private:
    // The union of the header rows' rectangles, measured from the content corner, gives the
    // block's right and bottom edges in twips. The block is scaled down to the content width,
    // never up: a block 12000 twips wide at 1200 dpi is 10000 px, which fits 9000 px at scale 0.9.
    // An empty header puts the body at the content top with no gap.
    void measureHeading()
    {
        QRectF block;
        for (const PrintLayoutRecord &r : m_Header.Rows())
            block |= QRectF(r.Left, r.Top, std::max<std::int16_t>(r.Width, 0), std::max<std::int16_t>(r.Height, 0));
        const qreal width = m_Units.twips(block.right());
        m_HeadingScale = (width > m_Content.width() && width > 0) ? m_Content.width() / width : 1.0;
        const qreal height = m_Units.twips(block.bottom()) * m_HeadingScale;
        m_BodyTop = m_Content.top() + (height > 0 ? height + m_Units.twips(kBlockGap) : 0.0);
    }

    // The wrapped text is measured in the cell's width less horizontal padding (at least 1 px).
    // The near-unlimited height leaves wrapping as the only limit. Vertical padding is then added
    // on both sides, and the style's row height acts as the floor.
    qreal cellHeight(const Cell &c) const
    {
        const QFont font = layoutFont(c.style.row, c.text.bold);
        const QFontMetricsF fm(font, &m_Printer);
        const qreal padX = m_Units.twips(kCellPaddingX);
        const qreal padY = m_Units.twips(kCellPaddingY);
        const QRectF bounds = fm.boundingRect(QRectF(0, 0, std::max<qreal>(c.width - 2 * padX, 1.0), 1e9),
                                              textFlags(c.style.row, c.text.centred), c.text.text);
        return std::max(c.style.minHeight, bounds.height() + 2 * padY);
    }

    // One cell across the whole content width, used for captions and for single-column data rows.
    Line spanning(const CellStyle &style, const QString &text) const
    {
        Line line;
        line.cells.push_back({m_Content.left(), m_Content.width(), parseLabel(text), style});
        return line;
    }

    // Fixed widths shrink together when their sum exceeds the content width; the rest of the width
    // is split evenly among width-0 columns. With content 9000 px, widths 6000 and 0 give 6000 and
    // 3000, and widths 6000 and 6000 give 4500 each (scale 0.75). The first cell shows Column1,
    // any other cell shows Column2.
    Line columnsLine(const std::vector<CellStyle> &styles, const ReportRowRecord &row) const
    {
        Line line;
        qreal fixed = 0;
        int shared = 0;
        for (const CellStyle &s : styles) {
            fixed += s.width;
            shared += s.width > 0 ? 0 : 1;
        }
        const qreal scale = fixed > m_Content.width() ? m_Content.width() / fixed : 1.0;
        const qreal share = shared > 0 ? std::max<qreal>(m_Content.width() - fixed * scale, 0.0) / shared : 0.0;
        qreal x = m_Content.left();
        for (std::size_t i = 0; i < styles.size(); ++i) {
            const qreal w = styles[i].width > 0 ? styles[i].width * scale : share;
            line.cells.push_back({x, w, parseLabel(i == 0 ? row.Column1 : row.Column2), styles[i]});
            x += w;
        }
        return line;
    }

    // Rows before the first row with nColumn >= 2 become spanning captions. That row becomes the
    // column titles line (m_Heading). Later two-column rows use the data styles; other rows span
    // in the first data style.
    void buildLines(const PrintLayoutRecordset &table, const ReportRecordset &report, int columns)
    {
        const CellStyle caption = styleOf(table, QStringLiteral("CaptionTableStyle"), m_Units);
        std::vector<CellStyle> titles;
        std::vector<CellStyle> data;
        for (int c = 1; c <= columns; ++c) {
            titles.push_back(styleOf(table, QStringLiteral("Col%1TitleStyle").arg(c), m_Units));
            data.push_back(styleOf(table, QStringLiteral("Col%1DataStyle").arg(c), m_Units));
        }

        const std::vector<ReportRowRecord> &rows = report.Rows();
        const auto heading =
            std::find_if(rows.begin(), rows.end(), [](const ReportRowRecord &r) { return r.nColumn >= 2; });
        // With no row of two columns, headingIndex equals rows.size(): every row becomes a caption
        // and m_Heading stays -1.
        const std::size_t headingIndex = static_cast<std::size_t>(heading - rows.begin());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ReportRowRecord &row = rows[i];
            Line line;
            if (i < headingIndex) {
                line = spanning(caption, row.Column1);
                m_Captions.push_back(static_cast<int>(m_Lines.size()));
            } else if (i == headingIndex) {
                line = columnsLine(titles, row);
                m_Heading = static_cast<int>(m_Lines.size());
            } else if (row.nColumn >= 2) {
                line = columnsLine(data, row);
            } else {
                line = spanning(data.front(), row.Column1);
            }
            for (Cell &c : line.cells)
                line.height = std::max(line.height, cellHeight(c));
            m_Lines.push_back(line);
        }
    }

    // The footer takes footerLines line spacings of the 8-point layout font plus one block gap,
    // measured up from the content bottom. room is the height left for lines between the body top
    // and the footer.
    void paginate(int footerLines)
    {
        qreal footer = 0;
        if (footerLines > 0) {
            QFont font(QString::fromLatin1(kLayoutFontName));
            font.setPointSizeF(kFooterFontSize);
            footer = QFontMetricsF(font, &m_Printer).lineSpacing() * footerLines + m_Units.twips(kBlockGap);
        }
        m_FooterTop = m_Content.bottom() - footer;
        const qreal room = m_FooterTop - m_BodyTop;

        std::vector<int> page;
        qreal used = 0;
        bool anyData = false;
        const auto add = [&](int index) {
            page.push_back(index);
            used += m_Lines.at(static_cast<std::size_t>(index)).height;
        };
        // Captions go only on the first page and are not measured against room; the heading line
        // follows them.
        for (int c : m_Captions)
            add(c);
        if (m_Heading >= 0)
            add(m_Heading);
        // Data lines are placed only when there is a heading line, and they always come after it.
        for (int i = m_Heading + 1; m_Heading >= 0 && i < static_cast<int>(m_Lines.size()); ++i) {
            const qreal h = m_Lines.at(static_cast<std::size_t>(i)).height;
            // A row never splits; a page holds at least one data row, so a
            // row taller than a page is printed (and cut) rather than lost.
            if (anyData && used + h > room) {
                // A new page starts with the heading line again. Take room 1000, no captions, a
                // heading of 100 and rows of 400: two rows fill 900 of the first page, and the
                // third would reach 1300, so it opens page two.
                m_Pages.push_back(page);
                page.clear();
                used = 0;
                anyData = false;
                add(m_Heading);
            }
            add(i);
            anyData = true;
        }
        // The last page is always pushed, so even an empty report gives one (blank) page.
        m_Pages.push_back(page);
    }

    // The heading block is placed at the content corner and scaled by m_HeadingScale; each row's
    // twips become device units before that scale applies.
    void paintHeading(QPainter &p) const
    {
        p.save();
        p.translate(m_Content.topLeft());
        p.scale(m_HeadingScale, m_HeadingScale);
        for (const PrintLayoutRecord &r : m_Header.Rows()) {
            const QRectF rect(m_Units.twips(r.Left), m_Units.twips(r.Top), m_Units.twips(r.Width),
                              m_Units.twips(r.Height));
            drawBox(p, rect, r, m_Units);
            if (!r.Text.isEmpty()) {
                p.setPen(Qt::black);
                p.setFont(layoutFont(r, false));
                int flags = horizontalAlignment(r.Alignment) | Qt::AlignVCenter;
                if (r.Multiline.value_or(false))
                    flags |= Qt::TextWordWrap;
                p.drawText(rect, flags, r.Text);
            }
        }
        p.restore();
    }

    // Text is inset only horizontally, by the padding; vertical centring takes up the rest of the
    // line height.
    void paintLine(QPainter &p, const Line &line, qreal y) const
    {
        const qreal padX = m_Units.twips(kCellPaddingX);
        for (const Cell &c : line.cells) {
            const QRectF rect(c.x, y, c.width, line.height);
            drawBox(p, rect, c.style.row, m_Units);
            p.setPen(Qt::black);
            p.setFont(layoutFont(c.style.row, c.text.bold));
            p.drawText(rect.adjusted(padX, 0, -padX, 0), textFlags(c.style.row, c.text.centred), c.text.text);
        }
    }

    QPrinter &m_Printer;
    QRectF m_Content;
    Units m_Units;
    // A reference: the header recordset must outlive the layout, which printOn builds and uses
    // within one call.
    const PrintLayoutRecordset &m_Header;
    qreal m_HeadingScale = 1.0;
    qreal m_BodyTop = 0;
    qreal m_FooterTop = 0;
    std::vector<Line> m_Lines;
    std::vector<int> m_Captions;
    int m_Heading = -1;
    // Each page is a list of indices into m_Lines, in the order the lines are printed.
    std::vector<std::vector<int>> m_Pages;
};

// A PDF file as the PDF engine ends it: its header first and the end-of-file
// mark last. A write the engine lost (a full disk) leaves the file cut
// short, without the mark.
bool isWholePdf(const QString &path)
{
    // False when the file cannot be opened, lacks the header, or its last 32 bytes (the whole file
    // when shorter), once trimmed, do not end with the mark.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (!file.read(5).startsWith("%PDF-"))
        return false;
    constexpr qint64 kTail = 32;
    if (!file.seek(std::max<qint64>(0, size - kTail)))
        return false;
    return file.read(kTail).trimmed().endsWith("%%EOF");
}

} // namespace

// Hidden until StartPrint; the status label fills the widget.
CPrintTable::CPrintTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintTable"));
    setAutoFillBackground(true);
    m_Status = new QLabel(this);
    m_Status->setObjectName(QStringLiteral("lblStatus"));
    m_Status->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_Status);
    hide();
}

CPrintTable::~CPrintTable() = default;

// Margins are millimetres, each clamped to 0..100: -5 becomes 0 and 150 becomes 100.
void CPrintTable::SetPageMargins(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
{
    const auto margin = [](std::int16_t mm) { return std::clamp<std::int16_t>(mm, 0, 100); };
    m_MarginLeft = margin(left);
    m_MarginTop = margin(top);
    m_MarginRight = margin(right);
    m_MarginBottom = margin(bottom);
}

void CPrintTable::SetColumnCount(std::int16_t columns)
{
    // Any count other than 1 prints two columns.
    m_ColumnCount = columns == 1 ? 1 : 2;
}

void CPrintTable::SetLayout(PrintLayoutRecordset &headerLayout, PrintLayoutRecordset &tableLayout)
{
    m_HeaderLayout = headerLayout;
    m_TableLayout = tableLayout;
}

void CPrintTable::SetReport(ReportRecordset &report)
{
    m_Report = report;
}

// Replaces the chooser shared by every instance and returns the previous one, so the caller can
// put it back.
CPrintTable::PdfFileChooser CPrintTable::SetPdfFileChooser(PdfFileChooser chooser)
{
    PdfFileChooser old = std::move(pdfFileChooser());
    pdfFileChooser() = std::move(chooser);
    return old;
}

// The printer set on this object, otherwise the program's printer.
QPrinter &CPrintTable::Printer()
{
    return m_Printer != nullptr ? *m_Printer : ProgramPrinter();
}

namespace {
// Only a PDF printer with no file name needs one chosen.
bool asksForFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}
} // namespace

// True at once when no file is needed; false only when no file is chosen. The suggestion is the
// program's base name, or "report", plus ".pdf" in the home folder. m_FileAsked records that the
// name was set here.
bool CPrintTable::ChooseOutputFile()
{
    QPrinter &printer = Printer();
    if (!asksForFile(printer))
        return true;
    const QString base = m_ExeName.isEmpty() ? QStringLiteral("report") : QFileInfo(m_ExeName).completeBaseName();
    const QString file = choosePdfFile(window(), QDir::home().filePath(base + QStringLiteral(".pdf")));
    if (file.isEmpty()) {
        g_Trace.BugMessage(QStringLiteral("Stampa report annullata"));
        return false;
    }
    printer.setOutputFileName(file);
    m_FileAsked = true;
    return true;
}

// Clears only a name this object set, so a file the owner chose beforehand stays on the printer.
void CPrintTable::ForgetOutputFile()
{
    if (m_FileAsked)
        Printer().setOutputFileName(QString());
    m_FileAsked = false;
}

// A call while printing is ignored. runPrint runs once control returns to the event loop, after
// the status label has been shown.
void CPrintTable::StartPrint()
{
    if (m_Printing)
        return;
    m_Printing = true;
    m_PrintedPages = 0;
    m_Status->setText(LoadResourceString(kTextPrinting));
    show();
    raise();
    QTimer::singleShot(0, this, &CPrintTable::runPrint);
}

// Whether cancelled, printed or failed, the run always ends by forgetting the asked file and
// emitting PrintEnd; after any failure m_PrintedPages is 0.
void CPrintTable::runPrint()
{
    QPrinter &printer = Printer();
    g_Trace.BugMessage(QStringLiteral("Inizio stampa report: %1 righe").arg(m_Report.Count()));

    // A PDF printer without a file (no printer in the system) asks for one,
    // for this print only, unless it was asked for before the report was
    // made.
    const bool cancelled = !ChooseOutputFile();
    if (!cancelled) {
        QString failure;
        std::optional<FileWriteError> fileFailure;
        const bool printed = printer.outputFormat() == QPrinter::PdfFormat ? printPdf(printer, failure, fileFailure)
                                                                           : printOn(printer, failure);
        if (printed) {
            g_Trace.BugMessage(QStringLiteral("Fine stampa report: %1 pagine").arg(m_PrintedPages));
        } else if (fileFailure) {
            // The PDF file could not be written: told by the kind of its
            // failure, as every file the program writes.
            m_PrintedPages = 0;
            g_Trace.BugMessage(QStringLiteral("Stampa report non riuscita: ") + failure + QStringLiteral(": ") +
                               fileFailure->description);
            MsgBox(FileWriteErrorText(*fileFailure, LoadResourceString(kTextNotPrinted)), MsgBoxStyle::Exclamation,
                   QString(), window());
        } else {
            m_PrintedPages = 0;
            g_Trace.BugMessage(QStringLiteral("Stampa report non riuscita: ") + failure);
            MsgBox(GetResourceText(kTextPrintFailed, {failure}), MsgBoxStyle::Exclamation, QString(), window());
        }
    }
    ForgetOutputFile();

    m_Printing = false;
    emit PrintEnd();
}

// Whether the call succeeds or fails, failure holds the target file's name, since messages name
// the user's file, not the temporary one.
bool CPrintTable::printPdf(const QPrinter &printer, QString &failure, std::optional<FileWriteError> &fileFailure)
{
    // The PDF engine writes the file itself and does not tell when a write
    // fails: it writes beside the file, and the file is replaced only by a
    // whole document.
    const QString target = printer.outputFileName();
    failure = target;
    FileReplacement pdf(target);
    FileWriteError error;
    if (!pdf.Open(error)) {
        fileFailure = error;
        return false;
    }
    // A PDF printer whose write once failed (a full disk) writes nothing
    // ever after, though it says it printed: each print is made on a printer
    // of its own with the user's settings, which stay on the user's printer.
    QPrinter pdfPrinter(QPrinter::HighResolution);
    // The temporary printer takes the user's settings; only its output file differs.
    CopyPrinterSettings(printer, pdfPrinter);
    pdfPrinter.setOutputFileName(pdf.TemporaryPath());
    const bool printed = printOn(pdfPrinter, failure);
    // printOn set failure to the temporary path; it is set back to the target.
    failure = target;
    if (!printed)
        return false;
    // A cut-short file is reported through Incomplete and never replaces the target.
    if (!isWholePdf(pdf.TemporaryPath())) {
        pdf.Incomplete(error);
        fileFailure = error;
        return false;
    }
    // Only a whole document replaces the target file.
    if (!pdf.Commit(error)) {
        fileFailure = error;
        return false;
    }
    return true;
}

// False when the painter cannot begin, a new page fails, or the printer ends in error; failure
// names the printer, or the PDF file.
bool CPrintTable::printOn(QPrinter &printer, QString &failure)
{
    const QString destination =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    failure = destination;

    printer.setDocName(m_ExeName);
    printer.setCreator(QStringLiteral("%1 %2").arg(m_ExeName).arg(m_Revision));

    // A heading picture gets a sheet of its own before the report. An unreadable picture is
    // skipped with a message, and the report pages still print.
    QImage picture;
    if (m_PrintHeaderPage) {
        QImageReader reader(m_HeaderPagePath);
        reader.setAutoTransform(true);
        picture = reader.read();
        // The rest of the report is printed all the same; the user learns
        // that its heading page is missing.
        if (picture.isNull()) {
            g_Trace.BugMessage(QStringLiteral("Immagine pagina di intestazione non leggibile: ") + m_HeaderPagePath +
                               QStringLiteral(" (") + reader.errorString() + QLatin1Char(')'));
            MsgBox(GetResourceText(kTextHeaderPictureUnreadable, {QDir::toNativeSeparators(m_HeaderPagePath)}),
                   MsgBoxStyle::Exclamation, QString(), window());
        }
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    // Margins are converted at the printer's resolution: 10 mm at 1200 dpi is about 472 px.
    Units units;
    units.dpi = printer.resolution();
    const QPageLayout pageLayout = printer.pageLayout();
    const QRectF full = pageLayout.fullRectPixels(printer.resolution());
    const QRectF paint = pageLayout.paintRectPixels(printer.resolution());
    // The content area in the painter's coordinates (origin at the printable
    // area's corner), within both our margins and the printable area.
    QRectF content = full.adjusted(units.mm(m_MarginLeft), units.mm(m_MarginTop), -units.mm(m_MarginRight),
                                   -units.mm(m_MarginBottom));
    content.translate(-paint.topLeft());
    content &= QRectF(QPointF(0, 0), paint.size());

    // Two lines for the notes and one for the page number, the same lines the page loop draws.
    int footerLines = 0;
    if (m_PrintNotePiePagina)
        footerLines += 2;
    if (m_PrintPageNumber)
        footerLines += 1;
    const ReportLayout report(printer, content, units, m_HeaderLayout, m_TableLayout, m_Report, m_ColumnCount,
                              footerLines);

    int sheets = 0;
    // The first sheet is the page the painter began on; every later sheet calls newPage. After a
    // picture sheet, the report starts on sheet two.
    const auto nextSheet = [&]() {
        if (sheets++ > 0)
            return printer.newPage();
        return true;
    };

    if (!picture.isNull()) {
        nextSheet();
        // Scaled to fit the content area, keeping the aspect ratio, and centred in it.
        const QSizeF size = QSizeF(picture.size()).scaled(content.size(), Qt::KeepAspectRatio);
        const QRectF target(content.left() + (content.width() - size.width()) / 2,
                            content.top() + (content.height() - size.height()) / 2, size.width(), size.height());
        painter.drawImage(target, picture);
    }

    QFont footerFont(QString::fromLatin1(kLayoutFontName));
    footerFont.setPointSizeF(kFooterFontSize);
    const qreal footerLine = QFontMetricsF(footerFont, &printer).lineSpacing();
    const int pages = report.PageCount();
    for (int page = 0; page < pages; ++page) {
        if (!nextSheet()) {
            painter.end();
            return false;
        }
        report.PaintPage(painter, page);
        if (footerLines == 0)
            continue;
        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        // Footer text starts one block gap below FooterTop, with the rule halfway between.
        qreal y = report.FooterTop() + units.twips(kBlockGap);
        QPen rule(Qt::black);
        rule.setWidthF(units.line(1));
        painter.setPen(rule);
        painter.drawLine(QPointF(content.left(), y - units.twips(kBlockGap) / 2),
                         QPointF(content.right(), y - units.twips(kBlockGap) / 2));
        if (m_PrintNotePiePagina) {
            for (const QString &note : {m_NotePiePagina1, m_NotePiePagina2}) {
                painter.drawText(QRectF(content.left(), y, content.width(), footerLine),
                                 Qt::AlignLeft | Qt::AlignVCenter, note);
                y += footerLine;
            }
        }
        if (m_PrintPageNumber) {
            painter.drawText(QRectF(content.left(), y, content.width(), footerLine),
                             Qt::AlignHCenter | Qt::AlignVCenter, GetResourceText(kTextPageNumber, {page + 1, pages}));
        }
    }

    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return false;
    // The count includes the heading picture's sheet.
    m_PrintedPages = sheets;
    return true;
}
