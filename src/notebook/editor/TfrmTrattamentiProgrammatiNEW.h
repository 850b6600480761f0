#pragma once
// The treatment editor window: an executed treatment of the field notebook
// ("EFFETTUATO"), a planned treatment ("PROGRAMMATO") or a planned treatment
// executed with the app being confirmed ("APP"). One unit of work from
// showing to closing; the logic is TreatmentEditorLogic.
#include "notebook/editor/TreatmentEditorLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <memory>

class QListWidget;
class QTimer;

namespace Ui {
class TrattamentoEditorForm;
}

namespace orv {
class RowsModel;
}

namespace orv::notebook {

class UnloadGridModel;

class TfrmTrattamentiProgrammatiNEW : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmTrattamentiProgrammatiNEW(QWidget* owner);
    ~TfrmTrattamentiProgrammatiNEW() override;

    TreatmentEditorLogic logic;
    Ui::TrattamentoEditorForm* ui() const { return m_ui.get(); }

    // Every control shown again from the logic.
    void syncControls();
    // The information window of a product's check report ("Non trovo il
    // Componente" when there is none).
    void mostraVerifiche(const QString& fitoFerti, qint64 idProdotto);
    // The panel product's report in the window's report pane.
    void showPanelReport();
    // The calibration window (mode "INSERIMENTO" or "MODIFICA").
    void apriFormTaratureATR(const QString& mode);
    // The unloads' navigator ("-", "+", "Modifica", "Aggiorna"): the logic's
    // annul, insert or edit of the current unload, then the grid's cursor
    // back on the unload it was on.
    enum class UnloadAction { Delete, Insert, Edit, Refresh };
    void dbNavScarichiAction(UnloadAction action);
    // The id of the unloads grid's current unload (0: none).
    qint64 currentUnloadId() const;

public slots:
    // "CONFERMA": the logic's confirmation, then the commit of the editor's
    // unit of work; a refused or failed confirmation keeps both open.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool hasPendingChanges() const override { return m_written && !m_leaving; }
    QString cancelQuestion() const override { return logic.annullaQuestion(); }

private:
    void wire();
    void layoutByMode();
    void fillCheckList(QListWidget* w, const CheckList& l, bool farm, bool plot, bool operators);
    void readCheckList(QListWidget* w, CheckList& l);
    void fillLines();
    void fillPanel();
    void fillUnloads();
    void fillCalibrations();
    void fillLedger();
    void selectUnload(qint64 id);
    template <class F>
    void act(F&& f);

    std::unique_ptr<Ui::TrattamentoEditorForm> m_ui;
    bool m_opened = false;
    bool m_syncing = false;
    bool m_written = false;
    bool m_leaving = false;   // "ANNULLA " answered or "CHIUDI": no further question
    QTimer* m_blink = nullptr;
    RowsModel* m_unloadSource = nullptr;
    UnloadGridModel* m_unloadModel = nullptr;
    void leave();
};

// The opener of openers::kTrattamento: argument "modalita" (or "daCHI")
// "EFFETTUATO", "PROGRAMMATO" or "APP"; Insert a new treatment, Edit the
// request's record (the treatment id); optional "dataOrigTP" and "caption".
int openTrattamento(const OpenRequest& request);

} // namespace orv::notebook
