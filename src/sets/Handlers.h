#pragma once
// Window handlers catch what reaches them: an error is shown in a message box with its
// description, and the program goes on.
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <exception>

template <class Handler> void RunHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e));
    }
}
