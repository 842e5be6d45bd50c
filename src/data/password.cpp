/*
 * Hashes passwords into libsodium's Argon2 text form and checks a typed password against either
 * such a hash or an old plain-text value. Each libsodium call first passes a one-time
 * initialisation guard.
 */
#include "data/password.h"

#include <sodium.h>
#include <stdexcept>

namespace zova {

namespace {
void ensureSodium()
{
    // The static is set once per process, so a failed sodium_init throws here on this call and on
    // every later one.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium 初始化失败");
}
} // namespace

QString HashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("内存不足，无法计算密码摘要");
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool PasswordMatches(const QString& stored, const QString& typed)
{
    // Text without the "$argon2" prefix is compared exactly as plain text, so an empty stored
    // value matches only an empty typed one.
    if (!IsPasswordHash(stored))
        return stored == typed;
    ensureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

} // namespace zova
