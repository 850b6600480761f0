/*
 * Edits a print layout in a window: an outline of its bands and elements, a form for the selected
 * element, a preview and the layout's JSON text. A change from the form, the text tab or a file
 * becomes JSON and goes through commit(), which loads it anew and refills the text, the outline
 * and the preview. commit() raises m_modified; the callers that have just loaded or saved lower
 * it, and maybeSave() asks about it before a layout is dropped. The selection is kept as a band
 * key and an index, not a pointer, because commit() replaces the elements.
 */
#include "ReportDesigner.h"
#include "toolkit/files/Files.h"

#include "ReportModule.h"
#include "base/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv::reports {

namespace {

// The outline reads these labels with fromLatin1, so they must stay plain ASCII: an accented
// letter stored as UTF-8 would show as two characters.
const char* typeName(Element::Type t) {
    switch (t) {
    case Element::Type::Text: return "Testo";
    case Element::Type::Field: return "Campo";
    case Element::Type::Expression: return "Espressione";
    case Element::Type::Total: return "Totale";
    case Element::Type::Line: return "Linea";
    case Element::Type::Rect: return "Rettangolo";
    case Element::Type::Picture: return "Immagine";
    }
    return "";
}

// What the outline and the form's content box show for an element. A picture shows its file, or
// its field when it names no file; lines and rectangles have no content and give an empty string.
QString contentOf(const Element& e) {
    switch (e.type) {
    case Element::Type::Text: return e.text;
    case Element::Type::Field: return e.field;
    case Element::Type::Expression:
    case Element::Type::Total: return e.exprText;
    case Element::Type::Picture: return e.file.isEmpty() ? e.field : e.file;
    default: return {};
    }
}

// Must itself pass the loader, as the constructor parses it without catching LayoutError. An A4
// page is 210 mm wide and the side margins take 10 each, which leaves 190: the title spans it all,
// and the page number, at 130 and 60 wide, ends flush with its right edge.
const QByteArray kEmptyLayout = R"({
  "format": "orvantia-report", "version": 1, "name": "Nuova stampa",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "bands": {
    "title": {"height": 15, "elements": [{"type": "text", "x": 0, "y": 0, "w": 190, "h": 10, "text": "TITOLO", "font": {"size": 14, "bold": true}}]},
    "detail": {"height": 5, "elements": []},
    "pageFooter": {"height": 8, "elements": [{"type": "expression", "x": 130, "y": 2, "w": 60, "h": 5, "expr": "\"Pagina \" & $PAGE & \" di \" & $PAGES", "align": "right"}]}
  }
})";

} // namespace

// The order matters: the preview widget is built on the printer, so the printer comes first, and
// commit() writes into the text, outline and preview, so buildUi() comes before it. The flag is
// lowered last because commit() raises it, and an untouched new layout should not ask to be saved.
ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Modelli di stampa"));
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(kEmptyLayout));
    buildUi();
    commit(kEmptyLayout);
    m_modified = false;
}

ReportDesigner::~ReportDesigner() = default;

