#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <QDialog>

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <memory>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The phenological phases of one crop type: up to ten consecutive phases
// that cover the year, each with a name, a first and a last day given as day
// and month.
namespace orv::land {

// One phase row of the form.
struct FasePhase {
    QString nome;
    QDate da, a;           // in kPhaseYear
    bool visible = false;
};

// What the phases form reads, checks and writes, without a screen. Days and
// months live in a leap year (the year that orders the phases), so that
// 29/02 is a day like any other.
class FasiFenologicheLogic {
public:
    static constexpr int kRows = 10;
    static constexpr int kPhaseYear = 2020;
    static QDate yearStart() { return QDate(kPhaseYear, 1, 1); }
    static QDate yearEnd() { return QDate(kPhaseYear, 12, 31); }
    // "dd/MM" and back; an unreadable text gives a null date.
    static QString dayMonth(const QDate& d);
    static QDate fromDayMonth(const QString& s);

    // The account's treated crop types, ordered by name: id and the list
    // text ("0042-VITE").
    static QList<QPair<qint64, QString>> cropTypes();
    static QString cropEntry(qint64 id, const QString& nome);

    // Resets every row and reads the phases of the crop type (0: none
    // chosen). Row 1 shows whenever a crop type is chosen.
    void load(qint64 cropType);
    qint64 cropType() const { return m_crop; }

    const FasePhase& row(int k) const { return m_rows.at(size_t(k - 1)); }
    void setName(int k, const QString& nome);
    int visibleCount() const;

    // A new end picked for row k; tells a refusal through the prompter and
    // returns false. The row that follows opens when the end leaves days to
    // the year.
    bool setEnd(int k, const QDate& d);
    // Row k becomes the last phase, ending the year.
    void remove(int k);

    // "SALVA" is offered: a crop type is chosen and row 1 has a name.
    bool canSave() const;
    // Whether the rows differ from what was read or last saved.
    bool isModified() const;
    // The refusal of the first visible name longer than its column, naming
    // its field ("Fase 3"); empty when all fit.
    QString overlongName() const;
    // Replaces the crop type's stored phases with the visible rows, inside
    // the caller's unit of work. Throws DbError (a name longer than its
    // column included: never cut).
    void save();
    // Once saved: the rows on screen are the stored ones.
    void saved() { m_stored = snapshot(); }

    static QString noNameText();
    static QString beforeStartText();
    static QString afterNextText();

private:
    QList<QPair<QString, QPair<QString, QString>>> snapshot() const;
    std::array<FasePhase, kRows> m_rows;
    qint64 m_crop = 0;
    QList<QPair<QString, QPair<QString, QString>>> m_stored;
};

// The phases form: crop list, ten phase rows, "SALVA". Each "SALVA" stores
// the phases on screen at once and tells it; closing asks whether to save
// them and never undoes what was stored.
class TfrmFasiFenologiche : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFasiFenologiche(QWidget* owner);

    // Set by the caller: "INSERIMENTO" or "MODIFICA" with the crop type.
    QString frmSTATO;
    QString idColturaSTR;
    FasiFenologicheLogic logic;

    QComboBox* cbTipoColtura;
    QLabel *imgColtura;
    StatusLine* lbUltimoInsMod;
    QPushButton* btInsMod;
    QCheckBox* cbCaricaImgComune;
    std::array<QWidget*, FasiFenologicheLogic::kRows> pnlF{};
    std::array<QLineEdit*, FasiFenologicheLogic::kRows> eF{};
    std::array<QDateEdit*, FasiFenologicheLogic::kRows> dtpDaDataF{}, dtpADataF{};
    std::array<QLabel*, FasiFenologicheLogic::kRows> imgF{};
    std::array<QPushButton*, FasiFenologicheLogic::kRows> btLoadImgF{}, btEliminaF{};

    static QString saveQuestion() { return QStringLiteral("Vuoi SALVARE le Fasi Fenologiche Inserite/Modificate? "); }

    // The crop list's choice (asks to save the phases on screen first).
    void cropChosen(int index);
    // "SALVA": the phases on screen replace the stored ones, committed
    // before the completion message; true when stored.
    bool salva();
    // The end of row k picked by the user.
    void endPicked(int k, const QDate& d);
    // "Elimina" of row k.
    void elimina(int k);
    // "Carica Immagine" of row k with the chosen file.
    void caricaImmagine(int k, const QString& file);
    // The phase picture file of row k (any extension), or empty.
    QString pictureFile(int k) const;
    QString pictureFile(int k, qint64 crop) const;

public slots:
    // Closing (close box, Escape): asks whether to save the phases on
    // screen; a save that fails keeps the form open.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showRows();
    bool m_shown = false;
    bool m_syncing = false;
};

// Opens the phases form: Insert gives "INSERIMENTO", any other mode
// "MODIFICA" of the request's record (a crop type id).
int openFasiFenologiche(const OpenRequest& request);

} // namespace orv::land
