#pragma once

// The boundary of the Popup library as a host sees it: result codes, class
// and interface ids, the interfaces and the exported entry points. Hosts
// include only this header and PopupCreator.h; the library itself is loaded
// at run time and never linked.

#include <QString>
#include <QUuid>

#include <cstdint>

class QObject;

namespace Popup {

using HRESULT = std::int32_t;
using VARIANT_BOOL = std::int16_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151u);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline const QUuid LIBID_Popup {u"{21C276B2-1E17-4027-84E0-C3E805F9EAF6}"};
inline const QUuid GUID_IconType {u"{6D082492-9B23-48B7-99DE-45B0BE979005}"};
inline const QUuid IID__DisplayMsg {u"{E55DC118-5BD0-4F18-9CCA-0716E17371F8}"};
inline const QUuid CLSID_DisplayMsg {u"{9E171472-459C-416F-AE6B-1A15C5B05BE5}"};
inline const QUuid IID_IUnknown {u"{00000000-0000-0000-C000-000000000046}"};
inline const QUuid IID_IDispatch {u"{00020400-0000-0000-C000-000000000046}"};
inline const QUuid IID_IClassFactory {u"{00000001-0000-0000-C000-000000000046}"};

inline constexpr char16_t ProgID_DisplayMsg[] = u"Popup.DisplayMsg";

enum IconType : std::int32_t {
    vbExclamation = 48,
    vbCritical = 16,
    vbInformation = 64,
    vbNone = 0,
};

class IUnknown {
public:
    virtual HRESULT QueryInterface(const QUuid &iid, void **ppv) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **ppv) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Every argument is passed by reference, as the automation interface passes
// them: popUpBalloon writes the finished title back into its caller's text.
class _DisplayMsg : public IUnknown {
public:
    virtual HRESULT popUpBalloon(QString &Message, QString &title, std::int32_t &Icon,
        VARIANT_BOOL &showClose, std::int16_t &autoCloseTime, std::int16_t &fontSize,
        QString &fontFace, VARIANT_BOOL &PutAtCurrentMousePos, std::int16_t &XinPixels,
        std::int16_t &YinPixels, VARIANT_BOOL &Button1, QString &Caption1, VARIANT_BOOL &Button2,
        QString &Caption2, VARIANT_BOOL &Button3, QString &Caption3, QObject *&FormX,
        VARIANT_BOOL &vbMod, std::int16_t &intBoxes, QString &Style)
        = 0;
    virtual HRESULT DisplayAlert(QObject *&FormX, QString &MessageText, QString &MessageContent,
        QString &MessageUrl, std::int32_t &Duration, std::int32_t &Sound, QString *result)
        = 0;

protected:
    ~_DisplayMsg() = default;
};

// The arguments of popUpBalloon with the defaults of the optional ones, for
// hosts that name only what they set.
struct BalloonArgs {
    QString Message;
    QString title;
    std::int32_t Icon = vbNone;
    VARIANT_BOOL showClose = VARIANT_TRUE;
    std::int16_t autoCloseTime = 0;
    std::int16_t fontSize = 8;
    QString fontFace = QStringLiteral(u"MS Sans Serif");
    VARIANT_BOOL PutAtCurrentMousePos = VARIANT_TRUE;
    std::int16_t XinPixels = 0;
    std::int16_t YinPixels = 0;
    VARIANT_BOOL Button1 = VARIANT_FALSE;
    QString Caption1;
    VARIANT_BOOL Button2 = VARIANT_FALSE;
    QString Caption2;
    VARIANT_BOOL Button3 = VARIANT_FALSE;
    QString Caption3;
    QObject *FormX = nullptr;
    VARIANT_BOOL vbMod = VARIANT_TRUE;
    std::int16_t intBoxes = 1;
    QString Style = QStringLiteral(u"Balloon");
};

inline HRESULT popUpBalloon(_DisplayMsg &obj, BalloonArgs &a)
{
    return obj.popUpBalloon(a.Message, a.title, a.Icon, a.showClose, a.autoCloseTime, a.fontSize,
        a.fontFace, a.PutAtCurrentMousePos, a.XinPixels, a.YinPixels, a.Button1, a.Caption1,
        a.Button2, a.Caption2, a.Button3, a.Caption3, a.FormX, a.vbMod, a.intBoxes, a.Style);
}

// The exported entry points, looked up by these names.
using DllGetClassObjectFn = HRESULT (*)(const QUuid &clsid, const QUuid &iid, void **ppv);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

} // namespace Popup
