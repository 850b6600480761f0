#pragma once
#include "ReportEngine.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv::reports {

// A simple designer of print layouts: the outline of bands and elements,
// the position, size, text and font of the chosen element, the layout's
// text, and a preview on sample rows (or on the data it is given).
class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Loads a layout file; a missing or broken one is told to the user.
    bool openFile(const QString& path);
    bool save();
    bool saveAs(const QString& path);
    QString fileName() const { return m_file; }
    bool isModified() const { return m_modified; }

    // Replaces the layout with a text (as the text tab does); false and the
    // reason in lastError() when it is not a valid layout.
    bool setLayoutText(const QByteArray& json);
    QByteArray layoutText() const;
    const ReportLayout& layout() const { return *m_layout; }
    QString lastError() const { return m_error; }

    // Rows for the preview; without them the preview shows sample rows
    // holding the names of the fields.
    void setPreviewData(const ReportData& data);
    int previewPageCount() const { return m_rendered.pageCount(); }

    // Selects an element by band key ("title", "pageHeader", "detail",
    // "summary", "pageFooter", "g1h", "g1f" ...) and index.
    bool selectElement(const QString& bandKey, int index);
    // Property edits of the selected element (as the form does).
    void setSelectedGeometry(double x, double y, double w, double h);
    void setSelectedText(const QString& text);

    // The main menu's template customisation: pick a layout of the layouts'
    // folder ("Report|*.rtm") and edit it in a modal window.
    static void customizeTemplate(QWidget* parent = nullptr);

    // Before the layout is left (the window closes, another one opens): a
    // changed layout is saved, dropped or kept open as the user answers
    // "Sì", "No" or "Annulla". True when it may be left.
    enum class SaveAnswer { Save, Discard, Cancel };
    bool maybeSave();
    // The question asked; message boxes by default, tests answer it.
    using SaveQuestion = std::function<SaveAnswer(QWidget* parent, const QString& text)>;
    static void setSaveQuestion(SaveQuestion q);

signals:
    void layoutChanged();

private:
    void buildUi();
    void rebuildOutline();
    void showSelected();
    void applyForm();
    void commit(const QByteArray& json);
    void refreshPreview();
    Band* bandByKey(const QString& key);
    Element* selected();
    ReportData sampleData() const;

    std::shared_ptr<ReportLayout> m_layout;
    RenderedReport m_rendered;
    std::unique_ptr<ReportData> m_data;
    QString m_file;
    QString m_error;
    bool m_modified = false;
    bool m_loadingForm = false;
    QString m_selBand;
    int m_selIndex = -1;

    QTreeWidget* m_outline = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr, *m_size = nullptr;
    QLineEdit* m_content = nullptr;
    QLineEdit* m_format = nullptr;
    QCheckBox* m_bold = nullptr;
    QComboBox* m_align = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_status = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

// The modal window of the template customisation: it never closes over
// unsaved changes without asking.
class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesignerWindow(QWidget* parent = nullptr);
    ReportDesigner* designer() const { return m_designer; }
    void done(int r) override;

private:
    ReportDesigner* m_designer = nullptr;
};

} // namespace orv::reports
