#pragma once

#include <QChar>
#include <QVariant>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace zol {

// Small routines that screens and scripts call on widgets.

// The screen that holds the control: the nearest one marked as a screen (the control itself
// when it is one), so that a screen embedded in a host window is the form of its controls;
// without one, the top-level window. Null for null and for a control with no parent that is
// no dialog or main window itself.
QWidget* RetornaFormulario(QWidget* controle);

// Marks a widget as a screen of its own (the base screen marks itself).
void MarcaFormulario(QWidget* tela);
bool EhFormulario(const QWidget* widget);

// Keys a numeric field accepts: the digits, backspace (8), enter (13), copy (3), paste
// (22), cut (24) and delete (127). Any other key becomes 0 (swallowed).
void VerificaTeclaNumerica(QChar& tecla);

// The focus can go to the control, now or once its window shows: neither it nor a container
// up to its window is hidden, it is enabled, and it takes the focus itself or through its
// focus proxy. False for null.
bool PodeTerFoco(const QWidget* controle);

void PasswordCharEdit(QLineEdit* edit);  // typed characters are masked
void AdicionaMenu(QMenu* menu, QAction* item);

// Around the library's message boxes: top-most windows step back and come back.
void NormalizaTopMosts();
void RestauraTopMosts();

// Scripts do not run in the utilities: says so and does nothing else.
void ExecutaScript(const QVariant& = {}, const QVariant& = {}, const QVariant& = {});

}  // namespace zol
