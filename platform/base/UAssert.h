#pragma once

// Internal checks. A failed check is a bug: it is reported with file and line, then the
// recovery action given to the macro runs so that the program can go on. Tests install a
// handler that turns every failed check into a test failure.
//
//     OX_ASSERT(index >= 0, return);
//     OX_ASSERT(sheet != nullptr, throw EArgumentException(u"no sheet"_s));

namespace ox {

using AssertHandler = void (*)(const char* condition, const char* file, int line);

// Installs a handler and returns the previous one; nullptr restores the default (log to stderr).
AssertHandler SetAssertHandler(AssertHandler handler);

void AssertFailed(const char* condition, const char* file, int line);

} // namespace ox

#define OX_ASSERT(cond, action)                                                                    \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ::ox::AssertFailed(#cond, __FILE__, __LINE__);                                         \
            action;                                                                                \
        }                                                                                          \
    } while (false)
