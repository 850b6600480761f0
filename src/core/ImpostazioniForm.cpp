/*
 * Runs the settings window: fills its controls from the stored options, reacts to the user and
 * writes the options back. The constructor builds the controls, ties some of them to option names
 * in a binding table and then loads one snapshot of values. From there data leaves by three ways:
 * handlers that write an option at once, m_closeValues and m_slots, which done() writes at the
 * first close, and the login password, held in m_newAccountPassword until saveChanges(). Stored
 * passwords are not put back into their fields. The painted on/off switch that the window uses is
 * also implemented here.
 */
#include "ImpostazioniForm.h"
#include "base/Decimal.h"

#include "DesktopStartup.h"
#include "WindowPlacement.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "toolkit/window/KeptStates.h"
#include "CoreOptions.h"
#include "Styles.h"

#include <QKeyEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>


namespace orv {

namespace {

// The window's state carries over to its next opening in this run.
Qt::WindowStates& lastWindowState() { return keptWindowState("Impostazioni"); }

// A coordinate as the database gives it at high precision ("45.8545160")
// written with a decimal comma and without trailing zeros.
QString coordinateText(const QVariant& v) {
    // A place without coordinates gives an empty text, so its field stays blank instead of showing
    // a zero.
    if (!v.isValid() || v.isNull())
        return {};
    // The zeros go while the text still has its decimal point, and the comma comes last:
    // "7.1000000" becomes "7.1" and then "7,1".
    return Decimal::withoutTrailingZeros(v.toString().trimmed()).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// ---- ToggleSwitch -----------------------------------------------------------------------

ToggleSwitch::ToggleSwitch(const QString& onText, const QString& offText, QWidget* parent)
    : QAbstractButton(parent), m_on(onText), m_off(offText) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Strong focus accepts both Tab and a click, so the switch can also be worked from the
    // keyboard with Space.
    setFocusPolicy(Qt::StrongFocus);
    // The captions are painted by paintEvent() and not set as the button's text, so the accessible
    // name has to carry the current one to screen readers.
    connect(this, &QAbstractButton::toggled, this, [this] {
        setAccessibleName(isChecked() ? m_on : m_off);
        update();
    });
}

// The width is 40 pixels for the track with its focus outline, a gap of 8, the wider of the two
// captions and 4 to spare, so toggling does not change the size. With captions of 30 and 45 pixels
// it is 40 + 8 + 45 + 4 = 97.
QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics fm(font());
    const int w = std::max(fm.horizontalAdvance(m_on), fm.horizontalAdvance(m_off));
    return {40 + 8 + w + 4, std::max(22, fm.height() + 6)};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The track is 38 by 20, centred in height and starting at x = 1; the spare pixel leaves room
    // for the focus outline, which is drawn one pixel further out on each side.
    const QRectF track(1, (height() - 20) / 2.0, 38, 20);
    const QColor on = pal.color(QPalette::Highlight);
    const QColor off = pal.color(QPalette::Mid);
    p.setPen(Qt::NoPen);
    // A disabled switch takes the lightened "off" colour in both states; the knob's side and the
    // caption still tell them apart.
    p.setBrush(isEnabled() ? (isChecked() ? on : off) : off.lighter(120));
    p.drawRoundedRect(track, 10, 10);
    // The knob is 16 wide and keeps 2 pixels from the track's end. The track runs from 1 to 39, so
    // the knob starts at 39 - 18 = 21 when on and at 1 + 2 = 3 when off.
    const double x = isChecked() ? track.right() - 18 : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, 16, 16));
    if (hasFocus()) {
        p.setPen(QPen(on, 1.2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), 11, 11);
    }
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The text starts at 48, the 40 + 8 that sizeHint() reserves; change both together or the
    // caption gets cut.
    p.drawText(QRectF(48, 0, width() - 48, height()), Qt::AlignVCenter | Qt::AlignLeft, isChecked() ? m_on : m_off);
}

