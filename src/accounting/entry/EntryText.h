#pragma once
// The texts the document entry form shows, in one place for the logic, the
// form and the tests.
#include <QString>

namespace orv::accounting {

inline QString ddtAlreadyLoadedText(const QString& n) {
    return QStringLiteral("ATTENZIONE ALLO SCARICO MAGAZZINO: IL DDT N. ") + n + QStringLiteral(" E' GIA' STATO REGISTRATO");
}
inline QString priceListMissingText() { return QStringLiteral("Listino non Valorizzato."); }
inline const QString kDaXml = QStringLiteral("DA_XML");

// The captions that name the fields the form writes itself in a refusal,
// and the DOCUMENTI_GEST columns they are written to.
struct EntryTextField {
    QString caption;
    QString column;
};
inline const EntryTextField kFieldNote{QStringLiteral("Note"), QStringLiteral("NOTE")};
inline const EntryTextField kFieldDdtRif{QStringLiteral("Numero DDT di rif."), QStringLiteral("DDT_RIF")};
inline const EntryTextField kFieldSessionale{QStringLiteral("Sessionale"), QStringLiteral("SESSIONALE")};
inline const EntryTextField kFieldDescrArticolo{QStringLiteral("Descrizione Personalizzata Articolo"),
                                                QStringLiteral("DESCRIZIONE_ART")};
inline const EntryTextField kFieldDescrLavoro{QStringLiteral("Descrizione Personalizzata Lavorazione"),
                                              QStringLiteral("DESCRIZIONE_ART")};
inline const EntryTextField kFieldNoteArticolo{QStringLiteral("Note Articolo"), QStringLiteral("NOTE_ARTICOLO")};

} // namespace orv::accounting
