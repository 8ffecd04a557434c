#pragma once
// The text a window shows for an error that reached its handler.
#include "platform/AppError.h"

#include <QString>
#include <exception>

// The description of an AppError; the message of any other exception.
inline QString ErrorText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->description();
    return QString::fromLocal8Bit(e.what());
}
