#pragma once

#include <QString>
#include <optional>

// The desktop's keyring (Secret Service, KWallet) for the server password,
// so it never sits in the settings file. Every call gives up after a few
// seconds; without a keyring (no session bus, none running) they report
// failure and the caller falls back to the enciphered setting.
bool KeyringStore(const QString &key, const QString &secret);
std::optional<QString> KeyringLoad(const QString &key);
void KeyringForget(const QString &key);
