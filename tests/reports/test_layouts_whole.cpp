// Every shipped layout printed with every field it reads at its column's full
// length (notes over several lines): the paper shows every text whole, no
// text falls on another. Checked on what is drawn, not on the PDF's text.
#include "PrintChecks.h"
#include "TestInstallation.h"

#include "base/Decimal.h"
#include "data/DBData.h"

#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

// What a column holds, as the schema declares it.
struct Column {
    enum Kind { Text, Number, Date, Stamp, Blob } kind = Text;
    int length = 0;
};

// The schema's columns by name: a name declared as text anywhere is text of
// its longest declaration; otherwise the kind most declarations give.
const QHash<QString, Column>& schemaColumns() {
    static const QHash<QString, Column> cols = [] {
        QHash<QString, QVector<Column>> all;
        const QRegularExpression decl(QStringLiteral(
            R"(\b([A-Z_][A-Z0-9_]*)\s+(VARCHAR|CHAR|NUMERIC|DECIMAL|INTEGER|BIGINT|SMALLINT|DOUBLE PRECISION|FLOAT|DATE|TIMESTAMP|TIME|BLOB|BOOLEAN)\b\s*(?:\(\s*(\d+))?)"));
        QDir dir(QStringLiteral(ORV_SOURCE_DIR "/src/schema"));
        for (const QString& f : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
            QFile file(dir.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = decl.globalMatch(text); m.hasNext();) {
                const auto x = m.next();
                const QString type = x.captured(2);
                Column c;
                if (type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR"))
                    c = {Column::Text, x.captured(3).toInt()};
                else if (type == QLatin1String("DATE"))
                    c.kind = Column::Date;
                else if (type == QLatin1String("TIMESTAMP"))
                    c.kind = Column::Stamp;
                else if (type == QLatin1String("BLOB"))
                    c = {Column::Text, 400};
                else if (type == QLatin1String("TIME"))
                    c = {Column::Text, 5};
                else
                    c.kind = Column::Number;
                all[x.captured(1)] << c;
            }
        }
        QHash<QString, Column> out;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            Column best;
            QHash<int, int> votes;
            for (const Column& c : it.value()) {
                if (c.kind == Column::Text)
                    best.length = std::max(best.length, c.length);
                ++votes[c.kind];
            }
            if (best.length > 0)
                best.kind = Column::Text;
            else {
                int most = -1;
                for (auto v = votes.cbegin(); v != votes.cend(); ++v)
                    if (v.value() > most) {
                        most = v.value();
                        best.kind = static_cast<Column::Kind>(v.key());
                    }
            }
            out.insert(it.key(), best);
        }
        return out;
    }();
    return cols;
}

// Italian words of a farm's records; the longest has 14 letters. The first
// two are a tab apart, as two cells pasted from a spreadsheet.
QString words(int length, bool lines, QChar lineBreak = QLatin1Char('\n')) {
    static const QStringList vocabulary = {
        QStringLiteral("GERMOGLIAMENTO"), QStringLiteral("Vigna"),     QStringLiteral("PRECIPITAZIONI"),
        QStringLiteral("Montepulciano"),  QStringLiteral("SOLEGGIATO"), QStringLiteral("Podere"),
        QStringLiteral("dell'Alta"),      QStringLiteral("Castelnuovo"), QStringLiteral("VENDEMMIA"),
        QStringLiteral("Sant'Antonio"),   QStringLiteral("filare"),     QStringLiteral("NUVOLOSO")};
    // A short column holds codes and short names.
    if (length <= 10)
        return QStringLiteral("Sacchi 25kg").left(length).trimmed();
    if (length <= 16)
        return QStringLiteral("Castelnuovo Sud").left(length).trimmed();
    QString out;
    int i = 0;
    while (out.size() < length) {
        if (!out.isEmpty())
            out += (lines && i % 3 == 0) ? lineBreak : i == 1 ? QLatin1Char('\t') : QLatin1Char(' ');
        out += vocabulary[i % vocabulary.size()];
        ++i;
    }
    out.truncate(length);
    return out.trimmed();
}

