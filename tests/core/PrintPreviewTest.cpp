/*
 * Lays a grid out as a report and checks its pages, the zoom, printing and the title dialog of the
 * preview window. Page contents are read by painting onto a device that records texts, and PDF
 * output is judged by counting the page objects in the file. The fixture hands the grid, titles,
 * footer and orientation to the form and then calls Form_Activate, which builds the pages from
 * them. A test that changes the grid or the orientation has to call it again before it reads
 * pages. Modal dialogs are answered by a callback on the scripted desktop, which plays the user.
 */
#include "core/Globals.h"
#include "core/print/frmTitleStep.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A paint device that keeps the texts drawn on it, in drawing order.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // At 72 dots per inch one device unit is one point, the unit of the page layout. The square of
    // 842 is as long as the long side of an A4 page and so takes either orientation.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 842;
        case PdmHeight:
            return 842;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // The owner holds this engine as a member, so the plain pointer cannot outlive it.
        explicit Engine(TextRecorder *owner)
            : m_owner(owner)
        {
        }
        // QPainter refuses to start on a device whose engine returns false here.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        // State, pictures and polygons are dropped: fonts and colours are checked on the
        // document's items instead, and only texts are recorded.
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        // One text can arrive in pieces (one per font it needs); a piece that
        // goes on where the last one ended belongs to the same text.
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The check for an empty list comes first because last() needs an entry. Suppose a
            // piece starts at x 100 and is 30 wide: a piece at 130.2 on the same baseline is
            // appended to it, while one at 135 opens a new entry.
            if (!m_owner->texts.isEmpty() && qAbs(p.y() - m_lastEnd.y()) < 0.01
                && qAbs(p.x() - m_lastEnd.x()) < 0.5)
                m_owner->texts.last() += item.text();
            else
                m_owner->texts << item.text();
            // Set for joined pieces as well, so a third piece is measured from the end of the
            // second.
            m_lastEnd = QPointF(p.x() + item.width(), p.y());
        }
        Type type() const override { return User; }

    private:
        TextRecorder *m_owner;
        QPointF m_lastEnd;
    };
    // Mutable because paintEngine() is const but has to return a pointer through which the painter
    // can change the engine.
    mutable Engine m_engine {this};
};

// Pages count from 0. Empty paragraphs leave no trace here, since no text is drawn for them; they
// can be seen only in the items of the document. The painter is ended before the recorder goes out
// of scope.
QStringList pageTexts(const ReportDocument &doc, int page)
{
    TextRecorder recorder;
    QPainter painter(&recorder);
    doc.paintPage(painter, page);
    painter.end();
    return recorder.texts;
}

// Returns -1 if the file cannot be opened, which no expected count equals.
int pdfPageCount(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so binary parts of the file do no harm. The word
    // boundary keeps the /Type /Pages node of the page tree out of the count.
    return int(
        QString::fromLatin1(pdf.readAll()).count(QRegularExpression(u"/Type\\s*/Page\\b"_s)));
}

// A detail grid as the list loaders leave it: header, a hidden id column, rows.
void fillGrid(VSFlexGrid &grid, int rows)
{
    // Cutting the grid down to its header first lets a test refill a grid that already has rows.
    grid.setRows(1);
    grid.setCols(4);
    const QStringList header {u"ID"_s, u"合同编号"_s, u"合同名称"_s, u"金额"_s};
    for (int c = 0; c < 4; ++c) {
        grid.setTextMatrix(0, c, header[c]);
        grid.setColWidth(c, 1800);
    }
    grid.setColHidden(0, true);
    for (int i = 1; i <= rows; ++i) {
        // AddItem appends row i, so the row height can be set only after it.
        grid.AddItem({u"id%1"_s.arg(i), u"HT-%1"_s.arg(i, 4, 10, QChar(u'0')), u"合同%1"_s.arg(i),
            QString::number(i * 100)});
        grid.setRowHeight(i, 280);
    }
}