// ---- ImpostazioniForm -------------------------------------------------------------------------

ImpostazioniForm::ImpostazioniForm(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmImpostazioni"));
    setWindowTitle(QStringLiteral("Impostazioni"));
    // The controls must exist before anything below: the binding table, the captions and
    // loadValues() all use their pointers.
    buildUi();
    // Every field is an option's value: it takes what an option holds.
    binding().setStore(FieldStore{[this](const QString& f) { return m_closeValues.value(f); },
                                  [this](const QString& f, const QVariant& v) { m_closeValues.insert(f, v); },
                                  [](const QString&) { return optionColumn(); }});
    // These names are the keys of m_closeValues. loadValues() fills the map under them and done()
    // reads them back, so a name must be spelled the same in all three places; a key that is
    // missing reads as an empty value.
    binding()
        .add({QStringLiteral("KgRame7Anni"), eMaxRame, FieldType::Text})
        .add({QStringLiteral("Animazione"), tsAnimazione, FieldType::Boolean})
        .add({QStringLiteral("PEC_Host"), ePECHost})
        .add({QStringLiteral("PEC_Port"), cbPECPort, FieldType::Text, {}, -1, QString::fromLatin1(kIntegerKeys)})
        .add({QStringLiteral("PEC_Username"), ePECUsername})
        .add({QStringLiteral("PEC_MailMitt"), ePECEmailMittente})
        .add({QStringLiteral("PEC_MailDest"), ePECEmailDestinatario})
        .add({QStringLiteral("WebNavigator"), tsWebNavigator, FieldType::Boolean});
    // The fields written as options at once, and the password kept encrypted.
    for (QLineEdit* e : {eMailAccount, ePECAccount, ePWDRisorseUmane})
        bindTextToOption(e);
    limitText(ePECPassword, Options::kSecretTextLength);
    // Every field is named in a refusal by its caption on screen, never by
    // the store's column.
    const std::pair<QWidget*, const char*> captions[] = {
        {eMailAccount, "Mail"},           {ePECAccount, "PEC"},
        {eServer_Password, "Password"},   {ePECHost, "Host"},
        {cbPECPort, "Porta"},             {ePECUsername, "Username"},
        {ePECPassword, "Password"},       {ePECEmailMittente, "Mail Mittente"},
        {ePECEmailDestinatario, "Mail Destinatario"},
        {ePWDRisorseUmane, "Password"},   {eMaxRame, "Kg Rame"},
        {eMinEntrata, "Tolleranza ENTRATA (min)"},
        {eMinUscita, "Tolleranza USCITA (min)"}};
    // buildUi() gives some of these fields a caption of their own through holdFigure(); the
    // tolerances' calls below take theirs from textCaption(), so this loop has to come first.
    for (const auto& [control, text] : captions)
        setTextCaption(control, QString::fromUtf8(text));
    // The tolerances are whole minutes and the hidden programmed works'
    // figures whole numbers, each written to its option: held by the
    // toolkit (after their own validators).
    for (QLineEdit* e : {eMinEntrata, eMinUscita})
        holdFigure(e, 0, textCaption(e));
    const std::pair<QSpinBox*, const char*> spins[] = {
        {seOregg, "Ore al giorno"}, {seGGPrimaLavProg, "Giorni prima"}, {seGGDopoLavProg, "Giorni dopo"}};
    for (const auto& [spin, text] : spins)
        bindSpinToColumn(spin, optionColumn(), QString::fromUtf8(text));
    // Comes after the binding table is complete, because loadRecord(), called in there, works
    // through that table.
    loadValues();
    // All the groups at once where the screen has room for them.
    const QSize whole = m_scroll->widget()->sizeHint() + QSize(24 + m_scroll->verticalScrollBar()->sizeHint().width(),
                                                               24 + 10 + btConferma->sizeHint().height() + 4);
    // The size asked for is the page's own plus what buildUi() puts around it: 24 for the left and
    // right margins of 12 and a scroll bar in width; 24 for the top and bottom margins, the
    // spacing of 10, the button row and 4 to spare in height.
    placeOnScreen(this, whole, owner);
    setWindowState(lastWindowState());
}