// Lengths of the values that a print's statement makes itself (not columns
// of a table), as its statement casts them or composes them.
int composedLength(const QString& name) {
    static const QHash<QString, int> known = {
        {QStringLiteral("OPERATORI_NOME"), 260}, {QStringLiteral("NOME_APZ"), 640},
        {QStringLiteral("NOMI_APZ"), 640},       {QStringLiteral("NOME_POD"), 240},
        {QStringLiteral("PODERI_NOMI"), 240},    {QStringLiteral("AZ_INDIRIZZO"), 160},
        {QStringLiteral("CF_INDIRIZZO"), 160},   {QStringLiteral("AZ_NR_DATA_DOC"), 80},
        {QStringLiteral("AZ_PI_CF"), 50},        {QStringLiteral("CF_PI_CF"), 50},
        {QStringLiteral("AZ_PEC_SDI"), 120},     {QStringLiteral("CF_PEC_SDI"), 120},
        {QStringLiteral("AZ_MAIL_TEL"), 120},    {QStringLiteral("CF_MAIL_TEL"), 120},
        {QStringLiteral("SCONTO"), 60},          {QStringLiteral("TITOLO"), 64},
        {QStringLiteral("FASE_FENOLOGICA"), 50}, {QStringLiteral("ORA"), 5},
        {QStringLiteral("FONTE"), 16},           {QStringLiteral("ATR"), 2},
        {QStringLiteral("TIPO_COSTO"), 3},
    };
    return known.value(name, 0);
}

// Values whose name means a longer column elsewhere, as the one print's
// statement gives them (a time cast to "h:mm", a code, a province's
// initials, a document's number).
const QHash<QString, QHash<QString, Column>>& readByPrint() {
    static const QHash<QString, QHash<QString, Column>> known = {
        {QStringLiteral("IN_OUTCon_Note.rtm"),
         {{QStringLiteral("ORA"), {Column::Text, 5}},
          {QStringLiteral("FONTE"), {Column::Text, 3}},
          {QStringLiteral("IN_OUT"), {Column::Text, 5}}}},
        {QStringLiteral("SegnalazioniAPP_RapportoAZI.rtm"), {{QStringLiteral("ORA_EVENTO"), {Column::Text, 5}}}},
        {QStringLiteral("Lavorazioni.rtm"), {{QStringLiteral("PROVINCIA"), {Column::Text, 4}}}},
        {QStringLiteral("OrdineFitofarmaciRiepilogo.rtm"), {{QStringLiteral("NUMERO_DOC"), {Column::Number, 0}}}},
    };
    return known;
}

// Names the statements give to figures, dates and times.
Column::Kind kindByName(const QString& n) {
    static const QRegularExpression number(QStringLiteral(
        R"(^(N_|NR_|ANNO|MESE$|ID|SUM|TOT|AVG|MIN_|COSTO|COSTI|ORE|MINUTI|QTA|QLI|KG|HA_|LT_|GR_|EURO|EUR_|PREZZO|IMPORTO|VALORE|DELTA|PERC|MEDIA|SUPERFICIE|AREA|RESA|VELOCITA|GIACENZA|CREDITI|DEBITI|PAGATO|NON_PAGATO|RETRIBUZIONE|FASCI_TOT|PESO|AZOTO_KG|FOSFORO_KG|POTASSIO_KG)|(_KG|_HA|_TOT|_PERC|_EURO|_QLI|_ORA|_MESE|_HM)$)"));
    if (n.startsWith(QLatin1String("DATA")) || n.contains(QLatin1String("_DATA")))
        return Column::Date;
    if (n.startsWith(QLatin1String("NOME")) || n.startsWith(QLatin1String("DESC")) || n.endsWith(QLatin1String("_STR")))
        return Column::Text;
    return number.match(n).hasMatch() ? Column::Number : Column::Text;
}

// Names the layouts give to quantities (quantities, quintals, doses,
// kilograms, litres, stock, counts and hectares worked; a plot's vine stocks
// are a land figure).
const QRegularExpression& quantityName() {
    static const QRegularExpression quantity(QStringLiteral(
        R"(^(\w*QTA\w*|\w*QUANTIT\w*|QLI_\w+|\w+_QLI|DOSE_\w+|KG_\w+|\w+_KG|RESA_LT|LT_GASOLIO|ACQUA_HA_\w+|GIACENZA\w*|TOT_CARICO|TOT_SCARICO|VALORE_UM_\w+|N_(?!CEPPI\b)\w+|OPERATORI|HA_\w+)$)"));
    return quantity;
}

