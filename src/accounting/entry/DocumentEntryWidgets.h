#pragma once
// The small helpers of the accounting document form, shared by the file that
// builds its controls and the one that fills and reads them.
#include "toolkit/editors/FigureLimits.h"
#include "accounting/entry/DocumentEntryLogic.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <functional>

namespace orv::accounting::entryform {


inline qint64 idOf(const QComboBox* cb) { return cb->currentIndex() >= 0 ? cb->currentData().toLongLong() : 0; }

inline void selectId(QComboBox* cb, qint64 id) {
    const int i = id > 0 ? cb->findData(id) : -1;
    cb->setCurrentIndex(i);
}

inline void fillChoices(QComboBox* cb, const QList<Choice>& list) {
    const QSignalBlocker b(cb);
    const qint64 keep = idOf(cb);
    cb->clear();
    for (const Choice& c : list)
        cb->addItem(c.text, c.id);
    selectId(cb, keep);
}

inline void selectText(QComboBox* cb, const QString& text) {
    const QSignalBlocker b(cb);
    const int i = cb->findText(text);
    if (i >= 0 || !cb->isEditable())
        cb->setCurrentIndex(i);
    else
        cb->setEditText(text);
}

// The series box: the account's series are read (a pass over all the
// document lines) only when the user comes to the box, not at every
// opening; the text shown stays as it was.
class SeriesBox : public QComboBox {
public:
    SeriesBox(QWidget* parent, std::function<QStringList()> load) : QComboBox(parent), m_load(std::move(load)) {}
    void reset() {
        const QSignalBlocker b(this);
        clear();
        m_loaded = false;
    }
    void showPopup() override {
        ensureLoaded();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        ensureLoaded();
        QComboBox::focusInEvent(e);
    }

private:
    void ensureLoaded() {
        if (m_loaded)
            return;
        m_loaded = true;
        const QString shown = currentText();
        {
            const QSignalBlocker b(this);
            addItems(m_load());
        }
        selectText(this, shown);
    }
    std::function<QStringList()> m_load;
    bool m_loaded = false;
};

inline void setText(QLineEdit* e, const QString& t) {
    if (e->text() != t) {
        const QSignalBlocker b(e);
        e->setText(t);
    }
}

// A figure the logic gives back: a field that holds it already keeps the
// form it shows.
inline void setFigure(QLineEdit* e, const QString& t) {
    const QSignalBlocker b(e);
    setFigureText(e, t);
}


} // namespace orv::accounting::entryform
