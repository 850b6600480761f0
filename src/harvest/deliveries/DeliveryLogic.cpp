/*
 * Holds the state of the delivery editor and the rules for changing it: the document header, the
 * row being typed, the stored lines, the documents already entered and the app's weights. Choosing
 * a crop, variety, owner or farm clears what depended on it, down to the plot checklist. insMod
 * checks the typed fields, writes the row, then rewrites the header, and refreshLines reads the
 * lines back, so the list shows what is stored and not what was typed. selectedLine and
 * enteredLine are indexes into lists that get reloaded, so they are brought back into range after
 * a reload. A DbError from a write is shown through Prompter and not passed on.
 */
#include "harvest/deliveries/DeliveryLogic.h"
#include "queries/QueryKit.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "land/lookups/SurfaceLookups.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace orv::harvest {

namespace {

// Keeps what stands before the first comma of the answer. An id of 0 or less gives an empty name
// without a query.
QString deliveryName(const QString& table, qint64 id) {
    if (id <= 0)
        return {};
    return getFieldsWhere(QStringLiteral("NOME_BREVE"), table, Where().eq(QStringLiteral("ID"), id))
        .section(QLatin1Char(','), 0, 0)
        .trimmed();
}

Decimal typedNumber(const QString& t) { return stoDecimal(t); }

// Ties the name the user reads to the column whose limits apply, so that a refusal and the check
// behind it speak of the same field.
struct FigureColumn {
    const char* caption;
    const char* column;
};
// Babo leaves the switch and takes the return at the end, which gives every path a value. A new
// field added without its own case would also get BABO's caption and column.
FigureColumn figureColumn(DeliveryLogic::FigureField f) {
    switch (f) {
    case DeliveryLogic::FigureField::Quintals: return {"Quintali", "QLI_CONSEGNATI"};
    case DeliveryLogic::FigureField::Litres: return {"Litri", "RESA_LT"};
    case DeliveryLogic::FigureField::Containers: return {"Qta", "QTA_CONTENITORI"};
    case DeliveryLogic::FigureField::Babo: break;
    }
    return {"BABO", "GRADI_BABO"};
}
QString figureCaption(DeliveryLogic::FigureField f) { return QString::fromUtf8(figureColumn(f).caption); }
// Asks the column for its number of decimals and falls back to 2 when the answer is negative.
int figureDecimals(DeliveryLogic::FigureField f) {
    const int d = columnDecimals(ColumnRef{DbRole::Main, kDeliveryTable, QString::fromLatin1(figureColumn(f).column)});
    return d >= 0 ? d : 2;
}
ColumnRef deliveryColumn(const char* column) {
    return ColumnRef{DbRole::Main, kDeliveryTable, QString::fromLatin1(column)};
}

QString shortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The folder of the harvest document files.
QString deliveryFileFolder() {
    // Builds a file name for document 0 only to take its folder, so the folder follows the same
    // naming rule that attachFile uses for a real document.
    return QFileInfo(getFileNameEPathImgDB(accountUtente(), QStringLiteral("RACCOLTA"), 0, 0, QStringLiteral("pdf"),
                                           QStringLiteral("IMG1")))
        .path();
}

} // namespace

// Names are escaped because a "<" or "&" in one would otherwise be read as markup. An empty list
// still shows its heading.
QString placeSummaryHtml(const PlaceSummary& s) {
    QString html;
    auto heading = [&](const QString& t, const QString& colour) {
        html += QStringLiteral("<div style='color:%1;font-weight:bold'>%2</div>").arg(colour, t.toHtmlEscaped());
    };
    auto item = [&](const QString& t) {
        html += QStringLiteral("<div style='color:#FFFBF0'>&nbsp;&nbsp;%1</div>").arg(t.toHtmlEscaped());
    };
    heading(QStringLiteral("LUOGHI"), QStringLiteral("#00FFFF"));
    for (const QString& p : s.places)
        item(p);
    html += QStringLiteral("<div>&nbsp;</div>");
    heading(QStringLiteral("PODERI"), QStringLiteral("#00FF00"));
    for (const QString& p : s.farms)
        item(p);
    html += QStringLiteral("<div>&nbsp;</div>");
    heading(QStringLiteral("APPEZZAMENTI"), QStringLiteral("#FF0000"));
    for (const QString& p : s.plots)
        item(p);
    return html;
}

