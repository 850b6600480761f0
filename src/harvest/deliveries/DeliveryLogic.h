#pragma once
// What the delivery document editor (TfrmRaccolta) reads, checks, computes
// and writes, without a screen: the header with its cascades, the plot list
// of a farm and its surface, the yield percentage, the required list, the
// rows ("INSERISCI", "MODIFICA", "ELIMINA RIGA"), the header rewrite, the
// copy-back of a line, "NUOVO DOCUMENTO", the document file, the close
// question and the two reference panels (documents already entered, app
// weights).
//
// The editor stores per action: every row, header rewrite, file name and
// deletion is one unit of work committed before its status text, and
// closing never undoes a stored action.
#include "harvest/deliveries/DeliveryQueries.h"
#include "toolkit/editors/TextLimits.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QListWidget;

namespace orv::harvest {

// The table a delivery's rows are written to.
inline const QString kDeliveryTable = QStringLiteral("RACCOLTA");

// The place summary as the rich texts show it: "LUOGHI" aqua, "PODERI"
// lime, "APPEZZAMENTI" red (bold), every name cream and indented.
QString placeSummaryHtml(const PlaceSummary& s);

class DeliveryLogic {
public:
    // The plot check list belongs to the form (or to a test).
    explicit DeliveryLogic(QListWidget* clbAppezza);
    ~DeliveryLogic();

