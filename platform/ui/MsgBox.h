#pragma once

#include <QString>

// Button sets, icons and default buttons of a message box, combined with |,
// and the answers it gives: the values the system's windows are written in.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

inline constexpr int MsgBoxButtonsMask = 0x0F;
inline constexpr int MsgBoxIconMask = 0xF0;
inline constexpr int MsgBoxDefaultMask = 0xF00;

// Shows a message box through the desktop seam and returns the answer.
int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = QString());
