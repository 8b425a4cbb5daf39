/*
 * Shows several PDF files as one run of pages in a preview window and sends them to a printer.
 * PdfPages holds the loaded documents and paints each page as a picture; MergePreview owns a
 * printer and a preview widget, and uses the same paint method for the screen at up to 150 dpi and
 * for paper at up to 300. Loading comes first, because the window's constructor sizes its printer
 * by the first page and asks for a first painting at once.
 */
#include "documents/merge/PdfPages.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

PdfPages::PdfPages() = default;
// Defined here, where QPdfDocument is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
PdfPages::~PdfPages() = default;

// Replaces what was loaded before. It stops at the first file that cannot be read or has no page,
// with the earlier documents kept and files() already naming all of them, so the pages are
// complete only after an empty result.
QString PdfPages::load(const QStringList &files)
{
    m_documents.clear();
    m_files = files;
    for (const QString &file : files) {
        auto document = std::make_unique<QPdfDocument>();
        if (document->load(file) != QPdfDocument::Error::None || document->pageCount() < 1)
            return u"无法读取转换后的 PDF 文档：%1"_s.arg(file);
        m_documents.push_back(std::move(document));
    }
    return {};
}

int PdfPages::pageCount() const
{
    int count = 0;
    for (const auto &d : m_documents)
        count += d->pageCount();
    return count;
}

// Page sizes come in points, 72 to the inch: an A4 page is about 595 by 842.
static QPageSize PageSizeOf(const QPdfDocument &document, int page)
{
    return QPageSize(document.pagePointSize(page), QPageSize::Point);
}

void PdfPages::preparePrinter(QPrinter *printer) const
{
    // Full page mode puts the origin at the paper's edge. The page pictures bring their own
    // margins, so the printer's would be added to them.
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!m_documents.empty())
        printer->setPageSize(PageSizeOf(*m_documents.front(), 0));
    // The size already tells how the page lies: a page of 842 by 595 points is wide as it stands,
    // and Landscape would swap its sides again.
    printer->setPageOrientation(QPageLayout::Portrait);
}

void PdfPages::paint(QPrinter *printer, int maxDpi) const
{
    // The preview hands over its printer already painting, prepared before.
    if (!printer->paintingActive())
        preparePrinter(printer);
    QPainter painter;
    // Starting the painter opens the first sheet, so newPage is called from the second page on.
    // Documents of two and three pages give one begin and four newPage calls. With no document the
    // painter is never started.
    bool first = true;
    for (const auto &document : m_documents) {
        for (int page = 0; page < document->pageCount(); ++page) {
            if (!first) {
                // The size must be set before newPage, since it applies to the sheet about to
                // begin.
                const QPageSize size = PageSizeOf(*document, page);
                if (!printer->pageLayout().pageSize().isEquivalentTo(size))
                    printer->setPageSize(size);
                printer->newPage();
            } else if (!painter.begin(printer)) {
                return;
            }
            first = false;
            const QSizeF points = document->pagePointSize(page);
            const int dpi = qMin(maxDpi, printer->resolution());
            // At 150 dpi an A4 page of 595 by 842 points becomes 1240 by 1754 pixels. Without the
            // limit a 1200 dpi printer would ask for 9917 by 14033.
            const QSize pixels = (points * dpi / 72.0).toSize();
            const QImage image = document->render(page, pixels);
            // The picture is stretched over the whole sheet, so a lower dpi costs sharpness but
            // not size. White goes first because the rendered page can be transparent where
            // nothing is drawn.
            const QRect target = painter.viewport();
            painter.fillRect(target, Qt::white);
            painter.drawImage(target, image);
        }
    }
    if (painter.isActive())
        painter.end();
}

