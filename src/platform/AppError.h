#pragma once
// A run-time error with a number and a description, raised by the program's own routines and
// caught by window handlers, which show the description in a message box.
#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The text shown for an error: the description of an AppError, the message of any other exception.
inline QString ErrorText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->description();
    return QString::fromLocal8Bit(e.what());
}
