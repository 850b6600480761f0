#pragma once
// The document entry form's list of lines: the texts, colours and
// alignment of each cell made when the view asks for them, so that a
// document of thousands of lines shows at once.
#include "DocumentEntryLogic.h"

#include <QAbstractTableModel>
#include <QColor>

namespace orv::accounting {

// The colour of a unit of measure in the lines list.
QColor unitColour(const QString& um);

class DocumentLinesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(QList<DocumentLine> lines);
    // The line shown in a row (0 outside the list) and the row of a line (-1).
    qint64 lineId(int row) const;
    int rowOf(qint64 id) const;
    // A row's texts as the list shows them, column by column.
    QStringList rowTexts(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<DocumentLine> m_lines;
};

} // namespace orv::accounting
