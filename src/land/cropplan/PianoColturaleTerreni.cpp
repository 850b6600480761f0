/*
 * Turns crop-plan rows into land records, links rows to a plot by hand, and deletes what was
 * generated. The creation walks the company and municipality pairs of PIANO_COLTURALE, finds or
 * makes a place, then a farm, then one plot per group key, and writes their ids back into the
 * rows. What ties the three commands together is the automatic code: creation looks for it to
 * reuse earlier records, and the reset picks its deletions by it. Queries are scoped to the
 * current account, and writes run inside runInUnit, so a DbError thrown halfway leaves no partial
 * set of records.
 */
#include "land/cropplan/PianoColturaleTerreni.h"

#include "land/LandRules.h"
#include "land/cropplan/PianoColturale.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace orv::land {

namespace {

QString sPianoColturaleTerreni(const char* text) { return QString::fromUtf8(text); }

// Adds the current account to the binds. The SQL texts passed through this helper all name
// :ACCOUNT, which keeps one account's rows apart from another's. The map is taken by value, so the
// caller's copy is not changed, and an ACCOUNT entry already in it is replaced.
QVariantMap accPianoColturaleTerreni(QVariantMap binds = {}) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return binds;
}

QSqlQuery readMainPianoColturaleTerreni(const char* sql, const QVariantMap& binds = {}) {
    return DBData::instance().read(DbRole::Main, QString::fromUtf8(sql), accPianoColturaleTerreni(binds));
}

void writeMainPianoColturaleTerreni(const QString& sql, const QVariantMap& binds) {
    DBData::instance().write(DbRole::Main, sql, accPianoColturaleTerreni(binds));
}

qint64 nextId(const char* generator) {
    return db::nextId(DBData::instance().main(), QString::fromLatin1(generator));
}

// What the reference list of municipalities says of a national code.
struct Place {
    // Kept as QVariant so that a figure the reference list does not have is written as NULL and
    // not as 0 or an empty text.
    QVariant lat, lng, localita, provincia, cap;
};

