#include "core/print/frmVSPrintReport.h"

#include "core/Globals.h"
#include "core/SingleWindow.h"
#include "core/print/frmTitleStep.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

SingleWindow<frmVSPrintReport> s_instance;

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace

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

    vp = new QPrintPreviewWidget(m_printer.get(), this);
    vp->setObjectName(u"vp"_s);
    vp->move(0, twipsToPixels(450));
    vp->installEventFilter(this);
    if (auto *view = vp->findChild<QGraphicsView *>()) {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { showPageLabel(); });
    }
    connect(vp, &QPrintPreviewWidget::paintRequested, this, &frmVSPrintReport::RenderReport);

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
    if (!grid || grid->Rows() < 2) {
        MsgBox(u"没有要输出的内容。"_s, vbOKOnly | vbQuestion, gSysTitle);
        return false;
    }
    frmVSPrintReport &form = Instance();
    form.VsGrid = grid;
    form.strReportTitle1 = title1;
    form.strReportTitle2 = title2;
    form.strReportFooter1 = footer;
    form.setOrientationFlag(orientation);
    ShowModal(&form);
    return true;
}

void frmVSPrintReport::setOrientationFlag(int flag)
{
    vp->setOrientation(flag == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int frmVSPrintReport::orientationFlag() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}

QString frmVSPrintReport::footerText() const
{
    switch (strReportFooter1.typeId()) {
    case QMetaType::QDate:
        return strReportFooter1.toDate().toString(u"yyyy-M-d"_s);
    case QMetaType::QDateTime: {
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

void frmVSPrintReport::Form_Activate()
{
    QCoreApplication::processEvents();
    vp->updatePreview();
    lblPage->setText(u"第 %1 页 (共 %2 页)"_s.arg(currentPage()).arg(pageCount()));
    lblPage->adjustSize();
    showZoomCaption();
}

void frmVSPrintReport::RenderReport(QPrinter *printer)
{
    const QSizeF page = printer->pageLayout().paintRect(QPageLayout::Point).size();
    m_document.layout(VsGrid, strReportTitle1, strReportTitle2, footerText(), page);
    QPainter painter(printer);
    for (int i = 0; i < m_document.pageCount(); ++i) {
        if (i > 0)
            printer->newPage();
        m_document.paintPage(painter, i);
    }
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
    vp->updatePreview();
    showNavigationLabel();
}

void frmVSPrintReport::CurtButton4_Click()
{
    if (pageCount() >= 1) {
        QPrintDialog dialog(m_printer.get(), this);
        if (ShowModal(&dialog) == QDialog::Accepted)
            vp->print();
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
    showZoomCaption();
}

void frmVSPrintReport::done(int result)
{
    VsGrid.clear();
    QDialog::done(result);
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
        vp->setGeometry(0, top, width(), std::max(0, height() - top));
    }
    return QDialog::event(event);
}

bool frmVSPrintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != vp) {
        auto *view = vp->findChild<QGraphicsView *>();
        if (view && watched == view->viewport()) {
            vp_Click(static_cast<QMouseEvent *>(event)->button());
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::KeypadModifier) {
            // Keypad + and - zoom the preview, as Ctrl+Up and Ctrl+Down do.
            if (key->key() == Qt::Key_Plus) {
                vp->zoomIn();
                showZoomCaption();
                return true;
            }
            if (key->key() == Qt::Key_Minus) {
                vp->zoomOut();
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

void frmVSPrintReport::showNavigationLabel()
{
    lblPage->setText(u"当前页号: %1  (总页数:%2)"_s.arg(currentPage()).arg(pageCount()));
    lblPage->adjustSize();
}

void frmVSPrintReport::showZoomCaption()
{
    setWindowTitle(u"打印预览 (%1%)"_s.arg(qRound(vp->zoomFactor() * 100)));
}
