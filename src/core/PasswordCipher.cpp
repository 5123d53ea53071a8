/*
 * Enciphers and deciphers a short text with a repeating key, each cipher byte feeding into the
 * next. Both directions take their key from keyBytes, which falls back to a process-wide default
 * guarded by keyMutex. That default is read and replaced only under the lock.
 */
#include "PasswordCipher.h"

#include <QMutex>
#include <QRandomGenerator>

namespace {
QMutex keyMutex;
QString &currentKey()
{
    static QString key = QString::fromLatin1(kFactoryCipherKey);
    return key;
}

QByteArray keyBytes(const QString &key)
{
    // DefaultCipherKey takes keyMutex itself, so this must not run while the caller holds it:
    // QMutex is not recursive.
    const QByteArray bytes = (key.isEmpty() ? DefaultCipherKey() : key).toUtf8();
    return bytes.isEmpty() ? QByteArray(kFactoryCipherKey) : bytes;
}
} // namespace

QString DefaultCipherKey()
{
    QMutexLocker lock(&keyMutex);
    return currentKey();
}

void SetDefaultCipherKey(const QString &key)
{
    QMutexLocker lock(&keyMutex);
    currentKey() = key.isEmpty() ? QString::fromLatin1(kFactoryCipherKey) : key;
}

QString EncryptPassword(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    const QByteArray k = keyBytes(key);
    const QByteArray plain = text.toUtf8();
    int a = int(QRandomGenerator::system()->bounded(256));
    QString out = QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0')).toUpper();
    out.reserve(2 + 2 * plain.size());
    for (int i = 0; i < plain.size(); ++i) {
        const int p = static_cast<unsigned char>(plain[i]);
        const int kc = static_cast<unsigned char>(k[i % k.size()]);
        // With a = 16, plain byte 65 and key byte 32: (16 + 65) % 255 = 81, and 81 ^ 32 = 113,
        // written as "71" and carried on as the next a.
        a = ((a + p) % 255) ^ kc;
        out += QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString DecryptPassword(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    const QByteArray k = keyBytes(key);
    bool ok = false;
    int a = text.mid(0, 2).toInt(&ok, 16);
    if (!ok)
        return {};
    QByteArray plain;
    for (int pos = 2, i = 0; pos + 1 < text.size(); pos += 2, ++i) {
        const int b = text.mid(pos, 2).toInt(&ok, 16);
        if (!ok)
            return {};
        const int c = b ^ static_cast<unsigned char>(k[i % k.size()]);
        // Undoes the sum modulo 255: a = 200 and plain byte 100 gave 45, and 45 - 200 + 255 is 100
        // again.
        plain += char(a < c ? c - a : c - a + 255);
        a = b;
    }
    return QString::fromUtf8(plain);
}