// Looks up municipalities with one query per code. The creation asks for the same code for the
// place, for the farm and for each plot group, so the answer is cached for the length of one run.
class ReferencePlaces {
public:
    // An empty code, an unknown code or an unconnected reference database gives a blank Place, and
    // that blank is cached too, so the creation goes on without coordinates. Use the returned
    // reference at once or copy it: a later call may insert into the hash and move its entries.
    const Place& of(const QString& code) {
        auto it = m_cache.find(code);
        if (it != m_cache.end())
            return *it;
        Place p;
        DBData& d = DBData::instance();
        if (!code.isEmpty() && d.isConnected(DbRole::Reference)) {
            // A national code can have several rows over time. A row without an end date sorts
            // first, otherwise the one that ended last wins; FIRST 1 then keeps that row alone.
            QSqlQuery q = d.read(DbRole::Reference,
                                 QStringLiteral("SELECT FIRST 1 LAT, LNG, DENOMINAZIONE, SIGLA_PROV, CAP FROM COMUNI_IT "
                                                "WHERE COD_NAZIONALE = :C ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
                                 {{QStringLiteral("C"), code}});
            if (q.next())
                p = Place{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
        }
        return *m_cache.insert(code, p);
    }

private:
    QHash<QString, Place> m_cache;
};

// The five names must match the placeholders in the INSERT of LUOGO, the INSERT of PODERE and
// kPlotColumns, which all take their position and address from here.
void addPlace(QVariantMap& binds, const Place& p) {
    binds.insert(QStringLiteral("LAT"), p.lat);
    binds.insert(QStringLiteral("LNG"), p.lng);
    binds.insert(QStringLiteral("LOCALITA"), p.localita);
    binds.insert(QStringLiteral("PROVINCIA"), p.provincia);
    binds.insert(QStringLiteral("CAP"), p.cap);
}

// The first automatic record among the account's rows of a look-up (ID and
// CODICE first), or 0.
qint64 firstAutomatic(QSqlQuery q) {
    // The test on the code is made here and not in the SQL, so records made by hand are read and
    // passed over. The callers order by ID, which makes the oldest automatic record the one that
    // is reused on each run.
    while (q.next())
        if (isAutomaticCode(q.value(1).toString()))
            return q.value(0).toLongLong();
    return 0;
}

// The stage of the creation a failure is told under.
struct Stage {
    // Starts at LUOGO, so a failure while the statements are prepared, before the loop sets a
    // table, is told under that name.
    QString table = QStringLiteral("LUOGO");
};

// creaLuogo: the automatic place of a municipality, found again or made.
qint64 creaLuogo(const QString& code, const QString& name, ReferencePlaces& ref, PcCreaResult& r) {
    // The search has no company in it: two companies with land in one municipality share one
    // place, while creaPodere gives each its own farm. A place found again is returned as it
    // stands, without refreshing its name or coordinates.
    if (const qint64 id = firstAutomatic(readMainPianoColturaleTerreni("SELECT ID, CODICE FROM LUOGO WHERE ACCOUNT = :ACCOUNT "
                                                  "AND COD_NAZIONALE_COMUNE = :C ORDER BY ID",
                                                  {{QStringLiteral("C"), code}})))
        return id;
    const qint64 id = nextId("GEN_LUOGO_ID");
    // The short name takes ten letters of the municipality after its prefix, twelve characters at
    // most: "Castelnuovo Berardenga" gives "A_Castelnuov".
    QVariantMap b{{QStringLiteral("ID"), id},
                  {QStringLiteral("CODICE"), newCode(CodeKind::Automatic)},
                  {QStringLiteral("NOME"), QStringLiteral("A_") + name},
                  {QStringLiteral("NOME_BREVE"), QStringLiteral("A_") + name.left(10)},
                  {QStringLiteral("C"), code}};
    addPlace(b, ref.of(code));
    writeMainPianoColturaleTerreni(QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, CODICE, NOME, NOME_BREVE, COD_NAZIONALE_COMUNE, ZOOM, "
                             "LAT, LNG, LOCALITA, PROVINCIA, CAP) VALUES (:ACCOUNT, :ID, :CODICE, :NOME, :NOME_BREVE, "
                             ":C, 18, :LAT, :LNG, :LOCALITA, :PROVINCIA, :CAP)"),
              b);
    ++r.places;
    return id;
}

// creaPodere: the automatic farm of a company in a municipality.
qint64 creaPodere(const QString& code, const QString& name, qint64 place, qint64 company, ReferencePlaces& ref,
                  PcCreaResult& r) {
    // Unlike the place, the farm is searched by company as well. A farm found again keeps the
    // LUOGO it already has; the place argument is used only for a new one.
    if (const qint64 id = firstAutomatic(readMainPianoColturaleTerreni("SELECT ID, CODICE FROM PODERE WHERE ACCOUNT = :ACCOUNT "
                                                  "AND AZIENDA = :AZ AND COD_NAZIONALE_COMUNE = :C ORDER BY ID",
                                                  {{QStringLiteral("C"), code}, {QStringLiteral("AZ"), company}})))
        return id;
    const qint64 id = nextId("GEN_PODERE_ID");
    QVariantMap b{{QStringLiteral("ID"), id},
                  {QStringLiteral("AZ"), company},
                  {QStringLiteral("LUOGO"), place},
                  {QStringLiteral("CODICE"), newCode(CodeKind::Automatic)},
                  {QStringLiteral("NOME"), QStringLiteral("A-") + name},
                  {QStringLiteral("C"), code}};
    // Works on a copy, because the province is cut to two characters for PODERE only. Cutting the
    // cached entry itself would also change what the plots of this municipality receive later in
    // the run.
    Place p = ref.of(code);
    p.provincia = p.provincia.toString().left(2);
    addPlace(b, p);
    writeMainPianoColturaleTerreni(QStringLiteral("INSERT INTO PODERE (ACCOUNT, ID, AZIENDA, LUOGO, CODICE, NOME, COD_NAZIONALE_COMUNE, ZOOM, "
                             "LAT, LNG, LOCALITA, PROVINCIA, CAP) VALUES (:ACCOUNT, :ID, :AZ, :LUOGO, :CODICE, :NOME, :C, "
                             "18, :LAT, :LNG, :LOCALITA, :PROVINCIA, :CAP)"),
              b);
    ++r.farms;
    return id;
}

// The columns the crop plan decides, used for new and existing plots alike. Running the creation
// again therefore overwrites them, hand-made changes included, and sets DATA_INSERIMENTO to the
// day of that run. Some placeholders feed several columns: :DATA fills two dates, :VC two variety
// columns and :S three surfaces.
const QString kPlotColumns = QStringLiteral(
    "AZIENDA = :AZ, LUOGO = :LUOGO, PODERE = :PODERE, RAGGRUPPAMENTO_PC = :K, NOME = :NOME, "
    "COD_NAZIONALE_COMUNE = :C, ZOOM = 18, DATA_FINE_IMPIANTO = :DATA, DATA_ATTIVAZIONE = :DATA, "
    "ANNO_IMPIANTO = :ANNO, TIPO_COLTURA = :TC, VARIETA_COLTURA = :VC, VARIETA_SPECIFICA = :VC, "
    "DISTANZA_VITI = :DV, DISTANZA_FILARI = :DF, DISTANZA_PALI = :DP, FOGLI = :FOGLI, MAPPALI = :MAPPALI, "
    "SUPERFICIE_CAT = :S, SUPERFICIE_VITATA = :S, SUPERFICIE_CAT_VITATA = :S, N_CEPPI = :CEPPI, "
    "PODERE_OMOGENEO = 'FALSE', IRRIGAZIONE = 'NESSUNA', DATA_INSERIMENTO = :OGGI, "
    "LAT = :LAT, LNG = :LNG, LOCALITA = :LOCALITA, PROVINCIA = :PROVINCIA, CAP = :CAP");

} // namespace

