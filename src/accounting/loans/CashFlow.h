#pragma once
// What the cash-flow plan tab ("Piano Finanziario") of the accounting window
// reads and computes, without a screen: the opening cash per company, the
// period, the monthly rows of the chart and the rows of the list with their
// running balance, from the open instalments of the plans and the open due
// dates of the documents. Any period works: the months are generated, not
// read from a table of days.
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QStringList>
#include <functional>

namespace orv {
class AccountingWindowState;
}

namespace orv::accounting::cashflow {

// The opening cash of a company ("Liquidita_" + id; missing is 0), or the
// sum over the companies when none is chosen.
Decimal openingCash(const QVariant& azienda, const QList<qint64>& companies);
// Stores the opening cash of the company (0 when empty); nothing without one.
bool storeOpeningCash(const QVariant& azienda, const QString& text);

// The period of a month (1..12, 0 none) and a year (0 none): that month,
// the year, or the current year when neither; a month without year is a
// month of the current year.
QPair<QDate, QDate> period(int month, int year, const QDate& today);

struct Query {
    QDate da, a;
    QVariant azienda;          // null: every company
    QString aziendaNome;
    Decimal disponibilita;
    bool crediti = true, debiti = true;   // "Preventivati" of the list
};

struct ChartRow {
    int anno = 0, mese = 0;
    QString descrizione;
    Decimal crediti, debiti, delta, deltaProg;
};
QList<ChartRow> chartRows(const Query& q);
QString chartTitle(const Query& q, const QList<ChartRow>& rows);
QString titolo(const Query& q);

// A row of the list: its values by column, read by name. A year's list
// holds tens of thousands of rows, so a row is a plain list of values.
class ListRow {
public:
    // NOME_AZ, COLORE_AZ, DATA_SCADENZA, DESCRIZIONE, NUMERO_DOC,
    // NUMERO_DOC_INTERNO, DATA_DOC, IMPORTO_RATA, TIPO_SCADENZA, DELTA,
    // TITOLO, MESE_ANNO.
    static const QStringList& columns();
    static int column(const QString& field);
    ListRow() = default;
    explicit ListRow(QVariantList values) : m_values(std::move(values)) {}
    QVariant value(const QString& field) const { return m_values.value(column(field)); }
    QVariant at(int column) const { return m_values.value(column); }
    void set(int column, const QVariant& v) {
        if (column >= 0 && column < m_values.size())
            m_values[column] = v;
    }
    QVariantMap toMap() const;

private:
    QVariantList m_values;
};

// The list's rows, newest first.
QList<ListRow> listRows(const Query& q);

// "EVIDENZIA DATE": the keys year|month of the rows and a light colour each.
QString monthKey(const QDate& d);
void evidenzia(AccountingWindowState& state, const QList<ListRow>& rows, const std::function<QColor()>& colour = {});

struct CellLook {
    QColor font;
    QColor background;   // invalid: none
};
CellLook cellLook(const QString& field, const ListRow& row, const AccountingWindowState* state);

} // namespace orv::accounting::cashflow
