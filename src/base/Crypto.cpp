#include "Crypto.h"

#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orv::crypto {

namespace {
constexpr int kSaltLen = 16;
constexpr int kHashLen = 32;
const QString kHashTag = QStringLiteral("pbkdf2-sha256");
const QString kEncTag = QStringLiteral("enc:v1:");

QByteArray randomBytes(int n) {
    QByteArray b(n, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n);
    return b;
}

QByteArray pbkdf2(const QByteArray& pwd, const QByteArray& salt, int iterations) {
    QByteArray out(kHashLen, '\0');
    PKCS5_PBKDF2_HMAC(pwd.constData(), pwd.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                      salt.size(), iterations, EVP_sha256(), kHashLen, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
} // namespace

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

QString hashPassword(const QString& password, int iterations) {
    const QByteArray salt = randomBytes(kSaltLen);
    const QByteArray h = pbkdf2(password.toUtf8(), salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashTag)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(h.toBase64()));
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(kHashTag + QLatin1Char('$')); }

bool verifyPassword(const QString& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashTag)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (expected.size() != kHashLen)
        return false;
    return constantTimeEquals(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

QByteArray newKey() { return randomBytes(32); }

QByteArray sha256(const QByteArray& data) {
    QByteArray out(32, '\0');
    unsigned int len = 0;
    EVP_Digest(data.constData(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &len, EVP_sha256(),
               nullptr);
    return out;
}

bool isEncrypted(const QString& stored) { return stored.startsWith(kEncTag); }

QString encryptSecret(const QString& plain, const QByteArray& key) {
    if (key.size() != 32)
        return {};
    const QByteArray nonce = randomBytes(12);
    const QByteArray pt = plain.toUtf8();
    QByteArray ct(pt.size() + 16, '\0');
    QByteArray tag(16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(ct.data()), &len,
                      reinterpret_cast<const unsigned char*>(pt.constData()), pt.size());
    total = len;
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(ct.data()) + total, &len);
    total += len;
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(ctx);
    ct.truncate(total);
    return kEncTag + QString::fromLatin1((nonce + ct + tag).toBase64());
}

std::optional<QString> decryptSecret(const QString& stored, const QByteArray& key) {
    if (!isEncrypted(stored))
        return stored;
    if (key.size() != 32)
        return std::nullopt;
    const QByteArray blob = QByteArray::fromBase64(stored.mid(kEncTag.size()).toLatin1());
    if (blob.size() < 28)
        return std::nullopt;
    const QByteArray nonce = blob.left(12);
    const QByteArray tag = blob.right(16);
    const QByteArray ct = blob.mid(12, blob.size() - 28);
    QByteArray pt(ct.size() + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(pt.data()), &len,
                      reinterpret_cast<const unsigned char*>(ct.constData()), ct.size());
    total = len;
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(tag.constData()));
    const int ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(pt.data()) + total, &len);
    EVP_CIPHER_CTX_free(ctx);
    if (ok <= 0)
        return std::nullopt;
    total += len;
    pt.truncate(total);
    return QString::fromUtf8(pt);
}

} // namespace orv::crypto