// The signals are connected after the widgets are filled: adding the first items to the alignment
// box already changes its current index, which would otherwise call applyForm().
void ReportDesigner::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    auto* open = new QPushButton(QStringLiteral("Apri..."), this);
    auto* saveBtn = new QPushButton(QStringLiteral("Salva"), this);
    auto* saveAsBtn = new QPushButton(QStringLiteral("Salva con nome..."), this);
    auto* refresh = new QPushButton(QStringLiteral("Aggiorna anteprima"), this);
    bar->addWidget(open);
    bar->addWidget(saveBtn);
    bar->addWidget(saveAsBtn);
    bar->addWidget(refresh);
    bar->addStretch();
    root->addLayout(bar);

    auto* split = new QSplitter(this);
    auto* left = new QWidget(split);
    auto* leftLay = new QVBoxLayout(left);
    m_outline = new QTreeWidget(left);
    m_outline->setHeaderLabels({QStringLiteral("Banda / elemento"), QStringLiteral("Contenuto")});
    leftLay->addWidget(m_outline, 1);
    auto* form = new QFormLayout();
    auto spin = [&](double max) {
        auto* s = new QDoubleSpinBox(left);
        s->setRange(-2000, max);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    m_x = spin(2000);
    m_y = spin(2000);
    m_w = spin(2000);
    m_h = spin(2000);
    m_content = new QLineEdit(left);
    m_format = new QLineEdit(left);
    m_size = new QDoubleSpinBox(left);
    m_size->setRange(0, 72);
    m_size->setDecimals(1);
    m_bold = new QCheckBox(QStringLiteral("Grassetto"), left);
    m_align = new QComboBox(left);
    m_align->addItems({QStringLiteral("Sinistra"), QStringLiteral("Centro"), QStringLiteral("Destra")});
    form->addRow(QStringLiteral("X"), m_x);
    form->addRow(QStringLiteral("Y"), m_y);
    form->addRow(QStringLiteral("Larghezza"), m_w);
    form->addRow(QStringLiteral("Altezza"), m_h);
    form->addRow(QStringLiteral("Testo / campo / espressione"), m_content);
    form->addRow(QStringLiteral("Formato"), m_format);
    form->addRow(QStringLiteral("Corpo (pt, 0 = del modello)"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QStringLiteral("Allineamento"), m_align);
    leftLay->addLayout(form);

    m_tabs = new QTabWidget(split);
    m_preview = new QPrintPreviewWidget(m_printer.get(), m_tabs);
    m_tabs->addTab(m_preview, QStringLiteral("Anteprima"));
    auto* textPage = new QWidget(m_tabs);
    auto* textLay = new QVBoxLayout(textPage);
    m_text = new QPlainTextEdit(textPage);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    m_text->setFont(mono);
    auto* apply = new QPushButton(QStringLiteral("Applica il testo"), textPage);
    textLay->addWidget(m_text);
    textLay->addWidget(apply, 0, Qt::AlignRight);
    m_tabs->addTab(textPage, QStringLiteral("Testo del modello"));
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    root->addWidget(m_status);
    resize(1100, 700);

    // Painting does no layout work: it draws the m_rendered that refreshPreview() left. Full page
    // is set again here because a page layout carries its own page mode, so the setPageLayout() in
    // refreshPreview() can undo what the constructor set.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* pr) {
        pr->setFullPage(true);
        ReportEngine::paint(m_rendered, pr);
    });
    // There is no current item when the tree empties; the selection then stays as it was. A band's
    // own row carries index -1, which selected() turns into no element, so the form is disabled on
    // it.
    connect(m_outline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        if (!it)
            return;
        m_selBand = it->data(0, Qt::UserRole).toString();
        m_selIndex = it->data(0, Qt::UserRole + 1).toInt();
        showSelected();
    });
    // editingFinished comes on Enter or when the box loses focus, even with nothing changed, and
    // not from setValue() or setText(). applyForm() therefore compares before it commits, and code
    // that fills the boxes has to call it itself.
    for (QDoubleSpinBox* s : {m_x, m_y, m_w, m_h, m_size})
        connect(s, &QDoubleSpinBox::editingFinished, this, &ReportDesigner::applyForm);
    connect(m_content, &QLineEdit::editingFinished, this, &ReportDesigner::applyForm);
    connect(m_format, &QLineEdit::editingFinished, this, &ReportDesigner::applyForm);
    // Unlike editingFinished, toggled and currentIndexChanged also fire when code sets the value,
    // which is why showSelected() raises m_loadingForm.
    connect(m_bold, &QCheckBox::toggled, this, &ReportDesigner::applyForm);
    connect(m_align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyForm);
    connect(apply, &QPushButton::clicked, this, [this] {
        if (!setLayoutText(m_text->toPlainText().toUtf8()))
            Prompter::instance().message(m_error, Prompter::Kind::Warning);
    });
    connect(refresh, &QPushButton::clicked, this, &ReportDesigner::refreshPreview);
    connect(open, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Apri modello"), reportsFolder(),
                                                       QStringLiteral("Report (*.rtm)"));
        // The question about unsaved changes comes after a file is chosen, so giving up in the
        // file dialog asks nothing and loses nothing.
        if (!f.isEmpty() && maybeSave())
            openFile(f);
    });
    connect(saveBtn, &QPushButton::clicked, this, [this] {
        if (m_file.isEmpty()) {
            const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Salva modello"), reportsFolder(),
                                                           QStringLiteral("Report (*.rtm)"));
            if (!f.isEmpty())
                saveAs(f);
        } else {
            save();
        }
    });
    connect(saveAsBtn, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Salva modello"), reportsFolder(),
                                                       QStringLiteral("Report (*.rtm)"));
        if (!f.isEmpty())
            saveAs(f);
    });
}

