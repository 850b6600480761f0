/*
 * Hashes passwords with PBKDF2 and encrypts stored secrets with AES-256-GCM, both through OpenSSL.
 * Each result is one text that carries what is needed to read it back: iteration count and salt
 * for a hash, nonce and tag for a secret. Salts and nonces are drawn fresh from randomBytes for
 * every call. OpenSSL failures become CryptoError in check() and newCtx(); decryptSecret alone
 * turns them into nullopt.
 */
#include "Crypto.h"

#include <QStringList>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orv::crypto {

namespace {
constexpr int kSaltLen = 16;
constexpr int kHashLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;
constexpr int kIterations = 600000;
const QString kHashTag = QStringLiteral("pbkdf2-sha256");
const QString kEncTagV1 = QStringLiteral("enc:v1:");
const QString kEncTag = QStringLiteral("enc:v2:");

// 0 means no override; passwordIterations() treats a negative count the same way.
int& iterationsOverride() {
    static int n = 0;
    return n;
}

void check(int rc, const char* what) {
    // OpenSSL reports success here as 1, and failure as 0 or a negative number, so anything but 1
    // throws.
    if (rc != 1)
        throw CryptoError(std::string("Errore di crittografia: ") + what);
}

QByteArray randomBytes(int n) {
    QByteArray b(n, '\0');
    // A failing generator throws, so the zero-filled buffer is never handed out as random bytes.
    check(RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n), "RAND_bytes");
    return b;
}

// Deterministic: the same password, salt and count give the same 32 bytes, which is what
// verifyPassword relies on.
QByteArray pbkdf2(const QByteArray& pwd, const QByteArray& salt, int iterations) {
    QByteArray out(kHashLen, '\0');
    check(PKCS5_PBKDF2_HMAC(pwd.constData(), pwd.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                            salt.size(), iterations, EVP_sha256(), kHashLen,
                            reinterpret_cast<unsigned char*>(out.data())),
          "PBKDF2");
    return out;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The smart pointer frees the context on every way out, also when a later check() throws.
CipherCtx newCtx() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw CryptoError("Errore di crittografia: EVP_CIPHER_CTX_new");
    return ctx;
}

const unsigned char* bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* bytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

// The stored iteration count of a hash, 0 when it is not a valid hash.
int iterationsOf(const QStringList& parts) {
    // The four parts are tag, count, salt and hash. The upper limit bounds the work a stored text
    // can ask for at login; callers read 0 as "not a valid hash".
    if (parts.size() != 4 || parts[0] != kHashTag)
        return 0;
    bool ok = false;
    const int n = parts[1].toInt(&ok);
    return ok && n >= 1 && n <= 10'000'000 ? n : 0;
}
} // namespace

namespace testing {
void setPasswordIterations(int iterations) { iterationsOverride() = iterations; }
} // namespace testing

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    // CRYPTO_memcmp takes a single length, so sizes must agree first. Only the contents are
    // compared in constant time, not the lengths.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

int passwordIterations() { return iterationsOverride() > 0 ? iterationsOverride() : kIterations; }

QString hashPassword(const QString& password) { return hashPassword(password, passwordIterations()); }

QString hashPassword(const QString& password, int iterations) {
    // A new salt each time: hashing one password twice gives two different texts, so hashes can't
    // be compared directly.
    const QByteArray salt = randomBytes(kSaltLen);
    const QByteArray h = pbkdf2(password.toUtf8(), salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashTag)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(h.toBase64()));
}

// Looks at the prefix only; a damaged hash passes here and is turned down by verifyPassword.
bool isPasswordHash(const QString& stored) { return stored.startsWith(kHashTag + QLatin1Char('$')); }

