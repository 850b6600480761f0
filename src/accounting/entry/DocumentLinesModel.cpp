/*
 * Holds a document's lines as one list and answers the view cell by cell. setLines replaces the
 * list whole, and text and colour are worked out from it at each call. The column number ties the
 * parts together: cell text, colour, alignment and heading each decide by it, so a column moved in
 * one must be moved in all. Line ids lead from a row to its line and back.
 */
#include "DocumentLinesModel.h"

namespace orv::accounting {

namespace {

constexpr int kColumns = 8;

QString cellText(const DocumentLine& l, int column) {
    switch (column) {
    case 0: return l.descrizione;
    case 1: return l.um;
    case 2: return l.qtaStr;
    case 3: return l.prezzo.toItalian(4, true);
    case 4: return l.importo.toItalian(2);
    // A zero discount shows as an empty cell, not as 0,00.
    case 5: return l.sconto.isZero() ? QString() : l.sconto.toItalian(2);
    case 6: return l.aliquota.toItalian(0);
    case 7: return l.ddtRif;
    }
    return {};
}

QColor cellColour(const DocumentLine& l, int column) {
    // The zero check comes first, so a quantity of 0 with unit ORA is red, not the cyan of its
    // unit.
    if ((column == 2 && l.quantita.isZero()) || (column == 3 && l.prezzo.isZero()) ||
        (column == 4 && l.importo.isZero()))
        return QColor(Qt::red);
    if (column == 1 || column == 2)
        return unitColour(l.um);
    return QColor(Qt::white);
}

} // namespace

QColor unitColour(const QString& um) {
    // The match is on part of the text and is case-sensitive; the first hit wins, so a unit
    // holding both ORA and HA is cyan.
    if (um.contains(QLatin1String("ORA")))
        return QColor(Qt::cyan);
    if (um.contains(QLatin1String("HA")))
        return QColor(144, 238, 144);
    if (um.contains(QLatin1String("QLI")))
        return QColor(Qt::yellow);
    if (um.contains(QLatin1String("NR")))
        return QColor(255, 182, 193);
    if (um.contains(QLatin1String("NON VAL")))
        return QColor(Qt::red);
    return QColor(Qt::white);
}

void DocumentLinesModel::setLines(QList<DocumentLine> lines) {
    // The list may change only between these two calls, as attached views drop their indexes and
    // selection on the reset.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

qint64 DocumentLinesModel::lineId(int row) const {
    return row >= 0 && row < m_lines.size() ? m_lines[row].id : 0;
}

int DocumentLinesModel::rowOf(qint64 id) const {
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].id == id)
            return i;
    return -1;
}

QStringList DocumentLinesModel::rowTexts(int row) const {
    QStringList texts;
    if (row >= 0 && row < m_lines.size())
        for (int c = 0; c < kColumns; ++c)
            texts << cellText(m_lines[row], c);
    return texts;
}

// A valid parent is a cell, and cells of a flat table have no children.
int DocumentLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int DocumentLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant DocumentLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const DocumentLine& l = m_lines[index.row()];
    switch (role) {
    case Qt::DisplayRole: return cellText(l, index.column());
    case Qt::ForegroundRole: return cellColour(l, index.column());
    case Qt::TextAlignmentRole:
        return index.column() > 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // The first column also carries the line's id.
    case Qt::UserRole: return index.column() == 0 ? QVariant(l.id) : QVariant();
    }
    return {};
}

QVariant DocumentLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kHeadings[kColumns] = {"Descrizione", "UM", "Q.ta - Ha", "Prezzo",
                                                    "Importo",     "Sconto %", "Iva%", "DDT Rif."};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromUtf8(kHeadings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace orv::accounting
