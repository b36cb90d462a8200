#pragma once

// The program's application object. Exceptions must not escape an event handler into Qt
// (that ends the program): every event is delivered inside a guard, and what escapes a
// handler is shown in the program's message dialog as the database error reporter words it.
// Exception classes on the ignore list (the formula evaluator's) and the silent abort are not
// shown at all.

#include "source/db/UDatabase.h"

#include <QApplication>

#include <exception>
#include <functional>

class TOrdanixApplication : public QApplication
{
    Q_OBJECT
public:
    TOrdanixApplication(int& argc, char** argv);
    ~TOrdanixApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// How the program shows an error: each message in the error box with its icon. Database errors
// are worded as the database error reporter words them (DatabaseErrorMessages); an exception
// whose exact class is on the ignore list shows nothing. Errors that escape an event handler,
// errors of the main window's commands and files a second start handed over that cannot be
// opened all come this one way.
void ShowProgramError(const std::exception& error, const TExceptClassList& ignored = {});
void ShowErrorMessage(const QString& text);

// What happens to an exception that escaped an event handler (the display can be replaced by
// tests). The ignore list holds exact classes.
struct TEventErrorHandling
{
    TExceptClassList Ignored;
    std::function<void(const std::exception& error, const TExceptClassList& ignored)> Show;
};
void SetEventErrorHandling(TEventErrorHandling handling);
[[nodiscard]] const TEventErrorHandling& EventErrorHandling();

// Shows the exception in flight (called from a catch block); never raises.
void ShowEscapedException(std::exception_ptr error);

// Runs one delivery with the guard of notify: false when it raised.
template <typename F> bool DeliverGuarded(F&& deliver, bool& result)
{
    try {
        result = deliver();
        return true;
    } catch (...) {
        ShowEscapedException(std::current_exception());
        result = false;
        return false;
    }
}
