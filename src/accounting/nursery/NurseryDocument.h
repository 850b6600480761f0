#pragma once
// A document of nursery plants (bundles of cuttings taken from the mother
// plants of BARBATELLE): the header (type, company, date, number, reason,
// customer or supplier), one DOCUMENTI_GEST line per plant with its number
// of bundles, the summary per variety, the observations of a line and of
// its plant.
//
// The logic holds one document at a time as one unit of work: the lines,
// the header changes and the observations are written into it as they are
// made, and they commit together, with the document's final number and
// NR_DOC_FINALE, at "CONFERMA" or when the form closes with lines. A
// document closed without lines, or a failure before that, leaves nothing.
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace orv {
class UnitOfWork;
}

namespace orv::accounting::nursery {

inline constexpr const char* kInserimento = "INSERIMENTO";
inline constexpr const char* kModifica = "MODIFICA";
inline constexpr const char* kIdle = ".....";

// The presets of the own-document types, installation settings under
// "Barbatelle/" ("AziendaVendita" 1002, "CausaleVendita" 909,
// "ClienteVendita" 1001); a preset the account does not have stays empty.
struct Presets {
    qint64 azienda = 1002;
    qint64 causale = 909;
    qint64 cliente = 1001;
    static Presets fromSettings();
};

// "", "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT",
// "DDT FOR", "PROFORMA", "CARICO MAG", "SCARICO MAG".
QStringList documentTypeChoices();
// Supplier documents keep the number the user types.
bool isSupplierType(const QString& tipo);

// What a type means for its lines and its label.
struct TypeLook {
    QString azione;   // "+ CARICO", "- SCARICO", "NON MOVIMENTA"
    QString label;    // "+ CARICO MAG.", "- SCARICO MAG.", "..."
    QColor colour;    // green, red, white
};
TypeLook typeLook(const QString& tipo);

// The plant search: each non-empty text must be contained (any case,
// literally) in its column.
struct PlantFilter {
    QString filare, varieta, clone, appezzamento;
    bool isEmpty() const;
};
// The account's plants (BARBATELLE with NOME_VARIETA) that pass the filter,
// by variety.
QList<QVariantMap> plants(const PlantFilter& f = {});
bool plantMatches(const QVariantMap& plant, const PlantFilter& f);

struct Line {
    qint64 id = 0;
    qint64 plant = 0;
    QString nomeVarieta, filare, clone, categoria, appezzamento, posizione, codPianta, osservazioni;
    QString note, um;
    Decimal qta;
};
struct VarietySum {
    QString nomeVarieta;
    Decimal qta;
};

class NurseryDocumentLogic {
public:
    NurseryDocumentLogic();
    ~NurseryDocumentLogic();   // rolls back what was not committed
    NurseryDocumentLogic(const NurseryDocumentLogic&) = delete;
    NurseryDocumentLogic& operator=(const NurseryDocumentLogic&) = delete;

    // The form's opening: "INSERIMENTO" takes a new internal number and
    // today; "MODIFICA" reads the header of the document nDoc. False when
    // the account has no such document.
    bool open(const QString& mode, const QString& internal = {});

    // ---- Header (each change is written into the lines while there are any) ----
    QString frmSTATO;
    QString nDocInterno;
    QString tipoDoc;
    qint64 azienda = 0;
    QDate dataDoc;
    QString nDoc;          // "-" + internal number for an own document until confirmed
    qint64 causale = 0;
    QString sessionale;
    qint64 cliFor = 0;
    bool nDocEnabled = false;
    bool tipoEnabled = true;
    bool fgUpdateDoc = true;
    TypeLook look;
    QString lbInsMod = QString::fromLatin1(kIdle);

    void chooseType(const QString& tipo);   // cbTipoDocSelect
    void setAzienda(qint64 id);
    void setDataDoc(const QDate& d);
    void setNDoc(const QString& n);
    void setCausale(qint64 id);
    // A series longer than its field's nine characters is refused naming
    // it (the former one stays): false.
    static constexpr int kSessionaleLength = 9;
    bool setSessionale(const QString& s);
    void setCliFor(qint64 id);
    void updateDoc();

    // ---- Lines ----
    QList<Line> lines;
    QList<VarietySum> summary;
    Decimal total;
    bool hasLines() const { return !lines.isEmpty(); }
    void reload();   // filtraSQLDoc

    // The missing items for a line of quantity qta ("Tipo Documento" ...).
    QStringList missingItems(const QString& qta) const;
    static QString missingText(const QStringList& items);
    // insMod: adds a line of the plant with qta bundles; asks before adding
    // a plant the document has already. The new line's id, or 0.
    qint64 insertLine(qint64 plant, const QString& qta);
    // The double click on a plant: asks the number of bundles, then inserts.
    qint64 addPlant(qint64 plant);
    // "MODIFICA QTA": asks the new number of bundles of the line.
    bool changeQuantity(qint64 lineId);
    // "ELIMINA RIGA": no question.
    bool deleteLine(qint64 lineId);
    // "MODIFICA OSSERVAZIONI": asks the text, stores it in the line's NOTE
    // (apostrophes become blanks) and, unless the answer is No, in the plant.
    bool editObservations(qint64 lineId);
    // Writes the observations without asking (the answers given).
    bool storeObservations(qint64 lineId, const QString& text, bool alsoPlant);

    // ---- Ending ----
    // "CONFERMA" after its question: commits the document (final number,
    // NR_DOC_FINALE) and starts a new one. False when the user said No or the
    // commit failed (told, the document stays as it was).
    bool confirm();
    // Closing: asks when nothing was done; commits a document with lines
    // (or a changed document in "MODIFICA"), drops one without. True when the
    // form may close.
    bool close();

    static QString quantityInvalidText(const QString& typed) { return QStringLiteral("Quantità NON Valida ") + typed; }

private:
    void begin();
    bool writeStep(const std::function<void()>& write);
    void finish();            // number and commit
    void startNew();
    const Line* line(qint64 id) const;
    // The document's totals from its lines' stored money.
    void rewriteTotals();
    std::unique_ptr<UnitOfWork> m_unit;
    bool m_changed = false;
};

// The print of a nursery document (PrintDocGestBarba): the layout
// "DDTBarba.rtm" over the document's lines and its summary per variety, to
// the preview, and to the PDF pdf when given. True when everything asked
// was done; a document without lines: "Nessun Record Trovato".
bool PrintDocGestBarba(const QString& nDocInterno, qint64 azienda, bool anteprima = true, const QString& pdf = {},
                       QWidget* parent = nullptr);

// The two statements of the print, bound to :ACCOUNT and :NDOCINT (and
// :AZ_NOME_IMG for the logo).
QString printSql();
QString summarySql();

} // namespace orv::accounting::nursery
