#pragma once
// The team board: operator and equipment cards dragged (or double-clicked)
// into the open team and into the equipment to use, or the same with check
// lists in table mode; counters of the working day and the summary of the
// teams composed in the window (TeamBoardLogic). Nothing is stored.
#include "TeamBoardLogic.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTextEdit;

namespace orv::workforce::ops {

class TfrmProgrammaSquadre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgrammaSquadre(QWidget* owner = nullptr);

    TeamBoard& board() { return m_board; }

    // riepilogoOPE (counters and summary), impostaModalitaInserimento.
    void riepilogoOPE();
    void impostaModalitaInserimento();
    // "NUOVA SQUADRA" and "Vedi o Modifica Squadra".
    void nuovaSquadra();
    void creaCaricaSB(const QString& name);
    void caricaCBSquadra();
    // spostaImmagine: a card released or double-clicked; true when it moved.
    bool spostaImmagine(QWidget* card, bool doubleClick);
    // Table mode.
    void aggiungiASquadra();
    void togliDASquadra();
    void aggiungiAATR();
    void togliDAATR();

    // Lays out the four card boxes again from the board.
    void riposizionaPannelli();
    // The card of a prefix and id ("OP_PNL_0012"), or null.
    QFrame* card(const QString& prefix, qint64 id) const;
    // The box a card prefix lives in.
    QScrollArea* boxOf(const QString& prefix) const;

    QDateEdit* dtpDaData = nullptr;
    QCheckBox* tsModoInserimento = nullptr;
    QLabel *lbNopeTot = nullptr, *lbNopeOcc = nullptr, *lbNopeDisp = nullptr, *lbNSquadre = nullptr;
    QLabel* eSquadraInLavo = nullptr;
    QPushButton *Image1 = nullptr, *Button1 = nullptr;
    QComboBox *cbVediModificaSquadra = nullptr, *cbTipoLavoro = nullptr, *cbAzDOVE = nullptr;
    QScrollArea *pnlOperatori = nullptr, *sbSquadra = nullptr, *pnlAtrDisponibile = nullptr, *pnlAtrDaUsare = nullptr;
    QListWidget *clbOpeDisponibili = nullptr, *clbSquadra = nullptr, *clbAtrDisponibile = nullptr,
                *clbAtrDaUsare = nullptr;
    QPushButton *imgAggASquadra = nullptr, *imgTogliASquadra = nullptr, *imgAggAATRDaUsare = nullptr,
                *imgTogliAATRDaUsare = nullptr;
    QTextEdit* reSquadre = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void layOut(const QString& prefix);
    // The cards' width, and the names' room that makes it (fitCards).
    int cardWidth(bool operators) const;
    void fitCards();
    void fillTables();
    QFrame* makeCard(const QString& prefix, const BoardCard& c, QWidget* parent);
    QFrame* cardOf(QObject* o) const;
    TeamBoard m_board;
    bool m_built = false;
    int m_opLabelW = 102, m_atLabelW = 112;
    QFrame* m_drag = nullptr;
    QPoint m_down, m_origin;
};

} // namespace orv::workforce::ops
