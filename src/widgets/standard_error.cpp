/*
 * Shows an error message in the standard box, and gives the application object a notify that
 * catches anything a handler let escape.
 */
#include "widgets/standard_error.h"

#include "platform/error_text.h"
#include "widgets/dialogs.h"

#include <QEvent>
#include <QtGlobal>

#include <exception>

void ShowStandardError(Dialogs& dialogs, const QString& message)
{
    dialogs.standardError(StandardErrorText(message));
}

KelmoraApplication::KelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KelmoraApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical("Kelmora: an error escaped its handler (event %d to %s): %s", int(event->type()),
                  receiver ? receiver->metaObject()->className() : "nothing", e.what());
    } catch (...) {
        qCritical("Kelmora: an unknown error escaped its handler (event %d to %s)", int(event->type()),
                  receiver ? receiver->metaObject()->className() : "nothing");
    }
    // An escaped exception is only logged, with the event type and the receiver's class. Returning
    // false reports the event as not handled, and the program goes on.
    return false;
}
