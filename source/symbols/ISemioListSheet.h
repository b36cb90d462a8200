#pragma once

// A sheet as the semio browser sees it: named in the browser's menus, and taking the semios
// the user sends to it. The sheet model implements it; the browser never needs more.

#include <QString>

class ISemioListSheet
{
public:
    virtual ~ISemioListSheet() = default;

    [[nodiscard]] virtual const QString& Title() const = 0;
    // Adds one semio item; bAtEnd appends it after the last item, bDoShow shows it in the
    // sheet's editor when one is open.
    virtual void AddSemio(int nr, const QString& strName, const QString& strExtraInfo,
        const QString& strExtraInfoEx, bool bAtEnd, bool bDoShow)
        = 0;
    // Opens the sheet's editor window, or brings it to the front.
    virtual void ShowForm() = 0;
    virtual void SetChanged(bool value) = 0;
};
