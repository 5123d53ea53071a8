#pragma once

#include <QString>

// Operator passwords are kept only as argon2id hashes; nothing deciphers them.
// An empty password is a valid password and hashes like any other.
QString HashPassword(const QString &password);
bool VerifyPassword(const QString &password, const QString &hash);
