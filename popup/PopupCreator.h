#pragma once

// What a host links to create a Popup class by its ProgID: the class is found
// in the user's registry file, its library loaded and its factory asked.

#include "popup/PopupApi.h"

namespace PopupCreator {

// On success *ppv holds one reference to the interface iid of a new object.
// REGDB_E_CLASSNOTREG when the ProgID or its class is not registered,
// E_ACCESSDENIED when the registry file or the path it names is not to be
// trusted, CO_E_DLLNOTFOUND when the library does not load.
Popup::HRESULT CreateObject(const QString &progId, const QUuid &iid, void **ppv);

} // namespace PopupCreator
