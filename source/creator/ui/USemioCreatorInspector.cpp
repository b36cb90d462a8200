#include "source/creator/ui/USemioCreatorInspector.h"

#include "source/creator/USemioPage.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/UfrmSemioCreatorDefaultValues.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/symbols/UCustomSemios.h"

#include "platform/i18n/Gettext.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The id of what the window edits: its page or its custom semio.
TGuoidString RecordIdOf(const TfrmSemioCreatorWorkSpace& window)
{
    if (TSemioPage* page = window.SemioPage())
        return page->ID();
    if (TCustomSemio* semio = window.CustomSemio())
        return semio->ID();
    return EmptyGuoid;
}

// Lives as the inspector's child: takes the window's undo steps for the inspector's changes
// and rebuilds the rows when an object's own dialog changed it.
class TInspectorLink final : public QObject, public IObserver
{
public:
    TInspectorLink(TfrmSemioCreatorWorkSpace& window, TObjInspectorDO& inspector)
        : QObject(&inspector)
        , FWindow(window)
        , FInspector(inspector)
    {
        SnapshotSubject()->Attach(*this);
        PropertyInspectorRefreshSubject()->Attach(*this);
    }
    ~TInspectorLink() override
    {
        SnapshotSubject()->Detach(*this);
        PropertyInspectorRefreshSubject()->Detach(*this);
    }

    void ObserverUpdate(ISubject& subject) override
    {
        if (&subject == static_cast<ISubject*>(SnapshotSubject().get())) {
            if (FInspector.Model().Services.RecordId
                && SnapshotSubject()->GetSheetID() == RecordIdOf(FWindow) && FInspector.DrawObj())
                FWindow.TakeSnapshot();
            return;
        }
        // An object's own dialog changed it: read its rows afresh.
        TDrawObjLayerBase* shown = FInspector.DrawObj();
        FInspector.SetObject(nullptr);
        FInspector.SetObject(shown);
    }

private:
    TfrmSemioCreatorWorkSpace& FWindow;
    TObjInspectorDO& FInspector;
};

} // namespace

TObjInspectorDO* CreatorInspector(const TfrmSemioCreatorWorkSpace& window)
{
    return window.findChild<TObjInspectorDO*>(u"ObjInspector"_s);
}

TObjInspectorDO& InstallCreatorInspector(TfrmSemioCreatorWorkSpace& window)
{
    if (TObjInspectorDO* existing = CreatorInspector(window))
        return *existing;
    auto* inspector = new TObjInspectorDO(&window.SidePanel());
    inspector->setObjectName(u"ObjInspector"_s);
    window.SidePanel().addTab(inspector, _("Properties"));
    inspector->Model().Services.RecordId = [&window] { return RecordIdOf(window); };
    new TInspectorLink(window, *inspector);

    // The inspector shows the selected object when exactly one is selected, else nothing;
    // chained after what was installed before.
    std::function<void()> previous = window.OnSelectionChanged;
    window.OnSelectionChanged = [&window, inspector, previous] {
        if (previous)
            previous();
        const std::vector<TDrawObjLayerBase*> selected = window.SelectedObjects();
        inspector->SetObject(selected.size() == 1 ? selected.front() : nullptr);
    };
    return *inspector;
}

void EditCreatorDefaultValues(TfrmSemioCreatorWorkSpace& window)
{
    if (ExecuteSemioCreatorDefaultValues(&window, window.DefaultValues()))
        window.SaveDefaults();
}
