#pragma once
// The check reports as the treatment editor (TfrmTrattamentiProgrammatiNEW)
// shows them, in its report pane and in its information window: each line of
// a report on one line, never broken inside it (a figure stays beside its
// caption), its letters a little smaller, down to the share a print's line
// takes (the report engine's kLeastLetters), when the pane is narrower than
// the report's widest line; fitted again whenever the pane changes width.
class QString;
class QTextEdit;

namespace orv::notebook {

// Shows a report's rich text in the pane (an empty text clears it).
void showCheckReport(QTextEdit* pane, const QString& html);

} // namespace orv::notebook