class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 120 rows are enough for several pages, which the navigation, zoom and cancel tests
        // depend on.
        fillGrid(grid, 120);
        form.VsGrid = &grid;
        form.strReportTitle1 = u"合同信息清单"_s;
        form.strReportTitle2 = u"二〇二四年"_s;
        form.strReportFooter1 = QDate(2024, 3, 5);
        form.setOrientationFlag(0);
        form.resize(1000, 800);
        form.show();
        // Comes last, because the titles, footer and orientation set above go into the pages built
        // here.
        form.Form_Activate();
    }

    // Declared before the form, which keeps a pointer to it: members are destroyed in reverse
    // order, so the grid outlives the form.
    VSFlexGrid grid;
    frmVSPrintReport form;
};

TEST_F(PrintPreviewTest, PagesHoldTitlesCellsAndFooter)
{
    const ReportDocument &doc = form.document();
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_EQ(form.pageCount(), doc.pageCount());

    // The recorder skips the empty paragraph, so the subtitle comes second here but is item 2 of
    // the page.
    const QStringList first = pageTexts(doc, 0);
    ASSERT_GE(first.size(), 6);
    EXPECT_EQ(first.mid(0, 5),
        (QStringList {
            u"合同信息清单"_s, u"二〇二四年"_s, u"合同编号"_s, u"合同名称"_s, u"金额"_s}));
    EXPECT_TRUE(first.contains(u"HT-0001"_s));
    EXPECT_TRUE(first.contains(u"合同1"_s));
    EXPECT_FALSE(first.contains(u"id1"_s)); // hidden column
    EXPECT_EQ(doc.page(0)[0].font.family(), u"黑体"_s);
    EXPECT_TRUE(doc.page(0)[0].font.bold());
    EXPECT_EQ(doc.page(0)[0].font.pointSizeF(), 14);
    EXPECT_EQ(doc.page(0)[1].text, u""_s); // the empty paragraph under the title
    EXPECT_EQ(doc.page(0)[2].font.pointSizeF(), 11);
    EXPECT_FALSE(doc.page(0)[2].font.bold());

    // The header row heads every page; the footer closes the last one.
    const QStringList last = pageTexts(doc, doc.pageCount() - 1);
    // The titles are not repeated: a later page begins directly with the column headers.
    EXPECT_EQ(last.mid(0, 3), (QStringList {u"合同编号"_s, u"合同名称"_s, u"金额"_s}));
    EXPECT_TRUE(last.contains(u"HT-0120"_s));
    EXPECT_EQ(last.last(), u"2024-3-5"_s);
    EXPECT_EQ(doc.page(doc.pageCount() - 1).last().font.pointSizeF(), 9);

    // Every row is printed once.
    int rows = 0;
    // The pattern is anchored at both ends and matches only whole contract numbers. A row lost or
    // repeated at a page break would move the sum away from 120.
    for (int p = 0; p < doc.pageCount(); ++p)
        rows += int(pageTexts(doc, p).filter(QRegularExpression(u"^HT-\\d{4}$"_s)).size());
    EXPECT_EQ(rows, 120);
}

TEST_F(PrintPreviewTest, StylesAndMergedRowsPrintAsTheGridShowsThem)
{
    fillGrid(grid, 3);
    grid.setRowBold(1, true);
    grid.setRowForeColor(2, QColor(0, 0, 255));
    grid.setRowBackColor(2, QColor(225, 253, 254));
    // Adds an empty row 4 after the three filled ones; the loop then gives its cells equal text so
    // that they can merge.
    grid.AddItem({});
    for (int c = 0; c < 4; ++c)
        grid.setTextMatrix(4, c, u"设置错误:"_s);
    grid.setMergeRow(4, true);
    // The pages built in SetUp still show the old 120 rows, so the report is laid out again before
    // its items are read.
    form.Form_Activate();
    const QList<ReportDocument::Item> &items = form.document().page(0);
    // Gives a copy of the first item with this text, or a default item when there is none. A
    // missing text then fails the checks on bold, colour and width.
    auto find = [&](const QString &text) {
        for (const auto &item : items)
            if (item.text == text)
                return item;
        return ReportDocument::Item {};
    };
    EXPECT_TRUE(find(u"HT-0001"_s).font.bold());
    EXPECT_FALSE(find(u"HT-0002"_s).font.bold());
    EXPECT_EQ(find(u"HT-0002"_s).fore, QColor(0, 0, 255));
    EXPECT_EQ(find(u"HT-0002"_s).back, QColor(225, 253, 254));
    // One cell across the three shown columns, 1800 twips (90 points) each.
    EXPECT_EQ(pageTexts(form.document(), 0).count(u"设置错误:"_s), 1);
    EXPECT_DOUBLE_EQ(find(u"设置错误:"_s).rect.width(), 270.0);
    EXPECT_DOUBLE_EQ(find(u"HT-0001"_s).rect.width(), 90.0);
}