QString DeliveryLogic::fileFolder() { return deliveryFileFolder(); }

// Goes by the last suffix alone, in any case: "bolla.PDF" is accepted, "bolla.pdf.txt" is not. The
// content is not looked at.
bool DeliveryLogic::acceptedFile(const QString& path) {
    static const QStringList ok{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                QStringLiteral("png"), QStringLiteral("pdf")};
    return ok.contains(QFileInfo(path).suffix().toLower());
}

// The plot list is used later without a null test, so the caller must pass one that lives as long
// as this object is used.
DeliveryLogic::DeliveryLogic(QListWidget* clbAppezza) : m_appezza(clbAppezza) {}
DeliveryLogic::~DeliveryLogic() = default;

// A document id already set is kept, and a new one is drawn only when there is none. The id is
// needed before the first row is written, because refreshLines looks the lines up by it.
void DeliveryLogic::startInsert() {
    frmSTATO = insertMode();
    if (idDocumento <= 0)
        idDocumento = getUniqueID();
    dataRaccolto = dataConsegna = Clock::today();
    anno = QString::number(dataRaccolto.year());
    ultimoInsMod = firstStatus();
    headerLocked = false;
    refreshLines();
}

// Answers false when no header is found. By then the mode, id, grouping and lock are already set,
// while the other header fields still hold their former values.
bool DeliveryLogic::loadDocument(qint64 documentId, const QString& grouping) {
    frmSTATO = editMode();
    idDocumento = documentId;
    eRaggruppa = grouping;
    headerLocked = true;
    ultimoInsMod = unchangedStatus();
    const std::optional<DeliveryHeader> h = deliveryHeader(documentId);
    if (!h)
        return false;
    owner = h->owner;
    harvester = h->harvester;
    transporter = h->transporter;
    recipient = h->recipient;
    crop = h->crop;
    variety = h->variety;
    anno = QString::number(h->year);
    // Uses the crop and variety assigned just above, and the document's stored year instead of the
    // one of its harvest date, so an old document gets the regulations of its own year.
    regulations = deliveryRegulations(h->year, crop, variety);
    regulation = h->regulation;
    dataRaccolto = h->harvestDate;
    dataConsegna = h->docDate;
    nDoc = h->number;
    ora = h->time;
    babo = db::figure(h->babo).shown(2, false);
    note = h->note;
    farms = deliveryFarms(owner, crop, variety);
    refreshLines();
    return true;
}

// A new crop makes the variety, regulation and farm meaningless, so all are reset. With podere at
// 0, fillPlots only empties the checklist.
void DeliveryLogic::chooseCrop(qint64 id) {
    crop = id > 0 ? id : 0;
    variety = 0;
    regulation = 0;
    regulations.clear();
    farms.clear();
    podere = 0;
    fillPlots();
}

// False means that a variety was chosen but has no regulation for the year. The choice itself
// stays in place, farms included. Clearing the variety with 0 answers true, since there is nothing
// to warn about.
bool DeliveryLogic::chooseVariety(qint64 id) {
    variety = id > 0 ? id : 0;
    regulation = 0;
    regulations.clear();
    farms.clear();
    podere = 0;
    fillPlots();
    if (variety <= 0)
        return true;
    // The year comes from the harvest day, or from today when that day is not valid.
    regulations = deliveryRegulations(dataRaccolto.isValid() ? dataRaccolto.year() : Clock::today().year(), crop, variety);
    farms = deliveryFarms(owner, crop, variety);
    if (regulations.isEmpty()) {
        Prompter::instance().message(noRegulationText(), Prompter::Kind::Warning);
        return false;
    }
    return true;
}

// The regulation is kept, as it is looked up by year, crop and variety and not by owner. Farms
// need both an owner and a variety, so without one of them the list is empty.
void DeliveryLogic::chooseOwner(qint64 id) {
    owner = id > 0 ? id : 0;
    podere = 0;
    farms = (owner > 0 && variety > 0) ? deliveryFarms(owner, crop, variety) : QList<QPair<qint64, QString>>();
    fillPlots();
}