// Collects the municipalities first, then does the writing in one unit, counting into r as it
// goes. The returned done flag is set only after the unit has ended without a DbError; with an
// empty crop plan it stays false and no message is shown.
PcCreaResult creaAppezzamentiDaPianoColturale(const QDate& today) {
    PcCreaResult r;
    struct Muni {
        qint64 company;
        QString code, name;
    };
    // Read completely and closed by the inner scope before any write starts. The sort by name as
    // third column decides which spelling gives its name to the records when a municipality
    // appears under several.
    QList<Muni> munis;
    {
        QSqlQuery q = readMainPianoColturaleTerreni("SELECT DISTINCT AZIENDA, COD_NAZIONALE_COMUNE, NOME_COMUNE FROM PIANO_COLTURALE "
                               "WHERE ACCOUNT = :ACCOUNT AND AZIENDA IS NOT NULL ORDER BY 1, 2, 3");
        while (q.next())
            munis << Muni{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
    }
    if (munis.isEmpty())
        return r;
    Stage stage;
    ReferencePlaces ref;
    try {
        runInUnit([&] {
            // One plot a group: each statement is prepared once.
            const QSqlDatabase main = DBData::instance().main();
            // Both plot statements are prepared outside the loops; only the binds change from one
            // group to the next.
            db::Prepared updatePlot(main, QStringLiteral("UPDATE APPEZZAMENTO SET ") + kPlotColumns +
                                              QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"));
            db::Prepared insertPlot(main, QStringLiteral("INSERT INTO APPEZZAMENTO (ACCOUNT, ID, AZIENDA, PODERE, CODICE, "
                                                         "SUB, NOME) VALUES (:ACCOUNT, :ID, :AZ, :PODERE, :CODICE, "
                                                         ":CODICE, :NOME)"));
            // Every row of a group: its key and its CODICE both begin with
            // the company and the municipality, which lets the primary key
            // narrow the search.
            db::Prepared link(main, QStringLiteral("UPDATE PIANO_COLTURALE SET LUOGO = :L, PODERE = :P, "
                                                   "APPEZZAMENTO = :AP WHERE ACCOUNT = :ACCOUNT "
                                                   "AND CODICE STARTING WITH :PREFIX AND RAGGRUPPAMENTO = :K"));
            // The automatic plots already made, by group key.
            QHash<QString, qint64> plots;
            {
                // Sorted by ID and guarded by contains, so if two automatic plots carry the same
                // group key the lowest ID is the one updated. A plot with a code given by hand is
                // not taken, even when it has a group key.
                QSqlQuery q = readMainPianoColturaleTerreni("SELECT ID, CODICE, RAGGRUPPAMENTO_PC FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT "
                                       "AND RAGGRUPPAMENTO_PC IS NOT NULL ORDER BY ID");
                while (q.next())
                    if (isAutomaticCode(q.value(1).toString()) && !plots.contains(q.value(2).toString()))
                        plots.insert(q.value(2).toString(), q.value(0).toLongLong());
            }
            // Used as a set of pairs already handled; its keys look like "12|H501" for company 12.
            QHash<QString, QPair<qint64, qint64>> done;   // municipality and company -> place, farm
            for (const Muni& m : munis) {
                const QString doneKey = QString::number(m.company) + QLatin1Char('|') + m.code;
                if (done.contains(doneKey))
                    continue;   // one municipality under two spellings of its name
                // The stage is moved forward before each step, not after it, so that the message
                // in the catch block names the table being worked on when the error was thrown.
                stage.table = QStringLiteral("LUOGO");
                const qint64 place = creaLuogo(m.code, m.name, ref, r);
                stage.table = QStringLiteral("PODERE");
                const qint64 farm = creaPodere(m.code, m.name, place, m.company, ref, r);
                done.insert(doneKey, {place, farm});
                stage.table = QStringLiteral("APPEZZAMENTO");
                // One plot per group key of the active rows: the sums of all
                // its rows and its earliest planting date.
                QSqlQuery g = readMainPianoColturaleTerreni(
                    "SELECT R.RAGGRUPPAMENTO, MIN(R.TIPO_COLTURA), MIN(R.VARIETA_COLTURA), MIN(V.NOME_VARIETA), "
                    "MIN(R.SESTO_IMPIANTO), MIN(R.DATA_IMPIANTO), MIN(R.ANNO_IMPIANTO), MIN(R.IRRIGAZIONE), "
                    "LIST(DISTINCT R.FOGLIO), LIST(DISTINCT TRIM(R.PARTICELLA || ' ' || COALESCE(R.SUB, ''))), "
                    "SUM(R.CEPPI), SUM(R.SUPERFICIE_VITATA) "
                    "FROM PIANO_COLTURALE R JOIN VARIETA_COLTURA V ON V.ID = R.VARIETA_COLTURA AND V.ACCOUNT = R.ACCOUNT "
                    "WHERE R.ACCOUNT = :ACCOUNT AND R.AZIENDA = :AZ AND R.COD_NAZIONALE_COMUNE = :C "
                    "AND R.ATTIVO = 'TRUE' AND R.RAGGRUPPAMENTO IS NOT NULL GROUP BY R.RAGGRUPPAMENTO "
                    "ORDER BY R.RAGGRUPPAMENTO",
                    {{QStringLiteral("AZ"), m.company}, {QStringLiteral("C"), m.code}});
                // A group's binds and key are kept in memory so that its writes can wait until the
                // query is finished. The aggregates behind them reduce each group to one row: MIN
                // picks a single value for type, variety, layout, year and irrigation, while LIST
                // joins the distinct sheets and parcels. Rows without a matching variety drop out
                // through the JOIN and do not count in the sums.
                struct Group {
                    QVariantMap binds;
                    QString key;
                };
                QList<Group> groups;
                while (g.next()) {
                    const QString key = g.value(0).toString();
                    const QString sesto = g.value(4).toString().trimmed();
                    QVariant dv, df, dp;
                    // A blank layout is allowed and leaves the three distances unset, which writes
                    // NULL.
                    if (!sesto.isEmpty()) {
                        // Accepts two whole numbers around a lower-case x. "80x250" passes;
                        // "80X250", "80 x 250" and "2.5x1" do not.
                        static const QRegularExpression layout(QStringLiteral("^(\\d+)x(\\d+)$"));
                        const auto lm = layout.match(sesto);
                        // One invalid layout stops the whole creation: the error leaves the unit,
                        // so places, farms and plots already written for other municipalities are
                        // undone as well.
                        if (!lm.hasMatch())
                            throw DbError(QStringLiteral("Sesto d'impianto non valido: ") + sesto);
                        // From "80x250" come DV 80, DF 250 and DP 320, the last being four times
                        // the first number, one post for every four vines.
                        dv = lm.captured(1).toLongLong();
                        df = lm.captured(2).toLongLong();
                        dp = 4 * lm.captured(1).toLongLong();
                    }
                    // Built from the variety cut to ten letters, the planting year, the layout and
                    // the irrigation. With "SANGIOVESE", 2015, "80x250" and "GOCCIA" it reads
                    // "A-SANGIOVESE 2015 80x250 GOCCIA". A missing part leaves its separating
                    // blank in place.
                    const QString nome = QStringLiteral("A-") + g.value(3).toString().left(10) + QLatin1Char(' ') +
                                         g.value(6).toString() + QLatin1Char(' ') + sesto + QLatin1Char(' ') +
                                         g.value(7).toString();
                    // Complete for updatePlot except for two entries: ID, known only once the plot
                    // is found or made, and ACCOUNT, added when the statement runs.
                    QVariantMap b{{QStringLiteral("AZ"), m.company},
                                  {QStringLiteral("LUOGO"), place},
                                  {QStringLiteral("PODERE"), farm},
                                  {QStringLiteral("K"), key},
                                  {QStringLiteral("NOME"), nome.left(128)},
                                  {QStringLiteral("C"), m.code},
                                  {QStringLiteral("DATA"), g.value(5)},
                                  {QStringLiteral("ANNO"), g.value(6)},
                                  {QStringLiteral("TC"), g.value(1)},
                                  {QStringLiteral("VC"), g.value(2)},
                                  {QStringLiteral("DV"), dv},
                                  {QStringLiteral("DF"), df},
                                  {QStringLiteral("DP"), dp},
                                  {QStringLiteral("FOGLI"), g.value(8).toString()},
                                  {QStringLiteral("MAPPALI"), g.value(9).toString()},
                                  {QStringLiteral("CEPPI"), g.value(10)},
                                  {QStringLiteral("S"), db::figureFor(g, 11).toString(2)},
                                  {QStringLiteral("OGGI"), today}};
                    addPlace(b, ref.of(m.code));
                    groups << Group{b, key};
                }
                // Closes the select over PIANO_COLTURALE before the loop below starts updating
                // that same table through link.
                g.finish();
                for (Group& grp : groups) {
                    // Zero stands for no plot yet, which holds as long as the generator gives
                    // positive ids.
                    qint64 plot = plots.value(grp.key, 0);
                    if (plot > 0) {
                        ++r.plotsUpdated;
                    } else {
                        // The insert writes only a bare row with its identity, farm and name. The
                        // update further down then fills in the rest, so new and reused plots get
                        // their values from the same statement and cannot drift apart.
                        plot = nextId("GEN_APPEZZAMENTO_ID");
                        const QString code = newCode(CodeKind::Automatic);
                        insertPlot.run(accPianoColturaleTerreni({{QStringLiteral("ID"), plot},
                                            {QStringLiteral("AZ"), m.company},
                                            {QStringLiteral("PODERE"), farm},
                                            {QStringLiteral("CODICE"), code},
                                            {QStringLiteral("NOME"), grp.binds.value(QStringLiteral("NOME"))}}));
                        // Remembered at once, so the same key met again later in this run updates
                        // this plot instead of making a second one.
                        plots.insert(grp.key, plot);
                        ++r.plotsNew;
                    }
                    grp.binds.insert(QStringLiteral("ID"), plot);
                    updatePlot.run(accPianoColturaleTerreni(grp.binds));
                    // The prefix is the first two dot-separated parts of the key with the closing
                    // dot: "12.H501.7" gives "12.H501.". Without that last dot "12.H50" would also
                    // match "12.H501". The statement has no test on ATTIVO, so inactive rows with
                    // the same key are linked too, though they added nothing to the sums.
                    link.run(accPianoColturaleTerreni({{QStringLiteral("L"), place},
                                  {QStringLiteral("P"), farm},
                                  {QStringLiteral("AP"), plot},
                                  {QStringLiteral("PREFIX"), grp.key.section(QLatin1Char('.'), 0, 1) + QLatin1Char('.')},
                                  {QStringLiteral("K"), grp.key}}));
                }
            }
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore inserimento ") + stage.table + QStringLiteral(" \r\n") +
                                         e.text(),
                                     Prompter::Kind::Error);
        // A fresh result, not r: its counters have already been raised for records that the failed
        // unit did not keep.
        return PcCreaResult{};
    }
    r.done = true;
    // Handed over to run after the commit, so the user is not told of success while the writes
    // could still be undone.
    UnitOfWork::runAfterCommit(DbRole::Main, [] { showMessage(QStringLiteral("Completata Creazione Appezzamenti.")); });
    return r;
}

// ---- Linking by hand ---------------------------------------------------------------------

QString pcLinkQuestion(PcLinkMode mode, int rows, const QVariant& surface, const QString& plotName) {
    // The two modes differ in the opening and the ending. Count and surface are told in both, but
    // the plot's name only when linking, so plotName is ignored for Dissocia.
    const QString first = mode == PcLinkMode::Associa
                              ? QStringLiteral("Vuoi Associare le Particelle Selezionate \r\n\r\n")
                              : QStringLiteral("Vuoi Annullare l'Associazione per le Particelle Selezionate \r\n\r\n");
    QString q = first + QStringLiteral("\t") + QStringLiteral(" - N. Particelle ") + QStringLiteral("\t") +
                QString::number(rows) + QStringLiteral("\r\n") + QStringLiteral("\t") +
                QStringLiteral(" - Superficie Mq.") + QStringLiteral("\t") + pcSquareMetres(surface) +
                QStringLiteral("\r\n") + QStringLiteral("\r\n");
    if (mode == PcLinkMode::Associa)
        q += QStringLiteral("All'Appezzamento ") + plotName.toUpper() + QStringLiteral(" ?");
    return q;
}

// Checks the selection, asks, then writes. False covers a missing selection, a refused question
// and a database error alike; the user has already been told or has chosen, so the caller needs no
// message of its own. For Dissocia the plot argument is not looked at.
bool associaDissociaAPZ(PcLinkMode mode, qint64 plot, const QList<qint64>& rows, const QDate& today) {
    if (mode == PcLinkMode::Associa && plot <= 0) {
        showMessage(QStringLiteral("Nessun Appezzamento Selezionato."));
        return false;
    }
    if (rows.isEmpty()) {
        showMessage(QStringLiteral("Nessuna Particella Selezionata."));
        return false;
    }
    try {
        QVariant place, farm;
        QString name;
        if (mode == PcLinkMode::Associa) {
            // Place and farm are taken from the plot itself, so the three links written to a
            // crop-plan row agree with each other. A plot of another account, or one deleted
            // meanwhile, is answered as if none were selected.
            QSqlQuery q = readMainPianoColturaleTerreni("SELECT NOME, LUOGO, PODERE FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                   {{QStringLiteral("ID"), plot}});
            if (!q.next()) {
                showMessage(QStringLiteral("Nessun Appezzamento Selezionato."));
                return false;
            }
            name = q.value(0).toString();
            place = q.value(1);
            farm = q.value(2);
        }
        // Summed over the selected ids before the question, because the user confirms the total
        // surface together with the number of parcels.
        const QString surface = getValueFieldsWhereText(QStringLiteral("SUM"), QStringLiteral("SUPERFICIE_VITATA"),
                                                        QStringLiteral("PIANO_COLTURALE"), Where().inIds(QStringLiteral("ID"), rows));
        if (!askYesNo(pcLinkQuestion(mode, int(rows.size()), surface, name)))
            return false;
        // Opened only after the answer, so no unit stays open while the question is on screen.
        // Unlinking writes an empty QVariant, that is NULL, to the three columns together, so no
        // row keeps a farm without its plot.
        runInUnit([&] {
            updateWhere(QStringLiteral("PIANO_COLTURALE"),
                        {{QStringLiteral("LUOGO"), mode == PcLinkMode::Associa ? place : QVariant()},
                         {QStringLiteral("PODERE"), mode == PcLinkMode::Associa ? farm : QVariant()},
                         {QStringLiteral("APPEZZAMENTO"), mode == PcLinkMode::Associa ? QVariant(plot) : QVariant()}},
                        Where().inIds(QStringLiteral("ID"), rows));
            // Inside the same unit as the links: if the realignment fails, the links are taken
            // back too.
            riallineaAppezzamenti(today);
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// ---- Reset ----------------------------------------------------------------------------------

QString pcResetQuestion(const QString& companyName) {
    QString q = QStringLiteral("SEI SICURO DI VOLER *** CANCELLARE ***\r\n\r\n\t- Il Piano Colturale \r\n\t- Le "
                               "località \r\n\t- I Poderi \r\n\t- Gli Appezzamenti \r\n\r\n");
    // An empty name means all companies here, so a caller that resets a single company has to pass
    // its name for the question to match what is deleted.
    q += companyName.isEmpty() ? QStringLiteral("DI TUTTE LE AZIENDE") + QStringLiteral("\r\n")
                               : QStringLiteral("dell'Azienda ") + companyName + QStringLiteral("\r\n");
    return q + QStringLiteral("INSERITI AUTOMATICAMENTE");
}

namespace {

// The id serves the use checks and the deletion; the short name is what the refusal message shows.
struct AutoPlace {
    qint64 id;
    QString nomeBreve;
};

// Takes in the whole account, since places are shared between companies. The sort by short name
// gives the order of the names under each heading of the refusal.
QList<AutoPlace> automaticPlaces() {
    QList<AutoPlace> out;
    QSqlQuery q = readMainPianoColturaleTerreni("SELECT ID, CODICE, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE, ID");
    while (q.next())
        if (isAutomaticCode(q.value(1).toString()))
            out << AutoPlace{q.value(0).toLongLong(), q.value(2).toString()};
    return out;
}

// Counts over the ID column, so it can be used only with tables that have one.
bool hasRows(const char* table, const Where& where) {
    return !getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QString::fromLatin1(table), where).isZero();
}

// The headings of the records that use a place ("ORE OPERATORI",
// "TRATTAMENTI", "TRATTAMENTI PROG", "SEGNALAZIONI APP"); company 0: any.
QStringList placeUses(qint64 place, qint64 company) {
    QStringList out;
    const QList<QPair<const char*, const char*>> lists{
        {"ORE OPERATORI", "ORE_OPERATORI"}, {"TRATTAMENTI", "TRATTAMENTI"}, {"TRATTAMENTI PROG", "TRATTAMENTI_PROG"}};
    for (const auto& [heading, table] : lists) {
        // These tables keep several places in one list column, hence a membership test and not an
        // equality. The company narrows the search to the work it carries out; EVENTO below holds
        // a single place and is searched without the company, so an app event blocks the reset of
        // any company.
        Where w;
        w.listContains(db::TableList{QString::fromLatin1(table), QString(), QStringLiteral("LUOGHI_IDS")}, place);
        if (company > 0)
            w.eq(QStringLiteral("AZIENDA_CHE_ESEGUE"), company);
        if (hasRows(table, w))
            out << QString::fromLatin1(heading);
    }
    if (hasRows("EVENTO", Where().eq(QStringLiteral("LUOGO"), place)))
        out << QStringLiteral("SEGNALAZIONI APP");
    return out;
}

// Expects ID and CODICE as the first two columns, like firstAutomatic, but collects every match.
QList<qint64> automaticIds(QSqlQuery q) {
    QList<qint64> out;
    while (q.next())
        if (isAutomaticCode(q.value(1).toString()))
            out << q.value(0).toLongLong();
    return out;
}

} // namespace

// Goes from question to use check to deletion. The check covers all automatic places before
// anything is deleted, and one place in use refuses the whole reset, not just that place.
bool azzeraPianoColturale(qint64 company, const QString& companyName) {
    if (!askYesNo(pcResetQuestion(company > 0 ? companyName : QString())))
        return false;
    try {
        const QList<AutoPlace> places = automaticPlaces();
        // Fixes the order of the sections in the message. The texts must equal those placeUses
        // returns: a heading added there but not here would still refuse the reset, yet its places
        // would not be listed.
        const QStringList headings{QStringLiteral("ORE OPERATORI"), QStringLiteral("TRATTAMENTI"),
                                   QStringLiteral("TRATTAMENTI PROG"), QStringLiteral("SEGNALAZIONI APP")};
        // Heading to short names of the places it uses; a place used in two ways appears under
        // both.
        QHash<QString, QStringList> used;
        for (const AutoPlace& p : places)
            for (const QString& h : placeUses(p.id, company))
                used[h] << p.nomeBreve;
        if (!used.isEmpty()) {
            QString text = sPianoColturaleTerreni("Alcuni Luoghi sono\r\ngià Stati Movimentati\r\n") + QStringLiteral(" ELIMINAZIONE IMPOSSIBILE") +
                           QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral("\r\n");
            for (const QString& h : headings) {
                if (!used.contains(h))
                    continue;
                text += h + QStringLiteral("\r\n");
                for (const QString& n : used.value(h))
                    text += n + QStringLiteral("\r\n");
            }
            Prompter::instance().message(text, Prompter::Kind::Warning);
            return false;
        }
        // Deletes from the dependent records upwards: crop-plan rows, plots, farms, then places.
        // The order matters for the last step, which asks what still points to a place and must
        // not count what this reset has just removed.
        runInUnit([&] {
            Where ofCompany;
            if (company > 0)
                ofCompany.eq(QStringLiteral("AZIENDA"), company);
            deleteWhere(QStringLiteral("PIANO_COLTURALE"), company > 0 ? ofCompany : Where::all());
            // The plots made from the crop plan carry its group key; a plot
            // cloned from one made by hand has an automatic code but none.
            const QList<qint64> plots = automaticIds(
                company > 0 ? readMainPianoColturaleTerreni("SELECT ID, CODICE FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT "
                                       "AND RAGGRUPPAMENTO_PC IS NOT NULL AND AZIENDA = :AZ",
                                       {{QStringLiteral("AZ"), company}})
                            : readMainPianoColturaleTerreni("SELECT ID, CODICE FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT "
                                       "AND RAGGRUPPAMENTO_PC IS NOT NULL"));
            // Skipped when nothing was found, so no delete is ever run with an empty list of ids.
            if (!plots.isEmpty())
                deleteWhere(QStringLiteral("APPEZZAMENTO"), Where().inIds(QStringLiteral("ID"), plots));
            const QList<qint64> farms = automaticIds(
                company > 0 ? readMainPianoColturaleTerreni("SELECT ID, CODICE FROM PODERE WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ",
                                       {{QStringLiteral("AZ"), company}})
                            : readMainPianoColturaleTerreni("SELECT ID, CODICE FROM PODERE WHERE ACCOUNT = :ACCOUNT"));
            if (!farms.isEmpty())
                deleteWhere(QStringLiteral("PODERE"), Where().inIds(QStringLiteral("ID"), farms));
            // Every automatic place; for one company those that nothing
            // holds or uses any more.
            QList<qint64> gone;
            // Say place 5 serves companies 12 and 30. Resetting 12 removes its farm, but the farm
            // of 30 still points to 5, so the place stays. The uses are asked with company 0 here,
            // wider than in the check before the unit, because another company's work must keep
            // the place as well.
            for (const AutoPlace& p : places) {
                if (company > 0 &&
                    (hasRows("PODERE", Where().eq(QStringLiteral("LUOGO"), p.id)) ||
                     hasRows("APPEZZAMENTO", Where().eq(QStringLiteral("LUOGO"), p.id)) ||
                     hasRows("PIANO_COLTURALE", Where().eq(QStringLiteral("LUOGO"), p.id)) || !placeUses(p.id, 0).isEmpty()))
                    continue;
                gone << p.id;
            }
            if (!gone.isEmpty())
                deleteWhere(QStringLiteral("LUOGO"), Where().inIds(QStringLiteral("ID"), gone));
        });
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace orv::land
