/*
 * Grabs widgets into images and keeps images or files under a given name in the folder that
 * KELMORA_SCREENSHOTS names, doing nothing when that variable is empty. ShowsSomething judges a
 * picture by how many distinct colours it has.
 */
#include "support/screenshots.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSet>
#include <QWidget>

namespace {
// The folder pictures are kept in; empty when none are asked for.
QString folder()
{
    const QString chosen = qEnvironmentVariable("KELMORA_SCREENSHOTS");
    if (!chosen.isEmpty())
        QDir().mkpath(chosen);
    return chosen;
}
}  // namespace

QImage Screenshot(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    KeepScreenshot(image, name);
    return image;
}

void KeepScreenshot(const QImage& image, const QString& name)
{
    const QString dir = folder();
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name));
}

void KeepScreenshotFile(const QString& file, const QString& name)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    // QFile::copy leaves an existing target alone, so an older picture of the same name is removed
    // first.
    QFile::remove(QDir(dir).filePath(name));
    QFile::copy(file, QDir(dir).filePath(name));
}

bool ShowsSomething(const QImage& image, int colours)
{
    if (image.isNull())
        return false;
    QSet<QRgb> seen;
    // Samples every second pixel of every second row: a 100×100 image gives 2500 samples, and the
    // loop stops as soon as the asked number of distinct colours has been seen.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
            if (seen.size() >= colours)
                return true;
        }
    return false;
}
