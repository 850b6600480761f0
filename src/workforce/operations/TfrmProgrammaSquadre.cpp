/*
 * Runs the team planning dialog: m_board holds the assignments, and the widgets are drawn from it,
 * as cards through layOut or as check lists through fillTables. Dragged or double-clicked cards go
 * from eventFilter to spostaImmagine, which asks the board to move them and queues a new layout.
 * The table buttons instead hand the ticked ids to the board and refill the lists. On each opening
 * the resources have to be loaded first, then fitCards measures the names, and only then can cards
 * be built, because makeCard uses the measured widths. The counters come from the database, the
 * summary from the board.
 */
#include "TfrmProgrammaSquadre.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"

#include "toolkit/grids/ColorNames.h"
#include "toolkit/window/OwnGround.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::workforce::ops {

namespace {

// The cards as drawn: an operator's picture at the left and its two names
// beside it, a machine's picture above its two names. The names' room grows
// to the widest name shown (see fitCards).
constexpr int kOpW = 196, kOpH = 70, kAtW = 132, kAtH = 105;
constexpr int kOpLabelX = 87, kOpLabelW = 102, kAtLabelX = 9, kAtLabelW = 112, kAtImgW = 112;
constexpr int kBoxMargin = 26;   // a card box: its card, the margins and the vertical scroll bar

// OP and SQ cards are both operators, on either side of the team; AT and AS are the two sides for
// equipment. The answer chooses card size, picture folder and which pair of boxes to lay out.
bool isOperatorPrefix(const QString& p) { return p == QLatin1String("OP") || p == QLatin1String("SQ"); }

// Four digits are a minimum, not a limit: id 12 gives "0012" and id 12345 stays "12345". makeCard
// names the widgets with this and card() finds them with it, so the format must stay common to
// both.
QString cardName(const QString& prefix, const char* part, qint64 id) {
    return prefix + QLatin1String(part) + QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}

// With no current installation the path is taken from the working directory, so the result depends
// on where the program was started.
QString programImage(const QString& relative) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("ProgramImages/") + relative);
}

// A plain figure where an operator has no picture of his own.
QPixmap operatorFigure(const QSize& size) {
    // The proportions follow the height, so the figure keeps its shape at other sizes. For 85 x 65
    // the head has a radius of 11.7 and the body starts at 36.4 and ends on the lower edge, since
    // 0.56 + 0.44 = 1.
    QPixmap p(size);
    p.fill(QColor(0xE9, 0xF0, 0xE1));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x3E, 0x5C, 0x2B));
    const int w = size.width(), h = size.height();
    g.drawEllipse(QPointF(w / 2.0, h * 0.33), h * 0.18, h * 0.18);
    g.drawRoundedRect(QRectF(w / 2.0 - h * 0.32, h * 0.56, h * 0.64, h * 0.44), h * 0.2, h * 0.2);
    return p;
}

// Tries the stored picture, then the default one for the card's tipo. If neither loads, an
// operator gets the drawn figure and a machine a null pixmap, which leaves its picture area blank.
QPixmap cardPicture(bool operators, const BoardCard& c, const QSize& size) {
    QString file;
    // Without a formato no stored picture is looked for; file stays empty and the test below turns
    // to the default.
    if (!c.formato.isEmpty())
        file = getFileNameEPathImgDB(accountUtente(), operators ? QStringLiteral("OPERATORI") : QStringLiteral("ATTREZZATURE"),
                                     c.azienda, c.id, c.formato, QStringLiteral("IMG1"), false);
    if (file.isEmpty() || !QFileInfo::exists(file))
        file = programImage(boardCardDefaultPicture(operators, c.tipo));
    QPixmap p(file);
    // Catches a default picture that is missing as well as a file that exists but can't be read as
    // an image.
    if (p.isNull())
        return operators ? operatorFigure(size) : QPixmap();
    return p.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The content widget isn't resizable by the area, so its size, and with it the scroll range, is
// what layOut sets. Horizontal scrolling is off, so the box must be kept wide enough for its
// cards, as fitCards does.
QScrollArea* cardBox(const QString& name, QWidget* parent) {
    auto* a = new QScrollArea(parent);
    a->setObjectName(name);
    a->setWidgetResizable(false);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(name + QStringLiteral("_contenuto"));
    // Only a starting size; layOut replaces it once the cards are known.
    content->resize(10, 10);
    a->setWidget(content);
    setOwnGround(a, QColor(0xF5, 0xF7, 0xF2));
    return a;
}

QLabel* counter(const QString& name, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(name);
    // The size is fixed because the style's radius of 22 is half of 44: that is what makes the
    // label a circle.
    l->setFixedSize(44, 44);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { border-radius: 22px; background: #3E5C2B; color: white; "
                                    "font-size: 13pt; font-weight: bold; }"));
    return l;
}

QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* t = new QLabel(title, w);
    // The board's green, lighter on a dark style.
    t->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: %1; }")
                         .arg(readableOn(QColor(0x3E, 0x5C, 0x2B), w->palette().color(QPalette::Window)).name()));
    l->addWidget(t);
    l->addWidget(content, 1);
    return w;
}

// Clearing the list also drops its ticks. Each item carries "id;text" as its attached string, from
// which checkedIds later recovers the id, so the two functions must agree on that form.
void fillCheckList(QListWidget* clb, const QList<BoardCard>& cards, bool operators) {
    clb->clear();
    for (const BoardCard& c : cards) {
        const QString text = operators ? c.cognome + QLatin1Char(' ') + c.nome : c.nome;
        addCheckItem(clb, text, QString::number(c.id) + QLatin1Char(';') + text);
    }
}

// Takes the part before the first semicolon, so "12;Trattore" gives 12, and a semicolon inside the
// name does no harm.
QList<qint64> checkedIds(const QListWidget* clb) {
    QList<qint64> out;
    for (int i = 0; i < clb->count(); ++i)
        if (isChecked(clb->item(i)))
            out << stringObject(clb->item(i)).section(QLatin1Char(';'), 0, 0).toLongLong();
    return out;
}

} // namespace

// Builds the widgets and connections only; resources, combo boxes and counters are filled by
// showEvent.
TfrmProgrammaSquadre::TfrmProgrammaSquadre(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TfrmProgrammaSquadre"));
    setWindowTitle(QStringLiteral("PROGRAMMA SQUADRE"));
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    dtpDaData = new QDateEdit(this);
    dtpDaData->setObjectName(QStringLiteral("dtpDaData"));
    dtpDaData->setCalendarPopup(true);
    dtpDaData->setDisplayFormat(QStringLiteral("dddd d MMMM yyyy"));
    dtpDaData->setLocale(QLocale(QLocale::Italian));
    // Set before dateChanged is connected further down, so riepilogoOPE doesn't run while the
    // labels it writes to are still to be created.
    dtpDaData->setDate(Clock::today());
    top->addWidget(new QLabel(QStringLiteral("DATA LAVORO"), this));
    top->addWidget(dtpDaData);
    tsModoInserimento = new QCheckBox(QStringLiteral("Modalità di Inserimento: TABELLA"), this);
    tsModoInserimento->setObjectName(QStringLiteral("tsModoInserimento"));
    top->addWidget(tsModoInserimento);
    top->addSpacing(12);
    lbNopeTot = counter(QStringLiteral("lbNopeTot"), this);
    lbNopeOcc = counter(QStringLiteral("lbNopeOcc"), this);
    lbNopeDisp = counter(QStringLiteral("lbNopeDisp"), this);
    lbNSquadre = counter(QStringLiteral("lbNSquadre"), this);
    for (auto [l, caption] : {std::pair{lbNopeTot, "Totali"}, std::pair{lbNopeOcc, "Occupati"},
                              std::pair{lbNopeDisp, "Disponibili"}, std::pair{lbNSquadre, "N.Squadre"}}) {
        auto* c = new QVBoxLayout;
        c->setSpacing(0);
        c->addWidget(l, 0, Qt::AlignHCenter);
        auto* t = new QLabel(QString::fromUtf8(caption), this);
        t->setAlignment(Qt::AlignCenter);
        c->addWidget(t);
        top->addLayout(c);
    }
    top->addStretch();
    // The summary's refresh sits above the summary, so that the row of the
    // teams below keeps room on a laptop screen.
    Button1 = new QPushButton(QStringLiteral("AGGIORNA RIEPILOGO"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    top->addWidget(Button1, 0, Qt::AlignBottom);
    lay->addLayout(top);

    auto* second = new QHBoxLayout;
    Image1 = new QPushButton(QStringLiteral("NUOVA SQUADRA"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    cbVediModificaSquadra = new QComboBox(this);
    cbVediModificaSquadra->setObjectName(QStringLiteral("cbVediModificaSquadra"));
    cbVediModificaSquadra->setMinimumWidth(160);
    eSquadraInLavo = new QLabel(this);
    eSquadraInLavo->setObjectName(QStringLiteral("eSquadraInLavo"));
    eSquadraInLavo->setMinimumWidth(140);
    eSquadraInLavo->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #9CAF88; padding: 2px; font-weight: bold; }"));
    cbTipoLavoro = new QComboBox(this);
    cbTipoLavoro->setObjectName(QStringLiteral("cbTipoLavoro"));
    cbTipoLavoro->setMinimumWidth(140);
    cbAzDOVE = new QComboBox(this);
    cbAzDOVE->setObjectName(QStringLiteral("cbAzDOVE"));
    cbAzDOVE->setMinimumWidth(140);
    second->addWidget(Image1);
    second->addWidget(new QLabel(QStringLiteral("Vedi o Modifica Squadra"), this));
    second->addWidget(cbVediModificaSquadra);
    second->addWidget(new QLabel(QStringLiteral("In lavorazione"), this));
    second->addWidget(eSquadraInLavo);
    second->addSpacing(12);
    second->addWidget(new QLabel(QStringLiteral("TIPO LAVORAZIONE"), this));
    second->addWidget(cbTipoLavoro);
    second->addWidget(new QLabel(QStringLiteral("AZIENDA DOVE"), this));
    second->addWidget(cbAzDOVE);
    second->addStretch();
    lay->addLayout(second);

    auto* cols = new QGridLayout;
    pnlOperatori = cardBox(QStringLiteral("pnlOperatori"), this);
    pnlOperatori->setFixedWidth(kOpW + kBoxMargin);
    sbSquadra = cardBox(QStringLiteral("sbSquadra"), this);
    sbSquadra->setFixedWidth(kOpW + kBoxMargin);
    pnlAtrDisponibile = cardBox(QStringLiteral("pnlAtrDisponibile"), this);
    pnlAtrDisponibile->setFixedWidth(kAtW + kBoxMargin);
    pnlAtrDaUsare = cardBox(QStringLiteral("pnlAtrDaUsare"), this);
    pnlAtrDaUsare->setFixedWidth(kAtW + kBoxMargin);
    clbOpeDisponibili = new QListWidget(this);
    clbSquadra = new QListWidget(this);
    clbAtrDisponibile = new QListWidget(this);
    clbAtrDaUsare = new QListWidget(this);
    clbOpeDisponibili->setObjectName(QStringLiteral("clbOpeDisponibili"));
    clbSquadra->setObjectName(QStringLiteral("clbSquadra"));
    clbAtrDisponibile->setObjectName(QStringLiteral("clbAtrDisponibile"));
    clbAtrDaUsare->setObjectName(QStringLiteral("clbAtrDaUsare"));
    imgAggASquadra = new QPushButton(QStringLiteral("AGGIUNGI A SQUADRA >"), this);
    imgTogliASquadra = new QPushButton(QStringLiteral("< TOGLI DA SQUADRA"), this);
    imgAggAATRDaUsare = new QPushButton(QStringLiteral("AGGIUNGI ATTREZZATURA >"), this);
    imgTogliAATRDaUsare = new QPushButton(QStringLiteral("< TOGLI ATTREZZATURA"), this);
    // Puts the card box and the check list of one column in the same layout.
    // impostaModalitaInserimento shows just one of them, and since a hidden widget takes no room,
    // the visible one gets the full height.
    auto stack = [this](QScrollArea* cards, QListWidget* list, QPushButton* button) {
        auto* w = new QWidget(this);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(cards, 1);
        l->addWidget(list, 1);
        if (button)
            l->addWidget(button);
        return w;
    };
    cols->addWidget(titled(QStringLiteral("OPERATORI DISPONIBILI"), stack(pnlOperatori, clbOpeDisponibili, imgAggASquadra), this), 0, 0);
    cols->addWidget(titled(QStringLiteral("COMPOSIZIONE SQUADRA"), stack(sbSquadra, clbSquadra, imgTogliASquadra), this), 0, 1);
    cols->addWidget(titled(QStringLiteral("ATTREZZATURA DISPONIBILE"),
                           stack(pnlAtrDisponibile, clbAtrDisponibile, imgAggAATRDaUsare), this), 0, 2);
    cols->addWidget(titled(QStringLiteral("ATTREZZATURA DA USARE"), stack(pnlAtrDaUsare, clbAtrDaUsare, imgTogliAATRDaUsare), this),
                    0, 3);
    reSquadre = new QTextEdit(this);
    reSquadre->setObjectName(QStringLiteral("reSquadre"));
    reSquadre->setReadOnly(true);
    reSquadre->setMinimumWidth(220);
    cols->addWidget(titled(QStringLiteral("COMPOSIZIONE SQUADRE"), reSquadre, this), 0, 4);
    // Only the summary's column stretches, so spare window width goes to the text and not to the
    // card columns.
    cols->setColumnStretch(4, 1);
    lay->addLayout(cols, 1);

    for (QListWidget* l : {clbOpeDisponibili, clbSquadra, clbAtrDisponibile, clbAtrDaUsare})
        l->setMinimumHeight(120);

    connect(dtpDaData, &QDateEdit::dateChanged, this, &TfrmProgrammaSquadre::riepilogoOPE);
    connect(tsModoInserimento, &QCheckBox::toggled, this, &TfrmProgrammaSquadre::impostaModalitaInserimento);
    connect(Image1, &QPushButton::clicked, this, &TfrmProgrammaSquadre::nuovaSquadra);
    connect(Button1, &QPushButton::clicked, this, &TfrmProgrammaSquadre::riepilogoOPE);
    // The activated signal comes only from a choice by the user. With currentIndexChanged, the
    // refill in caricaCBSquadra would call creaCaricaSB, which calls caricaCBSquadra again.
    connect(cbVediModificaSquadra, &QComboBox::activated, this,
            [this] { creaCaricaSB(cbVediModificaSquadra->currentText()); });
    connect(imgAggASquadra, &QPushButton::clicked, this, &TfrmProgrammaSquadre::aggiungiASquadra);
    connect(imgTogliASquadra, &QPushButton::clicked, this, &TfrmProgrammaSquadre::togliDASquadra);
    connect(imgAggAATRDaUsare, &QPushButton::clicked, this, &TfrmProgrammaSquadre::aggiungiAATR);
    connect(imgTogliAATRDaUsare, &QPushButton::clicked, this, &TfrmProgrammaSquadre::togliDAATR);

    // This is the size the window returns to when it leaves the maximized state restored below.
    resize(1340, 700);
    if (formSize() & Qt::WindowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Reloads the board's resources each time the program shows the dialog. Spontaneous show events
// come from the window system, for instance when a minimized window is restored, and must not
// start a reload in the middle of the work.
void TfrmProgrammaSquadre::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Makes impostaModalitaInserimento build the cards anew, from the resources about to be
    // loaded.
    m_built = false;
    try {
        const QDate today = Clock::today();
        // Must come before fitCards, which measures the names the board holds. A DbError here
        // skips the rest of the block, so the widths and both combo boxes stay as they were, and
        // the dialog still opens after the message.
        m_board.setResources(boardOperators(today), boardEquipment(today));
        fitCards();
        // Seven work types are kept out of the choice by their fixed ids, so this list has to
        // follow any change of those ids in TIPOLAVO.
        fillIdCombo(cbTipoLavoro, ListSource(QStringLiteral("TIPOLAVO"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                      .where(Where().notIn(QStringLiteral("ID"), {105, 120, 122, 123, 950, 951, 952}))
                                      .orderBy(QStringLiteral("NOME")));
        // Only companies whose TIPO_AZIENDA is PROPRIA or CLIENTE can be chosen as the place of
        // work.
        fillIdCombo(cbAzDOVE, ListSource(QStringLiteral("AZIENDA"))
                                  .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                  .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                    {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}))
                                  .orderBy(QStringLiteral("NOME")));
    } catch (const DbError& x) {
        Prompter::instance().message(x.text(), Prompter::Kind::Error);
    }
    riepilogoOPE();
    impostaModalitaInserimento();
    caricaCBSquadra();
}

// Keeps the window state at every change, so that the constructor can restore it next time; of the
// stored flags it looks only at the maximized one.
void TfrmProgrammaSquadre::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
}

// Refreshes two independent halves. If the database fails, the three counters keep their last
// values, because they are written only after boardCounters has returned.
void TfrmProgrammaSquadre::riepilogoOPE() {
    try {
        const BoardCounters c = boardCounters(dtpDaData->date());
        lbNopeTot->setText(QString::number(c.totali));
        lbNopeOcc->setText(QString::number(c.occupati));
        lbNopeDisp->setText(QString::number(c.disponibili));
    } catch (const DbError& x) {
        Prompter::instance().message(x.text(), Prompter::Kind::Error);
    }
    // Outside the try block on purpose of order: the team count and the summary need only the
    // board in memory and are refreshed even after a database error.
    lbNSquadre->setText(QString::number(m_board.teams().size()));
    reSquadre->setPlainText(m_board.summary(dtpDaData->date()));
}

void TfrmProgrammaSquadre::impostaModalitaInserimento() {
    // The two modes exclude each other: lists and their buttons are visible exactly when the card
    // boxes are hidden.
    const bool table = tsModoInserimento->isChecked();
    for (QListWidget* l : {clbOpeDisponibili, clbSquadra, clbAtrDisponibile, clbAtrDaUsare})
        l->setVisible(table);
    for (QPushButton* b : {imgAggASquadra, imgTogliASquadra, imgAggAATRDaUsare, imgTogliAATRDaUsare})
        b->setVisible(table);
    for (QScrollArea* a : {pnlOperatori, sbSquadra, pnlAtrDisponibile, pnlAtrDaUsare})
        a->setVisible(!table);
    if (table) {
        fillTables();
        return;
    }
    if (!m_built) {
        riposizionaPannelli();
        m_built = true;
    }
}

// Refills all four lists from the board, since one move changes both the list a row leaves and the
// one it enters. Ticks are lost, so the ids must be read beforehand.
void TfrmProgrammaSquadre::fillTables() {
    fillCheckList(clbOpeDisponibili, m_board.tableAvailableOperators(), true);
    fillCheckList(clbSquadra, m_board.tableTeam(), true);
    fillCheckList(clbAtrDisponibile, m_board.tableAvailableEquipment(), false);
    fillCheckList(clbAtrDaUsare, m_board.tableEquipmentToUse(), false);
}

// Any prefix other than OP, SQ and AT lands in the equipment to use, while layOut treats an
// unknown prefix as the team. A new prefix therefore needs its own branch in both.
QScrollArea* TfrmProgrammaSquadre::boxOf(const QString& prefix) const {
    if (prefix == QLatin1String("OP"))
        return pnlOperatori;
    if (prefix == QLatin1String("SQ"))
        return sbSquadra;
    if (prefix == QLatin1String("AT"))
        return pnlAtrDisponibile;
    return pnlAtrDaUsare;
}

// The card describes itself through the cardId and cardPrefix properties: cardOf recognises a card
// by the second, and spostaImmagine reads both to tell the board what to move. The parent owns the
// card, and the card owns its labels.
QFrame* TfrmProgrammaSquadre::makeCard(const QString& prefix, const BoardCard& c, QWidget* parent) {
    const bool ops = isOperatorPrefix(prefix);
    auto* f = new QFrame(parent);
    // The name also serves as the selector in the style below. QLabel derives from QFrame, so a
    // rule for plain QFrame would draw the border round each label too.
    f->setObjectName(cardName(prefix, "_PNL_", c.id));
    f->setProperty("cardId", c.id);
    f->setProperty("cardPrefix", prefix);
    f->setFrameShape(QFrame::StyledPanel);
    // A white card with dark names, whatever the program's style.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #9CAF88; border-radius: 4px; }"
                                    " QFrame#%1 QLabel { color: #1A1A1A; background: transparent; }")
                         .arg(f->objectName()));
    f->setCursor(Qt::OpenHandCursor);
    auto* img = new QLabel(f);
    img->setObjectName(cardName(prefix, "_IMG_", c.id));
    auto* nome = new QLabel(c.nome, f);
    nome->setObjectName(cardName(prefix, "_LBL_Nome_", c.id));
    auto* cognome = new QLabel(c.cognome, f);
    cognome->setObjectName(cardName(prefix, "_LBL_Cognome_", c.id));
    // Operators have the surname in bold and machines the nome. fitCards measures with the same
    // choice, so a change of weight here must be made there as well.
    if (ops) {
        f->resize(cardWidth(true), kOpH);
        img->setGeometry(0, 2, 85, 65);
        nome->setGeometry(kOpLabelX, 14, m_opLabelW, 20);
        cognome->setGeometry(kOpLabelX, 42, m_opLabelW, 20);
        cognome->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    } else {
        f->resize(cardWidth(false), kAtH);
        // Centres the picture on a card that may have been widened: at the least width of 132 it
        // starts at (132 - 112) / 2 = 10, at 170 it starts at 29.
        img->setGeometry((f->width() - kAtImgW) / 2, 7, kAtImgW, 65);
        nome->setGeometry(kAtLabelX, 73, m_atLabelW, 14);
        cognome->setGeometry(kAtLabelX, 87, m_atLabelW, 14);
        nome->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    }
    img->setAlignment(Qt::AlignCenter);
    img->setPixmap(cardPicture(ops, c, img->size()));
    // The labels cover much of the card, so they are watched like the frame itself and a drag can
    // start from the picture or a name.
    for (QWidget* w : std::initializer_list<QWidget*>{f, img, nome, cognome})
        w->installEventFilter(this);
    return f;
}

// Empties one box and builds it again from the board. The old cards are deleted at once, so code
// running inside a card's own event must queue this call, as spostaImmagine does.
void TfrmProgrammaSquadre::layOut(const QString& prefix) {
    QScrollArea* box = boxOf(prefix);
    QWidget* content = box->widget();
    // Direct children only: deleting a card deletes its labels, and a recursive list would go on
    // to pointers that are already gone.
    for (QFrame* old : content->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    for (QLabel* old : content->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    QList<BoardCard> cards;
    // Cards are stacked with gaps of 5. Operator cards, 70 high, stand at 5, 80, 155; in the
    // team's box the title pushes them to 25, 100, 175.
    int top = 5;
    if (prefix == QLatin1String("OP"))
        cards = m_board.availableOperators();
    else if (prefix == QLatin1String("AT"))
        cards = m_board.availableEquipment();
    else if (prefix == QLatin1String("AS"))
        cards = m_board.equipmentToUse();
    else {
        // The open team's box, with its title.
        const QString team = m_board.openTeamName();
        // The box's object name changes with the open team, so it can't be found by a fixed name;
        // boxOf returns the member pointer instead. With no team open the box is left without
        // title or cards.
        box->setObjectName(team.isEmpty() ? QStringLiteral("sbSquadra") : QStringLiteral("pnlSquadra_") + team);
        if (!team.isEmpty()) {
            auto* title = new QLabel(team + QStringLiteral("     ") + dtpDaData->date().toString(QStringLiteral("dd.MM.yyyy")),
                                     content);
            title->setObjectName(QStringLiteral("lbTitoloSquadra_") + team);
            title->setGeometry(5, 3, cardWidth(true), 18);
            title->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 8pt; color: #3E5C2B; }"));
            // A child added to a parent that is already visible stays hidden until it is shown;
            // the same holds for the cards below.
            title->show();
            cards = m_board.team(team);
        }
        top = 25;
    }
    const bool ops = isOperatorPrefix(prefix);
    for (const BoardCard& c : cards) {
        QFrame* f = makeCard(prefix, c, content);
        f->move(5, top);
        f->show();
        top += f->height() + 5;
    }
    // Leaves 5 on each side of the cards and fills at least the viewport's height, so a short
    // column has no scroll bar.
    content->resize(cardWidth(ops) + 10, qMax(top, box->viewport()->height()));
}

// Adds the fixed space left of the names, their room, and the fixed margin at the right, which is
// 196 - 87 - 102 = 7 for operators and 11 for machines. A names' room of 130 gives an operator
// card of 87 + 130 + 7 = 224.
int TfrmProgrammaSquadre::cardWidth(bool operators) const {
    return operators ? kOpLabelX + m_opLabelW + (kOpW - kOpLabelX - kOpLabelW)
                     : kAtLabelX + m_atLabelW + (kAtW - kAtLabelX - kAtLabelW);
}

void TfrmProgrammaSquadre::fitCards() {
    // Every name whole: the names' room is the widest name of its kind (the
    // bold one at its bold width), never less than the card's own.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font()), strong(bold);
    // Measures each name in the weight it is drawn in and adds 2 pixels of slack; with no cards
    // the result is the least width passed in.
    const auto widest = [&](const QList<BoardCard>& cards, bool boldNome, int least) {
        int w = least;
        for (const BoardCard& c : cards) {
            w = qMax(w, (boldNome ? strong : plain).horizontalAdvance(c.nome) + 2);
            w = qMax(w, (boldNome ? plain : strong).horizontalAdvance(c.cognome) + 2);
        }
        return w;
    };
    // Operators already in a team are measured together with the available ones, and likewise the
    // machines on both sides. A card then keeps its width when it crosses, and the two boxes of a
    // kind stay equally wide.
    QList<BoardCard> operators = m_board.availableOperators(), equipment = m_board.availableEquipment();
    for (const QString& t : m_board.teams())
        operators += m_board.team(t);
    equipment += m_board.equipmentToUse();
    m_opLabelW = widest(operators, false, kOpLabelW);
    m_atLabelW = widest(equipment, true, kAtLabelW);
    pnlOperatori->setFixedWidth(cardWidth(true) + kBoxMargin);
    sbSquadra->setFixedWidth(cardWidth(true) + kBoxMargin);
    pnlAtrDisponibile->setFixedWidth(cardWidth(false) + kBoxMargin);
    pnlAtrDaUsare->setFixedWidth(cardWidth(false) + kBoxMargin);
}

void TfrmProgrammaSquadre::riposizionaPannelli() {
    for (const char* p : {"OP", "SQ", "AT", "AS"})
        layOut(QLatin1String(p));
}

QFrame* TfrmProgrammaSquadre::card(const QString& prefix, qint64 id) const {
    return boxOf(prefix)->widget()->findChild<QFrame*>(cardName(prefix, "_PNL_", id));
}

// Climbs from the widget that got the event to the card round it. The cast alone isn't enough,
// because a QLabel is a QFrame too; only the card has the cardPrefix property. Returns null
// outside a card.
QFrame* TfrmProgrammaSquadre::cardOf(QObject* o) const {
    for (QObject* p = o; p; p = p->parent()) {
        auto* f = qobject_cast<QFrame*>(p);
        if (f && f->property("cardPrefix").isValid())
            return f;
    }
    return nullptr;
}

// Follows a drag from press to release in m_drag, m_origin and m_down. Events used for cards end
// here with true; the others go on to QDialog.
bool TfrmProgrammaSquadre::eventFilter(QObject* o, QEvent* e) {
    QFrame* c = nullptr;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if ((c = cardOf(o)) && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_drag = c;
            m_origin = c->pos();
            // Global coordinates are needed because the card moves under the pointer, which would
            // shift positions relative to it. A card at (5, 80) pressed at (400, 300) and dragged
            // to (460, 310) goes to (65, 90).
            m_down = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            // Keeps the dragged card above its neighbours, which share the same parent.
            c->raise();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_drag && cardOf(o) == m_drag) {
            const QPoint now = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            m_drag->move(m_origin + now - m_down);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_drag && cardOf(o) == m_drag) {
            QFrame* d = m_drag;
            // The drag ends before the drop is handled, so no later move event can act on a card
            // that is waiting to be deleted.
            m_drag = nullptr;
            spostaImmagine(d, false);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if ((c = cardOf(o))) {
            // Qt sends the second press of a double click as this event, and a release follows it.
            // With m_drag null that release is ignored and the card isn't handled twice.
            m_drag = nullptr;
            spostaImmagine(c, true);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

// Decides from the card's position, the width of its box and whether a team is open if the card
// has crossed, then lets the board make the move. The prefix is the side it comes from.
bool TfrmProgrammaSquadre::spostaImmagine(QWidget* cardWidget, bool doubleClick) {
    const QString prefix = cardWidget->property("cardPrefix").toString();
    const qint64 id = cardWidget->property("cardId").toLongLong();
    const int boxWidth = boxOf(prefix)->viewport()->width();
    const bool crosses = boardCardCrosses(prefix, cardWidget->x(), cardWidget->width(), boxWidth, doubleClick,
                                          !m_board.openTeamName().isEmpty());
    // The board is asked only if the card crossed, and it may still refuse; in both cases the old
    // box is laid out again, which undoes the drag.
    if (!crosses || !m_board.moveAcross(prefix, id)) {
        // Back where it was (laid out after the event that holds the card).
        QMetaObject::invokeMethod(this, [this, prefix] { layOut(prefix); }, Qt::QueuedConnection);
        return false;
    }
    // Lay out later: the card that was pressed is deleted.
    QMetaObject::invokeMethod(
        this,
        [this, prefix] {
            // A move changes both boxes of its kind, the one left and the one entered, while the
            // other kind is untouched.
            const bool ops = isOperatorPrefix(prefix);
            layOut(ops ? QStringLiteral("OP") : QStringLiteral("AT"));
            layOut(ops ? QStringLiteral("SQ") : QStringLiteral("AS"));
            riepilogoOPE();
        },
        Qt::QueuedConnection);
    // The card lives on until the queued layout runs, so it is hidden now to keep it from
    // lingering where it was dropped.
    cardWidget->hide();
    return true;
}

// Lets the user pick a known team or type a new name. Each entry carries its position from 1 as
// its attached string, and the answer is put together as "number;name" for boardTeamFromChoice.
void TfrmProgrammaSquadre::nuovaSquadra() {
    CustomDialog dlg(this);
    dlg.lbSel->setText(QStringLiteral("GESTIONE SQUADRE"));
    dlg.reSel->setPlainText(QStringLiteral("SELEZIONA  O  SCRIVI\r\n   Il nome della Squadra\r\n   da Modificare o Creare  "));
    dlg.Visualizza = QStringLiteral("DOCUMENTI");
    dlg.cbSel->clear();
    const QStringList names = boardTeamChoices(m_board.teams(), plannedTeamNames());
    for (int i = 0; i < names.size(); ++i) {
        dlg.cbSel->addItem(names[i]);
        setStringObject(dlg.cbSel, i, QString::number(i + 1));
    }
    // Typing must be possible for a new team. NoInsert keeps Enter from adding the typed text to
    // the list, where findText would then take it for a known one.
    dlg.cbSel->setEditable(true);
    dlg.cbSel->setInsertPolicy(QComboBox::NoInsert);
    dlg.cbSel->setCurrentIndex(-1);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString typed = dlg.cbSel->currentText().trimmed();
    // The default search is for the whole text and respects case. The second entry "Squadra B"
    // gives "2;Squadra B", while "squadra b" isn't found and gives "-1;squadra b".
    const int i = dlg.cbSel->findText(typed);
    const QString risultato = typed.isEmpty() ? QString()
                              : i >= 0        ? stringObject(dlg.cbSel, i) + QLatin1Char(';') + typed
                                              : QStringLiteral("-1;") + typed;
    const QString name = boardTeamFromChoice(risultato);
    if (!name.isEmpty())
        creaCaricaSB(name);
}

// Opens the team and refreshes what depends on it. A name that boardTeamName reduces to nothing
// leaves everything as it was. openTeam must come first, because the label, the team's box and the
// combo box all read the open team from the board.
void TfrmProgrammaSquadre::creaCaricaSB(const QString& name) {
    if (boardTeamName(name).isEmpty())
        return;
    m_board.openTeam(name);
    eSquadraInLavo->setText(m_board.openTeamName());
    layOut(QStringLiteral("SQ"));
    caricaCBSquadra();
    riepilogoOPE();
}

// Joins the teams of this window with the planned ones from the database. If that query fails, the
// teams on the board can still be chosen; if there are no names at all, the combo box stays empty
// after a message.
void TfrmProgrammaSquadre::caricaCBSquadra() {
    cbVediModificaSquadra->clear();
    QStringList planned;
    try {
        planned = plannedTeamNames();
    } catch (const DbError& x) {
        Prompter::instance().message(x.text(), Prompter::Kind::Error);
    }
    const QStringList names = boardTeamChoices(m_board.teams(), planned);
    if (names.isEmpty()) {
        showMessage(QString::fromUtf8(kBoardNoTeams));
        return;
    }
    cbVediModificaSquadra->addItems(names);
    // indexOf gives -1 when no listed name is the open team, and qMax turns that into the first
    // entry. This only displays a name; it opens no team.
    cbVediModificaSquadra->setCurrentIndex(qMax(0, names.indexOf(m_board.openTeamName())));
}

// The board answers with a text when it refuses and with an empty string when it accepts. The
// ticked ids are read before fillTables, which clears the ticks in either case; the three methods
// below work the same way on their own lists.
void TfrmProgrammaSquadre::aggiungiASquadra() {
    const QString refusal = m_board.addToTeam(checkedIds(clbOpeDisponibili));
    if (!refusal.isEmpty())
        showMessage(refusal);
    fillTables();
}

void TfrmProgrammaSquadre::togliDASquadra() {
    const QString refusal = m_board.removeFromTeam(checkedIds(clbSquadra));
    if (!refusal.isEmpty())
        showMessage(refusal);
    fillTables();
}

void TfrmProgrammaSquadre::aggiungiAATR() {
    const QString refusal = m_board.addEquipment(checkedIds(clbAtrDisponibile));
    if (!refusal.isEmpty())
        showMessage(refusal);
    fillTables();
}

void TfrmProgrammaSquadre::togliDAATR() {
    const QString refusal = m_board.removeEquipment(checkedIds(clbAtrDaUsare));
    if (!refusal.isEmpty())
        showMessage(refusal);
    fillTables();
}

} // namespace orv::workforce::ops