void DeliveryLogic::chooseFarm(qint64 id) {
    podere = id > 0 ? id : 0;
    fillPlots();
}

// Empties the list before testing the choices, so an incomplete choice leaves no plots of the
// previous farm behind.
void DeliveryLogic::fillPlots() {
    m_appezza->clear();
    if (podere <= 0 || owner <= 0 || variety <= 0)
        return;
    // Each item carries the plot id and a second value parted by a semicolon. The semicolon is
    // there even when that value is null: plot 15 then carries "15;".
    for (const QVariantList& r : deliveryFarmPlots(podere, variety))
        addCheckItem(m_appezza, r.value(1).toString().trimmed(),
                     r.value(0).toString() + QLatin1Char(';') + (r.value(2).isNull() ? QString() : r.value(2).toString()),
                     true);
}

void DeliveryLogic::checkAllPlots(bool on) { clbCheckAllNone(m_appezza, on, false); }

// Takes the delivery date along with the harvest date. anno is kept as text, which header() turns
// back into a number.
void DeliveryLogic::harvestDateChosen(const QDate& d) {
    dataRaccolto = d;
    dataConsegna = d;
    anno = QString::number(d.year());
}

void DeliveryLogic::deliveryDateChosen(const QDate& d) {
    dataConsegna = d;
    dataRaccolto = d;
}

// Sums over the checklist as it stands on the form. The helper fills four figures and only the
// last, the total, is used. Without a crop or any plot listed the answer is 0.
Decimal DeliveryLogic::surface() const {
    if (crop <= 0 || m_appezza->count() == 0)
        return Decimal();
    Decimal mq0, mq1, mq2, mqT;
    land::getArea_0_1_2_TOT_OBJ(QString::number(crop), variety > 0 ? QString::number(variety) : QString(), QString(),
                                QStringLiteral("0"), anno, m_appezza, mq0, mq1, mq2, mqT);
    return mqT;
}

// The text is either the surface without decimals or the message of the error, so it is for
// display and not for reading back as a number.
QString DeliveryLogic::surfaceText() const {
    // A plot's surface past what the program computes with: the sum is
    // refused naming it, never shown without it.
    try {
        return ftosNdec(surface(), 0);
    } catch (const DbError& e) {
        return e.text();
    }
}

// Blank quintals or litres give an empty text instead of a percentage, so a half-typed row shows
// none.
QString DeliveryLogic::percentText(const QString& quintals, const QString& litres) {
    if (quintals.trimmed().isEmpty() || litres.trimmed().isEmpty())
        return {};
    return ftos(deliveryYieldPercent(typedNumber(quintals), typedNumber(litres)));
}

// Answers a null QVariant when no line is selected, which removeFile treats like a line without a
// file.
QVariant DeliveryLogic::selectedFile() const {
    if (selectedLine < 0 || selectedLine >= lines.size())
        return {};
    return lines[selectedLine].fileName;
}

// Collects all gaps instead of stopping at the first, so the user sees them in one message. The
// transporter, litres and containers are not asked for. Quintals are only tested for being blank
// here, so "0" passes.
QStringList DeliveryLogic::missingItems() const {
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(m_appezza, n, ids);
    QStringList m;
    if (owner <= 0)
        m << QStringLiteral("- Azienda Proprietaria");
    if (harvester <= 0)
        m << QStringLiteral("- Azienda che effettua la raccolta");
    if (recipient <= 0)
        m << QStringLiteral("- Destinatario Raccolto");
    if (regulation <= 0)
        m << QStringLiteral("- Disciplinare");
    if (tipoRaccolta.trimmed().isEmpty())
        m << QStringLiteral("- Tipo Raccolta");
    if (nDoc.trimmed().isEmpty())
        m << QStringLiteral("- Numero Documento");
    if (crop <= 0)
        m << QStringLiteral("- Tipo Coltura");
    if (variety <= 0)
        m << QStringLiteral("- Varietà Coltura");
    if (qli.trimmed().isEmpty())
        m << QStringLiteral("- Quintali");
    if (n == 0)
        m << QStringLiteral("- In Quali Appezzamenti hai Raccolto");
    return m;
}

