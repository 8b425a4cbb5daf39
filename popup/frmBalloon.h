#pragma once

// The balloon: a borderless, always-on-top window with a tail that points at
// its anchor, holding a title, a message and either answer buttons or input
// boxes. It calls its host back by method name and closes itself.

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmBalloon : public QDialog {
    Q_OBJECT

public:
    frmBalloon();
    ~frmBalloon() override;

    QPointer<QObject> objHost;
    QString stStyle;

    QLabel *lblTitle = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *imgIcon = nullptr;
    QLabel *imgX = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdYes = nullptr;
    QPushButton *cmdNo = nullptr;
    QLineEdit *txtInput = nullptr;
    QLineEdit *txtInput2 = nullptr;
    QTimer *Timer1 = nullptr;

    // Place and size of a control, and of the window, in twips.
    QRectF Twips(const QWidget *control) const;
    void SetTwips(QWidget *control, double left, double top, double width, double height);
    double WindowWidth() const { return m_width; }
    double WindowHeight() const { return m_height; }
    void Resize(double width, double height);
    void Move(double left, double top);

    // Fonts and texts; labels size themselves to their text.
    void SetLabelText(QLabel *label, const QString &text);
    static QPixmap StockIcon(int index);

    void FitToText();
    void InputLayout(int intBoxes);
    void ButtonLayout(bool anyButton);
    // Anchor in screen pixels; the tip of the tail lands on it unless the
    // window would cross the right or bottom edge of its screen.
    void Place(int x, int y);

    // Column ranges of the outline region, one per pixel row.
    static std::vector<std::pair<int, int>> RegionRows(int W, int H);
    void MakeBalloonRegion();

    void cmdOK_Click();
    void cmdYes_Click();
    void cmdNo_Click();
    void imgX_Click();
    void Timer1_Timer();

    // Whether the balloon has been answered or closed.
    bool Answered() const { return m_answered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void CallHost(const char *method, const QString &text);
    void Finish();

    QHash<const QWidget *, QRectF> m_twips;
    double m_width = 3600;
    double m_height = 1980;
    QPixmap m_close[3];
    bool m_answered = false;
};
