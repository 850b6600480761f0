#pragma once
// Signed envelopes (".xml.p7m") of supplier e-invoices, opened in process:
// the envelope is read as DER, streamed BER, PEM or base64 (one line or
// wrapped), its signature is checked against the content, and the content is
// written into a private temporary folder under the envelope's name without
// ".p7m". The chosen file is only read. The signer is reported together with
// whether the system's trust store, plus the optional trust file named by the
// "FattureElettroniche/CertificatiFidati" setting of orvantia.ini, vouches
// for it; deciding what to do with an unvouched signer is the caller's.
#include <QString>

#include <memory>

class QTemporaryDir;

namespace orv::accounting::einvoice {

// The installation setting naming an extra file of trusted certificates (PEM).
inline const QString kTrustFileSetting = QStringLiteral("FattureElettroniche/CertificatiFidati");
inline const QString kBrokenSignature = QStringLiteral("Firma del documento NON valida.");

struct ExtractedXml {
    // The XML file to read: the chosen file itself when it is an ".xml",
    // else the content in the private folder; empty on failure.
    QString path;
    // Why nothing came out ("Firma del documento NON valida." for a content
    // that does not match its signature).
    QString error;
    // The envelope's signer (its common name, else the whole subject).
    QString signer;
    // True when a trusted authority vouches for the signer.
    bool vouched = false;
    bool envelope = false;
    // The private folder; removed with the last copy of this result.
    std::shared_ptr<QTemporaryDir> folder;
};

// The content's file name for an envelope's file name: every ".p7m" dropped
// regardless of case, ".xml" added when the rest does not end with it.
QString envelopeOutputName(const QString& fileName);

// Opens the chosen file, with the trust file of the installation settings.
ExtractedXml p7m_to_xml(const QString& chosen);
// The same with the trust file and the parent of the private folder given.
ExtractedXml p7m_to_xml(const QString& chosen, const QString& trustFile, const QString& tempParent);

} // namespace orv::accounting::einvoice