TEST_F(PrintPreviewTest, RendersToAPdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The report is laid out for the printer passed in. Afterwards document() describes the
    // landscape pages, while pageCount() still gives the number of pages in the portrait preview.
    form.RenderReport(&printer);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const auto pages = QString::fromLatin1(bytes).count(QRegularExpression(u"/Type\\s*/Page\\b"_s));
    EXPECT_EQ(pages, form.document().pageCount());
    // Landscape pages are lower than the portrait preview's, so there are more.
    EXPECT_GT(pages, form.pageCount());
    EXPECT_EQ(pageTexts(form.document(), 0).first(), u"合同信息清单"_s);
}

TEST_F(PrintPreviewTest, PageLabelAndNavigation)
{
    const int count = form.pageCount();
    EXPECT_EQ(form.windowTitle(), u"打印预览 (100%)"_s);
    // 100% is none of the four choices, so the box has no selection and shows the figure as its
    // placeholder.
    EXPECT_EQ(form.cboZoom->currentIndex(), -1);
    EXPECT_EQ(form.cboZoom->placeholderText(), u"100%"_s);
    EXPECT_EQ(form.lblPage->text(), u"第 1 页 (共 %1 页)"_s.arg(count));
    // Going back from the first page changes nothing, not even the wording of the label. After a
    // real page turn the label switches to its second form.
    form.CurtButton1_Click(); // already on the first page
    EXPECT_EQ(form.lblPage->text(), u"第 1 页 (共 %1 页)"_s.arg(count));
    form.CurtButton2_Click();
    EXPECT_EQ(form.currentPage(), 2);
    EXPECT_EQ(form.lblPage->text(), u"当前页号: 2  (总页数:%1)"_s.arg(count));
    // Starts on page 2 and clicks more often than there are pages left, to prove that the last
    // page is the stop.
    for (int i = 0; i < count + 2; ++i)
        form.CurtButton2_Click();
    EXPECT_EQ(form.currentPage(), count);
    form.CurtButton1_Click();
    EXPECT_EQ(form.currentPage(), count - 1);

    // A click on the page zooms in, a right click out again.
    form.vp_Click(Qt::LeftButton);
    EXPECT_GT(form.vp->zoomFactor(), 1.0);
    EXPECT_NE(form.windowTitle(), u"打印预览 (100%)"_s);
    form.vp_Click(Qt::RightButton);
    EXPECT_EQ(form.windowTitle(), u"打印预览 (100%)"_s);

    EXPECT_EQ(form.orientationFlag(), 0);
    form.setOrientationFlag(1);
    EXPECT_EQ(form.orientationFlag(), 1);
    // The flag alone does not rebuild the pages. A landscape page holds fewer rows, so the count
    // rises once the report is laid out again.
    form.Form_Activate();
    EXPECT_GT(form.pageCount(), count);
}

