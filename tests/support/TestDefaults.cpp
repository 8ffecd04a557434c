// Linked into every test executable: a test started by hand runs as it does under ctest (offscreen,
// with the build's folders), and no test function can hang: QtTest's watchdog ends one that runs
// longer than the time-out with a failure.
#include <QByteArray>
#include <QtGlobal>

namespace {

void SetIfUnset(const char* name, const char* value) {
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

const bool kDefaultsSet = [] {
    SetIfUnset("QT_QPA_PLATFORM", "offscreen");
    SetIfUnset("BZE_SOURCE_DIR", BZE_TEST_SOURCE_DIR);
    SetIfUnset("BZE_APP_DIR", BZE_TEST_APP_DIR);
    SetIfUnset("QTEST_FUNCTION_TIMEOUT", "180000");
    return true;
}();

} // namespace