// Loads into a local first: a file the loader refuses throws before m_file or the current layout
// is touched, so the layout being edited stays open. m_file is set before commit(), which hands it
// to the loader along with the JSON.
bool ReportDesigner::openFile(const QString& path) {
    try {
        ReportLayout l = ReportLayout::loadFile(path);
        m_file = path;
        commit(l.toJson());
        m_modified = false;
        m_status->setText(QDir::toNativeSeparators(path));
        return true;
    } catch (const LayoutError& e) {
        m_error = e.text();
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
        return false;
    }
}

// Without a file it returns false and asks nothing; choosing a name is left to the callers.
bool ReportDesigner::save() { return m_file.isEmpty() ? false : saveAs(m_file); }

// Writes the layout as last committed, so text typed in the text tab but not yet applied is not
// part of it.
bool ReportDesigner::saveAs(const QString& path) {
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the earlier file whole.
    if (!f.open(QIODevice::WriteOnly) || f.write(layoutText()) < 0 || !f.commit()) {
        Prompter::instance().message(QStringLiteral("Impossibile salvare il modello \"%1\": %2")
                                         .arg(QFileInfo(path).fileName(), fileErrorReason(f)),
                                     Prompter::Kind::Error);
        return false;
    }
    // Reached only once the file is in place: after a failure the designer keeps its earlier file
    // name and still counts as modified.
    m_file = path;
    m_modified = false;
    return true;
}

// Parses once just to check and throws the result away, because commit() does not catch a
// LayoutError. When the text is refused, the layout, the outline and the typed text stay as they
// are, and the reason goes to m_error and the status line.
bool ReportDesigner::setLayoutText(const QByteArray& json) {
    try {
        ReportLayout::fromJson(json, m_file);
    } catch (const LayoutError& e) {
        m_error = e.text();
        m_status->setText(e.text());
        return false;
    }
    commit(json);
    return true;
}

QByteArray ReportDesigner::layoutText() const { return m_layout->toJson(); }

void ReportDesigner::commit(const QByteArray& json) {
    // Read back through the loader: the same checks and compiled expressions
    // as a print.
    m_layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(json, m_file));
    // Raised for any commit, a load included; the constructor and openFile() lower it afterwards.
    m_modified = true;
    m_error.clear();
    // The text tab shows the layout as written back by toJson(), not the text that came in, so the
    // spacing someone typed is not kept.
    m_text->setPlainText(QString::fromUtf8(m_layout->toJson()));
    rebuildOutline();
    refreshPreview();
    emit layoutChanged();
}

// Keeps its own copy of the data, used for each later preview until the next call; without one,
// the preview falls back on sampleData().
void ReportDesigner::setPreviewData(const ReportData& data) {
    m_data = std::make_unique<ReportData>(data);
    refreshPreview();
}

ReportData ReportDesigner::sampleData() const {
    // Three rows whose values are the names of the fields they stand for.
    QStringList fields;
    // Gathers the fields that the elements' contents and visibility conditions read, each once and
    // in order of first use. Names with a dot are left out of the sample columns.
    auto collect = [&](const Band& b) {
        for (const Element& e : b.elements) {
            for (const Expression* x : {&e.expr, &e.visible})
                for (const QString& f : x->fields())
                    if (!f.contains(QLatin1Char('.')) && !fields.contains(f))
                        fields << f;
        }
    };
    for (const Band* b : {&m_layout->title, &m_layout->pageHeader, &m_layout->detail, &m_layout->summary,
                          &m_layout->pageFooter})
        collect(*b);
    for (const Group& g : m_layout->groups) {
        collect(g.header);
        collect(g.footer);
        for (const QString& f : g.key.fields())
            if (!fields.contains(f))
                fields << f;
    }
    // A field named "city" holds the word "city" in all three rows, so a group keyed on a plain
    // field does not change between them and shows as one group of three rows.
    auto rows = std::make_shared<MemoryRows>(fields);
    for (int i = 1; i <= 3; ++i) {
        QVariantList v;
        for (const QString& f : fields)
            v << QStringLiteral("%1").arg(f);
        rows->addRow(v);
    }
    ReportData d;
    d.main = rows;
    return d;
}