TEST_F(PrintPreviewTest, ZoomChoicesSetTheZoom)
{
    // With only two pages, the views of two pages and of all pages could come out at the same
    // size, and the last comparison of zooms would prove nothing.
    ASSERT_GE(form.pageCount(), 3);
    QComboBox *choices = form.cboZoom;
    QStringList captions;
    for (int i = 0; i < choices->count(); ++i)
        captions << choices->itemText(i);
    EXPECT_EQ(captions,
        (QStringList {u"按整页显示"_s, u"按页宽显示"_s, u"按两页显示"_s, u"按多页显示"_s}));

    using P = QPrintPreviewWidget;
    // Each key works from the selection left by the step before, so the order matters. Home at the
    // end returns to the first choice, whose zoom must match the one measured at the start.
    const struct {
        Qt::Key key;
        int choice;
        P::ViewMode view;
        P::ZoomMode zoom;
    } steps[] = {
        {Qt::Key_Home, 0, P::SinglePageView, P::FitInView},
        {Qt::Key_Down, 1, P::SinglePageView, P::FitToWidth},
        {Qt::Key_Down, 2, P::FacingPagesView, P::FitInView},
        {Qt::Key_Down, 3, P::AllPagesView, P::FitInView},
        {Qt::Key_Home, 0, P::SinglePageView, P::FitInView},
    };
    QList<double> zooms;
    // The choices are made by real key presses, so the path from the box to the preview is tested
    // too.
    choices->setFocus();
    for (const auto &step : steps) {
        QTest::keyClick(choices, step.key);
        EXPECT_EQ(choices->currentIndex(), step.choice);
        EXPECT_EQ(form.vp->viewMode(), step.view) << step.choice;
        EXPECT_EQ(form.vp->zoomMode(), step.zoom) << step.choice;
        EXPECT_EQ(form.windowTitle(), u"打印预览 (%1%)"_s.arg(qRound(form.vp->zoomFactor() * 100)));
        zooms << form.vp->zoomFactor();
    }
    // A portrait page fits the window by its height: by its width it shows
    // larger, two pages and then all pages side by side smaller.
    EXPECT_LT(zooms[0], zooms[1]);
    EXPECT_LT(zooms[2], zooms[0]);
    EXPECT_LT(zooms[3], zooms[2]);
    EXPECT_DOUBLE_EQ(zooms[4], zooms[0]);

    // A zoom by click is none of the choices.
    form.vp_Click(Qt::LeftButton);
    EXPECT_EQ(choices->currentIndex(), -1);
    EXPECT_EQ(choices->placeholderText(), u"%1%"_s.arg(qRound(form.vp->zoomFactor() * 100)));
}

TEST_F(PrintPreviewTest, PrintShowsEachPageAndCancelStopsAfterThePageInHand)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"print.pdf"_s);
    // The output goes to a file before the report is laid out again, so the page count taken below
    // belongs to this output.
    form.printer()->setOutputFormat(QPrinter::PdfFormat);
    form.printer()->setOutputFileName(file);
    form.Form_Activate();
    const int count = form.pageCount();
    ASSERT_GE(count, 3);

    ScriptedDesktopGuard desktop;
    // Stands in for the user at the print dialog; returning Accepted lets the printing begin.
    desktop->onModal = [](QDialog *dialog) {
        EXPECT_NE(qobject_cast<QPrintDialog *>(dialog), nullptr);
        return int(QDialog::Accepted);
    };
    // Looked up by name each time, because the progress window exists only during a print and the
    // lookup gives null at other times.
    auto progress = [this] { return form.findChild<QDialog *>(u"PrintProgress"_s); };
    auto progressText = [&] { return progress()->findChild<QLabel *>(u"lblPrinting"_s)->text(); };

    // Every turn of the event loop while printing sees the page in hand; the
    // preview window activated meanwhile leaves the print alone.
    QStringList shown;
    QTimer watch;
    // An interval of 0 fires on each turn of the event loop. A text is kept only when it differs
    // from the last one, which leaves one entry per page however many turns a page takes.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (progress() && progress()->isVisible()
            && (shown.isEmpty() || shown.last() != progressText())) {
            shown << progressText();
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&form, &activate);
        }
    });
    // Has to start before the click, since the click returns only when the whole print is over.
    watch.start(0);
    QTest::mouseClick(form.CurtButton4, Qt::LeftButton);
    watch.stop();
    QStringList expected;
    for (int p = 1; p <= count; ++p)
        expected << u"正在打印第 %1  页"_s.arg(p);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(pdfPageCount(file), count);
    // The window is gone after the print, not merely hidden.
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(form.lblPage->text(), u"当前页号: 1  (总页数:%1)"_s.arg(count));

    // 取消 while the first page prints: that page is the whole output.
    ASSERT_TRUE(QFile::remove(file));
    // A failed ASSERT inside the callback leaves only the callback. This flag tells the test
    // whether Cancel was really clicked.
    bool clicked = false;
    // Queued before the print starts, so it runs on the first turn of the event loop, while page 1
    // is in hand. That page is completed and the loop stops after it, which gives a file of one
    // page.
    QTimer::singleShot(0, &form, [&] {
        QDialog *window = progress();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), u"打印输出"_s);
        EXPECT_EQ(progressText(), u"正在打印第 1  页"_s);
        auto *cancel = window->findChild<QPushButton *>(u"cmdCancel"_s);
        EXPECT_EQ(cancel->text(), u"取消"_s);
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
    });
    QTest::mouseClick(form.CurtButton4, Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(pdfPageCount(file), 1);
}

