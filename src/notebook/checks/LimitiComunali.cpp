/*
 * Shows the limits that municipalities put on hazard statements, and lets an account add limits
 * and delete its own. LimitiComunaliLogic holds the loaded rows and the two filters, checks
 * ownership and talks to the user through Prompter; the tab builds the widgets and turns list
 * positions into codes and ids. After a change the logic reloads its rows and answers true, upon
 * which the tab calls fillGrid() to copy the visible rows into the grid. onShow() loads the lists
 * that the combo boxes and their handlers depend on.
 */
#include "notebook/checks/LimitiComunali.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {
const QString kLf = QStringLiteral("\r\n");
}

// --- logic ------------------------------------------------------------------

void LimitiComunaliLogic::refresh() { m_rows = limitreads::limits(); }

bool LimitiComunaliLogic::matches(const MunicipalLimit& l) const {
    // An unset filter lets every row through; with both set, a row must match both.
    if (filterMunicipality && l.municipalityCode != *filterMunicipality)
        return false;
    if (filterStatement && l.statement != *filterStatement)
        return false;
    return true;
}

QList<MunicipalLimit> LimitiComunaliLogic::visibleRows() const {
    // The loaded rows stay whole, so a change of filter needs no new read from the database.
    QList<MunicipalLimit> out;
    for (const MunicipalLimit& l : m_rows)
        if (matches(l))
            out << l;
    return out;
}

QString LimitiComunaliLogic::missingChoiceText() {
    return QStringLiteral("Devi selezionare un Comune ") + kLf + QStringLiteral("e un Indicatore di Pericolo") + kLf +
           QStringLiteral("Per Effettuare un Inserimento");
}

QString LimitiComunaliLogic::notOwnerText() {
    return QStringLiteral("Non è possibile cancellare un informazione inserita da altri utenti");
}

QString LimitiComunaliLogic::otherOwnerText() {
    return QStringLiteral("Questa limitazione comunale è già stata inserita da un altro utente:") + kLf +
           QStringLiteral("resta a chi l'ha inserita.");
}

QString LimitiComunaliLogic::deleteQuestion(const MunicipalLimit& row) {
    return QStringLiteral("Sei SICURO di voler cancellare") + kLf + QStringLiteral("Il limite comunale :") +
           row.statementCode + kLf + QStringLiteral("del Comune di  ") + row.municipality + kLf + QStringLiteral(" ?");
}

bool LimitiComunaliLogic::insert(const std::optional<QString>& municipalityCode,
                                 const std::optional<HazardStatement>& statement) {
    Prompter& p = Prompter::instance();
    // An empty municipality code counts as no choice. The check stands before the first database
    // call, so nothing is read or written for an incomplete entry.
    if (!municipalityCode || municipalityCode->isEmpty() || !statement) {
        p.message(missingChoiceText(), Prompter::Kind::Warning);
        return false;
    }
    const int account = accountUtente();
    try {
        // The pair of municipality and statement is looked up first, since what happens next
        // depends on who holds it: another account's limit is refused, the account's own is
        // refreshed, and a free pair is inserted. Entering the same limit twice therefore does not
        // insert a second row.
        const auto existing = limitreads::limitOf(*municipalityCode, statement->id);
        if (existing && existing->account != account) {
            p.message(otherOwnerText(), Prompter::Kind::Warning);
            return false;
        }
        if (existing)
            limitreads::refreshLimit(existing->id, statement->code, Clock::now(), account);
        else
            limitreads::insertLimit(*municipalityCode, statement->id, statement->code, Clock::now(), account);
        // The rows are reloaded before answering true, because the caller fills the grid from them
        // without reading again.
        refresh();
        return true;
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore impostazione Limiti Comunali:") + kLf + e.text(), Prompter::Kind::Error);
        return false;
    }
}

