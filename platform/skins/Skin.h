#pragma once

#include <QPalette>
#include <QString>
#include <stdexcept>

namespace platform {

// A look for the whole application: a palette and a Qt style sheet, known by its name.
struct Skin {
    QString Name;
    QString Group;  // where a skin chooser lists it
    QPalette Palette;
    QString StyleSheet;
};

// A skin file that cannot be read, or a skin that is not registered. Says which.
class SkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
