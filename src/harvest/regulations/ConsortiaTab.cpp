#include "harvest/regulations/ConsortiaTab.h"

#include "harvest/regulations/RegulationQueries.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {

// The consortia's texts keep ", ', < and > out.
class ConsortiumTextKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        return t.size() == 1 && VerificaCaratteri(t.at(0)).isNull();
    }
};

QVariant consortiumNote(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

QString ConsortiaTab::usedText(const QString& name) {
    return QStringLiteral("Il Consorzio ") + name +
           QStringLiteral(" è indicato in uno o più Disciplinari.\r\n\r\nEliminazione Impossibile.");
}

QString ConsortiaTab::askDeleteText(const QString& name) {
    return QStringLiteral("Sei SICURO di voler cancellare il Consorzio ") + name + QStringLiteral(" ?");
}

ConsortiaTab::ConsortiaTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsConsorzi"));
    auto* lay = new QVBoxLayout(this);
    ListDef d;
    d.queryName = QStringLiteral("SQLConsorzi");
    d.columns = {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 320},
                 {QStringLiteral("NOTE"), QStringLiteral("Note"), 420}};
    d.gridName = QStringLiteral("dbgConsorzi");
    d.table = QStringLiteral("CONSORZIO");
    d.title = QStringLiteral("CONSORZI");
    d.editor = [this](const OpenRequest& r) {
        startEditing(r.mode == OpenMode::Insert);
        return int(QDialog::Accepted);
    };
    d.deleteAction = [this](const QSqlRecord& r) { return elimina(r); };
    list = new RegisterView(d, this);
    list->setObjectName(QStringLiteral("lvConsorzi"));
    list->eFiltro->setVisible(false);
    list->dbg->verticalHeader()->setVisible(false);
    list->btEsporta->setVisible(false);
    list->btStampa->setVisible(false);
    lay->addWidget(list, 1);

    auto* edit = new QHBoxLayout;
    eDescrizioneCons = namedEdit(this, "eDescrizioneCons", 124);
    eNoteCons = namedEdit(this, "eNoteCons", 124);
    auto* keys = new ConsortiumTextKeys(this);
    eDescrizioneCons->installEventFilter(keys);
    eNoteCons->installEventFilter(keys);
    btRegistraCons = namedButton(this, "btRegistraCons", QStringLiteral("Registra"));
    btAnnullaCons = namedButton(this, "btAnnullaCons", QStringLiteral("Annulla"));
    edit->addWidget(new QLabel(QStringLiteral("Descrizione"), this));
    edit->addWidget(eDescrizioneCons, 2);
    edit->addWidget(new QLabel(QStringLiteral("Note"), this));
    edit->addWidget(eNoteCons, 3);
    edit->addWidget(btRegistraCons);
    edit->addWidget(btAnnullaCons);
    lay->addLayout(edit);
    connect(btRegistraCons, &QPushButton::clicked, this, [this] { registra(); });
    connect(btAnnullaCons, &QPushButton::clicked, this, &ConsortiaTab::annulla);
    connect(list->dbg, &QTableView::clicked, this, [this] {
        if (!m_editing)
            showCurrent();
    });
    connect(&list->query(), &QAbstractItemModel::modelReset, this, [this] {
        if (!m_editing)
            showCurrent();
    });
    annulla();
}

void ConsortiaTab::refresh() { list->refresh(); }

void ConsortiaTab::showCurrent() {
    const int row = list->rowCount() > 0 ? list->currentRow() : -1;
    eDescrizioneCons->setText(row < 0 ? QString() : list->model().value(row, QStringLiteral("DESCRIZIONE")).toString());
    eNoteCons->setText(row < 0 ? QString() : list->model().value(row, QStringLiteral("NOTE")).toString());
}

void ConsortiaTab::startEditing(bool insert) {
    if (!insert && list->currentRow() < 0)
        return;
    m_inserting = insert;
    m_editing = true;
    if (insert) {
        eDescrizioneCons->clear();
        eNoteCons->clear();
    } else {
        showCurrent();
    }
    for (QLineEdit* e : {eDescrizioneCons, eNoteCons})
        e->setReadOnly(false);
    btRegistraCons->setEnabled(true);
    btAnnullaCons->setEnabled(true);
    eDescrizioneCons->setFocus();
}

bool ConsortiaTab::registra() {
    if (!m_editing)
        return false;
    const QString descr = eDescrizioneCons->text().trimmed();
    if (descr.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n"),
                                     Prompter::Kind::Error);
        return false;
    }
    qint64 id = 0;
    try {
        if (m_inserting) {
            runInUnit([&] { id = insertConsortium(descr, consortiumNote(eNoteCons)); });
        } else {
            id = list->idAt(list->currentRow()).toLongLong();
            runInUnit([&] { updateConsortium(id, descr, consortiumNote(eNoteCons)); });
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    m_editing = false;
    annulla();
    list->refresh();
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->idAt(r).toLongLong() == id) {
            list->selectRow(r);
            break;
        }
    showCurrent();
    return true;
}

void ConsortiaTab::annulla() {
    m_editing = false;
    m_inserting = false;
    for (QLineEdit* e : {eDescrizioneCons, eNoteCons})
        e->setReadOnly(true);
    btRegistraCons->setEnabled(false);
    btAnnullaCons->setEnabled(false);
    showCurrent();
}

bool ConsortiaTab::elimina(const QSqlRecord& row) {
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    const QString name = row.value(QStringLiteral("DESCRIZIONE")).toString().trimmed();
    if (id <= 0)
        return false;
    try {
        if (consortiumUses(id) > 0) {
            Prompter::instance().message(usedText(name), Prompter::Kind::Warning);
            return false;
        }
        if (!askYesNo(askDeleteText(name)))
            return false;
        runInUnit([&] { deleteConsortium(id); });
    } catch (const DbError& e) {
        // Regulations of other accounts may still name it: the database
        // keeps it then.
        if (e.text().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
            Prompter::instance().message(usedText(name), Prompter::Kind::Warning);
        else
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace orv::harvest
