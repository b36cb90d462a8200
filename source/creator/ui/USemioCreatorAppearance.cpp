/*
 * Adds the submenus that change the look of the selected semio objects to the pop-up menu of the
 * workspace. Tables of captions and codes become translated items, and AddSubmenu turns each item
 * into an action that runs the submenu's function with its code. That function reads the selection
 * when the action is triggered, not when the menu is built, and returns whether something changed.
 * Finish acts only on a true result.
 */
#include "source/creator/ui/USemioCreatorAppearance.h"

#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UPropertyDisplayNames.h"
#include "source/creator/USemioAppearance.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/USemioCreatorInspector.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QMenu>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One menu item. N_ only marks the caption for translation; Translated looks it up when the menus
// are built.
struct TEntry
{
    const char* Caption; // empty: a separator
    int Code;
};

// The order here is the order in the menu. The code travels with its caption, so entries can be
// moved without changing what they do.
const TEntry ColorizeEntries[] = { { N_("None"), pcNone }, { N_("Good"), pcGood },
    { N_("Wrong"), pcWrong }, { N_("Red"), pcRed }, { N_("Green"), pcGreen }, { "", 0 },
    { N_("Select a Color..."), pcSelectedColor }, { N_("Yellow"), pcYellow },
    { N_("Orange"), pcOrange }, { N_("Blue"), pcBlue }, { N_("Pink"), pcPink },
    { N_("Purple"), pcPurple }, { N_("Maroon"), pcMaroon }, { N_("Olive"), pcOlive },
    { N_("Navy"), pcNavy }, { N_("Teal"), pcTeal }, { N_("Gray"), pcGray },
    { N_("Silver"), pcSilver }, { N_("Lime"), pcLime }, { N_("Fuchsia"), pcFuchsia },
    { N_("Aqua"), pcAqua }, { N_("Light Gray"), pcLtGray }, { N_("Dark Gray"), pcDkGray } };

// For a background code 3 is black and 4 white.
const TEntry BackgroundEntries[] = { { N_("None"), pcNone },
    { N_("Select a Color..."), pcSelectedColor }, { N_("Black"), pcGood }, { N_("White"), pcWrong },
    { N_("Red"), pcRed }, { N_("Green"), pcGreen }, { N_("Yellow"), pcYellow },
    { N_("Orange"), pcOrange }, { N_("Blue"), pcBlue }, { N_("Pink"), pcPink },
    { N_("Purple"), pcPurple }, { N_("Maroon"), pcMaroon }, { N_("Olive"), pcOlive },
    { N_("Navy"), pcNavy }, { N_("Teal"), pcTeal }, { N_("Gray"), pcGray },
    { N_("Silver"), pcSilver }, { N_("Lime"), pcLime }, { N_("Fuchsia"), pcFuchsia },
    { N_("Aqua"), pcAqua }, { N_("Light Gray"), pcLtGray }, { N_("Dark Gray"), pcDkGray } };

const TEntry FadeEntries[]
    = { { N_("None"), pfNone }, { "10%", pf1 }, { "20%", pf2 }, { "30%", pf3 }, { "40%", pf4 },
          { "50%", pf5 }, { "60%", pf6 }, { "70%", pf7 }, { "80%", pf8 }, { "90%", pf9 } };

const TEntry BeforeColorizeEntries[] = { { N_("Nothing"), piNone },
    { N_("Make Negative"), piNegative }, { N_("Make Greyscale"), piGreyScale },
    { N_("Replace Colors"), piReplaceColors }, { N_("Flip Horzontal"), piFlipHorz },
    { N_("Flip Vertical"), piFlipVert }, { N_("Rotate 90"), piRotate90 },
    { N_("Rotate 180"), piRotate180 }, { N_("Rotate 270"), piRotate270 } };

// Shared end of all the commands. A cancelled colour dialog or a setter that reports no change
// comes here as false, and then no snapshot is taken.
void Finish(TfrmSemioCreatorWorkSpace& window, bool changed)
{
    if (!changed)
        return;
    // Runs after the change, so the snapshot holds the new look.
    window.TakeSnapshot();
    // The window may have no inspector; one that exists is refreshed to show the new values.
    if (TObjInspectorDO* inspector = CreatorInspector(window))
        inspector->Refresh();
}

using TItems = std::vector<std::pair<QString, int>>; // caption (empty: separator), code

