#pragma once

#include <QChar>
#include <QVariant>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace zol {

// Small routines that screens and scripts call on widgets.

// The window that holds the control (the control itself when it is one); null for null.
QWidget* RetornaFormulario(QWidget* controle);

// Keys a numeric field accepts: the digits, backspace (8), enter (13), copy (3), paste
// (22), cut (24) and delete (127). Any other key becomes 0 (swallowed).
void VerificaTeclaNumerica(QChar& tecla);

void PasswordCharEdit(QLineEdit* edit);  // typed characters are masked
void AdicionaMenu(QMenu* menu, QAction* item);

// Around the library's message boxes: top-most windows step back and come back.
void NormalizaTopMosts();
void RestauraTopMosts();

// Scripts do not run in the utilities: says so and does nothing else.
void ExecutaScript(const QVariant& = {}, const QVariant& = {}, const QVariant& = {});

}  // namespace zol
