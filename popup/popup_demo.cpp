// A small host of the Popup library: creates Popup.DisplayMsg by its ProgID,
// shows notices and balloons and prints what the library calls it back with.
//
//   popup_demo            a notice, then one balloon of each style
//   popup_demo --create   create the class, let one balloon time out, exit
//   popup_demo --show notices|balloon|input|input2|other   show and stay

#include "popup/PopupApi.h"
#include "popup/PopupCreator.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Popup;

// Q_INVOKABLE puts both methods into the meta-object, so a caller that holds only a QObject
// pointer can invoke them by name. Because the class is declared in a .cpp file, the moc output
// has to be included at the end of it.
class DemoHost : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void MsgBack(const QString &text) { Print("MsgBack", text); }
    Q_INVOKABLE void InputBack(const QString &text) { Print("InputBack", text); }

private:
    static void Print(const char *method, const QString &text)
    {
        std::printf("%s: %s\n", method, text.toUtf8().constData());
        // Flushing after each callback makes the line appear at once and in order, also when
        // stdout is a pipe and therefore fully buffered.
        std::fflush(stdout);
    }
};

namespace {

void Notice(_DisplayMsg &msg, QObject *host, const QString &title, const QString &body,
    std::int32_t duration, std::int32_t sound)
{
    // The call gets local copies, so whatever it does to them cannot reach the const strings of
    // the caller.
    QString text = title, content = body, url = u"https://www.example.com/notice"_s;
    QString result;
    msg.DisplayAlert(host, text, content, url, duration, sound, &result);
}

// Builds the arguments for one balloon. Any style other than "Balloon" and "Input" takes the last
// branch and gets only a title and a message; the remaining members keep their BalloonArgs
// defaults.
BalloonArgs Balloon(QObject *host, const QString &style, VARIANT_BOOL modal)
{
    BalloonArgs a;
    a.FormX = host;
    a.Style = style;
    a.vbMod = modal;
    a.PutAtCurrentMousePos = VARIANT_FALSE;
    a.XinPixels = 300;
    a.YinPixels = 200;
    if (style == u"Balloon"_s) {
        a.title = u"合同提醒"_s;
        a.Message = u"合同 HT-2024-017 的付款计划今天到期。\n是否现在登记收款？"_s;
        a.Icon = vbInformation;
        a.Button2 = VARIANT_TRUE;
        a.Caption2 = u"是(&Y)"_s;
        a.Caption3 = u"否(&N)"_s;
    } else if (style == u"Input"_s) {
        a.title = u"输入"_s;
        a.Message = u"请输入合同编号和金额:"_s;
        a.Icon = vbExclamation;
        // Two input boxes are the default of the demo; "--show input" lowers this to 1 afterwards,
        // while "--show input2" leaves it.
        a.intBoxes = 2;
    } else {
        a.title = u"消息"_s;
        a.Message = u"这是一条只有标题和正文的消息。"_s;
    }
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();

    void *object = nullptr;
    const HRESULT hr = PopupCreator::CreateObject(
        QString::fromUtf16(ProgID_DisplayMsg), IID__DisplayMsg, &object);
    if (hr != S_OK) {
        std::printf("CreateObject 0x%08X\n", static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("created %s\n", QString::fromUtf16(ProgID_DisplayMsg).toUtf8().constData());
    std::fflush(stdout);
    // The cast fits because IID__DisplayMsg was the interface asked for above. Each path below
    // calls Release exactly once when it has made its last call on msg.
    auto *msg = static_cast<_DisplayMsg *>(object);
    DemoHost host;

    if (args.contains(u"--create"_s)) {
        BalloonArgs a;
        a.Message = u"Created."_s;
        a.FormX = &host;
        a.vbMod = VARIANT_FALSE;
        a.autoCloseTime = 1;
        popUpBalloon(*msg, a);
        msg->Release();
        // Upper limit for the run: if a window is still visible after 10 seconds the process ends
        // with 3, whereas the poll below ends it with 0.
        QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(3); });
        // The balloon answers through MsgBack; leave once it has closed.
        QTimer poll;
        // Every 100 ms the top-level windows are looked through; one visible window is enough to
        // keep waiting.
        QObject::connect(&poll, &QTimer::timeout, &app, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    return;
            QCoreApplication::quit();
        });
        poll.start(100);
        return app.exec();
    }

    const int show = args.indexOf(u"--show"_s);
    // "--show" as the last argument has no value and falls through to the full demonstration
    // below.
    if (show >= 0 && show + 1 < args.size()) {
        const QString what = args.at(show + 1);
        if (what == u"notices"_s) {
            Notice(*msg, &host, u"新合同待审批"_s,
                u"合同 HT-2024-018《办公设备采购》已提交，等待您的审批。"_s, 60000, 101);
            Notice(*msg, &host, u"付款到期提醒"_s,
                u"3 笔付款计划将在 7 天内到期，请及时安排资金。"_s, 60000, 102);
        } else {
            // Both "input" and "input2" start with "input" and give the Input style; an unknown
            // word ends up as "Other".
            const QString style = what == u"balloon"_s ? u"Balloon"_s
                : what.startsWith(u"input"_s)          ? u"Input"_s
                                                       : u"Other"_s;
            BalloonArgs a = Balloon(&host, style, VARIANT_FALSE);
            if (what == u"input"_s)
                a.intBoxes = 1;
            popUpBalloon(*msg, a);
        }
        msg->Release();
        return app.exec();
    }

    Notice(*msg, &host, u"Popup 演示"_s, u"右下角的通知会在 5 秒后自动滑下。"_s, 5000, 103);
    for (const QString &style : {u"Balloon"_s, u"Input"_s, u"Other"_s}) {
        // The arguments are built anew for each style, so what one call leaves in them does not
        // carry over to the next. The title is printed after the call to show what the struct then
        // holds.
        BalloonArgs a = Balloon(&host, style, VARIANT_TRUE);
        popUpBalloon(*msg, a);
        std::printf("title written back: \"%s\"\n", a.title.toUtf8().constData());
        std::fflush(stdout);
    }
    msg->Release();
    return 0;
}

#include "popup_demo.moc"