// The array is taken by reference so that its length N is deduced. The result owns its strings and
// does not depend on the table afterwards. An empty caption is passed on as it is, for AddSubmenu
// to recognise as a separator.
template <std::size_t N> TItems Translated(const TEntry (&entries)[N])
{
    TItems items;
    for (const TEntry& entry : entries) {
        const QString caption = QString::fromLatin1(entry.Caption);
        // Percentages stay as they are.
        items.emplace_back(
            caption.isEmpty() || caption.contains(u'%') ? caption : _(entry.Caption), entry.Code);
    }
    return items;
}

// Expects captions that are already translated in items, but translates the caption of the submenu
// itself.
void AddSubmenu(TfrmSemioCreatorWorkSpace& window, QMenu& parent, const char* caption,
    const char* objectName, const TItems& items, std::function<bool(int code)> run)
{
    QMenu& menu = *parent.addMenu(_(caption));
    menu.setObjectName(QString::fromLatin1(objectName));
    for (const auto& [text, code] : items) {
        if (text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setData(code);
        // Each action keeps its own copy of run and of the code, as both have to outlive this
        // call. The window as context object ends the connection when it is destroyed, so the
        // captured reference is not used after that.
        QObject::connect(action, &QAction::triggered, &window,
            [&window, run, code = code] { Finish(window, run(code)); });
    }
}

} // namespace

// Keeps the order of the selection and drops objects of other kinds, so the result can be empty
// although something is selected.
TSemioObjects SelectedSemios(const TfrmSemioCreatorWorkSpace& window)
{
    TSemioObjects semios;
    for (TDrawObjLayerBase* object : window.SelectedObjects())
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object))
            semios.push_back(semio);
    return semios;
}

void InstallCreatorAppearanceCommands(TfrmSemioCreatorWorkSpace& window)
{
    QMenu& popup = window.PopupMenu();
    popup.addSeparator();
    AddSubmenu(window, popup, N_("Colorize"), "mniPUColorize", Translated(ColorizeEntries),
        [&window](int code) {
            // The default is where the dialog starts and is also what goes along with the fixed
            // colours, for which no dialog opens.
            TColor32 color = DefaultColorizeColor;
            if (code == pcSelectedColor && !TfrmColor32Picker::Execute(&window, color, true, false))
                return false;
            return SetSemioColorize(SelectedSemios(window), TSemioItemColorize(code), color);
        });
    AddSubmenu(window, popup, N_("Background"), "mniPUBackground", Translated(BackgroundEntries),
        [&window](int code) {
            // The selection is read once, so that the start colour and the change concern the same
            // objects.
            const TSemioObjects semios = SelectedSemios(window);
            TColor32 color {};
            // Checked for every code, not only for a chosen colour: when no start colour is found,
            // the command ends without a change.
            if (!BackgroundStartColor(semios, color))
                return false;
            if (code == pcSelectedColor && !TfrmColor32Picker::Execute(&window, color, true, false))
                return false;
            return SetSemioBackground(semios, TSemioItemColorize(code), color);
        });
    AddSubmenu(window, popup, N_("Fade Out"), "mniPUFadeOut", Translated(FadeEntries),
        [&window](
            int code) { return SetSemioFadeOut(SelectedSemios(window), TSemioItemFade(code)); });
    AddSubmenu(window, popup, N_("Before Colorize"), "mniPUBeforeColorize",
        Translated(BeforeColorizeEntries), [&window](int code) {
            return SetSemioBeforeColorize(SelectedSemios(window), TSemioItemBeforeColorize(code));
        });
    // A local table is enough, because Translated copies the captions before the actions are made.
    const TEntry borderEntries[] = { { N_("On"), 1 }, { N_("Off"), 0 } };
    AddSubmenu(window, popup, N_("Border"), "mniPUBorder", Translated(borderEntries),
        [&window](int code) { return SetSemioBorderOnOff(SelectedSemios(window), code != 0); });
    TItems names;
    const TTypeInfo& namesType = PrintSemioNamesTypeInfo();
    // The index of a member serves as its code and is later cast to TPrintSemioNames, so the
    // members have to be listed in the order of their values, from 0 without gaps.
    for (std::size_t i = 0; i < namesType.Members().size(); ++i)
        names.emplace_back(GetEnumDisplayName(namesType.Name(), namesType.Members()[i]), int(i));
    AddSubmenu(
        window, popup, N_("Show Semio Titles"), "mniPUShowSemioTitles", names, [&window](int code) {
            return SetSemioPrintNames(SelectedSemios(window), TPrintSemioNames(code));
        });
}
