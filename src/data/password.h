#pragma once

#include <QString>

namespace zova {

/// Argon2id hash of a password, in libsodium's self-describing text form.
QString HashPassword(const QString& password);

/// True when the stored text is a hash made by HashPassword (not an old plain-text password).
bool IsPasswordHash(const QString& stored);

/// Compares a typed password with the stored one. A NULL or empty stored text is the empty password;
/// a stored text that is not a hash is an old plain-text password, compared exactly.
bool PasswordMatches(const QString& stored, const QString& typed);

} // namespace zova