ImpostazioniForm::~ImpostazioniForm() = default;

// Meant to run once, from the constructor: the place, company and crop boxes are added to without
// being emptied first, so a second call would list their entries twice.
void ImpostazioniForm::loadValues() {
    // The spin boxes signal a change also when the program sets them; while this flag is up their
    // handlers write nothing. The other handlers hang on signals that come from the user's own
    // action and need no flag.
    m_loading = true;
    const ImpostazioniLogic::State s = ImpostazioniLogic::load();

    // A stored text that the list does not have leaves the box on its present item instead of
    // emptying it.
    auto select = [](QComboBox* cb, const QString& text) {
        const int i = cb->findText(text);
        if (i >= 0)
            cb->setCurrentIndex(i);
    };
    select(cbStili, s.stileForm);
    if (!s.stileIcone.isEmpty())
        select(cbStileIcone, s.stileIcone);
    if (!s.stileIconeSEL.isEmpty())
        select(cbStileIconeSEL, s.stileIconeSEL);

    // Places of the account.
    cbFilterByLuogo->addItem(QString());
    // A failed read is reported and the window still opens, with the places read so far, or just
    // the blank one.
    try {
        const auto places = ListSource(QStringLiteral("LUOGO"))
                                .distinct(false)
                                .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .extra({QStringLiteral("LAT"), QStringLiteral("LNG")})
                                .rows();
        // Each item carries the place's ID as its normal data and the latitude and longitude,
        // already as display text, in the two roles after it. meteoPlaceChosen() reads the same
        // roles, so choosing a place needs no further query.
        for (const QVariantList& r : places) {
            cbFilterByLuogo->addItem(r.value(1).toString(), r.value(0));
            const int i = cbFilterByLuogo->count() - 1;
            cbFilterByLuogo->setItemData(i, coordinateText(r.value(2)), Qt::UserRole + 1);
            cbFilterByLuogo->setItemData(i, coordinateText(r.value(3)), Qt::UserRole + 2);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    if (s.luogoMeteo.isValid()) {
        // The result is -1 for a place no longer in the list, and item 0 is the blank one, so just
        // an index above 0 names a real place.
        const int i = cbFilterByLuogo->findData(s.luogoMeteo.toLongLong());
        if (i > 0) {
            cbFilterByLuogo->setCurrentIndex(i);
            dbLAT->setText(cbFilterByLuogo->itemData(i, Qt::UserRole + 1).toString());
            dbLNG->setText(cbFilterByLuogo->itemData(i, Qt::UserRole + 2).toString());
        }
    }
    if (!s.ggMeteo.isEmpty())
        select(cbGGMeteo, s.ggMeteo);
    // An empty option leaves the default that buildUi() has set; converting it would give 0, which
    // for the hours is outside the range of 1 to 12.
    if (!s.oreGGLavorazione.isEmpty())
        seOregg->setValue(s.oreGGLavorazione.toInt());
    if (!s.ggPrimaLavProg.isEmpty())
        seGGPrimaLavProg->setValue(s.ggPrimaLavProg.toInt());
    if (!s.ggDopoLavProg.isEmpty())
        seGGDopoLavProg->setValue(s.ggDopoLavProg.toInt());
    eMailAccount->setText(s.mailAccount);
    ePECAccount->setText(s.pecAccount);
    eMinEntrata->setText(s.minTolleranzaEnt);
    eMinUscita->setText(s.minTolleranzaUsc);
    // Setting a switch from code emits toggled but not clicked, and the writing handlers listen to
    // clicked, so showing the stored state does not store it again.
    tsVisSTDemo->setChecked(s.stazioneDemo);
    tsArrotonda->setChecked(s.arrotonda);
    // Reads the two tolerances and the rounding switch from their controls, so it has to follow
    // the lines that fill them.
    setInfoRU();

    // Companies and crops of the planned works.
    cbAzLavoProg->addItem(QString());
    // Both lists share one try: when the companies cannot be read, the crops are skipped too,
    // along with their fixed entries.
    try {
        const auto companies = ListSource(QStringLiteral("AZIENDA"))
                                   .distinct(false)
                                   .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                   .rows();
        for (const QVariantList& r : companies)
            cbAzLavoProg->addItem(r.value(1).toString(), r.value(0));
        const auto crops = ListSource(QStringLiteral("TIPO_COLTURA"))
                               .distinct(false)
                               .columns(QStringLiteral("NOME"))
                               .orderBy(QStringLiteral("NOME"))
                               .rows();
        // The blank item and two fixed crops come first; the table's crops follow in name order,
        // and the search below keeps a VITE in the table from being listed twice.
        cbColturaLavo->addItems({QString(), QStringLiteral("VITE"), QStringLiteral("OLIVO")});
        for (const QVariantList& r : crops) {
            const QString n = r.value(0).toString().trimmed();
            if (cbColturaLavo->findText(n) < 0)
                cbColturaLavo->addItem(n);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    const int az = cbAzLavoProg->findData(s.azLavoProg.toLongLong());
    // An unknown company gives -1 and ends on the blank item 0.
    cbAzLavoProg->setCurrentIndex(az > 0 ? az : 0);
    select(cbColturaLavo, s.colturaLavProg);
    showPlacePicture();

    ePWDRisorseUmane->clear();
    // The window keeps just the fact that a password is stored. The field stays empty and its
    // placeholder tells the user so; setRUVisibili() uses the flag to restore that hint.
    m_hrPasswordStored = s.hrPasswordStored;
    tsRUVisibili->setChecked(s.ruVisibili);
    // The password and its button show just while the human resources part is hidden. This repeats
    // the rule of setRUVisibili(), which cannot be called here because it also writes the option.
    for (QWidget* w : QList<QWidget*>{ePWDRisorseUmane, lbPwdRU, imgRU})
        w->setVisible(!s.ruVisibili);
    ePWDRisorseUmane->setPlaceholderText(m_hrPasswordStored ? QStringLiteral("memorizzata (digitare per cambiarla)")
                                                            : QString());

    // m_slots holds the accepted texts and is what done() writes; the boxes merely show it. Slots
    // count from 1 and the list from 0.
    m_slots = s.homeSlots;
    for (int i = 1; i <= ImpostazioniLogic::kSlots; ++i)
        showSlot(i, m_slots.value(i - 1));
    ePECPassword->clear();
    ePECPassword->setPlaceholderText(s.pecPasswordStored ? QStringLiteral("memorizzata (digitare per cambiarla)")
                                                         : QString());
    // The values written when the window closes, through its binding table.
    m_closeValues = {{QStringLiteral("KgRame7Anni"), s.kgRame},
                     {QStringLiteral("Animazione"), s.animazione},
                     {QStringLiteral("PEC_Host"), s.pecHost},
                     {QStringLiteral("PEC_Port"), s.pecPort},
                     {QStringLiteral("PEC_Username"), s.pecUsername},
                     {QStringLiteral("PEC_MailMitt"), s.pecMailMitt},
                     {QStringLiteral("PEC_MailDest"), s.pecMailDest},
                     {QStringLiteral("WebNavigator"), s.explorer}};
    // The binding reads its values through the store set in the constructor, that is from
    // m_closeValues, so the map must be filled first.
    loadRecord();
    // Gives the port field a value to fall back on before the user has typed one.
    m_pecPort = s.pecPort.trimmed();

    eServer_UserName->setText(s.accountUserName);
    eServer_Password->clear();
    m_loading = false;
}

// Shows a text in a slot's box and picture without touching m_slots. A slot outside the boxes
// built gives a null pointer and is ignored; the pictures are added together with the boxes, so
// one check covers both.
void ImpostazioniForm::showSlot(int slot, const QString& text) {
    QComboBox* cb = cbH.value(slot - 1);
    QLabel* img = imgH.value(slot - 1);
    if (!cb)
        return;
    {
        // Keeps the box from announcing an index change that comes from the program and not from
        // the user.
        const QSignalBlocker block(cb);
        const int i = cb->findText(text);
        // A text the box does not offer falls back to its first item, while the picture below
        // still follows the text itself.
        cb->setCurrentIndex(i >= 0 ? i : 0);
    }
    const QString path = ImpostazioniLogic::slotPicturePath(text);
    // An unknown or missing picture sets an empty pixmap, which removes the one of the slot's
    // former choice.
    img->setPixmap(path.isEmpty() || !QFile::exists(path) ? QPixmap() : QPixmap(path));
}

// The logic decides whether the choice stands. When it refuses, the box already shows the new
// text, so the accepted one from m_slots is put back.
void ImpostazioniForm::selectSlot(int slot, const QString& text) {
    if (ImpostazioniLogic::selectSlot(m_slots, slot, text))
        showSlot(slot, text);
    else
        showSlot(slot, m_slots.value(slot - 1));
}

// Replaces all the slots in memory and shows them; closing the window stores m_slots, and a single
// slot can still be changed before that.
void ImpostazioniForm::CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode mode) {
    m_slots = ImpostazioniLogic::loadSlots(mode);
    for (int i = 1; i <= ImpostazioniLogic::kSlots; ++i)
        showSlot(i, m_slots.value(i - 1));
}

// The index is the position in the preset box, which buildUi() fills in the order of pecPresets();
// the two must stay in step.
void ImpostazioniForm::applyPreset(int index) {
    const QVector<PecPreset>& presets = ImpostazioniLogic::pecPresets();
    if (index < 0 || index >= presets.size())
        return;
    const PecPreset& p = presets[index];
    switch (p.kind) {
    case PecPreset::Kind::Keep:
        return;
    case PecPreset::Kind::Clear:
        ePECHost->clear();
        cbPECPort->setCurrentText(QString());
        // Changing the box from code does not end an edit, so the port's own handler does not run
        // and the remembered port is updated by hand. Otherwise a later refusal would bring back
        // the old one.
        m_pecPort.clear();
        ePECEmailDestinatario->clear();
        ePECEmailMittente->clear();
        ePECUsername->clear();
        ePECPassword->clear();
        ePECPassword->setPlaceholderText(QString());
        // An empty password field alone cannot be told from one left untouched, so this flag tells
        // done() that the stored password was cleared. Typing a new one takes the flag back.
        m_pecPasswordCleared = true;
        return;
    case PecPreset::Kind::Fill:
        // User name, sender and password belong to the user and not to the provider, so this case
        // leaves them alone.
        ePECHost->setText(p.host);
        cbPECPort->setCurrentText(p.port);
        m_pecPort = p.port;
        ePECEmailDestinatario->setText(p.recipient);
        return;
    }
}

// Runs on the user's click and writes the option at once. Clearing the field also resets its
// modified mark, so a half-typed password is not stored by done() afterwards.
void ImpostazioniForm::setRUVisibili(bool on) {
    ePWDRisorseUmane->clear();
    for (QWidget* w : QList<QWidget*>{ePWDRisorseUmane, lbPwdRU, imgRU})
        w->setVisible(!on);
    ImpostazioniLogic::setHrVisible(on);
    // Once the part is visible the window no longer counts on a stored password: hiding it again
    // shows an empty field without the "memorizzata" hint.
    if (on)
        m_hrPasswordStored = false;
    ePWDRisorseUmane->setPlaceholderText(m_hrPasswordStored ? QStringLiteral("memorizzata (digitare per cambiarla)")
                                                            : QString());
}

void ImpostazioniForm::setInfoRU() {
    const bool mat = tsArrotonda->isChecked();
    const QString color = mat ? QStringLiteral("#ff9800") : QStringLiteral("#ffeb3b");
    QString html = QStringLiteral("<div style='color:%1; font-family:monospace; white-space:pre'>").arg(color);
    // The lines are plain text going into HTML, so they are escaped; the pre style of the
    // surrounding block keeps their spaces and thus their columns.
    for (const QString& line : ImpostazioniLogic::infoRuLines(mat, int(figureOf(eMinEntrata).value.toInteger()),
                                                                int(figureOf(eMinUscita).value.toInteger())))
        html += line.toHtmlEscaped() + QStringLiteral("<br>");
    html += QStringLiteral("</div>");
    reInfoRU->setHtml(html);
}

void ImpostazioniForm::showPlacePicture() {
    const QVariant id = cbFilterByLuogo->currentData();
    imgLuogo->clear();
    // The blank item has no ID, so the picture just cleared stays empty.
    if (!id.isValid() || id.toLongLong() <= 0)
        return;
    const QString path = ImpostazioniLogic::imageDbPath(accountUtente(), QStringLiteral("LUOGO"), 0, id.toLongLong(),
                                                        QStringLiteral("IMG1"), QStringLiteral("png"));
    QPixmap pm;
    // The picture is fitted into the label without distortion: in the label's 96 by 64 a picture
    // of 200 by 100 becomes 96 by 48.
    if (!path.isEmpty() && pm.load(path))
        imgLuogo->setPixmap(pm.scaled(imgLuogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ImpostazioniForm::meteoPlaceChosen() {
    const int i = cbFilterByLuogo->currentIndex();
    const QVariant id = cbFilterByLuogo->currentText().isEmpty() ? QVariant() : cbFilterByLuogo->currentData();
    dbLAT->setText(i > 0 ? cbFilterByLuogo->itemData(i, Qt::UserRole + 1).toString() : QString());
    dbLNG->setText(i > 0 ? cbFilterByLuogo->itemData(i, Qt::UserRole + 2).toString() : QString());
    // The coordinates are handed over from the two fields, so these must be filled first. The
    // blank item passes an invalid ID and two empty texts.
    ImpostazioniLogic::setMeteoPlace(id, dbLAT->text(), dbLNG->text());
    showPlacePicture();
}

void ImpostazioniForm::allineaImmagini() {
    QStringList ticked;
    for (int i = 0; i < clbAllineaImg->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(clbAllineaImg->itemWidget(clbAllineaImg->item(i))); box && box->isChecked())
            ticked << box->text();
    if (ticked.isEmpty()) {
        Prompter::instance().message(
            QStringLiteral("Nessuna tabella selezionata: spuntare le tabelle di cui allineare le immagini."));
        return;
    }
    if (!ImpostazioniLogic::hasStorageFetch()) {
        Prompter::instance().message(
            QStringLiteral("Archivio web delle immagini non disponibile: allineamento non eseguito."),
            Prompter::Kind::Warning);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImpostazioniLogic::allineaImmagini(ticked, [this](const QString& table, const QString& row) {
        lbTB->setText(table);
        lbNDI->setText(row);
        // The work runs inside this handler, with no return to the message loop between rows;
        // repaint() draws at once, where update() would wait for the end.
        repaint();
    });
    QApplication::restoreOverrideCursor();
    lbTB->setText(QStringLiteral("...."));
    lbNDI->setText(QStringLiteral("...."));
    Prompter::instance().message(QStringLiteral("Allineamento Immagini Concluso."));
}

void ImpostazioniForm::saveChanges() {
    // The login password joins the confirmation: a failure keeps the window open.
    if (eServer_Password->isModified() && !eServer_Password->text().isEmpty())
        m_newAccountPassword = eServer_Password->text();
    if (!m_newAccountPassword.isEmpty()) {
        // The password is forgotten after the call, not before: if the call throws, it is still
        // held and hasPendingChanges() still answers true.
        ImpostazioniLogic::changeAccountPassword(m_newAccountPassword);
        m_newAccountPassword.clear();
        eServer_Password->clear();
    }
}

bool ImpostazioniForm::hasPendingChanges() const {
    // Text still in the field counts too, even before leaving the field has moved it to
    // m_newAccountPassword.
    return !m_newAccountPassword.isEmpty() || !eServer_Password->text().isEmpty();
}

void ImpostazioniForm::done(int r) {
    if (!m_closed) {
        // A further call goes straight to the base class, so the values are written once however
        // often the window is told to close.
        m_closed = true;
        // Catches a password typed but not yet stored by leaving the field; that handler resets
        // the modified mark, so the same password is not written twice.
        if (ePWDRisorseUmane->isModified() && !ePWDRisorseUmane->text().isEmpty() && !tsRUVisibili->isChecked())
            ImpostazioniLogic::setHrPassword(ePWDRisorseUmane->text());
        // Brings the bound fields into m_closeValues. The two helpers below read that map, so this
        // has to come first.
        binding().toStore();
        auto text = [this](const char* key) { return m_closeValues.value(QLatin1String(key)).toString(); };
        // A switch the user did not touch keeps the value it was shown with,
        // a boolean; one he moved holds the stored text "TRUE"/"FALSE".
        auto on = [this](const char* key) {
            const QVariant v = m_closeValues.value(QLatin1String(key));
            return v.typeId() == QMetaType::Bool ? v.toBool()
                                                 : v.toString().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        };
        ImpostazioniLogic::CloseValues v;
        v.kgRame = text("KgRame7Anni");
        v.homeSlots = m_slots;
        v.animazione = on("Animazione");
        v.pecHost = text("PEC_Host");
        v.pecPort = text("PEC_Port");
        // A port still refused keeps the one the field last took.
        if (const QString no = ImpostazioniLogic::portRefusal(v.pecPort); !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            // The window can close without the port field having been left, so the check of its
            // handler is repeated here. With 465 accepted and 70000 typed last, 465 is written.
            v.pecPort = m_pecPort;
        }
        v.pecUsername = text("PEC_Username");
        v.pecPasswordTyped = ePECPassword->text();
        v.pecPasswordCleared = m_pecPasswordCleared;
        v.pecMailMitt = text("PEC_MailMitt");
        v.pecMailDest = text("PEC_MailDest");
        v.explorer = on("WebNavigator");
        ImpostazioniLogic::writeOnClose(v);
    }
    EditorForm::done(r);
}

void ImpostazioniForm::changeEvent(QEvent* e) {
    // Keeps just the maximized bit, as WindowNoState is zero. A window minimized from maximized is
    // remembered as maximized, and the next one does not open minimized.
    if (e->type() == QEvent::WindowStateChange)
        lastWindowState() = windowState() & (Qt::WindowMaximized | Qt::WindowNoState);
    EditorForm::changeEvent(e);
}

bool ImpostazioniForm::eventFilter(QObject* o, QEvent* e) {
    if ((o == eMinEntrata || o == eMinUscita) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            QToolButton* b = o == eMinEntrata ? (key == Qt::Key_Up ? SpinButton1Up : SpinButton1Down)
                                              : (key == Qt::Key_Up ? SpinButton2Up : SpinButton2Down);
            // The arrow keys go through the button's click, so they step, store and refresh
            // exactly as the buttons do. Returning true keeps the key from the edit field.
            b->click();
            return true;
        }
    }
    // The other half of the "show password" button: a click makes the text readable, and moving
    // the mouse off the button hides it again.
    if (o == imgRU && e->type() == QEvent::Leave)
        ePWDRisorseUmane->setEchoMode(QLineEdit::Password);
    return EditorForm::eventFilter(o, e);
}

} // namespace orv