QString DeliveryLogic::missingText(const QStringList& items) {
    QString t = missingTitle();
    for (const QString& i : items)
        t += i + QStringLiteral("\r\n");
    return t;
}

// Gathers the header fields as they stand now. A blank babo becomes null and not 0, and a year
// that is no number becomes 0.
DeliveryHeader DeliveryLogic::header() const {
    DeliveryHeader h;
    h.documentId = idDocumento;
    h.grouping = eRaggruppa;
    h.owner = owner;
    h.harvester = harvester;
    h.transporter = transporter;
    h.recipient = recipient;
    h.regulation = regulation;
    h.year = anno.trimmed().toInt();
    h.crop = crop;
    h.variety = variety;
    h.harvestDate = dataRaccolto;
    h.docDate = dataConsegna;
    h.number = nDoc;
    h.time = ora;
    h.note = note;
    h.babo = babo.trimmed().isEmpty() ? QVariant() : typedNumber(babo).toVariant();
    // Takes the file name from the first stored line, so the header passed with a further row
    // names the same file. With no lines yet it is null.
    h.fileName = lines.isEmpty() ? QVariant() : lines.first().fileName;
    return h;
}

// Turns the typed texts into the figures to store. The percentage is not typed but read from
// percentText(), and the plots are the ids that get_N_IDS_OBJ collects from the checklist.
DeliveryRowInput DeliveryLogic::rowInput() const {
    DeliveryRowInput r;
    r.harvestType = tipoRaccolta;
    r.containerKind = umContenitori;
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(m_appezza, n, ids);
    for (const QString& id : splitIdList(ids))
        r.plots << id.toLongLong();
    r.typed.quintals = typedNumber(qli);
    r.typed.litres = typedNumber(litri);
    r.typed.percent = typedNumber(percentText());
    r.typed.containers = typedNumber(qtaContenitori);
    return r;
}

// Reads the typed quintals, so it must be called before clearRowInput empties them.
QString DeliveryLogic::summaryText() const {
    return deliveryName(QStringLiteral("AZIENDA"), owner) + QStringLiteral(" -> ") + shortDate(dataConsegna) +
           QLatin1Char(' ') + QStringLiteral("N. ") + nDoc + QStringLiteral("  Q.li ") + qli + QLatin1Char(' ') +
           deliveryName(QStringLiteral("ANACLIFOR"), recipient);
}

// Clears only what belongs to one row. The header fields and the harvest type stay, ready for the
// next row of the same document.
void DeliveryLogic::clearRowInput() {
    podere = 0;
    m_appezza->clear();
    qli.clear();
    litri.clear();
    qtaContenitori.clear();
    umContenitori.clear();
}

ColumnRef DeliveryLogic::rowFigureColumn(FigureField f) { return deliveryColumn(figureColumn(f).column); }
QString DeliveryLogic::rowFigureCaption(FigureField f) { return figureCaption(f); }

// Answers the first refusal found, texts before figures, or an empty string. With withRow false
// the row's figures are left out, so a half-typed row does not hold back a change to the header.
QString DeliveryLogic::unstorable(bool withRow) const {
    QString no = firstOverlong({{QStringLiteral("N. Doc."), nDoc, deliveryColumn("NUMERO_DOC")},
                                {QStringLiteral("Ora Cons."), ora, deliveryColumn("ORA_DOC")},
                                {QStringLiteral("Note"), note, deliveryColumn("NOTE")}});
    // Babo is a header figure and is therefore checked in both cases.
    QList<QPair<FigureField, QString>> figures{{FigureField::Babo, babo}};
    if (withRow)
        figures << qMakePair(FigureField::Quintals, qli) << qMakePair(FigureField::Litres, litri)
                << qMakePair(FigureField::Containers, qtaContenitori);
    for (const auto& [f, given] : figures)
        if (no.isEmpty() && !given.trimmed().isEmpty())
            no = unstorableFigure(figureCaption(f), given, figureDecimals(f));
    return no;
}

