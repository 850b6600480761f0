#pragma once
// What a grid shows, row by row in the grid's order: each cell's text, its
// colours, alignment, boldness, picture and hint, with the headings first.
// The lists' tests compare it with what the lists showed before, through its
// digest (the whole text is written where ORV_GRID_DUMPS names a folder).
#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QTextStream>

namespace orv::test {

inline QString shownColour(const QVariant& v) {
    if (!v.isValid())
        return {};
    if (v.userType() == QMetaType::QBrush) {
        const QBrush b = v.value<QBrush>();
        return b.style() == Qt::NoBrush ? QString() : b.color().name(QColor::HexArgb);
    }
    const QColor c = v.value<QColor>();
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

// With drawnBackgrounds, the backgrounds are numbered in the order they first
// show (the highlight of equal values draws its colours at random): equal
// backgrounds keep one number.
inline QString gridDump(const QAbstractItemModel* m, bool drawnBackgrounds = false) {
    QHash<QString, int> drawn;
    QString out;
    QTextStream s(&out);
    for (int c = 0; c < m->columnCount(); ++c)
        s << m->headerData(c, Qt::Horizontal).toString() << (c + 1 < m->columnCount() ? "\t" : "\n");
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            s << m->data(i, Qt::DisplayRole).toString();
            const QString fg = shownColour(m->data(i, Qt::ForegroundRole)), bg = shownColour(m->data(i, Qt::BackgroundRole));
            if (!fg.isEmpty())
                s << " |fg " << fg;
            if (!bg.isEmpty() && drawnBackgrounds)
                s << " |bg #" << *drawn.insert(bg, drawn.value(bg, int(drawn.size()) + 1));
            else if (!bg.isEmpty())
                s << " |bg " << bg;
            if (const QVariant a = m->data(i, Qt::TextAlignmentRole); a.isValid())
                s << " |al " << a.toInt();
            if (const QVariant f = m->data(i, Qt::FontRole); f.isValid() && f.value<QFont>().bold())
                s << " |bold";
            if (const QVariant d = m->data(i, Qt::DecorationRole); d.isValid() && !d.value<QIcon>().isNull())
                s << " |icon";
            if (const QString t = m->data(i, Qt::ToolTipRole).toString(); !t.isEmpty())
                s << " |tip " << t;
            s << (c + 1 < m->columnCount() ? "\t" : "\n");
        }
    }
    return out;
}

// The digest of a dump, its text written as <ORV_GRID_DUMPS>/<name>.txt when set.
inline QString dumpDigest(const QString& name, const QString& dump) {
    const QString dir = qEnvironmentVariable("ORV_GRID_DUMPS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write(dump.toUtf8());
    }
    return QString::fromLatin1(QCryptographicHash::hash(dump.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace orv::test
