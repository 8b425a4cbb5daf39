#pragma once

#include <QString>

namespace Pub_Common {

// The value of a key of a settings file, exactly as stored and at most 254
// characters, or "" when the file, the section or the key is missing.
QString ReadIni(const QString &section, const QString &key, const QString &file);
bool WriteIni(
    const QString &section, const QString &key, const QString &value, const QString &file);

// The two password keys: a protected value is turned back into its password
// (or "" when this machine cannot), a clear-text value is taken as it is.
QString ReadProtectedIni(const QString &section, const QString &key, const QString &file);
// Writes the password in protected form; an empty password as an empty value.
bool WriteProtectedIni(
    const QString &section, const QString &key, const QString &password, const QString &file);

} // namespace Pub_Common
