#pragma once
// A status line (the "ultimo inserito" line of the entry forms, progress and
// info lines of every window): shows what fits of its text on one line, the
// rest elided, with the whole text in its hint; it needs no room of its own
// and never asks for more than its window's width, however long the text it
// is given.
#include <QLabel>

namespace orv {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);
    explicit StatusLine(const QString& text, QWidget* parent = nullptr);

    // What the line shows at its present width (the text, or its start and "…").
    QString shownText() const;
    // The hint the line gives: the whole text when it does not fit, else its own tool tip.
    QString hintText() const;
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
};

} // namespace orv
