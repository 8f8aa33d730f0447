// What every suite runs under, whether ctest starts it or a developer runs the executable
// alone: windows off screen unless the environment names a platform; no test sees the machine's printers or sends a job to them (the print client asks a
// server of the tests' own, which is not there: "no printer installed"); the C locale with
// UTF-8; the programs a test starts keep their settings and reports in a data directory of
// this process's own, removed when it ends, never in the one a window started from the build
// tree works on. Call it first in main, before the application object exists.
#pragma once

#include <QTemporaryDir>

#include <memory>

std::unique_ptr<QTemporaryDir> UseTestEnvironment();