bool verifyPassword(const QString& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    const int iterations = iterationsOf(parts);
    if (iterations == 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // Base64 decoding skips characters it does not know instead of failing, so the length is what
    // reveals a cut or damaged hash.
    if (expected.size() != kHashLen)
        return false;
    // Uses the stored count, not the current one, so older hashes stay valid after the default
    // changes.
    return constantTimeEquals(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

bool needsRehash(const QString& storedHash) {
    const int n = iterationsOf(storedHash.split(QLatin1Char('$')));
    // With the default of 600000, a hash made with 100000 gives true and one with 600000 false.
    // Text that is no valid hash gives false too.
    return n > 0 && n < passwordIterations();
}

QByteArray newKey() { return randomBytes(32); }

QByteArray sha256(const QByteArray& data) {
    QByteArray out(32, '\0');
    unsigned int len = 0;
    check(EVP_Digest(data.constData(), data.size(), bytes(out), &len, EVP_sha256(), nullptr), "SHA-256");
    return out;
}

bool isEncrypted(const QString& stored) { return stored.startsWith(kEncTag) || stored.startsWith(kEncTagV1); }

// The order of the OpenSSL calls is fixed: cipher, nonce length, key and nonce, associated data,
// text, final, and only then the tag.
QString encryptSecret(const QString& plain, const QByteArray& key, const QString& associated) {
    if (key.size() != 32)
        throw CryptoError("Chiave di installazione mancante o non valida");
    // GCM must not see the same nonce twice under one key, so each call draws a new one, even for
    // an unchanged secret.
    const QByteArray nonce = randomBytes(kNonceLen);
    const QByteArray pt = plain.toUtf8();
    const QByteArray aad = associated.toUtf8();
    QByteArray ct(pt.size() + kTagLen, '\0');
    QByteArray tag(kTagLen, '\0');
    CipherCtx ctx = newCtx();
    int len = 0, total = 0;
    check(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "EncryptInit");
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr), "SET_IVLEN");
    check(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)), "EncryptInit key");
    // The null output pointer marks the input as associated data: it is authenticated but not part
    // of the ciphertext, so decryption must be given the same text.
    if (!aad.isEmpty())
        check(EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(aad), aad.size()), "EncryptUpdate aad");
    check(EVP_EncryptUpdate(ctx.get(), bytes(ct), &len, bytes(pt), pt.size()), "EncryptUpdate");
    total = len;
    check(EVP_EncryptFinal_ex(ctx.get(), bytes(ct) + total, &len), "EncryptFinal");
    total += len;
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()), "GET_TAG");
    ct.truncate(total);
    // A secret of 5 UTF-8 bytes gives 12 + 5 + 16 = 33 bytes, which is 44 Base64 characters after
    // the prefix.
    return kEncTag + QString::fromLatin1((nonce + ct + tag).toBase64());
}

std::optional<QString> decryptSecret(const QString& stored, const QByteArray& key, const QString& associated) {
    // Comes before the key check, so unencrypted values can be read even without a valid key.
    if (!isEncrypted(stored))
        return stored;
    // The first form bound no associated data to the value.
    const bool v1 = stored.startsWith(kEncTagV1);
    const QByteArray aad = v1 ? QByteArray() : associated.toUtf8();
    if (key.size() != 32)
        return std::nullopt;
    // Both prefixes have the same length, so one cut serves either form.
    const QByteArray blob = QByteArray::fromBase64(stored.mid(kEncTag.size()).toLatin1());
    // Nonce and tag take 28 bytes. Exactly 28 is valid and means an empty secret.
    if (blob.size() < kNonceLen + kTagLen)
        return std::nullopt;
    const QByteArray nonce = blob.left(kNonceLen);
    QByteArray tag = blob.right(kTagLen);
    const QByteArray ct = blob.mid(kNonceLen, blob.size() - kNonceLen - kTagLen);
    QByteArray pt(ct.size() + kTagLen, '\0');
    try {
        CipherCtx ctx = newCtx();
        int len = 0, total = 0;
        check(EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "DecryptInit");
        check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr), "SET_IVLEN");
        check(EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)), "DecryptInit key");
        if (!aad.isEmpty())
            check(EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(aad), aad.size()), "DecryptUpdate aad");
        // What is written to pt here is not yet authenticated; it leaves the function only after
        // the final step has accepted the tag.
        check(EVP_DecryptUpdate(ctx.get(), bytes(pt), &len, bytes(ct), ct.size()), "DecryptUpdate");
        total = len;
        // The expected tag must be set before the final call, which compares it.
        check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()), "SET_TAG");
        // A wrong key, wrong associated data or a changed value fail here.
        if (EVP_DecryptFinal_ex(ctx.get(), bytes(pt) + total, &len) != 1)
            return std::nullopt;
        total += len;
        pt.truncate(total);
    } catch (const CryptoError&) {
        // A failing library call looks the same to the caller as a wrong key.
        return std::nullopt;
    }
    return QString::fromUtf8(pt);
}

} // namespace orv::crypto
