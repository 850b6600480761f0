/*
 * Fills one account with an estate whose names and codes are as long as their columns allow. build
 * opens the transaction, and the texts come from filled, which asks DBData for the length of a
 * column and has text make a string of exactly that length; with then adds the ids, kinds and
 * dates that need a real value. Rows that others point to are written first: company and places
 * before farms, crop and landlord before plots. The ids are the header's constants, so references
 * are computed and not read back.
 */
#include "FullLengthEstate.h"
#include "LandEstate.h"
#include "RegistriesEstate.h"

#include "data/DBData.h"

namespace orv::estate::fulllength {

namespace {

// Words of a long name; the accented letters count as one character each.
const QString kWords = QStringLiteral(" Vigneto àèìòù della Collina Soleggiata");

QString two(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }
QString three(int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); }

} // namespace

// A length of zero or less gives a null string. With the stem AZ1 COD, a length of 10 gives
// AZ1CODXXXX and a length of 20 gives AZ1 COD Vigneto àèìò.
QString text(const QString& stem, int n) {
    if (n <= 0)
        return {};
    QString t = stem.left(n);
    // The stem is cut to n before the filter, so a blank inside the cut part is dropped and its
    // place is made up with X at the end.
    if (n <= 16) {
        QString plain;
        for (const QChar c : t)
            if (c.isLetterOrNumber() && c.unicode() < 128)
                plain += c.toUpper();
        t = plain;
        while (t.size() < n)
            t += QLatin1Char('X');
        return t;
    }
    while (t.size() < n)
        t += kWords;
    t.truncate(n);
    // A name never ends on a blank (the forms trim what they read).
    if (t.endsWith(QLatin1Char(' ')))
        t[n - 1] = QLatin1Char('z');
    return t;
}

// The stem is followed by the first three letters of the column, which keeps DENOMINAZIONE and
// INDIRIZZO of one row apart, while NOME and NOME_BREVE share NOM. In a column shorter than the
// stem, the number at the stem's end is cut as well.
Row filled(const QString& table, const QString& stem, std::initializer_list<const char*> columns, DbRole role) {
    Row r;
    for (const char* c : columns) {
        const QString column = QString::fromLatin1(c);
        const int n = DBData::instance().textLength(role, table, column);
        r.insert(column, text(stem + QLatin1Char(' ') + column.left(3), n));
    }
    return r;
}

