#pragma once

#include <QString>

// Machine-wide protection of the passwords that sys.ini keeps. A protected
// value is "ENC1:" followed by base64 of a nonce and a secretbox sealed with a
// key derived from this machine's id, so any user of the workstation can read
// it back and a copy of the file taken elsewhere cannot.
namespace Protect {

inline constexpr QStringView Prefix = u"ENC1:";

// The longest password, in UTF-8 bytes, whose protected form still fits the
// 254 characters a settings value can hold.
inline constexpr int MaxPlainBytes = 146;

bool isProtected(const QString &value);

// Where the machine id comes from: the system's machine id unless a test sets
// another source; nullptr sets the system's back.
using MachineIdSource = QByteArray (*)();
void setMachineIdSource(MachineIdSource source);

// The protected form of plain; "" for "". Fails (returns false) for a
// password too long to fit or when the machine key cannot be had: no machine
// id, a blank one, or the "uninitialized" placeholder of a machine not yet booted.
bool protect(const QString &plain, QString *protectedValue);

// A value in protected form comes back as its password, or "" when it cannot
// be unprotected here. Any other value is clear text and returned as it is.
QString unprotect(const QString &value);

} // namespace Protect
