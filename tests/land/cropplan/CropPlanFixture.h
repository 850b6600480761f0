#pragma once
// The crop plan tests' fixture: the land tests' estate with the tax codes of
// Rossi and Bianchi and Siena in the reference list, the units and lines of
// an official crop-plan file, and Rossi's file of three units.
#include "LandFixture.h"
#include "TenantCheck.h"

#include "base/Prompter.h"
#include "land/cropplan/PianoColturale.h"

#include <QHash>
#include <QStringList>

namespace orv::test::cropplan {

using namespace orv::land;

inline const QString kRossiCf = QStringLiteral("RSSMRA80A01H501U");
inline constexpr qint64 kSiena = 52032, kMontalcino = 52037;

// One vine unit of the file, fields 1 to 23.
struct U {
    QString prog, sez, foglio, part, sub, supCat = QStringLiteral("1.234,50"), sesto = QStringLiteral("250x100"),
                                        ceppi = QStringLiteral("400"), anno = QStringLiteral("2010"),
                                        data = QStringLiteral("15/03/2010"), irr = QStringLiteral("0"),
                                        supVit = QStringLiteral("1.000"), varieta = QStringLiteral("218");
    QString line() const {
        return QStringList{prog,    QStringLiteral("0"), sez,  foglio, part,    sub,
                           supCat,  QStringLiteral("1"), sesto, ceppi, QStringLiteral("x"), anno,
                           data,    QStringLiteral("3"), irr,  QStringLiteral("1"), QStringLiteral("2"), supVit,
                           varieta, QString(),           QString(), QStringLiteral("N"), QString()}
            .join(QLatin1Char(';'));
    }
};

inline QString header(const QString& cf = kRossiCf, const QString& name = QStringLiteral("ROSSI SOCIETA' AGRICOLA")) {
    return QStringLiteral("CUAA:  ") + cf + QStringLiteral(";;;;;;") + name + QStringLiteral(";");
}

inline QString comune(qint64 istat, const QString& name, const QString& code) {
    return QStringLiteral("Comune  %1 %2 (SI): %3").arg(istat, 6, 10, QLatin1Char('0')).arg(name, code);
}

inline QString titles() {
    return QStringLiteral("Prog. U.V.;Var.;Sez.;Foglio;Part.;Sub;Sup. Cat.;Cond.;Sesto Imp.;Ceppi;...");
}

// A file of Rossi: two units in Siena (one of them with a sub-parcel), one
// in Montalcino; others as given.
inline QString rossiFile(const QList<U>& more = {}, bool standard = true) {
    QStringList lines{QStringLiteral("PIANO COLTURALE GRAFICO - SCHEDARIO VITICOLO"), header(), titles(),
                      comune(kSiena, QStringLiteral("SIENA"), QStringLiteral("I726"))};
    if (standard) {
        U a;
        a.prog = "1", a.foglio = "12", a.part = "00123";
        U b;
        b.prog = "2", b.foglio = "12", b.part = "00124", b.sub = "A", b.supVit = "2.000";
        lines << a.line() << b.line();
    }
    for (const U& u : more)
        lines << u.line();
    if (standard) {
        lines << comune(kMontalcino, QStringLiteral("MONTALCINO"), QStringLiteral("M378"));
        U c;
        c.prog = "1", c.foglio = "3", c.part = "45", c.varieta = "097", c.sesto = "90x250", c.anno = "2015",
        c.data = "01/04/2015", c.supVit = "500";
        lines << c.line();
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

inline QVariant scalar(const QString& sql) { return MDBData().scalar(DbRole::MainAux, sql); }
inline qint64 count(const QString& sql) { return scalar(sql).toLongLong(); }

class CropPlanTest : public LandTest {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        LandTest::SetUp();
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET CODICE_FISCALE = :CF WHERE ID = :ID"),
                        {{"CF", kRossiCf}, {"ID", LandEstate::kRossi}});
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET CODICE_FISCALE = 'BNCGNN70A01I726X' "
                                                     "WHERE ID = :ID"),
                        {{"ID", LandEstate::kBianchi}});
        // Siena is in the reference list (an old version of it too);
        // Montalcino is known only from the file.
        insertRow("COMUNI_IT", {{"ID", 1}, {"CODISTAT", "052032"}, {"COD_CATASTALE", "I726"}, {"NOME", "SIENA"},
                                {"SIGLA_PROV", "SI"}, {"CAP", "53100"}, {"LAT", "43.3186"}, {"LNG", "11.3306"},
                                {"DATA_CESSAZIONE", QDate(9999, 12, 31)}},
                  DbRole::Reference);
        insertRow("COMUNI_IT", {{"ID", 2}, {"CODISTAT", "052032"}, {"COD_CATASTALE", "I726"}, {"NOME", "SIENA VECCHIA"},
                                {"SIGLA_PROV", "XX"}, {"DATA_CESSAZIONE", QDate(1904, 5, 22)}},
                  DbRole::Reference);
    }
    // Imports the text, answering Yes to the company question.
    PcImportResult import(const QString& text, bool yes = true) {
        prompter->answers << yes;
        return importaPianoColturale(text.toUtf8());
    }
    qint64 rows() { return count(QStringLiteral("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = 100")); }
    QString codes() {
        return scalar(QStringLiteral("SELECT LIST(CODICE, ' ') FROM (SELECT CODICE FROM PIANO_COLTURALE "
                                     "WHERE ACCOUNT = 100 ORDER BY CODICE)"))
            .toString();
    }
    QVariant rowValue(const QString& codice, const char* column) {
        return MDBData().scalar(DbRole::MainAux,
                                QStringLiteral("SELECT %1 FROM PIANO_COLTURALE WHERE CODICE = :C").arg(QLatin1String(column)),
                                {{"C", codice}});
    }
    // The whole account as another connection sees it, to show that a
    // refused import left everything as it was.
    QHash<QString, QString> state() { return TenantCheck().snapshot(100); }
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace orv::test::cropplan
