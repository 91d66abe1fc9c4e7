#pragma once

class QString;
class QObject;
class QAccessibleInterface;

// Accessible interfaces for the two numeric controls, so that a screen reader can read and follow
// the entry fields and result labels. InstallNumAccessibility() registers the factory; call it
// once, after the QApplication exists.
void InstallNumAccessibility();

// What a screen reader reads from a result label: the shown text and its unit.
QString NumLabSpokenText(const QString& shown, const QString& unit);

// The factory itself, for tests.
QAccessibleInterface* NumAccessibleFactory(const QString& className, QObject* object);