bool LimitiComunaliLogic::remove(const MunicipalLimit& row) {
    Prompter& p = Prompter::instance();
    const int account = accountUtente();
    try {
        // The limit is read again by its id, since the row in the grid may be out of date. If it
        // has gone meanwhile, there is nothing to ask or delete.
        const auto current = limitreads::limitById(row.id);
        if (!current)
            return false;
        // Ownership is checked before the question, so that nobody confirms a deletion that is
        // then refused.
        if (current->account != account) {
            p.message(notOwnerText(), Prompter::Kind::Warning);
            return false;
        }
        // The question names the limit as just read, not as the grid showed it.
        if (!p.question(deleteQuestion(*current)))
            return false;
        // The account goes along with the id into the delete. From here on only current is used,
        // as refresh() replaces the loaded rows from which the argument may come.
        const int n = limitreads::deleteLimit(current->id, account);
        refresh();
        return n > 0;
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

// --- the tab ----------------------------------------------------------------

LimitiComunaliTab::LimitiComunaliTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsLimitiComunali"));
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("RIEPILOGO LIMITAZIONI COMUNALI FITO - SU FRASI DI RISCHIO"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    lay->addWidget(title);

    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    dbgLimCom = new QTableView(this);
    dbgLimCom->setObjectName(QStringLiteral("dbgLimCom"));
    dbgLimCom->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLimCom->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgLimCom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLimCom->verticalHeader()->hide();
    // The order of these seven headings is also that of the widths below and of the column cases
    // in fillGrid(); a new column must be added in all three places.
    m_model = new RowsModel({QStringLiteral("Comune"), QStringLiteral("Prov."), QStringLiteral("Regione"),
                                        QStringLiteral("Codice Ind.Per."), QStringLiteral("Data Inserimento"),
                                        QStringLiteral("Descrizione IP"), QStringLiteral("Chi Ha Inserito")},
                            this);
    m_sort = new ValueSortModel(this);
    m_sort->setSourceModel(m_model);
    // Sorting uses a separate key role instead of the shown text. As text, 01/02/2024 would come
    // before 15/01/2024; the key holds the date itself.
    m_sort->setSortRole(Qt::UserRole + 1);
    dbgLimCom->setModel(m_sort);
    HeadingSort::install(dbgLimCom);
    const int widths[] = {160, 45, 120, 90, 120, 360, 90};
    for (int i = 0; i < 7; ++i)
        dbgLimCom->setColumnWidth(i, widths[i]);
    body->addWidget(dbgLimCom, 1);

    auto* group = new QGroupBox(QStringLiteral("INSERISCI / ELIMINA"), this);
    group->setFixedWidth(330);
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(new QLabel(QStringLiteral("Località"), group));
    cbComune = new QComboBox(group);
    cbComune->setObjectName(QStringLiteral("cbComune"));
    cbComune->setEditable(true);
    // Typing serves to search the list. Typed text must not become an entry, as the handlers take
    // entry i for m_municipalities[i - 1].
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    gl->addWidget(cbComune);
    gbPrRe = new QWidget(group);
    gbPrRe->setObjectName(QStringLiteral("gbPrRe"));
    auto* pr = new QGridLayout(gbPrRe);
    pr->setContentsMargins(0, 0, 0, 0);
    eProv = new QLineEdit(gbPrRe);
    eRegione = new QLineEdit(gbPrRe);
    eCodCom = new QLineEdit(gbPrRe);
    int c = 0;
    // Each pair fills one grid column, caption above field; c moves on only after the field is
    // placed.
    for (auto [caption, edit] : {std::pair{"Prov", eProv}, {"Regione", eRegione}, {"Cod.Com", eCodCom}}) {
        edit->setReadOnly(true);
        pr->addWidget(new QLabel(QString::fromLatin1(caption), gbPrRe), 0, c);
        pr->addWidget(edit, 1, c++);
    }
    // Hidden until a municipality is chosen, as the three fields are empty before that.
    gbPrRe->hide();
    gl->addWidget(gbPrRe);
    gl->addWidget(new QLabel(QStringLiteral("Indicatore di Pericolo"), group));
    cbIndPericolo = new QComboBox(group);
    cbIndPericolo->setObjectName(QStringLiteral("cbIndPericolo"));
    gl->addWidget(cbIndPericolo);
    gl->addWidget(new QLabel(QStringLiteral("Descrizione Pericolo"), group));
    mDescrizione = new QTextEdit(group);
    mDescrizione->setReadOnly(true);
    mDescrizione->setMaximumHeight(90);
    gl->addWidget(mDescrizione);
    Button2 = new QPushButton(QStringLiteral("INSERISCI Limitazione Comunale"), group);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button13 = new QPushButton(QStringLiteral("ELIMINA Limitazione Comunale"), group);
    Button13->setObjectName(QStringLiteral("Button13"));
    gl->addWidget(Button2);
    gl->addWidget(Button13);
    gl->addStretch(1);
    body->addWidget(group);

    auto* bar = new QHBoxLayout;
    lay->addLayout(bar);
    bar->addWidget(new QLabel(QStringLiteral("Località"), this));
    cbComuneS = new QComboBox(this);
    cbComuneS->setObjectName(QStringLiteral("cbComuneS"));
    cbComuneS->setEditable(true);
    cbComuneS->setInsertPolicy(QComboBox::NoInsert);
    cbComuneS->setMinimumWidth(200);
    bar->addWidget(cbComuneS);
    bar->addWidget(new QLabel(QStringLiteral("Indicatore di Pericolo"), this));
    cbIP = new QComboBox(this);
    cbIP->setObjectName(QStringLiteral("cbIP"));
    cbIP->setMinimumWidth(100);
    bar->addWidget(cbIP);
    imgResetLC = new QPushButton(QStringLiteral("Reset"), this);
    imgResetLC->setObjectName(QStringLiteral("imgResetLC"));
    imgResetLC->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetLC, QStringLiteral("116_"));
    bar->addWidget(imgResetLC);
    bar->addStretch(1);
    // Captures by reference are fine here because the helper is used only while the constructor
    // runs; the action itself is moved into the connection and lives on.
    auto nav = [&](const char* text, const char* hint, std::function<void()> go) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedWidth(34);
        connect(b, &QPushButton::clicked, this, std::move(go));
        bar->addWidget(b);
    };
    // The row is that of the sorted view. An empty grid must return first, as the upper bound
    // would be -1, below the lower one. Otherwise the row is kept in range, so a step past either
    // end stays on the last or first row.
    auto goTo = [this](int row) {
        if (m_sort->rowCount() == 0)
            return;
        row = qBound(0, row, m_sort->rowCount() - 1);
        dbgLimCom->selectRow(row);
    };
    // The steps copy goTo because they run long after this constructor has ended. With no current
    // row its number is -1, so both the step back and the step forward select row 0.
    nav("|<", "Primo", [goTo] { goTo(0); });
    nav("<", "Precedente", [this, goTo] { goTo(dbgLimCom->currentIndex().row() - 1); });
    nav(">", "Successivo", [this, goTo] { goTo(dbgLimCom->currentIndex().row() + 1); });
    nav(">|", "Ultimo", [this, goTo] { goTo(m_sort->rowCount() - 1); });
    nav("↻", "Aggiorna", [this] {
        try {
            // If the read throws, the logic's rows are not replaced, and the grid is filled again
            // with the former ones.
            m_logic.refresh();
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
        }
        fillGrid();
    });

    connect(cbComune, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        // Entry 0 of the list is blank, so positions in m_municipalities are one lower. The blank
        // entry gives -1 and hides the details.
        const int at = i - 1;
        if (at < 0 || at >= m_municipalities.size()) {
            gbPrRe->hide();
            return;
        }
        const Municipality& m = m_municipalities[at];
        eProv->setText(m.province);
        eRegione->setText(m.region);
        eCodCom->setText(m.code);
        gbPrRe->show();
    });
    // currentIndexChanged also reports changes made by code, so the description is emptied when
    // onShow() clears and refills the list.
    connect(cbIndPericolo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        mDescrizione->setPlainText(i >= 1 && i - 1 < m_statements.size() ? m_statements[i - 1].text : QString());
    });
    connect(cbComuneS, qOverload<int>(&QComboBox::activated), this, [this] { applyFilter(); });
    connect(cbIP, qOverload<int>(&QComboBox::activated), this, [this] { applyFilter(); });
    connect(imgResetLC, &QPushButton::clicked, this, [this] {
        cbComuneS->setCurrentIndex(0);
        cbIP->setCurrentIndex(0);
        // Setting the indexes by code does not emit activated, so the filter is applied here, once
        // for both lists.
        applyFilter();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        const int m = cbComune->currentIndex() - 1;
        const int s = cbIndPericolo->currentIndex() - 1;
        std::optional<QString> code;
        // In an editable box the typed text can differ from the entry still selected. The code is
        // taken only when both agree; otherwise it stays unset and insert() asks for a choice.
        if (m >= 0 && m < m_municipalities.size() && cbComune->currentText() == m_municipalities[m].name)
            code = m_municipalities[m].code;
        std::optional<HazardStatement> st;
        if (s >= 0 && s < m_statements.size())
            st = m_statements[s];
        if (m_logic.insert(code, st))
            fillGrid();
    });
    connect(Button13, &QPushButton::clicked, this, [this] {
        const QModelIndex i = dbgLimCom->currentIndex();
        if (!i.isValid())
            return;
        // The view may be sorted or filtered, so its row number says nothing about the position in
        // the logic's rows. The id, which fillGrid() supplies under this role, finds the limit
        // instead.
        const qint64 id = m_sort->index(i.row(), 0).data(Qt::UserRole + 2).toLongLong();
        for (const MunicipalLimit& l : m_logic.rows())
            if (l.id == id) {
                // The function returns right after this call, since remove() may have reloaded the
                // rows that the loop is going through.
                if (m_logic.remove(l))
                    fillGrid();
                return;
            }
    });
}

