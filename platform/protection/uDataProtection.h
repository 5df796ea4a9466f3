#pragma once

#include "EDataProtectionException.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Per-user data protection: small secrets are sealed with a random key that
// only the current user can read, so a copied registry store alone does not
// give them away.
//
// Blob layout: the magic "QPRT", a version byte (1), a 24-byte nonce, then the
// sealed data (16-byte tag and the data).

// $XDG_CONFIG_HOME (else ~/.config) + "/Ostrel/user.key"; empty when unknown.
QString GetUserKeyFileName();

// Seals aPlain; creates the key file (mode 0600) on first use. Raises
// EDataProtectionException when the key cannot be made or read.
QByteArray ProtectData(const QByteArray& aPlain);

// The data sealed in aBlob, or nothing when the blob is not ours, is damaged
// or was sealed with another key. Never creates the key file.
std::optional<QByteArray> UnprotectData(const QByteArray& aBlob);
