#pragma once

#include <QString>

// Reversible cipher for the one secret we must give back to a server: the
// stored database password. Operator passwords are hashed instead
// (PasswordHash.h). The text is taken as UTF-8 bytes; each byte enciphers to
// two hex digits after a random two-digit start, so the same text enciphers
// differently each time.
QString EncryptPassword(const QString &text, const QString &key = QString());
QString DecryptPassword(const QString &text, const QString &key = QString());

// The key used when none is given. It comes from the settings (default
// "QworTinsel") and is set once at start-up.
QString DefaultCipherKey();
void SetDefaultCipherKey(const QString &key);
inline constexpr const char *kFactoryCipherKey = "QworTinsel";
