/*
 * Shows a grid as a print preview in one shared modal window and prints it from there. The
 * caller's grid, titles and footer are stored in the window, and the grid is laid out whenever the
 * preview asks to be painted. Preview and print use the same QPrinter, so a flag holds off
 * rebuilding on activation while a print is running. Closing the window lets go of the grid and
 * gives up the shared instance, so the next call starts with a new window.
 */
#include "core/print/frmVSPrintReport.h"

#include "core/Globals.h"
#include "core/SingleWindow.h"
#include "core/print/frmTitleStep.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The preview window in use. done() makes it forget a window that closes, so Instance() doesn't
// hand out one that is about to be deleted.
SingleWindow<frmVSPrintReport> s_instance;

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// What each zoom choice makes of the preview, in the order of the choices.
const struct {
    QPrintPreviewWidget::ViewMode view;
    QPrintPreviewWidget::ZoomMode zoom;
} zoomChoices[] = {
    {QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FitInView},
    {QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FitToWidth},
    {QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::FitInView},
    {QPrintPreviewWidget::AllPagesView, QPrintPreviewWidget::FitInView},
};

// The window that tells which page is printing. Its 取消, Escape and close box
// only mark the print as cancelled: the window stays until the page in hand is
// done and the print ends.
class PrintProgress : public QDialog {
public:
    explicit PrintProgress(QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(u"PrintProgress"_s);
        setWindowTitle(u"打印输出"_s);
        setWindowModality(Qt::ApplicationModal);
        setMinimumWidth(twipsToPixels(3600));
        lblPrinting = new QLabel(this);
        lblPrinting->setObjectName(u"lblPrinting"_s);
        lblPrinting->setAlignment(Qt::AlignCenter);
        cmdCancel = new QPushButton(u"取消"_s, this);
        cmdCancel->setObjectName(u"cmdCancel"_s);
        // Otherwise Enter would press 取消, as a dialog makes an auto-default button its default.
        cmdCancel->setAutoDefault(false);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(lblPrinting);
        layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
        connect(cmdCancel, &QPushButton::clicked, this, &PrintProgress::reject);
    }

    void setPage(int page) { lblPrinting->setText(u"正在打印第 %1  页"_s.arg(page)); }
    bool cancelled() const { return m_cancelled; }

    // QDialog brings Escape and the close box here as well. Not calling the base version is what
    // keeps the window open; the print loop reads the mark before it starts another page.
    void reject() override
    {
        m_cancelled = true;
        cmdCancel->setEnabled(false);
    }

private:
    QLabel *lblPrinting;
    QPushButton *cmdCancel;
    bool m_cancelled = false;
};

} // namespace