// The names the prints' statements give to quantities under another name
// ("A.QTA_HA AS ..."), read from the sources, and the aliases of the scratch
// columns that hold a dose: the dosage sheets keep the minimum dose per
// hectare in FITO_APPO.VELOCITA and read it as MIN_HA.
const QSet<QString>& aliasedQuantities() {
    static const QSet<QString> names = [] {
        QSet<QString> out{QStringLiteral("MIN_HA")};
        static const QRegularExpression alias(QStringLiteral(R"(\b(?:\w+\.)?(\w+)\s+AS\s+(\w+)\b)"));
        QDirIterator it(QStringLiteral(ORV_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = alias.globalMatch(text); m.hasNext();) {
                const auto x = m.next();
                if (quantityName().match(x.captured(1)).hasMatch())
                    out << x.captured(2);
            }
        }
        return out;
    }();
    return names;
}

// Whether a layout's field is a quantity: by its name or as an alias of one.
bool isQuantityName(const QString& n) { return quantityName().match(n).hasMatch() || aliasedQuantities().contains(n); }

// Every field a layout reads, with how it uses it.
struct FieldUse {
    QHash<QString, Column::Kind> byUse;   // a format or a function says it
    QSet<QString> names;
    QSet<QString> pipelines;
    QSet<QString> params;
    QHash<QString, Column> read;          // as this print's statement gives them
};

