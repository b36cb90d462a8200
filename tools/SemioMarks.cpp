// Draws the pictures the good and wrong marks of new users are made from into the program
// folder: "Semio_Overlay_Good_Check.png" (a check) and "Semio_Overlay_Wrong_Cross.png" (a
// cross), black on white, with the drawing the program itself falls back on
// (source/foundation/graphics/USemioMarkPictures.cpp).
//
// Usage: ordanix_semio_marks PROGRAM-FOLDER

#include "source/foundation/graphics/USemioMarkPictures.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "platform/graphics/ImageCodec.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ordanix_semio_marks PROGRAM-FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        for (const bool good : { true, false })
            WriteBytesSafely(folder.filePath(SemioMarkFileName(good)),
                EncodePng(DrawSemioMarkPicture(good), false));
    } catch (const Exception& e) {
        std::fprintf(stderr, "ordanix_semio_marks: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
