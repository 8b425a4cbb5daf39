#include "popup/PopupCreator.h"

#include "popup/PopupRegistry.h"

#include <QLibrary>

namespace PopupCreator {

Popup::HRESULT CreateObject(const QString &progId, const QUuid &iid, void **ppv)
{
    if (!ppv)
        return Popup::E_POINTER;
    *ppv = nullptr;
    const PopupRegistry::ClassEntry entry = PopupRegistry::FindProgID(progId);
    if (entry.hr != Popup::S_OK)
        return entry.hr;

    // The library stays loaded for the rest of the process: windows it opened
    // may outlive every object the host holds.
    QLibrary library(entry.libraryPath);
    if (!library.load())
        return Popup::CO_E_DLLNOTFOUND;
    auto getClassObject
        = reinterpret_cast<Popup::DllGetClassObjectFn>(library.resolve("DllGetClassObject"));
    if (!getClassObject)
        return Popup::CO_E_ERRORINDLL;

    void *factory = nullptr;
    Popup::HRESULT hr = getClassObject(entry.clsid, Popup::IID_IClassFactory, &factory);
    if (hr != Popup::S_OK)
        return hr;
    auto *classFactory = static_cast<Popup::IClassFactory *>(factory);
    hr = classFactory->CreateInstance(nullptr, iid, ppv);
    classFactory->Release();
    return hr;
}

} // namespace PopupCreator