// Renders first, then sets the page, then updates: updatePreview() makes the widget emit
// paintRequested, and that handler paints m_rendered on the printer's current page.
void ReportDesigner::refreshPreview() {
    try {
        m_rendered = ReportEngine::render(m_layout, m_data ? *m_data : sampleData());
    } catch (const LayoutError& e) {
        m_status->setText(e.text());
        // Drops the pages of the earlier render, so the preview does not go on showing a layout
        // that is no longer the current one; the layout is still filled in for the painting that
        // follows.
        m_rendered = RenderedReport{};
        m_rendered.layout = m_layout;
    }
    m_printer->setPageLayout(ReportEngine::pageLayout(*m_layout));
    m_preview->updatePreview();
}

// Finds a band by the key the outline stores. The pointer leads into m_layout, so it must not be
// kept across a commit(). An unknown key gives null, but a band the layout does not use is still
// returned.
Band* ReportDesigner::bandByKey(const QString& key) {
    ReportLayout& l = *m_layout;
    if (key == QLatin1String("title")) return &l.title;
    if (key == QLatin1String("pageHeader")) return &l.pageHeader;
    if (key == QLatin1String("detail")) return &l.detail;
    if (key == QLatin1String("summary")) return &l.summary;
    if (key == QLatin1String("pageFooter")) return &l.pageFooter;
    if (key.size() >= 3 && key.startsWith(QLatin1Char('g'))) {
        // Group keys count from 1 and end in h for the header or f for the footer: "g12h" has 4
        // characters, so the middle 2 give 12 and the index is 11. Anything that is not a number
        // reads as 0, becomes -1 and is refused.
        const int g = key.mid(1, key.size() - 2).toInt() - 1;
        if (g >= 0 && g < l.groups.size())
            return key.endsWith(QLatin1Char('h')) ? &l.groups[g].header : &l.groups[g].footer;
    }
    return nullptr;
}

// Looks the element up afresh each time, so a selection left over from another layout gives null
// when its band or index is not there. The pointer is good until the next commit().
Element* ReportDesigner::selected() {
    Band* b = bandByKey(m_selBand);
    if (!b || m_selIndex < 0 || m_selIndex >= b->elements.size())
        return nullptr;
    return &b->elements[m_selIndex];
}

