#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orv::crypto {

// Every OpenSSL call is checked; one that fails throws CryptoError.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Salted password hashes: "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>".
// New hashes use passwordIterations(); a stored hash keeps its own count.
QString hashPassword(const QString& password);
QString hashPassword(const QString& password, int iterations);
int passwordIterations();
bool isPasswordHash(const QString& stored);
// Constant-time comparison of a typed password with a stored hash.
bool verifyPassword(const QString& password, const QString& storedHash);
// A stored hash made with fewer iterations than new ones get (replaced at
// the next good login).
bool needsRehash(const QString& storedHash);

// Secrets kept in the database: AES-256-GCM with the installation key and
// the given associated data (the option's name), stored as
// "enc:v2:" + base64(nonce | ciphertext | tag). Values of the first form,
// "enc:v1:", were encrypted without associated data and are still read.
QByteArray newKey();  // 32 random bytes
QString encryptSecret(const QString& plain, const QByteArray& key, const QString& associated = {});
// A value without the prefix is returned as it is (written before
// encryption); nullopt when the value cannot be decrypted with this key and
// associated data.
std::optional<QString> decryptSecret(const QString& stored, const QByteArray& key, const QString& associated = {});
bool isEncrypted(const QString& stored);

QByteArray sha256(const QByteArray& data);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

namespace testing {
// Tests only: the iteration count of new hashes (0 restores the real one),
// so that a test suite that makes many hashes stays fast.
void setPasswordIterations(int iterations);
} // namespace testing

} // namespace orv::crypto
