#pragma once

// The notice that slides up at the lower right corner of the screen, stays
// for its display time and slides away. It never calls its host.

#include "popup/CGradient.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QTimer;

class frmSlideNotice : public QWidget {
    Q_OBJECT

public:
    frmSlideNotice();
    ~frmSlideNotice() override;

    QPointer<QObject> objHost;

    // Returns once the notice is fully open. A notice that cannot be shown
    // (display time out of range) unloads itself at once.
    void Display(const QString &MessageText, const QString &MessageContent,
        const QString &MessageUrl, std::int32_t Duration, std::int32_t Sound);

    void SlideOpen();
    void SlideClose();

    void tmrAlert_Timer();
    void lblAlert_Click();
    void Label2_Click();
    void Label4_Click();
    void Image1_Click();

    static QString SupplierAddress();

    // Controls under their own names.
    QWidget *picBackground = nullptr;
    QLabel *lblAlert = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *tmrAlert = nullptr;

    std::int32_t Slot = 0;
    // Place and size in twips, stepped exactly; the window follows at whole pixels.
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool isClosing() const { return m_closing; }
    const QPixmap &Picture() const { return m_picture; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ApplyGeometry();
    void Unload();
    void SetUnderline(QLabel *label, bool on);

    std::unique_ptr<CGradient> m_gradient;
    QPixmap m_picture;
    QPixmap m_closeNormal;
    QPixmap m_closeHover;
    double m_borderHeight = 0;
    bool m_closing = false;
    bool m_unloaded = false;
};
