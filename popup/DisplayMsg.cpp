/*
 * Lets a host load the library at run time, create a reference-counted object and open balloon or
 * notice windows through it. DllGetClassObject hands out the one static factory, whose
 * CreateInstance makes the object; each call on that object then builds a window of its own.
 * Objects and server locks raise a shared count, and DllCanUnloadNow agrees to unloading only
 * while it is zero. The registration entry points pass the library's own path to the registry code
 * or ask it to remove the entry.
 */
#include "popup/DisplayMsg.h"

#include "popup/Module.h"
#include "popup/PopupRegistry.h"
#include "popup/frmBalloon.h"
#include "popup/frmSlideNotice.h"

#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

using namespace Qt::StringLiterals;
using namespace Popup;

namespace Module {

namespace {
// Atomic because objects may be created and released on different threads.
std::atomic<int> count {0};
}

void Lock()
{
    ++count;
}
void Unlock()
{
    --count;
}
int Count()
{
    return count;
}

} // namespace Module

DisplayMsg::DisplayMsg()
{
    Module::Lock();
}

DisplayMsg::~DisplayMsg()
{
    Module::Unlock();
}

HRESULT DisplayMsg::QueryInterface(const QUuid &iid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    // All three ids get the same pointer, and the reference added here is the caller's to release.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__DisplayMsg) {
        *ppv = static_cast<_DisplayMsg *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t DisplayMsg::AddRef()
{
    return ++m_refs;
}

std::uint32_t DisplayMsg::Release()
{
    // The new count is kept in a local because m_refs is gone once the object has deleted itself.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DisplayMsg::popUpBalloon(QString &Message, QString &title, std::int32_t &Icon,
    VARIANT_BOOL &showClose, std::int16_t &autoCloseTime, std::int16_t &fontSize, QString &fontFace,
    VARIANT_BOOL &PutAtCurrentMousePos, std::int16_t &XinPixels, std::int16_t &YinPixels,
    VARIANT_BOOL &Button1, QString &Caption1, VARIANT_BOOL &Button2, QString &Caption2,
    VARIANT_BOOL &Button3, QString &Caption3, QObject *&FormX, VARIANT_BOOL &vbMod,
    std::int16_t &intBoxes, QString &Style)
{
    // A QPointer turns null if the window is destroyed elsewhere, for instance along with its
    // owner during exec, so the later delete does no harm.
    QPointer<frmBalloon> balloon = new frmBalloon;
    balloon->objHost = FormX;
    balloon->stStyle = Style;
    // A modal balloon belongs to the host's window; owned from the start, so
    // that its placement below is kept.
    auto *owner = qobject_cast<QWidget *>(FormX);
    // The flags are passed along because setParent without them would make the balloon a child
    // inside the owner instead of a window.
    if (vbMod == VARIANT_TRUE && owner)
        balloon->setParent(owner->window(), balloon->windowFlags());

    // The set-up in order; the first step that fails skips the rest and the
    // balloon goes to the mouse cursor with what it has so far.
    const auto setUp = [&]() -> bool {
        if (title.isEmpty())
            title = u"Popup"_s;
        title += u"     "_s;

        QFont font = balloon->lblMsg->font();
        font.setFamily(fontFace);
        // Qt accepts only point sizes above zero, so anything lower becomes 1.
        font.setPointSize(fontSize > 0 ? fontSize : 1);
        balloon->lblMsg->setFont(font);
        balloon->SetLabelText(balloon->lblMsg, Message);
        font.setBold(true);
        balloon->lblTitle->setFont(font);
        balloon->SetLabelText(balloon->lblTitle, title);

        // Dividing by 16 maps 16, 48 and 64 to 1, 3 and 4. A value of 32 gives 2 and ends the
        // set-up, with the texts already in place but no sizing, buttons or timer.
        const int index = Icon / 16;
        if (Icon != vbNone && index != 1 && index != 3 && index != 4)
            return false;
        if (Icon != vbNone)
            balloon->imgIcon->setPixmap(frmBalloon::StockIcon(index));
        // Positions are in twips, 15 to the pixel: the icon's top is 24 or 28 pixels down, and the
        // title starts at 32 pixels beside an icon or at 8 without one.
        const QRectF icon = balloon->Twips(balloon->imgIcon);
        balloon->SetTwips(balloon->imgIcon, icon.left(), Icon == vbExclamation ? 360 : 420,
            icon.width(), icon.height());
        balloon->imgIcon->setVisible(Icon != 0);
        const QRectF t = balloon->Twips(balloon->lblTitle);
        balloon->SetTwips(balloon->lblTitle, Icon != 0 ? 480 : 120, t.top(), t.width(), t.height());

        balloon->FitToText();
        if (Style == u"Input"_s)
            balloon->InputLayout(intBoxes);
        if (Style == u"Balloon"_s) {
            balloon->cmdOK->setText(Caption1);
            balloon->cmdYes->setText(Caption2);
            balloon->cmdNo->setText(Caption3);
            balloon->imgX->setVisible(showClose != 0);
            // The interval is formed as a 16-bit value: 1 to 32 seconds.
            const int interval = int(autoCloseTime) * 1000;
            // 33 seconds would be 33000 and ends the set-up here, after the captions and close box
            // but before the buttons. Zero passes and starts no timer.
            if (interval < 0 || interval > 32767)
                return false;
            if (interval > 0)
                balloon->Timer1->start(interval);
            // Button1 alone shows one button, Button2 the Yes and No pair, and Button3 all three.
            balloon->cmdOK->setVisible(Button1 != 0 || Button3 == VARIANT_TRUE);
            balloon->cmdYes->setVisible(Button2 == VARIANT_TRUE || Button3 == VARIANT_TRUE);
            balloon->cmdNo->setVisible(Button2 == VARIANT_TRUE || Button3 == VARIANT_TRUE);
            balloon->ButtonLayout(
                Button1 == VARIANT_TRUE || Button2 == VARIANT_TRUE || Button3 == VARIANT_TRUE);
        }
        return true;
    };

    // setUp comes first so that it is never short-circuited away. A single zero coordinate is
    // enough to choose the cursor, so 0, 200 is not used as a position.
    const bool atCursor = !setUp() || PutAtCurrentMousePos != 0 || XinPixels == 0 || YinPixels == 0;
    const QPoint anchor = atCursor ? QCursor::pos() : QPoint(XinPixels, YinPixels);
    balloon->Place(anchor.x(), anchor.y());

    // A balloon that nothing on it could close gets its close box, so that
    // neither the user nor a host waiting on a modal balloon is stuck.
    if (balloon->cmdOK->isHidden() && balloon->cmdYes->isHidden() && balloon->cmdNo->isHidden()
        && balloon->imgX->isHidden() && !balloon->Timer1->isActive())
        balloon->imgX->setVisible(true);

    // A modal balloon blocks in exec and is deleted here; a modeless one deletes itself on
    // closing. With any other vbMod value the balloon is discarded unshown, and the call still
    // succeeds.
    if (vbMod == VARIANT_TRUE) {
        balloon->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        balloon->exec();
        delete balloon.data();
    } else if (vbMod == VARIANT_FALSE) {
        balloon->setAttribute(Qt::WA_DeleteOnClose);
        balloon->show();
    } else {
        delete balloon.data();
    }
    return S_OK;
}

HRESULT DisplayMsg::DisplayAlert(QObject *&FormX, QString &MessageText, QString &MessageContent,
    QString &MessageUrl, std::int32_t &Duration, std::int32_t &Sound, QString *result)
{
    if (result)
        result->clear();
    QPointer<frmSlideNotice> notice = new frmSlideNotice;
    notice->Display(MessageText, MessageContent, MessageUrl, Duration, Sound);
    // The notice may already be gone when Display returns, so the pointer is tested before the
    // host is stored.
    if (notice)
        notice->objHost = FormX;
    return S_OK;
}

namespace {

class DisplayMsgFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const QUuid &iid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // One factory lives as long as the library; only objects and locks count.
    std::uint32_t AddRef() override { return 2; }
    // The fixed numbers mean that holding the factory does not keep the library in use; a host
    // that needs that calls LockServer, and pairs each lock with an unlock.
    std::uint32_t Release() override { return 1; }

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *object = new DisplayMsg;
        const HRESULT hr = object->QueryInterface(iid, ppv);
        // Drops the reference the object was born with. After a successful query the caller's
        // remains; after a failed one this deletes the object.
        object->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            Module::Lock();
        else
            Module::Unlock();
        return S_OK;
    }
};

DisplayMsgFactory factory;

QString LibraryPath()
{
    // Looking up the address of a function in this library yields the file it was loaded from. An
    // empty result makes registration fail with E_FAIL.
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void *>(&LibraryPath), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

// C linkage keeps the plain names that hosts look up, and default visibility exports them even in
// a build that hides symbols.
#define POPUP_EXPORT extern "C" __attribute__((visibility("default")))

POPUP_EXPORT HRESULT DllGetClassObject(const QUuid &clsid, const QUuid &iid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (clsid != CLSID_DisplayMsg)
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, ppv);
}

POPUP_EXPORT HRESULT DllCanUnloadNow()
{
    return Module::Count() == 0 ? S_OK : S_FALSE;
}

POPUP_EXPORT HRESULT DllRegisterServer()
{
    const QString path = LibraryPath();
    if (path.isEmpty())
        return E_FAIL;
    return PopupRegistry::RegisterPopup(path);
}

POPUP_EXPORT HRESULT DllUnregisterServer()
{
    return PopupRegistry::UnregisterPopup();
}
