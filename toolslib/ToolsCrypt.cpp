// Protected texts: AES-256-GCM with a random key of this user, kept in a file only the user can
// read. The clear text is never logged.
#include "toolslib/ToolsLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

namespace ToolsLib {

namespace Crypt {

// Seals texts into printable strings, opens them again, and derives a database password, all from
// one 32-byte key file. CryptText and GetTalksDatabasePassword first fetch the key through
// LoadKey, then pass it to the Crypt functions or to HMAC. Failures past the null check come back
// as S_OK with *ok false and an empty result, so callers must look at *ok. Replacing the key file
// makes earlier texts unreadable and changes the derived password.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr const char* kPrefix = "HLVN1:";

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// The output is the prefix plus Base64 of nonce, cipher text and tag, in the order by which
// Decrypt cuts it apart. Five clear bytes give 12 + 5 + 16 = 33 bytes, hence 44 Base64 characters
// and 50 with the prefix. The key must hold kKeySize bytes; LoadKey sees to that, it is not
// checked here.
bool Encrypt(const QByteArray& key, const QByteArray& clear, QByteArray& out)
{
    // GCM breaks down when a nonce repeats under one key, so each call draws a new one and gives
    // up if the random source fails.
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1) {
        return false;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // The cipher is chosen first without key or nonce, because the nonce length has to be set
    // before the second init reads the nonce.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1) {
        return false;
    }
    QByteArray cipher(clear.size() + 16, '\0');
    int len = 0;
    int total = 0;
    // An empty text skips the update and leaves len at 0; the result then holds just nonce and
    // tag, 28 bytes, the least that Decrypt accepts.
    if (!clear.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &len,
                          reinterpret_cast<const unsigned char*>(clear.constData()), static_cast<int>(clear.size())) != 1) {
        return false;
    }
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) != 1) {
        return false;
    }
    total += len;
    cipher.resize(total);
    QByteArray tag(kTagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1) {
        return false;
    }
    out = QByteArray(kPrefix) + (nonce + cipher + tag).toBase64();
    return true;
}

bool Decrypt(const QByteArray& key, const QByteArray& text, QByteArray& clear)
{
    if (!text.startsWith(kPrefix)) {
        return false;
    }
    // Aborting on errors matters: by default Qt skips characters that are not Base64 and would
    // decode a damaged text to something else.
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(static_cast<qsizetype>(qstrlen(kPrefix))),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Keeps the cipher length below from going negative: 28 bytes leave 0 for the cipher text, 33
    // leave 5.
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize) {
        return false;
    }
    const QByteArray& raw = decoded.decoded;
    const QByteArray nonce = raw.left(kNonceSize);
    const QByteArray tag = raw.right(kTagSize);
    const QByteArray cipher = raw.mid(kNonceSize, raw.size() - kNonceSize - kTagSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1) {
        return false;
    }
    QByteArray plain(cipher.size() + 16, '\0');
    int len = 0;
    if (!cipher.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), static_cast<int>(cipher.size())) != 1) {
        return false;
    }
    int total = len;
    QByteArray tagCopy = tag;
    // The expected tag must be set before DecryptFinal, which does the comparison. Until that
    // succeeds the bytes in plain are unverified, so clear is assigned afterwards and stays
    // untouched on failure.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tagCopy.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1) {
        return false; // tampered with, or protected with another key
    }
    total += len;
    plain.resize(total);
    clear = plain;
    return true;
}

} // namespace Crypt

// With create false a missing key is a plain failure: CryptText asks this way when decrypting,
// since a new key could not open an old text. Encrypting and the password may create it.
bool CToolsLibrary::LoadKey(QByteArray& key, bool create)
{
    QString path = m_strKeyPath.ToQString();
    if (path.isEmpty()) {
        // Not in the data folder: backups zip every file there, and the key must not travel with the
        // protected texts.
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Halvorn/keys/HLVN_UserKey.bin");
    }
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            Log(CString(path + QStringLiteral(": the key cannot be read (") + file.errorString() + QLatin1Char(')')));
            return false;
        }
        // One byte more than needed is requested so that a longer file is noticed: it yields 33
        // bytes and is refused like a short one. A damaged key is not replaced, as that would cut
        // off the texts made with it.
        key = file.read(Crypt::kKeySize + 1);
        file.close();
        if (key.size() != Crypt::kKeySize) {
            Log(CString(path + QStringLiteral(": the key file is damaged")));
            key.clear();
            return false;
        }
        // Nobody else may read it, even when it was copied in with looser rights.
        if ((QFile::permissions(path) & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
            QFile::setPermissions(path, ownerOnly);
        }
        return true;
    }
    if (!create) {
        return false;
    }
    QByteArray fresh(Crypt::kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), Crypt::kKeySize) != 1) {
        Log(CString(u"No random key could be made."));
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Created with owner-only rights in one step (never visible to others, not even empty); NewOnly
    // keeps a key that appeared meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
        Log(CString(path + QStringLiteral(": the key cannot be created (") + file.errorString() + QLatin1Char(')')));
        return false;
    }
    // A partial file is removed, or the next call would find the wrong size and report a damaged
    // key.
    if (file.write(fresh) != fresh.size() || !file.flush()) {
        file.close();
        file.remove();
        Log(CString(path + QStringLiteral(": the key cannot be written")));
        return false;
    }
    file.close();
    // Handed out after the write succeeded, so no text gets protected with a key that was not
    // stored.
    key = fresh;
    return true;
}

HRESULT CToolsLibrary::CryptText(const CString& text, CString& result, bool encrypt, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    result.Empty();
    QByteArray key;
    if (!LoadKey(key, encrypt)) {
        Log(CString(u"A protected text cannot be handled without the user's key."));
        return S_OK;
    }
    if (encrypt) {
        QByteArray out;
        if (Crypt::Encrypt(key, text.ToQString().toUtf8(), out)) {
            result = CString(QString::fromLatin1(out));
            *ok = true;
        } else {
            Log(CString(u"A text could not be protected."));
        }
    } else {
        QByteArray clear;
        if (Crypt::Decrypt(key, text.ToQString().toLatin1(), clear)) {
            result = CString(QString::fromUtf8(clear));
            *ok = true;
        } else {
            Log(CString(u"A protected text could not be opened (damaged, or protected with another key)."));
        }
    }
    key.fill('\0');
    return S_OK;
}

// The same text and key give the same password each time, so it can be recomputed when needed. An
// empty text yields no password and leaves *ok false.
HRESULT CToolsLibrary::GetTalksDatabasePassword(const CString& text, CString& result, bool /*reserved*/, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    result.Empty();
    if (text.IsEmpty()) {
        return S_OK;
    }
    QByteArray key;
    if (!LoadKey(key, true)) {
        return S_OK;
    }
    // HMAC-SHA-256 of the database's text under this user's key; no secret lives in the program.
    const QByteArray message = QByteArray("talks-database:") + text.ToQString().toUtf8();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()), mac,
              &macLength)) {
        key.fill('\0');
        return S_OK;
    }
    key.fill('\0');
    // SHA-256 gives 32 bytes; the first 16 become 32 hex digits.
    result = CString(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), 16).toHex()));
    *ok = true;
    return S_OK;
}

} // namespace ToolsLib
