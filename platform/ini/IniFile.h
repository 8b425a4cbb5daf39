#pragma once

#include <QString>

// Windows private-profile files (sys.ini), read and written one key at a time.
// The bytes on disk are code page 936 so files written on the original
// Windows workstations read back; a file an editor saved as UTF-8 or UTF-16
// with a byte-order mark is read and written in that encoding. Every read
// goes to the file and every write reaches it at once.
namespace IniFile {

// Values come back with at most this many characters, as the private-profile
// reader's 255-character buffer allowed.
inline constexpr int MaxValueLength = 254;

// The value of key in section, or "" when the file, the section or the key is
// missing or unreadable. Section and key names compare without letter case.
QString read(const QString &path, const QString &section, const QString &key);

// Writes one key, creating the file and the section when missing and keeping
// every other line as it was. A value holding a line break is refused, since
// it would add lines of its own to the file, and so is a text the file's
// encoding cannot hold (code page 936 has no Korean or emoji, for example).
bool write(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace IniFile
