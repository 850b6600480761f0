#pragma once
#include <QString>

// Files that change only with the commit of their unit of work (attachments,
// layout modules): the new file is copied beside the old one under a
// pending name, and put in its place once the unit has committed. A process
// stopped before that leaves the old file as it was and a pending copy that
// the next start removes.
namespace orv {

// The pending name of target: target followed by ".in_attesa".
QString pendingFileName(const QString& target);

// Copies source to the pending name of target (replacing an older pending
// copy); the pending path, or empty when the copy failed.
QString copyPending(const QString& source, const QString& target);

// Puts the pending copy in the place of target; the old target goes. False
// (and the pending copy kept) when it cannot.
bool swapInPending(const QString& pending, const QString& target);

// Removes, under folder and its sub-folders, the pending copies (also
// half-written ones) that a stopped process left behind. The number removed.
int removeStalePendingFiles(const QString& folder);

} // namespace orv