void LimitiComunaliTab::onShow() {
    try {
        // A read that throws skips those after it; the lists below are then built from what the
        // members hold, be it new, former or empty.
        m_municipalities = limitreads::municipalities();
        m_statements = limitreads::statements();
        m_logic.refresh();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    for (QComboBox* cb : {cbComune, cbComuneS}) {
        cb->clear();
        cb->addItem(QString());
        for (const Municipality& m : m_municipalities)
            cb->addItem(m.name, m.code);
        // An editable combo box has a completer of its own. The two statement lists are not
        // editable and have none, which is one reason they are filled in a separate loop.
        cb->completer()->setCompletionMode(QCompleter::PopupCompletion);
        cb->completer()->setFilterMode(Qt::MatchStartsWith);
        cb->setCurrentIndex(0);
    }
    for (QComboBox* cb : {cbIndPericolo, cbIP}) {
        cb->clear();
        // This blank entry means no choice in the form and no filter in the bar, and it causes the
        // offset of one in the handlers.
        cb->addItem(QString());
        for (const HazardStatement& s : m_statements)
            cb->addItem(s.code, s.id);
        cb->setCurrentIndex(0);
    }
    gbPrRe->hide();
    // Both filter lists now stand on their blank entry, so this clears the filters and shows all
    // loaded limits.
    applyFilter();
}

void LimitiComunaliTab::applyFilter() {
    // An index of 0 is the blank entry and -1 is no entry; both leave the filter unset. The values
    // come from the entry's data, the code or id, not from its text.
    const QVariant m = cbComuneS->currentIndex() > 0 ? cbComuneS->currentData() : QVariant();
    const QVariant s = cbIP->currentIndex() > 0 ? cbIP->currentData() : QVariant();
    m_logic.filterMunicipality = m.isValid() ? std::optional<QString>(m.toString()) : std::nullopt;
    m_logic.filterStatement = s.isValid() ? std::optional<qint64>(s.toLongLong()) : std::nullopt;
    fillGrid();
}

void LimitiComunaliTab::fillGrid() {
    // The tab keeps its own copy because the function given to the model reads it whenever a cell
    // is drawn. Any change of m_rows must be followed by setRows(), or the model's row count no
    // longer fits the list.
    m_rows = m_logic.visibleRows();
    // The grid asks each cell when it draws it: one reset for any number of limits.
    m_model->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        const MunicipalLimit& l = m_rows[row];
        // Three roles are answered: the id for the delete button, the sort key and the shown text.
        if (role == Qt::UserRole + 2)
            return l.id;
        if (role != Qt::DisplayRole && role != Qt::UserRole + 1)
            return {};
        // Only the date and the account differ between key and text. As a number, account 9 sorts
        // before 10; as text it would come after.
        const bool key = role == Qt::UserRole + 1;
        switch (column) {
        case 0: return l.municipality;
        case 1: return l.province;
        case 2: return l.region;
        case 3: return l.statementCode;
        case 4: return key ? QVariant(l.inserted) : QVariant(l.inserted.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        case 5: return l.statementText;
        case 6: return key ? QVariant(l.account) : QVariant(QString::number(l.account));
        default: return {};
        }
    });
}

LimitiComunaliTab::~LimitiComunaliTab() {
    // The model is a child of the tab and outlives m_rows, since the members go before the QWidget
    // base deletes its children. Clearing it here makes it let go of rows whose data would be read
    // through this tab.
    m_model->clear();
}

} // namespace orv::notebook
