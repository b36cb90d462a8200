#pragma once

// The creator window's property inspector: a side-panel tab that shows the selected drawing
// object, follows the selection, reads its rows again when an object's own dialog changed it,
// and turns each accepted change into one undo step of the window. Also the window's "Default
// Values..." command.

class TfrmSemioCreatorWorkSpace;
class TObjInspectorDO;

// Adds the inspector tab to the window (once per window); returns it.
TObjInspectorDO& InstallCreatorInspector(TfrmSemioCreatorWorkSpace& window);

// The inspector of a window, nullptr when it has none.
[[nodiscard]] TObjInspectorDO* CreatorInspector(const TfrmSemioCreatorWorkSpace& window);

// "Default Values...": the dialog on the window's defaults; on OK they are stored.
void EditCreatorDefaultValues(TfrmSemioCreatorWorkSpace& window);
