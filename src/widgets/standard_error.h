// The standard error box: an error that a handler did not catch ends that handler and is
// shown titled "Kelmora" with an error icon; the program then waits for the next event.
// No exception may cross Qt (Qt leaves it undefined), so every place where Qt hands control
// to the program's own work (a slot, an event handler) runs that work through RunGuarded.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

class Dialogs;
class QEvent;
class QObject;

// Shows the message in the standard error box, a full stop appended by StandardErrorText.
void ShowStandardError(Dialogs& dialogs, const QString& message);

// Runs one handler of the program's where Qt calls it: an exception escaping the handler ends
// it and is shown in the standard error box. Returns whether the handler ran to its end.
template <class Handler>
bool RunGuarded(Dialogs& dialogs, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& e) {
        ShowStandardError(dialogs, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowStandardError(dialogs, QStringLiteral("Unknown error"));
    }
    return false;
}

// A slot that runs handler through RunGuarded, with the signal's arguments when it takes them
// and without them when it takes none.
template <class Handler>
auto Guarded(Dialogs& dialogs, Handler handler)
{
    return [&dialogs, handler = std::move(handler)](auto&&... args) {
        RunGuarded(dialogs, [&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

// The program's application object. What still escapes a handler (a fault: every handler is
// guarded) is logged and ends that event; the program goes on.
class KelmoraApplication : public QApplication {
public:
    KelmoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