void ReportDesigner::rebuildOutline() {
    const QString band = m_selBand;
    const int index = m_selIndex;
    // Clearing the tree and choosing the current item would otherwise run the currentItemChanged
    // handler in the middle of the rebuild and overwrite the selection being restored. As the
    // handler is silent here, showSelected() is called by hand at the end.
    m_outline->blockSignals(true);
    m_outline->clear();
    QTreeWidgetItem* current = nullptr;
    auto addBand = [&](const QString& key, const QString& caption, const Band& b) {
        if (!b.present)
            return;
        auto* top = new QTreeWidgetItem(m_outline, {caption, QStringLiteral("%1 mm").arg(b.height)});
        top->setData(0, Qt::UserRole, key);
        top->setData(0, Qt::UserRole + 1, -1);
        for (int i = 0; i < b.elements.size(); ++i) {
            const Element& e = b.elements[i];
            auto* it = new QTreeWidgetItem(top, {QString::fromLatin1(typeName(e.type)), contentOf(e)});
            it->setData(0, Qt::UserRole, key);
            it->setData(0, Qt::UserRole + 1, i);
            if (key == band && i == index)
                current = it;
        }
        top->setExpanded(true);
    };
    const ReportLayout& l = *m_layout;
    addBand(QStringLiteral("title"), QStringLiteral("Titolo"), l.title);
    addBand(QStringLiteral("pageHeader"), QStringLiteral("Intestazione di pagina"), l.pageHeader);
    // Headers go from the first group inwards and footers back out, the way groups nest around the
    // detail: with two groups the rows read g1h, g2h, detail, g2f, g1f.
    for (int g = 0; g < l.groups.size(); ++g)
        addBand(QStringLiteral("g%1h").arg(g + 1), QStringLiteral("Inizio gruppo %1").arg(l.groups[g].name),
                l.groups[g].header);
    addBand(QStringLiteral("detail"), QStringLiteral("Dettaglio"), l.detail);
    for (int g = l.groups.size() - 1; g >= 0; --g)
        addBand(QStringLiteral("g%1f").arg(g + 1), QStringLiteral("Fine gruppo %1").arg(l.groups[g].name),
                l.groups[g].footer);
    addBand(QStringLiteral("summary"), QStringLiteral("Riepilogo"), l.summary);
    addBand(QStringLiteral("pageFooter"), QStringLiteral("Piè di pagina"), l.pageFooter);
    if (current)
        m_outline->setCurrentItem(current);
    m_outline->blockSignals(false);
    showSelected();
}

// With no element selected the boxes are disabled but keep their last values.
void ReportDesigner::showSelected() {
    const Element* e = selected();
    // Guards against applyForm() running on a half-filled form: setChecked() can fire while the
    // alignment box still holds the previous element's choice, which would then be written to this
    // one.
    m_loadingForm = true;
    for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_w, m_h, m_content, m_format, m_size, m_bold, m_align})
        w->setEnabled(e != nullptr);
    if (e) {
        m_x->setValue(e->x);
        m_y->setValue(e->y);
        m_w->setValue(e->w);
        m_h->setValue(e->h);
        m_content->setText(contentOf(*e));
        m_format->setText(e->format);
        m_size->setValue(e->font.size);
        m_bold->setChecked(e->font.bold.value_or(false));
        m_align->setCurrentIndex((e->align & Qt::AlignHCenter) ? 1 : (e->align & Qt::AlignRight) ? 2 : 0);
    }
    m_loadingForm = false;
}

// Writes the whole form into the selected element, in place, then passes the layout's JSON through
// setLayoutText() so that a changed expression is compiled and checked.
void ReportDesigner::applyForm() {
    if (m_loadingForm)
        return;
    Element* e = selected();
    if (!e)
        return;
    const QByteArray before = m_layout->toJson();
    e->x = m_x->value();
    e->y = m_y->value();
    e->w = m_w->value();
    e->h = m_h->value();
    switch (e->type) {
    case Element::Type::Text: e->text = m_content->text(); break;
    case Element::Type::Field: e->field = m_content->text(); break;
    case Element::Type::Expression:
    case Element::Type::Total: e->exprText = m_content->text(); break;
    default: break;
    }
    e->format = m_format->text();
    e->font.size = m_size->value();
    // A bold setting that is absent stays absent while the box is unticked; writing false would
    // turn "not set" into "set to false".
    if (m_bold->isChecked() || e->font.bold)
        e->font.bold = m_bold->isChecked();
    // The form knows only the horizontal side, so the vertical bits are carried over: an element
    // centred vertically and aligned right, switched to "Centro", stays centred vertically.
    const Qt::Alignment v = e->align & Qt::AlignVertical_Mask;
    e->align = v | (m_align->currentIndex() == 1 ? Qt::AlignHCenter : m_align->currentIndex() == 2 ? Qt::AlignRight : Qt::AlignLeft);
    const QByteArray after = m_layout->toJson();
    // Leaving a box unchanged ends here, so it neither marks the layout as modified nor renders
    // the preview again.
    if (after == before)
        return;
    if (!setLayoutText(after)) {
        // Not valid (a bad expression): keep what was there and say why.
        const QString why = m_error;
        // The element was edited in place, so m_layout already holds the refused value and has to
        // be loaded again from the earlier JSON. commit() clears m_error, hence the copy taken
        // before it and put back after.
        commit(before);
        m_error = why;
        m_status->setText(why);
    }
}

