#pragma once

// One object in use on a thread for as long as a scope lives: code that the scope's work calls
// finds it (Current) without its being handed down through every call. The caches that a
// print or a conversion shares between its steps are used this way.
//
//     {
//         const TThreadScope<TPictureCache> pictures;   // the one in use, else one of its own
//         DrawEverything();                             // asks TThreadScope<...>::Current()
//     }

#include <memory>

template <class T> class TThreadScope
{
public:
    // The object in use on this thread already, or without one an object of the scope's own.
    TThreadScope()
        : FOwn(Slot() ? nullptr : std::make_unique<T>())
        , FPrevious(Slot())
    {
        if (FOwn)
            Slot() = FOwn.get();
    }
    // The object given, until the scope ends.
    explicit TThreadScope(T& given)
        : FPrevious(Slot())
    {
        Slot() = &given;
    }
    ~TThreadScope() { Slot() = FPrevious; }
    TThreadScope(const TThreadScope&) = delete;
    TThreadScope& operator=(const TThreadScope&) = delete;

    // The object in use on this thread (nullptr: none).
    [[nodiscard]] static T* Current() noexcept { return Slot(); }
    // The object this scope put in use.
    [[nodiscard]] T& Object() const noexcept { return *Slot(); }

private:
    static T*& Slot() noexcept
    {
        thread_local T* current = nullptr;
        return current;
    }

    std::unique_ptr<T> FOwn;
    T* FPrevious;
};
