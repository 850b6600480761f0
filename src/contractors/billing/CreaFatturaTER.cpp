#include "CreaFatturaTER.h"

#include "base/InvoiceLine.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/PieceWrites.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/RowConflict.h"
#include "data/IdLists.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>

namespace orv::contractors::billing {

namespace {

const QString kBr = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// Widths of the document's text columns.
constexpr int kPeriodoRif = 100;
constexpr int kDescrizione = 1000;
constexpr int kNoteArticolo = 1000;
constexpr int kQtaStr = 21;
constexpr int kUm = 8;

// The financial reason of the billed work and the items that stand for
// products and fertilisers on a line.
constexpr int kCausale = 904;
constexpr qint64 kArticoloFitofarmaci = 900;
constexpr qint64 kArticoloFertilizzanti = 901;

// A refusal raised while writing: everything is rolled back and the text
// told.
struct Rifiuto {
    QString testo;
};

SceltaLavorazione& sceltaSlot() {
    static SceltaLavorazione s;
    return s;
}

ApriDocumento& apriSlot() {
    static ApriDocumento s;
    return s;
}

QString sceltaConDialogo(const QList<TipoLavoroFattura>& tipi, QWidget* owner) {
    CustomDialog d(owner);
    d.Visualizza = QStringLiteral("PAGAMENTI");
    d.setWindowTitle(QStringLiteral("Lavorazioni Disponibili"));
    d.lbSel->setText(QStringLiteral("Lavorazioni Disponibili"));
    d.reSel->setPlainText(QStringLiteral("Seleziona Il Tipo di Lavorazione che vuoi Fatturare"));
    d.cbSel->addItem(QString());
    for (const TipoLavoroFattura& t : tipi) {
        d.cbSel->addItem(t.nome);
        setStringObject(d.cbSel, d.cbSel->count() - 1,
                        QString::number(t.id) + QLatin1Char(';') + t.aliva.toString(2) + QLatin1Char(';') +
                            t.tipoEsenzioneIva);
    }
    d.cbSel->setCurrentIndex(0);
    return d.exec() == QDialog::Accepted ? d.Risultato : QString();
}

void apriConOpener(const QString& nDocInterno, const std::function<void()>& lavoro, QWidget* owner) {
    OpenRequest req;
    req.owner = owner;
    req.mode = OpenMode::Edit;
    req.args.insert(QStringLiteral("nDocInterno"), nDocInterno);
    req.args.insert(QStringLiteral("label"), QStringLiteral("Fattura da TERZISTI"));
    req.args.insert(QStringLiteral("magazzino"), false);
    req.args.insert(QStringLiteral("lavoro"), QVariant::fromValue(openers::UnitWork(lavoro)));
    const QString id = QString::fromLatin1(openers::kDocumentEntry);
    if (!AreaRegistry::current().hasOpener(id))
        throw DbError(QStringLiteral("modulo della contabilità non disponibile"));
    AreaRegistry::current().open(id, req);
}

// "- C'è 1 Lavorazione ..." or "- Ci sono n Lavorazioni ...".
QString rigaAvviso(int n, const QString& singolare, const QString& plurale) {
    if (n == 1)
        return QStringLiteral("- C'è 1 ") + singolare + kBr;
    return QStringLiteral("- Ci sono ") + QString::number(n) + QLatin1Char(' ') + plurale + kBr;
}

// A discount field as it is stored: nullopt when it is empty or "0".
std::optional<Decimal> sconto(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return std::nullopt;
    return Decimal::fromString(t);
}

// The source rows a counts line stands for.
QList<qint64> idsRiga(const ConteggioRiga& riga) { return idsControllati(riga.ids).value_or(QList<qint64>{}); }

// The table and lock column of a source, the lock bound as text for app
// events.
struct Blocco {
    QString tabella;
    QString colonna;
    bool testo = false;
};

Blocco bloccoDi(Fonte f) {
    switch (f) {
    case Fonte::Operatori: return {QStringLiteral("ORE_OPERATORI"), QStringLiteral("NDOC_INT_TER"), false};
    case Fonte::Trattamenti: return {QStringLiteral("TRATTAMENTI"), QStringLiteral("NDOC_INT_TER"), false};
    case Fonte::Terzisti: return {QStringLiteral("LAVORAZIONI"), QStringLiteral("NDOC_INT_TER"), false};
    case Fonte::Articoli: return {QStringLiteral("EVENTO"), QStringLiteral("NUMERO_DOC_INTERNO"), true};
    }
    return {};
}

// Links the source rows to the document and checks that they are all still
// open in the same go:
// per source one statement links, inside the engine, each listed row still
// open (looked up by its key, the account's other rows never read) and gives
// how many it linked. Fewer than the list means some were billed or deleted
// meanwhile; the link itself is the check, so a row another computer billed
// just before is also caught.
void blocca(const QMap<Fonte, QList<qint64>>& ids, qint64 chiave) {
    const QSqlDatabase db = MDBData().main();
    for (auto it = ids.constBegin(); it != ids.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        const Blocco b = bloccoDi(it.key());
        const QVariant valore = b.testo ? QVariant(QString::number(chiave)) : QVariant(chiave);
        // The list names each row once (the caller drops repeats).
        const int legate = db::updateEachId(
            db,
            {QStringLiteral("K_DOC ") + (b.testo ? QStringLiteral("VARCHAR(50)") : QStringLiteral("BIGINT")),
             QStringLiteral("K_ACCOUNT INTEGER")},
            {valore, accountUtente()},
            QStringLiteral("UPDATE ") + b.tabella + QStringLiteral(" SET ") + b.colonna +
                QStringLiteral(" = :K_DOC WHERE ID = :ID AND ACCOUNT = :K_ACCOUNT AND ") + b.colonna +
                QStringLiteral(" IS NULL"),
            it.value());
        if (legate != it.value().size())
            throw Rifiuto{kDatiCambiati};
    }
}

// The ids of a line in order (the engine lists a group's ids in no set
// order).
QList<qint64> idsOrdinati(const ConteggioRiga& r) {
    QList<qint64> ids = idsRiga(r);
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString chiaveRiga(const ConteggioRiga& r) {
    QStringList t{r.centroDiCosto.trimmed()};
    for (qint64 id : idsOrdinati(r))
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

// What a line bills: the companies, the place and plots, what was done,
// the period, the quantity, the unit, the price and the amount, the VAT.
QString firmaRiga(const ConteggioRiga& r) {
    const auto id = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    return QStringList{QString::number(r.idAzChe), QString::number(r.idAzDove), r.codice.trimmed(), id(r.tipoLavo),
                       id(r.idLuogo), r.idsLuoghi.trimmed(), r.nomeLuogo.trimmed(), r.descrizione.trimmed(),
                       r.manMec.trimmed(), r.qtaStr.trimmed(), r.qtaCent.toString(), r.aliva.toString(),
                       r.um.trimmed(), r.prezzo.toString(), r.importo.toString(), r.annoMese.trimmed(),
                       id(r.idArticolo), r.nApz.trimmed(), r.nomeApz.trimmed(), r.dataFineLavoro.toString(Qt::ISODate),
                       r.raggruppamento.trimmed(), r.tipoEsenzioneIva.trimmed()}
        .join(QChar(0x1f));
}

// The ticked lines counted again, inside the unit, over the source rows
// just linked to the document (the links hold them until the unit ends):
// the same filters, closed work of this document (a new document: exactly
// the rows just linked), only the ticked lines' sources. Each ticked line
// must come back whole, with the same rows and the same values, and nothing
// else: a row moved to another company, place or period leaves its line
// short, a changed quantity, unit or price changes its values.
void verificaConteggi(const RichiestaFattura& r, const QList<const ConteggioRiga*>& righe,
                      qint64 chiave) {
    ConteggiFiltri f = r.filtri;
    f.chiuse = true;
    f.nDocInterno = chiave;
    f.vista = r.vista;
    // Only the sources of the ticked lines.
    f.operatori = f.terzisti = f.prodotti = f.articoli = false;
    for (const ConteggioRiga* x : righe)
        switch (fonteDa(x->centroDiCosto).value_or(Fonte::Operatori)) {
        case Fonte::Operatori: f.operatori = true; break;
        case Fonte::Terzisti: f.terzisti = true; break;
        case Fonte::Trattamenti: f.prodotti = true; break;
        case Fonte::Articoli: f.articoli = true; break;
        }
    const QList<ConteggioRiga> ora = leggiConteggi(costruisciConteggi(f, r.idsAziDove), f.vista);
    if (ora.size() != righe.size())
        throw Rifiuto{kDatiCambiati};
    QHash<QString, QString> firme;
    for (const ConteggioRiga& x : ora)
        firme.insert(chiaveRiga(x), firmaRiga(x));
    for (const ConteggioRiga* x : righe) {
        const auto it = firme.constFind(chiaveRiga(*x));
        if (it == firme.constEnd() || *it != firmaRiga(*x))
            throw Rifiuto{kDatiCambiati};
    }
}

// The stored type of each column the lines write, so that a value bound in
// a select list has its type.
QString tipoColonna(const QString& c) {
    static const QHash<QString, QString> tipi{
        {QStringLiteral("ACCOUNT"), QStringLiteral("INTEGER")},
        {QStringLiteral("DATA_DOC"), QStringLiteral("DATE")},
        {QStringLiteral("AZIENDA"), QStringLiteral("INTEGER")},
        {QStringLiteral("ANNO"), QStringLiteral("INTEGER")},
        {QStringLiteral("TIPO_DOC"), QStringLiteral("VARCHAR(20)")},
        {QStringLiteral("NUMERO_DOC"), QStringLiteral("INTEGER")},
        {QStringLiteral("NR_DOC_FINALE"), QStringLiteral("VARCHAR(36)")},
        {QStringLiteral("NUMERO_DOC_INTERNO"), QStringLiteral("VARCHAR(50)")},
        {QStringLiteral("CLI_FOR"), QStringLiteral("INTEGER")},
        {QStringLiteral("PAGAMENTO"), QStringLiteral("INTEGER")},
        {QStringLiteral("CAUSALE"), QStringLiteral("INTEGER")},
        {QStringLiteral("PERC_SCONTO"), QStringLiteral("DECIMAL(18,2)")},
        {QStringLiteral("SCONTO_EURO"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("NOTE"), QStringLiteral("VARCHAR(400)")},
        {QStringLiteral("TOTALE_IMPONIBILE_DOC"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("TOTALE_IMPOSTA_DOC"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("TOTALE_DOCUMENTO"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("UM"), QStringLiteral("VARCHAR(8)")},
        {QStringLiteral("PERIODO_RIF"), QStringLiteral("VARCHAR(100)")},
        {QStringLiteral("TIPOLAVO"), QStringLiteral("INTEGER")},
        {QStringLiteral("ARTICOLO"), QStringLiteral("INTEGER")},
        {QStringLiteral("DESCRIZIONE_ART"), QStringLiteral("VARCHAR(256)")},
        {QStringLiteral("AZIONE"), QStringLiteral("VARCHAR(16)")},
        {QStringLiteral("QUANTITA_ART"), QStringLiteral("DECIMAL(18,3)")},
        {QStringLiteral("QTA_STR"), QStringLiteral("VARCHAR(16)")},
        {QStringLiteral("PREZZO_ART"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("PREZZO_PIENO"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("IMPORTO_ART"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("TIPO_ESENZIONE_IVA"), QStringLiteral("VARCHAR(16)")},
        {QStringLiteral("ALIQUOTA_IVA_ART"), QStringLiteral("DECIMAL(18,2)")},
        {QStringLiteral("IMPOSTA_ART"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("IMPORTO_E_IMPOSTA_ART"), QStringLiteral("DECIMAL(18,4)")},
        {QStringLiteral("NOTE_ARTICOLO"), QStringLiteral("VARCHAR(1000)")}};
    return tipi.value(c);
}

// Writes the lines a few dozen at a time: one statement inserts the rows of
// a union of bound selects, so that a long document takes a few statements.
// The values every line shares (document, customer, totals) are bound once
// per statement beside the union, so a row carries only its own columns.
// Runs inside the unit; the full pieces share one prepared statement.
void inserisciRighe(const QVariantMap& comune, const QStringList& colonne, const QList<QVariantList>& righe) {
    constexpr int kPerStatement = 10;
    const QStringList fisse = comune.keys();
    auto testo = [&](int n) {
        QStringList scelte;
        for (const QString& c : fisse)
            scelte << QStringLiteral("CAST(? AS ") + tipoColonna(c) + QLatin1Char(')');
        for (const QString& c : colonne)
            scelte << QStringLiteral("V.") + c;
        QStringList items;
        for (const QString& c : colonne)
            items << QStringLiteral("CAST(? AS ") + tipoColonna(c) + QStringLiteral(") ") + c;
        const QString select = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
        return QStringLiteral("INSERT INTO DOCUMENTI_GEST (") + (fisse + colonne).join(QStringLiteral(", ")) +
               QStringLiteral(") SELECT ") + scelte.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
               QStringList(n, select).join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") V");
    };
    const QVariantList valoriComuni = comune.values();
    db::writeInPiecesByPosition(MDBData().main(), righe.size(), kPerStatement, testo, [&](qsizetype da, int n) {
        QVariantList valori = valoriComuni;
        valori.reserve(valori.size() + n * colonne.size());
        for (int k = 0; k < n; ++k)
            valori += righe[da + k];
        return valori;
    });
}

QString dataBreve(const QDate& d, const char* format) { return d.toString(QString::fromLatin1(format)); }

} // namespace

void setSceltaLavorazione(SceltaLavorazione chooser) { sceltaSlot() = std::move(chooser); }
void setApriDocumento(ApriDocumento opener) { apriSlot() = std::move(opener); }

bool selezionata(const ConteggioRiga& riga, const QStringList& sl) {
    return sl.contains(voceSelezione(riga.centroDiCosto, riga.ids, true));
}

namespace {

// The ticked entries of a selection, for looking up every line of the grid.
class Spunte {
public:
    explicit Spunte(const QStringList& sl) : m_voci(sl.cbegin(), sl.cend()) {}
    bool contiene(const ConteggioRiga& riga) const {
        return m_voci.contains(voceSelezione(riga.centroDiCosto, riga.ids, true));
    }

private:
    QSet<QString> m_voci;
};

} // namespace

QString avvisiSelezione(const QList<ConteggioRiga>& righe, const QStringList& sl) {
    int nonValorizzate = 0, senzaQuantita = 0;
    const Spunte spunte(sl);
    for (const ConteggioRiga& r : righe) {
        if (!spunte.contiene(r))
            continue;
        if (r.um == QLatin1String("NON VAL"))
            ++nonValorizzate;
        if (r.qtaCent <= Decimal())
            ++senzaQuantita;
    }
    QString t;
    if (nonValorizzate > 0)
        t += rigaAvviso(nonValorizzate, QStringLiteral("Lavorazione NON VALORIZZATA"),
                        QStringLiteral("Lavorazioni NON VALORIZZATE"));
    if (senzaQuantita > 0)
        t += rigaAvviso(senzaQuantita, QStringLiteral("Lavorazione CON QUANTITA' < 0"),
                        QStringLiteral("Lavorazioni CON QUANTITA' < 0"));
    return t;
}

QString domandaConferma(const RichiestaFattura& r) {
    const bool chiudi = r.modo == kModoChiudi;
    QString t = chiudi ? QStringLiteral("VUOI CHIUDERE LE LAVORAZIONI ?") : QStringLiteral("VUOI EMETTERE LA FATTURA ?");
    t += QStringLiteral("          ") + kBr + kBr;
    t += kTab + QStringLiteral("Azienda CHE EMETTE     ") + kTab + r.nomeAzChe + kBr;
    t += kTab + QStringLiteral("Azienda CHE RICEVE     ") + kTab + r.nomeAzDove + kBr;
    t += kTab + QStringLiteral("Da Data       ") + kTab + kTab + dtos(r.daData) + kBr;
    t += kTab + QStringLiteral("A Data        ") + kTab + kTab + dtos(r.aData) + kBr + kBr;
    t += kTab + (chiudi ? QStringLiteral("DATA CHIUSURA  ") : QStringLiteral("DATA FATTURA  ")) + kTab + kTab +
         dtos(r.dataFattura);
    if (chiudi)
        t += kBr + kBr + QStringLiteral("NOTA: Verrà creato un Documento di Chiusura") + kBr +
             QStringLiteral("      Che potrà essere Svincolato all'Occorrenza.");
    return t;
}

RigaScontata rigaScontata(const ConteggioRiga& riga, const QString& scontoPerc) {
    const LineMoney m = LineMoney::counted(riga.prezzo, riga.qtaCent, riga.importo, sconto(scontoPerc).value_or(Decimal()));
    return {m.price(), m.amount(), m.fullPrice()};
}

QString periodoAdattato(const QString& annoMese) {
    const QString t = annoMese.trimmed();
    if (t.size() <= kPeriodoRif)
        return t;
    const QStringList mesi = t.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return mesi.first().trimmed() + QStringLiteral(" -> ") + mesi.last().trimmed();
}

QString testoRifiutato(const LineaDocumento& l) {
    const auto rifiuto = [&l](const char* campo, int limite, int n) {
        return QStringLiteral("Fattura da TERZISTI, riga %1: %2 Nulla è stato registrato.")
            .arg(l.riga.isEmpty() ? l.descrizione : l.riga, db::textTooLongMessage(QString::fromUtf8(campo), limite, n));
    };
    const struct {
        const char* campo;
        QString testo;
        int limite;
    } testi[] = {{"UM", l.um, kUm},
                 {"Descrizione", l.descrizione, kDescrizione},
                 {"Note Articolo", l.note, kNoteArticolo},
                 {"Periodo di Rifer.", l.periodoRif, kPeriodoRif},
                 {"Q.ta", l.money.quantityText(), kQtaStr}};
    for (const auto& t : testi)
        if (const int n = db::characterCount(t.testo); n > t.limite)
            return rifiuto(t.campo, t.limite, n);
    // The note goes into the e-invoice's Descrizione beside the description,
    // counted as the e-invoice carries them ("€" as "EUR"): it has the room
    // the description leaves it.
    if (invoiceLineLength(l.descrizione, l.note) > kInvoiceLineText) {
        if (l.note.trimmed().isEmpty())
            return rifiuto("Descrizione", kInvoiceLineText, invoiceTextLength(l.descrizione));
        return rifiuto("Note Articolo", invoiceNoteRoom(l.descrizione), invoiceTextLength(l.note.trimmed()));
    }
    return {};
}

LineaDocumento lineaDa(const ConteggioRiga& riga, const RichiestaFattura& r) {
    LineaDocumento l;
    const bool dettagliata = r.vista == Vista::Dettagliata;
    l.riga = riga.descrizione.trimmed() +
             (riga.nomeLuogo.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + riga.nomeLuogo.trimmed());
    l.um = riga.um.trimmed();
    l.periodoRif = periodoAdattato(riga.annoMese);
    if (dettagliata)
        l.note = riga.nomeLuogo;
    if (riga.manMec.contains(QLatin1String("FIT"))) {
        l.articolo = kArticoloFitofarmaci;
        l.descrizione = QStringLiteral("FITOFARMACI");
    } else if (riga.manMec.contains(QLatin1String("FER"))) {
        l.articolo = kArticoloFertilizzanti;
        l.descrizione = QStringLiteral("FERTILIZZANTI");
    } else if (riga.manMec.contains(QLatin1String("ART"))) {
        l.articolo = riga.idArticolo;
        l.descrizione = riga.descrizione;
        l.azione = QStringLiteral("- SCARICO");
    } else {
        l.tipoLavo = riga.tipoLavo;
        l.descrizione = riga.descrizione;
        const QStringList n = riga.nApz.split(QStringLiteral(" di "));
        if (dettagliata && n.size() == 2 && n[0].trimmed() != n[1].trimmed()) {
            // Not every plot of the places was worked: name those that were.
            static const QRegularExpression sep(QStringLiteral("[,\\r\\n]+"));
            const QStringList apz = riga.nomeApz.split(sep, Qt::SkipEmptyParts);
            l.note = riga.nomeLuogo + kBr + QStringLiteral("SOLO GLI APZ (") + riga.nApz + QStringLiteral(")") + kBr +
                     QStringLiteral("  - ") + apz.join(kBr + QStringLiteral("  - "));
        }
    }
    // The counts' money, the discount taken once on the exact amount.
    l.money = LineMoney::counted(riga.prezzo, riga.qtaCent, riga.importo, sconto(r.scontoPerc).value_or(Decimal()));
    // Hours keep their "h:mm"; every other quantity is written as the form writes it.
    if (riga.qtaStr.contains(QLatin1Char(':')))
        l.money.setQuantityText(riga.qtaStr.trimmed());
    l.tipoEsenzioneIva = riga.tipoEsenzioneIva.trimmed();
    l.aliquota = riga.aliva;
    return l;
}

// ---- CreaFatturaTER ---------------------------------------------------------------

CreaFatturaTER::CreaFatturaTER(Prompter* prompter) : m_prompter(prompter) {}

Prompter& CreaFatturaTER::prompter() const { return m_prompter ? *m_prompter : Prompter::instance(); }

bool CreaFatturaTER::preliminari(const RichiestaFattura& r) {
    bool qualcuna = false;
    const Spunte spunte(r.slConteggioCheck);
    for (const ConteggioRiga& riga : r.righe)
        qualcuna = qualcuna || spunte.contiene(riga);
    if (r.conteggi.isEmpty() || r.righe.isEmpty() || !qualcuna) {
        prompter().message(kNessunaSelezione, Prompter::Kind::Warning);
        return false;
    }
    bool idsOk = false;
    esclusiDaSelezione(r.slConteggioCheck, &idsOk);
    if (!idsOk) {
        prompter().message(kNessunaSelezione, Prompter::Kind::Warning);
        return false;
    }
    // A percent discount outside 0..100, or with more decimals than the
    // document keeps, is refused before anything is written.
    if (const QString no = unstorableFigure(QStringLiteral("% SCONTO"), r.scontoPerc, 2, FigureKind::Percent);
        !no.isEmpty()) {
        prompter().message(no, Prompter::Kind::Warning);
        return false;
    }

    // The customer of the company worked for, by its code.
    auto cerca = [&] {
        m_cliente = 0;
        m_pagamento = 0;
        if (r.codiceAzDove.trimmed().isEmpty())
            return;
        const QList<QVariantMap> c = MDBData().readRows(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 ID, PAGAMENTO FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND CODICE = :CODICE"
                           " ORDER BY ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("CODICE"), r.codiceAzDove.trimmed()}});
        if (c.isEmpty())
            return;
        m_cliente = c.first().value(QStringLiteral("ID")).toLongLong();
        m_pagamento = c.first().value(QStringLiteral("PAGAMENTO")).toLongLong();
    };
    try {
        cerca();
        if (m_cliente <= 0 && r.aziendaDove > 0 && !r.codiceAzDove.trimmed().isEmpty()) {
            if (!prompter().question(QStringLiteral("Per l'Azienda Selezionata ") + kBr + kBr + r.nomeAzDove + kBr + kBr +
                                     QStringLiteral("Non è Stata Creata l'anagrafica CLIENTE") + kBr +
                                     QStringLiteral("Vuoi crearla?")))
                return false;
            OpenRequest req;
            req.owner = r.owner;
            req.record = r.aziendaDove;
            const QString id = QString::fromLatin1(openers::kCreateCustomerFromCompany);
            if (!AreaRegistry::current().hasOpener(id) || AreaRegistry::current().open(id, req) != QDialog::Accepted)
                return false;
            cerca();
        }
    } catch (const DbError& e) {
        prompter().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }

    QString mancanti;
    if (m_cliente > 0 && m_pagamento <= 0)
        mancanti += QStringLiteral("- Pagamento") + kBr;
    if (r.aziendaChe <= 0)
        mancanti += QStringLiteral("- Azienda CHE EMETTE la FATTURA") + kBr;
    if (r.aziendaDove <= 0)
        mancanti += QStringLiteral("- Azienda DOVE si è LAVORATO") + kBr;
    if (m_cliente <= 0)
        mancanti += QStringLiteral("- Cliente a CUI FATTURARE") + kBr;
    if (!mancanti.isEmpty()) {
        prompter().message(QStringLiteral("Ci sono delle Informazioni Mancanti") + kBr + mancanti +
                               QStringLiteral("Non è Possibile Proseguire."),
                           Prompter::Kind::Warning);
        return false;
    }

    const QString avvisi = avvisiSelezione(r.righe, r.slConteggioCheck);
    if (!avvisi.isEmpty() && !prompter().question(avvisi + kBr + QStringLiteral("Vuoi Proseguire Comunque ?")))
        return false;
    return prompter().question(domandaConferma(r));
}

std::optional<TipoLavoroFattura> CreaFatturaTER::sceltaVoceUnica(const RichiestaFattura& r) {
    QList<TipoLavoroFattura> tipi;
    try {
        for (const QVariantMap& m : MDBData().readRows(
                 DbRole::Main,
                 QStringLiteral("SELECT DISTINCT r.ID, r.NOME, r.TIPO_ESENZIONE_IVA, r.ALIVA FROM TIPOLAVO r"
                                " WHERE r.ACCOUNT = :ACCOUNT ORDER BY r.NOME"),
                 {{QStringLiteral("ACCOUNT"), accountUtente()}})) {
            TipoLavoroFattura t;
            t.id = m.value(QStringLiteral("ID")).toLongLong();
            t.nome = m.value(QStringLiteral("NOME")).toString().trimmed();
            t.tipoEsenzioneIva = m.value(QStringLiteral("TIPO_ESENZIONE_IVA")).toString().trimmed();
            t.aliva =
                db::figureFor(m.value(QStringLiteral("ALIVA")), QStringLiteral("«Aliquota IVA» del tipo lavoro ") + t.nome);
            tipi << t;
        }
    } catch (const DbError& e) {
        prompter().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return std::nullopt;
    }
    if (tipi.isEmpty()) {
        prompter().message(kNessunaLavorazionePresente, Prompter::Kind::Warning);
        return std::nullopt;
    }
    const QString scelta = sceltaSlot() ? sceltaSlot()(tipi, r.owner) : sceltaConDialogo(tipi, r.owner);
    // Only an item of the list counts: its id names one of the work types.
    bool ok = false;
    const qint64 id = scelta.section(QLatin1Char(';'), 0, 0).trimmed().toLongLong(&ok);
    for (const TipoLavoroFattura& t : tipi)
        if (ok && t.id == id)
            return t;
    prompter().message(kNessunaLavorazioneScelta, Prompter::Kind::Warning);
    return std::nullopt;
}

void CreaFatturaTER::scrivi(const RichiestaFattura& r, const std::optional<TipoLavoroFattura>& voce, qint64 chiave) {
    const bool chiudi = r.modo == kModoChiudi;
    const QString tipoDoc = chiudi ? QStringLiteral("CHIUSURA LAVORI") : QStringLiteral("FATTURA");

    // The ticked lines as the grid read them: inside the unit only their
    // source rows are checked, when they are linked below.
    QList<const ConteggioRiga*> righe;
    const Spunte spunte(r.slConteggioCheck);
    for (const ConteggioRiga& riga : r.righe)
        if (spunte.contiene(riga))
            righe << &riga;
    if (righe.isEmpty())
        throw Rifiuto{kNessunaSelezione};
    QMap<Fonte, QList<qint64>> daBloccare;
    QMap<Fonte, QSet<qint64>> lette;
    for (const ConteggioRiga* riga : righe) {
        const auto f = fonteDa(riga->centroDiCosto);
        if (!f)
            continue;
        for (qint64 id : idsRiga(*riga))
            if (!lette[*f].contains(id)) {
                lette[*f].insert(id);
                daBloccare[*f] << id;
            }
    }
    // The lines.
    QList<LineaDocumento> linee;
    const int n = int(righe.size());
    auto progresso = [&](int i) {
        if (r.info)
            r.info(QString::number(i) + QStringLiteral(" di ") + QString::number(n));
    };
    if (voce) {
        LineaDocumento l;
        // The single line bills the sum of the counts' discounted amounts
        // (what the tab showed) at the sum of their undiscounted ones.
        Decimal somma, piena;
        for (int i = 0; i < n; ++i) {
            progresso(i + 1);
            somma += rigaScontata(*righe[i], r.scontoPerc).importo;
            piena += righe[i]->importo.rounded(2);
        }
        l.tipoLavo = voce->id;
        l.um = QStringLiteral("QTA");
        l.periodoRif = dataBreve(r.daData, "dd.MM") + QStringLiteral(" -> ") + dataBreve(r.aData, "dd.MM.yy");
        l.descrizione = voce->nome;
        const std::optional<Decimal> perc = sconto(r.scontoPerc);
        l.money = perc ? LineMoney::kept(piena, Decimal(1), somma, *perc) : LineMoney::kept(somma, Decimal(1), somma);
        l.tipoEsenzioneIva = voce->tipoEsenzioneIva;
        l.aliquota = voce->aliva;
        linee << l;
    } else {
        linee.reserve(n);
        for (int i = 0; i < n; ++i) {
            progresso(i + 1);
            linee << lineaDa(*righe[i], r);
        }
    }
    // A line's texts are kept whole: one its column cannot hold refuses the
    // document, naming the line and the field, before anything is written.
    for (const LineaDocumento& l : linee)
        if (const QString no = testoRifiutato(l); !no.isEmpty())
            throw Rifiuto{no};

    // Every source row must still be there, open: linked first, so that a
    // refusal has written nothing else; then, held by the links, the lines
    // must still count as the grid showed them.
    blocca(daBloccare, chiave);
    verificaConteggi(r, righe, chiave);

    // Each line's columns and tax from its money; the document's VAT by rate
    // and its total from the amounts, as the document form and the e-invoice
    // take them. An exempt line has no rate.
    DocumentMoney money;
    QList<QVariantMap> moneyColumns;
    moneyColumns.reserve(linee.size());
    for (const LineaDocumento& l : linee) {
        const Decimal rate = l.tipoEsenzioneIva.isEmpty() ? l.aliquota : Decimal();
        moneyColumns << l.money.columns(rate, l.tipoEsenzioneIva);
        money.add(l.money.amount(), rate, l.tipoEsenzioneIva);
    }
    const Decimal totImponibile = money.taxable();
    const Decimal totImposta = money.tax();
    const Decimal totDocumento = money.total();

    // The number of the series.
    OpenRequest nr;
    nr.args = {{QStringLiteral("tipoDoc"), tipoDoc},
               {QStringLiteral("sessionale"), QString()},
               {QStringLiteral("azienda"), r.aziendaChe},
               {QStringLiteral("dataDoc"), r.dataFattura}};
    const QString nrId = QString::fromLatin1(openers::kNextDocNumber);
    const int numero = AreaRegistry::current().hasOpener(nrId) ? AreaRegistry::current().open(nrId, nr) : 0;
    if (numero <= 0)
        throw DbError(QStringLiteral("numero del documento non disponibile"));

    const std::optional<Decimal> euro = sconto(r.scontoEuro);
    QVariantMap comune{
        {QStringLiteral("ACCOUNT"), accountUtente()},
        {QStringLiteral("DATA_DOC"), r.dataFattura},
        {QStringLiteral("AZIENDA"), r.aziendaChe},
        {QStringLiteral("ANNO"), r.dataFattura.year()},
        {QStringLiteral("TIPO_DOC"), tipoDoc},
        {QStringLiteral("NUMERO_DOC"), numero},
        {QStringLiteral("NR_DOC_FINALE"), QString::number(numero)},
        {QStringLiteral("NUMERO_DOC_INTERNO"), QString::number(chiave)},
        {QStringLiteral("CLI_FOR"), m_cliente},
        {QStringLiteral("PAGAMENTO"), m_pagamento},
        {QStringLiteral("CAUSALE"), kCausale},
        {QStringLiteral("SCONTO_EURO"), euro ? euro->toVariant() : QVariant()},
        {QStringLiteral("NOTE"), QStringLiteral("Lavorazioni per Vostro Conto   Dal ") + dtos(r.daData) +
                                     QStringLiteral("  Al ") + dtos(r.aData)},
        {QStringLiteral("TOTALE_IMPONIBILE_DOC"), totImponibile.toVariant()},
        {QStringLiteral("TOTALE_IMPOSTA_DOC"), totImposta.toVariant()},
        {QStringLiteral("TOTALE_DOCUMENTO"), totDocumento.toVariant()}};
    // The columns of a line: its own, then those of its money (the one
    // routine that writes a line's price and agreed price).
    QStringList colonne{QStringLiteral("UM"),       QStringLiteral("PERIODO_RIF"), QStringLiteral("TIPOLAVO"),
                        QStringLiteral("ARTICOLO"), QStringLiteral("DESCRIZIONE_ART"), QStringLiteral("AZIONE"),
                        QStringLiteral("NOTE_ARTICOLO")};
    const QStringList colonneSoldi = moneyColumns.isEmpty() ? QStringList() : moneyColumns.first().keys();
    colonne += colonneSoldi;
    auto optId = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong)); };
    auto optText = [](const QString& t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); };
    QList<QVariantList> valori;   // in the order of colonne
    valori.reserve(linee.size());
    for (qsizetype k = 0; k < linee.size(); ++k) {
        const LineaDocumento& l = linee[k];
        QVariantList v{l.um,
                       optText(l.periodoRif),
                       optId(l.tipoLavo),
                       optId(l.articolo),
                       l.descrizione,
                       l.azione,
                       optText(l.note)};
        for (const QString& c : colonneSoldi)
            v << moneyColumns[k].value(c);
        valori << v;
    }
    inserisciRighe(comune, colonne, valori);

    if (r.info)
        r.info(QStringLiteral("ULTIMO INSERIMENTO:  Emette ") + r.nomeAzChe + QStringLiteral("    Lavorato per ") +
               r.nomeAzDove + QStringLiteral("    da Data  ") + dtos(r.daData) + QStringLiteral("    a Data  ") +
               dtos(r.aData));
}

CreaFatturaTER::Esito CreaFatturaTER::esegui(const RichiestaFattura& r) {
    m_nDocInterno.clear();
    if (!preliminari(r))
        return Esito::Annullato;
    // The single line's work type is chosen before anything is written.
    std::optional<TipoLavoroFattura> voce;
    if (r.modo == kModoVoceUnica) {
        voce = sceltaVoceUnica(r);
        if (!voce)
            return Esito::Annullato;
    }
    Esito esito = Esito::Documento;
    try {
        const qint64 chiave = getUniqueID();
        m_nDocInterno = QString::number(chiave);
        const ApriDocumento apri = apriSlot() ? apriSlot() : ApriDocumento(&apriConOpener);
        apri(m_nDocInterno, [this, &r, &voce, chiave] { scrivi(r, voce, chiave); }, r.owner);
    } catch (const Rifiuto& e) {
        prompter().message(e.testo, Prompter::Kind::Warning);
        esito = Esito::Rifiutato;
    } catch (const RowConflict& e) {
        // A source row changed and committed by another program since this
        // unit began is a change of the data too.
        prompter().message(e.kind() == RowConflict::Kind::Changed ? kDatiCambiati : e.text(), Prompter::Kind::Warning);
        esito = Esito::Rifiutato;
    } catch (const DbError& e) {
        prompter().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        esito = Esito::Rifiutato;
    }
    if (r.refresh)
        r.refresh();
    return esito;
}

void creaFatturaTERRoutine(const RichiestaFattura& r) { CreaFatturaTER().esegui(r); }

} // namespace orv::contractors::billing