// Stores the selection even when it matches nothing, and returns whether it leads to an element;
// index -1, a band's own row, gives false.
bool ReportDesigner::selectElement(const QString& bandKey, int index) {
    m_selBand = bandKey;
    m_selIndex = index;
    rebuildOutline();
    return selected() != nullptr;
}

// Goes through the form's boxes, so the values get their limits: -2000 to 2000 mm, one decimal.
// Setting them does not fire editingFinished, so the four are applied together by one applyForm().
void ReportDesigner::setSelectedGeometry(double x, double y, double w, double h) {
    m_x->setValue(x);
    m_y->setValue(y);
    m_w->setValue(w);
    m_h->setValue(h);
    applyForm();
}

void ReportDesigner::setSelectedText(const QString& text) {
    m_content->setText(text);
    applyForm();
}

namespace {

// One question for the whole program, shared by all designers; while it is empty, maybeSave()
// shows the message box.
ReportDesigner::SaveQuestion& saveQuestion() {
    static ReportDesigner::SaveQuestion q;
    return q;
}

ReportDesigner::SaveAnswer askWithMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Modelli di stampa"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return ReportDesigner::SaveAnswer::Save;
    case QMessageBox::No:
        return ReportDesigner::SaveAnswer::Discard;
    // Anything but a plain yes or no counts as Cancel, so closing the box keeps the layout open.
    default:
        return ReportDesigner::SaveAnswer::Cancel;
    }
}

} // namespace

void ReportDesigner::setSaveQuestion(SaveQuestion q) { saveQuestion() = std::move(q); }

// True means the caller may drop the layout: it was not modified, it has been saved, or its
// changes were given up.
bool ReportDesigner::maybeSave() {
    if (!m_modified)
        return true;
    const QString name = m_file.isEmpty() ? QStringLiteral("nuovo") : QFileInfo(m_file).fileName();
    const QString text =
        QStringLiteral("Il modello \"%1\" è stato modificato.\r\nSalvare le modifiche?").arg(name);
    const SaveAnswer a = saveQuestion() ? saveQuestion()(this, text) : askWithMessageBox(this, text);
    switch (a) {
    case SaveAnswer::Save:
        if (m_file.isEmpty()) {
            const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Salva modello"), reportsFolder(),
                                                           QStringLiteral("Report (*.rtm)"));
            // Giving up in the file dialog counts as Cancel: nothing was saved, so the layout must
            // stay open.
            return !f.isEmpty() && saveAs(f);
        }
        return save();   // a failed save has said why and keeps the layout open
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    return false;
}

ReportDesignerWindow::ReportDesignerWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Modelli di stampa"));
    auto* lay = new QVBoxLayout(this);
    m_designer = new ReportDesigner(this);
    lay->addWidget(m_designer);
}

// Returning without calling the base class leaves the dialog open and its exec() running.
void ReportDesignerWindow::done(int r) {
    // The close button, Escape and every other way out pass here.
    if (!m_designer->maybeSave())
        return;
    QDialog::done(r);
}

void ReportDesigner::customizeTemplate(QWidget* parent) {
    // A native file dialog can change the program's current directory, so it is noted here and put
    // back at the end, also when no file is chosen.
    const QString cwd = QDir::currentPath();
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Personalizza modello"), reportsFolder(),
                                                      QStringLiteral("Report (*.rtm)"));
    if (!file.isEmpty()) {
        ReportDesignerWindow dlg(parent);
        // As large as the screen allows, up to the size the designer likes.
        const QRect area = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
                               ->availableGeometry();
        // On an available area of 1024 by 768 this gives 1008 by 720: the width is cut to 1024 -
        // 16, while 768 - 48 just leaves the full height.
        dlg.resize(QSize(1100, 720).boundedTo(area.size() - QSize(16, 48)));
        // A file that does not load has already shown its message in openFile(), and the window is
        // then not opened at all.
        if (dlg.designer()->openFile(file))
            dlg.exec();
    }
    QDir::setCurrent(cwd);
}

} // namespace orv::reports
