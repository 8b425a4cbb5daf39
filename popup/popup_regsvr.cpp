// Registers or unregisters a Popup library file, as the platform's
// registration tool does: popup_regsvr [-u] /path/libPopup.so

#include "popup/PopupApi.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Every "-u" is taken out wherever it stands, so it may also follow the path; exactly one
    // argument must then remain.
    const bool unregister = args.removeAll(u"-u"_s) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: popup_regsvr [-u] /path/libPopup.so\n");
        return 2;
    }
    // QLibrary looks up a bare file name on the system's library paths; the absolute path ties it
    // to the current directory instead.
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    QLibrary library(path);
    if (!library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 3;
    }
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<Popup::DllRegisterServerFn>(library.resolve(entry));
    if (!fn) {
        std::fprintf(stderr, "%s: no entry point %s\n", qPrintable(path), entry);
        return 4;
    }
    const Popup::HRESULT hr = fn();
    std::printf("%s 0x%08X\n", entry, static_cast<unsigned>(hr));
    // 1 means the entry point ran and failed; 2 to 4 mean it was never called.
    return hr == Popup::S_OK ? 0 : 1;
}
