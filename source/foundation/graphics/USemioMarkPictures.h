#pragma once

// The pictures the good and the wrong mark of a user are made from: a check and a cross, black
// on white, 283 x 283 pixels. They lie beside the program as "Semio_Overlay_Good_Check.png"
// and "Semio_Overlay_Wrong_Cross.png" (drawn there by the build with DrawSemioMarkPicture), so
// that an installation may put pictures of its own in their place. A picture that is missing
// or cannot be read is replaced by the program's own drawing, and the user is told once per
// run.

#include "platform/graphics/Bitmap32.h"

#include <QString>

// "Semio_Overlay_Good_Check.png" or "Semio_Overlay_Wrong_Cross.png".
[[nodiscard]] QString SemioMarkFileName(bool good);

// The program's own drawing of the mark: a thick black check (good) or cross (wrong) on opaque
// white, 283 x 283 pixels.
[[nodiscard]] TBitmap32 DrawSemioMarkPicture(bool good);

struct TSemioMarkPicture
{
    // Never empty: the file's picture (see-through pixels made white), or the drawing.
    TBitmap32 Picture;
    // Why the drawing stands in for the file (the user's text); empty when the file was read.
    QString Problem;
};

// The mark's picture from the program folder (ending with a separator).
[[nodiscard]] TSemioMarkPicture LoadSemioMarkPicture(const QString& programDir, bool good);

// Tells the user a problem of the mark pictures through the picture error handler
// (ReportPictureError), each text once per run. With an application object the message is
// shown from its event loop, never inside the caller.
void TellSemioMarkProblem(const QString& problem);

// Whether the mark has a pixel that is not fully see-through; a mark without one changes
// nothing it is blended over.
[[nodiscard]] bool SemioMarkShows(const TBitmap32& mark);
