#pragma once
// The rules of the TERZISTI tab without a screen: the stale marker, when
// the invoice controls are offered, the closed-work documents, the
// worked-for company list and "Multi AZ", the reset, the selection of lines
// with their totals and discount, the grid's colours and the export lock
// after a re-sort. The widget (TerzistiTab) wires its controls to this.
#include "CountsStatement.h"
#include "toolkit/grids/ColumnSort.h"

#include <QColor>
#include <memory>

namespace orv {
class AccountingWindowState;
}

namespace orv::contractors::billing {

// A worked-for company of the list, or a company of "Multi AZ".
struct AziendaVoce {
    qint64 id = 0;
    QString nomeBreve;
    bool spuntata = true;   // ticked ("Multi AZ" list only)
};

// A closed-work document offered in "N.Documento".
struct DocumentoVoce {
    QString testo;          // NR_DOC_FINALE + "  (" + DATA_DOC + ")"
    qint64 numeroDocInterno = 0;
};

// The grid's columns, in order.
enum class Colonna {
    Sel, Ver, AziendaChe, AziendaDove, Mese, DataFine, GG, Luogo, NApz, TL, CentroDiCosto, UM, Qta, Prezzo, Importo,
    Iva
};
inline constexpr int kColonne = 16;
QString titoloColonna(Colonna c);
// The text a line shows in a column.
QString testoDi(Colonna c, const ConteggioRiga& r);

class BillingTabLogic {
public:
    // state: the accounting window's shared state (selection list, export
    // lock, worked-for ids); null: a state of its own.
    explicit BillingTabLogic(AccountingWindowState* state = nullptr, Prompter* prompter = nullptr, DBData* data = nullptr);
    ~BillingTabLogic();

    ConteggiTER& conteggi() { return m_conteggi; }
    ConteggiFiltri& filtri() { return m_conteggi.filtri; }
    const ConteggiFiltri& filtri() const { return m_conteggi.filtri; }
    AccountingWindowState& state() { return *m_state; }

    // Names shown by the company combos (empty: none chosen).
    QString nomeAziendaChe;
    QString nomeAziendaDove;

    // ---- stale marker and invoice controls
    bool stale() const { return m_stale; }
    void setStale(bool on) { m_stale = on; }
    // Any filter changed: the counts are stale.
    void filtroCambiato() { m_stale = true; }
    bool prontaPerFattura() const;
    // "N.Documento" offered: closed work and both companies chosen.
    bool documentoVisibile() const;
    // The current year's documents between the two companies (empty when
    // the list is not offered).
    QList<DocumentoVoce> documentiChiusi() const;

    // ---- the run
    // Runs the counts. True on success; a database error: its message, no
    // lines, the counts left stale.
    bool esegui();
    const QList<ConteggioRiga>& righe() const { return m_righe; }
    QString info() const { return m_info; }

    // ---- worked-for companies
    // Companies "CLIENTE" or "PROPRIA" whose short name contains filter
    // (upper case), by short name.
    QList<AziendaVoce> aziendeDove(const QString& filter) const;
    // The only own company when there is exactly one.
    std::optional<AziendaVoce> unicaAziendaPropria() const;
    QList<AziendaVoce> multiAz;
    // "Multi AZ": adds the company (ticked) unless its id is already listed.
    bool aggiungiMultiAz(qint64 id, const QString& nome);
    // "N.Az n" or "N.Az n Sel. t di m".
    QString riepilogoAziende(int listed) const;
    // Copies the ticked "Multi AZ" ids into the filters.
    void aggiornaMultiAzIds();

    // ---- reset
    // The filters as the reset sets them (today from the clock); mese is
    // the entry "05- MAG", anno the year.
    void reset(QString* mese, QString* anno);

    // ---- selection and totals
    bool selezionata(int row) const;
    // Flips the line's entry in the selection list and its amount in the total.
    void toggleSelezione(int row);
    QString importo;            // "IMPORTO" (empty when no run)
    QString scontoPerc = QStringLiteral("0");
    QString scontoE;
    QString imponibile;
    void ricalcolaImportiTER();
    // The percent discount as its field gives it: the decimals PERC_SCONTO
    // keeps (more are rounded, and shown so); a discount outside 0..100 or
    // no number is refused in Italian and the former one stays: false.
    bool setScontoPerc(const QString& typed);
    static const QString kScontoCaption;   // "% SCONTO"

    // ---- sort and export
    // Sorts the lines by a column (descending when already ascending by it).
    void ordina(Colonna c);
    // Sorts the lines in the order a heading's click chose (by the values
    // of its column); the export waits for the next run.
    void ordina(const ColumnSort& order);
    // Whether a column's heading sorts the lines (the check marks do not).
    static bool ordinabile(int column);
    // The export menu may open; otherwise the refusal message.
    bool esportazioneConsentita();

    // ---- painting
    QColor coloreTesto(Colonna c, int row) const;
    // Shared image-list index drawn in the cell, -1 for none.
    int icona(Colonna c, int row) const;
    static std::optional<QColor> coloreProvenienza(const QString& centroDiCosto);
    QString testoCella(Colonna c, int row) const;

private:
    Prompter& prompter() const;
    int voce(int row) const;

    AccountingWindowState* m_state = nullptr;
    std::unique_ptr<AccountingWindowState> m_ownState;
    Prompter* m_prompter = nullptr;
    DBData* m_data = nullptr;
    ConteggiTER m_conteggi;
    QList<ConteggioRiga> m_righe;
    QString m_info;
    bool m_stale = false;
    ColumnSort m_sort;
};

} // namespace orv::contractors::billing
