#include "BalanceExport.h"

#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "contractors/IdList.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace orv::contractors::billing {

namespace {

const QString kOra = QStringLiteral("ORA");

QString testo(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
QString giorno(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// An hours text that is not "h:mm" counts 0.
int minutiDi(const QString& t) {
    bool ok = false;
    const int m = TimeToMinutes(t.trimmed(), &ok);
    return ok ? m : 0;
}

// The record's places are the line's: the same list, or one place of it.
bool stessiLuoghi(const QString& record, const QString& riga) {
    if (riga.trimmed().isEmpty())
        return true;
    const QList<qint64> r = idsOfList(record);
    const QList<qint64> l = idsOfList(riga);
    if (r == l)
        return true;
    return r.size() == 1 && l.contains(r.first());
}

// The number a charged quantity text holds ("2.50", "200").
Decimal numero(const QString& t) {
    bool ok = false;
    const Decimal d = Decimal::fromString(t.trimmed(), &ok);
    return ok ? d : stoDecimal(t);
}

// Hours as a decimal number with two decimals and no thousands points.
QString oreDecimali(qint64 minuti) { return (Decimal(minuti) / Decimal(60)).toItalian(2, false); }

} // namespace

QString oreMinuti(qint64 minuti) {
    const QString segno = minuti < 0 ? QStringLiteral("-") : QString();
    minuti = std::abs(minuti);
    return segno + QString::number(minuti / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(minuti % 60, 2, 10, QLatin1Char('0'));
}

void raccogli(QString& testoRaccolto, const QString& valore) {
    if (valore.isEmpty())
        return;
    if (testoRaccolto.isEmpty())
        testoRaccolto = valore;
    else if (!testoRaccolto.contains(valore))
        testoRaccolto += QStringLiteral(" - ") + valore;
}

// ---- The cost records --------------------------------------------------------------

void CostiBilancio::leggiMezzi() {
    QSqlQuery q = DBData::instance().read(DbRole::Main,
                                          QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"),
                                          {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        m_mezzi.insert(q.value(0).toLongLong(), testo(q.value(1)));
}

void CostiBilancio::indicizza() {
    for (int i = 0; i < m_records.size(); ++i) {
        const Record& r = m_records[i];
        m_perChiave[chiave(r.operatori, r.azChe, r.azDove, r.tipoLavo)] << i;
    }
}

CostiBilancio::CostiBilancio(QList<Record> records, AccountLand terreni)
    : m_records(std::move(records)), m_terreni(std::move(terreni)) {
    leggiMezzi();
    indicizza();
}

CostiBilancio::CostiBilancio(const QDate& da, const QDate& a) : m_terreni(AccountLand::leggi()) {
    leggiMezzi();
    DBData& db = DBData::instance();
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    binds.insert(QStringLiteral("DA"), da);
    binds.insert(QStringLiteral("A"), a);
    // Both sources select the record's first ten fields in the same order;
    // a record's place is named when its list is one place's id (hours: the
    // place's name, contractors' work: its short name).
    // The lists are read from their copies in the row (data/ListColumns.h):
    // columns 5 and 6 their short texts, `lunghi` and the next the blobs of
    // those the copies do not hold.
    const auto liste = [](const char* tabella) {
        const auto lista = [&](const char* colonna) {
            return db::TableList{QLatin1String(tabella), QStringLiteral("r"), QLatin1String(colonna)};
        };
        const db::TableList luoghi = lista("LUOGHI_IDS"), apz = lista("APPEZZAMENTI_IDS");
        return std::pair{db::shortListPart(luoghi, QStringLiteral("L")) + QStringLiteral(", ") +
                             db::shortListPart(apz, QStringLiteral("A")),
                         db::longListPart(luoghi, QStringLiteral("L")) + QStringLiteral(", ") +
                             db::longListPart(apz, QStringLiteral("A"))};
    };
    const auto leggiComune = [this](const QSqlQuery& q, bool operatori, int lunghi) {
        Record x;
        x.operatori = operatori;
        x.azChe = q.value(0).toLongLong();
        x.azDove = q.value(1).toLongLong();
        x.tipoLavo = q.value(2).toLongLong();
        x.operatore = q.value(3).toLongLong();
        x.data = q.value(4).toDate();
        x.luoghiIds = testo(db::listText(q.value(5), q.value(lunghi)));
        x.apzIds = testo(db::listText(q.value(6), q.value(lunghi + 1)));
        x.nomeOperatore = testo(q.value(7));
        x.note = testo(q.value(8));
        x.ore = testo(q.value(9));
        if (const AccountLand::Luogo* l = m_terreni.luogoDelTesto(x.luoghiIds))
            x.nomeLuogo = testo(operatori ? l->nome : l->breve);
        return x;
    };
    {
        const auto [brevi, lunghe] = liste("ORE_OPERATORI");
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT r.AZIENDA_CHE_ESEGUE, r.AZIENDA, r.TIPOLAVO, r.OPERATORE, r.DATA, ") + brevi +
                QStringLiteral(", op.NOME || ' ' || op.COGNOME, r.NOTE, r.ORE_GIORNO_ALL_TOT_S, "
                               "r.ATR_IDS, r.COSTO_ORA, r.COSTO_GG_ALL_TOT, ") +
                lunghe +
                QStringLiteral(" FROM ORE_OPERATORI r "
                           "LEFT JOIN OPERATORI op ON op.ID = r.OPERATORE AND op.ACCOUNT = r.ACCOUNT "
                           "WHERE r.ACCOUNT = :ACCOUNT AND r.DATA >= :DA AND r.DATA <= :A"),
            binds);
        while (q.next()) {
            Record x = leggiComune(q, true, 13);
            x.atrIds = testo(q.value(10));
            x.costo = db::figureFor(q, 11);
            x.costoTotale = db::figureFor(q, 12);
            x.um = kOra;
            m_records << x;
        }
    }
    {
        const auto [brevi, lunghe] = liste("LAVORAZIONI");
        QSqlQuery q = db.read(
            DbRole::Main,
            QStringLiteral("SELECT r.AZIENDA_DA_ADDEBITARE, r.AZIENDA, r.TIPOLAVO, r.AZIENDA_CHE_ESEGUE, "
                           "r.DATA_LAVORAZIONE, ") +
                brevi +
                QStringLiteral(", azChe.NOME_BREVE, r.NOTE, r.ORE_GIORNO_ALL_TOT_S, r.UM, r.QUANTITA, r.COSTO, "
                               "r.COSTO_TOTALE, ") +
                lunghe +
                QStringLiteral(" FROM LAVORAZIONI r "
                           "LEFT JOIN AZIENDA azChe ON azChe.ID = r.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = r.ACCOUNT "
                           "WHERE r.ACCOUNT = :ACCOUNT AND r.AZIENDA_DA_ADDEBITARE IS NOT NULL "
                           "AND r.DATA_LAVORAZIONE >= :DA AND r.DATA_LAVORAZIONE <= :A"),
            binds);
        while (q.next()) {
            Record x = leggiComune(q, false, 14);
            x.um = testo(q.value(10));
            x.quantita = db::figureFor(q, 11);
            x.costo = db::figureFor(q, 12);
            x.costoTotale = db::figureFor(q, 13);
            m_records << x;
        }
    }
    indicizza();
}

QString CostiBilancio::chiave(bool operatori, qint64 azChe, qint64 azDove, qint64 tipoLavo) {
    return QStringLiteral("%1|%2|%3|%4").arg(operatori ? 1 : 0).arg(azChe).arg(azDove).arg(tipoLavo);
}

QList<VoceCosto> CostiBilancio::voci(const ConteggioRiga& riga, const QDate& da, bool includiDa,
                                     bool perOperatore) const {
    const bool operatori = riga.centroDiCosto == QLatin1String("OPERATORI");
    if (!operatori && riga.centroDiCosto != QLatin1String("TERZISTI"))
        return {};
    const qint64 tl = riga.tipoLavo.value_or(-1);
    // The groups, by their key; each keeps its records in reading order.
    struct Gruppo {
        QList<const Record*> records;
    };
    QMap<QString, Gruppo> gruppi;
    QList<QString> ordine;
    for (int i : m_perChiave.value(chiave(operatori, riga.idAzChe, riga.idAzDove, tl))) {
        const Record& r = m_records[i];
        if (includiDa ? r.data < da : r.data <= da)
            continue;
        if (r.data > riga.dataFineLavoro || !stessiLuoghi(r.luoghiIds, riga.idsLuoghi))
            continue;
        QStringList k{r.data.toString(Qt::ISODate), r.nomeLuogo, r.luoghiIds, r.apzIds};
        if (operatori && perOperatore)
            k << QString::number(r.operatore);
        if (!operatori)
            k << r.um;
        const QString key = k.join(QChar(0x1f));
        if (!gruppi.contains(key))
            ordine << key;
        gruppi[key].records << &r;
    }
    QList<VoceCosto> out;
    QList<std::pair<const Record*, VoceCosto>> fatti;
    for (const QString& key : ordine) {
        const QList<const Record*>& rs = gruppi[key].records;
        const Record& p = *rs.first();
        VoceCosto v;
        v.data = p.data;
        v.nomeLuogo = p.nomeLuogo;
        const QList<qint64> apz = idsOfList(p.apzIds);
        int delLuogo = 0;
        for (qint64 l : idsOfList(p.luoghiIds))
            delLuogo += m_terreni.apzDelLuogo.value(l);
        if (apz.size() == delLuogo) {
            v.nomeApz = QStringLiteral("TUTTI APZ");
        } else {
            QStringList nomi;
            for (qint64 id : apz)
                nomi << m_terreni.appezzamenti.value(id).nome;
            v.nomeApz = nomi.join(QStringLiteral(", "));
        }
        v.um = p.um;
        QStringList note, operatoriNomi, mezzi;
        Decimal sommaCosto;
        for (const Record* r : rs) {
            if (!r->note.trimmed().isEmpty() && !note.contains(r->note))
                note << r->note;
            if (!r->nomeOperatore.isEmpty() && !operatoriNomi.contains(r->nomeOperatore))
                operatoriNomi << r->nomeOperatore;
            for (qint64 atr : idsOfList(r->atrIds))
                if (m_mezzi.contains(atr) && !mezzi.contains(m_mezzi.value(atr)))
                    mezzi << m_mezzi.value(atr);
            v.minuti += minutiDi(r->ore);
            v.qta += r->quantita;
            sommaCosto += r->costo;
            v.costoTotale += r->costoTotale;
        }
        v.costoMedio = sommaCosto / Decimal(int(rs.size()));
        v.note = note.join(QStringLiteral(", "));
        v.nomeOperatori = operatoriNomi.join(QStringLiteral(", "));
        v.nomeMezzi = mezzi.join(QStringLiteral(", "));
        v.quantita = v.um == kOra ? oreMinuti(v.minuti) : quantityText(v.qta);
        fatti.append({&p, v});
    }
    // By place and day descending (then operator).
    std::stable_sort(fatti.begin(), fatti.end(), [](const auto& a, const auto& b) {
        if (a.second.nomeLuogo != b.second.nomeLuogo)
            return a.second.nomeLuogo < b.second.nomeLuogo;
        if (a.second.data != b.second.data)
            return a.second.data > b.second.data;
        return a.first->operatore < b.first->operatore;
    });
    for (const auto& f : fatti)
        out << f.second;
    return out;
}

// ---- The file --------------------------------------------------------------------

QString nomeFileBilancio(const ContestoEsportazione& c, const QString& modo) {
    return safeFileName((c.testoAzDove.isEmpty() ? QStringLiteral("TUTTE LE AZIENDE") : c.testoAzDove) +
                        QLatin1Char('_') + c.testoAzChe + QLatin1Char('_') +
                        c.filtri.daData.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('_') +
                        c.filtri.aData.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("_DETTAGLIO_LAVORI") +
                        (c.filtri.perGiorno ? QStringLiteral("_GIORNO") : QString()) + QLatin1Char('_') + modo +
                        QStringLiteral(".csv"));
}

QStringList righeBilancio(const ContestoEsportazione& c, const QList<ConteggioRiga>& righe, const QString& modo,
                          const CostiBilancio& costi, int* nessunRecord) {
    const bool singoli = modo.contains(QLatin1String("OPERATORI SINGOLI"));
    const bool ripetuti = modo.contains(QLatin1String("TOT RIPETUTI"));
    auto campo = [](const QString& v) { return CsvField(v) + QLatin1Char(';'); };
    QStringList out;
    out << QStringLiteral("PROSPETTO LAVORAZIONI")
        << QStringLiteral("Periodo dal ") + dtos(c.filtri.daData) + QStringLiteral(" al ") + dtos(c.filtri.aData)
        << QStringLiteral("Lavori Effettuati per ") +
               (c.testoAzDove.isEmpty() ? QStringLiteral("TUTTE LE AZIENDE") : c.testoAzDove);
    QString header = QStringLiteral("DATA FINE LAVORO;LAVORAZIONE;FONTE;LUOGO;APPEZZAMENTI;NOTE;UM;ORE;HA;NR;PREZZO;IMPORTO;;");
    header += singoli ? QStringLiteral(" **COSTI**;DATE LAVORAZIONE;UM;ORE;QTA;COSTO TOT;DELTA;OPERATORI;ORE OPE;COSTO OPE;"
                                       "IMPORTO OPE;ATTREZZATURE;")
                      : QStringLiteral(" **COSTI**;DATE LAVORAZIONE;UM;ORE 60; ORE 100 /QTA;COSTO TOT;DELTA;OPERATORI;"
                                       "ATTREZZATURE;");
    out << header;

    qint64 oldAzChe = -1, oldAzDove = -1, oldIdLavo = -1;
    QString oldLuogo = QStringLiteral("-1"), oldUM;
    QDate oldData;
    qint64 totOreGrid = 0, totOreTutti = 0;
    Decimal totHAGrid, totNRGrid, totImp, totCosto, totDelta;
    int senza = 0;
    for (int i = 0; i < righe.size(); ++i) {
        const ConteggioRiga& r = righe[i];
        if (c.info)
            c.info(CsvExport::progressText(i + 1, int(righe.size())));
        const QString umGrid = r.um;
        if (umGrid == kOra)
            totOreGrid += minutiDi(r.qtaStr);
        else if (umGrid == QLatin1String("HA"))
            totHAGrid += numero(r.qtaStr);
        else
            totNRGrid += numero(r.qtaStr);

        const qint64 idLavo = r.tipoLavo.value_or(-1);
        const bool stesso = r.idAzChe == oldAzChe && r.idAzDove == oldAzDove && r.idsLuoghi == oldLuogo &&
                            umGrid == oldUM && idLavo == oldIdLavo;
        const bool includiDa = !stesso;
        if (!stesso)
            oldData = c.filtri.daData;

        // Columns 1 to 14.
        QString testa = campo(giorno(r.dataFineLavoro)) + campo(r.descrizione) + campo(r.centroDiCosto);
        auto coda = [&]() {
            return campo(umGrid) + campo(umGrid == kOra ? r.qtaStr : QString()) +
                   campo(umGrid == QLatin1String("HA") ? quantityText(numero(r.qtaStr)) : QString()) +
                   campo(umGrid != kOra && umGrid != QLatin1String("HA") ? quantityText(numero(r.qtaStr)) : QString()) +
                   campo(ftos(r.prezzo)) + campo(ftos(r.importo)) + QStringLiteral(";;");
        };

        const QList<VoceCosto> voci = costi.voci(r, oldData, includiDa, singoli);
        Decimal costoOP;
        qint64 totOre = 0;
        if (voci.isEmpty()) {
            out << testa + campo(QString()) + campo(QString()) + campo(QStringLiteral(" **** NESSUN RECORD ****")) + coda();
            if (fonteDa(r.centroDiCosto) == Fonte::Operatori || fonteDa(r.centroDiCosto) == Fonte::Terzisti)
                ++senza;
        } else {
            QString umCosto, nomeLuoghi, nomeApz, nomeOperatori, nomeDate, nomeNote, nomeMezzi;
            Decimal totQta;
            QStringList dettaglio;
            for (const VoceCosto& v : voci) {
                umCosto = v.um;
                costoOP += v.costoTotale;
                if (v.um == kOra)
                    totOre += v.minuti;
                else
                    totQta += v.qta;
                raccogli(nomeLuoghi, v.nomeLuogo);
                raccogli(nomeApz, v.nomeApz);
                raccogli(nomeOperatori, v.nomeOperatori);
                raccogli(nomeDate, giorno(v.data));
                raccogli(nomeMezzi, v.nomeMezzi);
                QString n = v.note;
                n.remove(QLatin1Char('\r'));
                n.remove(QLatin1Char('\n'));
                if (!n.trimmed().isEmpty())
                    raccogli(nomeNote, n);
                if (singoli)
                    dettaglio << campo(v.nomeOperatori) + campo(v.quantita) + campo(ftos(v.costoMedio)) +
                                     campo(ftos(v.costoTotale)) + campo(v.nomeMezzi);
            }
            QString main = testa + campo(nomeLuoghi) + campo(nomeApz) + campo(nomeNote) + coda();
            main += campo(nomeDate) + campo(umCosto);
            main += campo(umCosto == kOra ? oreMinuti(totOre) : QString());
            main += campo(umCosto == kOra ? oreDecimali(totOre) : quantityText(totQta));
            main += campo(ftos(costoOP)) + campo(ftos(r.importo - costoOP));
            if (!singoli) {
                main += campo(nomeOperatori) + campo(nomeMezzi);
            } else if (dettaglio.size() == 1) {
                const VoceCosto& v = voci.first();
                main += campo(nomeOperatori) + campo(v.quantita) + campo(ftos(v.costoMedio)) +
                        campo(ftos(v.costoTotale)) + campo(nomeMezzi);
            }
            if (!ripetuti || dettaglio.size() <= 1)
                out << main;
            if (singoli && dettaglio.size() > 1)
                for (const QString& d : dettaglio)
                    out << (ripetuti ? main : QString(20, QLatin1Char(';'))) + d;
        }
        totImp += r.importo;
        totCosto += costoOP;
        totDelta += r.importo - costoOP;
        totOreTutti += totOre;
        oldAzChe = r.idAzChe;
        oldAzDove = r.idAzDove;
        oldLuogo = r.idsLuoghi;
        oldUM = umGrid;
        oldIdLavo = idLavo;
        oldData = r.dataFineLavoro;
    }
    out << QString();
    out << QString(6, QLatin1Char(';')) + QStringLiteral("TOTALI;") + oreMinuti(totOreGrid) + u';' +
               quantityText(totHAGrid) + u';' + quantityText(totNRGrid) + QStringLiteral(";;") + ftos(totImp) +
               QStringLiteral(";;;;;") +
               oreMinuti(totOreTutti) + QStringLiteral(";;") + ftos(totCosto) + u';' + ftos(totDelta) + u';';
    if (nessunRecord)
        *nessunRecord = senza;
    return out;
}

QString exportLavorazioniConBilancio(const ContestoEsportazione& c, const QList<ConteggioRiga>& righe,
                                     const QString& modo) {
    Prompter& p = c.prompter ? *c.prompter : Prompter::instance();
    if (c.filtri.vista != Vista::Dettagliata) {
        p.message(QStringLiteral("L'Esportazione è possibile solo con la VISUALIZZAZIONE CON DETTAGLIO"));
        return {};
    }
    if (righe.isEmpty()) {
        p.message(QStringLiteral("Nessun Record Selezionato."));
        return {};
    }
    QStringList linee;
    int senza = 0;
    try {
        QDate fine = c.filtri.aData;
        for (const ConteggioRiga& r : righe)
            fine = std::max(fine, r.dataFineLavoro);
        const CostiBilancio costi(c.filtri.daData, fine);
        linee = righeBilancio(c, righe, modo, costi, &senza);
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return {};
    }
    // Once for each line without cost records.
    for (int i = 0; i < senza; ++i)
        p.message(QStringLiteral("NESSUN RECORD"));
    const QString folder = tmpFolder();
    const QString path = safeJoin(folder, nomeFileBilancio(c, modo));
    QString error;
    if (path.isEmpty() || !WriteFileWhole(path, linee, nullptr, &error)) {
        p.message(QStringLiteral("Errore durante la scrittura del file \r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), error),
                  Prompter::Kind::Error);
        return {};
    }
    if (p.question(QStringLiteral("Il file creato si trova \r\n") + QDir::toNativeSeparators(folder) +
                   QStringLiteral("\r\nVuoi Aprirlo?")))
        openDocument(path);
    return path;
}

} // namespace orv::contractors::billing