// The window has no layout: its widgets are placed here in twips, and event() fits the preview and
// the zoom box to the window's size.
frmVSPrintReport::frmVSPrintReport(QWidget *parent)
    : QDialog(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"frmVSPrintReport"_s);
    setWindowTitle(u"打印预览"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    QFont songti(u"宋体"_s);
    songti.setPointSizeF(9);
    // Each entry refers to a button member, which the loop fills in. The left edges are 855 twips
    // apart, the width of a button, so the buttons stand side by side; CurtButton6 comes before
    // CurtButton5 on the bar.
    const struct {
        StyledButton *&button;
        const char16_t *name;
        const char16_t *caption;
        int left;
    } buttons[] = {
        {CurtButton1, u"CurtButton1", u"上一页", 45},
        {CurtButton2, u"CurtButton2", u"下一页", 900},
        {CurtButton3, u"CurtButton3", u"页面设置", 1755},
        {CurtButton4, u"CurtButton4", u"打印", 2610},
        {CurtButton6, u"CurtButton6", u"标题设置", 3465},
        {CurtButton5, u"CurtButton5", u"退出", 4320},
    };
    for (const auto &b : buttons) {
        b.button = new StyledButton(QString::fromUtf16(b.caption), this);
        b.button->setObjectName(QString::fromUtf16(b.name));
        b.button->setFont(songti);
        b.button->setGeometry(twipsRect(b.left, 45, 855, 375));
        // Keeps Enter from pressing a button that the user didn't choose.
        b.button->setAutoDefault(false);
    }
    Label1 = new QLabel(u"单击鼠标左键右键可以放大或缩小报表"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setStyleSheet(u"color: grey;"_s);
    Label1->move(twipsToPixels(5280), twipsToPixels(120));
    Label1->adjustSize();
    lblPage = new QLabel(this);
    lblPage->setObjectName(u"lblPage"_s);
    lblPage->setFont(songti);
    lblPage->setForegroundRole(QPalette::Highlight);
    lblPage->move(twipsToPixels(8760), twipsToPixels(120));
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(u"cboZoom"_s);
    cboZoom->setFont(songti);
    cboZoom->addItems({u"按整页显示"_s, u"按页宽显示"_s, u"按两页显示"_s, u"按多页显示"_s});
    // With no choice selected the box shows its placeholder, which showZoomCaption sets to the
    // current percentage.
    cboZoom->setCurrentIndex(-1);
    cboZoom->adjustSize();
    cboZoom->resize(cboZoom->width(), twipsToPixels(375));
    // activated is sent for the user's picks and not for setCurrentIndex, so clearing the box in
    // code doesn't change the zoom.
    connect(cboZoom, &QComboBox::activated, this, &frmVSPrintReport::cboZoom_Click);

    vp = new QPrintPreviewWidget(m_printer.get(), this);
    vp->setObjectName(u"vp"_s);
    vp->move(0, twipsToPixels(450));
    vp->installEventFilter(this);
    // The preview widget keeps its pages in an inner graphics view. Mouse presses arrive at that
    // view's viewport and keys at the view, so both need the filter. Its scroll bar tells when
    // another page comes into sight.
    if (auto *view = vp->findChild<QGraphicsView *>()) {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { showPageLabel(); });
    }
    connect(vp, &QPrintPreviewWidget::paintRequested, this, &frmVSPrintReport::RenderReport);
    // The fitting zoom choices change the zoom as the window changes size.
    connect(vp, &QPrintPreviewWidget::previewChanged, this, &frmVSPrintReport::showZoomCaption);

    connect(CurtButton1, &QPushButton::clicked, this, &frmVSPrintReport::CurtButton1_Click);
    connect(CurtButton2, &QPushButton::clicked, this, &frmVSPrintReport::CurtButton2_Click);
    connect(CurtButton3, &QPushButton::clicked, this, &frmVSPrintReport::CurtButton3_Click);
    connect(CurtButton4, &QPushButton::clicked, this, &frmVSPrintReport::CurtButton4_Click);
    connect(CurtButton5, &QPushButton::clicked, this, &frmVSPrintReport::CurtButton5_Click);
    connect(CurtButton6, &QPushButton::clicked, this, &frmVSPrintReport::CurtButton6_Click);
    Form_Load();
}

frmVSPrintReport::~frmVSPrintReport() = default;

frmVSPrintReport &frmVSPrintReport::Instance()
{
    return s_instance.get();
}

bool frmVSPrintReport::isLoaded()
{
    return s_instance.exists();
}

bool frmVSPrintReport::PrintGrid(VSFlexGrid *grid, const QString &title1, const QString &title2,
    const QVariant &footer, int orientation)
{
    // A grid with a single heading row counts as empty too.
    if (!grid || grid->Rows() < 2) {
        MsgBox(u"没有要输出的内容。"_s, vbOKOnly | vbQuestion, gSysTitle);
        return false;
    }
    frmVSPrintReport &form = Instance();
    form.VsGrid = grid;
    form.strReportTitle1 = title1;
    form.strReportTitle2 = title2;
    form.strReportFooter1 = footer;
    // Comes after the fields above, because setting the orientation rebuilds the preview, and that
    // lays out the grid and texts stored there.
    form.setOrientationFlag(orientation);
    // Don't use form after this call: done() has scheduled the window for deletion by then.
    ShowModal(&form);
    // True means that the preview was shown, whether or not anything was printed.
    return true;
}