TEST_F(PrintPreviewTest, TitleDialogChangesOrKeepsTheTitles)
{
    ScriptedDesktopGuard desktop;
    // The dialog opens with the current titles. Its fields are changed and confirmed through its
    // own button handler, as a user would do it.
    desktop->onModal = [](QDialog *dialog) {
        auto *step = qobject_cast<frmTitleStep *>(dialog);
        EXPECT_NE(step, nullptr);
        EXPECT_EQ(step->windowTitle(), u"标题设置 "_s);
        EXPECT_EQ(step->Text1->text(), u"合同信息清单"_s);
        EXPECT_EQ(step->Text2->text(), u"二〇二四年"_s);
        step->Text1->setText(u"新标题"_s);
        step->Text2->setText(u""_s);
        step->Command1_Click();
        return int(QDialog::Accepted);
    };
    form.CurtButton6_Click();
    EXPECT_EQ(form.strReportTitle1, u"新标题"_s);
    // An empty subtitle still takes its paragraph.
    const QList<ReportDocument::Item> &page = form.document().page(0);
    // Items 0 to 2 are the title, the empty paragraph and the now empty subtitle, so the first
    // column header stays at index 3.
    EXPECT_EQ(page[0].text, u"新标题"_s);
    EXPECT_EQ(page[1].text, u""_s);
    EXPECT_EQ(page[2].text, u""_s);
    EXPECT_EQ(page[3].text, u"合同编号"_s);

    // The changed text must not reach the form after a cancel, so title and page keep what the
    // first dialog set.
    desktop->onModal = [](QDialog *dialog) {
        auto *step = qobject_cast<frmTitleStep *>(dialog);
        step->Text1->setText(u"不要"_s);
        step->Command2_Click();
        return int(QDialog::Rejected);
    };
    form.CurtButton6_Click();
    EXPECT_EQ(form.strReportTitle1, u"新标题"_s);
    EXPECT_EQ(form.document().page(0)[0].text, u"新标题"_s);
}

TEST(PrintGridTest, EmptyGridIsRefusedAndAFullOneShown)
{
    ScriptedDesktopGuard desktop;
    gSysTitle = QString::fromUtf16(SysTitleText);
    VSFlexGrid grid;
    // Leaves a header and no rows, which counts as nothing to print: the call shows a message,
    // returns false and loads no form.
    fillGrid(grid, 0);
    EXPECT_FALSE(
        frmVSPrintReport::PrintGrid(&grid, u"合同收付情况列表"_s, {}, QDate(2024, 3, 5), 0));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"没有要输出的内容。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
    EXPECT_EQ(desktop->messages[0].buttons(), vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_FALSE(frmVSPrintReport::isLoaded());

    fillGrid(grid, 2);
    // The form is checked inside the callback, while PrintGrid is showing it. It is activated by
    // hand first, because its page count is read next; two rows fit on one page.
    desktop->onModal = [&grid](QDialog *dialog) {
        auto *form = qobject_cast<frmVSPrintReport *>(dialog);
        EXPECT_EQ(form->VsGrid, &grid);
        EXPECT_EQ(form->orientationFlag(), 1);
        EXPECT_EQ(form->footerText(), u"2024-3-5"_s);
        form->Form_Activate();
        EXPECT_EQ(form->pageCount(), 1);
        form->CurtButton5_Click();
        return int(QDialog::Rejected);
    };
    // True means that the report was shown; the dialog's Rejected result does not matter.
    EXPECT_TRUE(frmVSPrintReport::PrintGrid(&grid, u"合同信息清单"_s, {}, QDate(2024, 3, 5), 1));
    EXPECT_EQ(desktop->modalsShown.size(), 1);
    // Still the one message from the refusal above, so the second call added none.
    EXPECT_EQ(desktop->messages.size(), 1);
}

} // namespace
