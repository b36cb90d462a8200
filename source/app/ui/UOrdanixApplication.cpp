/*
 * Keeps exceptions from event handlers out of Qt's event loop. notify delivers each event through
 * DeliverGuarded, which passes a caught exception to ShowEscapedException, and that calls the
 * display kept in Handling().
 */
#include "source/app/ui/UOrdanixApplication.h"

#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <cstdio>
#include <utility>

namespace {

// Created on first use, so ShowProgramError is in place even if SetEventErrorHandling is never
// called.
TEventErrorHandling& Handling()
{
    static TEventErrorHandling handling { {}, ShowProgramError };
    return handling;
}

} // namespace

void ShowProgramError(const std::exception& error, const TExceptClassList& ignored)
{
    // An empty list of texts, as for an ignored class, shows no box.
    for (const QString& text : DatabaseErrorsToTell(QString(), error, ignored))
        ShowErrorMessage(text);
}

void ShowErrorMessage(const QString& text)
{
    (void)ShowMessageDlg(text, mtError, { mbOK }, 0);
}

void SetEventErrorHandling(TEventErrorHandling handling)
{
    // Keeps Show callable, since ShowEscapedException calls it without a test.
    if (!handling.Show)
        handling.Show = ShowProgramError;
    Handling() = std::move(handling);
}

const TEventErrorHandling& EventErrorHandling()
{
    return Handling();
}

void ShowEscapedException(std::exception_ptr error)
{
    // The display itself may fail (no window system left, a dialog that raises): that must not
    // end the program either.
    try {
        // Rethrowing lets the catch clauses sort by type; EAbort must come before the general
        // clause to stay silent.
        try {
            std::rethrow_exception(std::move(error));
        } catch (const EAbort&) {
            // The silent abort: the user already knows.
        } catch (const std::exception& e) {
            const TEventErrorHandling& h = Handling();
            h.Show(e, h.Ignored);
        } catch (...) {
            const Exception unknown(QStringLiteral("An unexpected error occurred."));
            const TEventErrorHandling& h = Handling();
            h.Show(unknown, h.Ignored);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Ordanix: error while showing an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Ordanix: error while showing an error\n");
    }
}

TOrdanixApplication::TOrdanixApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

TOrdanixApplication::~TOrdanixApplication() = default;

bool TOrdanixApplication::notify(QObject* receiver, QEvent* event)
{
    // After an exception the result is false, so Qt sees the event as not handled.
    bool result = false;
    (void)DeliverGuarded([&] { return QApplication::notify(receiver, event); }, result);
    return result;
}
