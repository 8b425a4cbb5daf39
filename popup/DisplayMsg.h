#pragma once

// The creatable class of the library. An object holds no state of its own:
// every call opens a new window, which lives until it closes.

#include "popup/PopupApi.h"

#include <atomic>

class DisplayMsg final : public Popup::_DisplayMsg {
public:
    DisplayMsg();
    DisplayMsg(const DisplayMsg &) = delete;
    DisplayMsg &operator=(const DisplayMsg &) = delete;

    Popup::HRESULT QueryInterface(const QUuid &iid, void **ppv) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    Popup::HRESULT popUpBalloon(QString &Message, QString &title, std::int32_t &Icon,
        Popup::VARIANT_BOOL &showClose, std::int16_t &autoCloseTime, std::int16_t &fontSize,
        QString &fontFace, Popup::VARIANT_BOOL &PutAtCurrentMousePos, std::int16_t &XinPixels,
        std::int16_t &YinPixels, Popup::VARIANT_BOOL &Button1, QString &Caption1,
        Popup::VARIANT_BOOL &Button2, QString &Caption2, Popup::VARIANT_BOOL &Button3,
        QString &Caption3, QObject *&FormX, Popup::VARIANT_BOOL &vbMod, std::int16_t &intBoxes,
        QString &Style) override;
    Popup::HRESULT DisplayAlert(QObject *&FormX, QString &MessageText, QString &MessageContent,
        QString &MessageUrl, std::int32_t &Duration, std::int32_t &Sound, QString *result) override;

private:
    ~DisplayMsg();
    std::atomic<std::uint32_t> m_refs {1};
};