void readUses(const QString& text, const QString& format, bool total, FieldUse& u) {
    static const QRegularExpression ref(QStringLiteral(R"(\[([A-Za-z0-9_]+)(?:\.([A-Za-z0-9_]+))?\])"));
    static const QRegularExpression param(QStringLiteral(R"(\$([A-Za-z_][A-Za-z0-9_]*))"));
    for (auto m = ref.globalMatch(text); m.hasNext();) {
        const auto x = m.next();
        const QString name = (x.captured(2).isEmpty() ? x.captured(1) : x.captured(2)).toUpper();
        if (!x.captured(2).isEmpty())
            u.pipelines << x.captured(1);
        u.names << name;
        const QString esc = QRegularExpression::escape(x.captured(0));
        auto used = [&](const QString& pattern) {
            return QRegularExpression(pattern.arg(esc), QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
        };
        if (used(QStringLiteral(R"((date|datetime)\(\s*%1)")))
            u.byUse.insert(name, Column::Date);
        else if (total || format.startsWith(QLatin1String("num")) || format.startsWith(QLatin1String("int")) ||
                 format.startsWith(QLatin1String("hm")) || format.startsWith(QLatin1String("qta")) ||
                 used(QStringLiteral(R"((num|qta|int|blank0|sum|avg|min|max)\(\s*%1)")) ||
                 used(QStringLiteral(R"(%1\s*[-*/+<>])")) || used(QStringLiteral(R"([-*/+<>]\s*%1)")) ||
                 used(QStringLiteral(R"(%1\s*=\s*-?\d)")))
            u.byUse.insert(name, Column::Number);
        else if (format.startsWith(QLatin1String("date")))
            u.byUse.insert(name, format == QLatin1String("datetime") ? Column::Stamp : Column::Date);
    }
    for (auto m = param.globalMatch(text); m.hasNext();)
        u.params << m.next().captured(1);
}

FieldUse usesOf(const ReportLayout& l) {
    FieldUse u;
    l.eachText([&](const QString& text, const QString& format, bool total, const QString& list) {
        if (!list.isEmpty())
            u.pipelines << list;
        readUses(text, format, total, u);
    });
    return u;
}

// One word with no space, `length` characters long: a document number, an
// address of certified mail.
QString oneWord(int length) {
    static const QString word = QStringLiteral("DDT2024000123CSSIENA01@pec.coldiretti.it");
    QString out;
    while (out.size() < length)
        out += word;
    out.truncate(length);
    return out;
}

// A field's value at its full length: words, or one unbroken word.
QVariant fullValue(const QString& name, const FieldUse& u, bool unbroken) {
    Column c;
    const auto schema = schemaColumns().constFind(name);
    if (u.read.contains(name))
        c = u.read.value(name);
    else if (u.byUse.contains(name))
        c.kind = u.byUse.value(name);
    else if (composedLength(name) > 0)
        c = {Column::Text, composedLength(name)};
    else if (schema != schemaColumns().constEnd())
        c = *schema;
    else
        c.kind = kindByName(name);
    if (c.kind == Column::Text && composedLength(name) > 0 && !u.read.contains(name))
        c.length = composedLength(name);
    if (c.kind == Column::Text && schema != schemaColumns().constEnd() && schema->kind == Column::Text && c.length == 0)
        c.length = schema->length;
    switch (c.kind) {
    case Column::Number:
        if (name.startsWith(QLatin1String("ANNO")) || name == QLatin1String("MESE"))
            return 2026;
        if (name.contains(QLatin1String("PERC")))
            return QStringLiteral("99.99");
        if (name.startsWith(QLatin1String("N_")) || name == QLatin1String("OPERATORI"))
            return 98765;   // a count is whole
        return QStringLiteral("98765.43");
    case Column::Date:
        return QDate(2026, 12, 31);
    case Column::Stamp:
        return QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    case Column::Blob:
        return {};
    case Column::Text:
        break;
    }
    // Texts: the column's length (long texts stop where a page would hold
    // them), notes and lists of names over several lines.
    const int length = std::min(c.length > 0 ? c.length : 100, 400);
    if (unbroken)
        return oneWord(length);
    const bool list = name.contains(QLatin1String("APZ")) || name.contains(QLatin1String("POD"));
    const bool lines = list || name.contains(QLatin1String("NOTE"));
    return words(length, lines, list ? QLatin1Char('\r') : QLatin1Char('\n'));
}

std::shared_ptr<MemoryRows> fullRows(const FieldUse& u, int count, bool unbroken) {
    QStringList names(u.names.cbegin(), u.names.cend());
    names.sort();
    auto rows = std::make_shared<MemoryRows>(names);
    for (int r = 0; r < count; ++r) {
        QVariantList values;
        for (const QString& n : names)
            values << fullValue(n, u, unbroken);
        rows->addRow(values);
    }
    return rows;
}

ReportData fullData(const ReportLayout& l, bool unbroken, int rows = 3) {
    FieldUse u = usesOf(l);
    u.read = readByPrint().value(QFileInfo(l.fileName).fileName());
    ReportData data;
    data.main = fullRows(u, rows, unbroken);
    for (const QString& p : u.pipelines)
        data.add(p, fullRows(u, rows, unbroken));
    if (!l.pipeline.isEmpty())
        data.add(l.pipeline, data.main);
    for (const QString& p : u.params)
        data.parameters.insert(p, unbroken ? oneWord(100) : words(100, false));
    return data;
}

} // namespace ORV_FILE_NS
} // namespace

namespace { namespace ORV_FILE_NS {

// Every layout of reports/ with every field at its full length, in words and
// in one unbroken word: nothing cut, nothing drawn over another text, ink at
// the edges of every text.
TEST(ShippedLayouts, EveryFieldAtItsFullLengthPrintsWhole) {
    const QString folder = QStringLiteral(ORV_SOURCE_DIR "/reports");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.rtm")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        for (const bool unbroken : {false, true}) {
            SCOPED_TRACE(f.toStdString() + (unbroken ? " (one unbroken word)" : " (words)"));
            auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(folder + QLatin1Char('/') + f));
            const RenderedReport r = ReportEngine::render(layout, fullData(*layout, unbroken));
            const QStringList faults = test::printFaults(r, 50);
            EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join(QLatin1Char('\n')).toStdString() << "\n("
                                          << faults.size() << " in all)";
        }
    }
}