    static QString insertMode() { return QStringLiteral("INSERIMENTO"); }
    static QString editMode() { return QStringLiteral("MODIFICA"); }
    static QString firstStatus() { return QStringLiteral("ULTIMO INSERIMENTO:"); }
    static QString unchangedStatus() { return QStringLiteral("NESSUNA MODIFICA EFFETTUATA"); }
    static QString headerStatus() { return QStringLiteral("MODIFICATA TESTA DOCUMENTO"); }
    static QString closeQuestion() {
        return QStringLiteral("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
    }
    static QString missingTitle() { return QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n"); }
    static QString noRegulationText() {
        return QStringLiteral("Non trovo nessun Disciplinare per questo Tipo e Varietà Coltura");
    }
    static QString duplicateQuestion() {
        return QStringLiteral("Documento e peso  già Inserito.Vuoi Inserirlo Nuovamente?");
    }
    static QString noLineText() { return QStringLiteral("Selezionare la riga del documento da modificare."); }
    static QString insertOnlyText() { return QStringLiteral("Funzione abilitata solo in modalità INSERIMENTO"); }
    static QString askRemoveFileText() {
        return QStringLiteral("Sei sicuro di voler eliminare l'Immagine del documento selezionato?");
    }
    static QString badFileText() {
        return QStringLiteral("Sono ammessi solo immagini (jpg, jpeg, bmp, png) e documenti PDF.");
    }
    static QStringList harvestTypes() { return {QString(), QStringLiteral("MECCANICA"), QStringLiteral("MANUALE")}; }
    static QStringList containerKinds() {
        return {QString(), QStringLiteral("CASSE"), QStringLiteral("BINS"), QStringLiteral("SECCHI")};
    }
    // The folder of the document files (Images_DB/RACCOLTA).
    static QString fileFolder();
    // The extensions a document file may have.
    static bool acceptedFile(const QString& path);

    // ---- The document ----
    QString frmSTATO = insertMode();
    qint64 idDocumento = 0;
    QString eRaggruppa;               // RAGGRUPPAMENTO
    qint64 owner = 0, harvester = 0, transporter = 0, recipient = 0;
    qint64 crop = 0, variety = 0, regulation = 0;
    QDate dataRaccolto, dataConsegna;
    QString anno;                     // eAnno
    QString nDoc, ora, babo, note;
    QString ultimoInsMod = firstStatus();
    // Owner, crop type, variety and regulation are fixed from the first row.
    bool headerLocked = false;

    // ---- The row input ----
    qint64 podere = 0;
    QString tipoRaccolta, qli, litri, umContenitori, qtaContenitori;

    // ---- The lists ----
    QList<QPair<qint64, QString>> regulations;   // of the year, crop type and variety
    QList<QPair<qint64, QString>> farms;         // of the owner, crop type and variety
    QList<DeliveryLine> lines;                   // the current document
    int selectedLine = -1;

    // Opening: "INSERIMENTO" (a new document id when none is set) or
    // "MODIFICA" (the document's header; false when the account has none).
    void startInsert();
    bool loadDocument(qint64 documentId, const QString& grouping);

    // Cascades.
    void chooseCrop(qint64 id);
    // False (with the message) when the year has no regulation for them.
    bool chooseVariety(qint64 id);
    void chooseOwner(qint64 id);
    void chooseFarm(qint64 id);
    void fillPlots();
    void checkAllPlots(bool on);
    // The harvest date moves the delivery date and the year with it; the
    // delivery date moves the harvest date only.
    void harvestDateChosen(const QDate& d);
    void deliveryDateChosen(const QDate& d);

    // The surface of the ticked plots planted by the year.
    Decimal surface() const;
    QString surfaceText() const;
    // "%": litres × kYieldFactor ÷ quintals, empty while either is empty.
    QString percentText() const { return percentText(qli, litri); }
    static QString percentText(const QString& quintals, const QString& litres);
    // The layout rule's conditions.
    bool regulationVisible() const { return variety > 0; }
    bool rowGroupVisible() const { return owner > 0 && variety > 0; }
    bool attachVisible() const { return !lines.isEmpty(); }
    QVariant selectedFile() const;

    // The figure fields of the header and of the row input.
    enum class FigureField { Quintals, Litres, Containers, Babo };
    // The column a figure field is written to, and the caption naming it.
    static ColumnRef rowFigureColumn(FigureField f);
    static QString rowFigureCaption(FigureField f);
    // The refusal of a text or figure of the header (and, with the row,
    // of the row input) that its column cannot keep as given; empty when
    // everything may be stored.
    QString unstorable(bool withRow) const;
    // The refusal of the yield percentage worked out from the typed quintals
    // and litres (RESA_PERC) when its column cannot hold it, naming the
    // typed field `typed`; empty when it fits or either is missing.
    // The refusal of a row figure the program cannot compute with (shown
    // whole from a stored line), naming its field; empty when there is none.
    QString unreadFigure() const;
    // The document's totals as shown: quintals, litres, the average yield
    // percentage and the containers; a total one of whose lines the program
    // cannot compute with says so with that figure whole.
    struct Totals {
        QString quintals, litres, percent, containers;
    };
    Totals totals() const;
    QString percentBeyond(FigureField typed) const;

    QStringList missingItems() const;
    static QString missingText(const QStringList& items);

    // "INSERISCI" (mode "INSERIMENTO") and "MODIFICA" (mode "MODIFICA",
    // the selected line): checks, asks, writes the row in one unit and
    // rewrites the header; true when the row was stored.
    bool insMod(const QString& mode);
    // "ELIMINA RIGA": asks, deletes the selected line's records.
    bool deleteLine();
    // The header on every record of the document (nothing without a line).
    bool aggiornaTestaDocumento();
    // A line back into the row input.
    void copyBack(int line);
    // "NUOVO DOCUMENTO".
    void nuovoDocumento();
    // Document file: a picture or PDF copied into Images_DB/RACCOLTA under
    // the document's own name, the name set on the document's records.
    bool attachFile(const QString& chosenPath);
    bool removeFile();
    // The summary of the selected line's places, farms and plots.
    PlaceSummary summary() const;

    void refreshLines();
    bool closeNeedsQuestion() const {
        return ultimoInsMod == firstStatus() || ultimoInsMod == unchangedStatus();
    }
    DeliveryHeader header() const;

    // ---- Documents already entered ----
    // Read once when the editor opens (rows written later are not in it).
    void loadEntered();
    // The lines the list shows, its filter applied.
    const QList<QVariantMap>& enteredShown() const { return m_shown; }
    bool ownerSelected = false, recipientSelected = false;   // the radio groups on "Selezionata"
    int enteredLine = -1;                                     // the line selected in that list
    // The filter of the list; the total quintals text.
    void refreshDatiDoc();
    QString enteredTotalText() const;

    // ---- App weights ----
    bool placeOnly = true;            // tsFiltraAPP: "Luogo Selezionato"
    QList<QVariantMap> weights;
    qint64 weightsPlace() const;
    void visualizzaInfoAPP();
    QString infoAppText() const;
    // Whether a weighing is already in the documents list as filtered.
    bool weightUsed(const QVariantMap& w) const;
    // Double click on a weighing's column: only "Q.li" copies, never in
    // "MODIFICA"; true when copied.
    bool copyWeight(int index, const QString& columnTitle);

private:
    DeliveryRowInput rowInput() const;
    QString summaryText() const;
    void clearRowInput();
    QListWidget* m_appezza;
    QList<QVariantMap> m_entered, m_shown;
    bool m_enteredLoaded = false;
};

} // namespace orv::harvest
