#pragma once
// The composer of a payment term on the "Pagamenti" tab of the accounting
// window: the means, how the shares are dated (end of month, document date,
// on delivery, or one fixed day), the six shares (down payment, delivery,
// 30, 60, 90, 120 days) ticked for equal parts or typed by hand, and the
// description, number of shares and end-of-month flag composed from them.
// The tab's controls only show this state and pass the user's changes in.
#include "base/Decimal.h"

#include <QString>
#include <QVariantMap>
#include <array>

namespace orv::accounting {

class PaymentTermComposer {
public:
    enum class Means { Bonifico, Assegno, Ricevuta, Contanti };
    enum class Dating { FineMese, DataFattura, Consegna, DataFissa };
    // The six shares, in their order.
    enum Slot { Acconto = 0, Consegna = 1, Gg30 = 2, Gg60 = 3, Gg90 = 4, Gg120 = 5 };
    static constexpr int kSlots = 6;

    PaymentTermComposer();

    // ---- What the user changes ----
    void setMeans(Means m);
    void setDating(Dating d);
    // Ticking or unticking a share's box: an unticked box loses its
    // percentage, then the equal shares are computed again.
    void setSlotTicked(int slot, bool ticked);
    // A percentage typed into a share's field and the field left.
    void typeSlot(int slot, const QString& text);
    // "Imposta % Rata Manualmente": every box unticked, the number of shares
    // and the six fields cleared.
    void setManual(bool manual);
    // Day and month of a fixed date; the day never passes the month's end.
    void setDay(int day);
    void setMonth(int month);
    // "AZZERA CAMPI".
    void reset();
    // A stored term (a row of PAGAMENTI) put into the controls as a start for
    // a new one: its description kept, its shares shown as stored.
    void copyFrom(const QVariantMap& row);

    // ---- What the controls show ----
    Means means() const { return m_means; }
    Dating dating() const { return m_dating; }
    bool manual() const { return m_manual; }
    bool ticked(int slot) const { return m_ticked[slot]; }
    QString slotText(int slot) const { return m_text[slot]; }
    // Boxes are usable outside manual mode and fixed dates; fields only in
    // manual mode.
    bool boxEnabled() const { return !m_manual && m_dating != Dating::DataFissa; }
    bool fieldEnabled() const { return m_manual && m_dating != Dating::DataFissa; }
    bool dayVisible() const { return m_dating == Dating::DataFissa; }
    int day() const { return m_day; }
    int month() const { return m_month; }
    int maxDay() const;
    QString description() const { return m_description; }
    QString nRate() const { return m_nRate; }
    QString fineMese() const { return m_fineMese; }
    // "3 RATE"
    QString nRateLabel() const { return m_nRate + QStringLiteral(" RATE"); }

    // ---- Checks ----
    // The sum of the typed shares (each field read as an Italian number).
    Decimal percentSum() const;
    // True for a fixed date or a sum from 99,99 to 100; otherwise the
    // message text (empty when the check passes).
    QString percentageProblem() const;
    // "La somma della % Rate ( 100,02 ) Non e 100." + line break + "VERIFICA"
    static QString sumMessage(const Decimal& sum);
    // "- Descrizione", "- Rate" (each with its line break) when missing.
    QString missingItems() const;
    // The refusal of the first share whose text is no figure (or is one its
    // column cannot hold), naming its field; empty when every share is one.
    QString figureProblem() const;
    // The caption beside a share's field: "Acconto", "Consegna", "30 gg" ...
    static QString slotCaption(int slot);
    // The column a share is stored in: "PERC_ACCONTO" ... "PERC_120GG".
    static QString slotColumn(int slot);
    // "05/08" for a fixed date; empty otherwise.
    QString ggMese() const;
    // A percentage field as it is stored: NULL when empty, else its number
    // (thousands points and "€" left out, 0 when unreadable).
    QVariant storedPercent(int slot) const;

    // The share of n equal parts as the fields show it: "50", "33,33".
    static QString equalShareText(int n);
    // "GENNAIO" ... "DICEMBRE".
    static QString monthName(int month);

private:
    void compose();
    void calcolaPercRata();
    void fixedDateSetup();
    bool slotInUse(int i) const { return m_ticked[i] || !m_text[i].isEmpty(); }

    Means m_means = Means::Bonifico;
    Dating m_dating = Dating::FineMese;
    bool m_manual = false;
    std::array<bool, kSlots> m_ticked{};
    std::array<QString, kSlots> m_text{};
    int m_day = 11;
    int m_month = 11;
    QString m_description;
    QString m_nRate;
    QString m_fineMese = QStringLiteral("S");
    bool m_mayCompose = true;   // PuoiCreareDescrizione
};

} // namespace orv::accounting