// The title of a print's preview is the layout's name: a title the user
// reads, never the program's own name of the file ("RiepilogoDocumenti").
TEST(ShippedLayouts, EveryPreviewHasATitleForItsUser) {
    const QString folder = QStringLiteral(ORV_SOURCE_DIR "/reports");
    static const QRegularExpression joined(QStringLiteral("[a-z][A-Z]"));
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.rtm")})) {
        const ReportLayout layout = ReportLayout::loadFile(folder + QLatin1Char('/') + f);
        EXPECT_FALSE(layout.name.isEmpty()) << f.toStdString();
        EXPECT_FALSE(layout.name.contains(joined)) << f.toStdString() << ": " << layout.name.toStdString();
    }
}

// A quantity of every layout (quantities, quintals, doses, kilograms,
// litres, stock, counts and hectares worked, named as such; a plot's vine
// stocks are a land figure) stored as 4 is drawn "4", never "4,00" or
// "4,000": the layouts write quantities as a document line does.
TEST(ShippedLayouts, QuantitiesAreDrawnInTheirOwnDecimals) {

    static const QRegularExpression padded(QStringLiteral(R"((^|[^\d.,])4,0+($|[^\d]))"));
    const QString folder = QStringLiteral(ORV_SOURCE_DIR "/reports");
    bool drawnWhole = false;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.rtm")})) {
        SCOPED_TRACE(f.toStdString());
        auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(folder + QLatin1Char('/') + f));
        FieldUse u = usesOf(*layout);
        u.read = readByPrint().value(f);
        QStringList names(u.names.cbegin(), u.names.cend());
        names.sort();
        auto rows = std::make_shared<MemoryRows>(names);
        QVariantList values;
        for (const QString& n : names)
            values << (isQuantityName(n) && !n.endsWith(QLatin1String("_STR")) ? QVariant(QStringLiteral("4.000"))
                                                                                          : fullValue(n, u, false));
        rows->addRow(values);
        ReportData data;
        data.main = rows;
        for (const QString& p : u.pipelines)
            data.add(p, rows);
        if (!layout->pipeline.isEmpty())
            data.add(layout->pipeline, rows);
        for (const QString& p : u.params)
            data.parameters.insert(p, words(100, false));
        const RenderedReport r = ReportEngine::render(layout, data);
        for (const RenderedPage& page : r.pages)
            for (const DrawItem& it : page.items) {
                if (it.kind != DrawItem::Kind::Text)
                    continue;
                EXPECT_FALSE(padded.match(it.text).hasMatch()) << it.text.toStdString();
                drawnWhole = drawnWhole || it.text == QLatin1String("4");
            }
    }
    EXPECT_TRUE(drawnWhole);
}