QString DeliveryLogic::unreadFigure() const {
    // A figure of the row the program cannot compute with (one a line
    // copied back whole) is never written as 0 or a cap: the action is
    // refused naming its field, nothing written.
    for (const auto& [f, given] : {std::pair{FigureField::Quintals, qli}, std::pair{FigureField::Litres, litri},
                                   std::pair{FigureField::Containers, qtaContenitori}}) {
        // Starts as true so that a blank field, which is never parsed, counts as readable.
        bool ok = true;
        if (!given.trimmed().isEmpty())
            stoDecimal(given, &ok);
        // Only a real figure that is too large to compute with is refused here. A text that is no
        // figure passes on, and insMod then runs unstorable over the same fields.
        if (!ok)
            if (const db::StoredFigure g = db::figure(QVariant(given)); g.isFigure())
                return db::FigureNotRead::message(QStringLiteral("«%1»").arg(figureCaption(f)), g);
    }
    return {};
}

// Adds up each column over the stored lines, leaving the row being typed out of the totals.
DeliveryLogic::Totals DeliveryLogic::totals() const {
    db::FigureTotal q, lt, c, perc;
    for (const DeliveryLine& d : lines) {
        q.add(d.quintals);
        lt.add(d.litres);
        c.add(d.containers);
        perc.add(d.percent);
    }
    // The fields are filled by position, with the percentage before the containers, so reordering
    // the struct's fields would swap the two.
    Totals t{q.shown(2), lt.shown(2), perc.shown(2), c.shown(2)};
    // The percentage is the plain mean of the lines and is not weighted by quintals: 60 and 80
    // over two lines give 140 / 2 = 70, whatever each line weighs. No lines give 0, which avoids
    // dividing by zero. When the sum cannot be computed with, the text set above stays.
    if (perc.isRead())
        t.percent = ftos(lines.isEmpty() ? Decimal() : perc.value() / Decimal(int(lines.size())));
    return t;
}

// The field passed in only decides which caption the message names. With quintals or litres blank
// there is no percentage to check.
QString DeliveryLogic::percentBeyond(FigureField typed) const {
    if (qli.trimmed().isEmpty() || litri.trimmed().isEmpty())
        return {};
    return figureBeyondColumn(figureCaption(typed), deliveryYieldPercent(typedNumber(qli), typedNumber(litri)),
                              deliveryColumn("RESA_PERC"));
}

