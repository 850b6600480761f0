#include "RegistriesEstate.h"

namespace orv::estate::registries {

namespace {

void buildDemo(Estate& e) {
    Writer& w = e.w;
    const int y = e.today.year();
    const qint64 main = e.companies.value(0), cantina = e.companies.value(1, main);
    struct Person {
        const char* surname;
        const char* name;
        const char* type;
        const char* job;
        qint64 company;
        const char* hourCost;
        bool app;
    };
    const Person people[] = {
        {"ROSSI", "MARCO", "DIP INDETERMINATO", "TRATTORISTA", main, "18.50", true},
        {"BIANCHI", "GIULIA", "DIP INDETERMINATO", "IMP. ENOLOGO", cantina, "22.00", true},
        {"FERRI", "LUCA", "DIP DETERMINATO", "OPERATORE GEN.", main, "15.80", true},
        {"CONTI", "ANDREA", "DIP A CHIAMATA", "OPERATORE GEN.", cantina, "15.00", false},
    };
    for (const Person& p : people) {
        Row more{{"MANSIONE", p.job},
                 {"COSTO_ORA", p.hourCost},
                 {"DATA_ASS_CONTRATTO", QDate(y - 6, 3, 1)},
                 {"PAESE_NASCITA", "Italia"},
                 {"LOCALITA", "Montalcino"},
                 {"PROVINCIA", "SI"},
                 {"N_PATENTINO_FITO", QStringLiteral("SI-%1").arg(e.operators.size() + 101, 5, 10, QLatin1Char('0'))},
                 {"DATA_SCAD_PAT_FITO", QDate(y + 2, 6, 30)}};
        if (p.app) {
            const QString first = QString::fromUtf8(p.name);
            // An operator's login is marked as such and carries its own account link, as the app's
            // server side writes it; the operator points at the same id.
            const qint64 id = w.nextValue(QStringLiteral("GEN_UTENTE_ID"));
            const qint64 user = appUser(w, first, first.toLower() + QStringLiteral("@vignaalta.example"),
                                        {{"ID", id},
                                         {"NOME_BREVE", first},
                                         {"AZIENDA", p.company},
                                         {"TIPO_UTENTE", "OPERATORE"},
                                         {"ID_UTENTE_ACC_APP", id}});
            e.appUsers << user;
            more.insert(QStringLiteral("ID_UTENTE_ACC_APP"), user);
        }
        e.operators << person(w, p.company, QString::fromUtf8(p.surname), QString::fromUtf8(p.name),
                              QString::fromUtf8(p.type), more);
    }

    struct Machine {
        const char* code;
        const char* description;
        const char* type;
        const char* brand;
        const char* plate;
    };
    const Machine machines[] = {
        {"TR01", "Trattore Landini Rex 90", "TRATTORE", "LANDINI", "AB123C"},
        {"TR02", "Trattore Fiat 80-66", "TRATTORE", "FIAT", "AC456D"},
        {"AT01", "Atomizzatore Martignani 1000 lt", "ATOMIZZATORE", "MARTIGNANI", nullptr},
        {"TS01", "Trinciasarmenti Berti", "TRINCIASARMENTI", "BERTI", nullptr},
        {"AU01", "Furgone Fiat Doblò", "AUTOMEZZO", "FIAT", "FG789H"},
    };
    for (const Machine& m : machines)
        e.machines << machine(w, main, QString::fromUtf8(m.code), QString::fromUtf8(m.description),
                              QString::fromUtf8(m.type),
                              {{"MARCA", m.brand},
                               {"TARGA", m.plate ? QVariant(QString::fromUtf8(m.plate)) : QVariant()},
                               {"TIPO_POSSESSO", "PROPRIETA"},
                               {"DATA_ACQUISTO", QDate(y - 8 + int(e.machines.size()), 4, 1)},
                               {"ATTIVO", "TRUE"}});
    // The sprayer's technical data, for its calibrations; the first tractor
    // reaches its maker's portal.
    w.update(QStringLiteral("ATTREZZATURE"),
             {{"CAPACITA_LT", "1000"}, {"VOLUME_ACQUA_LT_HA", "600"}, {"N_COLONNE", 2}, {"N_UGELLI_PER_LATO", 8},
              {"N_UGELLI_TOT", 16}, {"TIPO_UGELLI", "ROSSO (AL)"}, {"PRESSIONE", "10"}, {"VELOCITA", "6"},
              {"PERC_CORREZIONE_FITO", "0"}, {"SUPERFICIE_PREVISTA", "25000"}},
             QStringLiteral("ID"), e.machines[2]);
    w.update(QStringLiteral("ATTREZZATURE"), {{"USER_40", "vignaalta.landini"}}, QStringLiteral("ID"), e.machines[0]);

    struct Work {
        const char* code;
        const char* name;
        const char* kind;
        bool tractor;
    };
    const Work works[] = {
        {"POT", "POTATURA", "MANUALE", false},     {"LEG", "LEGATURA", "MANUALE", false},
        {"SFA", "SFALCIO", "MECCANICA", true},     {"SPO", "SPOLLONATURA", "MANUALE", false},
        {"SFO", "SFOGLIATURA", "MANUALE", false},  {"VEN", "VENDEMMIA", "MANUALE", false},
        {"TRI", "TRINCIATURA SARMENTI", "MECCANICA", true},
    };
    // The tractor's works need a machine and are summed by month.
    for (const Work& k : works)
        e.workTypes.insert(QString::fromUtf8(k.code),
                           workType(w, QString::fromUtf8(k.code), QString::fromUtf8(k.name), QString::fromUtf8(k.kind),
                                    k.tractor,
                                    k.tractor ? Row{{"RICH_ATTREZZA", "TRUE"}, {"RAGGRUPPAMENTO_STAMPA", "MESE"}}
                                              : Row{}));

    e.suppliers << party(w, QStringLiteral("F001"), QStringLiteral("Consorzio Agrario di Siena"),
                         QStringLiteral("CONSORZIO AGRARIO"), QStringLiteral("FOR"),
                         {{"LOCALITA", "Siena"}, {"PROVINCIA", "SI"}, {"PARTITA_IVA", "00000000303"}});
    e.suppliers << party(w, QStringLiteral("F002"), QStringLiteral("Officina Meccanica Betti"),
                         QStringLiteral("OFFICINA BETTI"), QStringLiteral("FOR"),
                         {{"LOCALITA", "Buonconvento"}, {"PROVINCIA", "SI"}, {"PARTITA_IVA", "00000000404"}});
    e.customers << party(w, QStringLiteral("C001"), QStringLiteral("Cantina Sociale Colli Senesi"),
                         QStringLiteral("CANTINA COLLI"), QStringLiteral("CLI"),
                         {{"LOCALITA", "Montepulciano"}, {"PROVINCIA", "SI"}, {"PARTITA_IVA", "00000000505"},
                          {"PAGAMENTO", 901}});
    e.customers << party(w, QStringLiteral("C002"), QStringLiteral("Enoteca La Botte"), QStringLiteral("LA BOTTE"),
                         QStringLiteral("CLI"),
                         {{"LOCALITA", "Firenze"}, {"PROVINCIA", "FI"}, {"PARTITA_IVA", "00000000606"}});
}

// Ten app users, 200 suppliers, 300 staff records of the registry (not
// given hours here), 400 machines and the five work types of the hours.
void buildLarge(Estate& e) {
    Writer& w = e.w;
    if (!e.companies.isEmpty()) {
        static const char* const types[] = {"DIP INDETERMINATO", "DIP DETERMINATO", "DIP A CHIAMATA", "TERZISTA"};
        const QList<qint64> companies = e.companies;
        w.insertMany(QStringLiteral("OPERATORI"), {"ID", "AZIENDA", "COGNOME", "NOME", "TIPO_OPERATORE", "COSTO_ORA"},
                     300, [companies](int i) {
                         return QVariantList{400000 + i, companies[i % companies.size()],
                                             QStringLiteral("COGNOME %1").arg(i, 3, 10, QLatin1Char('0')),
                                             QStringLiteral("Nome %1").arg(i), QString::fromLatin1(types[i % 4]),
                                             QStringLiteral("15.00")};
                     });
    }
    for (int i = 0; i < 10; ++i)
        e.appUsers << appUser(w, QStringLiteral("UTENTE %1").arg(i), QStringLiteral("u%1@example.org").arg(i),
                              {{"ID", 9000 + i}});
    w.insertMany(QStringLiteral("ANACLIFOR"), {"ID", "CODICE", "DENOMINAZIONE", "NOME_BREVE", "TIPO"}, 200, [](int i) {
        return QVariantList{300000 + i, QStringLiteral("F%1").arg(i), QStringLiteral("Fornitore %1").arg(i),
                            QStringLiteral("FOR %1").arg(i), QStringLiteral("FOR")};
    });
    for (int i = 0; i < 200; ++i)
        e.suppliers << 300000 + i;
    // The equipment register: machines of every kind, some lent, some sold.
    if (!e.companies.isEmpty()) {
        static const char* const kinds[] = {"TRATTORE", "ATOMIZZATORE", "TRINCIASARMENTI", "RIMORCHIO AGRICOLO",
                                            "CIMATRICE", "VENDEMMIATRIC"};
        const QList<qint64> companies = e.companies;
        w.insertMany(QStringLiteral("ATTREZZATURE"),
                     {"ID", "AZIENDA", "CODICE", "DESCRIZIONE", "TIPO_ATTREZZATURA", "TIPO_POSSESSO", "ATTIVO",
                      "CONCESSO_IN_USO_A"},
                     400, [companies](int i) {
                         const qint64 owner = companies[i % companies.size()];
                         return QVariantList{
                             500000 + i, owner, QStringLiteral("ATR%1").arg(i),
                             QStringLiteral("Macchina %1").arg(i, 3, 10, QLatin1Char('0')),
                             QString::fromLatin1(kinds[i % 6]), QStringLiteral("PROPRIETA"),
                             i % 17 == 0 ? QStringLiteral("FALSE") : QStringLiteral("TRUE"),
                             i % 9 == 0 ? QVariant(companies[(i + 1) % companies.size()]) : QVariant()};
                     });
        for (int i = 0; i < 400; ++i)
            e.machines << 500000 + i;
    }
    // The work types of the hours: three with machines, by month or by day,
    // two by hand.
    for (int k = 0; k < 5; ++k)
        e.workTypes.insert(QStringLiteral("L%1").arg(10 + k),
                           workType(w, QStringLiteral("L%1").arg(10 + k), QStringLiteral("LAVORO %1").arg(10 + k),
                                    k < 3 ? QStringLiteral("MECCANICA") : QStringLiteral("MANUALE"), k < 3,
                                    {{"ID", 10 + k},
                                     {"RICH_ATTREZZA", k < 3 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
                                     {"RAGGRUPPAMENTO_STAMPA", k % 2 ? QStringLiteral("GIORNO") : QStringLiteral("MESE")}}));
}

} // namespace

qint64 appUser(Writer& w, const QString& name, const QString& email, Row more) {
    return w.insertShared(QStringLiteral("UTENTE"), with({{"NOME", name}, {"EMAIL", email}}, more));
}

qint64 person(Writer& w, qint64 company, const QString& surname, const QString& name, const QString& type, Row more) {
    return w.insert(QStringLiteral("OPERATORI"), with({{"AZIENDA", company}, {"COGNOME", surname}, {"NOME", name},
                                                       {"TIPO_OPERATORE", type}},
                                                      more));
}

qint64 machine(Writer& w, qint64 company, const QString& code, const QString& description, const QString& type,
               Row more) {
    return w.insert(QStringLiteral("ATTREZZATURE"), with({{"AZIENDA", company}, {"CODICE", code},
                                                          {"DESCRIZIONE", description}, {"TIPO_ATTREZZATURA", type}},
                                                         more));
}

qint64 workType(Writer& w, const QString& code, const QString& name, const QString& kind, bool tractor, Row more) {
    return w.insert(QStringLiteral("TIPOLAVO"),
                    with({{"CODICE", code}, {"NOME", name}, {"TIPO_LAVORAZIONE", kind},
                          {"SOGG_A_TRATTRICE", tractor ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}},
                         more));
}

qint64 party(Writer& w, const QString& code, const QString& name, const QString& shortName, const QString& type,
             Row more) {
    return w.insert(QStringLiteral("ANACLIFOR"), with({{"CODICE", code}, {"DENOMINAZIONE", name},
                                                       {"NOME_BREVE", shortName}, {"TIPO", type}},
                                                      more));
}

void build(Estate& e) { buildBySize(e, buildDemo, buildLarge); }

} // namespace orv::estate::registries
