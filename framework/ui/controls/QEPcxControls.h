#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/ui/controls/LookAndFeel.h"

namespace zol {

// The framework's plain controls. Each takes the library's skin when the screen that holds
// it has been set up (Loaded), so screens carry no per-control look code.

class TQEPcxTextEdit : public QLineEdit, public TcxLookAndFeelContainer {
public:
    explicit TQEPcxTextEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void Loaded();
};

class TQEPcxLabel : public QLabel, public TcxLookAndFeelContainer {
public:
    explicit TQEPcxLabel(QWidget* parent = nullptr);
    void Loaded();
    bool Transparent() const { return FTransparent; }
    void setTransparent(bool on);

private:
    bool FTransparent = false;
};

class TQEPcxButton : public QPushButton, public TcxLookAndFeelContainer {
public:
    explicit TQEPcxButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    // The library's "Blue" is called "Office2010Blue" among the buttons' skins.
    void Loaded();
};

}  // namespace zol