MergePreview::MergePreview(const PdfPages &pages, QWidget *parent)
    : QDialog(parent)
    , m_pages(pages)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"MergePreview"_s);
    setWindowTitle(u"打印预览"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Shown like the program's other print preview.
    setWindowState(Qt::WindowMaximized);
    m_pages.preparePrinter(m_printer.get());

    QFont songti(u"宋体"_s);
    songti.setPointSizeF(9);
    auto *buttons = new QHBoxLayout;
    // Each entry refers to the member pointer itself, so the loop below fills cmdPrevious and the
    // others as it creates the buttons.
    const struct {
        StyledButton *&button;
        const char16_t *name;
        const char16_t *caption;
    } captions[] = {
        {cmdPrevious, u"cmdPrevious", u"上一页"},
        {cmdNext, u"cmdNext", u"下一页"},
        {cmdPrint, u"cmdPrint", u"打印"},
        {cmdClose, u"cmdClose", u"退出"},
    };
    for (const auto &c : captions) {
        c.button = new StyledButton(QString::fromUtf16(c.caption), this);
        c.button->setObjectName(QString::fromUtf16(c.name));
        c.button->setFont(songti);
        c.button->setFixedSize(twipsToPixels(855), twipsToPixels(375));
        // Push buttons in a dialog are auto-default, and Enter could otherwise press one of them.
        c.button->setAutoDefault(false);
        buttons->addWidget(c.button);
    }
    lblPage = new QLabel(this);
    lblPage->setObjectName(u"lblPage"_s);
    lblPage->setFont(songti);
    lblPage->setForegroundRole(QPalette::Highlight);
    buttons->addSpacing(twipsToPixels(240));
    buttons->addWidget(lblPage);
    buttons->addStretch();

    vp = new QPrintPreviewWidget(m_printer.get(), this);
    vp->setObjectName(u"vp"_s);
    vp->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The preview needs no more detail than a screen shows.
    connect(vp, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter *printer) { m_pages.paint(printer, 150); });
    // The label also has to follow page changes made inside the widget, not just those made with
    // the buttons.
    connect(vp, &QPrintPreviewWidget::previewChanged, this, &MergePreview::showPageLabel);
    connect(vp, &QPrintPreviewWidget::previewChanged, this, &MergePreview::showPageTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, twipsToPixels(45), 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(vp, 1);

    connect(cmdPrevious, &QPushButton::clicked, this, &MergePreview::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &MergePreview::cmdNext_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &MergePreview::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after the connections, because it asks for the pages through paintRequested.
    vp->updatePreview();
}

MergePreview::~MergePreview() = default;

// Pages count from 1 and the widget ignores a number out of range, so on page 1 the request for
// page 0 changes nothing.
void MergePreview::cmdPrevious_Click()
{
    vp->setCurrentPage(vp->currentPage() - 1);
    showPageLabel();
}

void MergePreview::cmdNext_Click()
{
    vp->setCurrentPage(vp->currentPage() + 1);
    showPageLabel();
}

// The dialog works on the same printer that paint receives. As it is not painting yet, paint
// prepares it again, so page size, margins and orientation follow the document while the chosen
// printer stays.
void MergePreview::cmdPrint_Click()
{
    QPrintDialog dialog(m_printer.get(), this);
    if (ShowModal(&dialog) == QDialog::Accepted)
        m_pages.paint(m_printer.get(), 300);
}

void MergePreview::showPageTop()
{
    // Fitting a page to the width centres the view on the page, so a page
    // taller than the window would first show its blank middle. After each
    // new fit (the first layout, a change of the window's width) the view
    // goes to the top of the current page; the operator's own scrolling,
    // which changes no scale, is left alone.
    auto *view = vp->findChild<QGraphicsView *>();
    // m11 is the horizontal scale. The remembered value starts at 0, which no fitted view has, so
    // the first fit gets through.
    if (!view || !view->scene() || view->transform().m11() == m_fittedScale)
        return;
    m_fittedScale = view->transform().m11();
    QList<QRectF> pages;
    // Items without a parent are taken as the pages. The scene does not list them in page order,
    // so they are sorted by their top edge.
    for (const QGraphicsItem *item : view->scene()->items()) {
        if (!item->parentItem())
            pages << item->sceneBoundingRect();
    }
    std::sort(pages.begin(), pages.end(),
        [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    const int index = vp->currentPage() - 1;
    if (index < 0 || index >= pages.size())
        return;
    QScrollBar *bar = view->verticalScrollBar();
    // The mapped y is the distance from the window's top to the page's top. With the bar at 500
    // and y at -120, the bar moves to 380.
    bar->setValue(bar->value() + view->mapFromScene(pages.at(index).topLeft()).y());
}

void MergePreview::showPageLabel()
{
    lblPage->setText(u"第 %1 页，共 %2 页"_s.arg(vp->currentPage()).arg(vp->pageCount()));
    lblPage->adjustSize();
}
