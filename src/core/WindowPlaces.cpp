/*
 * Reads and writes the main window's place in the settings file. A common frame and state sit
 * under the Main keys. Beside them is one entry per screen, keyed MainPlacePrefix plus the
 * screen's id, whose value the platform place helpers write and parse. Reading prefers the stored
 * place of a screen chosen from those present and otherwise uses the common keys; writing updates
 * both.
 */
#include "core/WindowPlaces.h"

#include "core/Settings.h"
#include "platform/ModuleIni.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"

#include <QWidget>

namespace {

QString PlaceKey(const QString& screenId) {
    return QString::fromLatin1(keys::MainPlacePrefix) + screenId;
}

std::optional<platform::WindowPlace> StoredPlaceOn(const QString& screenId) {
    return platform::ParseWindowPlace(ReadIni(
        SettingsFilePath(), QString::fromLatin1(keys::MainScreen.section), PlaceKey(screenId), QString()));
}

platform::WindowPlace CommonPlace() {
    return {QRect(ReadSettingLong(keys::MainLeft), ReadSettingLong(keys::MainTop),
                  ReadSettingLong(keys::MainWidth), ReadSettingLong(keys::MainHeight)),
            ToLong(ReadSetting(keys::MainState))};
}

int StateNumber(Qt::WindowStates state) {
    // The numbers stored in MainState: 1 minimised, 2 maximised, 0 otherwise; minimised wins when
    // both flags are set.
    return (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
}

} // namespace

platform::WindowPlace ReadMainWindowPlace() {
    const QString chosen =
        platform::ChooseStoredScreen(ReadSetting(keys::MainScreen), platform::CurrentScreens(),
                                     [](const QString& id) { return StoredPlaceOn(id).has_value(); });
    if (!chosen.isEmpty())
        if (const auto place = StoredPlaceOn(chosen))
            return *place;
    return CommonPlace();
}

void WriteMainWindowPlace(const QWidget* window) {
    const Qt::WindowStates state = window->windowState();
    const int stateNumber = StateNumber(state);
    // Full screen stores state 0 yet does not count as normal, so its frame does not overwrite the
    // common keys.
    const bool normal = stateNumber == 0 && !(state & Qt::WindowFullScreen);
    WriteSetting(keys::MainState, stateNumber);
    const QRect frame = platform::PixelsToTwips(QRect(window->pos(), window->size()));
    if (normal) {
        WriteSetting(keys::MainTop, frame.top());
        WriteSetting(keys::MainLeft, frame.left());
        WriteSetting(keys::MainHeight, frame.height());
        WriteSetting(keys::MainWidth, frame.width());
    }
    const QString screenId = platform::ScreenIdOf(window->frameGeometry(), platform::CurrentScreens());
    if (screenId.isEmpty())
        return;
    // A maximised window keeps the normal place it had on that screen, or the one it goes back to.
    platform::WindowPlace place{frame, stateNumber};
    // With no normal frame, the order is: the frame already stored for this screen, then the
    // restore geometry if it lies on the same screen, then the common frame.
    if (!normal) {
        const QRect restored = window->normalGeometry();
        if (const auto before = StoredPlaceOn(screenId))
            place.frame = before->frame;
        else if (restored.isValid() && platform::ScreenIdOf(restored, platform::CurrentScreens()) == screenId)
            place.frame = platform::PixelsToTwips(restored);
        else
            place.frame = CommonPlace().frame;
    }
    WriteSetting(keys::MainScreen, screenId);
    WriteIni(SettingsFilePath(), QString::fromLatin1(keys::MainScreen.section), PlaceKey(screenId),
             platform::WindowPlaceText(place));
}
