#pragma once

#include "reports/ReportKinds.h"

#include <QWidget>

class DatePicker;
class QLabel;
class StyledButton;
class ToolBar;
class VSFlexGroup;

// One statistics report in a work window of its own: the toolbar, the period
// bar and the report grid. Every request opens a new window; the window keeps
// its request, so a re-query with the dates unchanged builds what its opener
// built, and one with other dates builds the kind for the new period.
class frmReport : public QWidget {
    Q_OBJECT

public:
    explicit frmReport(QWidget *parent = nullptr);
    ~frmReport() override;

    ToolBar *Toolbar1;
    QWidget *Picture1; // the period bar
    QLabel *Label34;
    DatePicker *DTPicker13;
    QLabel *Label33;
    DatePicker *DTPicker14;
    StyledButton *CurtButton1;
    VSFlexGroup *VSFlexGroup1;

    // The report kind key.
    QString Tag() const { return m_request.kind; }
    const ReportRequest &request() const { return m_request; }
    // Takes the opener's request: the kind, its terms and the period into the
    // pickers; shows the kind's action button.
    void setRequest(const ReportRequest &request);

    // Rebuilds the grid. A failure shows its description and leaves the grid
    // with its header row alone; false then, and when nothing was built.
    bool Requery();
    // Whether a build is filling the grid (it gives the event loop turns).
    bool isBuilding() const { return m_building; }

    void CurtButton1_Click();
    void Toolbar1_ButtonClick(const QString &key);
    // Print through the preview under the kind's title.
    void dy();
    // Export to a workbook opened with its associated program.
    void dc();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void closeWindow();
    void approvePaymentLine();
    void approveDelivery();
    void settlePaymentLine();

    ReportRequest m_request;
    bool m_building = false;
    bool m_closePending = false;
};

// Opens a new report window for the request when the operator holds the
// permission to open statistics (the refusal is shown otherwise), shows it in
// the work area and runs its first build. A request whose kind names no report
// opens nothing. The window returned lives until the operator closes it.
frmReport *OpenReport(const ReportRequest &request, const QString &caption);
