// Program entry: the application object, then the start-up, the event loop and the shutdown
// (RunOrdanix); the process ends with the start-up's exit code.

#include "source/app/ui/UOrdanixApplication.h"
#include "source/app/ui/UStartupUI.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // A print or a save beyond the file size limit fails with its reason instead of ending the
    // program with the work of every window.
    FailWritesBeyondTheFileSizeLimit();
    TOrdanixApplication app(argc, argv);
    try {
        return RunOrdanix(app).ExitCode;
    } catch (const std::exception& e) {
        const QString message = dynamic_cast<const Exception*>(&e)
            ? static_cast<const Exception&>(e).Message()
            : QString::fromUtf8(e.what());
        std::fprintf(stderr, "Ordanix: %s\n", qUtf8Printable(message));
        ShowMessageDlg(message, mtError, { mbOK }, 0);
        return 1;
    }
}