// Runs the checks from the cheapest fault to the finest: missing fields, unreadable figures, texts
// and figures too long, then the percentage. True means that the row was written, even if
// rewriting the header failed afterwards.
bool DeliveryLogic::insMod(const QString& mode) {
    const QStringList missing = missingItems();
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingText(missing), Prompter::Kind::Error);
        return false;
    }
    // A text or figure its column cannot keep as given, or a figure shown
    // whole that the program cannot compute with: nothing is written.
    QString no = unreadFigure();
    if (no.isEmpty())
        no = unstorable(true);
    // The yield percentage the row works out from its quintals and litres
    // fits its column, or nothing is written (named by the litres typed).
    if (no.isEmpty())
        no = percentBeyond(FigureField::Litres);
    if (!no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    const bool replace = mode == editMode();
    const QString prefix = replace ? QStringLiteral("MODIFICA: ") : QStringLiteral("INSERIMENTO: ");
    auto fail = [&](const QString& why) {
        Prompter::instance().message(prefix + QStringLiteral("Errore  inserimento RACCOLTO ") + QStringLiteral("\r\n") +
                                         why,
                                     Prompter::Kind::Error);
        return false;
    };
    // A change needs a line to replace, so the index is checked before lines[selectedLine] is used
    // further down.
    if (replace && (selectedLine < 0 || selectedLine >= lines.size()))
        return fail(noLineText());
    // Row and header are captured once, before any write, and the same header goes to both the row
    // and the rewrite of the document.
    const DeliveryRowInput row = rowInput();
    const DeliveryHeader h = header();
    QString status;
    try {
        // Only a new row is checked for a duplicate. If the user declines, nothing is written and
        // the typed input stays as it was.
        if (!replace && deliveryDuplicate(h, row.harvestType, row.typed.quintals) &&
            !Prompter::instance().question(duplicateQuestion()))
            return false;
        // Built while qli is still filled, since clearRowInput empties it below, but shown as the
        // status only after the write has succeeded.
        status = (replace ? QStringLiteral("Ultima MOD: ") : QStringLiteral("Ultimo INS: ")) + summaryText();
        if (replace)
            replaceDeliveryRow(lines[selectedLine].row, h, row);
        else
            insertDeliveryRow(h, row);
    } catch (const DbError& e) {
        return fail(e.text());
    }
    headerLocked = true;
    ultimoInsMod = status;
    // The header (its dates, number ... as they stand) on the whole document.
    try {
        // Has its own try because the row is already stored. An error here is shown, but the input
        // is still cleared and the answer is still true; answering false would invite the user to
        // enter the same row twice.
        rewriteDeliveryHeader(h);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    clearRowInput();
    refreshLines();
    // Selects the last line after an insert and after a change alike, where refreshLines alone
    // would keep the old index.
    selectedLine = lines.isEmpty() ? -1 : int(lines.size()) - 1;
    return true;
}

bool DeliveryLogic::deleteLine() {
    if (selectedLine < 0 || selectedLine >= lines.size())
        return false;
    // A reference into lines, good only until refreshLines replaces the list, so the question and
    // the delete both use it before that.
    const DeliveryLine& l = lines[selectedLine];
    const QString ask = QStringLiteral("Sei SICURO di voler cancellare questo inserimento ? \r\n\r\n\tPodere   : \t") +
                        l.farmName + QStringLiteral("\r\n") + QStringLiteral("\t") + QStringLiteral("Raccolta : ") +
                        QStringLiteral("\t") + l.harvestType + QStringLiteral("\r\n") + QStringLiteral("\t") +
                        QStringLiteral("Quintali : ") + QStringLiteral("\t") + l.quintals.shown(2);
    if (!Prompter::instance().question(ask))
        return false;
    try {
        deleteDeliveryRow(l.row);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    refreshLines();
    selectedLine = lines.isEmpty() ? -1 : 0;
    // Once the last line is gone the header is unlocked again, as no stored row depends on it any
    // more.
    headerLocked = !lines.isEmpty();
    return true;
}

// Rewrites the header of a document that has stored lines, without touching the row being typed.
// With no lines there is nothing to rewrite, and it answers false without a message.
bool DeliveryLogic::aggiornaTestaDocumento() {
    if (lines.isEmpty())
        return false;
    if (const QString no = unstorable(false); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    try {
        rewriteDeliveryHeader(header());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    ultimoInsMod = headerStatus();
    return true;
}

// Brings a stored line back into the input fields. The farm comes first and fillPlots next,
// because plots can only be ticked once the list holds them; fillPlots in turn needs the owner and
// variety already set.
void DeliveryLogic::copyBack(int index) {
    if (index < 0 || index >= lines.size())
        return;
    selectedLine = index;
    const DeliveryLine& l = lines[index];
    podere = l.farm;
    fillPlots();
    Check_CLB_fromSTR_OBJ(m_appezza, l.plotIds);
    // Matches the entry that contains the stored text, and the last match counts. Without a match
    // the harvest type keeps its former value, while the container kind below is cleared first and
    // stays empty.
    for (const QString& t : harvestTypes())
        if (!t.isEmpty() && !l.harvestType.isEmpty() && t.contains(l.harvestType))
            tipoRaccolta = t;
    umContenitori.clear();
    const QString kind = l.containerKind.toString().trimmed();
    for (const QString& t : containerKinds())
        if (!t.isEmpty() && !kind.isEmpty() && t.contains(kind))
            umContenitori = t;
    // Each figure whole, also one past what the program computes with
    // (which a change of the line then refuses by name).
    qli = l.quintals.shown(2, false);
    litri = l.litres.shown(2, false);
    qtaContenitori = l.containers.shown(2, false);
}

// Starts another document with the same parties, crop, variety, regulation, dates and note. Only
// the number, time, babo and row input are emptied, and a new grouping code and id are drawn.
void DeliveryLogic::nuovoDocumento() {
    nDoc.clear();
    ora.clear();
    babo.clear();
    clearRowInput();
    eRaggruppa = GetCodice(QStringLiteral("RACCOLTA"), QStringLiteral("R00"), QStringLiteral("RAGGRUPPAMENTO"));
    idDocumento = getUniqueID();
    headerLocked = false;
    // Must follow the new id, so that the lines shown are those of the new document and not of the
    // one before.
    refreshLines();
    selectedLine = -1;
}

// Needs at least one stored line, since the file's name is recorded on a document already written.
bool DeliveryLogic::attachFile(const QString& chosenPath) {
    if (chosenPath.isEmpty() || lines.isEmpty())
        return false;
    if (!acceptedFile(chosenPath)) {
        Prompter::instance().message(badFileText(), Prompter::Kind::Warning);
        return false;
    }
    // The name is built from the document id and the lower-case suffix, so the name of the chosen
    // file does not reach the folder.
    const QString dest = getFileNameEPathImgDB(accountUtente(), QStringLiteral("RACCOLTA"), 0, idDocumento,
                                               QFileInfo(chosenPath).suffix().toLower(), QStringLiteral("IMG1"));
    if (dest.isEmpty())
        return false;
    const QString name = QFileInfo(dest).fileName().toLower();
    const QString target = safeJoin(QFileInfo(dest).path(), name);
    if (target.isEmpty())
        return false;
    // The file is moved first and its name stored after, so a name is written only once a file
    // stands at the target.
    CustomMoveFile(chosenPath, target);
    if (!QFile::exists(target))
        return false;
    try {
        setDeliveryFile(idDocumento, name);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    refreshLines();
    return true;
}

// Goes the other way round from attachFile: the name is cleared first, so if that write fails the
// file is still there for the name that points to it.
bool DeliveryLogic::removeFile() {
    const QVariant name = selectedFile();
    if (name.isNull() || name.toString().isEmpty())
        return false;
    if (!Prompter::instance().question(askRemoveFileText()))
        return false;
    try {
        setDeliveryFile(idDocumento, QVariant());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // The local file goes after the commit; the storage copy stays.
    const QString local = safeJoin(deliveryFileFolder(), name.toString());
    // An empty path means that the name could not be joined to the folder, and then no file is
    // deleted. The answer stays true either way, because the document no longer names the file.
    if (!local.isEmpty())
        QFile::remove(local);
    refreshLines();
    return true;
}

PlaceSummary DeliveryLogic::summary() const {
    if (selectedLine < 0 || selectedLine >= lines.size())
        return {};
    return rowPlaceSummary(lines[selectedLine].row);
}

// Reloads the lines and repairs the selection. With three lines and the last selected (2),
// removing one leaves two, so 2 is out of range and falls back to 0. An empty list gives -1.
void DeliveryLogic::refreshLines() {
    lines = idDocumento > 0 ? deliveryLines(idDocumento) : QList<DeliveryLine>();
    if (selectedLine >= lines.size())
        selectedLine = lines.isEmpty() ? -1 : 0;
    if (selectedLine < 0 && !lines.isEmpty())
        selectedLine = 0;
}

// ---- Documents already entered ----

void DeliveryLogic::loadEntered() {
    // Reads all entered documents of the account once. refreshDatiDoc then filters this copy in
    // memory, so changing a filter needs no new query.
    m_entered = DBData::instance().readRows(DbRole::Main, enteredDocumentsDef().sql,
                                            {{QStringLiteral("ACCOUNT"), accountUtente()}});
    // Taken by reference because joinSums adds to the row itself; on a copy the sums would be
    // lost.
    for (QVariantMap& r : m_entered)
        queries::joinSums(r, enteredDocumentSums());
    m_enteredLoaded = true;
    refreshDatiDoc();
}

void DeliveryLogic::refreshDatiDoc() {
    if (!m_enteredLoaded)
        return;
    // The owner and recipient to filter by come from the selected row of the list now shown, so
    // they must be read before m_shown is cleared. A 0 means no filter on that field.
    qint64 selOwner = 0, selRecipient = 0;
    if (enteredLine >= 0 && enteredLine < m_shown.size()) {
        const QVariantMap& r = m_shown[enteredLine];
        if (ownerSelected)
            selOwner = r.value(QStringLiteral("AZIENDA_PROPRIETARIA")).toLongLong();
        if (recipientSelected)
            selRecipient = r.value(QStringLiteral("DESTINATARIO_PRODOTTO")).toLongLong();
    }
    m_shown.clear();
    for (const QVariantMap& r : m_entered) {
        if (regulation > 0 && r.value(QStringLiteral("DISCIPLINARE")).toLongLong() != regulation)
            continue;
        if (selOwner > 0 && r.value(QStringLiteral("AZIENDA_PROPRIETARIA")).toLongLong() != selOwner)
            continue;
        if (selRecipient > 0 && r.value(QStringLiteral("DESTINATARIO_PRODOTTO")).toLongLong() != selRecipient)
            continue;
        m_shown << r;
    }
    // An index past the shortened list goes back to the first row: row 7 with three rows left
    // becomes 0, and -1 when none are left.
    if (enteredLine >= m_shown.size())
        enteredLine = m_shown.isEmpty() ? -1 : 0;
}

// Sums the rows shown and not all those loaded, so the total follows the filters.
QString DeliveryLogic::enteredTotalText() const {
    db::FigureTotal total;
    for (const QVariantMap& r : m_shown)
        total.add(db::figure(r.value(QStringLiteral("QLI_CONSEGNATI"))));
    return total.shown(2);
}

// ---- App weights ----

qint64 DeliveryLogic::weightsPlace() const {
    // Answers 0 when weights are not limited to one place. Otherwise the farm chosen in the input
    // comes before the place of the selected line, and 0 also stands for neither being there.
    if (!placeOnly)
        return 0;
    if (podere > 0)
        return farmPlace(podere);
    if (selectedLine >= 0 && selectedLine < lines.size())
        return lines[selectedLine].place;
    return 0;
}

void DeliveryLogic::visualizzaInfoAPP() {
    const int year = dataConsegna.isValid() ? dataConsegna.year() : Clock::today().year();
    weights = activeAppWeights(year, weightsPlace());
}

QString DeliveryLogic::infoAppText() const {
    return weights.isEmpty() ? QStringLiteral("NESSUNA INFORMAZIONE DA APP") : QStringLiteral("INFORMAZIONI DA APP");
}

// A weight counts as used when a shown document has the same harvest day, place and quantity.
// Quantities are compared as figures and not as text. The search covers m_shown, so its answer
// depends on the filters in force.
bool DeliveryLogic::weightUsed(const QVariantMap& w) const {
    const QDate day = w.value(QStringLiteral("DATA")).toDate();
    const qint64 place = w.value(QStringLiteral("LUOGO")).toLongLong();
    const db::StoredFigure qli = db::figure(w.value(QStringLiteral("QUANTITA_QLI")));
    for (const QVariantMap& r : m_shown)
        if (r.value(QStringLiteral("DATA_RACCOLTO")).toDate() == day && r.value(QStringLiteral("LUOGO")).toLongLong() == place &&
            db::compareFigures(db::figure(r.value(QStringLiteral("QLI_CONSEGNATI"))), qli) == 0)
            return true;
    return false;
}

// Acts only on the "Q.li" column and answers false without a message for any other. It fills the
// input fields alone; nothing is stored until insMod runs.
bool DeliveryLogic::copyWeight(int index, const QString& columnTitle) {
    if (columnTitle != QLatin1String("Q.li") || index < 0 || index >= weights.size())
        return false;
    if (frmSTATO == editMode()) {
        Prompter::instance().message(insertOnlyText(), Prompter::Kind::Information);
        return false;
    }
    const QVariantMap& w = weights[index];
    qli = ftos(w.value(QStringLiteral("QUANTITA_QLI")));
    ora = w.value(QStringLiteral("ORA")).toString();
    dataRaccolto = dataConsegna = w.value(QStringLiteral("DATA")).toDate();
    // A weighing without a note leaves the one already typed. If its note is too long, the other
    // values are still copied and the answer is still true.
    if (!w.value(QStringLiteral("NOTE")).isNull()) {
        // A weighing's note longer than the document's is not cut: it stays out, and the user is told.
        const QString weighed = w.value(QStringLiteral("NOTE")).toString();
        if (const QString no = overlongForColumn(QStringLiteral("Note"), weighed, deliveryColumn("NOTE")); no.isEmpty())
            note = weighed;
        else
            Prompter::instance().message(no + QStringLiteral(" La nota della pesata non è stata copiata."),
                                         Prompter::Kind::Warning);
    }
    return true;
}

} // namespace orv::harvest
