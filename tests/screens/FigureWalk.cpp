#include "FigureWalk.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigurePrompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace orv::test {

bool WalkPrompter::question(const QString& text) {
    questions << text;
    return yes;
}

std::optional<QString> WalkPrompter::askText(const QString& title, const QString& label, bool password,
                                             const QString& initial) {
    if (nextFigurePrompt().decimals >= 0) {
        proposals << title + QStringLiteral(": ") + initial;
        return initial;
    }
    if (texts && !password)
        return initial;
    return ScriptedPrompter::askText(title, label, password, initial);
}

QVariantMap accountBinds(const QVariantMap& more) {
    QVariantMap b = more;
    b.insert(QStringLiteral("A"), accountUtente());
    return b;
}

bool hasColumn(DbRole role, const QString& table, const char* column) {
    return MDBData()
               .scalar(role,
                       QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = :T "
                                      "and trim(rdb$field_name) = :C"),
                       {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), QLatin1String(column)}})
               .toInt() > 0;
}

QMap<Decimal, int> storedFigures(const ColumnRef& c) {
    const bool own = hasColumn(c.role, c.table, "ACCOUNT");
    const QList<QVariantMap> rows = MDBData().readRows(
        c.role,
        QStringLiteral("SELECT %1 AS V FROM %2%3")
            .arg(c.column, c.table, own ? QStringLiteral(" WHERE ACCOUNT = :A") : QString()),
        own ? accountBinds() : QVariantMap{});
    QMap<Decimal, int> out;
    for (const QVariantMap& r : rows)
        if (!r.value(QStringLiteral("V")).isNull())
            ++out[Decimal::fromVariant(r.value(QStringLiteral("V")))];
    return out;
}

QList<Decimal> newFigures(const QMap<Decimal, int>& before, const QMap<Decimal, int>& after) {
    QList<Decimal> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.value() > before.value(it.key()))
            out << it.key();
    return out;
}

QString figuresText(const QList<Decimal>& values) {
    QStringList out;
    for (const Decimal& v : values)
        out << v.toItalian(4, true);
    return out.join(QStringLiteral("; "));
}

QString pastRange(const ColumnRef& c, FigureKind kind) {
    if (kind == FigureKind::Percent || kind == FigureKind::Share)
        return QStringLiteral("101");
    const QString invoice = QStringLiteral("1") + QString(kInvoiceIntegerDigits, QLatin1Char('0'));
    if (!c.isValid())
        return invoice;
    const QList<QVariantMap> type = MDBData().readRows(
        c.role,
        QStringLiteral("select f.rdb$field_type as T, f.rdb$field_scale as S "
                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = :R and trim(rf.rdb$field_name) = :C"),
        {{QStringLiteral("R"), c.table.toUpper()}, {QStringLiteral("C"), c.column.toUpper()}});
    const int t = type.value(0).value(QStringLiteral("T")).toInt();
    const qint64 most = t == 7 ? 32767 : t == 8 ? 2147483647 : 0;
    if (most == 0)
        return invoice;
    qint64 whole = most;
    for (int s = -type.value(0).value(QStringLiteral("S")).toInt(); s > 0; --s)
        whole /= 10;
    const QString past = QString::number(whole + 1);
    return past.size() < invoice.size() ? past : invoice;
}

bool namesField(const QString& said, const QWidget* field) {
    const qsizetype open = said.indexOf(QStringLiteral("«")), close = said.indexOf(QStringLiteral("»"), open);
    if (open < 0 || close < 0)
        return false;
    const QString named = said.mid(open + 1, close - open - 1).toCaseFolded();
    for (QString c : {textCaption(field), captionBeside(field)}) {
        c = c.trimmed().toCaseFolded();
        if (!c.isEmpty() && c != field->objectName().toCaseFolded() &&
            (named == c || named.startsWith(c + QLatin1Char(' ')) || c.startsWith(named)))
            return true;
    }
    // A field known by its object name only: any caption will do.
    return textCaption(field) == field->objectName() && captionBeside(field).isEmpty();
}

bool clickRow(QAbstractItemView* view, int row) {
    if (!view || !view->model() || view->model()->rowCount() <= row)
        return false;
    const QModelIndex i = view->model()->index(row, 0);
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(i).center());
    QApplication::processEvents();
    return true;
}

} // namespace orv::test
