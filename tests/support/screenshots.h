// Pictures of windows, charts and printouts for people to look at. A test run keeps none of
// them: only with KELMORA_SCREENSHOTS naming a folder (scripts/screenshots sets it) is each
// picture a test takes kept there under its name. What a picture must show, the test asserts
// itself.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The widget as it is drawn now, kept as <name> when pictures are asked for.
QImage Screenshot(QWidget& widget, const QString& name);
// A picture made otherwise (a rendered page), kept as <name> when pictures are asked for.
void KeepScreenshot(const QImage& image, const QString& name);
// A file made otherwise (a metafile, a PDF), copied as <name> when pictures are asked for.
void KeepScreenshotFile(const QString& file, const QString& name);

// Whether a picture shows something: at least `colours` different colours (a blank or
// single-coloured picture shows nothing).
bool ShowsSomething(const QImage& image, int colours = 3);
