#pragma once

#include "core/print/ReportDocument.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class StyledButton;
class VSFlexGrid;

// The print preview that every print of a grid goes through: the title lines,
// the grid and the footer, page by page, with page set-up, zoom, title editing
// and printing. The document is rebuilt each time the window is activated.
class frmVSPrintReport : public QDialog {
    Q_OBJECT

public:
    explicit frmVSPrintReport(QWidget *parent = nullptr);
    ~frmVSPrintReport() override;

    // The one preview window of the program, loaded at the first access; it
    // unloads itself when closed.
    static frmVSPrintReport &Instance();
    static bool isLoaded();

    // The calling protocol of every print command: refuses a grid without a
    // row below its header row, else sets the members and shows the preview
    // modally. Orientation 1 is landscape, 0 portrait.
    static bool PrintGrid(VSFlexGrid *grid, const QString &title1, const QString &title2,
        const QVariant &footer, int orientation);

    QPointer<VSFlexGrid> VsGrid;
    QString strReportTitle1;
    QString strReportTitle2;
    QVariant strReportFooter1;

    QPrintPreviewWidget *vp;
    StyledButton *CurtButton1;
    StyledButton *CurtButton2;
    StyledButton *CurtButton3;
    StyledButton *CurtButton4;
    StyledButton *CurtButton5;
    StyledButton *CurtButton6;
    QLabel *Label1;
    QLabel *lblPage;
    // The preview's zoom choices: whole page, page width, two pages, several pages.
    QComboBox *cboZoom;

    // 1 landscape, 0 portrait: the layout flag callers set on the print control.
    void setOrientationFlag(int flag);
    int orientationFlag() const;
    QPrinter *printer() const { return m_printer.get(); }
    // The document of the last build.
    const ReportDocument &document() const { return m_document; }
    // The footer as it prints: a date in the short date format, anything else as text.
    QString footerText() const;

    void Form_Load();
    void Form_Activate();
    void RenderReport(QPrinter *printer);
    // Prints the document page by page under a progress window whose 取消
    // stops the print after the page in hand.
    void PrintDocument(QPrinter *printer);
    void CurtButton1_Click();
    void CurtButton2_Click();
    void CurtButton3_Click();
    void CurtButton4_Click();
    void CurtButton5_Click();
    void CurtButton6_Click();
    void vp_Click(Qt::MouseButton button);
    void cboZoom_Click(int index);

    int currentPage() const;
    int pageCount() const;

    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPageLabel();
    void showNavigationLabel();
    void showZoomCaption();

    std::unique_ptr<QPrinter> m_printer;
    ReportDocument m_document;
    bool m_printing = false;
};
