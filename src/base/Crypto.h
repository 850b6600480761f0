#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace orv::crypto {

// Salted password hashes: "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>".
QString hashPassword(const QString& password, int iterations = 120000);
bool isPasswordHash(const QString& stored);
// Constant-time comparison of a typed password with a stored hash.
bool verifyPassword(const QString& password, const QString& storedHash);

// Secrets kept in the database: AES-256-GCM with the installation key,
// stored as "enc:v1:" + base64(nonce | ciphertext | tag).
QByteArray newKey();  // 32 random bytes
QString encryptSecret(const QString& plain, const QByteArray& key);
// A value without the prefix is returned as it is (written before encryption).
std::optional<QString> decryptSecret(const QString& stored, const QByteArray& key);
bool isEncrypted(const QString& stored);

QByteArray sha256(const QByteArray& data);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace orv::crypto
