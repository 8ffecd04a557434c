// Linked into every test executable: a test started by hand runs as it does under ctest (offscreen,
// with the build's folders), and no test function can hang: QtTest's watchdog ends one that runs
// longer than the time-out with a failure. Dates and numbers are shown in English whatever the
// desktop's language (LC_ALL and the default locale); a test of another language sets its own.
#include <QByteArray>
#include <QLocale>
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
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QLocale::setDefault(QLocale::c());
    return true;
}();

} // namespace
