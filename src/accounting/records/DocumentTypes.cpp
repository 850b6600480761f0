/*
 * Keeps the table of document types and answers questions about a type or a line from plain
 * values, without touching the database. isOwnNumbered() and stockActionFor() look the type up
 * through documentType() and fall back to a default when it is unknown; the date-order list and
 * the line kind stand apart from the table.
 */
#include "DocumentTypes.h"

namespace orv::accounting {

const QList<DocumentType>& documentTypes() {
    // Built on the first call and constant afterwards, so the pointers documentType() hands out
    // into it stay valid.
    static const QList<DocumentType> types = [] {
        const QString in = QString::fromLatin1(kCarico);
        const QString out = QString::fromLatin1(kScarico);
        const QString none = QString::fromLatin1(kNonMovimenta);
        const NumberKind own = NumberKind::Own;
        const NumberKind sup = NumberKind::Supplier;
        return QList<DocumentType>{
            {QStringLiteral("FATTURA"), QStringLiteral("fattura di vendita"), own, out, true},
            {QStringLiteral("FATTURA FOR"), QStringLiteral("fattura del fornitore"), sup, in, true},
            {QStringLiteral("NOTA CREDITO"), QStringLiteral("nota di credito emessa"), own, in, true},
            {QStringLiteral("NOTA CREDITO FOR"), QStringLiteral("nota di credito del fornitore"), sup, out, true},
            {QStringLiteral("DDT"), QStringLiteral("documento di trasporto emesso"), own, out, false},
            {QStringLiteral("DDT FOR"), QStringLiteral("documento di trasporto del fornitore"), sup, in, false},
            {QStringLiteral("PROFORMA"), QStringLiteral("fattura proforma"), own, none, false},
            {QStringLiteral("CARICO MAG"), QStringLiteral("carico di magazzino"), own, in, false},
            {QStringLiteral("SCARICO MAG"), QStringLiteral("scarico di magazzino"), own, out, false},
            {QStringLiteral("CHIUSURA LAVORI"), QStringLiteral("chiusura lavori senza fattura"), own, none, false},
            {QStringLiteral("ORDINE A FOR"), QStringLiteral("ordine al fornitore"), own, none, false},
        };
    }();
    return types;
}

// The match is exact, case included. An unknown type gives null, which callers must test.
const DocumentType* documentType(const QString& tipo) {
    for (const DocumentType& t : documentTypes())
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

bool isOwnNumbered(const QString& tipo) {
    const DocumentType* t = documentType(tipo);
    return t && t->number == NumberKind::Own;
}

// With movesStock true, FATTURA gives kScarico and NOTA CREDITO gives kCarico; with it false, both
// give kNonMovimenta.
QString stockActionFor(const QString& tipo, bool movesStock) {
    const DocumentType* t = documentType(tipo);
    if (!t || !movesStock)
        return QString::fromLatin1(kNonMovimenta);
    return t->stockAction;
}

// Narrower than the own-numbered types: CHIUSURA LAVORI and ORDINE A FOR are Own in the table but
// absent here.
bool isDateOrderedType(const QString& tipo) {
    static const QStringList types{QStringLiteral("FATTURA"),  QStringLiteral("NOTA CREDITO"),
                                   QStringLiteral("DDT"),      QStringLiteral("PROFORMA"),
                                   QStringLiteral("CARICO MAG"), QStringLiteral("SCARICO MAG")};
    return types.contains(tipo);
}

// The first id that is set wins, in the order tested: articolo 0 with fito 7 and ferti 3 gives
// FITO. With none set the answer is a null string.
QString lineKind(const QVariant& articolo, const QVariant& fito, const QVariant& ferti, const QVariant& tipoLavo) {
    // Null, zero and text that is not a number all count as not set.
    auto set = [](const QVariant& v) { return !v.isNull() && v.isValid() && v.toLongLong() != 0; };
    if (set(articolo))
        return QStringLiteral("ARTI");
    if (set(fito))
        return QStringLiteral("FITO");
    if (set(ferti))
        return QStringLiteral("FERTI");
    if (set(tipoLavo))
        return QStringLiteral("LAVO");
    return {};
}

} // namespace orv::accounting