void frmVSPrintReport::setOrientationFlag(int flag)
{
    // Goes through the preview widget, which sets the printer's orientation and redraws the pages
    // with it. A flag of 1 is landscape, any other value portrait.
    vp->setOrientation(flag == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int frmVSPrintReport::orientationFlag() const
{
    // Read from the printer, so a change made in the page setup dialog shows here too.
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}

QString frmVSPrintReport::footerText() const
{
    switch (strReportFooter1.typeId()) {
    case QMetaType::QDate:
        return strReportFooter1.toDate().toString(u"yyyy-M-d"_s);
    case QMetaType::QDateTime: {
        // A date-time at exactly midnight prints as a date alone; one second later it prints with
        // its time, 0:00:01.
        const QDateTime t = strReportFooter1.toDateTime();
        return t.time() == QTime(0, 0) ? t.date().toString(u"yyyy-M-d"_s)
                                       : t.toString(u"yyyy-M-d H:mm:ss"_s);
    }
    default:
        return strReportFooter1.toString();
    }
}

void frmVSPrintReport::Form_Load()
{
    m_printer->setDocName(u"打印文档"_s);
    vp->setZoomMode(QPrintPreviewWidget::CustomZoom);
    vp->setZoomFactor(1.0);
    lblPage->clear();
}

// Runs each time the window becomes active and again after the title dialog, so the preview is
// rebuilt from the current grid and titles.
void frmVSPrintReport::Form_Activate()
{
    // Rebuilding the preview swaps the printer's engine, which must not happen
    // while a print paints on the same printer.
    if (m_printing)
        return;
    // Lets waiting paint and resize events through, so the window can appear before the pages are
    // built.
    QCoreApplication::processEvents();
    vp->updatePreview();
    // The page numbers are read after the rebuild, which may have changed how many pages there
    // are.
    lblPage->setText(u"第 %1 页 (共 %2 页)"_s.arg(currentPage()).arg(pageCount()));
    lblPage->adjustSize();
    showZoomCaption();
}

void frmVSPrintReport::RenderReport(QPrinter *printer)
{
    // The layout works in points, so the printable area is asked for in points and not in device
    // pixels.
    const QSizeF page = printer->pageLayout().paintRect(QPageLayout::Point).size();
    m_document.layout(VsGrid, strReportTitle1, strReportTitle2, footerText(), page);
    QPainter painter(printer);
    for (int i = 0; i < m_document.pageCount(); ++i) {
        // A page is started between two pages; doing it after the last one would add a blank
        // sheet.
        if (i > 0)
            printer->newPage();
        m_document.paintPage(painter, i);
    }
}

void frmVSPrintReport::PrintDocument(QPrinter *printer)
{
    if (m_printing)
        return;
    // The print keeps a document of its own, since the preview's may be rebuilt
    // while the event loop turns; the preview's is reused when it fits the paper.
    const QSizeF page = printer->pageLayout().paintRect(QPageLayout::Point).size();
    ReportDocument document = m_document;
    // The print dialog can change the paper, and page breaks made for another size wouldn't fit
    // it.
    if (document.pageCount() == 0 || document.pageSize() != page)
        document.layout(VsGrid, strReportTitle1, strReportTitle2, footerText(), page);
    QPainter painter;
    // When the printer can't start, the function ends before the flag is set or the progress
    // window appears.
    if (!painter.begin(printer))
        return;
    // Set before the progress window shows, since windows changing focus can activate the preview.
    // Locals go in reverse order, so the flag is reset after that window is gone, on every way
    // out.
    const QScopedValueRollback printing(m_printing, true);
    PrintProgress progress(this);
    progress.show();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            // Asked before a new page begins, so no page is left half painted. If 取消 is pressed
            // while page 3 is announced, page 3 still prints and page 4 doesn't.
            if (progress.cancelled())
                break;
            printer->newPage();
        }
        progress.setPage(i + 1);
        // A turn between pages keeps the windows answering and lets 取消 in.
        QCoreApplication::processEvents();
        document.paintPage(painter, i);
    }
    // Closes the print job with the pages painted so far, after a cancel as well.
    painter.end();
}

int frmVSPrintReport::currentPage() const
{
    return vp->currentPage();
}

int frmVSPrintReport::pageCount() const
{
    return vp->pageCount();
}

void frmVSPrintReport::CurtButton1_Click()
{
    if (currentPage() <= 1)
        return;
    vp->setCurrentPage(currentPage() - 1);
    // Changing the page can scroll the view, and that writes the other page label. Called last,
    // this wording is the one that stays.
    showNavigationLabel();
}

void frmVSPrintReport::CurtButton2_Click()
{
    if (currentPage() >= pageCount())
        return;
    vp->setCurrentPage(currentPage() + 1);
    showNavigationLabel();
}

