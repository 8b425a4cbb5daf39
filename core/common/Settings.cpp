/*
 * Reads and writes settings keys through IniFile, with a second pair of functions that passes
 * password values through Protect on the way in and out.
 */
#include "core/common/Settings.h"

#include "platform/ini/IniFile.h"
#include "platform/protect/Protect.h"

namespace Pub_Common {

QString ReadIni(const QString &section, const QString &key, const QString &file)
{
    return IniFile::read(file, section, key);
}

bool WriteIni(const QString &section, const QString &key, const QString &value, const QString &file)
{
    return IniFile::write(file, section, key, value);
}

QString ReadProtectedIni(const QString &section, const QString &key, const QString &file)
{
    return Protect::unprotect(ReadIni(section, key, file));
}

bool WriteProtectedIni(
    const QString &section, const QString &key, const QString &password, const QString &file)
{
    QString value;
    // When protection fails the file is left untouched, so the clear password is not written in
    // its place.
    if (!Protect::protect(password, &value))
        return false;
    return WriteIni(section, key, value, file);
}

} // namespace Pub_Common
