#pragma once

#include <QString>

// Operator passwords are kept only as salted Argon2id hashes.
namespace PasswordHash {

// "$argon2id$…", or "" when hashing failed (out of memory).
QString hash(const QString &password);
bool verify(const QString &storedHash, const QString &password);
bool isHash(const QString &stored);

// A random password of letters and digits.
QString generate(int length = 12);

} // namespace PasswordHash
