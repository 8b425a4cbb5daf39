#pragma once

// The per-user registry file that stands in for the system's class registry:
// which library file serves a class id and which class id a ProgID names.

#include "popup/PopupApi.h"

#include <QString>

namespace PopupRegistry {

// $ZENTARO_REGISTRY when set, otherwise zentaro/registry.ini in the user's
// configuration folder.
QString FilePath();

// Writes the class, ProgID, interface and type library entries of the Popup
// library at libraryPath; removes exactly those entries.
Popup::HRESULT RegisterPopup(const QString &libraryPath);
Popup::HRESULT UnregisterPopup();

struct ClassEntry {
    Popup::HRESULT hr = Popup::REGDB_E_CLASSNOTREG;
    QUuid clsid;
    QString libraryPath;
};

// The class id of a ProgID and the library that serves it, checked: the file
// must belong to the user and be writable by nobody else, and the library
// path must be absolute.
ClassEntry FindProgID(const QString &progId);
ClassEntry FindClass(const QUuid &clsid);

} // namespace PopupRegistry
