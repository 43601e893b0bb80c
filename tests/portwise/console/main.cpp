// The console tests run with an application object: the link's reports reach the core through
// the event loop, as in the window.
//
// "--write-settings FOLDER CONTENT" makes this program save the settings file into FOLDER the
// way the window does and print "ok" or why not: the tests run it as other users (setpriv).

#include "SettingsFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-settings") == 0) {
        qputenv("PORTWISE_SETTINGS_DIR", argv[2]);
        const SettingsWriteResult r = WriteSettingsFile(QByteArray(argv[3]));
        std::printf("%s\n", r.ok ? "ok" : r.error.toLocal8Bit().constData());
        return r.ok ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