void frmVSPrintReport::CurtButton3_Click()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    ShowModal(&dialog);
    // The dialog changes the printer that the preview draws on, so the pages have to be laid out
    // again for the new paper or margins.
    vp->updatePreview();
    showNavigationLabel();
}

void frmVSPrintReport::CurtButton4_Click()
{
    if (pageCount() >= 1) {
        QPrintDialog dialog(m_printer.get(), this);
        // The dialog stores its choices in the shared printer, which is then printed on directly.
        if (ShowModal(&dialog) == QDialog::Accepted)
            PrintDocument(m_printer.get());
    }
    showNavigationLabel();
}

void frmVSPrintReport::CurtButton5_Click()
{
    close();
}

void frmVSPrintReport::CurtButton6_Click()
{
    frmTitleStep dialog(this, this);
    ShowModal(&dialog);
    // Lays the pages out again with the new titles; after a cancel it gives the same pages as
    // before.
    Form_Activate();
}

void frmVSPrintReport::vp_Click(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        vp->zoomIn();
    else if (button == Qt::RightButton)
        vp->zoomOut();
    else
        return;
    // The zoom no longer matches one of the choices, so the selection is cleared and the
    // percentage shows instead.
    cboZoom->setCurrentIndex(-1);
    showZoomCaption();
}

void frmVSPrintReport::cboZoom_Click(int index)
{
    // The index picks a row of zoomChoices, so a new entry in the box needs its row at the same
    // position there.
    if (index < 0 || index >= int(std::size(zoomChoices)))
        return;
    vp->setViewMode(zoomChoices[index].view);
    vp->setZoomMode(zoomChoices[index].zoom);
    showZoomCaption();
}

// Each way of closing the dialog ends here. The grid is let go first, as it belongs to the caller.
void frmVSPrintReport::done(int result)
{
    VsGrid.clear();
    QDialog::done(result);
    // Just the shared window deletes itself; one created elsewhere is left to its owner. The
    // deletion is put off because this method is still running on the object.
    if (s_instance.peek() == this) {
        s_instance.forget();
        deleteLater();
    }
}

bool frmVSPrintReport::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    if (event->type() == QEvent::Resize) {
        const int top = twipsToPixels(450);
        // The preview fills the window below the 450-twip button bar; max keeps the height from
        // going negative in a very low window.
        vp->setGeometry(0, top, width(), std::max(0, height() - top));
        cboZoom->move(width() - cboZoom->width() - twipsToPixels(45), twipsToPixels(45));
    }
    return QDialog::event(event);
}

bool frmVSPrintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != vp) {
        auto *view = vp->findChild<QGraphicsView *>();
        if (view && watched == view->viewport()) {
            vp_Click(static_cast<QMouseEvent *>(event)->button());
            // The press is used up here, so the view doesn't act on it as well.
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plus and minus on the main keyboard lack this modifier and pass through unchanged.
        if (key->modifiers() & Qt::KeypadModifier) {
            // Keypad + and - zoom the preview, as Ctrl+Up and Ctrl+Down do.
            if (key->key() == Qt::Key_Plus) {
                vp->zoomIn();
                cboZoom->setCurrentIndex(-1);
                showZoomCaption();
                return true;
            }
            if (key->key() == Qt::Key_Minus) {
                vp->zoomOut();
                cboZoom->setCurrentIndex(-1);
                showZoomCaption();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVSPrintReport::showPageLabel()
{
    lblPage->setText(u"第 %1 页 (共 %2 页)"_s.arg(currentPage()).arg(pageCount()));
    lblPage->adjustSize();
}

// The wording used after a button, as opposed to showPageLabel, which follows the scrolling.
void frmVSPrintReport::showNavigationLabel()
{
    lblPage->setText(u"当前页号: %1  (总页数:%2)"_s.arg(currentPage()).arg(pageCount()));
    lblPage->adjustSize();
}

void frmVSPrintReport::showZoomCaption()
{
    // A factor of 0.456 shows as 46%. The last percent sign is plain text, since arg replaces just
    // %1.
    const QString percent = u"%1%"_s.arg(qRound(vp->zoomFactor() * 100));
    setWindowTitle(u"打印预览 ("_s + percent + u')');
    // A zoom that is none of the choices shows in the box as its percentage,
    // so the box never stands empty.
    cboZoom->setPlaceholderText(percent);
}