// Quantities read from the database as the prints read them (the driver
// hands a scaled decimal as a double's text: 0,700 as "0.7000000000000001")
// are drawn exactly, with no more decimals than their column keeps, by the
// stock print, the availability check of the simulator, the dosage sheet
// by tanks, the field sign and the treatment costs.
TEST(ShippedLayouts, QuantitiesReadFromTheDatabaseAreDrawnExactly) {
    test::TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_QUANTITA (ID INTEGER NOT NULL PRIMARY KEY, "
                                         "Q3 DECIMAL(9,3), Q2 DECIMAL(18,2))"));
    const struct {
        const char* stored;
        const char* drawn;
    } cases[] = {{"0.70", "0,70"}, {"0.35", "0,35"}, {"5769.23", "5769,23"}, {"0.013", "0,013"}, {"12.5", "12,50"},
                 {"4", "4"}};
    int id = 0;
    for (const auto& c : cases)
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_QUANTITA (ID, Q3, Q2) VALUES (:ID, :Q, :Q2)"),
                {{"ID", ++id}, {"Q", QString::fromLatin1(c.stored)},
                 {"Q2", Decimal::fromString(QString::fromLatin1(c.stored)).rounded(2).toString(2)}});
    QSqlQuery q = d.read(DbRole::Main, QStringLiteral("SELECT Q3, Q2 FROM GT_QUANTITA ORDER BY ID"));
    const std::shared_ptr<MemoryRows> read = MemoryRows::fromQuery(q);
    ASSERT_EQ(read->rowCount(), int(std::size(cases)));
    // A double's tail: a run of zeros or nines and a last digit.
    static const QRegularExpression noise(QStringLiteral(R"(\d,\d*(0{4,}|9{4,})[1-9])"));
    const QString folder = QStringLiteral(ORV_SOURCE_DIR "/reports");
    for (const char* f : {"GiacenzaProdotti.rtm", "VerificaDisponibilitai.rtm", "QtaPerATR.rtm", "CartelloFito.rtm",
                          "TrattamentiCostiSintetico.rtm"}) {
        auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(folder + QLatin1Char('/') + QLatin1String(f)));
        FieldUse u = usesOf(*layout);
        u.read = readByPrint().value(QLatin1String(f));
        QStringList names(u.names.cbegin(), u.names.cend());
        names.sort();
        for (int row = 0; row < read->rowCount(); ++row) {
            for (const char* column : {"Q3", "Q2"}) {
                // The quantity of the day (the 0,013 of three decimals only).
                if (QLatin1String(column) == QLatin1String("Q2") && QLatin1String(cases[row].stored) == QLatin1String("0.013"))
                    continue;
                SCOPED_TRACE(std::string(f) + " " + cases[row].stored + " " + column);
                const QVariant value = read->value(row, QString::fromLatin1(column));
                auto rows = std::make_shared<MemoryRows>(names);
                QVariantList values;
                for (const QString& n : names)
                    values << (isQuantityName(n) && !n.endsWith(QLatin1String("_STR")) ? value
                                                                                                 : fullValue(n, u, false));
                rows->addRow(values);
                ReportData data;
                data.main = rows;
                for (const QString& p : u.pipelines)
                    data.add(p, rows);
                if (!layout->pipeline.isEmpty())
                    data.add(layout->pipeline, rows);
                for (const QString& p : u.params)
                    data.parameters.insert(p, words(100, false));
                const RenderedReport r = ReportEngine::render(layout, data);
                const QRegularExpression drawn(QStringLiteral(R"((^|[^\d.,])%1($|[^\d,]))")
                                                   .arg(QRegularExpression::escape(QString::fromLatin1(cases[row].drawn))));
                bool shown = false;
                for (const RenderedPage& page : r.pages)
                    for (const DrawItem& it : page.items) {
                        if (it.kind != DrawItem::Kind::Text)
                            continue;
                        EXPECT_FALSE(noise.match(it.text).hasMatch()) << it.text.toStdString();
                        shown = shown || drawn.match(it.text).hasMatch();
                    }
                EXPECT_TRUE(shown) << "no text draws " << cases[row].drawn;
            }
        }
    }
}

// The quantity of an order line and of a nursery delivery line at its
// column's top is drawn on one line, whole: a figure reads in one piece.
TEST(ShippedLayouts, ALinesQuantityAtItsColumnsTopIsDrawnOnOneLine) {
    const QString folder = QStringLiteral(ORV_SOURCE_DIR "/reports");
    for (const char* f : {"OrdineFitofarmaciRiepilogo.rtm", "DDTBarba.rtm"}) {
        SCOPED_TRACE(f);
        auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(folder + QLatin1Char('/') + QLatin1String(f)));
        ReportData data = fullData(*layout, false, 1);
        auto main = std::static_pointer_cast<MemoryRows>(data.main);
        QStringList names = main->fieldNames();
        QVariantList values;
        for (const QString& n : names)
            values << (n == QLatin1String("QUANTITA_ART") ? QVariant(QStringLiteral("9223372036854775.807"))
                                                          : main->value(0, n));
        auto rows = std::make_shared<MemoryRows>(names);
        rows->addRow(values);
        data.main = rows;
        if (!layout->pipeline.isEmpty())
            data.add(layout->pipeline, rows);
        const RenderedReport r = ReportEngine::render(layout, data);
        bool whole = false;
        for (const RenderedPage& page : r.pages)
            for (const DrawItem& it : page.items)
                whole = whole || (it.kind == DrawItem::Kind::Text &&
                                  QString(it.text).remove(QLatin1Char('.')) == QLatin1String("9223372036854775,807") &&
                                  !it.broken && !it.wrapped && !it.cut);
        EXPECT_TRUE(whole);
    }
}

} // namespace ORV_FILE_NS
} // namespace
