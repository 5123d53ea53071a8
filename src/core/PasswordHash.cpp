/*
 * Hashes and checks passwords through libsodium, which both functions initialise first.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace {
void ensureSodium()
{
    // The static runs sodium_init once, even with several threads; it returns 1 when already
    // initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString HashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The zero-terminated ASCII result carries its own salt and cost settings, so verifying needs
    // nothing else stored.
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &password, const QString &hash)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    // A stored hash must leave room for its terminating zero within crypto_pwhash_STRBYTES.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(), quint64(plain.size())) == 0;
}
