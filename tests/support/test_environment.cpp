#include "support/test_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<QTemporaryDir> UseTestEnvironment()
{
    // Windows (and the programs a test starts) draw off screen unless the environment names
    // another platform, as a screenshot run under Xvfb does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("CUPS_SERVER", KELMORA_NO_PRINT_SERVER);
    QDir().mkpath(QStringLiteral(KELMORA_TEST_DATA_ROOT));
    auto data = std::make_unique<QTemporaryDir>(QStringLiteral(KELMORA_TEST_DATA_ROOT "/run-XXXXXX"));
    if (!data->isValid()) {
        std::fprintf(stderr, "no data directory for the tests below %s\n", KELMORA_TEST_DATA_ROOT);
        std::exit(1);
    }
    qputenv("KELMORA_DATA_DIR", QFile::encodeName(data->path()));
    return data;
}
