/*
 * Stores class registrations as groups of an INI file and turns a ProgID or class id back into a
 * library path. RegisterPopup and UnregisterPopup build their keys with the same group helpers, so
 * what one writes the other removes. FindProgID resolves a name to a class id and hands over to
 * FindClass, and both look at the file's owner and permissions before reading it. No settings
 * object is kept between calls.
 */
#include "popup/PopupRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PopupRegistry {

namespace {

// Registry keys and values share this one spelling, braces and upper case, so a group name built
// for a lookup matches the one written at registration.
QString Braced(const QUuid &id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

QString ClassGroup(const QUuid &clsid)
{
    return u"CLSID/"_s + Braced(clsid);
}
QString TypeLibGroup()
{
    return u"TypeLib/"_s + Braced(Popup::LIBID_Popup);
}
QString InterfaceGroup()
{
    return u"Interface/"_s + Braced(Popup::IID__DisplayMsg);
}
QString ProgIDGroup()
{
    return QString::fromUtf16(Popup::ProgID_DisplayMsg);
}

// A registry file that someone else could write would let them choose the
// library that every host loads into its own process.
bool Trusted(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    // The owner must be the effective user, so an ordinary user's process refuses a file owned by
    // root. Mode 0644 passes the next test, while 0664 fails on its group write bit.
    if (info.ownerId() != ::geteuid())
        return false;
    return !(info.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

Popup::HRESULT Sync(QSettings &reg)
{
    reg.sync();
    if (reg.status() != QSettings::NoError)
        return Popup::REGDB_E_WRITEREGDB;
    // The file exists once sync() has succeeded, so its mode can be set: read and write for the
    // owner only, which Trusted accepts.
    QFile::setPermissions(reg.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return Popup::S_OK;
}

} // namespace

QString FilePath()
{
    const QString env = qEnvironmentVariable("ZENTARO_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/zentaro/registry.ini"_s;
}

Popup::HRESULT RegisterPopup(const QString &libraryPath)
{
    // A relative path is resolved against the current folder now, because FindClass refuses one
    // that is not absolute.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    const QString file = FilePath();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return Popup::REGDB_E_WRITEREGDB;
    QSettings reg(file, QSettings::IniFormat);

    reg.beginGroup(TypeLibGroup() + u"/1.0"_s);
    reg.setValue(u"HelpString"_s, u"Msgbox Popup "_s);
    reg.setValue(u"Locale"_s, u"409"_s);
    reg.setValue(u"Path"_s, path);
    reg.endGroup();

    reg.beginGroup(ClassGroup(Popup::CLSID_DisplayMsg));
    reg.setValue(u"Name"_s, u"DisplayMsg"_s);
    reg.setValue(u"InprocServer32"_s, path);
    reg.setValue(u"ThreadingModel"_s, u"Apartment"_s);
    reg.setValue(u"ProgID"_s, ProgIDGroup());
    reg.setValue(u"TypeLib"_s, Braced(Popup::LIBID_Popup));
    reg.setValue(u"Version"_s, u"1.0"_s);
    reg.endGroup();

    reg.beginGroup(ProgIDGroup());
    reg.setValue(u"CLSID"_s, Braced(Popup::CLSID_DisplayMsg));
    reg.endGroup();

    reg.beginGroup(InterfaceGroup());
    reg.setValue(u"Name"_s, u"_DisplayMsg"_s);
    // The automation marshaler, which marshals through the type library.
    reg.setValue(u"ProxyStubClsid32"_s, u"{00020424-0000-0000-C000-000000000046}"_s);
    reg.setValue(u"TypeLib"_s, Braced(Popup::LIBID_Popup));
    reg.setValue(u"TypeLibVersion"_s, u"1.0"_s);
    reg.endGroup();
    return Sync(reg);
}

Popup::HRESULT UnregisterPopup()
{
    const QString file = FilePath();
    if (!QFileInfo::exists(file))
        return Popup::S_OK;
    QSettings reg(file, QSettings::IniFormat);
    // remove() takes a group's subgroups along, so the 1.0 entry under the type library goes too.
    reg.remove(TypeLibGroup());
    reg.remove(ClassGroup(Popup::CLSID_DisplayMsg));
    reg.remove(ProgIDGroup());
    reg.remove(InterfaceGroup());
    return Sync(reg);
}

ClassEntry FindClass(const QUuid &clsid)
{
    // A new entry carries REGDB_E_CLASSNOTREG, so a return before hr is changed reports an
    // unregistered class.
    ClassEntry entry;
    const QString file = FilePath();
    if (!QFileInfo::exists(file))
        return entry;
    if (!Trusted(file)) {
        entry.hr = Popup::E_ACCESSDENIED;
        return entry;
    }
    QSettings reg(file, QSettings::IniFormat);
    const QString path = reg.value(ClassGroup(clsid) + u"/InprocServer32"_s).toString();
    if (path.isEmpty())
        return entry;
    if (!QDir::isAbsolutePath(path)) {
        entry.hr = Popup::E_ACCESSDENIED;
        return entry;
    }
    entry.hr = Popup::S_OK;
    entry.clsid = clsid;
    entry.libraryPath = path;
    return entry;
}

ClassEntry FindProgID(const QString &progId)
{
    ClassEntry entry;
    const QString file = FilePath();
    if (!QFileInfo::exists(file))
        return entry;
    if (!Trusted(file)) {
        entry.hr = Popup::E_ACCESSDENIED;
        return entry;
    }
    QSettings reg(file, QSettings::IniFormat);
    // Missing or malformed text gives a null id, which leaves the entry as not registered.
    const QUuid clsid(reg.value(progId + u"/CLSID"_s).toString());
    if (clsid.isNull())
        return entry;
    return FindClass(clsid);
}

} // namespace PopupRegistry