void build(Writer& w, const QDate& today) {
    DBData& d = DBData::instance();
    d.startTransaction();
    try {
        w.insert(QStringLiteral("AZIENDA"),
                 with(filled(QStringLiteral("AZIENDA"), QStringLiteral("AZ1"),
                             {"CODICE", "NOME", "NOME_BREVE", "INDIRIZZO", "LOCALITA", "TELEFONO", "EMAIL", "PEC",
                              "CODICE_FISCALE", "BANCA", "FILIALE", "IBAN", "LEGALE_RAPPRESENTANTE"}),
                      {{"ID", kCompany}, {"TIPO_AZIENDA", "PROPRIA"}, {"PARTITA_IVA", "0123456789012"},
                       {"CAP", "53041"}, {"PROVINCIA", "SI"}, {"CODICE_SDI", "M5UXCR1"}}));
        // A client company: what the customer made of it copies, every
        // column at its length.
        w.insert(QStringLiteral("AZIENDA"),
                 with(filled(QStringLiteral("AZIENDA"), QStringLiteral("AZ2"),
                             {"CODICE", "NOME", "NOME_BREVE", "INDIRIZZO", "LOCALITA", "TELEFONO", "EMAIL", "PEC",
                              "CODICE_FISCALE", "BANCA", "FILIALE", "IBAN", "LEGALE_RAPPRESENTANTE"}),
                      {{"ID", kClientCompany}, {"TIPO_AZIENDA", "CLIENTE"}, {"PARTITA_IVA", "0987654321098"},
                       {"CAP", "53100"}, {"PROVINCIA", "SI"}, {"CODICE_SDI", "KRRH6B9"}}));
        // Landlord and customer go into one table and differ by TIPO, so both are made here with
        // the same columns filled.
        auto party = [&](qint64 id, const QString& stem, const char* type, const QString& vat) {
            Row r = filled(QStringLiteral("ANACLIFOR"), stem,
                           {"CODICE", "DENOMINAZIONE", "NOME_BREVE", "INDIRIZZO", "LOCALITA", "TELEFONO", "EMAIL", "PEC",
                            "CODICE_FISCALE", "BANCA", "FILIALE", "IBAN", "REFERENTE"});
            r.insert(QStringLiteral("ID"), id);
            r.insert(QStringLiteral("TIPO"), QString::fromLatin1(type));
            r.insert(QStringLiteral("PARTITA_IVA"), vat);
            r.insert(QStringLiteral("CAP"), QStringLiteral("53100"));
            r.insert(QStringLiteral("PROVINCIA"), QStringLiteral("SI"));
            r.insert(QStringLiteral("CODICE_SDI"), QStringLiteral("0000000"));
            return w.insert(QStringLiteral("ANACLIFOR"), r);
        };
        party(kLandlord, QStringLiteral("FO1"), "LOCATORE", QStringLiteral("1122334455667"));
        party(kCustomer, QStringLiteral("CL1"), "CLI", QStringLiteral("7766554433221"));

        for (int p = 0; p < kPlaces; ++p) {
            const QString stem = QStringLiteral("L") + two(p + 1);
            w.insert(QStringLiteral("LUOGO"),
                     with(filled(QStringLiteral("LUOGO"), stem, {"CODICE", "NOME", "NOME_BREVE"}),
                          {{"ID", kFirstPlace + p}}));
        }
        for (int f = 0; f < kFarms; ++f) {
            const QString stem = QStringLiteral("P") + three(f + 1);
            // Farms are spread four to a place: f = 0 to 3 go to 7101 and f = 99 goes to 7125. The
            // 4 has to stay kFarms / kPlaces, or the ids run past the last place or leave places
            // empty.
            w.insert(QStringLiteral("PODERE"),
                     with(filled(QStringLiteral("PODERE"), stem, {"CODICE", "NOME"}),
                          {{"ID", kFirstFarm + f}, {"AZIENDA", kCompany}, {"LUOGO", kFirstPlace + f / 4}}));
        }
        // Gives the full-length text of a single column, for the helpers that take a name as an
        // argument and not in a row.
        const auto at = [](const char* table, const char* column, const char* stem) {
            return filled(QString::fromLatin1(table), QString::fromLatin1(stem), {column}).value(QString::fromLatin1(column));
        };
        land::cropType(w, at("TIPO_COLTURA", "NOME", "VITE").toString(),
                       {{"ID", kCrop}, {"ID_TIPO_COLTURA_COMUNE", land::kVineCommonCode}, {"TRATTAMENTI", "TRUE"},
                        {"TIPO_IMPIANTO", "FILARI"}});
        registries::workType(w, QStringLiteral("L1"), at("TIPOLAVO", "NOME", "LAVORO").toString(), QStringLiteral("MANUALE"),
                             false, {{"ID", kWorkType}});
        registries::person(w, kCompany, at("OPERATORI", "COGNOME", "Cognome").toString(),
                           at("OPERATORI", "NOME", "Nome").toString(),
                           QStringLiteral("DIPENDENTE"), {{"ID", kOperator}});
        // Five plots a farm, all rented from the landlord: one rent a farm.
        const QDate first(today.year(), 1, 1), end(today.year() + 2, 12, 31);
        // 500 / 100 gives 5. kPlots has to stay a multiple of kFarms, since a remainder would push
        // the last plots to a farm index past the last farm.
        const int perFarm = kPlots / kFarms;
        w.insertMany(QStringLiteral("APPEZZAMENTO"),
                     {QStringLiteral("ID"), QStringLiteral("AZIENDA"), QStringLiteral("LUOGO"), QStringLiteral("PODERE"),
                      QStringLiteral("CODICE"), QStringLiteral("NOME"), QStringLiteral("TIPO_POSSESSO"),
                      QStringLiteral("FORNITORE"), QStringLiteral("DATA_PRIMO_PAG"),
                      QStringLiteral("DATA_SCAD_CONTR_MUTUO"), QStringLiteral("PERIODICITA_PAGAMENTO"),
                      QStringLiteral("IMPORTO_A_PAGARE"), QStringLiteral("TIPO_COLTURA"),
                      QStringLiteral("DATA_ATTIVAZIONE")},
                     kPlots, [&](int i) {
                         // For i = 37 the farm index is 7: plot 8038, stem A038, farm 7208 and
                         // place 7102. The place uses the same division as for the farms, so a
                         // plot lies where its farm does.
                         const int f = i / perFarm;
                         const QString stem = QStringLiteral("A") + three(i + 1);
                         const Row t = filled(QStringLiteral("APPEZZAMENTO"), stem, {"CODICE", "NOME"});
                         // The values stand in the order of the column list above and are matched
                         // by position, so a column added there needs its value at the same
                         // position here.
                         return QVariantList{kFirstPlot + i,
                                             kCompany,
                                             kFirstPlace + f / 4,
                                             kFirstFarm + f,
                                             t.value(QStringLiteral("CODICE")),
                                             t.value(QStringLiteral("NOME")),
                                             QStringLiteral("AFFITTO"),
                                             kLandlord,
                                             first,
                                             end,
                                             QStringLiteral("ANNUALE"),
                                             QStringLiteral("100.00"),
                                             kCrop,
                                             QDate(today.year() - 4, 1, 1)};
                     });
        // The treatments: a model, a product used on the crop (1 to 2 of
        // its unit a hectare), licensed operators.
        w.insert(QStringLiteral("TIPO_TRATTAMENTO"),
                 with(filled(QStringLiteral("TIPO_TRATTAMENTO"), QStringLiteral("MOD"), {"NOME"}),
                      {{"ID", kModel}, {"TIPO_COLTURA", kCrop}, {"TIPO_SUPERFICIE", "TUTTE"}}));
        w.insert(QStringLiteral("FITOFARMACI"),
                 with(filled(QStringLiteral("FITOFARMACI"), QStringLiteral("FT1"),
                             {"CODICE", "DESCRIZIONE", "PRINCIPIO_ATTIVO", "AVVERSITA", "UM_FITO"}),
                      {{"ID", kProduct}, {"NUMERO_REGISTRAZIONE", kRegistration}, {"COSTO", "5"},
                       {"GIACENZA_INIZIALE", "100000"}}));
        // The use on the crop is tied to the product by registration number, not by id, so both
        // rows take kRegistration.
        w.insert(QStringLiteral("FITO_COLTURA"),
                 with(filled(QStringLiteral("FITO_COLTURA"), QStringLiteral("FC1"), {"AVVERSITA", "UM_FITO"}),
                      {{"FITO_NREG", kRegistration}, {"TIPO_COLTURA", kCrop}, {"TEMPO_DI_COPERTURA", 7},
                       {"DOSE_HA_MIN", "1"}, {"DOSE_HA_MAX", "2"},
                       {"TIPO_COLTURA_ID_COMUNE", land::kVineCommonCode}}));
        // Ids run from 7801 to 7840. The licence dates lie four years before and after the year of
        // today, so the licences cover today; 1 January exists in every year, unlike 29 February.
        for (int i = 0; i < kLicensed; ++i) {
            const QString stem = QStringLiteral("O") + two(i + 1);
            w.insert(QStringLiteral("OPERATORI"),
                     with(filled(QStringLiteral("OPERATORI"), stem, {"COGNOME", "NOME"}),
                          {{"ID", kFirstLicensed + i}, {"AZIENDA", kCompany}, {"TIPO_OPERATORE", "DIPENDENTE"},
                           {"DATA_PATENTINO_FITO", QDate(today.year() - 4, 1, 1)},
                           {"DATA_SCAD_PAT_FITO", QDate(today.year() + 4, 1, 1)}}));
        }
        // INSETTI is in the reference database and has no ACCOUNT column, hence a second writer
        // and insertShared. filled gets the role too, so that the lengths are read from the same
        // database.
        Writer ref(w.account(), DbRole::Reference);
        ref.insertShared(QStringLiteral("INSETTI"),
                         with(filled(QStringLiteral("INSETTI"), QStringLiteral("I1"), {"NOME", "NOME_SCENTIFICO"},
                                     DbRole::Reference),
                              {{"ID", kInsect}}));
        d.commit();
    } catch (...) {
        // The commit is inside the try, so an exception from it also ends here. The bare throw
        // passes the same exception on to the caller.
        d.rollback();
        throw;
    }
}

} // namespace orv::estate::fulllength
