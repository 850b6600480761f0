/*
 * Gives the report tests both ends of a check: sample rows to print and a way to read the printed
 * PDF back. samplePlots builds an in-memory row source that stands in for the surface query,
 * pdfText runs the external pdftotext program on a finished file, and pdfPages counts pages from
 * that text. The helpers keep no state between calls, and pdftotext must be installed where the
 * tests run.
 */
#pragma once
#include "reports/RowSource.h"

#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace orv::test {

// The text of a PDF as poppler reads it; pages are separated by '\f'.
inline QString pdfText(const QString& pdf) {
    // The "-" sends the text to standard output and -layout keeps columns side by side as on the
    // page. The call blocks for up to 30 seconds; if the program cannot start, the result is an
    // empty text, so a check on the content fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf) {
    QString t = pdfText(pdf);
    // Poppler ends each page with a form feed, the last one too. Dropping that one leaves only
    // separators: "a\fb\f" becomes "a\fb", one separator, two pages.
    if (t.endsWith(QLatin1Char('\f')))
        t.chop(1);
    return t.isEmpty() ? 0 : static_cast<int>(t.count(QLatin1Char('\f'))) + 1;
}

// Plots as the surface query gives them: numbers at high precision (texts),
// ordered by crop, place and variety.
inline std::shared_ptr<reports::MemoryRows> samplePlots(int count = 0) {
    auto rows = std::make_shared<reports::MemoryRows>();
    struct P {
        const char *az, *luogo, *podere, *apz, *varieta, *specifica;
        int ceppi, anno;
        const char *forma, *dv, *df, *cat, *vit, *irr;
    };
    // Initialised by position, so the order must match the struct. An empty variety detail or
    // irrigation marks a value that becomes null in the row.
    const P fixed[] = {
        {"Le Vigne", "CA' BIANCA", "Podere Nord", "Vigna del Pozzo", "GLERA", "", 2350, 2005, "Guyot", "0.90", "2.50",
         "6200.00", "5800.50", "Goccia"},
        {"Le Vigne", "CA' BIANCA", "Podere Nord", "Vigna Lunga", "MERLOT", "MERLOT R3", 1800, 2011, "Cordone speronato",
         "1.00", "2.60", "4700.00", "4520.00", ""},
        {"Colle Alto", "COLLE ALTO", "Podere Sud", "Filari Vecchi", "CABERNET SAUVIGNON", "", 3100, 1998, "Guyot",
         "0.80", "2.40", "8100.25", "7480.00", "Soccorso"},
        {"Colle Alto", "COLLE ALTO", "Podere Sud", "Il Poggio", "CHARDONNAY", "", 1234, 2019, "Guyot", "0.90", "2.50",
         "1500.00", "1234.50", ""},
    };
    // These names pair by position with the 37 values passed to addRow; a field added here needs
    // its value at the same place there.
    QStringList fields = {"NOME_AZIENDA", "NOME_LUOGO", "NOME_PODERE", "NOME_APZ", "NOME_COLTURA", "VARIETA_COLTURA",
                          "NOME_VARIETA", "NOME_VARIETA_SPEC", "N_CEPPI", "ANNO_IMPIANTO", "FORMA_ALLEVAMENTO",
                          "DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI", "SUPERFICIE_CAT", "SUPERFICIE_VITATA",
                          "IRRIGAZIONE", "METRI_CUBI_ORA", "NOTE", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "LAT",
                          "LNG", "DATA_ATTIVAZIONE", "DATA_VENDITA", "DA_FILARE", "A_FILARE", "N_FILARI", "FOGLI",
                          "MAPPALI", "SUPERFICIE_CAT_VITATA", "SUPERFICIE_BUFFER", "TIPO_POSSESSO", "IMPORTO_A_PAGARE",
                          "NOME_FORNITORE"};
    rows->setFields(fields);
    // Zero or a negative count gives the four fixed plots under their own names.
    const int n = count > 0 ? count : 4;
    for (int i = 0; i < n; ++i) {
        const P& p = fixed[i % 4];
        // With a count the four plots repeat, and the running number keeps their names distinct:
        // the fifth row is "Vigna del Pozzo 5".
        const QString apz = count > 0 ? QStringLiteral("%1 %2").arg(QString::fromUtf8(p.apz)).arg(i + 1)
                                      : QString::fromUtf8(p.apz);
        // Forty rows share a place: rows 0 to 39 are LUOGO 001 and row 40 starts LUOGO 002. The
        // zero padding keeps the names in order when they are compared as text.
        const QString luogo = count > 0 ? QStringLiteral("LUOGO %1").arg(i / 40 + 1, 3, 10, QLatin1Char('0'))
                                        : QString::fromUtf8(p.luogo);
        rows->addRow(QVariantList{QString::fromUtf8(p.az), luogo, QString::fromUtf8(p.podere), apz,
                                  QStringLiteral("VITE"), 1000 + i % 4, QString::fromUtf8(p.varieta),
                                  *p.specifica ? QVariant(QString::fromUtf8(p.specifica)) : QVariant(), p.ceppi, p.anno,
                                  QString::fromUtf8(p.forma), QString::fromLatin1(p.dv), QString::fromLatin1(p.df),
                                  QStringLiteral("5.00"), QString::fromLatin1(p.cat), QString::fromLatin1(p.vit),
                                  *p.irr ? QVariant(QString::fromUtf8(p.irr)) : QVariant(),
                                  QVariant(), QStringLiteral("Esposizione sud-est"), QStringLiteral("Via dei Colli 12"),
                                  QStringLiteral("31049"), QStringLiteral("Valdobbiadene"), QStringLiteral("TV"),
                                  QStringLiteral("45.9001234"), QStringLiteral("11.9987654"), QDate(p.anno, 3, 1),
                                  QVariant(), 1, 24, 24, QStringLiteral("12"), QStringLiteral("101, 102"),
                                  QString::fromLatin1(p.vit), QStringLiteral("0.00"), QStringLiteral("PROPRIETA'"),
                                  QStringLiteral("0.00"), QVariant()});
    }
    return rows;
}

} // namespace orv::test
