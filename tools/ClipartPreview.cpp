// The clip-art browser on the clip-art stand-in, searched for "cat" with its first hit
// previewed; with a file name argument it writes a picture of the window there and ends,
// otherwise it stays open.

#include "source/online/UClipartDownloader.h"
#include "source/online/UOpenClipart.h"
#include "source/online/ui/UfrmOpenClipartBrowser.h"

#include "source/foundation/threads/USyncQueue.h"
#include "tests/support/FakeOnlineServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeClipart site(server);
    site.SetHitCount(137);
    server.Start();
    TInternetServices services;
    services.ClipartBaseUrl = server.Url(QString());
    SetInternetServices(services);
    ClipartDownloaderInstance().Options().CaFile = LocalHttpServer::TestCaFile();

    auto* browser = new TfrmOpenClipartBrowser;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->Request().Options().CaFile = LocalHttpServer::TestCaFile();
    browser->show();
    browser->SearchEdit()->setText(QStringLiteral("cat"));
    browser->Search();
    browser->List()->selectionModel()->select(
        browser->List()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    browser->Preview(0);
    if (argc < 2)
        return QApplication::exec();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000)
        (void)TSyncQueue::Instance().ProcessUntil(
            [] {
                QApplication::processEvents();
                return false;
            },
            100);
    browser->grab().save(QString::fromLocal8Bit(argv[1]));
    delete browser;
    FreeClipartDownloaderInstance();
    return 0;
}
